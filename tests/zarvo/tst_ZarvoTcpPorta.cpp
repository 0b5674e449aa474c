// The terminals' TCP port opened again right after the monitor that held it
// was killed: real sockets on the loopback, the old monitor a process of its
// own, killed with its terminals' connections open.
#include "../PortaLivre.h"
#include "../RegistroCapturado.h"

#include <ZarvoFrame.h>
#include <ZarvoInterface.h>
#include <ZarvoTcpServer.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QTcpServer>

#include <arpa/inet.h>
#include <csignal>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

using namespace zarvo;

namespace {

QCoreApplication &aplicacao()
{
    static int argc = 1;
    static char nome[] = "tst_ZarvoTcpPorta";
    static char *argv[] = { nome, nullptr };
    static QCoreApplication app(argc, argv);
    return app;
}

// A terminal's side: connected and identified (its answer not awaited).
int identificado(int porta, std::uint16_t numero)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in servidor {};
    servidor.sin_family = AF_INET;
    servidor.sin_port = htons(static_cast<std::uint16_t>(porta));
    ::inet_pton(AF_INET, "127.0.0.1", &servidor.sin_addr);
    EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr *>(&servidor), sizeof servidor), 0);
    const std::vector<std::uint8_t> ident
        = encodeFrame(Frame { FrameType::Ident, numero, 0, 0, 1, {} });
    EXPECT_EQ(::send(fd, ident.data(), ident.size(), MSG_NOSIGNAL), ssize_t(ident.size()));
    return fd;
}

// The same, with the monitor's acknowledgement: it holds it as its terminal,
// and the terminal still sends when the monitor dies.
int terminal(int porta, std::uint16_t numero)
{
    const int fd = identificado(porta, numero);
    pollfd p { fd, POLLIN, 0 };
    EXPECT_EQ(::poll(&p, 1, 10000), 1);
    std::uint8_t b[64];
    EXPECT_GT(::recv(fd, b, sizeof b, 0), 0);
    return fd;
}

// The monitor as a process of its own: it listens, takes its terminals and
// answers them until it is killed. Its port is reported through the pipe.
pid_t monitorEmProcesso(int porta)
{
    int canal[2];
    if (::pipe(canal) != 0)
        return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(canal[0]);
        TcpServer servidor;
        std::string erro;
        const char ok = servidor.listen(porta, erro) ? 1 : 0;
        (void)!::write(canal[1], &ok, 1);
        ::close(canal[1]);
        for (;;)
            servidor.pump(50);
    }
    ::close(canal[1]);
    char ok = 0;
    const bool leu = ::read(canal[0], &ok, 1) == 1 && ok == 1;
    ::close(canal[0]);
    if (!leu && pid > 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        return -1;
    }
    return pid;
}

// A monitor killed (kill -9) while its terminals are connected and sending
// leaves their connections closing on its side (FIN_WAIT, then TIME_WAIT
// once the terminals close theirs); the next monitor opens the same port at
// once in either state, and its terminals connect to it.
TEST(PortaTcp, APortHeldByAKilledMonitorsConnectionsOpensAgainAtOnce)
{
    aplicacao();
    const int porta = teste::portaLivre();
    ASSERT_NE(porta, 0);
    for (int rodada = 0; rodada < 5; ++rodada) {
        SCOPED_TRACE(rodada);
        const pid_t morto = monitorEmProcesso(porta);
        ASSERT_GT(morto, 0);
        std::vector<int> terminais;
        for (std::uint16_t n = 1; n <= 4; ++n)
            terminais.push_back(terminal(porta, n));
        // Frames on their way to the monitor as it dies.
        const std::vector<std::uint8_t> ticket
            = encodeFrame(Frame { FrameType::Ticket, 1, 0, 0, 7, { 1, 2, 3 } });
        for (int fd : terminais)
            (void)::send(fd, ticket.data(), ticket.size(), MSG_NOSIGNAL);
        ASSERT_EQ(::kill(morto, SIGKILL), 0);
        ASSERT_EQ(::waitpid(morto, nullptr, 0), morto);

        TcpServer seguinte;
        std::string erro;
        EXPECT_TRUE(seguinte.listen(porta, erro)) << "its connections closing: " << erro;
        seguinte.close();
        for (int fd : terminais)
            ::close(fd);
        EXPECT_TRUE(seguinte.listen(porta, erro)) << "its connections in TIME_WAIT: " << erro;
        // The terminals come back to the new one.
        const int volta = identificado(porta, 1);
        for (int i = 0; i < 100 && !seguinte.isConnected(1); ++i)
            seguinte.pump(20);
        EXPECT_TRUE(seguinte.isConnected(1));
        ::close(volta);
    }
}

// A program the monitor starts does not take its port with it: the
// listening socket and the terminals' connections close on exec, so a
// monitor started again while that program runs opens the port.
TEST(PortaTcp, AProgramTheMonitorStartedDoesNotHoldItsPort)
{
    aplicacao();
    const int porta = teste::portaLivre();
    ASSERT_NE(porta, 0);
    auto primeiro = std::make_unique<TcpServer>();
    std::string erro;
    ASSERT_TRUE(primeiro->listen(porta, erro)) << erro;
    const int fd = identificado(porta, 3);
    for (int i = 0; i < 100 && !primeiro->isConnected(3); ++i)
        primeiro->pump(20);
    ASSERT_TRUE(primeiro->isConnected(3));
    EXPECT_NE(::fcntl(primeiro->listenFd(), F_GETFD) & FD_CLOEXEC, 0);
    for (int c : primeiro->connectionFds())
        EXPECT_NE(::fcntl(c, F_GETFD) & FD_CLOEXEC, 0);

    QProcess filho;
    filho.start(QStringLiteral("/bin/sleep"), { QStringLiteral("60") });
    ASSERT_TRUE(filho.waitForStarted());
    primeiro.reset();
    ::close(fd);
    TcpServer seguinte;
    EXPECT_TRUE(seguinte.listen(porta, erro)) << erro;
    filho.kill();
    filho.waitForFinished();
}

// A port another program holds does not open, and the reason is said.
TEST(PortaTcp, APortThatDoesNotOpenSaysWhy)
{
    aplicacao();
    QTcpServer outro;
    ASSERT_TRUE(outro.listen(QHostAddress::Any, teste::portaLivre(QHostAddress::Any)));
    ZarvoInterface interface;
    const teste::RegistroCapturado registro;
    EXPECT_FALSE(interface.InitComm(outro.serverPort()));
    ASSERT_EQ(registro.linhas.size(), 1) << registro.linhas.join(u'\n').toStdString();
    EXPECT_TRUE(registro.linhas[0].startsWith(
        QStringLiteral("the terminals' TCP port did not open: port %1: ").arg(outro.serverPort())))
        << registro.linhas[0].toStdString();
    outro.close();
    EXPECT_TRUE(interface.InitComm(outro.serverPort()));
}

} // namespace
