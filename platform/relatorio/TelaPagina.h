#pragma once

#include "PaginaDesenho.h"

#include <memory>

namespace platform::relatorio {

// How wide a text runs in a font, in twips.
class MetricaTexto
{
public:
    virtual ~MetricaTexto() = default;
    virtual int largura(const QString &texto, const Fonte &fonte) const = 0;
    virtual int altura(const Fonte &fonte) const = 0;

    // The fonts' own metrics (QFontMetricsF at the fonts' point sizes).
    static std::shared_ptr<const MetricaTexto> daFonte();
    // Every character as wide as half the font's size and a line as high as
    // the size: exact widths for tests, whatever the machine's fonts.
    static std::shared_ptr<const MetricaTexto> fixa();
};

// A page to draw on in twips, which records what is drawn into its display
// list; the painter then puts the list on paper, a preview or a PDF. Usable
// without a layout (a badge draws its page on it).
class TelaPagina
{
public:
    explicit TelaPagina(QSize papel, std::shared_ptr<const MetricaTexto> metrica = {});

    const MetricaTexto &metrica() const { return *m_metrica; }
    const PaginaDesenho &pagina() const { return m_pagina; }
    // Hands the page over and starts an empty one of the same paper.
    PaginaDesenho tomarPagina();
    void definirNumero(int numero) { m_pagina.numero = numero; }

    // A style for the items of one control, kept for every page drawn here
    // from now on: a layout's run asks for each control's once and draws its
    // items of every row with it.
    const EstiloItem *estilo(const Fonte &fonte, Qt::Alignment alinhamento, const QString &origem);

    void texto(const QRect &caixa, QString texto, const EstiloItem *estilo);
    void texto(const QRect &caixa, QString texto, const Fonte &fonte,
        Qt::Alignment alinhamento = Qt::AlignLeft | Qt::AlignTop, const QString &origem = {});
    void linha(QPoint de, QPoint ate, int espessura, const EstiloItem *estilo);
    void linha(QPoint de, QPoint ate, int espessura = 15, const QString &origem = {});
    void retangulo(const QRect &caixa, int espessura, const EstiloItem *estilo);
    void retangulo(const QRect &caixa, int espessura = 15, const QString &origem = {});
    void imagem(const QRect &caixa, const QImage &imagem, const QString &origem = {});

private:
    // The style of these, found among those kept or added to them.
    const EstiloItem *estiloDe(
        const Fonte &fonte, Qt::Alignment alinhamento, const QString &origem);
    void novaPagina(QSize papel);

    std::shared_ptr<const MetricaTexto> m_metrica;
    // Only added to: an item's style stays where it is (a deque moves none
    // as it grows) for as long as a page refers to it.
    std::shared_ptr<std::deque<EstiloItem>> m_estilos;
    PaginaDesenho m_pagina;
};

} // namespace platform::relatorio
