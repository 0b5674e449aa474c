// Who may become terminal N on the TCP server: real sockets on the loopback
// (127.0.0.1 and 127.0.0.2 stand for two hosts), the server pumped until the
// exchange is over.
#include "../VariavelDeAmbiente.h"

#include <ZarvoInterface.h>
#include <ZarvoTcpServer.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QScopeGuard>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>

using namespace zarvo;

namespace {

// A terminal's side of a connection: a blocking socket from a given local
// address.
class Cliente
{
public:
    Cliente(int porta, const char *origem)
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in local {};
        local.sin_family = AF_INET;
        ::inet_pton(AF_INET, origem, &local.sin_addr);
        EXPECT_EQ(::bind(m_fd, reinterpret_cast<sockaddr *>(&local), sizeof local), 0);
        sockaddr_in servidor {};
        servidor.sin_family = AF_INET;
        servidor.sin_port = htons(static_cast<std::uint16_t>(porta));
        ::inet_pton(AF_INET, "127.0.0.1", &servidor.sin_addr);
        EXPECT_EQ(::connect(m_fd, reinterpret_cast<sockaddr *>(&servidor), sizeof servidor), 0);
    }
    ~Cliente() { ::close(m_fd); }
    Cliente(const Cliente &) = delete;
    Cliente &operator=(const Cliente &) = delete;

    void enviar(const std::vector<std::uint8_t> &bytes)
    {
        ASSERT_EQ(::send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL),
            static_cast<ssize_t>(bytes.size()));
    }
    void identificar(std::uint16_t terminal)
    {
        enviar(encodeFrame(Frame { FrameType::Ident, terminal, 0, 0, 1, {} }));
    }
    // What the server did: acknowledged (true), closed the connection
    // (false), or nothing yet (nullopt).
    std::optional<bool> resposta()
    {
        pollfd p { m_fd, POLLIN, 0 };
        if (::poll(&p, 1, 0) <= 0)
            return std::nullopt;
        std::uint8_t b[256];
        const ssize_t n = ::recv(m_fd, b, sizeof b, 0);
        if (n <= 0)
            return false;
        m_decoder.feed(b, static_cast<std::size_t>(n));
        const auto f = m_decoder.next();
        return f && f->type == FrameType::Ack;
    }

private:
    int m_fd = -1;
    FrameDecoder m_decoder;
};

class Admissao : public ::testing::Test
{
protected:
    void SetUp() override
    {
        servidor.setClock([this] { return agora; });
        std::string erro;
        ASSERT_TRUE(servidor.listen(0, erro)) << erro;
        servidor.onRefusal = [this](const std::string &linha) {
            recusas.push_back(linha);
        };
    }
    // Pumps the server until the client has its answer.
    std::optional<bool> respostaDe(Cliente &c)
    {
        for (int i = 0; i < 200; ++i) {
            servidor.pump(10);
            if (const auto r = c.resposta())
                return r;
        }
        return std::nullopt;
    }
    std::unique_ptr<Cliente> conectado(std::uint16_t terminal, const char *origem)
    {
        auto c = std::make_unique<Cliente>(servidor.port(), origem);
        c->identificar(terminal);
        EXPECT_EQ(respostaDe(*c), std::optional<bool>(true)) << terminal << " from " << origem;
        return c;
    }

    // The server's clock, moved by the tests.
    Clock::time_point agora = Clock::now();
    TcpServer servidor;
    std::vector<std::string> recusas;
};

TEST_F(Admissao, ATerminalIsTakenOnlyFromItsStoredAddress)
{
    const struct
    {
        const char *nome;
        std::vector<TerminalAdmitido> lista;
        std::uint16_t terminal;
        bool aceito;
        const char *motivo;
    } casos[] = {
        { "registered, from its address", { { 5, "*", true } }, 5, true, "" },
        { "a number not registered", { { 5, "*", true } }, 6, false,
            "terminal 6: not a registered terminal" },
        // Terminal 9, unchecked, lets any peer as far as the identification.
        { "another address", { { 5, "10.0.0.9", true }, { 9, "10.0.0.8", false } }, 5, false,
            "terminal 5: its stored address is 10.0.0.9" },
        { "no stored address", { { 5, "", true }, { 9, "10.0.0.8", false } }, 5, false,
            "terminal 5: its stored address is missing" },
        { "address check switched off", { { 5, "10.0.0.9", false } }, 5, true, "" },
        { "a stored address with blanks is no address",
            { { 5, " *", true }, { 9, "10.0.0.8", false } }, 5, false,
            "terminal 5: its stored address is missing" },
        // Every terminal checked: a peer at no terminal's address is cut off
        // as it connects; at another terminal's, it may still not be this one.
        { "every address checked, the peer's is none of them",
            { { 5, "10.0.0.9", true }, { 6, "10.0.0.8", true } }, 5, false,
            "not the address of any terminal" },
        { "every address checked, the peer's is another terminal's",
            { { 5, "10.0.0.9", true }, { 6, "*", true } }, 5, false,
            "terminal 5: its stored address is 10.0.0.9" },
        { "no terminal admitted at all", {}, 5, false, "not the address of any terminal" },
    };
    std::uint16_t n = 0;
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        recusas.clear();
        // Each case from its own peer address, so that no refusal is kept
        // back as logged within the minute; "*" in a stored address is it.
        const std::string origem = "127.0.1." + std::to_string(++n);
        std::vector<TerminalAdmitido> lista = c.lista;
        for (TerminalAdmitido &t : lista)
            if (const auto p = t.endereco.find('*'); p != std::string::npos)
                t.endereco.replace(p, 1, origem);
        servidor.setAdmission(lista);
        Cliente cliente(servidor.port(), origem.c_str());
        cliente.identificar(c.terminal);
        EXPECT_EQ(respostaDe(cliente), std::optional<bool>(c.aceito));
        EXPECT_EQ(servidor.isConnected(c.terminal), c.aceito);
        if (c.aceito) {
            EXPECT_TRUE(recusas.empty());
            servidor.drop(c.terminal);
        } else {
            ASSERT_EQ(recusas.size(), 1u);
            EXPECT_EQ(recusas[0], "TCP connection from " + origem + " refused: " + c.motivo);
        }
    }
}

TEST_F(Admissao, TheLiveConnectionStaysWhenAnotherClaimsItsNumber)
{
    servidor.setAdmission({ TerminalAdmitido { 5, "10.0.0.9", false } });
    auto primeiro = conectado(5, "127.0.0.1");

    Cliente intruso(servidor.port(), "127.0.0.2");
    intruso.identificar(5);
    EXPECT_EQ(respostaDe(intruso), std::optional<bool>(false));
    ASSERT_EQ(recusas.size(), 1u);
    EXPECT_EQ(recusas[0],
        "TCP connection from 127.0.0.2 refused: terminal 5: already connected from 127.0.0.1");
    EXPECT_TRUE(servidor.isConnected(5));
    EXPECT_EQ(primeiro->resposta(), std::nullopt) << "the live connection is untouched";

    // The terminal itself, restarted, comes back from its own address once
    // its old connection has been silent for the link time-out.
    agora += TcpServer::kDefaultLinkTimeout;
    auto denovo = conectado(5, "127.0.0.1");
    EXPECT_EQ(respostaDe(*primeiro), std::optional<bool>(false)) << "the old connection is closed";
    EXPECT_TRUE(servidor.isConnected(5));
}

// Another host at a terminal's address (or a terminal behind a gateway that
// another one shares) cannot take a link that is alive: the live connection
// stays while it has been heard within the link time-out, and gives way once
// it has been silent that long or has closed.
TEST_F(Admissao, ANewConnectionFromTheTerminalsAddressWaitsForTheLiveOneToFallSilent)
{
    servidor.setAdmission({ TerminalAdmitido { 5, "127.0.0.1", true } });
    auto vivo = conectado(5, "127.0.0.1");

    agora += TcpServer::kDefaultLinkTimeout - std::chrono::seconds(1);
    vivo->identificar(5); // anything it sends counts: it is heard now
    EXPECT_EQ(respostaDe(*vivo), std::optional<bool>(true));
    agora += std::chrono::seconds(2);
    {
        Cliente outro(servidor.port(), "127.0.0.1");
        outro.identificar(5);
        EXPECT_EQ(respostaDe(outro), std::optional<bool>(false));
    }
    ASSERT_EQ(recusas.size(), 1u);
    EXPECT_EQ(recusas[0],
        "TCP connection from 127.0.0.1 refused: terminal 5: its connection from this address is "
        "alive");
    EXPECT_EQ(vivo->resposta(), std::nullopt) << "the live connection is untouched";
    EXPECT_TRUE(servidor.isConnected(5));

    // Closed by its end, it gives way at once, though not yet serviced.
    vivo.reset();
    auto novo = conectado(5, "127.0.0.1");
    EXPECT_TRUE(servidor.isConnected(5));

    // Silent for the link time-out, it gives way too.
    agora += TcpServer::kDefaultLinkTimeout;
    auto terceiro = conectado(5, "127.0.0.1");
    EXPECT_EQ(respostaDe(*novo), std::optional<bool>(false)) << "the silent one is closed";
}

// One address holds only so many connections that have not named
// themselves; a further one is closed as it comes, and other addresses, the
// terminals among them, are still served.
TEST_F(Admissao, OneAddressCannotHoldEverySlotUnidentified)
{
    servidor.setAdmission({ TerminalAdmitido { 5, "127.0.0.9", false } });
    std::vector<std::unique_ptr<Cliente>> estranhos;
    for (std::size_t i = 0; i < TcpServer::kMaxStrangersPerAddress; ++i)
        estranhos.push_back(std::make_unique<Cliente>(servidor.port(), "127.0.0.8"));
    for (int i = 0; i < 200 && servidor.connectionFds().size() < estranhos.size(); ++i)
        servidor.pump(10);
    ASSERT_EQ(servidor.connectionFds().size(), estranhos.size());

    Cliente mais(servidor.port(), "127.0.0.8");
    EXPECT_EQ(respostaDe(mais), std::optional<bool>(false));
    EXPECT_EQ(servidor.connectionFds().size(), estranhos.size());
    ASSERT_EQ(recusas.size(), 1u);
    EXPECT_EQ(recusas[0],
        "TCP connection from 127.0.0.8 refused: 16 of its connections have not identified "
        "themselves");

    auto terminal = conectado(5, "127.0.0.9");
    EXPECT_TRUE(servidor.isConnected(5));
    // One that names itself frees its address's place.
    estranhos[0]->identificar(5);
    EXPECT_EQ(respostaDe(*estranhos[0]), std::optional<bool>(false));
    auto outro = std::make_unique<Cliente>(servidor.port(), "127.0.0.8");
    for (int i = 0; i < 200 && servidor.connectionFds().size() < estranhos.size() + 1; ++i)
        servidor.pump(10);
    EXPECT_EQ(outro->resposta(), std::nullopt) << "taken and waiting for its identification";
}

// Strangers past their time to identify themselves are not counted against
// their address when a newcomer arrives, even when nothing else woke the
// server since (a terminal behind the same gateway reconnecting).
TEST_F(Admissao, StrangersPastTheirTimeDoNotCountAgainstANewcomer)
{
    servidor.setAdmission({ TerminalAdmitido { 5, "127.0.0.8", false } });
    std::vector<std::unique_ptr<Cliente>> estranhos;
    for (std::size_t i = 0; i < TcpServer::kMaxStrangersPerAddress; ++i)
        estranhos.push_back(std::make_unique<Cliente>(servidor.port(), "127.0.0.8"));
    for (int i = 0; i < 200 && servidor.connectionFds().size() < estranhos.size(); ++i)
        servidor.pump(10);
    ASSERT_EQ(servidor.connectionFds().size(), estranhos.size());

    agora += std::chrono::seconds(11);
    auto terminal = conectado(5, "127.0.0.8");
    EXPECT_TRUE(servidor.isConnected(5));
    EXPECT_TRUE(recusas.empty()) << recusas.front();
    EXPECT_EQ(servidor.connectionFds().size(), 1u);
}

// The event-driven link sweeps on its own: a stranger that connects and says
// nothing is closed once its time is out, though nothing else happens.
TEST(EstranhosNaInterface, AStrangerThatSaysNothingIsClosedWhenItsTimeIsOut)
{
    if (QCoreApplication::instance() == nullptr) {
        static int argc = 1;
        static char nome[] = "tst_ZarvoTcpAdmissao";
        static char *argv[] = { nome, nullptr };
        new QCoreApplication(argc, argv); // lives as long as the test program
    }
    Clock::time_point agora = Clock::now();
    ZarvoInterface zarvo;
    zarvo.setClock([&agora] { return agora; });
    ASSERT_TRUE(zarvo.InitComm(0));
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in servidor {};
    servidor.sin_family = AF_INET;
    servidor.sin_port = htons(static_cast<std::uint16_t>(zarvo.Porta()));
    ::inet_pton(AF_INET, "127.0.0.1", &servidor.sin_addr);
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr *>(&servidor), sizeof servidor), 0);
    const auto fechar = qScopeGuard([fd] { ::close(fd); });
    // A byte short of a frame: read, so the connection was taken.
    const std::uint8_t byte = 0x02;
    ASSERT_EQ(::send(fd, &byte, 1, MSG_NOSIGNAL), 1);
    const auto ate = [](const std::function<bool()> &condicao) {
        QElapsedTimer limite;
        limite.start();
        while (!condicao() && limite.elapsed() < 30000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        return condicao();
    };
    ASSERT_TRUE(ate([&] { return zarvo.Trafego().bytesRecebidos > 0; }));

    agora += std::chrono::seconds(11);
    const auto fechada = [fd] {
        pollfd p { fd, POLLIN, 0 };
        std::uint8_t b = 0;
        return ::poll(&p, 1, 0) > 0 && ::recv(fd, &b, 1, MSG_DONTWAIT) <= 0;
    };
    EXPECT_TRUE(ate(fechada));
    zarvo.FinishComm();
}

TEST_F(Admissao, RefusalsAreLoggedOncePerPeerAndMinute)
{
    servidor.setAdmission({ TerminalAdmitido { 5, "127.0.0.1", true } });
    for (int i = 0; i < 3; ++i) {
        Cliente c(servidor.port(), "127.0.0.3");
        c.identificar(9);
        EXPECT_EQ(respostaDe(c), std::optional<bool>(false));
    }
    Cliente outro(servidor.port(), "127.0.0.4");
    outro.identificar(9);
    EXPECT_EQ(respostaDe(outro), std::optional<bool>(false));
    ASSERT_EQ(recusas.size(), 2u);
    EXPECT_NE(recusas[0].find("127.0.0.3"), std::string::npos);
    EXPECT_NE(recusas[1].find("127.0.0.4"), std::string::npos);
}

// A stranger may not send more than a few frames' worth before it names
// itself; even a valid identification behind that much is refused.
TEST_F(Admissao, AConnectionThatDoesNotIdentifyItselfIsCutOff)
{
    const std::vector<std::uint8_t> lixo(TcpServer::kMaxBytesBeforeIdent + 1, 0x5A);
    {
        Cliente c(servidor.port(), "127.0.0.5");
        c.enviar(lixo);
        EXPECT_EQ(respostaDe(c), std::optional<bool>(false));
    }
    Cliente c(servidor.port(), "127.0.0.6");
    std::vector<std::uint8_t> bytes = lixo;
    const auto ident = encodeFrame(Frame { FrameType::Ident, 5, 0, 0, 1, {} });
    bytes.insert(bytes.end(), ident.begin(), ident.end());
    c.enviar(bytes);
    EXPECT_EQ(respostaDe(c), std::optional<bool>(false));
    EXPECT_FALSE(servidor.isConnected(5));
    ASSERT_EQ(recusas.size(), 2u);
    EXPECT_NE(recusas[0].find("bytes without identifying itself"), std::string::npos);

    // Within the limit, the terminal is taken.
    auto dentro = std::make_unique<Cliente>(servidor.port(), "127.0.0.7");
    std::vector<std::uint8_t> pouco(100, 0x00);
    pouco.insert(pouco.end(), ident.begin(), ident.end());
    dentro->enviar(pouco);
    EXPECT_EQ(respostaDe(*dentro), std::optional<bool>(true));
}

} // namespace

namespace {

// Whether something listens at the address and port of the loopback.
bool aceitaEm(const char *endereco, int porta)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in destino {};
    destino.sin_family = AF_INET;
    destino.sin_port = htons(static_cast<std::uint16_t>(porta));
    ::inet_pton(AF_INET, endereco, &destino.sin_addr);
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr *>(&destino), sizeof destino) == 0;
    ::close(fd);
    return ok;
}

} // namespace

// Two stations on one host, each listening on its own address at the site's
// one port; an address that is none is refused with the reason.
TEST(PortaTerminais, EachStationListensOnlyOnTheAddressItWasGiven)
{
    TcpServer primeira, segunda;
    std::string erro;
    {
        const teste::VariavelDeAmbiente endereco("PORTARIS_ZARVO_TCP_ADDRESS", "127.0.0.1");
        ASSERT_TRUE(primeira.listen(0, erro)) << erro;
    }
    const int porta = primeira.port();
    {
        const teste::VariavelDeAmbiente endereco("PORTARIS_ZARVO_TCP_ADDRESS", "127.0.0.2");
        ASSERT_TRUE(segunda.listen(porta, erro)) << erro;
    }
    EXPECT_TRUE(aceitaEm("127.0.0.1", porta));
    EXPECT_TRUE(aceitaEm("127.0.0.2", porta));
    EXPECT_FALSE(aceitaEm("127.0.0.3", porta));

    for (const char *invalido : { "127.0.0", "terminais", "::1" }) {
        const teste::VariavelDeAmbiente endereco("PORTARIS_ZARVO_TCP_ADDRESS", invalido);
        TcpServer outra;
        erro.clear();
        EXPECT_FALSE(outra.listen(0, erro)) << invalido;
        EXPECT_NE(erro.find(invalido), std::string::npos) << erro;
        EXPECT_FALSE(outra.isListening());
    }
}
