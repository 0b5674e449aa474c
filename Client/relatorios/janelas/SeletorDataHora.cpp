/*
 * Keeps aside the seconds that the display format leaves out and puts them back when the value is
 * read.
 */
#include "SeletorDataHora.h"

SeletorDataHora::SeletorDataHora(QWidget *parent)
    : QDateTimeEdit(parent)
{
    setDisplayFormat(QStringLiteral("dd/MM/yyyy HH:mm"));
    setCalendarPopup(true);
}

void SeletorDataHora::DefinirValor(const QDateTime &valor)
{
    m_segundos = valor.time().second();
    setDateTime(valor);
}

QDateTime SeletorDataHora::Valor() const
{
    const QDateTime v = dateTime();
    // Given 23:59:59 and edited to 10:15, this returns 10:15:59.
    return QDateTime(v.date(), QTime(v.time().hour(), v.time().minute(), m_segundos));
}
