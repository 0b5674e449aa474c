// The housing reports of a two-housing terminal, the housing alarm, the
// housing check of the configuration chain, the forced-door signal and a
// card collector's external button: against the simulator's terminals in
// process (modes 0 and 1) and the simulator program over the event library
// (mode 2), on databases of both engines.
#include "../terminal/AjusteConfiguracao.h"
#include "AmbienteConfiguracao.h"

#include "motor/PassosSupervisao.h"

namespace {

using namespace teste_configuracao;

// Key of the simulator block that sinal and semCauda both read; together they cover the whole
// block, so a change to its layout must reach both helpers.
constexpr quint8 kSinalizacao = ComandoZarvo::SinalizacaoSonora;

// Fixture shared by the tests of modes 0, 1 and 2 below. It adds the loading of a two-housing
// terminal and splits the last sound signal into the three bytes that vary and the rest.
class Supervisao : public Configuracao
{
protected:
    // Loads the terminal with the violation sensor enabled and returns a reference, so what a test
    // sets on it acts on the loaded terminal itself. Give each mode its own number where a test
    // loops over modes.
    CZarvo &acesso2(qint32 modo, quint8 numero = 5)
    {
        CZarvo &z = carregar(modo, numero, QStringLiteral("acesso2"),
            { { QStringLiteral("HabSensorViolacao"), true } });
        // Set by hand on the model, after loading and before any step runs.
        z.Modelo().ZarvoAcesso2 = true;
        versao(numero, 8, 79); // a firmware that takes the function keys (state 20)
        return z;
    }
    // Signal, mode and unit of the last sound signal the terminal took.
    QByteArray sinal(quint8 numero) { return ambiente->bloco(numero, kSinalizacao).left(3); }
    // Everything after the signal, mode and unit bytes. The table test expects thirteen zeros
    // here, which makes the whole block sixteen bytes.
    QByteArray semCauda(quint8 numero)
    {
        const QByteArray b = ambiente->bloco(numero, kSinalizacao);
        return b.mid(3);
    }
};

// Each row sets the housing state, reports a status, checks the immediate effect and then lets one
// visit send the signal. The result is true while at least one housing is still open: statuses 0,
// 1 and 2 here, but not 3 or 9.
TEST_P(Supervisao, HousingReportsFollowTheirTableAndSoundTheAlarm)
{
    struct Caso
    {
        // TamperAberto and TamperAlterado as they stand before the report, then the status
        // reported.
        qint16 aberto, alterado, status;
        qint32 texto; // 0: no line, no event
        // Compared only when texto is not 0; in the silent row the value is a filler.
        EventosZarvo evento;
        qint16 abertoDepois, alteradoDepois;
        // State right after the report, before any visit: 89 sounds the alarm, 90 silences it.
        qint32 estado;
        bool resultado;
        int sinal, unidade; // what the state's visit sends
        qint32 depois;
    };
    // The same status means different things depending on the change recorded before. Status 1
    // after -1 is the auxiliary unit opening (state 89, signal 8, unit 2), while status 1 after 0,
    // both open, is the main unit closing (state 90, signal 22, unit 1). The unit sent equals
    // TamperAlterado after the report, with -1 sent as 0. In the last row an open value of 7
    // matches no housing, so nothing is listed, yet the alarm is still silenced and the change
    // reset to -1.
    const Caso casos[] = {
        { 0, -1, 1, 3629, EventosZarvo::ZarvoAuxiliarAberto, 2, 2, 89, true, 8, 2, 27 },
        { 0, 0, 1, 3628, EventosZarvo::ZarvoPrincipalFechado, 2, 1, 90, true, 22, 1, 25 },
        { 0, -1, 0, 3626, EventosZarvo::ZarvosAbertos, 0, 0, 89, true, 8, 0, 27 },
        { 2, 1, 0, 3626, EventosZarvo::ZarvosAbertos, 0, 0, 89, true, 8, 0, 27 },
        { 0, 0, 2, 3630, EventosZarvo::ZarvoAuxiliarFechado, 1, 2, 90, true, 22, 2, 25 },
        { 0, -1, 2, 3631, EventosZarvo::ZarvoPrincipalAberto, 1, 1, 89, true, 8, 1, 27 },
        // Status 3 after status 2: the main unit closed again.
        { 1, 1, 3, 3628, EventosZarvo::ZarvoPrincipalFechado, 1, -1, 90, false, 22, 0, 25 },
        { 2, 2, 3, 3630, EventosZarvo::ZarvoAuxiliarFechado, 2, -1, 90, false, 22, 0, 25 },
        { 0, -1, 3, 3627, EventosZarvo::ZarvosFechados, 0, -1, 90, false, 22, 0, 25 },
        { 0, -1, 9, 3627, EventosZarvo::ZarvosFechados, 0, -1, 90, false, 22, 0, 25 },
        { 7, 2, 3, 0, EventosZarvo::ZarvosFechados, 7, -1, 90, false, 22, 0, 25 },
    };
    for (qint32 modo : { 0, 1 }) {
        // Mode 1 starts from a fresh environment, so nothing left by mode 0 can satisfy its
        // checks.
        recomecar();
        CZarvo &z = acesso2(modo, quint8(5 + modo));
        const quint8 n = z.Configuracao().Numero;
        for (const Caso &c : casos) {
            SCOPED_TRACE("mode " + std::to_string(modo) + " open " + std::to_string(c.aberto)
                + " changed " + std::to_string(c.alterado) + " status " + std::to_string(c.status));
            // The event and debug lists accumulate, and the row expects exactly one entry or none.
            console.eventos.clear();
            console.debug.clear();
            z.Modelo().TamperAberto = c.aberto;
            z.Modelo().TamperAlterado = c.alterado;
            // The previous row ended in state 25 or 27. The state also shows in the expected debug
            // line, whose prefix is "(EsperaCartao)".
            z.setEstadoAtual(estEsperaCartao);
            EXPECT_EQ(colecao->Supervisao().RegistrarStatusTamper(z, c.status), c.resultado);
            EXPECT_EQ(z.Modelo().TamperAberto, c.abertoDepois);
            EXPECT_EQ(z.Modelo().TamperAlterado, c.alteradoDepois);
            EXPECT_EQ(z.EstadoAtual(), c.estado);
            if (c.texto == 0) {
                EXPECT_TRUE(console.eventos.empty());
                EXPECT_TRUE(console.debug.isEmpty());
            } else {
                // Must stop the test on failure, because front() on an empty list is undefined.
                ASSERT_EQ(console.eventos.size(), 1u);
                EXPECT_EQ(console.eventos.front().evento, c.evento);
                EXPECT_EQ(console.debug,
                    QStringList(QStringLiteral("(EsperaCartao) (Zarvo: %1) %2")
                                    .arg(n)
                                    .arg(texto(c.texto))));
            }
            // The report only chose the state; the signal goes out on this visit, which also moves
            // the terminal on to 27 after an alarm or 25 after a silencing.
            colecao->Visitar();
            EXPECT_EQ(sinal(n), bytes({ c.sinal, 0, c.unidade }));
            EXPECT_EQ(semCauda(n), QByteArray(13, '\0'));
            EXPECT_EQ(z.EstadoAtual(), c.depois);
        }
        // A signal the terminal does not take starts the configuration again.
        sim(n).falhas.silencio = true;
        // Both alarm states need the terminal's reply to go on, so each is tried against a silent
        // terminal.
        for (qint32 estado : { EstSinalizaZarvoAberto, EstDesativaSinalizacaoZarvoAberto }) {
            passo(z, estado);
            EXPECT_EQ(z.EstadoAtual(), estEnviaConfiguracao) << estado;
        }
        sim(n).falhas.silencio = false;
    }
}

// With both housings recorded as open (0), status 1 means that the main unit closed. The alarm is
// therefore silenced although the result is true, as the auxiliary unit is still open.
TEST_P(Supervisao, ModeTwoTakesTheAlarmStateAtOnce)
{
    CZarvo &z = carregarEventos(3);
    z.Modelo().ZarvoAcesso2 = true;
    z.Modelo().TamperAlterado = 0;
    z.setEstadoAtual(estEsperaCartao);
    EXPECT_TRUE(colecao->Supervisao().RegistrarStatusTamper(z, 1));
    EXPECT_EQ(z.EstadoAtual(), EstDesativaSinalizacaoZarvoAberto) << "not parked in state 0";
    // The state to take after a good TCP exchange must agree with the current one, or the next
    // reply would lead the terminal elsewhere.
    EXPECT_EQ(z.ProximoEstadoTCPOK(), EstDesativaSinalizacaoZarvoAberto);
}

// The third byte of the answer carries the status, read against TamperAlterado as in a report.
// Unlike a report, an unknown status changes nothing: 7 goes straight to the door check with no
// event, where a reported 9 counts as all closed.
TEST_P(Supervisao, TheHousingAnswerOfTheConfigurationChain)
{
    CZarvo &z = acesso2(0);
    struct Caso
    {
        QByteArray resposta;
        qint16 alterado;
        qint32 estado;
        int eventos;
        qint16 alteradoDepois;
    };
    // Status 2 shows both readings: after 0 the auxiliary unit closed, so the alarm is silenced
    // and the change becomes 2; after 2 the main unit opened, so it sounds and the change becomes
    // 1. A two-byte answer has no status and is passed over.
    const Caso casos[] = {
        { bytes({ 0, 0, 3 }), -1, estAjustaEstadoPorta1, 0, -1 },
        { bytes({ 0, 0, 0 }), -1, EstSinalizaZarvoAberto, 1, 0 },
        { bytes({ 0, 0, 1 }), 0, EstDesativaSinalizacaoZarvoAberto, 1, 1 },
        { bytes({ 0, 0, 1 }), -1, EstSinalizaZarvoAberto, 1, 2 },
        { bytes({ 0, 0, 2 }), 0, EstDesativaSinalizacaoZarvoAberto, 1, 2 },
        { bytes({ 0, 0, 2 }), 2, EstSinalizaZarvoAberto, 1, 1 },
        { bytes({ 0, 0, 7 }), 2, estAjustaEstadoPorta1, 0, 2 },
        { bytes({ 0, 0 }), 0, estAjustaEstadoPorta1, 0, 0 }, // a cut answer
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.resposta.toHex().toStdString() + " changed " + std::to_string(c.alterado));
        console.eventos.clear();
        // A value other than 0, so that a reset by the check would show.
        z.Modelo().TamperAberto = 1;
        z.Modelo().TamperAlterado = c.alterado;
        // The answer is put straight into the receive buffer, so the reading state is tested
        // without the request before it.
        z.setBufferRecebidoTCP(c.resposta);
        passo(z, EstLeRespostaSensoresViolacao);
        EXPECT_EQ(z.EstadoAtual(), c.estado);
        EXPECT_EQ(int(console.eventos.size()), c.eventos);
        EXPECT_EQ(z.Modelo().TamperAlterado, c.alteradoDepois);
        EXPECT_EQ(z.Modelo().TamperAberto, 1) << "the configuration check leaves it";
    }
}

TEST_P(Supervisao, TheSynchronousModesReadTheHousingsInTheChain)
{
    for (qint32 modo : { 0, 1 }) {
        SCOPED_TRACE(modo);
        recomecar();
        CZarvo &z = acesso2(modo, quint8(5 + modo));
        const quint8 n = z.Configuracao().Numero;
        // Status 3, all closed. With no change recorded the chain must pass through without
        // listing an event.
        sim(n).sensores = { 0, 0, 3 };
        const std::vector<qint32> caminho = semRepeticao(caminhar(z));
        ASSERT_EQ(z.EstadoAtual(), estEsperaCartao);
        const auto em = std::find(caminho.begin(), caminho.end(), estEnviaConfiguracoesFuncoes);
        ASSERT_NE(em, caminho.end()) << ::testing::PrintToString(caminho);
        // Compares four consecutive states, so the housing check has to sit directly between the
        // function settings and the door check.
        EXPECT_EQ(std::vector<qint32>(em, em + 4),
            (std::vector<qint32> { estEnviaConfiguracoesFuncoes, EstPedeSensoresViolacao,
                EstLeRespostaSensoresViolacao, estAjustaEstadoPorta1 }));
        EXPECT_EQ(console.contar(EventosZarvo::ZarvosFechados), 0);

        // An open auxiliary unit sounds the alarm, and the chain goes on
        // with the door check to the online configuration and state 27.
        sim(n).sensores = { 0, 0, 1 };
        passo(z, EstPedeSensoresViolacao);
        EXPECT_EQ(z.EstadoAtual(), EstLeRespostaSensoresViolacao);
        EXPECT_EQ(z.BufferRecebidoTCP(), bytes({ 0, 0, 1 }));
        // The first visit reads the answer and lists the event, the second sends the signal.
        visitar(2);
        EXPECT_EQ(console.contar(EventosZarvo::ZarvoAuxiliarAberto), 1);
        EXPECT_EQ(sinal(n), bytes({ 8, 0, 2 }));
        EXPECT_EQ(z.EstadoAtual(), estAjustaEstadoPorta1);
        // Counted before the rest of the chain is walked, so the check below proves that finishing
        // it announces the terminal exactly once.
        const int respondeu = console.contar(EventosZarvo::ZarvoRespondeu);
        const std::vector<qint32> resto = semRepeticao(caminhar(z));
        EXPECT_EQ(z.EstadoAtual(), estEsperaCartao);
        EXPECT_NE(std::find(resto.begin(), resto.end(), estEnviaConfiguracaoOnLine), resto.end())
            << ::testing::PrintToString(resto);
        EXPECT_EQ(console.contar(EventosZarvo::ZarvoRespondeu), respondeu + 1);

        // The same alarm from a report while waiting for a card goes back
        // to waiting, whatever the chain's check found before.
        z.Modelo().TamperAlterado = -1;
        // After -1, status 1 is again the auxiliary unit opening, so the alarm state follows. This
        // time its single visit must end in waiting for a card and not in the door check.
        EXPECT_TRUE(colecao->Supervisao().RegistrarStatusTamper(z, 1));
        visitar(1);
        EXPECT_EQ(z.EstadoAtual(), estEsperaCartao);
        // A closing found by the chain's check silences the alarm and goes
        // on with the door check too.
        z.Modelo().TamperAlterado = 0;
        // Both were recorded as open, so status 2 leaves the main unit open and reports the
        // auxiliary one closed: signal 22, unit 2.
        sim(n).sensores = { 0, 0, 2 };
        passo(z, EstPedeSensoresViolacao);
        visitar(2);
        EXPECT_EQ(console.contar(EventosZarvo::ZarvoAuxiliarFechado), 1);
        EXPECT_EQ(sinal(n), bytes({ 22, 0, 2 }));
        EXPECT_EQ(z.EstadoAtual(), estAjustaEstadoPorta1);

        // No answer: the configuration starts again.
        sim(n).falhas.silencio = true;
        passo(z, EstPedeSensoresViolacao);
        EXPECT_EQ(z.EstadoAtual(), estEnviaConfiguracao);
        sim(n).falhas.silencio = false;
    }
}

// The mode byte is 1 only when neither door has its own beep configured; one configured door is
// enough to make it 0.
TEST_P(Supervisao, TheForcedDoorSignalBeepsOnlyWhenNoDoorDoes)
{
    CZarvo &z = carregar(0, 4);
    struct Caso
    {
        bool bip1, bip2;
        int modo;
    };
    for (const Caso &c : { Caso { false, false, 1 }, Caso { true, false, 0 },
             Caso { false, true, 0 }, Caso { true, true, 0 } }) {
        SCOPED_TRACE(std::to_string(c.bip1) + " " + std::to_string(c.bip2));
        ajustarConfiguracao(z, [&](ConfiguracaoZarvo &conf) {
            conf.AcionaBipPorta1 = c.bip1;
            conf.AcionaBipPorta2 = c.bip2;
        });
        passo(z, EstSinalizaPortaArrombada);
        EXPECT_EQ(sinal(4), bytes({ 9, c.modo, 0 }));
        EXPECT_EQ(z.EstadoAtual(), estEsperaFecharPortaBlq);
    }
    // As with the housing alarm, a signal left unanswered sends the terminal back to the start of
    // the configuration.
    sim(4).falhas.silencio = true;
    passo(z, EstSinalizaPortaArrombada);
    EXPECT_EQ(z.EstadoAtual(), estEnviaConfiguracao);
}

// Buttons 1 and 2 drive the relay of the same number, 3 drives both and 5 neither. The terminal
// waits for the opening only if the released door has a sensor, or for button 3 even without
// sensors.
TEST_P(Supervisao, TheCollectorsExternalButtonReleasesTheDoor)
{
    CZarvo &z = carregar(0, 4);
    struct Caso
    {
        qint16 botao;
        quint8 sensor1, sensor2;
        qint32 leitor1Porta;
        bool rele1, rele2;
        // Index into UltimoEvento. It is the reader that serves the released door: with reader 1
        // on door 2, button 1 stamps reader 2 and button 2 stamps reader 1. Buttons 3 and 5 stamp
        // slot 0.
        std::size_t leitor; // the reader whose release time is taken
        qint32 estado;
    };
    const Caso casos[] = {
        { 1, 0, 0, 1, true, false, 1, estEnviaConfigEntrada },
        { 1, 0, 0, 2, true, false, 2, estEnviaConfigEntrada },
        { 2, 0, 0, 2, false, true, 1, estEnviaConfigEntrada },
        { 2, 0, 0, 1, false, true, 2, estEnviaConfigEntrada },
        { 1, 8, 0, 1, true, false, 1, estEsperaAbrirPorta },
        { 2, 0, 9, 1, false, true, 2, estEsperaAbrirPorta },
        { 2, 8, 0, 1, false, true, 2, estEnviaConfigEntrada }, // the other door's sensor
        { 3, 0, 0, 1, true, true, 0, estEsperaAbrirPorta },
        { 5, 8, 9, 1, false, false, 0, estEnviaConfigEntrada },
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::to_string(c.botao) + " sensors " + std::to_string(c.sensor1) + ","
            + std::to_string(c.sensor2) + " reader 1 door " + std::to_string(c.leitor1Porta));
        console.linhas.clear();
        // Relays stay as the previous row left them, so they are cleared for a false to mean that
        // this press did not drive them.
        sim(4).reles = { false, false };
        // The beep counter is cumulative; each press must add one, even button 5, which drives no
        // relay.
        const int bips = sim(4).bipsCurtos;
        ajustarConfiguracao(z, [&](ConfiguracaoZarvo &conf) {
            conf.BotaoExternoColetor = c.botao;
            conf.Porta1Rele = 1;
            conf.Porta2Rele = 2;
            conf.Porta1Sensor = c.sensor1;
            conf.Porta2Sensor = c.sensor2;
            conf.Leitor1Porta = c.leitor1Porta;
        });
        // Zeroed so that a non-zero entry can only come from this press.
        z.Portas().UltimoEvento = { 0, 0, 0 };
        z.Portas().PortaAcionadaATM = 0;
        // Starts at 2 to show that the step resets the reader to 0.
        z.Leitura().Leitor = 2;
        (void)z.setLiberarDireto(QStringLiteral("False"));
        passo(z, EstBotaoExternoRecolhedor);
        EXPECT_EQ(sim(4).reles[0], c.rele1);
        EXPECT_EQ(sim(4).reles[1], c.rele2);
        EXPECT_EQ(sim(4).bipsCurtos, bips + 1);
        EXPECT_NE(z.Portas().UltimoEvento.at(c.leitor), 0);
        EXPECT_EQ(z.Leitura().Leitor, 0);
        EXPECT_EQ(z.EstadoAtual(), c.estado);
        // The direct release and the number of the button are kept only while an opening is
        // awaited; otherwise the release stays off and PortaAcionadaATM stays 0.
        const bool liberada = c.estado == estEsperaAbrirPorta;
        EXPECT_EQ(z.LiberarDiretoAtivo(), liberada);
        EXPECT_EQ(z.Portas().PortaAcionadaATM, liberada ? c.botao : 0);
        ASSERT_EQ(console.linhas.size(), 1u);
        EXPECT_EQ(console.linhas.front().tipo, 9);
        EXPECT_EQ(console.linhas.front().texto, QString());
    }

    // A blocked reader 1, or no button: nothing is sent, nothing listed.
    for (const auto &[bloqueado, botao] :
        { std::pair { true, qint16(1) }, std::pair { false, qint16(0) } }) {
        console.linhas.clear();
        // The readers are indexed by number, so slot 1 is reader 1. The second pair unblocks it
        // again, leaving the missing button as the only reason to send nothing.
        z.Portas().ZarvoBloqueado.at(1) = bloqueado;
        ajustarConfiguracao(z, [&](ConfiguracaoZarvo &conf) { conf.BotaoExternoColetor = botao; });
        // The unchanged frame total proves that nothing at all reached the terminal, not merely
        // that no relay moved.
        const quint64 quadros = sim(4).logTotal;
        passo(z, EstBotaoExternoRecolhedor);
        EXPECT_EQ(z.EstadoAtual(), estEnviaConfigEntrada);
        EXPECT_EQ(sim(4).logTotal, quadros);
        EXPECT_TRUE(console.linhas.empty());
    }
}

// A TEST_P runs only through an instantiation of its suite, so a new fixture in this file needs a
// line like this one.
PORTARIS_AMBOS_MOTORES(Supervisao);

// A type of its own gives these tests a separate suite name and instantiation on top of the event
// chain fixture.
class SupervisaoEventos : public CadeiaEventos
{
};

TEST_P(SupervisaoEventos, TwoHousingTerminalsWithTheSensorReachState27)
{
    const QVariantMap sensor { { QStringLiteral("HabSensorViolacao"), true } };
    // The two terminals differ only in the last sensor byte, 3 for all closed and 1 for an open
    // auxiliary unit, so any difference in their paths comes from the housing check.
    iniciar(
        QStringLiteral("[terminal.1]\nlink=tcp\nprofile=acesso2\nfirmware=8.79\nsensors=0,0,3\n"
                       "[terminal.2]\nlink=tcp\nprofile=acesso2\nfirmware=8.79\nsensors=0,0,1\n"),
        { { 1, sensor }, { 2, sensor } });
    const auto prontos = [&] {
        return zarvo(1).EstadoAtual() == estEsperaCartao
            && zarvo(2).EstadoAtual() == estEsperaCartao;
    };
    // The chains advance through events, so the test waits for both terminals before reading their
    // paths, and prints both states if the wait runs out.
    ASSERT_TRUE(esperar(prontos, 30000)) << zarvo(1).EstadoAtual() << " " << zarvo(2).EstadoAtual();
    const std::vector<qint32> fechado = caminho(1);
    const auto em = std::find(fechado.begin(), fechado.end(), estEnviaConfiguracoesFuncoes);
    ASSERT_NE(em, fechado.end()) << ::testing::PrintToString(fechado);
    EXPECT_EQ(std::vector<qint32>(em, em + 4),
        (std::vector<qint32> { estEnviaConfiguracoesFuncoes, EstPedeSensoresViolacao,
            EstLeRespostaSensoresViolacao, estAjustaEstadoPorta1 }));
    // The recorded path ends with the state before the wait for a card, although the terminal is
    // already waiting.
    EXPECT_EQ(fechado.back(), estEnviaMensagemPadraoConfigEntrada);

    // The open auxiliary unit: its alarm, then the door check and the
    // online configuration like any other terminal.
    const std::vector<qint32> aberto = caminho(2);
    const auto alarme = std::find(aberto.begin(), aberto.end(), EstPedeSensoresViolacao);
    // Covers two failures at once: a state that was not found gives a distance of 0, and a path
    // cut short gives less than the four states copied next.
    ASSERT_GE(aberto.end() - alarme, 4) << ::testing::PrintToString(aberto);
    EXPECT_EQ(std::vector<qint32>(alarme, alarme + 4),
        (std::vector<qint32> { EstPedeSensoresViolacao, EstLeRespostaSensoresViolacao,
            EstSinalizaZarvoAberto, estAjustaEstadoPorta1 }));
    EXPECT_EQ(aberto.back(), estEnviaMensagemPadraoConfigEntrada);
    // The detour through the alarm must not make the terminal announce itself twice.
    EXPECT_EQ(respondeuNaCadeia(2), 1);
    EXPECT_EQ(console.contar(EventosZarvo::ZarvoAuxiliarAberto, 2), 1);
    EXPECT_EQ(console.contar(EventosZarvo::ZarvoAuxiliarAberto, 1), 0);
}

PORTARIS_AMBOS_MOTORES(SupervisaoEventos);

} // namespace
