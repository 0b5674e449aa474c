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
#include "MedidasRelatorios.h"

#include <Paginador.h>
#include <Relatorio.h>
#include <RelatoriosLocais.h>
#include <RelatoriosPresenca.h>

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

// The run's rows as the program reads them (the persons it does not list
// left out), laid out into pages that are counted and let go.
bool paginas(Conexao &c, PedidoRelatorio pedido, qint64 &linhas, int &n)
{
    PreencherLayout(pedido);
    ExecucaoRelatorio execucao;
    n = 0;
    Paginador paginador(
        pedido.layout, pedido.comando, execucao.momento,
        [&](PaginaDesenho &&) {
            ++n;
            return true;
        },
        execucao.metrica);
    const ErroBanco erro = LerLinhas(c, pedido.comando, pedido.listarDetalhe, paginador);
    if (erro.ok())
        paginador.terminar();
    linhas = paginador.linhasPrimeiroNivel();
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

bool soComando(Conexao &c, const PedidoRelatorio &pedido, qint64 &detalhes)
{
    SomaNiveis soma;
    const ErroBanco erro = LerLinhas(c, pedido.comando, pedido.listarDetalhe, soma);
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
    const double total
        = MedidasRelatorios::melhor(rodadas, [&] { return paginas(c, pedido, linhas, n); });
    const double comando
        = MedidasRelatorios::melhor(rodadas, [&] { return soComando(c, pedido, detalhes); });
    if (total < 0 || comando < 0)
        return false;
    std::printf("  %s: %lld rows of the first level, %lld detail rows, %d pages\n", nome,
        static_cast<long long>(linhas), static_cast<long long>(detalhes), n);
    MedidasRelatorios::linha(nome, total, piso, nomePiso);
    MedidasRelatorios::linha("  its command alone (no pages)", comando, piso, nomePiso);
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
    if (!MedidasRelatorios::lerAdiante(c, ultimos, {}, pessoas))
        return false;
    const double piso = MedidasRelatorios::melhor(
        rodadas, [&] { return MedidasRelatorios::lerAdiante(c, ultimos, {}, pessoas); });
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
    const double pisoInativos = MedidasRelatorios::melhor(rodadas, [&] {
        return MedidasRelatorios::lerAdiante(c, semAcesso, { inicio, fim }, inativos);
    });
    if (pisoInativos < 0)
        return false;
    return relatorio(c, rodadas, "employees without accesses, one day",
        RelatoriosLocais::SemAcesso(inicio, fim), pisoInativos, "NOT EXISTS read forward");
}

} // namespace

int main(int argc, char **argv)
{
    return MedidasRelatorios::executar(
        argc, argv, [](Conexao &, QString &) { return true; }, medir, 3);
}
