#include "DadosComplementares.h"

#include "ContextoCliente.h"

using platform::database::ErroBanco;

DadosComplementares::DadosComplementares(ContextoCliente &contexto)
    : Excecoes(contexto)
    , m_contexto(contexto)
{ }

ErroBanco DadosComplementares::Carregar(qint32 codPessoa)
{
    Limpar();
    return Excecoes.Carregar(m_contexto.Conexao(), codPessoa);
}

void DadosComplementares::Limpar()
{
    Excecoes.Limpar();
}

ErroBanco DadosComplementares::Salvar(platform::database::Conexao &conexao, qint32 codPessoa)
{
    return Excecoes.Gravar(conexao, codPessoa);
}
