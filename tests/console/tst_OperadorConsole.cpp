// The operator's side of the monitor's console, offscreen, on both engines:
// the manual releases and the menu commands against the simulator's
// terminals, the photo places and the photo window, the offline-list
// sending in modes 0 and 1, and the about box.

#include "../motor/ConsoleGravada.h"
#include "../terminal/AjusteConfiguracao.h"
#include "ColecaoRoteiro.h"
#include "JanelaNoBanco.h"
#include "PessoaOnlineTeste.h"

#include "comum/modGlobalTabelas.h"
#include "console/ComandosOperador.h"
#include "console/EnvioListas.h"
#include "console/FotosExibidas.h"
#include "console/LiberacoesManuais.h"
#include "motor/CargaTabelas.h"
#include "terminal/ComandosZarvo.h"
#include <frmAtualizaLista.h>
#include <frmFoto.h>
#include <frmMain.h>
#include <frmSobre.h>

#include <modInternacional.h>
#include <modRegistry.h>

#include <QAction>
#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTreeWidget>

namespace {

using namespace ComandoZarvo;

// The picture lives only in memory and the bytes returned go straight into the Foto column. JPG is
// lossy, so a colour read back is near the one given and not equal to it; checks on it need a
// threshold.
QByteArray jpeg(QColor cor)
{
    QImage imagem(16, 12, QImage::Format_RGB32);
    imagem.fill(cor);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    imagem.save(&buffer, "JPG");
    return bytes;
}

// Tests drive the engine's collection directly or hand its terminals to a main window through
// principal. The usual order is simular for the mode, carregar for the terminals,
// esquecerRecebidos, then the action under test, so that recebidos holds just the frames of that
// action.
class Operador : public JanelaNoBanco
{
protected:
    void SetUp() override
    {
        JanelaNoBanco::SetUp();
        // A skip or a fatal failure in the base SetUp returns from that function only and not from
        // this one. Without this check the UPDATE below would run against a database that may not
        // have been set up.
        if (IsSkipped() || HasFatalFailure())
            return;
        auditar(true);
    }
    void TearDown() override
    {
        // The fixture's members are destroyed only after TearDown has returned. Clearing here
        // makes the terminals go first, while what the base class is about to take down still
        // exists.
        colecao.zarvos.clear();
        JanelaNoBanco::TearDown();
    }

    void auditar(bool ligado)
    {
        // There is no WHERE, so the switch is set on whatever row Auditoria holds. SetUp turns it
        // on for each test, and a test that wants a silent trail turns it off itself.
        exec(QStringLiteral("UPDATE Auditoria SET LibAcessoMon = ?"), { ligado });
    }
    // Terminals from the database, in the collection in this order, their
    // twins answering; each waits for a card.
    void carregar(std::initializer_list<quint8> numeros)
    {
        // The row is inserted only when it is missing, so a test may call this again for the same
        // numbers, as the loops over the modes do. The order of the list fixes the positions that
        // Item uses later.
        for (const quint8 n : numeros) {
            if (valor(QStringLiteral("SELECT COUNT(*) FROM Zarvos WHERE Numero = ?"), { n }).toInt()
                == 0)
                inserirZarvo(n);
            colecao.zarvos.push_back(criar(n));
            // The state is set by hand, so a test starts from an idle terminal without first
            // running the engine through its start-up states.
            colecao.zarvos.back()->setEstadoAtual(estEsperaCartao);
        }
    }
    std::vector<QString> trilha(const QString &tipo)
    {
        // Entries come back in the order of IDAuditoria, so back() is the newest one. Tests
        // compare the whole vector, which also catches an entry too many.
        std::vector<QString> r;
        platform::database::Registros q = conexao().consultar(
            QStringLiteral("SELECT DescAlt FROM TrilhaAuditoria WHERE TpEvento = ? "
                           "ORDER BY IDAuditoria"),
            { tipo });
        // An ASSERT cannot be used here, because it returns without a value and this function
        // returns a vector. On a failed query the test is marked as failed and goes on.
        EXPECT_TRUE(q.ok());
        for (q.primeiro(); !q.eof(); q.proximo())
            r.push_back(q.texto(QStringLiteral("DescAlt")));
        return r;
    }
    std::vector<quint8> recebidos(quint16 numero) { return ambiente->comandosRecebidos(numero); }
    // Takes the terminal's number and not its position in the collection, like recebidos. Call it
    // after the preparation and just before the action, or frames from the set-up count as the
    // action's own.
    void esquecerRecebidos(quint16 numero) { ambiente->terminal(numero).log.clear(); }
    static bool contem(const std::vector<quint8> &comandos, quint8 codigo)
    {
        return std::find(comandos.begin(), comandos.end(), codigo) != comandos.end();
    }
    static QString texto(qint32 id) { return modInternacional::CarregarTexto(id); }
    // An employee (tipo 0) or a visitor (1) with a card unless it is empty.
    qint32 pessoa(int tipo, const QString &nome, const QString &cartao)
    {
        exec(QStringLiteral("INSERT INTO Pessoas (Tipo) VALUES (?)"), { tipo });
        // The key of the row just inserted is read back as the highest one, which holds as long as
        // keys grow and nobody else inserts between the two statements.
        const qint32 p = valor(QStringLiteral("SELECT MAX(COD_PESSOA) FROM Pessoas")).toInt();
        exec(QStringLiteral("INSERT INTO %1 (COD_PESSOA, Nome) VALUES (?, ?)")
                 .arg(tipo == 0 ? QStringLiteral("Funcionarios") : QStringLiteral("Visitantes")),
            { p, nome });
        // The same text serves as card number and as bar code. With an empty cartao no row is
        // written, which gives a person without a card.
        if (!cartao.isEmpty())
            exec(QStringLiteral("INSERT INTO Cartoes (NUM_CARTAO, CodigoDeBarras, COD_PESSOA, "
                                "Offline) VALUES (?, ?, ?, ?)"),
                { cartao, cartao, p, false });
        return p;
    }
    void fotoDe(qint32 p, bool padrao, QColor cor)
    {
        // The default photo gets sequence 1 and the other one sequence 2, so one call of each kind
        // gives a person two rows that differ in Sequencia.
        exec(QStringLiteral("INSERT INTO Fotos (COD_PESSOA, Sequencia, Foto, Padrao) VALUES "
                            "(?, ?, ?, ?)"),
            { p, padrao ? 1 : 2, jpeg(cor), padrao });
    }
    // The main window on the collection of carregar.
    std::unique_ptr<frmMain> principal()
    {
        // The terminals can only be moved, and a lambda that held them directly could not be
        // copied into the factory; the shared pointer makes it copyable. Only the pointers move,
        // so a CZarvo reference taken before this call stays valid, while colecao itself is left
        // empty. The factory can hand them out once: a second call would give an empty collection.
        auto pendentes
            = std::make_shared<std::vector<std::unique_ptr<CZarvo>>>(std::move(colecao.zarvos));
        ambiente->contexto->FabricaColecao = [pendentes](IConsoleZarvos &) {
            auto c = std::make_unique<ColecaoRoteiro>();
            c->zarvos = std::move(*pendentes);
            return std::unique_ptr<IColecaoZarvos>(std::move(c));
        };
        // The event types are loaded before the window is built, since the window shows events by
        // their descriptions.
        EXPECT_TRUE(modGlobal::CarregarTiposEventos(*ambiente->contexto).ok);
        return std::make_unique<frmMain>(*ambiente->contexto);
    }

    ColecaoRoteiro colecao;
    ConsoleGravada console;
};

// Every release, in modes 0 and 1: the frames it sends, the state the
// engine carries on from, the event row and the audit entry, which names
// the terminal's position in the collection.
TEST_P(Operador, EachReleaseSendsItsFramesAndLeavesItsStateRowAndAudit)
{
    // One row per release: montar changes the terminal's settings before the call, comando is a
    // frame that must be among those sent, estado the state left behind, tipo the event row's type
    // and auditoria the exact trail text.
    struct Caso
    {
        const char *nome;
        MetodoLiberacao metodo;
        quint8 rele;
        std::function<void(CZarvo &)> montar;
        quint8 comando;
        qint32 estado;
        qint32 tipo;
        const char *auditoria;
    };
    const auto nada = [](CZarvo &) {
    };
    // Two numbers name the same terminal here. With 3 and 7 loaded, the target is position 2, so
    // the trail says Zarvo2 while the event row carries 7.
    const Caso casos[] = {
        { "turnstile", MetodoLiberacao::LiberarCatraca, 0, nada, LiberaCatracaAmbos,
            estDefineEstadosValidaAcesso, 13, "Lib.Catraca,Zarvo2 - MON" },
        { "barrier", MetodoLiberacao::LiberarCancela, 0, nada, AcionaRele1,
            EstBipCurtoCancelaManual, 24, "Lib.Cancela,Zarvo2 - MON" },
        { "tourniquet", MetodoLiberacao::LiberarTorniquete, 0, nada, BipCurto,
            EstLiberaTorniqueteManualRele1, 36, "Lib.Catraca,Zarvo2 - MON" },
        { "door 1 with a sensor", MetodoLiberacao::LiberarPorta1, 2,
            [](CZarvo &z) {
                ajustarConfiguracao(z, [&](ConfiguracaoZarvo &conf) {
                    // Door 1 is put on relay 2 so that door and relay differ. The frame must then
                    // be AcionaRele2 while the door remembered is still 1, which shows up any
                    // mix-up of the two.
                    conf.Porta1Rele = 2;
                    conf.Porta1Sensor = 8;
                });
            },
            AcionaRele2, estEsperaAbrirPorta, 9, "Lib.Port1,Zarvo2 - MON" },
        { "door 1 without a sensor", MetodoLiberacao::LiberarPorta1, 1,
            [](CZarvo &z) {
                ajustarConfiguracao(z, [&](ConfiguracaoZarvo &conf) {
                    conf.Porta1Rele = 1;
                    // Sensor 0 means none: with nothing to report the opening, the expected state
                    // is estEnviaConfigEntrada instead of estEsperaAbrirPorta.
                    conf.Porta1Sensor = 0;
                });
            },
            AcionaRele1, estEnviaConfigEntrada, 9, "Lib.Port1,Zarvo2 - MON" },
        { "door 2 with a sensor", MetodoLiberacao::LiberarPorta2, 2,
            [](CZarvo &z) {
                ajustarConfiguracao(z, [&](ConfiguracaoZarvo &conf) {
                    conf.Porta2Rele = 2;
                    conf.Porta2Sensor = 9;
                });
            },
            AcionaRele2, estEsperaAbrirPorta, 9, "Lib.Port2,Zarvo2 - MON" },
    };
    for (const qint32 modo : { 0, 1 }) {
        // The mode is chosen before carregar, so the terminals of the cases below are created
        // under it.
        ambiente->simular(modo);
        for (const Caso &c : casos) {
            SCOPED_TRACE(testing::Message() << c.nome << ", mode " << modo);
            // Trail, terminals and console rows are emptied for each case, because the checks
            // below expect exactly one row and one entry. Left-overs from the case before would
            // break them.
            exec(QStringLiteral("DELETE FROM TrilhaAuditoria"));
            colecao.zarvos.clear();
            console.linhas.clear();
            carregar({ 3, 7 });
            // Item counts from 1, so position 2 is terminal 7. The helpers recebidos and
            // esquecerRecebidos take the number 7 instead.
            CZarvo &z = colecao.Item(2);
            c.montar(z);
            esquecerRecebidos(7);
            LiberacoesManuais liberacoes(*ambiente->contexto, colecao, console);
            EXPECT_TRUE(liberacoes.Executar({ c.metodo, 2, c.rele }));
            const std::vector<quint8> comandos = recebidos(7);
            EXPECT_TRUE(contem(comandos, c.comando));
            // The neighbour at position 1 may have received other frames, but not the release.
            // This catches a release sent to the wrong position.
            EXPECT_TRUE(recebidos(3).empty() || !contem(recebidos(3), c.comando));
            EXPECT_EQ(z.EstadoAtual(), c.estado);
            EXPECT_EQ(z.ProximoEstadoTCPOK(), c.estado);
            ASSERT_EQ(console.linhas.size(), 1u);
            EXPECT_EQ(console.linhas[0].tipo, c.tipo);
            EXPECT_EQ(console.linhas[0].zarvo, 7);
            EXPECT_EQ(trilha(QStringLiteral("LIB_MONITORAMENTO")),
                std::vector<QString> { QString::fromLatin1(c.auditoria) });
            // Only the two cases with a sensor reach this state. PortaAcionadaATM must hold the
            // door, 1 or 2, whatever relay was used, and a message frame must have gone out as
            // well.
            if (c.estado == estEsperaAbrirPorta) {
                EXPECT_EQ(z.Portas().PortaAcionadaATM,
                    c.metodo == MetodoLiberacao::LiberarPorta1 ? 1 : 2);
                EXPECT_TRUE(z.LiberarDiretoAtivo());
                EXPECT_TRUE(contem(comandos, Mensagem));
            }
        }
    }
}

// A terminal that is not idle gets no frame, no row and no entry; nor does a
// release whose command the terminal did not take. A blocked door takes the
// relay command and nothing more, and the trail says so.
TEST_P(Operador, ABusyOrSilentTerminalIsNotReleasedAndNothingIsAudited)
{
    carregar({ 4 });
    CZarvo &z = colecao.Item(1);
    ajustarConfiguracao(z, [&](ConfiguracaoZarvo &conf) {
        conf.Porta1Rele = 1;
        conf.Porta2Rele = 2;
    });
    LiberacoesManuais liberacoes(*ambiente->contexto, colecao, console);
    const MetodoLiberacao metodos[] = { MetodoLiberacao::LiberarCatraca,
        MetodoLiberacao::LiberarCancela, MetodoLiberacao::LiberarTorniquete,
        MetodoLiberacao::LiberarPorta1, MetodoLiberacao::LiberarPorta2 };
    // Three ways of not being idle. The last pair has the idle state but the template flag set, so
    // the flag alone must be enough to refuse a release.
    const auto ocupados = { std::pair { estEnviaConfiguracao, false },
        std::pair { estEsperaFecharPorta, false }, std::pair { estEsperaCartao, true } };
    for (const auto &[estado, templates] : ocupados) {
        for (const MetodoLiberacao m : metodos) {
            SCOPED_TRACE(testing::Message() << "state " << estado << ", method " << int(m));
            // State and flag are set again for each method, so every one of the 15 combinations
            // starts from the same point even if an earlier one had wrongly changed it.
            z.setEstadoAtual(estado);
            z.setProcessandoTemplatesOnline(templates);
            esquecerRecebidos(4);
            EXPECT_FALSE(
                liberacoes.Executar({ m, 1, quint8(m == MetodoLiberacao::LiberarPorta2 ? 2 : 1) }));
            EXPECT_TRUE(recebidos(4).empty());
            EXPECT_EQ(z.EstadoAtual(), estado);
        }
    }
    z.setProcessandoTemplatesOnline(false);
    z.setEstadoAtual(estEsperaCartao);
    // From here the terminal is idle but gives no answer. The command fails, so the state must
    // stay estEsperaCartao, and the next method in the loop then starts idle too.
    ambiente->terminal(4).falhas.silencio = true;
    for (const MetodoLiberacao m : { MetodoLiberacao::LiberarCatraca,
             MetodoLiberacao::LiberarCancela, MetodoLiberacao::LiberarPorta1 }) {
        SCOPED_TRACE(int(m));
        EXPECT_FALSE(liberacoes.Executar({ m, 1, 1 }));
        EXPECT_EQ(z.EstadoAtual(), estEsperaCartao);
    }
    // Checked once after both loops: the 15 refusals and the 3 unanswered commands together must
    // have left no row and no entry.
    EXPECT_TRUE(console.linhas.empty());
    EXPECT_TRUE(trilha(QStringLiteral("LIB_MONITORAMENTO")).empty());

    ambiente->terminal(4).falhas.silencio = false;
    // The return value is still true for a blocked door, so it does not tell whether the engine
    // goes on with a passage. The unchanged state and the missing event row do.
    z.Portas().ZarvoBloqueado.at(1) = true;
    esquecerRecebidos(4);
    EXPECT_TRUE(liberacoes.LiberarPorta1(1, 1));
    EXPECT_EQ(recebidos(4), std::vector<quint8> { AcionaRele1 });
    EXPECT_EQ(z.EstadoAtual(), estEsperaCartao);
    EXPECT_TRUE(console.linhas.empty());
    EXPECT_EQ(trilha(QStringLiteral("LIB_MONITORAMENTO")),
        std::vector<QString> { QStringLiteral("Lib.Port1,Zarvo1 - MON") });

    // With the audit off the release works the same and writes nothing.
    auditar(false);
    // The block is lifted first, so that the change of state can be seen. The trail keeps a size
    // of 1, which is the entry of the blocked door above.
    z.Portas().ZarvoBloqueado.at(1) = false;
    EXPECT_TRUE(liberacoes.LiberarCatraca(1));
    EXPECT_EQ(z.EstadoAtual(), estDefineEstadosValidaAcesso);
    EXPECT_EQ(trilha(QStringLiteral("LIB_MONITORAMENTO")).size(), 1u);
}

// The beep: terminals below firmware 5 over the TCP library, and every
// terminal on the serial line; none from level 5 over the TCP library.
TEST_P(Operador, OnlyTerminalsThatDoNotBeepThemselvesGetTheShortBeep)
{
    for (const qint32 modo : { 0, 1 }) {
        ambiente->simular(modo);
        // Four combinations: in mode 0 both firmware 4 and 5 get the beep, in mode 1 only firmware
        // 4 does.
        for (const quint8 versao : { 4, 5 }) {
            SCOPED_TRACE(testing::Message() << "mode " << modo << ", firmware " << int(versao));
            colecao.zarvos.clear();
            carregar({ 5 });
            CZarvo &z = colecao.Item(1);
            // The version is set after carregar and before the release, since the choice is made
            // from the terminal's own data at the time of the release.
            z.Biometria().VersaoSuperior = versao;
            esquecerRecebidos(5);
            LiberacoesManuais liberacoes(*ambiente->contexto, colecao, console);
            ASSERT_TRUE(liberacoes.LiberarTorniquete(1));
            EXPECT_EQ(contem(recebidos(5), BipCurto), modo == 0 || versao < 5);
        }
    }
}

// What a click on a tree node asks, and when it needs consent.
TEST_P(Operador, TreeNodesChooseTheirReleaseAndPasswordsAskForConsent)
{
    carregar({ 6 });
    CZarvo &z = colecao.Item(1);
    ajustarConfiguracao(z, [&](ConfiguracaoZarvo &conf) {
        conf.Porta1Rele = 1;
        conf.Porta2Rele = 2;
    });
    using P = LiberacoesManuais;
    // An empty metodo stands for a node that asks for no release at all.
    struct Caso
    {
        QString figura;
        QVariant tag;
        std::optional<MetodoLiberacao> metodo;
    };
    // Tags may be text or numbers: the number 1 and the text "2" both name a door. The last case
    // has a valid tag under another figure and must give nothing, so the tag alone does not
    // decide.
    const Caso casos[] = {
        { QStringLiteral("Porta"), QStringLiteral("C"), MetodoLiberacao::LiberarCatraca },
        { QStringLiteral("Porta"), QStringLiteral("T"), MetodoLiberacao::LiberarTorniquete },
        { QStringLiteral("Porta"), QStringLiteral("CAN"), MetodoLiberacao::LiberarCancela },
        { QStringLiteral("Porta"), 1, MetodoLiberacao::LiberarPorta1 },
        { QStringLiteral("Porta"), QStringLiteral("2"), MetodoLiberacao::LiberarPorta2 },
        { QStringLiteral("Porta"), 3, std::nullopt },
        { QStringLiteral("Porta"), QStringLiteral("X"), std::nullopt },
        { QStringLiteral("Catraca"), QStringLiteral("C"), std::nullopt },
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.tag.toString().toStdString());
        const auto pedido = P::PedidoDoNo(c.figura, c.tag, 1, z);
        // This must be an ASSERT: once both sides agree, the test of pedido below also proves that
        // c.metodo holds a value and may be dereferenced.
        ASSERT_EQ(pedido.has_value(), c.metodo.has_value());
        if (pedido) {
            EXPECT_EQ(pedido->metodo, *c.metodo);
        }
    }
    // One relay for both doors opens door 1.
    ajustarConfiguracao(z, [&](ConfiguracaoZarvo &conf) { conf.Porta2Rele = 1; });
    EXPECT_EQ(
        P::PedidoDoNo(QStringLiteral("Porta"), 1, 1, z)->metodo, MetodoLiberacao::LiberarPorta1);

    EXPECT_FALSE(P::PrecisaConsentimento(z));
    // The loop runs over pointers to the four members and switches on one at a time, then off
    // again. Any single flag must be enough, and none may hide behind another that was left on.
    for (bool ConfiguracaoZarvo::*senha : { &ConfiguracaoZarvo::Leitor1AcessoASolicitarSenha,
             &ConfiguracaoZarvo::Leitor1LocalSolicitarSenha,
             &ConfiguracaoZarvo::Leitor2AcessoASolicitarSenha,
             &ConfiguracaoZarvo::Leitor2LocalSolicitarSenha }) {
        ajustarConfiguracao(z, [&](ConfiguracaoZarvo &conf) { conf.*senha = true; });
        EXPECT_TRUE(P::PrecisaConsentimento(z));
        ajustarConfiguracao(z, [&](ConfiguracaoZarvo &conf) { conf.*senha = false; });
    }
}

// The maintenance request: only with every terminal at rest and every
// biometric board known; a biometric terminal at rest without its model is
// sent back to its configuration. An invalid biometric type stops it too.
TEST_P(Operador, TemplateMaintenanceWaitsForIdleTerminalsWithKnownBoards)
{
    carregar({ 3, 4 });
    ContextoMonitor &c = *ambiente->contexto;
    CZarvo &bio = colecao.Item(2);
    // Only position 2, terminal 4, has biometrics. Position 1 is made busy first, to see that the
    // loop does not reach the second terminal.
    ajustarConfiguracao(bio, [&](ConfiguracaoZarvo &conf) { conf.UsaBiometria = true; });
    colecao.Item(1).setEstadoAtual(estEsperaFecharPorta);
    auto r = ComandosOperador::ManutencaoTemplates(c, &colecao, false);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->texto, 3609);
    EXPECT_EQ(bio.EstadoAtual(), estEsperaCartao) << "the loop stops at the first busy one";
    EXPECT_FALSE(colecao.manutencao);

    // Now both are at rest but the model of terminal 4 is unknown. The answer is the same 3609,
    // yet this time the terminal is sent to estEnviaConfiguracao.
    colecao.Item(1).setEstadoAtual(estEsperaCartao);
    r = ComandosOperador::ManutencaoTemplates(c, &colecao, false);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->texto, 3609);
    EXPECT_EQ(bio.EstadoAtual(), estEnviaConfiguracao);
    EXPECT_FALSE(colecao.manutencao);

    // The call above moved this terminal out of its idle state. Without setting it back, the next
    // call would answer 3609 again and the invalid type would never be reached.
    bio.setEstadoAtual(estEsperaCartao);
    // The model is stored under the terminal's number, 4, and not under its position, 2. The
    // blanks around the value must not keep it from counting as known.
    c.Conhecidos().DefinirModeloBio(4, QStringLiteral(" 64 "));
    r = ComandosOperador::ManutencaoTemplates(c, &colecao, true);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->texto, 3610);
    EXPECT_FALSE(colecao.manutencao);

    // No result means that the request was accepted: there is no refusal to show and the
    // collection's maintenance flag is set. A result always came with the flag still off in the
    // calls above.
    EXPECT_FALSE(ComandosOperador::ManutencaoTemplates(c, &colecao, false));
    EXPECT_TRUE(colecao.manutencao);
}

// The reset acts in states 27, 0 and 44 only, and its trail entry says
// whether the settings were read again.
TEST_P(Operador, AResetActsOnlyAtRestAndIsAudited)
{
    carregar({ 3 });
    CZarvo &z = colecao.Item(1);
    for (const qint32 estado :
        { estEnviaConfiguracao, estEsperaAbrirPorta, estDefineEstadosValidaAcesso }) {
        // A refused reset leaves the state alone and writes no entry, which the empty trail after
        // the loop confirms.
        z.setEstadoAtual(estado);
        EXPECT_FALSE(ComandosOperador::ReiniciarZarvo(*ambiente->contexto, z).executado);
        EXPECT_EQ(z.EstadoAtual(), estado);
    }
    EXPECT_TRUE(trilha(QStringLiteral("ZARVOS")).empty());
    for (const qint32 estado :
        { estEsperaCartao, estEsperandoEventoZarvoTCPLib, estEsperaFecharPorta }) {
        z.setEstadoAtual(estado);
        const auto r = ComandosOperador::ReiniciarZarvo(*ambiente->contexto, z);
        EXPECT_TRUE(r.executado && r.reiniciado) << estado;
        EXPECT_EQ(z.EstadoAtual(), estEnviaConfiguracao);
    }
    // Three identical entries, one for each state at rest. The three refusals before them added
    // none.
    EXPECT_EQ(
        trilha(QStringLiteral("ZARVOS")), std::vector<QString>(3, QStringLiteral("Reset ZARVO:3")));

    // With its row gone the terminal's settings cannot be read again. The command still counts as
    // carried out, but not as a restart: the state stays idle and the trail entry ends in FALHOU.
    exec(QStringLiteral("DELETE FROM Zarvos WHERE Numero = ?"), { 3 });
    z.setEstadoAtual(estEsperaCartao);
    const auto r = ComandosOperador::ReiniciarZarvo(*ambiente->contexto, z);
    EXPECT_TRUE(r.executado);
    EXPECT_FALSE(r.reiniciado);
    EXPECT_EQ(z.EstadoAtual(), estEsperaCartao);
    EXPECT_EQ(trilha(QStringLiteral("ZARVOS")).back(), QStringLiteral("Reset ZARVO:3 - FALHOU"));
}

// The list and clock commands and their status texts.
TEST_P(Operador, ListAndClockCommandsSetTheirRequestsAndStatus)
{
    ContextoMonitor &c = *ambiente->contexto;
    // The collection is still empty at this point, and both commands must answer with a status
    // text instead of failing.
    auto r = ComandosOperador::EnviarListas(c, &colecao);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->texto, 1219);
    r = ComandosOperador::SincronizarRelogios(c, &colecao);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->texto, 1265);

    carregar({ 3, 4 });
    // With the setting at 0 the command only reports 1263. With 1 it sets atualizarLista and
    // leaves the sending to the engine, so no list frame is expected here.
    exec(QStringLiteral("UPDATE Configuracoes SET ListaOffline = 0"));
    r = ComandosOperador::EnviarListas(c, &colecao);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->texto, 1263);
    EXPECT_FALSE(colecao.atualizarLista);
    exec(QStringLiteral("UPDATE Configuracoes SET ListaOffline = 1"));
    r = ComandosOperador::EnviarListas(c, &colecao);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->texto, 1264);
    EXPECT_FALSE(r->timer) << "kept until the engine sends the lists";
    EXPECT_TRUE(colecao.atualizarLista);

    // Terminal 4 is taken out of its idle state, so only terminal 3 gets the clock, and its own
    // state does not change by it.
    colecao.Item(2).setEstadoAtual(estEsperaFecharPorta);
    esquecerRecebidos(3);
    esquecerRecebidos(4);
    EXPECT_TRUE(ComandosOperador::SincronizarRelogios(c, &colecao));
    EXPECT_FALSE(recebidos(3).empty());
    EXPECT_TRUE(recebidos(4).empty());
    EXPECT_EQ(colecao.Item(1).EstadoAtual(), estEsperaCartao);

    // Mode 2 while the maintenance holds the event library: nothing at all.
    c.DefinirLinha({ .Comunicacao = ContextoMonitor::ComunicacaoTCPLib });
    // The flag is still set from the accepted request above. It is cleared so that the last check
    // can show that the refused command did not set it.
    colecao.atualizarLista = false;
    EXPECT_FALSE(ComandosOperador::EnviarListas(c, &colecao));
    EXPECT_FALSE(ComandosOperador::SincronizarRelogios(c, &colecao));
    EXPECT_FALSE(colecao.atualizarLista);
}

// The offline lists, one terminal after the other, in modes 0 and 1: a
// cancel while the second of five is served finishes it and stops; two
// failures give two messages, each naming its terminal.
TEST_P(Operador, TheListSendingServesInTurnCancelsBetweenTerminalsAndNamesFailures)
{
    for (const qint32 modo : { 0, 1 }) {
        SCOPED_TRACE(testing::Message() << "mode " << modo);
        ambiente->simular(modo);
        colecao.zarvos.clear();
        carregar({ 1, 2, 3, 4, 5 });
        // The messages of the earlier mode are dropped. Without this, the two failures of mode 0
        // would still be there when mode 1 expects none.
        ambiente->caixa->pedidos.clear();
        // Declared before it is built because the callback captures the variable by reference and
        // calls Cancelar on it. That works only once the assignment is complete, so the callback
        // must not run before Executar.
        std::unique_ptr<EnvioListas> envio;
        QStringList textos;
        envio = std::make_unique<EnvioListas>(*ambiente->contexto, colecao, [&](const QString &t) {
            textos << t;
            if (t == texto(205) + QStringLiteral("2"))
                envio->Cancelar();
        });
        envio->Executar();
        // The cancel arrives with the status text of terminal 2, while that terminal is being
        // served. It is finished and counted, and 3 to 5 are left out; the blocks checked below
        // show the same from the terminals' side.
        EXPECT_EQ(envio->Servidos(), (std::vector<qint32> { 1, 2 }));
        EXPECT_TRUE(envio->Falhas().empty());
        EXPECT_EQ(textos.mid(0, 2), (QStringList { texto(203), texto(204) }));
        EXPECT_TRUE(textos.contains(texto(202)));
        EXPECT_FALSE(ambiente->bloco(2, ListaOffline).isEmpty());
        EXPECT_TRUE(ambiente->bloco(3, ListaOffline).isEmpty());
        EXPECT_TRUE(ambiente->caixa->pedidos.empty());

        for (const quint16 n : { 3, 5 })
            ambiente->terminal(n).falhas.silencio = true;
        // An empty callback is allowed; the sending then reports no progress texts. Terminals 3
        // and 5 count as served although they fail, so Servidos has 5 entries and Falhas the two.
        EnvioListas tudo(*ambiente->contexto, colecao, {});
        tudo.Executar();
        EXPECT_EQ(tudo.Servidos().size(), 5u);
        EXPECT_EQ(tudo.Falhas(), (std::vector<qint32> { 3, 5 }));
        ASSERT_EQ(ambiente->caixa->pedidos.size(), 2u);
        EXPECT_EQ(
            ambiente->caixa->pedidos[0].texto, QStringLiteral("Erro comunicando com o Zarvo 3!"));
        EXPECT_EQ(
            ambiente->caixa->pedidos[1].texto, QStringLiteral("Erro comunicando com o Zarvo 5!"));
        for (const quint16 n : { 3, 5 })
            ambiente->terminal(n).falhas.silencio = false;
    }
}

// The window sends as soon as it is up, says whom it serves and closes
// itself.
TEST_P(Operador, TheListWindowSendsOnOpeningAndClosesItself)
{
    carregar({ 1, 2 });
    frmAtualizaLista janela(*ambiente->contexto);
    janela.SetZarvos(colecao);
    EXPECT_EQ(janela.windowTitle(), texto(201));
    EXPECT_EQ(janela.cmdCancel->text(), texto(3));
    // exec returns only when the dialog closes. No button is pressed here, so the test gets past
    // this line only because the window closes itself after the sending.
    janela.exec();
    ASSERT_TRUE(janela.Envio());
    EXPECT_EQ(janela.Envio()->Servidos(), (std::vector<qint32> { 1, 2 }));
    EXPECT_EQ(janela.lblProgresso->text(), texto(205) + QStringLiteral("2"));
    EXPECT_FALSE(ambiente->bloco(1, ListaOffline).isEmpty());
}

// A clock that lets a silent terminal connect after some seconds.
class RelogioConexao final : public IRelogioZarvo
{
public:
    // Simulated milliseconds, moved on by aguardar alone. The test waits no real time, and a loop
    // that never calls aguardar would see the clock stand still.
    qint64 agoraTick = 1000;
    qint64 conectaEm = -1; // tick; -1 never
    // Not owned. While it is null, waiting only moves the clock.
    SimTerminal *terminal = nullptr;
    qint64 tick() override { return agoraTick; }
    QDateTime agora() override { return QDateTime(QDate(2026, 12, 31), QTime(12, 0)); }
    // Each wait adds its milliseconds and then looks whether the moment of connecting has come.
    // With conectaEm at 5000 and the clock at 4900, a wait of 200 ends the silence.
    void aguardar(int ms) override
    {
        agoraTick += ms;
        if (terminal && conectaEm >= 0 && agoraTick >= conectaEm)
            terminal->falhas.silencio = false;
    }
    void processarEventos() override { }
};

// In mode 1 a disconnected terminal is pinged and waited for at most 20
// seconds, less when it connects; in mode 0 nobody is pinged.
TEST_P(Operador, InModeOneADisconnectedTerminalIsPingedAndWaitedForAtMostTwentySeconds)
{
    auto relogio = std::make_shared<RelogioConexao>();
    // The clock is replaced before the terminal is created. The test keeps its own shared pointer,
    // to read the time and to set the moment of connecting.
    ambiente->contexto->DefinirRelogio(relogio);
    ambiente->simular(1);
    carregar({ 8 });
    relogio->terminal = &ambiente->terminal(8);
    relogio->terminal->falhas.silencio = true;
    ambiente->caixa->pedidos.clear();
    qint64 inicio = relogio->agoraTick;
    EnvioListas(*ambiente->contexto, colecao, {}).Executar();
    // The bounds cover the whole run in simulated time: the wait for the connection and the
    // attempt that fails after it. The upper bound catches a wait that does not end.
    EXPECT_GE(relogio->agoraTick - inicio, 21000);
    EXPECT_LT(relogio->agoraTick - inicio, 60000);
    EXPECT_EQ(ambiente->caixa->pedidos.size(), 1u) << "tried all the same, and failed";

    // The terminal now answers 3 seconds into the second run. If the first run ended at tick
    // 25000, it connects at 28000 and the lists must be through before 30000, far short of the
    // full wait.
    relogio->conectaEm = relogio->agoraTick + 3000;
    esquecerRecebidos(8);
    inicio = relogio->agoraTick;
    EnvioListas(*ambiente->contexto, colecao, {}).Executar();
    EXPECT_LT(relogio->agoraTick - inicio, 5000);
    EXPECT_FALSE(ambiente->bloco(8, ListaOffline).isEmpty());

    ambiente->simular(0);
    esquecerRecebidos(8);
    EnvioListas(*ambiente->contexto, colecao, {}).Executar();
    EXPECT_FALSE(contem(recebidos(8), Ping));
}

// The four places: a fifth photo drops place 0, the newest card is not
// shown twice while a place is free, a photo leaves at the sixth tick.
TEST(FotosExibidas, PlacesFillDropTheOldestAndExpireAtTheSixthTick)
{
    FotosExibidas f;
    const auto foto = [](const char *nome, const char *cartao) {
        return FotosExibidas::FotoPessoa { QString::fromLatin1(nome), QString::fromLatin1(cartao),
            QByteArray() };
    };
    // Incluir returns the place taken, or nothing when the photo is left out. Only the newest card
    // is compared: Ana's second photo in a row is dropped, but after Bia she is shown again in
    // place 2.
    EXPECT_EQ(f.Incluir(foto("Ana", "1"), QStringLiteral("Z1")), 0);
    EXPECT_EQ(f.Incluir(foto("Ana", "1"), QStringLiteral("Z1")), std::nullopt);
    EXPECT_EQ(f.Incluir(foto("Bia", "2"), QStringLiteral("Z1")), 1);
    EXPECT_EQ(f.Incluir(foto("Ana", "1"), QStringLiteral("Z2")), 2);
    EXPECT_EQ(f.Incluir(foto("Caio", "3"), QStringLiteral("Z2")), 3);
    EXPECT_EQ(f.Incluir(foto("Caio", "3"), QStringLiteral("Z3")), 3) << "all taken: shown again";
    // The full row was Ana, Bia, Ana, Caio. The fifth photo pushes out place 0 and the others move
    // down, giving Bia, Ana, Caio, Caio, the last one with Z3.
    EXPECT_EQ(f.Lugares()[0].Nome, QStringLiteral("Bia"));
    EXPECT_EQ(f.Lugares()[3].NomeZarvo, QStringLiteral("Z3"));

    FotosExibidas g;
    (void)g.Incluir(foto("Ana", "1"), QStringLiteral("Z1"));
    // Each photo counts its own ticks. Ana has 3 when Bia arrives; after 3 more Ana leaves at 6,
    // and Bia moves to place 0 with her count of 3. Tique returns true on the tick where a photo
    // goes.
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(g.Tique());
    (void)g.Incluir(foto("Bia", "2"), QStringLiteral("Z1"));
    EXPECT_FALSE(g.Tique());
    EXPECT_FALSE(g.Tique());
    EXPECT_TRUE(g.Tique()) << "Ana's sixth tick";
    EXPECT_EQ(g.Lugares()[0].Nome, QStringLiteral("Bia"));
    EXPECT_EQ(g.Lugares()[0].Segundos, 3);
    EXPECT_FALSE(g.Lugares()[1].Ocupado);
    // Bia is now the newest: not again; Ana is shown.
    EXPECT_EQ(g.Incluir(foto("Bia", "2"), QStringLiteral("Z1")), std::nullopt);
    // The newest is Bia, so Ana's card may come back at once, although it has just expired, and it
    // takes the first free place.
    EXPECT_EQ(g.Incluir(foto("Ana", "1"), QStringLiteral("Z1")), 1);
}

// The default photo of an employee and of a visitor, from JPEG rows; none
// without a card or a default photo.
TEST_P(Operador, ThePhotoWindowShowsTheDefaultPhotoOfThePersonAtTheReader)
{
    const qint32 ana = pessoa(0, QStringLiteral("Ana"), QStringLiteral("1001"));
    // Ana has a blue photo and a red default one. The high red value checked below can come only
    // from the default photo.
    fotoDe(ana, false, Qt::blue);
    fotoDe(ana, true, Qt::red);
    const qint32 vera = pessoa(1, QStringLiteral("Vera"), QStringLiteral("2002"));
    fotoDe(vera, true, Qt::green);
    const qint32 semCartao = pessoa(0, QStringLiteral("Sem"), QString());
    fotoDe(semCartao, true, Qt::red);
    const qint32 semPadrao = pessoa(0, QStringLiteral("Outra"), QStringLiteral("3003"));
    fotoDe(semPadrao, false, Qt::red);

    std::optional<FotosExibidas::FotoPessoa> f;
    ASSERT_TRUE(FotosExibidas::LerFoto(conexao(), 0, ana, f).ok());
    ASSERT_TRUE(f);
    EXPECT_EQ(f->nome, QStringLiteral("Ana"));
    EXPECT_EQ(f->cartao, QStringLiteral("1001"));
    EXPECT_EQ(QImage::fromData(f->foto).pixelColor(8, 6).red() > 200, true);
    ASSERT_TRUE(FotosExibidas::LerFoto(conexao(), 1, vera, f).ok());
    ASSERT_TRUE(f);
    EXPECT_EQ(f->nome, QStringLiteral("Vera"));
    for (const qint32 p : { semCartao, semPadrao }) {
        // f still holds Vera's photo from the call above, so an empty f shows that LerFoto clears
        // it. Having no photo is not an error: the call itself still returns ok.
        ASSERT_TRUE(FotosExibidas::LerFoto(conexao(), 0, p, f).ok());
        EXPECT_FALSE(f);
    }

    // Through the window, from the terminal's reader.
    carregar({ 3 });
    CZarvo &z = colecao.Item(1);
    ajustarConfiguracao(
        z, [&](ConfiguracaoZarvo &conf) { conf.Nome = QStringLiteral("Portaria"); });
    z.Leitura().Leitor = 1;
    auto p = std::make_shared<PessoaOnlineTeste>();
    p->codPessoa = ana;
    // The person is stored under the reader's number, so the index must match the Leitor set
    // above.
    z.Leitura().Pessoa[1] = p;
    frmFoto janela(*ambiente->contexto);
    // With ExibirFoto off the call succeeds but takes no place, so callers need not check the
    // setting first.
    ajustarConfiguracao(z, [&](ConfiguracaoZarvo &conf) { conf.ExibirFoto = false; });
    ASSERT_TRUE(janela.IncluirFoto(z).ok());
    EXPECT_FALSE(janela.Fotos().Lugares()[0].Ocupado);
    ajustarConfiguracao(z, [&](ConfiguracaoZarvo &conf) { conf.ExibirFoto = true; });
    ASSERT_TRUE(janela.IncluirFoto(z).ok());
    EXPECT_FALSE(janela.imgFoto[0]->pixmap().isNull());
    EXPECT_EQ(janela.lblPessoa[0]->text(), QStringLiteral("Ana"));
    EXPECT_EQ(janela.lblZarvo[0]->text(), QStringLiteral("Portaria"));
    // The timer's handler is called directly, so the photo expires at the sixth call without any
    // real waiting. Picture and name must both be cleared.
    for (int i = 0; i < 6; ++i)
        janela.tmrFotos_Timer();
    EXPECT_TRUE(janela.imgFoto[0]->pixmap().isNull());
    EXPECT_TRUE(janela.lblPessoa[0]->text().isEmpty());
}

// "Orientacao Foto": missing gives horizontal and writes "0", "1" vertical,
// "2" keeps the designed (vertical) layout; a double click switches.
TEST_P(Operador, ThePhotoWindowKeepsItsOrientationInTheSettingsStore)
{
    // Reads the store directly and not through the window, so the checks see what was really
    // saved.
    const auto ler = [] {
        return modRegistry::LerRegistroHKLM(
            QLatin1String(modRegistry::kChavePortaris), QStringLiteral("Orientacao Foto"));
    };
    const auto gravar = [](const QString &v) {
        ASSERT_TRUE(modRegistry::GravarRegistro(modRegistry::HKEY_LOCAL_MACHINE,
            QLatin1String(modRegistry::kChavePortaris), QStringLiteral("Orientacao Foto"), v));
    };
    {
        // No value is stored yet, so this window falls back to horizontal and writes "0". Its
        // places lie side by side, hence the comparison of x; the vertical window below compares
        // y.
        frmFoto janela(*ambiente->contexto);
        EXPECT_EQ(janela.Orientacao(), 0);
        EXPECT_GT(janela.width(), janela.height());
        EXPECT_EQ(ler(), QStringLiteral("0"));
        EXPECT_GT(janela.imgFoto[1]->x(), janela.imgFoto[0]->x());
        // The double click lands on a label inside the window and must switch the layout all the
        // same. The new value is saved at once, without waiting for the window to close.
        QTest::mouseDClick(janela.lblPessoa[2], Qt::LeftButton);
        EXPECT_EQ(janela.Orientacao(), 1);
        EXPECT_EQ(ler(), QStringLiteral("1"));
        EXPECT_GT(janela.height(), janela.width());
    }
    {
        // A new window, so its orientation can come only from the stored "1".
        frmFoto janela(*ambiente->contexto);
        EXPECT_EQ(janela.Orientacao(), 1);
        EXPECT_GT(janela.imgFoto[1]->y(), janela.imgFoto[0]->y());
    }
    gravar(QStringLiteral("2"));
    frmFoto janela(*ambiente->contexto);
    EXPECT_EQ(janela.Orientacao(), 2);
    EXPECT_GT(janela.height(), janela.width());
    EXPECT_EQ(ler(), QStringLiteral("2"));
    // A double click goes from 0 to 1, but from 2 to 0: both vertical values lead back to
    // horizontal, and 2 is not reached again by clicking.
    QTest::mouseDClick(janela.fraPrincipal, Qt::LeftButton);
    EXPECT_EQ(janela.Orientacao(), 0);
    EXPECT_GT(janela.width(), janela.height());
}

// The main window's commands: the photo entry opens and closes the window,
// its close box unticks the entry; the reset from the tree's pop-up menu.
TEST_P(Operador, TheMainWindowsCommandsWork)
{
    carregar({ 3, 4 });
    auto pendentes
        = std::make_shared<std::vector<std::unique_ptr<CZarvo>>>(std::move(colecao.zarvos));
    // Points into the collection that the window owns, so it may be used only while j exists. The
    // factory fills it in, and the ASSERT after the constructor makes sure that it was called.
    ColecaoRoteiro *roteiro = nullptr;
    ambiente->contexto->FabricaColecao = [&](IConsoleZarvos &) {
        auto c = std::make_unique<ColecaoRoteiro>();
        c->zarvos = std::move(*pendentes);
        roteiro = c.get();
        return std::unique_ptr<IColecaoZarvos>(std::move(c));
    };
    ASSERT_TRUE(modGlobal::CarregarTiposEventos(*ambiente->contexto).ok);
    frmMain j(*ambiente->contexto);
    ASSERT_NE(roteiro, nullptr);
    for (QAction *a :
        { j.miRelogios, j.miEnviaLista, j.miManutencaoTemplates, j.miFoto, j.miSobre })
        EXPECT_TRUE(a->isEnabled());

    j.miFoto->trigger();
    EXPECT_TRUE(j.JanelaFotoAberta());
    EXPECT_TRUE(j.miFoto->isChecked());
    j.miFoto->trigger();
    EXPECT_FALSE(j.JanelaFotoAberta());
    EXPECT_FALSE(j.miFoto->isChecked());
    j.miFoto->trigger();
    ASSERT_TRUE(j.JanelaFoto());
    // The window is closed from its own side here and not by the menu entry, so the entry's tick
    // has to follow the window.
    j.JanelaFoto()->close();
    EXPECT_FALSE(j.JanelaFotoAberta());
    EXPECT_FALSE(j.miFoto->isChecked());

    roteiro->Item(2).setEstadoAtual(estEsperaCartao);
    // The tree counts from 0 and the collection from 1: the top-level item 1 is Item(2), terminal
    // 4. The reset acts on the current item, so it must be selected before the trigger.
    j.tvwZarvos->setCurrentItem(j.tvwZarvos->topLevelItem(1));
    j.mnuResetaZarvos->trigger();
    EXPECT_EQ(roteiro->Item(2).EstadoAtual(), estEnviaConfiguracao);
    EXPECT_EQ(
        trilha(QStringLiteral("ZARVOS")), std::vector<QString> { QStringLiteral("Reset ZARVO:4") });
    const QString reiniciado = ambiente->contexto->TiposEventos[14].Descricao;
    ASSERT_FALSE(reiniciado.isEmpty());
    // The row may land in either list, depending on how the event type is set up, so the second
    // one is tried when the first is empty.
    QTreeWidgetItem *linha = j.lstViewEventos->topLevelItem(0);
    if (!linha)
        linha = j.lstViewAlertas->topLevelItem(0);
    ASSERT_NE(linha, nullptr);
    EXPECT_TRUE(linha->text(0).startsWith(reiniciado));

    // Terminal 4 has just been reset and is no longer at rest, so the maintenance is refused with
    // 3609 and the flag stays off.
    j.miManutencaoTemplates->trigger();
    EXPECT_EQ(j.lblStatus->text(), texto(3609));
    EXPECT_FALSE(roteiro->manutencao);
}

// The photo of a passage that waits for the operator's consent goes to the
// photo window even when it is closed: loaded hidden, it shows the photo
// when the operator opens it. The lists' own photos wait for an open window.
TEST_P(Operador, AConsentPhotoWaitsInTheHiddenPhotoWindow)
{
    const qint32 ana = pessoa(0, QStringLiteral("Ana"), QStringLiteral("1001"));
    fotoDe(ana, true, Qt::red);
    const qint32 bia = pessoa(0, QStringLiteral("Bia"), QStringLiteral("1002"));
    fotoDe(bia, true, Qt::green);
    carregar({ 3 });
    // Taken before principal moves the terminals into the window's collection. The object itself
    // does not move, so the reference serves for the rest of the test.
    CZarvo &z = *colecao.zarvos.front();
    ajustarConfiguracao(z, [&](ConfiguracaoZarvo &conf) {
        conf.Nome = QStringLiteral("Portaria");
        conf.ExibirFoto = true;
    });
    z.Leitura().Leitor = 1;
    // Puts a new person object at reader 1 each time, so the events below can show different
    // people at the same terminal.
    const auto naLeitora = [&z](qint32 codigo) {
        auto p = std::make_shared<PessoaOnlineTeste>();
        p->codPessoa = codigo;
        z.Leitura().Pessoa[1] = p;
    };
    auto j = principal();
    j->show();
    ASSERT_EQ(j->JanelaFoto(), nullptr);

    naLeitora(bia);
    // A listed passage must not even create the photo window. The direct call of IncluirFoto
    // below, the way of the consent, creates it but leaves it hidden and the menu entry unticked.
    j->Evento(EventosZarvo::AcessoLiberado, z);
    EXPECT_EQ(j->JanelaFoto(), nullptr) << "a listed passage while the window is closed";
    naLeitora(ana);
    j->IncluirFoto(z);
    ASSERT_NE(j->JanelaFoto(), nullptr);
    EXPECT_FALSE(j->JanelaFoto()->isVisible());
    EXPECT_FALSE(j->JanelaFotoAberta());
    EXPECT_FALSE(j->miFoto->isChecked());

    j->miFoto->trigger();
    frmFoto *foto = j->JanelaFoto();
    ASSERT_NE(foto, nullptr);
    EXPECT_TRUE(foto->isVisible());
    EXPECT_TRUE(j->miFoto->isChecked());
    // Ana is in place 0 and place 1 is empty: Bia's earlier passage was not kept for later while
    // the window was closed.
    EXPECT_EQ(foto->lblPessoa[0]->text(), QStringLiteral("Ana"));
    EXPECT_EQ(foto->lblZarvo[0]->text(), QStringLiteral("Portaria"));
    EXPECT_FALSE(foto->imgFoto[0]->pixmap().isNull());
    EXPECT_TRUE(foto->lblPessoa[1]->text().isEmpty());
    // Open, a listed passage adds its photo too.
    naLeitora(bia);
    j->Evento(EventosZarvo::AcessoLiberado, z);
    EXPECT_EQ(foto->lblPessoa[1]->text(), QStringLiteral("Bia"));
    // Closing unloads the window and its photos.
    j->miFoto->trigger();
    EXPECT_FALSE(j->JanelaFotoAberta());
    // Objects given to deleteLater go only when the event loop handles that request, and no loop
    // runs in this test. Sending these events by hand completes the deletion, after which the
    // pointer foto must not be used.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(j->JanelaFoto(), nullptr);
}

// The main window opens centred on the screen; shown again later, it stays
// where the operator put it.
TEST_P(Operador, TheMainWindowOpensCentredOnTheScreen)
{
    auto j = principal();
    j->show();
    ASSERT_NE(j->screen(), nullptr);
    // The available area leaves out task bars and the like, and the frame's rectangle includes the
    // title bar. Halving odd sizes rounds, so one pixel of difference is allowed.
    const QPoint centro = j->screen()->availableGeometry().center();
    const QPoint meio = j->frameGeometry().center();
    EXPECT_LE(std::abs(meio.x() - centro.x()), 1) << meio.x() << " " << centro.x();
    EXPECT_LE(std::abs(meio.y() - centro.y()), 1) << meio.y() << " " << centro.y();
    // The hide and show after the move would centre the window again if the centring were done at
    // each showing.
    j->move(10, 20);
    j->hide();
    j->show();
    EXPECT_EQ(j->pos(), QPoint(10, 20));
}

// The about box's version text: the language's name from "Idioma".
TEST(SobreMonitor, TheVersionTextNamesTheLanguage)
{
    // This test has no fixture, so it sets up the application and the texts itself before it asks
    // for any of them.
    teste::Aplicacao();
    QString erro;
    ASSERT_TRUE(TextosMonitor::Instalar(&erro)) << erro.toStdString();
    modInternacional::DefinirDeslocamento(0);
    // The whole text is compared once, and the other languages only by their last line. Value 9
    // names no language and falls back to Portuguese, like 0 and 1.
    EXPECT_EQ(frmSobre::TextoVersao(3),
        QStringLiteral("Portaris\nVersão:  ") + modGlobal::VersaoTexto()
            + QStringLiteral("\nEnglish"));
    for (const qint32 idioma : { 0, 1, 9 })
        EXPECT_TRUE(frmSobre::TextoVersao(idioma).endsWith(QStringLiteral("\nPortuguês")));
    EXPECT_TRUE(frmSobre::TextoVersao(2).endsWith(QStringLiteral("\nEspañol")));
    EXPECT_TRUE(frmSobre::TextoVersao(4).endsWith(QStringLiteral("\nFrancais")));
}

// Tests written with TEST_P run only for a suite that is instantiated with parameters. Without
// this line none of the fixture's tests would run.
PORTARIS_AMBOS_MOTORES(Operador);

} // namespace
