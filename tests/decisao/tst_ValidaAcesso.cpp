// The online access decision on databases of both engines: the query object
// fills each kind of fact the decision asks for from the rows, and the
// person object gathers them, decides and carries the verdict out (the
// answer, the exact debug lines and denied-access audit rows, the flags). The
// rules themselves are tested over facts, without a database.
#include "../terminal/AjusteConfiguracao.h"
#include "AmbientePessoa.h"

#include <QRegularExpression>

#include <functional>
#include <set>

namespace {

// A Monday.
const QDateTime Segunda(QDate(2026, 3, 16), QTime(10, 0, 0));

// SetUp lays down one employee and one visitor who share a profile allowing A1 in a weekday zone.
// A test bends a row or a setting away from that state, then calls decidir and looks at the
// answer, the captured lines and the audit table.
class Decisao : public PessoaNoBanco
{
protected:
    // Ana's id is also printed in the expected audit texts, as in "(1520)", so changing it means
    // changing those strings.
    static constexpr qint32 Ana = 1520, Eva = 1600;

    void SetUp() override
    {
        PessoaNoBanco::SetUp();
        // A return inside the base SetUp leaves only that function, so a skip or a fatal failure
        // there has to be checked here before any statement runs.
        if (IsSkipped() || HasFatalFailure())
            return;
        inserirZarvo(4);
        exec(QStringLiteral("INSERT INTO ZonasDeTempo (Descricao) VALUES (?)"),
            { QStringLiteral("Comercial") });
        // The database generates the key, so it is read back. With no WHERE, the query relies on
        // this being the only zone in the table.
        zona = valor(QStringLiteral("SELECT COD_ZT FROM ZonasDeTempo")).toInt();
        intervalo(zona, QStringLiteral("08:00:00"), QStringLiteral("17:59:59"), false);
        exec(QStringLiteral("INSERT INTO PerfisDeAcesso (Descricao) VALUES (?)"),
            { QStringLiteral("Geral") });
        perfil = valor(QStringLiteral("SELECT COD_PERFIL FROM PerfisDeAcesso")).toInt();
        // The null NumEntradas gives the row no number of entries. The scenario about the limit
        // writes one in.
        permitir(A1, QVariant(zona), QVariant());
        exec(QStringLiteral("INSERT INTO Pessoas (COD_PESSOA, Tipo) VALUES (?, 0), (?, 1)"),
            { Ana, Eva });
        // Ana has a zone of her own besides the profile's, and both are the same row here. The
        // visitor gets only the profile.
        exec(QStringLiteral("INSERT INTO Funcionarios (COD_PESSOA, Nome, COD_PERFIL, COD_ZT) "
                            "VALUES (?, ?, ?, ?)"),
            { Ana, QStringLiteral("Ana Souza"), perfil, zona });
        cartao(QStringLiteral("1001"), Ana);
        exec(QStringLiteral(
                 "INSERT INTO Visitantes (COD_PESSOA, Nome, COD_PERFIL) VALUES (?, ?, ?)"),
            { Eva, QStringLiteral("Eva Lima"), perfil });
        cartao(QStringLiteral("1005"), Eva);
        auditoria(true);
    }

    // The day flags are fixed: Monday to Friday on, weekend off. Only the holiday flag varies, so
    // Segunda at 10:00 falls inside 08:00:00 to 17:59:59 unless the day is a holiday.
    void intervalo(qint32 codZT, const QString &inicio, const QString &fim, bool feriados)
    {
        exec(QStringLiteral("INSERT INTO ZonasDeTempoDados (COD_ZT, Inicio, Fim, Dom, Seg, Ter, "
                            "Qua, Qui, Sex, Sab, Fer) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            { codZT, inicio, fim, false, true, true, true, true, true, false, feriados });
    }
    // The zone and the number come as QVariant so that a test can write NULL in either, which an
    // integer parameter could not express.
    void permitir(qint32 local, const QVariant &codZT, const QVariant &numEntradas)
    {
        exec(QStringLiteral("INSERT INTO PerfisDeAcessoDados (COD_PERFIL, COD_LOCAL, COD_ZT, "
                            "NumEntradas) VALUES (?, ?, ?, ?)"),
            { perfil, local, codZT, numEntradas });
    }
    // This updates and does not insert, so the Auditoria row must already be there for the switch
    // to take effect.
    void auditoria(bool ligada)
    {
        exec(QStringLiteral("UPDATE Auditoria SET AcessoNegado = ?"), { ligada });
    }
    void configuracoes(bool porMinuto, bool giro)
    {
        exec(QStringLiteral("UPDATE Configuracoes SET ControlarMarcacaoPorMinuto = ?, "
                            "MonitorarGiroCatraca = ?"),
            { porMinuto, giro });
    }
    // The assignment is pasted into the SQL. Its markers must match valores in number and order,
    // because Ana's id is appended last for the WHERE.
    void funcionario(const QString &atribuicao, const QVariantList &valores)
    {
        exec(QStringLiteral("UPDATE Funcionarios SET ") + atribuicao
                + QStringLiteral(" WHERE COD_PESSOA = ?"),
            QVariantList(valores) << Ana);
    }

    // The card read at terminal 4's reader 1, a door from L1 to A1.
    struct Decidida
    {
        // The person is kept beside the result so that a test can look at the flags the decision
        // left on it.
        std::shared_ptr<CPessoa> pessoa;
        platform::database::ResultadoBanco<bool> resultado;
    };
    // Identifies the card and then decides with the person found. The caller first runs porta and
    // sets DataHoraEvento, as the tests here do; only the terminal's number is set inside.
    Decidida decidir(const QString &cartaoLido)
    {
        // The 4 matches the terminal inserted in SetUp, the prefix built by linha and the NumZarvo
        // expected in the audit rows.
        ajustarConfiguracao(*z, [&](ConfiguracaoZarvo &conf) { conf.Numero = 4; });
        auto [p, identificada] = identificar(cartaoLido);
        // This is an EXPECT because an ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(identificada.ok() && *identificada)
            << identificada.erro().mensagem.toStdString();
        // The decision is handed only the terminal, so the person goes into the slot of the
        // current reader before it starts.
        z->Leitura().Pessoa.at(z->Leitura().Leitor) = p;
        // Lines written while identifying the card are dropped, leaving only the decision's own to
        // be compared.
        linhas.clear();
        return { p, p->ValidaAcesso(*z) };
    }
    struct Auditada
    {
        QString tipo, descricao, nome;
        qint64 zarvo;
        // Memberwise equality lets whole vectors of rows be compared, so an extra or a missing row
        // fails as well as a wrong text.
        bool operator==(const Auditada &) const = default;
    };
    std::vector<Auditada> auditadas()
    {
        std::vector<Auditada> r;
        // There is no ORDER BY. The expectations in these tests hold at most one row, so the order
        // does not matter; a case with two would need one.
        auto regs = conexao().consultar(QStringLiteral(
            "SELECT TPEVENTO, DESCALT, NOME, NumZarvo FROM TrilhaAuditoriaAcessosNegados"));
        for (; !regs.eof(); regs.proximo())
            r.push_back(
                { regs.texto(QStringLiteral("TPEVENTO")), regs.texto(QStringLiteral("DESCALT")),
                    regs.texto(QStringLiteral("NOME")), regs.inteiro(QStringLiteral("NumZarvo")) });
        return r;
    }

    qint32 zona = 0, perfil = 0;
};

struct Cenario
{
    const char *nome;
    // Runs on the restored baseline, just before the decision, and changes only what the scenario
    // is about.
    std::function<void()> preparar;
    const char *cartao;
    bool permitido;
    // Compared whole and in order: an empty list demands that no line was written, it does not
    // skip the check. The same holds for auditadas.
    std::vector<QString> linhas;
    std::vector<QString> auditadas; // DescAlt of each row
};

QString linha(const QString &texto)
{
    return QStringLiteral("(ValidaAcesso) (Zarvo: 4) ") + texto;
}

// Decisions carried out from the rows, each on a different fact gathered:
// the policy's switches, the audit, entry counts, exceptions after the
// profile refused, holidays, the last record's terminal and a visit.
TEST_P(Decisao, Cenarios)
{
    const auto em = [](int h, int m, int s = 0) {
        return QDateTime(Segunda.date(), QTime(h, m, s));
    };
    const std::vector<Cenario> cenarios = {
        { "route refused, audited",
            [&] {
                // The door now starts at L2, printed as 3, while the last record puts Ana at 7.
                // The origin and her place differ, so the route refuses.
                ajustarConfiguracao(*z, [&](ConfiguracaoZarvo &conf) { conf.Leitor1Local = L2; });
                bilhete(Ana, 7, 10, em(9, 0), 1, 4);
            },
            "1001", false,
            { linha(QStringLiteral("ACESSO_NEG: Rota inválida. Origem da tentativa: [3] Local em "
                                   "que a pessoa se encontra: [7] Data do último acesso: "
                                   "[16/03/2026 09:00:00]")) },
            { QStringLiteral("ACESSO_NEG: Rota inválida. (1520)") } },
        { "third entry of the day refused by the limit, without mark or audit",
            [&] {
                // The limit is 2 and the records at 8:10 and 9:10 already make two, so the entry
                // at 10:00 would be the third: found 2, allowed 2, refused.
                exec(QStringLiteral("UPDATE PerfisDeAcessoDados SET NumEntradas = 2"));
                // Both records leave Ana in A1 while the door starts at L1. Ignoring the route
                // keeps that check from getting in the way of the limit.
                funcionario(QStringLiteral("IgnorarRota = ?"), { true });
                ajustarConfiguracao(
                    *z, [&](ConfiguracaoZarvo &conf) { conf.ControlarEntradas = true; });
                bilhete(Ana, A1, 10, em(8, 10), 1, 4);
                bilhete(Ana, A1, 10, em(9, 10), 2, 4);
            },
            "1001", false,
            { linha(QStringLiteral("Número de entradas é superior ao permitido. Entradas "
                                   "encontradas: [2] Entradas permitidas: [2]")) },
            {} },
        { "an exception of the employee allows what the profile does not",
            [&] {
                // With the profile's rows gone, only the exception can grant A1. It runs from 0:00
                // to 23:59 and uses the same zone, so 10:00 fits both.
                exec(QStringLiteral("DELETE FROM PerfisDeAcessoDados"));
                exec(QStringLiteral("INSERT INTO PerfisDeAcessoExcecao (COD_PESSOA, COD_LOCAL, "
                                    "COD_ZT, Inicio, Fim) VALUES (?, ?, ?, ?, ?)"),
                    { Ana, A1, zona, em(0, 0), em(23, 59) });
                bilhete(Ana, L1, 10, em(9, 0), 1, 4);
            },
            "1001", true, {}, {} },
        { "a repeating holiday disables the week days",
            [&] {
                // The holiday is stored for 2019 but repeats, so it matches 16 March 2026 by day
                // and month. The zone's holiday flag is off, and the Monday flag that would admit
                // Ana no longer counts.
                exec(QStringLiteral(
                         "INSERT INTO Feriados (Descricao, Data, Repete) VALUES (?, ?, ?)"),
                    { QStringLiteral("Fundação"), QDateTime(QDate(2019, 3, 16), QTime(0, 0)),
                        true });
                bilhete(Ana, L1, 10, em(9, 0), 1, 4);
            },
            "1001", false,
            { linha(QStringLiteral("ACESSO_NEG: Não foi possível encontrar uma zona de tempo que "
                                   "libere o acesso para esse local. Hora do bilhete: "
                                   "[16/03/2026 10:00:00]")) },
            { QStringLiteral(
                "ACESSO_NEG: Fora da faixa de Horário ou Local sem permissão  (1520)") } },
        { "anti-passback at the same door, audited",
            [&] {
                // The last record is already at A1, the door's destination. With the route
                // ignored, the refusal has to come from anti-passback.
                funcionario(QStringLiteral("IgnorarRota = ?"), { true });
                ajustarConfiguracao(
                    *z, [&](ConfiguracaoZarvo &conf) { conf.AntiPassbackHabilitado = true; });
                bilhete(Ana, A1, 10, em(9, 0), 1, 4);
            },
            "1001", false,
            { linha(QStringLiteral("ACESSO_NEG: Sistema anti-passback. Origem da tentativa: [1] "
                                   "Destino da tentativa: [2] Local em que a pessoa se encontra: "
                                   "[2] Data do último acesso: [16/03/2026 09:00:00]")) },
            { QStringLiteral("ACESSO_NEG: Sistema anti-passback. (1520)") } },
        { "same minute and a turnstile still waiting for its turn: both lines",
            [&] {
                configuracoes(true, true);
                // 10:00:05 less 5 seconds is 10:00:00, the very minute of the event. The passage
                // added next waits at terminal 1, not at 4, so both refusals apply.
                bilhete(Ana, L1, 10, em(10, 0, 5).addSecs(-5), 1, 4);
                exec(QStringLiteral("INSERT INTO BilhetesTemp (COD_PESSOA, COD_LOCAL, NumZarvo, "
                                    "DataHora) VALUES (?, ?, ?, ?)"),
                    { Ana, A1, 1, em(7, 0) });
            },
            "1001", false,
            { linha(QStringLiteral(
                  "ACESSO_NEG: Não permitir marcações no mesmo minuto. (Habilitado)")),
                linha(QStringLiteral("ACESSO_NEG: Cartão já liberado em outra catraca, mas que "
                                     "não teve o giro completo.")) },
            {} },
        { "visitor with a visit",
            [&] {
                // Eva has no records, so the route is ignored. The visit runs from 8:00 to 18:00
                // and covers the event, and its card has not been passed yet.
                exec(QStringLiteral("UPDATE Visitantes SET IgnorarRota = ?"), { true });
                exec(QStringLiteral("INSERT INTO Visitas (COD_VISITANTE, VALIDADE_INICIO, "
                                    "VALIDADE_FIM, PassouCartao) VALUES (?, ?, ?, 0)"),
                    { Eva, em(8, 0), em(18, 0) });
            },
            "1005", true, {}, {} },
    };
    // SetUp runs once for the whole test, not per scenario, so the loop restores the baseline
    // itself.
    for (const Cenario &c : cenarios) {
        SCOPED_TRACE(c.nome);
        // Whatever a scenario may change has to be put back here. One that touches another table
        // or column needs its own reset, or its rows leak into the scenarios after it.
        exec(QStringLiteral("DELETE FROM Bilhetes"));
        exec(QStringLiteral("DELETE FROM BilhetesTemp"));
        exec(QStringLiteral("DELETE FROM Feriados"));
        exec(QStringLiteral("DELETE FROM TrilhaAuditoriaAcessosNegados"));
        exec(QStringLiteral("DELETE FROM PerfisDeAcessoExcecao"));
        exec(QStringLiteral("DELETE FROM Visitas"));
        exec(QStringLiteral("DELETE FROM PerfisDeAcessoDados"));
        exec(QStringLiteral("DELETE FROM ZonasDeTempoDados"));
        // The zone's row in ZonasDeTempo is left alone, so the id read in SetUp is still valid and
        // only the interval is written again.
        intervalo(zona, QStringLiteral("08:00:00"), QStringLiteral("17:59:59"), false);
        permitir(A1, QVariant(zona), QVariant());
        exec(QStringLiteral("UPDATE Funcionarios SET Bloqueado = ?, IgnorarRota = ?"),
            { false, false });
        exec(QStringLiteral("UPDATE Visitantes SET IgnorarRota = ?"), { false });
        auditoria(true);
        configuracoes(false, false);
        funcoes = {};
        porta();
        z->Leitura().DataHoraEvento = Segunda;
        // The preparation comes after porta and the event time, so that it can change the settings
        // or the moment without being overwritten.
        c.preparar();
        const auto [p, r] = decidir(QString::fromLatin1(c.cartao));
        // Asserted before the value is read: a failed result has only an error to show.
        ASSERT_TRUE(r.ok()) << r.erro().mensagem.toStdString();
        EXPECT_EQ(*r, c.permitido);
        EXPECT_EQ(linhas, c.linhas);
        std::vector<Auditada> esperadas;
        // Only the text varies between scenarios. The type and the terminal are constant, and the
        // name follows from the card, 1001 being Ana and anything else Eva.
        for (const QString &d : c.auditadas)
            esperadas.push_back({ QStringLiteral("ZARVOS"), d,
                QString::fromLatin1(c.cartao) == QLatin1String("1001") ? QStringLiteral("Ana Souza")
                                                                       : QStringLiteral("Eva Lima"),
                4 });
        EXPECT_EQ(auditadas(), esperadas);
    }
}

// Each kind of fact the decision asks for, as the query object reads it
// from the rows: the request as the decision makes it, the fact it leaves.
TEST_P(Decisao, PreencheOsFatos)
{
    const auto em = [](int h, int m) {
        return QDateTime(Segunda.date(), QTime(h, m));
    };
    // The part common to the requests: Ana, on Monday at 10:00. The cases add the places, code,
    // date or count that their kind of fact needs.
    const auto pedido = [&](PedidoFato::Tipo tipo) {
        PedidoFato p;
        p.tipo = tipo;
        p.codPessoa = Ana;
        p.momento = Segunda;
        return p;
    };
    using T = PedidoFato::Tipo;
    // The interval written in SetUp, as it should come back: the seven flags run from Sunday to
    // Saturday, and the last value is the holiday flag.
    const IntervaloZona comercial { QTime(8, 0), QTime(17, 59, 59),
        { false, true, true, true, true, true, false }, false };
    struct Caso
    {
        const char *nome;
        std::function<void()> preparar;
        PedidoFato pedido;
        std::function<void(const FatosDecisao &)> verificar;
    };
    PedidoFato feriado = pedido(T::Feriado);
    feriado.data = Segunda.date();
    PedidoFato destino = pedido(T::PerfisDoDestino);
    destino.local1 = A1;
    PedidoFato leitor = pedido(T::PerfisDoLeitor);
    // The two places are the two sides of the reader, and rows for either one are wanted.
    leitor.local1 = L2;
    leitor.local2 = A1;
    PedidoFato excecoes = pedido(T::ExcecoesDoDestino);
    excecoes.local1 = A1;
    PedidoFato intervalos = pedido(T::IntervalosDaZona);
    intervalos.codigo = zona;
    // The count covers A1 from 8:00 to 17:59. The same value is the key under which the answer is
    // stored, so request and expectation share it.
    const ContagemEntradas contagem { { A1 }, { { em(8, 0), em(17, 59) } } };
    PedidoFato entradas = pedido(T::Entradas);
    entradas.contagem = contagem;
    PedidoFato terminal = pedido(T::ZarvoDoUltimoBilhete);
    // The field codigo carries a zone's id in the request for intervals and a terminal's number
    // here.
    terminal.codigo = 4;
    const Caso casos[] = {
        { "a holiday that repeats every year",
            [&] {
                exec(QStringLiteral(
                         "INSERT INTO Feriados (Descricao, Data, Repete) VALUES (?, ?, ?)"),
                    { QStringLiteral("Fundação"), QDateTime(QDate(2019, 3, 16), QTime(0, 0)),
                        true });
            },
            feriado,
            [](const FatosDecisao &f) {
                // The key is the date asked about, in 2026, and not the one stored in the row.
                EXPECT_EQ(f.Feriados, (std::map<QDate, bool> { { Segunda.date(), true } }));
            } },
        { "the profile's row for the destination",
            [&] { exec(QStringLiteral("UPDATE PerfisDeAcessoDados SET NumEntradas = 3")); },
            destino,
            [&](const FatosDecisao &f) {
                EXPECT_EQ(f.PerfisDoDestino, FatosDecisao::Perfis({ { zona, qint16(3) } }));
            } },
        { "the profile's rows for either side of the reader, most entries first",
            [&] { permitir(L2, QVariant(), 3); }, leitor,
            [&](const FatosDecisao &f) {
                // The row with 3 entries comes before the one with none. PostgreSQL puts nulls
                // first in a descending order and SQLite puts them last, so this pins one order
                // for both engines.
                EXPECT_EQ(f.PerfisDoLeitor,
                    FatosDecisao::Perfis({ { std::nullopt, qint16(3) }, { zona, std::nullopt } }));
            } },
        { "an exception in force",
            [&] {
                exec(QStringLiteral("INSERT INTO PerfisDeAcessoExcecao (COD_PESSOA, COD_LOCAL, "
                                    "COD_ZT, NumEntradas, Inicio, Fim) VALUES (?, ?, ?, ?, ?, ?)"),
                    { Ana, A1, zona, 2, em(0, 0), em(23, 59) });
            },
            excecoes,
            [&](const FatosDecisao &f) {
                EXPECT_EQ(f.ExcecoesDoDestino, FatosDecisao::Perfis({ { zona, qint16(2) } }));
            } },
        { "the intervals of a zone", [] {}, intervalos,
            [&](const FatosDecisao &f) {
                EXPECT_EQ(f.IntervalosDaZona,
                    (std::map<qint32, FatosDecisao::Intervalos> { { zona, { comercial } } }));
            } },
        { "the person's own zone", [] {}, pedido(T::IntervalosDaPessoa),
            [&](const FatosDecisao &f) {
                EXPECT_EQ(f.IntervalosDaPessoa, FatosDecisao::Intervalos({ comercial }));
            } },
        { "the entries in a period before the event",
            [&] {
                // Two of the four records count. The one at 10:30 is inside the period but after
                // the event at 10:00, and the one at 9:30 is at L1, another place.
                bilhete(Ana, A1, 10, em(8, 10), 1, 4);
                bilhete(Ana, A1, 10, em(9, 10), 2, 4);
                bilhete(Ana, A1, 10, em(10, 30), 3, 4);
                bilhete(Ana, L1, 10, em(9, 30), 4, 4);
            },
            entradas,
            [&](const FatosDecisao &f) {
                EXPECT_EQ(f.Entradas, (std::map<ContagemEntradas, qint32> { { contagem, 2 } }));
            } },
        { "the newest record",
            [&] {
                // The later record has the lower number, 1 against 2, so choosing by that number
                // instead of by time would give 8:00 and fail.
                bilhete(Ana, L1, 10, em(8, 0), 2, 4);
                bilhete(Ana, A1, 10, em(9, 0), 1, 4);
            },
            pedido(T::BilheteMaisRecente),
            [&](const FatosDecisao &f) {
                EXPECT_EQ(f.BilheteMaisRecente, std::optional(std::optional(em(9, 0))));
            } },
        { "a turnstile passage waiting for its turn",
            [&] {
                exec(QStringLiteral("INSERT INTO BilhetesTemp (COD_PESSOA, COD_LOCAL, NumZarvo, "
                                    "DataHora) VALUES (?, ?, ?, ?)"),
                    { Ana, A1, 1, em(7, 0) });
            },
            pedido(T::PassagemAguardandoGiro),
            [&](const FatosDecisao &f) {
                EXPECT_EQ(f.PassagemAguardandoGiro, std::optional(std::optional(em(7, 0))));
            } },
        { "the terminal of the last record", [] {}, terminal,
            [&](const FatosDecisao &f) {
                // The fact is an optional inside an optional. Both levels are asserted before
                // Numero is read, since dereferencing an empty one is undefined.
                ASSERT_TRUE(f.ZarvoDoUltimoBilhete.has_value());
                ASSERT_TRUE(f.ZarvoDoUltimoBilhete->has_value());
                EXPECT_EQ((*f.ZarvoDoUltimoBilhete)->Numero, 4);
            } },
        { "the visit current at the event, its card passed",
            [&] {
                // Ana stands as the visitor because the request carries her code; the query goes
                // by the code, not by the kind of person.
                exec(QStringLiteral("INSERT INTO Visitas (COD_VISITANTE, VALIDADE_INICIO, "
                                    "VALIDADE_FIM, PassouCartao) VALUES (?, ?, ?, 1)"),
                    { Ana, em(8, 0), em(18, 0) });
            },
            pedido(T::PassouCartaoNaVisitaAtual),
            [](const FatosDecisao &f) {
                EXPECT_EQ(f.PassouCartaoNaVisitaAtual, std::optional(std::optional(qint32(1))));
            } },
        { "an earlier visit whose card was passed",
            [&] {
                // This visit ended at 8:00, two hours before the event.
                exec(QStringLiteral("INSERT INTO Visitas (COD_VISITANTE, VALIDADE_INICIO, "
                                    "VALIDADE_FIM, PassouCartao) VALUES (?, ?, ?, 1)"),
                    { Ana, em(7, 0), em(8, 0) });
            },
            pedido(T::VisitaComCartaoPassado),
            [](const FatosDecisao &f) {
                EXPECT_EQ(f.VisitaComCartaoPassado, true);
            } },
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // Only the records and the profile's rows are reset here. Holidays, exceptions, waiting
        // passages and visits stay for the cases that follow, so the order of the table matters
        // when one is added.
        exec(QStringLiteral("DELETE FROM Bilhetes"));
        exec(QStringLiteral("DELETE FROM PerfisDeAcessoDados"));
        permitir(A1, QVariant(zona), QVariant());
        c.preparar();
        FatosDecisao fatos;
        // Asks the query object directly, with no person or decision involved. The facts start
        // empty for every case, so what verificar finds was put there by this request.
        const platform::database::ErroBanco erro = consulta->Preencher(fatos, c.pedido);
        ASSERT_TRUE(erro.ok()) << erro.mensagem.toStdString();
        c.verificar(fatos);
    }
}

// A statement that fails refuses the access with its error, after what the
// decision had done up to it: the route's line and audit row are written,
// the holidays cannot be read.
TEST_P(Decisao, FatoQueNaoSeLeRecusaDepoisDoQueJaFez)
{
    porta();
    z->Leitura().DataHoraEvento = Segunda;
    // Ana's last record is at 7, not at L1 where the door starts, which makes the route refuse
    // before the holidays are asked for.
    bilhete(Ana, 7, 10, Segunda.addSecs(-3600), 1, 4);
    exec(QStringLiteral("DROP TABLE Feriados"));
    const auto [p, r] = decidir(QStringLiteral("1001"));
    ASSERT_FALSE(r.ok());
    // The case is ignored because PostgreSQL folds unquoted names to lower case in its messages.
    EXPECT_TRUE(r.erro().mensagem.contains(QLatin1String("Feriados"), Qt::CaseInsensitive))
        << r.erro().mensagem.toStdString();
    // Fatal, because the next check reads the first line.
    ASSERT_EQ(linhas.size(), 1u);
    EXPECT_TRUE(linhas.at(0).startsWith(linha(QStringLiteral("ACESSO_NEG: Rota inválida."))));
    EXPECT_EQ(auditadas().size(), 1u);
}

// A visitor leaving through a card box with no visit now and none before
// in which a card was passed is refused silently and may no longer only leave.
TEST_P(Decisao, VisitanteSemVisitaNaSaidaDaUrna)
{
    porta();
    z->Leitura().DataHoraEvento = Segunda;
    ajustarConfiguracao(*z, [&](ConfiguracaoZarvo &conf) { conf.Catraca = true; });
    ajustarConfiguracao(*z, [&](ConfiguracaoZarvo &conf) { conf.CatracaUrna = true; });
    ajustarConfiguracao(*z, [&](ConfiguracaoZarvo &conf) { conf.LiberaSaidaVisita = true; });
    // No visit is inserted in this test, so both the question about the current visit and the one
    // about earlier visits find nothing.
    z->Leitura().LeitorPassouCartaoCatracaUrna = 3;
    z->Leitura().tipoEntrada = 3;
    z->Leitura().SentidoCartao = 0;
    const auto [p, r] = decidir(QStringLiteral("1005"));
    // A refusal is a successful result holding false. An error would mean that no decision could
    // be reached.
    ASSERT_TRUE(r.ok());
    EXPECT_FALSE(*r);
    EXPECT_TRUE(linhas.empty());
    EXPECT_FALSE(p->LiberarSomenteSaidaVisitante());
}

// A function key outside the table cannot be decided on.
TEST_P(Decisao, TeclaDeFuncaoForaDaTabelaEErro)
{
    porta();
    z->Leitura().DataHoraEvento = Segunda;
    z->Portas().FuncaoAtivaATM = 12;
    const auto [p, r] = decidir(QStringLiteral("1001"));
    // Only the failure is checked: there is no answer to read in a result that holds an error.
    EXPECT_FALSE(r.ok());
}

// An employee exempt from anti-passback at a two-way card box that reads
// proximity cards: the reader's time zone alone, and out of it only a way
// out for one who is on the box's side.
TEST_P(Decisao, AtalhoDoFuncionarioNaCatracaComUrna)
{
    // Set once, before the loop, because nothing in the loop touches the employee's row.
    funcionario(QStringLiteral("IgnorarAntiPassback = ?"), { true });
    struct Caso
    {
        const char *nome;
        QTime hora;
        bool ultimoNoLadoDaUrna;
        bool permitido, saidaPelaUrna;
    } casos[] = {
        { "within the time zone", QTime(10, 0), false, true, false },
        { "out of it, on the box's side", QTime(20, 0), true, true, true },
        { "out of it, elsewhere", QTime(20, 0), false, false, false },
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        exec(QStringLiteral("DELETE FROM Bilhetes"));
        // A1 is the box's side in these cases, while L2 is on neither side of the door from L1 to
        // A1.
        bilhete(Ana, c.ultimoNoLadoDaUrna ? A1 : L2, 10, Segunda.addSecs(-3600), 1, 4);
        porta();
        ajustarConfiguracao(
            *z, [&](ConfiguracaoZarvo &conf) { conf.Catraca = conf.CatracaUrna = true; });
        z->Modelo().TipoLeitor = 5;
        // The flag starts as the opposite of what is expected, so the case passes only if the
        // decision really writes it, whether to set or to clear it.
        z->Portas().LiberaSaidaBioProxUrna = !c.saidaPelaUrna;
        z->Leitura().DataHoraEvento = QDateTime(Segunda.date(), c.hora);
        const auto [p, r] = decidir(QStringLiteral("1001"));
        ASSERT_TRUE(r.ok()) << r.erro().mensagem.toStdString();
        EXPECT_EQ(*r, c.permitido);
        EXPECT_EQ(z->Portas().LiberaSaidaBioProxUrna, c.saidaPelaUrna);
        EXPECT_TRUE(linhas.empty());
    }
}

// Every statement a decision runs finds its rows through an index on the
// tables that grow with the years (records, loans, visits, messages, people):
// a full scan there makes a decision slower each year the site runs.
class PlanoDasConsultas : public platform::database::ObservadorComandos
{
public:
    // Only SELECT statements are kept, and as text: the values are not needed for a plan, and the
    // set stores a repeated statement once.
    void comando(const QString &sql, const QVariantList &) override
    {
        if (sql.startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive))
            comandos.insert(sql);
    }
    std::set<QString> comandos;
};

// The statement with PostgreSQL's numbered markers, for PREPARE.
QString numerados(const QString &sql)
{
    // For example, "a = ? AND b = '?'" becomes "a = $1 AND b = '?'": a question mark inside a
    // literal is text and takes no number.
    QString r;
    int n = 0;
    bool emTexto = false;
    for (const QChar c : sql) {
        // A doubled quote inside a literal flips the state twice and leaves it as it was, so
        // escaped quotes need no special case.
        if (c == QLatin1Char('\''))
            emTexto = !emTexto;
        if (c == QLatin1Char('?') && !emTexto)
            r += QLatin1Char('$') + QString::number(++n);
        else
            r += c;
    }
    return r;
}

TEST_P(Decisao, NoStatementScansATableThatGrowsWithTime)
{
    const auto em = [](int h, int m) {
        return QDateTime(Segunda.date(), QTime(h, m));
    };
    PlanoDasConsultas plano;
    conexao().definirObservador(&plano);
    // An ASSERT in here leaves only the lambda. The check for a fatal failure after the last
    // decision is what stops the test.
    const auto decidirCom = [&](const char *cartaoLido, const std::function<void()> &preparar) {
        porta();
        z->Leitura().DataHoraEvento = Segunda;
        preparar();
        const auto [p, r] = decidir(QString::fromLatin1(cartaoLido));
        ASSERT_TRUE(r.ok()) << r.erro().mensagem.toStdString();
    };
    // The observer is taken off while the rows are inserted, so that statements run by the
    // preparation itself are not collected.
    conexao().definirObservador(nullptr);
    bilhete(Ana, L1, 10, em(9, 0), 1, 4);
    // This loan ended at 8:00, before the event, so it is the kind of row the decision should not
    // have to read.
    provisorio(QStringLiteral("1002"), Ana, em(7, 0), em(8, 0));
    exec(QStringLiteral("INSERT INTO Visitas (COD_VISITANTE, VALIDADE_INICIO, VALIDADE_FIM, "
                        "PassouCartao) VALUES (?, ?, ?, 1)"),
        { Eva, em(8, 0), em(18, 0) });
    // The date is not that of the event, so there is a holiday to be read without the day becoming
    // one.
    exec(QStringLiteral("INSERT INTO Feriados (Descricao, Data, Repete) VALUES (?, ?, ?)"),
        { QStringLiteral("Carnaval"), QDateTime(QDate(2026, 2, 17), QTime(0, 0)), true });
    exec(QStringLiteral("INSERT INTO PerfisDeAcessoExcecao (COD_PESSOA, COD_LOCAL, COD_ZT, "
                        "NumEntradas, Inicio, Fim) VALUES (?, ?, ?, ?, ?, ?)"),
        { Ana, L2, zona, 3, em(0, 0), em(23, 59) });
    conexao().definirObservador(&plano);
    // The five decisions take different paths so that more statements are seen: a plain employee,
    // one with the extra controls on, the employee at the card box, a plain visitor, and a visitor
    // leaving through the box.
    decidirCom("1001", [] {});
    decidirCom("1001", [&] {
        ajustarConfiguracao(
            *z, [&](ConfiguracaoZarvo &conf) { conf.AntiPassbackHabilitado = true; });
        ajustarConfiguracao(*z, [&](ConfiguracaoZarvo &conf) { conf.ControlarEntradas = true; });
        permitir(A1, QVariant(zona), 2);
        configuracoes(true, true);
    });
    decidirCom("1001", [&] {
        ajustarConfiguracao(
            *z, [&](ConfiguracaoZarvo &conf) { conf.Catraca = conf.CatracaUrna = true; });
        z->Modelo().TipoLeitor = 5;
        funcionario(QStringLiteral("IgnorarAntiPassback = ?"), { true });
    });
    decidirCom("1005", [] {});
    decidirCom("1005", [&] {
        ajustarConfiguracao(*z, [&](ConfiguracaoZarvo &conf) {
            conf.Catraca = conf.CatracaUrna = conf.LiberaSaidaVisita = true;
        });
        z->Leitura().LeitorPassouCartaoCatracaUrna = 3;
        z->Leitura().tipoEntrada = 3;
        z->Leitura().SentidoCartao = 0;
    });
    // The connection holds a bare pointer to a local object, so it is cleared before plano goes
    // away. It also keeps the EXPLAIN work below from being observed.
    conexao().definirObservador(nullptr);
    ASSERT_FALSE(HasFatalFailure());

    const QStringList crescem { QStringLiteral("Bilhetes"), QStringLiteral("BilhetesTemp"),
        QStringLiteral("CartoesProvisorios"), QStringLiteral("Visitas"),
        QStringLiteral("Mensagens"), QStringLiteral("Cartoes"), QStringLiteral("Pessoas"),
        QStringLiteral("Funcionarios"), QStringLiteral("Visitantes"),
        QStringLiteral("PerfisDeAcessoExcecao"), QStringLiteral("Eventos"),
        QStringLiteral("TrilhaAuditoria"), QStringLiteral("TrilhaAuditoriaAcessosNegados") };
    const bool sqlite = conexao().motor() == platform::database::Motor::SQLite;
    // With sequential scans priced out and one plan for every value, a scan
    // that remains is one no index can serve.
    if (!sqlite) {
        exec(QStringLiteral("SET enable_seqscan = off"));
        // The statements are explained with NULL arguments. A plan made for those values could
        // reduce a comparison with NULL to false and drop the very scan being looked for.
        exec(QStringLiteral("SET plan_cache_mode = force_generic_plan"));
    }
    // SQLite starts the line with SCAN, even when it walks a whole index, and uses SEARCH for a
    // lookup. PostgreSQL may put an arrow before the node, so its pattern is not anchored.
    const QRegularExpression varredura(
        sqlite ? QStringLiteral("^SCAN (\\w+)") : QStringLiteral("Seq Scan on (\\w+)"));
    // Remembers that a statement on the loans was seen at all, since the check on them is skipped
    // when no text matches.
    bool provisoriosVistos = false;
    for (const QString &sql : plano.comandos) {
        SCOPED_TRACE(sql.toStdString());
        provisoriosVistos |= sql.contains(QLatin1String("CartoesProvisorios"));
        QStringList linhasDoPlano;
        if (sqlite) {
            // EXPLAIN QUERY PLAN does not run the statement, so nulls serve as values, but there
            // must be one for each marker.
            const qsizetype marcas = sql.count(QLatin1Char('?'));
            auto r = conexao().consultar(QStringLiteral("EXPLAIN QUERY PLAN ") + sql,
                QVariantList(marcas, QVariant(QMetaType::fromType<int>())));
            ASSERT_TRUE(r.ok()) << r.erro().mensagem.toStdString();
            for (; !r.eof(); r.proximo())
                linhasDoPlano << r.texto(QStringLiteral("detail"));
        } else {
            // The name lasts for the session, so it is released at the end of the turn; otherwise
            // the next PREPARE would fail on a name already taken.
            exec(QStringLiteral("PREPARE plano_decisao AS ") + numerados(sql));
            QStringList nulos;
            for (qsizetype i = 0; i < sql.count(QLatin1Char('?')); ++i)
                nulos << QStringLiteral("NULL");
            // With no parameters the parentheses are left out, because EXECUTE does not accept an
            // empty list.
            auto r = conexao().consultar(QStringLiteral("EXPLAIN EXECUTE plano_decisao")
                + (nulos.isEmpty()
                        ? QString()
                        : QLatin1Char('(') + nulos.join(QLatin1Char(',')) + QLatin1Char(')')));
            ASSERT_TRUE(r.ok()) << r.erro().mensagem.toStdString();
            // PostgreSQL returns the plan as one text column with a row for each line, so it is
            // read by position.
            for (; !r.eof(); r.proximo())
                linhasDoPlano << r.valor(0).toString();
            exec(QStringLiteral("DEALLOCATE plano_decisao"));
        }
        // A person's loans are sought from the present on: the ones that
        // ended, however many, are never read.
        if (sql.contains(
                QLatin1String("CartoesProvisorios.COD_PESSOA = Funcionarios.COD_PESSOA"))) {
            // The optional space fits both ways of printing the condition, "Fim>?" in SQLite and
            // "fim > $2" in PostgreSQL.
            const QRegularExpression desdeOFim(
                QStringLiteral("fim\\s*>"), QRegularExpression::CaseInsensitiveOption);
            EXPECT_FALSE(linhasDoPlano.filter(desdeOFim).isEmpty())
                << linhasDoPlano.join(QLatin1Char('\n')).toStdString();
        }
        for (const QString &linha : std::as_const(linhasDoPlano)) {
            const auto m = varredura.match(linha.trimmed());
            if (m.hasMatch()) {
                // The case is ignored because PostgreSQL prints the folded, lower-case name of the
                // table.
                EXPECT_FALSE(crescem.contains(m.captured(1), Qt::CaseInsensitive))
                    << linhasDoPlano.join(QLatin1Char('\n')).toStdString();
            }
        }
    }
    // These two guard against passing for nothing: with no statements collected, the loop above
    // would check nothing and still succeed.
    EXPECT_TRUE(provisoriosVistos);
    EXPECT_GE(plano.comandos.size(), 8u);
}

// Instantiates the parameterised tests for both engines; a TEST_P that is never instantiated does
// not run.
PORTARIS_AMBOS_MOTORES(Decisao);

} // namespace
