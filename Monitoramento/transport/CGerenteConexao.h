#pragma once

#include "transport/CZarvos.h"

#include <QObject>
#include <QString>

#include <array>
#include <functional>
#include <memory>

class ContextoTransporte;
class CZarvoConexaoSerial;
class CZarvoConexaoTCPIP;
class CZarvoConexaoTCPLib;
class IZarvoConexao;

// Opens the maintenance links to the terminals selected in the biometric
// maintenance window: for each, by its MeioComunicacao (0 serial, 1 modem,
// 2 TCP library, 3 event library), through the one adapter of that kind,
// proves the link with a probe and hands the adapter to the terminal's
// command object. Progress comes as StatusChanged. Window thread only.
//
// The TCP and event-library waits let the window handle its events between
// probes (so it can set Cancelar); Iniciar refuses to start again while it
// runs, and stops at once, touching nothing, when the manager is deleted
// from inside such a wait.
class CGerenteConexao : public QObject
{
    Q_OBJECT

public:
    enum Status : qint32 {
        StatusIniciando = 0, // connecting to this terminal has begun
        StatusFalha = 1, // port not opened, modem refused or silent
        StatusModemAberto = 2, // modem port open, sending its initialisation
        StatusDiscando = 4,
        StatusSemPortadora = 5, // modem result 3
        StatusSemTomDiscagem = 6, // modem result 6
        StatusOcupado = 7, // modem result 7
        StatusAguardandoZarvo = 8, // TCP or event link open, waiting for the terminal
        StatusSemResposta = 11, // the terminal did not answer the probe
        StatusConectado = 12, // the command object now has its link
    };

    // Link states per terminal number.
    enum Estado : qint32 {
        EstadoInicio = 0,
        EstadoModemAberto = 2,
        EstadoModemIniciado = 3,
        EstadoDiscado = 4,
        EstadoAguardandoZarvo = 10,
        EstadoZarvoRespondeu = 12,
    };

    static constexpr int MaiorTerminal = 254;

    // The ports and modem settings come from the run's context, the adapters
    // from its libraries.
    explicit CGerenteConexao(ContextoTransporte &contexto, QObject *parent = nullptr);
    // Adapters given by the caller (another library, a test's recorder).
    CGerenteConexao(ContextoTransporte &contexto, std::shared_ptr<CZarvoConexaoSerial> serial,
        std::shared_ptr<CZarvoConexaoTCPIP> tcp, std::shared_ptr<CZarvoConexaoTCPLib> tcpLib,
        QObject *parent = nullptr);
    ~CGerenteConexao() override;

    std::shared_ptr<CZarvos> ZarvosCadastrados() const { return m_zarvos; }
    void setZarvosCadastrados(std::shared_ptr<CZarvos> zarvos) { m_zarvos = std::move(zarvos); }
    // Flags by terminal number from index 0; an index above 254 raises
    // ErroZarvo(9) after the ones before it were copied.
    void setZarvosSelecionados(const std::vector<bool> &selecionados);

    bool Cancelar() const { return m_cancelar; }
    void setCancelar(bool cancelar) { m_cancelar = cancelar; }
    qint32 TimeoutConexaoTCPIP() const { return m_timeoutTcp; }
    void setTimeoutConexaoTCPIP(qint32 segundos) { m_timeoutTcp = segundos; }

    // Connects every selected terminal, in ascending number. False when it
    // did not run: already running, or the adapters were released by a
    // cancel. A terminal missing from the register, or an error of an
    // adapter, is raised (ErroZarvo, zarvo::ErroBiblioteca).
    bool Iniciar();
    // Closes the adapters, keeping them.
    void FecharConexoes();

    qint32 EstadoConexao(int terminal) const;

    // Time source (milliseconds of a steady clock) and the pause between the
    // closing and reopening of a modem line; tests replace them.
    void setRelogio(std::function<qint64()> relogio) { m_relogio = std::move(relogio); }
    void setPausa(std::function<void(int ms)> pausa) { m_pausa = std::move(pausa); }

signals:
    // The text is always empty.
    void StatusChanged(qint32 terminal, qint32 status, const QString &texto);

private:
    // How a step ended: go on with the next state, stop this terminal, or
    // stop everything (cancelled, or the manager was deleted meanwhile).
    enum class Passo { Continuar, Fim, Cancelado, Destruido };

    Passo conectar(qint32 numero);
    Passo passoSerial(qint32 numero, CZarvoGerenciador &zarvo);
    Passo passoModem(qint32 numero, CZarvoGerenciador &zarvo);
    Passo passoTcp(qint32 numero, CZarvoGerenciador &zarvo, bool tcpLib);
    Passo abrirSerial(qint32 numero);
    Passo abrirModem(qint32 numero);
    Passo aguardarModem(qint32 numero);
    Passo pingSerial(qint32 numero);
    Passo abrirTcp(qint32 numero, bool tcpLib);
    Passo aguardarTcp(qint32 numero, bool tcpLib);
    Passo conectado(
        qint32 numero, CZarvoGerenciador &zarvo, std::shared_ptr<IZarvoConexao> adaptador);
    // False when a handler deleted the manager.
    bool avisar(qint32 numero, qint32 status);
    Passo ir(qint32 numero, qint32 estado);
    Passo cancelar();
    void liberarAdaptadores();

    ContextoTransporte &m_contexto;
    std::shared_ptr<CZarvos> m_zarvos;
    std::array<bool, MaiorTerminal + 1> m_selecionados {};
    std::array<qint32, MaiorTerminal + 1> m_estados {};
    bool m_cancelar = false;
    qint32 m_timeoutTcp = 15;
    bool m_emAndamento = false;
    std::shared_ptr<bool> m_vivo = std::make_shared<bool>(true);
    std::shared_ptr<CZarvoConexaoSerial> m_serial;
    std::shared_ptr<CZarvoConexaoTCPIP> m_tcp;
    std::shared_ptr<CZarvoConexaoTCPLib> m_tcpLib;
    std::function<qint64()> m_relogio;
    std::function<void(int)> m_pausa;
};
