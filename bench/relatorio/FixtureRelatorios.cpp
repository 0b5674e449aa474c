/*
 * Builds the base data of the reports' benchmarks and gives the other fixture parts their shared
 * SQL for moments and their check for a mark. Abrir hands bench::abrirFixture a test
 * (prontoRelatorios) and a maker (gerarRelatorios). The maker creates the schema, fills the tables
 * from generated row numbers and renames location 1 as its last step, which is what the test looks
 * for.
 */
#include "FixtureRelatorios.h"

#include "../../tests/terminal/ZarvoPadrao.h"
#include "../FixturesBench.h"
#include "EsquemaAtual.h"

using namespace platform::database;

namespace FixtureRelatorios {

namespace {

// Location 1 is first inserted as "Local 1", so this text appears once the final UPDATE has run.
constexpr auto MarcaPronto = "Local 1 (pronto)";

bool prontoRelatorios(Conexao &c)
{
    return Marcado(c,
        QStringLiteral("SELECT COUNT(*) AS n FROM LocaisDeAcesso WHERE Descricao = ?"),
        { QString::fromLatin1(MarcaPronto) });
}

// No step here deletes rows: the inserts count on empty tables once the schema is created.
bool gerarRelatorios(Conexao &c, QString &erro)
{
    const Motor m = c.motor();
    if (const ErroBanco e = EsquemaAtual::criar(c); !e.ok()) {
        erro = e.mensagem;
        return false;
    }
    // insercao must end at its select list, with i as the row number, because the source of the
    // rows is appended after it. The same n goes to both halves.
    const auto gerados = [m](qint64 n, const QString &insercao) -> QString {
        return bench::numerosGerados(m, n) + insercao + bench::deGerados(m, n);
    };
    const qint32 departamentos = Empresas * DepartamentosPorEmpresa;
    // PostgreSQL does not turn an integer into a boolean by itself, so the literal depends on the
    // engine.
    const QString falso = m == Motor::SQLite ? QStringLiteral("0") : QStringLiteral("false");
    // The moment of the i-th record: 3 (i - 1) seconds into the year.
    const QString momento = MomentoGerado(m, SegundosEntreRegistros);
    // QVariantMap gives keys() and values() in the same key order, so the column names joined into
    // the INSERT line up with the bound values.
    QVariantMap zarvo = zarvoPadrao(1);
    QStringList marcas;
    for (qsizetype i = 0; i < zarvo.size(); ++i)
        marcas << QStringLiteral("?");
    const auto passo = [&](const QString &sql, const QVariantList &valores = {}) {
        return bench::passoFixture(c, sql, erro, valores);
    };
    // Tables come before those that use their codes. Integer division groups rows: department 11
    // falls in company 10 / 10 + 1 = 2. In Bilhetes, record 100,001 is employee 1 again, now at
    // location 2, 300,000 seconds into the year (4 January, 11:20); after 20 turns the locations
    // start over.
    return passo(gerados(Empresas,
               QStringLiteral("INSERT INTO Empresas (COD_EMPRESA, Descricao) SELECT i, "
                              "'Empresa ' || i")))
        && passo(gerados(departamentos,
            QStringLiteral("INSERT INTO Departamentos (COD_DEPARTAMENTO, COD_EMPRESA, Descricao) "
                           "SELECT i, (i - 1) / %1 + 1, 'Departamento ' || i")
                .arg(DepartamentosPorEmpresa)))
        && passo(gerados(Locais,
            QStringLiteral("INSERT INTO LocaisDeAcesso (COD_LOCAL, Descricao, SolicitarSenha) "
                           "SELECT i, 'Local ' || i, %1")
                .arg(falso)))
        && passo(QStringLiteral("INSERT INTO Zarvos (") + zarvo.keys().join(QStringLiteral(", "))
                + QStringLiteral(") VALUES (") + marcas.join(QStringLiteral(", "))
                + QStringLiteral(")"),
            zarvo.values())
        && passo(gerados(
            Funcionarios, QStringLiteral("INSERT INTO Pessoas (COD_PESSOA, Tipo) SELECT i, 0")))
        // Every name holds an "a": a search for it matches all 100,000.
        && passo(gerados(Funcionarios,
            QStringLiteral("INSERT INTO Funcionarios (COD_PESSOA, Nome, COD_DEPARTAMENTO, "
                           "Matricula) SELECT i, 'Pessoa ' || i || CASE WHEN i % 2 = 0 THEN ' "
                           "Silva' ELSE ' Souza' END, (i - 1) % %1 + 1, 'M' || i")
                .arg(departamentos)))
        && passo(gerados(TotalRegistros,
            QStringLiteral("INSERT INTO Bilhetes (COD_PESSOA, COD_LOCAL, Tipo, NumZarvo, DataHora, "
                           "Ordem) SELECT (i - 1) % %1 + 1, ((i - 1) / %1) % %2 + 1, 10, 1, %3, i")
                .arg(Funcionarios)
                .arg(Locais)
                .arg(momento)))
        && passo(QStringLiteral("ANALYZE"))
        // Marks the fixture complete: a run cut short leaves no mark.
        && passo(QStringLiteral("UPDATE LocaisDeAcesso SET Descricao = ? WHERE COD_LOCAL = 1"),
            { QString::fromLatin1(MarcaPronto) });
}

} // namespace

// The brackets around the expression keep a sum whole: without them || in SQLite, or * in
// PostgreSQL, would bind to just a part of it.
QString Momento(Motor motor, const QString &segundos)
{
    return motor == Motor::SQLite
        ? QStringLiteral("datetime('2026-01-01 00:00:00', '+' || (%1) || ' seconds')").arg(segundos)
        : QStringLiteral("TIMESTAMP '2026-01-01 00:00:00' + (%1) * INTERVAL '1 second'")
              .arg(segundos);
}

QString MomentoGerado(Motor motor, qint64 passo)
{
    return motor == Motor::SQLite
        ? QStringLiteral("datetime('2026-01-01 00:00:00', '+' || ((i - 1) * %1) || ' seconds')")
              .arg(passo)
        : QStringLiteral("TIMESTAMP '2026-01-01 00:00:00' + (i - 1) * INTERVAL '%1 second'")
              .arg(passo);
}

// The query must name its count n. A failed query, such as one on a missing table, gives false
// just as a count of zero does.
bool Marcado(Conexao &conexao, const QString &contagem, const QVariantList &valores)
{
    const Registros r = conexao.consultar(contagem, valores);
    return r.ok() && r.inteiro(QStringLiteral("n")) == 1;
}

bool Abrir(Conexao &conexao, const ParametrosConexao &parametros, QString &erro)
{
    return bench::abrirFixture(conexao, parametros, prontoRelatorios, gerarRelatorios, erro);
}

} // namespace FixtureRelatorios
