/*
 * Exercises platform::Registry, a store of keys and named values kept in an ini file, in its
 * machine and user scopes. The fixture hands out a new Registry at each call, so a value written
 * by one call and read by the next cannot come from the state of a single object. The first tests
 * cover names, escaping, deletion, damaged files and file modes inside this process. The later
 * ones start other programs on the same file, some one after another and some at the same moment,
 * to check that changes are noticed and that no write is lost.
 */
#include "../CaminhoConstruido.h"
#include "AmbienteTeste.h"

#include "ProgramFolder.h"
#include "Registry.h"

#include <QDateTime>
#include <QFileInfo>
#include <QProcess>

#include <optional>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

using platform::Outcome;
using platform::Registry;
using platform::RegistryScope;

namespace {

// Three levels deep, so that creating it also creates Software and Software\Vestrel. The tests on
// parent keys and on deleting a tree depend on that depth.
const QString kChave = QStringLiteral("Software\\Vestrel\\Portaris");

class RegistryTest : public AmbienteTeste
{
protected:
    // Returned by value and built anew each time. A test that needs two calls on one object has to
    // keep its own copy.
    Registry maquina() const { return Registry(RegistryScope::Machine); }
    Registry usuario() const { return Registry(RegistryScope::User); }
};

TEST_F(RegistryTest, ScopesLiveInTheProgramFolderAndTheUserConfiguration)
{
    // The same key and name get a different value in each scope, so a scope that read the other
    // one's file would give the wrong digit below.
    ASSERT_TRUE(maquina().setValue(kChave, QStringLiteral("Idioma"), QStringLiteral("3")));
    ASSERT_TRUE(usuario().setValue(kChave, QStringLiteral("Idioma"), QStringLiteral("2")));
    EXPECT_EQ(maquina().storeFile(), home() + QStringLiteral("/registry.ini"));
    EXPECT_EQ(usuario().storeFile(), pasta() + QStringLiteral("/config/portaris/registry.ini"));
    EXPECT_EQ(maquina().value(kChave, QStringLiteral("Idioma")), QStringLiteral("3"));
    EXPECT_EQ(usuario().value(kChave, QStringLiteral("Idioma")), QStringLiteral("2"));
}

TEST_F(RegistryTest, KeysAndNamesCompareWithoutCaseAndKeepTheirFirstSpelling)
{
    ASSERT_TRUE(maquina().setValue(kChave, QStringLiteral("DB Path"), QStringLiteral("A")));
    // The second write differs from the first in the case of key and name and in a trailing
    // backslash. It must land on the same entry and change A to B, not add a second one.
    ASSERT_TRUE(maquina().setValue(QStringLiteral("SOFTWARE\\vestrel\\PORTARIS\\"),
        QStringLiteral("db path"), QStringLiteral("B")));
    EXPECT_EQ(
        maquina().value(QStringLiteral("software\\VESTREL\\portaris"), QStringLiteral("DB PATH")),
        QStringLiteral("B"));
    // The value is now B, but the name is still listed as first written, "DB Path". Key names
    // follow the same rule, so the lookup through a lower-case parent returns "Portaris".
    EXPECT_EQ(maquina().valueNames(kChave), QStringList { QStringLiteral("DB Path") });
    EXPECT_EQ(maquina().subKeys(QStringLiteral("software\\vestrel")),
        QStringList { QStringLiteral("Portaris") });
}

TEST_F(RegistryTest, MissingFileKeyOrValueReadsAsNothing)
{
    Outcome estado;
    // The returned optional is empty both for a missing value and for a failed read. The Outcome
    // passed as third argument tells the two apart, and here it must stay ok.
    EXPECT_FALSE(maquina().value(kChave, QStringLiteral("Idioma"), &estado).has_value());
    EXPECT_TRUE(estado.ok) << "a missing store is an empty store";
    ASSERT_TRUE(maquina().createKey(kChave));
    EXPECT_TRUE(maquina().keyExists(kChave));
    // Creating the full path makes its parents exist as well, although only the deepest key was
    // asked for.
    EXPECT_TRUE(maquina().keyExists(QStringLiteral("Software")));
    EXPECT_FALSE(maquina().value(kChave, QStringLiteral("Idioma")).has_value());
}

// Values of every shape come back exactly, whatever the file must escape.
TEST_F(RegistryTest, EveryValueReadsBackWhole)
{
    // Each entry would be changed by a plain name=value line: blanks at the ends could be trimmed,
    // line breaks would split the line, and a percent sign or a bracket could be taken for syntax.
    // The first one is an empty text, which must come back as a present value, because an empty
    // optional does not compare equal to QString().
    const QString valores[] = {
        QString(),
        QStringLiteral(" "),
        QStringLiteral("  dois brancos  "),
        QStringLiteral("a=b=c"),
        QStringLiteral("100%"),
        QStringLiteral("linha\r\nquebrada\n"),
        QString(QChar(u'\0')) + QStringLiteral("x"),
        QStringLiteral("[seção]"),
        QStringLiteral(";não é comentário"),
        QStringLiteral("Conceição €"),
        QString(5000, QLatin1Char('F')),
        QStringLiteral("\t"),
        QString(QChar(0x2003)) + QStringLiteral("em"),
    };
    int n = 0;
    // All values are written before the first is read, so each must also survive the rewrites
    // caused by the ones after it.
    for (const QString &valor : valores)
        ASSERT_TRUE(maquina().setValue(kChave, QStringLiteral("v%1").arg(n++), valor));
    n = 0;
    for (const QString &valor : valores)
        EXPECT_EQ(maquina().value(kChave, QStringLiteral("v%1").arg(n++)), valor) << n;
}

TEST_F(RegistryTest, OddNamesAndKeyPathsReadBack)
{
    // The empty name and "@" stand side by side because both must remain separate names. The
    // others begin with a character that has a meaning in the file or have blanks at the ends.
    const QString nomes[]
        = { QString(), QStringLiteral("@"), QStringLiteral("=igual"), QStringLiteral(" branco "),
              QStringLiteral("[x"), QStringLiteral(";y"), QStringLiteral("#z") };
    // The key itself holds a closing bracket and a percent sign, which must not end the section
    // header early or start an escape.
    const QString chave = QStringLiteral("Software\\Com ] colchete\\100%");
    for (const QString &nome : nomes)
        ASSERT_TRUE(maquina().setValue(chave, nome, QStringLiteral("<%1>").arg(nome)));
    for (const QString &nome : nomes)
        EXPECT_EQ(maquina().value(chave, nome), QStringLiteral("<%1>").arg(nome))
            << nome.toStdString();
    // Seven names went in, so seven must be listed. Two names stored as one would also fail here.
    EXPECT_EQ(maquina().valueNames(chave).size(), std::size(nomes));
}

TEST_F(RegistryTest, DeletingAKeyWithSubkeysIsRefusedButATreeGoesWhole)
{
    ASSERT_TRUE(usuario().setValue(
        kChave + QStringLiteral("\\Janelas"), QStringLiteral("x"), QStringLiteral("1")));
    ASSERT_TRUE(usuario().setValue(kChave, QStringLiteral("y"), QStringLiteral("2")));
    // The key still has the subkey Janelas, so the call must fail and leave everything in place,
    // including the key's own value y.
    const Outcome recusado = usuario().deleteKey(kChave);
    EXPECT_FALSE(recusado.ok);
    EXPECT_EQ(usuario().value(kChave, QStringLiteral("y")), QStringLiteral("2"));
    // Once the subkey is gone, the key can be deleted although it still holds y. Only subkeys
    // stand in the way, not values.
    EXPECT_TRUE(usuario().deleteKey(kChave + QStringLiteral("\\janelas")));
    EXPECT_TRUE(usuario().deleteKey(kChave));
    EXPECT_FALSE(usuario().keyExists(kChave));
    ASSERT_TRUE(usuario().setValue(
        kChave + QStringLiteral("\\A\\B"), QStringLiteral("x"), QStringLiteral("1")));
    // Deleting from an ancestor, spelled in another case, removes Portaris, A and B in one call.
    // That is why the next deleteTree on the Portaris key finds nothing and reports ENOENT.
    EXPECT_TRUE(usuario().deleteTree(QStringLiteral("software\\VESTREL")));
    EXPECT_FALSE(usuario().keyExists(QStringLiteral("Software\\Vestrel")));
    EXPECT_EQ(usuario().deleteTree(kChave).code, ENOENT);
    EXPECT_FALSE(usuario().deleteTree(QStringLiteral("\\")).ok) << "the root is never deleted";
}

TEST_F(RegistryTest, ADamagedStoreIsReportedAndNeverOverwritten)
{
    QFile arquivo(maquina().storeFile());
    ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
    arquivo.write("[Software\\Vestrel\\Portaris]\nDB Path=ABC\nlinha sem igual\n");
    arquivo.close();
    Outcome estado;
    EXPECT_FALSE(maquina().value(kChave, QStringLiteral("DB Path"), &estado).has_value());
    EXPECT_FALSE(estado.ok);
    EXPECT_TRUE(estado.message.contains(QStringLiteral("line 3"))) << estado.message.toStdString();
    // A write has to read the store first. If it went on after a failed read, it would replace the
    // file with one that holds Idioma alone and lose what a person could still repair.
    EXPECT_FALSE(maquina().setValue(kChave, QStringLiteral("Idioma"), QStringLiteral("1")).ok);
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
    EXPECT_TRUE(arquivo.readAll().contains("linha sem igual"));
}

TEST_F(RegistryTest, AHandEditedStoreReads)
{
    QFile arquivo(maquina().storeFile());
    ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
    // Covers what a person or another tool may type: a comment line, CRLF endings and blanks
    // around the equal sign. Blanks at both ends of a value are dropped, so " SQLNCLI11 " reads as
    // "SQLNCLI11", while a blank that belongs to the value is written %20.
    arquivo.write(
        "; written by an installer\r\n[Software\\Vestrel\\Portaris]\r\nProvedor = SQLNCLI11 \r\n"
        "Idioma=%20\r\n");
    arquivo.close();
    EXPECT_EQ(maquina().value(kChave, QStringLiteral("provedor")), QStringLiteral("SQLNCLI11"));
    EXPECT_EQ(maquina().value(kChave, QStringLiteral("Idioma")), QStringLiteral(" "));
}

TEST_F(RegistryTest, WritesLeaveNoTemporaryFilesAndShareTheMachineStoreWithTheGroup)
{
    ASSERT_TRUE(maquina().setValue(kChave, QStringLiteral("Idioma"), QStringLiteral("1")));
    // The second write finds an existing file, so the listing below covers both creating and
    // replacing the store.
    ASSERT_TRUE(maquina().setValue(kChave, QStringLiteral("Idioma"), QStringLiteral("2")));
    // Hidden files are included so that a leftover temporary file with a leading dot would show up
    // too. The lock file is expected to stay beside the store.
    const QStringList arquivos = QDir(home()).entryList(QDir::Files | QDir::Hidden);
    EXPECT_EQ(arquivos,
        (QStringList { QStringLiteral("registry.ini"), QStringLiteral("registry.ini.lock") }));
    struct stat info
    {
    };
    ASSERT_EQ(::stat(QFile::encodeName(maquina().storeFile()).constData(), &info), 0);
    // The mask keeps the permission bits and drops the file type. The machine store is open to
    // owner and group, the user store below to its owner only.
    EXPECT_EQ(info.st_mode & 0777, 0660u);
    ASSERT_TRUE(usuario().setValue(kChave, QStringLiteral("x"), QStringLiteral("1")));
    ASSERT_EQ(::stat(QFile::encodeName(usuario().storeFile()).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(RegistryTest, AStoreThatCannotBeCreatedReportsWhy)
{
    // A regular file stands where the store's folder would have to be. This fails for root as
    // well, whereas a folder without write permission would not stop root.
    QFile bloqueio(pasta() + QStringLiteral("/arquivo"));
    ASSERT_TRUE(bloqueio.open(QIODevice::WriteOnly));
    bloqueio.close();
    Registry impossivel(pasta() + QStringLiteral("/arquivo/registry.ini"), RegistryScope::Machine);
    const Outcome falha = impossivel.setValue(kChave, QStringLiteral("x"), QStringLiteral("1"));
    EXPECT_FALSE(falha.ok);
    EXPECT_NE(falha.code, 0);
    EXPECT_FALSE(falha.message.isEmpty());
}

// A program keeps the store it parsed while the file stays as it was; every
// change another program makes, however it makes it, is read at the next
// call, including one made within the moment after this program's read.
TEST_F(RegistryTest, AChangeByAnotherProgramIsReadAtTheNextCall)
{
    const QString arquivo = maquina().storeFile();
    const QString outro = pasta() + QStringLiteral("/outro.ini");
    struct Caso
    {
        const char *nome;
        // The program run and its arguments; empty: none.
        QString programa;
        // Passed to the program as they are. The writer program takes the store file, a prefix and
        // a count, and names its values prefix_0, prefix_1 and so on.
        QStringList argumentos;
        std::optional<QString> idioma; // what reads back after it
        std::optional<QString> escrito; // P_0, written by our own writer
    };
    const Caso casos[] = {
        // Our own writer: the file replaced through a rename.
        { "a writer of the store", portaris::teste::CaminhoConstruido(REGISTRO_ESCRITOR),
            { arquivo, QStringLiteral("P"), QStringLiteral("1") }, QStringLiteral("1"),
            QStringLiteral("0") },
        // An editor or a copy: the same file rewritten in place, with the
        // same size, at once.
        { "a copy over the file", QStringLiteral("cp"), { outro, arquivo }, QStringLiteral("2"),
            std::nullopt },
        { "the file removed", QStringLiteral("rm"), { arquivo }, std::nullopt, std::nullopt },
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        // Each case starts from a store that holds Idioma=1 alone. Without this, P_0 from the
        // first case would still be there in the second, which expects none.
        QFile::remove(arquivo);
        ASSERT_TRUE(maquina().setValue(kChave, QStringLiteral("Idioma"), QStringLiteral("1")));
        {
            QFile f(outro);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            QFile atual(arquivo);
            ASSERT_TRUE(atual.open(QIODevice::ReadOnly));
            // The other file differs from the store in one digit, so both have the same size and a
            // check of the size alone could not notice the copy.
            f.write(atual.readAll().replace("Idioma=1", "Idioma=2"));
        }
        // A file written a while ago, whose read is kept.
        {
            QFile f(arquivo);
            // ReadWrite keeps the contents, where WriteOnly alone would empty the file before its
            // time is set.
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            ASSERT_TRUE(f.setFileTime(
                QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
        }
        // This read must come before the other program runs, since it gives this process a parsed
        // store that could be stale afterwards.
        ASSERT_EQ(maquina().value(kChave, QStringLiteral("Idioma")), QStringLiteral("1"));
        // Waits for the program to end. A program that cannot be started gives a negative result,
        // so it fails here and not as a puzzling value below.
        EXPECT_EQ(QProcess::execute(caso.programa, caso.argumentos), 0);
        EXPECT_EQ(maquina().value(kChave, QStringLiteral("Idioma")), caso.idioma);
        EXPECT_EQ(maquina().value(kChave, QStringLiteral("P_0")), caso.escrito);
        // This program's next write reads back as well.
        ASSERT_TRUE(
            maquina().setValue(kChave, QStringLiteral("Marca"), QString::fromLatin1(caso.nome)));
        EXPECT_EQ(maquina().value(kChave, QStringLiteral("Marca")), QString::fromLatin1(caso.nome));
    }
}

// This program's own writes are read back at once, from any Registry object
// of the same file, and a read between them never hides the next write.
TEST_F(RegistryTest, OwnWritesAreReadAtOnce)
{
    for (int i = 0; i < 20; ++i) {
        // Length and letter both change from one round to the next: "a", "bb", up to "ggggggg",
        // then "h". A stale read can therefore never equal the value just written.
        const QString valor = QString(i % 7 + 1, QLatin1Char('a' + i % 26));
        ASSERT_TRUE(maquina().setValue(kChave, QStringLiteral("Valor"), valor));
        EXPECT_EQ(maquina().value(kChave, QStringLiteral("Valor")), valor);
        // A Registry opened by path has to see the same write as one opened by scope.
        EXPECT_EQ(Registry(maquina().storeFile(), RegistryScope::Machine)
                      .value(kChave, QStringLiteral("Valor")),
            valor);
    }
    ASSERT_TRUE(maquina().deleteValue(kChave, QStringLiteral("Valor")));
    EXPECT_FALSE(maquina().value(kChave, QStringLiteral("Valor")).has_value());
    ASSERT_TRUE(maquina().deleteTree(QStringLiteral("Software")));
    EXPECT_FALSE(maquina().keyExists(kChave));
}

// Programs that start together write to one store at the same moment: every
// value of every writer must be there at the end.
TEST_F(RegistryTest, ConcurrentWritersLoseNothing)
{
    constexpr int kEscritores = 4;
    constexpr int kValores = 40;
    const QString arquivo = maquina().storeFile();
    std::vector<std::unique_ptr<QProcess>> processos;
    for (int p = 0; p < kEscritores; ++p) {
        auto processo = std::make_unique<QProcess>();
        processo->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // All writers are started before the first is waited for, so that they overlap. Each has
        // its own prefix, so no two write the same value and a lost update can only show as a
        // missing name.
        processo->start(portaris::teste::CaminhoConstruido(REGISTRO_ESCRITOR),
            { arquivo, QStringLiteral("P%1").arg(p), QString::number(kValores) });
        processos.push_back(std::move(processo));
    }
    for (auto &processo : processos) {
        ASSERT_TRUE(processo->waitForFinished(60000));
        EXPECT_EQ(processo->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(processo->exitCode(), 0);
    }
    // 4 writers with 40 values each make 160 names. A writer that read the store before another's
    // write and saved after it would drop names and lower this count.
    EXPECT_EQ(maquina().valueNames(kChave).size(), kEscritores * kValores);
    // The last value of each writer is checked by content too: P0_39 must hold "39".
    for (int p = 0; p < kEscritores; ++p)
        EXPECT_EQ(maquina().value(kChave, QStringLiteral("P%1_%2").arg(p).arg(kValores - 1)),
            QString::number(kValores - 1));
}

// Two operators of one station, each with a primary group of his own and
// group portaris beside it, take turns writing machine settings into a
// program folder prepared as the installation prepares it (group portaris,
// set-group-id, 2770). Every write of either must succeed, whatever the
// other one created before.
TEST_F(RegistryTest, TwoOperatorsOfTheGroupBothWriteTheMachineStore)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to run the writers as two other user ids";
    const struct group *portaris = ::getgrnam("portaris");
    // Without a group of that name a bare number serves as well, since chown and setpriv both take
    // numeric ids.
    const gid_t grupo = portaris ? portaris->gr_gid : 61000;
    QTemporaryDir raiz;
    ASSERT_TRUE(raiz.isValid());
    // QTemporaryDir makes its folder private to its owner, here root. The added execute bits let
    // the two operators pass through to the program folder without listing what is in it.
    ASSERT_EQ(::chmod(QFile::encodeName(raiz.path()).constData(), 0711), 0);
    const QString pastaPrograma = raiz.filePath(QStringLiteral("home"));
    ASSERT_TRUE(QDir().mkpath(pastaPrograma));
    ASSERT_EQ(::chown(QFile::encodeName(pastaPrograma).constData(), 0, grupo), 0);
    // The leading 2 is the set-group-id bit: files created inside take the folder's group and not
    // the primary group of the operator who writes.
    ASSERT_EQ(::chmod(QFile::encodeName(pastaPrograma).constData(), 02770), 0);
    const QString arquivo = pastaPrograma + QStringLiteral("/registry.ini");

    // The child processes inherit this mask. It removes group write from newly created files, so
    // the 0660 expected below cannot come from the creation mode alone.
    const mode_t antes = ::umask(022); // an operator's usual umask
    auto escrever = [&](int operador, int vez) {
        QProcess processo;
        processo.setProcessChannelMode(QProcess::MergedChannels);
        // Operators 1 and 2 become ids 61001 and 61002, each used as both user and primary group.
        // The shared group is given only as a supplementary one.
        const QString id = QString::number(61000 + operador);
        processo.start(QStringLiteral("setpriv"),
            { QStringLiteral("--reuid=") + id, QStringLiteral("--regid=") + id,
                QStringLiteral("--groups=") + QString::number(grupo), QStringLiteral("--"),
                portaris::teste::CaminhoConstruido(REGISTRO_ESCRITOR), arquivo,
                QStringLiteral("Op%1_%2").arg(operador).arg(vez), QStringLiteral("2") });
        EXPECT_TRUE(processo.waitForFinished(60000));
        EXPECT_EQ(processo.exitCode(), 0) << "operator " << operador << ", turn " << vez << ": "
                                          << processo.readAll().toStdString();
    };
    // Operator 1 creates the files, operator 2 then has to write over them, and the second round
    // repeats this in both directions.
    escrever(1, 0);
    escrever(2, 0);
    escrever(1, 1);
    escrever(2, 1);
    ::umask(antes);

    // Four turns of two values each make 8, from Op1_0_0 to Op2_1_1.
    EXPECT_EQ(Registry(arquivo, RegistryScope::Machine).valueNames(kChave).size(), 8);
    // The lock file is checked as well, because an operator who could not open the other's lock
    // file could not write the store either.
    for (const QString &nome : QStringList { arquivo, arquivo + QStringLiteral(".lock") }) {
        struct stat estado
        {
        };
        ASSERT_EQ(::stat(QFile::encodeName(nome).constData(), &estado), 0) << nome.toStdString();
        EXPECT_EQ(estado.st_mode & 0777, 0660u) << nome.toStdString();
        EXPECT_EQ(estado.st_gid, grupo) << nome.toStdString();
    }
}

} // namespace
