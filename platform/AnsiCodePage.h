#pragma once

#include <QByteArray>
#include <QString>

namespace platform::AnsiCodePage {

// The single-byte code page the stored data of the original Windows
// installations was written in (Windows-1252). Characters it cannot hold
// become "?", as the Windows conversion does.
QByteArray fromUnicode(const QString &text);
// The same; perdeu set when a character of the text had no byte and became
// "?" (left as it was otherwise).
QByteArray fromUnicode(const QString &text, bool *perdeu);
QString toUnicode(const QByteArray &bytes);

} // namespace platform::AnsiCodePage
