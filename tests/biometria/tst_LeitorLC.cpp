// The LC capture against a scripted reader library and a wait that never
// sleeps.

#include <BibliotecaPorNome.h>
#include <EsperaLeitor.h>
#include <LeitorLC.h>
#include <SPL_ASO15LC.h>

#include <gtest/gtest.h>

#include <QList>
#include <QStringList>

#include <cstring>
#include <deque>
#include <functional>

using namespace platform::biometria;

namespace {

// Each call appends its name to chamadas and returns a scripted answer. A call with an unexpected
// argument is recorded as "?", so a count of the proper name comes out too low and the test fails.
class SdkLCRoteirizado final : public SdkLC
{
public:
    int32_t inicio = 0;
    // Answers of CheckFingerNum in order; once they run out it answers 1, the ready reader.
    std::deque<int32_t> verificacoes;
    // Answers of CaptureFingerImage in order; once they run out each capture succeeds with 0.
    std::deque<int32_t> capturas;
    // What IsFingerPress answers, in order; 0 once it runs out.
    std::deque<int32_t> dedoPressionado;
    // What GetTemplateForRegister returns once its input proves right; matricula below is the
    // answer of Enroll.
    int32_t registro = 0;
    int32_t matricula = 0;
    bool falharCancelamento = false;
    QStringList chamadas;
    // The byte that fills the next template. Three captures give templates full of 1, 2 and 3,
    // which GetTemplateForRegister checks, so a test that enrols twice must set it back to 1.
    uint8_t proximoByte = 1;

    int32_t Initialize() override { return anotar("Initialize", inicio); }
    int32_t SetConfig(SFEP_IMAGE_SINK sink, void *contexto) override
    {
        const uint8_t pixels[4] = { 0, 255, 255, 0 };
        // The picture is sent while the sink is being registered, so a test can tell that sink and
        // context were passed on correctly without taking a capture.
        sink(contexto, 2, 2, pixels);
        return anotar("SetConfig", 0);
    }
    int32_t SetBrightness(uint8_t b) override
    {
        return anotar(b == 117 ? "SetBrightness" : "?", 0);
    }
    int32_t CheckFingerNum(int32_t, uint8_t) override
    {
        const int32_t r = verificacoes.empty() ? 1 : verificacoes.front();
        if (!verificacoes.empty())
            verificacoes.pop_front();
        return anotar("CheckFingerNum", r);
    }
    int32_t RemoveAll() override { return anotar("RemoveAll", 0); }
    int32_t CaptureFingerImage(int32_t tempo) override
    {
        const int32_t r = capturas.empty() ? 0 : capturas.front();
        if (!capturas.empty())
            capturas.pop_front();
        return anotar(tempo == 10 ? "CaptureFingerImage" : "?", r);
    }
    int32_t CreateTemplate(uint8_t *modelo) override
    {
        std::memset(modelo, proximoByte++, SFEP_TEMPLATE_SIZE);
        return anotar("CreateTemplate", 0);
    }
    int32_t IsFingerPress() override
    {
        const int32_t r = dedoPressionado.empty() ? 0 : dedoPressionado.front();
        if (!dedoPressionado.empty())
            dedoPressionado.pop_front();
        return anotar("IsFingerPress", r);
    }
    int32_t GetTemplateForRegister(const uint8_t *capturados, uint8_t *reg) override
    {
        // The three images, each whole, one after another.
        for (int i = 0; i < 3; ++i)
            if (capturados[i * SFEP_TEMPLATE_SIZE] != i + 1
                || capturados[i * SFEP_TEMPLATE_SIZE + SFEP_TEMPLATE_SIZE - 1] != i + 1)
                return anotar("GetTemplateForRegister", -99);
        // A ramp makes a shifted copy visible, since byte 200 holds 200. The cast wraps it after
        // 255.
        for (int i = 0; i < SFEP_TEMPLATE_SIZE; ++i)
            reg[i] = static_cast<uint8_t>(i);
        return anotar("GetTemplateForRegister", registro);
    }
    int32_t Enroll(const uint8_t *, int32_t *u, uint8_t *d, uint8_t *m) override
    {
        return anotar(*u == 1 && *d == 1 && *m == 1 ? "Enroll" : "?", matricula);
    }
    int32_t FpCancel() override
    {
        if (falharCancelamento)
            throw ErroBibliotecaBiometria("lacks SFEP_FpCancel");
        return anotar("FpCancel", 0);
    }
    int32_t Uninitialize() override { return anotar("Uninitialize", 0); }

    int vezes(const char *nome) const
    {
        return static_cast<int>(chamadas.count(QString::fromLatin1(nome)));
    }

private:
    int32_t anotar(const char *nome, int32_t r)
    {
        chamadas << QString::fromLatin1(nome);
        return r;
    }
};

class SaidaLC final : public ISaidaLeitorLC
{
public:
    QList<int> status;
    // Runs parallel to status: entry i tells whether text i was shown in red.
    QList<bool> vermelho;
    int imagens = 0;
    int limpezas = 0;
    int avisos = 0;
    int liberacoes = 0;
    void Status(int texto, bool v) override
    {
        status << texto;
        vermelho << v;
    }
    void Imagem(int largura, int altura, const QByteArray &cinza) override
    {
        // Counts just the exact 2 x 2 picture that SetConfig sends, so swapped sizes or altered
        // bytes leave the count unchanged.
        imagens += largura == 2 && altura == 2 && cinza == QByteArray("\x00\xff\xff\x00", 4);
    }
    void LimparImagem() override { ++limpezas; }
    void LeitorNaoEncontrado() override { ++avisos; }
    void LeitorLiberado() override { ++liberacoes; }
};

// Counts the pauses; a test may act during one (the operator's "Cancelar").
class EsperaTeste final : public IEsperaLeitor
{
public:
    QList<int> pausas;
    int eventos = 0;
    std::function<void(int)> durante;
    void processarEventos() override { ++eventos; }
    void aguardar(int ms) override
    {
        pausas << ms;
        // The pause is recorded first, so the callback gets its number counted from 1. It runs
        // inside the wait, which lets a test call the reader again in the middle of a capture.
        if (durante)
            durante(static_cast<int>(pausas.size()));
    }
};

// The order of the members matters: leitor is built from the three above it, so it must come last,
// and it is then destroyed first.
struct FixtureLC
{
    std::shared_ptr<SdkLCRoteirizado> sdk = std::make_shared<SdkLCRoteirizado>();
    SaidaLC saida;
    std::shared_ptr<EsperaTeste> espera = std::make_shared<EsperaTeste>();
    LeitorLC leitor { sdk, saida, espera };
};

TEST(LeitorLC, StartingSetsTheReaderUpOrSaysItIsMissing)
{
    // A failed Initialize ends the start with false. After that the start succeeds whatever
    // CheckFingerNum says: 1 is ready, 0 brings the not-found notice, and -15 asks for a clearing
    // and another try. The 50 answers of -15 must outlast MaximoLimpezas, or the script would run
    // out and report a ready reader.
    const struct
    {
        const char *caso;
        int32_t inicio;
        std::deque<int32_t> verificacoes;
        bool resultado;
        int limpezas;
        int avisos;
    } casos[] = {
        { "no LC reader", -6, {}, false, 0, 0 },
        { "ready", 0, { 1 }, true, 0, 0 },
        { "cleared twice, then ready", 0, { -15, -15, 1 }, true, 2, 0 },
        { "not found", 0, { 0 }, true, 0, 1 },
        { "asks for clearing for ever", 0, std::deque<int32_t>(50, -15), true,
            LeitorLC::MaximoLimpezas, 1 },
    };
    for (const auto &caso : casos) {
        FixtureLC f;
        f.sdk->inicio = caso.inicio;
        f.sdk->verificacoes = caso.verificacoes;
        EXPECT_EQ(f.leitor.IniciarLeitorLC(), caso.resultado) << caso.caso;
        EXPECT_EQ(f.leitor.LCIniciado(), caso.resultado) << caso.caso;
        EXPECT_EQ(f.sdk->vezes("RemoveAll"), caso.limpezas) << caso.caso;
        EXPECT_EQ(f.saida.avisos, caso.avisos) << caso.caso;
        // Brightness is set once per check. With -15, -15, 1 there are two clearings and three
        // checks, hence limpezas + 1; after a failed start there are none.
        EXPECT_EQ(f.sdk->vezes("SetBrightness"), caso.resultado ? caso.limpezas + 1 : 0)
            << caso.caso;
    }
}

TEST(LeitorLC, ThreeMatchingImagesGiveA502ByteTemplate)
{
    FixtureLC f;
    ASSERT_TRUE(f.leitor.IniciarLeitorLC());
    EXPECT_EQ(f.saida.imagens, 1) << "the library's pictures reach the sink";
    // After each image the finger stays for one poll, then leaves.
    f.sdk->dedoPressionado = { 1, 0, 0, 1, 0, 0, 1, 0, 0 };
    f.sdk->chamadas.clear();
    ASSERT_TRUE(f.leitor.CapturarDigitalLC(1));
    const QByteArray modelo = f.leitor.TemplateLC1();
    ASSERT_EQ(modelo.size(), LeitorLC::TamanhoTemplate);
    EXPECT_EQ(modelo.left(4), QByteArray("\x00\x00\x10\x00", 4));
    // The prefix shifts the registered template by 4, so its byte 200 is found at 204.
    EXPECT_EQ(static_cast<uchar>(modelo.at(4 + 200)), 200);
    EXPECT_TRUE(f.leitor.TemplateLC2().isEmpty());
    // Three images give three times 13600, with 13599 between one image and the next.
    EXPECT_EQ(f.saida.status, (QList<int> { 13600, 13599, 13600, 13599, 13600 }));
    // One pause of 100 for each image: the finger must also leave after the third, before the
    // enrolment is finished.
    EXPECT_EQ(f.espera->pausas, (QList<int> { 100, 100, 100 }));
    EXPECT_EQ(f.sdk->chamadas.last(), QStringLiteral("RemoveAll"));
    EXPECT_EQ(f.sdk->vezes("Enroll"), 1);

    // Without this the next templates would be filled with 4, 5 and 6, and GetTemplateForRegister
    // would answer -99.
    f.sdk->proximoByte = 1;
    ASSERT_TRUE(f.leitor.CapturarDigitalLC(2));
    EXPECT_EQ(f.leitor.TemplateLC2(), modelo);
}

TEST(LeitorLC, FailuresEndWithTheirStatusInRedAndTheReaderCleared)
{
    // No capture answers are scripted, so all three images succeed and the failure comes from a
    // later step: 5 from the registration gives 13611, 3 from Enroll gives 13602.
    const struct
    {
        const char *caso;
        std::deque<int32_t> capturas;
        int32_t registro;
        int32_t matricula;
        int status;
    } casos[] = {
        { "images do not match", {}, 5, 0, 13611 },
        { "enrolment refused", {}, 0, 3, 13602 },
    };
    for (const auto &caso : casos) {
        FixtureLC f;
        ASSERT_TRUE(f.leitor.IniciarLeitorLC());
        f.sdk->registro = caso.registro;
        f.sdk->matricula = caso.matricula;
        // The start may have called the library already; clearing makes last() belong to the
        // capture.
        f.sdk->chamadas.clear();
        EXPECT_FALSE(f.leitor.CapturarDigitalLC(1)) << caso.caso;
        EXPECT_EQ(f.saida.status.last(), caso.status) << caso.caso;
        EXPECT_TRUE(f.saida.vermelho.last()) << caso.caso;
        EXPECT_EQ(f.sdk->chamadas.last(), QStringLiteral("RemoveAll")) << caso.caso;
        EXPECT_TRUE(f.leitor.TemplateLC1().isEmpty()) << caso.caso;
    }
}

TEST(LeitorLC, ACancelledOrTimedOutImageEndsSilently)
{
    for (int32_t codigo : { -10, -21 }) {
        FixtureLC f;
        ASSERT_TRUE(f.leitor.IniciarLeitorLC());
        // The first image succeeds and the second returns the code. Its 13600 is therefore
        // missing, no failure text follows, and the reader is not cleared, since the capture
        // returns straight after that call.
        f.sdk->capturas = { 0, codigo };
        f.sdk->chamadas.clear();
        EXPECT_FALSE(f.leitor.CapturarDigitalLC(1));
        EXPECT_EQ(f.saida.status, (QList<int> { 13600, 13599 })) << codigo;
        EXPECT_EQ(f.sdk->vezes("RemoveAll"), 0) << codigo;
        EXPECT_EQ(f.sdk->chamadas.last(), QStringLiteral("CaptureFingerImage"));
    }
}

TEST(LeitorLC, AFingerLeftOnTheSensorFailsAfter300Pauses)
{
    FixtureLC f;
    ASSERT_TRUE(f.leitor.IniciarLeitorLC());
    // A thousand answers outlast the limit, so it is the limit that ends the wait and not the end
    // of the script.
    f.sdk->dedoPressionado = std::deque<int32_t>(1000, 1);
    const int limpezasAntes = f.saida.limpezas;
    EXPECT_FALSE(f.leitor.CapturarDigitalLC(1));
    EXPECT_EQ(f.espera->pausas.size(), LeitorLC::MaximoPausas);
    // Events are handled once per pause, which keeps the program responsive and lets a cancel
    // through while it waits.
    EXPECT_EQ(f.espera->eventos, LeitorLC::MaximoPausas);
    EXPECT_EQ(f.saida.status.last(), 13602);
    EXPECT_TRUE(f.saida.vermelho.last());
    EXPECT_EQ(f.saida.limpezas, limpezasAntes + 1);
}

TEST(LeitorLC, CancellingDuringTheWaitEndsTheCaptureAtItsNextPoll)
{
    for (bool dedoNoSensor : { true, false }) {
        FixtureLC f;
        ASSERT_TRUE(f.leitor.IniciarLeitorLC());
        // The wait polls (finger), pauses; the release asks whether a finger
        // lies there; the wait polls again.
        f.sdk->dedoPressionado = { 1, dedoNoSensor ? 1 : 0, 1, 1 };
        // The release runs inside the first pause. The release pauses as well, for 10, and that
        // calls this function again as pause 2; the test for 1 keeps it from releasing a second
        // time.
        f.espera->durante = [&f](int pausa) {
            if (pausa == 1)
                f.leitor.FinalizarLeitorLC();
        };
        EXPECT_FALSE(f.leitor.CapturarDigitalLC(1)) << dedoNoSensor;
        EXPECT_TRUE(f.leitor.LCFinalizado());
        EXPECT_EQ(f.saida.status.last(), 13602) << dedoNoSensor;
        // With a finger on the sensor the release marks the reader as finished but does not shut
        // the library down. Without one it shuts down and reports the reader as free. The capture
        // ends with 13602 either way.
        EXPECT_EQ(f.sdk->vezes("Uninitialize"), dedoNoSensor ? 0 : 1) << dedoNoSensor;
        EXPECT_EQ(f.saida.liberacoes, dedoNoSensor ? 0 : 1) << dedoNoSensor;
        if (!dedoNoSensor) {
            EXPECT_EQ(f.espera->pausas, (QList<int> { 100, 10 }));
        }
    }
}

TEST(LeitorLC, TheReleaseRunsOnceAndIgnoresTheLibrarysFailures)
{
    FixtureLC f;
    // Before a start there is nothing to release, and the library must not be called at all.
    f.leitor.FinalizarLeitorLC();
    EXPECT_EQ(f.sdk->chamadas.size(), 0) << "never started";
    ASSERT_TRUE(f.leitor.IniciarLeitorLC());
    f.sdk->falharCancelamento = true;
    f.sdk->chamadas.clear();
    f.leitor.FinalizarLeitorLC();
    // FpCancel threw, so it is missing from the list, yet the clearing and the shutdown after it
    // still ran. One failing step must not keep the library open.
    EXPECT_EQ(f.sdk->chamadas,
        (QStringList { QStringLiteral("IsFingerPress"), QStringLiteral("RemoveAll"),
            QStringLiteral("Uninitialize") }));
    EXPECT_EQ(f.saida.status, (QList<int> { 0 }));
    EXPECT_EQ(f.saida.liberacoes, 1);
    // A second release does not shut the library down again. The finished mark stays until
    // LimparFinalizado removes it.
    f.leitor.FinalizarLeitorLC();
    EXPECT_EQ(f.sdk->vezes("Uninitialize"), 1);
    f.leitor.LimparFinalizado();
    EXPECT_FALSE(f.leitor.LCFinalizado());
}

// Each pair of digits becomes one byte, in either case. A missing second digit counts as 0, so "7"
// gives 7 x 16 = 112, and "fF0" gives 255 and 0. A character that is no hex digit also counts as
// 0: "G1" gives 1. The row "00001000" yields the 4 byte prefix of the templates.
TEST(LeitorLC, HexBinBCDTurnsPairsOfDigitsIntoCharacterCodes)
{
    const struct
    {
        const char *texto;
        QByteArray codigos;
    } casos[] = {
        { "4A4b", QByteArray("\x4A\x4B", 2) },
        { "7", QByteArray(1, char(112)) },
        { "00001000", QByteArray("\x00\x00\x10\x00", 4) },
        { "", QByteArray() },
        { "G1zz", QByteArray("\x01\x00", 2) },
        { "fF0", QByteArray("\xFF\x00", 2) },
    };
    for (const auto &caso : casos)
        EXPECT_EQ(LeitorLC::HexBinBCD(QString::fromLatin1(caso.texto)), caso.codigos) << caso.texto;
}

} // namespace
