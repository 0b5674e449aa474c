#include "ReaberturaConexao.h"

#include "Conexao.h"

namespace platform::database {

ReaberturaConexao::ReaberturaConexao(Conexao &conexao, Aviso aviso)
    : m_conexao(conexao)
    , m_aviso(std::move(aviso))
{
    m_timer.setInterval(IntervaloMs);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { tentar(); });
    if (!m_conexao.aberta())
        m_estado = Estado::Fechada;
}

ReaberturaConexao::~ReaberturaConexao()
{
    m_timer.stop();
    // A question to the server under way ends within its own wait.
    if (m_sonda.valid())
        m_sonda.wait();
}

void ReaberturaConexao::aberta()
{
    if (m_reabrindo)
        return;
    const bool estavaPerdida = perdida();
    m_estado = Estado::Aberta;
    m_timer.stop();
    if (estavaPerdida)
        m_aviso(m_perda, {});
}

void ReaberturaConexao::fechada()
{
    if (m_reabrindo)
        return;
    m_estado = Estado::Fechada;
    m_timer.stop();
}

ErroBanco ReaberturaConexao::reabrirAgora()
{
    QElapsedTimer duracao;
    duracao.start();
    m_reabrindo = true;
    const ErroBanco e = m_conexao.reabrir();
    m_reabrindo = false;
    if (e.ok()) {
        m_estado = Estado::Aberta;
        m_timer.stop();
        return e;
    }
    // A server that kept this try waiting would hold a statement that tried
    // as long: it is asked on a thread first.
    m_estado = duracao.elapsed() >= TentativaLentaMs ? Estado::Calada : Estado::Recusada;
    m_desdeTentativa.start();
    m_timer.start();
    return e;
}

void ReaberturaConexao::perder(const ErroBanco &perda)
{
    m_perda = perda;
    m_aviso(perda, reabrirAgora());
}

bool ReaberturaConexao::depois(const ErroBanco &erro)
{
    if (m_reabrindo || m_estado != Estado::Aberta || erro.tipo != TipoErro::ConexaoPerdida
        || m_conexao.emTransacao())
        return false;
    perder(erro);
    return m_estado == Estado::Aberta;
}

void ReaberturaConexao::verificar(const ErroBanco &causa)
{
    // Asked by the owner's side, this takes a connection closed before as
    // lost too.
    if (m_reabrindo || perdida() || m_conexao.emTransacao() || !m_conexao.linkPerdido())
        return;
    // Tried by the next statement, or by the timer when none comes.
    m_perda = causa;
    m_estado = Estado::Recusada;
    m_desdeTentativa.invalidate();
    m_timer.start();
    m_aviso(m_perda,
        ErroBanco::outro(QStringLiteral("not opened again yet"), TipoErro::ConexaoPerdida));
}

void ReaberturaConexao::antes()
{
    // The statements of an opening under way (its own settings) find the
    // new link open: nothing to do for them.
    if (m_reabrindo || m_conexao.emTransacao() || !m_conexao.linkPerdido())
        return;
    switch (m_estado) {
    case Estado::Aberta:
        // Found gone inside a transaction, which its rollback ended: the
        // statement after it is the first that may open it again.
        perder(ErroBanco::outro(
            QStringLiteral("the connection is not open"), TipoErro::ConexaoPerdida));
        return;
    case Estado::Recusada:
        if (!m_desdeTentativa.isValid() || m_desdeTentativa.elapsed() >= IntervaloTentativaMs)
            m_aviso(m_perda, reabrirAgora());
        return;
    case Estado::Fechada:
    case Estado::Calada:
        return;
    }
}

void ReaberturaConexao::semResposta(const ErroBanco &perda)
{
    m_perda = perda;
    m_estado = Estado::Calada;
    m_desdeTentativa.start();
    m_timer.start();
    m_aviso(perda,
        ErroBanco::outro(QStringLiteral("the server does not answer"), TipoErro::ConexaoPerdida));
}

void ReaberturaConexao::tentar()
{
    if (m_reabrindo)
        return;
    if (!perdida()) {
        m_timer.stop();
        return;
    }
    if (m_conexao.motor() != Motor::PostgreSQL) {
        if (!m_desdeTentativa.isValid() || m_desdeTentativa.elapsed() >= IntervaloMs)
            m_aviso(m_perda, reabrirAgora());
        return;
    }
    if (!m_sonda.valid()) {
        if (m_desdeSonda.isValid() && m_desdeSonda.elapsed() < IntervaloTentativaMs)
            return;
        m_desdeSonda.start();
        m_sonda = std::async(std::launch::async, [parametros = m_conexao.parametros()] {
            return Conexao::servidorAceita(parametros, Conexao::EsperaReaberturaS);
        });
        return;
    }
    if (m_sonda.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        return;
    if (!m_sonda.get()) {
        m_aviso(m_perda,
            ErroBanco::outro(
                QStringLiteral("the server does not take connections"), TipoErro::ConexaoPerdida));
        return;
    }
    m_aviso(m_perda, reabrirAgora());
}

} // namespace platform::database
