// The employees-by-department report on both engines: the company and
// department lists with their "all" entries, and the report through the run
// sequence into a PDF read back: which employees under which company and
// department, with which access state, for each state chosen.

#include "AmbienteRelatorios.h"
#include "FerramentaRelatorio.h"

#include <RelatoriosFuncionariosDepartamento.h>

using namespace platform::relatorio;
namespace FuncDepTeste = RelatoriosFuncionariosDepartamento;

namespace teste {
namespace {

// Turns each entry into "text=key", so that one list comparison checks wording, key and order
// together: company 1 becomes "Alfa=1".
QStringList textos(const QList<ListaComTodos::Entrada> &entradas)
{
    QStringList t;
    for (const auto &e : entradas)
        t << e.texto + u'=' + QString::number(e.chave);
    return t;
}

class FuncionariosDepartamentoRelatorio : public TesteRelatorio
{
protected:
    void SetUp() override
    {
        // A skip or fatal failure in the base SetUp ends just that function, so control comes back
        // here. The check below then returns before any statement is run.
        TesteRelatorio::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Gama gets no department below, which gives the department list a company that adds
        // nothing to it.
        exec(QStringLiteral("INSERT INTO Empresas (COD_EMPRESA, Descricao) VALUES (1, 'Alfa'), "
                            "(2, 'Beta'), (3, 'Gama')"));
        // The codes run against the alphabet: Vendas is 10 and Compras 11. A list sorted by code
        // would therefore differ from the expected one, where Compras comes first.
        exec(QStringLiteral("INSERT INTO Departamentos (COD_DEPARTAMENTO, COD_EMPRESA, Descricao) "
                            "VALUES (10, 1, 'Vendas'), (11, 1, 'Compras'), (20, 2, 'Obras')"));
        // A null that still carries the date-time type, so the bound parameter has a type even
        // without a value.
        const QVariant nulo(QMetaType::fromType<QDateTime>());
        // The four employees cover the access states: Ana and Davi are free, Bruno is blocked with
        // no period, Carla is blocked with both ends of one. Davi sits alone in Beta's department.
        funcionario(1, u"Ana"_qs, 11, false, nulo, nulo);
        funcionario(2, u"Bruno"_qs, 10, true, nulo, nulo);
        funcionario(3, u"Carla"_qs, 10, true, QDateTime(QDate(2024, 3, 1), QTime(8, 0)),
            QDateTime(QDate(2024, 3, 2), QTime(18, 30, 15)));
        funcionario(4, u"Davi"_qs, 20, false, nulo, nulo);
    }
    // Writes one employee as two rows sharing the same code, the person first and then the
    // employee.
    void funcionario(int cod, const QString &nome, int departamento, bool bloqueado,
        const QVariant &inicio, const QVariant &fim)
    {
        exec(QStringLiteral("INSERT INTO Pessoas (COD_PESSOA, Tipo) VALUES (?, 0)"), { cod });
        exec(QStringLiteral("INSERT INTO Funcionarios (COD_PESSOA, Nome, COD_DEPARTAMENTO, "
                            "Bloqueado, InicioBloqueio, FimBloqueio) VALUES (?, ?, ?, ?, ?, ?)"),
            { cod, nome, departamento, bloqueado, inicio, fim });
    }

    // Runs the report at a fixed moment and returns the text lines of what it showed. The run's
    // own result is dropped, so callers judge by these lines, which are empty when no row is
    // found, and by the messages in caixa.
    QStringList rodar(const FuncDepTeste::Escolha &e)
    {
        PortarisData dados(conexao());
        PreviasGravadas tela;
        (void)ExecutarRelatorio(
            dados, FuncDepTeste::Pedido(e), tela, QDateTime(QDate(2024, 3, 5), QTime(9, 0)));
        return pdf(tela);
    }
};

TEST_P(FuncionariosDepartamentoRelatorio, ListsCompaniesAndTheTickedCompaniesDepartments)
{
    QList<ListaComTodos::Entrada> entradas;
    ASSERT_TRUE(FuncDepTeste::Empresas(conexao(), entradas).ok());
    EXPECT_EQ(textos(entradas), (QStringList { u"Alfa=1"_qs, u"Beta=2"_qs, u"Gama=3"_qs }));

    struct Caso
    {
        const char *nome;
        bool todas;
        QList<qint32> empresas;
        QString todos;
        QStringList linhas;
    };
    // Every company gives the label "Todas", and the rows go by company before department, or
    // Obras would stand ahead of Vendas. Choosing {3, 2} leaves just Beta's Obras, as Gama has
    // none. An empty choice must succeed with an empty list, not fail and not mean every company.
    const Caso casos[] = {
        { "every company", true, { 1, 2, 3 }, u"Todas"_qs,
            { u"Compras - Alfa=11"_qs, u"Vendas - Alfa=10"_qs, u"Obras - Beta=20"_qs } },
        { "some companies", false, { 3, 2 }, u"Todos"_qs, { u"Obras - Beta=20"_qs } },
        { "a company without departments", false, { 3 }, u"Todos"_qs, {} },
        { "none", false, {}, u"Todos"_qs, {} },
    };
    // The list entradas is reused and still holds the previous call's entries, at first the three
    // companies. The exact comparison thus also requires Departamentos to replace the content and
    // not append to it.
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        QString todos;
        ASSERT_TRUE(
            FuncDepTeste::Departamentos(conexao(), c.todas, c.empresas, entradas, todos).ok());
        EXPECT_EQ(todos, c.todos);
        EXPECT_EQ(textos(entradas), c.linhas);
    }

    // The company list's "all" follows the language; the department list's
    // fixed one does not.
    const struct
    {
        qint32 deslocamento;
        const char *todas;
    } idiomas[] = { { 0, "Todas" }, { 20000, "Todas" }, { 35000, "All" }, { 50000, "Tous" } };
    for (const auto &i : idiomas) {
        modInternacional::DefinirDeslocamento(i.deslocamento);
        EXPECT_EQ(FuncDepTeste::TextoTodas(), QString::fromUtf8(i.todas));
        QString todos;
        ASSERT_TRUE(FuncDepTeste::Departamentos(conexao(), false, { 2 }, entradas, todos).ok());
        EXPECT_EQ(todos, u"Todos"_qs);
    }
}

TEST_P(FuncionariosDepartamentoRelatorio, GroupsTheChosenEmployeesWithTheirAccessState)
{
    // Kept as a list, though it has one line, so that + joins it with the blocks below.
    const QStringList cabecalho = { u"Relatório de funcionários por departamento"_qs };
    const QString colunas = u"Funcionários Controle"_qs;
    // One block per department. The company line is repeated in each, so Alfa is printed twice
    // when both its departments appear.
    const QStringList compras
        = { u"Empresa: Alfa"_qs, u"Departamento: Compras"_qs, colunas, u"Ana Ativo"_qs };
    const QStringList vendas = { u"Empresa: Alfa"_qs, u"Departamento: Vendas"_qs, colunas };
    const QString bruno = u"Bruno Bloqueado"_qs;
    // A block with a period has its own wording and is followed by start and end, with two-digit
    // years: 1 March 2024 at 08:00 prints as "01/03/24 08:00:00".
    const QString carla = u"Carla Bloqueado por período 01/03/24 08:00:00 02/03/24 18:30:15"_qs;
    const QStringList obras
        = { u"Empresa: Beta"_qs, u"Departamento: Obras"_qs, colunas, u"Davi Ativo"_qs };
    const QString pagina = u"Página: 1"_qs;
    using A = FuncDepTeste::Acesso;
    struct Caso
    {
        const char *nome;
        FuncDepTeste::Escolha escolha;
        QStringList linhas;
    };
    // A department left with no matching employee loses its headings too: "active" drops Vendas,
    // since Bruno and Carla are both blocked. "blocked" takes in both kinds of block, with and
    // without a period.
    const Caso casos[] = {
        { "everyone", { { 1, 2, 3 }, { 10, 11, 20 }, A::Todos },
            cabecalho + compras + vendas + QStringList { bruno, carla } + obras
                + QStringList { pagina } },
        { "active", { { 1, 2 }, { 10, 11, 20 }, A::Ativo },
            cabecalho + compras + obras + QStringList { pagina } },
        { "blocked", { { 1, 2 }, { 10, 11, 20 }, A::Bloqueado },
            cabecalho + vendas + QStringList { bruno, carla, pagina } },
        // A department is listed only under its own company.
        { "one company", { { 1 }, { 10, 20 }, A::Todos },
            cabecalho + vendas + QStringList { bruno, carla, pagina } },
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(rodar(c.escolha).join(u'\n').toStdString(), c.linhas.join(u'\n').toStdString());
    }
    // Must stand before the empty runs below, which add messages of their own.
    EXPECT_TRUE(caixa->pedidos.isEmpty());

    // Obras is not Alfa's; Compras has no blocked employee.
    for (const FuncDepTeste::Escolha &e : { FuncDepTeste::Escolha { { 1 }, { 20 }, A::Todos },
             FuncDepTeste::Escolha { { 1 }, { 11 }, A::Bloqueado } }) {
        EXPECT_TRUE(rodar(e).isEmpty());
        // Stops here when there is no message, because last() must not be called on an empty list.
        ASSERT_FALSE(caixa->pedidos.isEmpty());
        EXPECT_EQ(caixa->pedidos.last().texto,
            u"Não foi encontrado nenhum registro nos locais selecionados"_qs);
        EXPECT_EQ(caixa->pedidos.last().titulo, u"Portaris"_qs);
    }
    // One message for each of the two empty runs, and none from the runs that printed.
    EXPECT_EQ(caixa->pedidos.size(), 2);

    // The states in the run's language.
    modInternacional::DefinirDeslocamento(35000);
    // Looks for the name and state alone, so the translated headings play no part.
    const QStringList ingles = rodar({ { 1 }, { 10, 11 }, A::Todos });
    for (const char *t : { "Ana Active", "Bruno Blocked", "Carla Blocked by period" }) {
        EXPECT_TRUE(ingles.join(u'\n').contains(QString::fromUtf8(t)))
            << ingles.join(u'\n').toStdString();
    }
}

// The runner program builds the dialog's request from the same choices:
// the same pages.
TEST_P(FuncionariosDepartamentoRelatorio, TheRunnerWritesWhatTheDialogShows)
{
    // Pairs the word the runner takes for acesso with the enum value the dialog's request uses.
    const struct
    {
        const char *acesso;
        FuncDepTeste::Escolha escolha;
    } casos[] = {
        { "todos", { { 1, 2 }, { 11, 10, 20 }, FuncDepTeste::Acesso::Todos } },
        { "bloqueado", { { 1 }, { 10 }, FuncDepTeste::Acesso::Bloqueado } },
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.acesso);
        QStringList empresas, departamentos;
        // The codes keep their order in the comma list: {11, 10, 20} becomes
        // "departamentos=11,10,20".
        for (const qint32 k : c.escolha.empresas)
            empresas << QString::number(k);
        for (const qint32 k : c.escolha.departamentos)
            departamentos << QString::number(k);
        const QStringList dialogo = rodar(c.escolha);
        // Without this, two empty outputs would compare equal and the case would prove nothing.
        EXPECT_FALSE(dialogo.isEmpty());
        // The moment is the one rodar uses, so nothing printed from the clock can differ between
        // the two texts.
        EXPECT_EQ(relatorioDaFerramenta(m_banco->parametros(), pasta.path(),
                      { u"--report"_qs, u"TolRelFuncionarioDepartamento"_qs, u"--param"_qs,
                          u"empresas="_qs + empresas.join(u','), u"--param"_qs,
                          u"departamentos="_qs + departamentos.join(u','), u"--param"_qs,
                          u"acesso="_qs + QString::fromLatin1(c.acesso) },
                      QDateTime(QDate(2024, 3, 5), QTime(9, 0)))
                      .join(u'\n')
                      .toStdString(),
            dialogo.join(u'\n').toStdString());
    }
}

// A TEST_P suite runs only once it is instantiated with parameters.
PORTARIS_AMBOS_MOTORES(FuncionariosDepartamentoRelatorio);

} // namespace
} // namespace teste
