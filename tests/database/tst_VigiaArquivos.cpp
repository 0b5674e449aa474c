// A SQLite connection whose log another program deleted or replaced under it
// (after something in the process had dropped its locks) writes nothing more
// and leaves the database alone at its close.

#include "../ProgramaSqlite3.h"
#include "BancoDeTeste.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <functional>

using namespace platform::database;

namespace teste {
namespace {

// What a file dialog did to the process's locks: it opened the database's
// files to read their type, and closed them.
void abrirEFechar(const QString &banco)
{
    for (const char *sufixo : { "", "-wal", "-shm" }) {
        QFile f(banco + QLatin1String(sufixo));
        if (f.open(QIODevice::ReadOnly))
            f.read(16);
    }
}

// A SQLite file of its own with one row committed through the open
// connection, still in the log.
class BancoAberto
{
public:
    BancoAberto()
    {
        QString motivo;
        EXPECT_TRUE(m_banco.preparar(&motivo)) << motivo.toStdString();
        arquivo = m_banco.parametros().local;
        EXPECT_TRUE(conexao.abrir(m_banco.parametros()).ok());
        EXPECT_TRUE(conexao
                        .executar(QStringLiteral(
                            "CREATE TABLE Linhas (Cod INTEGER PRIMARY KEY, Texto TEXT NOT NULL)"))
                        .ok());
        inserir(1, QStringLiteral("antes"));
    }

    void inserir(int cod, const QString &texto)
    {
        const Execucao e = conexao.executar(
            QStringLiteral("INSERT INTO Linhas (Cod, Texto) VALUES (?, ?)"), { cod, texto });
        EXPECT_TRUE(e.ok()) << e.erro.mensagem.toStdString();
    }

    // Every row, as "cod:texto", through a connection of its own opened
    // after the test's has closed; and the engine's integrity check.
    QStringList linhas(QString *integridade)
    {
        Conexao c;
        EXPECT_TRUE(c.abrir(m_banco.parametros()).ok());
        QStringList todas;
        Registros r = c.consultar(QStringLiteral("SELECT Cod, Texto FROM Linhas ORDER BY Cod"));
        EXPECT_TRUE(r.ok()) << r.erro().mensagem.toStdString();
        for (; r.ok() && !r.eof(); r.proximo())
            todas << r.valor(0).toString() + u':' + r.valor(1).toString();
        Registros ok = c.consultar(QStringLiteral("PRAGMA integrity_check"));
        *integridade = ok.ok() && !ok.vazio() ? ok.valor(0).toString() : QString();
        return todas;
    }

    BancoDeTeste m_banco { Motor::SQLite };
    QString arquivo;
    Conexao conexao;
};

// Another program that finds the file without users copies the log into it
// and deletes the log at its end; one that opens the file after it makes a
// log of its own.
struct CasoLogTomado
{
    const char *nome;
    // Whether the process lost its locks on the files first.
    bool travasPerdidas;
    // Whether yet another program has the file open with a new log.
    bool outroContinua;
    // The test's connection then tries to write, or only closes.
    bool tentaEscrever;
};

TEST(VigiaArquivos, AConnectionWhoseLogWasTakenWritesNothingAndLeavesTheOthersRows)
{
    const CasoLogTomado casos[] = {
        { "the log deleted, a write tried", true, false, true },
        { "the log deleted, only closed", true, false, false },
        { "the log replaced by a later program's", true, true, true },
    };
    for (const CasoLogTomado &caso : casos) {
        SCOPED_TRACE(caso.nome);
        BancoAberto b;
        Conexao &conexao = b.conexao;
        const QString &arquivo = b.arquivo;
        if (caso.travasPerdidas)
            abrirEFechar(arquivo);
        ASSERT_TRUE(sqlite3(arquivo, QStringLiteral("INSERT INTO Linhas VALUES (2, 'outro')")));
        EXPECT_FALSE(QFileInfo::exists(arquivo + QStringLiteral("-wal")));
        // Another program that opens the file then makes a new log.
        QProcess outro;
        if (caso.outroContinua) {
            outro.setProcessChannelMode(QProcess::MergedChannels);
            outro.start(QStringLiteral("sqlite3"), { arquivo });
            ASSERT_TRUE(outro.waitForStarted(-1));
            outro.write("SELECT COUNT(*) FROM Linhas;\n.print pronto\n");
            QByteArray saida;
            while (!saida.contains("pronto") && outro.waitForReadyRead(-1))
                saida += outro.readAll();
            ASSERT_TRUE(saida.contains("pronto")) << saida.toStdString();
            EXPECT_TRUE(QFileInfo::exists(arquivo + QStringLiteral("-wal")));
        }
        if (caso.tentaEscrever) {
            const Execucao e = conexao.executar(
                QStringLiteral("INSERT INTO Linhas (Cod, Texto) VALUES (3, 'perdida')"));
            EXPECT_EQ(e.erro.tipo, TipoErro::ConexaoPerdida);
            EXPECT_TRUE(e.erro.mensagem.contains(QStringLiteral("lost its hold on the database")))
                << e.erro.mensagem.toStdString();
            EXPECT_TRUE(e.erro.mensagem.contains(QStringLiteral("start it again")));
            // A transaction is refused at its start, and stays refused.
            EXPECT_EQ(conexao.iniciarTransacao().tipo, TipoErro::ConexaoPerdida);
            EXPECT_FALSE(conexao.emTransacao());
            EXPECT_EQ(conexao.verificarArquivos().tipo, TipoErro::ConexaoPerdida);
            EXPECT_TRUE(conexao.arquivosPerdidos());
        }
        conexao.fechar();
        if (caso.outroContinua) {
            outro.write(".quit\n");
            outro.closeWriteChannel();
            ASSERT_TRUE(outro.waitForFinished(-1));
        }
        QString integridade;
        EXPECT_EQ(b.linhas(&integridade),
            (QStringList { QStringLiteral("1:antes"), QStringLiteral("2:outro") }));
        EXPECT_EQ(integridade, QStringLiteral("ok"));
    }
}

// The guard sees only what is its business: its own switch of the journal
// mode and back (the updater's), and another program's use of the file
// while this one keeps its locks, take nothing away.
TEST(VigiaArquivos, KeepsWritingThroughItsOwnJournalSwitchAndAnotherProgramsUse)
{
    BancoAberto b;
    Conexao &conexao = b.conexao;
    const QString &arquivo = b.arquivo;
    const struct
    {
        const char *nome;
        std::function<void()> acao;
    } casos[] = {
        { "journal mode switched and back",
            [&] {
                ASSERT_TRUE(conexao.consultar(QStringLiteral("PRAGMA journal_mode = DELETE")).ok());
                EXPECT_FALSE(QFileInfo::exists(arquivo + QStringLiteral("-wal")));
                b.inserir(10, QStringLiteral("sem log"));
                ASSERT_TRUE(conexao.consultar(QStringLiteral("pragma journal_mode=wal")).ok());
            } },
        { "another program's backup and write",
            [&] {
                const QString copia = arquivo + QStringLiteral(".copia");
                ASSERT_TRUE(sqlite3(arquivo,
                    QStringLiteral("VACUUM INTO '%1'; INSERT INTO Linhas VALUES (20, 'outro')")
                        .arg(copia)));
                EXPECT_TRUE(QFileInfo::exists(arquivo + QStringLiteral("-wal")));
            } },
    };
    int cod = 100;
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.nome);
        caso.acao();
        b.inserir(++cod, QStringLiteral("depois"));
        ASSERT_TRUE(conexao.iniciarTransacao().ok());
        b.inserir(++cod, QStringLiteral("numa transacao"));
        EXPECT_TRUE(conexao.confirmar().ok());
        EXPECT_GT(travasDoProcesso(arquivo), 0);
        EXPECT_FALSE(conexao.arquivosPerdidos());
    }
    conexao.fechar();
    QString integridade;
    EXPECT_EQ(b.linhas(&integridade).size(), 1 + 1 + 1 + 4);
    EXPECT_EQ(integridade, QStringLiteral("ok"));
}

} // namespace
} // namespace teste
