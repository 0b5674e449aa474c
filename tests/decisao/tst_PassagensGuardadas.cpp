// The decision reads the passages this station keeps in its journal while an
// office holds the database as it reads stored ones: the route, anti-passback,
// the entry limit and the same-minute rule come out the same whether the
// person's last passages are in Bilhetes or still wait in the journal, and a
// passage both kept and stored (its row taken while its journal line stayed)
// counts once. The office's lock is held by a second connection while the
// decision reads, on databases of both engines.
#include "AmbientePessoa.h"

#include <Conexao.h>

#include <functional>

namespace {

// A Monday, half a minute into the hour.
const QDateTime MomentoDoCartao(QDate(2026, 3, 16), QTime(10, 0, 30));

// Where the person's earlier passages are.
enum class Onde {
    Nenhuma, // no passage anywhere
    Armazenada, // stored in Bilhetes
    Guardada, // kept in the journal only, the database held by an office
    Ambas, // kept in the journal and stored already
};

const char *nomeDoLugar(Onde onde)
{
    switch (onde) {
    case Onde::Nenhuma:
        return "no passage";
    case Onde::Armazenada:
        return "stored";
    case Onde::Guardada:
        return "journaled under the lock";
    case Onde::Ambas:
        return "journaled and stored";
    }
    return "";
}

class PassagensGuardadas : public PessoaNoBanco
{
protected:
    void SetUp() override
    {
        PessoaNoBanco::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        exec(QStringLiteral("INSERT INTO ZonasDeTempo (Descricao) VALUES (?)"),
            { QStringLiteral("Comercial") });
        zona = valor(QStringLiteral("SELECT COD_ZT FROM ZonasDeTempo")).toInt();
        exec(QStringLiteral("INSERT INTO ZonasDeTempoDados (COD_ZT, Inicio, Fim, Dom, Seg, Ter, "
                            "Qua, Qui, Sex, Sab, Fer) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            { zona, QStringLiteral("08:00:00"), QStringLiteral("17:59:59"), false, true, true, true,
                true, true, false, false });
        exec(QStringLiteral("INSERT INTO PerfisDeAcesso (Descricao) VALUES (?)"),
            { QStringLiteral("Geral") });
        perfil = valor(QStringLiteral("SELECT COD_PERFIL FROM PerfisDeAcesso")).toInt();
        dan = funcionario(QStringLiteral("Dan Pereira"), QStringLiteral("1004"));
        exec(
            QStringLiteral("UPDATE Funcionarios SET COD_PERFIL = ?, COD_ZT = ?"), { perfil, zona });
        exec(QStringLiteral("UPDATE Auditoria SET AcessoNegado = ?"), { false });
        consulta->DefinirPassagensGuardadas([this](qint32 codPessoa) {
            std::vector<ConsultaPessoa::PassagemGuardada> r;
            for (const ConsultaPessoa::PassagemGuardada &p : diario)
                if (codPessoa == dan)
                    r.push_back(p);
            return r;
        });
    }
    void TearDown() override
    {
        if (escritorio.aberta())
            escritorio.fechar();
        PessoaNoBanco::TearDown();
    }

    // An office holds the database for writing, as the site's administration
    // does for a long save: the whole SQLite file, or the record tables of
    // the server.
    void travar()
    {
        if (!escritorio.aberta()) {
            ASSERT_TRUE(escritorio.abrir(m_banco->parametros()).ok());
        }
        for (const QString &sql : postgres()
                ? QStringList { QStringLiteral("BEGIN"),
                    QStringLiteral("LOCK TABLE Bilhetes, Eventos IN EXCLUSIVE MODE") }
                : QStringList { QStringLiteral("BEGIN IMMEDIATE") }) {
            const platform::database::ErroBanco e = escritorio.executar(sql).erro;
            ASSERT_TRUE(e.ok()) << e.mensagem.toStdString();
        }
    }
    void destravar()
    {
        const platform::database::ErroBanco e
            = escritorio.executar(QStringLiteral("ROLLBACK")).erro;
        ASSERT_TRUE(e.ok()) << e.mensagem.toStdString();
    }

    // The person's passage through terminal 1 at that moment, where the
    // case puts it.
    void passagem(Onde onde, qint32 local, const QDateTime &momento)
    {
        if (onde == Onde::Armazenada || onde == Onde::Ambas) {
            const QVariant ordem = valor(
                QStringLiteral(
                    "SELECT COALESCE(MAX(Ordem), 0) + 1 FROM Bilhetes WHERE COD_PESSOA = ?"),
                { dan });
            bilhete(dan, local, 10, momento, ordem, 1);
        }
        if (onde == Onde::Guardada || onde == Onde::Ambas)
            diario.push_back({ local, momento, 1, 10, {} });
    }

    qint32 zona = 0, perfil = 0, dan = 0;
    std::vector<ConsultaPessoa::PassagemGuardada> diario;
    platform::database::Conexao escritorio;
};

struct CasoRegra
{
    const char *regra;
    // The terminal's and the person's settings of the rule.
    std::function<void()> preparar;
    // The earlier passage, placed where the case says.
    std::function<void(Onde)> passagens;
    // The verdict for each place of the passage; and the reason of a
    // refusal, as its line starts.
    std::function<bool(Onde)> permitido;
    const char *motivo;
};

TEST_P(PassagensGuardadas, TheRulesSeeJournaledPassagesAsStoredOnesAndEachOnce)
{
    const auto em = [](int h, int m, int s) {
        return QDateTime(MomentoDoCartao.date(), QTime(h, m, s));
    };
    const auto semRota = [this] {
        exec(QStringLiteral("UPDATE Funcionarios SET IgnorarRota = ?"), { true });
    };
    const auto limite = [this, semRota](int entradas) {
        semRota();
        exec(QStringLiteral("UPDATE PerfisDeAcessoDados SET NumEntradas = ?"), { entradas });
        ajustarConfiguracao(*z, [](ConfiguracaoZarvo &conf) { conf.ControlarEntradas = true; });
    };
    const auto nenhuma = [](Onde onde) {
        return onde == Onde::Nenhuma;
    };
    const CasoRegra casos[] = {
        { "route: the door's own side is where the last passage left him", [] {},
            [&](Onde onde) { passagem(onde, L1, em(9, 0, 0)); },
            [](Onde onde) { return onde != Onde::Nenhuma; }, "ACESSO_NEG: Rota inválida." },
        { "anti-passback: a second entry through the same door",
            [&] {
                semRota();
                ajustarConfiguracao(
                    *z, [](ConfiguracaoZarvo &conf) { conf.AntiPassbackHabilitado = true; });
            },
            [&](Onde onde) { passagem(onde, A1, em(9, 59, 0)); }, nenhuma,
            "ACESSO_NEG: Sistema anti-passback." },
        { "entry limit of one a day: the earlier entry counts", [&] { limite(1); },
            [&](Onde onde) { passagem(onde, A1, em(9, 10, 0)); }, nenhuma,
            "Número de entradas é superior ao permitido." },
        // A kept row stored already is one entry, not two.
        { "entry limit of two a day: one earlier entry leaves room", [&] { limite(2); },
            [&](Onde onde) { passagem(onde, A1, em(9, 10, 0)); }, [](Onde) { return true; },
            "Número de entradas é superior ao permitido." },
        { "same minute: a record in the minute of the card",
            [&] {
                semRota();
                exec(QStringLiteral("UPDATE Configuracoes SET ControlarMarcacaoPorMinuto = ?"),
                    { true });
            },
            [&](Onde onde) { passagem(onde, L1, em(10, 0, 5)); }, nenhuma,
            "ACESSO_NEG: Não permitir marcações no mesmo minuto." },
    };
    for (const CasoRegra &c : casos) {
        for (const Onde onde : { Onde::Nenhuma, Onde::Armazenada, Onde::Guardada, Onde::Ambas }) {
            SCOPED_TRACE(std::string(c.regra) + ", " + nomeDoLugar(onde));
            exec(QStringLiteral("DELETE FROM Bilhetes"));
            exec(QStringLiteral("DELETE FROM PerfisDeAcessoDados"));
            exec(QStringLiteral("INSERT INTO PerfisDeAcessoDados (COD_PERFIL, COD_LOCAL, COD_ZT, "
                                "NumEntradas) VALUES (?, ?, ?, NULL)"),
                { perfil, A1, zona });
            exec(QStringLiteral("UPDATE Funcionarios SET IgnorarRota = ?"), { false });
            exec(QStringLiteral("UPDATE Configuracoes SET ControlarMarcacaoPorMinuto = ?, "
                                "MonitorarGiroCatraca = ?"),
                { false, false });
            diario.clear();
            porta();
            z->Leitura().DataHoraEvento = MomentoDoCartao;
            c.preparar();
            c.passagens(onde);
            // The office holds the database while the card is decided: the
            // decision reads all it needs all the same.
            travar();
            if (HasFatalFailure())
                return;
            auto [p, identificada] = identificar(QStringLiteral("1004"));
            ASSERT_TRUE(identificada.ok() && *identificada)
                << identificada.erro().mensagem.toStdString();
            z->Leitura().Pessoa.at(z->Leitura().Leitor) = p;
            linhas.clear();
            const auto r = p->ValidaAcesso(*z);
            destravar();
            ASSERT_TRUE(r.ok()) << r.erro().mensagem.toStdString();
            EXPECT_EQ(*r, c.permitido(onde));
            const bool motivo = std::any_of(linhas.begin(), linhas.end(),
                [&](const QString &l) { return l.contains(QString::fromUtf8(c.motivo)); });
            EXPECT_EQ(motivo, !c.permitido(onde))
                << QStringList(linhas.begin(), linhas.end()).join(QLatin1Char('\n')).toStdString();
        }
    }
}

// The journaled passage came after every stored one, whatever its moment: a
// terminal whose clock ran behind stamped it before the stored record, and
// it is still the last passage the route and anti-passback look at.
TEST_P(PassagensGuardadas, AJournaledPassageIsTheLastOneWhateverItsTerminalsClockSaid)
{
    exec(QStringLiteral("INSERT INTO PerfisDeAcessoDados (COD_PERFIL, COD_LOCAL, COD_ZT, "
                        "NumEntradas) VALUES (?, ?, ?, NULL)"),
        { perfil, A1, zona });
    z->Leitura().DataHoraEvento = MomentoDoCartao;
    // Stored: in at the entrance at 9:58; kept: through this door to A1,
    // stamped 9:55 by a clock five minutes behind.
    passagem(Onde::Armazenada, L2, QDateTime(MomentoDoCartao.date(), QTime(9, 58)));
    passagem(Onde::Guardada, A1, QDateTime(MomentoDoCartao.date(), QTime(9, 55)));
    travar();
    if (HasFatalFailure())
        return;
    const auto [p, identificada] = identificar(QStringLiteral("1004"));
    destravar();
    ASSERT_TRUE(identificada.ok() && *identificada) << identificada.erro().mensagem.toStdString();
    EXPECT_EQ(p->UltimoBilheteCodLocal(), A1);
    EXPECT_EQ(p->UltimoBilheteDataHora(), QDateTime(MomentoDoCartao.date(), QTime(9, 55)));
    EXPECT_GT(p->UltimoBilheteOrdem(), 1);
}

// One person's entry and exit through one door in the same second are two
// passages: the entry kept in the journal (the server ended the session as
// it was stored) is not taken for the exit stored beside it, and the person
// is inside when the next card is read at the way out.
TEST_P(PassagensGuardadas, AKeptEntryIsNotTakenForTheStoredExitOfTheSameSecond)
{
    for (const qint32 local : { L1, A1 })
        exec(QStringLiteral("INSERT INTO PerfisDeAcessoDados (COD_PERFIL, COD_LOCAL, COD_ZT, "
                            "NumEntradas) VALUES (?, ?, ?, NULL)"),
            { perfil, local, zona });
    const QDateTime segundo(MomentoDoCartao.date(), QTime(9, 59, 12));
    // Stored: out through reader 1 the other way, to the reception, with its
    // release's identity; kept: in through it, to the offices.
    bilhete(dan, L1, 10, segundo, 1, 1);
    exec(QStringLiteral("INSERT INTO LiberacoesGravadas (Liberacao, NumZarvo, DataHora) VALUES "
                        "(?, ?, ?)"),
        { QStringLiteral("5a1da0000000000000000000000000b2"), 1, segundo });
    diario.push_back({ A1, segundo, 1, 10, QStringLiteral("e47a0000000000000000000000000a11") });
    porta();
    ajustarConfiguracao(*z, [](ConfiguracaoZarvo &conf) { conf.Leitor1DuploSentido = true; });
    z->Leitura().SentidoCartao = 0;
    z->Leitura().DataHoraEvento = MomentoDoCartao;
    travar();
    if (HasFatalFailure())
        return;
    auto [p, identificada] = identificar(QStringLiteral("1004"));
    ASSERT_TRUE(identificada.ok() && *identificada) << identificada.erro().mensagem.toStdString();
    EXPECT_EQ(p->UltimoBilheteCodLocal(), A1);
    EXPECT_EQ(p->Origem(), A1);
    z->Leitura().Pessoa.at(z->Leitura().Leitor) = p;
    linhas.clear();
    const auto r = p->ValidaAcesso(*z);
    destravar();
    ASSERT_TRUE(r.ok()) << r.erro().mensagem.toStdString();
    EXPECT_TRUE(*r)
        << QStringList(linhas.begin(), linhas.end()).join(QLatin1Char('\n')).toStdString();
}

// The passages the station keeps are its own: it knows which of them the
// database may have taken (its write's answer lost, or an earlier run's).
// Only those are looked for in the table of stored releases, so an office
// holding that table alone (ACCESS EXCLUSIVE on the server; on SQLite the
// table out of reach) refuses no card of a passage it keeps under a lock
// of the records; a passage that may be stored still fails closed.
TEST_P(PassagensGuardadas, TheTableOfStoredReleasesOutOfReachHoldsOnlyPassagesItMayHold)
{
    for (const qint32 local : { L1, A1 })
        exec(QStringLiteral("INSERT INTO PerfisDeAcessoDados (COD_PERFIL, COD_LOCAL, COD_ZT, "
                            "NumEntradas) VALUES (?, ?, ?, NULL)"),
            { perfil, local, zona });
    const QDateTime antes(MomentoDoCartao.date(), QTime(9, 59, 12));
    struct Caso
    {
        const char *nome;
        bool talvezGravada;
        bool decidida; // else refused with the read's error
    };
    const Caso casos[] = {
        { "kept under a lock: the database never took it", false, true },
        { "its write's answer lost: it may be stored", true, false },
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        diario.clear();
        // In through reader 1 to the offices, kept in the journal; the
        // next card is read at the way out.
        diario.push_back({ A1, antes, 1, 10, QStringLiteral("e47a0000000000000000000000000a11"),
            c.talvezGravada });
        porta();
        ajustarConfiguracao(*z, [](ConfiguracaoZarvo &conf) { conf.Leitor1DuploSentido = true; });
        z->Leitura().SentidoCartao = 0;
        z->Leitura().DataHoraEvento = MomentoDoCartao;
        if (postgres()) {
            ASSERT_TRUE(escritorio.aberta() || escritorio.abrir(m_banco->parametros()).ok());
            for (const QString &sql : { QStringLiteral("BEGIN"),
                     QStringLiteral("LOCK TABLE LiberacoesGravadas IN ACCESS EXCLUSIVE MODE") }) {
                const platform::database::ErroBanco e = escritorio.executar(sql).erro;
                ASSERT_TRUE(e.ok()) << e.mensagem.toStdString();
            }
        } else {
            exec(QStringLiteral("ALTER TABLE LiberacoesGravadas RENAME TO LiberacoesFora"));
        }
        auto [p, identificada] = identificar(QStringLiteral("1004"));
        std::optional<platform::database::ResultadoBanco<bool>> r;
        if (identificada.ok() && *identificada) {
            z->Leitura().Pessoa.at(z->Leitura().Leitor) = p;
            linhas.clear();
            r = p->ValidaAcesso(*z);
        }
        if (postgres())
            destravar();
        else
            exec(QStringLiteral("ALTER TABLE LiberacoesFora RENAME TO LiberacoesGravadas"));
        if (c.decidida) {
            ASSERT_TRUE(identificada.ok() && *identificada)
                << identificada.erro().mensagem.toStdString();
            EXPECT_EQ(p->Origem(), A1);
            ASSERT_TRUE(r && r->ok()) << (r ? r->erro().mensagem.toStdString() : "");
            EXPECT_TRUE(**r)
                << QStringList(linhas.begin(), linhas.end()).join(QLatin1Char('\n')).toStdString();
        } else {
            EXPECT_FALSE(identificada.ok() && r && r->ok())
                << "a passage that may be stored is looked for, and the look fails closed";
        }
    }
}

PORTARIS_AMBOS_MOTORES(PassagensGuardadas);

} // namespace
