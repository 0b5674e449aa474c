// The meals by location and the employee list on both engines: which rows,
// under which location, in which order, through the run sequence into a PDF
// read back; and their rows written to CSV files (read back byte for byte)
// and workbooks (unpacked, the sheet read as XML).

#include "../LimitesDeDisco.h"
#include "AmbienteRelatorios.h"
#include "FerramentaRelatorio.h"

#include <CadastroRefeicoes.h>
#include <ExportacaoRelatorio.h>
#include <GravadorRegistro.h>
#include <RelatoriosListaFuncionarios.h>
#include <RelatoriosRefeicoes.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QXmlStreamReader>

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <optional>

namespace Exportacao = ExportacaoRelatorio;
namespace Refeicoes = RelatoriosRefeicoes;
namespace Lista = RelatoriosListaFuncionarios;

namespace teste {
namespace {

// Every moment built here falls in March 2024; the night meal's accesses run from the 14th into
// the 15th.
QDateTime em(int dia, int h, int m, int s = 0)
{
    return QDateTime(QDate(2024, 3, dia), QTime(h, m, s));
}

// The member of a workbook as the archive holds it.
QByteArray membro(const QString &arquivo, const QString &nome)
{
    // "unzip -p" writes the member's bytes to standard output without unpacking anything on disk.
    // If the program cannot start, or the archive or the member is not there, the result is empty,
    // and a check that looks for some text in it fails.
    QProcess p;
    p.start(QStringLiteral("unzip"), { QStringLiteral("-p"), arquivo, nome });
    if (!p.waitForFinished(-1) || p.exitCode() != 0)
        return {};
    return p.readAllStandardOutput();
}

// The sheet's rows, each cell's text by column letter ("A=Empresa"), a
// header cell with its style marked "*".
QStringList linhasPlanilha(const QByteArray &xml)
{
    // Reads the sheet in one pass. The letter and the style are remembered at each "c" element and
    // used when its "t" arrives, so a header cell A1 with the text Empresa gives "A*=Empresa". A
    // cell without a "t" adds nothing, which is why empty cells are missing from the expected
    // rows.
    QStringList linhas;
    QXmlStreamReader r(xml);
    QString linha, celula;
    bool estilo = false;
    // atEnd() is also true after a parse error, so empty or broken XML ends the loop and returns
    // the rows closed so far.
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.name() == u"row") {
            linha.clear();
        } else if (r.isStartElement() && r.name() == u"c") {
            // The reference is cut down to its column by removing the digits: "B12" becomes "B".
            // The row number is not needed, as the rows come back in the order of the sheet.
            celula
                = r.attributes().value(u"r"_qs).toString().remove(QRegularExpression(u"[0-9]"_qs));
            // A style attribute of whatever value counts as the header's mark, so data cells are
            // expected to carry none.
            estilo = r.attributes().hasAttribute(u"s"_qs);
        } else if (r.isStartElement() && r.name() == u"t") {
            // readElementText() moves the reader on to the end of the "t" element, so the loop
            // goes on from there. The bar goes only between cells, never before the first.
            linha += (linha.isEmpty() ? QString() : QStringLiteral("|")) + celula
                + (estilo ? u"*" : u"") + u'=' + r.readElementText();
        } else if (r.isEndElement() && r.name() == u"row") {
            // A row without text is added as an empty string, so the size of the list is the
            // number of rows in the sheet.
            linhas << linha;
        }
    }
    return linhas;
}

class RefeicoesRelatorio : public TesteRelatorio
{
protected:
    // A skip or a fatal failure in the base SetUp does not end this one, so it is checked before
    // the first insert. The fixture holds companies, locations and meals only: each test adds the
    // persons it needs.
    void SetUp() override
    {
        TesteRelatorio::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        zarvo(3);
        exec(QStringLiteral("INSERT INTO Empresas (COD_EMPRESA, Descricao) VALUES (1, 'Alfa'), "
                            "(3, 'Gama'), (5, 'Épsilon')"));
        exec(QStringLiteral("INSERT INTO Departamentos (COD_DEPARTAMENTO, COD_EMPRESA, Descricao) "
                            "VALUES (10, 1, 'Cozinha'), (30, 3, 'Obras'), (50, 5, 'Vendas')"));
        exec(QStringLiteral("INSERT INTO LocaisDeAcesso (COD_LOCAL, Descricao, SolicitarSenha) "
                            "VALUES (1, 'Refeitório', ?), (2, 'Cantina', ?), (3, 'Portaria', ?)"),
            { false, false, false });
        // Written as the meal register writes them, from its masked boxes.
        const qint32 ceia = refeicao(u"Ceia"_qs, u"22:00:00"_qs, u"02:00:00"_qs);
        // Lunch and Lanche overlap from 13:00 to 14:00 and are both served at location 2, so one
        // access there at 13:30 belongs to two meals and must give two rows.
        const qint32 almoco = refeicao(u"Almoço"_qs, u"11:00:00"_qs, u"14:00:00"_qs);
        const qint32 lanche = refeicao(u"Lanche"_qs, u"13:00:00"_qs, u"15:00:00"_qs);
        // A window of one second.
        const qint32 cafe = refeicao(u"Café"_qs, u"07:05:00"_qs, u"07:05:00"_qs);
        // Location 1 gets the night meal and lunch, location 2 lunch and Lanche, location 3 the
        // one-second Café. The order of the bound keys has to match the order of these pairs.
        exec(QStringLiteral("INSERT INTO LocaisRefeicao (CodLocal, CodRefeicao) VALUES "
                            "(1, ?), (1, ?), (2, ?), (2, ?), (3, ?)"),
            { ceia, almoco, almoco, lanche, cafe });
    }

    // Inserts through the register's own description instead of plain SQL, and returns the key
    // that LocaisRefeicao needs.
    qint32 refeicao(const QString &descricao, const QString &inicio, const QString &fim)
    {
        GravadorRegistro gravador(conexao(), CadastroRefeicoes::Descricao());
        const auto r = gravador.inserir({ { u"Descricao"_qs, descricao },
            { u"HoraInicio"_qs, inicio }, { u"HoraFim"_qs, fim } });
        // Not an ASSERT, because that returns without a value and does not compile in a function
        // that returns one. The failure is noted and the set-up goes on.
        EXPECT_TRUE(r.ok()) << r.erro.mensagem.toStdString();
        return r.chave.toInt();
    }

    // The flag and the two dates together make the four kinds of the employee list: blocked or
    // controlled, each with or without a period. Called with a name and a department alone, it
    // gives an employee who is controlled without a period.
    void funcionario(int cod, const QString &nome, const QVariant &departamento,
        bool bloqueado = false, const QVariant &inicio = {}, const QVariant &fim = {})
    {
        exec(QStringLiteral("INSERT INTO Pessoas (COD_PESSOA, Tipo) VALUES (?, 0)"), { cod });
        // A null that carries the type of a date and time. It stands in for the empty default
        // values, so the bound parameter has a type even when there is no date.
        const QVariant nulo(QMetaType::fromType<QDateTime>());
        exec(QStringLiteral("INSERT INTO Funcionarios (COD_PESSOA, Nome, COD_DEPARTAMENTO, "
                            "Bloqueado, InicioBloqueio, FimBloqueio) VALUES (?, ?, ?, ?, ?, ?)"),
            { cod, nome, departamento, bloqueado, inicio.isValid() ? inicio : nulo,
                fim.isValid() ? fim : nulo });
    }
    // A visitor's company is free text and not a key into Empresas, and there is no department. In
    // the meals report that text fills the company column, and the word "Visitante" the
    // department's.
    void visitante(int cod, const QString &nome, const QVariant &empresa)
    {
        exec(QStringLiteral("INSERT INTO Pessoas (COD_PESSOA, Tipo) VALUES (?, 1)"), { cod });
        exec(QStringLiteral("INSERT INTO Visitantes (COD_PESSOA, Nome, Empresa) VALUES (?, ?, ?)"),
            { cod, nome, empresa });
    }
    // The same Ordem of 1 goes into every access, so among one person's accesses only the time can
    // set the order.
    void acesso(int pessoa, int local, const QDateTime &quando)
    {
        exec(QStringLiteral("INSERT INTO Bilhetes (COD_PESSOA, COD_LOCAL, Tipo, NumZarvo, "
                            "DataHora, Ordem) VALUES (?, ?, 1, 3, ?, 1)"),
            { pessoa, local, quando });
    }

    // Ana's accesses around the night meal and lunch at the Refeitório,
    // Bruno's inside two meals at the Cantina, Carla's at the period's end,
    // the visitor Vera at lunch, and an access at the Portaria.
    void acessos()
    {
        funcionario(1, u"Ana"_qs, 10);
        funcionario(2, u"Bruno"_qs, 30);
        funcionario(3, u"Carla"_qs, 50);
        // Has an access at 12:00 inside lunch at the Refeitório, yet no expected list names this
        // person: an employee without a department has no row in the meals report.
        funcionario(4, u"Sem Departamento"_qs, {});
        // The semicolon and the quotes are there for the CSV test, which needs a field that cannot
        // be written without quoting.
        visitante(5, u"Vera"_qs, u"Silva; Filhos \"SA\""_qs);
        // Nine moments, of which six count. 21:59:59, 02:00:01 and 14:00:01 each miss a meal by
        // one second; the others lie on a bound or inside the window, on both sides of midnight.
        for (const QDateTime &q :
            { em(14, 21, 59, 59), em(14, 22, 0), em(14, 23, 59, 59), em(15, 0, 0), em(15, 2, 0),
                em(15, 2, 0, 1), em(15, 11, 0), em(15, 14, 0), em(15, 14, 0, 1) })
            acesso(1, 1, q);
        // The access inside both meals of the Cantina: lunch lasts until 14:00 and Lanche starts
        // at 13:00.
        acesso(2, 2, em(15, 13, 30));
        // Lunch ended at 14:00, so this one counts for Lanche alone.
        acesso(3, 2, em(15, 14, 30));
        // Within Lanche, which lasts until 15:00, and before the 14:30:59 that escolha() gives as
        // the end. The report still leaves it out, so the expected rows hold Carla's 14:30:00
        // once.
        acesso(3, 2, em(15, 14, 30, 20));
        acesso(4, 1, em(15, 12, 0));
        acesso(5, 2, em(15, 12, 5));
        // At noon the Portaria serves no meal: its only one is Café. Of the three accesses that
        // follow, only 07:05:00 falls into it, and one second to either side does not.
        acesso(1, 3, em(15, 12, 0));
        acesso(1, 3, em(15, 7, 5));
        acesso(1, 3, em(15, 7, 5, 1));
        acesso(1, 3, em(15, 7, 4, 59));
    }

    // By default the Refeitório and the Cantina. The Portaria is left out, so its accesses matter
    // only to the run that asks for location 3.
    Refeicoes::Escolha escolha(QList<qint32> locais = { 1, 2 }) const
    {
        return { locais, em(14, 0, 0), em(15, 14, 30, 59) };
    }

    // The outcome is dropped on purpose: what counts is the page. A run that shows only a message
    // leaves an empty list here, and the message is then found in caixa->pedidos. The fixed moment
    // is also the date that the employee list prints, 20/03/2024.
    QStringList rodar(PedidoRelatorio pedido)
    {
        PortarisData dados(conexao());
        PreviasGravadas tela;
        (void)ExecutarRelatorio(dados, std::move(pedido), tela, em(20, 9, 0));
        return pdf(tela);
    }

    // A file that cannot be opened gives a text of its own, so it cannot be mistaken for an empty
    // file.
    QByteArray ler(const QString &arquivo)
    {
        QFile f(arquivo);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
    }
};

TEST_P(RefeicoesRelatorio, ListsTheAccessesInsideEachMealsWindowUnderTheirLocation)
{
    acessos();
    QList<ListaComTodos::Entrada> locais;
    ASSERT_TRUE(Refeicoes::Locais(conexao(), locais).ok());
    // Fatal, because at() below may not go past the end of the list.
    ASSERT_EQ(locais.size(), 3);
    // The order of the names and not of the keys, which would be 1, 2, 3 and so start with
    // Refeitório.
    EXPECT_EQ(locais.at(0).texto + locais.at(1).texto + locais.at(2).texto,
        u"CantinaPortariaRefeitório"_qs);

    const QString colunas = u"Local Empresa Departamento Nome Data/Hora Tipo refeição"_qs;
    // Within a location the rows go by the person's name and only then by time: Vera's 12:05 comes
    // after Carla's 14:30. The column headings are printed again for the second location.
    const QStringList esperado = { u"Portaris - Relatório de refeições por local"_qs,
        u"Período: 14/03/2024 00:00 até 15/03/2024 14:30"_qs, colunas,
        // Both meals of the Cantina take Bruno's 13:30; the end minute's
        // 14:30:20 is outside the period.
        u"Cantina Gama Obras Bruno 15/03/2024 13:30 Almoço"_qs,
        u"Cantina Gama Obras Bruno 15/03/2024 13:30 Lanche"_qs,
        u"Cantina Épsilon Vendas Carla 15/03/2024 14:30 Lanche"_qs,
        u"Cantina Silva; Filhos \"SA\" Visitante Vera 15/03/2024 12:05 Almoço"_qs, colunas,
        // The night meal from 22:00:00 to 02:00:00 and lunch to 14:00:00,
        // both bounds included to the second.
        u"Refeitório Alfa Cozinha Ana 14/03/2024 22:00 Ceia"_qs,
        u"Refeitório Alfa Cozinha Ana 14/03/2024 23:59 Ceia"_qs,
        u"Refeitório Alfa Cozinha Ana 15/03/2024 00:00 Ceia"_qs,
        u"Refeitório Alfa Cozinha Ana 15/03/2024 02:00 Ceia"_qs,
        u"Refeitório Alfa Cozinha Ana 15/03/2024 11:00 Almoço"_qs,
        u"Refeitório Alfa Cozinha Ana 15/03/2024 14:00 Almoço"_qs, u"Página: 1"_qs };
    const QStringList linhas = rodar(Refeicoes::Pedido(escolha(), conexao().dialeto()));
    // A window whose start is its end takes that second only.
    const QStringList portaria
        = rodar(Refeicoes::Pedido(escolha({ 3 }), conexao().dialeto())).filter(u"Portaria"_qs);
    EXPECT_EQ(portaria, QStringList { u"Portaria Alfa Cozinha Ana 15/03/2024 07:05 Café"_qs });
    EXPECT_EQ(linhas.join(u'\n').toStdString(), esperado.join(u'\n').toStdString());
    // Raised one by one, so that a failure shows the text of each unexpected message and not just
    // their number.
    for (const auto &p : caixa->pedidos)
        ADD_FAILURE() << p.texto.toStdString();
    // Emptied so that the count of one further down can only come from the last run of this test.
    caixa->pedidos.clear();

    // The export's rows: the same, by name and moment.
    PortarisData dados(conexao());
    int n = 0;
    QStringList nomes;
    // Walks the same choice as the report through its query alone, without pages or groups, and
    // collects the names in the order they arrive.
    const auto c = Refeicoes::MontaQuery(escolha(), conexao().dialeto());
    ASSERT_TRUE(conexao()
                    .percorrer(c.sql, c.valores,
                        [&](const auto &l) {
                            ++n;
                            nomes << l.valor(u"Nome"_qs).toString();

                            return true;
                        })
                    .ok());
    // Four rows of the Cantina and six of the Refeitório.
    EXPECT_EQ(n, 10);
    // The report starts with the Cantina and so with Bruno. The query puts all locations together
    // by name, so Ana is first and Vera last.
    EXPECT_EQ(nomes.first(), u"Ana"_qs);
    EXPECT_EQ(nomes.last(), u"Vera"_qs);

    // One location ticked: only its rows; a location without meal accesses
    // in the period shows the message.
    const QStringList cantina = rodar(Refeicoes::Pedido(escolha({ 2 }), conexao().dialeto()));
    EXPECT_EQ(cantina.filter(u"Refeitório"_qs).size(), 0);
    // Bruno twice, Carla and Vera. The heading line names the column "Local" and not the location,
    // so it is not counted.
    EXPECT_EQ(cantina.filter(u"Cantina"_qs).size(), 4);
    // The first of March lies before every access of the fixture, which leaves valid choices
    // without a single row.
    Refeicoes::Escolha antes = escolha();
    antes.inicio = em(1, 0, 0);
    antes.fim = em(1, 23, 0);
    EXPECT_TRUE(rodar(Refeicoes::Pedido(antes, conexao().dialeto())).isEmpty());
    ASSERT_EQ(caixa->pedidos.size(), 1);
    EXPECT_EQ(caixa->pedidos.last().texto,
        u"Não foi encontrado nenhum registro no período selecionado!"_qs);
}

TEST_P(RefeicoesRelatorio, ListsTheEmployeesOfTheTickedCompaniesAndKinds)
{
    // With seconds, because this list prints its block times in full, unlike the meals report,
    // which stops at the minute.
    const QDateTime inicio = em(1, 8, 0), fim = em(2, 18, 30, 15);
    funcionario(1, u"Ana"_qs, 30, true);
    funcionario(2, u"Beto"_qs, 50, true, inicio, fim);
    funcionario(3, u"Caio"_qs, 10, true);
    funcionario(4, u"Dora"_qs, 30);
    // Blocked but without a department, hence without a company: not listed even when every kind
    // of every company is ticked.
    funcionario(5, u"Eva"_qs, {}, true);
    // Not blocked, but with dates: these alone make the difference between "Controlado" and
    // "Controlado por período".
    funcionario(6, u"Fábio"_qs, 50, false, inicio, fim);

    using T = Lista::Tipos;
    struct Caso
    {
        const char *nome;
        QList<qint32> empresas;
        // Four flags in a fixed order: the first takes the controlled, the third the blocked, and
        // the second and fourth the two kinds that have a period.
        T tipos;
        QStringList linhas;
    };
    // The full list runs by name, from Ana to Fábio, with the companies mixed. Caio's Alfa would
    // come first if the company led the order.
    const QString ana = u"Gama Ana Bloqueado"_qs;
    const QString beto
        = u"Épsilon Beto Bloqueado por período 01/03/2024 08:00:00 02/03/2024 18:30:15"_qs;
    const QString caio = u"Alfa Caio Bloqueado"_qs;
    const QString dora = u"Gama Dora Controlado"_qs;
    const QString fabio
        = u"Épsilon Fábio Controlado por período 01/03/2024 08:00:00 02/03/2024 18:30:15"_qs;
    // The blocked ones of companies 3 and 5 are Ana alone: Caio is blocked too but belongs to
    // company 1, and Beto counts as blocked by period, which is a kind of its own.
    const Caso casos[] = {
        { "blocked of companies 3 and 5", { 3, 5 }, { false, false, true, false }, { ana } },
        { "every kind", { 1, 3, 5 }, { true, true, true, true }, { ana, beto, caio, dora, fabio } },
        { "by period", { 1, 3, 5 }, { false, true, false, true }, { beto, fabio } },
        { "controlled", { 3, 5 }, { true, false, false, false }, { dora } },
    };
    // The date comes from the moment that rodar() passes in, not from the clock.
    const QStringList topo = { u"Portaris - Lista de funcionários"_qs, u"Data: 20/03/2024"_qs,
        u"Empresa Nome Controle Início Fim"_qs };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(rodar(Lista::Pedido({ c.empresas, c.tipos })).join(u'\n').toStdString(),
            (topo + c.linhas + QStringList { u"Página: 1"_qs }).join(u'\n').toStdString());
    }
    EXPECT_TRUE(caixa->pedidos.isEmpty());
    // Not one kind is ticked, which gives the number of a refusal's text; a single kind is enough
    // for the 0 of the next check.
    EXPECT_EQ(Lista::Recusa({ { 1 }, {} }), 13722);
    EXPECT_EQ(Lista::Recusa({ { 1 }, { false, false, false, true } }), 0);

    // Nobody of that kind: the message; the kinds follow the language.
    EXPECT_TRUE(rodar(Lista::Pedido({ { 1 }, { true, false, false, false } })).isEmpty());
    // Caio is the only employee of company 1 and is blocked, so asking that company for controlled
    // ones finds nobody.
    ASSERT_EQ(caixa->pedidos.size(), 1);
    EXPECT_EQ(caixa->pedidos.last().texto,
        u"Não foi encontrado nenhum registro nos locais selecionados"_qs);
    // Set only after the Portuguese checks, since the texts read from here on are the English
    // ones.
    modInternacional::DefinirDeslocamento(35000);
    const QString ingles = rodar(Lista::Pedido({ { 3 }, { true, true, true, true } })).join(u'\n');
    EXPECT_TRUE(ingles.contains(u"Ana Blocked"_qs)) << ingles.toStdString();
}

TEST_P(RefeicoesRelatorio, WritesTheMealRowsToCsvAndWorkbookFiles)
{
    acessos();
    // One definition serves both formats, so any difference between the two files comes from the
    // writers.
    const Exportacao::Definicao d = Refeicoes::Exportacao(escolha(), conexao().dialeto());

    // A name the CSV rule changes, in a folder with a dot.
    ASSERT_TRUE(QDir(pasta.path()).mkpath(u"saida.v2"_qs));
    // Only the ending of the file's own name may change. Cutting at the dot of "saida.v2" would
    // put the file outside the folder just made.
    const QString csv = pasta.filePath(u"saida.v2/refeicoes.txt"_qs);
    const Exportacao::Resultado r = Exportacao::ExportarCSV(conexao(), d, csv);
    ASSERT_TRUE(r.ok) << r.erro.toStdString();
    EXPECT_EQ(r.arquivo, pasta.filePath(u"saida.v2/refeicoes.csv"_qs));
    EXPECT_EQ(r.linhas, 10);
    const QByteArray bytes = ler(r.arquivo);
    // Splitting at the line feed leaves the carriage return on each line and one empty piece after
    // the last break: a header, ten rows and that piece make 12.
    const QList<QByteArray> linhas = bytes.split('\n');
    ASSERT_EQ(linhas.size(), 12);
    // One byte per character, \xe7 and \xe3 for "çã". The spaces before some of the headings
    // belong to the CSV file; the workbook's header, checked below, does not have them.
    EXPECT_EQ(linhas.at(0),
        QByteArray("Empresa;Departamento;Local;Nome; Data/Hora; Tipo Refei\xe7\xe3o\r"));
    // Month before day: the 14th of March is written 03/14/2024, whereas the report prints
    // 14/03/2024.
    EXPECT_EQ(linhas.at(1), QByteArray("Alfa;Cozinha;Refeit\xf3rio;Ana;03/14/2024 22:00;Ceia\r"));
    // Ana fills the first six rows and Bruno the next two, so the ninth is Carla's.
    EXPECT_EQ(
        linhas.at(9), QByteArray("\xc9psilon;Vendas;Cantina;Carla;03/15/2024 14:30;Lanche\r"));
    // A field with ";" or a quote is quoted, its quotes doubled.
    EXPECT_EQ(linhas.at(10),
        QByteArray(
            "\"Silva; Filhos \"\"SA\"\"\";Visitante;Cantina;Vera;03/15/2024 12:05;Almo\xe7o\r"));
    // Empty because the last row ends with a line break as well.
    EXPECT_TRUE(linhas.at(11).isEmpty());
    // As many pairs as there were line feeds in the split above, so no line ends with a bare line
    // feed.
    EXPECT_EQ(bytes.count("\r\n"), 11);

    // The workbook: its sheet, a bold header row, every row, the last
    // column as wide as its longest text.
    const QString xlsx = pasta.filePath(u"refeicoes.xls"_qs);
    // The name typed ends in ".xls". The export adds an "x" and must not leave a file under the
    // shorter name.
    const Exportacao::Resultado p = Exportacao::ExportarXLS(conexao(), d, xlsx);
    ASSERT_TRUE(p.ok) << p.erro.toStdString();
    EXPECT_EQ(p.arquivo, xlsx + u'x');
    EXPECT_FALSE(QFile::exists(xlsx));
    EXPECT_TRUE(QString::fromUtf8(membro(p.arquivo, u"xl/workbook.xml"_qs))
                    .contains(u"name=\"Refeições por local\""_qs));
    EXPECT_TRUE(membro(p.arquivo, u"xl/styles.xml"_qs).contains("<b/>"));
    const QByteArray folha = membro(p.arquivo, u"xl/worksheets/sheet1.xml"_qs);
    // Column 6 has a width entry for itself alone, which is how a width fitted to its own texts
    // looks in the sheet.
    EXPECT_TRUE(folha.contains("<col min=\"6\" max=\"6\" width=\""))
        << folha.left(600).toStdString();
    const QStringList planilha = linhasPlanilha(folha);
    // The header and the ten rows; there is no empty piece at the end as in the CSV split.
    ASSERT_EQ(planilha.size(), 11);
    EXPECT_EQ(planilha.at(0),
        u"A*=Empresa|B*=Departamento|C*=Local|D*=Nome|E*=Data/Hora|F*=Tipo Refeição"_qs);
    EXPECT_EQ(planilha.at(1), u"A=Alfa|B=Cozinha|C=Refeitório|D=Ana|E=03/14/2024 22:00|F=Ceia"_qs);
    // The same row that needed quoting in the CSV file: in the workbook the semicolon and the
    // quotes stand as they are.
    EXPECT_EQ(planilha.at(10),
        u"A=Silva; Filhos \"SA\"|B=Visitante|C=Cantina|D=Vera|E=03/15/2024 12:05|F=Almoço"_qs);
}

// A list slower than the station's limit of one statement is read whole on
// the reading session: as a workbook (its rows counted first) as well as
// in CSV.
TEST_P(RefeicoesRelatorio, ASlowListIsAWorkbookAsItIsACsvFile)
{
    if (!postgres())
        GTEST_SKIP() << "SQLite knows no limit of a statement's run";
    acessos();
    platform::database::ParametrosConexao p = m_banco->parametros();
    // Set on a copy of the parameters and used by a connection of its own, so the fixture's
    // connection keeps its limit.
    p.limiteComandoMs = 200;
    platform::database::Conexao lenta;
    ASSERT_TRUE(lenta.abrir(p).ok());
    Exportacao::Definicao d = Refeicoes::Exportacao(escolha(), lenta.dialeto());
    // The joined subquery gives one row after half a second, so the statement lasts at least 500
    // ms against a limit of 200, while the ten rows stay ten. Selecting r.* keeps the extra column
    // out of the result.
    d.consulta.sql = QStringLiteral("SELECT r.* FROM (%1) r CROSS JOIN (SELECT pg_sleep(0.5)) s")
                         .arg(d.consulta.sql);
    const Exportacao::Resultado csv
        = Exportacao::ExportarCSV(lenta, d, pasta.filePath(u"lenta.csv"_qs));
    EXPECT_TRUE(csv.ok) << csv.erro.toStdString();
    EXPECT_EQ(csv.linhas, 10);
    // Writing the workbook also counts the rows first, so a limit still in force would have two
    // statements to stop here.
    const Exportacao::Resultado planilha
        = Exportacao::ExportarXLS(lenta, d, pasta.filePath(u"lenta.xlsx"_qs));
    EXPECT_TRUE(planilha.ok) << planilha.erro.toStdString();
    EXPECT_EQ(planilha.linhas, 10);
}

TEST_P(RefeicoesRelatorio, AFailedExportLeavesTheFileOfThatNameAsItWas)
{
    acessos();
    // Plays no part in the failing exports; he is the second row of the list that replaces the
    // file at the end.
    funcionario(9, u"Zeca"_qs, 30);
    // Nothing in the period; an unknown field.
    Refeicoes::Escolha vazio = escolha();
    vazio.inicio = em(1, 0, 0);
    vazio.fim = em(1, 23, 0);
    // A query that runs and finds rows but has a last column asking for a field the result does
    // not have. The export must notice that before it touches the old file.
    Exportacao::Definicao semCampo = Refeicoes::Exportacao(escolha(), conexao().dialeto());
    semCampo.colunas.last().campo = u"Nada"_qs;
    // Three ways to fail: no rows in the period, an unknown field, and an employee list with no
    // company ticked.
    const Exportacao::Definicao definicoes[] = { Refeicoes::Exportacao(vazio, conexao().dialeto()),
        semCampo, Lista::Exportacao({ {}, { true, true, true, true } }) };
    for (const char *nome : { "antigo.csv", "antigo.xlsx" }) {
        const QString arquivo = pasta.filePath(QString::fromLatin1(nome));
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("antes");
        f.close();
        for (const Exportacao::Definicao &d : definicoes) {
            // The name's ending picks the format, so all three definitions go through both
            // writers.
            const Exportacao::Resultado r = QByteArray(nome).endsWith("csv")
                ? Exportacao::ExportarCSV(conexao(), d, arquivo)
                : Exportacao::ExportarXLS(conexao(), d, arquivo);
            EXPECT_FALSE(r.ok) << nome;
            // Checked after each attempt: the old bytes must still be there, not an empty or
            // half-written file.
            EXPECT_EQ(ler(arquivo), QByteArray("antes")) << nome;
        }
        // The eighth character is the "c" of ".csv" or the "x" of ".xlsx". In the second pass the
        // CSV file of the first still lies in the folder, hence 2. Hidden files are counted, so a
        // temporary part left behind would raise the number.
        EXPECT_EQ(QDir(pasta.path()).entryList(QDir::Files | QDir::Hidden).size(),
            nome[7] == 'c' ? 1 : 2);
    }

    // The employee list in the operator's language replaces the file.
    const QString csv = pasta.filePath(u"antigo.csv"_qs);
    Exportacao::Resultado r = Exportacao::ExportarCSV(
        conexao(), Lista::Exportacao({ { 3 }, { true, true, true, true } }), csv);
    ASSERT_TRUE(r.ok) << r.erro.toStdString();
    // The literal is split after \xed because the "c" of "cio" is a hexadecimal digit and would be
    // read as part of the escape. The two empty dates leave the two separators at the end of each
    // row.
    EXPECT_EQ(ler(csv),
        QByteArray("Empresa;Nome;Controle;In\xed"
                   "cio;Fim\r\nGama;Bruno;Controlado;;\r\n"
                   "Gama;Zeca;Controlado;;\r\n"));
    modInternacional::DefinirDeslocamento(35000);
    r = Exportacao::ExportarXLS(conexao(), Lista::Exportacao({ { 3 }, { true, true, true, true } }),
        pasta.filePath(u"antigo.xlsx"_qs));
    ASSERT_TRUE(r.ok) << r.erro.toStdString();
    // The headings below are English by now, while the sheet's name is still expected in
    // Portuguese.
    EXPECT_TRUE(QString::fromUtf8(membro(r.arquivo, u"xl/workbook.xml"_qs))
                    .contains(u"name=\"Lista de Funcionarios\""_qs));
    const QStringList planilha = linhasPlanilha(membro(r.arquivo, u"xl/worksheets/sheet1.xml"_qs));
    ASSERT_EQ(planilha.size(), 3);
    EXPECT_EQ(planilha.at(0), u"A*=Company|B*=Name|C*=Control|D*=From|E*=To"_qs);
    // The two dates are empty, so their cells have no text and linhasPlanilha returns only three
    // of the five columns.
    EXPECT_EQ(planilha.at(1), u"A=Gama|B=Bruno|C=Controlled"_qs);
}

// A CSV file as a spreadsheet program reads it: Python's csv module, with
// the file's separator and code page. Its rows, or the reader's complaint.
QList<QStringList> lerCsv(const QString &arquivo, QString &erro)
{
    // With newline='' the csv module itself handles the breaks inside quoted fields, and
    // strict=True makes it raise an error on malformed quoting instead of guessing. The rows come
    // back as JSON, which escapes what is not ASCII, so the encoding of Python's output does not
    // matter.
    QProcess p;
    p.start(QStringLiteral("python3"),
        { QStringLiteral("-c"),
            QStringLiteral("import csv, json, sys\n"
                           "with open(sys.argv[1], encoding='cp1252', newline='') as f:\n"
                           "    print(json.dumps(list(csv.reader(f, delimiter=';', "
                           "strict=True))))\n"),
            arquivo });
    if (!p.waitForFinished(-1) || p.exitCode() != 0) {
        // The first part is Python's own complaint; errorString() adds the reason when the program
        // could not be started.
        erro = QString::fromUtf8(p.readAllStandardError()) + p.errorString();
        return {};
    }
    QList<QStringList> linhas;
    for (const QJsonValue &l : QJsonDocument::fromJson(p.readAllStandardOutput()).array()) {
        QStringList campos;
        for (const QJsonValue &c : l.toArray())
            campos << c.toString();
        linhas << campos;
    }
    return linhas;
}

// Names as operators and visitors type them: each read back by a CSV
// reader as the text it is (a formula's apostrophe before it), the
// characters the code page lacks as "?", and the export naming that row.
TEST_P(RefeicoesRelatorio, CsvFieldsReadBackAsTheirTextWithoutFormulas)
{
    // The sign or control character counts only at the start of a name: "=1+1" gets an apostrophe,
    // "Ana-Maria = Souza" stays as it is. Separators, quotes and line breaks must come back
    // unchanged. The last name keeps its "ó", which the code page has, and loses the characters
    // around it.
    const struct
    {
        QString nome;
        QString lido;
    } casos[] = {
        { u"=1+1"_qs, u"'=1+1"_qs },
        { u"+5"_qs, u"'+5"_qs },
        { u"-2"_qs, u"'-2"_qs },
        { u"@x"_qs, u"'@x"_qs },
        { u"=HYPERLINK(\"http://x\";\"y\")"_qs, u"'=HYPERLINK(\"http://x\";\"y\")"_qs },
        { u"\tTab"_qs, u"'\tTab"_qs },
        { u"\rRetorno"_qs, u"'\rRetorno"_qs },
        { u"Ponto;Vírgula"_qs, u"Ponto;Vírgula"_qs },
        { u"Diz \"oi\""_qs, u"Diz \"oi\""_qs },
        { u"Duas\r\nLinhas"_qs, u"Duas\r\nLinhas"_qs },
        { u"Ana-Maria = Souza"_qs, u"Ana-Maria = Souza"_qs },
        { u"João Ñandú Ærø €"_qs, u"João Ñandú Ærø €"_qs },
        { u"Łukasz Żółć 李"_qs, u"?ukasz ?ó?? ?"_qs },
    };
    // Raised before each use, so the first person gets 101.
    int cod = 100;
    QStringList esperados;
    for (const auto &c : casos) {
        funcionario(++cod, c.nome, 30);
        esperados << c.lido;
    }
    const QString arquivo = pasta.filePath(u"nomes.csv"_qs);
    const Exportacao::Resultado r = Exportacao::ExportarCSV(
        conexao(), Lista::Exportacao({ { 3 }, { true, true, true, true } }), arquivo);
    ASSERT_TRUE(r.ok) << r.erro.toStdString();
    QString erro;
    const QList<QStringList> linhas = lerCsv(arquivo, erro);
    // One row per name and the header. A line break inside a name must not add a row, which is
    // what an unquoted one would do.
    ASSERT_EQ(linhas.size(), qsizetype(std::size(casos)) + 1) << erro.toStdString();
    EXPECT_EQ(linhas.first(),
        (QStringList { u"Empresa"_qs, u"Nome"_qs, u"Controle"_qs, u"Início"_qs, u"Fim"_qs }));
    // The engines order some of these names apart: compared as a set.
    QStringList lidos;
    qint64 linhaPerdida = 0;
    for (qsizetype i = 1; i < linhas.size(); ++i) {
        // Five fields in each row: an unquoted semicolon in a name would make six. Being fatal, it
        // also guards the at(1) below.
        ASSERT_EQ(linhas.at(i).size(), 5) << linhas.at(i).join(u'|').toStdString();
        EXPECT_EQ(linhas.at(i).at(0), u"Gama"_qs);
        lidos << linhas.at(i).at(1);
        // The spreadsheet's row: the header is row 1.
        if (linhas.at(i).at(1).startsWith(u"?ukasz"_qs))
            linhaPerdida = i + 1;
    }
    lidos.sort();
    esperados.sort();
    EXPECT_EQ(lidos.join(u'\n').toStdString(), esperados.join(u'\n').toStdString());
    // Five characters of that one name became "?", yet the count is of rows and not of characters.
    EXPECT_EQ(r.linhasComPerda, 1);
    EXPECT_EQ(r.primeirasComPerda, QList<qint64> { linhaPerdida });
    EXPECT_EQ(Exportacao::MensagemPerda(r),
        u"1 linha(s) tinham caracteres que a página de código do arquivo não comporta, gravados "
        "como \"?\". Linhas: "_qs
            + QString::number(linhaPerdida));
    // The workbook holds every name as it is, formulas as text.
    const Exportacao::Resultado x = Exportacao::ExportarXLS(conexao(),
        Lista::Exportacao({ { 3 }, { true, true, true, true } }), pasta.filePath(u"nomes.xlsx"_qs));
    ASSERT_TRUE(x.ok) << x.erro.toStdString();
    EXPECT_FALSE(membro(x.arquivo, u"xl/worksheets/sheet1.xml"_qs).contains("<f>"));
}

TEST(MensagemPerdaCsv, NamesTheFirstRowsAndHowManyLostCharacters)
{
    // A plain TEST without the fixture, so it installs the texts itself before it asks for one.
    ASSERT_TRUE(TextosCliente::Instalar());
    modInternacional::DefinirDeslocamento(35000);
    Exportacao::Resultado r;
    // Twenty-five rows lost characters, but the list is filled only up to MaximoListado. The
    // expected text shows twenty numbers, 2 to 40, and the dots at its end stand for the rows not
    // listed.
    r.linhasComPerda = 25;
    for (qint64 n = 1; n <= Exportacao::Resultado::MaximoListado; ++n)
        r.primeirasComPerda << n * 2;
    EXPECT_EQ(Exportacao::MensagemPerda(r),
        u"25 row(s) had characters the file's code page cannot hold, written as \"?\". Rows: 2, "
        "4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30, 32, 34, 36, 38, 40, ..."_qs);
    // There is no fixture here to put the language back for the tests that follow.
    modInternacional::DefinirDeslocamento(0);
}

// Far more rows than a 16-bit counter holds, in both formats.
TEST_P(RefeicoesRelatorio, ExportsHaveNoRowLimit)
{
    // Above 32767, the largest value of a signed 16-bit integer.
    const int n = 40000;
    // Counts from 1 to n inside the database, so one statement makes all the rows; the condition i
    // < n stops the recursion at n. The text is the start of both inserts below.
    const QString serie = QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ")
                              .arg(n);
    exec(serie + QStringLiteral("INSERT INTO Pessoas (COD_PESSOA, Tipo) SELECT i, 0 FROM n"));
    exec(serie
            + QStringLiteral("INSERT INTO Funcionarios (COD_PESSOA, Nome, COD_DEPARTAMENTO, "
                             "Bloqueado) SELECT i, 'F' || i, 30, ? FROM n"),
        { false });
    const Exportacao::Definicao d = Lista::Exportacao({ { 3 }, { true, true, true, true } });
    const Exportacao::Resultado csv
        = Exportacao::ExportarCSV(conexao(), d, pasta.filePath(u"grande.csv"_qs));
    ASSERT_TRUE(csv.ok) << csv.erro.toStdString();
    EXPECT_EQ(csv.linhas, n);
    // Counting line breaks gives the number of rows only because these names contain none; the
    // extra one is the header's.
    EXPECT_EQ(ler(csv.arquivo).count("\r\n"), n + 1);
    const Exportacao::Resultado xlsx
        = Exportacao::ExportarXLS(conexao(), d, pasta.filePath(u"grande.xlsx"_qs));
    ASSERT_TRUE(xlsx.ok) << xlsx.erro.toStdString();
    EXPECT_EQ(xlsx.linhas, n);
    EXPECT_EQ(linhasPlanilha(membro(xlsx.arquivo, u"xl/worksheets/sheet1.xml"_qs)).size(), n + 1);
}

// The rows of a workbook's sheet as the archive holds them, counted without
// the library that wrote it.
qsizetype linhasNaPlanilha(const QString &arquivo)
{
    // Only the first sheet is read, and the header counts as a row.
    return linhasPlanilha(membro(arquivo, u"xl/worksheets/sheet1.xml"_qs)).size();
}

// What a folder holds, hidden files too.
QStringList conteudo(const QString &pasta)
{
    // System entries take in broken links and special files too, so a folder reported as empty has
    // nothing at all in it.
    return QDir(pasta).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// The meals fixture with enough employees to give a workbook whose parts outgrow small limits. Its
// tests start the report program as a separate process, because limits on file size, a TMPDIR and
// a kill must hit that process and not the test.
class PlanilhaGrande : public RefeicoesRelatorio
{
protected:
    static constexpr int Funcionarios = 20006;
    void SetUp() override
    {
        RefeicoesRelatorio::SetUp();
        // Asked again here, since the return in the parent's SetUp ends only that function.
        if (IsSkipped() || HasFatalFailure())
            return;
        const QString serie = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT "
                                             "i + 1 FROM n WHERE i < %1) ")
                                  .arg(Funcionarios);
        exec(serie + QStringLiteral("INSERT INTO Pessoas (COD_PESSOA, Tipo) SELECT i, 0 FROM n"));
        // All of them go to department 30, and so to company 3, the one company that argumentos()
        // asks for.
        exec(serie
                + QStringLiteral("INSERT INTO Funcionarios (COD_PESSOA, Nome, COD_DEPARTAMENTO, "
                                 "Bloqueado) SELECT i, 'Funcionário ' || i, 30, ? FROM n"),
            { false });
    }

    // The runner's employee list to a workbook, as an operator's shell runs
    // it: under a file-size limit (bytes; 0 none), with TMPDIR (empty: the
    // environment's). The exit code (-1: it did not end), its errors and
    // output.
    int exportar(const QString &arquivo, rlim_t limite, const QString &tmpdir, QString &erros,
        QString &saida)
    {
        const auto &p = m_banco->parametros();
        QProcess processo;
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        // User and password go through the environment; the argument list holds only the provider,
        // the place and the name of the database.
        ambiente.insert(u"PORTARIS_DB_USER"_qs, p.usuario);
        ambiente.insert(u"PORTARIS_DB_PASSWORD"_qs, p.senha);
        if (!tmpdir.isEmpty())
            ambiente.insert(u"TMPDIR"_qs, tmpdir);
        processo.setProcessEnvironment(ambiente);
        // Runs in the child after the fork and before the program starts, so the limit never
        // applies to the test itself. The limit is captured by value.
        processo.setChildProcessModifier([limite] {
            if (limite == 0)
                return;
            // As a shell's ulimit leaves it: the signal's default.
            std::signal(SIGXFSZ, SIG_DFL);
            // The current limits are read first so that only the soft one is lowered and the hard
            // one stays as it was.
            rlimit r {};
            getrlimit(RLIMIT_FSIZE, &r);
            r.rlim_cur = limite;
            setrlimit(RLIMIT_FSIZE, &r);
        });
        processo.start(portaris::teste::CaminhoConstruido(PORTARIS_RELATORIO_TOOL),
            argumentos(p) + QStringList { u"--xlsx"_qs, arquivo });
        // After four minutes it is given up; the QProcess kills a program still running when it is
        // destroyed.
        if (!processo.waitForFinished(240000))
            return -1;
        erros = QString::fromUtf8(processo.readAllStandardError());
        saida = QString::fromUtf8(processo.readAllStandardOutput());
        // The exit code means something only after a normal exit. A program ended by a signal,
        // such as the one for the file-size limit, gives -1 and so fails the test, which expects
        // 3.
        return processo.exitStatus() == QProcess::NormalExit ? processo.exitCode() : -1;
    }
    // Shared by exportar and the kill test, so both write the same workbook with all 20006
    // employees; each adds only its "--xlsx" and file name.
    static QStringList argumentos(const platform::database::ParametrosConexao &p)
    {
        return { u"--provider"_qs, p.provedor, u"--location"_qs, p.local, u"--database"_qs, p.banco,
            u"--report"_qs, u"tolRelListaDeFuncionarios"_qs, u"--param"_qs, u"empresas=3"_qs,
            u"--param"_qs, u"tipos=controlado,controladoperiodo,bloqueado,bloqueadoperiodo"_qs };
    }
};

// A workbook whose parts cannot grow, in the temporary folder or where it is
// written (a file-size limit, a small temporary folder), is refused with
// the place that failed, and no file is left, neither the chosen one nor a
// part; with room, the sheet holds every row.
TEST_P(PlanilhaGrande, TheRunnersWorkbookIsWholeOrRefusedWithItsReason)
{
    QTemporaryDir raiz;
    // A case tightens one thing at a time: the size a file may reach, the temporary folder or the
    // chosen folder. The last member has a default, so only the case with a small chosen folder
    // names it.
    const struct
    {
        const char *nome;
        rlim_t limite;
        int pastaKb; // a temporary folder of this size; 0: the environment's
        QString motivo; // in the reason; empty: a whole workbook
        int saidaKb = 0; // the chosen folder of this size; 0: one with room
    } casos[] = {
        { "ulimit -f 64", 64 * 1024, 0,
            u"the file-size limit (ulimit -f) of 64 KB stopped the workbook's parts"_qs },
        { "ulimit -f 1024", 1024 * 1024, 0,
            u"the file-size limit (ulimit -f) of 1 MB stopped the workbook's parts"_qs },
        { "TMPDIR on 1 MB", 0, 1024, u"could not hold the workbook's parts"_qs },
        { "TMPDIR on 4 MB", 0, 4096, u"could not hold the workbook's parts"_qs },
        { "the chosen folder on 128 KB", 0, 0, u"could not hold it"_qs, 128 },
        { "with room", 0, 0, {} },
    };
    // The cases whose small folder could not be set up. They are passed over one by one, so the
    // others still run.
    QStringList semRoot;
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        // Empty unless the case asks for it, and made anew in each pass, so a small folder lives
        // no longer than its case.
        std::optional<PastaPequena> temporaria;
        if (c.pastaKb > 0) {
            // The case's name serves as the folder's, with hyphens for spaces: "TMPDIR on 1 MB"
            // becomes "TMPDIR-on-1-MB".
            temporaria.emplace(
                raiz.filePath(QString::fromLatin1(c.nome).replace(u' ', u'-')), c.pastaKb);
            if (!temporaria->montada()) {
                semRoot << QString::fromLatin1(c.nome);
                continue;
            }
        }
        // A fresh folder for each case, so the checks of its contents cannot meet a file from the
        // case before.
        QTemporaryDir saida;
        std::optional<PastaPequena> destino;
        if (c.saidaKb > 0) {
            destino.emplace(saida.filePath(u"pequena"_qs), c.saidaKb);
            if (!destino->montada()) {
                semRoot << QString::fromLatin1(c.nome);
                continue;
            }
        }
        // The small folder if the case has one, else the one with room. The file name and the
        // check for leftovers both start from this.
        const QString pastaSaida = destino ? destino->pasta() : saida.path();
        const QString arquivo = QDir(pastaSaida).filePath(u"l.xlsx"_qs);
        QString erros, linhas;
        const int codigo = exportar(
            arquivo, c.limite, temporaria ? temporaria->pasta() : QString(), erros, linhas);
        if (c.motivo.isEmpty()) {
            // Fatal, as the checks that follow read the finished workbook.
            ASSERT_EQ(codigo, 0) << erros.toStdString();
            EXPECT_EQ(linhas.trimmed(), arquivo + u": 20006 rows"_qs);
            // Counted in the archive itself, apart from the number the program prints; the extra
            // row is the header.
            EXPECT_EQ(linhasNaPlanilha(arquivo), Funcionarios + 1);
            EXPECT_EQ(conteudo(saida.path()), QStringList { u"l.xlsx"_qs });
            continue;
        }
        // A workbook that could not be written ends with 3, unlike the 2 for a choice that is
        // refused.
        EXPECT_EQ(codigo, 3) << erros.toStdString();
        EXPECT_TRUE(erros.contains(arquivo + u" was not written whole: "_qs))
            << erros.toStdString();
        EXPECT_TRUE(erros.contains(c.motivo)) << erros.toStdString();
        // When a folder ran out of room, the reason must also name that folder. The cases with a
        // file-size limit have no such folder to name.
        if (temporaria || destino) {
            EXPECT_TRUE(erros.contains((temporaria ? temporaria : destino)->pasta() + u" ("_qs))
                << erros.toStdString();
        }
        // Nothing on standard output, where a successful run prints the number of rows.
        EXPECT_TRUE(linhas.isEmpty()) << linhas.toStdString();
        EXPECT_EQ(conteudo(pastaSaida), QStringList());
        // No part left there (Qt's own runtime folder aside, made there when
        // XDG_RUNTIME_DIR is unset).
        if (temporaria) {
            // The expression keeps the names that do not start with "runtime-", so any other entry
            // still fails the check.
            EXPECT_EQ(conteudo(temporaria->pasta()).filter(QRegularExpression(u"^(?!runtime-)"_qs)),
                QStringList());
        }
    }
    // Only after all the cases that could run, so a test marked as skipped has still checked
    // those; the message lists the ones it left out.
    if (!semRoot.isEmpty())
        GTEST_SKIP() << "a small folder takes root to mount; left out: "
                     << semRoot.join(u", "_qs).toStdString();
}

// A kill while the workbook is being written leaves nothing beside the
// chosen name, not even a hidden part.
TEST_P(PlanilhaGrande, AKillDuringTheExportLeavesNoFile)
{
    QTemporaryDir saida;
    const auto &p = m_banco->parametros();
    // Started directly and not through exportar, which waits for the program to end, while this
    // test has to act in the middle of the run.
    QProcess processo;
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert(u"PORTARIS_DB_USER"_qs, p.usuario);
    ambiente.insert(u"PORTARIS_DB_PASSWORD"_qs, p.senha);
    processo.setProcessEnvironment(ambiente);
    processo.start(portaris::teste::CaminhoConstruido(PORTARIS_RELATORIO_TOOL),
        argumentos(p) + QStringList { u"--xlsx"_qs, saida.filePath(u"l.xlsx"_qs) });
    ASSERT_TRUE(processo.waitForStarted());
    // Killed once a file it holds open in the folder has bytes: the
    // workbook is being written there (the library writes it at the end).
    const QString descritores = u"/proc/%1/fd"_qs.arg(processo.processId());
    bool escrevendo = false;
    while (!escrevendo && processo.state() == QProcess::Running) {
        for (const QFileInfo &d :
            QDir(descritores)
                .entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
            // The word struct is needed because stat is also the name of the function called
            // below.
            struct stat info
            {
            };
            // The link's target tells whether the file belongs to the output folder. stat is then
            // called on the entry in /proc, which leads to the open file itself, so its size can
            // be read without a name in the folder. A size of 0 is not enough, as nothing has been
            // written by then.
            if (d.symLinkTarget().startsWith(saida.path() + u'/')
                && ::stat(QFile::encodeName(d.filePath()).constData(), &info) == 0
                && info.st_size > 0)
                escrevendo = true;
        }
    }
    ASSERT_TRUE(escrevendo) << "the runner ended before it wrote in the folder";
    // The signal of kill() cannot be caught, so no code of the program gets the chance to remove
    // its files.
    processo.kill();
    ASSERT_TRUE(processo.waitForFinished(60000));
    EXPECT_EQ(conteudo(saida.path()), QStringList());
}

TEST(NomeExportacao, TheCsvNameTakesItsExtensionAndTheWorkbookItsOwn)
{
    // The CSV name is cut at the first dot of the file's own name, so "a.b.c" becomes "a.csv", and
    // dots in the folder are left alone. A name that already has ".csv" in it, in small or capital
    // letters, stays whole: "a.csv.bak" is not changed.
    const struct
    {
        const char *digitado;
        const char *csv;
    } casos[] = {
        { "/tmp/relatorio", "/tmp/relatorio.csv" },
        { "/tmp/relatorio.txt", "/tmp/relatorio.csv" },
        { "/tmp/relatorio.csv", "/tmp/relatorio.csv" },
        { "/tmp/a.b.c", "/tmp/a.csv" },
        { "/tmp/a.csv.bak", "/tmp/a.csv.bak" },
        { "/tmp/a.CSV.bak", "/tmp/a.CSV.bak" },
        { "/tmp/x.y.z.w", "/tmp/x.csv" },
        { "/tmp/pasta.v1/relatorio", "/tmp/pasta.v1/relatorio.csv" },
        { "/tmp/pasta.v1/a.b.c", "/tmp/pasta.v1/a.csv" },
    };
    for (const auto &c : casos) {
        EXPECT_EQ(Exportacao::NomeCsv(QString::fromLatin1(c.digitado)), QString::fromLatin1(c.csv))
            << c.digitado;
    }
    // Only a name ending in ".xls", in either case, gets an "x" added, so ".XLS" turns into
    // ".XLSx". A name without an ending stays without one, and ".xls" in a folder's name does not
    // count.
    EXPECT_EQ(Exportacao::NomePlanilha(u"/tmp/a.xls"_qs), u"/tmp/a.xlsx"_qs);
    EXPECT_EQ(Exportacao::NomePlanilha(u"/tmp/a.XLS"_qs), u"/tmp/a.XLSx"_qs);
    EXPECT_EQ(Exportacao::NomePlanilha(u"/tmp/a.xlsx"_qs), u"/tmp/a.xlsx"_qs);
    EXPECT_EQ(Exportacao::NomePlanilha(u"/tmp/a"_qs), u"/tmp/a"_qs);
    EXPECT_EQ(Exportacao::NomePlanilha(u"/tmp/p.xls/a"_qs), u"/tmp/p.xls/a"_qs);
    // A line break is reason enough to quote a field; a plain word is written bare.
    EXPECT_EQ(Exportacao::CampoCsv(u"a\r\nb"_qs), u"\"a\r\nb\""_qs);
    EXPECT_EQ(Exportacao::CampoCsv(u"simples"_qs), u"simples"_qs);
    EXPECT_EQ(Exportacao::CampoCsv(u"=1+1"_qs), u"\"'=1+1\""_qs);
    // Both rules at once: the leading minus gets an apostrophe, each inner quote is doubled, and
    // the whole is wrapped in quotes. A field that gets an apostrophe is quoted even without a
    // special character, as "=1+1" shows.
    EXPECT_EQ(Exportacao::CampoCsv(u"-\"a\""_qs), u"\"'-\"\"a\"\"\""_qs);
    EXPECT_EQ(Exportacao::CampoCsv(u"a=1"_qs), u"a=1"_qs);
    // An empty field stays empty and does not become a pair of quotes.
    EXPECT_EQ(Exportacao::CampoCsv(QString()), QString());
}

// The runner program builds the dialog's request and its export from the
// same choices: the same pages, the same CSV file and the same workbook.
TEST_P(RefeicoesRelatorio, TheRunnerWritesWhatTheDialogShowsAndExports)
{
    acessos();
    // The same locations and period that escolha() gives by default, written as the program's
    // parameters.
    const QStringList refeicoes { u"--report"_qs, u"tolRelRefeicaoLocal"_qs, u"--param"_qs,
        u"locais=1,2"_qs, u"--param"_qs, u"inicio=2024-03-14 00:00:00"_qs, u"--param"_qs,
        u"fim=2024-03-15 14:30:59"_qs };
    const QStringList lista { u"--report"_qs, u"rptListaDeFuncionarios"_qs, u"--param"_qs,
        u"empresas=1,3,5"_qs, u"--param"_qs,
        u"tipos=controlado,controladoperiodo,bloqueado,bloqueadoperiodo"_qs };
    const Lista::Escolha todos { { 1, 3, 5 }, { true, true, true, true } };
    // Each case holds one choice three times: as the program's arguments, as the dialog's report
    // and as the dialog's export.
    const struct
    {
        QStringList argumentos;
        PedidoRelatorio pedido;
        Exportacao::Definicao exportacao;
    } casos[] = {
        { refeicoes, Refeicoes::Pedido(escolha(), conexao().dialeto()),
            Refeicoes::Exportacao(escolha(), conexao().dialeto()) },
        { lista, Lista::Pedido(todos), Lista::Exportacao(todos) },
    };
    for (const auto &c : casos) {
        // The arguments start with "--report", so the second is the report's name.
        SCOPED_TRACE(c.argumentos.at(1).toStdString());
        const QStringList dialogo = rodar(c.pedido);
        EXPECT_FALSE(dialogo.isEmpty());
        EXPECT_EQ(
            relatorioDaFerramenta(m_banco->parametros(), pasta.path(), c.argumentos, em(20, 9, 0))
                .join(u'\n')
                .toStdString(),
            dialogo.join(u'\n').toStdString());

        // The dialog's files are called "dialogo" and the program's "ferramenta", so neither run
        // overwrites what it is compared with. The second case replaces the files of the first.
        const Exportacao::Resultado csv
            = Exportacao::ExportarCSV(conexao(), c.exportacao, pasta.filePath(u"dialogo.csv"_qs));
        ASSERT_TRUE(csv.ok) << csv.erro.toStdString();
        QString erros;
        // The name is given without an ending; the file read below has the ".csv" that the export
        // adds.
        ASSERT_EQ(rodarFerramentaRelatorio(m_banco->parametros(),
                      c.argumentos + QStringList { u"--csv"_qs, pasta.filePath(u"ferramenta"_qs) },
                      &erros),
            0)
            << erros.toStdString();
        EXPECT_EQ(ler(pasta.filePath(u"ferramenta.csv"_qs)), ler(csv.arquivo));

        const Exportacao::Resultado xlsx
            = Exportacao::ExportarXLS(conexao(), c.exportacao, pasta.filePath(u"dialogo.xlsx"_qs));
        ASSERT_TRUE(xlsx.ok) << xlsx.erro.toStdString();
        ASSERT_EQ(
            rodarFerramentaRelatorio(m_banco->parametros(),
                c.argumentos + QStringList { u"--xlsx"_qs, pasta.filePath(u"ferramenta.xlsx"_qs) },
                &erros),
            0)
            << erros.toStdString();
        // The workbooks are compared by the rows of their sheets and not byte by byte, so a
        // difference elsewhere in the archive does not count.
        EXPECT_EQ(linhasPlanilha(membro(
                      pasta.filePath(u"ferramenta.xlsx"_qs), u"xl/worksheets/sheet1.xml"_qs)),
            linhasPlanilha(membro(xlsx.arquivo, u"xl/worksheets/sheet1.xml"_qs)));
    }
    // A report whose dialog exports nothing writes no CSV file.
    QString erros;
    // Refused with 2, as a bad choice is, and before a file is made.
    EXPECT_EQ(rodarFerramentaRelatorio(m_banco->parametros(),
                  { u"--report"_qs, u"rptCartoesF"_qs, u"--csv"_qs, pasta.filePath(u"c.csv"_qs) },
                  &erros),
        2);
    EXPECT_FALSE(QFile::exists(pasta.filePath(u"c.csv"_qs)));
}

PORTARIS_AMBOS_MOTORES(RefeicoesRelatorio);
// The derived fixture needs a line of its own: its tests form a separate suite, and it does not
// take over the tests of RefeicoesRelatorio.
PORTARIS_AMBOS_MOTORES(PlanilhaGrande);

} // namespace
} // namespace teste
