#pragma once

#include "CNitExportData.h"
#include "CNitFIR.h"
#include "CNitWindowOption.h"

#include <QString>

#include <memory>
#include <vector>

namespace platform::biometria {

class SdkNitgen;

// One Nitgen reader: opens itself on demand, captures FIRs into its list and
// exports them. Every outcome is a code: 0 success, 261 the reader could not
// be opened, 1 the library captured but its FIR could not be read, any
// other the library's own code. A function the library lacks raises
// ErroBibliotecaBiometria; an invalid index std::out_of_range.
class CNitHamster
{
public:
    static constexpr qint32 ErroAbertura = 261;
    static constexpr qint32 ErroLeituraFIR = 1;

    explicit CNitHamster(std::shared_ptr<SdkNitgen> sdk);

    quint32 HandleAPI() const { return m_handleApi; }
    void SetHandleAPI(quint32 v) { m_handleApi = v; }
    quint16 DeviceID() const { return m_deviceId; }
    void SetDeviceID(quint16 v) { m_deviceId = v; }

    // "Scanner USB", "Scanner LPT"... by the low 8 bits of DeviceID.
    QString descricao() const;
    // 1-based, oldest first.
    CNitFIR &FIR(qint32 indice);
    qint32 FIRCount() const { return static_cast<qint32>(m_firs.size()); }

    // 0 and 260 (already open) both leave the reader open.
    [[nodiscard]] qint32 AbrirComunicacao();
    // The reader stays open for the object's life: always 0.
    qint32 FecharComunicacao() { return 0; }
    [[nodiscard]] bool SetarSkin(const QString &prmCaminhoResource);
    // prmProposito must fit 16 bits (std::out_of_range otherwise).
    [[nodiscard]] qint32 CapturarFIR(
        qint32 prmProposito, qint32 prmTimeout, const CNitWindowOption &prmWindowOption);
    void RemoverFIRs();
    [[nodiscard]] qint32 ExportarFIR(
        const CNitFIR &prmFIR, CNitExportData &prmExportData, qint32 prmFormato);

private:
    std::unique_ptr<CNitFIR> lerFIR(NBioAPI_FIR_HANDLE handleFir, qint32 &codigo);

    std::shared_ptr<SdkNitgen> m_sdk;
    quint32 m_handleApi = 0;
    quint16 m_deviceId = 0;
    bool m_aberto = false;
    std::vector<std::unique_ptr<CNitFIR>> m_firs;
};

} // namespace platform::biometria
