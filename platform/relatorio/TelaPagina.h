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

    void texto(const QRect &caixa, QString texto, const Fonte &fonte,
        Qt::Alignment alinhamento = Qt::AlignLeft | Qt::AlignTop, const QString &origem = {});
    void linha(QPoint de, QPoint ate, int espessura = 15, const QString &origem = {});
    void retangulo(const QRect &caixa, int espessura = 15, const QString &origem = {});
    void imagem(const QRect &caixa, const QImage &imagem, const QString &origem = {});

private:
    std::shared_ptr<const MetricaTexto> m_metrica;
    PaginaDesenho m_pagina;
};

} // namespace platform::relatorio
