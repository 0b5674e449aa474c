// The export of the meals by location on the reports' fixture, each format
// against a forward read of the same meal rows in the same run, on each
// engine. Four meals are added to the fixture once (two all-day ones at
// locations 1 and 2, a night one across midnight at location 3, lunch at
// location 4); the first 14 days of March give 110,061 meal rows:
//   - the CSV file (Windows-1252, quoted where needed), goal razao <= 1.5;
//   - the workbook (constant memory), goal razao <= 3, with the peak
//     resident memory the export added.
//
//   bench_refeicoes                      both engines (PostgreSQL when the
//                                        bench's server is up)
//   bench_refeicoes --engine postgresql  one engine only (sqlite, postgresql)
//   bench_refeicoes --rounds 3           rounds of each measure (default 3)

#include "../FixturesBench.h"
#include "FixtureRelatorios.h"
#include "MedidasRelatorios.h"

#include <ExportacaoRelatorio.h>
#include <LeitorAdiante.h>
#include <Registros.h>
#include <RelatoriosRefeicoes.h>

#include <QTemporaryDir>

#include <cstdio>

using namespace platform::database;

namespace {

struct RefeicaoBench
{
    const char *descricao;
    const char *inicio;
    const char *fim;
    qint32 local;
};
constexpr RefeicaoBench RefeicoesBench[] = {
    { "bench: dia todo 1", "00:00:00", "23:59:59", 1 },
    { "bench: dia todo 2", "00:00:00", "23:59:59", 2 },
    { "bench: ceia", "22:00:00", "02:00:00", 3 },
    { "bench: almoço", "11:00:00", "14:00:00", 4 },
};

bool acrescentar(Conexao &c, QString &erro)
{
    const QString marca = QStringLiteral("bench: %");
    const Registros r = c.consultar(
        QStringLiteral("SELECT COUNT(*) AS n FROM LocaisRefeicao LR INNER JOIN Refeicoes R ON "
                       "R.Codigo = LR.CodRefeicao WHERE R.Descricao LIKE ?"),
        { marca });
    if (r.ok() && r.inteiro(QStringLiteral("n")) == 4)
        return true;
    const auto passo = [&](const QString &sql, const QVariantList &valores = {}) {
        return bench::passoFixture(c, sql, erro, valores);
    };
    if (!passo(QStringLiteral("DELETE FROM LocaisRefeicao WHERE CodRefeicao IN (SELECT Codigo "
                              "FROM Refeicoes WHERE Descricao LIKE ?)"),
            { marca })
        || !passo(QStringLiteral("DELETE FROM Refeicoes WHERE Descricao LIKE ?"), { marca }))
        return false;
    for (const RefeicaoBench &b : RefeicoesBench) {
        const QString descricao = QString::fromUtf8(b.descricao);
        if (!passo(QStringLiteral(
                       "INSERT INTO Refeicoes (Descricao, HoraInicio, HoraFim) VALUES (?, ?, ?)"),
                { descricao, QString::fromLatin1(b.inicio), QString::fromLatin1(b.fim) })
            || !passo(QStringLiteral("INSERT INTO LocaisRefeicao (CodLocal, CodRefeicao) SELECT "
                                     "?, Codigo FROM Refeicoes WHERE Descricao = ?"),
                { b.local, descricao }))
            return false;
    }
    return true;
}

// The floor: the same rows read forward, every field taken.
bool lerLinhas(Conexao &c, const ExportacaoRelatorio::ConsultaLinhas &consulta, qint64 &linhas)
{
    linhas = 0;
    qint64 campos = 0;
    const ErroBanco e = c.percorrer(consulta.sql, consulta.valores, [&](const LeitorAdiante &l) {
        ++linhas;
        for (const QVariant &v : l.linha())
            campos += v.isNull() ? 0 : 1;
        return true;
    });
    if (!e.ok())
        std::fprintf(stderr, "%s\n", qPrintable(e.mensagem));
    return e.ok() && campos > 0;
}

bool exportar(Conexao &c, const ExportacaoRelatorio::Definicao &d, const QString &arquivo,
    bool planilha, qint64 &linhas)
{
    const ExportacaoRelatorio::Resultado r = planilha
        ? ExportacaoRelatorio::ExportarXLS(c, d, arquivo)
        : ExportacaoRelatorio::ExportarCSV(c, d, arquivo);
    if (!r.ok)
        std::fprintf(stderr, "%s\n", qPrintable(r.erro));
    linhas = r.linhas;
    return r.ok;
}

bool medir(Conexao &c, int rodadas)
{
    QList<qint32> locais;
    for (const RefeicaoBench &b : RefeicoesBench)
        locais << b.local;
    // The first 14 days of March: 110,061 meal rows.
    const RelatoriosRefeicoes::Escolha escolha { locais, FixtureRelatorios::InicioMes(),
        FixtureRelatorios::InicioMes().addDays(14).addSecs(-60) };
    const ExportacaoRelatorio::Definicao d = RelatoriosRefeicoes::Exportacao(escolha, c.dialeto());
    QTemporaryDir pasta;
    qint64 lidas = 0, csv = 0, xlsx = 0;
    const double piso
        = MedidasRelatorios::melhor(rodadas, [&] { return lerLinhas(c, d.consulta, lidas); });
    const double tCsv = MedidasRelatorios::melhor(rodadas, [&] {
        return exportar(c, d, pasta.filePath(QStringLiteral("refeicoes.csv")), false, csv);
    });
    const double antes = bench::memoria("VmRSS:");
    bench::zerarPico();
    const double tXlsx = MedidasRelatorios::melhor(rodadas, [&] {
        return exportar(c, d, pasta.filePath(QStringLiteral("refeicoes.xlsx")), true, xlsx);
    });
    const double pico = bench::memoria("VmHWM:") - antes;
    if (piso < 0 || tCsv < 0 || tXlsx < 0)
        return false;
    std::printf("  %lld meal rows read, %lld written to the CSV file, %lld to the workbook\n",
        static_cast<long long>(lidas), static_cast<long long>(csv), static_cast<long long>(xlsx));
    MedidasRelatorios::linha("CSV file", tCsv, piso, "forward read");
    MedidasRelatorios::linha("workbook", tXlsx, piso, "forward read");
    std::printf("  workbook: peak resident memory added %.1f MB\n", pico);
    return lidas == csv && lidas == xlsx && lidas > 0;
}

} // namespace

int main(int argc, char **argv)
{
    return MedidasRelatorios::executar(argc, argv, acrescentar, medir, 3);
}
