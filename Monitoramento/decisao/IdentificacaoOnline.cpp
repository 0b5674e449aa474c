#include "decisao/IdentificacaoOnline.h"

ContextoPessoa IdentificacaoOnline::contexto()
{
    return { m_consulta, m_relogio, m_funcoes, m_politica, m_gravarDebug };
}

std::shared_ptr<IPessoaOnline> IdentificacaoOnline::Nova()
{
    return std::make_shared<CPessoa>(contexto());
}

std::shared_ptr<IPessoaAcesso> IdentificacaoOnline::Identificar(
    const NumeroDecimal &cartao, CZarvo &zarvo)
{
    const auto pessoa = std::make_shared<CPessoa>(contexto());
    const auto identificada = pessoa->Create(cartao, zarvo);
    m_ultimoErro = identificada.erro();
    // A person found at a reader out of use keeps what was read of him.
    if (!identificada.ok() || !pessoa->Encontrada())
        return nullptr;
    return pessoa;
}
