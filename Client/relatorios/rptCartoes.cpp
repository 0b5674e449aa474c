/*
 * Builds report layouts in memory, section by section, without reading data. Each function starts
 * from novo, appends the sections from the top of the report to its bottom, and binds fields to a
 * data level by name: one level for the plain lists, a group level and its "Child" level for the
 * nested ones. The three simple card lists go through listaSimples and differ only in the
 * TextosLista they pass. Dates and periods are left as labels for the caller to fill.
 */
#include "rptCartoes.h"

#include "ControlesLayout.h"

#include <modInternacional.h>

using platform::relatorio::Controle;
using platform::relatorio::Fonte;
using platform::relatorio::Layout;
using platform::relatorio::Secao;

namespace rptCartoes {

namespace {

using namespace ControlesLayout;

// What tells one simple list from another. It is filled by position, and the six text ids share
// one type, so a swapped pair would compile and merely show the wrong texts.
struct TextosLista
{
    QString nome;
    // The data level that the detail section reads its rows from.
    QString comando;
    qint32 caption, titulo, rotuloData, coluna1, coluna2, pagina;
    // The field shown in the second column: Nome for the lists with a holder, Observacao for the
    // free cards.
    QString campo2;
};

// The three simple card lists share one shape.
Layout listaSimples(const TextosLista &t)
{
    // The second column ends exactly at this width: 2160 + 6420 = 8580. A change here calls for
    // new column widths too.
    const int largura = 8580;
    Layout l = novo(t.nome, t.caption, largura);
    l.secoes << secao(QStringLiteral("Section4"), Secao::Tipo::CabecalhoRelatorio, 0);
    Secao cabecalho = secao(QStringLiteral("Section2"), Secao::Tipo::CabecalhoPagina, 1320);
    cabecalho.controles << texto(
        QStringLiteral("Label1"), t.titulo, QRect(0, 0, largura, 390), fonte(14.25, true));
    cabecalho.controles << texto(
        QStringLiteral("Label2"), t.rotuloData, QRect(0, 480, 1500, 330), fonte(11.25, true));
    // Unlike the labels around it, this one takes a literal text instead of a text id: the
    // placeholder that the caller replaces with the date.
    cabecalho.controles << rotulo(QStringLiteral("lblData"), QRect(1560, 480, 3000, 330),
        QString::fromLatin1(MarcadorData), fonte(11.25, true));
    // The column titles must keep the left edge and width of the detail fields below, 0/2000 and
    // 2160/6420, or titles and values drift apart.
    cabecalho.controles << texto(
        QStringLiteral("Label4"), t.coluna1, QRect(0, 1020, 2000, 240), fonte(9, true));
    cabecalho.controles << texto(
        QStringLiteral("Label5"), t.coluna2, QRect(2160, 1020, 6420, 240), fonte(9, true));
    cabecalho.controles << linha(QStringLiteral("Line1"), 0, 1290, largura);
    l.secoes << cabecalho;
    Secao detalhe = secao(QStringLiteral("Section1"), Secao::Tipo::Detalhe, 255, t.comando);
    detalhe.controles << campo(QStringLiteral("Text1"), QStringLiteral("NUM_CARTAO"),
        QRect(0, 0, 2000, 240), fonte(9, false));
    detalhe.controles << campo(
        QStringLiteral("Text2"), t.campo2, QRect(2160, 0, 6420, 240), fonte(9, false));
    l.secoes << detalhe;
    l.secoes << rodapePagina(
        QStringLiteral("Label7"), t.pagina, QStringLiteral("Label8"), largura, 9.75);
    l.secoes << secao(QStringLiteral("Section5"), Secao::Tipo::RodapeRelatorio, 0);
    return l;
}

} // namespace

Layout rptCartoesFuncionarios()
{
    // The ids follow the field order of TextosLista: caption 9001, title 9002, date label 9003,
    // columns 9004 and 9005, page 9006.
    return listaSimples({ QStringLiteral("rptCartoesFuncionarios"), QStringLiteral("rptCartoesF"),
        9001, 9002, 9003, 9004, 9005, 9006, QStringLiteral("Nome") });
}

Layout rptCartoesVisitantes()
{
    return listaSimples({ QStringLiteral("rptCartoesVisitantes"), QStringLiteral("rptCartoesV"),
        9401, 9402, 9403, 9404, 9405, 9406, QStringLiteral("Nome") });
}

Layout rptCartoesLivres()
{
    // The only simple list whose second column is not a name: it shows Observacao.
    return listaSimples({ QStringLiteral("rptCartoesLivres"), QStringLiteral("rptCartoesL"), 9201,
        9202, 9203, 9204, 9205, 9206, QStringLiteral("Observacao") });
}

Layout rptCartoesProvisorios()
{
    // The provisional cards are grouped: Nome heads each group, and its cards follow with their
    // start and end.
    const int largura = 9057;
    Layout l = novo(QStringLiteral("rptCartoesProvisorios"), 12001, largura);
    l.secoes << secao(QStringLiteral("Section4"), Secao::Tipo::CabecalhoRelatorio, 0);
    Secao cabecalho = secao(QStringLiteral("Section2"), Secao::Tipo::CabecalhoPagina, 855);
    const Fonte f11 = fonte(11.25, true);
    cabecalho.controles << texto(
        QStringLiteral("lblTitulo"), 12002, QRect(0, 0, largura, 390), fonte(14.25, true));
    // Adds several controls at once: the period's label and the start, separator and end labels,
    // whose names the caller needs to find them.
    cabecalho.controles << periodo(QStringLiteral("lblPeriodo"), 12003, f11,
        QStringLiteral("lblPeriodoInicio"), QStringLiteral("lblA"), QStringLiteral("lblPeriodoFim"),
        f11);
    cabecalho.controles << linha(QStringLiteral("Line1"), 0, 840, largura);
    l.secoes << cabecalho;
    // Header and footer of the group name the same level, rptCartoesP, while the detail reads
    // rptCartoesPChild, the rows that belong to the current group.
    Secao grupo = secao(QStringLiteral("Section6"), Secao::Tipo::CabecalhoGrupo, 555,
        QStringLiteral("rptCartoesP"));
    grupo.controles << texto(
        QStringLiteral("lblFuncionario"), 12004, QRect(0, 30, 1300, 240), fonte(9, true));
    grupo.controles << campo(QStringLiteral("Text1"), QStringLiteral("Nome"),
        QRect(1340, 30, 7700, 240), fonte(9, false));
    // The card columns are titled in the group header, so the titles repeat for each group; their
    // edges at 240, 2400 and 5000 match the detail fields.
    grupo.controles << texto(
        QStringLiteral("lblCartao"), 12005, QRect(240, 300, 2000, 240), fonte(9, true));
    grupo.controles << texto(
        QStringLiteral("lblInicio"), 12006, QRect(2400, 300, 2400, 240), fonte(9, true));
    grupo.controles << texto(
        QStringLiteral("lblFim"), 12007, QRect(5000, 300, 2400, 240), fonte(9, true));
    l.secoes << grupo;
    Secao detalhe = secao(
        QStringLiteral("Section1"), Secao::Tipo::Detalhe, 240, QStringLiteral("rptCartoesPChild"));
    detalhe.controles << campo(QStringLiteral("Text2"), QStringLiteral("NumeroCartao"),
        QRect(240, 0, 2000, 240), fonte(9, false));
    detalhe.controles << campo(QStringLiteral("Text3"), QStringLiteral("Inicio"),
        QRect(2400, 0, 2400, 240), fonte(9, false));
    detalhe.controles << campo(
        QStringLiteral("Text4"), QStringLiteral("Fim"), QRect(5000, 0, 2400, 240), fonte(9, false));
    l.secoes << detalhe;
    // The footer has no height of its own and carries only a line at its top edge, which separates
    // one group from the next.
    Secao fimGrupo = secao(
        QStringLiteral("Section7"), Secao::Tipo::RodapeGrupo, 0, QStringLiteral("rptCartoesP"));
    fimGrupo.controles << linha(QStringLiteral("Line2"), 0, 0, largura);
    l.secoes << fimGrupo;
    l.secoes << rodapePagina(
        QStringLiteral("lblPagina"), 12008, QStringLiteral("Label9"), largura, 9.75);
    l.secoes << secao(QStringLiteral("Section5"), Secao::Tipo::RodapeRelatorio, 0);
    return l;
}

Layout rptEventos()
{
    // Four columns with gaps of 100 fill this width: the last starts at 9900 and is 4005 wide,
    // which gives 13905. It is far wider than the other layouts, hence the landscape page.
    const int largura = 13905;
    Layout l = novo(QStringLiteral("rptEventos"), 9801, largura);
    l.paisagem = true;
    l.secoes << secao(QStringLiteral("Section4"), Secao::Tipo::CabecalhoRelatorio, 0);
    Secao cabecalho = secao(QStringLiteral("Section2"), Secao::Tipo::CabecalhoPagina, 1182);
    cabecalho.controles << texto(
        QStringLiteral("Label1"), 9802, QRect(0, 0, largura, 390), fonte(14.25, false));
    cabecalho.controles << periodo(QStringLiteral("Label2"), 9803, fonte(12, false),
        QStringLiteral("lblPeriodoInicio"), QStringLiteral("Label3"),
        QStringLiteral("lblPeriodoFim"), fonte(11.25, false));
    cabecalho.controles << linha(QStringLiteral("Line1"), 0, 840, largura);
    const Fonte f9 = fonte(9, true);
    // The titles sit between the two lines at 840 and 1160, and each shares its left edge and
    // width with a detail field.
    cabecalho.controles << texto(QStringLiteral("Label4"), 9804, QRect(0, 880, 2200, 240), f9);
    cabecalho.controles << texto(QStringLiteral("Label6"), 9806, QRect(2300, 880, 3600, 240), f9);
    cabecalho.controles << texto(QStringLiteral("Label7"), 9807, QRect(6000, 880, 3800, 240), f9);
    cabecalho.controles << texto(QStringLiteral("Label8"), 9808, QRect(9900, 880, 4005, 240), f9);
    cabecalho.controles << linha(QStringLiteral("Line2"), 0, 1160, largura);
    l.secoes << cabecalho;
    Secao detalhe = secao(
        QStringLiteral("Section1"), Secao::Tipo::Detalhe, 315, QStringLiteral("rptEventos"));
    const Fonte f9n = fonte(9, false);
    // The format shows the seconds too, unlike the offline accesses, which stop at the minutes.
    detalhe.controles << campo(QStringLiteral("Text1"), QStringLiteral("DataHora"),
        QRect(0, 30, 2200, 240), f9n, QStringLiteral("dd/MM/yyyy Hh:Nn:Ss"));
    detalhe.controles << campo(
        QStringLiteral("Text2"), QStringLiteral("Zarvo"), QRect(2300, 30, 3600, 240), f9n);
    detalhe.controles << campo(
        QStringLiteral("Text4"), QStringLiteral("Tipo"), QRect(6000, 30, 3800, 240), f9n);
    detalhe.controles << campo(
        QStringLiteral("Text5"), QStringLiteral("Observacao"), QRect(9900, 30, 4005, 240), f9n);
    l.secoes << detalhe;
    l.secoes << rodapePagina(QStringLiteral("Label9"), 9809, QStringLiteral("Label10"), largura, 9);
    l.secoes << secao(QStringLiteral("Section5"), Secao::Tipo::RodapeRelatorio, 0);
    return l;
}

Layout rptAcessosCartoesOffline()
{
    // This layout has no report header or footer: it opens with the page header and closes with
    // the page footer.
    const int largura = 8872;
    Layout l = novo(QStringLiteral("rptAcessosCartoesOffline"), 13201, largura);
    Secao cabecalho = secao(QStringLiteral("Section2"), Secao::Tipo::CabecalhoPagina, 795);
    cabecalho.controles << texto(
        QStringLiteral("Label1"), 13001, QRect(0, 0, largura, 420), fonte(15.75, true));
    const Fonte f12 = fonte(12, true);
    cabecalho.controles << periodo(QStringLiteral("Label2"), 13002, f12,
        QStringLiteral("lblDataInicio"), QStringLiteral("Label4"), QStringLiteral("lblDataFim"),
        f12, 2100);
    l.secoes << cabecalho;
    // One group per card: its number stands in the first row and the titles of its accesses in the
    // second, which ends at 330 + 240 = 570 of the 600 available.
    Secao grupo = secao(QStringLiteral("Section4"), Secao::Tipo::CabecalhoGrupo, 600,
        QStringLiteral("rptAcessosCartoesOffline"));
    const Fonte f9 = fonte(9, true);
    grupo.controles << linha(QStringLiteral("Line1"), 0, 0, largura);
    grupo.controles << texto(QStringLiteral("Label3"), 13003, QRect(0, 60, 900, 240), f9);
    grupo.controles << campo(
        QStringLiteral("Text1"), QStringLiteral("NUM_CARTAO"), QRect(960, 60, 3000, 240), f9);
    grupo.controles << texto(QStringLiteral("Label6"), 13004, QRect(240, 330, 2200, 240), f9);
    grupo.controles << texto(QStringLiteral("Label5"), 13005, QRect(2600, 330, 6000, 240), f9);
    l.secoes << grupo;
    Secao detalhe = secao(QStringLiteral("Section1"), Secao::Tipo::Detalhe, 270,
        QStringLiteral("rptAcessosCartoesOfflineChild"));
    const Fonte f9n = fonte(9, false);
    detalhe.controles << campo(QStringLiteral("Text2"), QStringLiteral("DataHora"),
        QRect(240, 15, 2200, 240), f9n, QStringLiteral("dd/MM/yyyy Hh:Nn"));
    detalhe.controles << campo(
        QStringLiteral("txtLocal"), QStringLiteral("Descricao"), QRect(2600, 15, 6000, 240), f9n);
    l.secoes << detalhe;
    // Holds no controls; its height of 105 leaves a gap between one card and the next.
    l.secoes << secao(QStringLiteral("Section5"), Secao::Tipo::RodapeGrupo, 105,
        QStringLiteral("rptAcessosCartoesOffline"));
    l.secoes << rodapePagina(
        QStringLiteral("Label9"), 13006, QStringLiteral("Label10"), largura, 9);
    return l;
}

} // namespace rptCartoes
