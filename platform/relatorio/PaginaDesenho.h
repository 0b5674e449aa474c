#pragma once

#include <QImage>
#include <QList>
#include <QRect>
#include <QString>

#include <Qt>

#include <deque>
#include <memory>

namespace platform::relatorio {

// A font as a layout asks for it. The layouts were drawn for Arial; Liberation
// Sans has Arial's metrics, so page breaks and clipped texts fall where the
// layouts expect on every machine that has it.
struct Fonte
{
    static constexpr auto FamiliaPadrao = "Liberation Sans";

    QString familia = QString::fromLatin1(FamiliaPadrao);
    double pontos = 9.0;
    bool negrito = false;

    bool operator==(const Fonte &) const = default;
};

// What the items drawn for one control share on every page of a run: their
// font, alignment and origin, kept once by the page's canvas and referred to
// by each item rather than copied into it.
struct EstiloItem
{
    Fonte fonte;
    Qt::Alignment alinhamento = Qt::AlignLeft | Qt::AlignTop;
    // Where it came from (section and control), for tests and diagnostics.
    QString origem;

    // An item's style when it was given none.
    static const EstiloItem &padrao();
};

// One thing drawn on a page, in twips from the paper's top left corner
// (1440 twips to the inch).
struct ItemDesenho
{
    enum class Tipo { Texto, Linha, Retangulo, Imagem };

    Tipo tipo = Tipo::Texto;
    // Texto: the box the text is drawn in (clipped to it); Linha: from the
    // top left to the bottom right corner; Retangulo: its outline; Imagem:
    // the box the picture is stretched over.
    QRect caixa;
    QString texto;
    // Lines and outlines, in twips.
    int espessura = 15;
    QImage imagem;
    // Held by the page's styles (PaginaDesenho::estilos), which live as long
    // as any page that refers to them.
    const EstiloItem *estilo = &EstiloItem::padrao();

    const Fonte &fonte() const { return estilo->fonte; }
    Qt::Alignment alinhamento() const { return estilo->alinhamento; }
    const QString &origem() const { return estilo->origem; }
};

// What is drawn on one page: its display list.
struct PaginaDesenho
{
    int numero = 0;
    // Paper size in twips, portrait or landscape as printed.
    QSize papel;
    QList<ItemDesenho> itens;
    // The styles its items refer to, shared with the other pages of its run.
    std::shared_ptr<const std::deque<EstiloItem>> estilos;

    // The texts of the page in drawing order.
    QStringList textos() const;
    // The items that came from a control ("Section2.lblData"); the first
    // one, or none.
    const ItemDesenho *item(const QString &origem) const;
};

} // namespace platform::relatorio
