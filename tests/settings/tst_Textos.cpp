/*
 * Checks the text table of the monitor, the functions that load texts from it by number, and the
 * renaming of words an installation asks for. A text's number is its Portuguese id plus the offset
 * of the language: 0, 10000, 20000 or 50000. Some tests read the table directly to compare its
 * rows across languages, others go through the loaders, which add the current offset, fall back to
 * Portuguese and fill placeholders. The offset and the rename pairs are state shared by later
 * calls, so tests set them before loading and the rename tests clear their pairs afterwards.
 */
#include "AmbienteTextos.h"

#include "TabelaTextos.h"
#include "TextosMonitor.h"
#include "modInternacional.h"
#include "modRegistry.h"
#include "modRenomear.h"

#include <QRegularExpression>

using namespace modInternacional;
using modRenomear::LinhaRenomear;

namespace {

// A function that returns a value cannot use ASSERT, so a failed load is only reported here.
// Callers have to assert the pointer before they use it.
std::shared_ptr<const TabelaTextos> tabelaMonitor()
{
    QString erro;
    auto tabela = TextosMonitor::Tabela(&erro);
    EXPECT_TRUE(tabela) << erro.toStdString();
    return tabela;
}

// Adds nothing to its base and gives these tests a suite name. Several of them expect Portuguese
// texts without setting an offset, so they count on starting at 0.
class TextosTest : public AmbienteTextos
{
};

TEST(TabelaTextos, ReadsQuotedTextsWithEscapes)
{
    QString erro;
    // A row is a number, a tab and a quoted text. The sample mixes a comment, an empty line and
    // both kinds of line ending, and its second row uses the escapes for line breaks, tab and
    // backslash.
    const auto tabela = TabelaTextos::Ler(
        "# comment\n\n1\t\"  a \\\"b\\\" \"\n2\t\"x\\ny\\r\\n\\tz\\\\\"\r\n3\t\"\"\n", &erro);
    ASSERT_TRUE(tabela) << erro.toStdString();
    EXPECT_EQ(tabela->Texto(1), QStringLiteral("  a \"b\" "));
    EXPECT_EQ(tabela->Texto(2), QStringLiteral("x\ny\r\n\tz\\"));
    // Row 3 is present and empty, row 4 is absent. The optional keeps these two apart.
    EXPECT_EQ(tabela->Texto(3), QString());
    EXPECT_FALSE(tabela->Texto(4).has_value());
    // Linha and Ler must be inverses: a text with blanks at its ends, quotes, a line break and a
    // backslash is written as a row and read back unchanged.
    EXPECT_EQ(
        TabelaTextos::Ler(TabelaTextos::Linha(7, QStringLiteral(" \"q\"\r\n\\ ")).toUtf8(), &erro)
            ->Texto(7),
        QStringLiteral(" \"q\"\r\n\\ "));
}

TEST(TabelaTextos, RejectsMalformedLinesWithTheirNumber)
{
    // In order: no quotes, an id that is not a number, an id used twice, an unknown escape,
    // characters after the closing quote, and a blank in place of the tab.
    const char *ruins[] = { "1\tsem aspas\n", "x\t\"a\"\n", "1\t\"a\"\n1\t\"b\"\n", "1\t\"a\\q\"\n",
        "1\t\"a\"b\"\n", "1 \"a\"\n" };
    for (const char *ruim : ruins) {
        // Declared inside the loop so that a message left by one row cannot pass for the message
        // of the next.
        QString erro;
        EXPECT_FALSE(TabelaTextos::Ler(ruim, &erro).has_value()) << ruim;
        EXPECT_TRUE(erro.startsWith(QStringLiteral("line "))) << erro.toStdString();
    }
}

TEST_F(TextosTest, MonitorTableHoldsEveryPortugueseRowAndItsTranslations)
{
    const auto tabela = tabelaMonitor();
    ASSERT_TRUE(tabela);
    // Texts of our own beside the original table, in every language: the
    // embedded-file provider of the connection window and its label, the
    // failures of the automatic export and of the alarm mail, and the
    // refusal of a card whose facts could not be read in time, the
    // database connection lost and open again with the refusal meanwhile,
    // the automatic export's file that is one of the monitor's own, the
    // alert list's notices of passages kept at the station and a language
    // that could not be kept, a database without a table it records into,
    // and the refusal of a card the database could not decide.
    const QList<qint32> proprios { 3645, 3646, 2960, 2961, 2962, 2963, 2964, 2965, 2923, 2924, 2925,
        2926, 2930, 2931, 2932, 2933, 2934, 2935, 3647, 3648, 3649, 3650, 3651, 3652, 3653, 3654,
        3655, 3690, 3691 };
    // Holds the ids below 10000 that are not in the list above. The checks on its first and last
    // element also require Ids() to come in ascending order.
    QList<qint32> portugues;
    for (qint32 id : tabela->Ids()) {
        if (id < 10000 && !proprios.contains(id))
            portugues.append(id);
    }
    for (qint32 id : proprios) {
        for (qint32 deslocamento : { 0, 10000, 20000, 50000 })
            EXPECT_TRUE(tabela->Contem(id + deslocamento)) << id << "+" << deslocamento;
    }
    EXPECT_EQ(portugues.size(), 407);
    EXPECT_EQ(portugues.first(), 1);
    EXPECT_EQ(portugues.last(), 3644);
    for (qint32 id : portugues) {
        for (qint32 deslocamento : { 10000, 20000, 50000 }) {
            // Four translations are known to be absent: row 3619 has none of its three, and row
            // 3606 lacks only the Spanish one. Comparing for equality also fails if one of these
            // turns up, so adding it to the table means changing this line.
            const bool faltaPrevista = id == 3619 || (id == 3606 && deslocamento == 20000);
            EXPECT_EQ(tabela->Contem(id + deslocamento), !faltaPrevista)
                << id << "+" << deslocamento;
        }
    }
    // Row 3608 exists in Spanish only, as 23608, and has no Portuguese text to go with it.
    EXPECT_EQ(tabela->Texto(23608), QStringLiteral("Base de datos"));
    EXPECT_FALSE(tabela->Contem(3608));
    // 407 Portuguese rows, three translations of each less the four absent ones, the Spanish-only
    // row, and 29 own rows in four languages: 407 + 1221 - 4 + 1 + 116 = 1741.
    EXPECT_EQ(tabela->Tamanho(), 407 + 3 * 407 - 4 + 1 + 4 * proprios.size());
}

// The id is the Portuguese one and the offset is kept apart, since the loader adds it itself. The
// text is read as UTF-8.
struct CasoTexto
{
    qint32 id;
    qint32 deslocamento;
    const char *texto;
};

// Rows whose text is fixed in every language.
const CasoTexto kFixos[] = {
    { 1, 0, "Portaris - Monitoramento" },
    { 1, 10000, "Portaris - Monitoring" },
    { 1, 20000, "Portaris - Monitoreamento" },
    { 1, 50000, "Portaris - Monitorage" },
    { 4, 0, "Portaris" },
    { 4, 10000, "Portaris" },
    { 4, 20000, "Portaris" },
    { 4, 50000, "Portaris" },
    { 2233, 0, "Erro" },
    { 2233, 10000, "Error" },
    { 2233, 20000, "Error" },
    { 2233, 50000, "Erreur" },
    { 3403, 0, "Português" },
    { 3403, 10000, "Portuguese" },
    { 3403, 20000, "Português" },
    { 3403, 50000, "Portugais" },
    { 202, 0, "7" },
    { 2853, 0, "ACESSO_LIB:" },
    { 2853, 10000, "ACCESS_GRANTED" },
    { 2853, 20000, "ACCESO_LIB:" },
    { 2853, 50000, "ACCÈS_LIB:" },
    { 2612, 0, "    operador    " },
    { 2611, 0, "   Aguarde o   " },
    { 2003, 0,
        "Não foi possível localizar o banco de dados do Portaris.\n\nDigite o nome do servidor "
        "SQL:" },
    { 2235, 0,
        "Não foi possível instalar o arquivo 'Posteron.dll'!\r\nTenha certeza que seu perfil de "
        "usuário tenha permissão para instalar novos componentes do Windows." },
};

TEST_F(TextosTest, FixedRowsReadInEveryLanguage)
{
    for (const CasoTexto &caso : kFixos) {
        DefinirDeslocamento(caso.deslocamento);
        // An empty parameter list leaves the text as it stands in the table, with its blanks and
        // line breaks.
        EXPECT_EQ(CarregarTextoParametros(caso.id, {}), QString::fromUtf8(caso.texto))
            << caso.id << "+" << caso.deslocamento;
    }
}

// Debug lines start with a prefix that names their kind in each language.
TEST_F(TextosTest, DebugPrefixesFollowTheLanguage)
{
    const auto tabela = tabelaMonitor();
    ASSERT_TRUE(tabela);
    const struct
    {
        qint32 deslocamento;
        // The position in the list is what links the languages, so all four lists need the same
        // order and the same length.
        QStringList prefixos;
    } idiomas[] = {
        { 0,
            { QStringLiteral("ERRO:"), QStringLiteral("RETRY:"), QStringLiteral("ACESSO_NEG:"),
                QStringLiteral("ACESSO_LIB:") } },
        { 10000,
            { QStringLiteral("ERROR:"), QStringLiteral("RETRY:"), QStringLiteral("ACCESS_DENIED:"),
                QStringLiteral("ACCESS_GRANTED") } },
        { 20000,
            { QStringLiteral("ERROR:"), QStringLiteral("RETRY:"), QStringLiteral("ACCESO_NEG:"),
                QStringLiteral("ACCESO_LIB:") } },
        { 50000,
            { QStringLiteral("ERREUR:"), QStringLiteral("RÉESSAYER:"), QStringLiteral("ACCÈS_REF:"),
                QStringLiteral("ACCÈS_LIB:") } },
    };
    const QStringList portugues = idiomas[0].prefixos;
    for (qint32 id : tabela->Ids()) {
        if (id >= 10000)
            continue;
        // Safe to dereference, because the id was just listed by the table itself.
        const QString pt = *tabela->Texto(id);
        for (qsizetype p = 0; p < portugues.size(); ++p) {
            if (!pt.startsWith(portugues[p]))
                continue;
            // Row 2853 starts with "ACESSO_LIB:", which is position 3, so 12853 must start with
            // "ACCESS_GRANTED" and 52853 with "ACCÈS_LIB:". A row that has no Portuguese prefix is
            // not checked.
            for (const auto &idioma : idiomas) {
                const auto texto = tabela->Texto(id + idioma.deslocamento);
                ASSERT_TRUE(texto) << id;
                EXPECT_TRUE(texto->startsWith(idioma.prefixos[p]))
                    << id << " " << texto->toStdString();
            }
        }
    }
}

// Texts sent to a terminal display fill the same columns in every language,
// and every text keeps its placeholders and its kinds of line break.
TEST_F(TextosTest, TranslationsKeepWidthsPlaceholdersAndBreaks)
{
    const auto tabela = tabelaMonitor();
    ASSERT_TRUE(tabela);
    // Ids of the texts for the display. A new text of that kind has to be added here, or its width
    // goes unchecked.
    const qint32 mostrador[] = { 1227, 1228, 2602, 2603, 2604, 2605, 2606, 2607, 2608, 2611, 2612,
        2613, 2614, 2885, 2886 };
    for (qint32 id : tabela->Ids()) {
        if (id >= 10000)
            continue;
        const QString pt = *tabela->Texto(id);
        for (qint32 d : { 10000, 20000, 50000 }) {
            const auto outro = tabela->Texto(id + d);
            // Absent translations are passed over here; which ones may be absent is settled in the
            // test that counts the rows.
            if (!outro)
                continue;
            if (std::find(std::begin(mostrador), std::end(mostrador), id) != std::end(mostrador)) {
                // Row 2612 has 16 characters with its padding blanks, so each translation must
                // have 16 too. The blanks count as part of the text.
                EXPECT_EQ(outro->size(), pt.size()) << id + d;
            }
            // Only the number of each mark is compared, so a translation may move |2 before |1.
            // Carriage return and line feed are counted apart, which catches a "\r\n" turned into
            // "\n".
            for (const char *marca : { "|1", "|2", "|3", "\r", "\n" })
                EXPECT_EQ(outro->count(QLatin1String(marca)), pt.count(QLatin1String(marca)))
                    << id + d << marca;
        }
    }
}

TEST_F(TextosTest, LoadingAddsTheOffsetOfTheLanguage)
{
    // The offset is worked out first and set by a separate call. DeslocamentoDe alone does not
    // change what is loaded.
    DefinirDeslocamento(DeslocamentoDe(Idioma::Ingles));
    EXPECT_EQ(DeslocamentoIdioma(), 10000);
    EXPECT_EQ(CarregarTexto(2004), QStringLiteral("Server"));
    DefinirDeslocamento(DeslocamentoDe(Idioma::Espanhol));
    EXPECT_EQ(CarregarTexto(2004), QStringLiteral("Servidor"));
    DefinirDeslocamento(DeslocamentoDe(Idioma::Frances));
    EXPECT_EQ(CarregarTexto(2004), QStringLiteral("Serveur"));
    DefinirPerfil(PerfilCliente);
    // The offset of a language also depends on the profile: English goes from 10000 to 35000 under
    // PerfilCliente. An offset obtained before the profile changes would belong to the old one.
    EXPECT_EQ(DeslocamentoDe(Idioma::Ingles), 35000);
}

TEST_F(TextosTest, CarregarTextoRemovesAcceleratorsOnlyWhenAPairRenames)
{
    EXPECT_EQ(CarregarTexto(1201), QStringLiteral("&Arquivo"));
    modRenomear::CarregarRenomear({ { 1, QStringLiteral("Zarvo"), QStringLiteral("Coletor") } });
    // Only the matched word is replaced, so the plural ending stays and gives "Coletors". The row
    // below has no match and keeps its accelerator mark.
    EXPECT_EQ(CarregarTexto(1202), QStringLiteral("Coletors"));
    EXPECT_EQ(CarregarTexto(1201), QStringLiteral("&Arquivo"));
    // Texts loaded with parameters do not go through the rename pairs, so "Zarvo" remains although
    // a pair for it is loaded.
    EXPECT_EQ(CarregarTextoParametros(206, { QStringLiteral("|1"), QStringLiteral("3") }),
        QStringLiteral("Erro comunicando com o Zarvo 3!"))
        << "placeholders are not renamed";
}

TEST_F(TextosTest, AMissingTranslationFallsBackToPortuguese)
{
    DefinirDeslocamento(10000);
    // Neither 13619 nor any other translation of this row exists, so the loader goes back to 3619.
    EXPECT_EQ(CarregarTexto(3619), QStringLiteral("Zarvos conectando aguarde..."));
    DefinirDeslocamento(20000);
    // Only the Spanish row 23606 is absent, so the fallback is decided for each text and not for a
    // whole language.
    EXPECT_EQ(CarregarTexto(3606), QStringLiteral("Servidor SQL:"));
}

TEST_F(TextosTest, ANumberWithoutAnyTextIsTheCallersFailure)
{
    DefinirDeslocamento(50000);
    // Neither 53620 nor 3620 has a text, so the fallback finds nothing either. CarregarTexto
    // throws where TentarCarregarTexto returns an empty optional, which suits callers that can do
    // without the text.
    EXPECT_THROW(CarregarTexto(3620), TextoInexistente);
    EXPECT_THROW(CarregarTextoParametros(9999, {}), TextoInexistente);
    EXPECT_FALSE(TentarCarregarTexto(3620).has_value());
    try {
        CarregarTexto(3621);
    } catch (const TextoInexistente &e) {
        // The exception carries the number the caller asked for, without the offset: 3621 and not
        // 53621.
        EXPECT_EQ(e.id(), 3621);
    }
}

TEST_F(TextosTest, PlaceholdersAreReplacedPairAfterPair)
{
    // The list is flat, with each placeholder followed by its value. Pairs are applied in list
    // order over the whole text.
    EXPECT_EQ(CarregarTextoParametros(2900,
                  { QStringLiteral("|1"), QStringLiteral("ana"), QStringLiteral("|2"),
                      QStringLiteral("Portaria") }),
        QStringLiteral("Portaris -> ana - Acesso liberado para o local [Portaria]"));
    // A value holding a later placeholder is replaced again by that pair.
    EXPECT_EQ(CarregarTextoParametros(2900,
                  { QStringLiteral("|1"), QStringLiteral("<|2>"), QStringLiteral("|2"),
                      QStringLiteral("X") }),
        QStringLiteral("Portaris -> <X> - Acesso liberado para o local [X]"));
    // The third element is a placeholder without a value, so only the pair before it is applied.
    EXPECT_EQ(CarregarTextoParametros(
                  2403, { QStringLiteral("|1"), QStringLiteral("6.3.7"), QStringLiteral("|2") }),
        QStringLiteral("O Portaris foi atualizado para a versão 6.3.7 com sucesso!"))
        << "an odd element is ignored";
    // With one element there is no complete pair, and the placeholder stays visible in the result.
    EXPECT_EQ(CarregarTextoParametros(2403, { QStringLiteral("|1") }),
        QStringLiteral("O Portaris foi atualizado para a versão |1 com sucesso!"));
    EXPECT_EQ(CarregarTextoParametros(2403, { QStringLiteral("|A"), QStringLiteral("x") })
                  .contains(QStringLiteral("|1")),
        true)
        << "placeholders compare with case";
}

TEST_F(TextosTest, TheStoredLanguageDecidesTheOffset)
{
    // Nothing has been stored yet. The empty result lets a caller tell this apart from a stored
    // choice of Portuguese.
    EXPECT_FALSE(IdiomaGravado().has_value());
    ASSERT_TRUE(GravarIdioma(Idioma::Frances));
    EXPECT_EQ(IdiomaGravado(), Idioma::Frances);
    // Writes over the stored language directly in the registry, with a number that stands for no
    // language. The result must be empty again and not French or a default.
    ASSERT_TRUE(modRegistry::GravarRegistro(modRegistry::HKEY_LOCAL_MACHINE,
        QString::fromLatin1(modRegistry::kChavePortaris), QStringLiteral("Idioma"),
        QStringLiteral("5")));
    EXPECT_FALSE(IdiomaGravado().has_value());
}

TEST(IdNumerico, ReadsTagsAsTheWindowsWrittenThem)
{
    EXPECT_EQ(IdNumerico(QStringLiteral("11802")), 11802);
    EXPECT_EQ(IdNumerico(QStringLiteral(" 42 ")), 42);
    EXPECT_EQ(IdNumerico(QStringLiteral("+7")), 7);
    // A half goes to the nearest even number, so 12.5 gives 12 while 13.5 gives 14. Ordinary
    // rounding up would give 13 for the first.
    EXPECT_EQ(IdNumerico(QStringLiteral("12.5")), 12);
    EXPECT_EQ(IdNumerico(QStringLiteral("13.5")), 14);
    EXPECT_FALSE(IdNumerico(QString()).has_value());
    EXPECT_FALSE(IdNumerico(QStringLiteral("abc")).has_value());
    // Digits followed by anything else are refused as a whole; the leading 12 is not used.
    EXPECT_FALSE(IdNumerico(QStringLiteral("12a")).has_value());
    // Larger than 2147483647, the limit of a signed 32-bit id. It must be refused and not wrapped
    // to some other number.
    EXPECT_FALSE(IdNumerico(QStringLiteral("99999999999")).has_value());
}

struct CasoRenomear
{
    // Becomes the last part of the test's name, so it has to be unique and may hold only letters,
    // digits and underscores.
    const char *nome;
    QList<LinhaRenomear> pares;
    QString texto;
    QString esperado;
};

class Renomeacao : public testing::TestWithParam<CasoRenomear>
{
protected:
    // The pairs stay loaded after a test ends. Without clearing them, the next test to load a text
    // would see its words renamed.
    void TearDown() override { modRenomear::CarregarRenomear({}); }
};

TEST_P(Renomeacao, RenamesAsAnInstallationWants)
{
    modRenomear::CarregarRenomear(GetParam().pares);
    EXPECT_EQ(modRenomear::RenomearTexto(GetParam().texto), GetParam().esperado);
}

const QString P(const char *s)
{
    // Read as UTF-8 so that accented words match whatever the system's locale is.
    return QString::fromUtf8(s);
}

// The search ignores accelerator marks, and a change drops them: "&Funcionários" becomes
// "Colaboradors". If the text ends up unchanged, the original comes back with its marks, even when
// a pair matched but renamed the word to itself. Each pair replaces one occurrence, without regard
// to case, and works on the result of the pair before it, so A becomes B and then C.
INSTANTIATE_TEST_SUITE_P(Casos, Renomeacao,
    testing::Values(
        CasoRenomear { "no_pairs_keeps_marks", {}, P("&Funcionários"), P("&Funcionários") },
        CasoRenomear { "match_drops_marks", { { 1, P("Funcionário"), P("Colaborador") } },
            P("&Funcionários"), P("Colaboradors") },
        CasoRenomear { "first_occurrence_without_case", { { 1, P("cartão"), P("crachá") } },
            P("Cartão e cartão"), P("crachá e cartão") },
        CasoRenomear { "pairs_in_order",
            { { 1, P("Empresa"), P("Unidade") }, { 2, P("Cartão"), P("Crachá") } },
            P("Cartão da Empresa"), P("Crachá da Unidade") },
        CasoRenomear { "later_pair_sees_earlier", { { 1, P("A"), P("B") }, { 2, P("B"), P("C") } },
            P("A"), P("C") },
        CasoRenomear {
            "no_match_keeps_marks", { { 1, P("Zarvo"), P("Coletor") } }, P("&Sair"), P("&Sair") },
        CasoRenomear {
            "pair_to_itself_keeps_marks", { { 1, P("Sair"), P("Sair") } }, P("&Sair"), P("&Sair") },
        CasoRenomear {
            "empty_word_renames_nothing", { { 1, P(""), P("X") } }, P("&Sair"), P("&Sair") }),
    [](const auto &caso) { return std::string(caso.param.nome); });

TEST(CarregarRenomear, StopsAtARowItCannotTakeAndKeepsTheOnesBefore)
{
    // The second row has no word to look for, so loading stops there and returns 1. The third row
    // is well formed but is never reached, which is why "Cartão" stays below while "Empresa" is
    // renamed.
    const int lidos = modRenomear::CarregarRenomear({ { 3, P("Empresa"), P("Unidade") },
        { 4, std::nullopt, P("X") }, { 5, P("Cartão"), P("Crachá") } });
    EXPECT_EQ(lidos, 1);
    ASSERT_EQ(modRenomear::colRenomear().size(), 1);
    // The code is kept as text, so the number 3 becomes "3".
    EXPECT_EQ(modRenomear::colRenomear().first().first, QStringLiteral("3"));
    EXPECT_EQ(modRenomear::RenomearTexto(P("Cartão da Empresa")), P("Cartão da Unidade"));
    // The second row repeats code 1 and stops the load, leaving the first row in place.
    EXPECT_EQ(modRenomear::CarregarRenomear({ { 1, P("a"), P("b") }, { 1, P("c"), P("d") } }), 1)
        << "repeated code";
    // The second argument reports a failure that ended the reading of the rows; the row received
    // before it still counts. Code 1 was loaded by the call above and is accepted again, so each
    // call starts with an empty list.
    EXPECT_EQ(
        modRenomear::CarregarRenomear({ { 1, P("a"), P("b") } }, QStringLiteral("connection lost")),
        1);
    // This test has no fixture to clean up after it, so it empties the shared list itself.
    modRenomear::CarregarRenomear({});
    EXPECT_TRUE(modRenomear::colRenomear().isEmpty());
}

} // namespace
