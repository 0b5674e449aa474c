/*
 * Shows one page of a run as a picture inside a scroll area. A new page, zoom or fitted width ends
 * in desenhar, which paints the page into m_imagem, sizes the sheet around it and emits mudou; the
 * sheet only copies that picture to the screen. Page numbers count from 1, with 0 for no page. The
 * fit to width holds through resizes until definirZoom is called.
 */
#include "VistaPaginas.h"

#include <PintorPaginas.h>

#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>

using platform::relatorio::PintorPaginas;

// The sheet the page's picture is put on, grey around it.
class VistaPaginas::Folha : public QWidget
{
public:
    explicit Folha(const QImage &imagem, QWidget *dono)
        : QWidget(dono)
        , m_imagem(imagem)
    { }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().color(QPalette::Dark));
        if (m_imagem.isNull())
            return;
        const QPoint canto((width() - m_imagem.width()) / 2, Margem);
        p.drawImage(canto, m_imagem);
        p.setPen(Qt::black);
        // The outline falls just outside the picture: one covering x 12 to 111 gets its lines at x
        // 11 and 112.
        p.drawRect(QRect(canto, m_imagem.size()).adjusted(-1, -1, 0, 0));
    }

public:
    static constexpr int Margem = 12;

private:
    // A reference to the view's own m_imagem, so the sheet shows each new picture without being
    // handed it.
    const QImage &m_imagem;
};

VistaPaginas::VistaPaginas(QWidget *dono)
    : QScrollArea(dono)
{
    setObjectName(QStringLiteral("vistaPaginas"));
    m_folha = new Folha(m_imagem, this);
    setWidget(m_folha);
    setWidgetResizable(false);
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setFocusPolicy(Qt::StrongFocus);
}

void VistaPaginas::definirPaginas(const platform::relatorio::PaginasGuardadas &paginas, QSize papel)
{
    m_paginas = paginas;
    m_papel = papel;
    m_atual = m_paginas.isEmpty() ? 0 : 1;
    desenhar();
}

void VistaPaginas::atualizar()
{
    // The first page to arrive must be drawn; later ones only change the count, so the page shown
    // is not painted again.
    if (m_atual == 0 && !m_paginas.isEmpty()) {
        m_atual = 1;
        desenhar();
        return;
    }
    emit mudou();
}

void VistaPaginas::definirPagina(int pagina)
{
    const int nova = m_paginas.isEmpty() ? 0 : qBound(1, pagina, quantidade());
    if (nova == m_atual)
        return;
    m_atual = nova;
    desenhar();
    verticalScrollBar()->setValue(0);
}

void VistaPaginas::definirZoom(double zoom)
{
    // Turned off even when the zoom proves unchanged, so that a later resize keeps the zoom asked
    // for.
    m_ajustarLargura = false;
    const double z = qBound(ZoomMinimo, zoom, ZoomMaximo);
    if (qFuzzyCompare(z, m_zoom))
        return;
    m_zoom = z;
    desenhar();
}

void VistaPaginas::ajustarLargura()
{
    m_ajustarLargura = true;
    const QSize papel = m_papel.isEmpty() ? QSize(11906, 16838) : m_papel;
    const double largura = papel.width() / 1440.0 * logicalDpiX();
    const int disponivel = viewport()->width() - 2 * Folha::Margem;
    // In a view 600 pixels wide at 96 dpi, the fallback paper is 793.7 pixels wide and the zoom is
    // (600 - 24) / 793.7, about 0.73. m_zoom is then set directly, because definirZoom would end
    // the fit.
    const double z = qBound(ZoomMinimo, disponivel / largura, ZoomMaximo);
    if (!qFuzzyCompare(z, m_zoom) || m_imagem.isNull()) {
        m_zoom = z;
        desenhar();
    }
}

void VistaPaginas::desenhar()
{
    const QSize papel = m_papel.isEmpty() ? QSize(11906, 16838) : m_papel;
    // Dots per inch of the picture: the screen's, times the zoom.
    const double dpiX = logicalDpiX() * m_zoom;
    const double dpiY = logicalDpiY() * m_zoom;
    const QSize tamanho(qMax(1, qRound(papel.width() / 1440.0 * dpiX)),
        qMax(1, qRound(papel.height() / 1440.0 * dpiY)));
    if (m_atual == 0) {
        m_imagem = QImage();
    } else {
        if (m_imagem.size() != tamanho)
            m_imagem = QImage(tamanho, QImage::Format_RGB32);
        // A painter on an image takes its resolution from these values, so they are set before it
        // opens; 96 dpi becomes 3780 dots per metre.
        m_imagem.setDotsPerMeterX(qRound(dpiX / 0.0254));
        m_imagem.setDotsPerMeterY(qRound(dpiY / 0.0254));
        m_imagem.fill(Qt::white);
        QPainter p(&m_imagem);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        PintorPaginas().pintar(p, m_paginas.at(m_atual - 1));
    }
    // At least as wide as the view, so that paintEvent can centre the page and fill the rest with
    // grey.
    m_folha->resize(qMax(tamanho.width() + 2 * Folha::Margem, viewport()->width()),
        tamanho.height() + 2 * Folha::Margem);
    m_folha->update();
    emit mudou();
}

void VistaPaginas::keyPressEvent(QKeyEvent *evento)
{
    const bool controle = evento->modifiers() & Qt::ControlModifier;
    switch (evento->key()) {
    case Qt::Key_PageDown:
        definirPagina(m_atual + 1);
        return;
    case Qt::Key_PageUp:
        definirPagina(m_atual - 1);
        return;
    case Qt::Key_Home:
        if (controle) {
            definirPagina(1);
            return;
        }
        break;
    case Qt::Key_End:
        if (controle) {
            definirPagina(quantidade());
            return;
        }
        break;
    default:
        break;
    }
    QScrollArea::keyPressEvent(evento);
}

void VistaPaginas::resizeEvent(QResizeEvent *evento)
{
    QScrollArea::resizeEvent(evento);
    if (m_ajustarLargura)
        ajustarLargura();
    else
        m_folha->resize(qMax(m_folha->width(), viewport()->width()), m_folha->height());
}
