#include "DadosComplementares.h"

#include "ContextoCliente.h"

using platform::database::ErroBanco;

DadosComplementares::DadosComplementares(ContextoCliente &contexto)
    : Excecoes(contexto)
    , Cartoes(contexto.Conexao())
    , m_contexto(contexto)
{ }

ErroBanco DadosComplementares::Carregar(qint32 codPessoa)
{
    Limpar();
    m_codPessoa = codPessoa;
    if (auto erro = Excecoes.Carregar(m_contexto.Conexao(), codPessoa); !erro.ok())
        return erro;
    if (auto erro = Mensagens.Carregar(m_contexto.Conexao(), codPessoa); !erro.ok())
        return erro;
    return Cartoes.Carregar(codPessoa);
}

void DadosComplementares::Limpar()
{
    Excecoes.Limpar();
    Mensagens.Limpar();
    Cartoes.Limpar();
    m_codPessoa = 0;
    m_cartoesGravados = false;
}

void DadosComplementares::DesfazerGravacao()
{
    if (m_cartoesGravados)
        Cartoes.DesfazerGravacao();
    m_cartoesGravados = false;
}

ErroBanco DadosComplementares::Salvar(platform::database::Conexao &conexao, qint32 codPessoa)
{
    // A save refused after the cards were written leaves them as they were.
    DesfazerGravacao();
    if (auto erro = Excecoes.Gravar(conexao, codPessoa); !erro.ok())
        return erro;
    if (auto erro = Mensagens.Gravar(conexao, codPessoa); !erro.ok())
        return erro;
    if (auto erro = Cartoes.Gravar(codPessoa); !erro.ok())
        return erro;
    m_cartoesGravados = true;
    return {};
}
