#pragma once

#include <Conexao.h>

#include <QString>

// The decision benchmark's database: the current schema, 100,000 employees
// with a card, a profile and a time zone and 100 access records each (10
// million records), one employee with 200,000 records and one with none;
// and the history a site keeps: 50,000 ended loans of provisional cards
// spread over the employees, 50,000 more ended loans of one typical employee
// (a card lent to the same person every day for years), and every tenth
// employee blocked with a period that ended years ago (so not blocked now).
// Made once per engine and kept: a SQLite file in the cache folder, a
// database on the PostgreSQL server; a later run finds it complete and uses
// it as it is.
namespace FixtureDecisao {

// The fixture's counts: the whole one above, or a small one of the same
// shape for a smoke form that only checks a benchmark runs and counts.
struct Tamanho
{
    qint32 pessoas;
    qint32 registrosPorPessoa;
    qint32 registrosPesada;
    // Provisional-card loans ended long ago, spread over the employees.
    qint32 emprestimosEncerrados;

    constexpr qint32 pessoaPesada() const { return pessoas + 1; }
    constexpr qint32 pessoaSemRegistros() const { return pessoas + 2; }
    // A person of the typical class.
    constexpr qint32 pessoaTipica() const { return pessoas / 2; }
    // A typical employee who also had that many ended loans.
    constexpr qint32 pessoaEmprestimos() const { return pessoaTipica() + 1; }
};
inline constexpr Tamanho Completa { 100000, 100, 200000, 50000 };
inline constexpr Tamanho Pequena { 200, 10, 2000, 100 };

inline constexpr qint32 Pessoas = Completa.pessoas;
inline constexpr qint32 RegistrosPorPessoa = Completa.registrosPorPessoa;
inline constexpr qint32 PessoaPesada = Completa.pessoaPesada();
inline constexpr qint32 RegistrosPesada = Completa.registrosPesada;
inline constexpr qint32 PessoaSemRegistros = Completa.pessoaSemRegistros();
inline constexpr qint32 PessoaTipica = Completa.pessoaTipica();
inline constexpr qint32 EmprestimosEncerrados = Completa.emprestimosEncerrados;
inline constexpr qint32 PessoaEmprestimos = Completa.pessoaEmprestimos();

// What the planner knows of the tables: the statistics ANALYZE gathers, or
// none (SQLite's statistics tables and PostgreSQL's column statistics of the
// fixture's tables removed: the planner guesses).
enum class Estatisticas { Com, Sem };

// Gives the open fixture the statistics asked for; false with the reason.
// Removing PostgreSQL's needs a superuser (the bench's own server).
bool DefinirEstatisticas(platform::database::Conexao &conexao,
    const platform::database::ParametrosConexao &parametros, Estatisticas estatisticas,
    QString &erro);

// The door every card is read at: from outside into Dentro.
struct Locais
{
    qint32 dentro = 0;
};

// Opens the fixture, making it first when it is missing or incomplete.
// False with the reason in erro. A fixture of another size wants a database
// (or file) of its own: one found complete is taken as it is.
bool Abrir(platform::database::Conexao &conexao,
    const platform::database::ParametrosConexao &parametros, Locais &locais, QString &erro,
    const Tamanho &tamanho = Completa);

} // namespace FixtureDecisao
