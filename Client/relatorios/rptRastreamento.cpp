/*
 * Builds the three tracking layouts through one common frame. Each public function fills a
 * TextosRastreamento and a list of controls describing the person; montar sets that list into the
 * group header, between the top line and the column headings, and adds the page header, the detail
 * rows and the footers. The caller also gives the y of the headings, which has to lie below the
 * last person line and fit the group's height.
 */
#include "rptRastreamento.h"

#include "ControlesLayout.h"

using platform::relatorio::Controle;
using platform::relatorio::Fonte;
using platform::relatorio::Layout;
using platform::relatorio::Secao;

namespace rptRastreamento {

namespace {

using namespace ControlesLayout;

// The texts that differ between the employee and the visitor layouts.
struct TextosRastreamento
{
    // Names the layout and its group level; with "Child" added it names the level of the detail
    // rows.
    QString comando;
    // The values are given by position in the braces below, so swapping two of these numbers still
    // compiles and shows only as wrong texts in the report.
    qint32 caption, titulo, periodo, dataHora, local, pagina;
    int largura;
    int alturaGrupo;
};

// Everything but the person's details, which go into the group header that
// montar is given.
Layout montar(const TextosRastreamento &t, const QList<Controle> &pessoa, int yColunas)
{
    Layout l = novo(t.comando, t.caption, t.largura);
    Secao cabecalho = secao(QStringLiteral("Section2"), Secao::Tipo::CabecalhoPagina, 720);
    cabecalho.controles << texto(
        QStringLiteral("Label1"), t.titulo, QRect(0, 0, t.largura, 360), fonte(14.25, true));
    cabecalho.controles << periodo(QStringLiteral("Label2"), t.periodo, fonte(12, true),
        QStringLiteral("lblPeriodoInicio"), QStringLiteral("Label3"),
        QStringLiteral("lblPeriodoFim"), fonte(11.25, true));
    // Moves the controls whose top is exactly 450 up to 360, the lower edge of the title, keeping
    // their height; the title at 0 stays. This relies on periodo placing its row at 450: at
    // another y nothing would move.
    for (Controle &c : cabecalho.controles) {
        if (c.caixa.y() == 450)
            c.caixa.moveTop(360);
    }
    cabecalho.controles << linha(QStringLiteral("Line2"), 0, 705, t.largura);
    l.secoes << cabecalho;

    // alturaGrupo must hold the headings, which are 240 high from yColunas: 540 + 240 = 780 within
    // 870, 1260 + 240 = 1500 within 1575, and 420 + 240 = 660 within 705.
    Secao grupo
        = secao(QStringLiteral("Section4"), Secao::Tipo::CabecalhoGrupo, t.alturaGrupo, t.comando);
    const Fonte f9 = fonte(9, true);
    grupo.controles << linha(QStringLiteral("Line1"), 0, 0, t.largura);
    grupo.controles << pessoa;
    grupo.controles << texto(
        QStringLiteral("Label5"), t.dataHora, QRect(240, yColunas, 2200, 240), f9);
    grupo.controles << texto(
        QStringLiteral("Label6"), t.local, QRect(2600, yColunas, t.largura - 2600, 240), f9);
    l.secoes << grupo;

    Secao detalhe = secao(
        QStringLiteral("Section1"), Secao::Tipo::Detalhe, 270, t.comando + QStringLiteral("Child"));
    const Fonte f9n = fonte(9, false);
    detalhe.controles << campo(QStringLiteral("Text2"), QStringLiteral("DataHora"),
        QRect(240, 15, 2200, 240), f9n, QStringLiteral("dd/MM/yyyy Hh:Nn"));
    detalhe.controles << campo(QStringLiteral("txtLocal"), QStringLiteral("Descricao"),
        QRect(2600, 15, t.largura - 2600, 240), f9n);
    l.secoes << detalhe;
    l.secoes << secao(QStringLiteral("Section5"), Secao::Tipo::RodapeGrupo, 105, t.comando);
    l.secoes << rodapePagina(
        QStringLiteral("Label9"), t.pagina, QStringLiteral("Label10"), t.largura, 9);
    return l;
}

// A label and its field on one line of the group header.
QList<Controle> par(const Controle &rotuloPessoa, const QString &nomeCampo,
    const QString &campoNome, int x, int y, int largura)
{
    // Here y places only the field; the label comes with its own box, so the caller has to give
    // both the same y.
    return { rotuloPessoa, campo(nomeCampo, campoNome, QRect(x, y, largura, 240), fonte(9, true)) };
}

} // namespace

Layout rptRastreamentoF()
{
    const TextosRastreamento t { QStringLiteral("rptRastreamentoF"), 11201, 11202, 11203, 11205,
        11206, 11207, 8655, 870 };
    const Fonte f9 = fonte(9, true);
    QList<Controle> pessoa;
    pessoa << par(texto(QStringLiteral("Label4"), 11204, QRect(0, 90, 700, 240), f9),
        QStringLiteral("Text1"), QStringLiteral("Nome"), 760, 90, 4800);
    // The field of this pair ends exactly at the layout's width: 6860 + 1795 = 8655.
    pessoa << par(texto(QStringLiteral("Label7"), 1223, QRect(5700, 90, 1100, 240), f9,
                      Qt::AlignRight | Qt::AlignTop),
        QStringLiteral("Text3"), QStringLiteral("Matricula"), 6860, 90, 1795);
    return montar(t, pessoa, 540);
}

Layout rptRastreamentoE()
{
    const TextosRastreamento t { QStringLiteral("rptRastreamentoE"), 11208, 11209, 11203, 11205,
        11206, 11207, 8745, 1575 };
    const Fonte f9 = fonte(9, true);
    // The person lines are 285 apart, at 90, 375, 660 and 945; the last ends at 1185, clear of the
    // headings at 1260. A further line would need a larger yColunas and alturaGrupo.
    QList<Controle> pessoa;
    // "Empresa:" and "Departamento:" keep their Portuguese words in every
    // language, as the layout was drawn.
    pessoa << par(
        rotulo(QStringLiteral("Label7"), QRect(0, 90, 1300, 240), QStringLiteral("Empresa:"), f9),
        QStringLiteral("Text3"), QStringLiteral("DescEmp"), 1360, 90, 7000);
    pessoa << par(rotulo(QStringLiteral("Label8"), QRect(0, 375, 1300, 240),
                      QStringLiteral("Departamento:"), f9),
        QStringLiteral("Text4"), QStringLiteral("DescDpto"), 1360, 375, 7000);
    pessoa << par(texto(QStringLiteral("Label4"), 11204, QRect(0, 660, 1300, 240), f9),
        QStringLiteral("Text1"), QStringLiteral("Nome"), 1360, 660, 7000);
    pessoa << par(texto(QStringLiteral("Label11"), 1223, QRect(0, 945, 1300, 240), f9),
        QStringLiteral("Text5"), QStringLiteral("Matricula"), 1360, 945, 3000);
    return montar(t, pessoa, 1260);
}

Layout rptRastreamentoV()
{
    const TextosRastreamento t { QStringLiteral("rptRastreamentoV"), 11401, 11402, 11403, 11405,
        11406, 11407, 9057, 705 };
    QList<Controle> pessoa;
    pessoa << par(texto(QStringLiteral("Label4"), 11404, QRect(0, 90, 700, 240), fonte(9, true)),
        QStringLiteral("Text1"), QStringLiteral("Nome"), 760, 90, 8000);
    // The single person line ends at 330, so the headings can start at 420.
    return montar(t, pessoa, 420);
}

} // namespace rptRastreamento
