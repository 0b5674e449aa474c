/*
 * Builds the stored data once per test, then lets the test add people, cards and visits by SQL and
 * drive the visitor register through services made by servico(). Later rows use the codes of
 * earlier ones, so the order of SetUp matters: zones and location come before the profile's data,
 * and the employee before the cards bound to him. The services share one scripted message box and
 * a clock fixed at Agora, which makes the validity periods below come out the same on every run.
 */
#pragma once

// A database of the engine under test with what the visitor register works
// on: a time zone, a location and a profile, an employee, cards of every
// kind the checks tell apart, a biometric terminal with a master card, and
// the visitor register service over the program's connection with a
// scripted message box.

#include "../terminal/ZarvoPadrao.h"
#include "AmbienteCliente.h"
#include "CaixaRoteiro.h"

#include <CCadastroVisitantes.h>
#include <Conexao.h>
#include <Transacao.h>

namespace teste {

using CaixaVisitantes = CaixaRoteiroTransacao;

class TesteVisitantes : public TesteCliente
{
protected:
    // "Now" of the provisional cards.
    const QDateTime Agora = QDateTime(QDate(2026, 3, 10), QTime(12, 0));

    // Runs after the base fixture has its connection, since every step below writes through it.
    void SetUp() override
    {
        TesteCliente::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function, so it must be
        // checked here before the database is touched.
        if (IsSkipped() || HasFatalFailure())
            return;
        roteiro = std::make_shared<CaixaVisitantes>(conexao());
        zona = inserirComDescricao("ZonasDeTempo", "COD_ZT", "Comercial");
        zonaNoturna = inserirComDescricao("ZonasDeTempo", "COD_ZT", "Noturno");
        exec(QStringLiteral("INSERT INTO LocaisDeAcesso (Descricao, SolicitarSenha) VALUES (?, ?)"),
            { QStringLiteral("Recepção"), false });
        // The highest code is the row just inserted, as long as codes grow with each insert.
        local = valor(QStringLiteral("SELECT MAX(COD_LOCAL) FROM LocaisDeAcesso")).toInt();
        perfil = inserirComDescricao("PerfisDeAcesso", "COD_PERFIL", "Visitas");
        // The profile admits to the location in the night zone, while the visitors made below get
        // the zone in zona, so a test can tell the two zones apart.
        exec(
            QStringLiteral(
                "INSERT INTO PerfisDeAcessoDados (COD_PERFIL, COD_LOCAL, COD_ZT) VALUES (?, ?, ?)"),
            { perfil, local, zonaNoturna });
        bruno = funcionario(QStringLiteral("Bruno"), QStringLiteral("77"));
        // One terminal of each template family: Nitgen, LC, LM.
        for (const auto &[numero, equipamento] : { std::pair { 1, 1 }, { 2, 7 }, { 3, 8 } }) {
            QVariantMap t = zarvoPadrao(quint8(numero));
            t[QStringLiteral("UsaBiometria")] = true;
            t[QStringLiteral("EquipamentoBiometria")] = equipamento;
            // A typed null keeps the value a text for the database; only terminal 1 has a master
            // card.
            t[QStringLiteral("CartaoMaster")] = numero == 1
                ? QVariant(QStringLiteral("4321"))
                : QVariant(QMetaType::fromType<QString>());
            t[QStringLiteral("EnvioAutomaticoBioVisitante")] = false;
            inserir(QStringLiteral("Zarvos"), t);
        }
        // Cards without a holder and not offline, free to be given to a visitor.
        for (const char *n : { "1200", "5120", "4000", "777" })
            cartao(QLatin1String(n), QVariant(), false);
        // The one offline card, also without a holder.
        cartao(QStringLiteral("900"), QVariant(), true);
        cartao(QStringLiteral("300"), QVariant(), false);
        cartao(QStringLiteral("301"), QVariant(), false);
        // A card already held by the employee, for the case of a card in use.
        cartao(QStringLiteral("800"), bruno, false);
        // Runs from 9 March 12:00 to 10 March 12:01, so it is valid at Agora with one minute left.
        provisorio(QStringLiteral("300"), Agora.addDays(-1), Agora.addSecs(60));
        // Runs from 7 March 12:00 to 10 March 11:59, so it ended one minute before Agora.
        provisorio(QStringLiteral("301"), Agora.addDays(-3), Agora.addSecs(-60));
    }
    void TearDown() override
    {
        // The services go first, before the base fixture takes down what they were made from.
        m_servicos.clear();
        TesteCliente::TearDown();
    }

    // Table and key column are put into the statement's text because names cannot be bound. The
    // row is found again by its description, which must therefore be unique in the table.
    qint32 inserirComDescricao(const char *tabela, const char *chave, const char *descricao)
    {
        exec(QStringLiteral("INSERT INTO %1 (Descricao) VALUES (?)").arg(QLatin1String(tabela)),
            { QString::fromUtf8(descricao) });
        return valor(QStringLiteral("SELECT %1 FROM %2 WHERE Descricao = ?")
                         .arg(QLatin1String(chave), QLatin1String(tabela)),
            { QString::fromUtf8(descricao) })
            .toInt();
    }
    // Employees and visitors both start as a row here, whose code they then share; the highest
    // code is taken as the new one.
    qint32 novaPessoa()
    {
        exec(QStringLiteral("INSERT INTO Pessoas (Tipo) VALUES (?)"), { 0 });
        return valor(QStringLiteral("SELECT MAX(COD_PESSOA) FROM Pessoas")).toInt();
    }
    qint32 funcionario(
        const QString &nome, const QVariant &idExportacao = QVariant(), int nivel = 1)
    {
        const qint32 p = novaPessoa();
        exec(QStringLiteral("INSERT INTO Funcionarios (COD_PESSOA, Nome, IDExportacao, "
                            "NivelDeAcesso) VALUES (?, ?, ?, ?)"),
            { p, nome,
                idExportacao.isValid() ? idExportacao : QVariant(QMetaType::fromType<QString>()),
                nivel });
        return p;
    }
    // A visitor stored as the register stores one.
    qint32 visitanteGravado(const QString &nome, const QString &cartaoDele = QString(),
        const QString &documento = QString(), const QString &empresa = QString())
    {
        const qint32 p = novaPessoa();
        // The export identifier is 1000 plus the person's code, so person 7 gets "1007" and no two
        // visitors share one.
        exec(QStringLiteral("INSERT INTO Visitantes (COD_PESSOA, Nome, Documento, Empresa, Fone, "
                            "COD_ZT, COD_PERFIL, IDExportacao) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
            { p, nome, documento, empresa, QStringLiteral("5555-0101"), zona, perfil,
                QString::number(1000 + p) });
        // The card must already be stored: the update changes no row for an unknown number, and
        // reports nothing about it.
        if (!cartaoDele.isEmpty())
            exec(QStringLiteral("UPDATE Cartoes SET COD_PESSOA = ? WHERE NUM_CARTAO = ?"),
                { p, cartaoDele });
        return p;
    }
    // The bar code is "00" before the number, so card 300 has "00300"; remocoes() builds the
    // queue's user in the same way. An invalid person is stored as a null integer.
    void cartao(const QString &numero, const QVariant &pessoa, bool offline)
    {
        exec(QStringLiteral("INSERT INTO Cartoes (NUM_CARTAO, CodigoDeBarras, COD_PESSOA, Offline) "
                            "VALUES (?, ?, ?, ?)"),
            { numero, QString(QStringLiteral("00") + numero),
                pessoa.isValid() ? pessoa : QVariant(QMetaType::fromType<int>()), offline });
    }
    // The period is always bound to the employee, so bruno must be set before the call.
    void provisorio(const QString &numero, const QDateTime &inicio, const QDateTime &fim)
    {
        exec(QStringLiteral("INSERT INTO CartoesProvisorios (NumeroCartao, COD_PESSOA, Inicio, "
                            "Fim) VALUES (?, ?, ?, ?)"),
            { numero, bruno, inicio, fim });
    }
    void visita(qint32 visitante, const QDateTime &inicio, const QDateTime &fim, int passou = 0)
    {
        exec(QStringLiteral("INSERT INTO Visitas (COD_VISITANTE, VALIDADE_INICIO, VALIDADE_FIM, "
                            "COD_VISITADO, PassouCartao) VALUES (?, ?, ?, ?, ?)"),
            { visitante, inicio, fim, bruno, passou });
    }
    // The removals of a card's user queued in the three families.
    qint64 remocoes(const QString &cartaoDela)
    {
        // Sums the families, so one removal queued in each of them gives 3, not 1.
        qint64 n = 0;
        for (const char *fila :
            { "TemplatesHamster", "TemplatesHamsterCama", "TemplatesHamsterSagem" })
            n += contar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE Usuario = ? AND Acao = 1")
                            .arg(QLatin1String(fila)),
                { QString(QStringLiteral("00") + cartaoDela) });
        return n;
    }
    // Lets a test count only the removals queued after this point.
    void esvaziarFilas()
    {
        for (const char *fila :
            { "TemplatesHamster", "TemplatesHamsterCama", "TemplatesHamsterSagem" })
            exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(fila)));
    }

    // A service as the visitor window makes it, for an operator of the level.
    CCadastroVisitantes &servico(qint32 nivel = 0, qint32 operador = -1)
    {
        // The clock is a function that returns Agora, so the service never depends on the real
        // time.
        auto s = CCadastroVisitantes::DoPrograma(*contexto, *roteiro, [this] { return Agora; });
        s->NivelOperador(nivel);
        s->CodigoOperador(operador);
        s->SQLServer(true);
        // The fixture owns the service. The returned reference stays good when more are added,
        // since the vector moves the pointers and not the services.
        m_servicos.push_back(std::move(s));
        return *m_servicos.back();
    }
    // A new visitor that passes every check.
    void preencher(CVisitantes &v, const QString &nome = QStringLiteral("Ana Souza"))
    {
        v.Nome(nome);
        v.CodigoZonaTempo(zona);
        v.CodigoPerfil(perfil);
    }
    // Builds the visit in memory only; visita() is the one that stores a row. The moments are
    // given as texts, and the visitor's code is -1 unless the caller has one.
    static VisitaPtr novaVisita(
        const QString &inicio, const QString &fim, qint32 visitado, qint32 visitante = -1)
    {
        auto v = std::make_shared<CVisitas>();
        v->Inicio(inicio);
        v->Fim(fim);
        v->CodigoVisitado(visitado);
        v->CodigoVisitante(visitante);
        return v;
    }
    QString erroDe(const CCadastroVisitantes &s) const
    {
        qint32 n = 0;
        QString d;
        s.RetornarUltimoErro(n, d);
        // The code is made unsigned so that a negative one prints as its 32 bits: -1 gives
        // "0xffffffff", and 0 with no description gives "0x0 ".
        return QStringLiteral("0x%1 %2").arg(quint32(n), 0, 16).arg(d);
    }

    std::shared_ptr<CaixaVisitantes> roteiro;
    qint32 zona = 0, zonaNoturna = 0, local = 0, perfil = 0, bruno = 0;

private:
    // Declared after roteiro, so even without TearDown the services would be destroyed before the
    // box they were given.
    std::vector<std::unique_ptr<CCadastroVisitantes>> m_servicos;
};

} // namespace teste
