// The configuration chain from state 1 to state 27: its steps against the
// simulator's terminals in process (modes 0 and 1) and the simulator program
// over the event library (mode 2), on databases of both engines.
#include "../terminal/AjusteConfiguracao.h"
#include "AmbienteConfiguracao.h"

#include "motor/PassosConfiguracao.h"
#include "motor/RegrasFirmware.h"
#include "terminal/ComandosZarvo.h"

#include <modInternacional.h>

namespace {

using namespace teste_configuracao;

// Each profile is walked twice, in mode 0 and in mode 1, and must pass the same states in both.
// The path is checked in three slices (first seven states, next eight, last four), so the stretch
// between entry 15 and the end is left open to differ between models.
TEST_P(Configuracao, EveryPlainModelReachesState27InTheSynchronousModes)
{
    struct Caso
    {
        const char *perfil;
        QVariantMap mudar;
    };
    // The Lumo profile comes twice because biometry changes its path: with UsaBiometria on, state
    // 11 is added between 10 and 12. The slice compared is eight states wide, so the added state
    // pushes 15 out of it.
    const Caso casos[] = {
        { "classico", {} },
        { "plus", {} },
        { "zarvonet3", {} },
        { "acesso2", {} },
        { "lumo", { { QStringLiteral("EquipamentoBiometria"), 2 } } },
        { "lumo",
            { { QStringLiteral("EquipamentoBiometria"), 2 },
                { QStringLiteral("UsaBiometria"), true } } },
    };
    // The number keeps growing across both modes, from 1 to 12. Only Zarvos is emptied between
    // runs, so a fresh number is what makes the single row found in InformacaoZarvoOnline belong
    // to the run just made.
    quint8 numero = 1;
    for (qint32 modo : { 0, 1 }) {
        for (const Caso &c : casos) {
            SCOPED_TRACE(std::string(c.perfil) + " mode " + std::to_string(modo));
            // The recorded console and the collection start afresh for each run. Without that the
            // events of the run before would add up, and the counts of one below would fail from
            // the second case on.
            console = ConsoleGravada();
            colecao.reset();
            exec(QStringLiteral("DELETE FROM Zarvos"));
            CZarvo &z = carregar(modo, numero, QLatin1String(c.perfil), c.mudar);
            // Only neighbouring repeats can be folded here, such as a state visited again while it
            // waits: the expected path itself holds 1, 6 and 2 twice.
            const std::vector<qint32> caminho = semRepeticao(caminhar(z));
            // A chain that stalls may leave a path too short for the iterators below, so the test
            // ends here instead of going on.
            ASSERT_EQ(z.EstadoAtual(), estEsperaCartao);
            EXPECT_EQ(console.contar(EventosZarvo::ZarvoRespondeu), 1);
            EXPECT_EQ(console.contar(EventosZarvo::InicioColetaBilhetesOFF), 1);
            EXPECT_EQ(console.contar(EventosZarvo::FimColetaBilhetesOFF), 1);
            // The records are taken first; the configuration then runs again
            // from state 1 and passes state 2 straight to the siren times.
            const std::vector<qint32> inicio(caminho.begin(), caminho.begin() + 7);
            EXPECT_EQ(inicio, (std::vector<qint32> { 1, 6, 2, 3, 1, 6, 2 }));
            const bool lumoBio = c.mudar.value(QStringLiteral("UsaBiometria")).toBool();
            const std::vector<qint32> meio(caminho.begin() + 7, caminho.begin() + 15);
            if (lumoBio)
                EXPECT_EQ(meio, (std::vector<qint32> { 9, 97, 98, 10, 11, 12, 13, 14 }));
            else
                EXPECT_EQ(meio, (std::vector<qint32> { 9, 97, 98, 10, 12, 13, 14, 15 }));
            // The path lists the states that were visited, not the one arrived at. It therefore
            // ends in 26, while EstadoAtual already tells estEsperaCartao.
            const std::vector<qint32> fim(caminho.end() - 4, caminho.end());
            EXPECT_EQ(fim, (std::vector<qint32> { 23, 5, 25, 26 }));
            // What the synchronous modes asked for is in the information row.
            EXPECT_EQ(valor(QStringLiteral(
                                "SELECT COUNT(*) FROM InformacaoZarvoOnline WHERE NumeroZarvo = ?"),
                          { numero })
                          .toInt(),
                1);
            ++numero;
        }
    }
}

TEST_P(Configuracao, TheCipherFlagFollowsTheVersionInTheSynchronousModes)
{
    CZarvo &z = carregar(0, 3);
    struct Caso
    {
        quint8 maior, menor;
        bool cifra;
    };
    const Caso casos[] = { { 8, 79, false }, { 8, 80, true }, { 7, 99, false }, { 9, 0, true },
        { 1, 31, false }, { 1, 32, true }, { 2, 0, true }, { 6, 50, false }, { 0, 99, false },
        { 5, 99, true } };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::to_string(c.maior) + "." + std::to_string(c.menor));
        versao(3, c.maior, c.menor);
        // Set to true beforehand, so that finding it false shows the step cleared it and not that
        // it never was set.
        z.Modelo().VersaoFwOKparaPingTCP = true;
        passo(z, estRecebeVersaoFirmware);
        EXPECT_EQ(z.Modelo().VersaoFwOKparaCriptoQXB, c.cifra);
        EXPECT_FALSE(z.Modelo().VersaoFwOKparaPingTCP);
        EXPECT_EQ(z.EstadoAtual(), estVerificaSeTemBilhetesOFF);
        EXPECT_EQ(z.Modelo().versaoFW, 0) << "the model values are the event library's";
    }
}

// One step, estVerificaVersaoZarvo, decides whether the function keys are sent or skipped in
// favour of the door check. One loaded terminal serves all rows: only its biometry settings and
// the version its simulator reports change.
TEST_P(Configuracao, TheFunctionKeysFollowTheSecondVersionCheck)
{
    CZarvo &z = carregar(0, 3);
    struct Caso
    {
        bool biometria;
        qint32 equipamento;
        quint8 maior, menor, variacao;
        qint32 proximo;
    };
    const Caso casos[] = {
        { false, 0, 1, 19, 0, estAjustaEstadoPorta1 },
        { false, 0, 1, 20, 0, estEnviaConfiguracoesFuncoes },
        { false, 0, 8, 70, 0, estEnviaConfiguracoesFuncoes },
        { false, 0, 8, 69, 0, estAjustaEstadoPorta1 }, { false, 0, 2, 0, 0, estAjustaEstadoPorta1 },
        { true, 1, 3, 0, 0, estEnviaConfiguracoesFuncoes },
        { true, 1, 2, 9, 0, estAjustaEstadoPorta1 },
        { true, 1, 2, 10, 0, estEnviaConfiguracoesFuncoes },
        { true, 1, 2, 0, 4, estEnviaConfiguracoesFuncoes },
        { true, 1, 1, 50, 4, estAjustaEstadoPorta1 },
        { true, 2, 9, 0, 4, estAjustaEstadoPorta1 }, // a Lumo never takes them
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::to_string(c.maior) + "." + std::to_string(c.menor) + " v"
            + std::to_string(c.variacao) + " bio " + std::to_string(c.biometria));
        // The settings are changed on the terminal already loaded, before the step runs, because
        // the step weighs them together with the version.
        ajustarConfiguracao(z, [&](ConfiguracaoZarvo &conf) {
            conf.UsaBiometria = c.biometria;
            conf.EquipamentoBiometria = c.equipamento;
        });
        versao(3, c.maior, c.menor, c.variacao);
        passo(z, estVerificaVersaoZarvo);
        EXPECT_EQ(z.EstadoAtual(), c.proximo);
    }
    // A version that does not come skips the function keys.
    sim(3).falhas.silencio = true;
    passo(z, estVerificaVersaoZarvo);
    EXPECT_EQ(z.EstadoAtual(), estAjustaEstadoPorta1);
}

// The version answer sets three capabilities, and of these only PossuiConfigBiometrica picks the
// next state: true leads to the check of the biometric board, false goes on to the stored records,
// whatever the two lists say.
TEST_P(Configuracao, ABiometricModelOneOrThreeIsJudgedByItsVariation)
{
    CZarvo &z = carregar(0, 4, QStringLiteral("classico"),
        { { QStringLiteral("UsaBiometria"), true },
            { QStringLiteral("EquipamentoBiometria"), 1 } });
    struct Caso
    {
        quint8 maior, menor, variacao;
        bool lista, estendida, config;
        qint32 proximo;
    };
    const Caso casos[] = {
        { 2, 16, 0, true, false, false, estVerificaSeTemBilhetesOFF },
        { 2, 17, 0, true, false, true, estVerificaPlacaBio },
        { 2, 9, 4, true, true, true, estVerificaPlacaBio },
        { 2, 8, 15, true, true, false, estVerificaSeTemBilhetesOFF },
        { 1, 7, 0, false, false, false, estVerificaSeTemBilhetesOFF },
        { 1, 7, 5, true, false, false, estVerificaSeTemBilhetesOFF },
        { 1, 8, 1, true, false, false, estVerificaSeTemBilhetesOFF },
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::to_string(c.maior) + "." + std::to_string(c.menor) + " v"
            + std::to_string(c.variacao));
        versao(4, c.maior, c.menor, c.variacao);
        // Both flags are raised before every row, since the step has to take them back for this
        // terminal; left at false they would pass the checks below without the step doing
        // anything.
        z.Modelo().VersaoFwOKparaCriptoQXB = true;
        z.Biometria().BioPossuiListaExtendida8000SemDigital = true;
        passo(z, estRecebeVersaoFirmware);
        EXPECT_EQ(z.Biometria().BioPossuiListaSemDigital, c.lista);
        EXPECT_EQ(z.Biometria().BioPossuiListaExtendidaSemDigital, c.estendida);
        EXPECT_EQ(z.Biometria().PossuiConfigBiometrica, c.config);
        EXPECT_FALSE(z.Modelo().VersaoFwOKparaCriptoQXB);
        EXPECT_FALSE(z.Biometria().BioPossuiListaExtendida8000SemDigital);
        EXPECT_EQ(z.EstadoAtual(), c.proximo);
    }
}

// The version answer of the event library: line, variation, version,
// biometric module and technology, complementary firmware and readers.
QByteArray respostaVersao(quint8 linha, quint8 variacao, quint8 maior, quint8 menor, quint8 bio = 0,
    quint8 tecnologia = 0, quint8 complementar = 0, quint8 leitores = 0)
{
    QByteArray r(16, '\0');
    r[0] = char(linha);
    r[2] = char(variacao);
    r[3] = char(maior);
    r[4] = char(menor);
    r[6] = char(bio);
    r[7] = char(tecnologia);
    r[8] = char(complementar);
    r[10] = char(leitores);
    return r;
}

// In mode 2 the answer arrives apart from the request, so the test puts it into the receive buffer
// and runs only the state that decodes it. No simulator takes part in the decoding.
TEST_P(Configuracao, TheEventLibrarysVersionAnswerSetsTheModelAndCapabilities)
{
    CZarvo &z = carregarEventos(9);
    struct Caso
    {
        const char *nome;
        bool biometria;
        qint32 equipamento;
        QByteArray resposta;
        qint32 proximo;
        bool linha, acesso2, cifra, config, aviso;
        qint16 versaoFW;
        const char *tecnologia;
    };
    // versaoFW is the major times 100 plus the minor: 4.5 becomes 405 and 4.10 becomes 410, so
    // 4.10 counts as the later one. The last two access 2 rows differ only in the version, and 3.0
    // is told as LM where 2.9 is told as LN.
    const Caso casos[] = {
        { "plain 4.5", false, 0, respostaVersao(1, 0, 4, 5), estVerificaSeTemBilhetesOFF, false,
            false, true, false, false, 405, "" },
        { "plain 4.10", false, 0, respostaVersao(1, 0, 4, 10), estVerificaSeTemBilhetesOFF, false,
            false, true, false, false, 410, "" },
        { "plain 1.31", false, 0, respostaVersao(1, 0, 1, 31), estVerificaSeTemBilhetesOFF, false,
            false, false, false, false, 131, "" },
        { "access line", false, 0, respostaVersao(14, 0, 5, 20), estPedeContagemBilhetesOFFZarvo3,
            true, false, true, false, false, 520, "" },
        { "access 2 with a module, registered without", false, 0,
            respostaVersao(18, 0, 6, 1, 1, 1, 1, 3), estPedeContagemBilhetesOFFZarvo3, true, true,
            true, false, true, 601, "LC" },
        { "access 2 LM 3.0", true, 8, respostaVersao(18, 0, 3, 0, 1, 2), estVerificaPlacaBio, true,
            true, true, true, false, 300, "LM" },
        { "access 2 LM 2.9", true, 8, respostaVersao(18, 0, 2, 9, 1, 2), estVerificaPlacaBio, true,
            true, true, true, false, 209, "LN" },
        { "biometric too old", true, 1, respostaVersao(8, 0, 2, 16), estVerificaSeTemBilhetesOFF,
            false, true, false, false, true, 216, "" },
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        console = ConsoleGravada();
        ajustarConfiguracao(z, [&](ConfiguracaoZarvo &conf) {
            conf.UsaBiometria = c.biometria;
            conf.EquipamentoBiometria = c.equipamento;
        });
        // One terminal serves all rows, so what an earlier answer left in these three fields is
        // cleared first. Otherwise an LC, an access 2 mark or a warning could be carried over into
        // a row that expects none.
        z.Informacoes().TecnologiaBio.clear();
        z.Modelo().ZarvoAcesso2 = false;
        z.Biometria().Minvalidabio = false;
        z.setBufferRecebidoTCP(c.resposta);
        passo(z, estVerificaBufferVersaoFirmware);
        EXPECT_EQ(z.EstadoAtual(), c.proximo);
        // ZarvoNet3 is not reset between the rows. The last row expects false after four access
        // line answers, so the step must also take the mark back, both in the model and in the
        // list of known terminals, and not only raise it.
        EXPECT_EQ(z.Modelo().ZarvoNet3, c.linha);
        EXPECT_EQ(ambiente->contexto->Conhecidos().LinhaAcesso(9), c.linha);
        if (c.linha) {
            EXPECT_EQ(z.Modelo().ZarvoAcesso2, c.acesso2);
        }
        EXPECT_EQ(z.Modelo().VersaoFwOKparaCriptoQXB, c.cifra);
        EXPECT_EQ(z.Biometria().PossuiConfigBiometrica, c.config);
        EXPECT_EQ(z.Modelo().versaoFW, c.versaoFW);
        EXPECT_EQ(z.Informacoes().TecnologiaBio, QLatin1String(c.tecnologia));
        // The event and the Minvalidabio flag go together: a module on a terminal registered
        // without biometry raises both, and so does firmware too old for the registered biometry.
        // Neither stops the chain.
        EXPECT_EQ(console.contar(EventosZarvo::TipoBioInvalido, 9), c.aviso ? 1 : 0);
        EXPECT_EQ(z.Biometria().Minvalidabio, c.aviso);
    }
}

// Five failed visits stay in the state and report their number; the sixth finds the count at its
// limit, logs another text and sends the terminal back to state 1. The count lives in the line's
// NumTimeOuts, which the steps share, so each part here sets its own start value.
TEST_P(Configuracao, ARetriedStepCountsItsFailuresAndThenStartsAgain)
{
    CZarvo &z = carregar(0, 7);
    sim(7).falhas.recusarComandos.insert(ComandoZarvo::ConfiguracaoOnOff);
    z.Linha().NumTimeOuts = 0;
    const QString prefixo = QStringLiteral("(ConfiguracaoOnOff) (Zarvo: 7) ");
    for (int visita = 1; visita <= 5; ++visita) {
        passo(z, estEnviaConfigONOFF);
        EXPECT_EQ(z.EstadoAtual(), estEnviaConfigONOFF);
        EXPECT_EQ(
            console.debug.last(), prefixo + texto(2810) + QStringLiteral(" (%1)").arg(visita));
    }
    passo(z, estEnviaConfigONOFF);
    EXPECT_EQ(console.debug.last(), prefixo + texto(2809));
    EXPECT_EQ(z.EstadoAtual(), estEnviaConfiguracao);

    // Style B writes the count after a blank; a success clears it.
    sim(7).falhas.recusarComandos = { ComandoZarvo::Mensagem };
    // Starting from 2, one failed visit brings the count to 3, the number expected at the end of
    // the line and still below the limit.
    z.Linha().NumTimeOuts = 2;
    passo(z, estEnviaMsgPadrao);
    EXPECT_EQ(console.debug.last(),
        QStringLiteral("(EnviaMsgPadrao) (Zarvo: 7) ") + texto(2818) + QStringLiteral(" 3"));
    sim(7).falhas.recusarComandos.clear();
    passo(z, estEnviaMsgPadrao);
    EXPECT_EQ(z.Linha().NumTimeOuts, 0);
    EXPECT_EQ(z.EstadoAtual(), estEnviaRelogio);
    // With Zarvo2 on, one more state stands between the default message and the clock. The step
    // after the message has to choose it, and it leads back to the clock by itself.
    ajustarConfiguracao(z, [&](ConfiguracaoZarvo &conf) { conf.Zarvo2 = true; });
    passo(z, estEnviaMsgPadrao);
    EXPECT_EQ(z.EstadoAtual(), EstadoConfiguraZarvo2);
    passo(z, EstadoConfiguraZarvo2);
    EXPECT_EQ(z.EstadoAtual(), estEnviaRelogio);
    EXPECT_EQ(comandos(7, ComandoZarvo::ConfigZarvo2), 1);
}

TEST_P(Configuracao, TheZarvo2ConfigurationAndTheCipherTableGiveUpAtTheLimit)
{
    // The cipher settings name a file that does not exist, so reading the table fails before
    // anything is sent. That is why the count of cipher commands at the end is 0 even after six
    // visits.
    CZarvo &z = carregar(0, 7, QStringLiteral("classico"),
        { { QStringLiteral("TipoCriptografia"), 1 },
            { QStringLiteral("LocalArquivo"), QStringLiteral("/nao/existe.tab") } });
    // Tried within the visit for two seconds of the clock, at most 250
    // times. (So many failures then make the loop's own supervision start
    // the chain again.)
    sim(7).falhas.recusarComandos = { ComandoZarvo::ConfigZarvo2 };
    z.Linha().NumTimeOuts = 0;
    passo(z, EstadoConfiguraZarvo2);
    // How many tries fit into the visit depends on the clock, so the count is only bounded, from 1
    // to 250. The log line is then searched with whatever number came out, and among all lines,
    // since the restarted chain may have logged after it.
    ASSERT_GT(z.Linha().NumTimeOuts, 0);
    EXPECT_LE(z.Linha().NumTimeOuts, 250);
    EXPECT_EQ(console.linhasDebug(QStringLiteral("(EnviaConfigZarvo2) (Zarvo: 7) %1 %2")
                                      .arg(texto(2816))
                                      .arg(z.Linha().NumTimeOuts)),
        1);
    // Five is the limit the visits of the cipher table below count up to. Setting it directly
    // makes the very next failed visit give up.
    z.Linha().NumTimeOuts = 5;
    passo(z, EstadoConfiguraZarvo2);
    EXPECT_EQ(console.debug.last(), QStringLiteral("(ConfiguraZarvo2) (Zarvo: 7) ") + texto(2815));
    EXPECT_EQ(z.EstadoAtual(), estEnviaConfiguracao);

    // A cipher table that cannot be read is retried, then the chain restarts.
    z.Linha().NumTimeOuts = 0;
    for (int visita = 1; visita <= 5; ++visita) {
        passo(z, estEnviaCriptografiaBarras);
        EXPECT_EQ(z.EstadoAtual(), estEnviaCriptografiaBarras);
        EXPECT_EQ(console.debug.last(),
            QStringLiteral("(EnviaCriptografiaBarras) (Zarvo: 7) %1 %2")
                .arg(texto(2918))
                .arg(visita));
    }
    passo(z, estEnviaCriptografiaBarras);
    EXPECT_EQ(console.debug.last(),
        QStringLiteral("(EnviaCriptografiaBarras) (Zarvo: 7) ") + texto(2917));
    EXPECT_EQ(z.EstadoAtual(), estEnviaConfiguracao);
    EXPECT_EQ(comandos(7, ComandoZarvo::CriptografiaBarras), 0);
}

TEST_P(Configuracao, StateOneTestsTheLinkAndDropsTheTerminalsPendingPassages)
{
    // State 1 reads this setting along with the pending turns. It is switched on so that the drop
    // takes place at all.
    exec(QStringLiteral("UPDATE Configuracoes SET MonitorarGiroCatraca = ?"), { true });
    CZarvo &z = carregar(0, 3);
    // One turn is stored for this terminal and one for a neighbour (persons 13 and 14). The
    // neighbour's must survive, so the delete has to be limited by terminal number: a drop of the
    // whole table would lose turns another terminal still waits for.
    for (qint32 n : { 3, 4 })
        exec(QStringLiteral(
                 "INSERT INTO BilhetesTemp (COD_PESSOA, NumZarvo, DataHora) VALUES (?, ?, ?)"),
            { 10 + n, n, QDateTime(QDate(2026, 12, 1), QTime(8, 0)) });
    // A warning left from an earlier connection must not outlive the new configuration, so state 1
    // has to clear it before the version is judged again.
    z.Biometria().Minvalidabio = true;
    passo(z, estEnviaConfiguracao);
    EXPECT_FALSE(z.Biometria().Minvalidabio);
    EXPECT_EQ(z.EstadoAtual(), estRecebeVersaoFirmware);
    EXPECT_EQ(
        valor(QStringLiteral("SELECT COUNT(*) FROM BilhetesTemp WHERE NumZarvo = 3")).toInt(), 0);
    EXPECT_EQ(
        valor(QStringLiteral("SELECT COUNT(*) FROM BilhetesTemp WHERE NumZarvo = 4")).toInt(), 1);
    EXPECT_EQ(
        console.linhasDebug(QStringLiteral("(EnviaConfiguracao) (Zarvo: 3) ") + texto(2875)), 1);
    EXPECT_EQ(comandos(3, ComandoZarvo::Configuracao), 1);

    // A terminal that does not answer stays in state 1 and is reported at
    // every visit; one that refuses the offline configuration as well.
    sim(3).falhas.silencio = true;
    // The event is raised per failed visit and is not held back after the first: two silent visits
    // give 2, and the refused one below makes it 3.
    for (int i = 0; i < 2; ++i)
        passo(z, estEnviaConfiguracao);
    EXPECT_EQ(z.EstadoAtual(), estEnviaConfiguracao);
    EXPECT_EQ(console.contar(EventosZarvo::ZarvoNaoRespondeu, 3), 2);
    sim(3).falhas.silencio = false;
    sim(3).falhas.recusarComandos = { ComandoZarvo::Configuracao };
    passo(z, estEnviaConfiguracao);
    EXPECT_EQ(z.EstadoAtual(), estEnviaConfiguracao);
    EXPECT_EQ(console.contar(EventosZarvo::ZarvoNaoRespondeu, 3), 3);
}

// A terminal with no pending turn of its own has nothing dropped at state 1:
// the setting and the terminal's pending turns are read, on the server in
// one round trip, and no write goes out (a start configures every terminal
// twice); another terminal's turn stays. One written by then (another
// station's, say) is dropped at the next configuration.
TEST_P(Configuracao, StateOneWithNoPendingTurnReadsItAndWritesNothing)
{
    // The setting is on here too, so that nothing is written because no turn is pending, and not
    // because the drop is switched off.
    exec(QStringLiteral("UPDATE Configuracoes SET MonitorarGiroCatraca = ?"), { true });
    CZarvo &z = carregar(0, 3);
    const QString giro = QStringLiteral(
        "INSERT INTO BilhetesTemp (COD_PESSOA, NumZarvo, DataHora) VALUES (?, ?, ?)");
    exec(giro, { 14, 4, QDateTime(QDate(2026, 12, 1), QTime(8, 0)) });
    // Collects every statement that does not begin with SELECT, after leading blanks and in either
    // case. A read in any other form, such as one opening with WITH, would be listed as a write
    // and fail the test.
    struct Escritas : platform::database::ObservadorComandos
    {
        QStringList vistas;
        void comando(const QString &sql, const QVariantList &) override
        {
            if (!sql.trimmed().startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive))
                vistas << sql;
        }
    } escritas;
    // The counter runs for the whole life of the connection, so only the difference over this one
    // step tells something. Two is expected on PostgreSQL, one for the setting and one for the
    // pending turns, and none on the other engine.
    const qint64 antes = conexao().leiturasAntecipadas();
    // The observer is set after the insert above, which would otherwise count as a write, and
    // taken off right after the step. It lives on the stack of this test, so the connection must
    // not keep its address.
    conexao().definirObservador(&escritas);
    passo(z, estEnviaConfiguracao);
    conexao().definirObservador(nullptr);
    EXPECT_EQ(z.EstadoAtual(), estRecebeVersaoFirmware);
    EXPECT_EQ(escritas.vistas, QStringList()) << "nothing to drop";
    EXPECT_EQ(conexao().leiturasAntecipadas() - antes, postgres() ? 2 : 0);
    EXPECT_EQ(
        valor(QStringLiteral("SELECT COUNT(*) FROM BilhetesTemp WHERE NumZarvo = 4")).toInt(), 1);

    // This turn arrives after a configuration that had nothing to drop. The next pass through
    // state 1 must find it, so the earlier empty result may not be remembered.
    exec(giro, { 13, 3, QDateTime(QDate(2026, 12, 1), QTime(8, 1)) });
    z.setEstadoAtual(estEnviaConfiguracao);
    passo(z, estEnviaConfiguracao);
    EXPECT_EQ(
        valor(QStringLiteral("SELECT COUNT(*) FROM BilhetesTemp WHERE NumZarvo = 3")).toInt(), 0);
    EXPECT_EQ(
        valor(QStringLiteral("SELECT COUNT(*) FROM BilhetesTemp WHERE NumZarvo = 4")).toInt(), 1);
}

TEST_P(Configuracao, ModeTwoRetriesStateOneEveryFifteenSecondsOnly)
{
    CZarvo &z = carregarEventos(4);
    // With both flags off, neither the start of polling nor a restart can trigger the step, and
    // only the time since the last sending decides. That time starts at zero, as the tick is set
    // to now.
    z.Linha().InicioPolling = false;
    z.Linha().ReiniciouZarvo = false;
    z.Linha().dwTickEnviaConfigTCP = ambiente->relogio->agoraTick;
    // The step's work starts by clearing the failure count.
    z.Linha().NumTimeOuts = 3;
    passo(z, estEnviaConfiguracao);
    EXPECT_EQ(z.Linha().NumTimeOuts, 3) << "nothing done before 15 s";
    EXPECT_EQ(z.EstadoAtual(), estEnviaConfiguracao);
    // One millisecond beyond the 15 seconds. The test moves the clock itself, so nothing here
    // waits in real time.
    ambiente->relogio->agoraTick += 15001;
    passo(z, estEnviaConfiguracao);
    EXPECT_EQ(z.Linha().NumTimeOuts, 0);
    // A restarted terminal goes on at once and the flag is cleared.
    z.Linha().NumTimeOuts = 3;
    // The clock has not moved since the last sending, so only this flag can let the step run. It
    // has to be cleared by the step, or the terminal would be configured again at every visit.
    z.Linha().ReiniciouZarvo = true;
    passo(z, estEnviaConfiguracao);
    EXPECT_FALSE(z.Linha().ReiniciouZarvo);
    EXPECT_EQ(z.Linha().NumTimeOuts, 0);
}

TEST_P(Configuracao, TheRedIndicatorGoesOffAfterADenial)
{
    CZarvo &z = carregar(0, 8, QStringLiteral("zarvonet3"));
    // A count left by earlier failures must not reach the next step, so the success has to bring
    // it from 2 back to 0.
    z.Linha().NumTimeOuts = 2;
    passo(z, estDesligaLedVermelhoNegadoZarvoNet3);
    EXPECT_EQ(z.EstadoAtual(), estHabilitaLeitores);
    EXPECT_EQ(z.Linha().NumTimeOuts, 0);
    EXPECT_EQ(comandos(8, ComandoZarvo::DesligaLedVermelho), 1);

    sim(8).falhas.recusarComandos = { ComandoZarvo::DesligaLedVermelho };
    passo(z, estDesligaLedVermelhoNegadoZarvoNet3);
    EXPECT_EQ(z.EstadoAtual(), estDesligaLedVermelhoNegadoZarvoNet3);
    EXPECT_EQ(console.debug.last(),
        QStringLiteral("(EnviaConfigZarvoNet3) (Zarvo: 8) ") + texto(2816) + QStringLiteral(" 1"));
    // Setting the limit saves four more failed visits. The retry and the final failure use
    // different names in the brackets of their lines, and both texts are compared in full.
    z.Linha().NumTimeOuts = 5;
    passo(z, estDesligaLedVermelhoNegadoZarvoNet3);
    EXPECT_EQ(console.debug.last(), QStringLiteral("(ConfigZarvoNet3) (Zarvo: 8) ") + texto(2815));
    EXPECT_EQ(z.EstadoAtual(), estEnviaConfiguracao);
}

TEST_P(Configuracao, TheLumoNetworkByteAndTheSirenWithoutRelay)
{
    CZarvo &z = carregar(0, 2, QStringLiteral("lumo"),
        { { QStringLiteral("EquipamentoBiometria"), 2 }, { QStringLiteral("UsaBiometria"), true },
            { QStringLiteral("ReleSirene"), 1 } });
    // The settings add up in one byte: sending templates gives 4, receiving and the transmission
    // of registrations together give 24, and all three give 4 + 24 = 28.
    const struct
    {
        bool envia, recebe, transmite;
        char byte;
    } casos[] = { { false, false, false, 0 }, { true, false, false, 4 }, { false, true, true, 24 },
        { true, true, true, 28 } };
    for (const auto &c : casos) {
        ajustarConfiguracao(z, [&](ConfiguracaoZarvo &conf) {
            conf.LumoEnviaTemplates = c.envia;
            conf.LumoRecebeTemplates = c.recebe;
            conf.LumoTransmissaoDeCadastros = c.transmite;
        });
        passo(z, estConfiguraRedeLumo);
        EXPECT_EQ(ambiente->bloco(2, 179), QByteArray(1, c.byte));
        EXPECT_EQ(z.EstadoAtual(), estConfiguracaoDesativaRele1);
    }
    // A siren relay gets its times; without one nothing is sent.
    passo(z, estEnviaHorariosSirene);
    EXPECT_EQ(comandos(2, ComandoZarvo::HorariosSirene), 1);
    EXPECT_EQ(z.EstadoAtual(), EstPedeInformacoes);
    // The command count goes on from above, so a value still at 1 shows that nothing was sent this
    // time. The next state is the same with or without the relay.
    ajustarConfiguracao(z, [&](ConfiguracaoZarvo &conf) { conf.ReleSirene = 0; });
    passo(z, estEnviaHorariosSirene);
    EXPECT_EQ(comandos(2, ComandoZarvo::HorariosSirene), 1);
    EXPECT_EQ(z.EstadoAtual(), EstPedeInformacoes);
}

// A step that sends in mode 2 waits in state 0 for the answer's event. Here nothing is sent, so no
// event would ever come and the terminal would stay there; the step has to move on by itself.
TEST_P(Configuracao, WithoutASirenRelayModeTwoDoesNotWaitInStateZero)
{
    CZarvo &z = carregarEventos(5);
    ajustarConfiguracao(z, [&](ConfiguracaoZarvo &conf) { conf.ReleSirene = 0; });
    passo(z, estEnviaHorariosSirene);
    EXPECT_EQ(z.EstadoAtual(), EstPedeInformacoes);
}

TEST_P(Configuracao, TheInformationAnswerIsStoredForTheAdministration)
{
    CZarvo &z = carregar(0, 5);
    // The addresses are laid out as four bytes each: server at 7, terminal at 11, mask at 15 and
    // gateway at 23. The port takes bytes 19 and 20, high byte first: 13 * 256 + 242 = 3570.
    QByteArray r(27, '\0');
    r[0] = 4;
    r[3] = 2;
    r[4] = 3;
    for (int i = 0; i < 4; ++i) {
        r[7 + i] = char(192 + i);
        r[11 + i] = char(10 + i);
        r[15 + i] = char(255);
        r[23 + i] = char(20 + i);
    }
    r[19] = 13;
    r[20] = char(242);
    // The older firmware has to come first: its pass finds the table empty before the entry step
    // and leaves one row, which the second pass must update and not double. The versions stand on
    // either side of the 500 from which the gateway is part of the answer.
    for (qint16 fw : { 499, 500 }) {
        SCOPED_TRACE(fw);
        z.Modelo().versaoFW = fw;
        // A value no answer contains. It must still be there after the short answer of firmware
        // 499, which ends before the gateway bytes, and be replaced by the long one.
        z.Informacoes().IPGateway = QStringLiteral("antes");
        z.setBufferRecebidoTCP(fw >= 500 ? r : r.left(23));
        passo(z, EstTrataInformacoes);
        EXPECT_EQ(z.EstadoAtual(), estEnviaConfigONOFF);
        // Stored once the entry configuration (the readers) went out.
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM InformacaoZarvoOnline")).toInt(),
            fw == 499 ? 0 : 1);
        // Decoding only fills the terminal's information; the row is written by this later step.
        // That is why the table is looked at once before it and once after.
        passo(z, estEnviaConfigEntrada);
        // A column name cannot be bound as a parameter, so it is put into the text. The names
        // passed in are constants of this test.
        const auto linha = [&](const char *coluna) {
            return valor(
                QStringLiteral("SELECT %1 FROM InformacaoZarvoOnline WHERE NumeroZarvo = 5")
                    .arg(QLatin1String(coluna)))
                .toString();
        };
        EXPECT_EQ(linha("Equipamento"), QStringLiteral("Novo"));
        EXPECT_EQ(linha("Porta_Servidor"), QStringLiteral("3570"));
        EXPECT_EQ(linha("Ip_servidor"), QStringLiteral("192.193.194.195"));
        EXPECT_EQ(linha("Ip_equipamento"), QStringLiteral("10.11.12.13"));
        EXPECT_EQ(linha("MascaraRede"), QStringLiteral("255.255.255.255"));
        EXPECT_EQ(linha("PadraoCartao"), QStringLiteral("2"));
        EXPECT_EQ(
            linha("Gateway"), fw >= 500 ? QStringLiteral("20.21.22.23") : QStringLiteral("antes"));
    }
    // A cut answer leaves the row as it was.
    z.setBufferRecebidoTCP(r.left(20));
    // Twenty bytes end between the two bytes of the port. The answer is then dropped as a whole,
    // with no part of it taken over, but the chain still goes on to the next state.
    passo(z, EstTrataInformacoes);
    EXPECT_EQ(z.EstadoAtual(), estEnviaConfigONOFF);
    passo(z, estEnviaConfigEntrada);
    EXPECT_EQ(console.linhasDebug(QStringLiteral("information answer of 20 bytes ignored")), 1);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM InformacaoZarvoOnline")).toInt(), 1);
}

TEST_P(Configuracao, TheInformationRequestFollowsTheFirmware)
{
    CZarvo &z = carregar(1, 6);
    // Firmware 499 comes first on purpose. An old answer leaves the gateway field alone, so it is
    // empty only as long as no answer to request 218 has filled it.
    for (const auto &[fw, pedido] : { std::pair<qint16, quint8> { 499, 216 }, { 500, 218 } }) {
        SCOPED_TRACE(fw);
        z.Modelo().versaoFW = fw;
        passo(z, EstPedeInformacoes);
        EXPECT_EQ(ambiente->comandosRecebidos(6).back(), pedido);
        // The synchronous modes decode the answer they kept at once.
        EXPECT_EQ(z.EstadoAtual(), EstTrataInformacoes);
        // A plain visit runs whatever state the terminal stands in, here the decoding of the
        // answer the step before has kept.
        colecao->Visitar();
        EXPECT_EQ(z.EstadoAtual(), estEnviaConfigONOFF);
        EXPECT_EQ(z.Informacoes().IPequipamento, QStringLiteral("10.0.0.6"));
        EXPECT_EQ(z.Informacoes().IPGateway, fw >= 500 ? QStringLiteral("10.0.0.254") : QString());
    }
    // A request that does not go through is repeated, then the chain restarts.
    sim(6).falhas.silencio = true;
    z.Linha().NumTimeOuts = 0;
    // The same limit as in the other steps: five silent visits keep the state, and the sixth
    // starts the chain again.
    for (int i = 0; i < 5; ++i) {
        passo(z, EstPedeInformacoes);
        EXPECT_EQ(z.EstadoAtual(), EstPedeInformacoes);
    }
    passo(z, EstPedeInformacoes);
    EXPECT_EQ(z.EstadoAtual(), estEnviaConfiguracao);
}

TEST_P(Configuracao, TheCollectionEndsAfterMoreThanFourSilentSeconds)
{
    // Both modes follow the same states and times but announce the start differently: mode 0 logs
    // text 2825 and also 2826, mode 1 logs text 2828 alone.
    for (qint32 modo : { 0, 1 }) {
        SCOPED_TRACE(modo);
        console = ConsoleGravada();
        colecao.reset();
        exec(QStringLiteral("DELETE FROM Zarvos"));
        const quint8 n = quint8(10 + modo);
        CZarvo &z = carregar(modo, n);
        passo(z, estVerificaSeTemBilhetesOFF);
        EXPECT_EQ(z.EstadoAtual(), estRecebeBilhetesOFF);
        EXPECT_EQ(console.contar(EventosZarvo::InicioColetaBilhetesOFF), 1);
        EXPECT_EQ(console.linhasDebug(texto(modo == 0 ? 2825 : 2828)), 1);
        EXPECT_EQ(console.linhasDebug(texto(2826)), modo == 0 ? 1 : 0);
        // The limit is strict. After 4 s the collection is still open, and the extra second makes
        // 5, which is more than 4. The clock is moved by hand, so the edge is met exactly.
        ambiente->relogio->dataHora = ambiente->relogio->dataHora.addSecs(4);
        colecao->Visitar();
        EXPECT_EQ(z.EstadoAtual(), estRecebeBilhetesOFF) << "exactly 4 s is not enough";
        ambiente->relogio->dataHora = ambiente->relogio->dataHora.addSecs(1);
        colecao->Visitar();
        EXPECT_EQ(z.EstadoAtual(), estEnviaConfiguracao);
        EXPECT_EQ(console.contar(EventosZarvo::FimColetaBilhetesOFF), 1);
        EXPECT_EQ(
            console.linhasDebug(
                QStringLiteral("(RecolheBilhetesOFF) (Zarvo: %1) %2").arg(n).arg(texto(2823))),
            1);
        // The closed collection has left its mark, so the same state now passes straight on.
        // Without the mark, state 1 would lead here again and the chain would collect for ever.
        passo(z, estVerificaSeTemBilhetesOFF);
        EXPECT_EQ(z.EstadoAtual(), estEnviaHorariosSirene) << "once per connection";
        // Closing again raises no second end.
        colecao->Configuracao().registrarColetouBilhete(z);
        EXPECT_EQ(console.contar(EventosZarvo::FimColetaBilhetesOFF), 1);
    }
}

TEST_P(Configuracao, StoredRecordsRestartTheSilenceWindow)
{
    CZarvo &z = carregar(1, 3);
    RegistroOffline r;
    r.cartao = QStringLiteral("12345");
    r.quando = QDateTime(QDate(2026, 12, 30), QTime(8, 0));
    ASSERT_TRUE(ambiente->motor.armazenarOffline(3, r));
    passo(z, estVerificaSeTemBilhetesOFF);
    ambiente->relogio->dataHora = ambiente->relogio->dataHora.addSecs(4);
    colecao->Visitar();
    EXPECT_EQ(z.EstadoAtual(), estRecebeBilhetesOFF);
    // The record may end in either table, depending on whether its card is accepted. The test is
    // only about the record being taken once, so it adds the two.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Bilhetes")).toInt()
            + valor(QStringLiteral("SELECT COUNT(*) FROM BilhetesInvalidos")).toInt(),
        1);
    // Eight seconds have passed since the collection began but only four since the record, so the
    // window must be counted from the last record. Counted from the start, it would have closed
    // here.
    ambiente->relogio->dataHora = ambiente->relogio->dataHora.addSecs(4);
    colecao->Visitar();
    EXPECT_EQ(z.EstadoAtual(), estRecebeBilhetesOFF) << "4 s since the record";
    ambiente->relogio->dataHora = ambiente->relogio->dataHora.addSecs(1);
    colecao->Visitar();
    EXPECT_EQ(z.EstadoAtual(), estEnviaConfiguracao);
}

TEST_P(Configuracao, TheEventLibrarysCollectionAndTheAccessLinesCount)
{
    CZarvo &z = carregarEventos(8);
    // Set by hand, as the version answer that normally marks an access terminal is not part of
    // this test.
    z.Modelo().ZarvoNet3 = true;
    // The count: two bytes adding up to it.
    z.setBufferRecebidoTCP(QByteArray("\x00\x00", 2));
    passo(z, estTrataContagemBilhetesOFFZarvo3);
    EXPECT_EQ(z.EstadoAtual(), estVerificaSeTemBilhetesOFF);
    // A count of 0 + 0 already marks the collection as done. The next visit therefore goes to the
    // siren times and no start event is raised.
    EXPECT_TRUE(z.Offline().JaRecolheuBilhetesOFF);
    colecao->Visitar();
    EXPECT_EQ(z.EstadoAtual(), estEnviaHorariosSirene);
    EXPECT_EQ(console.contar(EventosZarvo::InicioColetaBilhetesOFF), 0);

    z.Offline().JaRecolheuBilhetesOFF = false;
    // The bytes are added, 2 + 1 = 3. Read as one 16-bit number they would give 513 or 258.
    z.setBufferRecebidoTCP(QByteArray("\x02\x01", 2));
    passo(z, estTrataContagemBilhetesOFFZarvo3);
    EXPECT_EQ(z.Offline().QtdBilhetesOff, 3);
    EXPECT_FALSE(z.Offline().JaRecolheuBilhetesOFF);
    colecao->Visitar();
    EXPECT_EQ(z.EstadoAtual(), estRecebeBilhetesOFFZarvoTCPLib);
    EXPECT_EQ(console.contar(EventosZarvo::InicioColetaBilhetesOFF), 1);
    // Restarted with records counted: it waits for them past the silence.
    z.Linha().ReiniciouZarvo = true;
    // Ten seconds are well past the limit of four, yet three counted records are still due, so the
    // collection stays open.
    ambiente->relogio->dataHora = ambiente->relogio->dataHora.addSecs(10);
    colecao->Visitar();
    EXPECT_EQ(z.EstadoAtual(), estRecebeBilhetesOFFZarvoTCPLib);
    // With nothing left to wait for, the next visit closes the collection without any more time
    // passing.
    z.Offline().QtdBilhetesOff = 0;
    colecao->Visitar();
    EXPECT_EQ(z.EstadoAtual(), estEnviaHorariosSirene);
    EXPECT_TRUE(z.Offline().JaRecolheuBilhetesOFF);
    // The end of the collection leaves the restart mark alone. It is state 1 that uses it and
    // clears it.
    EXPECT_TRUE(z.Linha().ReiniciouZarvo);
    EXPECT_EQ(console.contar(EventosZarvo::FimColetaBilhetesOFF), 1);

    // Any other terminal ends after more than 4 silent seconds.
    z.Modelo().ZarvoNet3 = false;
    // Taking back the mark lets the same terminal collect a second time, which is why the end
    // event is expected twice below.
    z.Offline().JaRecolheuBilhetesOFF = false;
    passo(z, estVerificaSeTemBilhetesOFF);
    ambiente->relogio->dataHora = ambiente->relogio->dataHora.addSecs(4);
    colecao->Visitar();
    EXPECT_EQ(z.EstadoAtual(), estRecebeBilhetesOFFZarvoTCPLib);
    ambiente->relogio->dataHora = ambiente->relogio->dataHora.addSecs(1);
    colecao->Visitar();
    EXPECT_EQ(z.EstadoAtual(), estEnviaHorariosSirene);
    EXPECT_EQ(console.contar(EventosZarvo::FimColetaBilhetesOFF), 2);
}

TEST_P(Configuracao, OnlineAndEntryConfiguration)
{
    CZarvo &z = carregar(0, 4);
    ajustarConfiguracao(z, [&](ConfiguracaoZarvo &conf) { conf.Leitor2Habilitado = true; });
    // The three values stand for an operation under way when the link broke. The online
    // configuration has to clear them all, or the terminal would come back still asking for a
    // password, holding a door or beeping.
    z.Portas().EstaSolicitandoSenhaOperador.at(2) = true;
    z.Portas().PortaAcionadaATM = 1;
    z.Portas().Bipando = true;
    passo(z, estEnviaConfiguracaoOnLine);
    EXPECT_EQ(z.EstadoAtual(), estEnviaConfigEntrada);
    EXPECT_FALSE(z.Portas().EstaSolicitandoSenhaOperador.at(2));
    EXPECT_EQ(z.Portas().PortaAcionadaATM, 0);
    EXPECT_FALSE(z.Portas().Bipando);
    EXPECT_EQ(console.debug.last(),
        QStringLiteral("(EnviaConfiguracaoOnLine) (Zarvo: 4) ") + texto(2876) + QLatin1Char(' ')
            + texto(2877) + QStringLiteral("[True] ") + texto(2878) + QStringLiteral("[True]"));

    // The entry kind by the usable readers.
    const struct
    {
        bool aceita1, bloqueado1, aceita2, bloqueado2;
        // A reader counts only if it is accepted and not blocked: both give 2, reader 1 alone 0,
        // reader 2 alone 1. With none usable the result is 0 again, the same as for reader 1
        // alone.
        char tipo;
    } casos[] = { { true, false, true, false, 2 }, { true, false, false, false, 0 },
        { true, true, true, false, 1 }, { false, false, false, false, 0 } };
    for (const auto &c : casos) {
        z.setAceitaLeitor(1, c.aceita1);
        z.setAceitaLeitor(2, c.aceita2);
        z.Portas().ZarvoBloqueado.at(1) = c.bloqueado1;
        z.Portas().ZarvoBloqueado.at(2) = c.bloqueado2;
        // The rule is asked first and the block the simulator received is compared next, so a step
        // that built its entry kind in some other way would be noticed.
        EXPECT_EQ(char(RegrasFirmware::TipoEntrada(z)), c.tipo);
        passo(z, estEnviaConfigEntrada);
        EXPECT_EQ(
            ambiente->bloco(4, ComandoZarvo::ConfigEntrada), z.BlocoCfgEntrada(quint8(c.tipo)));
        EXPECT_EQ(z.EstadoAtual(), estEnviaMensagemPadraoConfigEntrada);
        EXPECT_EQ(z.Portas().FuncaoAtivaATM, 255);
    }

    // Four tries a visit, 30 ms apart; the count grows once a visit.
    sim(4).falhas.recusarComandos = { ComandoZarvo::ConfigEntrada };
    // The rows above have already sent this command, so only the difference belongs to the refused
    // visit.
    const int antes = comandos(4, ComandoZarvo::ConfigEntrada);
    z.Linha().NumTimeOuts = 0;
    passo(z, estEnviaConfigEntrada);
    EXPECT_EQ(z.EstadoAtual(), estEnviaConfigEntrada);
    EXPECT_EQ(z.Linha().NumTimeOuts, 1);
    EXPECT_GE(comandos(4, ComandoZarvo::ConfigEntrada) - antes, 4);
    EXPECT_EQ(console.debug.last(),
        QStringLiteral("(EnviaCfgEntrada) (Zarvo: 4) ") + texto(2822) + QStringLiteral(" 1"));
    z.Linha().NumTimeOuts = 5;
    passo(z, estEnviaConfigEntrada);
    EXPECT_EQ(console.debug.last(), QStringLiteral("(EnviaCfgEntrada) (Zarvo: 4) ") + texto(2821));
    EXPECT_EQ(z.EstadoAtual(), estEnviaConfiguracao);
}

TEST_P(Configuracao, TheLastMessageEndsTheChainOrSetsALaggingClock)
{
    CZarvo &z = carregar(
        0, 5, QStringLiteral("classico"), { { QStringLiteral("NaoValidaSentidoCartao"), true } });
    passo(z, estEnviaConfiguracao);
    // With NaoValidaSentidoCartao set, the reader type is still 0 after state 1 and is 4 once the
    // last message has gone out.
    EXPECT_EQ(z.Modelo().TipoLeitor, 0);
    passo(z, estEnviaMensagemPadraoConfigEntrada);
    EXPECT_EQ(z.Modelo().TipoLeitor, 4);
    EXPECT_EQ(z.EstadoAtual(), estEsperaCartao);
    EXPECT_EQ(console.contar(EventosZarvo::ZarvoRespondeu), 1);

    // A clock found lagging: 26, 16, 27, without 72 or 17 again.
    z.Linha().RelogioAtrasado = true;
    // The cipher flag would give the detour a reason to go on to the cipher after the clock. The
    // lagging clock has to win over it, since the rest of the chain has already been done.
    z.Modelo().VersaoFwOKparaCriptoQXB = true;
    passo(z, estEnviaMensagemPadraoConfigEntrada);
    EXPECT_EQ(z.EstadoAtual(), estEnviaRelogio);
    colecao->Visitar();
    EXPECT_EQ(z.EstadoAtual(), estEsperaCartao);
    // The clock step must take this mark back, or the next end of the chain would set the clock
    // again.
    EXPECT_FALSE(z.Linha().RelogioAtrasado);
    EXPECT_EQ(console.contar(EventosZarvo::ZarvoRespondeu), 2);

    // Three tries a visit; the limit restarts the chain.
    sim(5).falhas.recusarComandos = { ComandoZarvo::Mensagem };
    z.Linha().NumTimeOuts = 3;
    passo(z, estEnviaMensagemPadraoConfigEntrada);
    EXPECT_EQ(z.EstadoAtual(), estEnviaMensagemPadraoConfigEntrada);
    EXPECT_EQ(console.debug.last(),
        QStringLiteral("(EnviaMensagemPadraoCfg) (Zarvo: 5) ") + texto(2822)
            + QStringLiteral(" 4"));
    // The limit comes one failure sooner than in the steps above: a failed visit that finds the
    // count at 4 restarts the chain, where the others still stay and report 5.
    passo(z, estEnviaMensagemPadraoConfigEntrada);
    EXPECT_EQ(z.EstadoAtual(), estEnviaConfiguracao);
    EXPECT_EQ(console.contar(EventosZarvo::ZarvoRespondeu), 2);
}

TEST_P(Configuracao, DoorsLeftOpenAreFoundBeforeTheOnlineConfiguration)
{
    CZarvo &z = carregar(0, 6, QStringLiteral("classico"),
        { { QStringLiteral("Sensor1"), 1 }, { QStringLiteral("Leitor2Habilitado"), true },
            { QStringLiteral("Leitor2Porta"), 1 } });
    // The setting Sensor1 = 1 is turned into input 8 when the terminal is loaded. The door levels
    // below only mean something with that input, so the test stops if it is not so.
    ASSERT_EQ(z.Configuracao().Porta1Sensor, 8);
    sim(6).sensores = { 1, 0, 0 };
    passo(z, estAjustaEstadoPorta1);
    EXPECT_EQ(console.contar(EventosZarvo::PortaEsquecidaAberta), 1);
    EXPECT_EQ(z.Portas().PortaAcionadaATM, 1);
    EXPECT_EQ(z.Portas().EstadoPorta.at(1), 1);
    EXPECT_EQ(z.Portas().EstadoPorta.at(2), 1) << "both readers open door 1";
    EXPECT_EQ(z.EstadoAtual(), estAjustaEstadoPorta2);
    // The check of door 2 also decides where the chain goes: with door 1 marked as open it waits
    // for the close, and with no door marked it goes on to the online configuration.
    colecao->Visitar();
    EXPECT_EQ(z.EstadoAtual(), estEsperaFecharPortaBlq);

    sim(6).sensores = { 0, 0, 0 };
    passo(z, estAjustaEstadoPorta1);
    colecao->Visitar();
    EXPECT_EQ(z.EstadoAtual(), estEnviaConfiguracaoOnLine);
    EXPECT_EQ(console.contar(EventosZarvo::PortaEsquecidaAberta), 1);

    // A sensor that does not answer has not shown the door open, whatever
    // level means open.
    sim(6).falhas.silencio = true;
    passo(z, estAjustaEstadoPorta1);
    EXPECT_EQ(z.Portas().PortaAcionadaATM, 0);
    sim(6).falhas.silencio = false;

    ajustarConfiguracao(z, [&](ConfiguracaoZarvo &conf) { conf.Catraca = true; });
    // A value no sensor reading gives, so that any write to the door's state would show.
    z.Portas().EstadoPorta.at(1) = 7;
    passo(z, estAjustaEstadoPorta1);
    EXPECT_EQ(z.EstadoAtual(), estEnviaConfiguracaoOnLine);
    EXPECT_EQ(z.Portas().EstadoPorta.at(1), 7) << "a turnstile's doors are not touched";
}

// A door still watched (forced, or left open) that the check reads closed:
// its close came while its terminal could not report it (the link down, the
// terminal silent). The watch ends there as the close ends it: both readers
// of the door back, then the close on record (the database never holds the
// readers). Read at once in the synchronous modes, and from the event
// library's answer.
TEST_P(Configuracao, AWatchedDoorFoundClosedByTheCheckEndsItsWatch)
{
    struct Caso
    {
        const char *nome;
        bool bloqueada; // forced: the door's readers blocked
        bool aberta; // marked open
        int fechadas; // its close on record
    };
    // The second row is why the mark of reader 1 alone cannot decide: the door was forced, but
    // only reader 2 still has it as open. The blocked readers must be enough to tell that the door
    // was watched.
    const Caso casos[] = {
        { "forced", true, true, 1 },
        { "forced, its mark of reader 1 lost", true, false, 1 },
        { "left open", false, true, 1 },
        { "not watched", false, false, 0 },
    };
    CZarvo &z = carregar(0, 6, QStringLiteral("classico"),
        { { QStringLiteral("Sensor1"), 1 }, { QStringLiteral("Leitor2Habilitado"), true },
            { QStringLiteral("Leitor2Porta"), 1 } });
    sim(6).sensores = { 0, 0, 0 };
    const QString fechou = QStringLiteral("(AjustaEstadoPorta) (Zarvo: 6) ") + texto(2871);
    for (const Caso &c : casos) {
        // Every case runs through both ways of reading the door: the simulator asked within the
        // step, and three zero bytes decoded as the event library's answer. Both must end the
        // watch alike.
        for (const bool resposta : { false, true }) {
            SCOPED_TRACE(std::string(c.nome) + (resposta ? ", by the answer" : ", at once"));
            console.eventos.clear();
            console.debug.clear();
            for (quint8 i : { 1, 2 }) {
                z.Portas().ZarvoBloqueado.at(i) = c.bloqueada;
                z.Portas().EstadoPorta.at(i) = c.aberta ? 1 : 0;
                // For a forced door both readers start as not accepted. The block with entry kind
                // 2 checked at the end can go out only if the end of the watch has accepted them
                // again.
                z.setAceitaLeitor(i, !c.bloqueada);
            }
            if (c.bloqueada && !c.aberta)
                z.Portas().EstadoPorta.at(2) = 1;
            if (resposta) {
                z.setBufferRecebidoTCP(QByteArray(3, '\0'));
                passo(z, estVerficaBufferAjustaEstadoPorta1);
            } else {
                passo(z, estAjustaEstadoPorta1);
            }
            // The log line comes with the check, but the close event has to wait. It is raised
            // only after the entry configuration has given the readers back, so the count is 0
            // here and reaches its value at the end of the loop.
            EXPECT_EQ(console.contar(EventosZarvo::PortaFechada), 0);
            EXPECT_EQ(console.linhasDebug(fechou), c.fechadas);
            EXPECT_EQ(console.contar(EventosZarvo::PortaEsquecidaAberta), 0);
            for (quint8 i : { 1, 2 }) {
                EXPECT_FALSE(z.Portas().ZarvoBloqueado.at(i)) << int(i);
                EXPECT_EQ(z.Portas().EstadoPorta.at(i), 0) << int(i);
            }
            colecao->Visitar();
            ASSERT_EQ(z.EstadoAtual(), estEnviaConfiguracaoOnLine);
            passo(z, estEnviaConfiguracaoOnLine);
            passo(z, estEnviaConfigEntrada);
            EXPECT_EQ(ambiente->bloco(6, ComandoZarvo::ConfigEntrada), z.BlocoCfgEntrada(2));
            EXPECT_EQ(console.contar(EventosZarvo::PortaFechada), c.fechadas);
        }
    }
}

// The online configuration's line tells the readers the entry configuration
// that follows it sends, a blocked one off: not the readers of the settings.
TEST_P(Configuracao, TheOnlineConfigurationsLineTellsTheReadersSent)
{
    CZarvo &z = carregar(0, 4);
    ajustarConfiguracao(z, [&](ConfiguracaoZarvo &conf) { conf.Leitor2Habilitado = true; });
    // The return type is written out so that the lambda hands back a finished QString, whatever
    // type the sum of the string parts has.
    const auto linha = [&](const char *leitor1, const char *leitor2) -> QString {
        return QStringLiteral("(EnviaConfiguracaoOnLine) (Zarvo: 4) ") + texto(2876)
            + QLatin1Char(' ') + texto(2877) + QLatin1Char('[') + QLatin1String(leitor1)
            + QStringLiteral("] ") + texto(2878) + QLatin1Char('[') + QLatin1String(leitor2)
            + QLatin1Char(']');
    };
    const struct
    {
        bool bloqueado1, bloqueado2;
        const char *leitor1, *leitor2;
        quint8 tipo;
    } casos[] = {
        { false, false, "True", "True", 2 },
        { true, false, "False", "True", 1 },
        { false, true, "True", "False", 0 },
        // No reader usable: the entry kind of reader 1 is what goes out.
        { true, true, "True", "False", 0 },
    };
    for (const auto &c : casos) {
        // Only the blocking changes from row to row, while both readers stay on in the settings. A
        // line built from the settings would read True twice each time and fail from the second
        // row on.
        z.Portas().ZarvoBloqueado.at(1) = c.bloqueado1;
        z.Portas().ZarvoBloqueado.at(2) = c.bloqueado2;
        passo(z, estEnviaConfiguracaoOnLine);
        EXPECT_EQ(console.debug.last(), linha(c.leitor1, c.leitor2));
        passo(z, estEnviaConfigEntrada);
        EXPECT_EQ(ambiente->bloco(4, ComandoZarvo::ConfigEntrada), z.BlocoCfgEntrada(c.tipo));
    }
}

TEST_P(Configuracao, TheEventLibrarysDoorAnswers)
{
    CZarvo &z = carregarEventos(3, { { QStringLiteral("Sensor1"), 1 } });
    struct Caso
    {
        bool acesso2;
        char nivel;
        qint32 proximo;
        quint8 porta;
    };
    // The first byte holds the level of the door's input: 1 marks door 1 as the active one, 0
    // leaves none. An access 2 terminal goes straight to the online configuration, without the
    // state for door 2.
    for (const Caso &c :
        { Caso { false, 1, estAjustaEstadoPorta2, 1 }, Caso { false, 0, estAjustaEstadoPorta2, 0 },
            Caso { true, 1, estEnviaConfiguracaoOnLine, 1 } }) {
        z.Modelo().ZarvoAcesso2 = c.acesso2;
        z.Portas().PortaAcionadaATM = 0;
        // The empty array in front makes each plus append a byte. Between plain chars it would add
        // them as integers.
        z.setBufferRecebidoTCP(QByteArray() + c.nivel + char(0) + char(0));
        passo(z, estVerficaBufferAjustaEstadoPorta1);
        EXPECT_EQ(z.EstadoAtual(), c.proximo);
        EXPECT_EQ(z.Portas().PortaAcionadaATM, c.porta);
    }
    EXPECT_EQ(console.contar(EventosZarvo::PortaEsquecidaAberta), 0)
        << "state 22 does not raise it";
    // Input 10 is never found open here.
    ajustarConfiguracao(z, [&](ConfiguracaoZarvo &conf) { conf.Porta1Sensor = 10; });
    // All three levels are set to 1 in the answer that follows, so the door stays unmarked because
    // of its input number and not because a level was low.
    z.Portas().PortaAcionadaATM = 0;
    z.setBufferRecebidoTCP(QByteArray("\x01\x01\x01", 3));
    passo(z, estVerficaBufferAjustaEstadoPorta1);
    EXPECT_EQ(z.Portas().PortaAcionadaATM, 0);
}

// The cases of a parameterized suite run only through this instantiation. A new test of
// Configuracao needs no line of its own here.
PORTARIS_AMBOS_MOTORES(Configuracao);

TEST_P(CadeiaEventos, APlainTerminalWalksTheWholeChain)
{
    // Firmware 8.79 lies just under 8.80, where the cipher flag turns on, so the cipher step is
    // passed without sending and appears among the exceptions below.
    iniciar(QStringLiteral("[terminal.1]\nlink=tcp\nprofile=classico\nfirmware=8.79\n"),
        { { 1, { { QStringLiteral("Sensor1"), 1 } } } });
    ASSERT_TRUE(esperar([&] { return zarvo(1).EstadoAtual() == estEsperaCartao; }, 30000))
        << zarvo(1).EstadoAtual();
    // Unlike in the synchronous modes, the collection (2, 4) leads on to 9 without starting again
    // from state 1. States such as 7 and 22 are extra here, because decoding an answer is a step
    // of its own.
    const std::vector<qint32> esperado = { 1, 6, 7, 2, 4, 9, 97, 98, 10, 12, 13, 14, 15, 16, 72, 17,
        18, 19, 20, 21, 22, 23, 5, 25, 26 };
    EXPECT_EQ(caminho(), esperado);
    // Every step that sent waited for the answer in state 0.
    for (const auto &[estado, depois] : passos[1]) {
        const bool envia = estado != estVerificaBufferVersaoFirmware
            && estado != estVerificaSeTemBilhetesOFF && estado != estRecebeBilhetesOFFZarvoTCPLib
            && estado != estEnviaHorariosSirene && estado != EstTrataInformacoes
            && estado != estVerificaBufferVersaoZarvo
            && estado != estVerficaBufferAjustaEstadoPorta1 && estado != estAjustaEstadoPorta2
            && estado != estEnviaCriptografiaBarras;
        if (envia) {
            EXPECT_EQ(depois, estEsperandoEventoZarvoTCPLib) << estado;
        }
    }
    EXPECT_EQ(respondeuNaCadeia(), 1);
    EXPECT_EQ(console.contar(EventosZarvo::TipoBioInvalido), 0);
    EXPECT_EQ(valor(QStringLiteral(
                        "SELECT VersaoFirmware FROM InformacaoZarvoOnline WHERE NumeroZarvo = 1"))
                  .toString(),
        QStringLiteral("8.79"));
}

TEST_P(CadeiaEventos, EveryPlainModelReachesState27)
{
    const char *perfis[] = { "plus", "zarvonet3", "acesso2", "lumo" };
    QString secoes;
    std::map<quint8, QVariantMap> zarvos;
    for (quint8 n = 1; n <= 4; ++n) {
        secoes += QStringLiteral("[terminal.%1]\nlink=tcp\nprofile=%2\n")
                      .arg(n)
                      .arg(QLatin1String(perfis[n - 1]));
        zarvos[n] = {};
    }
    // The Lumo is registered with its equipment but without biometry, so it takes the plain path
    // like the others.
    zarvos[4] = { { QStringLiteral("EquipamentoBiometria"), 2 } };
    iniciar(secoes, zarvos);
    const auto todos = [&] {
        for (quint8 n = 1; n <= 4; ++n)
            if (zarvo(n).EstadoAtual() != estEsperaCartao)
                return false;
        return true;
    };
    // All four terminals are driven together, so one that holds up the loop would also keep the
    // others from arriving in time.
    ASSERT_TRUE(esperar(todos, 30000));
    for (quint8 n = 1; n <= 4; ++n) {
        SCOPED_TRACE(perfis[n - 1]);
        EXPECT_EQ(respondeuNaCadeia(n), 1);
        EXPECT_EQ(ambiente->contexto->Conhecidos().LinhaAcesso(n), n == 2 || n == 3);
    }
    // The access line counts its stored records first; with none the
    // collection is skipped.
    const std::vector<qint32> linha = caminho(2);
    // States 84 to 86 fetch and weigh the count of stored records. As it is zero, state 2 passes
    // straight to 9 and state 4 does not appear.
    EXPECT_EQ(std::vector<qint32>(linha.begin(), linha.begin() + 9),
        (std::vector<qint32> { 1, 6, 7, 84, 85, 86, 2, 9, 97 }));
    EXPECT_EQ(console.contar(EventosZarvo::InicioColetaBilhetesOFF, 2), 0);
    // The access terminal reports a module it is not registered with; the
    // chain goes on.
    EXPECT_EQ(console.contar(EventosZarvo::TipoBioInvalido, 3), 1);
}

PORTARIS_AMBOS_MOTORES(CadeiaEventos);

} // namespace
