#include "TextoFalhaDisco.h"

#include <modInternacional.h>

namespace {

constexpr qint32 TextoDiscoCheio = 13861;
constexpr qint32 TextoSomenteLeitura = 13862;
constexpr qint32 TextoFalhaGravacao = 13863;
constexpr qint32 TextoLocal = 13864;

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
    QString texto = modInternacional::CarregarTexto(id);
    if (!erro.lugar.isEmpty())
        texto += QStringLiteral("\r\n")
            + modInternacional::CarregarTextoParametros(
                TextoLocal, { QStringLiteral("|1"), erro.lugar });
    return texto;
}
