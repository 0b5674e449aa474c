#include "motor/ReaberturaBanco.h"

#include "transport/RelogioZarvo.h"

#include <chrono>

using platform::database::ErroBanco;

ReaberturaBanco::ReaberturaBanco(
    platform::database::Conexao &conexao, IRelogioZarvo &relogio, Aviso aviso)
    : m_conexao(conexao)
    , m_relogio(relogio)
    , m_aviso(std::move(aviso))
{
    m_timer.setInterval(IntervaloMs);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { tentar(); });
    m_conexao.definirReabertura([this](const ErroBanco &perda, const ErroBanco &reabertura) {
        if (!reabertura.ok()) {
            Perdida(perda);
            return;
        }
        if (m_semBanco) {
            voltou();
            return;
        }
        // Lost and open again within one statement: said, nothing more.
        m_aviso(false,
            QStringLiteral("The connection to the database was lost (%1) and is open again")
                .arg(perda.mensagem));
    });
}

ReaberturaBanco::~ReaberturaBanco()
{
    m_timer.stop();
    m_conexao.definirReabertura(nullptr);
    // A question to the server under way ends within its own wait.
    if (m_sonda.valid())
        m_sonda.wait();
}

void ReaberturaBanco::Perdida(const ErroBanco &causa)
{
    if (m_semBanco || m_conexao.aberta())
        return;
    m_semBanco = true;
    m_ultimoAviso = m_relogio.tick();
    m_aviso(true,
        QStringLiteral("ERRO: the connection to the database was lost (%1): the terminals are "
                       "served, a card whose decision needs the database is refused with the "
                       "reason, and what is not stored waits in the station's journal; the "
                       "connection is opened again as soon as the server takes it")
            .arg(causa.mensagem));
    m_timer.start();
}

void ReaberturaBanco::tentar()
{
    if (m_conexao.aberta()) {
        voltou();
        return;
    }
    if (m_conexao.motor() == platform::database::Motor::PostgreSQL) {
        if (!m_sonda.valid()) {
            if (m_relogio.tick() - m_inicioSonda < IntervaloSondaMs)
                return;
            m_inicioSonda = m_relogio.tick();
            m_sonda = std::async(std::launch::async, [parametros = m_conexao.parametros()] {
                return platform::database::Conexao::servidorAceita(
                    parametros, platform::database::Conexao::EsperaReaberturaS);
            });
            return;
        }
        if (m_sonda.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
            return;
        if (!m_sonda.get()) {
            dizerFalha(QStringLiteral("the server does not take connections"));
            return;
        }
    }
    const ErroBanco e = m_conexao.reabrir();
    if (e.ok())
        voltou();
    else
        dizerFalha(e.mensagem);
}

void ReaberturaBanco::voltou()
{
    m_timer.stop();
    if (!m_semBanco)
        return;
    m_semBanco = false;
    m_aviso(false,
        QStringLiteral("The connection to the database is open again: what waited in the "
                       "station's journal is stored from it"));
}

void ReaberturaBanco::dizerFalha(const QString &motivo)
{
    const qint64 agora = m_relogio.tick();
    if (agora - m_ultimoAviso < AvisoMs)
        return;
    m_ultimoAviso = agora;
    m_aviso(true,
        QStringLiteral("ERRO: the connection to the database is still lost (%1): it is opened "
                       "again as soon as the server takes connections")
            .arg(motivo));
}
