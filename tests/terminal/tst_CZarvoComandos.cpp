// The terminal object without a database: exchange with retries, states,
// properties, clock, display, LEDs, actuators, cipher table, event queue and
// the exact card numbers.
#include "AjusteConfiguracao.h"
#include "AmbienteTerminal.h"

#include "comum/modGlobal.h"
#include "terminal/ComandosZarvo.h"
#include "terminal/EstadoZarvo.h"
#include "terminal/NumeroDecimal.h"

namespace {

// Puts a terminal object in front of a simulated terminal and checks both ends of each exchange:
// return values and properties on the object, recorded calls, data blocks and device flags on the
// other side. The fixture gives each test a fresh environment in mode 0. Tests then set fault
// flags on the simulator and values on the test clock, so retries and pauses are counted rather
// than waited for. Most expectations are exact counts, so an extra send, pause or event pass fails
// a test. Pure conversions such as state names and display alignment run without the fixture.
class Comandos : public ::testing::Test
{
protected:
    void SetUp() override { prepararModo(0); }

    // Replaces the environment and the terminal object, so a test that wants another mode must
    // call this before it sets faults or reads counts. The environment comes first because the
    // terminal object is built on its context.
    void prepararModo(qint32 modo)
    {
        ambiente = std::make_unique<AmbienteZarvo>();
        ambiente->terminal(1);
        ambiente->simular(modo);
        zarvo = std::make_unique<CZarvo>(*ambiente->contexto);
        // The counters below look for terminal 1 in the recorded calls, so the object must carry
        // that number.
        ajustarConfiguracao(*zarvo, [&](ConfiguracaoZarvo &conf) { conf.Numero = 1; });
    }
    int envios(int comando) const
    {
        // The space after the command number ends it, so a count for command 10 cannot take in 101
        // or 117.
        return ambiente->gravada->contar(QStringLiteral("Envia_Dados 1 %1 ").arg(comando));
    }
    int pedidos(int comando) const
    {
        return ambiente->gravada->contar(QStringLiteral("Recebe_Dados 1 %1 ").arg(comando));
    }
    SimTerminal &sim() { return ambiente->terminal(1); }

    // Members are destroyed in reverse order, so the terminal object declared after the
    // environment goes first, while the context it was built on still exists.
    std::unique_ptr<AmbienteZarvo> ambiente;
    std::unique_ptr<CZarvo> zarvo;
};

TEST_F(Comandos, SerialSendsAreTriedFifteenTimesWithPauses)
{
    sim().falhas.recusar = true;
    QByteArray vazio;
    EXPECT_FALSE(zarvo->ZarvoEnvia(vazio, ComandoZarvo::BipCurto, 0));
    EXPECT_EQ(envios(8), 15);
    // Pauses fall only between tries: 15 tries leave 14 gaps of 100 ms, and none follows the last
    // failure.
    EXPECT_EQ(ambiente->relogio->pausas, std::vector<int>(14, 100));
}

TEST_F(Comandos, AnAcceptedSendIsNotRepeated)
{
    QByteArray vazio;
    EXPECT_TRUE(zarvo->ZarvoEnvia(vazio, ComandoZarvo::BipLongo, 0));
    EXPECT_EQ(envios(9), 1);
    EXPECT_TRUE(ambiente->relogio->pausas.empty());
}

TEST_F(Comandos, PingsKeepAlivesAndTheClockAreNeverRepeated)
{
    sim().falhas.recusar = true;
    for (int comando : { 10, 26, 117 }) {
        SCOPED_TRACE(comando);
        // The clock is shared by all three rounds, so its list is emptied for each. The send
        // counts need no reset, as each round uses a different command.
        ambiente->relogio->pausas.clear();
        // Only the clock command, 117, carries data here, six bytes. The other two go out with an
        // empty buffer and length 0.
        QByteArray dados(comando == 117 ? 6 : 0, '\1');
        EXPECT_FALSE(zarvo->ZarvoEnvia(dados, qint16(comando), qint32(dados.size())));
        EXPECT_EQ(envios(comando), 1);
        EXPECT_TRUE(ambiente->relogio->pausas.empty());
    }
}

TEST_F(Comandos, SerialReceivesAreTriedFifteenTimesWithoutPauseExceptThePing)
{
    sim().falhas.semResposta = true;
    QByteArray resposta;
    EXPECT_FALSE(zarvo->ZarvoRecebe(resposta, ComandoZarvo::RespostaEstado, 1));
    EXPECT_EQ(pedidos(215), 15);
    EXPECT_FALSE(zarvo->ZarvoRecebe(resposta, ComandoZarvo::Ping, 0));
    EXPECT_EQ(pedidos(10), 1);
    EXPECT_TRUE(ambiente->relogio->pausas.empty());
    // A default Falhas clears every fault at once. The same request now succeeds and brings back
    // one zero byte, which shows that fifteen failures leave the object usable.
    sim().falhas = Falhas();
    EXPECT_TRUE(zarvo->ZarvoRecebe(resposta, ComandoZarvo::RespostaEstado, 1));
    EXPECT_EQ(resposta, QByteArray(1, '\0'));
}

// The test clock, where the program's events, run by a pause between tries
// or a yield, ask polling to stop, as Ctrl-C or closing the window does.
class RelogioComParada final : public IRelogioZarvo
{
public:
    explicit RelogioComParada(ContextoMonitor &contexto)
        : m_contexto(contexto)
    { }
    std::vector<int> pausas;
    int passagens = 0;

    qint64 tick() override { return 1000; }
    QDateTime agora() override { return QDateTime(QDate(2026, 12, 31), QTime(12, 0)); }
    void aguardar(int ms) override
    {
        pausas.push_back(ms);
        // The stop arrives during the pause after a refused send, so the retry loop must look at
        // the flag after waiting and not only before.
        m_contexto.Estado().DefinirEncerrando(true);
    }
    void processarEventos() override
    {
        ++passagens;
        // Receives do not pause, so for them the stop can only arrive while events are being
        // processed between tries.
        m_contexto.Estado().DefinirEncerrando(true);
    }

private:
    ContextoMonitor &m_contexto;
};

TEST_F(Comandos, AStopEndsTheTriesOfATerminalThatDoesNotAnswer)
{
    auto relogio = std::make_shared<RelogioComParada>(*ambiente->contexto);
    // The terminal object already exists when the clock is swapped. The counts below hold only if
    // it asks the context for the clock at the time of use.
    ambiente->contexto->DefinirRelogio(relogio);
    sim().falhas.semResposta = true;
    QByteArray resposta;
    EXPECT_FALSE(zarvo->ZarvoRecebe(resposta, ComandoZarvo::RespostaEstado, 1));
    EXPECT_EQ(pedidos(215), 1);
    EXPECT_EQ(relogio->passagens, 1) << "the stop got through between two tries";

    sim().falhas = Falhas();
    sim().falhas.recusar = true;
    QByteArray vazio;
    // The first half left the stop flag set. Without clearing it the send would be tried once with
    // no pause, and the single 100 ms pause expected below would be missing.
    ambiente->contexto->Estado().DefinirEncerrando(false);
    EXPECT_FALSE(zarvo->ZarvoEnvia(vazio, ComandoZarvo::BipCurto, 0));
    EXPECT_EQ(envios(8), 1);
    EXPECT_EQ(relogio->pausas, std::vector<int> { 100 });

    // Once stopping, every exchange is tried once, without a pause.
    EXPECT_FALSE(zarvo->ZarvoEnvia(vazio, ComandoZarvo::BipLongo, 0));
    EXPECT_EQ(envios(9), 1);
    EXPECT_EQ(relogio->pausas.size(), 1u);
}

TEST_F(Comandos, TcpTriesOnceAndLeavesTheRetryToTheNextVisit)
{
    prepararModo(1);
    sim().falhas.recusar = true;
    QByteArray vazio;
    EXPECT_FALSE(zarvo->ZarvoEnvia(vazio, ComandoZarvo::BipCurto, 0));
    QByteArray resposta;
    EXPECT_FALSE(zarvo->ZarvoRecebe(resposta, ComandoZarvo::RespostaEstado, 1));
    EXPECT_EQ(envios(8), 1);
    EXPECT_EQ(pedidos(215), 1);
    EXPECT_TRUE(ambiente->relogio->pausas.empty());
}

TEST(EstadosZarvo, NamesOfTheStates)
{
    EXPECT_EQ(getEnumName(0), QStringLiteral("estEsperandoEventoZarvoTCPLib"));
    EXPECT_EQ(getEnumName(27), QStringLiteral("estEsperaCartao"));
    EXPECT_EQ(getEnumName(104), QStringLiteral("EstEnviarAjusteBio"));
    EXPECT_EQ(getEnumName(106), QStringLiteral("EstEnviarIdentificacaoVerificacao"));
    EXPECT_EQ(getEnumName(109), QStringLiteral("EstSinalizarAcessoLiberado"));
    // Numbers past the last named state, 109, and negative ones give an empty name rather than an
    // error, up to the largest qint16.
    for (qint16 semNome : { 110, 111, -1, 32767 })
        EXPECT_TRUE(getEnumName(semNome).isEmpty()) << semNome;
}

TEST_F(Comandos, ANewTerminalStartsByTheCommunicationMode)
{
    for (qint32 modo : { 0, 1, 2 }) {
        SCOPED_TRACE(modo);
        ambiente->contexto->DefinirLinha({ .Comunicacao = modo });
        // A different tick for each mode makes the stamp recognisable: mode 2 must show exactly
        // 4002, while the other modes must keep 0.
        ambiente->relogio->agoraTick = 4000 + modo;
        CZarvo z(*ambiente->contexto);
        // No database: the load fails, the start does not look.
        EXPECT_FALSE(z.Create(1).ok);
        EXPECT_EQ(z.ProximoEstadoTCPOK(), 1);
        if (modo == 2) {
            // In mode 2 the terminal waits in state 0 and holds state 1 as the one to enter next.
            // In the other modes it starts in state 1 directly.
            EXPECT_EQ(z.EstadoAtual(), 0);
            EXPECT_EQ(z.Linha().TimeOutLumo, 4002);
            EXPECT_EQ(z.Linha().TimeOutTCP, 4002);
        } else {
            EXPECT_EQ(z.EstadoAtual(), 1);
            EXPECT_EQ(z.Linha().TimeOutLumo, 0) << "no stamp";
            EXPECT_EQ(z.Linha().TimeOutTCP, 0);
        }
    }
}

TEST_F(Comandos, StatePropertiesStampAndParkInModeTwo)
{
    zarvo->setEstadoAtual(estEsperaCartao);
    EXPECT_EQ(zarvo->Linha().TimeOutLumo, 1000);
    ambiente->contexto->DefinirLinha({ .Comunicacao = ContextoMonitor::ComunicacaoTCPLib });
    ambiente->relogio->agoraTick = 2000;
    // In mode 2, setting the next state also moves the current state to 0 and stamps the TCP
    // timer, so one call replaces the estEsperaCartao set above.
    zarvo->setProximoEstadoTCPOK(estEnviaMsgPadrao);
    EXPECT_EQ(zarvo->EstadoAtual(), 0);
    EXPECT_EQ(zarvo->ProximoEstadoTCPOK(), estEnviaMsgPadrao);
    EXPECT_EQ(zarvo->Linha().TimeOutTCP, 2000);
    zarvo->setProximoEstadoEnviaTemplateTCPOK(3);
    // The template state reads 5 although 3 was passed: the setter parks it while 3 is the step to
    // follow, and stamps a timer of its own.
    EXPECT_EQ(zarvo->Biometria().EstadoEnviaTemplate, 5);
    EXPECT_EQ(zarvo->Biometria().TimeOutBioTCP, 2000);
}

TEST_F(Comandos, DerivedProperties)
{
    for (qint32 sentido : { 1, 0, 66, 2 }) {
        zarvo->Leitura().SentidoCartao = sentido;
        // Only 1 gives turn direction 0. Every other value tried, including 0 and 66, gives 1.
        EXPECT_EQ(zarvo->Leitura().SentidoGiro(), sentido == 1 ? 0 : 1) << sentido;
    }
    ajustarConfiguracao(*zarvo, [&](ConfiguracaoZarvo &conf) { conf.TempoAcionamentoCatraca = 9; });
    // The configured 9 counts only when Catraca is on. Until then the value is 3, whatever was
    // configured.
    EXPECT_EQ(zarvo->Configuracao().TempoAcionamento(), 3);
    ajustarConfiguracao(*zarvo, [&](ConfiguracaoZarvo &conf) { conf.Catraca = true; });
    EXPECT_EQ(zarvo->Configuracao().TempoAcionamento(), 9);
    zarvo->setAceitaLeitor(1, true);
    EXPECT_FALSE(zarvo->AceitaLeitor(1)) << "reader 1 is disabled";
    ajustarConfiguracao(*zarvo, [&](ConfiguracaoZarvo &conf) { conf.Leitor1Habilitado = true; });
    // The earlier setAceitaLeitor was remembered while the reader was disabled, so enabling the
    // reader is enough. Index 0 merely reads as false, but index 3 throws.
    EXPECT_TRUE(zarvo->AceitaLeitor(1));
    EXPECT_FALSE(zarvo->AceitaLeitor(0));
    EXPECT_THROW(zarvo->setAceitaLeitor(3, true), std::out_of_range);
    EXPECT_THROW(zarvo->Portas().EstadoPorta.at(3), std::out_of_range);
    zarvo->Mensagem().setMsgLinha1(QStringLiteral("ABCDEFGHIJKLMNOPQRST"));
    // Each line always holds 16 columns: 20 letters are cut after P, and a single X is filled up
    // with 15 spaces.
    EXPECT_EQ(zarvo->Mensagem().MsgLinha1(), QStringLiteral("ABCDEFGHIJKLMNOP"));
    zarvo->Mensagem().setMsgLinha2(QStringLiteral("X"));
    EXPECT_EQ(zarvo->Mensagem().MsgLinha2(), QStringLiteral("X               "));
    EXPECT_EQ(zarvo->Configuracao().NivelSensorFechado(), 0);
    EXPECT_EQ(zarvo->Configuracao().NivelSensorAberto(), 1);
    EXPECT_EQ(zarvo->LiberarDireto(), QStringLiteral("False"));
    EXPECT_TRUE(zarvo->setLiberarDireto(QStringLiteral("-1")));
    EXPECT_EQ(zarvo->LiberarDireto(), QStringLiteral("True"));
    // Text that is not a truth value is refused and the earlier setting stays, so the flag is
    // still on afterwards.
    EXPECT_FALSE(zarvo->setLiberarDireto(QStringLiteral("talvez")));
    EXPECT_TRUE(zarvo->LiberarDiretoAtivo());
}

TEST_F(Comandos, CardNumbersAreExactUpToTwentyEightDigits)
{
    ASSERT_TRUE(zarvo->Leitura().setCartao(QStringLiteral("9999999999999999999999999999")));
    EXPECT_EQ(zarvo->Leitura().Cartao().texto(), QStringLiteral("9999999999999999999999999999"));
    EXPECT_FALSE(zarvo->Leitura().setCartao(QStringLiteral("10000000000000000000000000000")))
        << "29 digits";
    EXPECT_FALSE(zarvo->Leitura().setCartao(QStringLiteral("12A")));
    EXPECT_EQ(zarvo->Leitura().Cartao().texto(), QStringLiteral("9999999999999999999999999999"))
        << "kept";
    // Outer spaces, leading zeros and a fraction of zeros are dropped, so this reads as 123. A
    // real fraction such as 12.5 is refused, as is an empty text.
    ASSERT_TRUE(zarvo->Leitura().setCartaoUrna(QStringLiteral(" 00123.00 ")));
    EXPECT_EQ(zarvo->Leitura().CartaoUrna().texto(), QStringLiteral("123"));
    EXPECT_FALSE(NumeroDecimal::deTexto(QStringLiteral("12.5")));
    EXPECT_FALSE(NumeroDecimal::deTexto(QString()));
    // A prefix of 12 digits in front of 16 card digits: 28 digits, exact.
    const auto prefixo
        = NumeroDecimal::deTexto(QStringLiteral("123456789012"))->vezesPotenciaDeDez(16);
    ASSERT_TRUE(prefixo);
    const auto cartao = prefixo->somar(*NumeroDecimal::deTexto(QStringLiteral("9876543210987654")));
    ASSERT_TRUE(cartao);
    EXPECT_EQ(cartao->texto(), QStringLiteral("1234567890129876543210987654"));
    // The prefix already fills 28 digits after the shift by 16, so one more power of ten must give
    // no value instead of a rounded one.
    EXPECT_FALSE(prefixo->vezesPotenciaDeDez(1)) << "29 digits";
    EXPECT_EQ(NumeroDecimal(-42).texto(), QStringLiteral("-42"));
    // The order is numeric, as text "5" would sort after "1...". The larger number has 20 digits
    // and does not fit in a signed 64-bit integer.
    EXPECT_LT(NumeroDecimal(5), *NumeroDecimal::deTexto(QStringLiteral("10000000000000000000")));
}

TEST_F(Comandos, TheClockWithOrWithoutSeconds)
{
    // No database row: the seconds switch stays off.
    ASSERT_TRUE(zarvo->EnviaRelogio(true));
    EXPECT_EQ(envios(117), 0);
    // Without seconds the time travels as five bytes: day, month, two-digit year, hour and minute,
    // here 31/12/26 23:59. The command with seconds, 117, is not used at all.
    EXPECT_EQ(ambiente->bloco(1, 101), bytes({ 31, 12, 26, 23, 59 }));
}

TEST_F(Comandos, TheDisplayMessages)
{
    // Person's message: laid out by its alignments, the display time kept by
    // the engine, 255 sent.
    auto pessoa = std::make_shared<PessoaTeste>();
    pessoa->l1 = QStringLiteral("OLA");
    pessoa->aln1 = 3;
    pessoa->l2 = QStringLiteral("MARIA");
    pessoa->aln2 = 2;
    pessoa->tempo = 5;
    zarvo->Leitura().Pessoa.at(2) = pessoa;
    // The current reader picks the person, so the slot filled above must have the same index, 2.
    zarvo->Leitura().Leitor = 2;
    ambiente->relogio->agoraTick = 7000;
    ASSERT_TRUE(zarvo->EnviaMensagem(2));
    // The block is 33 bytes: two lines of 16 and the display time. Alignment 3 puts 13 spaces
    // before OLA; alignment 2 centres MARIA with 5 spaces before and 6 after.
    EXPECT_EQ(ambiente->bloco(1, 104), QByteArray("             OLA     MARIA      ") + char(255));
    EXPECT_EQ(zarvo->Mensagem().MsgTempo, 5);
    EXPECT_EQ(pessoa->inicio, 7000);
    pessoa->dataHora = true;
    ASSERT_TRUE(zarvo->EnviaMensagem(2));
    EXPECT_EQ(ambiente->bloco(1, 104).left(16), QByteArray(1, char(254)) + QByteArray(15, ' '));

    // Texts of the table, in the language of the run.
    struct Caso
    {
        quint8 tipo;
        QByteArray esperado;
    };
    const std::vector<Caso> casos = {
        { 3, QByteArray(1, char(254)) + QByteArray(15, ' ') + "Zarvo Bloqueado " + char(255) },
        { 4, QByteArray("Digite a senha: ") + QByteArray(16, ' ') + char(255) },
        { 5, QByteArray("Digite a funcao:") + QByteArray(16, ' ') + char(255) },
        { 6, QByteArray("   Aguarde o        operador    ") + char(255) },
        { 7, QByteArray("  ENTRADA  OU       SAIDA  ?    ") + char(255) },
        { 8, QByteArray("Urna cheia      Esvazie a urna! ") + char(1) },
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(int(c.tipo));
        ASSERT_TRUE(zarvo->EnviaMensagem(c.tipo));
        EXPECT_EQ(ambiente->bloco(1, 104), c.esperado);
    }

    // The system message: the buffer as the caller prepared it.
    zarvo->Mensagem().setMsgLinha1(QStringLiteral("LIBERADO"));
    modGlobal::AlinharMensagemLiberadoLinha2(
        *zarvo); // access-granted line 2 is empty on a new object
    zarvo->Mensagem().MsgTempo = 3;
    // Type 1 sends the buffer as it stands, so both lines and the time must be set beforehand.
    // Here the time byte is the real 3, unlike the 255 sent for a person.
    ASSERT_TRUE(zarvo->EnviaMensagem(1));
    EXPECT_EQ(
        ambiente->bloco(1, 104), QByteArray("LIBERADO        ") + QByteArray(16, ' ') + char(3));
}

TEST_F(Comandos, LedsAndActuators)
{
    EXPECT_TRUE(zarvo->LigaLedVerdeZarvo2());
    EXPECT_TRUE(zarvo->LigaLedVermelhoZarvoNet3());
    EXPECT_TRUE(sim().ledVerde && sim().ledVermelho);
    EXPECT_TRUE(zarvo->DesLigaLedVermelhoZarvoNet3());
    EXPECT_FALSE(sim().ledVermelho);
    EXPECT_TRUE(zarvo->BipCurto());
    EXPECT_TRUE(zarvo->BipLongo());
    // Four passes come from three LED calls and the short beep. The long beep adds none, so the
    // count must be read before further calls.
    EXPECT_EQ(ambiente->relogio->passagens, 4)
        << "the LEDs and the short beep let events run first";
    EXPECT_TRUE(zarvo->LigaBipInfinito());
    EXPECT_TRUE(sim().bipContinuo);
    EXPECT_TRUE(zarvo->DesligaBipInfinito());
    EXPECT_EQ(sim().bipsCurtos, 1);
    EXPECT_EQ(sim().bipsLongos, 1);
    EXPECT_TRUE(zarvo->AcionaRele(1));
    EXPECT_TRUE(zarvo->AcionaRele(2));
    EXPECT_TRUE(sim().reles[0] && sim().reles[1]);
    EXPECT_TRUE(zarvo->DesativaRele(2));
    EXPECT_FALSE(sim().reles[1]);
    const auto antes = sim().log.size();
    // Numbers outside 1 and 2 are refused before anything is sent, which the unchanged simulator
    // log proves.
    for (quint8 rele : { 0, 3 }) {
        EXPECT_FALSE(zarvo->AcionaRele(rele));
        EXPECT_FALSE(zarvo->DesativaRele(rele));
    }
    EXPECT_EQ(sim().log.size(), antes) << "no relay 0 or 3";
    EXPECT_TRUE(zarvo->LiberaCatraca());
    // The version changes which command releases the turnstile: of two identical calls, one
    // arrives as 16 and the other as 25.
    zarvo->Biometria().VersaoSuperior = 5;
    EXPECT_TRUE(zarvo->LiberaCatraca());
    EXPECT_EQ(sim().liberacoesCatraca[16], 1);
    EXPECT_EQ(sim().liberacoesCatraca[25], 1);
    ajustarConfiguracao(*zarvo, [&](ConfiguracaoZarvo &conf) { conf.ReleLeitor2Torniquete = 2; });
    zarvo->Leitura().Leitor = 2;
    EXPECT_TRUE(zarvo->AcionaReleTorniquete());
    zarvo->Leitura().Leitor = 1; // no relay for reader 1
    EXPECT_FALSE(zarvo->AcionaReleTorniquete());
}

TEST_F(Comandos, TheEventQueue)
{
    EXPECT_EQ(zarvo->ItemDaFila(), nullptr);
    // Removing from an empty queue must do nothing, just as reading its head gives null.
    zarvo->RemoverDaFila();
    std::vector<std::shared_ptr<CEvento>> eventos;
    for (int i = 1; i <= 3; ++i) {
        eventos.push_back(std::make_shared<CEvento>());
        eventos.back()->TipoEvento = i;
        zarvo->InserirNaFila(eventos.back());
    }
    EXPECT_EQ(zarvo->ExisteElementoNaFila(), 3);
    EXPECT_EQ(zarvo->ItemDaFila(), eventos[0]);
    EXPECT_EQ(zarvo->ItemDaFila(), eventos[0]) << "taking does not remove";
    zarvo->RemoverDaFila();
    EXPECT_EQ(zarvo->ItemDaFila(), eventos[1]);
    EXPECT_EQ(zarvo->ExisteElementoNaFila(), 2);

    // An event put back goes to its place by arrival, once; a waiting state
    // brings the oldest event of the types it waits for to the head.
    const auto tipos = [&] {
        std::vector<qint32> r;
        for (const auto &e : zarvo->Fila())
            r.push_back(e->TipoEvento);
        return r;
    };
    // The copy keeps the arrival number of the first event, which has already left the queue. That
    // number, not the time of insertion, puts it back at the head.
    auto devolvido = std::make_shared<CEvento>(*eventos[0]);
    devolvido->TipoEvento = 9;
    zarvo->InserirNaFila(devolvido);
    zarvo->InserirNaFila(devolvido);
    // This event is still queued, so inserting it again changes nothing.
    zarvo->InserirNaFila(eventos[2]);
    EXPECT_EQ(tipos(), (std::vector<qint32> { 9, 2, 3 }));
    auto novo = std::make_shared<CEvento>();
    novo->TipoEvento = 2;
    zarvo->InserirNaFila(novo);
    EXPECT_EQ(tipos(), (std::vector<qint32> { 9, 2, 3, 2 }));
    EXPECT_GT(novo->Chegada, eventos[2]->Chegada);
    // The order inside the list does not matter. Type 3 is named first, yet the type 2 event moves
    // ahead because it arrived earlier, giving 2, 9, 3, 2.
    EXPECT_TRUE(zarvo->AdiantarNaFila({ 3, 2 }));
    EXPECT_EQ(zarvo->ItemDaFila(), eventos[1]) << "the oldest of the types asked for";
    EXPECT_TRUE(zarvo->AdiantarNaFila({ 3 }));
    EXPECT_EQ(tipos(), (std::vector<qint32> { 3, 2, 9, 2 }));
    // When no queued event has a requested type the call returns false and the order stays as it
    // was.
    EXPECT_FALSE(zarvo->AdiantarNaFila({ 7 }));
    EXPECT_EQ(tipos(), (std::vector<qint32> { 3, 2, 9, 2 }));
}

TEST(NumeroCartao16Bits, BytesFifteenAndSixteen)
{
    QByteArray r(16, '\0');
    r[14] = 0x34;
    r[15] = 0x12;
    // The low byte comes first: 0x34 is 52 and 0x12 times 256 is 4608, together 4660.
    EXPECT_EQ(CZarvo::NumeroCartao16Bits(r), QStringLiteral("4660"));
    // Both bytes at 255 check that they are read as unsigned, since a signed char would turn them
    // into -1 and spoil the sum of 255 and 255 times 256.
    r[14] = char(255);
    r[15] = char(255);
    EXPECT_EQ(CZarvo::NumeroCartao16Bits(r), QStringLiteral("65535"));
}

TEST(LinhaDisplay, AlignmentsInSixteenColumns)
{
    struct Caso
    {
        const char *texto;
        int alinhamento;
        // Empty for an alignment other than 1, 2 or 3, so an unknown code is not taken for left
        // alignment.
        std::optional<QString> esperado;
    };
    // When centring leaves an odd number of spare columns, the extra space goes to the right: ABC
    // has 13 spare, 6 before and 7 after. Text that is too long loses its end, even when aligned
    // right.
    const std::vector<Caso> casos = {
        { "ABC", 2, QStringLiteral("      ABC       ") },
        { "ABCDE", 2, QStringLiteral("     ABCDE      ") },
        { "ABC", 1, QStringLiteral("ABC             ") },
        { "ABC", 3, QStringLiteral("             ABC") },
        { "ABCDEFGHIJKLMNOPQR", 2, QStringLiteral("ABCDEFGHIJKLMNOP") },
        { "ABCDEFGHIJKLMNOPQR", 3, QStringLiteral("ABCDEFGHIJKLMNOP") },
        { "ABC", 4, std::nullopt },
    };
    for (const Caso &c : casos)
        EXPECT_EQ(modGlobal::LinhaDisplay(QString::fromLatin1(c.texto), c.alinhamento), c.esperado)
            << c.texto << " " << c.alinhamento;
}

} // namespace
