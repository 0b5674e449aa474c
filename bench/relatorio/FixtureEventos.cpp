/*
 * Fills Eventos with generated terminal events unless its mark row is already there. Acrescentar
 * clears the table, inserts the rows in one statement, refreshes the statistics and writes the
 * mark last, stopping at the first step that fails.
 */
#include "FixtureEventos.h"

#include "../FixturesBench.h"
#include "FixtureRelatorios.h"

using namespace platform::database;

namespace FixtureEventos {

namespace {

// A row outside 2026 that marks the events complete: a run cut short
// leaves none.
constexpr auto MarcaEventos = "bench: eventos completos";

bool prontos(Conexao &c)
{
    return FixtureRelatorios::Marcado(c,
        QStringLiteral("SELECT COUNT(*) AS n FROM Eventos WHERE Observacao = ?"),
        { QString::fromLatin1(MarcaEventos) });
}

} // namespace

bool Acrescentar(Conexao &c, QString &erro)
{
    if (prontos(c))
        return true;
    const Motor m = c.motor();
    const QString momento = FixtureRelatorios::MomentoGerado(m, SegundosEntreEventos);
    const auto passo = [&](const QString &sql, const QVariantList &valores = {}) {
        return bench::passoFixture(c, sql, erro, valores);
    };
    // Row i = 40 gets type 39 % 37 + 1 = 3, location 39 % 20 + 1 = 20, terminal 2 and the moment
    // 00:20:09. Generated notes start with "Cartão: ", so none can equal the mark's text.
    return passo(QStringLiteral("DELETE FROM Eventos"))
        && passo(bench::numerosGerados(m, Eventos)
            + QStringLiteral("INSERT INTO Eventos (Tipo, DataHora, COD_LOCAL, Observacao, nZarvo) "
                             "SELECT (i - 1) % 37 + 1, %1, (i - 1) % 20 + 1, 'Cartão: ' || i, "
                             "CASE WHEN i % 10 = 0 THEN 2 ELSE 1 END")
                  .arg(momento)
            + bench::deGerados(m, Eventos))
        && passo(QStringLiteral("ANALYZE Eventos"))
        && passo(
            QStringLiteral("INSERT INTO Eventos (Tipo, DataHora, Observacao) VALUES (?, ?, ?)"),
            { 1, QDateTime(QDate(2025, 12, 31), QTime(23, 0)), QString::fromLatin1(MarcaEventos) });
}

} // namespace FixtureEventos
