// The Nitgen device layer and identification engine against a scripted
// library: every code, list rule and record the layer builds.

#include "SdkNitgenRoteirizado.h"

#include <CNitNSearchDB.h>
#include <NitHamsterLib.h>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <stdexcept>

using namespace platform::biometria;

namespace {

// Shared ground for the tests: a test scripts the answers on sdk, drives lib or a reader from it,
// then checks both the result and what sdk recorded. Each test builds its own, so no counter or
// list carries over.
struct Fixture
{
    // Must stay declared before lib, because members are initialised in declaration order and lib
    // takes this pointer in its initialiser.
    std::shared_ptr<SdkNitgenRoteirizado> sdk = std::make_shared<SdkNitgenRoteirizado>();
    NitHamsterLib lib { sdk };

    // Start, list, then take reader 1, in that order. The checks are EXPECT because the ASSERT
    // macros return without a value and so do not compile in a function that returns a reference.
    // Failures for a test to script in opening or capturing are set after this call.
    CNitHamster &leitor()
    {
        sdk->dispositivos = { 0x0102 };
        EXPECT_EQ(lib.IniciarAPI(), 0);
        EXPECT_EQ(lib.CarregarHamsters(), 0);
        return lib.Hamster(1);
    }
    // The reader, after one capture of firDe400.
    CNitHamster &comUmaCaptura()
    {
        CNitHamster &l = leitor();
        firDe400();
        EXPECT_EQ(l.CapturarFIR(1, 10000, CNitWindowOption()), 0);
        return l;
    }
    // A FIR of 20 header bytes and 400 data bytes 1, 2, 3 ...
    void firDe400()
    {
        // Clears the whole record first, so a second call in one test starts from the same values
        // whatever was changed in between.
        sdk->fir = {};
        sdk->fir.Format = 9;
        sdk->fir.HeaderLength = 20;
        sdk->fir.DataLength = 400;
        sdk->fir.Version = 0x0102;
        sdk->fir.DataType = 3;
        sdk->fir.Purpose = -2;
        sdk->fir.Quality = 80;
        sdk->fir.Reserved = 0xA5A5A5A5;
        sdk->dadosFir.resize(400);
        // The value wraps at a byte: i = 255 stores 0 and i = 256 stores 1 again. The data thus
        // hold a zero byte in the middle, which would cut short a copy that treated them as text.
        for (int i = 0; i < 400; ++i)
            sdk->dadosFir[i] = static_cast<char>(i + 1);
    }
};

TEST(NitHamsterLib, DescribesEachDeviceByTheLowEightBitsOfItsIdentifier)
{
    // Only id & 0xFF chooses the text: 0x0102 and 0x0002 both give 2, and 0xFF04 gives 4. 0x0500
    // gives 0 and so an empty text, although its high byte is 5. Values without a description give
    // an empty string, not an error.
    const struct
    {
        NBioAPI_DEVICE_ID id;
        const char *descricao;
    } casos[] = { { 0x0001, "Scanner LPT" }, { 0x0002, "Scanner USB" }, { 0x0102, "Scanner USB" },
        { 0xFF04, "Scanner USB" }, { 0x0003, "Scanner" }, { 0x0005, "Scanner SmartCombo" },
        { 0x0006, "" }, { 0x00FF, "" }, { 0x0000, "" }, { 0x0500, "" } };
    CNitHamster leitor(std::make_shared<SdkNitgenRoteirizado>());
    for (const auto &caso : casos) {
        leitor.SetDeviceID(caso.id);
        EXPECT_EQ(leitor.descricao(), QString::fromLatin1(caso.descricao)) << caso.id;
    }
}

TEST(NitHamsterLib, ListsTheReadersInTheLibrarysOrderAndAgainOnASecondLoad)
{
    Fixture f;
    f.sdk->dispositivos = { 0x0102, 0x0005 };
    EXPECT_EQ(f.lib.Versao(), QStringLiteral("1.0.0"));
    ASSERT_EQ(f.lib.IniciarAPI(), 0);
    ASSERT_EQ(f.lib.CarregarHamsters(), 0);
    ASSERT_EQ(f.lib.TotalDevices(), 2);
    EXPECT_EQ(f.lib.Hamster(2).DeviceID(), 0x0005);
    EXPECT_EQ(f.lib.Hamster(1).HandleAPI(), 77u);
    // A second load appends to the list and does not replace it: 2 + 2 = 4, so position 3 is the
    // first device over again. A caller that wants a fresh list cannot get it by loading twice.
    ASSERT_EQ(f.lib.CarregarHamsters(), 0);
    EXPECT_EQ(f.lib.TotalDevices(), 4);
    EXPECT_EQ(f.lib.Hamster(3).DeviceID(), 0x0102);
    // Positions run from 1 to TotalDevices(), so with four entries both 0 and 5 are out of range.
    EXPECT_THROW(f.lib.Hamster(0), std::out_of_range);
    EXPECT_THROW(f.lib.Hamster(5), std::out_of_range);

    // A failed enumeration hands back the library's code and keeps the entries already listed. An
    // enumeration that succeeds with no device, below, also keeps them and answers 0, so 0 alone
    // does not tell that a reader was found.
    f.sdk->enumerate = 0x0106;
    EXPECT_EQ(f.lib.CarregarHamsters(), 0x0106);
    EXPECT_EQ(f.lib.TotalDevices(), 4);
    f.sdk->enumerate = 0;
    f.sdk->dispositivos.clear();
    EXPECT_EQ(f.lib.CarregarHamsters(), 0);
    EXPECT_EQ(f.lib.TotalDevices(), 4);
}

TEST(NitHamsterLib, InitialisationAndTerminationPassTheLibrarysCodes)
{
    Fixture f;
    f.sdk->init = 0x0003;
    EXPECT_EQ(f.lib.IniciarAPI(), 0x0003);
    f.sdk->init = 0;
    EXPECT_EQ(f.lib.IniciarAPI(), 0);
    EXPECT_EQ(f.lib.FinalizarAPI(), 0);
    // The last handle the library was given is the one from the second, successful start; the
    // refused start before it must leave nothing behind that termination would use instead.
    EXPECT_EQ(f.sdk->handles.back(), 77u);
}

TEST(NitHamsterLib, ACaptureOnADeviceThatDoesNotOpenIs261WithoutCapturing)
{
    Fixture f;
    CNitHamster &leitor = f.leitor();
    // Set only after leitor(), so starting and listing have succeeded. No test step opens the
    // device here: CapturarFIR does it, and has to stop before Capture when the opening fails.
    f.sdk->open = 0x0105;
    EXPECT_EQ(leitor.CapturarFIR(1, 10000, CNitWindowOption()), CNitHamster::ErroAbertura);
    EXPECT_EQ(f.sdk->vezes("Capture"), 0);
    EXPECT_EQ(leitor.FIRCount(), 0);
}

TEST(NitHamsterLib, AnOpeningAnswered260CountsAsOpenAndIsNotRepeated)
{
    Fixture f;
    CNitHamster &leitor = f.leitor();
    f.firDe400();
    f.sdk->open = NBioAPIERROR_DEVICE_ALREADY_OPENED;
    // The code for an already opened device goes back to the caller unchanged, yet the reader
    // marks itself open. Both captures then reuse that state, which is why OpenDevice is counted
    // once over three calls that need it.
    EXPECT_EQ(leitor.AbrirComunicacao(), 260);
    EXPECT_EQ(leitor.CapturarFIR(1, 10000, CNitWindowOption()), 0);
    EXPECT_EQ(leitor.CapturarFIR(1, 10000, CNitWindowOption()), 0);
    EXPECT_EQ(f.sdk->vezes("OpenDevice"), 1);
    EXPECT_EQ(leitor.FecharComunicacao(), 0);
}

TEST(NitHamsterLib, ACaptureTheLibraryRefusesAddsNothingAndFreesNoHandle)
{
    Fixture f;
    CNitHamster &leitor = f.leitor();
    f.sdk->capture = 7;
    EXPECT_EQ(leitor.CapturarFIR(1, 10000, CNitWindowOption()), 7);
    EXPECT_EQ(leitor.FIRCount(), 0);
    // A refused capture yields no handle, so there is nothing to read or free; calling either
    // would pass the library a handle it never gave.
    EXPECT_EQ(f.sdk->vezes("FreeFIRHandle"), 0);
    EXPECT_EQ(f.sdk->vezes("GetFIRFromHandle"), 0);
}

TEST(NitHamsterLib, AFIRThatCannotBeReadIs1AndItsHandleIsStillFreed)
{
    Fixture f;
    CNitHamster &leitor = f.leitor();
    // Here the capture itself succeeds and only the reading fails. The handle exists by then, so
    // it must be freed on this path too, or every failed reading would leak one. The caller sees
    // the layer's own code, not 0x0203.
    f.sdk->getFir = 0x0203;
    EXPECT_EQ(leitor.CapturarFIR(1, 10000, CNitWindowOption()), CNitHamster::ErroLeituraFIR);
    EXPECT_EQ(leitor.FIRCount(), 0);
    EXPECT_EQ(f.sdk->vezes("FreeFIRHandle"), 1);
}

TEST(NitHamsterLib, ACapturedFIRKeepsItsHeaderAndItsDataInItsImage)
{
    Fixture f;
    CNitHamster &leitor = f.leitor();
    f.firDe400();
    ASSERT_EQ(leitor.CapturarFIR(-2, 10000, CNitWindowOption()), 0);
    EXPECT_EQ(f.sdk->proposito, -2);
    // The filter keeps the recorded calls with FIR in their name, which checks order as well as
    // count: the handle is read once and freed once, and freed only after the reading.
    EXPECT_EQ(f.sdk->chamadas.filter(QStringLiteral("FIR")),
        (QStringList { QStringLiteral("GetFIRFromHandle"), QStringLiteral("FreeFIRHandle") }));
    ASSERT_EQ(leitor.FIRCount(), 1);
    const CNitFIR &fir = leitor.FIR(1);
    EXPECT_EQ(fir.Formato(), 9);
    EXPECT_EQ(fir.Header().Length(), 20);
    EXPECT_EQ(fir.Header().DataLength(), 400);
    EXPECT_EQ(fir.Header().Version(), 0x0102);
    EXPECT_EQ(fir.Header().DataType(), 3);
    EXPECT_EQ(fir.Header().Purpose(), -2);
    EXPECT_EQ(fir.Header().Quality(), 80);
    const QByteArray imagem = fir.FIRBinario();
    // 4 bytes of format + 20 of header + 400 of data = 424.
    ASSERT_EQ(imagem.size(), 424);
    uint32_t formato = 0;
    std::memcpy(&formato, imagem.constData(), 4);
    EXPECT_EQ(formato, 9u);
    NBioAPI_FIR cabecalho = f.sdk->fir;
    // The header follows the 4-byte Format in the library's record, hence the + 4. Comparing raw
    // bytes fixes the field order and sizes of the image, which the getters above could not show.
    EXPECT_EQ(imagem.mid(4, 20), QByteArray(reinterpret_cast<const char *>(&cabecalho) + 4, 20));
    // The data themselves, not the library's address of them, which it
    // frees with the handle.
    EXPECT_EQ(imagem.mid(24), f.sdk->dadosFir);
    // Overwriting the library's buffer after the capture proves that the image is a copy: it still
    // begins 1, 2, 3. An image that only pointed at the buffer would now read zeros.
    f.sdk->dadosFir.fill('\0');
    EXPECT_EQ(leitor.FIR(1).FIRBinario().mid(24, 3), QByteArray("\x01\x02\x03", 3));
}

TEST(NitHamsterLib, KeepsCapturesInOrderUntilTheyAreRemoved)
{
    Fixture f;
    CNitHamster &leitor = f.leitor();
    f.firDe400();
    // Format serves as a marker to tell the two captures apart, since their data are the same.
    f.sdk->fir.Format = 1;
    ASSERT_EQ(leitor.CapturarFIR(1, 10000, CNitWindowOption()), 0);
    f.sdk->fir.Format = 2;
    ASSERT_EQ(leitor.CapturarFIR(1, 10000, CNitWindowOption()), 0);
    EXPECT_EQ(leitor.FIR(1).Formato(), 1);
    EXPECT_EQ(leitor.FIR(2).Formato(), 2);
    EXPECT_THROW(leitor.FIR(3), std::out_of_range);
    leitor.RemoverFIRs();
    EXPECT_EQ(leitor.FIRCount(), 0);
    // Removing from an already empty list is allowed and changes nothing.
    leitor.RemoverFIRs();
    EXPECT_EQ(leitor.FIRCount(), 0);
    EXPECT_THROW(leitor.FIR(1), std::out_of_range);
}

TEST(NitHamsterLib, APurposeOutside16BitsIsRaised)
{
    Fixture f;
    CNitHamster &leitor = f.leitor();
    // The nearest values outside a signed 16-bit range, -32768 to 32767. Plain narrowing would
    // turn 32768 into -32768 and capture with another purpose, so the check has to come before the
    // library is called.
    EXPECT_THROW((void)leitor.CapturarFIR(32768, 10000, CNitWindowOption()), std::out_of_range);
    EXPECT_THROW((void)leitor.CapturarFIR(-32769, 10000, CNitWindowOption()), std::out_of_range);
    EXPECT_EQ(f.sdk->vezes("Capture"), 0);
}

TEST(NitHamsterLib, TheWindowOptionsReachTheLibraryAsTheirRecords)
{
    Fixture f;
    CNitHamster &leitor = f.leitor();
    f.firDe400();
    CNitWindowOption opcao;
    ASSERT_EQ(leitor.CapturarFIR(1, 10000, opcao), 0);
    // A caption that was never set reaches the library as an empty string, not as a null pointer.
    EXPECT_FALSE(f.sdk->legendaNula);
    EXPECT_EQ(f.sdk->legenda, QByteArray());
    EXPECT_EQ(f.sdk->janela.Length, sizeof(NBioAPI_WINDOW_OPTION));
    EXPECT_EQ(f.sdk->janela.FinishCallbackType, 1u);

    opcao.SetWindowStyle(65536);
    opcao.SetParentWnd(11);
    opcao.SetCaptionMsg(QStringLiteral("Coloque o dedo é"));
    opcao.SetCancelMsg(QStringLiteral("Cancelar"));
    opcao.SetFPForeColor(2, 200);
    opcao.SetFPBackColor(0, 7);
    opcao.SetDisableFingerForEnroll(9, true);
    // Finger indexes run from 0 to 9 and colour indexes from 0 to 2. The rejected calls leave the
    // options usable, as the capture below shows with the values set before them.
    EXPECT_THROW(opcao.SetDisableFingerForEnroll(10, true), std::out_of_range);
    EXPECT_THROW(opcao.SetFPForeColor(3, 1), std::out_of_range);
    EXPECT_THROW((void)opcao.FPBackColor(3), std::out_of_range);
    ASSERT_EQ(leitor.CapturarFIR(1, 10000, opcao), 0);
    EXPECT_EQ(f.sdk->janela.WindowStyle, 65536u);
    EXPECT_EQ(f.sdk->janela.ParentWnd, 11u);
    // The text is passed in a single-byte encoding: é arrives as the one byte E9, where UTF-8
    // would give two.
    EXPECT_EQ(f.sdk->legenda, QByteArray("Coloque o dedo \xE9"));
    EXPECT_EQ(f.sdk->cancelar, QByteArray("Cancelar"));
    // Read as bytes to fix the layout: three foreground values from 0, three background values
    // from 3, ten finger flags from 6. Foreground 2 is byte 2, background 0 is byte 3 and finger 9
    // is byte 6 + 9 = 15; byte 14, finger 8, stays clear.
    const auto *bytes = reinterpret_cast<const uint8_t *>(&f.sdk->exibicao);
    EXPECT_EQ(sizeof(NBioAPI_FINGER_DISPLAY), 36u);
    EXPECT_EQ(bytes[2], 200);
    EXPECT_EQ(bytes[3], 7);
    EXPECT_EQ(bytes[15], 1);
    EXPECT_EQ(bytes[14], 0);
}

TEST(NitHamsterLib, AnExportCopiesEveryFingerAndSampleAndFreesTheRecord)
{
    Fixture f;
    CNitHamster &leitor = f.comUmaCaptura();
    const QByteArray a("abc"), b("defgh");
    // The scripted record only points at these templates and at dedo, so a, b, modelos and dedo
    // must all live until ExportarFIR returns.
    NBioAPI_TEMPLATE_DATA modelos[2] = { { 3, reinterpret_cast<const uint8_t *>(a.constData()) },
        { 5, reinterpret_cast<const uint8_t *>(b.constData()) } };
    NBioAPI_FINGER_DATA dedo {};
    dedo.FingerID = 6;
    dedo.Template = modelos;
    f.sdk->exportacao.EncryptType = 2;
    f.sdk->exportacao.FingerNum = 1;
    f.sdk->exportacao.DefaultFingerID = 6;
    f.sdk->exportacao.SamplesPerFinger = 2;
    f.sdk->exportacao.FingerData = &dedo;
    CNitExportData exp;
    ASSERT_EQ(leitor.ExportarFIR(leitor.FIR(1), exp, 7), 0);
    EXPECT_EQ(f.sdk->imagemRecebida, leitor.FIR(1).FIRBinario());
    EXPECT_EQ(exp.EncryptType(), 2);
    EXPECT_EQ(exp.FingerNum(), 1);
    EXPECT_EQ(exp.DefaultFingerID(), 6);
    EXPECT_EQ(exp.SamplesPerFinger(), 2);
    EXPECT_EQ(exp.fingerData(1).FingerID(), 6);
    EXPECT_EQ(exp.fingerData(1).Template(1).Data(), a);
    EXPECT_EQ(exp.fingerData(1).Template(2).Length(), 5);
    EXPECT_EQ(exp.fingerData(1).Template(2).Data(), b);
    // Fingers and samples are numbered from 1, so with one finger of two samples the first
    // positions refused are 2 and 3.
    EXPECT_THROW(exp.fingerData(2), std::out_of_range);
    EXPECT_THROW(exp.fingerData(1).Template(3), std::out_of_range);
    EXPECT_EQ(f.sdk->vezes("FreeExportData"), 1);
}

TEST(NitHamsterLib, AnExportOfNoFingerSetsTheHeaderAndStillFrees)
{
    Fixture f;
    CNitHamster &leitor = f.comUmaCaptura();
    f.sdk->exportacao.EncryptType = 4;
    f.sdk->exportacao.SamplesPerFinger = 3;
    CNitExportData exp;
    ASSERT_EQ(leitor.ExportarFIR(leitor.FIR(1), exp, 7), 0);
    EXPECT_EQ(exp.EncryptType(), 4);
    EXPECT_EQ(exp.SamplesPerFinger(), 3);
    EXPECT_THROW(exp.fingerData(1), std::out_of_range);
    // The record is the library's even when it lists no finger, so a successful export owes it one
    // release in either case.
    EXPECT_EQ(f.sdk->vezes("FreeExportData"), 1);
}

TEST(NitHamsterLib, AFailedExportLeavesTheResultUntouchedAndFreesNothing)
{
    Fixture f;
    CNitHamster &leitor = f.comUmaCaptura();
    CNitExportData exp;
    // A marker value: if the failed export wrote anything to the header, 9 would be lost.
    exp.SetEncryptType(9);
    f.sdk->toFdx = NBioAPIERROR_INVALID_TYPE;
    EXPECT_EQ(leitor.ExportarFIR(leitor.FIR(1), exp, 99), NBioAPIERROR_INVALID_TYPE);
    EXPECT_EQ(exp.EncryptType(), 9);
    EXPECT_EQ(f.sdk->vezes("FreeExportData"), 0);
    CNitFIR semImagem;
    // The library is still scripted to fail, so an exception instead of its code shows that a FIR
    // without an image is stopped before the conversion.
    EXPECT_THROW((void)leitor.ExportarFIR(semImagem, exp, 7), std::out_of_range);
}

TEST(NitHamsterLib, ExportAndFIRArraysRaiseOutsideTheirBytes)
{
    CNitExportTData t;
    EXPECT_THROW(t.DataPtr(0), std::out_of_range);
    t.SetLength(4);
    EXPECT_EQ(t.Data(), QByteArray(4, '\0'));
    EXPECT_NO_THROW(t.DataPtr(3));
    EXPECT_THROW(t.DataPtr(4), std::out_of_range);
    // Shrinking changes the reported length but keeps the four bytes, so Length() and
    // Data().size() can differ. Code that needs the count must take Length().
    t.SetLength(0);
    EXPECT_EQ(t.Length(), 0);
    EXPECT_EQ(t.Data().size(), 4);
    CNitFIR fir;
    EXPECT_THROW(fir.FIRBinarioPtr(0), std::out_of_range);
    fir.SetarLengthFIRBinario(3);
    EXPECT_NO_THROW(fir.FIRBinarioPtr(2));
    EXPECT_THROW(fir.FIRBinarioPtr(-1), std::out_of_range);
}

TEST(NitHamsterLib, EnginesAreNumberedFromOneAndAFailedStartAddsNone)
{
    Fixture f;
    ASSERT_EQ(f.lib.IniciarAPI(), 0);
    EXPECT_EQ(f.lib.CriarNSearchDB(), 1);
    EXPECT_EQ(f.lib.CriarNSearchDB(), 2);
    EXPECT_EQ(f.lib.TotalNSearchBD(), 2);
    f.sdk->initNs = 0x0301;
    // -1 stands for a failed start and is no position, so a caller must check the result before
    // passing it to NSearchBD. The engines already made keep their numbers.
    EXPECT_EQ(f.lib.CriarNSearchDB(), -1);
    EXPECT_EQ(f.lib.TotalNSearchBD(), 2);
    EXPECT_EQ(f.lib.NSearchBD(2).HandleAPI(), 77u);
    EXPECT_THROW(f.lib.NSearchBD(3), std::out_of_range);
    EXPECT_EQ(f.sdk->vezes("TerminateNSearchEngine"), 0);
}

TEST(NitHamsterLib, TheEndClosesTheReadersAndFinalisesEveryStartedEngine)
{
    // Held outside the block so that the recorded calls can still be read after lib is destroyed
    // at the closing brace.
    auto sdk = std::make_shared<SdkNitgenRoteirizado>();
    {
        NitHamsterLib lib(sdk);
        ASSERT_EQ(lib.IniciarAPI(), 0);
        ASSERT_EQ(lib.CriarNSearchDB(), 1);
        sdk->initNs = 1;
        ASSERT_EQ(lib.CriarNSearchDB(), -1);
        EXPECT_EQ(lib.NSearchBD(1).FinalizarEngine(), 0);
    }
    // One call comes from FinalizarEngine above and one from the destructor, which finalises a
    // started engine again even if the caller has done so. The engine that failed to start adds
    // none.
    EXPECT_EQ(sdk->vezes("TerminateNSearchEngine"), 2);
    // Destruction does not terminate the API itself; that stays with whoever calls FinalizarAPI.
    EXPECT_EQ(sdk->vezes("Terminate"), 0);
}

TEST(NitHamsterLib, TheEnginePassesEachCallAndItsCode)
{
    Fixture f;
    CNitHamster &leitor = f.comUmaCaptura();
    ASSERT_EQ(f.lib.CriarNSearchDB(), 1);
    INitSearchEngine &engine = f.lib.NSearchBD(1);
    EXPECT_EQ(engine.AdicionarUsuario(leitor.FIR(1), 31), 0);
    EXPECT_EQ(f.sdk->usuario, 31u);
    EXPECT_EQ(f.sdk->imagemRecebida, leitor.FIR(1).FIRBinario());
    EXPECT_EQ(engine.RemoverUsuario(32), 0);
    EXPECT_EQ(f.sdk->usuario, 32u);
    EXPECT_EQ(engine.LimparBD(), 0);

    // A library that writes no user gives user 0 and its own code.
    qint32 usuario = 55;
    // usuario starts at 55, so the 0 checked below shows that the output is cleared and no earlier
    // user can pass for a match.
    f.sdk->identify = NBioAPIERROR_NSEARCH_NO_MATCH;
    EXPECT_EQ(engine.IdentificarFIR(leitor.FIR(1), 6, usuario), NBioAPIERROR_NSEARCH_NO_MATCH);
    EXPECT_EQ(usuario, 0);
    EXPECT_EQ(f.sdk->nivel, 6);
    f.sdk->identify = 0;
    f.sdk->escreverUsuario = true;
    f.sdk->usuarioIdentificado = 31;
    EXPECT_EQ(engine.IdentificarFIR(leitor.FIR(1), 6, usuario), 0);
    EXPECT_EQ(usuario, 31);
    CNitFIR semImagem;
    EXPECT_THROW((void)engine.AdicionarUsuario(semImagem, 1), std::out_of_range);
    // One start, one add, one removal, one clearing and two identifications make six. The add
    // without an image threw before reaching the library and is not among them.
    EXPECT_EQ(f.sdk->chamadas.filter(QStringLiteral("NSearch")).size(), 6);
}

TEST(NitHamsterLib, TheInterfaceClassItselfDoesNothing)
{
    // The base can be created on its own and answers 0 to each call, so a 0 from it does not mean
    // that work was done. It drops the handle it is given and leaves usuario at 3, unlike the
    // engine above, which writes 0 when no user is found.
    INitSearchEngine nada;
    nada.SetHandleAPI(5);
    CNitFIR fir;
    qint32 usuario = 3;
    EXPECT_EQ(nada.HandleAPI(), 0u);
    EXPECT_EQ(nada.IniciarEngine(), 0);
    EXPECT_EQ(nada.FinalizarEngine(), 0);
    EXPECT_EQ(nada.AdicionarUsuario(fir, 1), 0);
    EXPECT_EQ(nada.RemoverUsuario(1), 0);
    EXPECT_EQ(nada.IdentificarFIR(fir, 1, usuario), 0);
    EXPECT_EQ(usuario, 3);
    EXPECT_EQ(nada.LimparBD(), 0);
}

} // namespace
