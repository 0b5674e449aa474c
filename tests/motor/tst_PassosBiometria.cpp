// The biometric board in the configuration chain: the module model and the
// equipment it fits, the board version, the settings' answer and the
// identification switches. Against the simulator's terminals in process
// (modes 0 and 1) and the simulator program over the event library (mode 2),
// on databases of both engines.
#include "../terminal/AjusteConfiguracao.h"
#include "AmbienteConfiguracao.h"

#include "motor/PassosBiometria.h"
#include "terminal/cZarvoInformacao.h"

namespace {

using namespace teste_configuracao;

TEST(FamiliaModulo, TheModelsOfBothBoardGenerations)
{
    struct Caso
    {
        quint8 versao;
        const char *modelo;
        const char *nome; // nullptr: the name stays as it was
        qint32 familia;
    };
    const Caso casos[] = {
        { 4, "2", "FIM10", 4 },
        { 4, "4", "FIM01", 1 },
        { 5, "51", "FIM2030", 1 },
        { 5, "52", "FIM2040", 1 },
        { 4, "48", "FIM3030", 3 },
        { 4, "64", "FIM3040", 3 },
        { 4, "80", "FIM5060", 1 },
        { 4, "82", "FIM5260", 1 },
        { 4, "83", "FIM5360", 3 },
        { 5, "96", "FIM6060", 1 },
        { 0, "255", "Desconhecido", 0 },
        { 4, "7", nullptr, 0 },
        { 4, "083", nullptr, 0 }, // the exact text of the byte only
        { 6, "5360", "5360", 3 },
        { 6, "5060", "5060", 1 },
        { 7, "6060", "6060", 1 },
        { 6, "SM25B-3K", "SM25B-3K", 7 },
        { 6, "CBM-V3\0\0", "CBM-V3", 8 },
        { 6, "83", "83", 0 },
        { 6, "", "", 0 },
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.modelo) + " on " + std::to_string(c.versao));
        const QString modelo = QString::fromLatin1(c.modelo, qsizetype(std::strlen(c.modelo)))
            + (std::string_view(c.modelo) == "CBM-V3" ? QString(2, QChar(0)) : QString());
        const PassosBiometria::Modulo m = PassosBiometria::Familia(c.versao, modelo);
        EXPECT_EQ(m.familia, c.familia);
        if (c.nome)
            EXPECT_EQ(m.nome, QString::fromLatin1(c.nome));
        else
            EXPECT_FALSE(m.nome.has_value());
    }
}

TEST(FamiliaModulo, TheCompatibilityRule)
{
    struct Caso
    {
        qint16 versao;
        qint32 equipamento, familia;
        quint8 tipo;
        bool compativel;
    };
    const Caso casos[] = {
        { 410, 3, 3, 0, true },
        { 410, 1, 3, 0, false }, // rule 1, also rule 5
        { 500, 1, 0, 0, false }, // an unknown module up to 5.00 fits nothing
        { 501, 1, 0, 0, true },
        { 503, 5, 3, 0, true },
        { 503, 6, 1, 0, true },
        { 601, 2, 1, 0, false }, // the Lumo needs its own family
        { 601, 7, 7, 1, true },
        { 601, 7, 7, 0, false }, // LC equipment on an LN terminal
        { 601, 8, 8, 2, true },
        { 601, 8, 1, 2, false },
        { 601, 5, 7, 1, false }, // an LC module on other equipment
        { 601, 3, 1, 0, false }, // rule 4
        { 601, 1, 3, 0, false }, // rule 5
        { 601, 1, 1, 1, false }, // LC reported for non-LC equipment
        { 601, 6, 0, 2, true },
    };
    for (const Caso &c : casos)
        EXPECT_EQ(
            PassosBiometria::Compativel(c.versao, c.equipamento, c.familia, c.tipo), c.compativel)
            << c.versao << " equipment " << c.equipamento << " family " << c.familia << " type "
            << int(c.tipo);
}

class Biometria : public Configuracao
{
protected:
    // A biometric terminal of the given equipment on the bio profile, with
    // firmware 4 and an FIM5360 board (model code 83).
    CZarvo &bio(qint32 modo, quint8 numero, qint32 equipamento = 3)
    {
        CZarvo &z = carregar(modo, numero, QStringLiteral("bio"),
            { { QStringLiteral("UsaBiometria"), true },
                { QStringLiteral("EquipamentoBiometria"), equipamento } });
        versao(numero, 4, 10);
        sim(numero).perfil.modeloPlacaBio = 83;
        return z;
    }
    // The same terminal as the only one of a new collection in `modo`,
    // numbered 5 + modo.
    CZarvo &bioSozinho(qint32 modo)
    {
        recomecar();
        return bio(modo, quint8(5 + modo));
    }
    // The body once for each synchronous mode (0 and 1), on that terminal
    // alone in a new collection.
    template<typename Corpo> void nosModosSincronos(Corpo &&corpo)
    {
        for (qint32 modo : { 0, 1 }) {
            SCOPED_TRACE(modo);
            CZarvo &z = bioSozinho(modo);
            corpo(z, z.Configuracao().Numero);
        }
    }
    // The firmware generation and line of the terminal, its count of
    // answers without data started again.
    static void firmware(CZarvo &z, quint8 versao, bool zarvoNet3)
    {
        z.Biometria().VersaoSuperior = versao;
        z.Modelo().ZarvoNet3 = zarvoNet3;
        z.Linha().TentativasNenhumDado = 0;
    }
    // One visit more than 100 ms after the last.
    void visitarDepois()
    {
        ambiente->relogio->agoraTick += 101;
        colecao->Visitar();
    }
    // From the model request until the terminal leaves the model states.
    void lerModelo(CZarvo &z)
    {
        passo(z, estVerificaPlacaBio);
        for (int i = 0; i < 40 && z.EstadoAtual() >= estVerificaPlacaBio
             && z.EstadoAtual() <= estVerificaBufferPlacaBio;
             ++i)
            visitarDepois();
    }
    // Visits from state 1 until state 27, each one more than 100 ms after
    // the last; the states whose steps ran, without repeats.
    std::vector<qint32> cadeia(CZarvo &z)
    {
        z.setEstadoAtual(estEnviaConfiguracao);
        std::vector<qint32> caminho;
        for (int i = 0; i < 300 && z.EstadoAtual() != estEsperaCartao; ++i) {
            if (z.EstadoAtual() == estRecebeBilhetesOFF)
                ambiente->relogio->dataHora = ambiente->relogio->dataHora.addSecs(1);
            caminho.push_back(z.EstadoAtual());
            visitarDepois();
        }
        return semRepeticao(caminho);
    }
    // The settings' or switches' answer with this status byte.
    static QByteArray resposta(quint8 versao, quint8 status)
    {
        QByteArray r(versao > 5 ? 18 : 17, '\0');
        r[versao > 5 ? 1 : 0] = char(status);
        return r;
    }
};

TEST_P(Biometria, ModelEightyThreeOnFirmwareFourFitsEquipmentThreeOnly)
{
    nosModosSincronos([this](CZarvo &z, quint8 n) {
        lerModelo(z);
        EXPECT_EQ(z.Biometria().ModeloBio, QStringLiteral("83"));
        EXPECT_EQ(z.Informacoes().ModuloBiometrico, QStringLiteral("FIM5360"));
        EXPECT_EQ(ambiente->contexto->Conhecidos().ModeloBio(n), QStringLiteral("83"));
        EXPECT_EQ(z.EstadoAtual(), estEnviaConfigBiometrica);

        // Equipment 1: warned once per configuration pass, then the
        // offline-record check.
        ajustarConfiguracao(z, [&](ConfiguracaoZarvo &conf) { conf.EquipamentoBiometria = 1; });
        lerModelo(z);
        lerModelo(z);
        EXPECT_EQ(z.EstadoAtual(), estVerificaSeTemBilhetesOFF);
        EXPECT_EQ(console.contar(EventosZarvo::TipoBioInvalido), 1);
        passo(z, estEnviaConfiguracao); // a new pass
        lerModelo(z);
        EXPECT_EQ(console.contar(EventosZarvo::TipoBioInvalido), 2);

        // Model 2: an unsupported module, never the settings.
        sim(n).perfil.modeloPlacaBio = 2;
        ajustarConfiguracao(z, [&](ConfiguracaoZarvo &conf) { conf.EquipamentoBiometria = 3; });
        lerModelo(z);
        EXPECT_EQ(z.Informacoes().ModuloBiometrico, QStringLiteral("FIM10"));
        EXPECT_EQ(console.contar(EventosZarvo::ModeloBioInvalido), 1);
        EXPECT_EQ(z.EstadoAtual(), estVerificaSeTemBilhetesOFF);

        // An unknown code leaves the name; 255 is "Desconhecido".
        sim(n).perfil.modeloPlacaBio = 7;
        lerModelo(z);
        EXPECT_EQ(z.Informacoes().ModuloBiometrico, QStringLiteral("FIM10"));
        sim(n).perfil.modeloPlacaBio = 255;
        lerModelo(z);
        EXPECT_EQ(z.Informacoes().ModuloBiometrico, QStringLiteral("Desconhecido"));
    });
}

TEST_P(Biometria, ABoardWithoutDataIsAskedAgainTenTimes)
{
    CZarvo &z = bio(0, 4);
    // Three answers without data: polled again, then the model.
    sim(4).falhas.bioOcupado = 3;
    passo(z, estVerificaPlacaBio);
    std::vector<qint32> caminho;
    for (int i = 0; i < 20 && z.EstadoAtual() != estEnviaConfigBiometrica; ++i) {
        caminho.push_back(z.EstadoAtual());
        visitarDepois();
    }
    EXPECT_EQ(caminho, (std::vector<qint32> { 79, 80, 79, 80, 79, 80, 79, 80 }));
    EXPECT_EQ(z.Linha().TentativasNenhumDado, 3);
    EXPECT_EQ(console.contar(EventosZarvo::ModeloBioSemResposta), 0);

    // A board that never has data: one warning after ten, and the chain goes
    // on with the model it knew.
    sim(4).falhas.bioOcupado = 1000;
    lerModelo(z);
    EXPECT_EQ(console.contar(EventosZarvo::ModeloBioSemResposta), 1);
    EXPECT_EQ(z.Linha().TentativasNenhumDado, 10);
    EXPECT_EQ(z.Biometria().ModeloBio, QStringLiteral("83"));
    EXPECT_EQ(z.EstadoAtual(), estEnviaConfigBiometrica);

    // Any other status: warned at once.
    sim(4).falhas.bioOcupado = 0;
    sim(4).falhas.statusBio = 2;
    lerModelo(z);
    EXPECT_EQ(console.contar(EventosZarvo::ModeloBioSemResposta), 2);
    EXPECT_EQ(z.Linha().TentativasNenhumDado, 0);
}

TEST_P(Biometria, PollsAreAtLeastAHundredMillisecondsApart)
{
    CZarvo &z = bio(0, 4, 5);
    sim(4).falhas.bioOcupado = 1000; // every poll finds no data yet
    passo(z, estVerificaPlacaBio);
    for (qint32 estado : { estRecebeModeloPlacaBio, EstAguardaVersaoPlacaBio,
             EstAguardaRespostaAjusteBio, EstAguardaRespostaIdentVerificacao }) {
        SCOPED_TRACE(estado);
        z.Linha().TempoRequisicao = ambiente->relogio->tick();
        const quint64 quadros = sim(4).logTotal;
        ambiente->relogio->agoraTick += 100;
        passo(z, estado);
        EXPECT_EQ(z.EstadoAtual(), estado) << "a visit within 100 ms changes nothing";
        EXPECT_EQ(sim(4).logTotal, quadros);
        ambiente->relogio->agoraTick += 1;
        colecao->Visitar();
        EXPECT_NE(z.EstadoAtual(), estado);
        EXPECT_GT(sim(4).logTotal, quadros);
        EXPECT_EQ(z.Linha().TempoRequisicao, ambiente->relogio->tick());
    }
}

TEST_P(Biometria, TheBoardVersion)
{
    // The older board's version bytes, as the simulator's board sends them.
    CZarvo &z = bio(0, 4, 5);
    sim(4).perfil.versaoPlacaBio = std::pair<quint8, quint8> { 0x1A, 0x05 };
    passo(z, EstPedeVersaoPlacaBio);
    for (int i = 0; i < 5 && z.EstadoAtual() != estVerificaSeTemBilhetesOFF; ++i)
        visitarDepois();
    EXPECT_EQ(z.Informacoes().VersaoModuloBio, QStringLiteral("1A.5"));
    EXPECT_EQ(z.EstadoAtual(), estVerificaSeTemBilhetesOFF);

    struct Caso
    {
        quint8 versao;
        QByteArray resposta;
        bool zarvoNet3;
        const char *texto; // nullptr: unchanged
        qint32 estado;
        qint32 eventos;
    };
    const Caso casos[] = {
        { 5, bytes({ 1, 0x1A, 0x05 }), false, "1A.5", estVerificaSeTemBilhetesOFF, 0 },
        { 5, bytes({ 1, 0, 0x10 }), true, "0.10", estPedeContagemBilhetesOFFZarvo3, 0 },
        { 7, bytes({ 2, 1, '0', '1', '0', '7' }), false, "01.07", estEnviaConfigBiometrica, 0 },
        { 6, bytes({ 2, 1, '1', 'x', '0', '3' }), false, "1.03", estEnviaConfigBiometrica, 0 },
        { 6, bytes({ 2, 7 }), false, nullptr, estVerificaSeTemBilhetesOFF, 1 },
        { 4, bytes({ 9 }), true, nullptr, estPedeContagemBilhetesOFFZarvo3, 1 },
        { 4, QByteArray(), false, nullptr, EstTrataVersaoPlacaBio, 0 },
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.resposta.toHex().toStdString() + " on " + std::to_string(c.versao));
        console.eventos.clear();
        firmware(z, c.versao, c.zarvoNet3);
        z.Informacoes().VersaoModuloBio = QStringLiteral("-");
        z.setBufferRecebidoTCP(c.resposta);
        passo(z, EstTrataVersaoPlacaBio);
        EXPECT_EQ(z.Informacoes().VersaoModuloBio,
            c.texto ? QString::fromLatin1(c.texto) : QStringLiteral("-"));
        EXPECT_EQ(z.EstadoAtual(), c.estado);
        EXPECT_EQ(console.contar(EventosZarvo::ModeloBioSemResposta), c.eventos);
    }

    // Ten answers without data: one warning, then the offline-record check.
    firmware(z, 4, false);
    console.eventos.clear();
    std::vector<qint32> depois;
    for (int i = 0; i < 10; ++i) {
        z.setBufferRecebidoTCP(bytes({ 0, 0, 0 }));
        passo(z, EstTrataVersaoPlacaBio);
        depois.push_back(z.EstadoAtual());
    }
    EXPECT_EQ(std::count(depois.begin(), depois.end(), EstAguardaVersaoPlacaBio), 9);
    EXPECT_EQ(depois.back(), estVerificaSeTemBilhetesOFF);
    EXPECT_EQ(console.contar(EventosZarvo::ModeloBioSemResposta), 1);
}

TEST_P(Biometria, AnswersWithoutDataToTheSettingsAndTheSwitches)
{
    CZarvo &z = bio(0, 4);
    struct Caso
    {
        qint32 estado;
        quint8 versao;
        bool zarvoNet3;
        qint32 depois;
    };
    const Caso casos[] = {
        { EstTrataRespostaAjusteBio, 5, false, estVerificaSeTemBilhetesOFF },
        { EstTrataRespostaAjusteBio, 7, true, estPedeContagemBilhetesOFFZarvo3 },
        { EstTrataRespostaIdentVerificacao, 4, false, estVerificaSeTemBilhetesOFF },
        { EstTrataRespostaIdentVerificacao, 6, true, estPedeContagemBilhetesOFFZarvo3 },
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::to_string(c.estado) + " on " + std::to_string(c.versao));
        firmware(z, c.versao, c.zarvoNet3);
        // The status byte of the other firmware generation says "done": it
        // must not be read.
        QByteArray semDados = resposta(c.versao, 0);
        semDados[c.versao > 5 ? 0 : 1] = 1;
        std::vector<qint32> depois;
        for (int visita = 1; visita <= 12; ++visita) {
            z.setBufferRecebidoTCP(semDados);
            passo(z, c.estado);
            depois.push_back(z.EstadoAtual());
        }
        std::vector<qint32> esperado(9, EstAguardaRespostaAjusteBio);
        esperado.insert(esperado.end(), { c.estado, c.estado, c.depois });
        EXPECT_EQ(depois, esperado);

        // An empty buffer never moves the terminal; "done" moves it at once.
        z.Linha().TentativasNenhumDado = 0;
        z.setBufferRecebidoTCP(QByteArray());
        passo(z, c.estado);
        EXPECT_EQ(z.EstadoAtual(), c.estado);
        z.setBufferRecebidoTCP(resposta(c.versao, 1));
        passo(z, c.estado);
        EXPECT_EQ(z.EstadoAtual(), c.depois);
    }

    // Tourniquets of firmware 5 on and two-housing terminals are told
    // whether they identify or verify.
    struct Modelo
    {
        quint8 versao;
        bool torniquete, acesso2;
        qint32 depois;
    };
    for (const Modelo &m : { Modelo { 4, true, false, estVerificaSeTemBilhetesOFF },
             Modelo { 5, true, false, EstEnviarIdentificacaoVerificacao },
             Modelo { 5, false, false, estVerificaSeTemBilhetesOFF },
             Modelo { 4, false, true, EstEnviarIdentificacaoVerificacao } }) {
        firmware(z, m.versao, false);
        ajustarConfiguracao(z, [&](ConfiguracaoZarvo &conf) { conf.IsTorniquete = m.torniquete; });
        z.Modelo().ZarvoAcesso2 = m.acesso2;
        z.setBufferRecebidoTCP(resposta(m.versao, 1));
        passo(z, EstTrataRespostaAjusteBio);
        EXPECT_EQ(z.EstadoAtual(), m.depois) << int(m.versao) << m.torniquete << m.acesso2;
    }
}

TEST_P(Biometria, TheSynchronousModesSkipBuiltPacketsAndReachState27)
{
    nosModosSincronos([this](CZarvo &z, quint8 n) {
        // An older board: its model is read, the settings are skipped.
        const std::vector<qint32> caminho = cadeia(z);
        ASSERT_EQ(z.EstadoAtual(), estEsperaCartao) << ::testing::PrintToString(caminho);
        const auto em = std::find(caminho.begin(), caminho.end(), estVerificaPlacaBio);
        ASSERT_NE(em, caminho.end()) << ::testing::PrintToString(caminho);
        EXPECT_EQ(std::vector<qint32>(em, em + 5),
            (std::vector<qint32> { estVerificaPlacaBio, estRecebeModeloPlacaBio,
                estVerificaBufferPlacaBio, estEnviaConfigBiometrica,
                estVerificaSeTemBilhetesOFF }));
        EXPECT_GE(console.debug.filter(QStringLiteral("(EnviaConfigBiometrica)")).size(), 1);
        // Never a built packet.
        EXPECT_EQ(comandos(n, ComandoZarvo::RequisicaoBioNova), 0);
        EXPECT_EQ(console.contar(EventosZarvo::ZarvoRespondeu), 1);

        // The identification switches are skipped alike.
        passo(z, EstEnviarIdentificacaoVerificacao);
        EXPECT_EQ(z.EstadoAtual(), estVerificaSeTemBilhetesOFF);
        EXPECT_EQ(z.Linha().NumTimeOuts, 0);
        EXPECT_EQ(
            console.debug.filter(QStringLiteral("(ConfiguraIdentificacaoVerificacao)")).size(), 1);

        // A board of firmware 6 takes built packets only: none of its states
        // run, and the chain still ends.
        versao(n, 6, 1);
        console.debug.clear();
        const std::vector<qint32> novo = cadeia(z);
        EXPECT_EQ(z.EstadoAtual(), estEsperaCartao);
        EXPECT_EQ(std::find(novo.begin(), novo.end(), estVerificaPlacaBio), novo.end())
            << ::testing::PrintToString(novo);
        EXPECT_EQ(console.debug.filter(QStringLiteral("(RecebeVersaoFW)")).size(), 1);
    });
}

PORTARIS_AMBOS_MOTORES(Biometria);

class BiometriaEventos : public CadeiaEventos
{
protected:
    // A board still busy answers "not done", and the chain asks again from
    // the settings' answer on: the same run of steps twice or more in a row.
    // How often depends on the machine's speed, so each repeat of a run of
    // up to eight steps is folded.
    static std::vector<qint32> semCiclosRepetidos(std::vector<qint32> c)
    {
        for (bool dobrou = true; dobrou;) {
            dobrou = false;
            for (std::size_t k = 1; !dobrou && k <= 8 && 2 * k <= c.size(); ++k)
                for (std::size_t i = 0; !dobrou && i + 2 * k <= c.size(); ++i)
                    if (std::equal(c.begin() + qsizetype(i), c.begin() + qsizetype(i + k),
                            c.begin() + qsizetype(i + k))) {
                        c.erase(c.begin() + qsizetype(i + k), c.begin() + qsizetype(i + 2 * k));
                        dobrou = true;
                    }
        }
        return c;
    }
};

TEST_P(BiometriaEventos, BiometricProfilesReachState27)
{
    const QVariantMap bio { { QStringLiteral("UsaBiometria"), true },
        { QStringLiteral("EquipamentoBiometria"), 3 } };
    QVariantMap acesso2 { { QStringLiteral("UsaBiometria"), true },
        { QStringLiteral("EquipamentoBiometria"), 7 },
        { QStringLiteral("HabSensorViolacao"), true },
        { QStringLiteral("HabilitaIdentificacao"), true },
        { QStringLiteral("HabilitaVerificacao"), false },
        // The LC reader's settings go only with the board's gain set.
        { QStringLiteral("GanhoBio"), 2 } };
    iniciar(QStringLiteral("[terminal.1]\nlink=tcp\nprofile=bio\n"
                           "[terminal.2]\nlink=tcp\nprofile=zarvonet3\nbio=1\nbio-board=83\n"
                           "[terminal.3]\nlink=tcp\nprofile=acesso2\nsensors=0,0,3\n"
                           "bio-board-model=SM25B-3K\n"),
        { { 1, bio }, { 2, bio }, { 3, acesso2 } });
    const auto prontos = [&] {
        for (quint8 n = 1; n <= 3; ++n)
            if (zarvo(n).EstadoAtual() != estEsperaCartao)
                return false;
        return true;
    };
    ASSERT_TRUE(esperar(prontos, 60000))
        << zarvo(1).EstadoAtual() << " " << zarvo(2).EstadoAtual() << " " << zarvo(3).EstadoAtual();
    const auto trecho = [&](qint32 numero, qint32 de, std::size_t tamanho) {
        const std::vector<qint32> c = semCiclosRepetidos(caminho(numero));
        const auto em = std::find(c.begin(), c.end(), de);
        if (std::size_t(c.end() - em) < tamanho)
            return c;
        return std::vector<qint32>(em, em + qsizetype(tamanho));
    };
    EXPECT_EQ(
        trecho(1, estVerificaPlacaBio, 7), (std::vector<qint32> { 78, 79, 80, 8, 107, 108, 2 }));
    EXPECT_EQ(
        trecho(2, estVerificaPlacaBio, 7), (std::vector<qint32> { 78, 79, 80, 8, 107, 108, 84 }));
    // The access terminal: module, board version, settings, switches, and
    // later its housings.
    EXPECT_EQ(trecho(3, estVerificaPlacaBio, 13),
        (std::vector<qint32> { 78, 79, 80, 99, 100, 101, 8, 107, 108, 106, 109, 110, 84 }));
    EXPECT_EQ(trecho(3, estEnviaConfiguracoesFuncoes, 4), (std::vector<qint32> { 20, 91, 92, 21 }));
    for (quint8 n = 1; n <= 3; ++n) {
        EXPECT_EQ(respondeuNaCadeia(n), 1) << int(n);
        EXPECT_EQ(console.contar(EventosZarvo::TipoBioInvalido, n), 0) << int(n);
        EXPECT_EQ(console.contar(EventosZarvo::ModeloBioSemResposta, n), 0) << int(n);
    }
    EXPECT_EQ(ambiente->contexto->Conhecidos().ModeloBio(3), QStringLiteral("SM25B-3K"));
    EXPECT_EQ(sim.controle(QStringLiteral("bio 3")).section(QLatin1Char(' '), 3, 3),
        QStringLiteral("modes=1,0"));
    const auto informacao = [&](quint8 n, const char *coluna) {
        return valor(QStringLiteral("SELECT %1 FROM InformacaoZarvoOnline WHERE NumeroZarvo = ?")
                         .arg(QLatin1String(coluna)),
            { n })
            .toString();
    };
    EXPECT_EQ(informacao(1, "ModuloBiometrico"), QStringLiteral("FIM5360"));
    EXPECT_EQ(informacao(2, "ModuloBiometrico"), QStringLiteral("FIM5360"));
    EXPECT_EQ(informacao(3, "ModuloBiometrico"), QStringLiteral("SM25B-3K"));
    EXPECT_EQ(informacao(3, "VersaoModuloBio"), QStringLiteral("06.01"));
}

PORTARIS_AMBOS_MOTORES(BiometriaEventos);

} // namespace
