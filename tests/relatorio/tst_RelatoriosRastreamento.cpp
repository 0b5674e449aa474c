// The tracking reports on both engines, through the run sequence into a
// PDF read back: which persons, under which company and department, which
// records in which order, the label of a record without a location, and
// the period's bounds.

#include "AmbienteRelatorios.h"
#include "FerramentaRelatorio.h"

#include <RelatoriosRastreamento.h>

using namespace platform::relatorio;
using RelatoriosRastreamento::Alvo;
using RelatoriosRastreamento::Escolha;
using RelatoriosRastreamento::Recusa;

namespace teste {
namespace {

// Every moment built here falls in January 2024, so the cases name only the day and the time of
// day.
QDateTime dt(int dia, int hora, int minuto, int segundo = 0)
{
    return QDateTime(QDate(2024, 1, dia), QTime(hora, minuto, segundo));
}

class RastreamentoRelatorio : public TesteRelatorio
{
protected:
    // The base SetUp may skip the test or fail it fatally, and either one ends only the base
    // function. Without the check below, fixture() would then go on inserting into a database that
    // may not be there.
    void SetUp() override
    {
        TesteRelatorio::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        fixture();
    }

    // Writes the person in two steps: a row in Pessoas, then one with the same COD_PESSOA in
    // tabela. The Tipo of 0 is the same for employees and visitors, so in this fixture only tabela
    // tells the two apart.
    void pessoa(int cod, const QString &tabela, const QString &nome, const QVariant &departamento,
        const QString &matricula = {})
    {
        inserir(QStringLiteral("Pessoas"),
            { { QStringLiteral("COD_PESSOA"), cod }, { QStringLiteral("Tipo"), 0 } });
        QVariantMap c { { QStringLiteral("COD_PESSOA"), cod }, { QStringLiteral("Nome"), nome } };
        // Only an employee's row takes the department and the registration. A visitor's call may
        // leave both empty, as Vera's does, because they are then never put into the insert.
        if (tabela == QStringLiteral("Funcionarios")) {
            c.insert(QStringLiteral("COD_DEPARTAMENTO"), departamento);
            c.insert(QStringLiteral("Matricula"), matricula);
        }
        inserir(tabela, c);
    }
    // The location is taken as it comes, so a record may name one that LocaisDeAcesso does not
    // hold. Ordem is given apart from the time, which lets two records share a second and still
    // have an order.
    void registro(int pessoa, const QVariant &local, const QDateTime &quando, int ordem)
    {
        inserir(QStringLiteral("Bilhetes"),
            { { QStringLiteral("COD_PESSOA"), pessoa }, { QStringLiteral("COD_LOCAL"), local },
                { QStringLiteral("Tipo"), 1 }, { QStringLiteral("NumZarvo"), 3 },
                { QStringLiteral("DataHora"), quando }, { QStringLiteral("Ordem"), ordem } });
    }

    // Companies Alfa (departments Compras, Vendas) and Beta (Obras);
    // employees Ana (Compras), Bruno (Vendas), Carla (Obras), Davi without a
    // department; visitor Vera; locations Garagem and Portaria; location 99
    // is not registered.
    void fixture()
    {
        // The same number that registro writes as NumZarvo in each record.
        zarvo(3);
        exec(QStringLiteral("INSERT INTO Empresas (COD_EMPRESA, Descricao) VALUES (1, 'Alfa'), "
                            "(2, 'Beta')"));
        // The keys run against the names on purpose of the ordering checks: Vendas is 10 and
        // Compras 11. The report by company expects Ana of Compras before Bruno of Vendas, so
        // ordering by the department's key would fail there.
        exec(QStringLiteral("INSERT INTO Departamentos (COD_DEPARTAMENTO, COD_EMPRESA, Descricao) "
                            "VALUES (10, 1, 'Vendas'), (11, 1, 'Compras'), (20, 2, 'Obras')"));
        // The two booleans are bound as values, so the SQL text that both engines read holds no
        // boolean literal.
        exec(QStringLiteral("INSERT INTO LocaisDeAcesso (COD_LOCAL, Descricao, SolicitarSenha) "
                            "VALUES (1, 'Garagem', ?), (2, 'Portaria', ?)"),
            { false, false });
        const QString f = QStringLiteral("Funcionarios");
        pessoa(1, f, QStringLiteral("Ana"), 11, QStringLiteral("A1"));
        pessoa(2, f, QStringLiteral("Bruno"), 10, QStringLiteral("B2"));
        pessoa(3, f, QStringLiteral("Carla"), 20, QStringLiteral("C3"));
        // A null that still carries the type int, unlike the empty value given for Vera, which
        // pessoa does not write at all.
        pessoa(4, f, QStringLiteral("Davi"), QVariant(QMetaType::fromType<int>()),
            QStringLiteral("D4"));
        pessoa(5, QStringLiteral("Visitantes"), QStringLiteral("Vera"), {});
        // Two records of one second, told apart by Ordem.
        registro(1, 1, dt(10, 8, 0, 30), 7);
        // Inserted after the record with Ordem 7 but carrying 6, so the report must print Portaria
        // before Garagem. Insertion order, or the order of the location keys, would print them the
        // other way round.
        registro(1, 2, dt(10, 8, 0, 30), 6);
        registro(1, 99, dt(10, 9, 15), 8);
        registro(1, 1, dt(11, 8, 0), 20); // after the period
        // One second before 08:00, expected on the page as 07:59: the seconds are cut off, not
        // rounded up.
        registro(2, 2, dt(10, 7, 59, 59), 5);
        // One second before the period's midnight start, so a lower bound compared only by the
        // minute or loosened by a second would let it in.
        registro(2, 1, dt(9, 23, 59, 59), 4); // before it
        // 30 seconds into the period's last minute.
        registro(3, 1, dt(10, 12, 30, 30), 9);
        registro(4, 2, dt(10, 10, 0), 10);
        registro(5, 99, dt(10, 11, 0), 11);
    }

    // The period as the dialogs default it at 12:30 of the 10th: from
    // midnight to this minute with 59 seconds.
    static Escolha escolha(Alvo alvo, bool todos, int tipo, QList<qint32> chaves)
    {
        // The meaning of tipo shows in the cases: 0 takes the keys as persons, 1 as departments, 2
        // as companies. The 59 seconds make the last minute whole: Carla's record of 12:30:30 is
        // inside, while a bound of 12:30:00 would lose it.
        return { alvo, todos, tipo, std::move(chaves), dt(10, 0, 0), dt(10, 12, 30, 59) };
    }

    // limite: the bytes past which the records go on in a temporary file
    // (1: after every record); -1 the report's own.
    QStringList rodar(const Escolha &e, qint64 limite = -1)
    {
        PortarisData dados(conexao());
        PreviasGravadas tela;
        PedidoRelatorio pedido = RelatoriosRastreamento::Pedido(e);
        // Only the last level gets the limit, and last() needs a list that is not empty, so the
        // request must come with at least one level. A limit of 0 is applied as well; only a
        // negative one leaves the request as it was built.
        if (limite >= 0)
            pedido.comando.niveis.last().limiteNaMemoria = limite;
        // The current moment is passed in, not read from the clock, so the pages do not depend on
        // the day of the run. TheRunnerWritesWhatTheDialogShows hands the same 12:31 to the
        // program it compares with.
        const auto desfecho = ExecutarRelatorio(dados, pedido, tela, dt(10, 12, 31));
        return mostrado(desfecho, tela);
    }
};

// Each case is run twice against the same expected lines, first with the report's own memory limit
// and then with a limit of one byte, so the way through the temporary file must keep the order
// too. The expected pages are put together from one block of lines per person.
TEST_P(RastreamentoRelatorio, ListsTheChosenPersonsRecordsInOrderUnderTheirHeadings)
{
    const QString fora = QStringLiteral("(fora da área de controle de acesso)");
    // Cells standing on one line of the page are read back as one text with a space between them,
    // so the two column headings form a single line.
    const QString colunas = QStringLiteral("Data/Hora Local");
    const QString periodo = QStringLiteral("Período: 10/01/2024 00:00 até 10/01/2024 12:30");
    const QString tituloF = QStringLiteral("Portaris - Relatório de rastreamento");
    // Both records of 08:00:30 print as 08:00, so the order of the two locations is the only
    // visible sign that Ordem was followed.
    const QStringList ana = { QStringLiteral("Nome: Ana Matrícula: A1"), colunas,
        QStringLiteral("10/01/2024 08:00 Portaria"), QStringLiteral("10/01/2024 08:00 Garagem"),
        QStringLiteral("10/01/2024 09:15 ") + fora };
    // Only the heading lines: the cases add his record's line after this block.
    const QStringList bruno = { QStringLiteral("Nome: Bruno Matrícula: B2"), colunas };
    const QStringList carla = { QStringLiteral("Nome: Carla Matrícula: C3"), colunas,
        QStringLiteral("10/01/2024 12:30 Garagem") };
    const QStringList davi = { QStringLiteral("Nome: Davi Matrícula: D4"), colunas,
        QStringLiteral("10/01/2024 10:00 Portaria") };
    const QString pagina = QStringLiteral("Página: 1");
    struct Caso
    {
        const char *nome;
        Escolha escolha;
        QStringList linhas;
    };
    const Caso casos[] = {
        // Chosen in another order: listed by name; Bruno has no record in
        // the period (07:59:59 of the 10th is in it).
        { "employees", escolha(Alvo::Funcionario, false, 0, { 2, 1 }),
            QStringList { tituloF, periodo } + ana + bruno
                + QStringList { QStringLiteral("10/01/2024 07:59 Portaria"), pagina } },
        { "a company", escolha(Alvo::Funcionario, false, 2, { 1 }),
            QStringList { tituloF, periodo } + ana + bruno
                + QStringList { QStringLiteral("10/01/2024 07:59 Portaria"), pagina } },
        // Vera is a visitor: neither she nor her record is in an employees'
        // report, though her key was asked for.
        { "a visitor's key among employees", escolha(Alvo::Funcionario, false, 0, { 5, 3 }),
            QStringList { tituloF, periodo } + carla + QStringList { pagina } },
        { "a department", escolha(Alvo::Funcionario, false, 1, { 20 }),
            QStringList { tituloF, periodo } + carla + QStringList { pagina } },
        // Every employee, the one without a department too; the chosen keys
        // are not read.
        { "all", escolha(Alvo::Funcionario, true, 0, { 2 }),
            QStringList { tituloF, periodo } + ana + bruno
                + QStringList { QStringLiteral("10/01/2024 07:59 Portaria") } + carla + davi
                + QStringList { pagina } },
        { "visitor", escolha(Alvo::Visitante, false, 0, { 5 }),
            { QStringLiteral("Portaris - Relatório de rastreamento de visitantes"), periodo,
                QStringLiteral("Nome: Vera"), colunas, QStringLiteral("10/01/2024 11:00 ") + fora,
                pagina } },
        // Nobody to list: the report's page without groups, no message.
        { "a department without employees", escolha(Alvo::Funcionario, false, 1, { 30 }),
            { tituloF, periodo, pagina } },
        { "an employee gone meanwhile", escolha(Alvo::Funcionario, false, 0, { 77 }),
            { tituloF, periodo, pagina } },
        { "a visitor gone meanwhile", escolha(Alvo::Visitante, false, 0, { 77 }),
            { QStringLiteral("Portaris - Relatório de rastreamento de visitantes"), periodo,
                pagina } },
    };
    // Department 30 really exists and has no employees, so its case differs from the ones with key
    // 77, which belongs to nobody. It must be in the table before the loop below runs the reports.
    exec(QStringLiteral("INSERT INTO Departamentos (COD_DEPARTAMENTO, COD_EMPRESA, Descricao) "
                        "VALUES (30, 2, 'Vazio')"));
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // The lines are joined into one text on each side, so a missing or moved line shows next
        // to its neighbours when the comparison fails.
        EXPECT_EQ(rodar(c.escolha).join(u'\n').toStdString(), c.linhas.join(u'\n').toStdString());
        // The records put in order through a temporary file print the same.
        EXPECT_EQ(rodar(c.escolha, 1).join(u'\n').toStdString(), c.linhas.join(u'\n').toStdString())
            << "through a temporary file";
    }
    // Looked at once after the loop, so it covers both runs of each case: even the choices that
    // list nobody must not have raised a message.
    EXPECT_TRUE(caixa->pedidos.isEmpty());
}

// By company: company, department and name order; an employee without a
// department is in no mode; a company lists every department's employees.
TEST_P(RastreamentoRelatorio, ByCompanyGroupsUnderCompanyAndDepartment)
{
    const QString colunas = QStringLiteral("Data/Hora Local");
    // The five heading lines of one person. Company and department are printed again for each
    // person, even when the company stays the same: Bruno's block starts with "Empresa: Alfa" just
    // after Ana's did.
    const auto grupo = [&](const QString &empresa, const QString &departamento, const QString &nome,
                           const QString &matricula) {
        return QStringList { QStringLiteral("Empresa: ") + empresa,
            QStringLiteral("Departamento: ") + departamento, QStringLiteral("Nome: ") + nome,
            QStringLiteral("Matrícula: ") + matricula, colunas };
    };
    const QStringList cabecalho
        = { QStringLiteral("Portaris - Relatório de rastreamento por empresa"),
              QStringLiteral("Período: 10/01/2024 00:00 até 10/01/2024 12:30") };
    const QStringList ana = grupo(QStringLiteral("Alfa"), QStringLiteral("Compras"),
                                QStringLiteral("Ana"), QStringLiteral("A1"))
        + QStringList { QStringLiteral("10/01/2024 08:00 Portaria"),
              QStringLiteral("10/01/2024 08:00 Garagem"),
              QStringLiteral("10/01/2024 09:15 (fora da área de controle de acesso)") };
    const QStringList bruno = grupo(QStringLiteral("Alfa"), QStringLiteral("Vendas"),
                                  QStringLiteral("Bruno"), QStringLiteral("B2"))
        + QStringList { QStringLiteral("10/01/2024 07:59 Portaria") };
    // Beta comes after both departments of Alfa, so Carla closes the list.
    const QStringList carla = grupo(QStringLiteral("Beta"), QStringLiteral("Obras"),
                                  QStringLiteral("Carla"), QStringLiteral("C3"))
        + QStringList { QStringLiteral("10/01/2024 12:30 Garagem") };
    const QString pagina = QStringLiteral("Página: 1");
    struct Caso
    {
        const char *nome;
        Escolha escolha;
        QStringList linhas;
    };
    // Key 4 is Davi, who has a record at 10:00 inside the period. Only his missing department can
    // therefore keep him out of the case that asks for 4 and 3, and Carla is left alone on the
    // page.
    const Caso casos[] = {
        { "all", escolha(Alvo::FuncionarioEmpresa, true, 0, {}),
            cabecalho + ana + bruno + carla + QStringList { pagina } },
        { "a company", escolha(Alvo::FuncionarioEmpresa, false, 2, { 1 }),
            cabecalho + ana + bruno + QStringList { pagina } },
        { "Davi chosen by himself", escolha(Alvo::FuncionarioEmpresa, false, 0, { 4, 3 }),
            cabecalho + carla + QStringList { pagina } },
        { "a department without employees", escolha(Alvo::FuncionarioEmpresa, false, 1, { 30 }),
            cabecalho + QStringList { pagina } },
    };
    exec(QStringLiteral("INSERT INTO Departamentos (COD_DEPARTAMENTO, COD_EMPRESA, Descricao) "
                        "VALUES (30, 2, 'Vazio')"));
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(rodar(c.escolha).join(u'\n').toStdString(), c.linhas.join(u'\n').toStdString());
        // The records put in order through a temporary file print the same.
        EXPECT_EQ(rodar(c.escolha, 1).join(u'\n').toStdString(), c.linhas.join(u'\n').toStdString())
            << "through a temporary file";
    }
    EXPECT_TRUE(caixa->pedidos.isEmpty());
}

// The runner program takes the same choice on its command line, checked as
// the dialog checks it.
TEST_P(RastreamentoRelatorio, TheRunnerWritesTheReportAndRefusesWhatTheDialogRefuses)
{
    const QString arquivo = pasta.filePath(QStringLiteral("v.pdf"));
    // The same bounds as escolha() gives, written as text: the end needs its 59 seconds here too.
    // Both runs of the program below share them.
    const QStringList periodo { QStringLiteral("--param"),
        QStringLiteral("inicio=2024-01-10 00:00:00"), QStringLiteral("--param"),
        QStringLiteral("fim=2024-01-10 12:30:59") };
    QString erros;
    // A fatal check, because the PDF read next exists only if the program wrote it; its error text
    // is shown in case it did not.
    ASSERT_EQ(rodarFerramentaRelatorio(m_banco->parametros(),
                  QStringList { QStringLiteral("--report"),
                      QStringLiteral("tolRelRastreamentoVisitante"), QStringLiteral("--param"),
                      QStringLiteral("chaves=5"), QStringLiteral("--pdf"), arquivo }
                      + periodo,
                  &erros),
        0)
        << erros.toStdString();
    EXPECT_EQ(linhasPdf(arquivo).join(u'\n').toStdString(),
        QStringList({ QStringLiteral("Portaris - Relatório de rastreamento de visitantes"),
                        QStringLiteral("Período: 10/01/2024 00:00 até 10/01/2024 12:30"),
                        QStringLiteral("Nome: Vera"), QStringLiteral("Data/Hora Local"),
                        QStringLiteral("10/01/2024 11:00 (fora da área de controle de acesso)"),
                        QStringLiteral("Página: 1") })
            .join(u'\n')
            .toStdString());

    EXPECT_EQ(rodarFerramentaRelatorio(m_banco->parametros(),
                  QStringList { QStringLiteral("--report"), QStringLiteral("rptRastreamentoF"),
                      QStringLiteral("--pdf"), pasta.filePath(QStringLiteral("f.pdf")) }
                      + periodo,
                  &erros),
        2);
    EXPECT_TRUE(erros.contains(
        QStringLiteral("Escolha pelo menos um registro para visualizar o relatório!")))
        << erros.toStdString();
}

// The runner program builds the dialog's request from the same choices:
// the same pages, the report without groups too.
TEST_P(RastreamentoRelatorio, TheRunnerWritesWhatTheDialogShows)
{
    const struct
    {
        const char *relatorio;
        QStringList params;
        Escolha escolha;
    } casos[] = {
        { "rptRastreamentoF", { u"tipo=1"_qs, u"chaves=11,20"_qs },
            escolha(Alvo::Funcionario, false, 1, { 11, 20 }) },
        { "tolRelRastreamentoFuncionario", { u"todos=1"_qs },
            escolha(Alvo::Funcionario, true, 0, {}) },
        { "rptRastreamentoE", { u"todos=1"_qs }, escolha(Alvo::FuncionarioEmpresa, true, 0, {}) },
        { "tolRelRastreamentoFuncionarioEmpresa", { u"tipo=2"_qs, u"chaves=2"_qs },
            escolha(Alvo::FuncionarioEmpresa, false, 2, { 2 }) },
        { "rptRastreamentoV", { u"chaves=5"_qs }, escolha(Alvo::Visitante, false, 0, { 5 }) },
        { "rptRastreamentoV", { u"chaves=77"_qs }, escolha(Alvo::Visitante, false, 0, { 77 }) },
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.relatorio);
        QStringList argumentos { u"--report"_qs, QString::fromLatin1(c.relatorio), u"--param"_qs,
            u"inicio=2024-01-10 00:00:00"_qs, u"--param"_qs, u"fim=2024-01-10 12:30:59"_qs };
        // Each parameter needs its own "--param" before it; the two bounds of the period are
        // already in the list.
        for (const QString &p : c.params)
            argumentos << u"--param"_qs << p;
        const QStringList dialogo = rodar(c.escolha);
        // Two runs that both failed to show a report could still compare equal below, so that
        // outcome is ruled out first. value(0) gives an empty string on an empty list, where at(0)
        // would assert.
        EXPECT_NE(dialogo.value(0), u"not shown"_qs);
        EXPECT_EQ(
            relatorioDaFerramenta(m_banco->parametros(), pasta.path(), argumentos, dt(10, 12, 31))
                .join(u'\n')
                .toStdString(),
            dialogo.join(u'\n').toStdString());
    }
}

// Conferir finds the reason for a refusal and TextoRecusa turns it into the number of a text. The
// number also depends on whom the report is about: the same missing choice is 4019 for employees
// and 5413 for visitors, while no refusal gives 0.
TEST_P(RastreamentoRelatorio, RefusesNoChoiceAndAPeriodThatEndsBeforeItStarts)
{
    struct Caso
    {
        Escolha escolha;
        Recusa recusa;
        qint32 texto;
    };
    // A choice that is valid but for its period: after the swap it starts at 12:30:59 and ends at
    // 00:00:00 of the same day. It keeps a chosen key, so the period alone can be refused.
    Escolha invertido = escolha(Alvo::Funcionario, false, 0, { 1 });
    std::swap(invertido.inicio, invertido.fim);
    // Start and end both become 12:30:59. This is accepted, so only an end strictly before the
    // start counts as invalid.
    Escolha igual = invertido;
    igual.fim = igual.inicio;
    Escolha visitanteInvertido = invertido;
    visitanteInvertido.alvo = Alvo::Visitante;
    const Caso casos[] = {
        { escolha(Alvo::Funcionario, false, 0, {}), Recusa::NadaEscolhido, 4019 },
        { escolha(Alvo::Funcionario, true, 0, {}), Recusa::Nenhuma, 0 },
        // The visitor dialog has no "all".
        { escolha(Alvo::Visitante, true, 0, {}), Recusa::NadaEscolhido, 5413 },
        { invertido, Recusa::PeriodoInvalido, 4020 },
        { visitanteInvertido, Recusa::PeriodoInvalido, 5414 },
        { igual, Recusa::Nenhuma, 0 },
    };
    for (const Caso &c : casos) {
        EXPECT_EQ(RelatoriosRastreamento::Conferir(c.escolha), c.recusa);
        EXPECT_EQ(RelatoriosRastreamento::TextoRecusa(c.escolha.alvo, c.recusa), c.texto);
    }
}

// A TEST_P runs only for a suite that has been instantiated, so without this line none of the
// tests above would run on either engine.
PORTARIS_AMBOS_MOTORES(RastreamentoRelatorio);

} // namespace
} // namespace teste
