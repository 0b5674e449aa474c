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

inline constexpr qint32 Pessoas = 100000;
inline constexpr qint32 RegistrosPorPessoa = 100;
inline constexpr qint32 PessoaPesada = Pessoas + 1;
inline constexpr qint32 RegistrosPesada = 200000;
inline constexpr qint32 PessoaSemRegistros = Pessoas + 2;
// A person of the typical class.
inline constexpr qint32 PessoaTipica = Pessoas / 2;
// Provisional-card loans ended long ago, spread over the employees.
inline constexpr qint32 EmprestimosEncerrados = 50000;
// A typical employee (100 records) who also had that many ended loans.
inline constexpr qint32 PessoaEmprestimos = PessoaTipica + 1;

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
// False with the reason in erro.
bool Abrir(platform::database::Conexao &conexao,
    const platform::database::ParametrosConexao &parametros, Locais &locais, QString &erro);

} // namespace FixtureDecisao
