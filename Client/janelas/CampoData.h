#pragma once

#include "CriarControle.h"

#include <QDateEdit>

// A date field of a period, as the operator types or picks it: day, month
// and four-digit year, with the calendar.
inline QDateEdit *CriarCampoData(QWidget *pai, const char *nome)
{
    auto *d = CriarControle<QDateEdit>(pai, nome);
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    return d;
}
