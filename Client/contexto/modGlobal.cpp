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
        // Fewer than 256 whole pairs is not a template: a lone last digit
        // would make up a byte the template never had.
        const QString par = hex.mid(2 * i, 2);
        bool ok = par.size() == 2 && std::all_of(par.cbegin(), par.cend(), [](QChar c) {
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
