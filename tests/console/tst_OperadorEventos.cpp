// The operator's releases over the event library (communication mode 2),
// offscreen, on both engines: a click in the main window's terminal tree,
// the real polling engine on its timer reporting to that window, and the
// simulator program on a real socket with its door and turnstile models on
// real time. The tests read the frames the simulated terminal took, the
// terminal's states, the Eventos rows the window wrote and the audit trail.

#include "../motor/AmbienteMotor.h"
#include "../terminal/SimuladorEventos.h"
#include "JanelaNoBanco.h"

#include "comum/modGlobalTabelas.h"
#include "motor/CargaTabelas.h"
#include "terminal/ComandosZarvo.h"
#include "transport/modZarvo2K.h"
#include <frmMain.h>

#include <QTreeWidget>

namespace {

using namespace ComandoZarvo;

class LiberacaoEventos : public JanelaNoBanco
{
protected:
    void SetUp() override
    {
        JanelaNoBanco::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        email = std::make_shared<EmailGravado>();
        ambiente->contexto->DefinirFabricaEmail([this] { return email; });
        exec(QStringLiteral("UPDATE Auditoria SET LibAcessoMon = ?"), { true });
        exec(QStringLiteral("UPDATE Configuracoes SET GravaEventos = ?"), { -1 });
        ASSERT_TRUE(modGlobal::CarregarTiposEventos(*ambiente->contexto).ok);
    }
    void TearDown() override
    {
        fechar();
        JanelaNoBanco::TearDown();
    }
    void fechar()
    {
        // The window ends the collection and its polling first.
        janela.reset();
        colecao = nullptr;
        if (ambiente)
            modZarvo2K::FinalizarComunicacao(*ambiente->contexto);
        sim.reset();
    }

    // Terminal 1 with these columns on the simulator program with this setup,
    // in the main window, whose collection polls it over the event library on
    // real time until it waits for a card.
    void abrir(const QString &setup, const QVariantMap &colunas)
    {
        fechar();
        for (const char *tabela : { "Zarvos", "Eventos", "TrilhaAuditoria", "Bilhetes" })
            exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(tabela)));
        sim = std::make_unique<SimProcesso>();
        ASSERT_TRUE(
            prepararSimuladorModo2(*ambiente->contexto, conexao(), *sim, terminalTcp(setup)));
        QVariantMap c = colunas;
        c.insert(QStringLiteral("EnderecoIP"), QStringLiteral("127.0.0.1"));
        c.insert(QStringLiteral("ZarvoInativo"), false);
        inserirZarvo(1, c);
        ambiente->contexto->FabricaColecao = [this](IConsoleZarvos &console) {
            auto nova = std::make_unique<COLZarvo>(*ambiente->contexto, console);
            colecao = nova.get();
            return std::unique_ptr<IColecaoZarvos>(std::move(nova));
        };
        janela = std::make_unique<frmMain>(*ambiente->contexto);
        ASSERT_NE(colecao, nullptr);
        colecao->IniciaPolling();
        ASSERT_TRUE(chegou(zarvo(), estEsperaCartao));
    }
    CZarvo &zarvo() const { return colecao->Item(1); }

    // The terminal's release node in the tree whose tag is given.
    QTreeWidgetItem *no(const QString &tag) const
    {
        QTreeWidgetItem *terminal = janela->tvwZarvos->topLevelItem(0);
        for (int i = 0; terminal && i < terminal->childCount(); ++i)
            if (terminal->child(i)->data(0, frmMain::PapelTag).toString() == tag)
                return terminal->child(i);
        return nullptr;
    }

    // Every frame the simulated terminal took so far.
    int quadros() { return sim->controle(QStringLiteral("log 1 count")).mid(3).toInt(); }
    // The command codes of the frames it took since `inicio` frames.
    std::vector<quint8> comandosDesde(int inicio)
    {
        const int novos = quadros() - inicio;
        const QStringList log = sim->controle(QStringLiteral("log 1"))
                                    .mid(3)
                                    .split(QLatin1Char(' '), Qt::SkipEmptyParts);
        std::vector<quint8> r;
        for (qsizetype i = std::max<qsizetype>(0, log.size() - novos); i < log.size(); ++i) {
            const QStringList campos = log[i].split(QLatin1Char(':'));
            if (campos.value(0) == QLatin1String("command"))
                r.push_back(quint8(campos.value(1).toUInt()));
        }
        return r;
    }
    // The Eventos rows of terminal 1, their types in order.
    std::vector<qint32> linhas()
    {
        std::vector<qint32> r;
        platform::database::Registros q = conexao().consultar(
            QStringLiteral("SELECT Tipo FROM Eventos WHERE nZarvo = ? ORDER BY Codigo"), { 1 });
        EXPECT_TRUE(q.ok());
        for (q.primeiro(); !q.eof(); q.proximo())
            r.push_back(q.valor(0).toInt());
        return r;
    }
    QStringList trilha()
    {
        QStringList r;
        platform::database::Registros q = conexao().consultar(
            QStringLiteral("SELECT DescAlt FROM TrilhaAuditoria WHERE TpEvento = ? ORDER BY "
                           "IDAuditoria"),
            { QStringLiteral("LIB_MONITORAMENTO") });
        EXPECT_TRUE(q.ok());
        for (q.primeiro(); !q.eof(); q.proximo())
            r << q.texto(QStringLiteral("DescAlt"));
        return r;
    }
    // `parte` appears in `todos` in this order, other codes between.
    static bool emOrdem(const std::vector<quint8> &todos, const std::vector<quint8> &parte)
    {
        auto it = todos.begin();
        for (const quint8 c : parte) {
            it = std::find(it, todos.end(), c);
            if (it == todos.end())
                return false;
            ++it;
        }
        return true;
    }
    static std::string texto(const std::vector<quint8> &comandos)
    {
        std::string s;
        for (const quint8 c : comandos)
            s += std::to_string(c) + ' ';
        return s;
    }

    std::shared_ptr<EmailGravado> email;
    std::unique_ptr<SimProcesso> sim;
    COLZarvo *colecao = nullptr;
    std::unique_ptr<frmMain> janela;
};

// Each release clicked in the tree: the frames that reach the terminal, the
// state the engine takes up once the terminal acknowledged them, the row and
// the audit entry; then the engine carries the terminal through what the
// release set off (the turnstile's turn, the walking door) back to the card
// wait, recording no passage.
TEST_P(LiberacaoEventos, EachReleaseClickedInTheTreeReachesTheTerminalAndTheEngineCarriesOn)
{
    const auto sensor1 = QVariantMap { { QStringLiteral("Sensor1"), 1 },
        { QStringLiteral("TempoPorta1"), 3 }, { QStringLiteral("TempoPorta1Aberta"), 10 } };
    struct Caso
    {
        const char *nome;
        QVariantMap colunas;
        QString setup;
        QString tag;
        std::vector<quint8> comandos; // in this order, from the click to the card wait
        qint32 estado;
        std::vector<qint32> linhas; // the release's row, then those of what followed
        const char *auditoria;
        qint32 girarEm = 0; // the simulated turnstile is turned once the engine waits here
    };
    const Caso casos[] = {
        { "turnstile", { { QStringLiteral("Catraca"), true } },
            QStringLiteral("turnstile 1 auto 66 500"), QStringLiteral("C"),
            { LiberaCatracaV5, Mensagem }, estDefineEstadosValidaAcesso, { 13 },
            "Lib.Catraca,Zarvo1 - MON" },
        { "tourniquet", { { QStringLiteral("Torniquete"), true } },
            QStringLiteral("turnstile 1 off"), QStringLiteral("T"),
            { Mensagem, AcionaRele1, AcionaRele2, BipCurto, LigaLedVerde },
            EstLiberaTorniqueteManualRele1, { 36 }, "Lib.Catraca,Zarvo1 - MON",
            estEsperaGiroCatraca },
        { "barrier", { { QStringLiteral("ColetorUrna"), true } }, QStringLiteral("urn 1 nofall"),
            QStringLiteral("CAN"), { AcionaRele1, Mensagem, ConfigEntrada },
            EstBipCurtoCancelaManual, { 24 }, "Lib.Cancela,Zarvo1 - MON" },
        { "door 1 with a sensor", sensor1, QStringLiteral("walk 1 1 open 500 close 800"),
            QStringLiteral("1"), { AcionaRele1, BipCurto, ConfigEntrada, Mensagem, DesativaRele1 },
            estEsperaAbrirPorta, { 9, 5, 6 }, "Lib.Port1,Zarvo1 - MON" },
        { "door 1 without a sensor", {}, QStringLiteral("walk 1 1 never"), QStringLiteral("1"),
            { AcionaRele1, BipCurto, ConfigEntrada }, estEnviaConfigEntrada, { 9 },
            "Lib.Port1,Zarvo1 - MON" },
        { "door 2 of two, with a sensor",
            { { QStringLiteral("Leitor2Habilitado"), true }, { QStringLiteral("Leitor2Porta"), 2 },
                { QStringLiteral("Sensor2"), 2 }, { QStringLiteral("TempoPorta2"), 3 },
                { QStringLiteral("TempoPorta2Aberta"), 10 } },
            QStringLiteral("walk 1 2 open 500 close 800"), QStringLiteral("2"),
            { AcionaRele2, BipCurto, ConfigEntrada, Mensagem, DesativaRele2 }, estEsperaAbrirPorta,
            { 9, 5, 6 }, "Lib.Port2,Zarvo1 - MON" },
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        abrir(c.setup, c.colunas);
        if (HasFatalFailure())
            return;
        CZarvo &z = zarvo();
        ASSERT_GE(z.Biometria().VersaoSuperior, 5) << "the terminal beeps on a release itself";
        QTreeWidgetItem *item = no(c.tag);
        ASSERT_NE(item, nullptr);
        const int antes = quadros();
        janela->tvwZarvos_NodeClick(item);
        // Entered at once: the terminal does not wait for acknowledgements
        // that came while the release paused.
        EXPECT_EQ(z.EstadoAtual(), c.estado);
        EXPECT_EQ(z.ProximoEstadoTCPOK(), c.estado);
        EXPECT_EQ(linhas(), std::vector<qint32> { c.linhas.front() });
        EXPECT_EQ(trilha(), QStringList { QString::fromLatin1(c.auditoria) });
        // The terminal is no longer idle: a second click releases nothing.
        janela->tvwZarvos_NodeClick(item);
        EXPECT_EQ(linhas().size(), 1u);
        bool girou = false;
        const bool fim = esperar(
            [&] {
                if (c.girarEm != 0 && !girou && z.EstadoAtual() == c.girarEm)
                    girou = sim->controle(QStringLiteral("turn 1 66")) == QLatin1String("OK");
                return z.EstadoAtual() == estEsperaCartao && linhas() == c.linhas;
            },
            30000);
        EXPECT_TRUE(fim) << "state " << z.EstadoAtual() << ", rows " << linhas().size();
        const std::vector<quint8> comandos = comandosDesde(antes);
        EXPECT_TRUE(emOrdem(comandos, c.comandos)) << texto(comandos);
        EXPECT_EQ(c.girarEm != 0, girou);
        EXPECT_FALSE(z.LiberarDiretoAtivo());
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Bilhetes")).toInt(), 0);
        EXPECT_EQ(trilha().size(), 1);
    }
}

PORTARIS_AMBOS_MOTORES(LiberacaoEventos);

} // namespace
