#include "modGlobal.h"

#include "AnsiCodePage.h"

#include <algorithm>
#include <cctype>

namespace modGlobal {

QString HexParaTexto(const QString &hex)
{
    constexpr int kBytes = 256;
    QByteArray bytes(kBytes, '\0');
    for (int i = 0; i < kBytes; ++i) {
        // A pair cut short by the end of the text is read as one digit.
        const QString par = hex.mid(2 * i, 2);
        bool ok = !par.isEmpty() && std::all_of(par.cbegin(), par.cend(), [](QChar c) {
            return c.unicode() < 0x80 && std::isxdigit(c.unicode());
        });
        const uint valor = ok ? par.toUInt(&ok, 16) : 0;
        if (!ok)
            return hex;
        bytes[i] = char(valor);
    }
    return BytesParaTexto(bytes);
}

QString BytesParaTexto(const QByteArray &bytes)
{
    return platform::AnsiCodePage::toUnicode(bytes);
}

} // namespace modGlobal
