// The access count reports on both engines, through the run sequence into
// a PDF read back: which companies, departments, persons and locations, in
// which levels and order, with which counts and labels; the period's ends
// as each report takes them; the grouping by names; the checks of OK.

#include "AmbienteRelatorios.h"
#include "FerramentaRelatorio.h"

#include <ContagemAcessos.h>
#include <ContagemPorLocal.h>
#include <RelatoriosContagem.h>

using namespace platform::relatorio;
using ContagemPorLocal::Escolha;
using ContagemPorLocal::Recusa;
using ContagemPorLocal::TipoRelatorio;

namespace teste {
namespace {

// Fixes the day, so that the records, the period and the clock handed to the runs agree on
// whatever date the tests run. Seconds default to zero, which matters where a report cuts its
// period at the minute.
QDateTime dia10(int hora, int minuto, int segundo = 0)
{
    return QDateTime(QDate(2024, 1, 10), QTime(hora, minuto, segundo));
}

// Each test starts from the same seeded rows. `escolha` builds a choice, the code under test turns
// it into a request, and `rodar` runs that request and gives back the lines of the page. The
// expected counts in the tests are worked out by hand from the records in `fixture`, so a changed
// or added record there changes several tests.
class ContagemRelatorio : public TesteRelatorio
{
protected:
    void SetUp() override
    {
        TesteRelatorio::SetUp();
        // A skip or a fatal failure in the base's SetUp returns only from that function, not from
        // this one. Without this check the rows would be written over a connection that was never
        // made ready.
        if (IsSkipped() || HasFatalFailure())
            return;
        fixture();
    }

    // Writes a person in two steps, the common row in Pessoas first and then the row of the given
    // table under the same code. The department goes in for Funcionarios alone; the visitors'
    // calls pass an empty value that is not used.
    void pessoa(int cod, const QString &tabela, const QString &nome, const QVariant &departamento)
    {
        inserir(QStringLiteral("Pessoas"),
            { { QStringLiteral("COD_PESSOA"), cod }, { QStringLiteral("Tipo"), 0 } });
        QVariantMap c { { QStringLiteral("COD_PESSOA"), cod }, { QStringLiteral("Nome"), nome } };
        if (tabela == QStringLiteral("Funcionarios"))
            c.insert(QStringLiteral("COD_DEPARTAMENTO"), departamento);
        inserir(tabela, c);
    }
    // Every record comes from terminal 3, the one `fixture` registers. The pre-increment gives the
    // records the Ordem values 1, 2, 3 and so on in the order they are written, so no two share
    // one.
    void registro(int pessoa, int local, const QDateTime &quando, int tipo)
    {
        inserir(QStringLiteral("Bilhetes"),
            { { QStringLiteral("COD_PESSOA"), pessoa }, { QStringLiteral("COD_LOCAL"), local },
                { QStringLiteral("Tipo"), tipo }, { QStringLiteral("NumZarvo"), 3 },
                { QStringLiteral("DataHora"), quando }, { QStringLiteral("Ordem"), ++ordem } });
    }

    // Companies Alfa (departments Compras, Vendas) and Beta (Obras);
    // employees Ana (Compras), Bruno (Vendas), Carla (Obras); visitors
    // Vera, another Vera, Xavier; locations Garagem, two of the name
    // Portaria, Refeitório. The period the dialogs default to at 10:30 of
    // the 10th ends at 10:30:59: the records at 10:30:30 fall in its last
    // minute.
    void fixture()
    {
        zarvo(3);
        exec(QStringLiteral("INSERT INTO Empresas (COD_EMPRESA, Descricao) VALUES (1, 'Alfa'), "
                            "(2, 'Beta')"));
        // Vendas has the lower code and is written first, yet the reports are expected to list
        // Compras first: an order that followed the codes or the insertion would fail the tests.
        exec(QStringLiteral("INSERT INTO Departamentos (COD_DEPARTAMENTO, COD_EMPRESA, Descricao) "
                            "VALUES (10, 1, 'Vendas'), (11, 1, 'Compras'), (20, 2, 'Obras')"));
        // The register keeps location names unique; a database filled
        // before it did, or by hand, may hold two of one name, which the
        // counts take as one location.
        exec(QStringLiteral("DROP INDEX IF EXISTS IX_LocaisDeAcesso"));
        // The same index under its other spelling. IF EXISTS lets the statement whose name is
        // absent pass without an error, so both can run on either engine.
        exec(QStringLiteral("DROP INDEX IF EXISTS locaisdeacesso_ix_locaisdeacesso"));
        // The flags are bound as values, which keeps boolean literals, whose spelling may differ
        // between engines, out of the text.
        exec(QStringLiteral("INSERT INTO LocaisDeAcesso (COD_LOCAL, Descricao, SolicitarSenha) "
                            "VALUES (1, 'Garagem', ?), (2, 'Portaria', ?), (3, 'Portaria', ?), "
                            "(4, 'Refeitório', ?)"),
            { false, false, false, false });
        const QString f = QStringLiteral("Funcionarios");
        const QString v = QStringLiteral("Visitantes");
        // The codes are what the choices and the command lines below name: 1 to 3 for the
        // employees, 5 to 7 for the visitors. The two Veras, 5 and 6, differ in nothing but their
        // code.
        pessoa(1, f, QStringLiteral("Ana"), 11);
        pessoa(2, f, QStringLiteral("Bruno"), 10);
        pessoa(3, f, QStringLiteral("Carla"), 20);
        pessoa(5, v, QStringLiteral("Vera"), {});
        pessoa(6, v, QStringLiteral("Vera"), {});
        pessoa(7, v, QStringLiteral("Xavier"), {});
        // Ana passes Portaria once under code 2 and once under code 3, so a count that goes by
        // name gives 2 while a choice of location 3 alone gives 1. Her type 112 is the one that
        // prints a function text.
        registro(1, 2, dia10(8, 0), 10);
        registro(1, 3, dia10(9, 0), 112);
        registro(1, 1, dia10(9, 30), 211);
        registro(1, 1, dia10(0, 0).addDays(1), 10); // after the period
        // Both of Bruno's records are at Garagem. A report that ends at 10:30:00 counts one of
        // them, a report that ends at 10:30:59 counts two.
        registro(2, 1, dia10(8, 15), 11);
        registro(2, 1, dia10(10, 30, 30), 12);
        // Carla's single record is also the single one at Refeitório, so a report cut at the
        // minute shows neither her, nor company Beta, nor that location.
        registro(3, 4, dia10(10, 30, 30), 110);
        // One record for each Vera, on either side of the last minute: counted to the second they
        // make 2 under the one name, cut at the minute only the first remains.
        registro(5, 1, dia10(9, 0), 10);
        registro(6, 1, dia10(10, 30, 30), 10);
        registro(7, 2, dia10(7, 0), 10);
    }

    // Gives a choice of all locations with no single one set, over the period from 00:00:00 to
    // 10:30:59. It is returned by value, so a test can change the location or the ends without
    // touching another case.
    static Escolha escolha(int tipo, QList<qint32> chaves, TipoRelatorio relatorio)
    {
        Escolha e;
        e.todosLocais = true;
        e.tipoSelecao = tipo;
        e.chaves = std::move(chaves);
        e.inicio = dia10(0, 0);
        e.fim = dia10(10, 30, 59);
        e.relatorio = relatorio;
        return e;
    }

    // Runs a request against a data object and a preview recorder of its own, so that nothing
    // carries over from one run to the next. The result is the text lines of the page, or "not
    // shown" followed by the message when no report opened. The clock is fixed at 10:31, just
    // after the period.
    QStringList rodar(const PedidoRelatorio &pedido)
    {
        PortarisData dados(conexao());
        PreviasGravadas tela;
        const auto desfecho = ExecutarRelatorio(dados, pedido, tela, dia10(10, 31));
        return mostrado(desfecho, tela);
    }

    // Last Ordem value given out. The test framework builds a new fixture object for each test, so
    // the numbering starts again with the newly filled tables.
    int ordem = 0;
};

// Compares the whole page for each kind of selection, so a missing, extra or misplaced line fails
// as surely as a wrong count. The cases share one period and differ in where they end it: some
// take the last minute whole, others stop at its first second.
TEST_P(ContagemRelatorio, EachReportShowsItsLevelsCountsAndPeriodEnds)
{
    using namespace ContagemPorLocal;
    const QString sintetico = QStringLiteral("Portaris - Relatório sintético de acessos");
    const QString analitico = QStringLiteral("Portaris - Relatório analítico de acessos");
    const QString periodo = QStringLiteral("Período: 10/01/2024 00:00 até 10/01/2024 10:30");
    const QString pagina = QStringLiteral("Página: 1");
    // The name arrives as narrow UTF-8 text and is converted before it is put in. The chained
    // `arg` calls fill the lowest place marker left, so the name takes %1 and the number %2.
    const auto local = [](const char *nome, int n) {
        return QStringLiteral("Local: %1 Nº de acessos: %2").arg(QString::fromUtf8(nome)).arg(n);
    };
    struct Caso
    {
        const char *nome;
        Escolha escolha;
        QStringList linhas;
    };
    // The company count of 3 at Garagem is Ana at 09:30 plus Bruno at 08:15 and 10:30:30; the 2 at
    // Portaria are Ana at 08:00 and 09:00. The analytic layouts are cut at the minute, so the
    // second Vera is missing there and the total is 1 where the count says 2. They also group by
    // location code, which is why Portaria appears twice in them and once in the counts.
    const Caso casos[] = {
        // Carla's only record and Bruno's second fall in the last minute,
        // which the employee counts leave out; the two Portarias are one.
        { "every employee", escolha(TodosFuncionarios, {}, TipoRelatorio::Sintetico),
            { sintetico, periodo, QStringLiteral("Empresa: Alfa"),
                QStringLiteral("Departamento: Compras"), QStringLiteral("Funcionário: Ana"),
                local("Garagem", 1), local("Portaria", 2), QStringLiteral("Departamento: Vendas"),
                QStringLiteral("Funcionário: Bruno"), local("Garagem", 1), pagina } },
        { "departments", escolha(Departamento, { 11, 10 }, TipoRelatorio::Sintetico),
            { sintetico, periodo, QStringLiteral("Empresa: Alfa"),
                QStringLiteral("Departamento: Compras"), local("Garagem", 1), local("Portaria", 2),
                QStringLiteral("Departamento: Vendas"), local("Garagem", 1), pagina } },
        // The companies are taken to the minute, their counts to the
        // second: Beta's only record leaves Beta out, Bruno's last counts.
        { "companies", escolha(Empresa, { 1, 2 }, TipoRelatorio::Sintetico),
            { sintetico, periodo, QStringLiteral("Empresa: Alfa"), local("Garagem", 3),
                local("Portaria", 2), pagina } },
        // To the second, and the two Veras counted as one.
        { "every visitor", escolha(TodosVisitantes, {}, TipoRelatorio::Sintetico),
            { QStringLiteral("Portaris - Relatório sintético de acessos de visitantes"), periodo,
                QStringLiteral("Local: Garagem"), QStringLiteral("Nome: Vera Nº de acessos: 2"),
                QStringLiteral("Local: Portaria"), QStringLiteral("Nome: Xavier Nº de acessos: 1"),
                pagina } },
        { "one visitor", escolha(Visitante, { 6 }, TipoRelatorio::Sintetico),
            { QStringLiteral("Portaris - Relatório sintético de acessos de visitantes"), periodo,
                QStringLiteral("Local: Garagem"), QStringLiteral("Nome: Vera Nº de acessos: 1"),
                pagina } },
        { "analytic, one employee", escolha(Funcionario, { 1 }, TipoRelatorio::Analitico),
            { analitico, periodo, QStringLiteral("Local: Garagem"),
                QStringLiteral("Funcionário: Ana"), QStringLiteral("Data/Hora: 10/01/2024 09:30"),
                QStringLiteral("Local: Portaria"), QStringLiteral("Funcionário: Ana"),
                QStringLiteral("Data/Hora: 10/01/2024 08:00"), QStringLiteral("Local: Portaria"),
                QStringLiteral("Funcionário: Ana"),
                QStringLiteral("Data/Hora: 10/01/2024 09:00 Função: 12"), pagina } },
        { "analytic, every employee", escolha(TodosFuncionarios, {}, TipoRelatorio::Analitico),
            { analitico, periodo, QStringLiteral("Local: Garagem"),
                QStringLiteral("Funcionário: Ana"), QStringLiteral("Data/Hora: 10/01/2024 09:30"),
                QStringLiteral("Funcionário: Bruno"), QStringLiteral("Data/Hora: 10/01/2024 08:15"),
                QStringLiteral("Local: Portaria"), QStringLiteral("Funcionário: Ana"),
                QStringLiteral("Data/Hora: 10/01/2024 08:00"), QStringLiteral("Local: Portaria"),
                QStringLiteral("Funcionário: Ana"),
                QStringLiteral("Data/Hora: 10/01/2024 09:00 Função: 12"), pagina } },
        // Every location with a record stands, the third with only an
        // employee's record under it, and so no visitor.
        { "analytic with totals, every visitor",
            escolha(TodosVisitantes, {}, TipoRelatorio::AnaliticoComTotais),
            { analitico, periodo, QStringLiteral("Local: Garagem"),
                QStringLiteral("Visitante: Vera"), QStringLiteral("Data/Hora: 10/01/2024 09:00"),
                QStringLiteral("Total dos acessos do visitante: Vera 1"),
                QStringLiteral("Total dos acessos ao local: Garagem 1"),
                QStringLiteral("Local: Portaria"), QStringLiteral("Visitante: Xavier"),
                QStringLiteral("Data/Hora: 10/01/2024 07:00"),
                QStringLiteral("Total dos acessos do visitante: Xavier 1"),
                QStringLiteral("Total dos acessos ao local: Portaria 1"),
                QStringLiteral("Local: Portaria"),
                QStringLiteral("Total dos acessos ao local: Portaria 0"), pagina } },
    };
    // The lines are joined into one string, so that a failure prints both pages as readable text
    // with the differing line in view.
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(rodar(ContagemPorLocal::Pedido(c.escolha)).join(u'\n').toStdString(),
            c.linhas.join(u'\n').toStdString());
    }
    // Checked once after all cases: a report that opens must not put up a message as well.
    EXPECT_TRUE(caixa->pedidos.isEmpty());
}

// One location chosen: every level takes only its records; nothing found
// gives the dialog's message under its title.
TEST_P(ContagemRelatorio, OneLocationLimitsEveryLevelAndNothingFoundIsSaid)
{
    using namespace ContagemPorLocal;
    // Location 3 is one of the two named Portaria. Only Ana's 09:00 record carries that code, so
    // her count is 1 here against 2 with every location, and her record at Garagem is gone too.
    Escolha e = escolha(TodosFuncionarios, {}, TipoRelatorio::Sintetico);
    e.todosLocais = false;
    e.local = 3;
    EXPECT_EQ(rodar(ContagemPorLocal::Pedido(e)).join(u'\n').toStdString(),
        QStringList(
            { QStringLiteral("Portaris - Relatório sintético de acessos"),
                QStringLiteral("Período: 10/01/2024 00:00 até 10/01/2024 10:30"),
                QStringLiteral("Empresa: Alfa"), QStringLiteral("Departamento: Compras"),
                QStringLiteral("Funcionário: Ana"),
                QStringLiteral("Local: Portaria Nº de acessos: 1"), QStringLiteral("Página: 1") })
            .join(u'\n')
            .toStdString());
    // The only record at location 4 is Carla's at 10:30:30. The employee counts stop at 10:30:00,
    // so the location has a record within the chosen period and the report is still empty.
    e.local = 4;
    EXPECT_EQ(rodar(ContagemPorLocal::Pedido(e)),
        (QStringList {
            QStringLiteral("not shown"), QStringLiteral("Nenhum registro encontrado!") }));
    // One message after two runs shows that the first run gave none. The size is asserted because
    // taking the first element of an empty list is not allowed.
    ASSERT_EQ(caixa->pedidos.size(), 1);
    EXPECT_EQ(caixa->pedidos.first().titulo, QStringLiteral("Relatório Estatístico de Acessos"));
    EXPECT_EQ(caixa->pedidos.first().botoes, 64);
}

// The rows with several faults at once fix the order of the checks. The first has no location, no
// key and an end before its start, and the location is what gets refused; giving the location
// leaves the missing key, and giving the key leaves the period.
TEST_P(ContagemRelatorio, OkChecksTheLocationThenTheSelectionThenThePeriod)
{
    using namespace ContagemPorLocal;
    struct Caso
    {
        bool todos;
        std::optional<qint32> local;
        int tipo;
        QList<qint32> chaves;
        int minutosFim; // the end, from the start
        Recusa recusa;
        qint32 texto;
    };
    // The rows also mark the limits of each check. All locations stand in for a single one, the
    // two "every" kinds need no key, and an end equal to the start is accepted, while one minute
    // less is refused.
    const Caso casos[] = {
        { false, {}, Funcionario, {}, -1, Recusa::SemLocal, 4427 },
        { true, {}, Funcionario, {}, -1, Recusa::SemRegistro, 4428 },
        { false, 2, Visitante, {}, 0, Recusa::SemRegistro, 4428 },
        { false, 2, Empresa, { 1 }, -1, Recusa::PeriodoInvalido, 4429 },
        { true, {}, TodosFuncionarios, {}, -1, Recusa::PeriodoInvalido, 4429 },
        { true, {}, TodosVisitantes, {}, 0, Recusa::Nenhuma, 0 },
        { false, 1, Departamento, { 10 }, 0, Recusa::Nenhuma, 0 },
    };
    for (const Caso &c : casos) {
        // The choice is built anew for each case, then its location and end are overwritten. With
        // -1 minutes the end falls on 23:59 of the day before.
        Escolha e = escolha(c.tipo, c.chaves, TipoRelatorio::Sintetico);
        e.todosLocais = c.todos;
        e.local = c.local;
        e.fim = e.inicio.addSecs(60 * c.minutosFim);
        // The refusal and its text number are checked apart, so a right refusal with the wrong
        // text still fails. An accepted choice has the text number 0.
        EXPECT_EQ(Conferir(e), c.recusa) << c.tipo;
        EXPECT_EQ(TextoRecusa(c.recusa), c.texto);
    }
}

// The person's words of the analytic layouts, and the function text.
TEST_P(ContagemRelatorio, AnalyticLabelsFollowThePersonKind)
{
    using namespace ContagemPorLocal;
    // The layout with totals is used because it carries the most person labels: the name line and
    // the person's total both have to say visitor.
    const PedidoRelatorio p
        = Pedido(escolha(TodosVisitantes, {}, TipoRelatorio::AnaliticoComTotais));
    // Each label is flattened to section, control and text in one string, so a right text placed
    // on the wrong control also fails the comparison.
    QStringList rotulos;
    for (const auto &r : p.rotulos)
        rotulos << r.secao + u'.' + r.controle + u'=' + r.texto;
    // The first two labels are passed over; what is compared is the person's words and the
    // location's total, in the order the request holds them.
    EXPECT_EQ(rotulos.mid(2),
        (QStringList { QStringLiteral("Section8.lblPessoa=Visitante:"),
            QStringLiteral("Section9.Label5=Total dos acessos do visitante:"),
            QStringLiteral("Section7.Label6=Total dos acessos ao local:") }));
    // An employee's request carries two labels and none for the person, so the layout's own word
    // stands. A visitor's request adds one, and it comes last.
    EXPECT_EQ(Pedido(escolha(TodosFuncionarios, {}, TipoRelatorio::Analitico)).rotulos.size(), 2);
    EXPECT_EQ(Pedido(escolha(Visitante, { 5 }, TipoRelatorio::Analitico)).rotulos.last().texto,
        QStringLiteral("Visitante:"));

    const QString funcao = QStringLiteral("Função:");
    // Type 112 gives the label and its last two digits, 12. The types in the loop give empty text,
    // among them 110, which shows that a leading 1 alone is not enough.
    EXPECT_EQ(RelatoriosContagem::Funcao(112, funcao).toString(), QStringLiteral("Função: 12"));
    for (int tipo : { 10, 110, 11, 211 })
        EXPECT_EQ(RelatoriosContagem::Funcao(tipo, funcao).toString(), QString()) << tipo;
    // A null type stays null. The loop above could not show this, since an empty and a null string
    // compare equal.
    EXPECT_TRUE(RelatoriosContagem::Funcao(QVariant(), funcao).isNull());
}

QStringList textos(const ListaComTodos &lista)
{
    QStringList t;
    for (int i = 0; i < lista.Quantidade(); ++i)
        t << lista.Item(i).texto;
    return t;
}

// The dialog without a menu entry: its lists load, the companies' ticks
// reload the departments and empty the employees, the departments' ticks
// reload the employees.
TEST_P(ContagemRelatorio, TheUnlistedDialogsListsLoadAndCascade)
{
    ContagemAcessos c(conexao());
    ASSERT_TRUE(c.Carregar().ok());
    // Portaria stands twice, since the list has one entry for each location code. Only the counts
    // bring the two together by name.
    EXPECT_EQ(textos(c.lista(ContagemAcessos::Locais)),
        (QStringList { QStringLiteral("Todas"), QStringLiteral("Garagem"),
            QStringLiteral("Portaria"), QStringLiteral("Portaria"),
            QStringLiteral("Refeitório") }));
    EXPECT_EQ(textos(c.lista(ContagemAcessos::Empresas)),
        (QStringList { QStringLiteral("Todas"), QStringLiteral("Alfa"), QStringLiteral("Beta") }));
    EXPECT_EQ(textos(c.lista(ContagemAcessos::Visitantes)),
        (QStringList { QStringLiteral("Todas"), QStringLiteral("Vera"), QStringLiteral("Vera"),
            QStringLiteral("Xavier") }));
    // The departments stay empty until a company is ticked and the change is reported.
    EXPECT_EQ(c.lista(ContagemAcessos::Departamentos).Quantidade(), 0);

    // The reference is used again after two reloads further down. It names the dialog's own list,
    // so the ticks set through it are the ones the dialog reads.
    ListaComTodos &empresas = c.lista(ContagemAcessos::Empresas);
    // Index 0 is "all", so index 1 is Alfa. The entry is made current before it is ticked, and the
    // reload is a separate call after the tick.
    empresas.DefinirAtual(1);
    ASSERT_TRUE(empresas.Marcar(1, true));
    ASSERT_TRUE(c.EmpresasMudaram().ok());
    EXPECT_EQ(textos(c.lista(ContagemAcessos::Departamentos)),
        (QStringList { QStringLiteral("Todos"), QStringLiteral("Compras - Alfa"),
            QStringLiteral("Vendas - Alfa") }));
    ListaComTodos &departamentos = c.lista(ContagemAcessos::Departamentos);
    // Index 2 is Vendas, so the employees must come down to Bruno alone; Ana belongs to the same
    // company but to Compras.
    departamentos.DefinirAtual(2);
    ASSERT_TRUE(departamentos.Marcar(2, true));
    ASSERT_TRUE(c.DepartamentosMudaram().ok());
    EXPECT_EQ(textos(c.lista(ContagemAcessos::Funcionarios)),
        (QStringList { QStringLiteral("Todos"), QStringLiteral("Bruno") }));

    // "All" of the companies: every department of every company, nothing
    // ticked, and no employee.
    empresas.DefinirAtual(0);
    ASSERT_TRUE(empresas.Marcar(0, true));
    ASSERT_TRUE(c.EmpresasMudaram().ok());
    // The departments are ordered by company and then by name: Obras comes last under Beta, where
    // an order by name alone would put it between Compras and Vendas.
    EXPECT_EQ(textos(c.lista(ContagemAcessos::Departamentos)),
        (QStringList { QStringLiteral("Todos"), QStringLiteral("Compras - Alfa"),
            QStringLiteral("Vendas - Alfa"), QStringLiteral("Obras - Beta") }));
    // `Contagem` gives the ticked entries and `Quantidade` the entries held. The tick set on
    // Vendas earlier must not survive the reload.
    EXPECT_EQ(c.lista(ContagemAcessos::Departamentos).Contagem(), 0);
    EXPECT_EQ(c.lista(ContagemAcessos::Funcionarios).Quantidade(), 0);
}

// Which report the ticks choose, what it shows, and the checks of OK.
TEST_P(ContagemRelatorio, TheUnlistedDialogChoosesItsReportByTheTicks)
{
    // One dialog and one choice are carried through the whole test, and each step adds to the
    // ticks of the step before. The order of the blocks therefore matters: moving one changes what
    // the next reports show.
    ContagemAcessos c(conexao());
    ASSERT_TRUE(c.Carregar().ok());
    // Turns the tick of an entry over, so a second call on the same entry takes it off again. The
    // assertion inside leaves only the lambda, so the test goes on after a failed tick.
    const auto marcar = [&](ContagemAcessos::Lista l, int k) {
        c.lista(l).DefinirAtual(k);
        ASSERT_TRUE(c.lista(l).Marcar(k, !c.lista(l).Marcada(k)));
    };
    ContagemAcessos::Escolha e { dia10(0, 0), dia10(10, 30, 59), false, false };
    // Nothing is ticked yet, and of all that is missing the location is named first.
    EXPECT_EQ(c.Conferir(e), ContagemAcessos::Recusa::SemLocal);
    marcar(ContagemAcessos::Locais, 0);
    marcar(ContagemAcessos::Empresas, 1);
    // Has to come before a department is ticked, since this call fills the departments' list.
    ASSERT_TRUE(c.EmpresasMudaram().ok());
    const QString sintetico = QStringLiteral("Portaris - Relatório sintético de acessos");
    const QString periodo = QStringLiteral("Período: 10/01/2024 00:00 até 10/01/2024 10:30");
    const QString pagina = QStringLiteral("Página: 1");
    // No department: the company counts.
    EXPECT_EQ(rodar(c.Pedido(e)),
        (QStringList { sintetico, periodo, QStringLiteral("Empresa: Alfa"),
            QStringLiteral("Local: Garagem Nº de acessos: 3"),
            QStringLiteral("Local: Portaria Nº de acessos: 2"), pagina }));
    // A department, no employee: the department counts.
    marcar(ContagemAcessos::Departamentos, 1);
    // Fills the employees from the ticked department, Compras, so the first entry after "all" is
    // Ana.
    ASSERT_TRUE(c.DepartamentosMudaram().ok());
    EXPECT_EQ(rodar(c.Pedido(e)),
        (QStringList { sintetico, periodo, QStringLiteral("Empresa: Alfa"),
            QStringLiteral("Departamento: Compras"),
            QStringLiteral("Local: Garagem Nº de acessos: 1"),
            QStringLiteral("Local: Portaria Nº de acessos: 2"), pagina }));
    // The same ticks that gave the department counts are refused for the analytic report, which
    // needs a person and has no form for a department or a company.
    e.analitico = true;
    EXPECT_EQ(c.Conferir(e), ContagemAcessos::Recusa::SemFuncionario);
    marcar(ContagemAcessos::Funcionarios, 1);
    EXPECT_EQ(c.Conferir(e), ContagemAcessos::Recusa::Nenhuma);
    // Back to the counts, now with an employee ticked as well: the report goes down to the level
    // of the person, with the same numbers, since Ana is the only employee of Compras.
    e.analitico = false;
    EXPECT_EQ(rodar(c.Pedido(e)),
        (QStringList { sintetico, periodo, QStringLiteral("Empresa: Alfa"),
            QStringLiteral("Departamento: Compras"), QStringLiteral("Funcionário: Ana"),
            QStringLiteral("Local: Garagem Nº de acessos: 1"),
            QStringLiteral("Local: Portaria Nº de acessos: 2"), pagina }));

    // Visitors: the employees' ticks play no part.
    e.visitantes = true;
    EXPECT_EQ(c.Conferir(e), ContagemAcessos::Recusa::SemVisitante);
    // The first entry after "all" is the Vera with code 5, as her record at 09:00 shows in the
    // page below.
    marcar(ContagemAcessos::Visitantes, 1);
    e.analitico = true;
    const PedidoRelatorio analitico = c.Pedido(e);
    EXPECT_EQ(analitico.rotulos.last().texto, QStringLiteral("Visitante:"));
    EXPECT_EQ(rodar(analitico).mid(2),
        (QStringList { QStringLiteral("Local: Garagem"), QStringLiteral("Visitante: Vera"),
            QStringLiteral("Data/Hora: 10/01/2024 09:00"), pagina }));
    // The other Vera's record in the last minute counts to the second;
    // nothing before the start.
    e.analitico = false;
    // This entry is already ticked, so the call takes the tick off. The next one ticks the other
    // Vera and leaves her alone in the choice.
    marcar(ContagemAcessos::Visitantes, 1);
    marcar(ContagemAcessos::Visitantes, 2);
    e.inicio = dia10(9, 1);
    EXPECT_EQ(rodar(c.Pedido(e)).mid(2),
        (QStringList { QStringLiteral("Local: Garagem"),
            QStringLiteral("Nome: Vera Nº de acessos: 1"), pagina }));
    // The remaining Vera's one record is at 10:30:30, so an end of 09:30 leaves nothing to count.
    e.fim = dia10(9, 30);
    EXPECT_EQ(rodar(c.Pedido(e)),
        (QStringList {
            QStringLiteral("not shown"), QStringLiteral("Nenhum registro encontrado!") }));
    EXPECT_EQ(caixa->pedidos.last().titulo, QStringLiteral("Relatório Sintético de Acessos"));

    // The end is set one minute before the start, which is refused; the same moment for both, set
    // below, passes.
    e.fim = e.inicio.addSecs(-60);
    EXPECT_EQ(c.Conferir(e), ContagemAcessos::Recusa::PeriodoInvalido);
    EXPECT_EQ(ContagemAcessos::TextoRecusa(c.Conferir(e)), QStringLiteral("Período inválido!"));
    e.fim = e.inicio;
    EXPECT_EQ(c.Conferir(e), ContagemAcessos::Recusa::Nenhuma);
}

// The runner program builds the request of the dialog from the same
// choices: its PDF reads as the dialog's run, for each layout, and a layout
// asked for by name refuses choices that show another.
TEST_P(ContagemRelatorio, TheRunnerWritesWhatTheDialogShows)
{
    using namespace ContagemPorLocal;
    // The period goes in as text with its seconds. They are needed: with 10:30:00 as the end, the
    // reports that count to the second would lose the records of the last minute.
    const QStringList periodo { u"--param"_qs, u"inicio=2024-01-10 00:00:00"_qs, u"--param"_qs,
        u"fim=2024-01-10 10:30:59"_qs };
    // Builds a command line from a report name, a selection type, its keys and a kind. Empty keys
    // leave the parameter out altogether instead of passing an empty one.
    const auto argumentos
        = [&](const char *relatorio, const char *tipo, const char *chaves, const char *kind) {
              QStringList a { u"--report"_qs, QString::fromUtf8(relatorio), u"--param"_qs,
                  u"local=todos"_qs, u"--param"_qs, u"tipo="_qs + QString::fromUtf8(tipo),
                  u"--param"_qs, u"relatorio="_qs + QString::fromUtf8(kind) };
              if (*chaves)
                  a << u"--param"_qs << u"chaves="_qs + QString::fromUtf8(chaves);
              return a + periodo;
          };
    // Each row holds one choice in both its forms, the runner's arguments and the dialog's
    // structure. Six rows name the layout that their choice leads to; the last names the dialog,
    // and the layout follows from the choice.
    const struct
    {
        QStringList argumentos;
        Escolha escolha;
    } casos[] = {
        { argumentos("rptNumeroAcessosFuncionario", "4", "", "sintetico"),
            escolha(TodosFuncionarios, {}, TipoRelatorio::Sintetico) },
        { argumentos("rptNumeroAcessos", "1", "11,10", "sintetico"),
            escolha(Departamento, { 11, 10 }, TipoRelatorio::Sintetico) },
        { argumentos("rptNumeroAcessosEmpresa", "2", "1,2", "sintetico"),
            escolha(Empresa, { 1, 2 }, TipoRelatorio::Sintetico) },
        { argumentos("rptNumeroAcessosVisitantes", "5", "", "sintetico"),
            escolha(TodosVisitantes, {}, TipoRelatorio::Sintetico) },
        { argumentos("rptAcessosAnaliticoFuncionario", "0", "1", "analitico"),
            escolha(Funcionario, { 1 }, TipoRelatorio::Analitico) },
        { argumentos("rptAcessosAnaliticoFuncionarioComTotais", "5", "", "totais"),
            escolha(TodosVisitantes, {}, TipoRelatorio::AnaliticoComTotais) },
        { argumentos("tolRelNumero", "3", "6", "sintetico"),
            escolha(Visitante, { 6 }, TipoRelatorio::Sintetico) },
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.argumentos.join(u' ').toStdString());
        const QStringList dialogo = rodar(ContagemPorLocal::Pedido(c.escolha));
        // Guards the comparison: if the dialog's run opened nothing, equal results on both sides
        // would prove little.
        EXPECT_NE(dialogo.value(0), u"not shown"_qs);
        // The runner gets the same fixed clock as the dialog's run, so that a difference between
        // the pages cannot come from the time of the run.
        EXPECT_EQ(
            relatorioDaFerramenta(m_banco->parametros(), pasta.path(), c.argumentos, dia10(10, 31))
                .join(u'\n')
                .toStdString(),
            dialogo.join(u'\n').toStdString());
    }
    // Choices the dialog refuses, and a layout these choices do not show.
    QString erros;
    // Type 0 asks for chosen employees and no key is given. The runner ends with code 2 and says
    // what the dialog would say.
    EXPECT_EQ(rodarFerramentaRelatorio(m_banco->parametros(),
                  argumentos("tolRelNumero", "0", "", "sintetico")
                      + QStringList { u"--pdf"_qs, pasta.filePath(u"x.pdf"_qs) },
                  &erros),
        2);
    EXPECT_TRUE(erros.contains(
        modInternacional::CarregarTexto(ContagemPorLocal::TextoRecusa(Recusa::SemRegistro))))
        << erros.toStdString();
    // Type 4 leads to the employees' layout while the companies' one is asked for. The error has
    // to name the layout that these choices do show.
    EXPECT_EQ(rodarFerramentaRelatorio(m_banco->parametros(),
                  argumentos("rptNumeroAcessosEmpresa", "4", "", "sintetico")
                      + QStringList { u"--pdf"_qs, pasta.filePath(u"x.pdf"_qs) },
                  &erros),
        2);
    EXPECT_TRUE(erros.contains(u"rptNumeroAcessosFuncionario"_qs)) << erros.toStdString();
    // A choice the report does not take is not ignored.
    EXPECT_EQ(rodarFerramentaRelatorio(m_banco->parametros(),
                  argumentos("tolRelNumero", "4", "", "sintetico")
                      + QStringList { u"--param"_qs, u"locais=1"_qs, u"--pdf"_qs,
                          pasta.filePath(u"x.pdf"_qs) },
                  &erros),
        2);
    EXPECT_TRUE(erros.contains(u"takes no --param locais"_qs)) << erros.toStdString();
    // The three refused runs were all given this path, so one check covers them: a refusal comes
    // before any PDF is written.
    EXPECT_FALSE(QFile::exists(pasta.filePath(u"x.pdf"_qs)));
}

// The dialog no menu opens, from the command line: its lists ticked by the
// records' codes give the request its ticks give.
TEST_P(ContagemRelatorio, TheRunnerTicksTheUnlistedDialogsListsByTheirCodes)
{
    // Ticks an entry by the record's code, or the "all" entry for a negative code. The search for
    // a code starts at index 1, so the key of the "all" entry cannot match by chance. If the code
    // is not in the list, the test fails here with its number instead of running with too few
    // ticks.
    const auto marcar = [](ContagemAcessos &c, ContagemAcessos::Lista l, qint32 chave) {
        ListaComTodos &lista = c.lista(l);
        for (int i = chave < 0 ? 0 : 1; i < lista.Quantidade(); ++i) {
            if (chave < 0 || lista.Item(i).chave == chave) {
                lista.DefinirAtual(i);
                ASSERT_TRUE(lista.Marcar(i, true));
                return;
            }
        }
        ADD_FAILURE() << "no entry " << chave;
    };
    const QStringList periodo { u"--param"_qs, u"inicio=2024-01-10 00:00:00"_qs, u"--param"_qs,
        u"fim=2024-01-10 10:30:59"_qs };
    const ContagemAcessos::Escolha funcionarios { dia10(0, 0), dia10(10, 30, 59), false, false };
    const ContagemAcessos::Escolha visitantes { dia10(0, 0), dia10(10, 30, 59), true, true };
    // -1: the list's "all" entry.
    const struct
    {
        QStringList params;
        ContagemAcessos::Escolha escolha;
        // Zero leaves that list unticked. None of the seeded records has the code 0, so it cannot
        // be taken for one.
        qint32 empresa, departamento, funcionario, visitante;
    } casos[] = {
        { { u"locais=todos"_qs, u"empresas=1"_qs }, funcionarios, 1, 0, 0, 0 },
        { { u"locais=todos"_qs, u"empresas=1"_qs, u"departamentos=11"_qs, u"funcionarios=1"_qs },
            funcionarios, 1, 11, 1, 0 },
        { { u"locais=todos"_qs, u"visitantes=todos"_qs, u"pessoas=visitantes"_qs,
              u"relatorio=analitico"_qs },
            visitantes, 0, 0, 0, -1 },
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.params.join(u' ').toStdString());
        // A new dialog for each case, so that no tick stays from the case before.
        ContagemAcessos dialogo(conexao());
        ASSERT_TRUE(dialogo.Carregar().ok());
        marcar(dialogo, ContagemAcessos::Locais, -1);
        if (c.empresa)
            marcar(dialogo, ContagemAcessos::Empresas, c.empresa);
        // Both reloads run even when nothing was ticked, and in this order: the departments exist
        // only after the first, and the employees only after the second.
        ASSERT_TRUE(dialogo.EmpresasMudaram().ok());
        if (c.departamento)
            marcar(dialogo, ContagemAcessos::Departamentos, c.departamento);
        ASSERT_TRUE(dialogo.DepartamentosMudaram().ok());
        if (c.funcionario)
            marcar(dialogo, ContagemAcessos::Funcionarios, c.funcionario);
        if (c.visitante)
            marcar(dialogo, ContagemAcessos::Visitantes, c.visitante);
        // Fatal, since a request built from a refused choice would make the comparison below
        // meaningless.
        ASSERT_EQ(dialogo.Conferir(c.escolha), ContagemAcessos::Recusa::Nenhuma);
        const QStringList esperado = rodar(dialogo.Pedido(c.escolha));
        EXPECT_NE(esperado.value(0), u"not shown"_qs);
        QStringList argumentos { u"--report"_qs, u"frmSelContagemAcessos"_qs };
        for (const QString &p : c.params)
            argumentos << u"--param"_qs << p;
        // The named dialog stands in place of a layout. The runner must find from the ticks alone
        // which report to write, as the dialog does.
        EXPECT_EQ(relatorioDaFerramenta(
                      m_banco->parametros(), pasta.path(), argumentos + periodo, dia10(10, 31))
                      .join(u'\n')
                      .toStdString(),
            esperado.join(u'\n').toStdString());
    }
}

// The test bodies above take the engine as a parameter and run only through this instantiation,
// once for each engine.
PORTARIS_AMBOS_MOTORES(ContagemRelatorio);

} // namespace
} // namespace teste
