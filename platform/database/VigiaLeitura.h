#pragma once

#include "ErroBanco.h"

#include <functional>

namespace platform::database {

// What a thread does while one of its forward reads waits on the server for
// rows (the first rows of a sorted million above all): the window's thread
// keeps its windows answering and may stop the read. It holds for the life
// of the object, on the thread that made it; an inner one stands for an
// outer one until it goes. A thread without one waits as long as the server
// takes, as the readers of a worker thread do.
class VigiaLeitura
{
public:
    // How long a read waits on the server between two looks.
    static constexpr int IntervaloMs = 50;

    // continuar: asked on this thread at least every IntervaloMs while a
    // read waits, and after each block of rows it takes; false stops the
    // read, which cancels its statement on the server and fails with
    // erroParada(). Once it said false, every later read under it stops at
    // once, without asking again.
    explicit VigiaLeitura(std::function<bool()> continuar);
    ~VigiaLeitura();
    VigiaLeitura(const VigiaLeitura &) = delete;
    VigiaLeitura &operator=(const VigiaLeitura &) = delete;

    // Whether a read stopped under this one.
    bool parou() const { return m_parou; }

    // For a reader: whether this thread has one.
    static bool ativa();
    // For a reader: whether the read may go on (always, on a thread without
    // one).
    [[nodiscard]] static bool continuar();
    // The error of a read stopped so.
    static ErroBanco erroParada();

private:
    std::function<bool()> m_continuar;
    VigiaLeitura *m_anterior = nullptr;
    bool m_parou = false;
};

} // namespace platform::database
