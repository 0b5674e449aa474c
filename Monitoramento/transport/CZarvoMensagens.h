#pragma once

#include "transport/CZarvoMensagem.h"

#include <QString>

#include <array>
#include <memory>

// The fourteen display messages of one maintenance terminal, keys "0" to
// "13", each present from creation with an empty text.
class CZarvoMensagens
{
public:
    static constexpr int Quantidade = 14;

    CZarvoMensagens();

    // The message under the key; a key other than "0" to "13" raises ErroZarvo(5).
    CZarvoMensagem &Item(const QString &chave);
    CZarvoMensagem &Item(int chave) { return Item(QString::number(chave)); }
    const CZarvoMensagem &Item(const QString &chave) const;
    int Count() const { return Quantidade; }

    // In key order.
    auto begin() { return m_mensagens.begin(); }
    auto end() { return m_mensagens.end(); }
    auto begin() const { return m_mensagens.begin(); }
    auto end() const { return m_mensagens.end(); }

    // A new collection with the texts and in-use flags copied; the Greek flag
    // is not copied (each terminal's map is set on its own).
    std::shared_ptr<CZarvoMensagens> Clone() const;

private:
    int indice(const QString &chave) const;

    std::array<CZarvoMensagem, Quantidade> m_mensagens;
};
