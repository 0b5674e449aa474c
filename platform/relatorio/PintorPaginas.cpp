/*
 * Draws a page's display list, measured in twips (1/1440 inch), on a paged device. The device gets
 * its paper from prepararDispositivo before a painter begins on it; pintar then scales the items
 * by the device's dots per inch and draws them in list order, so a later item covers an earlier
 * one.
 */
#include "PintorPaginas.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPen>

namespace platform::relatorio {

void PintorPaginas::prepararDispositivo(QPagedPaintDevice &dispositivo, QSize papel)
{
    const bool paisagem = papel.width() > papel.height();
    // Twenty twips make a point. The size is given upright, short side first, and the orientation
    // turns it: 16838 x 11906 becomes 595.3 x 841.9 points, laid Landscape.
    const QSizeF pontos
        = QSizeF(qMin(papel.width(), papel.height()), qMax(papel.width(), papel.height())) / 20.0;
    const QPageSize tamanho(pontos, QPageSize::Point, QString(), QPageSize::FuzzyMatch);
    dispositivo.setPageLayout(QPageLayout(
        tamanho, paisagem ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
}

const QFont &PintorPaginas::fonte(const Fonte &f, const QPainter &pintor)
{
    // Only the last font is kept, which serves runs of items in one style; the reference returned
    // holds until the next call.
    if (!m_temFonte || !(f == m_ultima) || m_dispositivo != pintor.device()) {
        m_fonte = QFont(f.familia, -1);
        m_fonte.setPointSizeF(f.pontos);
        m_fonte.setBold(f.negrito);
        m_ultima = f;
        m_temFonte = true;
        m_dispositivo = pintor.device();
    }
    return m_fonte;
}

void PintorPaginas::pintar(QPainter &pintor, const PaginaDesenho &pagina)
{
    const QPaintDevice *d = pintor.device();
    const double ex = d->logicalDpiX() / 1440.0;
    const double ey = d->logicalDpiY() / 1440.0;
    const auto caixa = [&](const QRect &r) {
        return QRectF(r.x() * ex, r.y() * ey, r.width() * ex, r.height() * ey);
    };
    pintor.save();
    for (const ItemDesenho &i : pagina.itens) {
        switch (i.tipo) {
        case ItemDesenho::Tipo::Texto:
            if (i.texto.isEmpty())
                break;
            pintor.setFont(fonte(i.fonte(), pintor));
            pintor.setPen(Qt::black);
            pintor.drawText(caixa(i.caixa), int(i.alinhamento()) | Qt::TextSingleLine, i.texto);
            break;
        case ItemDesenho::Tipo::Linha:
            pintor.setPen(QPen(Qt::black, qMax(1.0, i.espessura * ex)));
            // Not right(), which in a QRect is left() + width() - 1: a line of width 0 stays
            // exactly vertical.
            pintor.drawLine(QPointF(i.caixa.left() * ex, i.caixa.top() * ey),
                QPointF((i.caixa.left() + i.caixa.width()) * ex,
                    (i.caixa.top() + i.caixa.height()) * ey));
            break;
        case ItemDesenho::Tipo::Retangulo:
            pintor.setPen(QPen(Qt::black, qMax(1.0, i.espessura * ex)));
            pintor.setBrush(Qt::NoBrush);
            pintor.drawRect(caixa(i.caixa));
            break;
        case ItemDesenho::Tipo::Imagem:
            if (!i.imagem.isNull())
                pintor.drawImage(caixa(i.caixa), i.imagem);
            break;
        }
    }
    pintor.restore();
}

} // namespace platform::relatorio
