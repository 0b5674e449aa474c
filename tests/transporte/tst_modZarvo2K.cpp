// The polling engine's transport in each communication mode, against the
// simulator program: the serial library over a pseudo-terminal, the TCP
// library and the event library over sockets.
#include "Ambiente.h"

#include "transport/ErroZarvo.h"
#include "transport/modZarvo2K.h"

#include <ZarvoStatus.h>

using namespace modZarvo2K;

namespace {

// One recorded callback. nome is the name of the IEventos method that ran; comando is -1 for
// Connected, which carries no command, and dados is filled for Data alone.
struct Evento
{
    QString nome;
    std::int32_t terminal;
    int comando;
    ZarvoBytes dados;
};

// Keeps the callbacks in arrival order until a test takes them out with esperar. Tickets are
// accepted without being recorded and disconnections are dropped, so a wait for either would run
// until it gives up.
class Coletor : public IEventos
{
public:
    std::vector<Evento> eventos;

    void Ack(std::int32_t t, std::uint8_t c) override
    {
        eventos.push_back({ QStringLiteral("Ack"), t, c, {} });
    }
    void Nack(std::int32_t t, std::uint8_t c) override
    {
        eventos.push_back({ QStringLiteral("Nack"), t, c, {} });
    }
    void Timeout(std::int32_t t, std::uint8_t c) override
    {
        eventos.push_back({ QStringLiteral("Timeout"), t, c, {} });
    }
    void Data(std::int32_t t, std::uint8_t c, const ZarvoBytes &d) override
    {
        eventos.push_back({ QStringLiteral("Data"), t, c, d });
    }
    void Ticket(std::int32_t, const ZarvoBytes &, bool &ack) override { ack = true; }
    void Connected(std::int32_t t) override
    {
        eventos.push_back({ QStringLiteral("Connected"), t, -1, {} });
    }
    void Disconnected(std::int32_t) override { }

    // Runs the event loop until a matching event is in eventos, then removes it and returns a
    // copy; the optional is empty if the wait gives up. Other events stay queued, so a test may
    // ask for them in another order than they came, but asking twice for the same event needs two
    // of them. A negative comando matches any command.
    std::optional<Evento> esperar(const QString &nome, std::int32_t terminal, int comando = -1)
    {
        std::optional<Evento> achado;
        ::esperar([&] {
            for (auto it = eventos.begin(); it != eventos.end(); ++it)
                if (it->nome == nome && it->terminal == terminal
                    && (comando < 0 || it->comando == comando)) {
                    // The copy has to come before the erase, which invalidates the iterator.
                    achado = *it;
                    eventos.erase(it);
                    return true;
                }
            return false;
        });
        return achado;
    }
};

class Transporte : public ComSimulador
{
protected:
    // Mode 2: the event library object as the polling engine makes it.
    ZarvoGravado &abrirTcpLib()
    {
        // Sets up mode 2 with terminal 3 connected and returns the recording object. The state
        // owns that object after the move, so the reference is good only while the state keeps it.
        auto gravado = std::make_unique<ZarvoGravado>(zarvo::criarZarvoInterface());
        ZarvoGravado &g = *gravado;
        // The collector is attached before communication starts; otherwise an early Connected
        // would reach nobody and the wait below would fail.
        g.Advise(&coletor);
        contexto.Estado().DefinirObjetoEventos(std::move(gravado));
        contexto.DefinirLinha({ .Comunicacao = ContextoMonitor::ComunicacaoTCPLib });
        EXPECT_EQ(InicializarComunicacao(contexto, porta, 9600), 1)
            << "1, not any other true value";
        // Takes the Connected event out of the queue, so the tests start with a live link and
        // without this event among those they look for.
        EXPECT_TRUE(coletor.esperar(QStringLiteral("Connected"), 3));
        return g;
    }
    void TearDown() override
    {
        // coletor belongs to this class and is destroyed before the inherited contexto, which
        // holds the event object. Detaching it here keeps that object from calling a collector
        // that is gone. The serial and TCP tests set no object, hence the check.
        if (contexto.Estado().ObjetoEventos())
            contexto.Estado().ObjetoEventos()->Advise(nullptr);
        ComSimulador::TearDown();
    }

    Coletor coletor;
};

// Opens, sends, receives and closes in serial mode, then checks the recorded calls of both
// libraries to show which one was used.
TEST_F(Transporte, SerialModeGoesThroughTheSerialLibraryOnly)
{
    contexto.DefinirLinha({ .Comunicacao = ContextoMonitor::ComunicacaoSerial });
    ASSERT_EQ(InicializarComunicacao(contexto, 1, 9600), 1);
    QByteArray ping;
    EXPECT_EQ(EnviarDados(contexto, 1, ping, 10, 0, 0, false, false), StatusEnviado);
    QByteArray resposta(16, ' ');
    EXPECT_EQ(ReceberDados(contexto, 2, resposta, 250, 16, 0), StatusRecebido);
    EXPECT_EQ(quint8(resposta[0]), 18) << "the access line's firmware answer";
    EXPECT_EQ(VerificarConexaoZarvo(contexto, 1), 0) << "the serial mode has no connection check";
    EXPECT_TRUE(tcp->chamadas.isEmpty());
    // The recorded text holds terminal 1, command 10 and length 0, and the count of 1 shows that
    // one EnviarDados makes one library call.
    EXPECT_EQ(serial->contar(QStringLiteral("Envia_Dados 1 10 0")), 1);

    FinalizarComunicacao(contexto);
    EXPECT_EQ(serial->contar(QStringLiteral("FinalizaCom")), 1);
    EXPECT_NE(EnviarDados(contexto, 1, ping, 10, 0, 0, false, false), StatusEnviado) << "closed";
}

TEST_F(Transporte, TcpModeGoesThroughTheTcpLibraryOnly)
{
    contexto.DefinirLinha({ .Comunicacao = ContextoMonitor::ComunicacaoTCP });
    ASSERT_EQ(InicializarComunicacao(contexto, porta, 9600), 1);
    // InicializarComunicacao returning 1 does not yet mean that terminal 3 is linked, so the test
    // polls until it is. The sends below need that link, which is why this is an ASSERT.
    ASSERT_TRUE(esperar([this] { return VerificarConexaoZarvo(contexto, 3) == 1; }));
    QByteArray keepAlive;
    EXPECT_EQ(EnviarDados(contexto, 3, keepAlive, 26, 0, 0, false, false), StatusEnviado);
    QByteArray resposta;
    EXPECT_EQ(ReceberDados(contexto, 3, resposta, 250, 16, 0), StatusRecebido);
    EXPECT_EQ(quint8(resposta[0]), 14);
    EXPECT_EQ(VerificarConexaoZarvo(contexto, 1), 0) << "a serial terminal never connects over TCP";
    EXPECT_EQ(EnviarDados(contexto, 1, keepAlive, 26, 0, 0, false, false), ZARVO_NAO_CONECTADO)
        << "the library's own value is passed on";
    EXPECT_TRUE(serial->chamadas.isEmpty());
}

// In this mode the return value only says whether the library took the call. The acknowledgement
// and the reply data arrive later through the collector, which is why each accepted call is
// followed by a wait for its event.
TEST_F(Transporte, EventModeHandsCallsToTheLibraryObjectAndOutcomesComeAsEvents)
{
    ZarvoGravado &g = abrirTcpLib();
    QByteArray ping;
    EXPECT_EQ(EnviarDados(contexto, 3, ping, 10, 0, 0, false, false), StatusEnviado);
    ASSERT_EQ(g.enviados.size(), 1u);
    EXPECT_TRUE(g.enviados[0].bytes.empty()) << "a ping carries an empty array";
    EXPECT_TRUE(coletor.esperar(QStringLiteral("Ack"), 3, 10));

    // Starts with text in it so that the check for an empty buffer proves that ReceberDados
    // cleared it.
    QByteArray resposta("left over");
    EXPECT_EQ(ReceberDados(contexto, 3, resposta, 250, 16, 0), StatusRecebido);
    EXPECT_TRUE(resposta.isEmpty()) << "the reply comes as the Data event";
    const auto dados = coletor.esperar(QStringLiteral("Data"), 3, 250);
    ASSERT_TRUE(dados);
    EXPECT_EQ(dados->dados.size(), 16u);

    EXPECT_EQ(VerificarConexaoZarvo(contexto, 3), 1);
    // Terminal 99 has no link and still gets 1, so in this mode the result says nothing about the
    // link. The refusals of the calls to 99 below are what shows it.
    EXPECT_EQ(VerificarConexaoZarvo(contexto, 99), 1)
        << "links are reported by events in this mode";
    EXPECT_EQ(EnviarBuffer(contexto, 3, ZarvoBytes {}, 26, 0, 0, false), StatusEnviado);
    EXPECT_EQ(EnviarDados(contexto, 99, ping, 10, 0, 0, false, false), StatusRecusado)
        << "not connected";
    EXPECT_EQ(ReceberDados(contexto, 99, resposta, 250, 16, 0), StatusRecusado);
    EXPECT_TRUE(serial->chamadas.isEmpty());
    EXPECT_TRUE(tcp->chamadas.isEmpty());

    FinalizarComunicacao(contexto);
    // g is read after the close, so this also relies on the state keeping the object once
    // communication has finished.
    EXPECT_EQ(g.chamadas.last(), QStringLiteral("FinishComm"));
}

QByteArray listaEstendida()
{
    QByteArray lista(2 * TamanhoPacoteLista, '\0');
    // The i / 65536 term makes the two halves differ. 7 * 65536 is a multiple of 256, so without
    // it byte 65536 would repeat byte 0 and a packet sent twice or in the wrong order would go
    // unnoticed; with it byte 0 is 0 and byte 65536 is 1.
    for (int i = 0; i < lista.size(); ++i)
        lista[i] = char((i * 7 + i / 65536) & 0xFF);
    return lista;
}

// Follows the whole exchange: the state is marked as sending, a call with the seventh argument
// false sends packet 0, its Ack is awaited, and a call with that argument true sends packet 1.
// Both calls get the full list, and the transport cuts out the half it needs.
TEST_F(Transporte, ExtendedListGoesAsTwoPacketsTheSecondOnlyWhenAsked)
{
    ZarvoGravado &g = abrirTcpLib();
    QByteArray lista = listaEstendida();
    contexto.Estado().IniciarListaEstendida();

    ASSERT_EQ(EnviarDados(contexto, 3, lista, 136, lista.size(), 0, false, false), StatusEnviado);
    ASSERT_EQ(g.enviados.size(), 1u) << "packet 1 waits for the acknowledgement of packet 0";
    EXPECT_EQ(g.enviados[0].numero, 0);
    EXPECT_EQ(g.enviados[0].bytes, ZarvoBytes(lista.begin(), lista.begin() + 65536));
    EXPECT_FALSE(contexto.Estado().UltimoPacoteLista().isValid());
    ASSERT_TRUE(coletor.esperar(QStringLiteral("Ack"), 3, 136));

    // The times before and after the call bracket the moment the transport stores, so the check
    // needs no fixed clock.
    const QDateTime antes = QDateTime::currentDateTime();
    ASSERT_EQ(EnviarDados(contexto, 3, lista, 136, lista.size(), 0, true, false), StatusEnviado);
    const QDateTime depois = QDateTime::currentDateTime();
    ASSERT_EQ(g.enviados.size(), 2u);
    EXPECT_EQ(g.enviados[1].numero, 1);
    EXPECT_EQ(g.enviados[1].bytes, ZarvoBytes(lista.begin() + 65536, lista.end()));
    const QDateTime marcado = contexto.Estado().UltimoPacoteLista();
    EXPECT_TRUE(marcado >= antes && marcado <= depois)
        << "the moment the second packet was accepted";
    EXPECT_TRUE(contexto.Estado().EnviandoListaEstendida())
        << "the engine frees the flag, not the transport";
    ASSERT_TRUE(coletor.esperar(QStringLiteral("Ack"), 3, 136));
    // Reads the block back from the simulator as hex, which checks order and content at the
    // receiving end and not just what was handed to the library.
    EXPECT_EQ(sim.controle(QStringLiteral("block 3 136")),
        QStringLiteral("OK ") + QString::fromLatin1(lista.toHex()))
        << "the terminal put the two halves together";
}

TEST_F(Transporte, RefusedSecondPacketFreesTheListForTheNextTerminal)
{
    ZarvoGravado &g = abrirTcpLib();
    QByteArray lista = listaEstendida();
    contexto.Estado().IniciarListaEstendida();
    // Terminal 77 is not connected, so the send is refused. The refusal of a second packet clears
    // the sending flag and leaves the packet time unset.
    EXPECT_EQ(EnviarDados(contexto, 77, lista, 136, lista.size(), 0, true, false), StatusRecusado);
    EXPECT_FALSE(contexto.Estado().EnviandoListaEstendida());
    EXPECT_FALSE(contexto.Estado().UltimoPacoteLista().isValid());

    // The refusal above cleared the flag, so it is set again to show that a refused first packet
    // leaves it alone.
    contexto.Estado().IniciarListaEstendida();
    EXPECT_EQ(EnviarDados(contexto, 77, lista, 136, lista.size(), 0, false, false), StatusRecusado);
    EXPECT_TRUE(contexto.Estado().EnviandoListaEstendida())
        << "a refused first packet is the engine's to handle";

    const auto antes = g.enviados.size();
    // Terminal 3 is connected, so it is the last argument being true, and not a missing link, that
    // makes the call do nothing.
    EXPECT_EQ(EnviarDados(contexto, 3, lista, 136, lista.size(), 0, false, true), StatusNadaFeito);
    EXPECT_EQ(g.enviados.size(), antes) << "nothing is sent";
}

// How the event mode cuts a payload into the packets it hands the library.
struct CasoPacote
{
    const char *nome;
    int comando;
    // Length of the text that is built; tamanho is the length claimed in the call, and the two may
    // differ.
    int caracteres;
    int tamanho;
    std::size_t bytesEsperados;
};

TEST_F(Transporte, EventModePacketsByCommandAndSize)
{
    ZarvoGravado &g = abrirTcpLib();
    // Command 136 with 65,535 bytes still goes as one packet, while the next test shows it raising
    // at 70,000. The last case claims 8 bytes more than its text and is accepted, with the excess
    // sent as zeros.
    const CasoPacote casos[] = {
        { "list of exactly 65,535 characters is one packet", 136, 65535, 65535, 65535 },
        { "another command above 65,535 is one packet", 100, 70000, 70000, 70000 },
        { "length 0 gives an empty array", 26, 5, 0, 0 },
        { "length below the text takes only that many bytes", 104, 40, 34, 34 },
        { "bytes past 131,071 stay zero", 100, 131072, 131080, 131080 },
    };
    for (const CasoPacote &c : casos) {
        SCOPED_TRACE(c.nome);
        QByteArray texto(c.caracteres, '\x5A');
        // Emptied for each case so that the size check and index 0 refer to this case's packet.
        g.enviados.clear();
        EnviarDados(contexto, 3, texto, c.comando, c.tamanho, 0, false, false);
        ASSERT_EQ(g.enviados.size(), 1u);
        EXPECT_EQ(g.enviados[0].numero, 0);
        EXPECT_EQ(g.enviados[0].bytes.size(), c.bytesEsperados);
        // Only the 131,080 case comes here: its text ends at index 131,071 and the last byte, at
        // index 131,079, is zero. The other branch skips the empty array, on which back() is
        // undefined.
        if (c.tamanho > 131072) {
            EXPECT_EQ(g.enviados[0].bytes.back(), 0);
        } else if (c.bytesEsperados > 0) {
            EXPECT_EQ(g.enviados[0].bytes.back(), 0x5A);
        }
    }
}

TEST_F(Transporte, EventModeRaisesForPayloadsShorterThanTheyClaim)
{
    ZarvoGravado &g = abrirTcpLib();
    QByteArray curto(10, 'a');
    EXPECT_THROW(EnviarDados(contexto, 3, curto, 104, 34, 0, false, false), ErroZarvo);
    // This text is as long as it claims. The command decides: the table above sends 70,000 bytes
    // as one packet under command 100, but under 136 the single call raises.
    QByteArray metade(70000, 'a');
    EXPECT_THROW(EnviarDados(contexto, 3, metade, 136, 70000, 0, false, false), ErroZarvo)
        << "an extended list needs its two packets";
    // Both errors come before the library is given anything, so no partial packet goes out.
    EXPECT_TRUE(g.enviados.empty());
}

TEST_F(Transporte, ModeThreeReachesNoLibrary)
{
    // An event object is installed although mode 3 does not use it, so the zeros below come from
    // the mode and not from a missing object.
    auto gravado = std::make_unique<ZarvoGravado>(zarvo::criarZarvoInterface());
    ZarvoGravado &g = *gravado;
    contexto.Estado().DefinirObjetoEventos(std::move(gravado));
    contexto.DefinirLinha({ .Comunicacao = 3 });

    QByteArray texto("kept");
    EXPECT_EQ(InicializarComunicacao(contexto, porta, 9600), 0);
    EXPECT_EQ(EnviarDados(contexto, 3, texto, 10, 0, 0, false, false), 0);
    EXPECT_EQ(ReceberDados(contexto, 3, texto, 250, 16, 0), 0);
    EXPECT_EQ(texto, QByteArray("kept"));
    EXPECT_EQ(VerificarConexaoZarvo(contexto, 3), 0);
    FinalizarComunicacao(contexto);
    EXPECT_TRUE(serial->chamadas.isEmpty());
    EXPECT_TRUE(tcp->chamadas.isEmpty());
    // Has to be checked before EnviarBuffer, which does reach the object and records a call.
    EXPECT_TRUE(g.chamadas.isEmpty());

    EXPECT_EQ(EnviarBuffer(contexto, 3, ZarvoBytes { 1 }, 26, 1, 0, false), 0)
        << "not connected: refused";
    EXPECT_EQ(g.chamadas, QStringList { QStringLiteral("SendData 3 26") })
        << "EnviarBuffer goes to the object in any mode";
}

TEST_F(Transporte, WithoutTheEventLibraryObjectCallsRaise)
{
    // Mode 2 is chosen but no object is given to the state, so sending, receiving and opening
    // raise while closing does not.
    contexto.DefinirLinha({ .Comunicacao = ContextoMonitor::ComunicacaoTCPLib });
    QByteArray texto;
    EXPECT_THROW(EnviarDados(contexto, 3, texto, 10, 0, 0, false, false), ErroZarvo);
    EXPECT_THROW(ReceberDados(contexto, 3, texto, 250, 16, 0), ErroZarvo);
    EXPECT_THROW(InicializarComunicacao(contexto, porta, 9600), ErroZarvo);
    EXPECT_NO_THROW(FinalizarComunicacao(contexto))
        << "closing a transport that has no object does nothing";

    // EnviarBuffer needs the event object even in serial mode, so changing the mode does not avoid
    // the error.
    contexto.DefinirLinha({ .Comunicacao = ContextoMonitor::ComunicacaoSerial });
    EXPECT_THROW(EnviarBuffer(contexto, 1, ZarvoBytes {}, 10, 0, 0, false), ErroZarvo);
}

TEST(TransporteSemBiblioteca, AMissingLibraryIsAnErrorOfTheCall)
{
    ContextoMonitor contexto;
    // Opening a path that does not exist must not raise here; the error has to wait for the first
    // call that needs the library. No mode is set either, so the test relies on a new context
    // sending through the serial library.
    contexto.DefinirSerial(zarvo::abrirZarvo2K(QStringLiteral("/nonexistent/libZarvo2K.so")));
    QByteArray texto;
    EXPECT_THROW(EnviarDados(contexto, 1, texto, 10, 0, 0, false, false), zarvo::ErroBiblioteca);
}

} // namespace
