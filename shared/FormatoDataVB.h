#pragma once

#include <QDateTime>
#include <QString>

// Formats a date-time with the format letters the stored settings and fixed
// texts of the programs use ("dd/mm/yyyy Hh:Nn:Ss", "yyyy-mm-dd Hh:Nn:Ss"):
// d day, m month (minutes right after an hour), n minutes, h hours (24-hour),
// s seconds, y year; letters in any case; any other character is copied.
QString FormatarDataHoraVB(const QDateTime &momento, const QString &formato);
