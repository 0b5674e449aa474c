/*
 * Holds an access at a terminal until an operator decides on it. The constructor registers two
 * state handlers with the collection: the first queues a request for the person at the current
 * reader, and the second polls that queue until the request is released or denied. A flag per
 * reader marks the wait, and Purgar uses it to drop requests the terminal is no longer waiting on.
 */
#include "motor/PassosAutorizacao.h"

#include "motor/COLZarvo.h"
#include "motor/ComunsPassos.h"
#include "motor/ContextoMotor.h"
#include "motor/PassosAcesso.h"
#include "terminal/CZarvo.h"
#include "terminal/EstadoZarvo.h"
#include "terminal/IPessoaOnline.h"

namespace {

// Gives null both for a reader outside 1 to 2 and for a person who is absent or not an
// IPessoaOnline, so callers need one test.
std::shared_ptr<IPessoaOnline> pessoa(const CZarvo &z)
{
    if (z.Leitura().Leitor < 1 || z.Leitura().Leitor > 2)
        return nullptr;
    return std::dynamic_pointer_cast<IPessoaOnline>(z.Leitura().Pessoa.at(z.Leitura().Leitor));
}

} // namespace

PassosAutorizacao::PassosAutorizacao(COLZarvo &colecao)
    : m_colecao(colecao)
{
    // The handlers capture this, so the object must outlive their registration.
    m_colecao.DefinirPasso(
        estSolicitandoSenhaOperador, [this](CZarvo &z) { solicitandoSenhaOperador(z); });
    m_colecao.DefinirPasso(
        estVerificaSenhaOperador, [this](CZarvo &z) { verificaSenhaOperador(z); });
}

void PassosAutorizacao::Purgar(CZarvo &z)
{
    const bool esperando = z.Portas().EstaSolicitandoSenhaOperador.at(1)
        || z.Portas().EstaSolicitandoSenhaOperador.at(2);
    // In estVerificaSenhaOperador the request is still being polled and must survive.
    if (!esperando || z.EstadoAtual() == estVerificaSenhaOperador)
        return;
    m_colecao.Autorizacoes().RemoverTodos(z.Configuracao().Numero);
    z.Portas().EstaSolicitandoSenhaOperador.at(1) = false;
    z.Portas().EstaSolicitandoSenhaOperador.at(2) = false;
}

void PassosAutorizacao::solicitandoSenhaOperador(CZarvo &z)
{
    const auto p = pessoa(z);
    if (!p) {
        // Nobody to ask for: the access goes to the rules, which refuse it.
        z.setEstadoAtual(estEnviaMensagemPadraoValidaAcesso);
        return;
    }
    if (z.Configuracao().ExibirFoto)
        m_colecao.Console().IncluirFoto(z);
    if (m_colecao.Contexto().Comunicacao() != ContextoTransporte::ComunicacaoTCPLib)
        (void)z.ManterOnline();
    // A failed result throws before the request is queued, the flag raised or the state changed.
    const auto destino = p->DestinoNome();
    if (!destino.ok())
        throw ErroBancoPasso(destino.erro());
    (void)m_colecao.Autorizacoes().SolicitarAutorizacao(
        p->Nome(), *destino, quint8(z.Configuracao().Numero), z.Leitura().Leitor);
    z.Portas().EstaSolicitandoSenhaOperador.at(z.Leitura().Leitor) = true;
    z.setEstadoAtual(estVerificaSenhaOperador);
}

void PassosAutorizacao::verificaSenhaOperador(CZarvo &z)
{
    COLAutorizacoes &fila = m_colecao.Autorizacoes();
    fila.SolicitarSenha();
    const quint8 numero = quint8(z.Configuracao().Numero);
    switch (fila.SituacaoDaAutorizacao(numero, z.Leitura().Leitor)) {
    // State and flag stay as they are, so the next run polls again.
    case COLAutorizacoes::Pendente:
        return;
    case COLAutorizacoes::Liberada:
        z.setEstadoAtual(estEnviaMensagemPadraoValidaAcesso);
        fila.RemoverAutorizacaoLiberada(numero, z.Leitura().Leitor);
        break;
    case COLAutorizacoes::Negada: {
        fila.RemoverAutorizacaoNegada(numero, z.Leitura().Leitor);
        const auto p = pessoa(z);
        // Without a person the code falls back to kNegado.
        const qint32 codigo = p && p->Bloqueado() ? kNegadoBloqueado : kNegado;
        m_colecao.Console().AcessoNegado(codigo, z);
        m_colecao.Acesso().NegaAcesso(z, codigo);
        break;
    }
    }
    // Reached only once the request is no longer pending.
    if (z.Leitura().Leitor >= 1 && z.Leitura().Leitor <= 2)
        z.Portas().EstaSolicitandoSenhaOperador.at(z.Leitura().Leitor) = false;
}
