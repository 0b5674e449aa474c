#include "ReaberturaConexao.h"

#include "Conexao.h"

#include <QThread>

#include <limits>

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
    // An opening under way ends within its own wait.
    abandonarAbertura();
}

void ReaberturaConexao::aberta()
{
    if (m_reabrindo)
        return;
    const bool estavaPerdida = perdida();
    abandonarAbertura();
    m_estado = Estado::Aberta;
    m_timer.stop();
    if (estavaPerdida)
        m_aviso(m_perda, {});
}

void ReaberturaConexao::fechada()
{
    if (m_reabrindo)
        return;
    abandonarAbertura();
    m_estado = Estado::Fechada;
    m_timer.stop();
}

void ReaberturaConexao::abandonarAbertura()
{
    // The owner's own opening or close comes first: a session opened with
    // what the owner had before is not taken after it. Rare (a start, a
    // stop), so it is waited for here rather than kept track of.
    if (!m_abertura.valid())
        return;
    m_abertura.wait();
    descartarAbertura();
}

ErroBanco ReaberturaConexao::reabrirAgora()
{
    if (m_conexao.motor() == Motor::PostgreSQL) {
        iniciarAbertura();
        const qint64 espera = m_conexao.esperaReabertura();
        const auto limite
            = std::chrono::milliseconds(std::min<qint64>(espera, std::numeric_limits<int>::max()));
        if (espera < std::numeric_limits<qint64>::max()
            && m_abertura.wait_for(limite) != std::future_status::ready) {
            // Taken by a statement or the timer once done.
            m_estado = Estado::Calada;
            m_desdeTentativa.start();
            m_timer.start();
            return ErroBanco::outro(
                QStringLiteral("the server is slow to open the session: it is opened on a "
                               "thread of its own and taken once open"),
                TipoErro::ConexaoPerdida);
        }
        return adotar();
    }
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
    m_estado = duracao.elapsed() >= TentativaLentaMs ? Estado::Calada : Estado::Recusada;
    m_desdeTentativa.start();
    m_timer.start();
    return e;
}

void ReaberturaConexao::iniciarAbertura()
{
    if (m_abertura.valid())
        return;
    m_desdeAbertura.start();
    m_abertura = std::async(std::launch::async,
        [parametros = m_conexao.parametros(), destino = QThread::currentThread()] {
            return Conexao::abrirSessaoPostgreSQL(parametros, Conexao::EsperaReaberturaS, destino);
        });
}

ErroBanco ReaberturaConexao::adotar()
{
    const qint64 duracao = m_desdeAbertura.elapsed();
    m_reabrindo = true;
    const ErroBanco e = m_conexao.adotarSessao(m_abertura.get());
    m_reabrindo = false;
    if (e.ok()) {
        m_estado = Estado::Aberta;
        m_timer.stop();
        return e;
    }
    // A server that kept this try waiting would hold a statement that tried
    // as long: the timer alone tries it again.
    m_estado = duracao >= TentativaLentaMs ? Estado::Calada : Estado::Recusada;
    m_desdeTentativa.start();
    m_timer.start();
    return e;
}

void ReaberturaConexao::descartarAbertura()
{
    if (!m_abertura.valid())
        return;
    Conexao::SessaoAberta s = m_abertura.get();
    Conexao::descartarSessao(s);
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
    case Estado::Calada:
        // An opening done on its thread is taken at once.
        if (m_abertura.valid()
            && m_abertura.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
            m_aviso(m_perda, adotar());
        return;
    case Estado::Fechada:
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
    const bool emCurso = m_abertura.valid();
    const bool pronta
        = emCurso && m_abertura.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    if (!perdida()) {
        if (pronta)
            descartarAbertura();
        if (!emCurso || pronta)
            m_timer.stop();
        return;
    }
    if (m_conexao.motor() != Motor::PostgreSQL) {
        if (!m_desdeTentativa.isValid() || m_desdeTentativa.elapsed() >= IntervaloMs)
            m_aviso(m_perda, reabrirAgora());
        return;
    }
    if (!emCurso) {
        if (m_desdeTentativa.isValid() && m_desdeTentativa.elapsed() < IntervaloTentativaMs)
            return;
        iniciarAbertura();
        return;
    }
    if (!pronta || m_conexao.emTransacao())
        return;
    m_aviso(m_perda, adotar());
}

} // namespace platform::database
