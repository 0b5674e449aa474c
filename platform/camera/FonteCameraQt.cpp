/*
 * Feeds pictures from a machine camera to whoever listens for new ones. A start builds a camera, a
 * session and a video sink; each readable frame from the sink replaces the stored picture and is
 * announced. Stopping tears the three down and forgets the picture, and a start does that first,
 * so switching device or size needs no separate stop.
 */
#include "FonteCameraQt.h"

#include <QCamera>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QVideoFrame>
#include <QVideoSink>

#include <algorithm>

// The device list is taken once here, so an index chosen from the names keeps meaning the same
// camera while this source lives.
FonteCameraQt::FonteCameraQt(QObject *parent)
    : FonteImagens(parent)
    , m_dispositivos(QMediaDevices::videoInputs())
{ }

FonteCameraQt::~FonteCameraQt()
{
    Parar();
}

bool FonteCameraQt::ExisteCamera()
{
    return !QMediaDevices::videoInputs().isEmpty();
}

QStringList FonteCameraQt::Dispositivos() const
{
    QStringList nomes;
    for (const QCameraDevice &d : m_dispositivos)
        nomes.append(d.description());
    return nomes;
}

QList<QSize> FonteCameraQt::Resolucoes(int dispositivo) const
{
    if (dispositivo < 0 || dispositivo >= m_dispositivos.size())
        return {};
    QList<QSize> tamanhos = m_dispositivos[dispositivo].photoResolutions();
    for (const QCameraFormat &f : m_dispositivos[dispositivo].videoFormats())
        if (!tamanhos.contains(f.resolution()))
            tamanhos.append(f.resolution());
    // Sorts by area, widened to 64 bits so the product cannot overflow: 1920 x 1080 (2073600)
    // comes before 1280 x 720 (921600).
    std::sort(tamanhos.begin(), tamanhos.end(), [](QSize a, QSize b) {
        return qint64(a.width()) * a.height() > qint64(b.width()) * b.height();
    });
    return tamanhos;
}

bool FonteCameraQt::Iniciar(int dispositivo, QSize resolucao, QString *motivo)
{
    Parar();
    if (dispositivo < 0 || dispositivo >= m_dispositivos.size()) {
        if (motivo)
            *motivo = QStringLiteral("no such camera");
        return false;
    }
    const QCameraDevice &d = m_dispositivos[dispositivo];
    m_camera = std::make_unique<QCamera>(d);
    // The first video format of the chosen size wins. A size offered only for photos matches none,
    // and the camera then keeps its default format.
    for (const QCameraFormat &f : d.videoFormats())
        if (f.resolution() == resolucao) {
            m_camera->setCameraFormat(f);
            break;
        }
    m_sessao = std::make_unique<QMediaCaptureSession>();
    m_saida = std::make_unique<QVideoSink>();
    m_sessao->setCamera(m_camera.get());
    m_sessao->setVideoSink(m_saida.get());
    connect(m_saida.get(), &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame &q) {
        const QImage imagem = q.toImage();
        if (!imagem.isNull()) {
            m_imagem = imagem;
            emit NovaImagem();
        }
    });
    m_camera->start();
    if (m_camera->error() != QCamera::NoError) {
        if (motivo)
            *motivo = m_camera->errorString();
        Parar();
        return false;
    }
    return true;
}

void FonteCameraQt::Parar()
{
    // The session goes before the sink and the camera it was given.
    if (m_camera)
        m_camera->stop();
    m_sessao.reset();
    m_saida.reset();
    m_camera.reset();
    m_imagem = QImage();
}
