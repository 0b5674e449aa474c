#pragma once

#include "CDebug.h"
#include "ItemArquivo.h"
#include "ItensAtualizacao.h"

#include <QDateTime>

// The webcam library, found where its class "WebCam.Cam" is registered:
// the copy in the library folder is written and registered, the registered
// copy is written too when it lies elsewhere, and the item notes what it did
// in a log of its own, named by the moment the item was made.
class CAtualizaWebCam : public ItemArquivo, public IInstalacaoNova
{
public:
    static constexpr auto Versao = "1.0.0.0";
    static constexpr auto ProgId = "WebCam.Cam";

    explicit CAtualizaWebCam(const QDateTime &criacao = QDateTime::currentDateTime());

    // The path is always the registered one.
    void SetCaminhoArquivo(const QString &caminho) override { (void)caminho; }
    int Atualizar() override;
    [[nodiscard]] bool CopiarParaSistemaDLL() override;

    const CDebug &Log() const { return m_log; }

private:
    CDebug m_log;
};
