/*
 * Finds declarations by window or tool name, scanning from the newest back so that a later one
 * wins.
 */
#include "RegistroJanelas.h"

#include "ContextoCliente.h"

const RegistroJanelas::Declaracao *RegistroJanelas::Procurar(const QString &janela) const &
{
    for (auto d = m_declaracoes.crbegin(); d != m_declaracoes.crend(); ++d) {
        if (d->janela == janela)
            return &*d;
    }
    return nullptr;
}

const RegistroJanelas::Declaracao *RegistroJanelas::DaFerramenta(const QString &ferramenta) const &
{
    // Windows declared without a tool hold an empty name, which an empty search would otherwise
    // match.
    if (ferramenta.isEmpty())
        return nullptr;
    for (auto d = m_declaracoes.crbegin(); d != m_declaracoes.crend(); ++d) {
        if (d->ferramenta == ferramenta)
            return &*d;
    }
    return nullptr;
}

IContextoRep &RegistroJanelas::Papeis(ContextoCliente &contexto)
{
    return contexto;
}
