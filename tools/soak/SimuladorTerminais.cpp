/*
 * Runs the simulator as a child process and talks to it over a local socket. A start writes the
 * scenario into the folder, launches the program on it and polls its log for the ready line.
 * Commands then go to the socket in the same folder, whose path the program is not given on its
 * command line, so the scenario has to carry it.
 */
#include "SimuladorTerminais.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QThread>

SimuladorTerminais::SimuladorTerminais(QString programa, QString pasta)
    : m_programa(std::move(programa))
    , m_pasta(std::move(pasta))
{
    m_processo.setProcessChannelMode(QProcess::MergedChannels);
}

SimuladorTerminais::~SimuladorTerminais()
{
    parar();
}

QString SimuladorTerminais::controle() const
{
    return QDir(m_pasta).filePath(QStringLiteral("controle"));
}

bool SimuladorTerminais::iniciar(const QString &cenario, QString *erro, int limiteMs)
{
    QString motivo;
    if (erro == nullptr)
        erro = &motivo;
    const QDir pasta(m_pasta);
    if (!pasta.mkpath(QStringLiteral("."))) {
        *erro = QStringLiteral("cannot make ") + m_pasta;
        return false;
    }
    QFile arquivo(pasta.filePath(QStringLiteral("cenario.ini")));
    if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        *erro = arquivo.errorString();
        return false;
    }
    arquivo.write(cenario.toUtf8());
    arquivo.close();
    const QString log = pasta.filePath(QStringLiteral("saida.log"));
    QFile::remove(log);
    m_processo.setStandardOutputFile(log);
    m_processo.start(m_programa, { arquivo.fileName() });
    if (!m_processo.waitForStarted()) {
        *erro = m_processo.errorString();
        return false;
    }
    QFile saida(log);
    const QDeadlineTimer limite(limiteMs);
    QByteArray lido;
    while (!lido.contains("zarvo-sim: ready")) {
        if (!rodando() || limite.hasExpired()) {
            *erro = QStringLiteral("the simulator did not get ready:\n") + QString::fromUtf8(lido);
            return false;
        }
        QThread::msleep(25);
        // The whole log is read again each turn, so a ready line that was written in two pieces is
        // still found.
        if (saida.open(QIODevice::ReadOnly)) {
            lido = saida.readAll();
            saida.close();
        }
    }
    return true;
}

// Each command has a connection of its own. The 10 s limit counts for each wait for data, not for
// the whole answer.
QString SimuladorTerminais::controlar(const QString &comando) const
{
    QLocalSocket s;
    s.connectToServer(controle());
    if (!s.waitForConnected(5000))
        return QStringLiteral("ERR no control channel");
    s.write(comando.toUtf8() + '\n');
    s.flush();
    while (!s.canReadLine())
        if (!s.waitForReadyRead(10000))
            return QStringLiteral("ERR no answer");
    return QString::fromUtf8(s.readLine()).trimmed();
}

// Asks the program to end and kills it after 10 s; the last wait has no limit.
void SimuladorTerminais::parar()
{
    if (!rodando())
        return;
    m_processo.terminate();
    if (!m_processo.waitForFinished(10000)) {
        m_processo.kill();
        m_processo.waitForFinished(-1);
    }
}
