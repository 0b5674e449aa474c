#pragma once

#include "../Monitoramento/AmbientePrograma.h"
#include "../Monitoramento/AplicacaoTeste.h"
#include "BancoDeTeste.h"

#include "ContextoCliente.h"
#include "SequenciaInicioCliente.h"
#include "TextosCliente.h"

#include <QDateTime>

#include <functional>
#include <memory>

namespace teste {

// A fresh database of the engine under test, the administration program's
// texts in Portuguese, a recording message box, and a run context of the
// program over the test's connection.
class TesteCliente : public TesteBanco
{
protected:
    static void SetUpTestSuite() { Aplicacao("Portaris"); }

    void SetUp() override
    {
        TesteBanco::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_ambiente.Preparar(&TextosCliente::Instalar);
        contexto = std::make_unique<ContextoCliente>(conexao());
    }

    void TearDown() override
    {
        contexto.reset();
        m_ambiente.Restaurar();
        TesteBanco::TearDown();
    }

    // An operator with a login and a password (plain, as the default
    // policy stores them).
    void operador(int cod, const QString &nome, const QString &login, const QString &senha,
        int nivel = 1, bool precisaAlterar = false, int falhas = 0)
    {
        exec(QStringLiteral("INSERT INTO Pessoas (COD_PESSOA, Tipo) VALUES (?, 0)"), { cod });
        exec(QStringLiteral("INSERT INTO Funcionarios (COD_PESSOA, Nome, Login, Senha, "
                            "NivelDeAcesso, CountSenhaInvalida, DtUltimaAlteracaoSenha, "
                            "PrecisaAlterarSenha) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
            { cod, nome, login, senha, nivel, falhas, QDateTime::currentDateTime(),
                precisaAlterar });
    }

    // A company "Acme" with one department "Obras": the department's code,
    // the company's in empresa.
    qint32 departamentoDeTeste(qint32 &empresa)
    {
        inserir(QStringLiteral("Empresas"),
            { { QStringLiteral("Descricao"), QStringLiteral("Acme") } });
        empresa = valor(QStringLiteral("SELECT COD_EMPRESA FROM Empresas WHERE Descricao = ?"),
            { QStringLiteral("Acme") })
                      .toInt();
        inserir(QStringLiteral("Departamentos"),
            { { QStringLiteral("COD_EMPRESA"), empresa },
                { QStringLiteral("Descricao"), QStringLiteral("Obras") } });
        return valor(QStringLiteral("SELECT COD_DEPARTAMENTO FROM Departamentos WHERE "
                                    "COD_EMPRESA = ?"),
            { empresa })
            .toInt();
    }

    // A time zone "Comercial" and an access profile "Geral", the least an
    // employee needs to pass the register's checks: the zone's code, the
    // profile's in perfil.
    qint32 zonaEPerfilDeTeste(qint32 &perfil)
    {
        inserir(QStringLiteral("ZonasDeTempo"),
            { { QStringLiteral("Descricao"), QStringLiteral("Comercial") } });
        inserir(QStringLiteral("PerfisDeAcesso"),
            { { QStringLiteral("Descricao"), QStringLiteral("Geral") } });
        perfil = valor(QStringLiteral("SELECT COD_PERFIL FROM PerfisDeAcesso WHERE Descricao = ?"),
            { QStringLiteral("Geral") })
                     .toInt();
        return valor(QStringLiteral("SELECT COD_ZT FROM ZonasDeTempo WHERE Descricao = ?"),
            { QStringLiteral("Comercial") })
            .toInt();
    }

    // A stored employee as an older station would have written him: the
    // switches in their usual state, then the columns given.
    void funcionarioDeTeste(qint32 cod, const QVariantMap &colunas)
    {
        exec(QStringLiteral("INSERT INTO Pessoas (COD_PESSOA, Tipo) VALUES (?, 0)"), { cod });
        QVariantMap linha { { QStringLiteral("COD_PESSOA"), cod },
            { QStringLiteral("IgnorarRota"), true },
            { QStringLiteral("IgnorarAntiPassback"), false },
            { QStringLiteral("IgnorarEntradas"), false }, { QStringLiteral("Bloqueado"), false } };
        for (auto i = colunas.cbegin(); i != colunas.cend(); ++i)
            linha.insert(i.key(), i.value());
        inserir(QStringLiteral("Funcionarios"), linha);
    }

    // An active terminal with biometrics on, of the biometric model given,
    // described "Portaria <numero>".
    void zarvoBiometrico(int numero, int equipamento, bool inativo = false)
    {
        exec(QStringLiteral(
                 "INSERT INTO Zarvos (Numero, Descricao, ExibirFoto, Leitor1NegaVisitante, "
                 "Leitor2NegaVisitante, CatUnidirecional, ReleSirene, DuracaoSirene, "
                 "Leitor1BaixaAutomatica, Leitor2BaixaAutomatica, BalcaoBidirecional, "
                 "UsaBiometria, EquipamentoBiometria, HabMsgVerLeitor2, ZarvoInativo) "
                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            { numero, QStringLiteral("Portaria %1").arg(numero), false, false, false, false, 0, 0,
                false, false, false, true, equipamento, false, inativo });
    }

    // A stored template of each family, of its usual size, bound to the bar
    // code "00" and the card (to none without a card).
    void digital(qint32 pessoa, const QString &cartaoDela)
    {
        const std::pair<const char *, int> familias[]
            = { { "UsuariosBio", 404 }, { "UsuariosBioCama", 498 }, { "UsuariosBioSagem", 256 } };
        for (const auto &[tabela, tamanho] : familias)
            exec(QStringLiteral("INSERT INTO %1 (COD_PESSOA, Cartao, Template1, Template2) "
                                "VALUES (?, ?, ?, ?)")
                     .arg(QLatin1String(tabela)),
                { pessoa,
                    cartaoDela.isEmpty() ? QVariant(QMetaType::fromType<QString>())
                                         : QVariant(QStringLiteral("00") + cartaoDela),
                    QByteArray(tamanho, 'T'), QVariant(QMetaType::fromType<QByteArray>()) });
    }

    // The texts shown, by text number (of those given), in order.
    QList<qint32> mensagens(std::initializer_list<qint32> ids) const
    {
        QList<qint32> achados;
        for (const auto &p : caixa->pedidos) {
            for (qint32 id : ids) {
                if (p.texto == modInternacional::CarregarTexto(id))
                    achados << id;
            }
        }
        return achados;
    }

    qint64 contar(const QString &sql, const QVariantList &valores = {})
    {
        return valor(sql, valores).toLongLong();
    }

    AmbientePrograma m_ambiente;
    std::shared_ptr<CaixaGravadora> caixa = m_ambiente.caixa;
    std::unique_ptr<ContextoCliente> contexto;
};

// The start's windows as a script: each answers as the test says and notes
// that it was asked.
class JanelasRoteiro : public IJanelasInicioCliente
{
public:
    qint32 RecebeIdioma() override
    {
        chamadas << QStringLiteral("idioma");
        return idioma;
    }
    void MostrarSplash() override { chamadas << QStringLiteral("splash"); }
    void FecharSplash() override { chamadas << QStringLiteral("fecharSplash"); }
    bool MostrarTermoUso() override
    {
        chamadas << QStringLiteral("termo");
        return termo ? termo() : false;
    }
    bool MostrarLogon() override
    {
        chamadas << QStringLiteral("logon");
        return logon ? logon() : false;
    }
    void MostrarTrocaSenha() override
    {
        chamadas << QStringLiteral("troca");
        if (troca)
            troca();
    }
    void MostrarOperadorNoTitulo() override { chamadas << QStringLiteral("titulo"); }
    void MostrarPrincipal() override { chamadas << QStringLiteral("principal"); }
    void RemoverFonteCodigoBarras() override { chamadas << QStringLiteral("removerFonte"); }

    qint32 idioma = 0;
    std::function<bool()> termo;
    std::function<bool()> logon;
    std::function<void()> troca;
    QStringList chamadas;
};

} // namespace teste
