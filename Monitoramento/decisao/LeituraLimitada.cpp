/*
 * Bounds the connection's reads while the object lives, and at its end gives the card's deadline
 * the time they took.
 */
#include "decisao/LeituraLimitada.h"

LeituraLimitada::LeituraLimitada(platform::database::Conexao &conexao, const PrazoCartao &prazo)
    : m_conexao(conexao)
    , m_prazo(prazo.temPrazo() ? &prazo : nullptr)
    , m_inicio(prazo.agora())
{
    if (conexao.emTransacao())
        return;
    const qint64 restante = prazo.restante();
    if (restante == 0) {
        m_erro = platform::database::ErroBanco::outro(
            QStringLiteral("the card's %1 ms ran out before its reads")
                .arg(prazo.fim() - prazo.leitura()),
            platform::database::TipoErro::TempoEsgotado);
        m_erro.codigo = QLatin1String(kCodigoPrazoEsgotado);
        return;
    }
    // With 1200 ms left the reads get 1200, with 9000 they get LimiteComandoMs, 5000; without a
    // deadline 0 is passed.
    const int fim = prazo.temPrazo() ? int(std::min<qint64>(restante, LimiteComandoMs)) : 0;
    m_erro = conexao.limitarLeituras(EsperaBloqueioMs, LimiteComandoMsNoServidor, fim);
    m_limitada = m_erro.ok();
}

LeituraLimitada::~LeituraLimitada()
{
    // Lifts only a bound set here; an early return leaves m_limitada false.
    if (m_limitada)
        m_conexao.encerrarLimite();
    if (m_prazo)
        m_prazo->anotarLeituras(m_prazo->agora() - m_inicio);
}
