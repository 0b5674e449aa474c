#pragma once

#include <QString>
#include <QStringList>

// The files the monitor keeps for itself beside the database and in its
// program folder, named in this one place: the monitor names them from
// here, and the file dialogs refuse them from here, so that no export or
// photo can be written over (or read from) a journal the monitor still
// needs. A name added here is refused as soon as the monitor writes it.
//
// - An SQLite database keeps each station's journals beside its file:
//   "<database>-pendentes-<station>" (records not stored yet; an older
//   monitor's "<database>-pendentes" is taken over) and
//   "<database>-liberacoes-<station>" (releases not acknowledged yet).
// - A server's database, or any database when the journals have a folder of
//   their own (PORTARIS_JOURNAL_FOLDER), keeps them as
//   "RegistrosPendentes-….diario" and "LiberacoesPendentes-….diario" in the
//   program folder or that folder.
// - A journal has two companions in its folder: its reserved room
//   ".<journal>.reserva" and its copy being rewritten "<journal>.novo".
// - The program folder holds the traces: "Debug.txt", the kept runs
//   "Debug.NNN.txt" and the start's mark "Debug.inicio" (RastrosGuardados),
//   and the last-resort log "log.txt".
namespace ArquivosMonitor {

// The setting that gives the journals a folder of their own.
inline constexpr auto kVariavelPastaDiarios = "PORTARIS_JOURNAL_FOLDER";
inline constexpr auto kLog = "log.txt";

// Beside an SQLite database's file.
QString DiarioRegistrosAnterior(const QString &arquivoBanco);
QString DiarioRegistros(const QString &arquivoBanco, const QString &estacao);
QString DiarioLiberacoes(const QString &arquivoBanco, const QString &estacao);

// The names of the journals kept apart from the database: the parts
// (server, database, station…) joined by "-".
QString NomeDiarioRegistros(const QStringList &partes);
QString NomeDiarioLiberacoes(const QStringList &partes);

// A journal's companions.
QString Reserva(const QString &diario);
QString Novo(const QString &diario);

// Whether arquivo (followed through its links, or another name of one of
// them) is one of those files: a journal by its name anywhere, a database's
// journals beside one of the SQLite files bancos, the traces in one of
// pastas or beside one of bancos.
bool DoMonitor(const QString &arquivo, const QStringList &bancos, const QStringList &pastas);

} // namespace ArquivosMonitor
