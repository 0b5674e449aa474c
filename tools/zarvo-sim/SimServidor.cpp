/*
 * Carries frames between the engine and its lines, all driven by Qt's event loop: a
 * pseudo-terminal for the serial side, a TCP client for each connected terminal, and a local
 * socket for control commands. Serial bytes go to the modem text or the frame decoder, then
 * through the engine, and the answers come back through escrever. With a speed set, both
 * directions wait in queues stamped with wire time, which linhaSerial empties. A TCP link first
 * identifies itself; the mode in the acknowledgement decides whether tickets are pushed over it.
 */
#include "SimServidor.h"

#include <QCoreApplication>
#include <QFile>
#include <QHostAddress>
#include <QLocalSocket>

#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

using zarvo::Frame;
using zarvo::FrameType;

SimServidor::SimServidor(SimMotor &motor)
    : m_motor(motor)
    , m_controle(motor)
{
    m_controle.derrubar = [this](quint16 numero, int ms) {
        return derrubar(numero, ms);
    };
    // The speed is set in either case; the result only says whether a serial line is there to use
    // it.
    m_controle.velocidade = [this](int baud) {
        definirVelocidade(baud);
        return m_mestre >= 0;
    };
    m_motor.aoCair = [this](quint16 numero, int ms) {
        return derrubar(numero, ms);
    };
    // The models' timed actions (doors, turns, the load) on the simulator's clock.
    m_agenda.setInterval(10);
    // Real time is polled every 10 ms, so an action may start a little late, yet it still counts
    // from the moment it was booked for.
    connect(&m_agenda, &QTimer::timeout, this, [this] { m_motor.processarAgenda(); });
    m_agenda.start();
    m_relogioLinha.start();
    // Only set up here: the timer starts when bytes are queued and stops when both queues are
    // empty. The precise type keeps the 1 ms steps from being rounded.
    m_ritmo.setTimerType(Qt::PreciseTimer);
    m_ritmo.setInterval(1);
    connect(&m_ritmo, &QTimer::timeout, this, [this] { linhaSerial(); });
    m_motor.aoMudar = [this](quint16 numero) {
        empurrarTickets(numero);
    };
    // Stored records that the monitor refused are offered again after a while.
    m_tickets.setInterval(250);
    // This also brings the repeats of unanswered tickets, as proximoTicket has no timer of its own
    // and acts when asked.
    connect(&m_tickets, &QTimer::timeout, this, [this] {
        for (auto &[numero, cliente] : m_tcp)
            empurrarTickets(numero);
    });
    m_tickets.start();
}

// The engine is held by reference and may live on, so the callbacks that point here are taken back
// first. m_link is set only after the link was made, so no other path is removed.
SimServidor::~SimServidor()
{
    m_motor.aoMudar = nullptr;
    m_motor.aoCair = nullptr;
    m_notificadorSerial.reset();
    if (m_escravoAberto >= 0)
        ::close(m_escravoAberto);
    if (!m_link.isEmpty())
        QFile::remove(m_link);
}

bool SimServidor::abrirSerial(
    const QString &caminho, bool modem, std::map<QString, QString> discagem, QString &erro)
{
    // Non-blocking, so that a read with nothing waiting cannot hold up the event loop.
    m_mestre = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (m_mestre < 0 || ::grantpt(m_mestre) != 0 || ::unlockpt(m_mestre) != 0) {
        erro = QStringLiteral("cannot create a pseudo-terminal");
        return false;
    }
    m_escravo = QString::fromLocal8Bit(::ptsname(m_mestre));
    // The simulator keeps the slave side open itself. Without that, the master would report a
    // hang-up whenever the monitor closes the port, and on Linux reads would fail until it opens
    // it again.
    m_escravoAberto = ::open(::ptsname(m_mestre), O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios tio {};
    // Raw mode, as the terminal driver would otherwise echo bytes and translate carriage returns
    // inside frames.
    if (m_escravoAberto >= 0 && ::tcgetattr(m_escravoAberto, &tio) == 0) {
        ::cfmakeraw(&tio);
        ::tcsetattr(m_escravoAberto, TCSANOW, &tio);
    }
    if (!caminho.isEmpty()) {
        // QFile::link does not replace an existing file, so a link left by an earlier run has to
        // go first.
        QFile::remove(caminho);
        if (!QFile::link(m_escravo, caminho)) {
            erro = QStringLiteral("cannot make the link %1").arg(caminho);
            return false;
        }
        m_link = caminho;
    }
    m_canalSerial = zarvo::Channel(m_mestre);
    m_modem = modem;
    // A plain line counts as connected from the start; with a modem no frame is decoded until a
    // dial succeeds.
    m_portadora = !modem;
    m_discagem = std::move(discagem);
    m_notificadorSerial = std::make_unique<QSocketNotifier>(m_mestre, QSocketNotifier::Read);
    connect(m_notificadorSerial.get(), &QSocketNotifier::activated, this, [this] { lerSerial(); });
    return true;
}

void SimServidor::definirVelocidade(int baud)
{
    // Zero means no pacing, and a negative speed counts as zero. It is set before linhaSerial
    // runs, which then releases the queues without looking at the stamps.
    m_baud = std::max(baud, 0);
    if (m_baud == 0) {
        m_ritmo.stop();
        linhaSerial(); // whatever waited goes now
    }
}

void SimServidor::lerSerial()
{
    std::vector<std::uint8_t> bytes;
    m_canalSerial.readRaw(bytes);
    if (bytes.empty())
        return;
    if (m_baud > 0) {
        // The monitor's bytes reach the terminal one wire time after another.
        const qint64 agora = m_relogioLinha.nsecsElapsed();
        // The wire is busy until m_fimChegadaNs. If a byte took 1 ms, three bytes read at 5 ms on
        // an idle wire would arrive at 6, 7 and 8; one more read at 6 would queue behind them and
        // arrive at 9.
        m_fimChegadaNs = std::max(m_fimChegadaNs, agora);
        for (std::uint8_t b : bytes)
            m_chegando.emplace_back(m_fimChegadaNs += tempoByteNs(), b);
        m_ritmo.start();
        return;
    }
    receberSerial(bytes);
}

void SimServidor::linhaSerial()
{
    const qint64 agora = m_relogioLinha.nsecsElapsed();
    std::vector<std::uint8_t> chegaram;
    // Looking at the front is enough, since stamps are added in rising order.
    while (!m_chegando.empty() && (m_baud == 0 || m_chegando.front().first <= agora)) {
        chegaram.push_back(m_chegando.front().second);
        m_chegando.pop_front();
    }
    if (!chegaram.empty())
        receberSerial(chegaram);
    std::vector<std::uint8_t> saem;
    while (!m_saindo.empty() && (m_baud == 0 || m_saindo.front().first <= agora)) {
        saem.push_back(m_saindo.front().second);
        m_saindo.pop_front();
    }
    if (!saem.empty())
        m_canalSerial.writeAll(saem, zarvo::Clock::now() + std::chrono::seconds(5));
    // lerSerial and escrever start the timer again when they queue bytes.
    if (m_chegando.empty() && m_saindo.empty())
        m_ritmo.stop();
}

void SimServidor::receberSerial(const std::vector<std::uint8_t> &bytes)
{
    // Text that begins with "AT" is never a frame (frames begin with the sync
    // pair): the monitor is talking to the modem again.
    const bool at = bytes.size() >= 2 && bytes[0] == 'A' && bytes[1] == 'T';
    // Without carrier everything is modem text; with it, only bytes that begin with AT, which also
    // ends the call. Neither reaches the frame decoder.
    if (m_modem && (!m_portadora || at)) {
        m_portadora = false;
        textoModem(
            QByteArray(reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size())));
        return;
    }
    m_canalSerial.decoder().feed(bytes.data(), bytes.size());
    quadrosSerial();
}

void SimServidor::textoModem(const QByteArray &bytes)
{
    m_textoModem += bytes;
    int fim;
    // A line is handled once its carriage return has come; a part of one waits in m_textoModem for
    // the rest.
    while ((fim = m_textoModem.indexOf('\r')) >= 0) {
        const QByteArray linha = m_textoModem.left(fim).trimmed().toUpper();
        m_textoModem.remove(0, fim + 1);
        if (!linha.startsWith("AT"))
            continue;
        QByteArray resultado = "OK";
        // For "atdt123" the line is "ATDT123", the T is cut off and 123 is looked up. A number not
        // in m_discagem connects; a listed one gives its own text, and "BUSY", for one, leaves the
        // carrier off.
        if (linha.startsWith("ATD")) {
            QByteArray numero = linha.mid(3);
            if (numero.startsWith('T') || numero.startsWith('P'))
                numero.remove(0, 1);
            const auto it = m_discagem.find(QString::fromLatin1(numero));
            resultado = it == m_discagem.end() ? QByteArray("CONNECT 9600") : it->second.toLatin1();
        }
        m_canalSerial.writeAll(std::vector<std::uint8_t>(resultado.begin(), resultado.end()),
            zarvo::Clock::now() + std::chrono::seconds(1));
        const QByteArray fimLinha = "\r\n";
        m_canalSerial.writeAll(std::vector<std::uint8_t>(fimLinha.begin(), fimLinha.end()),
            zarvo::Clock::now() + std::chrono::seconds(1));
        // What follows belongs to the frames, so leftover text is dropped and the loop ends.
        if (resultado.startsWith("CONNECT")) {
            m_portadora = true;
            m_textoModem.clear();
            return;
        }
    }
    // Keeps text without a carriage return from growing without end.
    if (m_textoModem.size() > 256)
        m_textoModem.clear();
}

void SimServidor::quadrosSerial()
{
    while (auto quadro = m_canalSerial.nextFrame())
        for (const SimMotor::Saida &s : m_motor.receber(*quadro))
            escrever(s);
}

void SimServidor::escrever(const SimMotor::Saida &saida)
{
    if (saida.atrasoMs > 0) {
        // A copy, since the caller's answer is gone when the timer fires; its delay is set to zero
        // so that the second call sends it instead of waiting again. Answers without a delay can
        // overtake it.
        SimMotor::Saida depois = saida;
        depois.atrasoMs = 0;
        QTimer::singleShot(saida.atrasoMs, this, [this, depois] { escrever(depois); });
        return;
    }
    if (m_baud == 0) {
        m_canalSerial.writeAll(saida.bytes(), zarvo::Clock::now() + std::chrono::seconds(5));
        return;
    }
    // Outgoing bytes have their own stamp, so they share no wire time with incoming ones. The max
    // starts from now after a pause, instead of from the end of the last answer.
    m_fimSaidaNs = std::max(m_fimSaidaNs, m_relogioLinha.nsecsElapsed());
    for (std::uint8_t b : saida.bytes())
        m_saindo.emplace_back(m_fimSaidaNs += tempoByteNs(), b);
    m_ritmo.start();
}

void SimServidor::conectarTcp(
    quint16 numero, const QString &host, quint16 porta, const QString &origem)
{
    auto cliente = std::make_unique<ClienteTcp>();
    // The client lives on the heap, so this reference, which the handlers below capture, stays
    // valid when the pointer moves into m_tcp.
    ClienteTcp &c = *cliente;
    c.host = host;
    c.porta = porta;
    c.origem = origem;
    c.socket = std::make_unique<QTcpSocket>();
    c.religar.setSingleShot(true);
    const auto ligar = [&c] {
        if (!c.origem.isEmpty())
            c.socket->bind(QHostAddress(c.origem));
        c.socket->connectToHost(c.host, c.porta);
    };
    connect(&c.religar, &QTimer::timeout, this, ligar);
    connect(c.socket.get(), &QTcpSocket::connected, this, [this, &c, numero] {
        // Half a frame from the last connection must not be joined to the first bytes of this one.
        // The new sequence number keeps an acknowledgement of an earlier identification from being
        // accepted.
        c.decodificador.reset();
        c.modo = 0;
        c.sequenciaIdent = quint8(c.sequenciaIdent + 1);
        enviarTcp(c,
            m_motor.enviar(numero, Frame { FrameType::Ident, numero, 0, 0, c.sequenciaIdent, {} }));
    });
    connect(c.socket.get(), &QTcpSocket::readyRead, this, [this, numero] { lerTcp(numero); });
    connect(c.socket.get(), &QTcpSocket::disconnected, this, [this, &c, numero] {
        m_motor.conexaoPerdida(numero);
        c.modo = 0;
        // derrubar starts this timer with its own wait before it aborts; the test keeps that wait
        // from being cut to 500 ms.
        if (!c.religar.isActive())
            c.religar.start(500);
    });
    connect(c.socket.get(), &QTcpSocket::errorOccurred, this, [&c] {
        // A connection attempt that fails reports no disconnection, so the retry has to start
        // here.
        if (c.socket->state() == QAbstractSocket::UnconnectedState && !c.religar.isActive())
            c.religar.start(500);
    });
    m_tcp[numero] = std::move(cliente);
    ligar();
}

void SimServidor::enviarTcp(ClienteTcp &c, const SimMotor::Saida &saida)
{
    if (saida.atrasoMs > 0) {
        SimMotor::Saida depois = saida;
        depois.atrasoMs = 0;
        // The socket is the timer's context: if it is destroyed, the call that holds a reference
        // to the client is dropped with it.
        QTimer::singleShot(
            saida.atrasoMs, c.socket.get(), [this, &c, depois] { enviarTcp(c, depois); });
        return;
    }
    const auto bytes = saida.bytes();
    // A frame for a closed connection is dropped; a ticket lost this way is still in flight in the
    // engine and is offered again.
    if (c.socket->state() == QAbstractSocket::ConnectedState)
        c.socket->write(reinterpret_cast<const char *>(bytes.data()), qint64(bytes.size()));
}

void SimServidor::lerTcp(quint16 numero)
{
    const auto it = m_tcp.find(numero);
    if (it == m_tcp.end())
        return;
    ClienteTcp &c = *it->second;
    const QByteArray dados = c.socket->readAll();
    c.decodificador.feed(
        reinterpret_cast<const std::uint8_t *>(dados.constData()), std::size_t(dados.size()));
    // receber may drop this same connection through derrubar. The client stays in m_tcp, but its
    // mode is 0 again, so frames still in the decoder are passed over below.
    while (auto quadro = c.decodificador.next()) {
        if (quadro->terminal != numero)
            continue;
        if (c.modo == 0) {
            // The first answer is the acknowledgement of the identification.
            if (quadro->type == FrameType::Ack && quadro->sequence == c.sequenciaIdent)
                c.modo = quadro->payload.empty() ? 1 : quadro->payload[0];
            continue;
        }
        for (const SimMotor::Saida &s : m_motor.receber(*quadro))
            enviarTcp(c, s);
    }
    // Needed besides the engine's own aoMudar, because the acknowledgement that sets the mode
    // never reaches the engine.
    empurrarTickets(numero);
}

void SimServidor::empurrarTickets(quint16 numero)
{
    const auto it = m_tcp.find(numero);
    if (it == m_tcp.end() || it->second->modo != 2)
        return;
    if (auto ticket = m_motor.proximoTicket(numero))
        enviarTcp(*it->second, m_motor.enviar(numero, *ticket));
}

bool SimServidor::derrubar(quint16 numero, int ms)
{
    const auto it = m_tcp.find(numero);
    // False tells the engine there is no connection to drop here, and cair makes the terminal deaf
    // instead.
    if (it == m_tcp.end())
        return false;
    ClienteTcp &c = *it->second;
    // Started before the abort, whose disconnected signal would otherwise book the usual 500 ms:
    // with 3000 the terminal comes back after 3 seconds. At least 1 ms.
    c.religar.start(std::max(ms, 1));
    c.socket->abort();
    // Told here too, since abort signals no disconnection when none was established.
    m_motor.conexaoPerdida(numero);
    c.modo = 0;
    return true;
}

bool SimServidor::abrirControle(const QString &caminho, QString &erro)
{
    // A socket file left by a run that ended abruptly would make listen fail. The access option
    // limits the socket to the user who runs the simulator and has to be set before listen.
    QLocalServer::removeServer(caminho);
    m_controleServidor.setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_controleServidor.listen(caminho)) {
        erro = m_controleServidor.errorString();
        return false;
    }
    connect(&m_controleServidor, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *s = m_controleServidor.nextPendingConnection()) {
            connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
            connect(s, &QLocalSocket::readyRead, this, [this, s] {
                // Each full line gets one line of answer, in order; an unfinished line stays in
                // the socket, up to the limit checked below.
                while (s->canReadLine()) {
                    const QString linha = QString::fromUtf8(s->readLine()).trimmed();
                    const QString resposta = linha == QLatin1String("quit")
                        ? QStringLiteral("OK")
                        : m_controle.executar(linha);
                    s->write(resposta.toUtf8() + '\n');
                    s->flush();
                    // Queued, so that this handler finishes and the answer is flushed before the
                    // event loop ends.
                    if (linha == QLatin1String("quit"))
                        QMetaObject::invokeMethod(
                            qApp, &QCoreApplication::quit, Qt::QueuedConnection);
                }
                if (s->bytesAvailable() > 4096)
                    s->abort(); // a line that never ends
            });
        }
    });
    return true;
}
