#include "AnsiCodePage.h"

#include <array>

namespace platform::AnsiCodePage {

namespace {

// Windows-1252 differs from Latin-1 only in 0x80-0x9F. Unassigned codes
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 control of the same value, as
// Windows' own conversion does.
constexpr std::array<char16_t, 32> kFaixa80 = {
    0x20AC,
    0x0081,
    0x201A,
    0x0192,
    0x201E,
    0x2026,
    0x2020,
    0x2021,
    0x02C6,
    0x2030,
    0x0160,
    0x2039,
    0x0152,
    0x008D,
    0x017D,
    0x008F,
    0x0090,
    0x2018,
    0x2019,
    0x201C,
    0x201D,
    0x2022,
    0x2013,
    0x2014,
    0x02DC,
    0x2122,
    0x0161,
    0x203A,
    0x0153,
    0x009D,
    0x017E,
    0x0178,
};

char paraByte(char16_t codigo)
{
    if (codigo < 0x80 || (codigo >= 0xA0 && codigo <= 0xFF))
        return static_cast<char>(codigo);
    for (std::size_t i = 0; i < kFaixa80.size(); ++i) {
        if (kFaixa80[i] == codigo)
            return static_cast<char>(0x80 + i);
    }
    return '?';
}

} // namespace

QByteArray fromUnicode(const QString &text)
{
    return fromUnicode(text, nullptr);
}

QByteArray fromUnicode(const QString &text, bool *perdeu)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i; // one character outside the code page, one "?"
        const char b = paraByte(c.unicode());
        if (perdeu && b == '?' && c != u'?')
            *perdeu = true;
        bytes.append(b);
    }
    return bytes;
}

QString toUnicode(const QByteArray &bytes)
{
    QString text;
    text.reserve(bytes.size());
    for (const char b : bytes) {
        const auto codigo = static_cast<unsigned char>(b);
        if (codigo >= 0x80 && codigo < 0xA0)
            text.append(QChar(kFaixa80[codigo - 0x80]));
        else
            text.append(QChar(char16_t(codigo)));
    }
    return text;
}

} // namespace platform::AnsiCodePage
