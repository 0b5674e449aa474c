#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

#include "LeitorVirtual.h"

// Stand-in for the fingerprint SDK's main object and its template-data object.
// There is no vendor SDK on this platform: templates come from our virtual
// reader, and the two data types the terminals use are mapped here:
//   type 6: the 400 template bytes as they are;
//   type 7: a 4-byte header "NB", 0x07, 0x00, then the same 400 bytes.
// Internally an imported template is held as a FIR: "FIR1" and the 400 bytes.
namespace platform::biometria {

class FPData
{
public:
    static constexpr int TipoDados400 = 6;
    static constexpr int TipoDados404 = 7;
    static constexpr int Tamanho400 = static_cast<int>(leitor_virtual::TamanhoNitgen);
    static constexpr int Tamanho404 = 404;

    // Loads a template of the given type. The declared size wins over the
    // length of the bytes: a short input is filled with zero bytes.
    void Import(bool bInitialize, int nFingerID, int nPurpose, int nSrcFPDataType, int nFPDataSize,
        const QByteArray &FPData1, const QByteArray &FPData2 = {});
    QByteArray FIR() const { return m_fir; }
    // Exporting the empty record of a failed import keeps that import's error.
    void Export(const QByteArray &storedFIR, int nDesFPDataType);
    // The exported template of one finger and sample.
    QByteArray Dados(int nFingerID, int nSampleNum) const;

    int ErrorCode() const { return m_erro; }
    QString ErrorDescription() const { return m_descricao; }

private:
    void falhar(int codigo, const QString &descricao);
    void limparErro();

    QByteArray m_fir;
    QByteArray m_exportado;
    int m_erro = 0;
    QString m_descricao;
};

class NBioBSP
{
public:
    FPData *Dados() { return &m_dados; }

private:
    FPData m_dados;
};

// Creates the SDK's main object. Fails (empty pointer, erro set) when the
// installation says there is no fingerprint SDK: PORTARIS_BIOMETRIA=nenhum.
std::unique_ptr<NBioBSP> CriarNBioBSP(QString *erro = nullptr);

} // namespace platform::biometria
