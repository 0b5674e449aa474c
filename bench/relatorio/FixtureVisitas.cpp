/*
 * Adds visitors, their visits and the entry and exit records of each visit to the base fixture.
 * Acrescentar first makes sure of the index, then stops if the mark visitor is there; otherwise it
 * removes what an earlier run left and inserts people, visitors, visits and passages in that
 * order. Visitor codes start above those of the employees, so the deletes by code leave the base
 * rows alone. The mark visitor comes last.
 */
#include "FixtureVisitas.h"

#include "../FixturesBench.h"
#include "FixtureRelatorios.h"

using namespace platform::database;

namespace FixtureVisitas {

namespace {

// A visitor outside the generated codes that marks the visits complete: a
// run cut short leaves none.
constexpr qint64 CodigoMarca = PrimeiroVisitante + Visitantes;
constexpr auto MarcaVisitas = "bench: visitas completas";

// The generated codes run from 200,001 to 210,000, which leaves 210,001 for the mark.
bool prontas(Conexao &c)
{
    return FixtureRelatorios::Marcado(c,
        QStringLiteral("SELECT COUNT(*) AS n FROM Visitantes WHERE COD_PESSOA = ? AND Nome = ?"),
        { CodigoMarca, QString::fromLatin1(MarcaVisitas) });
}

} // namespace

bool Acrescentar(Conexao &c, QString &erro)
{
    const Motor m = c.motor();
    // A fixture made before the visits had this index gets it.
    if (!bench::passoFixture(c,
            QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON Visitas (COD_VISITANTE, "
                           "VALIDADE_INICIO)")
                .arg(Dialeto::nomeFisico(
                    QStringLiteral("Visitas"), QStringLiteral("IX_Visitas_VisitanteInicio"))),
            erro))
        return false;
    // This check has to follow the index step, or a fixture already marked would return without
    // the index.
    if (prontas(c))
        return true;
    const auto passo = [&](const QString &sql, const QVariantList &valores = {}) {
        return bench::passoFixture(c, sql, erro, valores);
    };
    const auto gerados = [m](qint64 n, const QString &insercao) -> QString {
        return bench::numerosGerados(m, n) + insercao + bench::deGerados(m, n);
    };
    // These pieces are SQL text over the row number i, not values. Visit 10,001 starts 3,150,000
    // seconds into the year (6 February, 11:00) and belongs to visitor 200,001 again, whose first
    // visit was number 1. The last visit ends 31,506,885 seconds in, still within 2026.
    const QString inicio = QStringLiteral("(i - 1) * %1").arg(SegundosEntreVisitas);
    const QString visitante
        = QStringLiteral("(i - 1) % %1 + %2").arg(Visitantes).arg(PrimeiroVisitante);
    // Both passages of visit i, its entry (k = 0) and its exit (k = 1).
    const QString passagem = QStringLiteral("%1 + CASE WHEN k = 0 THEN 300 ELSE %2 END")
                                 .arg(inicio)
                                 .arg(DuracaoVisita - 300);
    // The deletes from code 200,001 up also take a mark person left without its Visitantes row.
    // COD_VISITADO is i itself, so Visitas must not exceed Funcionarios. The passages bypass
    // gerados because the CROSS JOIN has to follow the row source; it doubles each visit into k =
    // 0 (type 10) and k = 1 (type 11). Visit 1 gives 00:05 with Ordem 20000002 and 01:55 with
    // 20000003, well above the 10,512,000 of the base records.
    return passo(
               QStringLiteral("DELETE FROM Bilhetes WHERE COD_PESSOA >= ?"), { PrimeiroVisitante })
        && passo(QStringLiteral("DELETE FROM Visitas"))
        && passo(QStringLiteral("DELETE FROM Visitantes"))
        && passo(QStringLiteral("DELETE FROM Pessoas WHERE COD_PESSOA >= ?"), { PrimeiroVisitante })
        && passo(gerados(Visitantes,
            QStringLiteral("INSERT INTO Pessoas (COD_PESSOA, Tipo) SELECT i + %1, 1")
                .arg(PrimeiroVisitante - 1)))
        && passo(gerados(Visitantes,
            QStringLiteral("INSERT INTO Visitantes (COD_PESSOA, Nome, Documento, Empresa) "
                           "SELECT i + %1, 'Visitante ' || i, 'RG' || i, 'Empresa visitante ' || "
                           "(i % 50)")
                .arg(PrimeiroVisitante - 1)))
        && passo(gerados(Visitas,
            QStringLiteral("INSERT INTO Visitas (COD_VISITANTE, VALIDADE_INICIO, VALIDADE_FIM, "
                           "COD_VISITADO, PassouCartao) SELECT %1, %2, %3, i, 0")
                .arg(visitante, FixtureRelatorios::Momento(m, inicio),
                    FixtureRelatorios::Momento(
                        m, inicio + QStringLiteral(" + %1").arg(DuracaoVisita)))))
        && passo(bench::numerosGerados(m, Visitas)
            + QStringLiteral("INSERT INTO Bilhetes (COD_PESSOA, COD_LOCAL, Tipo, NumZarvo, "
                             "DataHora, Ordem) SELECT %1, 1, 10 + k, 1, %2, 20000000 + 2 * i + k")
                  .arg(visitante, FixtureRelatorios::Momento(m, passagem))
            + bench::deGerados(m, Visitas)
            + QStringLiteral(" CROSS JOIN (SELECT 0 AS k UNION ALL SELECT 1) AS p"))
        && passo(QStringLiteral("ANALYZE"))
        && passo(
            QStringLiteral("INSERT INTO Pessoas (COD_PESSOA, Tipo) VALUES (?, 1)"), { CodigoMarca })
        && passo(QStringLiteral("INSERT INTO Visitantes (COD_PESSOA, Nome) VALUES (?, ?)"),
            { CodigoMarca, QString::fromLatin1(MarcaVisitas) });
}

} // namespace FixtureVisitas
