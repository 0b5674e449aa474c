/*
 * Asks for the badge's row, then its column, through a callback and checks each answer against the
 * sheet. The result starts as Desistiu and becomes Aceita only at the end, so a cancelled or
 * unreadable answer simply returns early.
 */
#include "PosicaoCracha.h"

namespace {

// The answer read as a byte; nullopt for anything else.
std::optional<quint8> byteDe(const std::optional<QString> &resposta)
{
    if (!resposta)
        return std::nullopt;
    bool ok = false;
    const int n = resposta->trimmed().toInt(&ok);
    // The range is tested before the cast, which would otherwise turn 257 into 1.
    if (!ok || n < 0 || n > 255)
        return std::nullopt;
    return static_cast<quint8>(n);
}

} // namespace

PosicaoCracha::Resultado PosicaoCracha::Perguntar(quint8 linhas, quint8 colunas,
    const std::function<std::optional<QString>(bool linha)> &perguntar)
{
    Resultado r;
    if (linhas != 1) {
        const auto linha = byteDe(perguntar(true));
        if (!linha)
            return r;
        if (*linha == 0 || *linha > linhas) {
            r.resposta = Resposta::LinhaInvalida;
            return r;
        }
        r.linha = *linha;
    }
    if (colunas != 1) {
        const auto coluna = byteDe(perguntar(false));
        if (!coluna)
            return r;
        if (*coluna == 0 || *coluna > colunas) {
            r.resposta = Resposta::ColunaInvalida;
            return r;
        }
        r.coluna = *coluna;
    }
    r.resposta = Resposta::Aceita;
    return r;
}
