#include "decisao/LeituraLimitada.h"

LeituraLimitada::LeituraLimitada(platform::database::Conexao &conexao)
    : m_conexao(conexao)
{
    if (conexao.emTransacao())
        return;
    m_erro = conexao.limitarLeituras(EsperaBloqueioMs, LimiteComandoMsNoServidor);
    m_limitada = m_erro.ok();
}

LeituraLimitada::~LeituraLimitada()
{
    if (m_limitada)
        m_conexao.encerrarLimite();
}
