// The batch export of tickets on both engines: the layout as loaded, the
// files it writes compared byte for byte, the first-and-last mode, the
// filters, what a failed run leaves, and the window offscreen as the
// operator sees it.
#include "TesteJanela.h"

#include "../LimitesDeDisco.h"

#include "../terminal/ZarvoPadrao.h"

#include "ExportarBilhetes.h"
#include "frmPeriodo.h"

#include <AnexoInteiro.h>
#include <ArquivoExportacao.h>
#include <cCriptaDecripta.h>

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

#include <sys/wait.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <iostream>
#include <optional>

namespace {

using Desfecho = ExportarBilhetes::Desfecho;

// Braces hold fields and brackets hold literal text; blanks between the tokens are not written, so
// a space in a line comes from "[ ]". It gives 15 tokens and lines such as "05/03/2024 07:58 F
// 00000000123456 E", where the fourteen C letters set the card's width.
const QString kFormulaPadrao = QStringLiteral(
    "{DD} [/] {MM} [/] {AAAA} [ ] {HH} [:] {NN} [ ] {P} [ ] {CCCCCCCCCCCCCC} [ ] {E/S}");

// Year and month are fixed at March 2024, so the tests name a moment by its day and time alone.
QDateTime dh(int d, int h, int mi, int s = 0)
{
    return QDateTime(QDate(2024, 3, d), QTime(h, mi, s));
}

// Joins the expected lines with CRLF after each, the last included, so a file cut in its final
// line end doesn't match. The texts are single-byte: "Saída" is written "Sa\xED" "da" in two
// literals, because a hex escape would go on into the letters d and a.
QByteArray linhasArquivo(std::initializer_list<const char *> l)
{
    QByteArray b;
    for (const char *t : l)
        b += QByteArray(t) + "\r\n";
    return b;
}

// Each test starts from the same people, tickets and terminals, adds layouts with layout(), runs
// them through exportar() or the window, and compares the bytes conteudo() reads. Exports append
// to their target, so two layouts of one test need files of their own unless the appending is what
// is tested.
class ExportacaoBilhetes : public teste::TesteJanela
{
protected:
    // Leaves eight tickets inside 5 and 6 March: four of Ana, one each of Bruno and Caio, two of
    // Vera. Caio has no card and Bruno no identifier, and the line counts expected below follow
    // from these two gaps, so a ticket or card added here changes most of them.
    void SetUp() override
    {
        TesteJanela::SetUp();
        // A skip or a fatal failure in the base SetUp only returns from that function, so it has
        // to be asked for here before the database is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The window takes its first dates from this clock: the test of the window expects 1
        // March, the first of the month, and 20 March, the day itself.
        contexto->DefinirRelogio([] { return QDateTime(QDate(2024, 3, 20), QTime(10, 0)); });
        inserir(QStringLiteral("Zarvos"), zarvoPadrao(1));
        inserir(QStringLiteral("Zarvos"), zarvoPadrao(12));
        for (auto [cod, nome] : { std::pair { 5, "Portaria" }, std::pair { 6, "Garagem" } })
            inserir(QStringLiteral("LocaisDeAcesso"),
                { { QStringLiteral("COD_LOCAL"), cod },
                    { QStringLiteral("Descricao"), QString::fromLatin1(nome) },
                    { QStringLiteral("SolicitarSenha"), false } });
        pessoa(
            1, QStringLiteral("Ana Souza"), QStringLiteral("4711"), { QStringLiteral("123456") });
        pessoa(2, QStringLiteral("Bruno"), QVariant(), { QStringLiteral("99") });
        pessoa(3, QStringLiteral("Caio"), QStringLiteral("3"), {});
        pessoa(10, QStringLiteral("Vera Visita"), QStringLiteral("V10"), { QStringLiteral("555") },
            true);
        // Types 10 and 110 are entries, 11 is an exit and 0 is function key 0, printed as F0. A
        // null location means outside the controlled area, which a layout selects with the
        // location number 9999.
        bilhete(1, dh(5, 7, 58), 10, 5, 12);
        bilhete(1, dh(5, 12, 0), 0, 5, 12);
        bilhete(1, dh(5, 18, 1), 11, QVariant(), 12);
        bilhete(1, dh(6, 8, 0), 10, 6, 1);
        bilhete(2, dh(5, 8, 30), 10, 5, 1);
        bilhete(3, dh(5, 9, 0), 10, 5, 1);
        bilhete(10, dh(5, 10, 0), 110, 5, 1);
        bilhete(10, dh(5, 11, 0), 11, QVariant(), 1);
        // Just outside the period of 5 and 6 March.
        bilhete(1, dh(4, 23, 59, 59), 10, 5, 12);
        bilhete(1, dh(7, 0, 0), 10, 5, 12);
    }

    // The Tipo in Pessoas and the table that gets the name must agree, so both follow from the one
    // flag. An empty card list leaves the person without a row in Cartoes, as with Caio.
    void pessoa(int cod, const QString &nome, const QVariant &id, const QStringList &cartoes,
        bool visitante = false)
    {
        exec(QStringLiteral("INSERT INTO Pessoas (COD_PESSOA, Tipo) VALUES (?, ?)"),
            { cod, visitante ? 1 : 0 });
        exec(visitante
                ? QStringLiteral("INSERT INTO Visitantes (COD_PESSOA, Nome, IDExportacao) VALUES "
                                 "(?, ?, ?)")
                : QStringLiteral("INSERT INTO Funcionarios (COD_PESSOA, Nome, IDExportacao) "
                                 "VALUES (?, ?, ?)"),
            { cod, nome, id });
        // The bar code is the card number with a 9 before it, so a line that took the wrong column
        // would show 9123456 where 123456 is expected.
        for (const QString &c : cartoes)
            exec(QStringLiteral("INSERT INTO Cartoes (NUM_CARTAO, CodigoDeBarras, COD_PESSOA, "
                                "Offline) VALUES (?, ?, ?, ?)"),
                { c, QString(QStringLiteral("9") + c), cod, false });
    }

    void bilhete(int pessoa, const QDateTime &quando, int tipo, const QVariant &local, int zarvo)
    {
        exec(QStringLiteral("INSERT INTO Bilhetes (COD_PESSOA, DataHora, Tipo, COD_LOCAL, "
                            "NumZarvo) VALUES (?, ?, ?, ?, ?)"),
            { pessoa, quando, tipo, local, zarvo });
    }

    // Some tests fill this by position, as in { "Sem saida", 1, 1, 3, 6, ... }, so the order of
    // the fields is part of its use: a field put in the middle shifts the values after it. The
    // defaults make a customizable layout that exports every ticket of employees and visitors.
    struct Layout
    {
        QString descricao = QStringLiteral("Ponto");
        // 1 writes lines from the formula, 2 writes the fixed layout, and 3 writes the fixed
        // layout scrambled; the last two take no notice of the formula.
        qint32 tipo = 1;
        // 1 exports all the tickets chosen, 0 only the first and last of each person's day.
        qint32 marcacoes = 1;
        // 3 takes employees and visitors, 1 employees alone.
        qint32 pessoas = 3;
        // A bit mask: 2 stands for entries and exits, and bit n + 2 for function key n. So 4 is
        // key 0, 1 << 5 is key 3, and 2050 = 2 + 2048 is entries, exits and key 9.
        qint64 tipoBilhetes = 2 | 4;
        QString formula = kFormulaPadrao;
        // A QVariant rather than a number, because the column may also be null, which the list of
        // layouts treats as not automatic.
        QVariant automatico = 0;
        QList<int> locais;
        QList<int> zarvos;
        QString arquivo = QStringLiteral("ponto.txt");
    };

    // Inserts the layout with its filters and returns its code. The code is found again by the
    // description, so each layout in a test needs a description of its own. The target file is not
    // created here.
    qint64 layout(const Layout &l)
    {
        QVariantMap linha { { QStringLiteral("Descricao"), l.descricao },
            { QStringLiteral("Caminho"), caminho(l.arquivo) },
            { QStringLiteral("Formula"), l.formula }, { QStringLiteral("TipoExportacao"), l.tipo },
            { QStringLiteral("Marcacoes"), l.marcacoes },
            { QStringLiteral("PessoasExportar"), l.pessoas },
            { QStringLiteral("TipoBilhetes"), l.tipoBilhetes },
            { QStringLiteral("Automatico"), l.automatico },
            { QStringLiteral("TextoEntrada"), QStringLiteral("E") },
            { QStringLiteral("TextoSaida"), QStringLiteral("Saída") } };
        // Gives the ten function keys the texts F0 to F9; Ana's 12:00 ticket of type 0 therefore
        // ends in F0.
        for (int n = 0; n < 10; ++n)
            linha.insert(QStringLiteral("TextoFuncao%1").arg(n), QStringLiteral("F%1").arg(n));
        inserir(QStringLiteral("Arquivos"), linha);
        const qint64 cod = valor(QStringLiteral("SELECT COD_ARQUIVO FROM Arquivos WHERE "
                                                "Descricao = ?"),
            { l.descricao })
                               .toLongLong();
        // 9999 goes into this table like a real location; only the load turns it into the flag for
        // outside the area.
        for (int local : l.locais)
            exec(
                QStringLiteral("INSERT INTO ArquivosLocais (COD_ARQUIVO, Cod_Local) VALUES (?, ?)"),
                { cod, local });
        for (int zarvo : l.zarvos)
            exec(QStringLiteral("INSERT INTO ArquivosZarvos (COD_ARQUIVO, NumZarvo) VALUES (?, ?)"),
                { cod, zarvo });
        return cod;
    }

    QString caminho(const QString &arquivo) const { return m_pasta.filePath(arquivo); }

    // A file that is not there reads as "<missing>" and not as no bytes, so an expected empty file
    // can't be matched by one that was never created.
    QByteArray conteudo(const QString &arquivo = QStringLiteral("ponto.txt")) const
    {
        QFile f(caminho(arquivo));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    // The default period covers both days whole, from 5 March 00:00:00 to 6 March 23:59:59, which
    // is why SetUp has tickets one second before it and at the first second after it.
    ExportarBilhetes::Resultado exportar(
        qint64 cod, QDate inicio = QDate(2024, 3, 5), QDate fim = QDate(2024, 3, 6))
    {
        return ExportarBilhetes::Executar(
            conexao(), { cod, inicio, fim }, TextosExportacao::Carregar());
    }

    // Removed with its contents when the fixture is destroyed, so the files of one test are not
    // there for the next.
    QTemporaryDir m_pasta;
};

TEST_P(ExportacaoBilhetes, TheLayoutIsLoadedWithItsCardWidthTypesAndFilters)
{
    Layout l;
    l.tipoBilhetes = 2050;
    l.locais = { 5, 9999 };
    l.zarvos = { 12 };
    const CargaArquivoExportacao carga = CarregarArquivoExportacao(conexao(), layout(l));
    ASSERT_TRUE(carga.arquivo) << carga.erro.mensagem.toStdString();
    const ArquivoExportacao &a = *carga.arquivo;
    // The width is counted from the C letters of the formula, fourteen here, and the mask is as
    // many zeros.
    EXPECT_EQ(a.DigitosCartao, 14);
    EXPECT_EQ(a.MascaraCartao, QString(14, QLatin1Char('0')));
    EXPECT_EQ(a.TiposBilhete, (QList<qint32> { 10, 110, 11, 111, 9, 109 }));
    // Of the two filter rows only 5 stays a location; 9999 has become ForaDaArea.
    EXPECT_EQ(a.Locais, QList<qint64> { 5 });
    EXPECT_TRUE(a.ForaDaArea);
    EXPECT_EQ(a.Zarvos, QList<qint64> { 12 });
    EXPECT_EQ(a.Textos[1], QStringLiteral("Saída"));
    EXPECT_EQ(InterpretarFormula(a.Formula)->size(), 15);

    // Values the export cannot do without.
    Layout semTipos;
    semTipos.descricao = QStringLiteral("Sem tipos");
    semTipos.arquivo = QStringLiteral("sem-tipos.txt");
    // Bit 1 stands for no ticket type, so the layout would choose nothing, and the load refuses
    // it.
    semTipos.tipoBilhetes = 1;
    EXPECT_FALSE(CarregarArquivoExportacao(conexao(), layout(semTipos)).arquivo);
    Layout cartaoAberto;
    cartaoAberto.descricao = QStringLiteral("Cartao aberto");
    cartaoAberto.arquivo = QStringLiteral("cartao.txt");
    // The first group lacks its opening brace and the last its closing one, so no whole card field
    // is left to take a width from.
    cartaoAberto.formula = QStringLiteral("C} {CCCC");
    EXPECT_FALSE(CarregarArquivoExportacao(conexao(), layout(cartaoAberto)).arquivo);
    const qint64 semSaida = layout({ QStringLiteral("Sem saida"), 1, 1, 3, 6, kFormulaPadrao, 0, {},
        {}, QStringLiteral("sem-saida.txt") });
    // The helper always writes the exit text, so the null has to be set afterwards.
    exec(QStringLiteral("UPDATE Arquivos SET TextoSaida = NULL WHERE COD_ARQUIVO = ?"),
        { semSaida });
    EXPECT_FALSE(CarregarArquivoExportacao(conexao(), semSaida).arquivo);
    EXPECT_FALSE(CarregarArquivoExportacao(conexao(), 9876).arquivo);
}

// The same eight tickets go through the three kinds of file. The customizable one gives 7 lines,
// without Caio; the fixed one gives 6, without Bruno as well; the scrambled one must decode to
// exactly the fixed one's bytes.
TEST_P(ExportacaoBilhetes, TheFilesOfEachKindAreWrittenByteForByte)
{
    const qint64 customizavel = layout({});
    ExportarBilhetes::Resultado r = exportar(customizavel);
    EXPECT_EQ(r.desfecho, Desfecho::Exportado) << r.detalhe.toStdString();
    EXPECT_EQ(r.linhas, 7);
    // Employees without a card have no line; visitors follow employees;
    // the entry or exit text follows the ticket's location.
    EXPECT_EQ(conteudo(),
        linhasArquivo(
            { "05/03/2024 07:58 F 00000000123456 E", "05/03/2024 12:00 F 00000000123456 F0",
                "05/03/2024 18:01 F 00000000123456 Sa\xED"
                "da",
                "06/03/2024 08:00 F 00000000123456 E", "05/03/2024 08:30 F 00000000000099 E",
                "05/03/2024 10:00 V 00000000000555 E",
                "05/03/2024 11:00 V 00000000000555 Sa\xED"
                "da" }));

    // The fixed lines are 39 bytes: code, date with a two-digit year, time, identifier filled with
    // zeros to 16, and terminal in 3 digits. The code is not simply the stored type: Ana's 18:01
    // ticket is stored as 11 and expected as 010, while Vera's at 11:00, also 11, is expected as
    // 011.
    Layout fixo;
    fixo.descricao = QStringLiteral("Fixo");
    fixo.tipo = 2;
    fixo.arquivo = QStringLiteral("fixo.txt");
    r = exportar(layout(fixo));
    // Bruno has no identifier: read, not written, not counted.
    EXPECT_EQ(r.linhas, 6);
    const QByteArray esperado = linhasArquivo(
        { "010 05/03/24 07:58 0000000000004711 012", "000 05/03/24 12:00 0000000000004711 012",
            "010 05/03/24 18:01 0000000000004711 012", "010 06/03/24 08:00 0000000000004711 001",
            "010 05/03/24 10:00 0000000000000V10 001", "011 05/03/24 11:00 0000000000000V10 001" });
    EXPECT_EQ(conteudo(fixo.arquivo), esperado);

    // A copy of the fixed layout with its own description and file. With the old description the
    // lookup in layout() would be ambiguous, and with the old file the lines would go after those
    // already there.
    Layout cripto = fixo;
    cripto.descricao = QStringLiteral("Cripto");
    cripto.tipo = 3;
    cripto.arquivo = QStringLiteral("fixo.crv");
    r = exportar(layout(cripto));
    EXPECT_EQ(r.linhas, 6);
    // Scrambled lines may hold CR and LF themselves: each is 41 bytes and
    // its line end.
    const QByteArray embaralhado = conteudo(cripto.arquivo);
    // Fatal, because the loop below steps 43 bytes at a time and would cut the lines in the wrong
    // places if the size were another.
    ASSERT_EQ(embaralhado.size(), 6 * 43);
    QByteArray decifrado;
    for (qsizetype i = 0; i < embaralhado.size(); i += 43) {
        EXPECT_EQ(embaralhado.mid(i + 41, 2), QByteArray("\r\n"));
        // Each line is decoded on its own by a new object, so no line depends on the one before
        // it. The 41 scrambled bytes give back the 39 plain ones.
        decifrado += cCriptaDecripta().DecriptaXor2B(embaralhado.mid(i, 41)) + "\r\n";
    }
    EXPECT_EQ(decifrado, esperado);
}

// All the first tickets of a day come before that day's last ones, within employees and then
// within visitors. Ana's 12:00 ticket is neither, so it has no line, and her single ticket on the
// 6th gives only a first one.
TEST_P(ExportacaoBilhetes, FirstAndLastGivesEachDaysFirstTicketsThenTheLastOnes)
{
    Layout l;
    l.marcacoes = 0;
    // Four O letters don't cut the name, which is written whole, but four C letters do cut the
    // card: 123456 becomes 3456, and 99 is filled to 0099.
    l.formula = QStringLiteral("{OOOO}[ ]{DD}[ ]{HH}[:]{NN}[ ]{CCCC}[ ]{E/S}");
    const ExportarBilhetes::Resultado r = exportar(layout(l));
    EXPECT_EQ(r.linhas, 7);
    // Caio has no card: zeros in the card's width; Bruno and Caio have one ticket on the 5th, so
    // no last one; employees come before visitors, day after day.
    EXPECT_EQ(conteudo(),
        linhasArquivo(
            { "Ana Souza 05 07:58 3456 E", "Bruno 05 08:30 0099 E", "Caio 05 09:00 0000 E",
                "Ana Souza 05 18:01 3456 Sa\xED"
                "da",
                "Ana Souza 06 08:00 3456 E", "Vera Visita 05 10:00 0555 E",
                "Vera Visita 05 11:00 0555 Sa\xED"
                "da" }));
}

// A person with two cards has each ticket twice among the rows read: the
// day's first and last are still one line each, and a lone ticket read twice
// also gives a last line, as a read latest-first did.
TEST_P(ExportacaoBilhetes, FirstAndLastOfAPersonWithTwoCards)
{
    pessoa(4, QStringLiteral("Dora"), QStringLiteral("4"),
        { QStringLiteral("41"), QStringLiteral("42") });
    bilhete(4, dh(5, 9, 15), 10, 5, 1);
    bilhete(4, dh(5, 17, 45), 11, 5, 1);
    // The lone ticket, an entry at location 5, is expected both as "E" and as "Saída": in this
    // mode the text comes from the line's place as first or last, not from the ticket.
    bilhete(4, dh(6, 9, 5), 10, 5, 1);
    Layout l;
    l.marcacoes = 0;
    l.pessoas = 1;
    l.formula = QStringLiteral("{OOOO}[ ]{DD}[ ]{HH}[:]{NN}[ ]{E/S}");
    const ExportarBilhetes::Resultado r = exportar(layout(l));
    EXPECT_EQ(conteudo(),
        linhasArquivo(
            { "Ana Souza 05 07:58 E", "Bruno 05 08:30 E", "Caio 05 09:00 E", "Dora 05 09:15 E",
                "Ana Souza 05 18:01 Sa\xED"
                "da",
                "Dora 05 17:45 Sa\xED"
                "da",
                "Ana Souza 06 08:00 E", "Dora 06 09:05 E",
                "Dora 06 09:05 Sa\xED"
                "da" }));
    // Six lines on the 5th and three on the 6th. Rows counted instead of lines would give more,
    // since each of Dora's three tickets is read twice.
    EXPECT_EQ(r.linhas, 9);
}

// Each case names the only tickets that may pass its type, location and terminal filters together.
// An empty list means no filter. Lines come person by person, so Bruno's 08:30 follows Ana's of
// the 6th.
TEST_P(ExportacaoBilhetes, TheLayoutsTypesLocationsAndTerminalsChooseTheTickets)
{
    // Two more of Ana's tickets, so that keys 9 and 3, both locations and both terminals each have
    // one to find. With 2050 the 13:00 one passes while 12:00, key 0, and 13:30, key 3, do not;
    // location 6 with key 3 gives 13:30 and 08:00 of the 6th.
    bilhete(1, dh(5, 13, 0), 9, 5, 1);
    bilhete(1, dh(5, 13, 30), 3, 6, 12);
    const struct
    {
        const char *nome;
        qint64 tipos;
        QList<int> locais;
        QList<int> zarvos;
        QByteArray arquivo;
    } casos[] = {
        { "entries, exits and key 9", 2050, {}, {},
            linhasArquivo({ "05 07:58", "05 13:00", "05 18:01", "06 08:00", "05 08:30" }) },
        { "outside the controlled area only", 6, { 9999 }, {}, linhasArquivo({ "05 18:01" }) },
        { "location 5 and outside", 6, { 9999, 5 }, {},
            linhasArquivo({ "05 07:58", "05 12:00", "05 18:01", "05 08:30" }) },
        { "location 6", 2 | (1 << 5), { 6 }, {}, linhasArquivo({ "05 13:30", "06 08:00" }) },
        { "terminal 1", 2 | (1 << 11), {}, { 1 },
            linhasArquivo({ "05 13:00", "06 08:00", "05 08:30" }) },
    };
    int n = 0;
    for (const auto &caso : casos) {
        Layout l;
        // The counter is raised here and used again for the file below, so the description and the
        // file of a case carry the same number.
        l.descricao = QStringLiteral("Filtro %1").arg(++n);
        l.arquivo = QStringLiteral("filtro%1.txt").arg(n);
        l.pessoas = 1;
        l.tipoBilhetes = caso.tipos;
        l.locais = caso.locais;
        l.zarvos = caso.zarvos;
        l.formula = QStringLiteral("{DD}[ ]{HH}[:]{NN}");
        const auto r = exportar(layout(l));
        // The outcome is looked at before the bytes, so a run that failed shows its own detail and
        // not just a file that differs.
        EXPECT_NE(r.desfecho, Desfecho::Erro) << caso.nome << r.detalhe.toStdString();
        EXPECT_EQ(conteudo(l.arquivo), caso.arquivo) << caso.nome;
    }
}

// The employees' lines are ready when the visitors' query fails, so this shows that no line
// reaches the target until both passes are through.
TEST_P(ExportacaoBilhetes, AFailedRunLeavesTheFileAsItWasAndASecondRunWritesOnce)
{
    QFile antigo(caminho(QStringLiteral("ponto.txt")));
    ASSERT_TRUE(antigo.open(QIODevice::WriteOnly));
    antigo.write("antigo\r\n");
    antigo.close();
    const qint64 cod = layout({});

    // The visitors' pass fails after the employees' lines were made.
    exec(QStringLiteral("ALTER TABLE Visitantes RENAME TO VisitantesFora"));
    ExportarBilhetes::Resultado r = exportar(cod);
    EXPECT_EQ(r.desfecho, Desfecho::Erro);
    EXPECT_EQ(conteudo(), QByteArray("antigo\r\n"));

    exec(QStringLiteral("ALTER TABLE VisitantesFora RENAME TO Visitantes"));
    r = exportar(cod);
    EXPECT_EQ(r.desfecho, Desfecho::Exportado);
    // One line from before and the seven of the second run; employees' lines left by the failed
    // run would make it more.
    EXPECT_EQ(conteudo().count("\r\n"), 1 + 7);
    EXPECT_TRUE(conteudo().startsWith("antigo\r\n05/03/2024 07:58"));
    // Nothing of the run's own file stays beside the target.
    EXPECT_EQ(QDir(m_pasta.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

// A run the system ends during its append (a kill, a power cut) leaves the
// earlier lines and part of its own, cut mid-line: the next run finds the
// file as it was before that run and appends its lines once, whole.
TEST_P(ExportacaoBilhetes, ARunEndedDuringItsAppendIsUndoneByTheNextRun)
{
    // What one run writes, from a layout of its own.
    Layout referencia;
    // A file and description of its own, so the bytes a whole run appends are known before the
    // target is touched.
    referencia.descricao = QStringLiteral("Referencia");
    referencia.arquivo = QStringLiteral("referencia.txt");
    ASSERT_EQ(exportar(layout(referencia)).desfecho, Desfecho::Exportado);
    const QByteArray linhas = conteudo(referencia.arquivo);
    // The limit below falls 100 bytes into the append, so the lines have to be clearly longer than
    // that for the run to be cut at all.
    ASSERT_GT(linhas.size(), 200);
    const qint64 cod = layout({});
    const QString alvo = caminho(QStringLiteral("ponto.txt"));
    const QByteArray antigo = QByteArray(1000, 'a') + "\r\n";
    {
        QFile f(alvo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(antigo), antigo.size());
    }

    // A child runs the export with a file-size limit inside the lines'
    // append: the system ends it there, as a kill would.
    const rlim_t limite = rlim_t(antigo.size() + 100);
    // Loaded before the fork, so the child has the texts in memory and only runs the export.
    const TextosExportacao textos = TextosExportacao::Carregar();
    // The child leaves through _exit on every path: a normal return would go on with the tests in
    // a second process and destroy the fixture, temporary folder included, under the parent.
    const pid_t filho = ::fork();
    ASSERT_GE(filho, 0) << std::strerror(errno);
    if (filho == 0) {
        // The child needs its own connection. One carried over a fork is shared with the parent,
        // and two processes talking over it would mix their traffic; SQLite doesn't allow it
        // either.
        platform::database::Conexao propria;
        if (!propria.abrir(m_banco->parametros()).ok())
            ::_exit(2);
        // With the signal ignored, the write would only fail with EFBIG and the child would go on
        // to end normally. The default action is what ends it in the middle of the append.
        std::signal(SIGXFSZ, SIG_DFL);
        rlimit r {};
        // Read first so that the hard limit stays as it is and only the soft one is lowered.
        getrlimit(RLIMIT_FSIZE, &r);
        r.rlim_cur = limite;
        if (setrlimit(RLIMIT_FSIZE, &r) != 0)
            ::_exit(3);
        (void)ExportarBilhetes::Executar(
            propria, { cod, QDate(2024, 3, 5), QDate(2024, 3, 6) }, textos);
        ::_exit(0);
    }
    int estado = 0;
    ASSERT_EQ(::waitpid(filho, &estado, 0), filho);
    // Exit code 2 means the child had no connection, 3 that the limit was refused, and 0 that the
    // export ended without being stopped.
    ASSERT_TRUE(WIFSIGNALED(estado)) << "the child ended with " << WEXITSTATUS(estado);
    EXPECT_EQ(WTERMSIG(estado), SIGXFSZ);
    const QByteArray cortado = conteudo();
    // The system writes up to the limit and signals at the next byte, so the size is exact. These
    // checks show the damage is there before the next run is asked to undo it.
    ASSERT_EQ(cortado.size(), qsizetype(limite));
    ASSERT_TRUE(cortado.startsWith(antigo));
    ASSERT_FALSE(cortado.endsWith("\r\n")) << "the run was not ended mid-line";

    ExportarBilhetes::Resultado r = exportar(cod);
    EXPECT_EQ(r.desfecho, Desfecho::Exportado);
    // The 100 bytes of the ended run are gone: had they stayed, the new lines would begin in the
    // middle of its third line.
    EXPECT_EQ(conteudo(), antigo + linhas);
    // A run once more appends its lines once more, after whole lines.
    r = exportar(cod);
    EXPECT_EQ(r.desfecho, Desfecho::Exportado);
    EXPECT_EQ(conteudo(), antigo + linhas + linhas);
    // Hidden files are listed too, so whatever the runs noted in the folder to undo an append must
    // be gone by now.
    EXPECT_EQ(QDir(m_pasta.path()).entryList(QDir::Files | QDir::Hidden),
        (QStringList { QStringLiteral("ponto.txt"), QStringLiteral("referencia.txt") }));
}

// A power cut after a run's first file had part of its lines on the disk:
// the next run makes the file anew with its lines alone.
TEST_P(ExportacaoBilhetes, AFileAnEndedRunMadeIsMadeAnewByTheNextRun)
{
    Layout l;
    l.arquivo = QStringLiteral("novo.txt");
    const qint64 cod = layout(l);
    const QString alvo = caminho(l.arquivo);
    // An empty text means the note was made. It stands in for what the ended run would have left,
    // and comes before the file exists.
    ASSERT_EQ(platform::AnexoInteiro::Anotar(alvo, 0, true), QString());
    {
        QFile f(alvo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("05/03/2024 07:5");
    }
    // The 15 bytes in the file have no line end. Appending to them would give "05/03/2024
    // 07:505/03/2024", which the check of the beginning below would catch.
    ASSERT_EQ(exportar(cod).desfecho, Desfecho::Exportado);
    const QByteArray feito = conteudo(l.arquivo);
    EXPECT_TRUE(feito.startsWith("05/03/2024 07:58")) << feito.toStdString();
    EXPECT_EQ(feito.count("\r\n"), 7);
    EXPECT_EQ(
        QDir(m_pasta.path()).entryList(QDir::Files | QDir::Hidden), QStringList { l.arquivo });
}

// Refusals come first, each with its own outcome and no file made; then the edges of the period, a
// period without tickets, and a folder that doesn't exist.
TEST_P(ExportacaoBilhetes, ThePeriodAndTheTargetDecideBeforeAnythingIsWritten)
{
    const qint64 cod = layout({});
    EXPECT_EQ(
        exportar(cod, QDate(2024, 3, 7), QDate(2024, 3, 6)).desfecho, Desfecho::PeriodoInvalido);
    EXPECT_EQ(ExportarBilhetes::Executar(
                  conexao(), { std::nullopt, QDate(2024, 3, 5), QDate(2024, 3, 6) }, {})
                  .desfecho,
        Desfecho::SemArquivo);
    EXPECT_FALSE(QFile::exists(caminho(QStringLiteral("ponto.txt"))));

    // One day, its first and last second.
    auto r = exportar(cod, QDate(2024, 3, 7), QDate(2024, 3, 7));
    EXPECT_EQ(r.linhas, 1);
    EXPECT_EQ(conteudo(), linhasArquivo({ "07/03/2024 00:00 F 00000000123456 E" }));
    // This finds the ticket at 23:59:59. The count is of this run alone, although the file already
    // holds the line of the run before.
    r = exportar(cod, QDate(2024, 3, 4), QDate(2024, 3, 4));
    EXPECT_EQ(r.linhas, 1);

    // A missing file is created, and stays empty when nothing matches.
    Layout vazio;
    vazio.descricao = QStringLiteral("Vazio");
    vazio.arquivo = QStringLiteral("vazio.txt");
    r = exportar(layout(vazio), QDate(2024, 2, 1), QDate(2024, 2, 2));
    // No ticket is an outcome of its own and not an error, and the file has been made all the
    // same.
    EXPECT_EQ(r.desfecho, Desfecho::NadaExportado);
    EXPECT_EQ(conteudo(vazio.arquivo), QByteArray());

    Layout semPasta;
    semPasta.descricao = QStringLiteral("Sem pasta");
    semPasta.arquivo = QStringLiteral("nao-existe/ponto.txt");
    EXPECT_EQ(exportar(layout(semPasta)).desfecho, Desfecho::ArquivoNaoAberto);
    // The export makes a missing file but not a missing folder.
    EXPECT_FALSE(QDir(caminho(QStringLiteral("nao-existe"))).exists());
}

// The number of the message tells the two empty lists apart: 3414 when there is no layout at all,
// 3417 when the only ones are automatic.
TEST_P(ExportacaoBilhetes, OnlyLayoutsThatAreNotAutomaticAreOffered)
{
    EXPECT_EQ(ExportarBilhetes::MensagemListaVazia(ExportarBilhetes::Listar(conexao())), 3414);
    layout({ QStringLiteral("Automatico"), 2, 1, 3, 6, kFormulaPadrao, 1, {}, {},
        QStringLiteral("auto.txt") });
    auto lista = ExportarBilhetes::Listar(conexao());
    EXPECT_TRUE(lista.arquivos.isEmpty());
    EXPECT_EQ(ExportarBilhetes::MensagemListaVazia(lista), 3417);
    // A layout kept from before the automatic export has no value there.
    layout({ QStringLiteral("Zeta"), 1, 1, 3, 6, kFormulaPadrao, QVariant(), {}, {},
        QStringLiteral("z.txt") });
    layout(
        { QStringLiteral("alfa"), 1, 1, 3, 6, kFormulaPadrao, 0, {}, {}, QStringLiteral("a.txt") });
    lista = ExportarBilhetes::Listar(conexao());
    ASSERT_EQ(lista.arquivos.size(), 2);
    // The order ignores case: by bytes "Zeta" would come before "alfa", and it was also inserted
    // first.
    EXPECT_EQ(lista.arquivos[0].descricao, QStringLiteral("alfa"));
    EXPECT_EQ(lista.arquivos[1].descricao, QStringLiteral("Zeta"));
    EXPECT_FALSE(ExportarBilhetes::MensagemListaVazia(lista));
}

TEST_P(ExportacaoBilhetes, TheWindowClosesWithItsMessageWhenNoLayoutIsOffered)
{
    // The automatic layout is added only in the second round and the database is kept between
    // them, so the order of the two values matters.
    for (bool soAutomatico : { false, true }) {
        if (soAutomatico)
            layout({ QStringLiteral("Automatico"), 2, 1, 3, 6, kFormulaPadrao, 1, {}, {},
                QStringLiteral("auto.txt") });
        // The requests pile up over a test, so without this the second round would look at the
        // first one's message.
        roteiro->pedidos.clear();
        auto j = abrir<frmPeriodo>(QStringLiteral("frmPeriodo"));
        ASSERT_TRUE(j);
        QCoreApplication::processEvents();
        EXPECT_FALSE(j->isVisible());
        ASSERT_EQ(roteiro->pedidos.size(), 1);
        EXPECT_EQ(roteiro->pedidos[0].texto,
            soAutomatico
                ? QStringLiteral("O arquivo está configurado para realizar exportação automática.")
                : QStringLiteral("Não existe nenhum arquivo cadastrado para exportação!\r\n"
                                 "Cadastre um em Exportar -> Configurar Arquivos."));
        EXPECT_EQ(roteiro->pedidos[0].titulo, QStringLiteral("Exportar bilhetes"));
    }
}

TEST_P(ExportacaoBilhetes, TheWindowRefusesThenExportsAndReportsTheLinesWritten)
{
    layout({ QStringLiteral("Automatico"), 2, 1, 3, 6, kFormulaPadrao, 1, {}, {},
        QStringLiteral("auto.txt") });
    layout({ QStringLiteral("Sem pasta"), 1, 1, 3, 6, kFormulaPadrao, 0, {}, {},
        QStringLiteral("nao-existe/x.txt") });
    layout({});

    auto j = abrir<frmPeriodo>(QStringLiteral("frmPeriodo"));
    ASSERT_TRUE(j);
    QCoreApplication::processEvents();
    ASSERT_TRUE(j->isVisible());
    EXPECT_TRUE(roteiro->pedidos.isEmpty());
    EXPECT_EQ(j->windowTitle(), QStringLiteral("Exportar bilhetes"));
    EXPECT_EQ(j->Label1->text(), QStringLiteral("Arquivo:"));
    EXPECT_EQ(j->Label2->text(), QStringLiteral("Data de início:"));
    EXPECT_EQ(j->Label3->text(), QStringLiteral("Data de fim:"));
    EXPECT_EQ(j->cmdExportar->text(), QStringLiteral("Exportar"));
    EXPECT_EQ(j->cmdCancelar->text(), QStringLiteral("Cancelar"));
    // Offscreen nobody sees a clipped field, so each widget must be visible and lie whole within
    // the window's area.
    for (QWidget *w : std::initializer_list<QWidget *> {
             j->cboArquivos, j->dtpInicio, j->dtpFim, j->cmdExportar, j->cmdCancelar }) {
        EXPECT_TRUE(w->isVisible()) << w->objectName().toStdString();
        EXPECT_TRUE(j->rect().contains(w->geometry())) << w->objectName().toStdString();
    }
    EXPECT_TRUE(j->cmdExportar->isDefault());
    EXPECT_FALSE(j->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    // Three layouts exist, but the automatic one isn't offered.
    ASSERT_EQ(j->cboArquivos->count(), 2);
    EXPECT_EQ(j->cboArquivos->itemText(0), QStringLiteral("Ponto"));
    EXPECT_EQ(j->cboArquivos->itemText(1), QStringLiteral("Sem pasta"));
    EXPECT_EQ(j->dtpInicio->date(), QDate(2024, 3, 1));
    EXPECT_EQ(j->dtpFim->date(), QDate(2024, 3, 20));

    // Nothing is chosen when the window opens, so the first click is refused. From here each click
    // adds one message, and the indexes 0 to 4 below follow the order of the clicks.
    j->cmdExportar->click();
    EXPECT_EQ(mensagens().value(0), QStringLiteral("Selecione um arquivo!"));

    j->cboArquivos->setCurrentIndex(1);
    j->cmdExportar->click();
    // Under the fixed text, the file and the system's reason.
    EXPECT_EQ(mensagens().value(1),
        QStringLiteral("Erro ao abrir o arquivo!\r\n\r\n%1: %2")
            .arg(caminho(QStringLiteral("nao-existe/x.txt")),
                QString::fromLocal8Bit(std::strerror(ENOENT))));
    EXPECT_TRUE(j->isVisible());

    j->cboArquivos->setCurrentIndex(0);
    j->dtpInicio->setDate(QDate(2024, 3, 7));
    j->dtpFim->setDate(QDate(2024, 3, 6));
    j->cmdExportar->click();
    EXPECT_EQ(mensagens().value(2), QStringLiteral("Período inválido!"));
    EXPECT_EQ(roteiro->pedidos.value(2).titulo, QStringLiteral("Exportação"));
    // Offscreen the window may not be active, and then no widget has the focus; that is accepted
    // too.
    EXPECT_TRUE(j->dtpInicio->hasFocus() || !QApplication::focusWidget());

    j->dtpInicio->setDate(QDate(2024, 2, 1));
    j->dtpFim->setDate(QDate(2024, 2, 2));
    j->cmdExportar->click();
    EXPECT_EQ(mensagens().value(3),
        QStringLiteral("Nenhum bilhete a ser exportado no período escolhido."));
    EXPECT_TRUE(j->isVisible());

    j->dtpInicio->setDate(QDate(2024, 3, 5));
    j->dtpFim->setDate(QDate(2024, 3, 6));
    j->cmdExportar->click();
    EXPECT_EQ(mensagens().value(4), QStringLiteral("Foram exportados 7 bilhetes!"));
    EXPECT_EQ(roteiro->pedidos.value(4).titulo, QStringLiteral("Exportar bilhetes"));
    // Only the export that wrote lines closes the window; after the refusals and the empty period
    // it stays open for another try.
    EXPECT_FALSE(j->isVisible());
    // Seven lines and no more: none of the four clicks before wrote anything to this file.
    EXPECT_EQ(conteudo().count("\r\n"), 7);
}

TEST_P(ExportacaoBilhetes, ABrokenLayoutShowsTheExportError)
{
    Layout l;
    // The literal is opened and never closed. The window still offers the layout, and the fault
    // shows only when the export reads the formula.
    l.formula = QStringLiteral("{DD} [/");
    layout(l);
    auto j = abrir<frmPeriodo>(QStringLiteral("frmPeriodo"));
    ASSERT_TRUE(j);
    j->cboArquivos->setCurrentIndex(0);
    j->dtpInicio->setDate(QDate(2024, 3, 5));
    j->cmdExportar->click();
    EXPECT_EQ(mensagens().value(0),
        QStringLiteral("Ocorreu um erro durante a exportação. Verifique se o caminho do arquivo "
                       "está correto e tente novamente.\r\n\r\na literal of the template has no "
                       "\"]\""));
    EXPECT_FALSE(QFile::exists(caminho(QStringLiteral("ponto.txt"))));
    EXPECT_EQ(roteiro->pedidos.value(0).titulo, QStringLiteral("Exportação"));
    EXPECT_TRUE(j->isVisible());
}

// A run whose lines cannot all be written says why under its message (the
// file and the system's reason of the write that failed, the limit that
// stopped it) and leaves the file as it was: none where there was none, an
// earlier one whole. The run's own lines are kept without a name, so that
// nothing else stays in the folder either.
TEST_P(ExportacaoBilhetes, AFailedWriteSaysWhyAndLeavesTheFileAsItWas)
{
    // A local, so it is gone before the temporary folder that holds it is removed.
    const teste::PastaPequena pequena(caminho(QStringLiteral("pequena")), 64);
    const QByteArray antigo = QByteArray(1000, 'a') + "\r\n";
    // The system's words, as Qt gives them in the program's language.
    const QString semLugar = QCoreApplication::translate("QIODevice", "No space left on device");
    const QString grande = QString::fromLocal8Bit(std::strerror(EFBIG));
    // A run's lines take 268 bytes. Under a limit of 200 they don't fit even in the file without a
    // name, so that one is in the message. Under 1100 they do, but after 1002 old bytes they would
    // reach 1270, so the earlier file is the one named.
    const struct
    {
        const char *nome;
        QString arquivo; // in the test's folder
        rlim_t limite; // 0: none
        bool anterior; // an earlier file of antigo's bytes
        bool encher; // fill the folder first
        QStringList motivo; // in the box, under the fixed text
    } casos[] = {
        { "the run's first file, its lines past ulimit -f", QStringLiteral("primeiro.txt"), 200,
            false, false,
            { QStringLiteral("a file without a name in %1: %2").arg(m_pasta.path(), grande),
                QStringLiteral("the file-size limit (ulimit -f)") } },
        { "an earlier file that the lines take past ulimit -f", QStringLiteral("anterior.txt"),
            1100, true, false,
            { caminho(QStringLiteral("anterior.txt")) + QStringLiteral(": ") + grande,
                QStringLiteral("the file-size limit (ulimit -f) of 1 KB") } },
        { "an earlier file on a full disk", QStringLiteral("pequena/cheio.txt"), 0, true, true,
            { QStringLiteral("a file without a name in %1: %2").arg(pequena.pasta(), semLugar) } },
    };
    int n = 0;
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        // Only this case is left out; the others need no mount and still run.
        if (c.encher && !pequena.montada()) {
            std::cerr << "a small folder takes root to mount: " << c.nome << " left out\n";
            continue;
        }
        const QString arquivo = caminho(c.arquivo);
        const QString pasta = QFileInfo(arquivo).path();
        if (c.anterior) {
            QFile f(arquivo);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            ASSERT_EQ(f.write(antigo), antigo.size());
        }
        if (c.encher) {
            QFile cheio(QDir(pasta).filePath(QStringLiteral("enchimento")));
            // Unbuffered, so that a full disk shows in the write itself and ends the loop. The
            // earlier file is already written at this point, while there was still room for it.
            ASSERT_TRUE(cheio.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
            const QByteArray bloco(4096, 'x');
            while (cheio.write(bloco) == bloco.size()) { }
        }
        // Taken after the earlier file and the filling are in place, so that after the run only
        // something the run left could make a difference.
        const QStringList antes = QDir(pasta).entryList(QDir::Files | QDir::Hidden);
        Layout l;
        l.descricao = QStringLiteral("Falha %1").arg(++n);
        l.arquivo = c.arquivo;
        layout(l);
        auto j = abrir<frmPeriodo>(QStringLiteral("frmPeriodo"));
        ASSERT_TRUE(j);
        // Layouts of the cases before are still in the list, so this one is found by its text and
        // not by position.
        j->cboArquivos->setCurrentIndex(j->cboArquivos->findText(l.descricao));
        j->dtpInicio->setDate(QDate(2024, 3, 5));
        j->dtpFim->setDate(QDate(2024, 3, 6));
        {
            // The limit holds for the click alone. It counts for the whole process, so leaving the
            // block lifts it before anything else has to write.
            std::optional<teste::ArquivosLimitados> limite;
            if (c.limite > 0) {
                limite.emplace(c.limite);
                ASSERT_TRUE(limite->posto());
            }
            j->cmdExportar->click();
        }
        const QString m = mensagens().last();
        EXPECT_TRUE(
            m.startsWith(QStringLiteral("Ocorreu um erro durante a exportação. Verifique se "
                                        "o caminho do arquivo está correto e tente "
                                        "novamente.\r\n\r\n")))
            << m.toStdString();
        for (const QString &parte : c.motivo)
            EXPECT_TRUE(m.contains(parte)) << m.toStdString();
        // That text would mean the error was read from a file object that had none, and the real
        // reason was lost on the way.
        EXPECT_FALSE(m.contains(QStringLiteral("Unknown error"))) << m.toStdString();
        EXPECT_TRUE(j->isVisible());
        EXPECT_EQ(QDir(pasta).entryList(QDir::Files | QDir::Hidden), antes);
        if (c.anterior) {
            QFile f(arquivo);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), antigo);
        } else {
            EXPECT_FALSE(QFile::exists(arquivo));
        }
    }
}

// TEST_P only defines the bodies; without an instantiation none of the tests above would run.
PORTARIS_AMBOS_MOTORES(ExportacaoBilhetes);

} // namespace
