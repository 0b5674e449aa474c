#pragma once

// Runs the zarvo-sim program for a test: writes the scenario into a private
// folder, starts the program, waits until it is ready and talks to its
// control channel.

#include "../CaminhoConstruido.h"
#include "../PortaLivre.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocalSocket>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <functional>
#include <stdlib.h>
#include <unistd.h>

inline void garantirAplicacao()
{
    if (QCoreApplication::instance() == nullptr) {
        static int argc = 1;
        static char nome[] = "tst_zarvo";
        static char *argv[] = { nome, nullptr };
        new QCoreApplication(argc, argv); // lives as long as the test program
    }
}

// The simulator's serial lines are pseudo-terminals. A machine without them
// (a bare container without /dev/pts) skips the tests that need one, with this
// reason, and PseudoTerminais.ThisMachineCanCreateThem fails once to say so.
inline constexpr const char *kSemPseudoTerminais
    = "this machine cannot create a pseudo-terminal (is /dev/pts mounted?): "
      "the simulator's serial lines cannot run";

inline bool pseudoTerminaisDisponiveis()
{
    static const bool disponiveis = [] {
        const int mestre = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (mestre < 0)
            return false;
        bool abriu = false;
        if (::grantpt(mestre) == 0 && ::unlockpt(mestre) == 0) {
            if (const char *nome = ::ptsname(mestre)) {
                const int escravo = ::open(nome, O_RDWR | O_NOCTTY | O_CLOEXEC);
                abriu = escravo >= 0;
                if (abriu)
                    ::close(escravo);
            }
        }
        ::close(mestre);
        return abriu;
    }();
    return disponiveis;
}

// Starts the simulator on a scenario, or skips the test when the scenario has
// a serial line and the machine cannot make one.
#define INICIAR_SIMULADOR(sim, cenario)                                                            \
    do {                                                                                           \
        const QString cenarioSimulador_ = (cenario);                                               \
        if (cenarioSimulador_.contains(QLatin1String("serial=")) && !pseudoTerminaisDisponiveis()) \
            GTEST_SKIP() << kSemPseudoTerminais;                                                   \
        ASSERT_TRUE((sim).iniciar(cenarioSimulador_));                                             \
    } while (false)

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
        m_processo.setProgram(portaris::teste::CaminhoConstruido(ZARVO_SIM_PATH));
        m_processo.setArguments({ f.fileName() });
        m_processo.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_processo.start();
        // Generous: on a loaded machine running many test programs at once a
        // process's start alone has taken over ten seconds; the wait ends as
        // soon as the simulator says it is ready.
        if (!m_processo.waitForStarted(60000))
            return false;
        QByteArray saida;
        QElapsedTimer t;
        t.start();
        while (!saida.contains("ready") && t.elapsed() < 60000) {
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
