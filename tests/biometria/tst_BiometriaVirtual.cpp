// The virtual readers: their templates and matcher, and the virtual Nitgen
// and LC libraries found (and not found) by name under the layers.

#include "../VariavelDeAmbiente.h"
#include "DedoVirtual.h"

#include <EsperaLeitor.h>
#include <LeitorLC.h>
#include <LeitorVirtual.h>
#include <LeitoresVirtuais.h>
#include <NBioBSP.h>
#include <NitHamsterLib.h>
#include <SPL_ASO15LC.h>
#include <modNitgenSDK.h>

#include <gtest/gtest.h>

#include <QFile>
#include <QList>
#include <QTemporaryDir>

#include <dlfcn.h>

using namespace platform::biometria;

namespace {

using teste::colocarDedo;

// One finger read twice must clear the threshold of level 9, and a stranger must stay below that
// of level 1. That gap is what lets the identification test expect the same user at levels 1, 5
// and 9.
TEST(LeitorVirtual, CapturesOfOneFingerMatchAndOtherFingersDoNot)
{
    for (std::size_t tamanho :
        { leitor_virtual::TamanhoNitgen, leitor_virtual::TamanhoLC, leitor_virtual::TamanhoLM }) {
        for (uint32_t dedo = 1; dedo <= 40; ++dedo) {
            const auto a = leitor_virtual::Capturar(dedo, 1, tamanho);
            const auto b = leitor_virtual::Capturar(dedo, 2, tamanho);
            // Adding 1000 keeps the stranger outside the range 1 to 40, so no pair in this loop
            // compares a finger with itself.
            const auto outro = leitor_virtual::Capturar(dedo + 1000, 1, tamanho);
            ASSERT_EQ(a.size(), tamanho);
            // The same finger, sample number and size must give the same bytes. The sample number
            // is what makes one capture differ from the next.
            EXPECT_EQ(a, leitor_virtual::Capturar(dedo, 1, tamanho)) << "deterministic";
            EXPECT_NE(a, b) << "two captures differ";
            EXPECT_GE(leitor_virtual::Pontuar(a.data(), a.size(), b.data(), b.size()),
                leitor_virtual::Limiar(9))
                << dedo;
            EXPECT_LT(leitor_virtual::Pontuar(a.data(), a.size(), outro.data(), outro.size()),
                leitor_virtual::Limiar(1))
                << dedo;
        }
    }
    // The junk buffer has the length of a real template, so the score of 0 has to come from its
    // content and not from a size check.
    const std::vector<uint8_t> lixo(400, 0x55);
    const auto a = leitor_virtual::Capturar(1, 1, 400);
    EXPECT_EQ(leitor_virtual::Pontuar(lixo.data(), lixo.size(), a.data(), a.size()), 0);
    // The thresholds rise with the level. Without this order, passing level 9 and failing level 1
    // above would say nothing about the levels between.
    EXPECT_LT(leitor_virtual::Limiar(1), leitor_virtual::Limiar(5));
    EXPECT_LT(leitor_virtual::Limiar(5), leitor_virtual::Limiar(9));
}

TEST(LeitorVirtual, TheThirdByteOfATemplateIsNever3)
{
    // Finger 0 and sample 0 are included, which makes 3000 x 3 = 9000 templates. ASSERT stops at
    // the first bad one and prints its finger.
    for (uint32_t dedo = 0; dedo < 3000; ++dedo)
        for (uint32_t amostra = 0; amostra < 3; ++amostra)
            ASSERT_NE(leitor_virtual::Capturar(dedo, amostra, 400)[2], 3) << dedo;
}

TEST(LeitorVirtual, FingersComeFromTheQueueThenFromTheLinesAddedToTheFile)
{
    QTemporaryDir pasta;
    const QString nome = pasta.filePath(QStringLiteral("dedos.txt"));
    const teste::VariavelDeAmbiente arquivo("PORTARIS_DEDOS", QFile::encodeName(nome));
    // The file closes when the lambda returns, so the text has been written out before the next
    // read. Append mode matters too: the source is expected to carry on from where it stopped, not
    // to meet a rewritten file.
    auto acrescentar = [&nome](const QByteArray &texto) {
        QFile f(nome);
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write(texto);
    };
    leitor_virtual::FonteDedos fonte;
    EXPECT_FALSE(fonte.Proximo()) << "no file yet";
    // The blanks around 12 are dropped, while "nine" and the empty line yield no finger. The final
    // 3 has no line end yet, so it is held back as possibly half a number.
    acrescentar("7\n  12 \nnine\n\n3");
    // The queued finger comes out first, although the file already holds lines that are older than
    // it.
    fonte.Colocar(99);
    EXPECT_EQ(fonte.Proximo(), 99u);
    EXPECT_EQ(fonte.Proximo(), 7u);
    // Asking whether a finger is there must not use it up: 12 is still the next one.
    EXPECT_TRUE(fonte.HaDedo());
    EXPECT_EQ(fonte.Proximo(), 12u);
    EXPECT_FALSE(fonte.Proximo()) << "a line still being written waits";
    // The 4 completes the waiting line, so "3" and "4\n" are read together as finger 34, and 5
    // follows as a line of its own.
    acrescentar("4\n5\n");
    EXPECT_EQ(fonte.Proximo(), 34u);
    EXPECT_EQ(fonte.Proximo(), 5u);
    EXPECT_FALSE(fonte.HaDedo());
}

TEST(LeitorVirtual, TheReadersPresentAreOneSetting)
{
    // Names are separated by commas, and case and surrounding blanks do not count. An unknown name
    // such as "hamster" leaves the three readers absent without setting nenhum. The difference
    // matters, because nenhum removes the library itself while an absent reader leaves a library
    // that lists no device.
    const struct
    {
        const char *valor;
        bool nenhum, nitgen, lc, lm;
    } casos[] = {
        { "", false, true, true, true },
        { "nenhum", true, false, false, false },
        { "NENHUM ", true, false, false, false },
        { "lc", false, false, true, false },
        { " nitgen , LM", false, true, false, true },
        { "hamster", false, false, false, false },
    };
    for (const auto &caso : casos) {
        const teste::VariavelDeAmbiente leitores("PORTARIS_BIOMETRIA", caso.valor);
        const auto l = leitor_virtual::LeitoresPresentes();
        EXPECT_EQ(l.nenhum, caso.nenhum) << caso.valor;
        EXPECT_EQ(l.nitgen, caso.nitgen) << caso.valor;
        EXPECT_EQ(l.lc, caso.lc) << caso.valor;
        EXPECT_EQ(l.lm, caso.lm) << caso.valor;
    }
}

TEST(NitgenVirtual, IdentifiesACaptureAmongManyUsersThroughTheLayer)
{
    const teste::VariavelDeAmbiente leitores("PORTARIS_BIOMETRIA", "nitgen,lc");
    NitHamsterLib lib;
    ASSERT_EQ(lib.IniciarAPI(), 0);
    ASSERT_EQ(lib.CarregarHamsters(), 0);
    // The setting names two readers, yet this layer counts just the Nitgen one.
    ASSERT_EQ(lib.TotalDevices(), 1);
    CNitHamster &leitor = lib.Hamster(1);
    EXPECT_EQ(leitor.descricao(), QStringLiteral("Scanner USB"));
    // With no finger laid down, the capture ends in the timeout code and stores no FIR, so the
    // numbering below still starts at 1.
    EXPECT_EQ(leitor.CapturarFIR(1, 10000, CNitWindowOption()), NBioAPIERROR_CAPTURE_TIMEOUT)
        << "no finger on the reader";
    EXPECT_EQ(leitor.FIRCount(), 0);

    const qint32 indice = lib.CriarNSearchDB();
    ASSERT_EQ(indice, 1);
    INitSearchEngine &engine = lib.NSearchBD(indice);
    for (uint32_t dedo = 1; dedo <= 60; ++dedo) {
        // A capture uses up one laid finger, so fingers and captures must alternate here. FIRs are
        // numbered from 1, which makes FIR(FIRCount()) the newest. Users get 1000 + finger, so a
        // returned user cannot be mistaken for a finger or a FIR index.
        colocarDedo(NomeNBioBSP, dedo);
        ASSERT_EQ(leitor.CapturarFIR(1, 10000, CNitWindowOption()), 0);
        ASSERT_EQ(engine.AdicionarUsuario(leitor.FIR(leitor.FIRCount()), qint32(1000 + dedo)), 0);
    }
    ASSERT_EQ(leitor.FIRCount(), 60);
    EXPECT_EQ(leitor.FIR(1).FIRBinario().size(), 424);

    // Two fingers wait in order: FIR 61 becomes a new capture of the enrolled 17, and FIR 62 one
    // of 9999, which was not enrolled.
    colocarDedo(NomeNBioBSP, 17);
    colocarDedo(NomeNBioBSP, 9999);
    ASSERT_EQ(leitor.CapturarFIR(1, 10000, CNitWindowOption()), 0);
    ASSERT_EQ(leitor.CapturarFIR(1, 10000, CNitWindowOption()), 0);
    const CNitFIR &sonda = leitor.FIR(61);
    // The probe differs from the enrolled FIR of the same finger, so finding user 1017 takes the
    // matcher and not a comparison of bytes.
    EXPECT_NE(sonda.FIRBinario(), leitor.FIR(17).FIRBinario());
    qint32 usuario = -1;
    for (qint32 nivel : { 1, 5, 9 }) {
        EXPECT_EQ(engine.IdentificarFIR(sonda, nivel, usuario), 0);
        EXPECT_EQ(usuario, 1017) << nivel;
    }
    // Level 1 is the most lenient one tried, and it still refuses the stranger. The user left over
    // from the previous search must be reset to 0, so that a caller cannot go on with 1017.
    EXPECT_EQ(engine.IdentificarFIR(leitor.FIR(62), 1, usuario), NBioAPIERROR_NSEARCH_NO_MATCH);
    EXPECT_EQ(usuario, 0);
    // The second removal reports that the user is gone, and the probe that matched before no
    // longer finds anyone.
    EXPECT_EQ(engine.RemoverUsuario(1017), 0);
    EXPECT_EQ(engine.RemoverUsuario(1017), NBioAPIERROR_NSEARCH_USER_NOT_FOUND);
    EXPECT_EQ(engine.IdentificarFIR(sonda, 5, usuario), NBioAPIERROR_NSEARCH_NO_MATCH);
    EXPECT_EQ(engine.LimparBD(), 0);
    // Finger 18 was enrolled and not removed, so its failure to match shows that LimparBD emptied
    // the engine.
    EXPECT_EQ(engine.IdentificarFIR(leitor.FIR(18), 5, usuario), NBioAPIERROR_NSEARCH_NO_MATCH);
    EXPECT_EQ(lib.FinalizarAPI(), 0);
}

TEST(NitgenVirtual, ExportsBothFormsAndTheMonitorImportsThe404ByteOne)
{
    NitHamsterLib lib;
    ASSERT_EQ(lib.IniciarAPI(), 0);
    ASSERT_EQ(lib.CarregarHamsters(), 0);
    ASSERT_GE(lib.TotalDevices(), 1);
    CNitHamster &leitor = lib.Hamster(1);
    colocarDedo(NomeNBioBSP, 4);
    ASSERT_EQ(leitor.CapturarFIR(1, 10000, CNitWindowOption()), 0);

    CNitExportData exp7;
    ASSERT_EQ(leitor.ExportarFIR(leitor.FIR(1), exp7, NBioAPI_EXPORT_FORMAT_404), 0);
    const QByteArray t7 = exp7.fingerData(1).Template(1).Data();
    ASSERT_EQ(t7.size(), 404);
    // The longer form is a 4 byte header followed by the 400 byte template: 4 + 400 = 404. This is
    // why mid(4) must equal the shorter export.
    EXPECT_TRUE(t7.startsWith(QByteArray("NB\x07\x00", 4)));
    CNitExportData exp5;
    ASSERT_EQ(leitor.ExportarFIR(leitor.FIR(1), exp5, NBioAPI_EXPORT_FORMAT_400), 0);
    const QByteArray t5 = exp5.fingerData(1).Template(1).Data();
    ASSERT_EQ(t5.size(), 400);
    EXPECT_NE(t5.at(2), 3);
    EXPECT_EQ(t7.mid(4), t5);
    CNitExportData outro;
    // A format other than the two exported above is refused with an error code.
    EXPECT_EQ(leitor.ExportarFIR(leitor.FIR(1), outro, 3), NBioAPIERROR_INVALID_TYPE);

    FPData dados;
    // Importing the 404 byte form and exporting it as 400 must give back the same template, so the
    // header is removed on the way. Dados counts fingers and samples from 0, whereas fingerData
    // and Template above count from 1.
    dados.Import(true, 0, 1, FPData::TipoDados404, FPData::Tamanho404, t7);
    EXPECT_EQ(dados.ErrorCode(), 0) << qPrintable(dados.ErrorDescription());
    dados.Export(dados.FIR(), FPData::TipoDados400);
    EXPECT_EQ(dados.Dados(0, 0), t5);
    EXPECT_EQ(lib.FinalizarAPI(), 0);
}

TEST(NitgenVirtual, AMissingLibraryOrNoneInstalledGivesMinusOne)
{
    NitHamsterLib ausente(SdkNitgenPorNome(QStringLiteral("libNBioBSPAusente.so")));
    EXPECT_EQ(ausente.IniciarAPI(), -1);
    // Finishing is harmless after a failed start, so a caller may do it without checking.
    EXPECT_EQ(ausente.FinalizarAPI(), 0);
    {
        // The block limits the setting to this case. The library created after it must start
        // normally again.
        const teste::VariavelDeAmbiente nenhum("PORTARIS_BIOMETRIA", "nenhum");
        NitHamsterLib lib;
        EXPECT_EQ(lib.IniciarAPI(), -1);
        EXPECT_FALSE(CriarNBioBSP());
    }
    NitHamsterLib lib;
    EXPECT_EQ(lib.IniciarAPI(), 0);
    EXPECT_EQ(lib.FinalizarAPI(), 0);
}

TEST(NitgenVirtual, TheLayersCodesComeFromTheVirtualLibraryToo)
{
    NitHamsterLib antes;
    // An engine needs an initialised library. The refusal is -1 and leaves the engine count at 0.
    EXPECT_EQ(antes.CriarNSearchDB(), -1) << "an engine of a library not initialised";
    EXPECT_EQ(antes.TotalNSearchBD(), 0);

    const teste::VariavelDeAmbiente leitores("PORTARIS_BIOMETRIA", "nitgen");
    NitHamsterLib lib;
    ASSERT_EQ(lib.IniciarAPI(), 0);
    ASSERT_EQ(lib.CarregarHamsters(), 0);
    CNitHamster &leitor = lib.Hamster(1);
    EXPECT_EQ(leitor.AbrirComunicacao(), 0);
    // Opening twice gives an error code, but the reader stays usable and the capture below
    // succeeds.
    EXPECT_EQ(leitor.AbrirComunicacao(), NBioAPIERROR_DEVICE_ALREADY_OPENED);
    colocarDedo(NomeNBioBSP, 8);
    EXPECT_EQ(leitor.CapturarFIR(1, 10000, CNitWindowOption()), 0) << "260 counts as open";

    CNitHamster ausente(SdkNitgenPorNome());
    // This reader borrows the handle of the initialised library and takes an ID that cannot be
    // opened. The failure must surface as the layer's own opening error and leave no FIR behind.
    ausente.SetHandleAPI(leitor.HandleAPI());
    ausente.SetDeviceID(0x0105);
    EXPECT_EQ(ausente.CapturarFIR(1, 10000, CNitWindowOption()), CNitHamster::ErroAbertura);
    EXPECT_EQ(ausente.FIRCount(), 0);
    EXPECT_EQ(lib.CriarNSearchDB(), 1);
    EXPECT_EQ(lib.CriarNSearchDB(), 2);
    EXPECT_EQ(lib.FinalizarAPI(), 0);
}

TEST(NitgenVirtual, ALibraryWithoutTheReaderListsNone)
{
    // Here the library is present but its reader is not: starting and listing both succeed, with
    // zero devices.
    const teste::VariavelDeAmbiente leitores("PORTARIS_BIOMETRIA", "lc");
    NitHamsterLib lib;
    ASSERT_EQ(lib.IniciarAPI(), 0);
    EXPECT_EQ(lib.CarregarHamsters(), 0);
    EXPECT_EQ(lib.TotalDevices(), 0);
    EXPECT_EQ(lib.FinalizarAPI(), 0);
}

// Records what the capture reports to the screen, as far as these tests check it. The empty
// overrides are reports that they ignore.
class SaidaGravada final : public ISaidaLeitorLC
{
public:
    QList<int> status;
    int imagens = 0;
    int avisos = 0;
    void Status(int texto, bool) override { status << texto; }
    void Imagem(int largura, int altura, const QByteArray &cinza) override
    {
        // A picture counts when it has one byte per pixel, so a wrongly sized one shows up as a
        // number that is too low.
        imagens += largura * altura == cinza.size() ? 1 : 0;
    }
    void LimparImagem() override { }
    void LeitorNaoEncontrado() override { ++avisos; }
    void LeitorLiberado() override { }
};

// Returns at once, so the polling loops of LeitorLC run through without real time passing.
class EsperaImediata final : public IEsperaLeitor
{
public:
    void processarEventos() override { }
    void aguardar(int) override { }
};

TEST(LCVirtual, EnrolsAFingerFromThreeCapturesAndRefusesThreeFingers)
{
    SaidaGravada saida;
    LeitorLC leitor(SdkLCPorNome(), saida, std::make_shared<EsperaImediata>());
    ASSERT_TRUE(leitor.IniciarLeitorLC());
    EXPECT_EQ(saida.avisos, 0);
    // An enrolment takes three images and each uses up one laid finger, so the same finger is
    // queued three times.
    for (int i = 0; i < 3; ++i)
        colocarDedo(NomeSPL_ASO15, 5);
    ASSERT_TRUE(leitor.CapturarDigitalLC(1));
    const QByteArray modelo = leitor.TemplateLC1();
    // The result is a 4 byte prefix plus 498 bytes of template, 502 in all. The prefix has to be
    // skipped before scoring, as done below.
    ASSERT_EQ(modelo.size(), 502);
    EXPECT_EQ(modelo.left(4), QByteArray("\x00\x00\x10\x00", 4));
    EXPECT_EQ(saida.imagens, 3);
    // Sample 77 is a fresh capture of finger 5, so the match shows that the enrolled template
    // recognises the finger later.
    const auto outra = leitor_virtual::Capturar(5, 77, leitor_virtual::TamanhoLC);
    EXPECT_GE(leitor_virtual::Pontuar(reinterpret_cast<const uint8_t *>(modelo.constData()) + 4,
                  498, outra.data(), outra.size()),
        leitor_virtual::Limiar(5));

    for (uint32_t dedo : { 6u, 7u, 8u })
        colocarDedo(NomeSPL_ASO15, dedo);
    // Clearing the list makes last() speak for the second enrolment and not for the first.
    saida.status.clear();
    EXPECT_FALSE(leitor.CapturarDigitalLC(2));
    EXPECT_EQ(saida.status.last(), ISaidaLeitorLC::TextoDigitaisDiferentes);
    EXPECT_TRUE(leitor.TemplateLC2().isEmpty());
    // The refused attempt used up all three fingers, so this one finds none.
    EXPECT_FALSE(leitor.CapturarDigitalLC(2)) << "no finger: the capture times out";
    leitor.FinalizarLeitorLC();
    EXPECT_TRUE(leitor.LCFinalizado());
}

TEST(LCVirtual, NoReaderAndNoLibraryGiveNoLCEntry)
{
    SaidaGravada saida;
    {
        const teste::VariavelDeAmbiente leitores("PORTARIS_BIOMETRIA", "nitgen");
        LeitorLC leitor(SdkLCPorNome(), saida, std::make_shared<EsperaImediata>());
        EXPECT_FALSE(leitor.IniciarLeitorLC());
    }
    LeitorLC ausente(SdkLCPorNome(QStringLiteral("libSPL_ASO15Ausente.so")), saida,
        std::make_shared<EsperaImediata>());
    EXPECT_FALSE(ausente.IniciarLeitorLC());
    EXPECT_FALSE(ausente.LCIniciado());
    // Neither a missing reader nor a missing library raises the not-found notice: starting just
    // returns false, and the caller has to act on that.
    EXPECT_EQ(saida.avisos, 0);
}

} // namespace
