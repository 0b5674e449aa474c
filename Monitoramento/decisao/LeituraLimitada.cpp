#include "decisao/LeituraLimitada.h"

LeituraLimitada::LeituraLimitada(platform::database::Conexao &conexao)
{
    if (conexao.emTransacao())
        return;
    m_transacao.emplace(conexao);
    if (!m_transacao->ativa()) {
        m_erro = m_transacao->erro();
        m_transacao.reset();
        return;
    }
    m_erro = conexao.limitarEsperaNaTransacao(EsperaBloqueioMs);
    if (m_erro.ok())
        m_erro = conexao.limitarComandoNaTransacao(LimiteComandoMs);
}

LeituraLimitada::~LeituraLimitada()
{
    if (!m_transacao)
        return;
    // Nothing was written. After a read that failed on PostgreSQL the
    // commit fails and the guard rolls back: the read's error, which the
    // decision returned, is the one that matters.
    (void)m_transacao->confirmar();
}
