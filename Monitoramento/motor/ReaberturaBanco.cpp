/*
 * Turns the connection's reports about reopening into a few notices for the operators. The
 * connection calls tentativa with the error that lost it and the outcome of the reopening;
 * m_perdaDita remembers whether a loss was announced, so that its end is told once and repeats of
 * a failure are spaced by AvisoMs. The object neither reopens anything nor keeps its own idea of
 * whether the connection is lost.
 */
#include "motor/ReaberturaBanco.h"

#include "transport/RelogioZarvo.h"

using platform::database::ErroBanco;

ReaberturaBanco::ReaberturaBanco(
    platform::database::Conexao &conexao, IRelogioZarvo &relogio, Aviso aviso)
    : m_conexao(conexao)
    , m_relogio(relogio)
    , m_aviso(std::move(aviso))
{
    // The callback holds a bare this, which is why the class is not copyable and the destructor
    // takes the callback back; the connection must outlive this object.
    m_conexao.definirReabertura([this](const ErroBanco &perda, const ErroBanco &reabertura) {
        tentativa(perda, reabertura);
    });
}

ReaberturaBanco::~ReaberturaBanco()
{
    m_conexao.definirReabertura(nullptr);
}

void ReaberturaBanco::Perdida(const ErroBanco &causa)
{
    m_conexao.tomarPerda(causa);
}

void ReaberturaBanco::tentativa(const ErroBanco &perda, const ErroBanco &reabertura)
{
    if (reabertura.ok()) {
        // Reads and clears the flag in one step, so the next loss is announced as a new one.
        if (std::exchange(m_perdaDita, false)) {
            m_aviso(false,
                QStringLiteral("The connection to the database is open again: what waited in "
                               "the station's journal is stored from it"));
            return;
        }
        // Lost and open again within one statement: said, nothing more.
        m_aviso(false,
            QStringLiteral("The connection to the database was lost (%1) and is open again")
                .arg(perda.mensagem));
        return;
    }
    const qint64 agora = m_relogio.tick();
    if (!m_perdaDita) {
        m_perdaDita = true;
        m_ultimoAviso = agora;
        m_aviso(true,
            QStringLiteral("ERRO: the connection to the database was lost (%1): the terminals are "
                           "served, a card whose decision needs the database is refused with the "
                           "reason, and what is not stored waits in the station's journal; the "
                           "connection is opened again as soon as the server takes it")
                .arg(perda.mensagem));
        return;
    }
    // After a notice at tick 0, a failure at 59999 stays silent and one at 60000 is told. The
    // repeat carries the latest reopening error, not the one that lost the connection.
    if (agora - m_ultimoAviso < AvisoMs)
        return;
    m_ultimoAviso = agora;
    m_aviso(true,
        QStringLiteral("ERRO: the connection to the database is still lost (%1): it is opened "
                       "again as soon as the server takes connections")
            .arg(reabertura.mensagem));
}
