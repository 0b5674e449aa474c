#include "DiscoPequeno.h"

#include <Conexao.h>
#include <Motor.h>

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QProcess>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

constexpr auto kEnchimento = "enchimento-do-disco";

// What SQLite keeps beside a database file while it is open, or after a
// program at it ended without closing it.
constexpr const char *kAoLadoDoBanco[] = { "-wal", "-shm", "-journal" };

// A file that begins with SQLite's header.
bool bancoSQLite(const QString &arquivo)
{
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) && f.read(16) == QByteArray("SQLite format 3", 16);
}

// The database as its connections see it (its log included), made into one
// file by SQLite itself: a file copy of a database a program may still
// write, or of its log, may be neither the one nor the other.
bool copiarBanco(const QString &banco, const QString &destino, QString *erro)
{
    platform::database::ParametrosConexao p;
    p.provedor = platform::database::provedorPadrao(platform::database::Motor::SQLite);
    p.local = banco;
    platform::database::Conexao c;
    if (const auto e = c.abrir(p); !e.ok()) {
        *erro = e.mensagem;
        return false;
    }
    if (const auto e = c.executar(QStringLiteral("VACUUM INTO ?"), { destino }); !e.ok()) {
        *erro = e.erro.mensagem;
        return false;
    }
    return true;
}

// The command's exit; its output kept for a failure's message.
bool executar(const QString &programa, const QStringList &argumentos, QString *saida)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(programa, argumentos);
    if (!p.waitForFinished(60000)) {
        *saida = programa + QStringLiteral(": ") + p.errorString();
        return false;
    }
    *saida = QString::fromLocal8Bit(p.readAll()).trimmed();
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

} // namespace

DiscoPequeno::DiscoPequeno(QString pasta, int tamanhoMb)
    : m_pasta(std::move(pasta))
    , m_tamanhoMb(tamanhoMb)
{ }

DiscoPequeno::~DiscoPequeno()
{
    esvaziar();
    desmontar();
}

bool DiscoPequeno::montar(QString *erro)
{
    if (::geteuid() != 0) {
        *erro = QStringLiteral("mounting a small file system takes root");
        return false;
    }
    if (!QDir().mkpath(m_pasta)) {
        *erro = QStringLiteral("cannot make ") + m_pasta;
        return false;
    }
    QString saida;
    if (!executar(QStringLiteral("mount"),
            { QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                QStringLiteral("size=%1m,mode=0755").arg(m_tamanhoMb),
                QStringLiteral("portaris-soak"), m_pasta },
            &saida)) {
        *erro = QStringLiteral("mount failed: ") + saida;
        return false;
    }
    m_montado = true;
    return true;
}

void DiscoPequeno::desmontar()
{
    if (!m_montado)
        return;
    QString saida;
    // What the station left there (its trace, its journals) outlives the
    // mount: a run that went wrong is read from it afterwards. A database
    // there goes through SQLite, and its log and shared memory stay behind:
    // the copy is the one file SQLite opens afterwards.
    const QString copia = m_pasta + QStringLiteral(".copia");
    const QDir pasta(m_pasta);
    QStringList bancos;
    for (const QString &nome : pasta.entryList(QDir::Files | QDir::Hidden))
        if (bancoSQLite(pasta.filePath(nome)))
            bancos << nome;
    QStringList outros;
    for (const QString &nome :
        pasta.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        bool doBanco = bancos.contains(nome);
        for (const QString &banco : bancos)
            for (const char *sufixo : kAoLadoDoBanco)
                doBanco = doBanco || nome == banco + QLatin1String(sufixo);
        if (!doBanco)
            outros << pasta.filePath(nome);
    }
    bool copiado = QDir().mkpath(copia)
        && (outros.isEmpty()
            || executar(QStringLiteral("cp"),
                QStringList { QStringLiteral("-a") } << outros << copia, &saida));
    for (const QString &banco : bancos) {
        QString erro;
        if (!copiarBanco(pasta.filePath(banco), QDir(copia).filePath(banco), &erro)) {
            qWarning().noquote() << "the database" << pasta.filePath(banco)
                                 << "could not be copied off the small disk:" << erro;
            copiado = false;
        }
    }
    // A program still holding a file there (a station that did not end) is
    // no reason to leave the mount behind.
    if (!executar(QStringLiteral("umount"), { m_pasta }, &saida))
        (void)executar(QStringLiteral("umount"), { QStringLiteral("-l"), m_pasta }, &saida);
    m_montado = false;
    // What was under the mount is the empty folder it was made on; a copy
    // that did not come whole stays beside it, to be read.
    if (copiado
        && executar(QStringLiteral("cp"),
            { QStringLiteral("-a"), copia + QStringLiteral("/."), m_pasta }, &saida))
        QDir(copia).removeRecursively();
}

qint64 DiscoPequeno::livreKb() const
{
    struct statvfs s
    {
    };
    if (::statvfs(QFile::encodeName(m_pasta).constData(), &s) != 0)
        return -1;
    return qint64(s.f_bavail) * qint64(s.f_frsize) / 1024;
}

bool DiscoPequeno::encher(QString *erro)
{
    const QByteArray caminho
        = QFile::encodeName(QDir(m_pasta).filePath(QLatin1String(kEnchimento)));
    const int fd = ::open(caminho.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        *erro = QStringLiteral("cannot make the filler file: ")
            + QString::fromLocal8Bit(strerror(errno));
        return false;
    }
    // The free room at once, then what the stations wrote meanwhile left:
    // smaller and smaller pieces until not one page goes in.
    qint64 tamanho = m_enchimento;
    for (qint64 pedaco = livreKb() * 1024; pedaco >= 4096;) {
        if (::posix_fallocate(fd, tamanho, pedaco) == 0)
            tamanho += pedaco;
        else
            pedaco /= 2;
        pedaco = std::min(pedaco, std::max<qint64>(livreKb() * 1024, 4096 / 2));
    }
    ::close(fd);
    m_enchimento = tamanho;
    if (livreKb() > 0) {
        *erro = QStringLiteral("%1 kB are still free").arg(livreKb());
        return false;
    }
    return true;
}

void DiscoPequeno::esvaziar()
{
    if (m_enchimento == 0)
        return;
    QFile::remove(QDir(m_pasta).filePath(QLatin1String(kEnchimento)));
    m_enchimento = 0;
}
