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
    if (auto erro = Excecoes.Carregar(m_contexto.Conexao(), codPessoa); !erro.ok())
        return erro;
    return Mensagens.Carregar(m_contexto.Conexao(), codPessoa);
}

void DadosComplementares::Limpar()
{
    Excecoes.Limpar();
    Mensagens.Limpar();
}

ErroBanco DadosComplementares::Salvar(platform::database::Conexao &conexao, qint32 codPessoa)
{
    if (auto erro = Excecoes.Gravar(conexao, codPessoa); !erro.ok())
        return erro;
    return Mensagens.Gravar(conexao, codPessoa);
}
