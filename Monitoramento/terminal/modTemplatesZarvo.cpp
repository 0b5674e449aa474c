/*
 * Turns what the template queue and the board deliver into the forms the monitor works with. A
 * stored template is cut into its two halves by its length and, where lengths overlap, by its
 * content. The functions keep no state, so they can be called in any order.
 */
#include "terminal/modTemplatesZarvo.h"

namespace modTemplatesZarvo {

namespace {

constexpr qsizetype TamanhoTipo7 = 404;
// A Bio Light row as the administration program writes it: 18 zero bytes,
// two 400-byte templates, an 8-byte stamp and 9 bytes of 255.
constexpr qsizetype CabecalhoBioLight = 18;
constexpr qsizetype TamanhoBioLight = 400;
constexpr qsizetype LinhaBioLight = 835;

bool linhaBioLight(const QByteArray &t)
{
    return t.size() == LinhaBioLight
        && t.left(CabecalhoBioLight) == QByteArray(CabecalhoBioLight, '\0');
}

int digitoHex(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

std::optional<ParTemplates> SepararTemplateArmazenado(
    const std::optional<QByteArray> &templateTexto, const std::optional<QByteArray> &template2)
{
    if (!templateTexto)
        return std::nullopt;
    const QByteArray &t = *templateTexto;
    const qsizetype n = t.size();
    auto inteiro = [&]() {
        // Template2, when present, replaces only the second half; the first always comes from
        // Template.
        return ParTemplates { t.left(TamanhoTipo7), template2 ? *template2 : t.left(TamanhoTipo7) };
    };
    // Tested before the general rules for more than 404 bytes, which would cut these whole
    // templates.
    if (n == 502 || n == 512 || n == 1024)
        return ParTemplates { t, template2 ? *template2 : t };
    if (n == 816)
        return ParTemplates { t.mid(0, 404), t.mid(404, 404) };
    // Its byte 20 is a template's third byte, which may be 3 as well.
    if (linhaBioLight(t))
        return ParTemplates { t.mid(CabecalhoBioLight, TamanhoBioLight),
            t.mid(CabecalhoBioLight + TamanhoBioLight, TamanhoBioLight) };
    // The length test comes first, so reading byte 20 stays within the array.
    if (n > TamanhoTipo7 && static_cast<quint8>(t.at(20)) == 3)
        return ParTemplates { t.mid(17, 404), t.mid(421, 404) };
    if (n > TamanhoTipo7)
        return ParTemplates { t.mid(18, 400), t.mid(418, 400) };
    return inteiro();
}

QByteArray HexParaBytes(const QString &texto)
{
    const QByteArray t = texto.toLatin1();
    QByteArray r(256, '\0');
    for (int i = 0; i < 256 && 2 * i < t.size(); ++i) {
        const int alto = digitoHex(t.at(2 * i));
        // -2 marks a text that ended after the first digit, which then counts alone: "1FA" gives
        // 31 and 10. -1 marks a bad digit, and the byte stays 0.
        const int baixo = 2 * i + 1 < t.size() ? digitoHex(t.at(2 * i + 1)) : -2;
        if (alto < 0 || baixo == -1)
            continue;
        r[i] = char(baixo == -2 ? alto : alto * 16 + baixo);
    }
    return r;
}

qint32 TraduzirRetornoBio(qint32 status)
{
    switch (status) {
    case 0:
        return 0;
    case 1:
        return 1;
    case 4:
        return 3;
    case 6:
        return 4;
    case 253:
        return 253;
    default:
        // Any status not listed counts as a refusal.
        return 2;
    }
}

} // namespace modTemplatesZarvo
