/*
 * Fits each display line to 16 columns as it is set: 20 characters lose the last four, 3
 * characters gain 13 blanks.
 */
#include "terminal/MensagemDisplayZarvo.h"

namespace {

constexpr int ColunasDisplay = 16;

QString campoDisplay(const QString &texto)
{
    return texto.left(ColunasDisplay).leftJustified(ColunasDisplay, QLatin1Char(' '));
}

} // namespace

void MensagemDisplayZarvo::setMsgLinha1(const QString &texto)
{
    m_MsgLinha1 = campoDisplay(texto);
}

void MensagemDisplayZarvo::setMsgLinha2(const QString &texto)
{
    m_MsgLinha2 = campoDisplay(texto);
}
