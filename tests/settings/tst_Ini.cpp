/*
 * Checks how settings files are written to disk and how INI text is read, changed and turned into
 * terminal switches. The first two tests make the system refuse a write at different moments and
 * require the old content to survive; they work in temporary folders of their own. The others
 * mostly place a file in the test's program folder, then read it through IniFile or through
 * modINI, which finds the file there by itself. Tables of cases hold the reading rules and the
 * number rules, one test per row.
 */
#include "AmbienteTeste.h"

#include "../LimitesDeDisco.h"

#include "AnsiCodePage.h"
#include "IniFile.h"
#include "modINI.h"

#include <EscritaInteira.h>
#include <FileLock.h>

#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <optional>
#include <unistd.h>

using platform::IniFile;

namespace {

class IniTest : public AmbienteTeste
{
protected:
    // Replaces the whole file, so a test may call it repeatedly to move from one content to the
    // next. The file is closed on return, which puts the bytes on disk before the code under test
    // opens it.
    void escrever(const QByteArray &conteudo, const QString &nome = QStringLiteral("PORTARIS.INI"))
    {
        QFile arquivo(QDir(home()).filePath(nome));
        ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
        arquivo.write(conteudo);
    }

    // Returns the raw bytes, without text mode or decoding, so line ends and code page can be
    // compared exactly. A file that cannot be opened gives the same empty result as an empty one.
    QByteArray conteudo() const
    {
        QFile arquivo(QDir(home()).filePath(QStringLiteral("PORTARIS.INI")));
        return arquivo.open(QIODevice::ReadOnly) ? arquivo.readAll() : QByteArray();
    }
};

// A settings file whose new content the disk refuses (a file-size limit, a
// full folder) is said with the system's reason, and keeps its content: a
// buffered write the disk refused at the commit was taken for done, and the
// file was named empty or cut.
TEST(EscritaInteira, ASettingsFileTheDiskRefusesKeepsItsContentAndSaysWhy)
{
    QTemporaryDir raiz;
    const QByteArray novo(2000, 'n');
    const struct
    {
        const char *nome;
        int erro;
    } casos[] = { { "a file-size limit", EFBIG }, { "a full folder", ENOSPC } };
    QStringList semRoot;
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        const QString pasta = raiz.filePath(QString::fromLatin1(c.nome).replace(u' ', u'-'));
        std::optional<teste::PastaPequena> pequena;
        if (c.erro == ENOSPC) {
            // Mounting may be denied; the case is then noted and left out while the other one
            // still runs, and the test ends as skipped instead of passing silently.
            pequena.emplace(pasta, 64);
            if (!pequena->montada()) {
                semRoot << QString::fromLatin1(c.nome);
                continue;
            }
        } else {
            ASSERT_TRUE(QDir().mkpath(pasta));
        }
        const QString arquivo = QDir(pasta).filePath(QStringLiteral("PORTARIS.INI"));
        // The old content goes in before the limit or the filling, so that the refusal can come
        // only from the second write. Its 12 bytes also fit under the limit of 1000, which the
        // 2000 new bytes exceed.
        ASSERT_TRUE(platform::writeFileAtomically(
            arquivo, "[S]\nk=antes\n", QFile::ReadOwner | QFile::WriteOwner));
        // Declared outside the branch so that the limit lasts through the write below; it stays
        // empty in the full-folder case.
        std::optional<teste::ArquivosLimitados> limite;
        if (c.erro == EFBIG) {
            limite.emplace(1000);
        } else {
            // The rest of the folder taken.
            QFile enchimento(QDir(pasta).filePath(QStringLiteral("enchimento")));
            // Unbuffered, so each write meets the disk at once and a full folder shows in its
            // result; a buffered write could report success for bytes still in memory.
            ASSERT_TRUE(enchimento.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
            const QByteArray bloco(4096, 'x');
            // Ends at the first block that is not written whole. The file remains in the folder,
            // so the space stays taken after it is closed.
            while (enchimento.write(bloco) == bloco.size()) { }
        }
        const platform::Outcome feito
            = platform::writeFileAtomically(arquivo, novo, QFile::ReadOwner | QFile::WriteOwner);
        // Lifted before the checks, so the limit bears on the write under test and not on what the
        // checks themselves do.
        limite.reset();
        EXPECT_FALSE(feito.ok);
        EXPECT_EQ(feito.code, c.erro) << feito.message.toStdString();
        EXPECT_TRUE(feito.message.contains(arquivo)) << feito.message.toStdString();
        EXPECT_TRUE(feito.message.contains(QString::fromLocal8Bit(std::strerror(c.erro))))
            << feito.message.toStdString();
        QFile lido(arquivo);
        ASSERT_TRUE(lido.open(QIODevice::ReadOnly));
        EXPECT_EQ(lido.readAll(), QByteArray("[S]\nk=antes\n"));
        // The names are filtered to those containing PORTARIS, which leaves out the filler but
        // would show a temporary file named after the settings file and left behind.
        EXPECT_EQ(QDir(pasta)
                      .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                      .filter(QStringLiteral("PORTARIS")),
            QStringList { QStringLiteral("PORTARIS.INI") });
    }
    if (!semRoot.isEmpty())
        GTEST_SKIP() << "a small folder takes root to mount; left out: "
                     << semRoot.join(QStringLiteral(", ")).toStdString();
}

// A file whose name is near the longest its folder takes: its new content
// is written to a file with no name yet (O_TMPFILE) and the open and every
// write pass; only at the commit, named beside the old file on its way to
// the old one's place (the name's temporary suffix past the limit), is it
// refused by the system. That refusal is said at the commit with its
// reason, and the old file keeps its content.
TEST(EscritaInteira, AFileRefusedAtItsCommitIsSaidAndKeepsItsContent)
{
    using Passo = platform::EscritaInteira::FalhaArquivo::Passo;
    // The system's temporary folder, or else a memory one (tmpfs makes files
    // without a name where an overlay file system of a container may not).
    for (const QString &lugar : { QDir::tempPath(), QStringLiteral("/dev/shm") }) {
        SCOPED_TRACE(lugar.toStdString());
        QTemporaryDir raiz(lugar + QStringLiteral("/portaris-XXXXXX"));
        // A place where no folder can be made is passed over, and the next one is tried.
        if (!raiz.isValid())
            continue;
        // The limit is asked of the folder itself, since it depends on the file system. The check
        // below also stops on -1, which pathconf gives when it has no answer.
        const long maior = ::pathconf(QFile::encodeName(raiz.path()).constData(), _PC_NAME_MAX);
        ASSERT_GT(maior, 16);
        // Two characters short of the limit: with 255 the name has 253, so the file itself can
        // exist, but a suffix of three or more characters makes the temporary name too long.
        const QString arquivo = raiz.filePath(QString(int(maior) - 2, QLatin1Char('a')));
        {
            // The inner block closes the file, and so flushes the old content, before the
            // replacement starts.
            QFile velho(arquivo);
            ASSERT_TRUE(velho.open(QIODevice::WriteOnly));
            ASSERT_EQ(velho.write("antes"), 5);
        }
        // An empty result means success; otherwise it carries the step that failed, the system's
        // error number and its text.
        const auto falha = platform::EscritaInteira::gravarArquivo(arquivo, "depois");
        // No file without a name here: the temporary name is refused at the
        // open.
        if (falha && falha->passo == Passo::Abrir)
            continue;
        ASSERT_TRUE(falha.has_value()) << "a commit the system refused was taken for written";
        EXPECT_EQ(falha->passo, Passo::Confirmar);
        EXPECT_EQ(falha->erro, ENAMETOOLONG);
        EXPECT_TRUE(falha->motivo.contains(QString::fromLocal8Bit(std::strerror(ENAMETOOLONG))))
            << falha->motivo.toStdString();
        QFile lido(arquivo);
        ASSERT_TRUE(lido.open(QIODevice::ReadOnly));
        EXPECT_EQ(lido.readAll(), QByteArray("antes"));
        // One entry, the old file, must be all there is; hidden names are listed too, so a
        // temporary file cannot go unnoticed.
        EXPECT_EQ(QDir(raiz.path())
                      .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                      .size(),
            1)
            << "the new content left a file behind";
        // One folder that lets the write get as far as the commit is enough; the skip below is
        // reached when neither place did.
        return;
    }
    GTEST_SKIP() << "no folder here makes files without a name (O_TMPFILE): the temporary "
                    "name is refused at the open, not at the commit";
}

struct CasoLeitura
{
    const char *nome;
    const char *arquivo;
    const char *secao;
    const char *chave;
    // Null and "" are different answers: a key with nothing after the equals sign is present and
    // empty, while null means it was not found.
    const char *esperado; // nullptr: missing
};

// Names match without case and the first match is final. In "first_section_wins", [S] and [s] are
// the same section, so the search stays in the first, which has no k, and the result is missing
// although k=2 stands further down. Quotes are removed only as a pair, and they keep the blanks
// inside them.
const CasoLeitura kLeituras[] = {
    { "plain", "[S]\nk=v\n", "S", "k", "v" },
    { "section_and_key_without_case", "[DuploSentido]\nZarvo12=1\n", "duplosentido", "ZARVO12",
        "1" },
    { "blanks_around_key_and_value", "  [ S ]  \n   k   =   v w   \n", "S", "k", "v w" },
    { "double_quotes_removed", "[S]\nk=\"  v  \"\n", "S", "k", "  v  " },
    { "single_quotes_removed", "[S]\nk='v'\n", "S", "k", "v" },
    { "unmatched_quote_kept", "[S]\nk=\"v\n", "S", "k", "\"v" },
    { "empty_value", "[S]\nk=\n", "S", "k", "" },
    { "first_key_wins", "[S]\nk=1\nK=2\n", "S", "k", "1" },
    { "first_section_wins", "[S]\nx=1\n[s]\nk=2\n", "S", "k", nullptr },
    { "comment_is_not_a_key", "[S]\n;k=1\n", "S", "k", nullptr },
    { "key_before_any_section", "k=1\n[S]\n", "S", "k", nullptr },
    { "line_without_equals", "[S]\nk\n", "S", "k", nullptr },
    { "crlf_lines", "[S]\r\nk=v\r\n", "S", "k", "v" },
    { "utf8_bom", "\xEF\xBB\xBF[S]\nk=ção\n", "S", "k", "ção" },
    { "key_in_other_section", "[A]\nk=1\n[B]\nj=2\n", "B", "k", nullptr },
};

// Joins the fixture, for its folder and file helper, with the parameter, for the row to be read.
class LeituraIni : public IniTest, public testing::WithParamInterface<CasoLeitura>
{
};

TEST_P(LeituraIni, ReadsAsTheProfileFunctionsDid)
{
    const CasoLeitura &caso = GetParam();
    escrever(QByteArray(caso.arquivo));
    const IniFile ini(QDir(home()).filePath(QStringLiteral("PORTARIS.INI")));
    const auto valor = ini.value(QString::fromUtf8(caso.secao), QString::fromUtf8(caso.chave));
    // A missing key is checked apart from the text; in the other branch a missing value also
    // fails, since an empty optional equals no string, not even "".
    if (!caso.esperado)
        EXPECT_FALSE(valor.has_value());
    else
        EXPECT_EQ(valor, QString::fromUtf8(caso.esperado));
}

// The row's name becomes part of the test's name, so it must be unique in the table and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Casos, LeituraIni, testing::ValuesIn(kLeituras),
    [](const auto &caso) { return std::string(caso.param.nome); });

TEST_F(IniTest, DefaultsAndBufferCut)
{
    escrever("[S]\nlongo=" + QByteArray(300, 'x') + "\n");
    const IniFile ini(QDir(home()).filePath(QStringLiteral("PORTARIS.INI")));
    // The default is trimmed at its end too: "0  " comes back as "0".
    EXPECT_EQ(ini.readString(QStringLiteral("S"), QStringLiteral("falta"), QStringLiteral("0  ")),
        QStringLiteral("0"));
    // The size counts a closing null as the old buffers did, so 255 leaves room for 254 of the 300
    // characters. Without a size the value comes back whole.
    EXPECT_EQ(ini.readString(QStringLiteral("S"), QStringLiteral("longo"), {}, 255).size(), 254);
    EXPECT_EQ(ini.readString(QStringLiteral("S"), QStringLiteral("longo"), {}).size(), 300);
    // A file that does not exist is no error for a reader: the default is returned.
    const IniFile ausente(QDir(home()).filePath(QStringLiteral("nada.ini")));
    EXPECT_EQ(ausente.readString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("d")),
        QStringLiteral("d"));
}

TEST_F(IniTest, AWindowsFileInItsOwnCodePageReadsAndKeepsItsEncoding)
{
    escrever(platform::AnsiCodePage::fromUnicode(QStringLiteral("[Seção]\r\nNome=Conceição\r\n")));
    IniFile ini(QDir(home()).filePath(QStringLiteral("PORTARIS.INI")));
    // The names differ in the case of accented letters too, so matching needs the text decoded
    // first and compared beyond ASCII.
    EXPECT_EQ(
        ini.value(QStringLiteral("SEÇÃO"), QStringLiteral("nome")), QStringLiteral("Conceição"));
    ASSERT_TRUE(
        ini.writeString(QStringLiteral("Seção"), QStringLiteral("Outro"), QStringLiteral("ã")));
    // The added line must take on the file's own habits, both the code page and the CR LF line
    // end, and the earlier lines must come back byte for byte.
    EXPECT_EQ(conteudo(),
        platform::AnsiCodePage::fromUnicode(
            QStringLiteral("[Seção]\r\nNome=Conceição\r\nOutro=ã\r\n")));
}

TEST_F(IniTest, WritesKeepCommentsOrderAndLineEnds)
{
    escrever("; switches per terminal\n[Concatenar]\nZARVO1=5\n\n[NaoCarregar]\n; none yet\n");
    IniFile ini(QDir(home()).filePath(QStringLiteral("PORTARIS.INI")));
    // The call spells section and key in lower case, but the file keeps its own spelling: ZARVO1=5
    // becomes ZARVO1=7 in the same place.
    ASSERT_TRUE(ini.writeString(
        QStringLiteral("concatenar"), QStringLiteral("zarvo1"), QStringLiteral("7")));
    // A new key goes after the last key of its section and before the blank line that separates it
    // from the next, so the layout holds.
    ASSERT_TRUE(ini.writeString(
        QStringLiteral("Concatenar"), QStringLiteral("ZARVO2"), QStringLiteral("8")));
    // A section that does not exist yet is added at the end, after a blank line.
    ASSERT_TRUE(ini.writeString(
        QStringLiteral("DuploSentido"), QStringLiteral("ZARVO7"), QStringLiteral("1")));
    EXPECT_EQ(conteudo(),
        QByteArray("; switches per terminal\n[Concatenar]\nZARVO1=7\nZARVO2=8\n\n[NaoCarregar]\n"
                   "; none yet\n\n[DuploSentido]\nZARVO7=1\n"));
    ASSERT_TRUE(ini.removeKey(QStringLiteral("CONCATENAR"), QStringLiteral("zarvo1")));
    ASSERT_TRUE(ini.removeSection(QStringLiteral("naocarregar")));
    EXPECT_EQ(ini.sections(),
        (QStringList { QStringLiteral("Concatenar"), QStringLiteral("DuploSentido") }));
    EXPECT_EQ(ini.keys(QStringLiteral("concatenar")), QStringList { QStringLiteral("ZARVO2") });
    // A key containing an equals sign would read back as key "a" with value "b=1", so it is
    // refused.
    EXPECT_FALSE(
        ini.writeString(QStringLiteral("S"), QStringLiteral("a=b"), QStringLiteral("1")).ok);
    // A line break in the value would split it over two lines, and the second could be taken for a
    // key or a section.
    EXPECT_FALSE(
        ini.writeString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("duas\nlinhas"))
            .ok);
}

TEST_F(IniTest, ANewFileIsCreated)
{
    // Opening a path with no file is allowed; the file comes into being with the first write.
    IniFile ini(QDir(home()).filePath(QStringLiteral("novo.ini")));
    ASSERT_TRUE(ini.writeString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("v")));
    EXPECT_EQ(ini.value(QStringLiteral("s"), QStringLiteral("K")), QStringLiteral("v"));
}

struct CasoNumero
{
    const char *nome;
    const char *texto;
    const char *esperado;
};

// The longest leading part that forms a number counts and the rest is dropped: "12abc" gives 12.
// An exponent needs digits, so "1e3" is 1000 but "7e" is 7. With no digit at all, as in "-" or
// ".", the result is 0. The last row shows that fifteen digits are written out in full, not in
// exponent form.
const CasoNumero kNumeros[] = {
    { "one", "1", "1" },
    { "blanks_around", "  1  ", "1" },
    { "trailing_letters", "1x", "1" },
    { "letters_only", "abc", "0" },
    { "empty", "", "0" },
    { "decimal_one", "1.0", "1" },
    { "leading_zero", "01", "1" },
    { "number_then_text", "12abc", "12" },
    { "negative", "-3", "-3" },
    { "plus_sign", "+4", "4" },
    { "fraction", "2.5", "2.5" },
    { "exponent", "1e3", "1000" },
    { "bare_exponent_letter", "7e", "7" },
    { "tab_before", "\t9", "9" },
    { "sign_alone", "-", "0" },
    { "point_alone", ".", "0" },
    { "long_prefix", "123456789012345", "123456789012345" },
};

class NumeroIni : public testing::TestWithParam<CasoNumero>
{
};

TEST_P(NumeroIni, LeadingNumberWrittenBack)
{
    // The result is text in normal form, not the text that was read: "01", "1.0" and "  1  " all
    // become "1", so callers can compare strings.
    EXPECT_EQ(modINI::ValorNumerico(QString::fromUtf8(GetParam().texto)),
        QString::fromUtf8(GetParam().esperado));
}

INSTANTIATE_TEST_SUITE_P(Casos, NumeroIni, testing::ValuesIn(kNumeros),
    [](const auto &caso) { return std::string(caso.param.nome); });

TEST_F(IniTest, TerminalSwitchesReadFromTheProgramFolder)
{
    // Each missing level, the file, the section and then the key, gives "0". The file changes
    // between the calls, so every call must see its current content.
    EXPECT_EQ(modINI::LerDuploSentido(12), QStringLiteral("0")) << "no file";
    escrever("[Concatenar]\nZARVO12=9\n");
    EXPECT_EQ(modINI::LerDuploSentido(12), QStringLiteral("0")) << "no section";
    escrever("[DuploSentido]\nZARVO7=1\n");
    EXPECT_EQ(modINI::LerDuploSentido(12), QStringLiteral("0")) << "no key";
    // The same key stands in three sections with different texts, so a reader looking in the wrong
    // section is caught. The values also pass through the number rule: "0123" gives "123" and
    // "1.0" gives "1".
    escrever(
        "[DuploSentido]\nZARVO12= 1 \n[Concatenar]\nzarvo12=0123\n[NaoCarregar]\nZARVO12=1.0\n");
    EXPECT_EQ(modINI::LerDuploSentido(12), QStringLiteral("1"));
    EXPECT_EQ(modINI::LerConcatenar(12), QStringLiteral("123"));
    EXPECT_EQ(modINI::LerNaoCarregar(12), QStringLiteral("1"));
    // Terminal 1 looks for ZARVO1, which must not match the ZARVO12 that is present; the whole key
    // name counts.
    EXPECT_EQ(modINI::LerNaoCarregar(1), QStringLiteral("0"));
}

TEST_F(IniTest, TheFileIsFoundWhateverTheCaseOfItsName)
{
    // On a file system that tells case apart this is another name than PORTARIS.INI, so the reader
    // has to search the folder instead of opening one fixed name.
    escrever("[DuploSentido]\nZARVO3=1\n", QStringLiteral("Portaris.ini"));
    EXPECT_EQ(modINI::LerDuploSentido(3), QStringLiteral("1"));
}

} // namespace
