#pragma once

#include <Conexao.h>

#include <QDateTime>
#include <QString>

// The reports' benchmark database: the current schema, 20 companies of 10
// departments each, 20 locations, 100,000 employees spread over the
// departments, and the access records of 2026 at one every 3 seconds
// (10,512,000; 892,800 in March), person by person in turn, so that each
// employee has a record every 300,000 seconds (9 in March) at a location
// that changes with each turn. Made once per engine and kept, as the
// decision fixture is: a SQLite file in the cache folder, a database on the
// bench's PostgreSQL server; a later run finds it complete and uses it.
// The later reports add their own tables in files of their own.
namespace FixtureRelatorios {

inline constexpr qint32 Empresas = 20;
inline constexpr qint32 DepartamentosPorEmpresa = 10;
inline constexpr qint32 Locais = 20;
inline constexpr qint32 Funcionarios = 100000;
inline constexpr qint64 SegundosEntreRegistros = 3;
inline constexpr qint64 TotalRegistros = 365LL * 86400 / SegundosEntreRegistros;

// March: 31 days, 892,800 records.
inline QDateTime InicioMes()
{
    return QDateTime(QDate(2026, 3, 1), QTime(0, 0));
}
inline QDateTime FimMes()
{
    return QDateTime(QDate(2026, 3, 31), QTime(23, 59, 59));
}

// What the fixture's parts share as they make their rows: the moment
// "2026-01-01 00:00:00" plus the seconds of an SQL expression, in the
// engine's SQL; the moment of the generated row i, passo seconds after the
// row before, the first at the year's start; whether a part's mark (a row
// that a run cut short leaves out) is there, counted once as n.
QString Momento(platform::database::Motor motor, const QString &segundos);
QString MomentoGerado(platform::database::Motor motor, qint64 passo);
bool Marcado(
    platform::database::Conexao &conexao, const QString &contagem, const QVariantList &valores);

// Opens the fixture, making it first when it is missing or incomplete.
// False with the reason in erro.
bool Abrir(platform::database::Conexao &conexao,
    const platform::database::ParametrosConexao &parametros, QString &erro);

} // namespace FixtureRelatorios
