/*
 * Builds the two presence layouts from shared pieces: a page header, the location line with its
 * column headings, the person row and a counting control. rptPresenca has two data levels,
 * location and person; rptPresencaEmpresa puts the company above them. Headers go from the outer
 * level to the inner one, then comes the detail, then the footers from the inner level back to the
 * outer. The headings and the person row come from separate functions, which must be given the
 * same departamento value within one layout.
 */
#include "rptPresenca.h"

#include "ControlesLayout.h"

using platform::relatorio::Controle;
using platform::relatorio::Layout;
using platform::relatorio::Secao;

namespace rptPresenca {

namespace {

using namespace ControlesLayout;

// The title at the left, "Data:" and the date of the run at the right.
Secao cabecalhoPresenca(qint32 titulo, int altura, int largura)
{
    Secao s = secao(QStringLiteral("Section2"), Secao::Tipo::CabecalhoPagina, altura);
    // Positions count back from largura so that the date ends at the right edge: at 10470 the
    // title ends at 7570, the label spans 7670 to 8570 and the date 8620 to 10470.
    s.controles << texto(
        QStringLiteral("Label1"), titulo, QRect(0, 60, largura - 2900, 360), fonte(14.25, false));
    s.controles << texto(QStringLiteral("Label5"), 11003, QRect(largura - 2800, 90, 900, 300),
        fonte(12, true), Qt::AlignRight | Qt::AlignTop);
    s.controles << rotulo(QStringLiteral("Label3"), QRect(largura - 1850, 90, 1850, 300),
        QStringLiteral("%d"), fonte(12, true), Qt::AlignRight | Qt::AlignTop);
    s.controles << linha(QStringLiteral("Line2"), 0, altura - 15, largura);
    return s;
}

// The rows of a level counted in the group whose footer holds it.
Controle contagem(const QString &nome, const QString &nivel, const QRect &caixa)
{
    Controle c;
    c.nome = nome;
    c.tipo = Controle::Tipo::Contagem;
    c.caixa = caixa;
    // For a count, campo holds the name of a data level, not of a column. The section it is put in
    // sets the range: rptPresencaEmpresaChild2 gives a location's persons in Section7 and a
    // company's persons in Section5.
    c.campo = nivel;
    c.fonte = fonte(9.75, true);
    c.alinhamento = Qt::AlignRight | Qt::AlignTop;
    c.formato.formato = QStringLiteral("0");
    return c;
}

// "Local:" and the location; below it the headings of the persons.
QList<Controle> localEColunas(const QString &campoLocal, bool departamento)
{
    const auto f = fonte(9.75, true);
    QList<Controle> c;
    c << texto(QStringLiteral("Label2"), 11004, QRect(0, 45, 900, 255), f);
    // The column is a parameter because the two commands name it differently: Descricao in one,
    // DescLocal in the other.
    c << campo(QStringLiteral("Text4"), campoLocal, QRect(960, 45, 6000, 255), f);
    c << texto(QStringLiteral("Label4"), 11005, QRect(0, 300, 1900, 255), f);
    c << texto(QStringLiteral("Label6"), 11006, QRect(2000, 300, 4200, 255), f);
    if (departamento) {
        // Kept as drawn, in every language.
        c << rotulo(QStringLiteral("Label11"), QRect(6300, 300, 4000, 255),
            QStringLiteral("Departamento"), f);
    }
    return c;
}

QList<Controle> pessoa(bool departamento)
{
    const auto f = fonte(9.75, false);
    QList<Controle> c;
    // The boxes repeat the x and width of the headings in localEColunas (0, 2000 and 6300), so a
    // column moved there must be moved here too.
    c << campo(QStringLiteral("Text1"), QStringLiteral("LastDataHora"), QRect(0, 0, 1900, 255), f,
        QStringLiteral("dd/MM/yyyy Hh:Nn"));
    c << campo(QStringLiteral("Text3"), QStringLiteral("Nome"), QRect(2000, 0, 4200, 255), f);
    // Without departamento neither this field nor its heading exists, so DescDpto is bound only in
    // the company layout.
    if (departamento)
        c << campo(
            QStringLiteral("Text5"), QStringLiteral("DescDpto"), QRect(6300, 0, 4000, 255), f);
    return c;
}

} // namespace

Layout rptPresenca()
{
    const int largura = 10470;
    Layout l = novo(QStringLiteral("rptPresenca"), 11001, largura);
    l.secoes << cabecalhoPresenca(11002, 480, largura);

    Secao grupo = secao(QStringLiteral("Section4"), Secao::Tipo::CabecalhoGrupo, 645,
        QStringLiteral("rptPresenca"));
    grupo.controles << linha(QStringLiteral("Line1"), 0, 0, largura);
    grupo.controles << localEColunas(QStringLiteral("Descricao"), false);
    l.secoes << grupo;

    Secao detalhe = secao(
        QStringLiteral("Section1"), Secao::Tipo::Detalhe, 270, QStringLiteral("rptPresencaChild"));
    detalhe.controles << pessoa(false);
    l.secoes << detalhe;

    Secao rodape = secao(
        QStringLiteral("Section5"), Secao::Tipo::RodapeGrupo, 345, QStringLiteral("rptPresenca"));
    rodape.controles << texto(QStringLiteral("Label7"), 11007, QRect(largura - 2600, 45, 1200, 255),
        fonte(9.75, true), Qt::AlignRight | Qt::AlignTop);
    // The footer belongs to the location level but the count names the child level, so the number
    // is that of the persons in the location.
    rodape.controles << contagem(QStringLiteral("Function1"), QStringLiteral("rptPresencaChild"),
        QRect(largura - 1300, 45, 1300, 255));
    l.secoes << rodape;
    l.secoes << rodapePagina(
        QStringLiteral("Label9"), 11008, QStringLiteral("Label10"), largura, 9.75);
    return l;
}

Layout rptPresencaEmpresa()
{
    const int largura = 10485;
    // Three nested levels: company, location and person. The first name also serves as the name of
    // the layout itself.
    const QString empresas = QStringLiteral("rptPresencaEmpresa");
    const QString locais = QStringLiteral("rptPresencaEmpresaChild");
    const QString pessoas = QStringLiteral("rptPresencaEmpresaChild2");
    Layout l = novo(empresas, 11009, largura);
    l.secoes << cabecalhoPresenca(11010, 525, largura);

    const auto f = fonte(9.75, true);
    Secao empresa = secao(QStringLiteral("Section4"), Secao::Tipo::CabecalhoGrupo, 405, empresas);
    empresa.controles << linha(QStringLiteral("Line1"), 0, 0, largura);
    // Kept as drawn, in every language.
    empresa.controles << rotulo(
        QStringLiteral("Label8"), QRect(0, 90, 1000, 255), QStringLiteral("Empresa:"), f);
    empresa.controles << campo(
        QStringLiteral("Text2"), QStringLiteral("DescEmpresa"), QRect(1060, 90, 8000, 255), f);
    l.secoes << empresa;

    Secao local = secao(QStringLiteral("Section6"), Secao::Tipo::CabecalhoGrupo, 525, locais);
    local.controles << localEColunas(QStringLiteral("DescLocal"), true);
    l.secoes << local;

    Secao detalhe = secao(QStringLiteral("Section1"), Secao::Tipo::Detalhe, 270, pessoas);
    detalhe.controles << pessoa(true);
    l.secoes << detalhe;

    Secao totalLocal = secao(QStringLiteral("Section7"), Secao::Tipo::RodapeGrupo, 270, locais);
    totalLocal.controles << texto(QStringLiteral("Label7"), 11007,
        QRect(largura - 2600, 0, 1200, 255), f, Qt::AlignRight | Qt::AlignTop);
    totalLocal.controles << contagem(
        QStringLiteral("Function1"), pessoas, QRect(largura - 1300, 0, 1300, 255));
    l.secoes << totalLocal;

    Secao totalEmpresa = secao(QStringLiteral("Section5"), Secao::Tipo::RodapeGrupo, 675, empresas);
    totalEmpresa.controles << linha(QStringLiteral("Line3"), 0, 90, largura);
    totalEmpresa.controles << rotulo(QStringLiteral("Label12"),
        QRect(largura - 3400, 180, 2000, 255), QStringLiteral("TOTAL EMPRESA:"), f,
        Qt::AlignRight | Qt::AlignTop);
    // Counts the same level as the location footer, but over the whole company: locations with 3
    // and 4 persons show 3 and 4 there and 7 here.
    totalEmpresa.controles << contagem(
        QStringLiteral("Function2"), pessoas, QRect(largura - 1300, 180, 1300, 255));
    l.secoes << totalEmpresa;
    l.secoes << rodapePagina(
        QStringLiteral("Label9"), 11008, QStringLiteral("Label10"), largura, 9.75);
    return l;
}

} // namespace rptPresenca
