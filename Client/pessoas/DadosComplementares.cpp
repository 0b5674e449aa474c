/*
 * Runs the employee's exceptions, messages, provisional cards and photos as one unit, returning
 * the first error met. Photos are written by SalvarFotos, the other three by Salvar. Writing the
 * cards changes their state in memory, which a database rollback cannot restore, so
 * m_cartoesGravados records that DesfazerGravacao has something to put back.
 */
#include "DadosComplementares.h"

#include "IContextoCadastro.h"

using platform::database::ErroBanco;

namespace {

// A photo that could not be encoded fails the save as the database would.
ErroBanco Banco(const ErroFotos &erro)
{
    // The database's own error takes precedence; number 0 with no database error is success.
    if (!erro.banco.ok())
        return erro.banco;
    if (erro.numero != 0)
        return ErroBanco::outro(erro.descricao);
    return {};
}

} // namespace

DadosComplementares::DadosComplementares(IContextoCadastro &contexto)
    : Excecoes(contexto)
    , Cartoes(contexto.Conexao())
    , m_contexto(contexto)
{ }

ErroBanco DadosComplementares::Carregar(qint32 codPessoa)
{
    Limpar();
    // Set before the loads, so CodPessoa() names the person even when one of them fails.
    m_codPessoa = codPessoa;
    if (auto erro = Excecoes.Carregar(m_contexto.Conexao(), codPessoa); !erro.ok())
        return erro;
    if (auto erro = Mensagens.Carregar(m_contexto.Conexao(), codPessoa); !erro.ok())
        return erro;
    if (auto erro = Cartoes.Carregar(codPessoa); !erro.ok())
        return erro;
    return Banco(Fotos.Carregar(m_contexto.Conexao(), codPessoa));
}

void DadosComplementares::Limpar()
{
    Excecoes.Limpar();
    Mensagens.Limpar();
    Cartoes.Limpar();
    Fotos.Limpar();
    m_codPessoa = 0;
    m_cartoesGravados = false;
}

ErroBanco DadosComplementares::SalvarFotos(platform::database::Conexao &conexao, qint32 codPessoa)
{
    return Banco(Fotos.Gravar(conexao, codPessoa));
}

void DadosComplementares::DesfazerGravacao()
{
    // Clearing the flag afterwards makes a second call harmless: the cards are put back once per
    // write.
    if (m_cartoesGravados)
        Cartoes.DesfazerGravacao();
    m_cartoesGravados = false;
}

void DadosComplementares::Gravados()
{
    Fotos.Gravadas();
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
    // Reached only when the cards' write succeeded; Limpar drops the flag together with the cards.
    m_cartoesGravados = true;
    return {};
}
