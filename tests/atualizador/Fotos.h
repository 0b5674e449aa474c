#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QImage>

// A small picture in a given file format, as older programs stored photos.
inline QByteArray figura(const char *formato, int largura = 4, int altura = 3, QColor cor = Qt::red)
{
    QImage imagem(largura, altura, QImage::Format_ARGB32);
    imagem.fill(cor);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    imagem.save(&buffer, formato);
    return bytes;
}
