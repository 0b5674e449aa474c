#pragma once

#include "INitSearchEngine.h"

#include <memory>

namespace platform::biometria {

class SdkNitgen;

// The identification engine of the Nitgen library: each operation is one
// library call with the library object's handle, and returns the library's
// code unchanged. A FIR whose image was never sized raises std::out_of_range.
class CNitNSearchDB final : public INitSearchEngine
{
public:
    explicit CNitNSearchDB(std::shared_ptr<SdkNitgen> sdk);

    quint32 HandleAPI() const override { return m_handleApi; }
    void SetHandleAPI(quint32 v) override { m_handleApi = v; }
    qint32 IniciarEngine() override;
    qint32 FinalizarEngine() override;
    qint32 AdicionarUsuario(const CNitFIR &prmFIR, qint32 prmNumeroUsuario) override;
    qint32 RemoverUsuario(qint32 prmNumeroUsuario) override;
    // prmNumUsuarioIdentificado receives what the library wrote as the user,
    // 0 when it wrote nothing, whatever the code.
    qint32 IdentificarFIR(const CNitFIR &prmFIR, qint32 prmNivelSeguranca,
        qint32 &prmNumUsuarioIdentificado) override;
    qint32 LimparBD() override;

private:
    std::shared_ptr<SdkNitgen> m_sdk;
    quint32 m_handleApi = 0;
};

} // namespace platform::biometria
