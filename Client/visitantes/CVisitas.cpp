/*
 * Writes a visit's moments as text and reads them back, trying date with time, then a date alone,
 * then ISO.
 */
#include "CVisitas.h"

#include <QLocale>

namespace {

constexpr auto kFormatoVisita = "dd/MM/yyyy HH:mm";

} // namespace

QString CVisitas::TextoDataHora(const QDateTime &momento)
{
    return momento.isValid() ? momento.toString(QLatin1String(kFormatoVisita)) : QString();
}

std::optional<QDateTime> CVisitas::LerDataHora(const QString &texto)
{
    // Doubled spaces between date and time collapse to one, so the formats still match.
    const QString t = texto.simplified();
    if (t.isEmpty())
        return std::nullopt;
    const QLocale c = QLocale::c();
    for (const char *formato : { kFormatoVisita, "dd/MM/yyyy HH:mm:ss", "dd/MM/yyyy H:mm" }) {
        const QDateTime d = c.toDateTime(t, QLatin1String(formato));
        // Seconds are dropped: 08:30:45 becomes 08:30.
        if (d.isValid())
            return QDateTime(d.date(), QTime(d.time().hour(), d.time().minute()));
    }
    const QDate dia = c.toDate(t, QStringLiteral("dd/MM/yyyy"));
    // As an end, a bare date closes at 00:00, before a start at 08:00 that day.
    if (dia.isValid())
        return QDateTime(dia, QTime(0, 0));
    const QDateTime iso = QDateTime::fromString(t, Qt::ISODate);
    if (iso.isValid())
        return QDateTime(iso.date(), QTime(iso.time().hour(), iso.time().minute()));
    return std::nullopt;
}
