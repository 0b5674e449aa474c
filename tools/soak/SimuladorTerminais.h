#pragma once

#include <QProcess>
#include <QString>

// The terminal simulator program for one station's terminals: its scenario
// written into a folder of its own, the program started until it says it is
// ready, and its control channel. Its output goes to a file in the folder.
class SimuladorTerminais
{
public:
    SimuladorTerminais(QString programa, QString pasta);
    ~SimuladorTerminais();
    SimuladorTerminais(const SimuladorTerminais &) = delete;
    SimuladorTerminais &operator=(const SimuladorTerminais &) = delete;

    // The control channel's path, for the scenario's "control=" key.
    QString controle() const;
    // Starts the simulator on the scenario; false (erro says why) when it
    // did not get ready.
    [[nodiscard]] bool iniciar(const QString &cenario, QString *erro, int limiteMs = 30000);
    // One control command; its answer line ("OK ..." or "ERR ...").
    QString controlar(const QString &comando) const;
    bool rodando() const { return m_processo.state() == QProcess::Running; }
    void parar();

private:
    QString m_programa;
    QString m_pasta;
    QProcess m_processo;
};
