#include "FixtureDecisao.h"

#include "../../tests/terminal/ZarvoPadrao.h"
#include "../FixturesBench.h"
#include "EsquemaAtual.h"

#include <cstdio>
#include <utility>

using namespace platform::database;

namespace FixtureDecisao {

namespace {

QString numeros(Motor motor, qint64 n)
{
    return bench::numerosGerados(motor, n);
}
QString de(Motor motor, qint64 n)
{
    return bench::deGerados(motor, n);
}
// The moment of a person's k-th record: k hours into the year.
QString momento(Motor motor, const QString &k)
{
    return motor == Motor::SQLite
        ? QStringLiteral("datetime('2026-01-01 00:00:00', '+' || (%1) || ' hours')").arg(k)
        : QStringLiteral("TIMESTAMP '2026-01-01 00:00:00' + (%1) * INTERVAL '1 hour'").arg(k);
}

bool pronto(Conexao &c, Locais &locais)
{
    const Registros r = c.consultar(QStringLiteral("SELECT COD_LOCAL FROM LocaisDeAcesso WHERE "
                                                   "Descricao = ?"),
        { QStringLiteral("Dentro (pronto)") });
    if (!r.ok() || r.vazio())
        return false;
    locais.dentro = qint32(r.inteiro(QStringLiteral("COD_LOCAL")));
    return true;
}

bool passo(Conexao &c, const QString &sql, QString &erro, const QVariantList &valores = {})
{
    return bench::passoFixture(c, sql, erro, valores);
}

// Records of the people from..to, `porPessoa` each: alternately leaving to
// outside (-1) and entering Dentro, the last one outside, k hours into the year.
QString registros(Motor m, qint32 dentro, qint64 primeiro, qint64 pessoas, qint64 porPessoa)
{
    const qint64 total = pessoas * porPessoa;
    const QString k = QStringLiteral("((i - 1) % %1 + 1)").arg(porPessoa);
    return numeros(m, total)
        + QStringLiteral("INSERT INTO Bilhetes (COD_PESSOA, COD_LOCAL, Tipo, NumZarvo, DataHora, "
                         "Ordem) SELECT %1 + (i - 1) / %2, CASE WHEN %3 % 2 = 0 THEN -1 ELSE %4 "
                         "END, CASE WHEN %3 % 2 = 0 THEN 11 ELSE 10 END, 1, %5, %3")
              .arg(primeiro)
              .arg(porPessoa)
              .arg(k)
              .arg(dentro)
              .arg(momento(m, k))
        + de(m, total);
}

// Terminal 1: a door from outside into Dentro.
bool inserirZarvo(Conexao &c, qint32 dentro, QString &erro)
{
    QVariantMap linha = zarvoPadrao(1);
    linha.insert(QStringLiteral("Leitor1Local"), QVariant(QMetaType::fromType<int>()));
    linha.insert(QStringLiteral("Leitor1AcessoA"), dentro);
    QStringList marcas;
    for (qsizetype i = 0; i < linha.size(); ++i)
        marcas << QStringLiteral("?");
    return passo(c,
        QStringLiteral("INSERT INTO Zarvos (") + linha.keys().join(QStringLiteral(", "))
            + QStringLiteral(") VALUES (") + marcas.join(QStringLiteral(", "))
            + QStringLiteral(")"),
        erro, linha.values());
}

bool gerar(Conexao &c, const Tamanho &t, Locais &locais, QString &erro)
{
    const Motor m = c.motor();
    if (const ErroBanco e = EsquemaAtual::criar(c); !e.ok()) {
        erro = e.mensagem;
        return false;
    }
    const qint64 todos = t.pessoaSemRegistros();
    const bool ok = passo(c,
                        QStringLiteral(
                            "INSERT INTO LocaisDeAcesso (Descricao, SolicitarSenha) VALUES (?, ?)"),
                        erro, { QStringLiteral("Dentro"), false })
        && passo(c, QStringLiteral("INSERT INTO ZonasDeTempo (Descricao) VALUES (?)"), erro,
            { QStringLiteral("Sempre") });
    if (!ok)
        return false;
    const qint32 dentro
        = qint32(c.consultar(QStringLiteral("SELECT MAX(COD_LOCAL) AS c FROM LocaisDeAcesso"))
                     .inteiro(QStringLiteral("c")));
    const qint32 zona
        = qint32(c.consultar(QStringLiteral("SELECT MAX(COD_ZT) AS c FROM ZonasDeTempo"))
                     .inteiro(QStringLiteral("c")));
    const bool dados
        = passo(c,
              QStringLiteral("INSERT INTO ZonasDeTempoDados (COD_ZT, Inicio, Fim, Dom, "
                             "Seg, Ter, Qua, Qui, Sex, Sab, Fer) VALUES (?, ?, ?, ?, ?, "
                             "?, ?, ?, ?, ?, ?)"),
              erro,
              { zona, QStringLiteral("00:00:00"), QStringLiteral("23:59:59"), true, true, true,
                  true, true, true, true, true })
        && passo(c, QStringLiteral("INSERT INTO PerfisDeAcesso (Descricao) VALUES (?)"), erro,
            { QStringLiteral("Geral") })
        && passo(c,
            QStringLiteral("INSERT INTO PerfisDeAcessoDados (COD_PERFIL, COD_LOCAL, COD_ZT, "
                           "NumEntradas) SELECT MAX(COD_PERFIL), ?, ?, NULL FROM PerfisDeAcesso"),
            erro, { dentro, zona })
        && inserirZarvo(c, dentro, erro)
        && passo(c,
            QStringLiteral("UPDATE Configuracoes SET ControlarMarcacaoPorMinuto = ?, "
                           "MonitorarGiroCatraca = ?"),
            erro, { true, true })
        && passo(c,
            numeros(m, todos) + QStringLiteral("INSERT INTO Pessoas (COD_PESSOA, Tipo) SELECT i, 0")
                + de(m, todos),
            erro)
        && passo(c,
            numeros(m, todos)
                + QStringLiteral("INSERT INTO Funcionarios (COD_PESSOA, Nome, COD_PERFIL, COD_ZT) "
                                 "SELECT i, 'Pessoa ' || i, (SELECT MAX(COD_PERFIL) FROM "
                                 "PerfisDeAcesso), %1")
                      .arg(zona)
                + de(m, todos),
            erro)
        && passo(c,
            numeros(m, todos)
                + QStringLiteral("INSERT INTO Cartoes (NUM_CARTAO, CodigoDeBarras, COD_PESSOA, "
                                 "Offline) SELECT CAST(i AS VARCHAR(16)), CAST(i AS VARCHAR(20)), "
                                 "i, %1")
                      .arg(m == Motor::SQLite ? QStringLiteral("0") : QStringLiteral("false"))
                + de(m, todos),
            erro)
        && passo(c, registros(m, dentro, 1, t.pessoas, t.registrosPorPessoa), erro)
        && passo(c, registros(m, dentro, t.pessoaPesada(), 1, t.registrosPesada), erro)
        && passo(c, QStringLiteral("ANALYZE"), erro)
        // Marks the fixture complete: a run cut short leaves no mark.
        && passo(c, QStringLiteral("UPDATE LocaisDeAcesso SET Descricao = ? WHERE COD_LOCAL = ?"),
            erro, { QStringLiteral("Dentro (pronto)"), dentro });
    if (!dados)
        return false;
    locais.dentro = dentro;
    return true;
}

// One person's ended loans, as many as the rest of the site's: the i-th
// lends a card for one day, i days before the end of 2025 (so the last ended
// months before any moment the benchmark decides at). Added to a fixture of any age, once (the
// loans are their own mark).
bool emprestimosDeUmaPessoa(Conexao &c, const Tamanho &t, QString &erro)
{
    const Motor m = c.motor();
    const Registros r = c.consultar(
        QStringLiteral("SELECT COUNT(*) AS n FROM CartoesProvisorios WHERE COD_PESSOA = ?"),
        { t.pessoaEmprestimos() });
    if (!r.ok()) {
        erro = r.erro().mensagem;
        return false;
    }
    if (r.inteiro(QStringLiteral("n")) >= t.emprestimosEncerrados)
        return true;
    const QString inicio = m == Motor::SQLite
        ? QStringLiteral("datetime('2025-12-31 08:00:00', '-' || i || ' days')")
        : QStringLiteral("TIMESTAMP '2025-12-31 08:00:00' - i * INTERVAL '1 day'");
    const QString fim = m == Motor::SQLite
        ? QStringLiteral("datetime('2025-12-31 18:00:00', '-' || i || ' days')")
        : QStringLiteral("TIMESTAMP '2025-12-31 18:00:00' - i * INTERVAL '1 day'");
    return passo(c, QStringLiteral("DELETE FROM CartoesProvisorios WHERE COD_PESSOA = ?"), erro,
               { t.pessoaEmprestimos() })
        && passo(c,
            numeros(m, t.emprestimosEncerrados)
                + QStringLiteral("INSERT INTO CartoesProvisorios (NumeroCartao, COD_PESSOA, "
                                 "Inicio, Fim) SELECT CAST(800000000 + i AS VARCHAR(16)), %1, "
                                 "%2, %3")
                      .arg(t.pessoaEmprestimos())
                      .arg(inicio, fim)
                + de(m, t.emprestimosEncerrados),
            erro)
        && passo(c, QStringLiteral("ANALYZE"), erro);
}

// Years of a site's history that no decision should pay for: loans of
// provisional cards long returned, and blocking periods long over. Added to a
// fixture of any age, once (the loans are their own mark), with the loans'
// index such a fixture may predate (and without the narrower one it had).
bool historia(Conexao &c, const Tamanho &t, QString &erro)
{
    const Motor m = c.motor();
    const QString tabela = QStringLiteral("CartoesProvisorios");
    QString indice = Dialeto::nomeFisico(tabela, QStringLiteral("IX_CartoesProvisorios_PessoaFim"));
    QString antigo
        = Dialeto::nomeFisico(tabela, QStringLiteral("IX_CartoesProvisorios_COD_PESSOA"));
    QString colunas = QStringLiteral("COD_PESSOA, Fim");
    // The index by person alone, as before the end joined it: the figures
    // to compare with.
    if (qEnvironmentVariable("PORTARIS_BENCH_INDICE_EMPRESTIMOS") == QLatin1String("pessoa")) {
        std::swap(indice, antigo);
        colunas = QStringLiteral("COD_PESSOA");
    }
    if (!passo(c,
            QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON CartoesProvisorios (%2)")
                .arg(indice, colunas),
            erro)
        || !passo(c, QStringLiteral("DROP INDEX IF EXISTS %1").arg(antigo), erro))
        return false;
    const Registros r = c.consultar(
        QStringLiteral("SELECT COUNT(*) AS n FROM CartoesProvisorios WHERE COD_PESSOA <> ?"),
        { t.pessoaEmprestimos() });
    if (!r.ok()) {
        erro = r.erro().mensagem;
        return false;
    }
    if (r.inteiro(QStringLiteral("n")) >= t.emprestimosEncerrados)
        return emprestimosDeUmaPessoa(c, t, erro);
    // The i-th loan: one day, i minutes into 2024, to person i of the site.
    const QString inicio = m == Motor::SQLite
        ? QStringLiteral("datetime('2024-01-01 00:00:00', '+' || i || ' minutes')")
        : QStringLiteral("TIMESTAMP '2024-01-01 00:00:00' + i * INTERVAL '1 minute'");
    const QString fim = m == Motor::SQLite
        ? QStringLiteral("datetime('2024-01-02 00:00:00', '+' || i || ' minutes')")
        : QStringLiteral("TIMESTAMP '2024-01-02 00:00:00' + i * INTERVAL '1 minute'");
    return passo(c,
               numeros(m, t.emprestimosEncerrados)
                   + QStringLiteral("INSERT INTO CartoesProvisorios (NumeroCartao, COD_PESSOA, "
                                    "Inicio, Fim) SELECT CAST(900000000 + i AS VARCHAR(16)), "
                                    "(i - 1) % %1 + 1, %2, %3")
                         .arg(t.pessoas)
                         .arg(inicio, fim)
                   + de(m, t.emprestimosEncerrados),
               erro)
        && passo(c,
            QStringLiteral("UPDATE Funcionarios SET Bloqueado = ?, InicioBloqueio = ?, "
                           "FimBloqueio = ? WHERE COD_PESSOA % 10 = 0"),
            erro,
            { true, QDateTime(QDate(2024, 3, 1), QTime(0, 0)),
                QDateTime(QDate(2024, 3, 31), QTime(23, 59, 59)) })
        && emprestimosDeUmaPessoa(c, t, erro);
}

bool semEstatisticas(Conexao &c, const ParametrosConexao &parametros, QString &erro)
{
    if (c.motor() == Motor::SQLite) {
        // The planner reads the statistics when the file is opened.
        if (!passo(c, QStringLiteral("DROP TABLE IF EXISTS sqlite_stat1"), erro)
            || !passo(c, QStringLiteral("DROP TABLE IF EXISTS sqlite_stat4"), erro))
            return false;
        c.fechar();
        if (const ErroBanco e = c.abrir(parametros); !e.ok()) {
            erro = e.mensagem;
            return false;
        }
        return true;
    }
    return passo(c,
        QStringLiteral("DELETE FROM pg_statistic WHERE starelid IN (SELECT c.oid FROM pg_class c "
                       "JOIN pg_namespace n ON n.oid = c.relnamespace WHERE n.nspname = "
                       "current_schema())"),
        erro);
}

bool comEstatisticas(Conexao &c, QString &erro)
{
    const Registros r = c.consultar(c.motor() == Motor::SQLite
            ? QStringLiteral("SELECT COUNT(*) AS n FROM sqlite_master WHERE name = 'sqlite_stat1'")
            : QStringLiteral("SELECT COUNT(*) AS n FROM pg_stats WHERE schemaname = "
                             "current_schema() AND tablename = 'cartoesprovisorios'"));
    if (!r.ok()) {
        erro = r.erro().mensagem;
        return false;
    }
    return r.inteiro(QStringLiteral("n")) > 0 || passo(c, QStringLiteral("ANALYZE"), erro);
}

} // namespace

bool DefinirEstatisticas(
    Conexao &conexao, const ParametrosConexao &parametros, Estatisticas estatisticas, QString &erro)
{
    return estatisticas == Estatisticas::Sem ? semEstatisticas(conexao, parametros, erro)
                                             : comEstatisticas(conexao, erro);
}

bool Abrir(Conexao &conexao, const ParametrosConexao &parametros, Locais &locais, QString &erro,
    const Tamanho &tamanho)
{
    return bench::abrirFixture(
               conexao, parametros, [&](Conexao &c) { return pronto(c, locais); },
               [&](Conexao &c, QString &e) { return gerar(c, tamanho, locais, e); }, erro)
        && historia(conexao, tamanho, erro);
}

} // namespace FixtureDecisao
