/*
 * Converts fingerprint templates between two outer layouts by way of one inner record, the marker
 * followed by 400 bytes. Import checks the data and builds the record, which the caller reads with
 * FIR and passes to Export; Export leaves its result for Dados to return. Neither throws: both
 * report through the same error code and description, so these must be read before the next call.
 */
#include "NBioBSP.h"

#include "LeitorVirtual.h"
#include "LeitoresVirtuais.h"
#include "NBioAPI.h"

namespace platform::biometria {

namespace {

const QByteArray kCabecalho404(reinterpret_cast<const char *>(leitor_virtual::CabecalhoNitgen404),
    sizeof leitor_virtual::CabecalhoNitgen404);
// The four marker bytes make a record 404 bytes long, the same as a type 7 template, so length
// alone can't tell the two apart.
const QByteArray kMarcaFir("FIR1");

constexpr int kErroTipoInvalido = NBioAPIERROR_INVALID_TYPE;
constexpr int kErroDadosInvalidos = NBioAPIERROR_INVALID_DATA;
constexpr int kErroFirInvalido = 0x0104;

} // namespace

void FPData::limparErro()
{
    m_erro = 0;
    m_descricao.clear();
}

void FPData::falhar(int codigo, const QString &descricao)
{
    m_erro = codigo;
    m_descricao = descricao;
}

void FPData::Import(bool bInitialize, int /*nFingerID*/, int /*nPurpose*/, int nSrcFPDataType,
    int nFPDataSize, const QByteArray &FPData1, const QByteArray & /*FPData2*/)
{
    // Without bInitialize, a record from an earlier import survives a failed one.
    if (bInitialize)
        m_fir.clear();
    limparErro();
    // For example, 390 bytes declared as 400 gain ten zero bytes.
    QByteArray dados = FPData1.left(nFPDataSize);
    if (dados.size() < nFPDataSize)
        dados.append(nFPDataSize - dados.size(), '\0');

    // Type and size must agree as a pair: type 6 declared with 404 bytes is refused.
    if (nSrcFPDataType == TipoDados400 && nFPDataSize == Tamanho400) {
        m_fir = kMarcaFir + dados;
    } else if (nSrcFPDataType == TipoDados404 && nFPDataSize == Tamanho404) {
        if (!dados.startsWith(kCabecalho404)) {
            falhar(kErroDadosInvalidos, QStringLiteral("Invalid template data"));
            return;
        }
        m_fir = kMarcaFir + dados.mid(kCabecalho404.size());
    } else {
        falhar(kErroTipoInvalido, QStringLiteral("Invalid data type or size"));
    }
}

void FPData::Export(const QByteArray &storedFIR, int nDesFPDataType)
{
    // Cleared first, so a failed export can't leave an earlier template for Dados to return.
    m_exportado.clear();
    // The record of a failed import: its failure is the one to report.
    if (storedFIR.isEmpty() && m_erro != 0)
        return;
    limparErro();
    if (!storedFIR.startsWith(kMarcaFir) || storedFIR.size() != kMarcaFir.size() + Tamanho400) {
        falhar(kErroFirInvalido, QStringLiteral("Invalid FIR"));
        return;
    }
    const QByteArray modelo = storedFIR.mid(kMarcaFir.size());
    if (nDesFPDataType == TipoDados400)
        m_exportado = modelo;
    else if (nDesFPDataType == TipoDados404)
        m_exportado = kCabecalho404 + modelo;
    else
        falhar(kErroTipoInvalido, QStringLiteral("Invalid data type or size"));
}

QByteArray FPData::Dados(int nFingerID, int nSampleNum) const
{
    return nFingerID == 0 && nSampleNum == 0 ? m_exportado : QByteArray();
}

std::unique_ptr<NBioBSP> CriarNBioBSP(QString *erro)
{
    // The caller may pass no erro; the null pointer returned is then the only sign of failure.
    if (leitor_virtual::LeitoresPresentes().nenhum) {
        if (erro)
            *erro = QStringLiteral("no fingerprint SDK is installed (PORTARIS_BIOMETRIA=nenhum)");
        return nullptr;
    }
    return std::make_unique<NBioBSP>();
}

} // namespace platform::biometria
