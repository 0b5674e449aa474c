// The offline lists sent during polling (states 70 and 71) with the gate
// that lets one access-line terminal at a time take its list, and the beep
// after a barrier opened by hand (87). Against the simulator's terminals in
// process (mode 0) and the simulator program over the event library
// (mode 2), on databases of both engines.
#include "AmbienteConfiguracao.h"

#include "transport/RelogioZarvo.h"

namespace {

using namespace teste_configuracao;

class Listas : public Configuracao
{
protected:
    // The engine's alerts of the terminal.
    QStringList alertas(qint32 numero) const
    {
        QStringList r;
        for (const auto &l : console.linhas)
            if (l.tipo == IConsoleZarvos::AlertaDoMotor && l.zarvo == numero)
                r << l.texto;
        return r;
    }
};

TEST_P(Listas, TheListGoesAfterItsConfiguration)
{
    CZarvo &z = carregar(0, 5);
    passo(z, estEnviaConfiguracaoListaOffLine);
    EXPECT_EQ(z.EstadoAtual(), estEnviaListaOffLine);
    EXPECT_EQ(sim(5).blocos.count(ComandoZarvo::Configuracao), 1u);
    colecao->Visitar();
    EXPECT_EQ(z.EstadoAtual(), estEnviaConfiguracao);
    EXPECT_EQ(
        sim(5).blocos.at(ComandoZarvo::ListaOffline).size(), ComandoZarvo::TamanhoListaOffline);
    EXPECT_TRUE(alertas(5).isEmpty());
}

TEST_P(Listas, AListThatCannotBeSentIsAnAlertAndReleasesTheGate)
{
    CZarvo &z = carregar(0, 5);
    sim(5).falhas.recusar = true;
    struct Caso
    {
        qint32 estado;
        bool zarvoNet3;
        const char *tag;
    };
    const Caso casos[] = {
        { estEnviaConfiguracaoListaOffLine, true, "(EnviaConfiguracaoListaOffLine)" },
        { estEnviaListaOffLine, true, "(EnviaListaOffLine)" },
        // Another terminal's list holds the gate: this one leaves it alone.
        { estEnviaConfiguracaoListaOffLine, false, "(EnviaConfiguracaoListaOffLine)" },
        { estEnviaListaOffLine, false, "(EnviaListaOffLine)" },
    };
    const QString aviso = QStringLiteral("Erro comunicando com o Zarvo 5!");
    for (const Caso &c : casos) {
        SCOPED_TRACE(testing::Message() << c.estado << " ZarvoNet3 " << c.zarvoNet3);
        console = ConsoleGravada();
        z.Modelo().ZarvoNet3 = c.zarvoNet3;
        ambiente->contexto->Estado().IniciarListaEstendida();
        passo(z, c.estado);
        EXPECT_EQ(z.EstadoAtual(), estEnviaConfiguracao);
        EXPECT_EQ(ambiente->contexto->Estado().EnviandoListaEstendida(), !c.zarvoNet3);
        EXPECT_EQ(alertas(5), QStringList { aviso });
        EXPECT_EQ(console.linhasDebug(
                      QString::fromLatin1(c.tag) + QStringLiteral(" (Zarvo: 5) ") + aviso),
            1)
            << console.debug.join(QLatin1Char('\n')).toStdString();
        // Never a message box: polling went on.
        EXPECT_EQ(console.encerramentos, 0);
    }
}

TEST_P(Listas, TheBeepAfterABarrierOpenedByHandIsTriedUntilItGoes)
{
    CZarvo &z = carregar(0, 5);
    sim(5).falhas.recusar = true;
    passo(z, EstBipCurtoCancelaManual);
    EXPECT_EQ(z.EstadoAtual(), EstBipCurtoCancelaManual);
    colecao->Visitar();
    EXPECT_EQ(z.EstadoAtual(), EstBipCurtoCancelaManual);
    // Each refused beep was offered (and logged by the terminal) with the
    // serial line's retries; the one taken is one frame more.
    const int recusados = comandos(5, ComandoZarvo::BipCurto);
    EXPECT_GT(recusados, 0);
    sim(5).falhas.recusar = false;
    colecao->Visitar();
    EXPECT_EQ(z.EstadoAtual(), estEsperaAbrirPorta);
    EXPECT_EQ(comandos(5, ComandoZarvo::BipCurto), recusados + 1);
}

PORTARIS_AMBOS_MOTORES(Listas);

class ListasEventos : public CadeiaEventos
{
protected:
    struct Marca
    {
        qint32 zarvo, estado, depois;
        qint64 tick;
    };
    // Two access-line terminals at state 27, the list steps timed.
    void doisZarvosNet3()
    {
        iniciar(QStringLiteral("[terminal.1]\nlink=tcp\nprofile=zarvonet3\n"
                               "[terminal.2]\nlink=tcp\nprofile=zarvonet3\n"),
            { { 1, {} }, { 2, {} } });
        const auto prontos = [&] {
            return zarvo(1).EstadoAtual() == estEsperaCartao
                && zarvo(2).EstadoAtual() == estEsperaCartao;
        };
        ASSERT_TRUE(esperar(prontos, 30000))
            << zarvo(1).EstadoAtual() << " " << zarvo(2).EstadoAtual();
        ASSERT_TRUE(zarvo(1).Modelo().ZarvoNet3 && zarvo(2).Modelo().ZarvoNet3);
        for (qint32 e : { estEnviaConfiguracaoListaOffLine, estEnviaListaOffLine }) {
            COLZarvo::Passo original = colecao->PassoDe(e);
            colecao->DefinirPasso(e, [this, e, original](CZarvo &z) {
                original(z);
                marcas.push_back({ z.Configuracao().Numero, e, z.EstadoAtual(),
                    ambiente->contexto->Relogio().tick() });
            });
        }
    }
    std::vector<Marca> marcasDe(qint32 numero) const
    {
        std::vector<Marca> r;
        for (const Marca &m : marcas)
            if (m.zarvo == numero)
                r.push_back(m);
        return r;
    }
    bool voltou(qint32 numero, std::size_t passosDaLista)
    {
        return marcasDe(numero).size() >= passosDaLista
            && zarvo(numero).EstadoAtual() == estEsperaCartao;
    }
    std::vector<Marca> marcas;
};

TEST_P(ListasEventos, AccessLineTerminalsTakeTheirListsInTwoPacketsOneAtATime)
{
    doisZarvosNet3();
    colecao->setAtualizarLista(true);
    ASSERT_TRUE(esperar([&] { return voltou(1, 3) && voltou(2, 3); }, 60000))
        << marcas.size() << " " << zarvo(1).EstadoAtual() << " " << zarvo(2).EstadoAtual();
    const qint32 primeiro = marcas.front().zarvo;
    const qint32 segundo = primeiro == 1 ? 2 : 1;
    for (qint32 n : { 1, 2 }) {
        SCOPED_TRACE(n);
        // 70 -> 0 -> Ack -> 71 -> packet 0 -> Ack(136) -> 71 -> packet 1 ->
        // Ack -> 1: every list step waits in state 0.
        const std::vector<Marca> m = marcasDe(n);
        ASSERT_EQ(m.size(), 3u);
        EXPECT_EQ(m[0].estado, estEnviaConfiguracaoListaOffLine);
        EXPECT_EQ(m[1].estado, estEnviaListaOffLine);
        EXPECT_EQ(m[2].estado, estEnviaListaOffLine);
        for (const Marca &x : m)
            EXPECT_EQ(x.depois, estEsperandoEventoZarvoTCPLib);
        // After the last acknowledgement the configuration starts again.
        const auto &c = passos[n];
        const auto ultimo = std::find_if(
            c.rbegin(), c.rend(), [](const auto &p) { return p.first == estEnviaListaOffLine; });
        ASSERT_NE(ultimo, c.rend());
        ASSERT_NE(ultimo.base(), c.end());
        EXPECT_EQ(ultimo.base()->first, estEnviaConfiguracao);
        EXPECT_EQ(sim.controle(QStringLiteral("block %1 136").arg(n)).size(),
            QStringLiteral("OK ").size() + 2 * ComandoZarvo::TamanhoListaOfflineEstendida);
    }
    // The second terminal went in only 6 s after the first one's second
    // packet.
    const qint64 segundoPacote = marcasDe(primeiro)[2].tick;
    const qint64 entrada = marcasDe(segundo)[0].tick;
    EXPECT_GE(entrada - segundoPacote, 5900);
    EXPECT_TRUE(console.linhas.empty());
}

TEST_P(ListasEventos, ATerminalThatRefusesItsListReleasesTheGateAtOnce)
{
    doisZarvosNet3();
    ASSERT_TRUE(sim.controle(QStringLiteral("refuse 1 136 on")).startsWith(QStringLiteral("OK")));
    ambiente->contexto->Estado().EncerrarListaEstendida();
    zarvo(1).Offline().AguardaEnvioListaOffLineTCPLib = true;
    ASSERT_TRUE(esperar([&] { return !marcasDe(1).empty(); }, 10000));
    // The second one waits at the gate while the first one's list is refused.
    zarvo(2).Offline().AguardaEnvioListaOffLineTCPLib = true;
    ASSERT_TRUE(esperar([&] { return voltou(2, 3); }, 30000))
        << marcas.size() << " " << zarvo(2).EstadoAtual();
    const QString aviso = QStringLiteral("Erro comunicando com o Zarvo 1!");
    ASSERT_EQ(console.linhas.size(), 1u);
    EXPECT_EQ(console.linhas[0].zarvo, 1);
    EXPECT_EQ(console.linhas[0].tipo, IConsoleZarvos::AlertaDoMotor);
    EXPECT_EQ(console.linhas[0].texto, aviso);
    EXPECT_EQ(console.linhasDebug(QStringLiteral("(EnviaListaOffLine) (Zarvo: 1) ") + aviso), 1);
    // The first packet was sent three times, the configuration restarted.
    const std::vector<Marca> m = marcasDe(1);
    EXPECT_EQ(std::count_if(m.begin(), m.end(),
                  [](const Marca &x) { return x.estado == estEnviaListaOffLine; }),
        3);
    // No second packet was stamped, so no 6-s wait held the other terminal.
    EXPECT_LT(marcasDe(2)[0].tick - m.back().tick, 5000);
    EXPECT_EQ(sim.controle(QStringLiteral("block 2 136")).size(),
        QStringLiteral("OK ").size() + 2 * ComandoZarvo::TamanhoListaOfflineEstendida);
}

PORTARIS_AMBOS_MOTORES(ListasEventos);

} // namespace
