/*
 * Builds two printed layouts as plain values, each with a page header, a group header, a detail
 * line, a group footer and a page footer, added in that order. The group's header and footer share
 * the level named like the report and the detail has that name plus "Child", so the detail nests
 * in the group. Sections are filled first and then copied into the layout, so a control added to a
 * section after that would be lost. Both layouts share the title header, and the second draws its
 * day grid twice with one helper.
 */
#include "rptDireitosAcesso.h"

#include "ControlesLayout.h"

#include <modInternacional.h>

using platform::relatorio::Controle;
using platform::relatorio::Layout;
using platform::relatorio::Secao;

namespace rptDireitosAcesso {

namespace {

using namespace ControlesLayout;

// "Portaris - " and the report's title.
Secao cabecalhoDireitos(qint32 titulo, int altura, int largura)
{
    Secao s = secao(QStringLiteral("Section2"), Secao::Tipo::CabecalhoPagina, altura);
    s.controles << rotulo(QStringLiteral("Label1"), QRect(0, 60, largura, 390),
        modInternacional::CarregarTexto(1) + QStringLiteral(" - ")
            + modInternacional::CarregarTexto(titulo),
        fonte(15.75, true));
    // The line sits 15 above the section's bottom edge and follows its height: 870 puts it at 855,
    // 645 at 630. The title's box ends at 60 + 390 = 450, so a height under 465 would draw the
    // line through it.
    s.controles << linha(QStringLiteral("Line2"), 0, altura - 15, largura);
    return s;
}

// The day columns: Seg, Ter, Qua, Qui, Sex, Sab, Dom and Fer.
constexpr int XDias = 6200;
// Eight columns take 4320 and end at 6200 + 4320 = 10520, inside the report's width of 10680. The
// hours before them end at 6050, so XDias can move left by 150 at most.
constexpr int LarguraDia = 540;

// The rectangle of the eight day cells, divided by seven vertical lines.
QList<Controle> celulasDias(const QString &nome, int y, int altura)
{
    Controle quadro;
    quadro.nome = nome;
    quadro.tipo = Controle::Tipo::Retangulo;
    quadro.caixa = QRect(XDias, y, 8 * LarguraDia, altura);
    QList<Controle> c { quadro };
    for (int k = 1; k < 8; ++k) {
        // linha draws from a start and a length, so it gets length 0 and its box is then replaced
        // by one with no width and the full height. The rectangle gives both outer edges, so k
        // stops at 7: the dividers run from 6740 to 9980.
        Controle divisa
            = linha(nome + QStringLiteral("Linha%1").arg(k), XDias + k * LarguraDia, y, 0);
        divisa.caixa = QRect(XDias + k * LarguraDia, y, 0, altura);
        c << divisa;
    }
    return c;
}

} // namespace

Layout rptAcessosFuncionarioPorLocal()
{
    const int largura = 10695;
    const QString locais = QStringLiteral("rptAcessosFuncionarioPorLocal");
    Layout l = novo(locais, 8812, largura);
    l.secoes << cabecalhoDireitos(8812, 870, largura);
    const auto f9 = fonte(9, true);
    Secao grupo = secao(QStringLiteral("Section4"), Secao::Tipo::CabecalhoGrupo, 630, locais);
    grupo.controles << linha(QStringLiteral("Line1"), 0, 0, largura);
    grupo.controles << texto(QStringLiteral("Label3"), 8807, QRect(0, 60, 800, 240), f9);
    grupo.controles << campo(
        QStringLiteral("Text1"), QStringLiteral("Descricao"), QRect(860, 60, 8000, 240), f9);
    grupo.controles << texto(QStringLiteral("Label5"), 8808, QRect(0, 360, 8000, 240), f9);
    l.secoes << grupo;
    Secao detalhe = secao(QStringLiteral("Section1"), Secao::Tipo::Detalhe, 255,
        QStringLiteral("rptAcessosFuncionarioPorLocalChild"));
    detalhe.controles << campo(
        QStringLiteral("Text2"), QStringLiteral("Nome"), QRect(0, 0, 8000, 240), fonte(9, false));
    l.secoes << detalhe;
    l.secoes << secao(QStringLiteral("Section5"), Secao::Tipo::RodapeGrupo, 75, locais);
    l.secoes << rodapePagina(
        QStringLiteral("Label7"), 8811, QStringLiteral("Label8"), largura, 9.75);
    return l;
}

Layout rptAcessosLocalPorFuncionario()
{
    const int largura = 10680;
    const QString funcionarios = QStringLiteral("rptAcessosLocalPorFuncionario");
    Layout l = novo(funcionarios, 8813, largura);
    l.secoes << cabecalhoDireitos(8813, 645, largura);
    const auto f9 = fonte(9, true);
    Secao grupo
        = secao(QStringLiteral("Section4"), Secao::Tipo::CabecalhoGrupo, 1200, funcionarios);
    grupo.controles << linha(QStringLiteral("Line1"), 0, 0, largura);
    grupo.controles << rotulo(QStringLiteral("Label3"), QRect(0, 90, 900, 240),
        modInternacional::CarregarTexto(8808) + u':', f9);
    grupo.controles << campo(
        QStringLiteral("Text1"), QStringLiteral("Nome"), QRect(960, 90, 8000, 240), f9);
    grupo.controles << texto(QStringLiteral("Label5"), 8807, QRect(0, 900, 3900, 240), f9);
    grupo.controles << texto(QStringLiteral("Label2"), 1295, QRect(4000, 900, 1000, 240), f9);
    grupo.controles << texto(QStringLiteral("Label4"), 1296, QRect(5050, 900, 1000, 240), f9);
    // Caption ids in column order. They pair with the fields in campos below by position alone:
    // both loops start at XDias and step by LarguraDia, so the third caption and the third field,
    // Qua, both sit at 7280. A change of order in one list needs the same in the other.
    const struct
    {
        const char *rotulo;
        qint32 texto;
    } dias[] = { { "Label6", 2216 }, { "Label9", 2217 }, { "Label16", 2218 }, { "Label13", 2219 },
        { "Label17", 2220 }, { "Label14", 2221 }, { "Label15", 2222 }, { "Label18", 2223 } };
    int x = XDias;
    for (const auto &d : dias) {
        grupo.controles << texto(QLatin1String(d.rotulo), d.texto, QRect(x, 900, LarguraDia, 240),
            f9, Qt::AlignHCenter | Qt::AlignTop);
        x += LarguraDia;
    }
    // The grid spans 870 to 1170 and so frames the captions, which span 900 to 1140.
    grupo.controles << celulasDias(QStringLiteral("Shape1"), 870, 300);
    l.secoes << grupo;

    const auto f9n = fonte(9, false);
    Secao detalhe = secao(QStringLiteral("Section1"), Secao::Tipo::Detalhe, 270,
        QStringLiteral("rptAcessosLocalPorFuncionarioChild"));
    detalhe.controles << campo(
        QStringLiteral("Text2"), QStringLiteral("Descricao"), QRect(0, 15, 3900, 240), f9n);
    detalhe.controles << campo(QStringLiteral("Text3"), QStringLiteral("Inicio"),
        QRect(4000, 15, 1000, 240), f9n, QStringLiteral("HH:mm"));
    detalhe.controles << campo(QStringLiteral("Text4"), QStringLiteral("Fim"),
        QRect(5050, 15, 1000, 240), f9n, QStringLiteral("HH:mm"));
    const char *campos[] = { "Seg", "Ter", "Qua", "Qui", "Sex", "Sab", "Dom", "Fer" };
    x = XDias;
    // The day boxes go on from Text4, so they are named Text5 to Text12.
    int n = 5;
    for (const char *c : campos) {
        Controle dia = campo(QStringLiteral("Text%1").arg(n++), QLatin1String(c),
            QRect(x, 15, LarguraDia, 240), f9n);
        dia.alinhamento = Qt::AlignHCenter | Qt::AlignTop;
        dia.formato.textoVerdadeiro = QStringLiteral("X");
        dia.formato.textoFalso = QString();
        detalhe.controles << dia;
        x += LarguraDia;
    }
    // The grid starts at 0 and is as high as the section, 270, so the grids of consecutive rows
    // meet and look like one table. A taller section would leave gaps.
    detalhe.controles << celulasDias(QStringLiteral("Shape2"), 0, 270);
    l.secoes << detalhe;
    l.secoes << secao(QStringLiteral("Section5"), Secao::Tipo::RodapeGrupo, 405, funcionarios);
    l.secoes << rodapePagina(
        QStringLiteral("Label7"), 8811, QStringLiteral("Label8"), largura, 9.75);
    return l;
}

} // namespace rptDireitosAcesso
