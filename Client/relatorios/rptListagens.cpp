/*
 * Builds nine report layouts as values and finds them by name. Each factory sets caption and
 * width, fills its sections and appends them from the headers down to the footers; appending
 * copies a section, so its controls must all be there by then. A column is described once and
 * becomes a heading and a detail box at the same x and width. Nested groups are told apart by the
 * level name their sections carry. DoNome looks a name up in the table, calls its factory and
 * returns the new layout with its outermost level, which for two reports differs from the report's
 * name.
 */
#include "rptListagens.h"

#include "ControlesLayout.h"

#include <modInternacional.h>

#include <variant>

using platform::relatorio::Controle;
using platform::relatorio::Fonte;
using platform::relatorio::Layout;
using platform::relatorio::Secao;

namespace rptListagens {

namespace {

using namespace ControlesLayout;

// Landscape body width: the lists of six or more columns.
constexpr int LarguraPaisagem = 15300;

Fonte fonteTitulo()
{
    return fonte(14.25, true);
}

// Headings and rows share size 9 and differ in weight alone, so one box height of 240 serves both.
Fonte fonteColuna()
{
    return fonte(9, true);
}

Fonte fonteLinha()
{
    return fonte(9, false);
}

// A layout whose caption is its design caption in every language.
Layout desenhado(const QString &nome, const QString &caption, int largura, bool paisagem)
{
    Layout l;
    l.nome = nome;
    l.titulo = caption;
    l.largura = largura;
    l.paisagem = paisagem;
    return l;
}

// The counterpart of desenhado for a caption that has a text id. novo takes no orientation, so the
// landscape flag is set afterwards.
Layout doTag(const QString &nome, qint32 tag, int largura, bool paisagem)
{
    Layout l = novo(nome, tag, largura);
    l.paisagem = paisagem;
    return l;
}

// One column: its heading in the page (or group) header and its text box
// in the detail, at the same place.
struct ColunaListagem
{
    // rotulo and caixa name the two controls, the heading and the text box, while campo names the
    // data field that the box prints. A section's controle() finds a control by its name, so a
    // name should not repeat within one section.
    QString rotulo;
    std::variant<qint32, QString> titulo; // a text id, or a design caption
    QString caixa;
    QString campo;
    // x and largura place both controls, so a column is moved or widened here once. Nothing tests
    // them against the neighbours or the layout's width: the last column's x + largura must not
    // pass that width, as with 7000 + 2000 = 9000 in rptEstatistica.
    int x;
    int largura;
    // Given for the date and time columns; the others leave it out.
    QString formato = {};
};

Controle cabecalhoColunaListagem(const ColunaListagem &c, int y)
{
    const QRect caixa(c.x, y, c.largura, 240);
    // The type held in the variant picks the path: 9604 is a text id and goes through texto, while
    // the string "Departamento" is used as it stands through rotulo. get_if gives null for the
    // other type, so std::get below runs just when a QString is there.
    if (const auto *id = std::get_if<qint32>(&c.titulo))
        return texto(c.rotulo, *id, caixa, fonteColuna());
    return rotulo(c.rotulo, caixa, std::get<QString>(c.titulo), fonteColuna());
}

// The headings at height y of a header, the text boxes in the detail.
void colunasListagem(Secao &cabecalho, int y, Secao &detalhe, const QList<ColunaListagem> &cs)
{
    // Both sections grow in the order of the list, and neither may have been appended to the
    // layout yet. The text boxes span 15 to 255, which leaves 15 above and below them in the
    // details of 270 that the factories use.
    for (const ColunaListagem &c : cs) {
        cabecalho.controles << cabecalhoColunaListagem(c, y);
        detalhe.controles << campo(
            c.caixa, c.campo, QRect(c.x, 15, c.largura, 240), fonteLinha(), c.formato);
    }
}

Secao vazia(const QString &nome, Secao::Tipo tipo, const QString &nivel = {})
{
    // Height 0 gives the section no room of its own, yet it still holds its place in the layout
    // and, for a group, marks where the level opens or closes. Report headers and footers leave
    // nivel out.
    return secao(nome, tipo, 0, nivel);
}

// "Período:", start, "a", end with the audit layouts' fixed Portuguese
// captions (these layouts run in Portuguese only).
QList<Controle> periodoFixo(int y)
{
    // The four boxes follow each other with 40 between them: 0 to 1100, 1140 to 3140, 3180 to 3580
    // and 3620 to 5620. Both date labels start out with MarcadorData and are told apart by their
    // names.
    const Fonte f = fonte(11.25, true);
    return { rotulo(
                 QStringLiteral("Label2"), QRect(0, y, 1100, 330), QStringLiteral("Período:"), f),
        rotulo(QStringLiteral("lblPeriodoInicio"), QRect(1140, y, 2000, 330),
            QString::fromLatin1(MarcadorData), f),
        rotulo(QStringLiteral("Label3"), QRect(3180, y, 400, 330), QStringLiteral("a"), f,
            Qt::AlignHCenter | Qt::AlignTop),
        rotulo(QStringLiteral("lblPeriodoFim"), QRect(3620, y, 2000, 330),
            QString::fromLatin1(MarcadorData), f) };
}

// The shape the three audit layouts share: an empty report header and
// footer, the title and the period over the column headings, one empty
// group per entry around its detail line, and "Página:" fixed.
Layout auditoria(Layout l, const Controle &titulo, const QList<ColunaListagem> &cs)
{
    // The level is taken from the layout's name, so l must arrive with nome set, as desenhado
    // does. For rptAcessosNegados the group gets rptAcessosNegados and the detail
    // rptAcessosNegadosChild. TabelaListagens repeats the first as comando, so a renamed layout
    // needs its entry changed too.
    const QString comando = l.nome;
    const QString filho = comando + QStringLiteral("Child");
    l.secoes << vazia(QStringLiteral("Section4"), Secao::Tipo::CabecalhoRelatorio);
    Secao cabecalho = secao(QStringLiteral("Section2"), Secao::Tipo::CabecalhoPagina, 1320);
    cabecalho.controles << titulo;
    // The period spans 450 to 780, between the title, which the callers end at 390, and the
    // headings at 1020.
    cabecalho.controles << periodoFixo(450);
    Secao detalhe = secao(QStringLiteral("Section1"), Secao::Tipo::Detalhe, 270, filho);
    colunasListagem(cabecalho, 1020, detalhe, cs);
    // The headings end at 1020 + 240 = 1260, the line is at 1290 and the section ends at 1320. The
    // line must be added before the next statement, which copies the header into the layout.
    cabecalho.controles << linha(QStringLiteral("Line1"), 0, 1290, l.largura);
    l.secoes << cabecalho;
    // The group's header comes before the detail and its footer after it, both with the level
    // comando, so that they enclose it. With height 0 they add the nesting but no space between
    // entries.
    l.secoes << vazia(QStringLiteral("Section6"), Secao::Tipo::CabecalhoGrupo, comando);
    l.secoes << detalhe;
    l.secoes << vazia(QStringLiteral("Section7"), Secao::Tipo::RodapeGrupo, comando);
    Secao rodape = secao(QStringLiteral("Section3"), Secao::Tipo::RodapePagina, 360);
    const Qt::Alignment direita = Qt::AlignRight | Qt::AlignTop;
    // Both footer boxes are measured from the right edge. With a width of 15300 the caption covers
    // 13500 to 14500 and the "%p" box 14550 to 15300; with 12500 both move left by 2800.
    rodape.controles << rotulo(QStringLiteral("Label10"), QRect(l.largura - 1800, 60, 1000, 270),
        QStringLiteral("Página:"), fonte(9, true), direita);
    rodape.controles << rotulo(QStringLiteral("Label11"), QRect(l.largura - 750, 60, 750, 270),
        QStringLiteral("%p"), fonte(9, true), direita);
    l.secoes << rodape;
    l.secoes << vazia(QStringLiteral("Section5"), Secao::Tipo::RodapeRelatorio);
    return l;
}

constexpr auto FormatoAuditoria = "dd/mm/yyyy HH:MM:SS";

// The entry's number and its date and time open every audit list.
QList<ColunaListagem> idEDataHora(const QString &rotuloId, const QString &caixaId)
{
    // These two columns end at 900 and 2900, so the callers' own columns start at 3000. The first
    // column's control names are parameters because the layouts differ: Label5 and Text2 in two of
    // them, Label9 and Text6 in the third. Label4 and Text1 are fixed here, so a caller must not
    // use them for another column.
    return { { rotuloId, 1350, caixaId, QStringLiteral("IDAuditoria"), 0, 900 },
        { QStringLiteral("Label4"), 1329, QStringLiteral("Text1"), QStringLiteral("DataHora"), 1000,
            1900, QString::fromLatin1(FormatoAuditoria) } };
}

} // namespace

// A flat list: with no group, the detail itself carries the level named like the report.
Layout rptEstatistica()
{
    const int largura = 9000;
    Layout l = doTag(QStringLiteral("rptEstatistica"), 9601, largura, false);
    Secao cabecalho = secao(QStringLiteral("Section2"), Secao::Tipo::CabecalhoPagina, 1320);
    cabecalho.controles << texto(
        QStringLiteral("Label1"), 9602, QRect(0, 0, largura, 390), fonteTitulo());
    // The date labels are lblDataInicio and lblDataFim here and in rptAcessoRefeicoesLocal, but
    // lblPeriodoInicio and lblPeriodoFim in the other layouts with a period. Code that looks them
    // up by name has to go by the layout it holds.
    cabecalho.controles << periodo(QStringLiteral("Label2"), 9603, fonte(11.25, true),
        QStringLiteral("lblDataInicio"), QStringLiteral("Label4"), QStringLiteral("lblDataFim"),
        fonte(11.25, true));
    Secao detalhe = secao(
        QStringLiteral("Section1"), Secao::Tipo::Detalhe, 270, QStringLiteral("rptEstatistica"));
    colunasListagem(cabecalho, 1020, detalhe,
        { { QStringLiteral("Label3"), 9604, QStringLiteral("Text1"), QStringLiteral("Nome"), 0,
              6800 },
            { QStringLiteral("Label5"), 9605, QStringLiteral("Text2"), QStringLiteral("nVezes"),
                7000, 2000 } });
    cabecalho.controles << linha(QStringLiteral("Line1"), 0, 1290, largura);
    l.secoes << cabecalho << detalhe;
    l.secoes << rodapePagina(QStringLiteral("Label7"), 9606, QStringLiteral("Label8"), largura, 9);
    return l;
}

// Three levels nest here: the visited employee under the report's name, a middle one with the
// suffix "Child" and the visits with "GChild". The sections are appended as outer header, middle
// header, detail, middle footer and outer footer, and this order has to stay so that each pair
// encloses the level inside it.
Layout rptVisitantesPorVisitado()
{
    const int largura = 9600;
    const QString comando = QStringLiteral("rptVisitantesPorVisitado");
    Layout l = doTag(comando, 13511, largura, false);
    l.secoes << vazia(QStringLiteral("Section4"), Secao::Tipo::CabecalhoRelatorio);
    Secao cabecalho = secao(QStringLiteral("Section2"), Secao::Tipo::CabecalhoPagina, 480);
    cabecalho.controles << texto(
        QStringLiteral("Label1"), 13501, QRect(0, 0, largura, 390), fonteTitulo());
    l.secoes << cabecalho;

    // The visited employee, the period and the column headings open each
    // employee's group.
    Secao grupo = secao(QStringLiteral("Section6"), Secao::Tipo::CabecalhoGrupo, 1290, comando);
    const Fonte f = fonte(11.25, true);
    grupo.controles << texto(QStringLiteral("Label4"), 13502, QRect(0, 60, 2200, 330), f);
    grupo.controles << campo(QStringLiteral("txtNome"), QStringLiteral("NomeFuncionario"),
        QRect(2260, 60, 7300, 330), f);
    QList<Controle> p
        = periodo(QStringLiteral("Label2"), 13503, f, QStringLiteral("lblPeriodoInicio"),
            QStringLiteral("Label5"), QStringLiteral("lblPeriodoFim"), f);
    grupo.controles << p;
    Secao detalhe = secao(
        QStringLiteral("Section1"), Secao::Tipo::Detalhe, 270, comando + QStringLiteral("GChild"));
    // VALIDADE_INICIO feeds two columns: txtData prints its date and txtHora its time, each
    // through its own format. The headings end at 960 + 240 = 1200, above the line at 1245.
    colunasListagem(grupo, 960, detalhe,
        { { QStringLiteral("Label7"), 13504, QStringLiteral("Text1"),
              QStringLiteral("NomeVisitante"), 0, 4300 },
            { QStringLiteral("Label8"), 13505, QStringLiteral("txtRG"), QStringLiteral("Documento"),
                4400, 2200 },
            { QStringLiteral("Label9"), 13506, QStringLiteral("txtData"),
                QStringLiteral("VALIDADE_INICIO"), 6700, 1500, QStringLiteral("dd/MM/yyyy") },
            { QStringLiteral("Label10"), 13507, QStringLiteral("txtHora"),
                QStringLiteral("VALIDADE_INICIO"), 8300, 1300, QStringLiteral("HH:mm:ss") } });
    grupo.controles << linha(QStringLiteral("Line1"), 0, 1245, largura);
    l.secoes << grupo;
    // Empty, but it opens the middle level that Section9 closes with the total.
    l.secoes << vazia(
        QStringLiteral("Section8"), Secao::Tipo::CabecalhoGrupo, comando + QStringLiteral("Child"));
    l.secoes << detalhe;

    // The employee's total closes the second level.
    Secao total = secao(QStringLiteral("Section9"), Secao::Tipo::RodapeGrupo, 420,
        comando + QStringLiteral("Child"));
    const Fonte f9 = fonte(9, true);
    // The three boxes read as one line: the caption is right-aligned up to 7700, the number is
    // centred between 7760 and 8560, and the closing words start at 8620.
    total.controles << texto(QStringLiteral("Label13"), 13508, QRect(0, 90, 7700, 240), f9,
        Qt::AlignRight | Qt::AlignTop);
    total.controles << campo(QStringLiteral("txtTotal"), QStringLiteral("TotalVisitas"),
        QRect(7760, 90, 800, 240), f9, QStringLiteral("0"));
    // campo was given no alignment, so the control just appended is centred here. last() means
    // txtTotal only until the next append, so this must stay ahead of Label14.
    total.controles.last().alinhamento = Qt::AlignHCenter | Qt::AlignTop;
    total.controles << texto(QStringLiteral("Label14"), 13509, QRect(8620, 90, 980, 240), f9);
    l.secoes << total;
    l.secoes << vazia(QStringLiteral("Section7"), Secao::Tipo::RodapeGrupo, comando);
    l.secoes << rodapePagina(
        QStringLiteral("Label11"), 13510, QStringLiteral("Label12"), largura, 9);
    l.secoes << vazia(QStringLiteral("Section5"), Secao::Tipo::RodapeRelatorio);
    return l;
}

// Flat like rptEstatistica, but landscape. The six columns use up the width, as the last ends at
// 13000 + 2300 = 15300, so a wider column has to take its room from another.
Layout rptVisitasCadastradas()
{
    const int largura = LarguraPaisagem;
    Layout l = doTag(QStringLiteral("rptVisitasCadastradas"), 11601, largura, true);
    Secao cabecalho = secao(QStringLiteral("Section2"), Secao::Tipo::CabecalhoPagina, 1320);
    cabecalho.controles << texto(
        QStringLiteral("Label1"), 11602, QRect(0, 0, largura, 390), fonteTitulo());
    cabecalho.controles << periodo(QStringLiteral("Label2"), 11603, fonte(11.25, true),
        QStringLiteral("lblPeriodoInicio"), QStringLiteral("Label3"),
        QStringLiteral("lblPeriodoFim"), fonte(11.25, true));
    Secao detalhe = secao(QStringLiteral("Section1"), Secao::Tipo::Detalhe, 270,
        QStringLiteral("rptVisitasCadastradas"));
    // Shared by Entrada and Saida, so that both print alike, to the minute, in boxes of the same
    // width.
    const QString dataHora = QStringLiteral("dd/MM/yyyy HH:mm");
    // "Departamento" keeps its Portuguese caption in every language, as the
    // layout was drawn.
    colunasListagem(cabecalho, 1020, detalhe,
        { { QStringLiteral("Label4"), 11604, QStringLiteral("Text1"), QStringLiteral("Entrada"), 0,
              1700, dataHora },
            { QStringLiteral("Label5"), 11605, QStringLiteral("Text2"), QStringLiteral("Saida"),
                1800, 1700, dataHora },
            { QStringLiteral("Label6"), 11606, QStringLiteral("Text3"), QStringLiteral("Visitante"),
                3600, 3300 },
            { QStringLiteral("Label11"), 13723, QStringLiteral("Text6"),
                QStringLiteral("EmpresaVisitante"), 7000, 2600 },
            { QStringLiteral("Label7"), 11607, QStringLiteral("Text4"),
                QStringLiteral("Funcionario"), 9700, 3200 },
            { QStringLiteral("Label10"), QStringLiteral("Departamento"), QStringLiteral("Text5"),
                QStringLiteral("Departamento"), 13000, 2300 } });
    cabecalho.controles << linha(QStringLiteral("Line1"), 0, 1290, largura);
    l.secoes << cabecalho << detalhe;
    l.secoes << rodapePagina(QStringLiteral("Label8"), 11608, QStringLiteral("Label9"), largura, 9);
    return l;
}

Layout rptTrilhaAuditoriaFuncionarios()
{
    // The operator's box ends at 4800 + 2600 = 7400, exactly where the employee's starts, without
    // the gap of 100 between the other columns. Widened over both to 5200 it ends at 10000 and
    // still clears DESCALT at 10100.
    Layout l = desenhado(QStringLiteral("rptTrilhaAuditoriaFuncionarios"),
        QStringLiteral("Relatorio de trilha de Auditoria"), LarguraPaisagem, true);
    // The operator's name sits left of the employee's, whose room its
    // window gives the operator when the employee column is hidden.
    return auditoria(std::move(l),
        texto(QStringLiteral("Label1"), 1325, QRect(0, 0, LarguraPaisagem, 390), fonteTitulo()),
        idEDataHora(QStringLiteral("Label5"), QStringLiteral("Text2"))
            + QList<ColunaListagem> { { QStringLiteral("Label6"), 1327, QStringLiteral("Text3"),
                                          QStringLiteral("IPEstacao"), 3000, 1700 },
                { QStringLiteral("Label8"), 1610, QStringLiteral("Text5"), QStringLiteral("Nome"),
                    4800, 2600 },
                { QStringLiteral("Label9"), 1345, QStringLiteral("Text6"),
                    QStringLiteral("NomeFuncionario"), 7400, 2600 },
                { QStringLiteral("Label7"), 1328, QStringLiteral("Text4"),
                    QStringLiteral("DESCALT"), 10100, 5200 } });
}

Layout rptFuncionariosPerfilAcessoAlterado()
{
    // Narrower than the other two audit layouts because it has no DESCALT column: the last one
    // ends at 8600 + 3900 = 12500. Heading 1610 stands over NomeTrilha here, but over Nome in
    // rptTrilhaAuditoriaFuncionarios. The title has no text id, so it is made with rotulo.
    const int largura = 12500;
    Layout l = desenhado(QStringLiteral("rptFuncionariosPerfilAcessoAlterado"),
        QStringLiteral("Relatório de Funcionarios com Perfil de acesso alterado"), largura, true);
    return auditoria(std::move(l),
        rotulo(QStringLiteral("Label1"), QRect(0, 0, largura, 390),
            QStringLiteral("Portaris - Relatório de Funcionarios com Perfil de acesso alterado"),
            fonteTitulo()),
        idEDataHora(QStringLiteral("Label9"), QStringLiteral("Text6"))
            + QList<ColunaListagem> { { QStringLiteral("Label6"), 1327, QStringLiteral("Text3"),
                                          QStringLiteral("IPEstacao"), 3000, 1700 },
                { QStringLiteral("Label8"), 1610, QStringLiteral("Text5"),
                    QStringLiteral("NomeTrilha"), 4800, 3700 },
                { QStringLiteral("Label7"), 1345, QStringLiteral("Text4"),
                    QStringLiteral("NomeFuncionario"), 8600, 3900 } });
}

Layout rptAcessosNegados()
{
    // Here NumZarvo takes the place of IPEstacao and there is no column 1610, which leaves DESCALT
    // 7600 instead of 5200. l is moved into auditoria, so the other arguments must not read it.
    Layout l = desenhado(QStringLiteral("rptAcessosNegados"),
        QStringLiteral("Relatorio de acessos negados"), LarguraPaisagem, true);
    return auditoria(std::move(l),
        texto(QStringLiteral("Label1"), 1325, QRect(0, 0, LarguraPaisagem, 390), fonteTitulo()),
        idEDataHora(QStringLiteral("Label5"), QStringLiteral("Text2"))
            + QList<ColunaListagem> { { QStringLiteral("Label6"), 1352, QStringLiteral("Text3"),
                                          QStringLiteral("NumZarvo"), 3000, 900 },
                { QStringLiteral("Label9"), 1345, QStringLiteral("Text6"),
                    QStringLiteral("NomeFuncionario"), 4000, 3600 },
                { QStringLiteral("Label7"), 1328, QStringLiteral("Text4"),
                    QStringLiteral("DESCALT"), 7700, 7600 } });
}

Layout rptAcessoRefeicoesLocal()
{
    const int largura = LarguraPaisagem;
    // The level's name has its words in another order than the layout's own name,
    // rptAcessoRefeicoesLocal. TabelaListagens repeats this spelling as comando; changing one of
    // the two alone would make DoNome return a level that the layout does not have.
    const QString comando = QStringLiteral("rptRefeicoesAcessoLocal");
    Layout l = doTag(QStringLiteral("rptAcessoRefeicoesLocal"), 13577, largura, true);
    Secao cabecalho = secao(QStringLiteral("Section2"), Secao::Tipo::CabecalhoPagina, 960);
    cabecalho.controles << texto(
        QStringLiteral("Label1"), 13577, QRect(0, 0, largura, 390), fonteTitulo());
    cabecalho.controles << periodo(QStringLiteral("Label2"), 8803, fonte(11.25, true),
        QStringLiteral("lblDataInicio"), QStringLiteral("Label4"), QStringLiteral("lblDataFim"),
        fonte(11.25, true));
    cabecalho.controles << linha(QStringLiteral("Line1"), 0, 930, largura);
    l.secoes << cabecalho;

    // The headings repeat over each location's meals.
    Secao grupo = secao(QStringLiteral("Section4"), Secao::Tipo::CabecalhoGrupo, 420, comando);
    Secao detalhe = secao(
        QStringLiteral("Section1"), Secao::Tipo::Detalhe, 270, comando + QStringLiteral("Child"));
    colunasListagem(grupo, 120, detalhe,
        { { QStringLiteral("Label3"), 8807, QStringLiteral("Text1"), QStringLiteral("Descricao"), 0,
              2500 },
            { QStringLiteral("lblEmpresa"), 13579, QStringLiteral("Empresa"),
                QStringLiteral("Empresa"), 2600, 2600 },
            // Portuguese in every language, as the layout was drawn.
            { QStringLiteral("lblDepartamento"), QStringLiteral("Departamento"),
                QStringLiteral("txtDepartamento"), QStringLiteral("Departamento"), 5300, 2500 },
            { QStringLiteral("Label5"), 8808, QStringLiteral("Nome"), QStringLiteral("Nome"), 7900,
                3500 },
            { QStringLiteral("Label6"), 8810, QStringLiteral("Text3"), QStringLiteral("DataHora"),
                11500, 1700, QStringLiteral("dd/MM/yyyy Hh:Nn") },
            { QStringLiteral("lblRefeicao"), 13578, QStringLiteral("Text2"),
                QStringLiteral("Refeicao"), 13300, 2000 } });
    // The location is the group's, printed on each of its meals.
    detalhe.controle(QStringLiteral("Text1"))->nivel = comando;
    // Appended only now, because Text1 gets its level after colunasListagem has created it and
    // before the detail is copied into the layout. The lookup finds it by name, so the column must
    // go on being called Text1.
    l.secoes << grupo << detalhe;
    l.secoes << vazia(QStringLiteral("Section5"), Secao::Tipo::RodapeGrupo, comando);
    l.secoes << rodapePagina(QStringLiteral("Label7"), 8811, QStringLiteral("Label8"), largura, 9);
    return l;
}

Layout rptListaDeFuncionarios()
{
    // Flat and landscape: the detail carries the report's name as its level, and the five columns
    // end at 13300 + 2000 = 15300.
    const int largura = LarguraPaisagem;
    Layout l = desenhado(QStringLiteral("rptListaDeFuncionarios"),
        QStringLiteral("Relatório lista de funcionários"), largura, true);
    l.secoes << vazia(QStringLiteral("Section4"), Secao::Tipo::CabecalhoRelatorio);
    Secao cabecalho = secao(QStringLiteral("Section2"), Secao::Tipo::CabecalhoPagina, 1320);
    cabecalho.controles << texto(
        QStringLiteral("lblListaFuncionarios"), 13720, QRect(0, 0, largura, 390), fonteTitulo());
    const Fonte f = fonte(11.25, true);
    cabecalho.controles << texto(QStringLiteral("lblData"), 11003, QRect(0, 450, 1100, 330), f);
    // This pair stands at 450, where auditoria puts its period, so the headings can stay at 1020
    // as in the other lists. The label holds "%d" as its text.
    cabecalho.controles << rotulo(
        QStringLiteral("Label9"), QRect(1140, 450, 2000, 330), QStringLiteral("%d"), f);
    Secao detalhe = secao(QStringLiteral("Section1"), Secao::Tipo::Detalhe, 270,
        QStringLiteral("rptListaDeFuncionarios"));
    // One format for Inicio and Fim, so that both ends of the span print alike.
    const QString formato = QStringLiteral("dd/mm/yyyy HH:MM:SS");
    colunasListagem(cabecalho, 1020, detalhe,
        { { QStringLiteral("lblEmpresa"), 13579, QStringLiteral("Text1"), QStringLiteral("Empresa"),
              0, 3700 },
            { QStringLiteral("lblNome"), 8808, QStringLiteral("Text2"), QStringLiteral("Nome"),
                3800, 5000 },
            { QStringLiteral("lblControle"), 13721, QStringLiteral("Text5"),
                QStringLiteral("Bloqueado"), 8900, 2200 },
            { QStringLiteral("lblInicio"), 12006, QStringLiteral("Text3"), QStringLiteral("Inicio"),
                11200, 2000, formato },
            { QStringLiteral("lblFim"), 12007, QStringLiteral("Text4"), QStringLiteral("Fim"),
                13300, 2000, formato } });
    cabecalho.controles << linha(QStringLiteral("Line1"), 0, 1290, largura);
    l.secoes << cabecalho << detalhe;
    l.secoes << rodapePagina(
        QStringLiteral("lblPagina"), 8811, QStringLiteral("Label8"), largura, 9);
    l.secoes << vazia(QStringLiteral("Section5"), Secao::Tipo::RodapeRelatorio);
    return l;
}

Layout rptFuncionariosDepartamento()
{
    const int largura = 11000;
    // The group's level ends in "_Grouping" and the detail's is the same name without it, so no
    // "Child" suffix is used here. Both have "Departamentos" with a final s, which the report's
    // own name lacks.
    const QString grupoNivel = QStringLiteral("rptFuncionariosDepartamentos_Grouping");
    Layout l = doTag(QStringLiteral("rptFuncionariosDepartamento"), 13768, largura, true);
    l.secoes << vazia(QStringLiteral("Section4"), Secao::Tipo::CabecalhoRelatorio);
    Secao cabecalho = secao(QStringLiteral("Section2"), Secao::Tipo::CabecalhoPagina, 480);
    cabecalho.controles << texto(
        QStringLiteral("Label1"), 13770, QRect(0, 0, largura, 390), fonteTitulo());
    cabecalho.controles << linha(QStringLiteral("Line1"), 0, 450, largura);
    l.secoes << cabecalho;

    // One company and department: their names over the column headings.
    Secao grupo = secao(QStringLiteral("Section6"), Secao::Tipo::CabecalhoGrupo, 1020, grupoNivel);
    const Fonte f = fonte(11.25, true);
    // The colon is added to the loaded text, so this label is made with rotulo; texto takes an id
    // alone, as for Label9 below. The company spans 60 to 390, the department 390 to 720 and the
    // headings 750 to 990, so a taller row means moving those under it and raising the height of
    // 1020.
    grupo.controles << rotulo(QStringLiteral("Label2"), QRect(0, 60, 1700, 330),
        modInternacional::CarregarTexto(335) + u':', f);
    grupo.controles << campo(
        QStringLiteral("txtEmpresa"), QStringLiteral("Empresa"), QRect(1760, 60, 9200, 330), f);
    grupo.controles << texto(QStringLiteral("Label9"), 1214, QRect(0, 390, 1700, 330), f);
    grupo.controles << campo(QStringLiteral("txtDepartamento"), QStringLiteral("Departamento"),
        QRect(1760, 390, 9200, 330), f);
    Secao detalhe = secao(QStringLiteral("Section1"), Secao::Tipo::Detalhe, 270,
        QStringLiteral("rptFuncionariosDepartamentos"));
    const QString formato = QStringLiteral("dd/MM/yy HH:nn:ss");
    // The block's start and end print under the control heading, after the
    // state.
    colunasListagem(grupo, 750, detalhe,
        { { QStringLiteral("Label3"), 2422, QStringLiteral("txtNome"), QStringLiteral("Nome"), 0,
              5000 },
            { QStringLiteral("Label6"), 13721, QStringLiteral("txtSituacao"),
                QStringLiteral("Situacao"), 5100, 2100 } });
    // The state's longest text ("Bloqueado por período") clears the start.
    detalhe.controles << campo(QStringLiteral("txtInicioBloqueio"),
        QStringLiteral("InicioBloqueio"), QRect(7300, 15, 1800, 240), fonteLinha(), formato);
    // The two block dates have no heading of their own and so are no ColunaListagem. Their top of
    // 15 and height of 240 repeat what colunasListagem uses, to keep them level with the row. This
    // one ends at 9200 + 1800 = 11000, the layout's full width.
    detalhe.controles << campo(QStringLiteral("txtFimBloqueio"), QStringLiteral("FimBloqueio"),
        QRect(9200, 15, 1800, 240), fonteLinha(), formato);
    l.secoes << grupo << detalhe;
    l.secoes << vazia(QStringLiteral("Section7"), Secao::Tipo::RodapeGrupo, grupoNivel);
    l.secoes << rodapePagina(QStringLiteral("Label7"), 8811, QStringLiteral("Label8"), largura, 9);
    l.secoes << vazia(QStringLiteral("Section5"), Secao::Tipo::RodapeRelatorio);
    return l;
}

namespace {

// One report that can be asked for by name. criar builds a new layout on each call, and comando
// repeats the level of its outermost group, or of its detail where there is no group. Nothing
// compares comando with the layout, so the two are kept equal by hand.
struct EntradaListagem
{
    const char *nome;
    Layout (*criar)();
    const char *comando;
};

// DoNome and Nomes know just the reports entered here, so a new factory needs a line. DoNome takes
// the first match and ignores case, so two names must differ in more than case.
constexpr EntradaListagem TabelaListagens[] = {
    { "rptEstatistica", rptEstatistica, "rptEstatistica" },
    { "rptVisitantesPorVisitado", rptVisitantesPorVisitado, "rptVisitantesPorVisitado" },
    { "rptVisitasCadastradas", rptVisitasCadastradas, "rptVisitasCadastradas" },
    { "rptTrilhaAuditoriaFuncionarios", rptTrilhaAuditoriaFuncionarios,
        "rptTrilhaAuditoriaFuncionarios" },
    { "rptFuncionariosPerfilAcessoAlterado", rptFuncionariosPerfilAcessoAlterado,
        "rptFuncionariosPerfilAcessoAlterado" },
    { "rptAcessosNegados", rptAcessosNegados, "rptAcessosNegados" },
    { "rptAcessoRefeicoesLocal", rptAcessoRefeicoesLocal, "rptRefeicoesAcessoLocal" },
    { "rptListaDeFuncionarios", rptListaDeFuncionarios, "rptListaDeFuncionarios" },
    { "rptFuncionariosDepartamento", rptFuncionariosDepartamento,
        "rptFuncionariosDepartamentos_Grouping" },
};

} // namespace

// Spaces around the name and its case do not matter: " RPTESTATISTICA " finds rptEstatistica. The
// layout is built for the matching entry alone and anew on each call, so a caller may change its
// copy without touching later ones. An empty or unknown name matches no entry and gives nullopt,
// so the result has to be tested before use.
std::optional<Listagem> DoNome(const QString &nome)
{
    for (const EntradaListagem &e : TabelaListagens) {
        if (nome.trimmed().compare(QLatin1String(e.nome), Qt::CaseInsensitive) == 0)
            return Listagem { e.criar(), QString::fromLatin1(e.comando) };
    }
    return std::nullopt;
}

// Gives the names in table order and in the table's spelling, without building a layout. DoNome
// accepts each of them.
QStringList Nomes()
{
    QStringList nomes;
    for (const EntradaListagem &e : TabelaListagens)
        nomes << QString::fromLatin1(e.nome);
    return nomes;
}

} // namespace rptListagens
