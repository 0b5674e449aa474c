/*
 * Finds one of a terminal's messages by its text key and copies the whole set. Both Item overloads
 * go through indice, which turns the key into an array position or raises, so no lookup indexes
 * outside the array.
 */
#include "transport/CZarvoMensagens.h"

#include "transport/ErroZarvo.h"

CZarvoMensagens::CZarvoMensagens() = default;

int CZarvoMensagens::indice(const QString &chave) const
{
    bool ok = false;
    const int i = chave.toInt(&ok);
    // Keys are the plain decimal texts "0" to "13"; "07" or " 7" is no key.
    if (!ok || i < 0 || i >= Quantidade || QString::number(i) != chave)
        throw ErroZarvo(ErroZarvo::ArgumentoInvalido, QStringLiteral("CZarvoMensagens"),
            QStringLiteral("no message under the key \"%1\"").arg(chave));
    return i;
}

CZarvoMensagem &CZarvoMensagens::Item(const QString &chave)
{
    return m_mensagens[std::size_t(indice(chave))];
}

const CZarvoMensagem &CZarvoMensagens::Item(const QString &chave) const
{
    return m_mensagens[std::size_t(indice(chave))];
}

std::shared_ptr<CZarvoMensagens> CZarvoMensagens::Clone() const
{
    // The new collection shares nothing with this one, and its Greek flags stay false whatever
    // they are here.
    auto copia = std::make_shared<CZarvoMensagens>();
    for (int i = 0; i < Quantidade; ++i) {
        CZarvoMensagem &destino = copia->m_mensagens[std::size_t(i)];
        destino.setMensagem(m_mensagens[std::size_t(i)].Mensagem());
        destino.setMsgChk(m_mensagens[std::size_t(i)].MsgChk());
    }
    return copia;
}
