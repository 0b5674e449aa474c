#pragma once

#include "PaginaDesenho.h"

#include <QFont>
#include <QPainter>

class QPagedPaintDevice;

namespace platform::relatorio {

// Puts display lists on a paged device (a printer, the preview's printer, a
// PDF writer): twips become the device's dots, fonts keep their point sizes.
class PintorPaginas
{
public:
    // The device's paper as the pages have it (A4 by their size, portrait or
    // landscape), without margins: the pages hold their own.
    static void prepararDispositivo(QPagedPaintDevice &dispositivo, QSize papel);

    // Paints one page at the device's origin.
    void pintar(QPainter &pintor, const PaginaDesenho &pagina);

private:
    const QFont &fonte(const Fonte &f, const QPainter &pintor);

    Fonte m_ultima;
    QFont m_fonte;
    bool m_temFonte = false;
    const QPaintDevice *m_dispositivo = nullptr;
};

} // namespace platform::relatorio
