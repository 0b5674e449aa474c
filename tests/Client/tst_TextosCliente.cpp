/*
 * Checks the administration program's text table in four languages, where a translation sits at
 * its Portuguese id plus a fixed offset per language. One group of tests compares the table with
 * itself: every text translated except for the known gaps, and placeholders, breaks and marks
 * kept. Another reads known texts through the loaders, which follow the language offset set for
 * the run, a global state that the fixture puts back after each test. The last group scans the
 * program's sources for the ids they load, adds those that come from profile structures, and looks
 * each one up in every language.
 */
#include "../CaminhoConstruido.h"
#include "../settings/AmbienteTeste.h"
#include "TextosCliente.h"
#include "modDataBaseConexao.h"
#include "modGlobal.h"
#include "modInternacional.h"
#include "modRenomear.h"

#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>

using namespace modInternacional;

namespace {

// Offsets added to a Portuguese id: text 13634 is 33634 in Spanish, 48634 in English and 63634 in
// French. Portuguese ids must stay below 20000, and the languages 15000 apart, or the ranges would
// run into each other.
constexpr qint32 kEspanhol = 20000;
constexpr qint32 kIngles = 35000;
constexpr qint32 kFrances = 50000;
// The translations only. Portuguese has offset 0 and is added by hand where a test needs all four
// languages.
constexpr qint32 kTraducoes[] = { kEspanhol, kIngles, kFrances };
// The last text of the original table is 13780; the database-file texts of
// the connection window, the refusal of a stale save, the terminal's
// admitted address, the card ranges and the question before the only
// operator is deleted follow it, the terminals a template send could not
// reach, the file dialogs' and the database log's words, and the words of
// the report's page file and the temporary folder (one this user may not
// write in too), the places a disk refused a write, a language that could
// not be kept, a save the disk refused, one another station or the
// file-size limit held up, and one whose session the server ended.
constexpr qint32 kUltimoPortugues = 13867;

// The Spanish table lacks 1324 to 1338, as the original one does; they show
// in Portuguese. The audit layouts' labels are Portuguese only in every
// language, as the audit reports run in Portuguese only.
bool faltaPrevista(qint32 id, qint32 deslocamento)
{
    // These ids are expected to be missing at all three offsets. An id that gains a translation
    // has to leave this list, because the completeness test fails on an unexpected translation as
    // well as on a missing one.
    static const QSet<qint32> soPortugues { 1325, 1327, 1328, 1329, 1345, 1350, 1352 };
    // The range counts for Spanish alone: 1324 has no text at 21324 but has one at 36324. An id
    // such as 1325 is in both conditions and so is missing everywhere.
    return (deslocamento == kEspanhol && id >= 1324 && id <= 1338) || soPortugues.contains(id);
}

std::shared_ptr<const TabelaTextos> tabelaCliente()
{
    QString erro;
    auto tabela = TextosCliente::Tabela(&erro);
    // ASSERT cannot be used in a function that returns a value, so a failed load is recorded here
    // and a null pointer returned. The callers stop on it with their own ASSERT_TRUE.
    EXPECT_TRUE(tabela) << erro.toStdString();
    return tabela;
}

QList<qint32> idsPortugueses(const TabelaTextos &tabela)
{
    QList<qint32> ids;
    // The order of Ids() is kept, and the completeness test reads first() and last() as the lowest
    // and highest id. Its range check therefore depends on the ids coming in ascending order.
    for (qint32 id : tabela.Ids()) {
        if (id < kEspanhol)
            ids.append(id);
    }
    return ids;
}

QString U(const char *texto)
{
    return QString::fromUtf8(texto);
}

// The table of the run, Portuguese and no renaming pairs; put back afterwards.
class TextosClienteTest : public AmbienteTeste
{
protected:
    // The base prepares its environment first; the table, offset and renaming pairs are then set
    // on top of it. All three are shared by the whole process, so a test must not rely on what an
    // earlier one left.
    void SetUp() override
    {
        AmbienteTeste::SetUp();
        QString erro;
        ASSERT_TRUE(TextosCliente::Instalar(&erro)) << erro.toStdString();
        DefinirDeslocamento(0);
        modRenomear::CarregarRenomear({});
    }

    // Runs in the reverse order of SetUp: the language and the renaming pairs go back to neutral
    // before the base takes its environment down.
    void TearDown() override
    {
        DefinirDeslocamento(0);
        modRenomear::CarregarRenomear({});
        AmbienteTeste::TearDown();
    }
};

TEST_F(TextosClienteTest, EveryPortugueseTextHasItsThreeTranslations)
{
    const auto tabela = tabelaCliente();
    ASSERT_TRUE(tabela);
    const QList<qint32> portugues = idsPortugueses(*tabela);
    ASSERT_FALSE(portugues.isEmpty());
    EXPECT_GE(portugues.first(), 1);
    EXPECT_LE(portugues.last(), kUltimoPortugues);
    for (qint32 id : portugues) {
        // Compares both ways. With 1324 the Spanish id 21324 must be absent, while 36324 and 51324
        // must be present; a translation where a gap is listed fails just like a missing one.
        for (qint32 d : kTraducoes)
            EXPECT_EQ(tabela->Contem(id + d), !faltaPrevista(id, d)) << id << "+" << d;
    }
    // Nothing in a language without its Portuguese text.
    for (qint32 id : tabela->Ids()) {
        if (id < kEspanhol)
            continue;
        // The highest offset is tried first, since a French id is also above the other two limits.
        // For 48634 the result is 35000, which leads back to the Portuguese 13634.
        const qint32 d = id >= kFrances ? kFrances : id >= kIngles ? kIngles : kEspanhol;
        EXPECT_TRUE(tabela->Contem(id - d)) << id;
    }
    // The id the language window's profile names are all there.
    const PerfilIdiomas &p = PerfilCliente;
    // These ids live in a structure and not in a loader call, so the source scan further down
    // cannot find them by itself.
    for (qint32 id : { p.textoTitulo, p.textoIdioma, p.textoPortugues, p.textoEspanhol,
             p.textoIngles, p.textoFrances, p.textoOK, p.textoCancelar, p.textoReiniciar,
             p.textoTituloReiniciar, p.textoNaoGuardado })
        EXPECT_TRUE(tabela->Contem(id)) << id;
}

// A translation that drops a placeholder, a line break, an accelerator mark or
// a no-break space shows a broken text in that language only.
TEST_F(TextosClienteTest, TranslationsKeepPlaceholdersBreaksMarksAndSpecialBlanks)
{
    const auto tabela = tabelaCliente();
    ASSERT_TRUE(tabela);
    // Carriage return and line feed are counted apart, so a translation that uses a bare line feed
    // where the Portuguese has both is caught. The no-break space is listed because it looks like
    // an ordinary blank in an editor.
    const QStringList marcas { QStringLiteral("|1"), QStringLiteral("|2"), QStringLiteral("|3"),
        QStringLiteral("|4"), QStringLiteral("\r"), QStringLiteral("\n"), QStringLiteral("&"),
        QString(QChar(0x00A0)) };
    for (qint32 id : idsPortugueses(*tabela)) {
        const QString pt = *tabela->Texto(id);
        for (qint32 d : kTraducoes) {
            // Missing translations are skipped here; whether they may be missing is settled by the
            // completeness test. Counting the marks, not comparing their positions, leaves a
            // translation free to reorder its placeholders.
            const auto outro = tabela->Texto(id + d);
            if (!outro)
                continue;
            for (const QString &marca : marcas)
                EXPECT_EQ(outro->count(marca), pt.count(marca))
                    << id + d << " " << marca.toStdString() << " " << outro->toStdString();
        }
    }
}

// One text as it must come out of the loader. The name becomes part of the test's name, where
// gtest accepts letters, digits and underscores only, and must not occur twice.
struct CasoTexto
{
    const char *nome;
    qint32 id;
    qint32 deslocamento;
    const char *texto;
};

// Takes the installed table and the neutral language from TextosClienteTest and adds the
// parameter, so each row is a test with its own SetUp and TearDown.
class TextoConhecido : public TextosClienteTest, public testing::WithParamInterface<CasoTexto>
{
};

TEST_P(TextoConhecido, ReadsAsTheProgramShowsIt)
{
    // The id stays the Portuguese one; the offset set here makes the loader pick the language.
    DefinirDeslocamento(GetParam().deslocamento);
    EXPECT_EQ(CarregarTexto(GetParam().id), U(GetParam().texto));
}

// The rows pin what is easily lost when the table is edited: blanks and no-break spaces at the
// end, doubled quotes, and the two kinds of line break. The Spanish rows for 1324 and 1338, both
// ends of the gap, expect the Portuguese text, so the loader falls back when a translation is
// missing. The English row for 1324 shows that the gap does not reach the other languages.
INSTANTIATE_TEST_SUITE_P(Casos, TextoConhecido,
    testing::Values(CasoTexto { "product_name", 1, 0, "Portaris" },
        CasoTexto { "version_caption", 13634, 0, "Cliente Versão" },
        CasoTexto { "version_caption_english", 13634, kIngles, "Client Version" },
        CasoTexto { "error_english", 6801, kIngles, "Error" },
        CasoTexto { "warning_english", 6802, kIngles, "Warning" },
        CasoTexto { "english_is_named_english", 11806, kIngles, "English" },
        CasoTexto { "jpeg_check_english", 7001, kIngles,
            "Could not install the file 'ijl11.dll'!\r\nPlease contact support." },
        CasoTexto { "language_window", 11801, 0, "Selecione o idioma do Portaris" },
        CasoTexto { "restart_message", 11805, 0,
            "Você tem que reiniciar o programa para que as alterações tenham efeito." },
        CasoTexto { "menu_entry", 3002, 0, "&Arquivo" },
        CasoTexto { "version_label", 5601, 0, "Versão: " },
        CasoTexto { "grid_caption", 1348, 0, "Atualizar" },
        CasoTexto {
            "spanish_gap_in_portuguese", 1324, kEspanhol, "Relatório de trilhas de auditoria " },
        CasoTexto { "spanish_gap_end_in_portuguese", 1338, kEspanhol,
            "Local sem permissão e Fora da faixa de horário" },
        CasoTexto { "gap_is_spanish_only", 1324, kIngles, "Audit trail report " },
        CasoTexto { "all_without_its_dot_english", 2420, kIngles, "All." },
        CasoTexto { "all_without_its_dot_french", 2420, kFrances, "Tous." },
        CasoTexto { "employee_letter_english", 4608, kIngles, "H" },
        CasoTexto { "export_header_company", 13579, kIngles, "Company" },
        CasoTexto { "export_header_name", 8808, kIngles, "Name" },
        CasoTexto { "export_header_control", 13721, kIngles, "Control" },
        CasoTexto { "export_header_from", 12006, kIngles, "From" },
        CasoTexto { "export_header_to", 12007, kIngles, "To" },
        CasoTexto { "doubled_quotes_and_line_feed", 1283, 0,
            "Esse funcionário é o único cadastrado como \"\"Administrador\"\" do sistema.\n"
            "Cadastre outro funcionário com essa permissão se você deseja tirá-la dele!" },
        CasoTexto { "purge_question_line_feeds", 3210, 0,
            "no período de |1 a |2.\nOs registros excluídos não poderão ser recuperados!\n"
            "Confirma a exclusão?" },
        CasoTexto { "collection_summary_crlf", 3091, 0,
            "Os bilhetes foram salvos com sucesso!\r\n\r\nBilhetes Salvos: |1\r\nBilhetes "
            "coletados: |2\r\nBilhetes não associados: |3\r\nZarvos não cadastrados: |4" },
        CasoTexto { "no_break_space_at_the_end", 13536, 0, "Confirmar Senha\u00a0" },
        CasoTexto { "no_break_space_in_a_double_blank", 13518, 0,
            "Troca periódica de senhas\u00a0 em quantos dias:" },
        CasoTexto { "no_break_space_at_the_end_of_a_label", 13519, 0,
            "Não repetição das últimas senhas:\u00a0" },
        CasoTexto { "no_break_spaces_around_words", 13531, 0,
            "Liberação\u00a0através do\u00a0monitoramento" }),
    [](const auto &caso) { return std::string(caso.param.nome); });

TEST_F(TextosClienteTest, PlaceholdersAreFilledInTheLanguageOfTheRun)
{
    // The list alternates a placeholder and its value: |1 is replaced by 15. The same list serves
    // two languages, as the values do not depend on the text.
    const QStringList quinze { QStringLiteral("|1"), QStringLiteral("15") };
    EXPECT_EQ(
        CarregarTextoParametros(2677, quinze), U("O tempo da função deve estar entre 1 e 15!"));
    DefinirDeslocamento(kIngles);
    EXPECT_EQ(
        CarregarTextoParametros(2677, quinze), U("The function time must be between 1 and 15!"));
    DefinirDeslocamento(kEspanhol);
    EXPECT_EQ(CarregarTextoParametros(1503, { QStringLiteral("|1"), QStringLiteral("100") }),
        U("¡No es posible incluir otro horario para la sirena!\nYa se alcanzó el límite de 100 "
          "horarios."));
}

TEST_F(TextosClienteTest, MessageBoxesAreTitledWithTheVersionAndTheirKind)
{
    // The kind is added after this common part, and a question adds nothing. Both the version
    // caption and the word for the kind follow the language. The row with 0x134 must give the same
    // ending as plain vbExclamation, so the value cannot simply be compared as a whole.
    EXPECT_EQ(modGlobal::TituloVersao(), U("Portaris - Cliente Versão: 6.3.7"));
    const struct
    {
        qint32 deslocamento;
        qint32 botoes;
        const char *titulo;
    } casos[] = {
        { 0, modGlobal::vbExclamation, "Portaris - Cliente Versão: 6.3.7 - Aviso" },
        { 0, 0x134, "Portaris - Cliente Versão: 6.3.7 - Aviso" },
        { 0, modGlobal::vbCritical, "Portaris - Cliente Versão: 6.3.7 - Erro" },
        { 0, modGlobal::vbQuestion, "Portaris - Cliente Versão: 6.3.7" },
        { kIngles, modGlobal::vbExclamation, "Portaris - Client Version: 6.3.7 - Warning" },
        { kFrances, modGlobal::vbCritical, "Portaris - Version du client: 6.3.7 - Erreur" },
    };
    for (const auto &caso : casos) {
        DefinirDeslocamento(caso.deslocamento);
        // The box records every request made to it. Emptying it lets the count of 1 and first()
        // below speak for this row alone.
        caixa->pedidos.clear();
        modGlobal::ExibirMensagem(QStringLiteral("x"), caso.botoes, std::nullopt, {}, -1);
        ASSERT_EQ(caixa->pedidos.size(), 1);
        EXPECT_EQ(caixa->pedidos.first().titulo, U(caso.titulo)) << caso.botoes;
    }
}

// The employee export puts these texts between single quotes inside its SQL;
// one quote would break the statement in that language.
TEST_F(TextosClienteTest, TextsPutInsideSqlLiteralsHoldNoQuote)
{
    const auto tabela = tabelaCliente();
    ASSERT_TRUE(tabela);
    // Offset 0 brings the Portuguese text in, which kTraducoes would leave out. All sixteen texts
    // must exist, because the check for the quote reads the text itself.
    for (qint32 id : { 13716, 13717, 13718, 13719 }) {
        for (qint32 d : { 0, kEspanhol, kIngles, kFrances }) {
            const auto texto = tabela->Texto(id + d);
            ASSERT_TRUE(texto) << id + d;
            EXPECT_FALSE(texto->contains(QLatin1Char('\''))) << id + d;
        }
    }
    // The blank at the end belongs to the text and must not be trimmed.
    EXPECT_EQ(tabela->Texto(13716 + kEspanhol), QStringLiteral("Controlado "));
}

// --- The ids the administration program's code loads -----------------------

// Every way the code names a text by number: the loaders, the title helper's
// fallback loader, a control's tag set in code, and a tag in a designer file.
QSet<qint32> idsCarregados(const QString &codigo)
{
    // Compiled once and kept for all files. Each pattern captures digits written in the code, so
    // an id held in a variable or a field is not found. A new function that loads texts has to be
    // added to the first pattern, or its ids go unchecked without any failure.
    static const QRegularExpression padroes[] = {
        QRegularExpression(QStringLiteral("\\b(?:CarregarTexto|TentarCarregarTexto|"
                                          "CarregarTextoParametros|ProcurarTexto|textoOu)"
                                          "\\s*\\(\\s*(\\d+)")),
        QRegularExpression(QStringLiteral("\\bDefinirTag\\s*\\([^;]*?,\\s*(\\d+)\\s*\\)")),
        QRegularExpression(QStringLiteral("kPropriedadeTag\\s*,\\s*(?:QVariant\\s*\\(\\s*)?"
                                          "(?:QStringLiteral\\s*\\(\\s*)?\"?(\\d+)")),
        QRegularExpression(QStringLiteral("<property\\s+name=\"tag\"[^>]*>\\s*<(?:string|"
                                          "number)>\\s*(\\d+)\\s*<")),
    };
    // A set, because the same id is often loaded in several places and is to be looked up once.
    QSet<qint32> ids;
    for (const QRegularExpression &padrao : padroes) {
        // Group 1 holds the number in all four patterns, which lets one loop serve them; a new
        // pattern must keep its number in that group.
        for (auto it = padrao.globalMatch(codigo); it.hasNext();)
            ids.insert(it.next().captured(1).toInt());
    }
    return ids;
}

// Guards the scan itself. A pattern that stopped matching would make the test over the whole
// program pass with fewer ids. The last row has names instead of numbers and must give an empty
// set.
TEST(IdsCarregados, FindsEveryFormOfLoadingAText)
{
    const struct
    {
        const char *codigo;
        QList<qint32> ids;
    } casos[] = {
        { "x = modInternacional::CarregarTexto(7001);", { 7001 } },
        { "CarregarTextoParametros( 2677, { \"|1\", \"15\" })", { 2677 } },
        { "TentarCarregarTexto(11805).value_or(x); textoOu(6801, \"Erro\")", { 11805, 6801 } },
        { "modInternacional::DefinirTag(*ui->lblVersao, 5601);", { 5601 } },
        { "botao->setProperty(modInternacional::kPropriedadeTag, QStringLiteral(\"8\"));", { 8 } },
        { "<property name=\"tag\" stdset=\"0\">\n <string>11802</string>", { 11802 } },
        { "CarregarTexto(id); DefinirTag(*this, p.textoTitulo);", {} },
    };
    for (const auto &caso : casos) {
        // Compared as sets, so the order in which the patterns find the ids does not matter.
        const QSet<qint32> esperado(caso.ids.begin(), caso.ids.end());
        EXPECT_EQ(idsCarregados(QString::fromUtf8(caso.codigo)), esperado) << caso.codigo;
    }
}

// Where each id is loaded, for the failure message.
QMap<qint32, QString> idsDoPrograma()
{
    const QString raiz = portaris::teste::CaminhoConstruido(PORTARIS_SOURCE_DIR);
    // The one file outside the Client folder that is scanned. Another shared file that loads
    // client texts has to be listed here by hand.
    QStringList arquivos { raiz + QStringLiteral("/shared/modGlobal.cpp") };
    // Goes through the subfolders too, and takes the designer files as well, since a control's tag
    // may be set there and nowhere in the code.
    QDirIterator it(raiz + QStringLiteral("/Client"),
        { QStringLiteral("*.cpp"), QStringLiteral("*.h"), QStringLiteral("*.ui") }, QDir::Files,
        QDirIterator::Subdirectories);
    while (it.hasNext())
        arquivos.append(it.next());
    QMap<qint32, QString> ids;
    for (const QString &caminho : arquivos) {
        QFile arquivo(caminho);
        // A file that does not open is reported and the scan goes on; reading it then yields no
        // ids, so the failure recorded here is what shows the gap.
        EXPECT_TRUE(arquivo.open(QIODevice::ReadOnly)) << caminho.toStdString();
        // A later file replaces an earlier one under the same id, so the message names one place
        // and not all of them. Skipping the root's length plus 1 drops the slash as well, leaving
        // a path such as Client/x.cpp.
        for (qint32 id : idsCarregados(QString::fromUtf8(arquivo.readAll())))
            ids.insert(id, caminho.mid(raiz.size() + 1));
    }
    // The windows for the language and the connection take their ids from profiles, and the code
    // there reads p.textoTitulo or the like, which the patterns pass over. Their ids are therefore
    // added field by field, and a new field has to be added here too.
    const PerfilIdiomas &p = PerfilCliente;
    for (qint32 id :
        { p.textoTitulo, p.textoIdioma, p.textoPortugues, p.textoEspanhol, p.textoIngles,
            p.textoFrances, p.textoOK, p.textoCancelar, p.textoReiniciar, p.textoTituloReiniciar })
        ids.insert(id, QStringLiteral("the language window"));
    const modDataBase::PerfilConexao &c = modDataBase::PerfilConexaoCliente;
    QList<qint32> conexao { c.textoTitulo, c.textoServidor, c.textoUsuario, c.textoSenha,
        c.textoProvedor, c.textoOK, c.textoCancelar, c.textoArquivoBanco, c.servidorVazio.texto,
        c.servidorVazio.titulo, c.servidorInvalido.texto, c.servidorInvalido.titulo,
        c.erroAbertura.texto, c.provedorAusente.texto };
    // The provider list is walked, so a new provider brings its text into the check without a
    // change here.
    for (const modDataBase::ProvedorConexao &linha : c.provedores)
        conexao.append(linha.idTexto);
    for (qint32 id : conexao)
        ids.insert(id, QStringLiteral("the database connection window"));
    return ids;
}

TEST(TextosCliente, EveryIdTheProgramLoadsHasEveryLanguage)
{
    const auto tabela = tabelaCliente();
    ASSERT_TRUE(tabela);
    const QMap<qint32, QString> ids = idsDoPrograma();
    // Without this a wrong source path or a broken pattern would leave few ids or none, and the
    // loop below would pass having checked next to nothing. 13634 is a text that the program's
    // code is known to load.
    ASSERT_TRUE(ids.contains(13634)) << "the version caption's loader was not found";
    for (auto it = ids.cbegin(); it != ids.cend(); ++it) {
        EXPECT_TRUE(tabela->Contem(it.key()))
            << "text " << it.key() << " loaded in " << it.value().toStdString()
            << " has no Portuguese text";
        for (qint32 d : kTraducoes) {
            // A known gap is passed over without being required to exist; the completeness test is
            // the one that holds the list of gaps to the table.
            if (faltaPrevista(it.key(), d))
                continue;
            EXPECT_TRUE(tabela->Contem(it.key() + d))
                << "text " << it.key() << " loaded in " << it.value().toStdString()
                << " lacks its translation at +" << d;
        }
    }
}

} // namespace
