#pragma once

#include "FormatoDados.h"
#include "PaginaDesenho.h"

#include <QList>
#include <QString>

namespace platform::relatorio {

// One control of a section, placed in twips from the section's top left
// corner.
struct Controle
{
    enum class Tipo {
        Rotulo, // a fixed text (its caption); "%p" the page number, "%d" the date
        CaixaTexto, // one field of the section's level, through its data format
        Contagem, // the rows of a level counted in the enclosing group
        Linha, // from (x, y) to (x + largura, y + altura)
        Retangulo,
    };

    QString nome;
    Tipo tipo = Tipo::Rotulo;
    QRect caixa;
    Fonte fonte;
    Qt::Alignment alinhamento = Qt::AlignLeft | Qt::AlignTop;
    // Rotulo: the caption.
    QString texto;
    // CaixaTexto: the field; Contagem: the level whose rows are counted.
    QString campo;
    // CaixaTexto: the level whose field it prints when that is an outer level
    // of the section's own (its open group's row); empty: the section's row.
    QString nivel;
    FormatoDados formato;
    int espessura = 15;
};

// A band of the report.
struct Secao
{
    enum class Tipo {
        CabecalhoRelatorio,
        CabecalhoPagina,
        CabecalhoGrupo,
        Detalhe,
        RodapeGrupo,
        RodapePagina,
        RodapeRelatorio,
    };

    QString nome;
    Tipo tipo = Tipo::Detalhe;
    int altura = 0; // twips
    // Group headers and footers and the detail: the command level they show.
    QString nivel;
    QList<Controle> controles;

    Controle *controle(const QString &nome);
    const Controle *controle(const QString &nome) const;
};

// A banded report: its sections in print order (report header, page header,
// group headers outermost first, detail, group footers deepest first, page
// footer, report footer), addressed by name as the callers address them.
struct Layout
{
    QString nome;
    // The string-table id of the preview's caption, and the caption.
    int tag = 0;
    QString titulo;
    // Width of the report's body in twips.
    int largura = 9000;
    bool paisagem = false;
    // A run without rows still prints its page: the headers and footers,
    // no group (for the reports that are shown whatever they find).
    bool paginaSemLinhas = false;
    QList<Secao> secoes;

    // Paper: A4, with the body centred across it.
    static constexpr int LarguraA4 = 11906;
    static constexpr int AlturaA4 = 16838;
    static constexpr int MargemVertical = 1134;

    QSize papel() const;
    int margemEsquerda() const;

    Secao *secao(const QString &nome);
    const Secao *secao(const QString &nome) const;
    const Secao *secaoDoTipo(Secao::Tipo tipo) const;
    // A control of a section; none when either is missing.
    Controle *controle(const QString &secao, const QString &controle);
    // A label's caption; false when there is no such control.
    bool definirTexto(const QString &secao, const QString &controle, const QString &texto);
};

} // namespace platform::relatorio
