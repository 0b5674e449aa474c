#pragma once

#include "CPessoa.h"

#include <IPessoaOnline.h>

// The identification every terminal object uses, and the maker of the
// person object of each online card read: both bound to the program's
// connection and clock.
class IdentificacaoOnline final : public IIdentificacaoPessoa, public IFabricaPessoaOnline
{
public:
    IdentificacaoOnline(platform::database::Conexao &conexao, IRelogioZarvo &relogio)
        : m_consulta(conexao)
        , m_relogio(relogio)
    { }

    std::shared_ptr<IPessoaOnline> Nova() override;
    // The person found for the card at the terminal's event, even when the
    // event's reader is not in use; nothing when the card is nobody's or the
    // person could not be read (UltimoErro then says why).
    std::shared_ptr<IPessoaAcesso> Identificar(const NumeroDecimal &cartao, CZarvo &zarvo) override;
    const platform::database::ErroBanco &UltimoErro() const { return m_ultimoErro; }

private:
    ConsultaPessoa m_consulta;
    IRelogioZarvo &m_relogio;
    platform::database::ErroBanco m_ultimoErro;
};
