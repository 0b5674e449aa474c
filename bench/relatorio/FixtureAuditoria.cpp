/*
 * Fills TrilhaAuditoria with generated entries through one INSERT ... SELECT over a row number i,
 * unless a mark row shows that an earlier run finished. Acrescentar asks prontas first, then runs
 * its steps joined by &&, so the first failure ends the chain and returns false. The mark must
 * stay the last step: written earlier, it would let a partial table pass as complete.
 */
#include "FixtureAuditoria.h"

#include "../FixturesBench.h"
#include "FixtureRelatorios.h"

#include <Dialeto.h>

using namespace platform::database;

namespace FixtureAuditoria {

namespace {

// A row outside 2026 that marks the entries complete: a run cut short
// leaves none.
constexpr auto MarcaAuditoria = "bench: auditoria completa";

bool prontas(Conexao &c)
{
    return FixtureRelatorios::Marcado(c,
        QStringLiteral("SELECT COUNT(*) AS n FROM TrilhaAuditoria WHERE DescAlt = ?"),
        { QString::fromLatin1(MarcaAuditoria) });
}

} // namespace

bool Acrescentar(Conexao &c, QString &erro)
{
    if (prontas(c))
        return true;
    const Motor m = c.motor();
    // Row 1,000,000 falls 30,999,969 seconds into the year, on 25 December, so the generated
    // entries stay inside 2026.
    const QString momento = FixtureRelatorios::MomentoGerado(m, SegundosEntreEntradas);
    // Codes spread over every employee, not in their order.
    const QString codigo = QStringLiteral("CAST((i % %1) * 7919 % %1 + 1 AS VARCHAR(12))")
                               .arg(FixtureRelatorios::Funcionarios);
    const auto passo = [&](const QString &sql, const QVariantList &valores = {}) {
        return bench::passoFixture(c, sql, erro, valores);
    };
    const QString indice = Dialeto::nomeFisico(
        QStringLiteral("TrilhaAuditoria"), QStringLiteral("IX_TrilhaAuditoria_DataHora"));
    // The DELETE clears the rows of a cut run but not its index, hence IF NOT EXISTS. Row i = 13
    // names employee 13 * 7919 % 100000 + 1 = 2948 in a name change, as 13 % 10 is 3. The space in
    // "% 10" keeps QString::arg from reading a place marker there.
    return passo(QStringLiteral("DELETE FROM TrilhaAuditoria"))
        && passo(QStringLiteral("CREATE INDEX IF NOT EXISTS ") + indice
            + QStringLiteral(" ON TrilhaAuditoria (DATAHORA)"))
        && passo(bench::numerosGerados(m, Entradas)
            + QStringLiteral(
                "INSERT INTO TrilhaAuditoria (TpEvento, Login, NOME, COD_PESSOA, IPEstacao, "
                "DescAlt, DataHora) SELECT CASE WHEN i % 10 = 8 THEN 'LOGIN' "
                "WHEN i % 10 = 9 THEN 'CONFIGURACOES' ELSE 'FUNCIONARIOS' END, 'oscar', "
                "'Oscar', '1', '10.0.0.5', CASE WHEN i % 10 < 6 "
                "THEN 'INC/ALT FUNCIONARIO:' || %2 || ' - (Nome)' "
                "WHEN i % 10 = 6 THEN 'INC/ALT FUNCIONARIO:' || %2 || ' - (Perfil de Acesso)' "
                "WHEN i % 10 = 7 THEN 'INC/ALT FUNCIONARIO:' || %2 || ' - (Login)' "
                "WHEN i % 10 = 8 THEN 'Efetuou Login CLI' ELSE 'Alterou Configuracoes' END, %1")
                  .arg(momento, codigo)
            + bench::deGerados(m, Entradas))
        && passo(QStringLiteral("ANALYZE TrilhaAuditoria"))
        && passo(QStringLiteral("INSERT INTO TrilhaAuditoria (TpEvento, DescAlt, DataHora) "
                                "VALUES (?, ?, ?)"),
            { QStringLiteral("BENCH"), QString::fromLatin1(MarcaAuditoria),
                QDateTime(QDate(2025, 12, 31), QTime(23, 0)) });
}

} // namespace FixtureAuditoria
