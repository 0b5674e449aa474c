/*
 * Builds three report layouts as plain data: each function creates a Layout with novo, fills Secao
 * values with controls and appends them from the page header down to the footers. A section that
 * names a command is tied to that level of the data. Columns line up with their headings only
 * through equal x positions. Controls and sections are appended by value, so each must be finished
 * before it is appended. Two layouts share tituloEPeriodo; the third draws its own header with
 * other label names.
 */
#include "rptLocais.h"

#include "ControlesLayout.h"

using platform::relatorio::Controle;
using platform::relatorio::Layout;
using platform::relatorio::Secao;

namespace rptLocais {

namespace {

using namespace ControlesLayout;

// The title on the first line of the page header and the period below it,
// the dates as placeholders.
QList<Controle> tituloEPeriodo(qint32 titulo, int largura, const Controle &rotuloPeriodo,
    const Controle &rotuloAte, const QString &inicio, const QString &fim)
{
    // The period line is filled from left to right without overlap: its label ends at 1100, the
    // start date spans 1140 to 3140, the word between 3180 to 3780 and the end date 3820 to 5820.
    // The label and the word come ready made, as one layout takes them from text numbers and the
    // other from fixed words, so the callers' boxes must keep to these gaps.
    const auto f = fonte(12, true);
    const QString marcador = QString::fromLatin1(MarcadorData);
    QList<Controle> c;
    c << texto(QStringLiteral("Label1"), titulo, QRect(0, 0, largura, 390), fonte(15.75, true));
    c << rotuloPeriodo;
    c << rotulo(inicio, QRect(1140, 450, 2000, 330), marcador, f);
    c << rotuloAte;
    c << rotulo(fim, QRect(3820, 450, 2000, 330), marcador, f);
    return c;
}

} // namespace

Layout rptAcessosLocal()
{
    const int largura = 8535;
    const QString locais = QStringLiteral("rptAcessosLocal");
    Layout l = novo(locais, 8801, largura);
    const auto f12 = fonte(12, true);
    Secao cabecalho = secao(QStringLiteral("Section2"), Secao::Tipo::CabecalhoPagina, 1017);
    cabecalho.controles << tituloEPeriodo(8802, largura,
        texto(QStringLiteral("Label2"), 8803, QRect(0, 450, 1100, 330), f12),
        texto(QStringLiteral("Label4"), 11, QRect(3180, 450, 600, 330), f12,
            Qt::AlignHCenter | Qt::AlignTop),
        QStringLiteral("lblDataInicio"), QStringLiteral("lblDataFim"));
    // The legend of the kind letters, beyond a vertical line.
    Controle vertical = linha(QStringLiteral("Line3"), 6200, 420, 0);
    // Zero width and a height of 560 turn the line upright: it runs from 420 to 980 and stops
    // above Line2 at 1002. The box must be set before the control is appended, since the header
    // keeps its own copy.
    vertical.caixa = QRect(6200, 420, 0, 560);
    cabecalho.controles << vertical;
    const auto f9 = fonte(9, true);
    cabecalho.controles << texto(QStringLiteral("Label12"), 8804, QRect(6300, 420, 2200, 210), f9);
    cabecalho.controles << texto(QStringLiteral("Label10"), 8805, QRect(6300, 615, 2200, 210), f9);
    cabecalho.controles << texto(QStringLiteral("Label11"), 8806, QRect(6300, 810, 2200, 210), f9);
    cabecalho.controles << linha(QStringLiteral("Line2"), 0, 1002, largura);
    l.secoes << cabecalho;

    // Header and footer of the group name the same command, rptAcessosLocal, and the detail names
    // rptAcessosLocalChild, so each location heads its own accesses. A different name in one of
    // them would part it from the group.
    Secao grupo = secao(QStringLiteral("Section4"), Secao::Tipo::CabecalhoGrupo, 573, locais);
    grupo.controles << linha(QStringLiteral("Line1"), 0, 0, largura);
    grupo.controles << texto(QStringLiteral("Label3"), 8807, QRect(0, 45, 800, 240), f9);
    grupo.controles << campo(
        QStringLiteral("Text1"), QStringLiteral("Descricao"), QRect(860, 45, 7000, 240), f9);
    grupo.controles << texto(QStringLiteral("Label5"), 8808, QRect(0, 315, 4500, 240), f9);
    grupo.controles << texto(QStringLiteral("Label9"), 8809, QRect(4600, 315, 900, 240), f9,
        Qt::AlignHCenter | Qt::AlignTop);
    grupo.controles << texto(QStringLiteral("Label6"), 8810, QRect(5700, 315, 2800, 240), f9);
    l.secoes << grupo;

    const auto f9n = fonte(9, false);
    Secao detalhe = secao(QStringLiteral("Section1"), Secao::Tipo::Detalhe, 285,
        QStringLiteral("rptAcessosLocalChild"));
    detalhe.controles << campo(
        QStringLiteral("Text2"), QStringLiteral("Nome"), QRect(0, 15, 4500, 240), f9n);
    Controle tipo
        = campo(QStringLiteral("Text4"), QStringLiteral("Tipo"), QRect(4600, 15, 900, 240), f9n);
    // Centred like its heading Label9, which has the same x of 4600 and width of 900; a change to
    // one box needs the same change in the other.
    tipo.alinhamento = Qt::AlignHCenter | Qt::AlignTop;
    detalhe.controles << tipo;
    detalhe.controles << campo(QStringLiteral("Text3"), QStringLiteral("DataHora"),
        QRect(5700, 15, 2800, 240), f9n, QStringLiteral("dd/MM/yyyy Hh:Nn"));
    l.secoes << detalhe;
    // Without controls, the footer's height of 75 is only blank space after a location.
    l.secoes << secao(QStringLiteral("Section5"), Secao::Tipo::RodapeGrupo, 75, locais);
    l.secoes << rodapePagina(
        QStringLiteral("Label7"), 8811, QStringLiteral("Label8"), largura, 9.75);
    return l;
}

Layout rptAcessosLocalTotalizado()
{
    const int largura = 9075;
    Layout l = novo(QStringLiteral("rptAcessosLocalTotalizado"), 8801, largura);
    l.secoes << secao(QStringLiteral("Section6"), Secao::Tipo::CabecalhoRelatorio, 0);
    const auto f12 = fonte(12, true);
    Secao cabecalho = secao(QStringLiteral("Section2"), Secao::Tipo::CabecalhoPagina, 1410);
    // "Período:" and "a" are kept as drawn, in every language.
    cabecalho.controles << tituloEPeriodo(13644, largura,
        rotulo(QStringLiteral("Label2"), QRect(0, 450, 1100, 330), QStringLiteral("Período:"), f12),
        rotulo(QStringLiteral("Label4"), QRect(3180, 450, 600, 330), QStringLiteral("a"), f12,
            Qt::AlignHCenter | Qt::AlignTop),
        QStringLiteral("lblDataInicio"), QStringLiteral("lblDataFim"));
    const auto f9 = fonte(9, true);
    cabecalho.controles << texto(QStringLiteral("Label5"), 13645, QRect(0, 1080, 6000, 240), f9);
    cabecalho.controles << texto(QStringLiteral("Label6"), 13646, QRect(6100, 1080, 2900, 240), f9,
        Qt::AlignRight | Qt::AlignTop);
    cabecalho.controles << linha(QStringLiteral("Line2"), 0, 1395, largura);
    l.secoes << cabecalho;

    const auto f9n = fonte(9, false);
    // The detail names the layout's own command, not a child level: there is no group here, and a
    // row is already one location with its number.
    Secao detalhe = secao(QStringLiteral("Section1"), Secao::Tipo::Detalhe, 255,
        QStringLiteral("rptAcessosLocalTotalizado"));
    detalhe.controles << campo(
        QStringLiteral("Text2"), QStringLiteral("Local"), QRect(0, 0, 6000, 240), f9n);
    Controle quantidade = campo(QStringLiteral("Text3"), QStringLiteral("Quantidade"),
        QRect(6100, 0, 2900, 240), f9n, QStringLiteral("0"));
    quantidade.alinhamento = Qt::AlignRight | Qt::AlignTop;
    detalhe.controles << quantidade;
    l.secoes << detalhe;

    // Put together here and not by rodapePagina, which is given a text number, because the word is
    // fixed. Both boxes are measured from the right edge: with largura at 9075 the word spans 7275
    // to 8275 and the page number 8325 to 9075.
    Secao rodape = secao(QStringLiteral("Section3"), Secao::Tipo::RodapePagina, 360);
    rodape.controles << rotulo(QStringLiteral("Label7"), QRect(largura - 1800, 60, 1000, 270),
        QStringLiteral("Página:"), fonte(9.75, true), Qt::AlignRight | Qt::AlignTop);
    rodape.controles << rotulo(QStringLiteral("Label8"), QRect(largura - 750, 60, 750, 270),
        QStringLiteral("%p"), fonte(9.75, true), Qt::AlignRight | Qt::AlignTop);
    l.secoes << rodape;
    // A line at the top of the report footer closes the list once, after the last row, and not on
    // each page.
    Secao fim = secao(QStringLiteral("Section7"), Secao::Tipo::RodapeRelatorio, 255);
    fim.controles << linha(QStringLiteral("Line3"), 0, 0, largura);
    l.secoes << fim;
    return l;
}

Layout rptFuncionariosSemAcesso()
{
    const int largura = 9105;
    Layout l = novo(QStringLiteral("rptFuncionariosSemAcesso"), 10001, largura);
    l.secoes << secao(QStringLiteral("Section4"), Secao::Tipo::CabecalhoRelatorio, 0);
    const auto f = fonte(11.25, true);
    const QString marcador = QString::fromLatin1(MarcadorData);
    Secao cabecalho = secao(QStringLiteral("Section2"), Secao::Tipo::CabecalhoPagina, 1020);
    cabecalho.controles << texto(
        QStringLiteral("Label1"), 10002, QRect(0, 0, largura, 360), fonte(14.25, true));
    // The label names differ from the other two layouts: lblDataIni and lblDataFim are captions
    // here, and the dates go into lblDataInicial and lblDataFinal. Elsewhere lblDataFim is the end
    // date itself, so code written for those layouts would overwrite a caption here and leave the
    // placeholder standing.
    cabecalho.controles << texto(QStringLiteral("lblDataIni"), 10003, QRect(0, 420, 1500, 300), f);
    cabecalho.controles << rotulo(
        QStringLiteral("lblDataInicial"), QRect(1560, 420, 2000, 300), marcador, f);
    cabecalho.controles << texto(
        QStringLiteral("lblDataFim"), 10007, QRect(3900, 420, 1400, 300), f);
    cabecalho.controles << rotulo(
        QStringLiteral("lblDataFinal"), QRect(5360, 420, 2000, 300), marcador, f);
    const auto f9 = fonte(9, true);
    cabecalho.controles << texto(QStringLiteral("Label4"), 10004, QRect(0, 750, 2200, 240), f9);
    cabecalho.controles << texto(QStringLiteral("Label5"), 10005, QRect(2300, 750, 6800, 240), f9);
    cabecalho.controles << linha(QStringLiteral("Line2"), 0, 1005, largura);
    l.secoes << cabecalho;

    const auto f9n = fonte(9, false);
    Secao detalhe = secao(QStringLiteral("Section1"), Secao::Tipo::Detalhe, 240,
        QStringLiteral("rptFuncionariosSemAcesso"));
    detalhe.controles << campo(
        QStringLiteral("Text1"), QStringLiteral("NUM_CARTAO"), QRect(0, 0, 2200, 240), f9n);
    detalhe.controles << campo(
        QStringLiteral("Text2"), QStringLiteral("Nome"), QRect(2300, 0, 6800, 240), f9n);
    l.secoes << detalhe;
    l.secoes << rodapePagina(
        QStringLiteral("Label7"), 10006, QStringLiteral("Label8"), largura, 9.75);
    l.secoes << secao(QStringLiteral("Section5"), Secao::Tipo::RodapeRelatorio, 0);
    return l;
}

} // namespace rptLocais
