#pragma once

#include "SequenciaRelatorio.h"

#include <QDateTime>
#include <QList>

// The reports of a period's records by location: every access at the ticked
// locations with the person's kind; the number of different persons per
// location; and the employees with no record in the period.
namespace RelatoriosLocais {

// One "?" per key, joined by ",", the keys appended to valores; "NULL"
// for no key, so that an IN list of no key selects nothing.
QString Marcadores(const QList<qint32> &chaves, QVariantList &valores);
// A report of one level: its command, layout, labels and empty message.
PedidoRelatorio UmNivel(const QString &nome, const QString &sql, const QVariantList &valores,
    platform::relatorio::Layout layout, QList<PedidoRelatorio::Rotulo> rotulos, qint32 textoVazio,
    qint32 tituloVazio);

// The period's labels of Section2, each "dd/MM/yyyy HH:mm".
QList<PedidoRelatorio::Rotulo> RotulosPeriodo(
    const QString &inicio, const QString &fim, const QDateTime &de, const QDateTime &ate);

// The end before the start (equal passes).
[[nodiscard]] bool PeriodoInvalido(const QDateTime &inicio, const QDateTime &fim);

// Accesses by location, the bounds taken to the minute (the end bound is
// that minute's first second). Employees show text 4608, visitors 4609, in
// the run's language.
PedidoRelatorio Acessos(const QList<qint32> &locais, const QDateTime &inicio, const QDateTime &fim);
// Persons per location: the start minute from ":00", the end minute to ":59".
PedidoRelatorio Totalizado(const QDateTime &inicio, const QDateTime &fim);
// Employees without a record from the start to the end, both to the second;
// one row per employee and card. An end before the start lists everyone.
PedidoRelatorio SemAcesso(const QDateTime &inicio, const QDateTime &fim);

} // namespace RelatoriosLocais
