#pragma once

#include "FonteImagens.h"

#include <QCameraDevice>
#include <QList>

#include <memory>

class QCamera;
class QMediaCaptureSession;
class QVideoSink;

// The cameras of the machine through Qt Multimedia (gstreamer or ffmpeg
// underneath). The device is opened at Iniciar, not before.
class FonteCameraQt : public FonteImagens
{
    Q_OBJECT

public:
    explicit FonteCameraQt(QObject *parent = nullptr);
    ~FonteCameraQt() override;

    // Whether the machine has a camera at all.
    static bool ExisteCamera();

    QStringList Dispositivos() const override;
    QList<QSize> Resolucoes(int dispositivo) const override;
    [[nodiscard]] bool Iniciar(int dispositivo, QSize resolucao, QString *motivo) override;
    void Parar() override;
    QImage UltimaImagem() const override { return m_imagem; }

private:
    QList<QCameraDevice> m_dispositivos;
    std::unique_ptr<QMediaCaptureSession> m_sessao;
    std::unique_ptr<QCamera> m_camera;
    std::unique_ptr<QVideoSink> m_saida;
    QImage m_imagem;
};
