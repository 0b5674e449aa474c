/*
 * Runs one photo capture from start to BMP bytes. The factory builds a new source for the capture,
 * a modal window borrows it, and the picture the window kept is encoded in memory. The finished
 * flag turns off both the availability check and later captures.
 */
#include "Cam.h"

#include "FonteCameraQt.h"
#include "frmCapturaFoto.h"

#include <QBuffer>

Cam::Cam()
    : Cam(&FonteCameraQt::ExisteCamera, [] { return std::make_unique<FonteCameraQt>(); })
{ }

Cam::Cam(std::function<bool()> existe, FabricaFonte fabrica)
    : m_existe(std::move(existe))
    , m_fabrica(std::move(fabrica))
{ }

bool Cam::ExisteCamera() const
{
    return !m_terminada && m_existe && m_existe();
}

QByteArray Cam::BuscarFoto(const QString &strcamera, const QString &strresolucao,
    const QString &strOK, const QString &strcancelar, QWidget *dono)
{
    if (m_terminada || !m_fabrica)
        return {};
    std::unique_ptr<FonteImagens> fonte = m_fabrica();
    if (!fonte)
        return {};
    QImage foto;
    {
        // The window borrows the source by reference, so this block destroys it, stopping the
        // source, before the source itself goes.
        frmCapturaFoto janela(*fonte, strcamera, strresolucao, strOK, strcancelar, dono);
        if (janela.exec() == QDialog::Accepted)
            foto = janela.Foto();
    }
    if (foto.isNull())
        return {};
    QByteArray bytes;
    QBuffer saida(&bytes);
    saida.open(QIODevice::WriteOnly);
    if (!foto.convertToFormat(QImage::Format_RGB888).save(&saida, "BMP"))
        return {};
    return bytes;
}

void Cam::FinishCam()
{
    m_terminada = true;
}
