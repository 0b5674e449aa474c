/*
 * Drives one reader through the shared library object: opens it, captures FIRs into an owned list
 * and converts a FIR to the export format. A capture yields a library handle, which lerFIR turns
 * into a self-contained image before the handle is freed. An export goes the other way: the stored
 * image becomes the input record, and the library's answer is copied through DedoLido into the
 * caller's object before the library's memory is released.
 */
#include "CNitHamster.h"

#include "AnsiCodePage.h"
#include "ListaBase1.h"
#include "modNitgenSDK.h"

#include <cstring>
#include <limits>
#include <stdexcept>

namespace platform::biometria {

namespace {

// The bytes of the FIR record that form the header in the image: from the
// header length up to the word before the data's address.
constexpr std::size_t kInicioCabecalho = offsetof(NBioAPI_FIR, HeaderLength);
// The header is copied as one block, so the assertion below stops the build if the record's layout
// no longer puts exactly 20 bytes between HeaderLength and the end of Reserved.
constexpr std::size_t kTamanhoCabecalho = 20;
static_assert(offsetof(NBioAPI_FIR, Reserved) + 4 == kInicioCabecalho + kTamanhoCabecalho);

// Everything an export record names, read before anything is kept, so that
// a record the library left inconsistent changes nothing.
struct DedoLido
{
    qint32 id = 0;
    std::vector<QByteArray> amostras;
};

// Copies every sample out of the library's memory, so the result outlives FreeExportData. On
// false, dedos may already hold the fingers read before the bad one, and the caller must discard
// it.
bool lerDedos(const NBioAPI_EXPORT_DATA &exp, std::vector<DedoLido> &dedos)
{
    // A null array is accepted only with a count of 0, which gives an empty list and true.
    if (exp.FingerNum > 0 && !exp.FingerData)
        return false;
    for (int f = 0; f < exp.FingerNum; ++f) {
        const NBioAPI_FINGER_DATA &dedo = exp.FingerData[f];
        DedoLido lido;
        lido.id = dedo.FingerID;
        if (exp.SamplesPerFinger > 0 && !dedo.Template)
            return false;
        for (int s = 0; s < exp.SamplesPerFinger; ++s) {
            const NBioAPI_TEMPLATE_DATA &t = dedo.Template[s];
            // QByteArray sizes are later narrowed to qint32, so a longer sample is refused here; a
            // null address is fine only for an empty sample.
            if (t.Length > static_cast<uint32_t>(std::numeric_limits<qint32>::max())
                || (t.Length > 0 && !t.Data))
                return false;
            lido.amostras.emplace_back(
                reinterpret_cast<const char *>(t.Data), static_cast<qsizetype>(t.Length));
        }
        dedos.push_back(std::move(lido));
    }
    return true;
}

} // namespace

CNitHamster::CNitHamster(std::shared_ptr<SdkNitgen> sdk)
    : m_sdk(std::move(sdk))
{ }

QString CNitHamster::descricao() const
{
    // Only the low byte selects the name: a DeviceID of 0x0102 is looked up as 0x02. An unlisted
    // one gives an empty text.
    switch (m_deviceId & 0xFF) {
    case NBioAPI_DEVICE_NAME_FDP02:
        return QStringLiteral("Scanner LPT");
    case NBioAPI_DEVICE_NAME_FDU01:
    case NBioAPI_DEVICE_NAME_FDU11:
        return QStringLiteral("Scanner USB");
    case NBioAPI_DEVICE_NAME_OSU02:
        return QStringLiteral("Scanner");
    case NBioAPI_DEVICE_NAME_FSC01:
        return QStringLiteral("Scanner SmartCombo");
    default:
        return {};
    }
}

// Each FIR has its own allocation, so the reference survives later captures that grow the list,
// but not RemoverFIRs.
CNitFIR &CNitHamster::FIR(qint32 indice)
{
    return ItemBase1(m_firs, indice, "invalid FIR index");
}

qint32 CNitHamster::AbrirComunicacao()
{
    const qint32 codigo = m_sdk->OpenDevice(m_handleApi, m_deviceId);
    // A failed opening leaves the flag false, so the next capture tries to open again.
    m_aberto = codigo == NBioAPIERROR_NONE || codigo == NBioAPIERROR_DEVICE_ALREADY_OPENED;
    return codigo;
}

bool CNitHamster::SetarSkin(const QString &prmCaminhoResource)
{
    return m_sdk->SetSkinResource(AnsiCodePage::fromUnicode(prmCaminhoResource).constData()) != 0;
}

qint32 CNitHamster::CapturarFIR(
    qint32 prmProposito, qint32 prmTimeout, const CNitWindowOption &prmWindowOption)
{
    // Without this check the cast below would silently change the purpose, for instance 40000 into
    // -25536.
    if (prmProposito < std::numeric_limits<int16_t>::min()
        || prmProposito > std::numeric_limits<int16_t>::max())
        throw std::out_of_range("capture purpose outside 16 bits");
    const bool abriuAgora = !m_aberto;
    if (abriuAgora) {
        const qint32 abertura = AbrirComunicacao();
        if (abertura != NBioAPIERROR_NONE && abertura != NBioAPIERROR_DEVICE_ALREADY_OPENED)
            return ErroAbertura;
    }
    // Must stay alive until Capture returns, since the library receives addresses inside it.
    const RegistroJanelaCaptura janela(prmWindowOption);
    NBioAPI_FIR_HANDLE handleFir = 0;
    NBioAPI_FIR_HANDLE auditoria = 0;
    qint32 codigo = m_sdk->Capture(m_handleApi, static_cast<int16_t>(prmProposito), &handleFir,
        prmTimeout, &auditoria, &janela.registro);
    if (codigo == NBioAPIERROR_NONE) {
        // lerFIR replaces the capture's success code with its own result, so an unreadable FIR
        // returns 1 and leaves the list unchanged. The handle is freed in both cases, and only
        // after the data were copied.
        auto fir = lerFIR(handleFir, codigo);
        m_sdk->FreeFIRHandle(m_handleApi, handleFir);
        if (fir)
            m_firs.push_back(std::move(fir));
    }
    if (abriuAgora)
        (void)FecharComunicacao();
    return codigo;
}

// The image keeps the fingerprint data itself (after the format and the 20
// header bytes) instead of the library's address of it: the library frees
// the data with the FIR handle, right after this.
std::unique_ptr<CNitFIR> CNitHamster::lerFIR(NBioAPI_FIR_HANDLE handleFir, qint32 &codigo)
{
    NBioAPI_FIR registro {};
    // Set in advance so that each early return below reports the read failure; only the end of the
    // method turns it into success.
    codigo = ErroLeituraFIR;
    if (m_sdk->GetFIRFromHandle(m_handleApi, handleFir, &registro) != NBioAPIERROR_NONE)
        return nullptr;
    // Added in 64 bits so that two large lengths cannot wrap round and pass the limit check below.
    const qint64 tamanho = 4 + qint64(registro.HeaderLength) + qint64(registro.DataLength);
    if (registro.HeaderLength < kTamanhoCabecalho || tamanho > std::numeric_limits<qint32>::max()
        || (registro.DataLength > 0 && !registro.Data))
        return nullptr;
    auto fir = std::make_unique<CNitFIR>();
    fir->SetFormato(static_cast<qint32>(registro.Format));
    CNitFIRHeader &h = fir->Header();
    h.SetLength(static_cast<qint32>(registro.HeaderLength));
    h.SetDataLength(static_cast<qint32>(registro.DataLength));
    h.SetVersion(registro.Version);
    h.SetDataType(registro.DataType);
    h.SetPurpose(registro.Purpose);
    h.SetQuality(registro.Quality);
    // The image starts zeroed, so when HeaderLength exceeds 20 the bytes between the copied header
    // and the data stay 0.
    fir->SetarLengthFIRBinario(static_cast<qint32>(tamanho));
    uint8_t *imagem = fir->FIRBinarioPtr(0);
    std::memcpy(imagem, &registro.Format, 4);
    std::memcpy(imagem + 4, reinterpret_cast<const uint8_t *>(&registro) + kInicioCabecalho,
        kTamanhoCabecalho);
    // The data start at 4 + HeaderLength, offset 24 for a 20-byte header. The guard keeps memcpy
    // from getting a null source when there are no data.
    if (registro.DataLength > 0)
        std::memcpy(imagem + 4 + registro.HeaderLength, registro.Data, registro.DataLength);
    codigo = NBioAPIERROR_NONE;
    return fir;
}

void CNitHamster::RemoverFIRs()
{
    while (!m_firs.empty())
        m_firs.pop_back();
}

qint32 CNitHamster::ExportarFIR(
    const CNitFIR &prmFIR, CNitExportData &prmExportData, qint32 prmFormato)
{
    // Borrows the image of prmFIR, which therefore must stay unchanged until the conversion
    // returns.
    const NBioAPI_INPUT_FIR entrada = prmFIR.RegistroEntrada();
    NBioAPI_EXPORT_DATA exp {};
    const qint32 codigo = m_sdk->NBioBSPToFDx(m_handleApi, &entrada, &exp, prmFormato);
    if (codigo != NBioAPIERROR_NONE)
        return codigo;
    std::vector<DedoLido> dedos;
    // Reading everything first means a bad record leaves prmExportData untouched.
    const bool lido = lerDedos(exp, dedos);
    if (lido) {
        prmExportData.SetEncryptType(exp.EncryptType);
        prmExportData.SetFingerNum(exp.FingerNum);
        prmExportData.SetDefaultFingerID(exp.DefaultFingerID);
        prmExportData.SetSamplesPerFinger(exp.SamplesPerFinger);
        for (DedoLido &d : dedos) {
            auto dedo = std::make_unique<CNitExportFData>();
            dedo->SetFingerID(d.id);
            for (const QByteArray &amostra : d.amostras) {
                auto t = std::make_unique<CNitExportTData>();
                t->SetLength(static_cast<qint32>(amostra.size()));
                // An empty sample has no byte 0, so DataPtr(0) would throw for it.
                if (!amostra.isEmpty())
                    std::memcpy(
                        t->DataPtr(0), amostra.constData(), static_cast<size_t>(amostra.size()));
                dedo->AdicionarTemplate(std::move(t));
            }
            prmExportData.AdicionarFingerData(std::move(dedo));
        }
    }
    // Runs for a refused record too, since the conversion itself succeeded and its memory is still
    // the library's.
    m_sdk->FreeExportData(m_handleApi, &exp);
    return lido ? NBioAPIERROR_NONE : NBioAPIERROR_INVALID_POINTER;
}

} // namespace platform::biometria
