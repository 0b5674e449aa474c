// The listing layouts (visits, audit trail, meals, employee lists) run by the
// report runner over rows a test writes, on both engines, their PDF text
// read back: which rows under which levels and headings, in which order,
// with which formats, empty values printed as nothing, and the labels a
// window fills.

#include "../VariavelDeAmbiente.h"
#include "BancoDeTeste.h"
#include "FerramentaRelatorio.h"
#include "LinhasPdf.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

namespace teste {
namespace {

// A table the test creates and fills: its columns as "name TYPE".
struct TabelaTeste
{
    QString nome;
    // The name ends at the first space, which is where criar cuts it; the type may hold further
    // spaces.
    QStringList colunas;
    // Values stand in the order of colunas, as criar matches them by position.
    QList<QVariantList> linhas;
};

// One level of the command handed to the runner: a statement, the keys that tie its rows to the
// level above, or the columns to group by. The key and grouping lists default to empty, so a level
// without a parent names just its name and statement.
struct NivelTeste
{
    // Has to be a level of the report's own command. The runner exits with 2 for a level that
    // belongs to another one.
    QString nome;
    // Left empty for a grouping level, whose groups come from the rows of the level after it.
    QString sql;
    // The parent's key columns and, in chavesFilho, the child's matching ones. In the cases below
    // both lists hold the same single column, such as COD.
    QStringList chavesPai = {};
    QStringList chavesFilho = {};
    // Columns whose values form the groups, outermost first: Empresa, then Departamento.
    QStringList agrupamento = {};
};

// One layout with all it needs to run and the exact text it must print. The tables are created
// before the runner starts, and the levels' statements read from them.
struct CasoListagem
{
    // The layout's name for --report, also used to label a failure. It need not match the level
    // names: rptAcessoRefeicoesLocal runs on levels named rptRefeicoesAcessoLocal.
    const char *relatorio;
    QList<TabelaTeste> tabelas;
    QList<NivelTeste> niveis;
    QStringList rotulos; // --label values
    QString idioma; // --language
    QStringList linhas; // the PDF's text
};

// A null that keeps its column's type, for the values a layout must print as nothing.
QVariant nulo(QMetaType::Type tipo)
{
    return QVariant(QMetaType(tipo));
}

// A moment on the given day of March 2024, the month the period labels cover. Seconds default to
// zero, so em(6, 17, 0) is 06/03/2024 17:00:00.
QDateTime em(int dia, int hora, int minuto, int segundo = 0)
{
    return QDateTime(QDate(2024, 3, dia), QTime(hora, minuto, segundo));
}

// Each label is "Section.Control=text". These serve the layouts whose period labels carry these
// names in Section2; the other cases spell out their own, since a name the layout lacks is
// refused.
const QStringList PeriodoPagina { QStringLiteral("Section2.lblPeriodoInicio=01/03/2024 00:00"),
    QStringLiteral("Section2.lblPeriodoFim=27/03/2024 14:35") };

class ListagensRelatorio : public TesteBanco
{
protected:
    // Creates the table and inserts its rows through the fixture's inserir. Calling it twice with
    // one name would run CREATE TABLE on an existing table, so the callers keep that from
    // happening.
    void criar(const TabelaTeste &t)
    {
        exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(t.nome, t.colunas.join(u", ")));
        QStringList nomes;
        // Cuts "nVezes INTEGER" down to "nVezes". The names end up in the same order as the values
        // of a row.
        for (const QString &c : t.colunas)
            nomes << c.section(u' ', 0, 0);
        for (const QVariantList &linha : t.linhas) {
            QVariantMap valores;
            // Pairs name and value by index. QList::value gives an invalid QVariant past the end,
            // so a row shorter than the column list doesn't read out of bounds.
            for (qsizetype i = 0; i < nomes.size(); ++i)
                valores.insert(nomes.at(i), linha.value(i));
            inserir(t.nome, valores);
        }
    }

    // Writes the levels as the JSON command file for --command and returns its path. The order of
    // the list is kept in the array, parents before children.
    QString arquivoComando(const QList<NivelTeste> &niveis)
    {
        QJsonArray lista;
        for (const NivelTeste &n : niveis) {
            // The five keys are written for each level even when empty, so a root level has empty
            // key arrays and a grouping level an empty statement.
            lista.append(
                QJsonObject { { QStringLiteral("nome"), n.nome }, { QStringLiteral("sql"), n.sql },
                    { QStringLiteral("chavesPai"), QJsonArray::fromStringList(n.chavesPai) },
                    { QStringLiteral("chavesFilho"), QJsonArray::fromStringList(n.chavesFilho) },
                    { QStringLiteral("agrupamento"), QJsonArray::fromStringList(n.agrupamento) } });
        }
        // The counter is shared with rodar, which takes its number first: the first run uses
        // l1.pdf and comando2.json.
        const QString caminho = pasta.filePath(QStringLiteral("comando%1.json").arg(++m_arquivos));
        QFile f(caminho);
        // EXPECT and not ASSERT, because ASSERT returns without a value and this method has to
        // return a path.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        // The file is flushed and closed when f goes out of scope on return, so its content is
        // complete before the runner is started with the path.
        f.write(QJsonDocument(QJsonObject { { QStringLiteral("niveis"), lista } }).toJson());
        return caminho;
    }

    // The runner's exit code; the PDF's lines in linhas when it wrote one.
    int rodar(const QString &relatorio, const QList<NivelTeste> &niveis, const QStringList &rotulos,
        const QString &idioma, QStringList *linhas, QString *erros)
    {
        // A new name for each run. With a fixed one, a run that writes nothing could be taken for
        // a success by reading the PDF left from the run before.
        const QString pdf = pasta.filePath(QStringLiteral("l%1.pdf").arg(++m_arquivos));
        // The clock is fixed so that printed dates can be compared: rptListaDeFuncionarios shows
        // "Data: 27/03/2024" from it.
        QStringList argumentos { QStringLiteral("--report"), relatorio, QStringLiteral("--command"),
            arquivoComando(niveis), QStringLiteral("--pdf"), pdf, QStringLiteral("--now"),
            QStringLiteral("2024-03-27 14:35:10"), QStringLiteral("--language"), idioma };
        // The option is repeated for each label, one value at a time.
        for (const QString &r : rotulos)
            argumentos << QStringLiteral("--label") << r;
        const int codigo = rodarFerramentaRelatorio(m_banco->parametros(), argumentos, erros);
        // A refused run may leave no PDF, and then linhas stays as the caller passed it. Callers
        // that look just at the exit code pass a null pointer.
        if (linhas && QFile::exists(pdf))
            *linhas = linhasPdf(pdf);
        return codigo;
    }

    // Holds the command files and PDFs. QTemporaryDir removes the folder with its content when the
    // fixture is destroyed.
    QTemporaryDir pasta;

private:
    // Numbers both command files and PDFs; it is raised before use, so names start at 1 and don't
    // repeat within a test.
    int m_arquivos = 0;
};

// Each case is one layout run from start to end: its tables are created, its levels are written as
// a command, and the PDF text must equal the expected lines exactly, headings and page number
// included.
TEST_P(ListagensRelatorio, EachLayoutPrintsItsLevelsHeadingsAndFormats)
{
    using T = QMetaType::Type;
    const QString texto = QStringLiteral("VARCHAR(120)");
    // Builds the "name TYPE" form that criar takes apart again.
    const auto col = [&](const char *nome, const QString &tipo) -> QString {
        return QString::fromLatin1(nome) + u' ' + tipo;
    };
    const QString inteiro = QStringLiteral("INTEGER");
    const QString momento = QStringLiteral("TIMESTAMP");
    const QString pagina = QStringLiteral("Página: 1");
    // The layouts word the period in two ways, "até" here and "a" in the next constant, so each
    // case has to name the one its layout prints.
    const QString periodoAte = QStringLiteral("Período: 01/03/2024 00:00 até 27/03/2024 14:35");
    const QString periodoA = QStringLiteral("Período: 01/03/2024 00:00 a 27/03/2024 14:35");

    // Shared by three of the cases, which print different columns of the same two entries. The
    // second has neither employee nor NumZarvo, so its lines come out shorter.
    const TabelaTeste auditoria { QStringLiteral("LinhasAuditoria"),
        { col("IDAuditoria", inteiro), col("IPEstacao", texto), col("DESCALT", texto),
            col("DataHora", momento), col("Nome", texto), col("NomeFuncionario", texto),
            col("NumZarvo", inteiro) },
        { { 7, QStringLiteral("10.0.0.5"), QStringLiteral("INC/ALT FUNCIONARIO:1 - (Nome)"),
              em(5, 8, 7, 9), QStringLiteral("Oscar"), QStringLiteral("Ana"), 3 },
            // An entry about no employee: the employee column prints nothing.
            { 8, QStringLiteral("10.0.0.6"), QStringLiteral("Configurações"), em(26, 23, 59, 58),
                QStringLiteral("Olga"), nulo(T::QString), nulo(T::Int) } } };
    // Two levels over one table: the parent lists the IDs and the child, named with "Child" at the
    // end, brings the printed columns for each ID. The columns are a parameter because the layouts
    // expect different ones; one of them needs Nome under the name NomeTrilha.
    const auto niveisAuditoria = [](const QString &comando, const QString &colunas) {
        return QList<NivelTeste> {
            { comando,
                QStringLiteral("SELECT IDAuditoria FROM LinhasAuditoria ORDER BY IDAuditoria") },
            { comando + QStringLiteral("Child"),
                QStringLiteral("SELECT IDAuditoria, %1 FROM LinhasAuditoria ORDER BY IDAuditoria")
                    .arg(colunas),
                { QStringLiteral("IDAuditoria") }, { QStringLiteral("IDAuditoria") } },
        };
    };

    // Rows are often stored out of printing order or with nulls on purpose. In the first case
    // Bruno is inserted before Ana, but ORDER BY prints Ana first, and his null count leaves
    // "Bruno" alone on the line. In the visits report the total is the second level of the
    // command, yet its text is printed after the visits: "= 2 visitas" for Ana, "= 1 visitas" for
    // Bruno, with no singular form. Language "1" prints Portuguese and "3" English.
    const CasoListagem casos[] = {
        { "rptEstatistica",
            { { QStringLiteral("LinhasEstatistica"), { col("Nome", texto), col("nVezes", inteiro) },
                { { QStringLiteral("Bruno"), nulo(T::Int) }, { QStringLiteral("Ana"), 3 } } } },
            { { QStringLiteral("rptEstatistica"),
                QStringLiteral("SELECT Nome, nVezes FROM LinhasEstatistica ORDER BY Nome") } },
            { QStringLiteral("Section2.lblDataInicio=01/03/2024 00:00"),
                QStringLiteral("Section2.lblDataFim=27/03/2024 14:35") },
            QStringLiteral("1"),
            { QStringLiteral("Portaris - Relatório de estatística de acessos"), periodoAte,
                QStringLiteral("Nome Estatística"), QStringLiteral("Ana 3"),
                QStringLiteral("Bruno"), pagina } },
        // Three levels: the visited employee, the total, the visits; date and
        // time of one column.
        { "rptVisitantesPorVisitado",
            { { QStringLiteral("LinhasVisitados"),
                  { col("COD", inteiro), col("NomeFuncionario", texto),
                      col("TotalVisitas", inteiro) },
                  { { 1, QStringLiteral("Ana"), 2 }, { 2, QStringLiteral("Bruno"), 1 } } },
                { QStringLiteral("LinhasVisitas"),
                    { col("COD", inteiro), col("NomeVisitante", texto), col("Documento", texto),
                        col("VALIDADE_INICIO", momento) },
                    { { 1, QStringLiteral("Vera"), QStringLiteral("RG-1"), em(5, 8, 7, 9) },
                        { 1, QStringLiteral("Zeca"), nulo(T::QString), em(6, 17, 0) },
                        { 2, QStringLiteral("Vera"), QStringLiteral("RG-1"),
                            em(7, 9, 30, 5) } } } },
            { { QStringLiteral("rptVisitantesPorVisitado"),
                  QStringLiteral("SELECT COD, NomeFuncionario FROM LinhasVisitados ORDER BY COD") },
                { QStringLiteral("rptVisitantesPorVisitadoChild"),
                    QStringLiteral("SELECT COD, TotalVisitas FROM LinhasVisitados ORDER BY COD"),
                    { QStringLiteral("COD") }, { QStringLiteral("COD") } },
                { QStringLiteral("rptVisitantesPorVisitadoGChild"),
                    QStringLiteral("SELECT * FROM LinhasVisitas ORDER BY COD, VALIDADE_INICIO"),
                    { QStringLiteral("COD") }, { QStringLiteral("COD") } } },
            { QStringLiteral("Section6.lblPeriodoInicio=01/03/2024 00:00"),
                QStringLiteral("Section6.lblPeriodoFim=27/03/2024 14:35") },
            QStringLiteral("1"),
            { QStringLiteral("Portaris - Relatório de visitas por visitado"),
                QStringLiteral("Nome do Visitado: Ana"), periodoAte,
                QStringLiteral("Visitante Documento Data Hora"),
                QStringLiteral("Vera RG-1 05/03/2024 08:07:09"),
                QStringLiteral("Zeca 06/03/2024 17:00:00"),
                QStringLiteral("======================================================== Total "
                               "de visitas no período = 2 visitas"),
                QStringLiteral("Nome do Visitado: Bruno"), periodoAte,
                QStringLiteral("Visitante Documento Data Hora"),
                QStringLiteral("Vera RG-1 07/03/2024 09:30:05"),
                QStringLiteral("======================================================== Total "
                               "de visitas no período = 1 visitas"),
                pagina } },
        // In English: the headings the layout leaves alone keep their
        // Portuguese caption; a visit not ended prints no exit.
        { "rptVisitasCadastradas",
            { { QStringLiteral("LinhasVisitasCadastradas"),
                { col("Entrada", momento), col("Saida", momento), col("Visitante", texto),
                    col("EmpresaVisitante", texto), col("Funcionario", texto),
                    col("Departamento", texto) },
                { { em(5, 8, 7, 9), em(5, 11, 30), QStringLiteral("Vera"), QStringLiteral("Gama"),
                      QStringLiteral("Ana"), QStringLiteral("Compras") },
                    { em(6, 9, 0), nulo(T::QDateTime), QStringLiteral("Zeca"), nulo(T::QString),
                        QStringLiteral("Bruno"), QStringLiteral("Vendas") } } } },
            { { QStringLiteral("rptVisitasCadastradas"),
                QStringLiteral("SELECT * FROM LinhasVisitasCadastradas ORDER BY Entrada") } },
            PeriodoPagina, QStringLiteral("3"),
            { QStringLiteral("Portaris - Visit Report"),
                QStringLiteral("Period: 01/03/2024 00:00 to 27/03/2024 14:35"),
                QStringLiteral("In Out Visitor Visitor's Company Visited Departamento"),
                QStringLiteral("05/03/2024 08:07 05/03/2024 11:30 Vera Gama Ana Compras"),
                QStringLiteral("06/03/2024 09:00 Zeca Bruno Vendas"), QStringLiteral("Page: 1") } },
        // The title as the window replaces it.
        { "rptTrilhaAuditoriaFuncionarios", { auditoria },
            niveisAuditoria(QStringLiteral("rptTrilhaAuditoriaFuncionarios"),
                QStringLiteral("IPEstacao, DESCALT, DataHora, Nome, NomeFuncionario")),
            PeriodoPagina
                + QStringList { QStringLiteral("Section2.Label1=Portaris - Relatório de Trilha de "
                                               "Auditoria de Funcionários") },
            QStringLiteral("1"),
            { QStringLiteral("Portaris - Relatório de Trilha de Auditoria de Funcionários"),
                periodoA, QStringLiteral("ID Data/Hora IP Operador Funcionário Descrição"),
                QStringLiteral("7 05/03/2024 08:07:09 10.0.0.5 Oscar Ana INC/ALT FUNCIONARIO:1 - "
                               "(Nome)"),
                QStringLiteral("8 26/03/2024 23:59:58 10.0.0.6 Olga Configurações"),
                QStringLiteral("Página: 1") } },
        { "rptFuncionariosPerfilAcessoAlterado", { auditoria },
            niveisAuditoria(QStringLiteral("rptFuncionariosPerfilAcessoAlterado"),
                QStringLiteral("IPEstacao, DataHora, Nome AS NomeTrilha, NomeFuncionario")),
            PeriodoPagina, QStringLiteral("1"),
            { QStringLiteral("Portaris - Relatório de Funcionarios com Perfil de acesso alterado"),
                periodoA, QStringLiteral("ID Data/Hora IP Operador Funcionário"),
                QStringLiteral("7 05/03/2024 08:07:09 10.0.0.5 Oscar Ana"),
                QStringLiteral("8 26/03/2024 23:59:58 10.0.0.6 Olga"),
                QStringLiteral("Página: 1") } },
        { "rptAcessosNegados", { auditoria },
            niveisAuditoria(QStringLiteral("rptAcessosNegados"),
                QStringLiteral("NumZarvo, DESCALT, DataHora, NomeFuncionario")),
            PeriodoPagina, QStringLiteral("1"),
            { QStringLiteral("Portaris - Relatório de Trilha de Auditoria"), periodoA,
                QStringLiteral("ID Data/Hora Zarvo Funcionário Descrição"),
                QStringLiteral("7 05/03/2024 08:07:09 3 Ana INC/ALT FUNCIONARIO:1 - (Nome)"),
                QStringLiteral("8 26/03/2024 23:59:58 Configurações"),
                QStringLiteral("Página: 1") } },
        // The location is the group's, printed on each of its meals.
        { "rptAcessoRefeicoesLocal",
            { { QStringLiteral("LinhasLocais"),
                  { col("COD_LOCAL", inteiro), col("Descricao", texto) },
                  { { 1, QStringLiteral("Refeitório A") },
                      { 2, QStringLiteral("Refeitório B") } } },
                { QStringLiteral("LinhasRefeicoes"),
                    { col("COD_LOCAL", inteiro), col("Nome", texto), col("Empresa", texto),
                        col("Departamento", texto), col("DataHora", momento),
                        col("Refeicao", texto) },
                    { { 1, QStringLiteral("Ana"), QStringLiteral("Alfa"), QStringLiteral("Compras"),
                          em(5, 12, 1, 30), QStringLiteral("Almoço") },
                        { 1, QStringLiteral("Bruno"), QStringLiteral("Alfa"), nulo(T::QString),
                            em(5, 19, 0), QStringLiteral("Jantar") },
                        { 2, QStringLiteral("Carla"), QStringLiteral("Beta"),
                            QStringLiteral("Obras"), em(6, 12, 15),
                            QStringLiteral("Almoço") } } } },
            { { QStringLiteral("rptRefeicoesAcessoLocal"),
                  QStringLiteral(
                      "SELECT COD_LOCAL, Descricao FROM LinhasLocais ORDER BY COD_LOCAL") },
                { QStringLiteral("rptRefeicoesAcessoLocalChild"),
                    QStringLiteral("SELECT * FROM LinhasRefeicoes ORDER BY COD_LOCAL, DataHora"),
                    { QStringLiteral("COD_LOCAL") }, { QStringLiteral("COD_LOCAL") } } },
            { QStringLiteral("Section2.lblDataInicio=01/03/2024 00:00"),
                QStringLiteral("Section2.lblDataFim=27/03/2024 14:35") },
            QStringLiteral("1"),
            { QStringLiteral("Portaris - Relatório de refeições por local"), periodoAte,
                QStringLiteral("Local Empresa Departamento Nome Data/Hora Tipo refeição"),
                QStringLiteral("Refeitório A Alfa Compras Ana 05/03/2024 12:01 Almoço"),
                QStringLiteral("Refeitório A Alfa Bruno 05/03/2024 19:00 Jantar"),
                QStringLiteral("Local Empresa Departamento Nome Data/Hora Tipo refeição"),
                QStringLiteral("Refeitório B Beta Obras Carla 06/03/2024 12:15 Almoço"), pagina } },
        // The date of the run after "Data:".
        { "rptListaDeFuncionarios",
            { { QStringLiteral("LinhasFuncionarios"),
                { col("Empresa", texto), col("Nome", texto), col("Bloqueado", texto),
                    col("Inicio", momento), col("Fim", momento) },
                { { QStringLiteral("Alfa"), QStringLiteral("Ana"), QStringLiteral("Sim"),
                      em(1, 8, 0), em(2, 18, 30, 15) },
                    { QStringLiteral("Alfa"), QStringLiteral("Bruno"), QStringLiteral("Não"),
                        nulo(T::QDateTime), nulo(T::QDateTime) } } } },
            { { QStringLiteral("rptListaDeFuncionarios"),
                QStringLiteral("SELECT * FROM LinhasFuncionarios ORDER BY Empresa, Nome") } },
            {}, QStringLiteral("1"),
            { QStringLiteral("Portaris - Lista de funcionários"),
                QStringLiteral("Data: 27/03/2024"),
                QStringLiteral("Empresa Nome Controle Início Fim"),
                QStringLiteral("Alfa Ana Sim 01/03/2024 08:00:00 02/03/2024 18:30:15"),
                QStringLiteral("Alfa Bruno Não"), pagina } },
        // Grouped by company and department, from the employees' rows.
        { "rptFuncionariosDepartamento",
            { { QStringLiteral("LinhasDepartamentos"),
                { col("Empresa", texto), col("Departamento", texto), col("Nome", texto),
                    col("Situacao", texto), col("InicioBloqueio", momento),
                    col("FimBloqueio", momento) },
                { { QStringLiteral("Alfa"), QStringLiteral("Compras"), QStringLiteral("Ana"),
                      QStringLiteral("Bloqueado"), em(1, 8, 0), em(2, 18, 30, 15) },
                    { QStringLiteral("Alfa"), QStringLiteral("Compras"), QStringLiteral("Bruno"),
                        QStringLiteral("Liberado"), nulo(T::QDateTime), nulo(T::QDateTime) },
                    { QStringLiteral("Beta"), QStringLiteral("Obras"), QStringLiteral("Carla"),
                        QStringLiteral("Liberado"), nulo(T::QDateTime), nulo(T::QDateTime) } } } },
            { { QStringLiteral("rptFuncionariosDepartamentos_Grouping"), QString(), {}, {},
                  { QStringLiteral("Empresa"), QStringLiteral("Departamento") } },
                { QStringLiteral("rptFuncionariosDepartamentos"),
                    QStringLiteral("SELECT * FROM LinhasDepartamentos ORDER BY Empresa, "
                                   "Departamento, Nome") } },
            {}, QStringLiteral("1"),
            { QStringLiteral("Relatório de funcionários por departamento"),
                QStringLiteral("Empresa: Alfa"), QStringLiteral("Departamento: Compras"),
                QStringLiteral("Funcionários Controle"),
                QStringLiteral("Ana Bloqueado 01/03/24 08:00:00 02/03/24 18:30:15"),
                QStringLiteral("Bruno Liberado"), QStringLiteral("Empresa: Beta"),
                QStringLiteral("Departamento: Obras"), QStringLiteral("Funcionários Controle"),
                QStringLiteral("Carla Liberado"), pagina } },
    };
    // Names of the tables already created. The audit table belongs to three cases, and all cases
    // of one test share a database, so creating it again would fail.
    QSet<QString> criadas;
    for (const CasoListagem &c : casos) {
        SCOPED_TRACE(c.relatorio);
        for (const TabelaTeste &t : c.tabelas) {
            if (!criadas.contains(t.nome))
                criar(t);
            criadas.insert(t.nome);
        }
        // Declared inside the loop so that a case starts with no lines or errors from the one
        // before.
        QStringList linhas;
        QString erros;
        // A wrong exit code ends the whole test here, with the runner's error text, as there may
        // be no PDF to compare. A difference in the text below lets the remaining cases run.
        ASSERT_EQ(
            rodar(QString::fromLatin1(c.relatorio), c.niveis, c.rotulos, c.idioma, &linhas, &erros),
            0)
            << erros.toStdString();
        // Joined into one string, so a failure shows the whole page and not just the first
        // differing element.
        EXPECT_EQ(linhas.join(u'\n').toStdString(), c.linhas.join(u'\n').toStdString());
    }
}

// The runner takes a command for the layout's own levels only, refuses a
// label the layout lacks, and its statements only read.
TEST_P(ListagensRelatorio, TheRunnerRefusesOtherLevelsUnknownLabelsAndWrites)
{
    criar({ QStringLiteral("LinhasEstatistica"),
        { QStringLiteral("Nome VARCHAR(60)"), QStringLiteral("nVezes INTEGER") },
        { { QStringLiteral("Ana"), 3 } } });
    // A valid read that the cases share, so that each refusal comes from the one thing the case
    // changes.
    const QString leitura = QStringLiteral("SELECT Nome, nVezes FROM LinhasEstatistica");
    struct Caso
    {
        const char *nome;
        QList<NivelTeste> niveis;
        QStringList rotulos;
        // The exit code expected: 2 when the level or label does not belong to the report, 3 when
        // the statement is a write, 1 when the read finds no row.
        int codigo;
        // A part of the message is enough, since it is searched for inside the whole error output.
        QString erro;
    };
    // The refused label is a real one in other layouts, such as rptVisitasCadastradas;
    // rptEstatistica has lblDataInicio in its place. The last case adds "WHERE 1 = 0" to the valid
    // read, which keeps the statement correct but returns nothing.
    const Caso casos[] = {
        { "another command's level", { { QStringLiteral("rptVisitasCadastradas"), leitura } }, {},
            2, QStringLiteral("are not those of the command rptEstatistica") },
        { "a label the layout lacks", { { QStringLiteral("rptEstatistica"), leitura } },
            { QStringLiteral("Section2.lblPeriodoInicio=01/03/2024") }, 2,
            QStringLiteral("Section2.lblPeriodoInicio") },
        { "a write",
            { { QStringLiteral("rptEstatistica"),
                QStringLiteral("UPDATE LinhasEstatistica SET nVezes = 0") } },
            {}, 3, {} },
        { "no row",
            { { QStringLiteral("rptEstatistica"), leitura + QStringLiteral(" WHERE 1 = 0") } }, {},
            1, QStringLiteral("Não foi encontrado nenhum registro no período selecionado!") },
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        QString erros;
        // No list for the lines is passed, as these runs are judged by exit code and error text.
        EXPECT_EQ(rodar(QStringLiteral("rptEstatistica"), c.niveis, c.rotulos, QStringLiteral("1"),
                      nullptr, &erros),
            c.codigo)
            << erros.toStdString();
        EXPECT_TRUE(erros.contains(c.erro)) << erros.toStdString();
    }
    // The exit code alone would not show that the table was left as it was. The UPDATE sets 0, so
    // reading 3 proves that it had no lasting effect.
    EXPECT_EQ(valor(QStringLiteral("SELECT nVezes FROM LinhasEstatistica")).toInt(), 3);
}

// A report's read runs past the station's statement limit to its end: on a
// large site its first row comes only once the server has sorted a million
// records, longer than any limit fit for one step of a window.
TEST_P(ListagensRelatorio, AReportsReadRunsPastTheStationsStatementLimit)
{
    // The statement further down also relies on pg_sleep, which is a PostgreSQL function.
    if (!postgres())
        GTEST_SKIP() << "SQLite knows no statement limit";
    criar({ QStringLiteral("LinhasEstatistica"),
        { QStringLiteral("Nome VARCHAR(60)"), QStringLiteral("nVezes INTEGER") },
        { { QStringLiteral("Ana"), 3 } } });
    // The station's settings, as its programs read them: a limit the read
    // below outlasts.
    QTemporaryDir programa;
    ASSERT_TRUE(programa.isValid());
    QFile registro(QDir(programa.path()).filePath(QStringLiteral("registry.ini")));
    ASSERT_TRUE(registro.open(QIODevice::WriteOnly));
    // The doubled backslashes are C++ escapes; the section name in the file has single ones.
    registro.write("[Software\\Vestrel\\Portaris]\nDB Statement Timeout=500\n");
    // registro lives until the end of the test, so it has to be closed here for the buffered text
    // to reach the disk before the runner starts.
    registro.close();
    // Set before the run so that the runner finds the folder just written. It is declared after
    // programa and so is destroyed first, while the folder still exists.
    const VariavelDeAmbiente home("PORTARIS_HOME", QFile::encodeName(programa.path()));
    QStringList linhas;
    QString erros;
    // The joined subquery sleeps for 1.5 seconds and yields a single row, so the result is still
    // Ana's one row, only late. Exit code 0 means the limit did not cut the read off.
    EXPECT_EQ(rodar(QStringLiteral("rptEstatistica"),
                  { { QStringLiteral("rptEstatistica"),
                      QStringLiteral("SELECT Nome, nVezes FROM LinhasEstatistica CROSS JOIN "
                                     "(SELECT 1 AS um FROM pg_sleep(1.5)) AS espera") } },
                  {}, QStringLiteral("1"), &linhas, &erros),
        0)
        << erros.toStdString();
    // Finding the name is enough to show that the late row was printed; the full page of this
    // layout is compared in the first test.
    EXPECT_TRUE(linhas.join(u'\n').contains(QStringLiteral("Ana"))) << erros.toStdString();
}

// Gives the TEST_P cases above their parameters; without an instantiation none of them would run.
PORTARIS_AMBOS_MOTORES(ListagensRelatorio);

} // namespace
} // namespace teste
