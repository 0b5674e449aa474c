/*
 * Builds the layouts of the access counts and of the analytic access lists. Each follows the same
 * path: moldura opens the layout with the page header, the group headers and the detail are
 * appended from the outermost level to the innermost, the group footers follow in the reverse
 * order, and fechar adds the page footer. Every level is a data level name, the inner ones reached
 * through a "Child" suffix. The order of the appended sections is therefore part of the nesting
 * and must be kept.
 */
#include "rptContagemAcessos.h"

#include "ControlesLayout.h"

using platform::relatorio::Controle;
using platform::relatorio::Fonte;
using platform::relatorio::Layout;
using platform::relatorio::Secao;

namespace rptContagemAcessos {

namespace {

using namespace ControlesLayout;

// The texts of a layout's frame: caption, title, "Período:", "Página:".
struct TextosContagem
{
    QString nome;
    // The name of the outermost data level, which can differ from the layout's own name.
    QString comando;
    qint32 caption, titulo, periodo, pagina;
};

// The common width of all layouts here; lines, titles and the right edge of the group fields are
// derived from it.
constexpr int LarguraContagem = 9000;
constexpr int AlturaGrupo = 240;
// How far right each nested level starts.
constexpr int Recuo = 180;

// Report header and footer (empty), the page header with the title and the
// period, and the page footer; the caller adds the levels' sections in
// between.
Layout moldura(const TextosContagem &t)
{
    Layout l = novo(t.nome, t.caption, LarguraContagem);
    l.secoes << secao(QStringLiteral("Section4"), Secao::Tipo::CabecalhoRelatorio, 0);
    Secao cabecalho = secao(QStringLiteral("Section2"), Secao::Tipo::CabecalhoPagina, 709);
    cabecalho.controles << texto(
        QStringLiteral("Label1"), t.titulo, QRect(0, 0, LarguraContagem, 360), fonte(14.25, false));
    cabecalho.controles << periodo(QStringLiteral("Label2"), t.periodo, fonte(12, false),
        QStringLiteral("lblPeriodoInicio"), QStringLiteral("Label3"),
        QStringLiteral("lblPeriodoFim"), fonte(11.25, false));
    // periodo places its controls at 450, too low for this header of 709. Those found at exactly
    // 450 move up to 360, right below the title; the title at 0 stays put. The line is added after
    // the loop and so is not affected.
    for (Controle &c : cabecalho.controles) {
        if (c.caixa.y() == 450)
            c.caixa.moveTop(360);
    }
    cabecalho.controles << linha(QStringLiteral("Line1"), 0, 700, LarguraContagem);
    l.secoes << cabecalho;
    return l;
}

// Ends a layout begun with moldura; it must come after the last group footer, because sections are
// appended in order.
void fechar(Layout &l, const TextosContagem &t)
{
    Secao rodape = rodapePagina(
        QStringLiteral("Label9"), t.pagina, QStringLiteral("Label10"), LarguraContagem, 9);
    // The footer is cut to 240, so its controls are moved to the top edge to fit; moveTop keeps
    // their size.
    rodape.altura = 240;
    for (Controle &c : rodape.controles)
        c.caixa.moveTop(0);
    l.secoes << rodape;
    l.secoes << secao(QStringLiteral("Section5"), Secao::Tipo::RodapeRelatorio, 0);
}

// A group header: its label and its level's field on one line, the
// outermost with a line across its upper edge.
Secao cabecalhoGrupo(const QString &nome, const QString &nivel, int profundidade,
    const QString &rotulo, qint32 textoRotulo, const QString &caixa, const QString &campoNome,
    int larguraRotulo = 1300)
{
    // Only the outermost header is 30 taller and starts its texts 30 lower, which makes room for
    // the line: 270 at depth 0, 240 at the others.
    Secao s
        = secao(nome, Secao::Tipo::CabecalhoGrupo, AlturaGrupo + (profundidade ? 0 : 30), nivel);
    const int x = profundidade * Recuo;
    const int y = profundidade ? 0 : 30;
    const Fonte f = fonte(9, true);
    if (profundidade == 0)
        s.controles << linha(QStringLiteral("Line2"), 0, 0, LarguraContagem);
    s.controles << texto(rotulo, textoRotulo, QRect(x, y, larguraRotulo, 240), f);
    // The field takes what is left up to the right edge. At depth 1 with the default label, it
    // starts at 180 + 1300 + 60 = 1540 and is 7460 wide, ending at 9000.
    s.controles << campo(caixa, campoNome,
        QRect(x + larguraRotulo + 60, y, LarguraContagem - x - larguraRotulo - 60, 240), f);
    return s;
}

// The detail of a count: the location and its number of accesses.
Secao detalheContagem(const QString &nivel, int profundidade, const QString &rotuloNome,
    qint32 textoNome, const QString &caixaNome, const QString &campoNome,
    const QString &rotuloNumero, qint32 textoNumero, const QString &caixaNumero)
{
    Secao s = secao(QStringLiteral("Section1"), Secao::Tipo::Detalhe, AlturaGrupo, nivel);
    const int x = profundidade * Recuo;
    const Fonte f = fonte(9, false);
    s.controles << texto(rotuloNome, textoNome, QRect(x, 0, 900, 240), f);
    // The indent is taken off the width, so the field ends at 5360 at any depth, short of the
    // number's label at 5500. Depth 3 gives a start of 1500 and a width of 3860.
    s.controles << campo(caixaNome, campoNome, QRect(x + 960, 0, 4400 - x, 240), f);
    s.controles << texto(rotuloNumero, textoNumero, QRect(5500, 0, 1900, 240), f);
    Controle numero = campo(
        caixaNumero, QStringLiteral("nAcessos"), QRect(7440, 0, 1200, 240), f, QStringLiteral("0"));
    // The counts are right-aligned so that their digits line up from row to row.
    numero.alinhamento = Qt::AlignRight | Qt::AlignTop;
    s.controles << numero;
    return s;
}

// Gives the groups footers without height or controls. The names are listed from the innermost
// group outwards, mirroring the headers.
void rodapesVazios(Layout &l, const QStringList &secoes)
{
    for (const QString &s : secoes)
        l.secoes << secao(s, Secao::Tipo::RodapeGrupo, 0);
}

// Both analytic layouts, with or without the totals.
Layout analitico(bool totais)
{
    // The choice of totals also changes the data levels, so each variant reads its own set of
    // names.
    const QString comando = totais ? QStringLiteral("rptAcessosAnaliticoComTotais")
                                   : QStringLiteral("rptAcessosAnalitico");
    const TextosContagem t { totais ? QStringLiteral("rptAcessosAnaliticoFuncionarioComTotais")
                                    : QStringLiteral("rptAcessosAnaliticoFuncionario"),
        comando, 8601, 8602, 8603, 8607 };
    const QString filho = comando + QStringLiteral("Child");
    // Spelled out in full because the variant with totals does not follow the suffix pattern: its
    // G stands before ComTotais, not after it.
    const QString neto = totais ? QStringLiteral("rptAcessosAnaliticoGComTotaisChild")
                                : QStringLiteral("rptAcessosAnaliticoGChild");
    Layout l = moldura(t);
    l.secoes << cabecalhoGrupo(QStringLiteral("Section6"), comando, 0, QStringLiteral("Label4"),
        8604, QStringLiteral("Text1"), QStringLiteral("Descricao"));
    l.secoes << cabecalhoGrupo(QStringLiteral("Section8"), filho, 1, QStringLiteral("lblPessoa"),
        8605, QStringLiteral("Text3"), QStringLiteral("Nome"));
    Secao detalhe = secao(QStringLiteral("Section1"), Secao::Tipo::Detalhe, AlturaGrupo, neto);
    const Fonte f = fonte(9, false);
    detalhe.controles << texto(QStringLiteral("Label8"), 8606, QRect(2 * Recuo, 0, 1100, 240), f);
    detalhe.controles << campo(QStringLiteral("Text5"), QStringLiteral("DataHora"),
        QRect(2 * Recuo + 1160, 0, 1800, 240), f, QStringLiteral("dd/MM/yyyy HH:mm"));
    detalhe.controles << campo(
        QStringLiteral("Text2"), QStringLiteral("Funcao"), QRect(3600, 0, 3000, 240), f);
    l.secoes << detalhe;
    if (!totais) {
        rodapesVazios(l, { QStringLiteral("Section9"), QStringLiteral("Section7") });
    } else {
        const Fonte fb = fonte(11.25, true);
        // Makes one group footer with a total: a literal caption, the name of the group's person
        // or location, and a count at the right edge.
        const auto total
            = [&](const QString &nome, int altura, const QString &nivel, const QString &nomeRotulo,
                  const QString &textoDesenho, const QString &caixa, const QString &campoNome,
                  const QString &funcao) {
                  Secao s = secao(nome, Secao::Tipo::RodapeGrupo, altura, nivel);
                  s.controles << rotulo(nomeRotulo, QRect(Recuo, 60, 3800, 300), textoDesenho, fb);
                  Controle c = campo(caixa, campoNome, QRect(Recuo + 3860, 60, 3600, 300), fb);
                  // The field repeats a value of the group being closed, so it is tied to that
                  // group's level.
                  c.nivel = nivel;
                  s.controles << c;
                  Controle n;
                  n.nome = funcao;
                  n.tipo = Controle::Tipo::Contagem;
                  n.caixa = QRect(LarguraContagem - 1000, 60, 1000, 300);
                  n.fonte = fb;
                  // Both totals count rows of the innermost level, the single accesses; what
                  // differs is the footer, and so the group, that each stands in.
                  n.campo = neto;
                  n.formato.formato = QStringLiteral("0");
                  n.alinhamento = Qt::AlignRight | Qt::AlignTop;
                  s.controles << n;
                  return s;
              };
        // The person's total comes before the location's, since the inner group closes first.
        l.secoes << total(QStringLiteral("Section9"), 878, filho, QStringLiteral("Label5"),
            QStringLiteral("Total de acessos do funcionario:"), QStringLiteral("Text4"),
            QStringLiteral("Nome"), QStringLiteral("Function1"));
        l.secoes << total(QStringLiteral("Section7"), 618, comando, QStringLiteral("Label6"),
            QStringLiteral("Total de acessos do local:"), QStringLiteral("Text6"),
            QStringLiteral("Descricao"), QStringLiteral("Function2"));
    }
    fechar(l, t);
    return l;
}

// The counts under one group (a company, a location): the texts from
// the caption's id on (caption, title, "Período:", the group's label, the
// detail's two labels, "Página:"), the detail's name field.
Layout doisNiveis(const QString &c, qint32 caption, const QString &campoNome)
{
    // The ids must be consecutive from the caption on. With 10401, the title is 10402, the period
    // 10403, the group label 10404, the detail labels 10405 and 10406, and the page 10407.
    const TextosContagem t { c, c, caption, caption + 1, caption + 2, caption + 6 };
    Layout l = moldura(t);
    l.secoes << cabecalhoGrupo(QStringLiteral("Section6"), c, 0, QStringLiteral("Label4"),
        caption + 3, QStringLiteral("Text1"), QStringLiteral("Descricao"));
    l.secoes << detalheContagem(c + QStringLiteral("Child"), 1, QStringLiteral("Label6"),
        caption + 4, QStringLiteral("Text3"), campoNome, QStringLiteral("Label7"), caption + 5,
        QStringLiteral("Text4"));
    rodapesVazios(l, { QStringLiteral("Section7") });
    fechar(l, t);
    return l;
}

} // namespace

Layout rptNumeroAcessos()
{
    // Two groups, both showing Descricao, above a detail one step further in. With one label more
    // than doisNiveis, the page text moves to 10208.
    const QString c = QStringLiteral("rptNumeroAcessos");
    const TextosContagem t { c, c, 10201, 10202, 10203, 10208 };
    Layout l = moldura(t);
    l.secoes << cabecalhoGrupo(QStringLiteral("Section6"), c, 0, QStringLiteral("Label4"), 10204,
        QStringLiteral("Text1"), QStringLiteral("Descricao"));
    l.secoes << cabecalhoGrupo(QStringLiteral("Section8"), c + QStringLiteral("Child"), 1,
        QStringLiteral("Label5"), 10205, QStringLiteral("Text2"), QStringLiteral("Descricao"));
    l.secoes << detalheContagem(c + QStringLiteral("GChild"), 2, QStringLiteral("Label6"), 10206,
        QStringLiteral("Text3"), QStringLiteral("Descricao"), QStringLiteral("Label7"), 10207,
        QStringLiteral("Text4"));
    rodapesVazios(l, { QStringLiteral("Section9"), QStringLiteral("Section7") });
    fechar(l, t);
    return l;
}

Layout rptNumeroAcessosEmpresa()
{
    return doisNiveis(
        QStringLiteral("rptNumeroAcessosEmpresa"), 10401, QStringLiteral("Descricao"));
}

Layout rptNumeroAcessosFuncionario()
{
    // The data level ends in "Funcionarios" while the layout's name is singular, so the two are
    // given separately.
    const QString c = QStringLiteral("rptNumeroAcessosFuncionarios");
    const TextosContagem t { QStringLiteral("rptNumeroAcessosFuncionario"), c, 10601, 10602, 10603,
        10609 };
    Layout l = moldura(t);
    l.secoes << cabecalhoGrupo(QStringLiteral("Section6"), c, 0, QStringLiteral("Label4"), 10604,
        QStringLiteral("Text1"), QStringLiteral("Descricao"));
    l.secoes << cabecalhoGrupo(QStringLiteral("Section8"), c + QStringLiteral("Child"), 1,
        QStringLiteral("Label5"), 10605, QStringLiteral("Text2"), QStringLiteral("Descricao"));
    l.secoes << cabecalhoGrupo(QStringLiteral("Section10"), c + QStringLiteral("GChild"), 2,
        QStringLiteral("Label6"), 10606, QStringLiteral("Text3"), QStringLiteral("Nome"));
    // The deepest nesting here: three groups put the detail at depth 3, an indent of 540, on the
    // level with the suffix GGChild.
    l.secoes << detalheContagem(c + QStringLiteral("GGChild"), 3, QStringLiteral("Label7"), 10607,
        QStringLiteral("Text4"), QStringLiteral("Descricao"), QStringLiteral("Label8"), 10608,
        QStringLiteral("Text5"));
    // One footer for each of the three headers: Section11 closes Section10, Section9 closes
    // Section8 and Section7 closes Section6.
    rodapesVazios(
        l, { QStringLiteral("Section11"), QStringLiteral("Section9"), QStringLiteral("Section7") });
    fechar(l, t);
    return l;
}

Layout rptNumeroAcessosVisitantes()
{
    // The detail shows Nome here, where the company layout shows Descricao; apart from names and
    // text ids the two layouts are the same.
    return doisNiveis(QStringLiteral("rptNumeroAcessosVisitantes"), 10801, QStringLiteral("Nome"));
}

Layout rptAcessosAnaliticoFuncionario()
{
    return analitico(false);
}

Layout rptAcessosAnaliticoFuncionarioComTotais()
{
    return analitico(true);
}

} // namespace rptContagemAcessos
