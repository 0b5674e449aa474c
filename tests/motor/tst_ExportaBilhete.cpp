// The automatic export of recorded passages through the collection's
// trigger: the fixed line, the identifier rules, the scrambled layout, the
// layout's terminal list, the file's code page, and the paths that cannot be
// written, on databases of both engines.
#include "../LimitesDeDisco.h"
#include "../console/PessoaOnlineTeste.h"
#include "../terminal/AjusteConfiguracao.h"
#include "AmbienteMotor.h"

#include <ArquivosMonitor.h>
#include <ProgramFolder.h>
#include <cCriptaDecripta.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

constexpr qint32 kLocalLeitor1 = 3;
constexpr qint32 kOutroLocal = 5;

class Exportacao : public TesteMotor
{
protected:
    void SetUp() override
    {
        TesteMotor::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        preparar(0, { 7, 12, 253 });
        ASSERT_TRUE(colecao->Create());
        for (quint8 n : { 7, 12, 253 })
            ajustarConfiguracao(
                zarvo(n), [&](ConfiguracaoZarvo &conf) { conf.Leitor1Local = kLocalLeitor1; });
        arquivo = pasta.filePath(QStringLiteral("bilhetes.txt"));
    }

    // The automatic layout over the file, listing the given terminals.
    qint64 layout(
        qint32 tipoExportacao, std::initializer_list<qint32> zarvos, const QString &caminho = {})
    {
        exec(QStringLiteral("INSERT INTO Arquivos (Descricao, Caminho, TipoExportacao, Automatico) "
                            "VALUES (?, ?, ?, ?)"),
            { QStringLiteral("Ponto"), caminho.isEmpty() ? arquivo : caminho, tipoExportacao, 1 });
        const qint64 cod
            = valor(QStringLiteral("SELECT COD_ARQUIVO FROM Arquivos WHERE Descricao = ?"),
                { QStringLiteral("Ponto") })
                  .toLongLong();
        for (qint32 n : zarvos)
            exec(QStringLiteral("INSERT INTO ArquivosZarvos (COD_ARQUIVO, NumZarvo) VALUES (?, ?)"),
                { cod, n });
        return cod;
    }
    void funcionario(qint32 cod, const QVariant &idExportacao, const QVariant &matricula)
    {
        exec(QStringLiteral("INSERT INTO Pessoas (COD_PESSOA, Tipo) VALUES (?, 0)"), { cod });
        exec(QStringLiteral("INSERT INTO Funcionarios (COD_PESSOA, Nome, IDExportacao, Matricula) "
                            "VALUES (?, ?, ?, ?)"),
            { cod, QStringLiteral("Func %1").arg(cod), idExportacao, matricula });
    }
    void visitante(qint32 cod, const QVariant &idExportacao)
    {
        exec(QStringLiteral("INSERT INTO Pessoas (COD_PESSOA, Tipo) VALUES (?, 1)"), { cod });
        exec(QStringLiteral(
                 "INSERT INTO Visitantes (COD_PESSOA, Nome, IDExportacao) VALUES (?, ?, ?)"),
            { cod, QStringLiteral("Visit %1").arg(cod), idExportacao });
    }
    // The passage at the terminal's reader 1, then the engine's trigger.
    void passagem(quint8 numero, qint32 codPessoa, quint8 funcao = 255,
        qint16 destino = kOutroLocal,
        QDateTime quando = QDateTime(QDate(2024, 3, 5), QTime(8, 7, 41)))
    {
        auto pessoa = std::make_shared<PessoaOnlineTeste>();
        pessoa->codPessoa = codPessoa;
        pessoa->funcao = funcao;
        pessoa->destino = destino;
        pessoa->dataHora = quando;
        CZarvo &z = zarvo(numero);
        z.Leitura().Leitor = 1;
        z.Leitura().Pessoa[1] = pessoa;
        const auto erro = colecao->ExportarBilhete(z);
        ASSERT_TRUE(erro.ok()) << erro.mensagem.toStdString();
    }
    QByteArray conteudo() const
    {
        QFile f(arquivo);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir pasta;
    QString arquivo;
};

TEST_P(Exportacao, APassageIsAppendedAsTheFixedLine)
{
    layout(2, { 7 });
    funcionario(1, QStringLiteral("4711"), QStringLiteral("999"));
    passagem(12, 1);
    passagem(7, 1, 3, kOutroLocal, QDateTime(QDate(2024, 12, 31), QTime(23, 59, 1)));
    passagem(253, 1, 255, kLocalLeitor1, QDateTime(QDate(2024, 1, 2), QTime(0, 0, 0)));
    // The layout lists terminal 7 only, yet every terminal's passages go out.
    EXPECT_EQ(conteudo(),
        QByteArray("010 05/03/24 08:07 0000000000004711 012\r\n"
                   "003 31/12/24 23:59 0000000000004711 007\r\n"
                   "011 02/01/24 00:00 0000000000004711 253\r\n"));
    EXPECT_TRUE(console.debug.isEmpty());
}

// The row and filters exactly as the layout editor saves an automatic
// layout: every column written, every terminal and location listed, the
// area outside access control included.
TEST_P(Exportacao, AnAutomaticLayoutAsTheEditorSavesItIsAppendedTo)
{
    exec(QStringLiteral("INSERT INTO Arquivos (Descricao, Caminho, Formula, Marcacoes, "
                        "PessoasExportar, TipoExportacao, Automatico, TipoBilhetes, TextoEntrada, "
                        "TextoSaida, TextoFuncao0, TextoFuncao1, TextoFuncao2, TextoFuncao3, "
                        "TextoFuncao4, TextoFuncao5, TextoFuncao6, TextoFuncao7, TextoFuncao8, "
                        "TextoFuncao9) VALUES (?, ?, ?, 1, 3, 2, 1, 4094, 'E', 'S', 'F0', 'F1', "
                        "'F2', 'F3', 'F4', 'F5', 'F6', 'F7', 'F8', 'F9')"),
        { QStringLiteral("Ponto"), arquivo,
            QStringLiteral("{DD} [/] {MM} [/] {AAAA} [ ] {HH} [:] {NN} [ ] {P} [ ] "
                           "{CCCCCCCCCCCCCC} [ ] {E/S}") });
    const qint64 cod = valor(QStringLiteral("SELECT COD_ARQUIVO FROM Arquivos")).toLongLong();
    for (qint32 n : { 7, 12, 253 })
        exec(QStringLiteral("INSERT INTO ArquivosZarvos (COD_ARQUIVO, NumZarvo) VALUES (?, ?)"),
            { cod, n });
    for (qint32 local : { kLocalLeitor1, kOutroLocal, 9999 })
        exec(QStringLiteral("INSERT INTO ArquivosLocais (COD_ARQUIVO, Cod_Local) VALUES (?, ?)"),
            { cod, local });
    funcionario(1, QStringLiteral("4711"), QStringLiteral("999"));
    passagem(12, 1);
    EXPECT_EQ(conteudo(), QByteArray("010 05/03/24 08:07 0000000000004711 012\r\n"));
    EXPECT_TRUE(console.debug.isEmpty());
}

TEST_P(Exportacao, TheIdentifierFollowsTheEmployeeOrVisitorRow)
{
    struct Caso
    {
        const char *nome;
        std::function<void(qint32)> pessoa;
        QByteArray identificador; // empty: nothing is written
    };
    const QVariant nulo;
    const std::vector<Caso> casos = {
        { "own identifier", [&](qint32 c) { funcionario(c, QStringLiteral("77"), nulo); },
            "0000000000000077" },
        { "registration number in place of a Null identifier",
            [&](qint32 c) { funcionario(c, nulo, QStringLiteral("123")); }, "0000000000000123" },
        { "both Null", [&](qint32 c) { funcionario(c, nulo, nulo); }, "0000000000000000" },
        { "empty identifier does not fall back",
            [&](qint32 c) { funcionario(c, QStringLiteral(""), QStringLiteral("123")); }, {} },
        { "20 characters keep the last 16",
            [&](qint32 c) { funcionario(c, QStringLiteral("ABCD1234567890123456"), nulo); },
            "1234567890123456" },
        { "visitor", [&](qint32 c) { visitante(c, QStringLiteral("V9")); }, "00000000000000V9" },
        { "visitor without identifier", [&](qint32 c) { visitante(c, nulo); }, "0000000000000000" },
        { "visitor with an empty identifier", [&](qint32 c) { visitante(c, QStringLiteral("")); },
            {} },
        { "neither employee nor visitor", [](qint32) {}, {} },
    };
    layout(3, { 12 });
    qint32 cod = 100;
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        QFile::remove(arquivo);
        caso.pessoa(++cod);
        passagem(12, cod);
        const QByteArray linha = conteudo();
        if (caso.identificador.isEmpty()) {
            EXPECT_TRUE(linha.isEmpty()) << linha.toStdString();
            continue;
        }
        // The scrambled layout: two bytes longer, the line end left plain.
        ASSERT_EQ(linha.size(), 41 + 2);
        EXPECT_TRUE(linha.endsWith("\r\n"));
        EXPECT_EQ(cCriptaDecripta().DecriptaXor2B(linha.chopped(2)),
            "010 05/03/24 08:07 " + caso.identificador + " 012");
    }
}

TEST_P(Exportacao, WhatTheLayoutSaysDecidesWhetherAndHowItIsWritten)
{
    funcionario(1, QStringLiteral("4711"), QVariant());
    const QByteArray simples = "010 05/03/24 08:07 0000000000004711 012\r\n";

    // A customisable layout still gets the fixed line.
    const qint64 cod = layout(1, { 7 });
    passagem(12, 1);
    EXPECT_EQ(conteudo(), simples);

    // Without a listed terminal the layout exports nothing.
    exec(QStringLiteral("DELETE FROM ArquivosZarvos"));
    passagem(12, 1);
    EXPECT_EQ(conteudo(), simples);

    // Nor without an automatic layout; a new one applies from the next passage.
    exec(QStringLiteral("INSERT INTO ArquivosZarvos (COD_ARQUIVO, NumZarvo) VALUES (?, ?)"),
        { cod, 7 });
    exec(QStringLiteral("UPDATE Arquivos SET Automatico = 0"));
    passagem(12, 1);
    EXPECT_EQ(conteudo(), simples);
    exec(QStringLiteral("UPDATE Arquivos SET Automatico = 1"));
    passagem(12, 1);
    EXPECT_EQ(conteudo(), simples + simples);

    // A reader without a person writes nothing.
    zarvo(12).Leitura().Pessoa[1].reset();
    EXPECT_TRUE(colecao->ExportarBilhete(zarvo(12)).ok());
    EXPECT_EQ(conteudo(), simples + simples);
}

TEST_P(Exportacao, TheFileIsWrittenInTheAnsiCodePage)
{
    layout(2, { 7 });
    funcionario(1, QStringLiteral("Açaí-1"), QVariant());
    passagem(7, 1);
    EXPECT_EQ(conteudo(), QByteArray("010 05/03/24 08:07 0000000000A\xE7\x61\xED-1 007\r\n"));
}

TEST_P(Exportacao, APathThatCannotBeWrittenIsReportedEveryTime)
{
    funcionario(1, QStringLiteral("4711"), QVariant());
    struct Caso
    {
        const char *nome;
        QString caminho;
        const char *diz; // a word of the report
    };
    const std::vector<Caso> casos = {
        { "relative path", QStringLiteral("exporta/bilhetes.txt"), "absoluto" },
        { "Windows path", QStringLiteral("C:\\Ponto\\bilhetes.txt"), "absoluto" },
        // The monitor's own files: a journal (by its name, wherever it is)
        // and its trace in the program folder.
        { "the monitor's journal",
            pasta.filePath(ArquivosMonitor::NomeDiarioRegistros(
                { QStringLiteral("servidor"), QStringLiteral("portaris") })),
            "diário" },
        { "the monitor's trace", platform::ProgramFolder::filePath(QStringLiteral("Debug.txt")),
            "diário" },
    };
    // Whole afterwards.
    const QByteArray conteudoDiario("linhas do diario\n");
    for (const Caso &caso : std::vector<Caso>(casos.end() - 2, casos.end())) {
        QFile f(caso.caminho);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << caso.caminho.toStdString();
        f.write(conteudoDiario);
    }
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        exec(QStringLiteral("DELETE FROM Arquivos"));
        layout(2, { 7 }, caso.caminho);
        console.debug.clear();
        console.status.clear();
        passagem(7, 1);
        passagem(7, 1);
        // Each time the report, and the trace's word of the passage whose
        // line is lost: a file that cannot be written is not tried again.
        ASSERT_EQ(console.debug.size(), 4);
        EXPECT_TRUE(console.debug[0].contains(caso.caminho)) << console.debug[0].toStdString();
        EXPECT_TRUE(console.debug[0].contains(QString::fromUtf8(caso.diz)))
            << console.debug[0].toStdString();
        EXPECT_TRUE(console.debug[1].contains(QStringLiteral("(Zarvo: 7)"))
            && console.debug[1].contains(QStringLiteral("person 1 at 2024-03-05T08:07"))
            && console.debug[1].contains(QStringLiteral("export line is lost")))
            << console.debug[1].toStdString();
        EXPECT_EQ(console.debug[2], console.debug[0]);
        ASSERT_EQ(console.status.size(), 2);
        EXPECT_EQ(console.status[0].first, console.debug[0]);
    }
    EXPECT_FALSE(QFile::exists(QDir::current().filePath(QStringLiteral("exporta/bilhetes.txt"))));
    for (const Caso &caso : std::vector<Caso>(casos.end() - 2, casos.end())) {
        QFile f(caso.caminho);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), conteudoDiario) << caso.nome;
    }
}

// The export file fails for a while: its folder is gone (a share not
// mounted) or a folder stands where the file was. The line is not lost: it
// waits, said once to the operator, is tried again while the run goes on,
// and is written once the file takes lines again, ahead of later ones.
TEST_P(Exportacao, AFileThatFailsKeepsItsLinesWaitingUntilItTakesThemAgain)
{
    funcionario(1, QStringLiteral("4711"), QVariant());
    struct Caso
    {
        const char *nome;
        QString caminho;
        std::function<void(const QString &)> falhar;
        std::function<void(const QString &)> voltar;
    };
    const std::vector<Caso> casos = {
        { "its folder gone", pasta.filePath(QStringLiteral("partilha/bilhetes.txt")),
            [](const QString &c) { QFileInfo(c).absoluteDir().removeRecursively(); },
            [](const QString &c) {
                QDir().mkpath(QFileInfo(c).absolutePath());
            } },
        { "a folder in place of the file", pasta.filePath(QStringLiteral("pasta/bilhetes.txt")),
            [](const QString &c) { QDir().mkpath(c); },
            [](const QString &c) {
                QDir(c).removeRecursively();
            } },
    };
    const auto as = [](int minuto) {
        return QDateTime(QDate(2024, 3, 5), QTime(8, minuto));
    };
    const auto linha = [](int minuto) {
        return QStringLiteral("010 05/03/24 08:%1 0000000000004711 007\r\n")
            .arg(minuto, 2, 10, QLatin1Char('0'))
            .toLatin1();
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        exec(QStringLiteral("DELETE FROM ArquivosZarvos"));
        exec(QStringLiteral("DELETE FROM Arquivos"));
        layout(2, { 7 }, caso.caminho);
        QDir().mkpath(QFileInfo(caso.caminho).absolutePath());
        console.status.clear();
        caso.falhar(caso.caminho);
        for (int minuto : { 1, 2 })
            passagem(7, 1, 255, kOutroLocal, as(minuto));
        EXPECT_EQ(colecao->ExportacoesPendentesAgora(), 2);
        const auto aviso = std::find_if(console.status.begin(), console.status.end(),
            [&](const auto &st) { return st.first.contains(QLatin1String("wait, in order")); });
        EXPECT_NE(aviso, console.status.end())
            << console.debug.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(console.debug.filter(QStringLiteral("export line is lost")).size(), 0)
            << console.debug.join(QLatin1Char('\n')).toStdString();
        ambiente->relogio->agoraTick += ExportacoesPendentes::IntervaloMs;
        colecao->ExportarPendentes();
        EXPECT_EQ(colecao->ExportacoesPendentesAgora(), 2) << "tried again, still failing";
        caso.voltar(caso.caminho);
        ambiente->relogio->agoraTick += ExportacoesPendentes::IntervaloMs;
        colecao->ExportarPendentes();
        EXPECT_EQ(colecao->ExportacoesPendentesAgora(), 0);
        passagem(7, 1, 255, kOutroLocal, as(3));
        QFile f(caso.caminho);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), linha(1) + linha(2) + linha(3));
    }
}

// The export file stops taking lines: this program's file-size limit (as
// ulimit -f or a service's LimitFSIZE sets it) is reached. The passages'
// lines wait, nothing of them enters the file, and they are tried again
// while the run goes on; once the limit is raised they are written in
// order, each once, ahead of the line that came while they waited. The
// operator hears once that lines wait and once that they are written.
TEST_P(Exportacao, LinesTheFileRefusesWaitAndAreWrittenInOrderOnceItTakesThemAgain)
{
    layout(2, { 7 });
    funcionario(1, QStringLiteral("4711"), QVariant());
    // The file a few bytes short of a limit far above the database's and the
    // journals' files (a sparse file: no room taken): a line does not fit.
    constexpr qint64 kLimite = 64 * 1024 * 1024;
    constexpr qint64 kInicio = kLimite - 20;
    {
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(kInicio));
    }
    const auto as = [](int minuto) {
        return QDateTime(QDate(2024, 3, 5), QTime(8, minuto));
    };
    const auto linha = [](int minuto) {
        return QStringLiteral("010 05/03/24 08:%1 0000000000004711 007\r\n")
            .arg(minuto, 2, 10, QLatin1Char('0'))
            .toLatin1();
    };
    const auto avisos = [&](const char *palavras) {
        return std::count_if(console.status.begin(), console.status.end(),
            [&](const auto &s) { return s.first.contains(QLatin1String(palavras)); });
    };
    {
        teste::ArquivosLimitados limite(kLimite);
        ASSERT_TRUE(limite.posto());
        for (int minuto : { 1, 2, 3 })
            passagem(7, 1, 255, kOutroLocal, as(minuto));
        EXPECT_EQ(QFileInfo(arquivo).size(), kInicio) << "nothing of a refused line is written";
        EXPECT_EQ(colecao->ExportacoesPendentesAgora(), 3);
        // Tried again while the run goes on, and still refused.
        ambiente->relogio->agoraTick += ExportacoesPendentes::IntervaloMs;
        colecao->ExportarPendentes();
        EXPECT_EQ(QFileInfo(arquivo).size(), kInicio);
        EXPECT_EQ(colecao->ExportacoesPendentesAgora(), 3);
    }
    // The limit is raised. A passage before the next try waits behind the
    // others; the try writes them all, in order.
    passagem(7, 1, 255, kOutroLocal, as(4));
    EXPECT_EQ(QFileInfo(arquivo).size(), kInicio);
    ambiente->relogio->agoraTick += ExportacoesPendentes::IntervaloMs;
    colecao->ExportarPendentes();
    EXPECT_EQ(colecao->ExportacoesPendentesAgora(), 0);
    // Nothing waits: the next passage's line goes in at once.
    passagem(7, 1, 255, kOutroLocal, as(5));
    colecao->ExportarPendentes();
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    ASSERT_TRUE(f.seek(kInicio));
    EXPECT_EQ(f.readAll(), linha(1) + linha(2) + linha(3) + linha(4) + linha(5));
    EXPECT_EQ(avisos("wait, in order"), 1) << console.debug.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(avisos("the 4 export lines that waited are written"), 1)
        << console.debug.join(QLatin1Char('\n')).toStdString();
}

TEST_P(Exportacao, ADatabaseErrorReachesTheStep)
{
    layout(2, { 7 });
    funcionario(1, QStringLiteral("4711"), QVariant());
    exec(QStringLiteral("DROP TABLE ArquivosZarvos"));
    auto pessoa = std::make_shared<PessoaOnlineTeste>();
    pessoa->codPessoa = 1;
    pessoa->dataHora = QDateTime(QDate(2024, 3, 5), QTime(8, 7));
    zarvo(7).Leitura().Leitor = 1;
    zarvo(7).Leitura().Pessoa[1] = pessoa;
    EXPECT_FALSE(colecao->ExportarBilhete(zarvo(7)).ok());
    EXPECT_TRUE(conteudo().isEmpty());
}

PORTARIS_AMBOS_MOTORES(Exportacao);

} // namespace
