/*
 * Gives the three disk failures their texts and answers nullopt for every other kind before
 * loading any. The headline is followed by a line naming the place when the error carries one.
 */
#include "TextoFalhaDisco.h"

#include <LimiteArquivos.h>
#include <TextosOperador.h>
#include <modInternacional.h>

namespace {

constexpr qint32 TextoDiscoCheio = 13861;
constexpr qint32 TextoSomenteLeitura = 13862;
constexpr qint32 TextoFalhaGravacao = 13863;
constexpr qint32 TextoLocal = 13864;
constexpr qint32 TextoLimite = 13866;

// The place names the file-size limit: the limit stopped the write, not the
// disk, and the headline says so.
bool peloLimite(const platform::database::ErroBanco &erro)
{
    using platform::database::TextosOperador::Dizer;
    using platform::database::TextosOperador::Texto;
    // A limit of 0 or below rules this out at once. Otherwise the place must contain the same
    // wording that the headline is built with, so both have to come from the same Dizer call.
    return platform::LimiteTamanhoArquivo() > 0 && !erro.lugar.isEmpty()
        && erro.lugar.contains(Dizer(Texto::LimiteTamanho, { platform::TamanhoLimite() }));
}

} // namespace

std::optional<QString> TextoFalhaDisco(const platform::database::ErroBanco &erro)
{
    using platform::database::TipoErro;
    qint32 id = 0;
    switch (erro.tipo) {
    case TipoErro::DiscoCheio:
        id = TextoDiscoCheio;
        break;
    case TipoErro::SomenteLeitura:
        id = TextoSomenteLeitura;
        break;
    case TipoErro::FalhaDisco:
        id = TextoFalhaGravacao;
        break;
    default:
        return std::nullopt;
    }
    using platform::database::TextosOperador::Dizer;
    using platform::database::TextosOperador::Texto;
    // The limit's text replaces whichever one the switch chose; the switch still decides whether
    // the error is a disk failure at all.
    QString texto = peloLimite(erro)
        ? modInternacional::CarregarTextoParametros(TextoLimite,
            { QStringLiteral("|1"), Dizer(Texto::LimiteTamanho, { platform::TamanhoLimite() }) })
        : modInternacional::CarregarTexto(id);
    if (!erro.lugar.isEmpty())
        texto += QStringLiteral("\r\n")
            + modInternacional::CarregarTextoParametros(
                TextoLocal, { QStringLiteral("|1"), erro.lugar });
    return texto;
}
