#pragma once

#include "SimControle.h"
#include "SimMotor.h"

#include <ZarvoChannel.h>

#include <QElapsedTimer>
#include <QLocalServer>
#include <QObject>
#include <QSocketNotifier>
#include <QTcpSocket>
#include <QTimer>

#include <deque>
#include <map>
#include <memory>

// The simulator as a program: serial terminals on a pseudo-terminal
// (optionally behind a simulated Hayes modem), TCP terminals that connect to
// the monitor and identify themselves, and the control channel. Runs on the
// Qt event loop of its one thread.
class SimServidor : public QObject
{
public:
    explicit SimServidor(SimMotor &motor);
    ~SimServidor() override;

    // A pseudo-terminal for the serial terminals; its slave's path is made
    // reachable as a symbolic link at `caminho` (when not empty). With
    // `modem`, the line first speaks the modem's AT dialogue; `discagem`
    // maps dialled numbers to the result text (default "CONNECT 9600").
    bool abrirSerial(
        const QString &caminho, bool modem, std::map<QString, QString> discagem, QString &erro);
    QString caminhoEscravo() const { return m_escravo; }
    // The serial line's speed: every byte takes 10 bit times on the wire in
    // each direction (a frame is answered once its last byte arrived, and
    // the answer leaves byte by byte). 0: no pacing.
    void definirVelocidade(int baud);

    // A TCP terminal that connects to the monitor at host:port.
    // origem: the local address to connect from (empty: any).
    void conectarTcp(quint16 numero, const QString &host, quint16 porta, const QString &origem);
    bool derrubar(quint16 numero, int ms);

    bool abrirControle(const QString &caminho, QString &erro);
    SimControle &controle() { return m_controle; }

private:
    struct ClienteTcp
    {
        std::unique_ptr<QTcpSocket> socket;
        zarvo::FrameDecoder decodificador;
        quint8 modo = 0; // 0 until the monitor acknowledged the identification
        quint8 sequenciaIdent = 0;
        QString host;
        quint16 porta = 0;
        QString origem;
        QTimer religar;
    };

    void lerSerial();
    void linhaSerial(); // takes the bytes whose wire time is over, sends those now due
    qint64 tempoByteNs() const { return 10'000'000'000LL / m_baud; }
    void receberSerial(const std::vector<std::uint8_t> &bytes);
    void textoModem(const QByteArray &bytes);
    void quadrosSerial();
    void escrever(const SimMotor::Saida &saida);
    void lerTcp(quint16 numero);
    void enviarTcp(ClienteTcp &c, const SimMotor::Saida &saida);
    void empurrarTickets(quint16 numero);

    SimMotor &m_motor;
    SimControle m_controle;
    int m_mestre = -1;
    int m_escravoAberto = -1; // keeps the line up while no monitor has it open
    QString m_escravo, m_link;
    zarvo::Channel m_canalSerial;
    std::unique_ptr<QSocketNotifier> m_notificadorSerial;
    bool m_modem = false, m_portadora = false;
    QByteArray m_textoModem;
    std::map<QString, QString> m_discagem;
    std::map<quint16, std::unique_ptr<ClienteTcp>> m_tcp;
    QTimer m_tickets;
    QTimer m_agenda;
    int m_baud = 0;
    QElapsedTimer m_relogioLinha;
    QTimer m_ritmo;
    // Bytes on the wire: from the monitor, each with the moment its last bit
    // has arrived; to the monitor, each with the moment it may leave.
    std::deque<std::pair<qint64, std::uint8_t>> m_chegando, m_saindo;
    qint64 m_fimChegadaNs = 0, m_fimSaidaNs = 0;
    QLocalServer m_controleServidor;
};
