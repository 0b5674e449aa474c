#pragma once

#include "transport/RelogioZarvo.h"

#include <QtGlobal>

#include <algorithm>
#include <limits>

// The time a card has, from its read to its answer: made once where the
// monitor takes the read and handed down with it, so that every call made
// for that card (the facts of its decision, the release, the writes before
// the release) takes only what is left of it. A card waits for nobody
// else's time: past its end it is refused with its reason and never
// released, however long what came before it took. The ticks are the
// monitor's own clock (IRelogioZarvo::tick); the object keeps the clock it
// was made on, which outlives every read (the run's context holds it).
// A card read as the monitor took it from its terminal (the event
// library's reads): carried by the read itself, in its terminal's one queue,
// until its turn comes and it is judged (COLZarvo::TomarChegada), and then
// as long as it waits: its terminal's queue orders the reads by it.
struct TomadaLeitura
{
    qint64 tick = 0; // when the monitor took it (the monotonic tick)
    // The terminal kept it while nobody served it: its stamp is all that
    // tells its age.
    bool guardada = false;
    qint64 idadePeloCarimboMs = 0; // a kept read's age as it arrived
    // Kept while its link was down (or it was silent) after the monitor had
    // served it, not from before the start: what the output says of it.
    bool naQueda = false;
    // Judged once its turn came (COLZarvo::TomarChegada): a card the engine
    // has begun to decide is seen through. It keeps the rest, by which the
    // queue orders it (CZarvo::ordenarLeituras).
    bool julgada = false;
};

class PrazoCartao
{
public:
    // How long a person at a terminal waits for the answer to a card.
    static constexpr qint64 kEsperaMs = 5000;

    // No card: no bound of its own (restante() is kSemLimite).
    PrazoCartao() = default;
    // The card read at the tick `leitura` (what its stamp tells for a read
    // the terminal kept; when the monitor took it otherwise).
    PrazoCartao(IRelogioZarvo &relogio, qint64 leitura, qint64 esperaMs = kEsperaMs)
        : m_relogio(&relogio)
        , m_leitura(leitura)
        , m_fim(leitura + esperaMs)
    { }

    static constexpr qint64 kSemLimite = std::numeric_limits<qint64>::max();

    bool temPrazo() const { return m_relogio != nullptr; }
    // The tick of the read, and of its end.
    qint64 leitura() const { return m_leitura; }
    qint64 fim() const { return m_fim; }

    // What is left of the card's time, in ms, now (never below 0).
    [[nodiscard]] qint64 restante() const
    {
        return m_relogio == nullptr ? kSemLimite : restante(m_relogio->tick());
    }
    [[nodiscard]] qint64 restante(qint64 agora) const
    {
        return m_relogio == nullptr ? kSemLimite : std::max<qint64>(0, m_fim - agora);
    }
    [[nodiscard]] bool vencido() const { return restante() == 0; }
    // How old the read is now.
    [[nodiscard]] qint64 idade() const
    {
        return m_relogio == nullptr ? 0 : std::max<qint64>(0, m_relogio->tick() - m_leitura);
    }
    // The smaller of what is left and `ms`: a bound of its own a call keeps
    // (a lock wait, say) never outlasts the card.
    [[nodiscard]] int limitar(int ms) const { return int(std::min<qint64>(ms, restante())); }
    // The monitor's tick now (0 without a card).
    [[nodiscard]] qint64 agora() const { return m_relogio == nullptr ? 0 : m_relogio->tick(); }

    // How long the database's reads made for the card took in all
    // (LeituraLimitada notes each): what is not theirs of a card out of
    // time went on its queue, its link or its greeting, the card's own
    // time and not the database's.
    void anotarLeituras(qint64 ms) const { m_leiturasMs += std::max<qint64>(0, ms); }
    [[nodiscard]] qint64 leiturasMs() const { return m_leiturasMs; }
    // Past its end, the database's reads took the smaller part of its time.
    [[nodiscard]] bool esgotadoForaDoBanco() const
    {
        return vencido() && 2 * m_leiturasMs < idade();
    }

private:
    IRelogioZarvo *m_relogio = nullptr;
    qint64 m_leitura = 0;
    qint64 m_fim = 0;
    mutable qint64 m_leiturasMs = 0;
};
