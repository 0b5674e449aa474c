// The access count reports over a month on the reports' fixture (100,000
// employees, a year of records at one every 3 seconds), on each engine:
//   - the counts of every employee per location over March, the command
//     the report reads (company, department and employee groups over one
//     grouped query, read and joined, no page laid out), against one
//     grouped query of the same counts (per employee and location name)
//     read forward in the same run;
//   - for scale, the same report laid out into pages that are let go.
// Prints each time (the best of its rounds), their ratio (razao) and the
// rows of each.
//
//   bench_contagem                      SQLite, the fixture in the cache folder
//   bench_contagem --engine postgresql  one engine only (sqlite, postgresql)
//   bench_contagem --rounds 3           rounds of the measures (default 3)
//   bench_contagem --pages              also lay the report out into pages
//   bench/executar.sh contagem ...      with the bench's private PostgreSQL server

#include "../FixturesBench.h"
#include "FixtureRelatorios.h"

#include <ContagemPorLocal.h>
#include <Relatorio.h>
#include <RelatoriosContagem.h>
#include <TextosCliente.h>
#include <modInternacional.h>

#include <QGuiApplication>

#include <cstdio>
#include <functional>

using namespace platform::database;
using namespace platform::relatorio;

namespace {

// Rows of every level, laid out nowhere.
class ContaLinhas : public ConsumidorNiveis
{
public:
    bool inicioGrupo(int, const LinhaNivel &) override { return ++grupos, true; }
    bool detalhe(int, const LinhaNivel &) override { return ++detalhes, true; }
    bool fimGrupo(int, const LinhaNivel &) override { return true; }
    qint64 grupos = 0;
    qint64 detalhes = 0;
};

// The best of the rounds in ms; negative when a round failed.
double cronometrar(int rodadas, const std::function<bool()> &passo)
{
    double melhorMs = -1;
    for (int r = 0; r < rodadas; ++r) {
        const auto inicio = bench::Relogio::now();
        if (!passo())
            return -1;
        const double ms = bench::microssegundos(bench::Relogio::now() - inicio) / 1000.0;
        melhorMs = melhorMs < 0 ? ms : qMin(melhorMs, ms);
    }
    return melhorMs;
}

bool medirContagem(Conexao &c, int rodadas, bool paginas)
{
    ContagemPorLocal::Escolha e;
    e.todosLocais = true;
    e.tipoSelecao = ContagemPorLocal::TodosFuncionarios;
    e.inicio = FixtureRelatorios::InicioMes();
    e.fim = FixtureRelatorios::FimMes();
    const PedidoRelatorio pedido = ContagemPorLocal::Pedido(e);

    ContaLinhas linhas;
    const double comando = cronometrar(rodadas, [&] {
        linhas = ContaLinhas();
        const ErroBanco erro = pedido.comando.avaliar(c, linhas);
        if (!erro.ok())
            std::fprintf(stderr, "%s\n", qPrintable(erro.mensagem));
        return erro.ok();
    });
    // The same counts in one grouped query, read forward.
    const QString agrupada = QStringLiteral(
        "SELECT B.COD_PESSOA, L.Descricao, COUNT(B.DataHora) AS nAcessos FROM Bilhetes B "
        "INNER JOIN Funcionarios F ON B.COD_PESSOA = F.COD_PESSOA INNER JOIN LocaisDeAcesso L "
        "ON B.COD_LOCAL = L.COD_LOCAL WHERE B.DataHora BETWEEN ? AND ? GROUP BY B.COD_PESSOA, "
        "L.Descricao");
    const QDateTime fimMinuto
        = QDateTime(e.fim.date(), QTime(e.fim.time().hour(), e.fim.time().minute()));
    qint64 contagens = 0;
    const double piso = cronometrar(rodadas, [&] {
        contagens = 0;
        const ErroBanco erro = c.percorrer(agrupada, { e.inicio, fimMinuto },
            [&](const LeitorAdiante &) { return ++contagens, true; });
        if (!erro.ok())
            std::fprintf(stderr, "%s\n", qPrintable(erro.mensagem));
        return erro.ok();
    });
    // The count query the groups stand over, read forward alone.
    const NivelComando &contas = pedido.comando.niveis.last();
    qint64 lidas = 0;
    const double consulta = cronometrar(rodadas, [&] {
        lidas = 0;
        return c
            .percorrer(
                contas.sql, contas.valores, [&](const LeitorAdiante &) { return ++lidas, true; })
            .ok();
    });
    if (comando < 0 || piso < 0 || consulta < 0)
        return false;
    std::printf("  %-40s %10.1f ms   %lld rows\n", "its count query alone, read forward", consulta,
        static_cast<long long>(lidas));
    std::printf("  every employee, March: %lld count rows under %lld groups; the grouped query "
                "%lld rows\n",
        static_cast<long long>(linhas.detalhes), static_cast<long long>(linhas.grupos),
        static_cast<long long>(contagens));
    std::printf("  %-40s %10.1f ms   %-24s %10.1f ms   razao %.2f\n", "the counts' command",
        comando, "one grouped query", piso, comando / piso);
    if (!paginas)
        return true;
    PedidoRelatorio comPaginas = pedido;
    PreencherLayout(comPaginas);
    int n = 0;
    const double relatorio = cronometrar(1, [&] {
        const ErroBanco erro = Relatorio::paginar(c, comPaginas.layout, comPaginas.comando,
            ExecucaoRelatorio(), [&](PaginaDesenho &&) { return ++n, true; });
        return erro.ok();
    });
    std::printf("  %-40s %10.1f ms   %d pages\n", "the report laid out", relatorio, n);
    return relatorio >= 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QString so;
    int rodadas = 3;
    bool paginas = false;
    const QStringList args = app.arguments();
    for (qsizetype i = 1; i < args.size(); ++i) {
        if (args.at(i) == QStringLiteral("--engine") && i + 1 < args.size())
            so = args.at(++i);
        else if (args.at(i) == QStringLiteral("--rounds") && i + 1 < args.size())
            rodadas = qMax(1, args.at(++i).toInt());
        else if (args.at(i) == QStringLiteral("--pages"))
            paginas = true;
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
        if (!medirContagem(c, rodadas, paginas))
            codigo = 1;
    }
    return codigo;
}
