#include "IdentificacaoOnline.h"

std::shared_ptr<IPessoaOnline> IdentificacaoOnline::Nova()
{
    return std::make_shared<CPessoa>(ContextoPessoa { m_consulta, m_relogio });
}

std::shared_ptr<IPessoaAcesso> IdentificacaoOnline::Identificar(
    const NumeroDecimal &cartao, CZarvo &zarvo)
{
    const auto pessoa = std::make_shared<CPessoa>(ContextoPessoa { m_consulta, m_relogio });
    const auto identificada = pessoa->Create(cartao, zarvo);
    m_ultimoErro = identificada.erro();
    // A person found at a reader out of use keeps what was read of him.
    if (!identificada.ok() || !pessoa->Encontrada())
        return nullptr;
    return pessoa;
}
