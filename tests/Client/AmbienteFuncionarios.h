#pragma once

// A database of the engine under test with what an employee save and delete
// work on: a company and department, a time zone, a location and a profile,
// one biometric terminal of each template family (the Nitgen one with a
// master card), cards, and the employee register's logic driven through its
// record bar with a scripted message box that notes whether each box came
// while a transaction was open (CaixaRoteiroTransacao).

#include "../terminal/ZarvoPadrao.h"
#include "CaixaRoteiro.h"
#include "TesteCadastroFuncionarios.h"

#include "CVelBarCadastro.h"
#include "CadastroFuncionarios.h"
#include "ContextoCliente.h"
#include "GravacaoFuncionario.h"

#include <Conexao.h>

#include <memory>

namespace teste {

class TesteFuncionarios : public TesteCadastroFuncionarios
{
protected:
    void SetUp() override
    {
        TesteCadastroFuncionarios::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        roteiro = std::make_shared<CaixaRoteiroTransacao>(conexao());
        modGlobal::DefinirCaixaMensagem(roteiro);
        exec(QStringLiteral("UPDATE Auditoria SET AltCadFunc = ?"), { true });
        departamento = departamentoDeTeste(empresa);
        inserir(QStringLiteral("Departamentos"),
            { { QStringLiteral("COD_EMPRESA"), empresa },
                { QStringLiteral("Descricao"), QStringLiteral("Vendas") } });
        outroDepartamento = valor(QStringLiteral("SELECT COD_DEPARTAMENTO FROM Departamentos "
                                                 "WHERE Descricao = ?"),
            { QStringLiteral("Vendas") })
                                .toInt();
        zona = zonaEPerfilDeTeste(perfil);
        exec(QStringLiteral("INSERT INTO LocaisDeAcesso (Descricao, SolicitarSenha) VALUES (?, ?)"),
            { QStringLiteral("Portaria"), false });
        local = valor(QStringLiteral("SELECT MAX(COD_LOCAL) FROM LocaisDeAcesso")).toInt();
        exec(QStringLiteral("INSERT INTO PerfisDeAcessoDados (COD_PERFIL, COD_LOCAL, COD_ZT) "
                            "VALUES (?, ?, ?)"),
            { perfil, local, zona });
        // One terminal of each template family: Nitgen (with master card
        // 4321 and the automatic send), LC, LM.
        for (const auto &[numero, equipamento] : { std::pair { 1, 1 }, { 2, 7 }, { 3, 8 } }) {
            QVariantMap t = zarvoPadrao(quint8(numero));
            t[QStringLiteral("UsaBiometria")] = true;
            t[QStringLiteral("EquipamentoBiometria")] = equipamento;
            t[QStringLiteral("CartaoMaster")] = numero == 1
                ? QVariant(QStringLiteral("4321"))
                : QVariant(QMetaType::fromType<QString>());
            t[QStringLiteral("EnvioAutomaticoBioVisitante")] = numero == 1;
            inserir(QStringLiteral("Zarvos"), t);
        }
    }

public:
    // The cases of the tests' tables reach these through the fixture.
    using TesteBanco::exec;

    // The logged-in operator.
    void operadorLogado(qint32 nivel, qint32 cod = 0, qint32 depto = 0)
    {
        contexto->OperadorSessao.NivelDeAcesso = nivel;
        contexto->OperadorSessao.CodPessoa = cod;
        contexto->OperadorSessao.CodDepartamento = depto;
    }

    // The register open at the fixture's moment; a delete asks nothing.
    void abrir()
    {
        abrirCadastro([this] { return agora; });
        bar->strDeleteMessage.clear();
    }
    // A stored operator of that level (plain login and password).
    void operadorGuardado(qint32 cod, const QString &nome, qint32 nivel)
    {
        funcionario(cod, nome,
            { { QStringLiteral("Login"), nome.toLower() },
                { QStringLiteral("Senha"), QStringLiteral("segredo") },
                { QStringLiteral("NivelDeAcesso"), nivel } });
    }
    // A card whose bar code is "00" and its number.
    void cartao(const QString &numero, const QVariant &pessoa = {}, bool offline = false)
    {
        exec(QStringLiteral("INSERT INTO Cartoes (NUM_CARTAO, CodigoDeBarras, COD_PESSOA, "
                            "DarBaixa, Offline) VALUES (?, ?, ?, ?, ?)"),
            { numero, QString(QStringLiteral("00") + numero),
                pessoa.isValid() ? pessoa : QVariant(QMetaType::fromType<int>()), false, offline });
    }
    // Queue rows of a user, by action (1 removal, 0 send), in the three
    // families together.
    qint64 filas(const QString &usuario, int acao)
    {
        qint64 n = 0;
        for (const char *fila :
            { "TemplatesHamster", "TemplatesHamsterCama", "TemplatesHamsterSagem" })
            n += contar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE Usuario LIKE ? AND Acao = ?")
                            .arg(QLatin1String(fila)),
                { QString(QStringLiteral("%") + usuario), acao });
        return n;
    }
    // The stored templates bound to a bar code, in the three families.
    qint64 vinculadas(const QString &codigo)
    {
        qint64 n = 0;
        for (const char *t : { "UsuariosBio", "UsuariosBioCama", "UsuariosBioSagem" })
            n += contar(
                QStringLiteral("SELECT COUNT(*) FROM %1 WHERE Cartao = ?").arg(QLatin1String(t)),
                { codigo });
        return n;
    }

    // The employee shown, by code, as the operator reaches him.
    void mostrar(qint32 cod)
    {
        const auto atual = [this] {
            return ConjuntoRegistros::valor(bar->Registros().atual(), QStringLiteral("COD_PESSOA"))
                .toInt();
        };
        bar->Clicar(Ferramenta::Primeiro);
        for (int i = 0; i < 50 && atual() != cod; ++i)
            bar->Clicar(Ferramenta::Proximo);
        ASSERT_EQ(atual(), cod);
    }
    void editar(qint32 cod)
    {
        mostrar(cod);
        bar->Clicar(Ferramenta::Editar);
        ASSERT_TRUE(bar->Editando());
    }
    // A new employee that passes every check.
    void novo(const QString &nome)
    {
        bar->Clicar(Ferramenta::Novo);
        auto &c = cadastro->Campos;
        c.nome = nome;
        c.codEmpresa = empresa;
        c.codDepartamento = departamento;
        c.codZt = zona;
        c.codPerfil = perfil;
    }
    QVariant titular(const QString &numero)
    {
        return valor(
            QStringLiteral("SELECT COD_PESSOA FROM Cartoes WHERE NUM_CARTAO = ?"), { numero });
    }
    static QString texto(qint32 id) { return modInternacional::CarregarTexto(id); }

    qint32 outroDepartamento = 0;
    qint32 local = 0;
    QDateTime agora { QDate(2026, 3, 9), QTime(14, 25, 41) };
    std::shared_ptr<CaixaRoteiroTransacao> roteiro;
};

} // namespace teste
