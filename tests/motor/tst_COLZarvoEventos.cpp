// The event library's events (communication mode 2): each handler on the
// terminal objects of a mode-2 run, and the whole cycle against the
// simulator program over a real socket.
#include "../RegistroCapturado.h"
#include "../terminal/AjusteConfiguracao.h"
#include "../terminal/SimuladorEventos.h"
#include "AmbienteMotor.h"

#include "motor/RepousoLaco.h"
#include "terminal/ComandosZarvo.h"

#include <QScopeGuard>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <limits>
#include <optional>

namespace {

class EventosBiblioteca : public TesteMotor
{
protected:
    // Terminals 1 to 3 loaded in mode 2, without an event library object:
    // the test raises the events itself.
    void carregar(std::initializer_list<quint8> numeros = { 1, 2, 3 })
    {
        preparar(2, numeros);
        for (quint8 n : numeros) {
            auto z = std::make_unique<CZarvo>(*ambiente->contexto);
            ASSERT_TRUE(z->Create(n).ok);
            colecao->Add(std::move(z), COLZarvo::Chave(n));
        }
    }
    // The terminal waiting in state 0 for the answer to a command whose
    // step goes on in `proximo`.
    CZarvo &aguardando(qint32 numero, qint32 proximo)
    {
        CZarvo &z = zarvo(numero);
        z.setEstadoAtual(proximo);
        z.setProximoEstadoTCPOK(proximo);
        return z;
    }
};

TEST_P(EventosBiblioteca, AcksMoveAWaitingTerminalOn)
{
    carregar();
    CZarvo &z = aguardando(1, estEnviaRelogio);
    z.Linha().NumNacks = 2;
    for (std::uint8_t comando : { 204, 215, 235 }) {
        colecao->Ack(1, comando);
        EXPECT_EQ(z.EstadoAtual(), 0) << int(comando);
        EXPECT_EQ(z.Linha().NumNacks, 2) << int(comando);
    }
    colecao->Ack(1, ComandoZarvo::RelogioSemSegundos);
    EXPECT_EQ(z.EstadoAtual(), estEnviaRelogio);
    EXPECT_EQ(z.Linha().NumNacks, 0);
    // A late or repeated answer finds the terminal at work: it stays there.
    colecao->Ack(1, ComandoZarvo::RelogioSemSegundos);
    EXPECT_EQ(z.EstadoAtual(), estEnviaRelogio);

    // A template command waiting: the sub-state moves, the state does not.
    z.setEstadoAtual(estEsperaCartao);
    z.setProximoEstadoEnviaTemplateTCPOK(3);
    ASSERT_EQ(z.Biometria().EstadoEnviaTemplate, 5);
    for (std::uint8_t comando : { 120, 121, 26 }) {
        colecao->Ack(1, comando);
        EXPECT_EQ(z.Biometria().EstadoEnviaTemplate, 5) << int(comando);
    }
    colecao->Ack(1, 122);
    EXPECT_EQ(z.Biometria().EstadoEnviaTemplate, 3);
    EXPECT_EQ(z.EstadoAtual(), estEsperaCartao);

    // The first packet of an extended list: the second goes next.
    z.Offline().Pacote1Enviado = false;
    aguardando(1, estEsperaCartao);
    colecao->Ack(1, 136);
    EXPECT_TRUE(z.Offline().Pacote1Enviado);
    EXPECT_EQ(z.EstadoAtual(), estEnviaListaOffLine);
    colecao->Ack(9, ComandoZarvo::RelogioSemSegundos); // not in the collection: nothing
}

TEST_P(EventosBiblioteca, TheThirdNackInARowStartsTheConfigurationAgain)
{
    carregar();
    CZarvo &z = zarvo(2);
    z.Biometria().EstadoEnviaTemplate = 4;
    // The step of state 25 sends its command and waits for the answer.
    colecao->DefinirPasso(estEnviaConfigEntrada, [](CZarvo &t) {
        t.setEstadoAtual(estEnviaMensagemPadraoConfigEntrada);
        t.setProximoEstadoTCPOK(estEnviaMensagemPadraoConfigEntrada);
    });
    colecao->IniciaPolling();
    const auto enviar = [&] {
        z.setEstadoAtual(estEnviaConfigEntrada);
        colecao->setNumZarvoAtual(2);
        colecao->Visitar();
        ASSERT_EQ(z.EstadoAtual(), 0);
    };
    enviar();
    colecao->Nack(2, 107);
    EXPECT_EQ(z.EstadoAtual(), estEnviaConfigEntrada) << "sent again";
    enviar();
    colecao->Ack(2, 107);
    for (int i = 0; i < 2; ++i) {
        enviar();
        colecao->Nack(2, 107);
    }
    EXPECT_EQ(z.EstadoAtual(), estEnviaConfigEntrada) << "Nack, Ack, Nack, Nack";
    EXPECT_EQ(z.Linha().NumNacks, 2);
    enviar();
    colecao->Nack(2, 107);
    EXPECT_EQ(z.EstadoAtual(), estEnviaConfiguracao);
    EXPECT_EQ(z.Biometria().EstadoEnviaTemplate, 0);
    EXPECT_EQ(z.Linha().NumNacks, 0);
}

TEST_P(EventosBiblioteca, TheFunctionKeysAndFirmwareCommandsGoOnAtTheDoorCheck)
{
    carregar();
    CZarvo &z = zarvo(3);
    for (std::uint8_t comando : { 128, 250 }) {
        for (bool nack : { true, false }) {
            aguardando(3, estEnviaConfiguracoesFuncoes);
            z.Linha().NumNacks = 1;
            if (nack)
                colecao->Nack(3, comando);
            else
                colecao->Timeout(3, comando);
            EXPECT_EQ(z.EstadoAtual(), estAjustaEstadoPorta1) << int(comando) << nack;
            EXPECT_EQ(z.Linha().NumNacks, 1) << int(comando) << nack;
        }
    }
}

TEST_P(EventosBiblioteca, TimeoutsByKindOfTerminal)
{
    carregar();
    struct Caso
    {
        bool biometrico;
        qint32 estado;
        std::uint8_t comando;
        qint32 esperado;
        qint32 template_;
    };
    const Caso casos[] = {
        { false, estEsperaCartao, 26, estEnviaConfiguracao, 0 },
        { false, estRecebeBilhetesOFFZarvoTCPLib, 104, estEnviaConfiguracao, 0 },
        { true, estEsperaCartao, 26, estEsperaCartao, 4 },
        { true, estEnviaRelogio, 26, estEsperaCartao, 4 },
        { true, estEnviaRelogio, 104, estEnviaConfiguracao, 0 },
        { true, estRecebeBilhetesOFFZarvoTCPLib, 104, estRecebeBilhetesOFFZarvoTCPLib, 4 },
    };
    CZarvo &z = zarvo(1);
    for (const Caso &c : casos) {
        ajustarConfiguracao(z, [&](ConfiguracaoZarvo &conf) { conf.UsaBiometria = c.biometrico; });
        z.setEstadoAtual(c.estado);
        z.Biometria().EstadoEnviaTemplate = 4;
        colecao->Timeout(1, c.comando);
        EXPECT_EQ(z.EstadoAtual(), c.esperado) << c.biometrico << " " << c.estado;
        EXPECT_EQ(z.Biometria().EstadoEnviaTemplate, c.template_)
            << c.biometrico << " " << c.estado;
    }
    // A ZarvoNet3's time-out lets the next one send its list.
    ambiente->contexto->Estado().IniciarListaEstendida();
    colecao->Timeout(1, 136);
    EXPECT_TRUE(ambiente->contexto->Estado().EnviandoListaEstendida());
    z.Modelo().ZarvoNet3 = true;
    colecao->Timeout(1, 136);
    EXPECT_FALSE(ambiente->contexto->Estado().EnviandoListaEstendida());
}

TEST_P(EventosBiblioteca, ConnectionsAreCountedAndADisconnectionPreparesTheRestart)
{
    carregar();
    for (int i = 0; i < 5; ++i)
        colecao->Connected(1 + i % 3);
    EXPECT_EQ(colecao->ZarvosConectados(), 3) << "never above Count";
    for (quint8 n : { 1, 2, 3 })
        EXPECT_EQ(zarvo(n).EstadoAtual(), estEnviaConfiguracao) << int(n);

    CZarvo &senha = zarvo(1);
    senha.setEstadoAtual(estVerificaSenhaOperador);
    senha.setProximoEstadoTCPOK(estVerificaSenhaOperador);
    senha.setEstadoAtual(estVerificaSenhaOperador);
    senha.Offline().JaRecolheuBilhetesOFF = true;
    colecao->Disconnected(1);
    EXPECT_EQ(console.contar(EventosZarvo::ZarvoNaoRespondeu, 1), 1);
    EXPECT_EQ(senha.EstadoAtual(), estVerificaSenhaOperador);
    EXPECT_EQ(senha.ProximoEstadoTCPOK(), estVerificaSenhaOperador);
    EXPECT_FALSE(senha.Offline().JaRecolheuBilhetesOFF);

    CZarvo &outro = zarvo(2);
    outro.setEstadoAtual(estEsperaCartao);
    outro.Offline().JaRecolheuBilhetesOFF = true;
    colecao->Disconnected(2);
    EXPECT_EQ(console.contar(EventosZarvo::ZarvoNaoRespondeu, 2), 1);
    EXPECT_EQ(outro.EstadoAtual(), 0);
    EXPECT_EQ(outro.ProximoEstadoTCPOK(), estEnviaConfiguracao);
    EXPECT_FALSE(outro.Offline().JaRecolheuBilhetesOFF);
    EXPECT_EQ(colecao->ZarvosConectados(), 1);

    colecao->Disconnected(3);
    colecao->Disconnected(3);
    EXPECT_EQ(colecao->ZarvosConectados(), 0);
    EXPECT_EQ(console.contar(EventosZarvo::ZarvoNaoRespondeu, 3), 1) << "none below 0";
    colecao->Connected(2);
    EXPECT_EQ(outro.EstadoAtual(), estEnviaConfiguracao);
}

TEST_P(EventosBiblioteca, DataKeepsThePayloadForTheStateThatAsked)
{
    carregar();
    CZarvo &z = aguardando(2, estVerificaBufferVersaoFirmware);
    colecao->Data(2, 250, ZarvoBytes { 1, 2, 3 });
    EXPECT_EQ(z.BufferRecebidoTCP(), bytes({ 1, 2, 3 }));
    EXPECT_EQ(z.EstadoAtual(), estVerificaBufferVersaoFirmware);
}

ZarvoBytes ticketOnline(quint8 tipo, quint8 b1 = 0, quint8 b2 = 0)
{
    ZarvoBytes t(24, 0);
    t[0] = 1;
    t[2] = tipo;
    t[3] = b1;
    t[4] = b2;
    return t;
}

TEST_P(EventosBiblioteca, BiometricAnswersReachTheTemplateJob)
{
    carregar();
    CZarvo &z = zarvo(1);
    z.setEstadoAtual(estEsperaCartao);
    z.setProximoEstadoEnviaTemplateTCPOK(7);
    bool ack = false;
    colecao->Ticket(1, ticketOnline(13, 22), ack);
    EXPECT_TRUE(ack);
    EXPECT_EQ(z.Biometria().EstadoEnviaTemplate, 7);
    EXPECT_EQ(quint8(z.BufferRecebidoTCP().at(1)), 22);

    for (quint8 status : { 1, 5, 2 }) {
        z.Biometria().EstadoEnviaTemplate = 5;
        z.Biometria().TentativasHamster = 3;
        colecao->Ticket(1, ticketOnline(13, 21, status), ack);
        EXPECT_TRUE(ack);
        EXPECT_EQ(z.Biometria().EstadoEnviaTemplate, status == 2 ? 0 : 7) << int(status);
        EXPECT_EQ(z.Biometria().TentativasHamster, status == 2 ? 0 : 3) << int(status);
    }
    EXPECT_FALSE(z.Linha().RecebeuTicketTCP);
    EXPECT_EQ(z.ExisteElementoNaFila(), 0);
}

TEST_P(EventosBiblioteca, AStoredRecordIsTakenOnlyWhileRecordsAreCollected)
{
    carregar();
    CZarvo &z = zarvo(1);
    z.setEstadoAtual(estRecebeBilhetesOFFZarvoTCPLib);
    z.Offline().JaRecolheuBilhetesOFF = true;
    bool ack = true;
    colecao->Ticket(1, ZarvoBytes(16, 0), ack);
    EXPECT_FALSE(ack) << "the collection has ended";
    z.Offline().JaRecolheuBilhetesOFF = false;
    colecao->Ticket(1, ZarvoBytes(10, 0), ack);
    EXPECT_FALSE(ack) << "a short record is refused";
    EXPECT_TRUE(console.linhasDebug(QStringLiteral("stored record of 10 bytes refused")));
}

// What a terminal waits for when its visit would find nothing to do: the
// tick of its next work by time alone, or none when it has work now.
TEST_P(EventosBiblioteca, WhatARestingTerminalWaitsFor)
{
    carregar({ 1 });
    constexpr qint64 nunca = std::numeric_limits<qint64>::max();
    struct Caso
    {
        const char *nome;
        std::function<void(CZarvo &)> preparar;
        bool templates;
        std::optional<qint64> esperado;
    };
    const Caso casos[] = {
        { "waiting for a card, no keep-alive", [](CZarvo &) {}, false, nunca },
        { "the keep-alive 5 s after the last",
            [](CZarvo &t) {
                t.Modelo().VersaoFwOKparaPingTCP = true;
                t.Linha().dwTickPingTCP = 10000;
            },
            false, 15001 },
        { "a keep-alive never sent", [](CZarvo &t) { t.Modelo().VersaoFwOKparaPingTCP = true; },
            false, 0 },
        { "the template turn",
            [](CZarvo &t) {
                t.Biometria().UltimoEnvioTemplate = 20000;
                ajustarConfiguracao(
                    t, [&](ConfiguracaoZarvo &conf) { conf.IntervaloTemplate = 30; });
            },
            true, 50001 },
        { "a card handed over", [](CZarvo &t) { t.Linha().RecebeuTicketTCP = true; }, false,
            std::nullopt },
        { "a report queued", [](CZarvo &t) { t.InserirNaFila(t.EventoAtual()); }, false,
            std::nullopt },
        { "a beep left on after its door closed",
            [](CZarvo &t) {
                t.Portas().Bipando = true;
                t.Leitura().Leitor = 1;
            },
            false, std::nullopt },
        { "a beep on while its door is open",
            [](CZarvo &t) {
                t.Portas().Bipando = true;
                t.Leitura().Leitor = 1;
                t.Portas().EstadoPorta.at(1) = 1;
            },
            false, nunca },
        { "a failed exchange", [](CZarvo &t) { t.Linha().NumTimeOuts = 1; }, false, std::nullopt },
        { "a list to send", [](CZarvo &t) { t.Offline().AguardaEnvioListaOffLineTCPLib = true; },
            false, std::nullopt },
        { "a template job under way", [](CZarvo &t) { t.Biometria().EstadoEnviaTemplate = 3; },
            false, std::nullopt },
        { "the wait for an answer",
            [](CZarvo &t) {
                t.setEstadoAtual(estEsperandoEventoZarvoTCPLib);
                t.Linha().TimeOutTCP = 5000;
            },
            false, 96000 },
        { "the wait for an answer of a silent terminal",
            [](CZarvo &t) {
                t.setEstadoAtual(estEsperandoEventoZarvoTCPLib);
                t.Linha().NumTimeOuts = 10;
            },
            false, std::nullopt },
        { "the configuration's first try",
            [](CZarvo &t) {
                t.setEstadoAtual(estEnviaConfiguracao);
                t.Linha().InicioPolling = true;
            },
            false, std::nullopt },
        { "the configuration tried again after 15 s",
            [](CZarvo &t) {
                t.setEstadoAtual(estEnviaConfiguracao);
                t.Linha().dwTickEnviaConfigTCP = 7000;
            },
            false, 22001 },
        { "the configuration of a terminal heard since its last try: at once",
            [](CZarvo &t) {
                t.setEstadoAtual(estEnviaConfiguracao);
                t.Linha().dwTickEnviaConfigTCP = 7000;
                t.Linha().OuvidoTCP = 7001;
            },
            false, std::nullopt },
        { "the configuration of a terminal heard before its last try",
            [](CZarvo &t) {
                t.setEstadoAtual(estEnviaConfiguracao);
                t.Linha().dwTickEnviaConfigTCP = 7000;
                t.Linha().OuvidoTCP = 7000;
            },
            false, 22001 },
        { "an access under way", [](CZarvo &t) { t.setEstadoAtual(estEnviaRelogio); }, false,
            std::nullopt },
    };
    for (const Caso &c : casos) {
        CZarvo z(*ambiente->contexto);
        ASSERT_TRUE(z.Create(1).ok);
        z.setEstadoAtual(estEsperaCartao);
        z.Modelo().VersaoFwOKparaPingTCP = false;
        c.preparar(z);
        EXPECT_EQ(RepousoLaco::ProximoTrabalho(z, c.templates), c.esperado) << c.nome;
    }
    // The sleep: at least a quarter of a second, at most one.
    EXPECT_EQ(RepousoLaco::Espera(1000, 0), 250);
    EXPECT_EQ(RepousoLaco::Espera(1000, 1500), 500);
    EXPECT_EQ(RepousoLaco::Espera(1000, 100000), 1000);
}

// A pass that ends with every terminal resting puts the loop to sleep; an
// event that gives a terminal work, an operator's command or request wakes
// it at once; an event that changes nothing (the keep-alive's answer) does
// not.
TEST_P(EventosBiblioteca, ARestingLoopSleepsUntilSomethingGivesWork)
{
    carregar();
    colecao->DefinirPasso(estEsperaCartao, [](CZarvo &) {});
    colecao->DefinirPasso(estEnviaRelogio, [](CZarvo &) {});
    colecao->IniciaPolling();
    const auto passagem = [&](std::function<void()> mudar = {}) {
        for (const auto &z : *colecao) {
            z->setEstadoAtual(estEsperaCartao);
            z->Offline().AguardaEnvioListaOffLineTCPLib = false;
            z->Modelo().VersaoFwOKparaPingTCP = false;
        }
        if (mudar)
            mudar();
        colecao->setNumZarvoAtual(1);
        visitar(3);
    };
    passagem();
    EXPECT_TRUE(colecao->Dormindo());
    colecao->Ack(1, 26);
    EXPECT_TRUE(colecao->Dormindo()) << "the keep-alive's answer";

    passagem([&] { zarvo(2).setEstadoAtual(estEnviaRelogio); });
    EXPECT_FALSE(colecao->Dormindo()) << "a terminal at work";

    struct Caso
    {
        const char *nome;
        std::function<void()> antes; // before the pass
        std::function<void()> acordar;
    };
    bool ack = false;
    const Caso casos[] = {
        { "the answer a terminal waited for",
            [&] { aguardando(3, estEnviaRelogio).setEstadoAtual(estEsperandoEventoZarvoTCPLib); },
            [&] {
                colecao->Ack(3, ComandoZarvo::RelogioSemSegundos);
            } },
        { "a keep-alive unanswered", {},
            [&] {
                colecao->Timeout(1, 26);
            } },
        { "the operator's list request", {},
            [&] {
                colecao->setAtualizarLista(true);
            } },
        { "the operator's template request", {},
            [&] {
                colecao->setFazerManutencaoTemplates(true);
            } },
        { "an operator's command", {},
            [&] {
                colecao->EntreVisitas([] {});
            } },
        // Last: the stand-in step leaves the card where it is.
        { "a card read", {},
            [&] {
                // Reader 1, card 1234: a digit a byte, the rest unused.
                ZarvoBytes cartao(24, 0xFF);
                cartao[0] = 1;
                cartao[1] = 0;
                cartao[2] = 1;
                cartao[3] = 66;
                for (quint8 i = 0; i < 4; ++i)
                    cartao[4 + i] = quint8(i + 1);
                colecao->Ticket(2, cartao, ack);
                ASSERT_TRUE(ack);
            } },
    };
    for (const Caso &c : casos) {
        colecao->setAtualizarLista(false);
        colecao->setFazerManutencaoTemplates(false);
        passagem(c.antes);
        ASSERT_TRUE(colecao->Dormindo()) << c.nome;
        c.acordar();
        EXPECT_FALSE(colecao->Dormindo()) << c.nome;
    }
}

// At a terminal's return the first card read made since goes first, once;
// then the reads go in the order the terminal made them (it hands them over
// in that order), those it kept before every card read after them. A read
// taken for one made since by its stamp (to the second, on a clock that
// may lag) that a kept read follows was kept too.
TEST_P(EventosBiblioteca, AtAReturnTheFirstCardMadeSinceGoesFirstOnceThenTheReadsAsMade)
{
    struct Passo
    {
        // 'k' a kept read arrives, 'f' a card read since, 'd' one decoded for
        // the visit to come, 'x' a read taken before the drop and put back,
        // 't' a turn of the card wait
        char tipo;
        qint64 idadeMs = 0; // a kept read's age by its stamp as it arrives
    };
    struct Caso
    {
        const char *nome;
        std::vector<Passo> passos;
        std::vector<int> ordem; // the reads taken, by their place among the arrivals
    };
    const Caso casos[] = {
        { "two kept, then three cards since",
            { { 'k', 1500 }, { 'k', 1000 }, { 'f' }, { 'f' }, { 'f' }, { 't' }, { 't' }, { 't' },
                { 't' }, { 't' } },
            { 2, 0, 1, 3, 4 } },
        { "kept reads in two frames, the first card since taken between them",
            { { 'k', 1500 }, { 'f' }, { 't' }, { 'k', 1000 }, { 'f' }, { 't' }, { 't' }, { 't' } },
            { 1, 0, 2, 3 } },
        { "a read taken for one made since, a kept one after it",
            { { 'k', 1500 }, { 'f' }, { 'k', 1000 }, { 'f' }, { 'f' }, { 't' }, { 't' }, { 't' },
                { 't' }, { 't' } },
            { 3, 0, 1, 2, 4 } },
        { "the first card since taken before any kept read came",
            { { 'f' }, { 't' }, { 'k', 1500 }, { 'k', 1000 }, { 'f' }, { 't' }, { 't' }, { 't' } },
            { 0, 1, 2, 3 } },
        { "a read taken for one made since taken in its turn, the first card since after it",
            { { 'k', 1500 }, { 'f' }, { 'k', 1200 }, { 'k', 1000 }, { 't' }, { 't' }, { 'f' },
                { 't' }, { 't' }, { 't' } },
            { 0, 1, 4, 2, 3 } },
        { "a card since decoded as the turn comes, kept reads queued",
            { { 'k', 1500 }, { 'k', 1000 }, { 'd' }, { 't' }, { 't' }, { 't' } }, { 2, 0, 1 } },
        { "a read taken before the drop put back, a kept one, cards since",
            { { 'x' }, { 'k', 1000 }, { 'f' }, { 'f' }, { 't' }, { 't' }, { 't' }, { 't' } },
            { 2, 0, 1, 3 } },
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        TearDown();
        SetUp();
        carregar({ 1 });
        CZarvo &z = zarvo(1);
        qint64 &tick = ambiente->relogio->agoraTick;
        // Back: its first frame since the drop.
        z.setEstadoAtual(estEsperandoEventoZarvoTCPLib);
        colecao->Ack(1, 204);
        std::vector<quint64> chegadas;
        std::vector<int> ordem;
        for (const Passo &p : c.passos) {
            tick += 100;
            if (p.tipo == 't') {
                z.setEstadoAtual(estEsperaCartao);
                if (!LeituraCartao::CarregaCartao(z.VerificaEstadoPorChegada()))
                    continue;
                (void)colecao->TomarChegada(z);
                const auto i
                    = std::find(chegadas.begin(), chegadas.end(), z.Leitura().ChegadaEvento);
                ordem.push_back(int(i - chegadas.begin()));
                if (z.Leitura().VeioDaFila)
                    z.RemoverDaFila();
                continue;
            }
            auto e = std::make_shared<CEvento>();
            e->TipoEvento = kLeitor1;
            e->Tomada = TomadaLeitura { tick, p.tipo == 'k', p.idadeMs, p.tipo == 'k' };
            if (p.tipo == 'x')
                e->Tomada = TomadaLeitura { tick - 5000, false, 0, false, true };
            if (p.tipo == 'd') {
                // Decoded for the visit to come, not queued.
                z.Leitura().tipoEntrada = kLeitor1;
                z.Leitura().ChegadaEvento = 1000 + chegadas.size();
                z.Leitura().Tomada = TomadaLeitura { tick, false, 0, false };
                z.Linha().RecebeuTicketTCP = true;
                chegadas.push_back(z.Leitura().ChegadaEvento);
                continue;
            }
            z.InserirNaFila(e);
            chegadas.push_back(e->Chegada);
        }
        EXPECT_EQ(ordem, c.ordem);
        EXPECT_TRUE(z.Fila().empty());
    }
}

// The whole cycle: three terminals of the simulator program connect, are
// configured by the stand-in chain through acknowledgements and then wait
// for cards, visited in ascending order.
class CicloEventos : public EventosBiblioteca
{
protected:
    void SetUp() override
    {
        EventosBiblioteca::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(prepararSimuladorModo2(*ambiente->contexto, conexao(), sim,
            QStringLiteral("[terminals.1-3]\nlink=tcp\nprofile=zarvonet3\n")));
        for (quint8 n : { 1, 2, 3 })
            inserirZarvo(n, { { QStringLiteral("EnderecoIP"), QStringLiteral("127.0.0.1") } });
        colecao = std::make_unique<COLZarvo>(*ambiente->contexto, console);
        colecao->DefinirPasso(estEnviaConfiguracao, [this](CZarvo &z) {
            z.setEstadoAtual(estEsperaCartao);
            z.setProximoEstadoTCPOK(estEsperaCartao);
            if (!z.BipCurto())
                z.setEstadoAtual(estEnviaConfiguracao);
        });
        esperaCartaoReal = colecao->PassoDe(estEsperaCartao);
        colecao->DefinirPasso(
            estEsperaCartao, [this](CZarvo &z) { ordem.push_back(z.Configuracao().Numero); });
        ASSERT_TRUE(colecao->Create());
        colecao->IniciaPolling();
    }
    void TearDown() override
    {
        if (colecao)
            colecao->EncerraPolling();
        if (ambiente)
            modZarvo2K::FinalizarComunicacao(*ambiente->contexto);
        EventosBiblioteca::TearDown();
    }
    bool todosEsperandoCartao()
    {
        for (const auto &z : *colecao)
            if (z->EstadoAtual() != estEsperaCartao)
                return false;
        return true;
    }

    SimProcesso sim;
    std::vector<qint32> ordem;
    COLZarvo::Passo esperaCartaoReal; // the engine's own card wait
};

TEST_P(CicloEventos, TerminalsAreConfiguredThroughTheLibrarysEvents)
{
    ASSERT_TRUE(esperar([&] { return todosEsperandoCartao(); }));
    EXPECT_EQ(colecao->ZarvosConectados(), 3);
    for (quint8 n : { 1, 2, 3 })
        EXPECT_TRUE(sim.controle(QStringLiteral("log %1").arg(n)).contains(QStringLiteral(":8:")))
            << int(n);
    ordem.clear();
    ASSERT_TRUE(esperar([&] { return ordem.size() >= 9; }));
    for (size_t i = 1; i < ordem.size(); ++i)
        EXPECT_EQ(ordem[i], ordem[i - 1] % 3 + 1) << i;

    // A terminal that drops its link is reported and configured again.
    ASSERT_EQ(sim.controle(QStringLiteral("disconnect 2 500")).left(2), QStringLiteral("OK"));
    ASSERT_TRUE(esperar([&] { return console.contar(EventosZarvo::ZarvoNaoRespondeu, 2) == 1; }));
    ASSERT_TRUE(
        esperar([&] { return todosEsperandoCartao() && colecao->ZarvosConectados() == 3; }));
    EXPECT_EQ(console.contar(EventosZarvo::ZarvoNaoRespondeu), 1);
}

TEST_P(CicloEventos, RefusalsAreCountedUpToTheThird)
{
    ASSERT_TRUE(esperar([&] { return todosEsperandoCartao(); }));
    ASSERT_EQ(sim.controle(QStringLiteral("nack 3 8 3")).left(2), QStringLiteral("OK"));
    CZarvo &z = zarvo(3);
    // The stand-in chain's state 1 sends its beep again after each refusal.
    z.setEstadoAtual(estEnviaConfiguracao);
    ASSERT_TRUE(esperar([&] { return z.EstadoAtual() == estEsperaCartao; }))
        << z.EstadoAtual() << " " << z.Linha().NumNacks;
    EXPECT_EQ(z.Linha().NumNacks, 0);
    const QString log = sim.controle(QStringLiteral("log 3"));
    EXPECT_GE(log.count(QStringLiteral(":8:")), 4) << "three refused, the fourth taken";
}

// A terminal hands over its stored records after every connection; the
// cards read meanwhile are no stored records: each is decided, in the order
// read, and no record is made up for it. A person does not wait for the
// collection: a card made once the terminal was back ends it, and what the
// terminal still keeps is collected when the collection is tried again.
TEST_P(CicloEventos, CardsReadDuringACollectionAreDecidedAfterIt)
{
    ASSERT_TRUE(esperar([&] { return todosEsperandoCartao(); }));
    std::vector<QString> lidos;
    colecao->DefinirPasso(
        estEnviaHorariosSirene, [](CZarvo &z) { z.setEstadoAtual(estEsperaCartao); });
    // Reads as the card wait does, by arrival: a card handed over after the
    // collection ended is decoded at once, the older ones still queued.
    colecao->DefinirPasso(estEsperaCartao, [&lidos](CZarvo &z) {
        if (z.Configuracao().Numero != 1
            || z.VerificaEstadoPorChegada() == CZarvo::EstadoNadaAProcessar)
            return;
        lidos.push_back(z.Leitura().Cartao().texto());
        if (z.Leitura().VeioDaFila)
            z.RemoverDaFila();
    });
    CZarvo &z = zarvo(1);
    z.Offline().JaRecolheuBilhetesOFF = false;
    z.setEstadoAtual(estVerificaSeTemBilhetesOFF);
    ASSERT_TRUE(esperar([&] { return z.EstadoAtual() == estRecebeBilhetesOFFZarvoTCPLib; }));
    // Stored records and card reads interleaved: the terminal sends what it
    // has, a card read before the records still stored.
    const QStringList comandos = { QStringLiteral("offline 1 10 5001"),
        QStringLiteral("offline 1 11 5001"), QStringLiteral("card 1 1 1001"),
        QStringLiteral("offline 1 10 5002"), QStringLiteral("card 1 1 1002"),
        QStringLiteral("offline 1 11 5002"), QStringLiteral("card 1 1 1003") };
    for (const QString &c : comandos)
        ASSERT_EQ(sim.controle(c).left(2), QStringLiteral("OK")) << c.toStdString();
    ASSERT_TRUE(esperar([&] { return lidos.size() >= 3; }, 30000))
        << "state " << z.EstadoAtual() << ", " << lidos.size() << " cards decided";
    EXPECT_EQ(lidos,
        (std::vector<QString> {
            QStringLiteral("1001"), QStringLiteral("1002"), QStringLiteral("1003") }));
    // The four stored records, nothing else: no row for a card read.
    const auto registros = [&] {
        return valor(QStringLiteral("SELECT COUNT(*) FROM Bilhetes")).toInt()
            + valor(QStringLiteral("SELECT COUNT(*) FROM BilhetesInvalidos")).toInt();
    };
    ASSERT_TRUE(
        esperar([&] { return registros() >= 4; }, COLZarvo::kRetomarColetaAposLeiturasMs + 30000))
        << registros() << "\n"
        << console.debug.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(registros(), 4);
    EXPECT_GE(console.contar(EventosZarvo::FimColetaBilhetesOFF, 1), 1);
    EXPECT_EQ(lidos.size(), 3u);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM BilhetesInvalidos WHERE cod_barras "
                                   "NOT IN ('5001', '5002')"))
                  .toInt(),
        0);
}

// A terminal's link drops while the card it read last waits for its
// decision; the terminal keeps what it reads meanwhile and hands it over
// once back, and a person presents a card at the return: that person goes
// first, once, then the reads as they were made (the one put back, the kept
// ones while young enough), then the cards presented after the return.
TEST_P(CicloEventos, AtALinksReturnTheFirstCardMadeSinceGoesFirstThenTheReadsAsMade)
{
    ASSERT_TRUE(esperar([&] { return todosEsperandoCartao(); }, 30000));
    CZarvo &z = zarvo(1);
    bool lerCartoes = true; // the card wait takes reads
    bool segurar = true; // the decision is slow: it waits for the test
    std::vector<QString> decididos;
    colecao->DefinirPasso(estEsperaCartao, [&](CZarvo &t) {
        if (t.Configuracao().Numero == 1 && lerCartoes)
            esperaCartaoReal(t);
    });
    colecao->DefinirPasso(estPassouCartao, [&](CZarvo &t) {
        if (segurar)
            return;
        decididos.push_back(t.Leitura().Cartao().texto());
        t.CartaoDecidido();
        t.setEstadoAtual(estEsperaCartao);
    });
    const auto controle = [&](const QString &c) {
        return sim.controle(c).left(2) == QStringLiteral("OK");
    };
    ASSERT_TRUE(controle(QStringLiteral("card 1 1 1000")));
    ASSERT_TRUE(esperar([&] { return z.EstadoAtual() == estPassouCartao; }, 30000));
    // Its link drops while card 1000 is being decided; 1001 is kept.
    ASSERT_TRUE(controle(QStringLiteral("disconnect 1 3000")));
    ASSERT_TRUE(
        esperar([&] { return console.contar(EventosZarvo::ZarvoNaoRespondeu, 1) == 1; }, 30000));
    ASSERT_TRUE(controle(QStringLiteral("card 1 1 1001")));
    lerCartoes = false;
    // Back and configured: the put-back read and the kept one wait.
    ASSERT_TRUE(esperar(
        [&] {
            return z.EstadoAtual() == estEsperaCartao && COLZarvo::LeiturasNaoDecididas(z) == 2;
        },
        30000))
        << z.EstadoAtual() << " " << COLZarvo::LeiturasNaoDecididas(z);
    // The person at the door now, and one after.
    for (const char *c : { "card 1 1 2001", "card 1 1 2002" })
        ASSERT_TRUE(controle(QString::fromLatin1(c)));
    ASSERT_TRUE(esperar([&] { return COLZarvo::LeiturasNaoDecididas(z) == 4; }, 30000));
    segurar = false;
    lerCartoes = true;
    const auto dita = [&](const char *cartao) {
        return console.linhasDebug(QStringLiteral("not decided")) > 0
            && std::find(decididos.begin(), decididos.end(), QString::fromLatin1(cartao))
            == decididos.end();
    };
    // A loaded machine may make the kept read older than a person waits:
    // then it is said, not decided.
    ASSERT_TRUE(esperar(
        [&] { return decididos.size() == 4 || (decididos.size() == 3 && dita("1001")); }, 30000))
        << decididos.size();
    std::vector<QString> esperada { QStringLiteral("2001"), QStringLiteral("1000"),
        QStringLiteral("1001"), QStringLiteral("2002") };
    if (decididos.size() == 3)
        esperada.erase(esperada.begin() + 2);
    EXPECT_EQ(decididos, esperada) << console.debug.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(console.linhasDebug(QStringLiteral("waits behind a card read since")), 1);
}

// The terminals' port is held by another socket as the monitor starts (a
// process still ending, a program that took it): the monitor says so, goes
// on, tries again, and serves its terminal as soon as the port is free.
TEST_P(EventosBiblioteca, APortHeldAtTheStartIsTriedAgainAndItsTerminalServedOnceFree)
{
    SimProcesso sim;
    ASSERT_TRUE(prepararSimuladorModo2(*ambiente->contexto, conexao(), sim,
        QStringLiteral("[terminal.1]\nlink=tcp\nprofile=zarvonet3\n")));
    inserirZarvo(1, { { QStringLiteral("EnderecoIP"), QStringLiteral("127.0.0.1") } });
    const quint16 porta
        = quint16(valor(QStringLiteral("SELECT PortaTCP FROM Configuracoes")).toInt());
    // Bound without letting others share it, and not listening: the
    // simulator's terminal finds nobody and calls again.
    const int ocupante = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(ocupante, 0);
    sockaddr_in endereco {};
    endereco.sin_family = AF_INET;
    endereco.sin_port = htons(porta);
    endereco.sin_addr.s_addr = htonl(INADDR_ANY);
    ASSERT_EQ(::bind(ocupante, reinterpret_cast<sockaddr *>(&endereco), sizeof endereco), 0);
    auto liberar = qScopeGuard([&] { ::close(ocupante); });

    colecao = std::make_unique<COLZarvo>(*ambiente->contexto, console);
    QStringList saida;
    {
        const teste::RegistroCapturado registro;
        ASSERT_TRUE(colecao->Create());
        saida = registro.linhas;
    }
    EXPECT_FALSE(colecao->PortaAberta());
    EXPECT_EQ(console.encerramentos, 0);
    EXPECT_EQ(
        saida.filter(QStringLiteral("the terminals' TCP port did not open: port %1: ").arg(porta))
            .size(),
        1)
        << saida.join(u'\n').toStdString();
    EXPECT_EQ(saida.filter(QStringLiteral("ERRO: the communication port did not open")).size(), 1);
    colecao->IniciaPolling();

    liberar.dismiss();
    ::close(ocupante);
    EXPECT_TRUE(esperar([&] { return colecao->PortaAberta(); }, 30000));
    EXPECT_TRUE(esperar([&] { return zarvo(1).EstadoAtual() == estEsperaCartao; }, 60000))
        << zarvo(1).EstadoAtual() << console.debug.join(u'\n').toStdString();
    EXPECT_EQ(console.linhasDebug(QStringLiteral("The communication port is open")), 1);
    colecao->EncerraPolling();
    colecao.reset();
    modZarvo2K::FinalizarComunicacao(*ambiente->contexto);
}

PORTARIS_AMBOS_MOTORES(EventosBiblioteca);
PORTARIS_AMBOS_MOTORES(CicloEventos);

} // namespace
