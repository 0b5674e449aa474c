// The maintenance commands of a terminal's command object against simulated
// terminals (the simulator's engine behind the TCP adapter, in process): the
// configuration frames byte for byte, the whole configuration send with its
// warnings, clock and counters, the Lumo user base and the biometric users.
// Waits run on a test clock that moves only when the object waits.

#include "../VariavelDeAmbiente.h"

#include "biometria/CCadastroListaBio.h"
#include "biometria/CZarvoBio.h"
#include "terminal/CZarvo.h"
#include "transport/CZarvoConexaoTCPIP.h"
#include "transport/CZarvoConexaoTCPLib.h"
#include "transport/CZarvoGerenciador.h"
#include "transport/ErroZarvo.h"
#include "transport/RelogioZarvo.h"
#include <ContextoMonitor.h>
#include <InterfaceBioVestrel.h>
#include <SimLoopback.h>
#include <SimProcesso.h>
#include <TextosMonitor.h>
#include <modInternacional.h>
#include <shared/modGlobal.h>

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The monotonic tick and the wall date are kept apart, so a test can check that a limit ends by
// the tick while the date jumps. The date starts two seconds before New Year, so a total wait of
// 2000 ms or more changes day, month and year.
class RelogioTeste final : public IRelogioZarvo
{
public:
    qint64 agoraTick = 1000;
    QDateTime dataHora = QDateTime(QDate(2026, 12, 31), QTime(23, 59, 58));
    // The waits asked for, in ms and in order. Tests compare the whole sequence, so they clear it
    // before the part they measure.
    std::vector<int> pausas;
    qint64 tick() override { return agoraTick; }
    QDateTime agora() override { return dataHora; }
    void aguardar(int ms) override
    {
        pausas.push_back(ms);
        agoraTick += ms;
        // The date runs on too: a wait across midnight must end by the tick.
        dataHora = dataHora.addMSecs(ms);
    }
    // Left empty, so handling events neither moves the tick nor adds an entry to pausas.
    void processarEventos() override { }
};

// Answers each message box with OK at once, so no test stops on a dialog, and keeps the request so
// that its text, title and icon can be checked.
class CaixaGravada final : public ICaixaMensagem
{
public:
    std::vector<PedidoMensagem> pedidos;
    qint32 Mostrar(const PedidoMensagem &pedido) override
    {
        pedidos.push_back(pedido);
        return modGlobal::vbOK;
    }
};

// fromHex skips characters that are not hexadecimal, so spaces may group the fields: "0403 1a
// 0506" gives the five bytes 04 03 1a 05 06.
QByteArray hex(const char *h)
{
    return QByteArray::fromHex(h);
}

// Gives each test its own engine, open link, clock and message box. The usual path is simular for
// the terminal, zarvo for the object with the same number, then a command, and last a look at what
// the terminal stored or logged.
class Manutencao : public ::testing::Test
{
protected:
    void SetUp() override
    {
        garantirAplicacao();
        // The variable must point at the temporary folder before the texts are installed and
        // before a command object can write there.
        m_home.emplace("PORTARIS_HOME", QFile::encodeName(home.path()));
        QString erro;
        ASSERT_TRUE(TextosMonitor::Instalar(&erro)) << erro.toStdString();
        relogio = std::make_shared<RelogioTeste>();
        contexto.DefinirRelogio(relogio);
        caixa = std::make_shared<CaixaGravada>();
        modGlobal::DefinirCaixaMensagem(caixa);
        // A static count shared by all terminals. Each test starts at 2 whatever the one before
        // left, and TearDown puts it back to 0 for tests outside this fixture.
        CZarvo::QtdeTemplatesBio = 2;
        conexao = std::make_shared<CZarvoConexaoTCPIP>(std::make_shared<SimLoopback>(motor, true));
        // The port opens before a terminal exists; simular adds terminals to the same engine
        // afterwards.
        ASSERT_TRUE(conexao->InicializarPorta());
    }
    void TearDown() override
    {
        // The message box is global to the program, so it is taken out here; otherwise later tests
        // would still write into this fixture's recorder.
        modGlobal::DefinirCaixaMensagem(nullptr);
        CZarvo::QtdeTemplatesBio = 0;
        m_home.reset();
    }

    // The reference leads to the engine's own terminal, so a test can set faults or change the
    // profile while the link is in use. The profile name must be one that porNome finds, because
    // the result is dereferenced at once.
    SimTerminal &simular(quint16 numero, const char *perfil)
    {
        return motor.adicionar(numero, *PerfilFirmware::porNome(QString::fromLatin1(perfil)));
    }
    // The number has to be one already given to simular if the terminal is to answer. The
    // connection is shared, so several objects may talk through it in one test.
    std::unique_ptr<CZarvoGerenciador> zarvo(quint16 numero)
    {
        auto z = std::make_unique<CZarvoGerenciador>(contexto);
        z->Numero = numero;
        z->setConexaoZarvo(conexao);
        return z;
    }
    // Payloads of the commands of that code the terminal received, in order.
    std::vector<QByteArray> recebidos(quint16 numero, quint8 comando)
    {
        // Copies are returned, so a list taken earlier does not grow with later commands. A
        // refused command is logged too, which lets tests count tries. The terminal must exist,
        // and callers that use back() rely on at least one match.
        std::vector<QByteArray> r;
        for (const QuadroRecebido &q : motor.terminal(numero)->log)
            if (q.comando == comando)
                r.push_back(q.dados);
        return r;
    }

    QTemporaryDir home; // the program folder, for the debug file
    std::optional<teste::VariavelDeAmbiente> m_home;
    // Declared ahead of conexao, whose loopback is built on it. Members are destroyed in reverse
    // order, so the connection goes first and never outlives the engine.
    SimMotor motor;
    std::shared_ptr<CZarvoConexaoTCPIP> conexao;
    std::shared_ptr<RelogioTeste> relogio;
    std::shared_ptr<CaixaGravada> caixa;
    ContextoMonitor contexto;
};

// --- configuration frames ----------------------------------------------------

struct CasoBloco
{
    const char *nome;
    // Applied to a new object, so a case lists only what differs from the default block.
    std::function<void(CZarvoGerenciador &)> ajustar;
    std::vector<std::pair<int, int>> bytes; // (byte counted from 1, value)
};

TEST(BlocoConfiguracao, NewObjectGivesTheDefaultBlock)
{
    ContextoMonitor contexto;
    CZarvoGerenciador z(contexto);
    // Indexes here count from 0, while the cases below count from 1: 18 and 40 are bytes 19 and
    // 41. Those two are inverted flags, 1 by default and 0 once MasterLibera or LumoAceitaCad is
    // set.
    QByteArray esperado(50, '\0');
    esperado[18] = 1;
    esperado[40] = 1;
    esperado[45] = 10;
    EXPECT_EQ(z.GetBufferConfig().toHex(' '), esperado.toHex(' '));
}

TEST(BlocoConfiguracao, SettingsLandInTheirBytes)
{
    ContextoMonitor contexto;
    // The two 16-bit fields differ in byte order. 300 is 0x012C: the company puts 2C in byte 10
    // and 01 in byte 11, the variable digits put 01 in byte 43 and 2C in byte 44. Company -1 means
    // none and fills both bytes with FF.
    const std::vector<CasoBloco> casos = {
        { "company none", [](auto &z) { z.CodigoEmpresa = -1; }, { { 10, 0xFF }, { 11, 0xFF } } },
        { "company 300 low byte first", [](auto &z) { z.CodigoEmpresa = 300; },
            { { 10, 0x2C }, { 11, 0x01 } } },
        { "variable digits high byte first", [](auto &z) { z.DigitosVariaveis = 300; },
            { { 43, 0x01 }, { 44, 0x2C } } },
        { "proximity sub-type 5 with reader 2",
            [](auto &z) {
                // Byte 45 becomes 3 from function 1 together with the messages of reader 2; in the
                // next case, with neither set, it stays 0.
                z.Cartao = 2;
                z.SubTipoLeitor = 5;
                z.FuncaoLeitor2 = 1;
                z.ExibirMensagensLeitor2 = true;
            },
            { { 7, 3 }, { 45, 3 } } },
        { "proximity sub-type 3",
            [](auto &z) {
                // The sub-type is translated, not copied, into byte 7: 5 gives 3, 3 gives 4, and
                // sub-type 1 in the case after this gives 2.
                z.Cartao = 2;
                z.SubTipoLeitor = 3;
            },
            { { 7, 4 }, { 45, 0 } } },
        { "proximity other sub-type",
            [](auto &z) {
                z.Cartao = 2;
                z.SubTipoLeitor = 1;
            },
            { { 7, 2 } } },
        { "bar code reader type 2 with reader 2",
            [](auto &z) {
                // Type 2 does not reach byte 7, which stays 0; it shows as 20 in byte 23. The
                // function of reader 2 goes to byte 9 here. Type 4, in the next case, is copied to
                // byte 7 and leaves byte 23 at 0.
                z.TipoLeitor = 2;
                z.FuncaoLeitor2 = 3;
            },
            { { 7, 0 }, { 9, 3 }, { 23, 20 } } },
        { "reader type kept", [](auto &z) { z.TipoLeitor = 4; }, { { 7, 4 }, { 23, 0 } } },
        { "master card in 14 packed digits", [](auto &z) { z.Master = 12345; },
            { { 26, 0 }, { 27, 0 }, { 28, 0 }, { 29, 0 }, { 30, 0x01 }, { 31, 0x23 },
                { 32, 0x45 } } },
        { "digits only with cards", [](auto &z) { z.NumDigitos = 10; }, { { 15, 0 } } },
        { "digits with magnetic cards",
            [](auto &z) {
                // The same 10 digits give 0 in the case before, where Cartao keeps its default.
                // The digit count counts only once a card kind is chosen.
                z.Cartao = 1;
                z.NumDigitos = 10;
            },
            { { 15, 10 } } },
        { "refusals both",
            [](auto &z) {
                // The two settings share byte 18 as separate bits: fingerprint failures add 2 and
                // denied accesses add 1, so both give 3. The next two cases check each bit alone.
                z.RegistraFalhaDigital = true;
                z.AcessoNeg = true;
            },
            { { 18, 3 } } },
        { "refusals fingerprint", [](auto &z) { z.RegistraFalhaDigital = true; }, { { 18, 2 } } },
        { "refusals denied", [](auto &z) { z.AcessoNeg = true; }, { { 18, 1 } } },
        { "master releases", [](auto &z) { z.MasterLibera = true; }, { { 19, 0 } } },
        { "Lumo accepts registrations", [](auto &z) { z.LumoAceitaCad = true; }, { { 41, 0 } } },
        { "flags and values",
            [](auto &z) {
                // The numeric settings all get different values, so two fields that changed places
                // would show up as a wrong byte.
                z.TecladoLiberado = true;
                z.Acionamento1 = 2;
                z.Acionamento2 = 3;
                z.AcionamentoTempo1 = 4;
                z.AcionamentoTempo2 = 5;
                z.FuncaoLeitor1 = 6;
                z.Nivel = 7;
                z.SenhaChk = true;
                z.Lista = 8;
                z.Revista = 9;
                z.EcoaAsteriscos = true;
                z.FuncaoDefault = 11;
            },
            { { 1, 0 }, { 2, 1 }, { 3, 2 }, { 4, 3 }, { 5, 4 }, { 6, 5 }, { 8, 6 }, { 12, 7 },
                { 13, 1 }, { 14, 8 }, { 17, 9 }, { 24, 1 }, { 25, 11 } } },
    };
    for (const CasoBloco &c : casos) {
        // A new object for each case, or the settings of one case would leak into the next.
        CZarvoGerenciador z(contexto);
        c.ajustar(z);
        const QByteArray b = z.GetBufferConfig();
        // Must stop the test on a wrong size, because the loop below indexes the block directly.
        ASSERT_EQ(b.size(), 50) << c.nome;
        // The cast to quint8 in the check matters: where plain char is signed, an FF byte would
        // compare as -1 and not as 255.
        for (const auto &[byte, valor] : c.bytes)
            EXPECT_EQ(quint8(b[byte - 1]), valor) << c.nome << ", byte " << byte;
    }
}

TEST(BlocoConfiguracao, ValuesWithoutPlaceInTheBlockAreRefused)
{
    ContextoMonitor contexto;
    // The edges are one step outside the accepted ranges: 65535 is the largest 16-bit value, -1 is
    // allowed for the company but not for the variable digits, and 1e14 is the first number with
    // 15 digits.
    const std::vector<std::function<void(CZarvoGerenciador &)>> casos = {
        [](auto &z) { z.CodigoEmpresa = 65536; },
        [](auto &z) { z.CodigoEmpresa = -2; },
        [](auto &z) { z.DigitosVariaveis = -1; },
        [](auto &z) { z.DigitosVariaveis = 65536; },
        [](auto &z) { z.Master = 1e14; },
        [](auto &z) { z.Master = -1; },
    };
    for (std::size_t i = 0; i < casos.size(); ++i) {
        CZarvoGerenciador z(contexto);
        casos[i](z);
        try {
            z.GetBufferConfig();
            // Reached only when nothing was thrown. The failure is recorded and the loop goes on,
            // so one run reports each bad case.
            ADD_FAILURE() << "case " << i << " was accepted";
        } catch (const ErroZarvo &e) {
            EXPECT_EQ(e.numero(), ErroZarvo::Estouro) << "case " << i;
        }
    }
    CZarvoGerenciador z(contexto);
    // The largest master card: 14 nines fill the seven packed bytes 26 to 32. A double still holds
    // this integer exactly, so no digit is lost on the way.
    z.Master = 99999999999999.0;
    EXPECT_EQ(z.GetBufferConfig().mid(25, 7).toHex(), QByteArray("99999999999999"));
}

TEST(Quadros, DaylightSavingAndCollectionTimes)
{
    ContextoMonitor contexto;
    CZarvoGerenciador z(contexto);
    // With neither date set the frame keeps its ten bytes, all zero.
    EXPECT_EQ(z.GetBufferHorarioDeVerao(), QByteArray(10, '\0'));
    // Each date takes five plain bytes: day, month, year without century, hour, minute. 19/10/2025
    // 00:00 gives 13 0a 19 00 00, and 15/02/2026 23:59 gives 0f 02 1a 17 3b.
    z.VeraoInicio = QDateTime(QDate(2025, 10, 19), QTime(0, 0));
    z.VeraoFim = QDateTime(QDate(2026, 2, 15), QTime(23, 59));
    EXPECT_EQ(z.GetBufferHorarioDeVerao().toHex(),
        QByteArray("130a190000"
                   "0f021a173b"));

    // Places run from 1 to 10 and take two bytes each, hour then minute, so 08:30 is 08 1e.
    // Midnight on 1 January 1901 marks a free place and goes out as ff ff, while 00:01 on that
    // same date is a real time and goes out as 00 01.
    z.setHorarioColetaAuto(1, QDateTime(QDate(1899, 12, 30), QTime(8, 30)));
    z.setHorarioColetaAuto(2, QDateTime(QDate(1901, 1, 1), QTime(0, 0)));
    z.setHorarioColetaAuto(10, QDateTime(QDate(1901, 1, 1), QTime(0, 1)));
    const QByteArray b = z.GetBufferHorarioColetaAutomatica();
    ASSERT_EQ(b.size(), 20);
    EXPECT_EQ(b.left(4).toHex(), QByteArray("081effff")) << "08:30, then a free place";
    // Places 3 to 9 were never set: seven places of two bytes, from offset 4.
    EXPECT_EQ(b.mid(4, 14), QByteArray(14, '\0')) << "entries left at the zero date";
    EXPECT_EQ(b.right(2).toHex(), QByteArray("0001"));
}

TEST(Quadros, GreekDisplayCharacters)
{
    ContextoMonitor contexto;
    CZarvoGerenciador z(contexto);
    const QString grego = z.MensagemParaGrego(QStringLiteral("rapido"));
    EXPECT_EQ(grego,
        QString(QLatin1Char('P')) + QLatin1Char('A') + QChar(217) + QLatin1Char('I') + QChar(213)
            + QLatin1Char('O'));
    // The mapping cannot be undone: S and W both become 218, and Q becomes a semicolon.
    EXPECT_EQ(z.MensagemParaGrego(QStringLiteral("cfgjlqsuvwxyz")),
        QString() + QChar(221) + QChar(220) + QChar(212) + QChar(216) + QChar(215)
            + QLatin1Char(';') + QChar(218) + QChar(214) + QChar(222) + QChar(218)
            + QStringLiteral("XYZ"));
}

TEST(Quadros, MessageFrameSlotsInTheirOrder)
{
    ContextoMonitor contexto;
    CZarvoGerenciador z(contexto);
    const QString a32 = QStringLiteral("BEM VINDO       A EMPRESA       ");
    // The frame has 13 slots of 32 characters, and their order is not that of the items: 11, 12
    // and 10 come first, then items 0 to 9, so item i sits in slot i + 3.
    z.Mensagens().Item(11).setMsgChk(true);
    // Once item 11 is in use, the byte FE and 15 spaces take the place of its first 16 characters.
    // Only the second display line of the text goes out.
    z.Mensagens().Item(11).setMensagem(QStringLiteral("LINHA UM        LINHA DOIS      "));
    z.Mensagens().Item(12).setMensagem(a32); // not in use: the text as it is
    z.Mensagens().Item(10).setMensagem(QStringLiteral("curto"));
    z.Mensagens().Item(0).setMsgChk(true);
    z.Mensagens().Item(0).setMensagem(QStringLiteral("sala"));
    // The Greek conversion runs as the frame is built: "sala" goes out as 218, A, 215, A and is
    // then filled with spaces.
    z.Mensagens().Item(0).setGrego(true);
    z.Mensagens().Item(13).setMsgChk(true); // message 13 never goes out
    const QByteArray b = z.GetBufferMensagens();
    ASSERT_EQ(b.size(), 416);
    EXPECT_EQ(b.left(32), QByteArray("\xFE               LINHA DOIS      "));
    EXPECT_EQ(b.mid(32, 32), a32.toLatin1());
    EXPECT_EQ(b.mid(64, 32), QByteArray("curto").leftJustified(32, ' '))
        << "a short text keeps the next slots in place";
    EXPECT_EQ(b.mid(96, 32),
        QByteArray(QByteArray(1, char(218)) + "A" + QByteArray(1, char(215)) + "A")
            .leftJustified(32, ' '));
    // Slots 4 to 12 are items 1 to 9, left untouched. An empty message that is not in use goes out
    // as FF and 31 spaces, unlike items 12 and 10 above, whose text is sent although they are not
    // in use.
    for (int slot = 4; slot < 13; ++slot)
        EXPECT_EQ(b.mid(slot * 32, 32), QByteArray(1, char(0xFF)) + QByteArray(31, ' '))
            << "slot " << slot;
}

// --- sending the configuration ----------------------------------------------

TEST_F(Manutencao, ConfigurationGoesOutWithThePeriodAndCollectionTimes)
{
    simular(5, "plus");
    auto z = zarvo(5);
    z->CodigoEmpresa = 300;
    // Lets the collection times go out as command 116; the second send below, with Disk off,
    // leaves them out.
    z->Disk = true;
    z->setHorarioColetaAuto(1, QDateTime(QDate(1899, 12, 30), QTime(8, 30)));
    // Only the start is set at first, so the summer period is held back until VeraoFim is given
    // further down.
    z->VeraoInicio = QDateTime(QDate(2025, 10, 19), QTime(0, 0));
    EXPECT_TRUE(z->EnviarConfiguracao());
    EXPECT_EQ(motor.terminal(5)->blocos[100], z->GetBufferConfig());
    EXPECT_TRUE(recebidos(5, 113).empty()) << "a period with only its start is not sent";
    EXPECT_EQ(motor.terminal(5)->blocos[116], z->GetBufferHorarioColetaAutomatica());
    EXPECT_EQ(relogio->pausas, std::vector<int> { 200 }) << "one try of the block and its pause";
    EXPECT_TRUE(caixa->pedidos.empty());

    z->VeraoFim = QDateTime(QDate(2026, 2, 15), QTime(0, 0));
    z->Disk = false;
    EXPECT_TRUE(z->EnviarConfiguracao());
    EXPECT_EQ(motor.terminal(5)->blocos[113], z->GetBufferHorarioDeVerao());
    // Still the single frame of the first send, as Disk was off for the second.
    EXPECT_EQ(recebidos(5, 116).size(), 1u);
}

// The result of EnviarConfiguracao follows block 100 alone. When the summer period and collection
// times fail after it, the send still counts as done and each failure gives one warning. When
// block 100 itself fails, the method returns false without showing a box.
TEST_F(Manutencao, WarningsOnlyWhenTheBlockWentOut)
{
    SimTerminal &t = simular(6, "plus");
    auto z = zarvo(6);
    z->VeraoInicio = QDateTime(QDate(2025, 10, 19), QTime(0, 0));
    z->VeraoFim = QDateTime(QDate(2026, 2, 15), QTime(0, 0));
    z->Disk = true;
    // Refused commands still reach the terminal's log, which is how the three tries can be
    // counted.
    t.falhas.recusarComandos = { 113, 116 };
    EXPECT_TRUE(z->EnviarConfiguracao());
    EXPECT_EQ(recebidos(6, 113).size(), 3u) << "three tries";
    ASSERT_EQ(caixa->pedidos.size(), 2u);
    // A "|1" left in the text would mean that the placeholder had not been filled in.
    EXPECT_FALSE(caixa->pedidos[0].texto.contains(QLatin1String("|1")));
    EXPECT_TRUE(caixa->pedidos[1].texto.contains(QLatin1String("Zarvo 6")))
        << caixa->pedidos[1].texto.toStdString();
    EXPECT_EQ(caixa->pedidos[1].titulo, QStringLiteral("Portaris"));

    caixa->pedidos.clear();
    relogio->pausas.clear();
    // Added to the two refusals already set. Command 100 now fails on each of its three tries,
    // with a pause of 200 ms for each.
    t.falhas.recusarComandos.insert(100);
    EXPECT_FALSE(z->EnviarConfiguracao());
    EXPECT_EQ(relogio->pausas, (std::vector<int> { 200, 200, 200 }));
    EXPECT_TRUE(caixa->pedidos.empty()) << "no warnings after a block that did not go out";
}

TEST_F(Manutencao, LumoOptionsAndBiometricModesWithTheConfiguration)
{
    simular(7, "lumo");
    auto lumo = zarvo(7);
    lumo->Lumo = true;
    lumo->LumoTransTemplates = true;
    lumo->LumoTransCad = true;
    EXPECT_TRUE(lumo->EnviarConfiguracao());
    // The options travel in one byte. Lumo_Configura_Rede(true, false, true) sends the same value
    // in a later test.
    EXPECT_EQ(motor.terminal(7)->blocos[179], QByteArray(1, char(20)));
    EXPECT_TRUE(caixa->pedidos.empty());

    simular(8, "bio");
    auto bio = zarvo(8);
    // With this type the send also puts the biometric modes out, as command 120. The frame has 17
    // bytes: request 60 (3c), then 16 bytes of modes, the second of which is 1 here.
    bio->Tipo = 8;
    bio->BioDesabilitarIdentificacao = true;
    EXPECT_TRUE(bio->EnviarConfiguracao());
    EXPECT_EQ(motor.terminal(8)->blocos[120], hex("3c0001") + QByteArray(14, '\0'));
    EXPECT_TRUE(recebidos(8, 124).empty())
        << "this program keeps no register of cards without fingerprint";
    ASSERT_EQ(caixa->pedidos.size(), 1u);
    // The mask drops the button choice and keeps the icon bits, where vbCritical is 16.
    EXPECT_EQ(caixa->pedidos[0].botoes & 0x30, modGlobal::vbCritical);
    EXPECT_TRUE(caixa->pedidos[0].texto.contains(QLatin1String("Zarvo 8")));
}

TEST_F(Manutencao, ClockAndMessages)
{
    simular(9, "plus");
    auto z = zarvo(9);
    EXPECT_TRUE(z->EnviarRelogio(QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7))));
    // Day, month, two-digit year, hour and minute, one plain byte each: 1a is 26. The 7 seconds
    // given above have no place in the frame.
    EXPECT_EQ(recebidos(9, 101).back(), hex("0403 1a 0506"));
    EXPECT_EQ(motor.terminal(9)->relogio(motor.agora()).date(), QDate(2026, 3, 4));
    z->Mensagens().Item(3).setMsgChk(true);
    z->Mensagens().Item(3).setMensagem(QStringLiteral("Não passe"));
    EXPECT_TRUE(z->EnviarMensagens());
    EXPECT_EQ(motor.terminal(9)->blocos[106], z->GetBufferMensagens());
    // Item 3 is in slot 6, and offset 1 is the second letter of the text. A two-byte encoding of
    // that letter would give another value here and shift all that follows.
    EXPECT_EQ(quint8(z->GetBufferMensagens()[6 * 32 + 1]), 0xE3)
        << "one byte per character, in the terminal's code page";
}

TEST_F(Manutencao, CountersRoundTrip)
{
    SimTerminal &t = simular(10, "plus");
    auto z = zarvo(10);
    // Each counter is packed decimal in four bytes, lowest pair of digits first: 1234 becomes 34
    // 12 00 00. Filler FF brings the frame to 66 bytes, the same size as the request for the
    // counters.
    EXPECT_TRUE(z->AtribuirContadores(1234, 0, 99999999));
    EXPECT_EQ(recebidos(10, 125).back(),
        hex("0101 34120000 00000000 99999999") + QByteArray(52, char(0xFF)));
    EXPECT_EQ(z->RespostaAtribuicaoContadores(), 0);
    EXPECT_TRUE(z->RequisicaoContadores());
    EXPECT_EQ(recebidos(10, 125).back(), hex("0102") + QByteArray(64, char(0xFF)));
    // Starting from -1 proves that the 0 read for the second counter was really written.
    qint32 c1 = -1, c2 = -1, c3 = -1;
    EXPECT_EQ(z->RespostaRequisicaoContadores(c1, c2, c3), 0);
    EXPECT_EQ(c1, 1234);
    EXPECT_EQ(c2, 0);
    EXPECT_EQ(c3, 99999999);
    // Eight digits are the limit of four packed bytes, so 99999999 passes above and 100000000 is
    // refused, as is a negative counter.
    EXPECT_THROW(z->AtribuirContadores(100000000, 0, 0), ErroZarvo);
    EXPECT_THROW(z->AtribuirContadores(0, -1, 0), ErroZarvo);

    t.falhas.semResposta = true;
    // A marker value: a failed read must return -1 and leave the caller's variables as they were.
    c1 = 7;
    EXPECT_EQ(z->RespostaRequisicaoContadores(c1, c2, c3), -1);
    EXPECT_EQ(c1, 7) << "no answer: the counters stay";
    EXPECT_EQ(z->RespostaAtribuicaoContadores(), -1);
}

// --- Lumo ---------------------------------------------------------------------

TEST(LumoNumeros, NumberFieldsBothWays)
{
    // The second argument is the number of digits. The number is filled with zeros on the left up
    // to that count, then with F up to eight bytes: 5 in three digits is 005 and thirteen F. At 16
    // digits no filler is left.
    EXPECT_EQ(CZarvoGerenciador::Lumo_Num_To_BCD(1234, 4).toHex(), QByteArray("1234ffffffffffff"));
    EXPECT_EQ(CZarvoGerenciador::Lumo_Num_To_BCD(5, 3).toHex(), QByteArray("005fffffffffffff"));
    EXPECT_EQ(CZarvoGerenciador::Lumo_Num_To_BCD(1234567890123456ULL, 16).toHex(),
        QByteArray("1234567890123456"));
    // Sixteen digits is the ceiling for the number as well as for the digit count, so each of
    // these two calls breaks one of the limits.
    EXPECT_THROW(CZarvoGerenciador::Lumo_Num_To_BCD(12345678901234567ULL, 4), ErroZarvo);
    EXPECT_THROW(CZarvoGerenciador::Lumo_Num_To_BCD(5, 17), ErroZarvo);

    quint8 n = 0;
    // In a record, byte 1 holds the digit count and the digits start at byte 2. With five digits,
    // the low half of the third number byte is already filler. The text form keeps leading zeros,
    // as "0042" shows, which a number cannot.
    const QByteArray registro = hex("00 05 12345f ffffffff ff");
    EXPECT_EQ(CZarvoGerenciador::Lumo_BCD_To_Num(registro, n), 12345u);
    EXPECT_EQ(n, 5);
    EXPECT_EQ(CZarvoGerenciador::Lumo_BCD_To_String(registro), QStringLiteral("12345"));
    EXPECT_EQ(CZarvoGerenciador::Lumo_BCD_To_String(hex("00 04 0042ffff")), QStringLiteral("0042"));
    EXPECT_EQ(CZarvoGerenciador::Lumo_BCD_To_Num(hex("00"), n), 0u)
        << "a cut record reads as nothing";
    EXPECT_EQ(n, 0);
}

TEST_F(Manutencao, LumoFramesAndUserBase)
{
    simular(11, "lumo");
    auto z = zarvo(11);
    // The head of a record is ten bytes: one byte 00, the digit count and eight number bytes.
    // Filler up to 451 makes a full record, and its value tells this user from the other one
    // below.
    QByteArray registro = hex("00 06") + CZarvoGerenciador::Lumo_Num_To_BCD(424242, 6);
    registro = registro.leftJustified(451, char(0x5A));
    EXPECT_EQ(z->Lumo_Inclui_Usuario(registro), 0);
    EXPECT_EQ(z->Lumo_Inclui_Usuario(registro), 2) << "the user is already there";
    QByteArray outro = QByteArray(hex("00 04") + CZarvoGerenciador::Lumo_Num_To_BCD(77, 4))
                           .leftJustified(451, char(0x11));
    EXPECT_EQ(z->Lumo_Inclui_Usuario(outro), 0);
    qint32 usuarios = 0;
    EXPECT_EQ(z->Lumo_Num_Usuarios(usuarios), 0);
    EXPECT_EQ(usuarios, 2);

    // Locating and reading are two steps: the locate call selects the user and the format, and
    // Lumo_Le_Template then fetches that record. The request carries format, digit count and
    // number.
    EXPECT_EQ(z->Lumo_Localiza_Usuario(424242, 6, CZarvoGerenciador::LumoFormatoComTemplate), 0);
    EXPECT_EQ(recebidos(11, 175).back(), hex("02 06 424242ffffffffff"));
    QByteArray lido;
    ASSERT_TRUE(z->Lumo_Le_Template(lido, CZarvoGerenciador::LumoFormatoComTemplate));
    EXPECT_EQ(lido, registro);
    EXPECT_EQ(CZarvoGerenciador::Lumo_BCD_To_String(lido), QStringLiteral("424242"));

    // Walks the user base in the short format: first, next, next until the result is 3. A short
    // record is the first 11 bytes of the full one, and each locate must be followed by its own
    // read.
    relogio->pausas.clear();
    EXPECT_EQ(z->Lumo_Localiza_Primeiro(CZarvoGerenciador::LumoFormatoCurto), 0);
    EXPECT_EQ(relogio->pausas, std::vector<int> { 75 });
    ASSERT_TRUE(z->Lumo_Le_Template(lido, CZarvoGerenciador::LumoFormatoCurto));
    EXPECT_EQ(lido, registro.left(11)) << "the short record of the first user";
    EXPECT_EQ(z->Lumo_Localiza_Proximo(CZarvoGerenciador::LumoFormatoCurto, false), 0);
    ASSERT_TRUE(z->Lumo_Le_Template(lido, CZarvoGerenciador::LumoFormatoCurto));
    EXPECT_EQ(lido, outro.left(11));
    EXPECT_EQ(z->Lumo_Localiza_Proximo(CZarvoGerenciador::LumoFormatoCurto, false), 3)
        << "past the last user";

    EXPECT_EQ(z->Lumo_Apaga_Usuario(77, 4), 0);
    // The delete frame has the digit count and then the number, with no format byte. 77 in four
    // digits goes out as 0077, so the count must match the one the user was stored with.
    EXPECT_EQ(recebidos(11, 176).back(), hex("04 0077ffffffffffff"));
    EXPECT_EQ(z->Lumo_Apaga_Usuario(77, 4), 3);
    EXPECT_EQ(z->Lumo_Localiza_Usuario(77, 2, 2), 3);
    EXPECT_EQ(recebidos(11, 175).back(), hex("02 02 77ffffffffffffff"));
    EXPECT_TRUE(caixa->pedidos.empty()) << "errors are shown only when asked";
    EXPECT_EQ(z->Lumo_Apaga_Base(QStringLiteral("x")), 0);
}

TEST_F(Manutencao, LumoProcessingAnswersAndTheFiveSecondLimit)
{
    SimTerminal &t = simular(12, "lumo");
    auto z = zarvo(12);
    // The terminal gives result 6, still processing, twice before the real result; the method has
    // to keep asking and must not return 6.
    t.falhas.lumoProcessando = 2;
    EXPECT_EQ(z->Lumo_Configura_Rede(true, false, true), 0) << "6, 6, then the result";
    EXPECT_EQ(recebidos(12, 179).back(), QByteArray(1, char(20)));
    EXPECT_EQ(relogio->pausas, (std::vector<int> { 100, 300, 100, 100, 1000 }));

    // A negative count keeps the terminal processing without end, so only the time limit can stop
    // the wait. It then returns 101, the same result as for a terminal that does not answer.
    t.falhas.lumoProcessando = -1;
    relogio->pausas.clear();
    const qint64 antes = relogio->tick();
    EXPECT_EQ(z->Lumo_Apaga_Usuario(1, 1), 101);
    EXPECT_GT(relogio->tick() - antes, 5000);
    // Checked against the limit plus one step of 100 ms, so the wait may overshoot by one pause at
    // most.
    EXPECT_LE(relogio->tick() - antes, 5100)
        << "ends by the monotonic tick, midnight in between or not";
    // The pauses of the first part add up to 1600 ms, which leaves 400 ms to midnight when the
    // long wait begins.
    EXPECT_NE(relogio->agora().date(), QDate(2026, 12, 31)) << "the wait did cross midnight";
}

TEST_F(Manutencao, LumoErrorDisplayAndUnansweredFrames)
{
    SimTerminal &t = simular(13, "lumo");
    auto z = zarvo(13);
    // Off by default, as the user base test above shows; from here on each failed user command
    // shows a box.
    z->Lumo_Mostra_Erro(true);
    EXPECT_EQ(z->Lumo_Localiza_Usuario(5, 1, 0), 3);
    ASSERT_EQ(caixa->pedidos.size(), 1u);
    EXPECT_EQ(caixa->pedidos[0].texto, QStringLiteral("Usuário não encontrado!"));
    EXPECT_EQ(caixa->pedidos[0].botoes & 0x30, modGlobal::vbCritical);
    EXPECT_EQ(caixa->pedidos[0].titulo, QStringLiteral("Lumo"));
    EXPECT_EQ(z->Lumo_Localiza_Primeiro(0), 3);
    EXPECT_EQ(caixa->pedidos.size(), 2u);
    // Success and an unknown result both give an empty text.
    EXPECT_EQ(CZarvoGerenciador::TextoResultadoLumo(0), QString());
    EXPECT_EQ(CZarvoGerenciador::TextoResultadoLumo(42), QString());
    EXPECT_EQ(CZarvoGerenciador::TextoResultadoLumo(101), QStringLiteral("Zarvo não responde!"));
    // The offset picks the English texts and holds for the whole program, so it has to go back to
    // 0 before the checks that follow.
    modInternacional::DefinirDeslocamento(10000);
    EXPECT_EQ(CZarvoGerenciador::TextoResultadoLumo(5),
        QStringLiteral("Lumo's number of users is exceeded!"));
    EXPECT_EQ(CZarvoGerenciador::TextoResultadoLumo(6),
        QStringLiteral("Lumo processing, Please wait..."));
    EXPECT_EQ(
        CZarvoGerenciador::TextoResultadoLumo(101), QStringLiteral("Zarvo does not respond!"));
    modInternacional::DefinirDeslocamento(0);

    caixa->pedidos.clear();
    t.falhas.recusar = true;
    // A frame the terminal refuses has no Lumo result to pass on, so the method returns 101.
    EXPECT_EQ(z->Lumo_Inclui_Usuario(QByteArray(451, '\0')), 101);
    EXPECT_EQ(z->Lumo_Configura_Rede(false, false, false), 101);
    EXPECT_EQ(caixa->pedidos.size(), 1u) << "the network options show nothing";
    qint32 n = 9;
    EXPECT_EQ(z->Lumo_Num_Usuarios(n), 101);
    EXPECT_EQ(n, 9);
    QByteArray registro;
    EXPECT_FALSE(z->Lumo_Le_Template(registro, 2));

    // An object that was never given a connection also answers 101, without throwing.
    CZarvoGerenciador semLigacao(contexto);
    EXPECT_EQ(semLigacao.Lumo_Apaga_Usuario(1, 1), 101);
}

// --- biometric users ----------------------------------------------------------

TEST_F(Manutencao, BiometricRequestFrames)
{
    simular(14, "bio");
    auto z = zarvo(14);
    // The frame always has the request byte and 16 data bytes. With no data these are filled with
    // FF, while a shorter number, as with request 21 below, is filled with zeros.
    EXPECT_TRUE(z->Bio_Requisicao(3, QByteArray()));
    EXPECT_EQ(recebidos(14, 120).back(), hex("03") + QByteArray(16, char(0xFF)));
    // A request code the method does not accept returns false with nothing sent; the count of
    // three frames below confirms it.
    EXPECT_FALSE(z->Bio_Requisicao(7, QByteArray()));
    EXPECT_TRUE(z->Bio_Requisicao(21, "12345"));
    EXPECT_EQ(recebidos(14, 120).back(), hex("15") + "12345" + QByteArray(11, '\0'));
    // A number longer than 16 digits is cut to its first 16, whereas modes that are too long are
    // refused outright.
    EXPECT_TRUE(z->Bio_Requisicao(10, "12345678901234567890"));
    EXPECT_EQ(recebidos(14, 120).back(), hex("0a") + "1234567890123456");
    EXPECT_FALSE(z->Bio_Requisicao(60, QByteArray(17, '\1'))) << "modes beyond the frame";
    EXPECT_EQ(recebidos(14, 120).size(), 3u);
    EXPECT_TRUE(z->EnviarPing());
    EXPECT_EQ(recebidos(14, 10).size(), 1u);
}

TEST_F(Manutencao, FirmwareConfigurationByteAndSixteenDigits)
{
    SimTerminal &t = simular(15, "acesso2");
    auto z = zarvo(15);
    ASSERT_TRUE(z->ReceberVersaoFW());
    EXPECT_EQ(z->VersaoSuperior, 6);
    EXPECT_EQ(z->TipoBiometria, 1);
    EXPECT_TRUE(z->VersaoZarvoAcesso);
    z->receberConfiguracaoByte49();
    EXPECT_EQ(z->Byte49, 0);
    QByteArray bloco(50, '\0');
    // Index 49 is the last of the 50 bytes. The block is put straight into the simulated terminal,
    // so the next read shows what the terminal holds and not what this object sent.
    bloco[49] = 1;
    t.blocos[100] = bloco;
    z->receberConfiguracaoByte49();
    EXPECT_EQ(z->Byte49, 1);
    t.falhas.semResposta = true;
    // A value the terminal does not hold, so it would be noticed if a failed read changed it.
    z->Byte49 = 5;
    z->receberConfiguracaoByte49();
    EXPECT_EQ(z->Byte49, 5) << "no answer leaves it";
    EXPECT_FALSE(z->ReceberVersaoFW());

    struct Caso
    {
        qint16 versao, byte, tipo;
        bool esperado;
    };
    // Sixteen digits need version 5 or later, byte 1 and a suitable type, all together: types 5, 6
    // and 8 pass, 3 and 9 do not.
    for (const Caso &c : { Caso { 5, 1, 6, true }, Caso { 4, 1, 6, false }, Caso { 5, 0, 6, false },
             Caso { 5, 1, 3, false }, Caso { 9, 1, 5, true }, Caso { 5, 1, 8, true },
             Caso { 5, 1, 9, false } })
        EXPECT_EQ(
            CZarvoGerenciador::verificarHabilita16Digitos(1, c.versao, c.byte, c.tipo), c.esperado)
            << c.versao << " " << c.byte << " " << c.tipo;
    z->Tipo = 7;
    EXPECT_TRUE(z->verificarConfiguracao16Digitos());
    // The version also picks the command that carries a biometric user: 121 for the older form up
    // to 4, 131 for the newer one from 5.
    z->VersaoSuperior = 4;
    EXPECT_FALSE(z->verificarConfiguracao16Digitos());
    EXPECT_EQ(z->ComandoEnvio(), 121);
    z->VersaoSuperior = 5;
    EXPECT_EQ(z->ComandoEnvio(), 131);
}

// Builds a user whose parts can be told apart: the first template is filled with marca and the
// second with the next character, so swapped templates would not compare equal.
CZarvoGerenciador::UsuarioBio usuario(const QByteArray &numero, char marca)
{
    CZarvoGerenciador::UsuarioBio u;
    u.master = "0";
    u.usuario = numero;
    u.senha = QByteArray(16, 'S');
    u.template1 = QByteArray(404, marca);
    u.template2 = QByteArray(404, char(marca + 1));
    // Seven bytes; the older form gives eight back, the last one zero.
    u.dataHora = hex("1407e803040506");
    return u;
}

TEST_F(Manutencao, OlderFormUsersStoredListedReadBackAndDeleted)
{
    SimTerminal &t = simular(16, "bio");
    // The simulated firmware and the object must agree on version 4, because the object chooses
    // the frame form by its own VersaoSuperior.
    t.perfil.versaoMaior = 4;
    auto z = zarvo(16);
    z->VersaoSuperior = 4;
    for (const auto &[numero, marca] :
        { std::pair { QByteArray("1234"), 'a' }, std::pair { QByteArray("98765"), 'c' } }) {
        // Storing takes three steps in this order: request 20 announces the number, the status
        // must come back as 1, and only then does the record itself go out.
        ASSERT_TRUE(z->Bio_Requisicao(20, numero));
        EXPECT_EQ(z->Bio_Requisicao_EnvioUsuario(), 1);
        ASSERT_TRUE(z->Bio_Inclui_Usuario(usuario(numero, marca)));
        EXPECT_EQ(recebidos(16, 121).back().size(), 844);
    }
    qint32 n = 0;
    // The count is not part of the request's own result. Request 3 asks for it, and
    // Bio_Num_Usuarios then waits for the answer, returns its status and puts the number in n.
    ASSERT_TRUE(z->Bio_Requisicao(3, {}));
    EXPECT_EQ(z->Bio_Num_Usuarios(n), 1);
    EXPECT_EQ(n, 2);

    ASSERT_TRUE(z->Bio_Requisicao(11, {}));
    quint8 pacote = 0, total = 0;
    quint16 bytes = 0;
    EXPECT_EQ(z->Bio_Requisicao_Lista(pacote, total, bytes), 1);
    // Two users of 11 bytes each. The size announced here is what Bio_Recebe_Lista must be asked
    // for next.
    EXPECT_EQ(bytes, 22);
    QByteArray lista;
    ASSERT_TRUE(z->Bio_Recebe_Lista(bytes, lista));
    EXPECT_EQ(lista,
        QByteArray("1234").leftJustified(11, '\0') + QByteArray("98765").leftJustified(11, '\0'));

    // Request 10, then the status, then the record: the same order as for storing, with the data
    // coming the other way.
    ASSERT_TRUE(z->Bio_Requisicao(10, "98765"));
    EXPECT_EQ(z->Bio_Requisicao_Usuario(), 1);
    CZarvoGerenciador::UsuarioBio lido;
    ASSERT_TRUE(z->Bio_Recebe_Usuario(lido));
    const auto esperado = usuario("98765", 'c');
    EXPECT_EQ(lido.usuario, esperado.usuario);
    EXPECT_EQ(lido.master, esperado.master);
    EXPECT_EQ(lido.senha, esperado.senha);
    EXPECT_EQ(lido.template1, esperado.template1);
    EXPECT_EQ(lido.template2, esperado.template2);
    EXPECT_EQ(lido.dataHora, esperado.dataHora.leftJustified(8, '\0'));

    ASSERT_TRUE(z->Bio_Requisicao(21, "1234"));
    EXPECT_EQ(z->Bio_Requisicao_Apaga_Usuario(), 1);
    // The same request again: it is sent without error, and only the status tells that there was
    // nothing to delete.
    ASSERT_TRUE(z->Bio_Requisicao(21, "1234"));
    EXPECT_EQ(z->Bio_Requisicao_Apaga_Usuario(), 2) << "no longer there";
    ASSERT_TRUE(z->Bio_Requisicao(3, {}));
    EXPECT_EQ(z->Bio_Num_Usuarios(n), 1);
    EXPECT_EQ(n, 1);
}

TEST_F(Manutencao, NewerFormUserRecordAndItsReadingByCardMode)
{
    simular(17, "bio");
    // The board model decides how the date is written into the record, so it must be known before
    // the user is sent. This model gets packed decimal, the model 48 set below gets plain bytes.
    contexto.Conhecidos().DefinirModeloBio(17, QStringLiteral("96"));
    auto z = zarvo(17);
    z->VersaoSuperior = 5;
    // The record is 68 bytes plus 404 for each template: 472 with one and 876 with two.
    CZarvo::QtdeTemplatesBio = 1;
    ASSERT_TRUE(z->Bio_Inclui_Usuario(usuario("1234567890123456", 'a')));
    const QByteArray r = recebidos(17, 131).back();
    ASSERT_EQ(r.size(), 472);
    EXPECT_EQ(r.left(5).toHex(), QByteArray("c300000030"));
    // The number is packed into eight bytes, and each pair of digits goes out one higher: 12
    // becomes 13 and 34 becomes 35. For user 42 below, the leading zero pairs become 01 and the
    // last byte 43.
    EXPECT_EQ(r.mid(5, 11).toHex(),
        QByteArray("13355779"
                   "91133557"
                   "000000"));
    EXPECT_EQ(r.mid(32, 8).toHex(), QByteArray("0508000000000000"));
    // The date comes from the test clock, 31/12/2026 23:59:58, and not from dataHora of the user
    // passed in.
    EXPECT_EQ(r.mid(40, 8).toHex(), QByteArray("2026123123595800"))
        << "the terminal's clock in packed decimal";
    // 0194 is 404, the size of a template, high byte first. With two templates it appears twice.
    EXPECT_EQ(r.mid(48, 20), hex("0194").leftJustified(20, '\0'));
    EXPECT_EQ(r.mid(68), QByteArray(404, 'a'));

    CZarvo::QtdeTemplatesBio = 2;
    contexto.Conhecidos().DefinirModeloBio(17, QStringLiteral("48"));
    ASSERT_TRUE(z->Bio_Inclui_Usuario(usuario("42", 'c')));
    const QByteArray r2 = recebidos(17, 131).back();
    ASSERT_EQ(r2.size(), 876);
    EXPECT_EQ(r2.mid(5, 11).toHex(), QByteArray("0101010101010143000000"));
    // The same moment as above: the year is split into 20 (14) and 26 (1a), then month, day, hour,
    // minute and second.
    EXPECT_EQ(r2.mid(40, 8).toHex(), QByteArray("141a0c1f173b3a00")) << "plain byte values";
    EXPECT_EQ(r2.mid(48, 4).toHex(), QByteArray("01940194"));
    EXPECT_FALSE(z->Bio_Inclui_Usuario(usuario("12A4X", 'c'))) << "no hexadecimal user number";

    // The stored record is the same in both rounds; only the reading changes. Without 16 digits
    // the last ten are kept, so 1234567890123456 is read as 7890123456.
    for (const bool dezesseis : { true, false }) {
        z->Habilita_16digitos = dezesseis;
        ASSERT_TRUE(z->Bio_Requisicao(10, "1234567890123456"));
        EXPECT_EQ(z->Bio_Requisicao_Usuario(), 1);
        EXPECT_EQ(z->TamanhoUsuarioBio(), 876);
        CZarvoGerenciador::UsuarioBio lido;
        ASSERT_TRUE(z->Bio_Recebe_Usuario(lido));
        EXPECT_EQ(
            lido.usuario, dezesseis ? QByteArray("1234567890123456") : QByteArray("7890123456"));
        EXPECT_EQ(lido.master, QByteArray("0"));
        EXPECT_EQ(lido.senha, QByteArray(16, 'S'));
        EXPECT_EQ(lido.template1, QByteArray(404, 'a'));
        EXPECT_EQ(lido.template2, QByteArray(404, '\0')) << "stored with one template, read as two";
        // Compared with the record as it was sent, since that is the date the terminal kept.
        EXPECT_EQ(lido.dataHora, r.mid(40, 8));
    }
}

TEST_F(Manutencao, BoardModel83GivesOlderTemplatesInsideTheNewerRecord)
{
    simular(18, "bio");
    contexto.Conhecidos().DefinirModeloBio(18, QStringLiteral("83"));
    auto z = zarvo(18);
    z->VersaoSuperior = 5;
    auto u = usuario("0000000012345678", 'x');
    const QByteArray t6a(400, 'A'), t6b(400, 'B');
    // The length has to be given, because the header ends in a zero byte that would otherwise be
    // cut off. With 400 data bytes it makes a template of 404.
    const QByteArray cabecalho("NB\x07\x00", 4);
    u.template1 = cabecalho + t6a;
    u.template2 = cabecalho + t6b;
    u.senha = "PASSWORD1234567Z";
    ASSERT_TRUE(z->Bio_Inclui_Usuario(u));
    ASSERT_TRUE(z->Bio_Requisicao(10, "0000000012345678"));
    ASSERT_EQ(z->Bio_Requisicao_Usuario(), 1);
    CZarvoGerenciador::UsuarioBio lido;
    ASSERT_TRUE(z->Bio_Recebe_Usuario(lido));
    EXPECT_EQ(lido.usuario, QByteArray("12345678"));
    // The sixteenth password byte comes back as A, the first byte of the first template's data,
    // and not as the Z that was stored.
    EXPECT_EQ(lido.senha, QByteArray("PASSWORD1234567A"));
    // 399 bytes of A and 400 of B, without the headers. The first template read takes 399 A and 5
    // B; the second gets the other 395 B and eight characters "0".
    const QByteArray tudo = t6a.mid(1) + t6b;
    EXPECT_EQ(lido.template1, tudo.left(404));
    EXPECT_EQ(lido.template2, tudo.mid(404, 404) + "00000000");
    EXPECT_TRUE(caixa->pedidos.empty());
}

TEST_F(Manutencao, SilentBoardAndSizesOfTheAnswer)
{
    SimTerminal &t = simular(19, "bio");
    auto z = zarvo(19);
    qint32 n = -1;
    // Status, then a number with the high byte first: 01d8 is 472. The same two bytes serve as a
    // count and as a record size, so 472 also selects the one-template size, while 5 leaves it at
    // 876.
    t.respostaBio = hex("0101d8").leftJustified(17, '\0');
    EXPECT_EQ(z->Bio_Num_Usuarios(n), 1);
    EXPECT_EQ(n, 472);
    EXPECT_EQ(z->TamanhoUsuarioBio(), 472);
    t.respostaBio = hex("010005").leftJustified(17, '\0');
    EXPECT_EQ(z->Bio_Num_Usuarios(n), 1);
    EXPECT_EQ(n, 5);
    EXPECT_EQ(z->TamanhoUsuarioBio(), 876);
    // The known status codes are passed on as they come, and an unknown one such as 7 turns into
    // 254, the result for no answer. Only status 1 may write n.
    for (const auto &[byte, esperado] : std::vector<std::pair<int, int>> {
             { 0, 0 }, { 2, 2 }, { 22, 22 }, { 254, 254 }, { 7, 254 } }) {
        t.respostaBio = QByteArray(1, char(byte)).leftJustified(17, '\0');
        n = -1;
        EXPECT_EQ(z->Bio_Num_Usuarios(n), esperado) << byte;
        EXPECT_EQ(n, -1);
    }
    t.falhas.semResposta = true;
    relogio->pausas.clear();
    const qint64 antes = relogio->tick();
    EXPECT_EQ(z->Bio_Requisicao_Usuario(), 254);
    // A silent terminal is asked again until more than five seconds of the test clock have passed.
    EXPECT_GT(relogio->tick() - antes, 5000);
    EXPECT_EQ(relogio->pausas.front(), 100);
    EXPECT_FALSE(z->Bio_Configurar_Modos()) << "sent, but no answer";
    CZarvoGerenciador::UsuarioBio u;
    EXPECT_FALSE(z->Bio_Recebe_Usuario(u));
    QByteArray lista;
    EXPECT_FALSE(z->Bio_Recebe_Lista(10, lista));
}

// --- list of cards without fingerprint ---------------------------------------

TEST(ListaSemDigital, BuilderPacksCardsAndFillsTheList)
{
    CZarvoBio bio;
    QByteArray lista;
    ASSERT_TRUE(bio.RetornarListaBio(lista));
    // One count byte and room for 250 cards of five packed bytes; free places are filled with FF.
    EXPECT_EQ(lista, QByteArray(1, '\0') + QByteArray(1250, char(0xFF)));

    // A card is packed as ten digits with zeros on the left. The eleven-digit and the negative one
    // below are refused and do not count, so the list starts with 02.
    EXPECT_TRUE(bio.InserirUsrListaBio(QStringLiteral("1234")));
    EXPECT_TRUE(bio.InserirUsrListaBio(QStringLiteral("9999999999")));
    EXPECT_FALSE(bio.InserirUsrListaBio(QStringLiteral("12345678901")));
    EXPECT_FALSE(bio.InserirUsrListaBio(QStringLiteral("-5")));
    ASSERT_TRUE(bio.RetornarListaBio(lista));
    EXPECT_EQ(lista.left(11).toHex(),
        QByteArray("02"
                   "0000001234"
                   "9999999999"));
    EXPECT_EQ(lista.size(), 1251);

    bio.LimparListaBio();
    for (int i = 0; i < 250; ++i)
        ASSERT_TRUE(bio.InserirUsrListaBio(QString::number(i)));
    ASSERT_TRUE(bio.RetornarListaBio(lista));
    EXPECT_EQ(quint8(lista[0]), 250);
    EXPECT_NE(quint8(lista[1250]), 0xFF) << "no filler left";
    // Adding the 251st card still succeeds; the limit is checked only when the list is built.
    EXPECT_TRUE(bio.InserirUsrListaBio(QStringLiteral("1")));
    EXPECT_FALSE(bio.RetornarListaBio(lista)) << "251 cards do not fit";
}

TEST(ListaSemDigital, RegisterChecksItemsAndKeepsNoCards)
{
    ContextoMonitor contexto;
    CCadastroListaBio c;
    // With this setting on, the five-digit card 65001 gives error 7. With it off, 99999 passes and
    // 100000 fails with 2 for having a sixth digit.
    c.PadraoVestrel = true;
    c.setNumeroDigitos(5);
    CUsrListaBio item;
    item.numeroZarvo = 3;
    item.Cartao = QStringLiteral("65001");
    EXPECT_EQ(c.ConsistirDados(item, 3, false), 7);
    c.PadraoVestrel = false;
    c.setNumeroDigitos(5);
    item.Cartao = QStringLiteral("99999");
    EXPECT_EQ(c.ConsistirDados(item, 3, false), 0);
    item.Cartao = QStringLiteral("100000");
    EXPECT_EQ(c.ConsistirDados(item, 3, false), 2);
    item.Cartao = QStringLiteral("12A4");
    EXPECT_EQ(c.ConsistirDados(item, 3, false), 5);
    // Blanks alone count as an empty card number, which has its own result, 4, apart from the 5
    // for characters that are not digits.
    item.Cartao = QStringLiteral("   ");
    EXPECT_EQ(c.ConsistirDados(item, 3, false), 4);
    item.Cartao = QStringLiteral("1");
    item.Nome = QString(41, QLatin1Char('n'));
    EXPECT_EQ(c.ConsistirDados(item, 3, false), 1);
    item.Nome.clear();
    // The item belongs to terminal 3, so checking it against terminal 4 gives 3.
    EXPECT_EQ(c.ConsistirDados(item, 4, false), 3);

    std::vector<CUsrListaBio> usuarios;
    EXPECT_FALSE(c.RetornarTodosUsr(usuarios, 3, true));
    EXPECT_TRUE(usuarios.empty());
    CZarvoGerenciador z(contexto);
    // With no cards to list, building fails and must leave the old buffer alone. This is also why
    // the configuration of terminal 8 above sends no command 124.
    z.ListaSemDigitaisZarvoBio = "kept";
    EXPECT_FALSE(z.MontarBufferListaBio());
    EXPECT_EQ(z.ListaSemDigitaisZarvoBio, QByteArray("kept"));
}

} // namespace

namespace {

// The answer readers of byte arrays go through the event library's blocking
// class, to the simulator program over TCP.
TEST_F(Manutencao, AnswersAsByteArraysThroughTheEventLibrary)
{
    // A separate process on a real port, so the fixture's in-process engine and its connection
    // play no part here.
    SimProcesso sim;
    const quint16 porta = portaLivre();
    ASSERT_TRUE(sim.iniciar(QStringLiteral("[simulator]\ncontrol={dir}/controle\ntcp=127.0.0.1:%1\n"
                                           "[terminal.4]\nlink=tcp\nprofile=bio\n")
                                .arg(porta)));
    auto lib = std::make_shared<CZarvoConexaoTCPLib>(
        [this] { return contexto.CriarBlockingInterface(); });
    lib->setNumPorta(porta);
    ASSERT_TRUE(lib->InicializarPorta());
    // The port being open does not mean that terminal 4 is connected yet, so the test waits for it
    // before sending.
    ASSERT_TRUE(esperar([&] { return lib->VerificarConexao(4); }));
    CZarvoGerenciador z(contexto);
    z.Numero = 4;
    z.VersaoSuperior = 5;
    z.setConexaoZarvo(lib);

    ASSERT_TRUE(z.Bio_Inclui_Usuario(usuario("5555", 'q')));
    ASSERT_TRUE(z.Bio_Requisicao(3, {}));
    ZarvoBytes resposta;
    quint8 comando = 220;
    EXPECT_EQ(z.Bio_Retorno_RequisicaoBuffer(resposta, comando), 1);
    ASSERT_EQ(resposta.size(), 17u);
    // The answer is status, then the count with the high byte first, so byte 2 holds its low part.
    EXPECT_EQ(resposta[2], 1) << "one user";
    comando = 240;
    // Read again without a new request. In this form one byte comes ahead of the status, which
    // makes 18 bytes in place of 17.
    EXPECT_EQ(z.Bio_Retorno_RequisicaoBuffer(resposta, comando), 1) << "status in the second byte";
    EXPECT_EQ(resposta.size(), 18u);

    ASSERT_TRUE(z.Bio_Requisicao(10, "0000000000005555"));
    comando = 220;
    ASSERT_EQ(z.Bio_Retorno_RequisicaoBuffer(resposta, comando), 1);
    ZarvoBytes registro;
    ASSERT_TRUE(z.Bio_Recebe_UsuarioBuffer(registro, 876));
    // 68 bytes and two templates of 404, so byte 68 is the first of template one, filled with q.
    ASSERT_EQ(registro.size(), 876u);
    EXPECT_EQ(registro[0], 0xC3);
    EXPECT_EQ(registro[68], 'q');

    // The answer of a built packet (240) carries the status where this reader
    // takes it: the count request is done, the deletion of an unknown user
    // refused.
    InterfaceBioVestrel bio;
    // The builder sets the command byte the packet goes out with.
    const auto enviaPacote = [&](const std::function<QByteArray(quint8 &)> &montar) {
        quint8 comandoPacote = 0;
        // Has to run before the send, because it fills comandoPacote as well as returning the
        // packet.
        const QByteArray p = montar(comandoPacote);
        ZarvoBytes dados(p.begin(), p.end());
        return z.EnviarDados(dados, comandoPacote, static_cast<qint32>(dados.size()));
    };
    ASSERT_TRUE(enviaPacote([&](quint8 &c) { return bio.MontarRequisicao(ModeloNitgen, 3, c); }));
    comando = 240;
    ASSERT_EQ(z.Bio_Retorno_RequisicaoBuffer(resposta, comando), 1);
    // The next check reads 18 bytes from the raw pointer, so the size must be certain first.
    ASSERT_EQ(resposta.size(), 18u);
    EXPECT_EQ(bio.TrataNumeroUsuarios(
                  ModeloNitgen, QByteArray(reinterpret_cast<const char *>(resposta.data()), 18)),
        1);
    ASSERT_TRUE(enviaPacote([&](quint8 &c) {
        return bio.MontarExclusaoUsuario(ModeloNitgen, QStringLiteral("777"), c);
    }));
    EXPECT_EQ(z.Bio_Retorno_RequisicaoBuffer(resposta, comando), 2);

    // Each call of the library waits for the silent terminal in real time, so
    // the limit runs on the system's monotonic clock here.
    EXPECT_EQ(sim.controle(QStringLiteral("silent 4 on")), QStringLiteral("OK"));
    contexto.DefinirRelogio(nullptr);
    EXPECT_EQ(z.Bio_Retorno_RequisicaoBuffer(resposta, comando), 254);
    // Closes the link while the simulator process is still running.
    lib->FinalizarPorta();
}

} // namespace
