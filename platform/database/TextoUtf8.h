#pragma once

#include <QByteArray>
#include <QMetaType>

namespace platform::database {

// A text value already held as its UTF-8 bytes, bound as a text. On SQLite it
// goes in as it is (a QString is bound as UTF-16 and converted by the
// engine, which for large texts made of bytes, such as hexadecimal digits,
// costs more than the row's insert); elsewhere it is bound as the QString it
// spells. Null bytes bind NULL.
struct TextoUtf8
{
    QByteArray bytes;
};

} // namespace platform::database

Q_DECLARE_METATYPE(platform::database::TextoUtf8)
