#pragma once

#include <QByteArray>
#include <QString>

namespace platform::AnsiCodePage {

// The single-byte code page the stored data of the original Windows
// installations was written in (Windows-1252). Characters it cannot hold
// become "?", as the Windows conversion does.
QByteArray fromUnicode(const QString &text);
QString toUnicode(const QByteArray &bytes);

} // namespace platform::AnsiCodePage
