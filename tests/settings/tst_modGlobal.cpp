/*
 * Checks the message box calls, the version title and the small path and text helpers. The fixture
 * loads a two-language text table; a call to ExibirMensagem then builds a request that ends up in
 * caixa->pedidos, where the tests read title, text, buttons and help topic. The text table, its
 * offset and the installed box are shared by the whole process, so the fixture sets them up again
 * before each of its tests. Tests that need neither box nor table are plain TEST cases.
 */
#include "AmbienteTeste.h"

#include "modGlobal.h"
#include "modInternacional.h"
#include "modPortarisClientGlobal.h"
#include "modRegistry.h"

using namespace modGlobal;

namespace {

// The administration program's texts the message box title uses.
std::shared_ptr<const TabelaTextos> tabelaCliente()
{
    // The second row repeats the four texts at numbers 35000 higher (6801 becomes 41801), so an
    // offset of 35000 switches the language.
    QString erro;
    auto tabela = TabelaTextos::Ler(
        "1\t\"Portaris\"\n13634\t\"Cliente Versão\"\n6801\t\"Erro\"\n6802\t\"Aviso\"\n"
        "35001\t\"Portaris\"\n48634\t\"Client Version\"\n41801\t\"Error\"\n41802\t\"Warning\"\n",
        &erro);
    EXPECT_TRUE(tabela) << erro.toStdString();
    return std::make_shared<const TabelaTextos>(std::move(*tabela));
}

class ModGlobalTest : public AmbienteTeste
{
protected:
    void SetUp() override
    {
        AmbienteTeste::SetUp();
        modInternacional::DefinirTabela(tabelaCliente());
        modInternacional::DefinirPerfil(modInternacional::PerfilCliente);
        // A test may leave another offset behind, as TitlesFollowTheIcon does with 35000, and
        // TearDown does not reset it.
        modInternacional::DefinirDeslocamento(0);
    }

    void TearDown() override
    {
        modInternacional::DefinirTabela(nullptr);
        AmbienteTeste::TearDown();
    }

    // Shows a message and returns the title it was given. The request is taken off the list again,
    // so calls can follow one another in a test; with no request recorded the result is empty.
    QString titulo(qint32 botoes, const QString &extra = {})
    {
        ExibirMensagem(QStringLiteral("x"), botoes, std::nullopt, extra, -1);
        return caixa->pedidos.isEmpty() ? QString() : caixa->pedidos.takeLast().titulo;
    }
};

TEST_F(ModGlobalTest, TitlesFollowTheIcon)
{
    const QString base = QStringLiteral("Portaris - Cliente Versão: 6.3.7");
    EXPECT_EQ(TituloVersao(), base);
    EXPECT_EQ(titulo(0x30), base + QStringLiteral(" - Aviso"));
    // 0x134 is 0x100 + 0x30 + 4. The icon sits in the bits 0x70, so the default button and the
    // Yes/No bits must not hide the warning icon 0x30.
    EXPECT_EQ(titulo(0x134), base + QStringLiteral(" - Aviso"));
    EXPECT_EQ(titulo(0x10), base + QStringLiteral(" - Erro"));
    // Question (0x20), information (0x40) and no icon at all add nothing to the title.
    EXPECT_EQ(titulo(0x20), base);
    EXPECT_EQ(titulo(0x40), base);
    EXPECT_EQ(titulo(4), base);
    EXPECT_EQ(titulo(0x10, QStringLiteral("Cartões")), base + QStringLiteral(" - Erro - Cartões"));
    // With the offset the title takes 48634 and 41801 in place of 13634 and 6801. The change shows
    // in the very next title, so texts must not be kept from an earlier call.
    modInternacional::DefinirDeslocamento(35000);
    EXPECT_EQ(titulo(0x10), QStringLiteral("Portaris - Client Version: 6.3.7 - Error"));
}

TEST_F(ModGlobalTest, ErrorDetailsAndTheAnswerOfTheBox)
{
    // The answer the recording box will give; ExibirMensagem has to hand it back as its own
    // result.
    caixa->resposta = vbNo;
    EXPECT_EQ(ExibirMensagem(QStringLiteral("Falhou"), vbYesNo | vbCritical,
                  Erro { 5, QStringLiteral("Acesso negado") }, QString(), -1),
        vbNo);
    ASSERT_EQ(caixa->pedidos.size(), 1);
    EXPECT_EQ(caixa->pedidos[0].texto, QStringLiteral("Falhou\r\rAcesso negado (0x5/5)"));
    EXPECT_EQ(caixa->pedidos[0].botoes, vbYesNo | vbCritical) << "flags reach the box unchanged";
    // The hexadecimal part is the 32-bit two's complement of the number: 4294967296 - 2147217900 =
    // 2147749396 = 0x80040E14.
    EXPECT_EQ(DetalhesErro({ -2147217900, QStringLiteral("d") }),
        QStringLiteral("\r\rd (0x80040E14/-2147217900)"));
}

TEST_F(ModGlobalTest, HelpIsOfferedOnlyWithATopic)
{
    // The help file's path comes from the stored settings, so it must be there before the first
    // message is shown.
    ASSERT_TRUE(modRegistry::Gravar(
        modRegistry::Configuracoes::ArquivoAjuda, QStringLiteral("/opt/ajuda.html")));
    ExibirMensagem(QStringLiteral("x"), 0, std::nullopt, QString(), 120);
    ExibirMensagem(QStringLiteral("y"), 0, std::nullopt, QString(), -1);
    ASSERT_EQ(caixa->pedidos.size(), 2);
    EXPECT_EQ(caixa->pedidos[0].arquivoAjuda, QStringLiteral("/opt/ajuda.html"));
    EXPECT_EQ(caixa->pedidos[0].contextoAjuda, 120);
    // The setting is still stored here; the topic -1 alone keeps the file out of the request.
    EXPECT_TRUE(caixa->pedidos[1].arquivoAjuda.isEmpty());
    EXPECT_EQ(caixa->pedidos[1].contextoAjuda, -1);
}

TEST_F(ModGlobalTest, TheMonitorBoxTakesItsTitleOrTheProductName)
{
    // A QString as third argument selects the overload that takes a title instead of error
    // details. Its fallback is the bare product name, without the version.
    ExibirMensagem(QStringLiteral("x"), vbInformation, QString());
    ExibirMensagem(QStringLiteral("x"), vbInformation, QStringLiteral("Atualização"));
    ASSERT_EQ(caixa->pedidos.size(), 2);
    EXPECT_EQ(caixa->pedidos[0].titulo, QStringLiteral("Portaris"));
    EXPECT_EQ(caixa->pedidos[1].titulo, QStringLiteral("Atualização"));
}

TEST(CaixaSemJanelas, AnswersWithTheDefaultButton)
{
    // Passing null leaves a box that answers without a window, so code that asks a question still
    // gets a reply.
    DefinirCaixaMensagem(nullptr);
    EXPECT_EQ(CaixaMensagem().Mostrar({ QStringLiteral("?"), vbYesNo, QString(), {}, -1 }), vbYes);
    EXPECT_EQ(CaixaMensagem().Mostrar(
                  { QStringLiteral("?"), vbYesNoCancel | vbDefaultButton3, QString(), {}, -1 }),
        vbCancel);
    // The second button is asked for but OK is the sole one, so the answer falls back to it.
    EXPECT_EQ(CaixaMensagem().Mostrar(
                  { QStringLiteral("?"), vbOKOnly | vbDefaultButton2, QString(), {}, -1 }),
        vbOK);
}

TEST_F(ModGlobalTest, PathHelpers)
{
    // Trailing blanks are dropped before the separator is added; otherwise they would end up
    // inside the path.
    QString caminho = QStringLiteral("/var/dados  ");
    AdicionarBarraFinal(caminho);
    EXPECT_EQ(caminho, QStringLiteral("/var/dados/"));
    AdicionarBarraFinal(caminho);
    EXPECT_EQ(caminho, QStringLiteral("/var/dados/"));
    caminho = QStringLiteral("/var/dados/  ");
    AdicionarBarraFinal(caminho);
    EXPECT_EQ(caminho, QStringLiteral("/var/dados/  "))
        << "a path that already ends in the separator stays";
    caminho.clear();
    AdicionarBarraFinal(caminho);
    EXPECT_EQ(caminho, QStringLiteral("/"));
    EXPECT_EQ(CaminhoAplicacao(), home() + QLatin1Char('/'));
    EXPECT_EQ(CortarNulo(QStringLiteral("abc") + QChar(u'\0') + QStringLiteral("def")),
        QStringLiteral("abc"));
    EXPECT_EQ(CortarNulo(QStringLiteral("abc")), QStringLiteral("abc"));
    // The variable decides the system folder for the whole process, so it is removed again at the
    // end of the test.
    qputenv("PORTARIS_SYSTEM_DIR", QFile::encodeName(pasta()));
    EXPECT_EQ(modPortarisClientGlobal::DiretorioSistema(), pasta() + QLatin1Char('/'));
    qunsetenv("PORTARIS_SYSTEM_DIR");
}

TEST(ModGlobal, TextHelpers)
{
    // The month comes first: 7 March gives 03/07. The quotes are part of the result, so a caller
    // must not add its own.
    EXPECT_EQ(FormatarDataSQL(QDateTime(QDate(2024, 3, 7), QTime(9, 5, 2))),
        QStringLiteral("'03/07/2024 09:05:02'"));
    EXPECT_FALSE(OcorreuErro());
    EXPECT_EQ(VersaoTexto(), QStringLiteral("6.3.7"));
}

TEST(ModPortarisClientGlobal, SmallTextHelpers)
{
    using namespace modPortarisClientGlobal;
    EXPECT_EQ(RemoverZerosEsquerda(QStringLiteral("  000123  ")), QStringLiteral("123"));
    EXPECT_EQ(RemoverZerosEsquerda(QStringLiteral("000")), QString());
    // One zero goes, not the whole run: "007" keeps "07", where RemoverZerosEsquerda would leave
    // "7".
    EXPECT_EQ(RemoverZeroInicial(QStringLiteral("007")), QStringLiteral("07"));
    // Text that is not a number gives an empty result, as a null value does, so a caller cannot
    // tell the two apart.
    EXPECT_EQ(RemoverZeroInicial(QStringLiteral("12A")), QString());
    EXPECT_EQ(RemoverZeroInicial(QVariant()), QString());
    EXPECT_EQ(RemoverZeroInicial(15), QStringLiteral("15"));
    // A card number is a number, however long.
    EXPECT_EQ(RemoverZeroInicial(QStringLiteral("01234567890123456")),
        QStringLiteral("1234567890123456"));
    EXPECT_EQ(SomenteDigitos(QStringLiteral("12.345-6")), QStringLiteral("123456"));
    EXPECT_EQ(SomenteDigitos(QVariant()), QString());
    EXPECT_EQ(SomenteDigitos(4071), QStringLiteral("4071"));
    EXPECT_EQ(DuplicarAspas(QStringLiteral("D'Ávila")), QStringLiteral("D''Ávila"));
    // With a null second argument SeNulo is a test and answers true or false. With a replacement
    // it returns the replacement for null and the value itself otherwise.
    EXPECT_EQ(SeNulo(QVariant(), QVariant()), QVariant(true));
    EXPECT_EQ(SeNulo(3, QVariant()), QVariant(false));
    EXPECT_EQ(SeNulo(QVariant(), QStringLiteral("x")), QVariant(QStringLiteral("x")));
    EXPECT_EQ(SeNulo(3, QStringLiteral("x")), QVariant(3));
}

} // namespace
