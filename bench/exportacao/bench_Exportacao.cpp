// The batch export of a million access records into a text file, against
// the floor of the same select (its joins and order, the period written as
// literals) written to a file by the engine's own client: `sqlite3 -csv` on
// SQLite, `COPY (...) TO STDOUT (FORMAT csv)` through `psql` on PostgreSQL.
// The records are the first 10 hours of the decision benchmark's fixture
// (1,000,010 rows; every employee has a card). Prints, per engine: the
// floor, the all-tickets export with the editor's default customisable
// template and its ratio to the floor, the first-and-last export of the
// same period and its ratio to the all-tickets one, and the growth of the
// resident memory over each export (peak against start).
//
//   bench_exportacao                      SQLite, the fixture in the cache folder
//   bench_exportacao --hours 1            fewer records (100,001 an hour)
//   bench_exportacao --engine postgresql  one engine only (sqlite, postgresql)
//   PORTARIS_BENCH_PGHOST=... PORTARIS_BENCH_PGUSER=... bench_exportacao
//                                         also PostgreSQL (bench/executar.sh
//                                         exportacao starts a private server)
// The layout row is written inside a transaction that is rolled back; the
// files go to the cache folder and are removed afterwards.

#include "../FixturesBench.h"
#include "../decisao/FixtureDecisao.h"

#include <ArquivoExportacao.h>
#include <ExportarBilhetes.h>
#include <TextosCliente.h>

#include <Conexao.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>

#include <chrono>
#include <cstdio>

using namespace platform::database;
using bench::Relogio;

namespace {

const QString kFormulaPadrao = QStringLiteral(
    "{DD} [/] {MM} [/] {AAAA} [ ] {HH} [:] {NN} [ ] {P} [ ] {CCCCCCCCCCCCCC} [ ] {E/S}");

double segundos(Relogio::duration d)
{
    return std::chrono::duration<double>(d).count();
}

// The export's select with each bound value written in as a literal, for
// the engines' own clients.
QString comLiterais(const QString &sql, const QVariantList &valores)
{
    QString r;
    qsizetype v = 0;
    for (QChar c : sql) {
        if (c != QLatin1Char('?')) {
            r += c;
            continue;
        }
        const QVariant valor = valores.value(v++);
        r += valor.typeId() == QMetaType::QDateTime ? QStringLiteral("'%1'").arg(
                 valor.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")))
                                                    : valor.toString();
    }
    return r;
}

struct Medida
{
    double segundos = 0;
    double memoria = 0;
    qint32 linhas = 0;
};

bool exportar(Conexao &c, qint32 marcacoes, const QDateTime &desde, const QDateTime &ate,
    const QString &arquivo, Medida &m)
{
    QFile::remove(arquivo);
    c.executar(QStringLiteral("UPDATE Arquivos SET Marcacoes = ? WHERE Descricao = ?"),
        { marcacoes, QStringLiteral("bench") });
    const qint64 cod = c.consultar(QStringLiteral("SELECT COD_ARQUIVO FROM Arquivos WHERE "
                                                  "Descricao = ?"),
                            { QStringLiteral("bench") })
                           .inteiro(QStringLiteral("COD_ARQUIVO"));
    const double antes = bench::memoria("VmRSS:");
    bench::zerarPico();
    const auto t0 = Relogio::now();
    const ExportarBilhetes::Resultado r
        = ExportarBilhetes::ExecutarPeriodo(c, cod, desde, ate, TextosExportacao::Carregar());
    m.segundos = segundos(Relogio::now() - t0);
    m.memoria = bench::memoria("VmHWM:") - antes;
    m.linhas = r.linhas;
    QFile::remove(arquivo);
    if (r.desfecho != ExportarBilhetes::Desfecho::Exportado) {
        std::fprintf(stderr, "export failed: %s\n", qPrintable(r.detalhe));
        return false;
    }
    return true;
}

bool piso(const QString &nome, const ParametrosConexao &p, const QString &sql,
    const QString &arquivo, double &tempo)
{
    QProcess processo;
    processo.setStandardOutputFile(arquivo);
    if (nome == QLatin1String("sqlite")) {
        processo.setProgram(QStringLiteral("sqlite3"));
        processo.setArguments({ QStringLiteral("-csv"), p.local, sql });
    } else {
        const QStringList servidor = p.local.split(QLatin1Char(':'));
        processo.setProgram(QStringLiteral("psql"));
        processo.setArguments({ QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-h"),
            servidor.value(0), QStringLiteral("-p"), servidor.value(1, QStringLiteral("5432")),
            QStringLiteral("-U"), p.usuario, QStringLiteral("-d"), p.banco, QStringLiteral("-c"),
            QStringLiteral("COPY (%1) TO STDOUT (FORMAT csv)").arg(sql) });
    }
    const auto t0 = Relogio::now();
    processo.start();
    const bool ok = processo.waitForFinished(-1) && processo.exitCode() == 0;
    tempo = segundos(Relogio::now() - t0);
    if (!ok)
        std::fprintf(stderr, "%s: %s\n", qPrintable(processo.program()),
            processo.readAllStandardError().constData());
    QFile::remove(arquivo);
    return ok;
}

bool medir(const QString &nome, const ParametrosConexao &parametros, int horas)
{
    Conexao c;
    FixtureDecisao::Locais locais;
    QString erro;
    if (!FixtureDecisao::Abrir(c, parametros, locais, erro)) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(nome), qPrintable(erro));
        return false;
    }
    const QString arquivo
        = bench::pastaCache() + QStringLiteral("/exportacao-") + nome + QStringLiteral(".txt");
    // The fixture's records stand on the hour, from 01:00.
    const QDateTime desde(QDate(2026, 1, 1), QTime(0, 30));
    const QDateTime ate = desde.addSecs(qint64(horas) * 3600);

    (void)c.iniciarTransacao();
    QVariantMap linha { { QStringLiteral("Descricao"), QStringLiteral("bench") },
        { QStringLiteral("Caminho"), arquivo }, { QStringLiteral("Formula"), kFormulaPadrao },
        { QStringLiteral("TipoExportacao"), 1 }, { QStringLiteral("Marcacoes"), 1 },
        { QStringLiteral("PessoasExportar"), 1 }, { QStringLiteral("TipoBilhetes"), 4094 },
        { QStringLiteral("Automatico"), 0 },
        { QStringLiteral("TextoEntrada"), QStringLiteral("E") },
        { QStringLiteral("TextoSaida"), QStringLiteral("S") } };
    for (int n = 0; n < 10; ++n)
        linha.insert(QStringLiteral("TextoFuncao%1").arg(n), QStringLiteral("F%1").arg(n));
    QStringList marcas;
    for (qsizetype i = 0; i < linha.size(); ++i)
        marcas << QStringLiteral("?");
    if (!c.executar(
              QStringLiteral("INSERT INTO Arquivos (%1) VALUES (%2)")
                  .arg(linha.keys().join(QStringLiteral(", ")), marcas.join(QStringLiteral(", "))),
              linha.values())
             .ok()) {
        std::fprintf(stderr, "%s: the layout row: %s\n", qPrintable(nome),
            qPrintable(c.ultimoErro().mensagem));
        return false;
    }
    const qint64 cod = c.consultar(QStringLiteral("SELECT COD_ARQUIVO FROM Arquivos WHERE "
                                                  "Descricao = ?"),
                            { QStringLiteral("bench") })
                           .inteiro(QStringLiteral("COD_ARQUIVO"));
    CargaArquivoExportacao carga = CarregarArquivoExportacao(c, cod);
    if (!carga.arquivo)
        return false;
    const QString sql
        = comLiterais(ExportarBilhetes::Consulta(*carga.arquivo, TipoPessoaExportada::Funcionario,
                          ExportarBilhetes::Passagem::Todas),
            ExportarBilhetes::Valores(*carga.arquivo, desde, ate));

    double tempoPiso = 0;
    Medida todas;
    Medida primeirasUltimas;
    const bool ok = piso(nome, parametros, sql, arquivo, tempoPiso)
        && exportar(c, 1, desde, ate, arquivo, todas)
        && exportar(c, 0, desde, ate, arquivo, primeirasUltimas);
    (void)c.desfazer();
    if (!ok)
        return false;
    std::printf("%s, %d hours: floor %.2f s; all tickets %.2f s (%d lines), ratio %.2f, memory "
                "growth %.1f MB; first and last %.2f s (%d lines), against all tickets %.2f, "
                "memory growth %.1f MB\n",
        qPrintable(nome), horas, tempoPiso, todas.segundos, todas.linhas,
        todas.segundos / tempoPiso, todas.memoria, primeirasUltimas.segundos,
        primeirasUltimas.linhas, primeirasUltimas.segundos / todas.segundos,
        primeirasUltimas.memoria);
    std::fflush(stdout);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (!TextosCliente::Instalar())
        return 1;
    const QStringList args = app.arguments();
    QString motor;
    if (const qsizetype i = args.indexOf(QStringLiteral("--engine")); i > 0 && i + 1 < args.size())
        motor = args.at(i + 1);
    int horas = 10;
    if (const qsizetype i = args.indexOf(QStringLiteral("--hours")); i > 0 && i + 1 < args.size())
        horas = args.at(i + 1).toInt();
    for (const auto &[nome, parametros] : bench::motoresDoBench(
             QStringLiteral("decisao.db"), QStringLiteral("portaris_bench_decisao"))) {
        if (!motor.isEmpty() && motor != nome)
            continue;
        if (!medir(nome, parametros, horas))
            return 1;
    }
    return 0;
}
