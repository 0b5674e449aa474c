#pragma once

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <functional>

// One monitor station of a site on this host, as the two-station test and
// the soak run start it: an installation folder of its own (the site's
// database settings, the terminals of the other stations left unloaded), the
// terminals' port on a local address of its own, and the PortarisMon
// program, offscreen, started, stopped, killed and started again. Its output
// goes to a file in the folder, so that nothing waits on a reader.
class EstacaoMonitor
{
public:
    struct Opcoes
    {
        QString programa; // PortarisMon
        QString pasta; // the installation folder, made when missing
        QString registroSite; // a registry.ini that holds the site's connection
        QList<int> outrosTerminais; // the other stations' terminals
        QString enderecoEscuta; // the address its terminals' port listens on
        QStringList ambiente = {}; // more of its environment, "NAME=value"
        // Where its output goes; empty: saida.log in its folder. Elsewhere
        // when the folder's disk may be full (its lines must not be lost).
        QString arquivoSaida = {};
    };

    explicit EstacaoMonitor(Opcoes opcoes);
    ~EstacaoMonitor();
    EstacaoMonitor(const EstacaoMonitor &) = delete;
    EstacaoMonitor &operator=(const EstacaoMonitor &) = delete;

    // Writes the installation (once) and starts the program; true once its
    // main window is open, false (erro says why) when it ended first or took
    // longer than limiteMs.
    [[nodiscard]] bool iniciar(QString *erro, int limiteMs = 60000);
    // Starts the program and returns at once (false, erro says why, when it
    // could not be started), so that a caller keeps its own work going;
    // aberta() tells when the main window of this start is open.
    [[nodiscard]] bool comecar(QString *erro);
    bool aberta() const;
    // kill -9, as a power cut or a crash would end it; returns once it ended.
    void matar();
    // The stop request of a service manager; true when it ended cleanly.
    [[nodiscard]] bool parar(int limiteMs = 30000);
    bool rodando() const { return m_processo.state() == QProcess::Running; }
    // The status the last run ended with; -1 while it runs or when it
    // crashed.
    int codigoSaida() const
    {
        return rodando() || m_processo.exitStatus() != QProcess::NormalExit ? -1
                                                                            : m_processo.exitCode();
    }
    qint64 pid() const { return m_processo.processId(); }

    const QString &pasta() const { return m_opcoes.pasta; }
    // Everything the program wrote since the folder was made, every run.
    QByteArray saida() const;
    // The engine's trace (Debug.txt) of the last start; those before are
    // kept as Debug.000.txt, Debug.001.txt, … in the order of the starts
    // (the monitor's own rule, RastrosGuardados, with limits that keep them
    // all).
    QByteArray rastro() const;
    // The journal of passages and events the database did not take yet
    // (empty when there is none).
    QByteArray diario() const;
    // Whether each terminal went through its configuration, by the trace.
    bool configurados(const QList<int> &terminais) const;
    // The terminals this start configured since the last call, read from
    // where the last call stopped (the trace of a long run grows large).
    QList<int> novosConfigurados();

    // Resident memory (kB) and open descriptors of the running program, from
    // /proc, the descriptors of Qt's painting threads left out; -1 when it is
    // not running.
    qint64 memoriaResidenteKb() const;
    int arquivosAbertos() const;

private:
    bool instalar(QString *erro);
    QString arquivoSaida() const;

    Opcoes m_opcoes;
    QProcess m_processo;
    bool m_instalado = false;
    qint64 m_inicioSaida = 0; // where this start's output begins in the file
    qint64 m_posicaoRastro = 0; // how far this start's trace was read
};

// Waits until the condition holds, at most limiteMs; every turn waits a
// little on the given processes (any one that ends wakes it) rather than
// spinning. False when the time ran out.
[[nodiscard]] bool esperarCondicao(const std::function<bool()> &condicao, int limiteMs);
