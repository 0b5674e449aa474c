// Provisional cards in the administration program's binding and in the
// monitor's, and the collection the employee register edits them in, on both
// engines.

#include "BancoDeTeste.h"
#include "COLCartaoProvisorio.h"

#include <Transacao.h>

#include <optional>

namespace teste {
namespace {

using platform::database::Registros;
using platform::database::Transacao;

// The moment the tests run at: a quarter past noon and 30 seconds.
const QDateTime Agora(QDate(2026, 3, 10), QTime(12, 15, 30));

// All dates share the month of Agora, so day 10 is today, 9 is yesterday and 11 is tomorrow.
QDateTime em(int dia, int hora, int minuto, int segundo = 0)
{
    return QDateTime(QDate(2026, 3, dia), QTime(hora, minuto, segundo));
}

// The rows of other stations are written with SQL, while the clock is fixed at Agora, so whether a
// period is running, over or still to come does not depend on the day the tests run.
class CartoesProvisorios : public TesteBanco
{
protected:
    void SetUp() override
    {
        TesteBanco::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        for (int pessoa : { 1, 2, 3 })
            exec(
                QStringLiteral("INSERT INTO Pessoas (COD_PESSOA, Tipo) VALUES (?, 0)"), { pessoa });
    }
    qint64 provisorio(
        const QString &numero, int pessoa, const QDateTime &inicio, const QDateTime &fim)
    {
        exec(QStringLiteral("INSERT INTO CartoesProvisorios (NumeroCartao, COD_PESSOA, Inicio, "
                            "Fim) VALUES (?, ?, ?, ?)"),
            { numero, pessoa, inicio, fim });
        // The code the database gave the row, by which the tests later find the same card in a
        // collection.
        return conexao().ultimoIdInserido();
    }
    // The person is a QVariant so that a null one can be passed, for a card that nobody holds.
    void cartao(const QString &numero, const QString &codigoDeBarras, const QVariant &pessoa)
    {
        exec(QStringLiteral("INSERT INTO Cartoes (NUM_CARTAO, CodigoDeBarras, COD_PESSOA, "
                            "Offline) VALUES (?, ?, ?, ?)"),
            { numero, codigoDeBarras, pessoa, false });
    }
    // A card of the employee register's binding and clock.
    std::shared_ptr<CCartaoProvisorio> cartaoNovo(const QString &numero, int pessoa,
        const QDateTime &inicio, const QDateTime &fim, int estado = CCartaoProvisorio::EstadoNovo)
    {
        // Made without a binding or a code; being added to a collection is what gives the card its
        // validation rule.
        auto c = std::make_shared<CCartaoProvisorio>();
        c->NumeroCartao = numero;
        c->Pessoa = pessoa;
        c->Inicio = inicio;
        c->Fim = fim;
        c->Estado = estado;
        return c;
    }
    COLCartaoProvisorio colecao()
    {
        COLCartaoProvisorio col;
        // The cards of this collection judge today by this clock, which always returns the same
        // moment.
        col.DefinirRelogio([] { return Agora; });
        col.CreateCadastroFuncionarios(conexao());
        return col;
    }
    qint64 linhas()
    {
        return valor(QStringLiteral("SELECT COUNT(*) FROM CartoesProvisorios")).toLongLong();
    }
};

TEST_P(CartoesProvisorios, TheEmployeeRegisterChecksOverlapToTheMinuteAndItsRule)
{
    // This period is the one most cases meet. Both ends count and seconds are cut off: it ends at
    // 10:00, so a start at 10:00 or 10:00:59 conflicts, while one at 10:01 does not.
    provisorio(QStringLiteral("500"), 2, em(11, 8, 0), em(11, 10, 0));
    provisorio(QStringLiteral("500"), 1, em(12, 8, 0), em(12, 10, 0));
    // A held card whose bar code is number 700 written with zeros.
    cartao(QStringLiteral("700"), QStringLiteral("0700"), 3);
    struct Caso
    {
        const char *nome;
        const char *numero;
        int pessoa;
        QDateTime inicio, fim;
        int estado;
        bool valido;
        bool erro;
    };
    const int incluir = CCartaoProvisorio::EstadoNovo;
    // The cases on card 700 show when the rule is consulted. It compares the end with today's
    // date, not with the time: an end today at 09:30 is still refused although it is already
    // 12:15, but an end yesterday at 23:59 passes.
    const Caso casos[] = {
        { "another person's period ending in the minute this starts", "500", 1, em(11, 10, 0),
            em(11, 12, 0), incluir, false, false },
        { "one that ended a minute earlier", "500", 1, em(11, 10, 1), em(11, 12, 0), incluir, true,
            false },
        { "this start's seconds play no part", "500", 1, em(11, 10, 0, 59), em(11, 12, 0), incluir,
            false, false },
        { "another person's period starting in the minute this ends", "500", 1, em(11, 6, 0),
            em(11, 8, 0), incluir, false, false },
        { "a period holding the other one", "500", 1, em(11, 7, 0), em(11, 11, 0), incluir, false,
            false },
        { "the person's own rows never conflict", "500", 2, em(11, 9, 0), em(11, 9, 30), incluir,
            true, false },
        { "a card without a person meets every row", "500", 0, em(12, 9, 0), em(12, 9, 30), incluir,
            false, false },
        { "the number as a number: 0500 is 500", "0500", 1, em(11, 9, 0), em(11, 9, 30), incluir,
            false, false },
        { "marked for deletion passes even when it overlaps", "500", 1, em(11, 9, 0), em(11, 9, 30),
            CCartaoProvisorio::EstadoExcluir, true, false },
        { "a start after the end", "501", 1, em(11, 9, 0), em(11, 8, 0), incluir, false, false },
        { "a start equal to the end", "501", 1, em(11, 9, 0), em(11, 9, 0), incluir, true, false },
        { "card 0 passes the number check", "0", 1, em(11, 9, 0), em(11, 9, 30), incluir, true,
            false },
        { "card -1 does not", "-1", 1, em(11, 9, 0), em(11, 9, 30), incluir, false, false },
        { "a number that is none is an error", "7a", 1, em(11, 9, 0), em(11, 9, 30), incluir, false,
            true },
        { "the bar code of a held card, starting tomorrow", "700", 1, em(11, 9, 0), em(11, 9, 30),
            incluir, false, false },
        { "the same, running today", "700", 1, em(9, 9, 0), em(10, 9, 30), incluir, false, false },
        { "the same, ended before today: the rule is not consulted", "700", 1, em(8, 9, 0),
            em(9, 23, 59), incluir, true, false },
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // A fresh collection for each case, so that exactly one card is checked and an earlier one
        // cannot be the card reported.
        COLCartaoProvisorio col = colecao();
        auto cartao = cartaoNovo(QLatin1String(c.numero), c.pessoa, c.inicio, c.fim, c.estado);
        ASSERT_TRUE(col.AdicionarItem(cartao, QStringLiteral("R1")));
        EXPECT_EQ(cartao->QuantidadeMetodosValidacao(), 1);
        COLCartaoProvisorio::Cartao falho;
        // The answer has three forms: an error when the check could not be made, or else true or
        // false. The argument receives the card that caused anything but true.
        const auto r = col.Validar(falho);
        EXPECT_EQ(r.ok(), !c.erro) << r.erro().mensagem.toStdString();
        // The value exists only when there was no error, so it is read under this condition.
        if (r.ok()) {
            EXPECT_EQ(*r, c.valido);
        }
        // The case with an error also has valido false, so this line requires the card to be named
        // for an error as well as for a conflict.
        EXPECT_EQ(falho == cartao, !c.valido);
    }
}

TEST_P(CartoesProvisorios, ALookupByCardFollowsItsBinding)
{
    // Too large for a 32-bit integer, so a lookup that narrowed the number would miss the row.
    const QString dezesseis = QStringLiteral("1234567890123456");
    provisorio(QStringLiteral("800"), 1, em(9, 8, 0), em(10, 11, 0)); // ended this morning
    provisorio(QStringLiteral("801"), 1, em(11, 8, 0), em(11, 18, 0)); // starts tomorrow
    provisorio(QStringLiteral("802"), 2, em(10, 8, 0), em(10, 12, 15, 45)); // ends this minute
    provisorio(QStringLiteral("803"), 2, em(10, 8, 0), em(10, 12, 15, 0)); // ended this minute
    provisorio(dezesseis, 3, em(10, 8, 0), em(10, 18, 0));
    cartao(QStringLiteral("800"), QStringLiteral("0800"), QVariant());
    struct Caso
    {
        const char *nome;
        QString numero;
        std::optional<QDateTime> momento;
        int pessoa; // 0: none found
    };
    // Without a moment only the end is tested, against the current minute: 802 ends at 12:15:45
    // and is found, 803 ends at 12:15:00 and is not, and 801 is found although it starts tomorrow.
    // With a moment, both ends of the period must enclose it.
    const Caso cadastro[] = {
        { "a card whose end has passed", QStringLiteral("800"), std::nullopt, 0 },
        { "a card that starts tomorrow", QStringLiteral("801"), std::nullopt, 1 },
        { "an end later than the current minute by seconds", QStringLiteral("802"), std::nullopt,
            2 },
        { "an end at the current minute", QStringLiteral("803"), std::nullopt, 0 },
        { "a moment inside a period that has ended since", QStringLiteral("800"), em(10, 9, 0), 1 },
        { "a moment inside a running period", QStringLiteral("802"), em(10, 9, 0), 2 },
        { "a moment outside it", QStringLiteral("801"), em(10, 9, 0), 0 },
        { "sixteen digits stay exact", dezesseis, std::nullopt, 3 },
        { "leading zeros: the number", QStringLiteral("0801"), std::nullopt, 1 },
    };
    for (const Caso &c : cadastro) {
        SCOPED_TRACE(c.nome);
        // A new object each time, so that the person and state left by one lookup cannot pass for
        // the result of the next.
        CCartaoProvisorio cp;
        cp.CreateCadastro(conexao());
        cp.DefinirRelogio([] { return Agora; });
        EXPECT_EQ(cp.CarregarPorCartao(c.numero, c.momento), c.pessoa != 0);
        // Finding no card is an ordinary answer and leaves no error, so this holds for the cases
        // with person 0 too.
        EXPECT_TRUE(cp.UltimoErro().ok()) << cp.UltimoErro().mensagem.toStdString();
        if (c.pessoa != 0) {
            EXPECT_EQ(cp.Pessoa, c.pessoa);
            EXPECT_EQ(cp.Estado, CCartaoProvisorio::EstadoCarregado);
        }
    }

    // The monitor finds the card by its period alone, by the code read.
    for (const std::optional<QDateTime> &momento :
        { std::optional<QDateTime>(), std::optional<QDateTime>(em(10, 9, 0)) }) {
        CCartaoProvisorio cp;
        cp.CreateMonitor(conexao());
        cp.DefinirRelogio([] { return Agora; });
        // Without a moment the row of 800 is found here even though it ended at 11:00, while the
        // register's lookup above finds none for it.
        ASSERT_TRUE(cp.CarregarPorCartao(QStringLiteral("0800"), momento));
        EXPECT_EQ(cp.Pessoa, 1);
    }
}

TEST_P(CartoesProvisorios, AFailedLookupIsToldApartFromNoneFound)
{
    CCartaoProvisorio cp;
    cp.CreateCadastro(conexao());
    // A false result does not say why, so a caller has to ask UltimoErro to tell an unknown card
    // from a lookup that failed.
    EXPECT_FALSE(cp.CarregarPorCartao(QStringLiteral("123"), std::nullopt));
    EXPECT_TRUE(cp.UltimoErro().ok()) << "none found";
    EXPECT_FALSE(cp.CarregarPorCartao(QStringLiteral("12x"), std::nullopt));
    EXPECT_FALSE(cp.UltimoErro().ok()) << "a number that is none";

    CCartaoProvisorio semTabela;
    // The table named here does not exist, so the number is well formed and it is the query that
    // fails.
    semTabela.Create(QStringLiteral("TabelaQueNaoExiste"), QStringLiteral("COD"),
        QStringLiteral("Numero"), QStringLiteral("COD_PESSOA"), QStringLiteral("Inicio"),
        QStringLiteral("Fim"), conexao(), CCartaoProvisorio::SGBDServidor);
    EXPECT_FALSE(semTabela.CarregarPorCartao(QStringLiteral("123"), std::nullopt));
    EXPECT_FALSE(semTabela.UltimoErro().ok());
    semTabela.NumeroCartao = QStringLiteral("123");
    // A start equal to the end is accepted as a period, so the refusal below can come only from
    // the count that fails.
    semTabela.Inicio = semTabela.Fim = Agora;
    EXPECT_FALSE(semTabela.ValidarCartaoProvisorio());
    EXPECT_FALSE(semTabela.UltimoErro().ok()) << "a failed overlap count is no conflict";

    CCartaoProvisorio semVinculo;
    // No Create function was called, so there is no table or connection to load from, and that is
    // reported as an error.
    EXPECT_FALSE(semVinculo.Carregar(1));
    EXPECT_FALSE(semVinculo.UltimoErro().ok());
}

TEST_P(CartoesProvisorios, ACollectionLoadsLatestFirstAndSavesEachCardByItsState)
{
    // Inserted with starts on days 1, 5 and 3, so neither the order of the codes nor its reverse
    // matches the expected order of days 5, 3 and 1.
    const qint64 antigo = provisorio(QStringLiteral("900"), 1, em(1, 8, 0), em(2, 8, 0));
    const qint64 recente = provisorio(QStringLiteral("901"), 1, em(5, 8, 0), em(6, 8, 0));
    const qint64 apagado = provisorio(QStringLiteral("902"), 1, em(3, 8, 0), em(4, 8, 0));
    provisorio(QStringLiteral("903"), 2, em(3, 8, 0), em(4, 8, 0));

    COLCartaoProvisorio col = colecao();
    ASSERT_TRUE(col.Carregar(1).ok());
    // The fourth row belongs to person 2 and must stay out.
    ASSERT_EQ(col.Count(), 3);
    // Positions count from 1, and the latest start comes first.
    EXPECT_EQ(col.Item(1)->codigo(), recente);
    EXPECT_EQ(col.Item(2)->codigo(), apagado);
    EXPECT_EQ(col.Item(3)->codigo(), antigo);
    // Given a text, Item looks for a key, and a loaded card's key is its code written as text.
    // Given a number it looks for a position, so the two must not be mixed.
    EXPECT_EQ(col.Item(QString::number(antigo)), col.Item(3));
    // A position past the end or an unknown key gives a null pointer, which the caller has to
    // test.
    EXPECT_EQ(col.Item(4), nullptr);
    EXPECT_EQ(col.Item(QStringLiteral("R1")), nullptr);
    for (const auto &c : col.Cartoes()) {
        EXPECT_EQ(c->Estado, CCartaoProvisorio::EstadoCarregado);
        EXPECT_EQ(c->QuantidadeMetodosValidacao(), 1);
    }

    col.Item(QString::number(antigo))->Fim = em(2, 18, 0);
    // Editing the field and marking the card are separate steps; the state set by the mark is what
    // the save goes by.
    col.MarcarAlteracao(qint32(antigo));
    col.MarcarExclusao(qint32(apagado));
    col.MarcarExclusao(9999); // ignored
    // Person 0 is a placeholder: the row is written with the person passed to Salvar, as the check
    // for 1 further down shows.
    auto novo = cartaoNovo(QStringLiteral("904"), 0, em(20, 8, 0), em(21, 8, 0));
    // A new card has no code yet, so it goes in under a temporary key.
    ASSERT_TRUE(col.AdicionarItem(novo, QStringLiteral("R1")));
    EXPECT_FALSE(
        col.AdicionarItem(cartaoNovo(QStringLiteral("905"), 0, Agora, Agora), QStringLiteral("R1")))
        << "a key already taken";
    // Three loaded and one new make 4. The refused card is not there, and the one marked for
    // deletion still is.
    EXPECT_EQ(col.Count(), 4);

    {
        // Salvar does not commit; its caller opens the transaction and confirms it.
        Transacao t(conexao());
        const auto erro = col.Salvar(1);
        ASSERT_TRUE(erro.ok()) << erro.mensagem.toStdString();
        ASSERT_TRUE(t.confirmar().ok());
    }
    EXPECT_EQ(valor(QStringLiteral("SELECT Fim FROM CartoesProvisorios WHERE "
                                   "COD_CARTAOPROVISORIO = ?"),
                  { antigo })
                  .toDateTime(),
        em(2, 18, 0));
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM CartoesProvisorios WHERE "
                                   "COD_CARTAOPROVISORIO = ?"),
                  { apagado })
                  .toLongLong(),
        0);
    ASSERT_GT(novo->codigo(), 0) << "the code the database gave is read back";
    EXPECT_EQ(valor(QStringLiteral("SELECT COD_PESSOA FROM CartoesProvisorios WHERE "
                                   "COD_CARTAOPROVISORIO = ?"),
                  { novo->codigo() })
                  .toInt(),
        1);
    // Once saved, the card is found by the code it received, as the loaded ones are.
    EXPECT_EQ(col.Item(QString::number(novo->codigo())), novo);
    EXPECT_EQ(col.Count(), 3) << "the deleted card has left";
    for (const auto &c : col.Cartoes())
        EXPECT_EQ(c->Estado, CCartaoProvisorio::EstadoCarregado);

    // A second save writes nothing, not even over another station's change.
    exec(QStringLiteral("UPDATE CartoesProvisorios SET Fim = ? WHERE COD_CARTAOPROVISORIO = ?"),
        { em(2, 20, 0), antigo });
    const qint64 antes = linhas();
    ASSERT_TRUE(col.Salvar(1).ok());
    EXPECT_EQ(linhas(), antes);
    EXPECT_EQ(valor(QStringLiteral("SELECT Fim FROM CartoesProvisorios WHERE "
                                   "COD_CARTAOPROVISORIO = ?"),
                  { antigo })
                  .toDateTime(),
        em(2, 20, 0));

    // Loading a person without rows succeeds and empties the collection of its earlier cards.
    ASSERT_TRUE(col.Carregar(4).ok());
    EXPECT_EQ(col.Count(), 0);
    COLCartaoProvisorio::Cartao falho;
    // With no card to check the answer is true.
    const auto vazio = col.Validar(falho);
    ASSERT_TRUE(vazio.ok());
    EXPECT_TRUE(*vazio);
}

TEST_P(CartoesProvisorios, ASaveStopsAtTheFirstFailedWriteAndCanBeUndone)
{
    COLCartaoProvisorio col = colecao();
    ASSERT_TRUE(col.Carregar(1).ok());
    auto primeiro = cartaoNovo(QStringLiteral("910"), 0, em(20, 8, 0), em(21, 8, 0));
    // Longer than the column holds: the database refuses it.
    auto longo = cartaoNovo(QStringLiteral("12345678901234567"), 0, em(20, 8, 0), em(21, 8, 0));
    auto ultimo = cartaoNovo(QStringLiteral("912"), 0, em(20, 8, 0), em(21, 8, 0));
    // Cards are written in the order they are added, so the one that is refused stands between one
    // that succeeds and one that must not be tried.
    ASSERT_TRUE(col.AdicionarItem(primeiro, QStringLiteral("R1")));
    ASSERT_TRUE(col.AdicionarItem(longo, QStringLiteral("R2")));
    ASSERT_TRUE(col.AdicionarItem(ultimo, QStringLiteral("R3")));
    {
        Transacao t(conexao());
        const auto erro = col.Salvar(1);
        EXPECT_FALSE(erro.ok());
        // The first card has already received a code, although its row vanishes at the end of the
        // block.
        EXPECT_GT(primeiro->codigo(), 0);
        EXPECT_EQ(ultimo->codigo(), 0) << "nothing is written after the failed write";
    }
    EXPECT_EQ(linhas(), 0) << "the caller's transaction rolled back";
    // After a failed save every card is still new, the one that had been written included, without
    // a call to DesfazerSalvar.
    for (const auto &c : col.Cartoes())
        EXPECT_EQ(c->Estado, CCartaoProvisorio::EstadoNovo);

    // Saved, then the caller's transaction fails after it: the cards come
    // back as they were and the next attempt writes them.
    longo->NumeroCartao = QStringLiteral("911");
    {
        // Never confirmed, so the three rows seen inside the block are rolled back at its end.
        Transacao t(conexao());
        ASSERT_TRUE(col.Salvar(1).ok());
        EXPECT_EQ(linhas(), 3);
    }
    // The save itself succeeded, and the collection cannot know that the transaction was undone
    // later. The caller has to say so, or the cards would count as stored and the next save would
    // skip them.
    col.DesfazerSalvar();
    // The temporary key is back in use as well, in place of the code from the row that was rolled
    // back.
    EXPECT_EQ(col.Item(QStringLiteral("R2")), longo);
    for (const auto &c : col.Cartoes())
        EXPECT_EQ(c->Estado, CCartaoProvisorio::EstadoNovo);
    {
        Transacao t(conexao());
        ASSERT_TRUE(col.Salvar(1).ok());
        ASSERT_TRUE(t.confirmar().ok());
    }
    // Exactly three: the attempt that was undone has left no rows behind.
    EXPECT_EQ(linhas(), 3);
}

TEST_P(CartoesProvisorios, CardsOfOneCollectionAreNotTestedAgainstEachOther)
{
    provisorio(QStringLiteral("920"), 2, em(20, 8, 0), em(20, 9, 0));
    COLCartaoProvisorio col = colecao();
    ASSERT_TRUE(col.Carregar(1).ok());
    ASSERT_TRUE(col.AdicionarItem(
        cartaoNovo(QStringLiteral("921"), 1, em(20, 8, 0), em(20, 9, 0)), QStringLiteral("R1")));
    // The two cards share number 921 and overlap from 08:30 to 09:00. Both pass, because the check
    // looks at stored rows and neither card is stored yet.
    ASSERT_TRUE(col.AdicionarItem(
        cartaoNovo(QStringLiteral("921"), 1, em(20, 8, 30), em(20, 9, 30)), QStringLiteral("R2")));
    COLCartaoProvisorio::Cartao falho;
    auto r = col.Validar(falho);
    ASSERT_TRUE(r.ok());
    EXPECT_TRUE(*r);
    // When all cards pass, no card is named.
    EXPECT_EQ(falho, nullptr);

    // The third card meets another person's row: it is named.
    const auto conflito = cartaoNovo(QStringLiteral("920"), 1, em(20, 8, 59), em(20, 10, 0));
    // An empty key is accepted. The start at 08:59 falls in the last minute before the stored
    // period ends at 09:00, which is enough for a conflict.
    ASSERT_TRUE(col.AdicionarItem(conflito, QString()));
    r = col.Validar(falho);
    ASSERT_TRUE(r.ok());
    EXPECT_FALSE(*r);
    EXPECT_EQ(falho, conflito);
    EXPECT_EQ(col.Item(3), conflito) << "reachable by position only";

    // A rule added now reaches only the cards added afterwards; one that
    // cannot count makes the check an error.
    col.RemoverItem(QStringLiteral("R2"));
    // The table does not exist, so this rule is bound to fail for any card that uses it.
    col.AdicionarMetodoValidacao(QStringLiteral("TabelaQueNaoExiste"), QString());
    EXPECT_EQ(col.Item(QStringLiteral("R1"))->QuantidadeMetodosValidacao(), 1);
    const auto depois = cartaoNovo(QStringLiteral("922"), 1, em(20, 8, 0), em(20, 9, 0));
    ASSERT_TRUE(col.AdicionarItem(depois, QStringLiteral("R9")));
    EXPECT_EQ(depois->QuantidadeMetodosValidacao(), 2);
    // Removing R2 moved the later cards up, so the card added third is now second.
    ASSERT_EQ(col.Item(2), conflito);
    // Marked for deletion, the card passes without being compared. Otherwise the check would end
    // at its conflict and never reach the card with the failing rule.
    conflito->Estado = CCartaoProvisorio::EstadoExcluir;
    r = col.Validar(falho);
    EXPECT_FALSE(r.ok());
    // The card whose rule failed is named, just as one with a conflict would be.
    EXPECT_EQ(falho, depois);
}

// Runs every test of the fixture on each engine.
PORTARIS_AMBOS_MOTORES(CartoesProvisorios);

} // namespace
} // namespace teste
