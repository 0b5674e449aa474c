// The presence and inactive-employee reports on the reports' fixture
// (100,000 employees, a year of records at one every 3 seconds, 20
// locations), each against its floor, on each engine:
//   - presence by location, every location ticked, against each person's
//     latest moment alone (SELECT COD_PESSOA, MAX(DataHora) ... GROUP BY
//     COD_PESSOA) read forward in the same run; and that no statement of
//     the run writes (every statement seen, the work table counted);
//   - presence by company, every location ticked, against the same floor;
//   - the employees without accesses over one day against their NOT EXISTS
//     query read forward.
// Each report is measured laid out into pages (let go one by one) and as
// its command alone (the levels read and joined, no page made).
//
//   bench_presenca                      SQLite, the fixture in the cache folder
//   bench_presenca --engine postgresql  one engine only (sqlite, postgresql)
//   bench_presenca --rounds 3           rounds of each measure (default 3)

#include "../FixturesBench.h"
#include "FixtureRelatorios.h"

#include <Relatorio.h>
#include <RelatoriosLocais.h>
#include <RelatoriosPresenca.h>
#include <TextosCliente.h>
#include <modInternacional.h>

#include <QGuiApplication>

#include <cstdio>
#include <functional>

using namespace platform::database;
using namespace platform::relatorio;

namespace {

// Every statement the connection runs, and those that are not a read.
class Escritas : public ObservadorComandos
{
public:
    void comando(const QString &sql, const QVariantList &) override
    {
        ++vistos;
        const QString inicio = sql.trimmed().left(6).toUpper();
        if (inicio != QLatin1String("SELECT"))
            ++escritas;
    }
    int vistos = 0;
    int escritas = 0;
};

// The best of `rodadas` runs of f, in ms; negative when a run failed.
double melhorDe(int rodadas, const std::function<bool()> &f)
{
    double ms = -1;
    for (int i = 0; i < rodadas; ++i) {
        const auto t0 = bench::Relogio::now();
        if (!f())
            return -1;
        const double d = bench::microssegundos(bench::Relogio::now() - t0) / 1000.0;
        if (ms < 0 || d < ms)
            ms = d;
    }
    return ms;
}

void imprimir(const char *medida, double ms, double piso, const char *nomePiso)
{
    std::printf("  %-44s %10.1f ms   %-28s %10.1f ms   razao %.2f\n", medida, ms, nomePiso, piso,
        piso > 0 ? ms / piso : 0.0);
}

bool contarLinhas(Conexao &c, const QString &sql, const QVariantList &valores, qint64 &linhas)
{
    linhas = 0;
    const ErroBanco e = c.percorrer(sql, valores, [&](const LeitorAdiante &) {
        ++linhas;
        return true;
    });
    if (!e.ok())
        std::fprintf(stderr, "%s\n", qPrintable(e.mensagem));
    return e.ok();
}

bool paginas(Conexao &c, PedidoRelatorio pedido, qint64 &linhas, int &n)
{
    PreencherLayout(pedido);
    ExecucaoRelatorio execucao;
    n = 0;
    const ErroBanco erro = Relatorio::paginar(
        c, pedido.layout, pedido.comando, execucao,
        [&](PaginaDesenho &&) {
            ++n;
            return true;
        },
        &linhas);
    if (!erro.ok())
        std::fprintf(stderr, "%s\n", qPrintable(erro.mensagem));
    return erro.ok();
}

class SomaNiveis : public ConsumidorNiveis
{
public:
    bool inicioGrupo(int, const LinhaNivel &) override { return true; }
    bool detalhe(int, const LinhaNivel &) override { return ++detalhes, true; }
    bool fimGrupo(int, const LinhaNivel &) override { return true; }
    qint64 detalhes = 0;
};

bool soComando(Conexao &c, const ComandoHierarquico &comando, qint64 &detalhes)
{
    SomaNiveis soma;
    const ErroBanco erro = comando.avaliar(c, soma);
    if (!erro.ok())
        std::fprintf(stderr, "%s\n", qPrintable(erro.mensagem));
    detalhes = soma.detalhes;
    return erro.ok();
}

// A report laid out and its command alone, against a floor.
bool relatorio(Conexao &c, int rodadas, const char *nome, const PedidoRelatorio &pedido,
    double piso, const char *nomePiso)
{
    qint64 linhas = 0, detalhes = 0;
    int n = 0;
    const double total = melhorDe(rodadas, [&] { return paginas(c, pedido, linhas, n); });
    const double comando
        = melhorDe(rodadas, [&] { return soComando(c, pedido.comando, detalhes); });
    if (total < 0 || comando < 0)
        return false;
    std::printf("  %s: %lld rows of the first level, %lld detail rows, %d pages\n", nome,
        static_cast<long long>(linhas), static_cast<long long>(detalhes), n);
    imprimir(nome, total, piso, nomePiso);
    imprimir("  its command alone (no pages)", comando, piso, nomePiso);
    return true;
}

bool medir(Conexao &c, int rodadas)
{
    QList<qint32> locais;
    for (qint32 k = 1; k <= FixtureRelatorios::Locais; ++k)
        locais << k;
    const auto cod = c.consultar(QStringLiteral("SELECT COD_LOCAL FROM LocaisDeAcesso"));
    if (cod.ok() && cod.contagem() != FixtureRelatorios::Locais) {
        std::fprintf(stderr, "the fixture has %d locations\n", cod.contagem());
        return false;
    }
    qint64 pessoas = 0;
    const QString ultimos
        = QStringLiteral("SELECT COD_PESSOA, MAX(DataHora) FROM Bilhetes GROUP BY COD_PESSOA");
    // A first read warms the engine's cache for every measure.
    if (!contarLinhas(c, ultimos, {}, pessoas))
        return false;
    const double piso = melhorDe(rodadas, [&] { return contarLinhas(c, ultimos, {}, pessoas); });
    std::printf("  latest moments: %lld persons\n", static_cast<long long>(pessoas));

    const auto presenca = [&] {
        auto r = c.consultar(QStringLiteral("SELECT COUNT(*) AS N FROM Presenca"));
        return r.ok() ? r.valor(0).toLongLong() : -1;
    };
    const qint64 antes = presenca();
    Escritas escritas;
    c.definirObservador(&escritas);
    const bool ok = relatorio(c, rodadas, "presence by location, all locations",
        RelatoriosPresenca::Pedido(RelatoriosPresenca::Alvo::Local, locais), piso,
        "latest moments (GROUP BY)");
    c.definirObservador(nullptr);
    if (!ok)
        return false;
    std::printf("  statements seen %d, writes %d; work table rows %lld before, %lld after\n",
        escritas.vistos, escritas.escritas, static_cast<long long>(antes),
        static_cast<long long>(presenca()));
    if (!relatorio(c, rodadas, "presence by company, all locations",
            RelatoriosPresenca::Pedido(RelatoriosPresenca::Alvo::Empresa, locais), piso,
            "latest moments (GROUP BY)"))
        return false;

    // One day of March: each employee has a record every 300,000 seconds.
    const QDateTime inicio(QDate(2026, 3, 10), QTime(0, 0));
    const QDateTime fim(QDate(2026, 3, 10), QTime(23, 59));
    const QString semAcesso = QStringLiteral(
        "SELECT DISTINCT F.COD_PESSOA, C.NUM_CARTAO, F.Nome FROM Funcionarios F "
        "LEFT JOIN Cartoes C ON F.COD_PESSOA = C.COD_PESSOA WHERE NOT EXISTS (SELECT 1 FROM "
        "Bilhetes B WHERE B.COD_PESSOA = F.COD_PESSOA AND B.DataHora >= ? AND B.DataHora <= ?) "
        "ORDER BY F.Nome, F.COD_PESSOA, C.NUM_CARTAO");
    qint64 inativos = 0;
    const double pisoInativos = melhorDe(rodadas, [&] {
        return contarLinhas(c, semAcesso, { inicio, fim }, inativos);
    });
    if (pisoInativos < 0)
        return false;
    return relatorio(c, rodadas, "employees without accesses, one day",
        RelatoriosLocais::SemAcesso(inicio, fim), pisoInativos, "NOT EXISTS read forward");
}

} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QString so;
    int rodadas = 3;
    const QStringList args = app.arguments();
    for (qsizetype i = 1; i < args.size(); ++i) {
        if (args.at(i) == QStringLiteral("--engine") && i + 1 < args.size())
            so = args.at(++i);
        else if (args.at(i) == QStringLiteral("--rounds") && i + 1 < args.size())
            rodadas = qMax(1, args.at(++i).toInt());
    }
    QString erro;
    if (!TextosCliente::Instalar(&erro)) {
        std::fprintf(stderr, "%s\n", qPrintable(erro));
        return 1;
    }
    modInternacional::DefinirDeslocamento(0);
    int codigo = 0;
    for (const auto &[nome, parametros] : bench::motoresDoBench(
             QStringLiteral("relatorios.db"), QStringLiteral("portaris_bench_relatorios"))) {
        if (!so.isEmpty() && so != nome)
            continue;
        Conexao c;
        if (!FixtureRelatorios::Abrir(c, parametros, erro)) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(nome), qPrintable(erro));
            codigo = 1;
            continue;
        }
        std::printf("%s\n", qPrintable(nome));
        if (!medir(c, rodadas))
            codigo = 1;
    }
    return codigo;
}
