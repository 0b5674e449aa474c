/*
 * Paints a label's pixmap fitted to the frame, scaling only at paint time so the stored pixmap
 * stays whole; without a pixmap the label paints as usual.
 */
#include "QuadroFoto.h"

#include <QPainter>

QuadroFoto::QuadroFoto(QWidget *parent)
    : QLabel(parent)
{ }

void QuadroFoto::paintEvent(QPaintEvent *evento)
{
    const QPixmap foto = pixmap();
    if (foto.isNull()) {
        QLabel::paintEvent(evento);
        return;
    }
    // The frame alone, then the photo inside it.
    QFrame::paintEvent(evento);
    const QRect area = contentsRect();
    // A 400x300 photo in a 100x100 area is drawn at 100x75.
    const QSize tamanho = foto.size().scaled(area.size(), Qt::KeepAspectRatio);
    QRect destino(QPoint(0, 0), tamanho);
    destino.moveCenter(area.center());
    QPainter pintor(this);
    pintor.setRenderHint(QPainter::SmoothPixmapTransform);
    pintor.drawPixmap(destino, foto);
}
