// The card rules the employee and visitor registers check before a save, on
// both engines.

#include "BancoDeTeste.h"
#include "RegrasCartao.h"

namespace teste {
namespace {

using D = RegrasCartao::Disponibilidade;

// The clock that regras() hands over stands still at this instant. The loan periods in SetUp are
// written relative to it, so the answers do not depend on the day the tests run.
const QDateTime Agora(QDate(2026, 3, 10), QTime(12, 15, 30));

// Lays out one small register for every test: cards that are owned, free, offline, lent or
// doubling as a master. The tables of expected answers rely on these exact rows, so a card changed
// here can shift results in several tests.
class RegrasDeCartao : public TesteBanco
{
protected:
    void SetUp() override
    {
        TesteBanco::SetUp();
        // A skip or a fatal failure in the base SetUp returns from that function alone, so it has
        // to be asked about here before the first insert.
        if (IsSkipped() || HasFatalFailure())
            return;
        for (int pessoa : { 1, 2, 5 })
            exec(
                QStringLiteral("INSERT INTO Pessoas (COD_PESSOA, Tipo) VALUES (?, 0)"), { pessoa });
        cartao("100", 1, false); // person 1's
        cartao("200", 2, false); // person 2's
        cartao("300", QVariant(), false); // free
        cartao("301", QVariant(), false); // free, lent until yesterday
        cartao("400", QVariant(), true); // free, offline only
        cartao("500", 1, true); // person 1's, offline
        cartao("600", 5, false); // the visitor's own
        cartao("12", QVariant(), false); // free, but a master card
        cartao("0", QVariant(), false);
        // The leading zeros make this master equal to card 12 only when both are read as numbers.
        // Terminal 2 has no master, and that null must match neither a blank nor a 0.
        terminal(1, QStringLiteral("0012"));
        terminal(2, QVariant());
        // Neither card has an owner, so the loan is what tells them apart: at Agora the one on 300
        // still has 60 seconds to run, while the one on 301 ended a day earlier.
        provisorio("300", 2, Agora.addDays(-1), Agora.addSecs(60));
        provisorio("301", 2, Agora.addDays(-3), Agora.addDays(-1));
    }
    // A null pessoa leaves the card without an owner. The barcode is the number behind four zeros,
    // so card 100 carries 0000100, and a lookup by number in the barcode column would miss it.
    void cartao(const char *numero, const QVariant &pessoa, bool offline)
    {
        exec(QStringLiteral("INSERT INTO Cartoes (NUM_CARTAO, CodigoDeBarras, COD_PESSOA, "
                            "Offline) VALUES (?, ?, ?, ?)"),
            { QString::fromLatin1(numero), QString(QStringLiteral("0000") + QLatin1String(numero)),
                pessoa, offline });
    }
    // The values are bound by position, fifteen columns to fifteen marks, so a column added to the
    // list needs its value at the same place.
    void terminal(int numero, const QVariant &master)
    {
        exec(QStringLiteral(
                 "INSERT INTO Zarvos (Numero, Descricao, ExibirFoto, Leitor1NegaVisitante, "
                 "Leitor2NegaVisitante, CatUnidirecional, ReleSirene, DuracaoSirene, "
                 "Leitor1BaixaAutomatica, Leitor2BaixaAutomatica, BalcaoBidirecional, "
                 "UsaBiometria, EquipamentoBiometria, HabMsgVerLeitor2, CartaoMaster) "
                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            { numero, QStringLiteral("Porta %1").arg(numero), false, false, false, false, 0, 0,
                false, false, false, true, 1, false, master });
    }
    void provisorio(const char *numero, int pessoa, const QDateTime &inicio, const QDateTime &fim)
    {
        exec(QStringLiteral("INSERT INTO CartoesProvisorios (NumeroCartao, COD_PESSOA, Inicio, "
                            "Fim) VALUES (?, ?, ?, ?)"),
            { QLatin1String(numero), pessoa, inicio, fim });
    }
    RegrasCartao regras()
    {
        return RegrasCartao(conexao(), [] { return Agora; });
    }
};

// Ownership is weighed before the offline mark: card 500 is offline, yet person 1 may keep it and
// person 2 is told it belongs to someone else, while the ownerless 400 is refused as offline. A
// running loan does not count here, since 300 is available to an employee although a visitor is
// refused it. A blank number means no card and is available.
TEST_P(RegrasDeCartao, WhetherACardMayBeGivenToAnEmployee)
{
    const struct
    {
        int pessoa;
        const char *numero;
        D esperado;
    } casos[] = {
        { 1, "", D::Disponivel },
        { 1, "999", D::Inexistente },
        { 1, "200", D::DeOutraPessoa },
        { 0, "100", D::DeOutraPessoa }, // an employee not yet stored
        { 1, "100", D::Disponivel },
        { 1, "300", D::Disponivel },
        { 1, "400", D::SomenteOffline },
        { 1, "500", D::Disponivel }, // his own, offline or not
        { 2, "500", D::DeOutraPessoa },
    };
    RegrasCartao r = regras();
    for (const auto &c : casos) {
        SCOPED_TRACE(std::to_string(c.pessoa) + " " + c.numero);
        const auto achado = r.CartaoDisponivel(c.pessoa, QLatin1String(c.numero));
        ASSERT_TRUE(achado.ok()) << achado.erro().mensagem.toStdString();
        EXPECT_EQ(*achado, c.esperado);
    }
}

// Terminal 1 stores 0012, so 12, 0012 and 12 between blanks are all taken, while 120 is free
// because the whole number is compared and not its beginning. Blank text is free for both uses.
// Zeros part the two rules: they collide with no master card, yet are refused as a password.
TEST_P(RegrasDeCartao, AMasterCardIsComparedAsANumber)
{
    const struct
    {
        const char *texto;
        bool cartaoLivre, senhaLivre;
    } casos[] = {
        { "12", false, false },
        { "0012", false, false },
        { " 12 ", false, false },
        { "13", true, true },
        { "120", true, true },
        { "", true, true },
        { "   ", true, true },
        { "0", true, false }, // a password of zeros is never free
        { "000", true, false },
    };
    RegrasCartao r = regras();
    for (const auto &c : casos) {
        SCOPED_TRACE(c.texto);
        const auto cartao = r.ValidarCartaoMaster(QLatin1String(c.texto));
        ASSERT_TRUE(cartao.ok()) << cartao.erro().mensagem.toStdString();
        EXPECT_EQ(*cartao, c.cartaoLivre);
        const auto senha = r.ValidarSenhaAcessoMaster(QLatin1String(c.texto));
        ASSERT_TRUE(senha.ok()) << senha.erro().mensagem.toStdString();
        EXPECT_EQ(*senha, c.senhaLivre);
    }
}

// Person 5 stands for the visitor. Being free in the register is not enough: cards 12 and 0 both
// have ownerless rows and are still refused. The two questions are answered separately, so 999 is
// invalid without being offline, and a blank number is both valid and reported as offline.
TEST_P(RegrasDeCartao, WhetherACardMayBeGivenToAVisitor)
{
    const struct
    {
        const char *nome;
        const char *numero;
        bool valido, somenteOffline;
    } casos[] = {
        { "no card", "", true, true },
        { "lent as a provisional card until a moment ahead", "300", false, false },
        { "lent until yesterday", "301", true, false },
        { "another person's", "200", false, false },
        { "the visitor's own", "600", true, false },
        { "kept for offline use", "400", false, true },
        { "missing from the register", "999", false, false },
        { "a terminal's master card", "12", false, false },
        { "card 0", "0", false, false },
        { "not a number", "3x", false, false },
    };
    RegrasCartao r = regras();
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        const auto valido = r.ValidarCartao(5, QLatin1String(c.numero));
        ASSERT_TRUE(valido.ok()) << valido.erro().mensagem.toStdString();
        EXPECT_EQ(*valido, c.valido);
        const auto offline = r.CartaoSomenteOffline(QLatin1String(c.numero));
        ASSERT_TRUE(offline.ok()) << offline.erro().mensagem.toStdString();
        EXPECT_EQ(*offline, c.somenteOffline);
    }
    // The provisional card ends in a minute: once that minute has come, the
    // card is free again.
    RegrasCartao depois(conexao(), [] { return Agora.addSecs(90); });
    const auto livre = depois.ValidarCartao(5, QStringLiteral("300"));
    ASSERT_TRUE(livre.ok());
    EXPECT_TRUE(*livre);
}

// With the connection open, each of these calls would succeed with a favourable answer, as the
// tables above show. Once it is closed the result must carry an error, so that a caller cannot
// take a failed query for a refusal or a permission.
TEST_P(RegrasDeCartao, ADatabaseFailureIsAnErrorNeverAnAnswer)
{
    RegrasCartao r = regras();
    conexao().fechar();
    EXPECT_FALSE(r.CartaoDisponivel(1, QStringLiteral("300")).ok());
    EXPECT_FALSE(r.ValidarCartaoMaster(QStringLiteral("13")).ok());
    EXPECT_FALSE(r.ValidarSenhaAcessoMaster(QStringLiteral("13")).ok());
    EXPECT_FALSE(r.ValidarCartao(5, QStringLiteral("600")).ok());
    EXPECT_FALSE(r.CartaoSomenteOffline(QStringLiteral("400")).ok());
}

// TEST_P bodies run only for the parameters their fixture is instantiated with, so the tests above
// depend on this line.
PORTARIS_AMBOS_MOTORES(RegrasDeCartao);

} // namespace
} // namespace teste
