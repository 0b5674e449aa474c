// The biometric board of a terminal through the simulated terminal: model
// and version requests of the older boards (120 / 220), the protocol choice
// between old and built packets, the model answer of a newer board, the
// templates of a user record read back.
#include "AjusteConfiguracao.h"
#include "AmbienteTerminal.h"

#include <InterfaceBioVestrel.h>

namespace {

// Fixture for the board tests. The store of known terminals hangs on the shared context, so it is
// emptied on both sides of each test: a model text left under a terminal number would otherwise
// steer the protocol choice of a later test.
class PlacaBio : public TerminalNoBanco
{
protected:
    void SetUp() override
    {
        TerminalNoBanco::SetUp();
        ambiente->contexto->Conhecidos().Esquecer();
    }
    void TearDown() override
    {
        // Emptied while ambiente is still in use, before the base class takes its turn.
        ambiente->contexto->Conhecidos().Esquecer();
        TerminalNoBanco::TearDown();
    }
    // The configuration row goes in before criar, with biometrics on and the reader code under
    // test.
    std::unique_ptr<CZarvo> terminalBio(
        quint8 numero, int equipamento, const QString &perfil = QStringLiteral("bio"))
    {
        inserirZarvo(numero,
            { { QStringLiteral("UsaBiometria"), true },
                { QStringLiteral("EquipamentoBiometria"), equipamento } });
        return criar(numero, perfil);
    }
    // The whole request is 17 bytes: pedido(2) is a 2 followed by sixteen zeros.
    static QByteArray pedido(int codigo) { return bytes({ codigo }) + QByteArray(16, '\0'); }
    // The last frame of this command the simulated terminal received.
    const QuadroRecebido *ultimo(quint8 numero, quint8 comando)
    {
        // Walks the log backwards, so the newest match wins over earlier requests of the same
        // command. The pointer leads into the log itself, not to a copy, and is null when nothing
        // matches; read it before sending more.
        const auto &log = ambiente->terminal(numero).log;
        for (auto it = log.rbegin(); it != log.rend(); ++it)
            if (it->comando == comando)
                return &*it;
        return nullptr;
    }
};

// Modes 0 and 1 (firmware version 0): request 120 with the code and sixteen
// zeros; the answer 220 of 17 bytes is kept where the engine reads it.
TEST_P(PlacaBio, OlderBoardIsAskedByFixedRequestAndItsAnswerKept)
{
    auto z = terminalBio(1, 3);
    SimTerminal &t = ambiente->terminal(1);
    // Starts at -1 so that the expected 0 proves the call wrote it.
    qint32 modelo = -1;
    ASSERT_TRUE(z->VerificaModeloPlacaBio(modelo));
    EXPECT_EQ(modelo, 0);
    // ASSERT rather than EXPECT, since the next line dereferences the pointer.
    ASSERT_TRUE(ultimo(1, 120));
    EXPECT_EQ(ultimo(1, 120)->dados, pedido(1));
    ASSERT_TRUE(z->SolicitaRespostaRequisicao());
    EXPECT_TRUE(ultimo(1, 220)) << "the older board's answer is asked for";
    EXPECT_EQ(z->BufferRecebidoTCP(), bytes({ 1, 83 }) + QByteArray(15, '\0'));

    ASSERT_TRUE(z->RequisitaVersaoPlacaBio());
    EXPECT_EQ(ultimo(1, 120)->dados, pedido(2));
    ASSERT_TRUE(z->SolicitaRespostaRequisicao());
    // The first byte is 1 although the request code was 2, so it does not echo the code.
    EXPECT_EQ(z->BufferRecebidoTCP().left(3), bytes({ 1, 5, 3 }));

    // A refused request still counts as asked: the missing answer tells.
    t.falhas.recusarComandos.insert(120);
    EXPECT_TRUE(z->VerificaModeloPlacaBio(modelo));
    t.falhas.semResposta = true;
    EXPECT_FALSE(z->SolicitaRespostaRequisicao());
}

// Built packets travel only over the event library: in modes 0 and 1 the
// newer board's requests, the modes and the settings block send nothing.
TEST_P(PlacaBio, BuiltPacketsAreRefusedOnTheOlderLinks)
{
    inserirZarvo(2,
        { { QStringLiteral("UsaBiometria"), true }, { QStringLiteral("EquipamentoBiometria"), 1 },
            { QStringLiteral("GanhoBio"), QVariant() } });
    auto z = criar(2, QStringLiteral("acesso2"));
    // Counted after criar, so frames sent while the terminal was being set up do not matter.
    const std::size_t antes = ambiente->terminal(2).log.size();
    // In the table of the next test, version 6 leads to the 140/240 pair.
    z->Biometria().VersaoSuperior = 6;
    qint32 modelo = 0;
    EXPECT_FALSE(z->VerificaModeloPlacaBio(modelo));
    EXPECT_FALSE(z->Biometria().UltimoErroBio.isEmpty());
    EXPECT_FALSE(z->RequisitaVersaoPlacaBio());
    // Back to version 0, so the two refusals below do not hang on the newer version.
    z->Biometria().VersaoSuperior = 0;
    EXPECT_FALSE(z->ConfiguraIdentificacaoVerificacao());
    EXPECT_FALSE(z->EnviaConfigBiometrica());
    EXPECT_EQ(ambiente->terminal(2).log.size(), antes);
}

TEST_P(PlacaBio, ProtocolChoiceFollowsModelFirmwareAndTechnology)
{
    // The first five fields are set on the terminal, the last three are expected from
    // DefinirComunicacaoBio. tipo is set on its own and need not agree with equipamento: one row
    // pairs type 1 with reader 3, which getTipoBiometria maps to 0.
    struct Caso
    {
        const char *modelo;
        quint8 versao;
        qint16 versaoFW;
        quint8 tipo;
        qint32 equipamento;
        int comando, resposta, modeloBio;
    };
    // 7 and 9 stand for "left as passed in".
    const Caso casos[] = {
        { "83", 3, 310, 0, 3, 120, 220, ModeloEmuladoLight },
        { "51", 3, 310, 0, 3, 120, 220, ModeloEmulado },
        { "1", 0, 0, 0, 3, 120, 220, ModeloEmuladoLight },
        { "48", 4, 0, 0, 3, 120, 220, ModeloEmuladoLight },
        { "64", 4, 0, 0, 3, 120, 220, ModeloEmuladoLight },
        { "96", 5, 503, 0, 3, 120, 220, ModeloNaoEmulado },
        { "96", 6, 601, 0, 1, 140, 240, ModeloNitgen },
        { "96", 6, 601, 1, 7, 140, 240, ModeloCama },
        { "", 0, 520, 1, 7, 7, 9, ModeloCama },
        { "", 0, 520, 1, 8, 7, 9, ModeloSagem },
        { "", 0, 520, 1, 3, 7, 9, ModeloEmuladoLight },
        { "abc", 3, 520, 0, 3, 7, 9, ModeloNitgen },
        { "", 0, 500, 1, 3, 7, 9, ModeloNaoEmulado },
        { "", 0, 499, 0, 3, 7, 9, ModeloEmulado },
    };
    // One terminal serves all rows, so each row must set every input again or it inherits the
    // previous row's value.
    auto z = terminalBio(4, 3);
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.modelo) + " v" + std::to_string(c.versao) + " fw"
            + std::to_string(c.versaoFW) + " e" + std::to_string(c.equipamento));
        // Keyed by number 4, the terminal created above.
        ambiente->contexto->Conhecidos().DefinirModeloBio(4, QString::fromLatin1(c.modelo));
        z->Biometria().VersaoSuperior = c.versao;
        z->Modelo().versaoFW = c.versaoFW;
        z->Biometria().TipoBiometria = c.tipo;
        ajustarConfiguracao(
            *z, [&](ConfiguracaoZarvo &conf) { conf.EquipamentoBiometria = c.equipamento; });
        // Reset for each row, so an untouched output shows as 7 or 9.
        quint8 comando = 7, resposta = 9;
        qint32 modelo = -1;
        z->DefinirComunicacaoBio(comando, resposta, modelo);
        EXPECT_EQ(comando, c.comando);
        EXPECT_EQ(resposta, c.resposta);
        EXPECT_EQ(modelo, c.modeloBio);
    }
}

// A builder whose model text comes padded with NUL characters.
class BuilderComNulos final : public InterfaceBioVestrel
{
public:
    // "83" leaves here five characters long. QString counts NULs when comparing, so the test
    // passes only if TratarModeloBio drops them.
    QString TratarRespostaModeloPlaca(int modelo, const QByteArray &resposta) override
    {
        return InterfaceBioVestrel::TratarRespostaModeloPlaca(modelo, resposta)
            + QString(3, QChar(0));
    }
};

TEST_P(PlacaBio, ModelAnswerOfANewerBoardBecomesModeloBio)
{
    auto z = terminalBio(5, 7);
    // Arbitrary marks, to show that reading the answer does not overwrite them.
    z->Biometria().RequisicaoAtual = 77;
    z->Biometria().ComandoResposta = 88;
    const QByteArray resposta = InterfaceBioVestrel::Resposta(1, 1, QByteArrayLiteral("5360"));
    ASSERT_TRUE(z->TratarModeloBio(resposta));
    EXPECT_EQ(z->Biometria().ModeloBio, QStringLiteral("5360"));
    EXPECT_EQ(z->Biometria().RequisicaoAtual, 77) << "the request under way keeps its codes";
    EXPECT_EQ(z->Biometria().ComandoResposta, 88);

    z->Biometria().InterfaceBio = std::make_shared<BuilderComNulos>();
    ASSERT_TRUE(z->TratarModeloBio(InterfaceBioVestrel::Resposta(1, 1, QByteArrayLiteral("83"))));
    EXPECT_EQ(z->Biometria().ModeloBio, QStringLiteral("83"));

    EXPECT_FALSE(z->TratarModeloBio(bytes({ 1, 0, 0 })));
    EXPECT_EQ(z->Biometria().ModeloBio, QStringLiteral("83"))
        << "an answer that cannot be read changes nothing";
}

TEST_P(PlacaBio, UserRecordSplitsByTheBoardModel)
{
    auto z = terminalBio(6, 3);
    // The pattern repeats every 251 bytes, so a slice taken one byte off, or the two templates
    // swapped, would not compare equal.
    QByteArray registro;
    for (int i = 0; i < 900; ++i)
        registro += char(i % 251);
    z->Biometria().ModeloBio = QStringLiteral("96");
    // Exactly long enough: a 28-byte header plus two templates of 404 makes 836.
    ASSERT_TRUE(z->SepararTemplates(registro.left(836)));
    EXPECT_EQ(z->TemplateHamsterNV().TemplateA, registro.mid(28, 404));
    EXPECT_EQ(z->TemplateHamsterNV().TemplateB, registro.mid(432, 404));
    z->Biometria().ModeloBio = QStringLiteral("83");
    // Here the header is 27 bytes and each template 400, so 827 is the shortest record accepted.
    ASSERT_TRUE(z->SepararTemplates(registro.left(827)));
    EXPECT_EQ(z->TemplateHamsterNV().TemplateA, registro.mid(27, 400));
    EXPECT_EQ(z->TemplateHamsterNV().TemplateB, registro.mid(427, 400));
    EXPECT_FALSE(z->SepararTemplates(registro.left(826)));
    EXPECT_EQ(z->TemplateHamsterNV().TemplateB, registro.mid(427, 400))
        << "a short record changes nothing";
}

TEST(PlacaBioTecnologia, TechnologyCodeOfTheReader)
{
    // Only readers 7 and 8 have a code of their own; the others listed, 0 included, give 0.
    const std::pair<int, int> casos[]
        = { { 7, 1 }, { 8, 2 }, { 1, 0 }, { 3, 0 }, { 6, 0 }, { 9, 0 }, { 0, 0 } };
    for (auto [equipamento, tipo] : casos)
        EXPECT_EQ(CZarvo::getTipoBiometria(equipamento), tipo) << equipamento;
}

// The TEST_P cases need this instantiation to run; the plain TEST above does not.
PORTARIS_AMBOS_MOTORES(PlacaBio);

} // namespace
