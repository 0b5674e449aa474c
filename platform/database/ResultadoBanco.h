#pragma once

#include "ErroBanco.h"

#include <utility>
#include <variant>

namespace platform::database {

// A value read from the database, or the error that kept it from being
// read. Reading the value of a failed result is a fault of the caller.
template<typename T> class [[nodiscard]] ResultadoBanco
{
public:
    ResultadoBanco(T valor)
        : m_conteudo(std::in_place_index<0>, std::move(valor))
    { }
    ResultadoBanco(ErroBanco erro)
        : m_conteudo(std::in_place_index<1>, std::move(erro))
    { }

    bool ok() const { return m_conteudo.index() == 0; }
    const T &valor() const { return std::get<0>(m_conteudo); }
    T &valor() { return std::get<0>(m_conteudo); }
    const T &operator*() const { return valor(); }
    const T *operator->() const { return &valor(); }
    // The error; a result that is ok has none.
    ErroBanco erro() const { return ok() ? ErroBanco {} : std::get<1>(m_conteudo); }

private:
    std::variant<T, ErroBanco> m_conteudo;
};

} // namespace platform::database
