// The visit reports on both engines, over visits written as the visitor
// register writes them (one saved through the register itself) and access
// records written as the monitor writes them: which visits each report
// lists or counts, in which levels and order, with which entry and exit,
// the period's bounds, the sentences in the run's language, and the
// messages, through the run sequence into PDFs read back.

#include "../Client/CaixaRoteiro.h"
#include "AmbienteRelatorios.h"
#include "FerramentaRelatorio.h"

#include <CCadastroVisitantes.h>
#include <RelatoriosVisitas.h>

using namespace platform::relatorio;
namespace Visitas = RelatoriosVisitas;

namespace teste {
namespace {

// Every moment in the tests falls in January 2024; only the day and the time vary, so dia(10, 17,
// 0, 30) is 10/01/2024 17:00:30. Leaving out the seconds gives a whole minute, which matters where
// a period's bound is tested to the second.
QDateTime dia(int d, int hora, int minuto, int segundo = 0)
{
    return QDateTime(QDate(2024, 1, d), QTime(hora, minuto, segundo));
}

// The rows of a command's one level, each as the chosen fields joined by
// "|" (times as "dd/MM HH:mm:ss").
class LinhasColhidas : public ConsumidorNiveis
{
public:
    // The field names decide both what is read from a row and the order of the joined parts, so an
    // expected line must follow the order of the list given here.
    explicit LinhasColhidas(QStringList campos)
        : m_campos(std::move(campos))
    { }
    bool inicioGrupo(int, const LinhaNivel &) override { return true; }
    // A value that converts to a valid date and time is written in the one fixed form, so the same
    // expectation holds whichever way the engine hands it over. Names and counts do not convert
    // and keep their own text. A null becomes an empty part, which is why a visit without an exit
    // ends in a bare "|", as in "Eva|Bruno|10/01 11:02:00|".
    bool detalhe(int, const LinhaNivel &linha) override
    {
        QStringList l;
        for (const QString &c : m_campos) {
            const QVariant v = linha.valor(c);
            // The engines give times as times or as text.
            const QDateTime d = v.toDateTime();
            l << (d.isValid() ? d.toString(QStringLiteral("dd/MM HH:mm:ss")) : v.toString());
        }
        linhas << l.join(u'|');
        return true;
    }
    bool fimGrupo(int, const LinhaNivel &) override { return true; }
    QStringList linhas;

private:
    QStringList m_campos;
};

// Each test starts from the same visits, written by fixture() after the base has set up its
// engine. A test then checks a report in one of two ways: rodar() takes a request through the
// whole run and gives back the text of the PDF, while linhas() evaluates the command alone and
// gives its rows, where bounds and order are easier to pin down.
class VisitasRelatorio : public TesteRelatorio
{
protected:
    void SetUp() override
    {
        TesteRelatorio::SetUp();
        // A skip or a fatal failure in the base only returns from the base's own SetUp, so it has
        // to be asked for here. Without this check the fixture would go on to write into a
        // database that was not set up.
        if (IsSkipped() || HasFatalFailure())
            return;
        fixture();
    }

    // The row in Pessoas goes first and the one in Funcionarios or Visitantes takes the same code.
    // Any table name other than "Funcionarios" lands in Visitantes. The department is used for
    // employees only, the company and the document for visitors only; the arguments that don't
    // apply are ignored.
    void pessoa(int cod, const QString &tabela, const QString &nome, const QVariant &departamento,
        const QString &empresa = {}, const QString &documento = {})
    {
        exec(QStringLiteral("INSERT INTO Pessoas (COD_PESSOA, Tipo) VALUES (?, 0)"), { cod });
        if (tabela == QStringLiteral("Funcionarios")) {
            exec(QStringLiteral("INSERT INTO Funcionarios (COD_PESSOA, Nome, COD_DEPARTAMENTO) "
                                "VALUES (?, ?, ?)"),
                { cod, nome, departamento });
        } else {
            exec(QStringLiteral("INSERT INTO Visitantes (COD_PESSOA, Nome, Empresa, Documento) "
                                "VALUES (?, ?, ?, ?)"),
                { cod, nome, empresa, documento });
        }
    }
    // The register's own statement for a new visit.
    void visita(int visitante, const QDateTime &inicio, const QDateTime &fim, int visitado)
    {
        // The two times are the validity of the visit, not the passages; those come from
        // registro(). The visited person is given by the employee's COD_PESSOA.
        exec(QStringLiteral("INSERT INTO Visitas (COD_VISITANTE, VALIDADE_INICIO, VALIDADE_FIM, "
                            "COD_VISITADO, PassouCartao) VALUES (?, ?, ?, ?, 0)"),
            { visitante, inicio, fim, visitado });
    }
    // The monitor's own statement for a passage.
    void registro(int pessoa, int tipo, const QDateTime &quando)
    {
        // In the expected reports type 10 supplies the entry and type 11 the exit. The place is a
        // null typed as an integer, the device number is the 3 that fixture() creates, and Ordem
        // grows by one per call, so it follows the order of writing and not that of the times.
        exec(QStringLiteral("INSERT INTO Bilhetes (COD_PESSOA, COD_LOCAL, Tipo, NumZarvo, "
                            "DataHora, Ordem) VALUES (?, ?, ?, ?, ?, ?)"),
            { pessoa, QVariant(QMetaType::fromType<int>()), tipo, 3, quando, ++ordem });
    }

    // Companies Alfa (Compras, Vendas) and Beta (Obras); employees Ana
    // (Compras), Bruno (Vendas), Carla (Obras), Davi without a department;
    // visitors Eva and another Eva, Flavio, Ana, Gil, and Hugo saved through
    // the register. All on the 10th unless told.
    void fixture()
    {
        // The number must stay equal to the one registro() writes in NumZarvo.
        zarvo(3, u"Portaria"_qs);
        exec(QStringLiteral("INSERT INTO Empresas (COD_EMPRESA, Descricao) VALUES (1, 'Alfa'), "
                            "(2, 'Beta')"));
        exec(QStringLiteral("INSERT INTO Departamentos (COD_DEPARTAMENTO, COD_EMPRESA, Descricao) "
                            "VALUES (10, 1, 'Vendas'), (11, 1, 'Compras'), (20, 2, 'Obras')"));
        // A null that carries the integer type, for the employee who has no department. Davi tells
        // apart the reports that need a department from those that don't.
        const QVariant semDepartamento(QMetaType::fromType<int>());
        pessoa(101, u"Funcionarios"_qs, u"Ana"_qs, 11);
        pessoa(102, u"Funcionarios"_qs, u"Bruno"_qs, 10);
        pessoa(103, u"Funcionarios"_qs, u"Carla"_qs, 20);
        pessoa(104, u"Funcionarios"_qs, u"Davi"_qs, semDepartamento);
        pessoa(111, u"Visitantes"_qs, u"Eva"_qs, {}, u"Acme"_qs, u"RG1"_qs);
        pessoa(112, u"Visitantes"_qs, u"Flavio"_qs, {}, u"Beta SA"_qs, u"RG2"_qs);
        pessoa(113, u"Visitantes"_qs, u"Ana"_qs, {}, u"Gama"_qs, u"RG3"_qs);
        pessoa(114, u"Visitantes"_qs, u"Gil"_qs, {}, u"Acme"_qs, u"RG4"_qs);
        pessoa(115, u"Visitantes"_qs, u"Eva"_qs, {}, u"Delta"_qs, u"RG5"_qs);

        // Eva: two visits, the second's exit after its end but before her
        // next visit (on the 11th, outside every period).
        visita(111, dia(10, 8, 0), dia(10, 10, 0), 101);
        visita(111, dia(10, 11, 0), dia(10, 12, 0), 102);
        visita(111, dia(11, 9, 0), dia(11, 10, 0), 101);
        registro(111, 10, dia(10, 8, 10));
        // Written after the 08:10 record but earlier in time: the reports are expected to show
        // 08:05, so the entry is the earliest by time and not the first one written.
        registro(111, 10, dia(10, 8, 5));
        registro(111, 11, dia(10, 9, 50));
        // Past the visit's end at 10:00 but before Eva's next visit at 11:00, so this is the exit
        // expected for the first visit, and not the 09:50 one.
        registro(111, 11, dia(10, 10, 30));
        registro(111, 10, dia(10, 11, 2));
        registro(111, 11, dia(10, 18, 0));
        // Flavio: from the 9th into the period; his entry a minute late.
        visita(112, dia(9, 20, 0), dia(10, 8, 30), 103);
        // The validity ended at 08:30, so this record gives Flavio no entry. His visit is still
        // listed, with both times blank, and is not counted in the statistics.
        registro(112, 10, dia(10, 8, 31));
        // Ana the visitor: one visit over the whole period, one inside it.
        visita(113, dia(9, 8, 0), dia(11, 8, 0), 102);
        visita(113, dia(10, 14, 0), dia(10, 15, 0), 103);
        // This falls in the long visit only, while the 14:10 record falls in both of Ana's visits.
        // The long one therefore holds two records but must count once, which gives Ana 2 and not
        // 3.
        registro(113, 10, dia(10, 12, 0));
        registro(113, 10, dia(10, 14, 10));
        // Gil visits Davi, who has no department; his only record 30
        // seconds into 17:00.
        visita(114, dia(10, 16, 0), dia(10, 20, 0), 104);
        registro(114, 10, dia(10, 17, 0, 30));
        // The other Eva.
        visita(115, dia(10, 13, 0), dia(10, 14, 0), 101);
        registro(115, 10, dia(10, 13, 5));

        // Hugo, by the register, visiting Bruno from 15:00 to 16:00.
        CaixaRoteiro roteiro;
        // The zone and the profile have to exist before the visitor is filled in, because their
        // keys are read back from the tables further down and not fixed here.
        exec(QStringLiteral("INSERT INTO ZonasDeTempo (Descricao) VALUES ('Comercial')"));
        exec(QStringLiteral("INSERT INTO PerfisDeAcesso (Descricao) VALUES ('Visitas')"));
        // The last argument yields a fixed 14:00 on the 10th, an hour before Hugo's visit begins.
        CCadastroVisitantes servico(conexao(), roteiro, {}, [] { return dia(10, 14, 0); });
        servico.NivelOperador(0);
        CVisitantes &v = servico.Visitante();
        v.Nome(u"Hugo"_qs);
        v.Empresa(u"Omega"_qs);
        v.CodigoZonaTempo(valor(QStringLiteral("SELECT MIN(COD_ZT) FROM ZonasDeTempo")).toInt());
        v.CodigoPerfil(valor(QStringLiteral("SELECT MIN(COD_PERFIL) FROM PerfisDeAcesso")).toInt());
        v.IgnorarRota(true);
        auto nova = std::make_shared<CVisitas>();
        nova->Inicio(u"10/01/2024 15:00"_qs);
        nova->Fim(u"10/01/2024 16:00"_qs);
        nova->CodigoVisitado(102);
        qint32 numero = 0;
        // The visit is handed to the register before the visitor is saved, and Salvar then writes
        // both. A failed ASSERT leaves only this function, but as it runs within SetUp, GoogleTest
        // does not go on to the test's body.
        ASSERT_EQ(servico.InserirVisita(nova, numero), CCadastroVisitantes::VisitaAceita);
        ASSERT_EQ(servico.Salvar(true), CCadastroVisitantes::Salvo);
        // The code was given by the register, so it is looked up by name. A missing row would turn
        // into 0, which the check below refuses before any record is written for nobody.
        hugo = valor(QStringLiteral("SELECT COD_PESSOA FROM Visitantes WHERE Nome = 'Hugo'"))
                   .toInt();
        ASSERT_GT(hugo, 0);
        registro(hugo, 10, dia(10, 15, 10));
        registro(hugo, 11, dia(10, 15, 50));
    }

    // Runs the request as a dialog would, with 18:00 on the 10th as the present moment, and
    // returns the lines read back from the recorded preview. The list is empty when the report had
    // nothing to show. The outcome is handed out only if a pointer is given. The wait cursor must
    // be off again after every run, whatever the outcome.
    QStringList rodar(const PedidoRelatorio &pedido, DesfechoRelatorio *desfecho = nullptr)
    {
        PortarisData dados(conexao());
        PreviasGravadas tela;
        const DesfechoRelatorio d = ExecutarRelatorio(dados, pedido, tela, dia(10, 18, 0));
        if (desfecho)
            *desfecho = d;
        EXPECT_FALSE(tela.ampulheta);
        return pdf(tela);
    }
    // Skips the page layout and the messages. The check is an EXPECT because an ASSERT cannot be
    // used in a function that returns a value; after an error the rows gathered so far are still
    // returned.
    QStringList linhas(const ComandoHierarquico &comando, const QStringList &campos)
    {
        LinhasColhidas l(campos);
        const auto erro = comando.avaliar(conexao(), l);
        EXPECT_TRUE(erro.ok()) << erro.mensagem.toStdString();
        return l.linhas;
    }

    // GoogleTest builds a new object for each test, so the numbering starts again at 1 every time.
    int ordem = 0;
    qint32 hugo = 0;
};

// ---- Registered visits ----

TEST_P(VisitasRelatorio, RegisteredVisitsListStartOrEndInPeriodWithEntryAndExit)
{
    // Two visits are absent from the expected list for different reasons. The long one of Ana the
    // visitor, from the 9th to the 11th, neither starts nor ends in the period. Gil's starts at
    // 16:00, inside it, but the person he visits has no department. Eva's exit at 18:00 is shown
    // although the period closes at 17:00, because her visit of the 11th bounds it instead.
    const Visitas::EscolhaCadastradas e { dia(10, 0, 0), dia(10, 17, 0), Visitas::Ordem::DataHora };
    EXPECT_EQ(rodar(Visitas::PedidoCadastradas(e)).join(u'\n').toStdString(),
        QStringList(
            { u"Portaris - Relatório de visitas"_qs,
                u"Período: 10/01/2024 00:00 até 10/01/2024 17:00"_qs,
                u"Entrada Saída Visitante Emp. do Visitante Visitado Departamento"_qs,
                u"Flavio Beta SA Carla Obras"_qs,
                u"10/01/2024 08:05 10/01/2024 10:30 Eva Acme Ana Compras"_qs,
                u"10/01/2024 11:02 10/01/2024 18:00 Eva Acme Bruno Vendas"_qs,
                u"10/01/2024 13:05 Eva Delta Ana Compras"_qs,
                u"10/01/2024 14:10 Ana Gama Carla Obras"_qs,
                u"10/01/2024 15:10 10/01/2024 15:50 Hugo Omega Bruno Vendas"_qs, u"Página: 1"_qs })
            .join(u'\n')
            .toStdString());
    // A report that has pages must not raise any message.
    EXPECT_TRUE(caixa->pedidos.isEmpty());
}

TEST_P(VisitasRelatorio, RegisteredVisitsExitStopsAtTheNextVisitOrThePeriodsEnd)
{
    const QStringList campos { u"Visitante"_qs, u"Funcionario"_qs, u"Entrada"_qs, u"Saida"_qs };
    const auto rodarLinhas = [&](const Visitas::EscolhaCadastradas &e) {
        return linhas(Visitas::ComandoCadastradas(e), campos).join(u'\n').toStdString();
    };
    // The first visit ends on the period's start, the second ends on its
    // end: both listed. The second is Eva's last in the period; her visit of
    // the 11th still bounds its exit. Without it the exit stops at the
    // period's end.
    const QString primeira = u"Eva|Ana|10/01 08:05:00|10/01 10:30:00"_qs;
    // The entry at 08:05 lies before this period's start and is still expected: the period chooses
    // the visits, but does not cut their entries.
    Visitas::EscolhaCadastradas e { dia(10, 10, 0), dia(10, 12, 0), Visitas::Ordem::DataHora };
    EXPECT_EQ(rodarLinhas(e),
        (QStringList { primeira, u"Eva|Bruno|10/01 11:02:00|10/01 18:00:00"_qs })
            .join(u'\n')
            .toStdString());
    // Removes only the visit of the 11th, as Eva's other two start before 23:00 on the 10th. With
    // no later visit, her exit at 18:00 lies beyond the limit of 12:00 and the last field becomes
    // empty.
    exec(QStringLiteral("DELETE FROM Visitas WHERE COD_VISITANTE = 111 AND VALIDADE_INICIO > ?"),
        { dia(10, 23, 0) });
    EXPECT_EQ(rodarLinhas(e),
        (QStringList { primeira, u"Eva|Bruno|10/01 11:02:00|"_qs }).join(u'\n').toStdString());
    // A start one second past the end leaves the first out.
    e.inicio = dia(10, 10, 0, 1);
    // One second short of Eva's exit at 18:00:00, so that exit is still left out, while Hugo's at
    // 15:50 is well within.
    e.fim = dia(10, 17, 59, 59);
    EXPECT_EQ(rodarLinhas(e),
        (QStringList { u"Eva|Bruno|10/01 11:02:00|"_qs, u"Eva|Ana|10/01 13:05:00|"_qs,
             u"Ana|Carla|10/01 14:10:00|"_qs, u"Hugo|Bruno|10/01 15:10:00|10/01 15:50:00"_qs })
            .join(u'\n')
            .toStdString());
    // The period's end itself is inside, to the second.
    e.fim = dia(10, 18, 0);
    EXPECT_EQ(linhas(Visitas::ComandoCadastradas(e), campos).first(),
        u"Eva|Bruno|10/01 11:02:00|10/01 18:00:00"_qs);
}

TEST_P(VisitasRelatorio, RegisteredVisitsComeInTheChosenOrder)
{
    // Only the sorted column is compared. Several visits share a value, such as the three of the
    // Evas, and the order among them is not part of what this test fixes.
    struct Caso
    {
        Visitas::Ordem ordem;
        const char *campo;
        QStringList valores;
    };
    const Caso casos[] = {
        { Visitas::Ordem::Visitante, "Visitante",
            { u"Ana"_qs, u"Eva"_qs, u"Eva"_qs, u"Eva"_qs, u"Flavio"_qs, u"Hugo"_qs } },
        { Visitas::Ordem::Empresa, "EmpresaVisitante",
            { u"Acme"_qs, u"Acme"_qs, u"Beta SA"_qs, u"Delta"_qs, u"Gama"_qs, u"Omega"_qs } },
        { Visitas::Ordem::Visitado, "Funcionario",
            { u"Ana"_qs, u"Ana"_qs, u"Bruno"_qs, u"Bruno"_qs, u"Carla"_qs, u"Carla"_qs } },
        { Visitas::Ordem::Departamento, "Departamento",
            { u"Compras"_qs, u"Compras"_qs, u"Obras"_qs, u"Obras"_qs, u"Vendas"_qs,
                u"Vendas"_qs } },
    };
    // Each order must give the same six visits, so a change that drops or repeats one while
    // sorting fails here as well.
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.campo);
        EXPECT_EQ(linhas(Visitas::ComandoCadastradas({ dia(10, 0, 0), dia(10, 17, 0), c.ordem }),
                      { QString::fromLatin1(c.campo) }),
            c.valores);
    }
}

TEST_P(VisitasRelatorio, RegisteredVisitsRefuseAnInvertedPeriodAndTellAnEmptyOne)
{
    // A period whose start equals its end is accepted; one minute of inversion is enough for a
    // refusal.
    EXPECT_EQ(
        Visitas::ConferirCadastradas({ dia(10, 9, 0), dia(10, 9, 0) }), Visitas::Recusa::Nenhuma);
    EXPECT_EQ(Visitas::ConferirCadastradas({ dia(10, 9, 1), dia(10, 9, 0) }),
        Visitas::Recusa::PeriodoInvalido);
    DesfechoRelatorio d {};
    // No visit starts or ends on the 12th, so no page is recorded and exactly one message tells
    // it.
    EXPECT_TRUE(
        rodar(Visitas::PedidoCadastradas({ dia(12, 0, 0), dia(12, 23, 59) }), &d).isEmpty());
    EXPECT_EQ(d, DesfechoRelatorio::Vazio);
    ASSERT_EQ(caixa->pedidos.size(), 1);
    EXPECT_EQ(caixa->pedidos.last().texto, u"Nenhum registro encontrado."_qs);
    EXPECT_EQ(caixa->pedidos.last().titulo, u"Relatório de visitas"_qs);
}

TEST_P(VisitasRelatorio, RegisteredVisitsKeepTheDepartmentHeadingInEveryLanguage)
{
    // The value selects the language of the texts. With 35000 the column titles come out in
    // English, except the department's, which stays as it is.
    modInternacional::DefinirDeslocamento(35000);
    const QStringList l = rodar(Visitas::PedidoCadastradas(
        { dia(10, 15, 0), dia(10, 15, 30), Visitas::Ordem::Departamento }));
    // Title, period, headings, two visits and the page number. The size is asserted first because
    // at() must not be called beyond the end of the list. Ana's visit is there because it ends at
    // 15:00, exactly on the period's start.
    ASSERT_EQ(l.size(), 6) << l.join(u'\n').toStdString();
    EXPECT_EQ(l.at(2), u"In Out Visitor Visitor's Company Visited Departamento"_qs);
    // By department; Hugo has no later visit, so his exit is searched up to
    // the period's end only.
    EXPECT_EQ(l.at(3), u"10/01/2024 14:10 Ana Gama Carla Obras"_qs);
    // Hugo left at 15:50, after the period's end at 15:30, so his exit is blank here although the
    // report up to 17:00 shows it.
    EXPECT_EQ(l.at(4), u"10/01/2024 15:10 Hugo Omega Bruno Vendas"_qs);
}

// ---- Visit statistics ----

TEST_P(VisitasRelatorio, StatisticsCountVisitsUsedInsideValidityAndPeriod)
{
    // The period is printed to the minute, so the same heading serves the case that ends at
    // 17:00:59 and those that end at 17:00.
    const QStringList cabecalho = { u"Portaris - Relatório de estatística de acessos"_qs,
        u"Período: 10/01/2024 00:00 até 10/01/2024 17:00"_qs, u"Nome Estatística"_qs };
    using T = Visitas::Tipo;
    struct Caso
    {
        const char *nome;
        Visitas::EscolhaEstatistica escolha;
        QStringList linhas;
    };
    // A visit counts once if a record lies both within its validity and within the period. Eva's 3
    // are two visits of code 111 and one of code 115, joined by name. Bruno's 3 are Eva's second
    // visit, the long visit of Ana the visitor, and Hugo's. The end is taken at its whole minute:
    // 17:00:59 still leaves out the record of 17:00:30.
    const Caso casos[] = {
        // Both Evas make one row; Gil's record lies past the end's minute.
        { "every visitor", { T::Visitante, true, {}, dia(10, 0, 0), dia(10, 17, 0, 59) },
            { u"Ana Visitou 2 vez(es)."_qs, u"Eva Visitou 3 vez(es)."_qs,
                u"Hugo Visitou 1 vez(es)."_qs } },
        { "two visitors of one name",
            { T::Visitante, false, { 115, 111 }, dia(10, 0, 0), dia(10, 17, 0) },
            { u"Eva Visitou 3 vez(es)."_qs } },
        { "ticked all, the selection ignored",
            { T::Visitado, true, { 103 }, dia(10, 0, 0), dia(10, 17, 0) },
            { u"Ana Visitado 2 vez(es)."_qs, u"Bruno Visitado 3 vez(es)."_qs,
                u"Carla Visitado 1 vez(es)."_qs } },
        { "one employee", { T::Visitado, false, { 103 }, dia(10, 0, 0), dia(10, 17, 0) },
            { u"Carla Visitado 1 vez(es)."_qs } },
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(Visitas::ConferirEstatistica(c.escolha), Visitas::Recusa::Nenhuma);
        EXPECT_EQ(rodar(Visitas::PedidoEstatistica(c.escolha)).join(u'\n').toStdString(),
            (cabecalho + c.linhas + QStringList { u"Página: 1"_qs }).join(u'\n').toStdString());
    }
    EXPECT_TRUE(caixa->pedidos.isEmpty());

    // A minute later Gil's record counts, for Davi too.
    const QStringList davi = linhas(
        Visitas::ComandoEstatistica({ T::Visitado, false, { 104 }, dia(10, 0, 0), dia(10, 17, 1) }),
        { u"Nome"_qs, u"nVezes"_qs });
    // Having no department does not keep Davi out of the statistics, unlike the list of registered
    // visits.
    EXPECT_EQ(davi, QStringList { u"Davi|Visitado 1 vez(es)."_qs });
}

TEST_P(VisitasRelatorio, StatisticsSentenceFollowsTheLanguageAndEmptyTellsIt)
{
    modInternacional::DefinirDeslocamento(20000);
    // The sentence is part of the command's own rows, so the language has to be set before the
    // command is built and evaluated. Code 111 alone gives 2, without the other Eva's visit.
    EXPECT_EQ(linhas(Visitas::ComandoEstatistica({ Visitas::Tipo::Visitante, false, { 111 },
                         dia(10, 0, 0), dia(10, 17, 0) }),
                  { u"Nome"_qs, u"nVezes"_qs }),
        QStringList { u"Eva|Visitó 2 vez/veces."_qs });
    // Back to Portuguese, as the message texts expected below are in that language.
    modInternacional::DefinirDeslocamento(0);

    // Flavio's only record lies outside his visit.
    DesfechoRelatorio d {};
    EXPECT_TRUE(rodar(Visitas::PedidoEstatistica({ Visitas::Tipo::Visitante, false, { 112 },
                          dia(10, 0, 0), dia(10, 17, 0) }),
        &d)
                    .isEmpty());
    EXPECT_EQ(d, DesfechoRelatorio::Vazio);
    ASSERT_EQ(caixa->pedidos.size(), 1);
    EXPECT_EQ(caixa->pedidos.last().texto, u"Nenhum registro encontrado neste período."_qs);
    // This report's message carries the program's name as its title, while the list of registered
    // visits uses the report's own.
    EXPECT_EQ(caixa->pedidos.last().titulo, u"Portaris"_qs);

    // The period first, then the selection.
    EXPECT_EQ(Visitas::ConferirEstatistica(
                  { Visitas::Tipo::Visitante, false, {}, dia(10, 9, 0), dia(10, 8, 59) }),
        Visitas::Recusa::PeriodoInvalido);
    // Equal bounds pass the check of the period, so the empty selection is what gets reported. In
    // the case above both are wrong and the period wins.
    EXPECT_EQ(Visitas::ConferirEstatistica(
                  { Visitas::Tipo::Visitante, false, {}, dia(10, 9, 0), dia(10, 9, 0) }),
        Visitas::Recusa::NadaEscolhido);
}

TEST_P(VisitasRelatorio, BothKindsMergeByNameInFixedPortuguese)
{
    // Spanish is set on purpose: the sentences of this report, and its message when empty, are
    // expected in Portuguese all the same, unlike those of the report for a single kind.
    modInternacional::DefinirDeslocamento(20000);
    const QStringList campos { u"Nome"_qs, u"nVezes"_qs };
    struct Caso
    {
        const char *nome;
        QList<qint32> visitantes;
        QList<qint32> visitados;
        QStringList linhas;
    };
    const Caso casos[] = {
        { "visitors only", { 111, 113 }, {},
            { u"Ana|Visitou 2 vez(es)."_qs, u"Eva|Visitou 2 vez(es)."_qs } },
        // Ana the visitor and Ana the employee, both twice: two rows.
        { "one name in both kinds", { 113 }, { 101, 103 },
            { u"Ana|Visitou 2 vez(es)."_qs, u"Ana|Visitado 2 vez(es)."_qs,
                u"Carla|Visitado 1 vez(es)."_qs } },
        { "none ticked", {}, {}, {} },
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // Empty selections must still make a command that both engines accept, since linhas() also
        // checks for an error. "None ticked" therefore has to give no rows rather than fail or
        // list everybody.
        EXPECT_EQ(linhas(Visitas::ComandoAmbos(
                             { c.visitantes, c.visitados, dia(10, 0, 0), dia(10, 17, 0) }),
                      campos),
            c.linhas);
    }
    DesfechoRelatorio d {};
    EXPECT_TRUE(
        rodar(Visitas::PedidoAmbos({ { 112 }, {}, dia(10, 0, 0), dia(10, 17, 0) }), &d).isEmpty());
    EXPECT_EQ(d, DesfechoRelatorio::Vazio);
    ASSERT_EQ(caixa->pedidos.size(), 1);
    EXPECT_EQ(caixa->pedidos.last().texto, u"Nenhum registro encontrado neste período."_qs);
    EXPECT_EQ(caixa->pedidos.last().titulo, u"Portaris"_qs);

    QList<ListaComTodos::Entrada> entradas;
    // The list offered for choosing visited people holds employees only, by name, with COD_PESSOA
    // as the key. Davi is in it without a department, and Ana the visitor is not.
    ASSERT_TRUE(Visitas::Pessoas(conexao(), Visitas::Tipo::Visitado, entradas).ok());
    QStringList nomes;
    for (const auto &e : entradas)
        nomes << e.texto + u':' + QString::number(e.chave);
    EXPECT_EQ(
        nomes, (QStringList { u"Ana:101"_qs, u"Bruno:102"_qs, u"Carla:103"_qs, u"Davi:104"_qs }));
}

// ---- Visits by visited person ----

TEST_P(VisitasRelatorio, VisitsByVisitedListEveryChosenEmployeeWithTotal)
{
    // This report goes by the validity's start alone and prints that time, not the passage: Eva
    // shows 08:00:00 and not 08:05. Flavio's visit to Carla ends within the period but began on
    // the 9th, so Carla has none. The visit that starts at 13:00, exactly the period's end, is
    // included.
    const QString titulo = u"Portaris - Relatório de visitas por visitado"_qs;
    const auto total = [](int n) {
        return QStringLiteral("======================================================== "
                              "Total de visitas no período = %1 visitas")
            .arg(n);
    };
    const QStringList ana = { u"Nome do Visitado: Ana"_qs,
        u"Período: 10/01/2024 00:00 até 10/01/2024 13:00"_qs, u"Visitante Documento Data Hora"_qs,
        u"Eva RG1 10/01/2024 08:00:00"_qs, u"Eva RG5 10/01/2024 13:00:00"_qs, total(2) };
    const QStringList bruno
        = { u"Nome do Visitado: Bruno"_qs, u"Período: 10/01/2024 00:00 até 10/01/2024 13:00"_qs,
              u"Visitante Documento Data Hora"_qs, u"Eva RG1 10/01/2024 11:00:00"_qs, total(1) };
    // An employee without visits keeps the whole group, with its headings and a total of 0.
    const auto vazio = [&total](const char *nome) {
        return QStringList { u"Nome do Visitado: "_qs + QString::fromLatin1(nome),
            u"Período: 10/01/2024 00:00 até 10/01/2024 13:00"_qs,
            u"Visitante Documento Data Hora"_qs, total(0) };
    };
    struct Caso
    {
        const char *nome;
        bool todos;
        int tipo;
        QList<qint32> chaves;
        QStringList linhas;
    };
    // The kind says what the keys are: 0 employees, 1 departments, 2 companies. Company 1 reaches
    // Ana and Bruno through departments 11 and 10. With everyone ticked, the kind and the keys are
    // ignored, so company 2 in the first case does not narrow the list.
    const Caso casos[] = {
        { "every employee", true, 2, { 2 }, ana + bruno + vazio("Carla") + vazio("Davi") },
        { "employees", false, 0, { 102, 104 }, bruno + vazio("Davi") },
        { "a department", false, 1, { 20 }, vazio("Carla") },
        { "a company", false, 2, { 1 }, ana + bruno },
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        const Visitas::EscolhaPorVisitado e { c.todos, c.tipo, c.chaves, dia(10, 0, 0),
            dia(10, 13, 0) };
        EXPECT_EQ(Visitas::ConferirPorVisitado(e), Visitas::Recusa::Nenhuma);
        EXPECT_EQ(rodar(Visitas::PedidoPorVisitado(e)).join(u'\n').toStdString(),
            (QStringList { titulo } + c.linhas + QStringList { u"Página: 1"_qs })
                .join(u'\n')
                .toStdString());
    }
    EXPECT_TRUE(caixa->pedidos.isEmpty());
}

TEST_P(VisitasRelatorio, VisitsByVisitedShowEvenWithoutEmployeesAndCheckInOrder)
{
    DesfechoRelatorio d {};
    rodar(Visitas::PedidoPorVisitado({ false, 2, { 2 }, dia(10, 0, 0), dia(10, 13, 0) }), &d);
    // Company 2 has only Carla, with no visit in the period, yet the report counts as shown: here
    // an employee's heading is enough, and no message for an empty report appears.
    EXPECT_EQ(d, DesfechoRelatorio::Mostrado);
    EXPECT_TRUE(caixa->pedidos.isEmpty());
    // Beta has Obras and Carla; a company without departments lists none.
    exec(QStringLiteral("INSERT INTO Empresas (COD_EMPRESA, Descricao) VALUES (3, 'Gama')"));
    // The report's page without groups (the period heads each group).
    EXPECT_EQ(
        rodar(Visitas::PedidoPorVisitado({ false, 2, { 3 }, dia(10, 0, 0), dia(10, 13, 0) }), &d)
            .join(u'\n')
            .toStdString(),
        QStringList({ u"Portaris - Relatório de visitas por visitado"_qs, u"Página: 1"_qs })
            .join(u'\n')
            .toStdString());
    // Even with no group at all the outcome is a shown page, not an empty report.
    EXPECT_EQ(d, DesfechoRelatorio::Mostrado);
    EXPECT_TRUE(caixa->pedidos.isEmpty());

    // The selection first, then the period.
    EXPECT_EQ(Visitas::ConferirPorVisitado({ false, 0, {}, dia(10, 9, 0), dia(10, 8, 0) }),
        Visitas::Recusa::NadaEscolhido);
    // With everyone ticked an empty list of keys is no reason to refuse, so the inverted period is
    // what is found. The case above has both faults and reports the selection, the reverse of the
    // order used for the statistics.
    EXPECT_EQ(Visitas::ConferirPorVisitado({ true, 0, {}, dia(10, 9, 0), dia(10, 8, 59) }),
        Visitas::Recusa::PeriodoInvalido);
    EXPECT_EQ(Visitas::ConferirPorVisitado({ false, 1, { 20 }, dia(10, 9, 0), dia(10, 9, 0) }),
        Visitas::Recusa::Nenhuma);
}

// The runner program builds each dialog's request from the same choices:
// the same pages.
TEST_P(VisitasRelatorio, TheRunnerWritesWhatTheDialogShows)
{
    using T = Visitas::Tipo;
    // The runner receives its choices as text, so the same bounds that the requests give as dates
    // are written out here to the second.
    const QStringList periodo { u"inicio=2024-01-10 00:00:00"_qs, u"fim=2024-01-10 17:00:00"_qs };
    const struct
    {
        const char *relatorio;
        QStringList params;
        PedidoRelatorio pedido;
    } casos[] = {
        { "tolRelVisitasPeriodo", periodo + QStringList { u"ordem=visitante"_qs },
            Visitas::PedidoCadastradas(
                { dia(10, 0, 0), dia(10, 17, 0), Visitas::Ordem::Visitante }) },
        { "tolRelEstVisitas", periodo + QStringList { u"tipo=1"_qs, u"todos=1"_qs },
            Visitas::PedidoEstatistica({ T::Visitado, true, {}, dia(10, 0, 0), dia(10, 17, 0) }) },
        { "rptEstatistica", periodo + QStringList { u"chaves=115,111"_qs },
            Visitas::PedidoEstatistica(
                { T::Visitante, false, { 115, 111 }, dia(10, 0, 0), dia(10, 17, 0) }) },
        { "frmSelEstatistica",
            periodo + QStringList { u"visitantes=113"_qs, u"visitados=101,103"_qs },
            Visitas::PedidoAmbos({ { 113 }, { 101, 103 }, dia(10, 0, 0), dia(10, 17, 0) }) },
        { "tolRelVisitasVisitado", periodo + QStringList { u"todos=1"_qs },
            Visitas::PedidoPorVisitado({ true, 0, {}, dia(10, 0, 0), dia(10, 17, 0) }) },
        { "rptVisitantesPorVisitado", periodo + QStringList { u"tipo=2"_qs, u"chaves=3"_qs },
            Visitas::PedidoPorVisitado({ false, 2, { 3 }, dia(10, 0, 0), dia(10, 17, 0) }) },
    };
    // Company 3 has no departments, so the last case compares the page without groups.
    exec(QStringLiteral("INSERT INTO Empresas (COD_EMPRESA, Descricao) VALUES (3, 'Gama')"));
    for (const auto &c : casos) {
        SCOPED_TRACE(c.relatorio);
        QStringList argumentos { u"--report"_qs, QString::fromLatin1(c.relatorio) };
        // Each parameter takes its own "--param" in front; they are not joined into one argument.
        for (const QString &p : c.params)
            argumentos << u"--param"_qs << p;
        const QStringList dialogo = rodar(c.pedido);
        // Without this, two runs that both produced nothing would compare as equal and the case
        // would prove nothing.
        EXPECT_FALSE(dialogo.isEmpty());
        // The runner gets the same present moment, 18:00 on the 10th, that rodar() uses, so the
        // two runs cannot differ by the clock. It opens the database from its parameters rather
        // than through the test's own connection.
        EXPECT_EQ(
            relatorioDaFerramenta(m_banco->parametros(), pasta.path(), argumentos, dia(10, 18, 0))
                .join(u'\n')
                .toStdString(),
            dialogo.join(u'\n').toStdString());
    }
}

// Tests written with TEST_P run only once they are instantiated, so without this line none of
// those above would be executed.
PORTARIS_AMBOS_MOTORES(VisitasRelatorio);

} // namespace
} // namespace teste
