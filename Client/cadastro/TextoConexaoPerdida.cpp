/*
 * Answers only for a lost connection: the program's text, then, after a blank line, the engine's
 * message when there is one.
 */
#include "TextoConexaoPerdida.h"

#include <modInternacional.h>

namespace {

constexpr qint32 TextoSessaoPerdida = 13867;

} // namespace

std::optional<QString> TextoConexaoPerdida(const platform::database::ErroBanco &erro)
{
    if (erro.ok() || erro.tipo != platform::database::TipoErro::ConexaoPerdida)
        return std::nullopt;
    QString texto = modInternacional::CarregarTexto(TextoSessaoPerdida);
    if (!erro.mensagem.isEmpty())
        texto += QStringLiteral("\r\n\r\n") + erro.mensagem;
    return texto;
}
