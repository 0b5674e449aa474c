#pragma once

#include "FonteImagens.h"

#include <QByteArray>
#include <QString>

#include <functional>

class QWidget;

// The camera as the register windows use it: whether one can be used, the
// capture window that gives the bytes of one picture, and the end. The source
// of pictures is made when a capture starts and let go when it ends, so no
// device is held while a window only shows records.
class Cam
{
public:
    // The machine's cameras.
    Cam();
    // Another source (a picture file in tests): whether it can be used, and
    // how to make one.
    Cam(std::function<bool()> existe, FabricaFonte fabrica);

    bool ExisteCamera() const;
    // Shows the capture window with these captions (device, size, OK,
    // Cancel) and returns the picture taken as the bytes of a BMP file;
    // empty when the operator took none.
    QByteArray BuscarFoto(const QString &strcamera, const QString &strresolucao,
        const QString &strOK, const QString &strcancelar, QWidget *dono = nullptr);
    // After this no capture starts.
    void FinishCam();

private:
    std::function<bool()> m_existe;
    FabricaFonte m_fabrica;
    bool m_terminada = false;
};
