#pragma once

// Runs the zarvo-sim program for a test: writes the scenario into a private
// folder, starts the program, waits until it is ready and talks to its
// control channel.

#include "../PortaLivre.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocalSocket>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>

#include <functional>

inline void garantirAplicacao()
{
    if (QCoreApplication::instance() == nullptr) {
        static int argc = 1;
        static char nome[] = "tst_zarvo";
        static char *argv[] = { nome, nullptr };
        new QCoreApplication(argc, argv); // lives as long as the test program
    }
}

// Runs the event loop until the condition holds or the time is up.
inline bool esperar(const std::function<bool()> &condicao, int ms = 10000)
{
    QElapsedTimer relogio;
    relogio.start();
    while (!condicao()) {
        if (relogio.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

using teste::portaLivre;

class SimProcesso
{
public:
    QTemporaryDir pasta;

    QString caminho(const QString &nome) const { return pasta.filePath(nome); }

    // The scenario text may use {dir} for the private folder.
    bool iniciar(QString cenario)
    {
        cenario.replace(QStringLiteral("{dir}"), pasta.path());
        QFile f(caminho(QStringLiteral("cenario.ini")));
        if (!f.open(QIODevice::WriteOnly))
            return false;
        f.write(cenario.toUtf8());
        f.close();
        m_processo.setProgram(QStringLiteral(ZARVO_SIM_PATH));
        m_processo.setArguments({ f.fileName() });
        m_processo.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_processo.start();
        if (!m_processo.waitForStarted(5000))
            return false;
        QByteArray saida;
        QElapsedTimer t;
        t.start();
        while (!saida.contains("ready") && t.elapsed() < 10000) {
            m_processo.waitForReadyRead(200);
            saida += m_processo.readAllStandardOutput();
            if (m_processo.state() == QProcess::NotRunning)
                return false;
        }
        return saida.contains("ready");
    }

    QString controle(const QString &comando)
    {
        QLocalSocket s;
        s.connectToServer(caminho(QStringLiteral("controle")));
        if (!s.waitForConnected(3000))
            return QStringLiteral("ERR no control channel");
        s.write(comando.toUtf8() + '\n');
        s.flush();
        while (!s.canReadLine())
            if (!s.waitForReadyRead(3000))
                return QStringLiteral("ERR no answer");
        return QString::fromUtf8(s.readLine()).trimmed();
    }

    ~SimProcesso()
    {
        if (m_processo.state() != QProcess::NotRunning) {
            m_processo.terminate();
            if (!m_processo.waitForFinished(3000))
                m_processo.kill();
            m_processo.waitForFinished(3000);
        }
    }

private:
    QProcess m_processo;
};
