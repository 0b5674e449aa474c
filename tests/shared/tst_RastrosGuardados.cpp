#include <shared/RastrosGuardados.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <vector>

namespace {

void escrever(const QString &caminho, const QByteArray &conteudo)
{
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(conteudo), conteudo.size());
}

QByteArray ler(const QString &caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

// A start that serves: the last run's trace kept, then its main window open.
bool servir(const QString &pasta, const RastrosGuardados::Limites &limites)
{
    if (!RastrosGuardados::Guardar(pasta, limites))
        return false;
    RastrosGuardados::Serviu(pasta);
    return true;
}

bool servir(const QString &pasta)
{
    return servir(pasta, RastrosGuardados::LerLimites(pasta));
}

QStringList nomes(const QString &pasta)
{
    QStringList r;
    for (const QString &c : RastrosGuardados::EmOrdem(pasta))
        r << QFileInfo(c).fileName();
    return r;
}

// One run after another: each start keeps the last run's trace, in the order
// of the starts, with its permissions, and a run that wrote nothing leaves no
// file.
TEST(RastrosGuardados, EachStartKeepsTheLastRunsTraceInTheOrderOfTheStarts)
{
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    const QString rastro = pasta.filePath(QStringLiteral("Debug.txt"));
    EXPECT_TRUE(servir(pasta.path())) << "no trace yet";
    EXPECT_TRUE(nomes(pasta.path()).isEmpty());

    escrever(rastro, "run 1\r\n");
    ASSERT_EQ(::chmod(QFile::encodeName(rastro).constData(), 0640), 0);
    ASSERT_TRUE(servir(pasta.path()));
    escrever(rastro, QByteArray()); // a run that wrote nothing
    ASSERT_TRUE(servir(pasta.path()));
    escrever(rastro, "run 3\r\n");
    ASSERT_TRUE(servir(pasta.path()));
    escrever(rastro, "run 4, going on\r\n");

    EXPECT_EQ(nomes(pasta.path()),
        (QStringList { QStringLiteral("Debug.000.txt"), QStringLiteral("Debug.001.txt"),
            QStringLiteral("Debug.txt") }));
    EXPECT_EQ(ler(pasta.filePath(QStringLiteral("Debug.000.txt"))), "run 1\r\n");
    EXPECT_EQ(ler(pasta.filePath(QStringLiteral("Debug.001.txt"))), "run 3\r\n");
    struct stat st
    {
    };
    ASSERT_EQ(
        ::stat(QFile::encodeName(pasta.filePath(QStringLiteral("Debug.000.txt"))).constData(), &st),
        0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

// What is kept is bounded by count and bytes, the oldest going first, the
// last run's kept whole whatever its size; the limits are read from the
// folder's PORTARIS.INI.
TEST(RastrosGuardados, TheKeptTracesAreBoundedOldestFirst)
{
    struct Caso
    {
        const char *nome;
        const char *ini; // the [Debug] section's lines; none: no file
        int corridas; // runs of 1 KiB each, kept one after another
        std::vector<const char *> restam;
    };
    const Caso casos[] = {
        { "the defaults: ten files", nullptr, 12,
            { "Debug.002.txt", "Debug.003.txt", "Debug.004.txt", "Debug.005.txt", "Debug.006.txt",
                "Debug.007.txt", "Debug.008.txt", "Debug.009.txt", "Debug.010.txt",
                "Debug.011.txt" } },
        { "three files", "ArquivosGuardados=3\n", 5,
            { "Debug.002.txt", "Debug.003.txt", "Debug.004.txt" } },
        { "no file but the last run's", "ArquivosGuardados=0\n", 3, { "Debug.002.txt" } },
        { "bytes: none over a megabyte, the last run's whole",
            "ArquivosGuardados=50\nMegabytesGuardados=0\n", 4, { "Debug.003.txt" } },
        { "values that mean nothing keep the defaults",
            "ArquivosGuardados=x\nMegabytesGuardados=-4\n", 2,
            { "Debug.000.txt", "Debug.001.txt" } },
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        QTemporaryDir pasta;
        ASSERT_TRUE(pasta.isValid());
        if (c.ini)
            escrever(pasta.filePath(QStringLiteral("portaris.ini")),
                QByteArray("[NaoCarregar]\nZARVO2=1\n[Debug]\n") + c.ini);
        for (int i = 0; i < c.corridas; ++i) {
            escrever(pasta.filePath(QStringLiteral("Debug.txt")), QByteArray(1024, 'a' + char(i)));
            ASSERT_TRUE(servir(pasta.path()));
        }
        QStringList restam;
        for (const char *nome : c.restam)
            restam << QString::fromLatin1(nome);
        EXPECT_EQ(nomes(pasta.path()), restam);
        // The newest is the last run's.
        EXPECT_EQ(ler(pasta.filePath(restam.last())), QByteArray(1024, 'a' + char(c.corridas - 1)));
    }
    // A byte bound drops the oldest until the rest fits.
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    const RastrosGuardados::Limites limites { 10, 2500 };
    for (int i = 0; i < 4; ++i) {
        escrever(pasta.filePath(QStringLiteral("Debug.txt")), QByteArray(1024, 'x'));
        ASSERT_TRUE(servir(pasta.path(), limites));
    }
    EXPECT_EQ(nomes(pasta.path()),
        (QStringList { QStringLiteral("Debug.002.txt"), QStringLiteral("Debug.003.txt") }));
}

// After Debug.999.txt the kept traces are numbered from 000 again in their
// order, so that their names keep the order of the starts.
TEST(RastrosGuardados, NumbersStartAgainInOrderAfterTheLast)
{
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    escrever(pasta.filePath(QStringLiteral("Debug.997.txt")), "a");
    escrever(pasta.filePath(QStringLiteral("Debug.999.txt")), "b");
    escrever(pasta.filePath(QStringLiteral("Debug.txt")), "c");
    ASSERT_TRUE(servir(pasta.path()));
    EXPECT_EQ(nomes(pasta.path()),
        (QStringList { QStringLiteral("Debug.000.txt"), QStringLiteral("Debug.001.txt"),
            QStringLiteral("Debug.002.txt") }));
    EXPECT_EQ(ler(pasta.filePath(QStringLiteral("Debug.000.txt"))), "a");
    EXPECT_EQ(ler(pasta.filePath(QStringLiteral("Debug.002.txt"))), "c");
}

// A trace that cannot be moved aside is said, and stays where the new run
// appends to it.
TEST(RastrosGuardados, ATraceThatCannotBeMovedStaysAndIsSaid)
{
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    escrever(pasta.filePath(QStringLiteral("Debug.txt")), "kept");
    // A folder where the kept file would go.
    ASSERT_TRUE(QDir(pasta.path()).mkdir(QStringLiteral("Debug.000.txt")));
    QString erro;
    EXPECT_FALSE(RastrosGuardados::Guardar(pasta.path(), &erro));
    EXPECT_TRUE(erro.contains(QLatin1String("Debug.txt"))) << erro.toStdString();
    EXPECT_EQ(ler(pasta.filePath(QStringLiteral("Debug.txt"))), "kept");
}

// A database server down under the service: starts that end before they
// serve, one every 2 s, each leaving the lines of its failure. Their lines
// go to the newest kept trace, which stays the trace of the run the server
// ended; a killed start that never served counts as one too. The start
// that serves again keeps its own as usual.
TEST(RastrosGuardados, StartsThatNeverServedKeepNoTraceOfTheirOwn)
{
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    const QString rastro = pasta.filePath(QStringLiteral("Debug.txt"));
    escrever(rastro, "run before\r\n");
    ASSERT_TRUE(servir(pasta.path()));
    escrever(rastro, "the run the server ended\r\n");
    const QByteArray falha = "Cannot open the database\r\n";
    for (int i = 0; i < 12; ++i) {
        ASSERT_TRUE(RastrosGuardados::Guardar(pasta.path()));
        // The start fails (or is killed) before its main window opens.
        escrever(rastro, falha);
    }
    ASSERT_TRUE(servir(pasta.path()));
    escrever(rastro, "the run after the outage\r\n");
    ASSERT_TRUE(servir(pasta.path()));
    EXPECT_EQ(nomes(pasta.path()),
        (QStringList { QStringLiteral("Debug.000.txt"), QStringLiteral("Debug.001.txt"),
            QStringLiteral("Debug.002.txt") }));
    EXPECT_EQ(ler(pasta.filePath(QStringLiteral("Debug.000.txt"))), "run before\r\n");
    EXPECT_EQ(ler(pasta.filePath(QStringLiteral("Debug.001.txt"))),
        "the run the server ended\r\n" + falha.repeated(12));
    EXPECT_EQ(ler(pasta.filePath(QStringLiteral("Debug.002.txt"))), "the run after the outage\r\n");
    EXPECT_FALSE(QFile::exists(rastro));

    // The first start of all that never served has nothing to join: its
    // trace is kept as any other.
    QTemporaryDir nova;
    ASSERT_TRUE(nova.isValid());
    ASSERT_TRUE(RastrosGuardados::Guardar(nova.path()));
    escrever(nova.filePath(QStringLiteral("Debug.txt")), falha);
    ASSERT_TRUE(servir(nova.path()));
    EXPECT_EQ(nomes(nova.path()), (QStringList { QStringLiteral("Debug.000.txt") }));
}

} // namespace
