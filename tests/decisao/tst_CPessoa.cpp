// Who a card means at the moment of the event, and what is read of that
// person: flags, password, blocking period, function key, message, visit and
// last access record; on databases of both engines.
#include "../terminal/AjusteConfiguracao.h"
#include "AmbientePessoa.h"

#include "decisao/LeituraLimitada.h"

namespace {

QDateTime em(int dia, int hora, int minuto, int segundo = 0)
{
    return QDateTime(QDate(2026, 3, dia), QTime(hora, minuto, segundo));
}

class Pessoa : public PessoaNoBanco
{
};

// ---- identification ----

TEST_P(Pessoa, IdentificaPeloCartaoProvisorioPeloCartaoProprioOuNinguem)
{
    // Ana owns card 1001, lent today to Bruno; Carla holds a provisional card
    // (2002) valid now, so her own card 1003 means nobody; Davi's provisional
    // card has ended; Eva is a visitor; Fabio is both an employee and a
    // visitor under one code and holds a provisional card valid now.
    const qint32 ana = funcionario(QStringLiteral("Ana"), QStringLiteral("1001"));
    const qint32 bruno = funcionario(QStringLiteral("Bruno"));
    // The loan starts at 14:05, the very minute the read is cut down to, so it already counts: the
    // start is inclusive.
    provisorio(QStringLiteral("1001"), bruno, em(15, 14, 5), em(15, 18, 0));
    const qint32 carla = funcionario(QStringLiteral("Carla"), QStringLiteral("1003"));
    // A null owner: the card exists but belongs to nobody, so the provisional loan is its one way
    // to a person.
    cartao(QStringLiteral("2002"), QVariant());
    provisorio(QStringLiteral("2002"), carla, em(15, 8, 0), em(15, 18, 0));
    const qint32 davi = funcionario(QStringLiteral("Davi"), QStringLiteral("1004"));
    cartao(QStringLiteral("2004"), QVariant());
    provisorio(QStringLiteral("2004"), davi, em(14, 8, 0), em(14, 18, 0));
    const qint32 eva = visitante(QStringLiteral("Eva"), QStringLiteral("1005"));
    const qint32 vera = visitante(QStringLiteral("Vera"));
    cartao(QStringLiteral("2006"), QVariant());
    provisorio(QStringLiteral("2006"), vera, em(15, 0, 0), em(15, 23, 59));
    const qint32 fabio = funcionario(QStringLiteral("Fabio"), QStringLiteral("1007"));
    exec(QStringLiteral("INSERT INTO Visitantes (COD_PESSOA, Nome) VALUES (?, ?)"),
        { fabio, QStringLiteral("Fabio visitante") });
    cartao(QStringLiteral("2007"), QVariant());
    // Carla, with a valid loan too, is not found by her own card. Fabio's own card still means
    // him, through his visitor record, which is why type 1 and the visitor's name are expected.
    provisorio(QStringLiteral("2007"), fabio, em(15, 8, 0), em(15, 18, 0));
    // Gil's provisional card starts at 14:05:30: a read at 14:05:59 is
    // compared as 14:05 and his own card still means him.
    const qint32 gil = funcionario(QStringLiteral("Gil"), QStringLiteral("1008"));
    cartao(QStringLiteral("2008"), QVariant());
    provisorio(QStringLiteral("2008"), gil, em(15, 14, 5, 30), em(15, 18, 0));
    // Card 1009 is Ana's own card too, but lent to a person who is neither
    // employee nor visitor.
    cartao(QStringLiteral("1009"), ana);
    // The loan decides even when its holder cannot be found: the result is nobody, without falling
    // back to Ana as the owner.
    provisorio(QStringLiteral("1009"), novaPessoa(0), em(15, 0, 0), em(15, 23, 59));

    struct Caso
    {
        const char *nome;
        const char *cartao;
        bool identificada;
        qint32 codigo;
        qint32 tipo;
        const char *nomePessoa;
    } casos[] = {
        { "lent card means the provisional holder", "1001", true, bruno, 0, "Bruno" },
        { "provisional card of the employee", "2002", true, carla, 0, "Carla" },
        { "own card while a provisional card is valid", "1003", false, 0, 0, "" },
        { "own card after the provisional card ended", "1004", true, davi, 0, "Davi" },
        { "ended provisional card", "2004", false, 0, 0, "" },
        { "visitor's own card", "1005", true, eva, 1, "Eva" },
        { "provisional card of a visitor", "2006", true, vera, 1, "Vera" },
        { "own card of one who is also a visitor", "1007", true, fabio, 1, "Fabio visitante" },
        { "provisional card compared to the minute", "1008", true, gil, 0, "Gil" },
        { "holder of the provisional card is nobody", "1009", false, 0, 0, "" },
        { "unknown card", "9999", false, 0, 0, "" },
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        const auto [p, r] = identificar(QString::fromLatin1(c.cartao));
        // An error and an unknown card are different results: ok() says the lookup worked, the
        // value says whether it led to a person.
        ASSERT_TRUE(r.ok()) << r.erro().mensagem.toStdString();
        EXPECT_EQ(*r, c.identificada);
        EXPECT_EQ(p->CodPessoa(), c.codigo);
        EXPECT_EQ(p->TipoPessoa(), c.tipo);
        EXPECT_EQ(p->Nome(), QString::fromUtf8(c.nomePessoa));
        if (!c.identificada) {
            // Nothing of the object changed.
            EXPECT_EQ(p->Origem(), 0);
            EXPECT_EQ(p->Destino(), 0);
            EXPECT_EQ(p->UltimoBilheteOrdem(), 0);
            EXPECT_EQ(p->FuncaoAtiva(), 0);
            EXPECT_FALSE(p->Encontrada());
        }
    }
}

// The card's time from its read bounds both reads of its decision: with
// time left the person is found and decided; once it is out, Create and
// ValidaAcesso read nothing and fail for want of time.
TEST_P(Pessoa, TheReadsOfACardTakeOnlyWhatIsLeftOfItsTime)
{
    (void)funcionario(QStringLiteral("Ana"), QStringLiteral("1001"));
    porta();
    RelogioTeste &relogio = *ambiente->relogio;
    for (const bool vencido : { false, true }) {
        SCOPED_TRACE(vencido ? "the card's time is out" : "time left");
        // Create and ValidaAcesso are called directly here so that one Prazo, set before both,
        // governs the two calls.
        auto p = std::make_shared<CPessoa>(contexto());
        // The start is placed in the past: 100 ticks ago leaves time for the reads, 6000 ticks ago
        // is beyond the card's limit.
        z->Leitura().Prazo = PrazoCartao(relogio, relogio.agoraTick - (vencido ? 6000 : 100));
        const auto criada = p->Create(*NumeroDecimal::deTexto(QStringLiteral("1001")), *z);
        // Done even when Create failed, so that ValidaAcesso is shown to run out of time by itself
        // and not to fail for lack of a person in the slot.
        z->Leitura().Pessoa.at(z->Leitura().Leitor) = p;
        const auto decidida = p->ValidaAcesso(*z);
        if (vencido) {
            ASSERT_FALSE(criada.ok());
            // SemTempo tells want of time apart from other errors, so a broken query does not pass
            // for an expired card.
            EXPECT_TRUE(LeituraLimitada::SemTempo(criada.erro()));
            ASSERT_FALSE(decidida.ok());
            EXPECT_TRUE(LeituraLimitada::SemTempo(decidida.erro()));
        } else {
            ASSERT_TRUE(criada.ok()) << criada.erro().mensagem.toStdString();
            EXPECT_TRUE(*criada);
            EXPECT_TRUE(decidida.ok()) << decidida.erro().mensagem.toStdString();
        }
    }
}

// Employee and visitor get different flags set, and flags left alone are checked as false, so a
// value read from the wrong column or table shows up. The visitor has no password: the flag is
// false and the text empty.
TEST_P(Pessoa, FlagsESenha)
{
    const qint32 ana = funcionario(QStringLiteral("Ana"), QStringLiteral("1001"));
    exec(QStringLiteral("UPDATE Funcionarios SET IgnorarRota = ?, IgnorarEntradas = ?, "
                        "SenhaAcesso = ? WHERE COD_PESSOA = ?"),
        { true, true, QStringLiteral("4321"), ana });
    const qint32 eva = visitante(QStringLiteral("Eva"), QStringLiteral("1005"));
    exec(QStringLiteral("UPDATE Visitantes SET IgnorarAntiPassback = ?, Bloqueado = ? "
                        "WHERE COD_PESSOA = ?"),
        { true, true, eva });

    auto [f, rf] = identificar(QStringLiteral("1001"));
    ASSERT_TRUE(rf.ok() && *rf);
    EXPECT_TRUE(f->IgnorarRota());
    EXPECT_FALSE(f->IgnorarAntiPassback());
    EXPECT_TRUE(f->IgnorarEntradas());
    EXPECT_FALSE(f->Bloqueado());
    EXPECT_TRUE(f->TemSenhaAcesso());
    EXPECT_EQ(f->SenhaAcesso(), QStringLiteral("4321"));
    EXPECT_EQ(f->DataHoraBilhete(), Momento);

    auto [v, rv] = identificar(QStringLiteral("1005"));
    ASSERT_TRUE(rv.ok() && *rv);
    EXPECT_FALSE(v->IgnorarRota());
    EXPECT_TRUE(v->IgnorarAntiPassback());
    EXPECT_TRUE(v->Bloqueado());
    EXPECT_FALSE(v->TemSenhaAcesso());
    EXPECT_EQ(v->SenhaAcesso(), QString());
}

// With both dates present, the flag holds inside the period and is turned round outside it. A
// person marked blocked is free on 1 April, after a period of 1 to 31 March, while one not marked
// is blocked on that day. Both ends belong to the period, as the cases at 1 March 00:00 and 31
// March 23:59 show. When a date is missing the flag stands alone.
TEST_P(Pessoa, PeriodoDeBloqueio)
{
    const qint32 ana = funcionario(QStringLiteral("Ana"), QStringLiteral("1001"));
    // A null that still carries the date type, so that it is bound as a date like the values it
    // replaces.
    const QVariant Nulo(QMetaType::fromType<QDateTime>());
    const QVariant Inicio = QDateTime(QDate(2026, 3, 1), QTime(0, 0));
    const QVariant Fim = QDateTime(QDate(2026, 3, 31), QTime(23, 59));
    struct Caso
    {
        const char *nome;
        bool bloqueado;
        QVariant inicio, fim;
        QDateTime momento;
        bool versaoSedmara;
        // periodo is true where the period, and not the flag, does the blocking. acessoNegado
        // follows it except with VersaoSedmara set, where the person is blocked but AcessoNegado()
        // stays false.
        bool esperadoBloqueado, periodo, acessoNegado;
    } casos[] = {
        { "blocked inside the period", true, Inicio, Fim, em(15, 9, 0), false, true, false, false },
        { "blocked after the period", true, Inicio, Fim, QDateTime(QDate(2026, 4, 1), QTime(9, 0)),
            false, false, false, false },
        { "blocked at the start of the period", true, Inicio, Fim, em(1, 0, 0), false, true, false,
            false },
        { "not blocked inside the period", false, Inicio, Fim, em(15, 9, 0), false, false, false,
            false },
        { "not blocked after the period", false, Inicio, Fim,
            QDateTime(QDate(2026, 4, 1), QTime(9, 0)), false, true, true, true },
        { "not blocked before the period, older terminal line", false, Inicio, Fim,
            QDateTime(QDate(2026, 2, 28), QTime(23, 59, 59)), true, true, true, false },
        { "not blocked at the end of the period", false, Inicio, Fim, em(31, 23, 59), false, false,
            false, false },
        { "blocked, no start", true, Nulo, Fim, QDateTime(QDate(2026, 4, 1), QTime(9, 0)), false,
            true, false, false },
        { "not blocked, no end", false, Inicio, Nulo, QDateTime(QDate(2026, 4, 1), QTime(9, 0)),
            false, false, false, false },
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        exec(QStringLiteral("UPDATE Funcionarios SET Bloqueado = ?, InicioBloqueio = ?, "
                            "FimBloqueio = ? WHERE COD_PESSOA = ?"),
            { c.bloqueado, c.inicio, c.fim, ana });
        // The period is compared with the moment of the event, so this line moves the case inside
        // or outside it.
        z->Leitura().DataHoraEvento = c.momento;
        ajustarConfiguracao(
            *z, [&](ConfiguracaoZarvo &conf) { conf.VersaoSedmara = c.versaoSedmara; });
        auto [p, r] = identificar(QStringLiteral("1001"));
        ASSERT_TRUE(r.ok() && *r);
        EXPECT_EQ(p->Bloqueado(), c.esperadoBloqueado);
        EXPECT_EQ(p->isAcessoNegadoPeriodo(), c.periodo);
        EXPECT_EQ(p->AcessoNegado(), c.acessoNegado);
    }
}

// An active key of 4 reaches the person as FuncaoAtiva(); 255 means no key. The employee gets it
// at readers 1 and 2 but not at reader 0, and the visitor at reader 1 but not at reader 2.
TEST_P(Pessoa, TeclaDeFuncaoDoVisitanteSoNoLeitor1)
{
    funcionario(QStringLiteral("Ana"), QStringLiteral("1001"));
    visitante(QStringLiteral("Eva"), QStringLiteral("1005"));
    struct Caso
    {
        const char *cartao;
        quint8 leitor;
        quint8 esperado;
    } casos[] = {
        { "1001", 1, 4 },
        { "1001", 2, 4 },
        { "1001", 0, 255 },
        { "1005", 1, 4 },
        { "1005", 2, 255 },
    };
    z->Portas().FuncaoAtivaATM = 4;
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.cartao) + " at reader " + std::to_string(c.leitor));
        z->Leitura().Leitor = c.leitor;
        auto [p, r] = identificar(QString::fromLatin1(c.cartao));
        ASSERT_TRUE(r.ok() && *r);
        EXPECT_EQ(p->FuncaoAtiva(), c.esperado);
    }
}

// A message is taken when the event falls between its Inicio and Fim, the end included. Ana's
// first message ends exactly at Momento and is still shown; one second later it is gone.
TEST_P(Pessoa, MensagemDoFuncionario)
{
    const qint32 ana = funcionario(QStringLiteral("Ana"), QStringLiteral("1001"));
    const qint32 bia = funcionario(QStringLiteral("Bia"), QStringLiteral("1002"));
    const qint32 eva = visitante(QStringLiteral("Eva"), QStringLiteral("1005"));
    const QString insere = QStringLiteral(
        "INSERT INTO Mensagens (COD_PESSOA, DataHora, Linha1, Linha2, AlinhamentoL1, "
        "AlinhamentoL2, Tempo, Inicio, Fim) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
    // Ana: a message ending exactly at the moment of the read, and one of
    // yesterday; Bia: date and time on line 1; the visitor's never counts.
    exec(insere,
        { ana, false, QStringLiteral("OLA ANA"), QStringLiteral("BOM DIA"), 1, 3, 7, em(15, 8, 0),
            Momento });
    exec(insere,
        { ana, false, QStringLiteral("ONTEM"), QStringLiteral("ONTEM"), 1, 1, 1, em(14, 8, 0),
            em(14, 9, 0) });
    exec(insere,
        { bia, true, QStringLiteral("IGNORADA"), QStringLiteral("LINHA 2"), 2, 2, 5, em(15, 8, 0),
            em(15, 18, 0) });
    exec(insere,
        { eva, false, QStringLiteral("VISITA"), QStringLiteral("VISITA"), 1, 1, 1, em(15, 8, 0),
            em(15, 18, 0) });

    auto [a, ra] = identificar(QStringLiteral("1001"));
    ASSERT_TRUE(ra.ok() && *ra);
    EXPECT_TRUE(a->ExisteMsg());
    EXPECT_FALSE(a->MsgDataHora());
    EXPECT_EQ(a->MensagemL1(), QStringLiteral("OLA ANA"));
    EXPECT_EQ(a->MensagemL2(), QStringLiteral("BOM DIA"));
    EXPECT_EQ(a->AlnL1(), 1);
    EXPECT_EQ(a->AlnL2(), 3);
    EXPECT_EQ(a->TempoMsg(), 7);

    auto [b, rb] = identificar(QStringLiteral("1002"));
    ASSERT_TRUE(rb.ok() && *rb);
    EXPECT_TRUE(b->ExisteMsg());
    EXPECT_TRUE(b->MsgDataHora());
    EXPECT_EQ(b->MensagemL1(), QString(QChar(char16_t(254))));
    EXPECT_EQ(b->MensagemL2(), QStringLiteral("LINHA 2"));

    auto [v, rv] = identificar(QStringLiteral("1005"));
    ASSERT_TRUE(rv.ok() && *rv);
    // Eva's message covers the moment of the read, so it is her being a visitor that leaves it
    // out.
    EXPECT_FALSE(v->ExisteMsg());

    z->Leitura().DataHoraEvento = Momento.addSecs(1);
    auto [depois, rd] = identificar(QStringLiteral("1001"));
    ASSERT_TRUE(rd.ok() && *rd);
    EXPECT_FALSE(depois->ExisteMsg());
}

// A Null where a value is needed refuses to decide instead of guessing.
TEST_P(Pessoa, NuloEmColunaConvertidaEErro)
{
    const qint32 ana = funcionario(QStringLiteral("Ana"), QStringLiteral("1001"));
    const QString insere = QStringLiteral(
        "INSERT INTO Mensagens (COD_PESSOA, DataHora, Linha1, Linha2, AlinhamentoL1, "
        "AlinhamentoL2, Tempo, Inicio, Fim) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
    const QVariant nulo(QMetaType::fromType<int>());
    const QVariant textoNulo(QMetaType::fromType<QString>());
    struct Caso
    {
        const char *nome;
        QVariant linha1, tempo, alinhamento;
        const char *coluna;
    } casos[] = {
        { "Null display time", QStringLiteral("A"), nulo, 1, "Mensagens.Tempo" },
        { "Null alignment", QStringLiteral("A"), 5, nulo, "Mensagens.AlinhamentoL1" },
        { "Null line 1", textoNulo, 5, 1, "Mensagens.Linha1" },
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // One message at a time, so the null under test cannot be hidden by a message of an
        // earlier case.
        exec(QStringLiteral("DELETE FROM Mensagens"));
        exec(insere,
            { ana, false, c.linha1, QStringLiteral("B"), c.alinhamento, 1, c.tempo, em(15, 8, 0),
                em(15, 18, 0) });
        auto [p, r] = identificar(QStringLiteral("1001"));
        // The person exists and the card is right, yet the whole identification fails: a message
        // that cannot be read is not passed over as if there were none.
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.erro().tipo, platform::database::TipoErro::NaoNulo);
        EXPECT_TRUE(r.erro().mensagem.contains(QString::fromLatin1(c.coluna)))
            << r.erro().mensagem.toStdString();
    }
}

// ---- the last access record ----

TEST_P(Pessoa, UltimoBilhete)
{
    const qint32 ana = funcionario(QStringLiteral("Ana"), QStringLiteral("1001"));
    const QVariant semOrdem(QMetaType::fromType<int>());
    const QVariant semLocal(QMetaType::fromType<int>());
    struct Registro
    {
        QVariant local;
        int tipo;
        QDateTime dataHora;
        QVariant ordem;
    };
    // The order number ranks the records, not the time: order 3 at 07:00 wins over order 2 at
    // 08:00. Time decides when no record has an order, and then a record later than the event,
    // such as the one at 15:00, is left out. An order of 0 marks a record found without one, while
    // -1 marks no record at all.
    struct Caso
    {
        const char *nome;
        std::vector<Registro> registros;
        // 255 stands for no function key; records of type 0 to 9 are then ignored. With key 2 the
        // record of type 3 counts and, having the higher order, wins.
        quint8 funcao;
        // A location of -1 has two causes: no record, or a record with a null location. The order
        // tells them apart, -1 in the first case and 4 in the second.
        qint32 local, ordem;
        QDateTime dataHora;
    } casos[] = {
        { "highest order", { { 7, 10, em(15, 8, 0), 2 }, { 8, 11, em(15, 7, 0), 3 } }, 255, 8, 3,
            em(15, 7, 0) },
        { "records 0 to 9 ignored without a function key",
            { { 7, 10, em(15, 8, 0), 2 }, { 8, 3, em(15, 9, 0), 3 } }, 255, 7, 2, em(15, 8, 0) },
        { "every record counts with a function key",
            { { 7, 10, em(15, 8, 0), 2 }, { 8, 3, em(15, 9, 0), 3 } }, 2, 8, 3, em(15, 9, 0) },
        { "a record without order does not hide the ordered ones",
            { { 7, 10, em(15, 8, 0), 2 }, { 9, 10, em(15, 9, 0), semOrdem } }, 255, 7, 2,
            em(15, 8, 0) },
        { "without order: the newest up to the event, order 0",
            { { 7, 10, em(15, 8, 0), semOrdem }, { 9, 10, em(15, 13, 0), semOrdem },
                { 5, 10, em(15, 15, 0), semOrdem } },
            255, 9, 0, em(15, 13, 0) },
        { "without order and none up to the event", { { 5, 10, em(15, 15, 0), semOrdem } }, 255, -1,
            -1, QDateTime() },
        { "a record without location", { { semLocal, 10, em(15, 8, 0), 4 } }, 255, -1, 4,
            em(15, 8, 0) },
        { "no record", {}, 255, -1, -1, QDateTime() },
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        exec(QStringLiteral("DELETE FROM Bilhetes"));
        for (const Registro &b : c.registros)
            bilhete(ana, b.local, b.tipo, b.dataHora, b.ordem);
        z->Portas().FuncaoAtivaATM = c.funcao;
        // The clock is set months after the event, so the test can tell a time taken from the
        // clock from one taken from the event.
        ambiente->relogio->dataHora = QDateTime(QDate(2026, 12, 1), QTime(10, 0));
        auto [p, r] = identificar(QStringLiteral("1001"));
        ASSERT_TRUE(r.ok()) << r.erro().mensagem.toStdString();
        EXPECT_EQ(p->UltimoBilheteCodLocal(), c.local);
        EXPECT_EQ(p->UltimoBilheteOrdem(), c.ordem);
        if (c.dataHora.isValid()) {
            EXPECT_EQ(p->UltimoBilheteDataHora(), c.dataHora);
            // The records are written without naming a terminal and come back as terminal 1; 0
            // stands for none found.
            EXPECT_EQ(p->UltimoBilheteZarvo(), 1);
        } else {
            // None: the moment Create ran.
            EXPECT_EQ(p->UltimoBilheteDataHora(), ambiente->relogio->dataHora);
            EXPECT_EQ(p->UltimoBilheteZarvo(), 0);
        }
    }
}

// ---- visits ----

TEST_P(Pessoa, VisitaESaidaDoVisitante)
{
    const qint32 eva = visitante(QStringLiteral("Eva"), QStringLiteral("1005"));
    const QString visita = QStringLiteral(
        "INSERT INTO Visitas (COD_VISITANTE, VALIDADE_INICIO, VALIDADE_FIM, PassouCartao) "
        "VALUES (?, ?, ?, ?)");
    // Names the Visitas rows the loop inserts. Atual covers the moment of the read; the SoAnterior
    // ones ended on the 10th and differ in whether the card was passed.
    enum Visitas { Nenhuma, Atual, AtualEAnterior, SoAnteriorComCartao, SoAnteriorSemCartao };
    // A visitor without a current visit may leave when LiberaSaidaVisita is set and the passage
    // leads out. At a door, reader 1 (tipoEntrada 2) leads out when Leitor1AcessoA is -1, and
    // reader 2 (tipoEntrada 3) when the direction is 0. At a turnstile the turn decides: 0 is the
    // way out even with A1 there, and 66 is not, even with -1.
    struct Caso
    {
        const char *nome;
        Visitas visitas;
        bool liberaSaidaVisita;
        bool catraca;
        qint32 tipoEntrada, sentido, leitor1AcessoA;
        // True when the visitor may do no more than leave. The visit reported is then an earlier
        // one with a card passed, here that of the 10th; without such a visit leaving is still
        // allowed, with an invalid start and 0.
        bool somenteSaida;
        QDateTime inicioVisita;
        quint8 passouCartao;
    } casos[] = {
        { "current visit", Atual, false, false, 2, 1, A1, false, em(15, 8, 0), 0 },
        { "the latest-starting current visit", AtualEAnterior, false, false, 2, 1, A1, false,
            em(15, 8, 0), 0 },
        { "no visit", Nenhuma, false, false, 2, 1, A1, false, QDateTime(), 0 },
        { "leaving at a door to outside without visit, passed card before", SoAnteriorComCartao,
            true, false, 2, 1, -1, true, em(10, 8, 0), 1 },
        { "leaving without any visit", Nenhuma, true, false, 2, 1, -1, true, QDateTime(), 0 },
        { "leaving with a current visit", Atual, true, false, 2, 1, -1, false, em(15, 8, 0), 0 },
        { "a visit without a card passed is not the exit's", SoAnteriorSemCartao, true, false, 2, 1,
            -1, true, QDateTime(), 0 },
        { "door leading inside is no exit", SoAnteriorComCartao, true, false, 2, 1, A1, false,
            QDateTime(), 0 },
        { "reader 2 against its direction", SoAnteriorComCartao, true, false, 3, 0, A1, true,
            em(10, 8, 0), 1 },
        { "reader 2 in its direction", SoAnteriorComCartao, true, false, 3, 1, A1, false,
            QDateTime(), 0 },
        { "turnstile turning back", SoAnteriorComCartao, true, true, 2, 0, A1, true, em(10, 8, 0),
            1 },
        { "turnstile turning forward", SoAnteriorComCartao, true, true, 2, 66, -1, false,
            QDateTime(), 0 },
        { "exit allowed only when the terminal says so", SoAnteriorComCartao, false, false, 2, 1,
            -1, false, QDateTime(), 0 },
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        exec(QStringLiteral("DELETE FROM Visitas"));
        if (c.visitas == Atual || c.visitas == AtualEAnterior)
            exec(visita, { eva, em(15, 8, 0), em(15, 18, 0), 0 });
        // Also valid at the time of the read, despite the enumerator's name. It starts at 07:00
        // against 08:00, so the other visit must win; PassouCartao 1 here and 0 there shows which
        // was taken.
        if (c.visitas == AtualEAnterior)
            exec(visita, { eva, em(15, 7, 0), em(15, 20, 0), 1 });
        if (c.visitas == SoAnteriorComCartao || c.visitas == SoAnteriorSemCartao)
            exec(visita,
                { eva, em(10, 8, 0), em(10, 18, 0), c.visitas == SoAnteriorComCartao ? 1 : 0 });
        // porta() comes first, so that the case's own settings are the ones in force when the card
        // is read.
        porta();
        ajustarConfiguracao(*z, [&](ConfiguracaoZarvo &conf) {
            conf.LiberaSaidaVisita = c.liberaSaidaVisita;
            conf.Catraca = c.catraca;
            conf.Leitor2Habilitado = true;
        });
        z->Leitura().tipoEntrada = c.tipoEntrada;
        z->Leitura().SentidoCartao = c.sentido;
        ajustarConfiguracao(
            *z, [&](ConfiguracaoZarvo &conf) { conf.Leitor1AcessoA = c.leitor1AcessoA; });
        auto [p, r] = identificar(QStringLiteral("1005"));
        ASSERT_TRUE(r.ok()) << r.erro().mensagem.toStdString();
        EXPECT_EQ(p->LiberarSomenteSaidaVisitante(), c.somenteSaida);
        EXPECT_EQ(p->InicioVisita(), c.inicioVisita);
        EXPECT_EQ(p->PassouCartaoVisita(), c.passouCartao);
    }
}

// A visitor's last record is sought within the visit, or up to the event
// when there is none.
TEST_P(Pessoa, UltimoBilheteDoVisitante)
{
    const qint32 eva = visitante(QStringLiteral("Eva"), QStringLiteral("1005"));
    bilhete(eva, 7, 10, em(10, 9, 0), 1);
    bilhete(eva, 8, 10, em(15, 9, 0), 2);
    // The event is at 14:05, so this record lies after it. That separates the two searches:
    // without a visit it is left out in spite of its higher order, and within a visit it is found.
    bilhete(eva, 9, 11, em(15, 16, 0), 3);

    auto [semVisita, r1] = identificar(QStringLiteral("1005"));
    ASSERT_TRUE(r1.ok());
    EXPECT_EQ(semVisita->UltimoBilheteCodLocal(), 8);
    EXPECT_EQ(semVisita->UltimoBilheteOrdem(), 2);

    // The visit runs from 10:00 to 18:00, which takes in the record of 16:00 although it is later
    // than the event, and shuts out the one of 09:00.
    exec(QStringLiteral("INSERT INTO Visitas (COD_VISITANTE, VALIDADE_INICIO, VALIDADE_FIM, "
                        "PassouCartao) VALUES (?, ?, ?, ?)"),
        { eva, em(15, 10, 0), em(15, 18, 0), 0 });
    auto [naVisita, r2] = identificar(QStringLiteral("1005"));
    ASSERT_TRUE(r2.ok());
    EXPECT_EQ(naVisita->UltimoBilheteCodLocal(), 9);
    EXPECT_EQ(naVisita->UltimoBilheteOrdem(), 3);

    // Nothing is left inside the visit. The record of 09:00 is not used in its place, so the
    // person has no last record.
    exec(QStringLiteral("DELETE FROM Bilhetes WHERE Ordem = 3"));
    auto [visitaSemRegistro, r3] = identificar(QStringLiteral("1005"));
    ASSERT_TRUE(r3.ok());
    EXPECT_EQ(visitaSemRegistro->UltimoBilheteCodLocal(), -1);
    EXPECT_EQ(visitaSemRegistro->UltimoBilheteOrdem(), -1);
}

// ---- names of the passage's locations ----

TEST_P(Pessoa, NomesDosLocais)
{
    const qint32 sala = inserirLocal(QStringLiteral("Sala de reuniões"), false);
    funcionario(QStringLiteral("Ana"), QStringLiteral("1001"));
    // -2 has a name of its own; -1 and a code with no location share the text for outside the
    // controlled area.
    struct Caso
    {
        qint32 local;
        QString nome;
    } casos[] = {
        { sala, QStringLiteral("Sala de reuniões") },
        { -2, QStringLiteral("Sem controle") },
        { -1, QStringLiteral("(fora da área de controle)") },
        { sala + 100, QStringLiteral("(fora da área de controle)") },
    };
    auto [p, r] = identificar(QStringLiteral("1001"));
    ASSERT_TRUE(r.ok() && *r);
    // One person is reused: the name is looked up for the location in force, so changing the
    // location must change the name.
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.local);
        p->setOrigem(c.local);
        // The destination is passed as 16 bits, so the codes used here must fit in a qint16 for
        // both names to agree.
        p->setDestino(qint16(c.local));
        const auto origem = p->OrigemNome();
        const auto destino = p->DestinoNome();
        ASSERT_TRUE(origem.ok() && destino.ok());
        EXPECT_EQ(*origem, c.nome);
        EXPECT_EQ(*destino, c.nome);
    }
}

// Runs the suite on both database engines; a TEST_P case without such an instantiation has no
// parameters and does not run.
PORTARIS_AMBOS_MOTORES(Pessoa);

} // namespace
