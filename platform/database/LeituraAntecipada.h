#pragma once

#include "Conexao.h"

#include <atomic>
#include <functional>
#include <thread>

namespace platform::database {

// A query read forward while its caller goes on with other work (most often
// another reader's rows): on PostgreSQL the reader has a server session of
// its own and is read on a thread of its own, so that the server answers
// both reads at once and the caller does not wait for this one. On SQLite the
// read is done whole on the caller's thread when it is opened: two reads of
// one file at once contend for the engine's memory lock on every value, which
// costs more than the read itself.
//
// The reader is opened on the caller's thread (a connection is used from one
// thread); porLinha is then called on the read's thread, so that it must touch
// only what it owns until pronta() is true or aguardar() returns. It returns
// false to stop the read early (not an error). An error of the opening, of a
// row, or thrown by porLinha, is aguardar()'s result: none is dropped.
class LeituraAntecipada
{
public:
    using PorLinha = std::function<bool(const LeitorAdiante &linha)>;
    // Bruto: each row moved to without converting its values where the
    // engine's reader allows it (LeitorAdiante::linhaBruta tells porLinha),
    // for a read that keeps its values in a form of its own.
    enum class Passo { Convertido, Bruto };

    LeituraAntecipada(Conexao &conexao, const QString &sql, const QVariantList &valores,
        PorLinha porLinha, Passo passo = Passo::Convertido);
    LeituraAntecipada(const LeituraAntecipada &) = delete;
    LeituraAntecipada &operator=(const LeituraAntecipada &) = delete;
    // Stops a read still going at its next row and waits for it.
    ~LeituraAntecipada();

    // Whether the read is over (every row handed, stopped, or failed),
    // without waiting: once true, what porLinha filled is the caller's.
    bool pronta() const { return m_pronta.load(std::memory_order_acquire); }
    // Waits for the end of the read; its error, if any.
    [[nodiscard]] ErroBanco aguardar();

private:
    void ler(LeitorAdiante leitor);

    PorLinha m_porLinha;
    Passo m_passo;
    ErroBanco m_erro;
    std::atomic<bool> m_pronta { false };
    std::atomic<bool> m_parar { false };
    std::thread m_linha;
};

} // namespace platform::database
