/*
 * Turns library callbacks into a queue that a test can wait on. Each callback builds an Evento and
 * hands it to anotar, which appends it; esperar runs the event loop and takes out the first match,
 * leaving the others for later waits. A test sets emChamada around a library call, and events
 * recorded meanwhile are also counted. The queue has no lock, so callbacks and waits must share a
 * thread.
 */
#pragma once

// Records the events of the event library (communication mode 2) for the
// tests that drive it against the zarvo-sim program.

#include "SimProcesso.h"

#include <ZarvoBibliotecas.h>

#include <optional>
#include <vector>

struct Evento
{
    QString nome;
    std::int32_t terminal = 0;
    // Stays -1 for events that carry no command.
    int comando = -1;
    ZarvoBytes dados;
};

// Records the events; says which came while a call of the library was running.
class Coletor : public IEventos
{
public:
    std::vector<Evento> eventos;
    // Never reset here; a test that makes several calls sees the sum.
    int dentroDeChamada = 0;
    bool emChamada = false;
    std::function<bool(const ZarvoBytes &)> aceitarTicket = [](const ZarvoBytes &) {
        return true;
    };

    void Ack(std::int32_t t, std::uint8_t c) override
    {
        anotar({ QStringLiteral("Ack"), t, c, {} });
    }
    void Nack(std::int32_t t, std::uint8_t c) override
    {
        anotar({ QStringLiteral("Nack"), t, c, {} });
    }
    void Timeout(std::int32_t t, std::uint8_t c) override
    {
        anotar({ QStringLiteral("Timeout"), t, c, {} });
    }
    void Data(std::int32_t t, std::uint8_t c, const ZarvoBytes &d) override
    {
        anotar({ QStringLiteral("Data"), t, c, d });
    }
    void Ticket(std::int32_t t, const ZarvoBytes &d, bool &ack) override
    {
        // The answer is decided first, but a refused ticket is recorded just like an accepted one.
        ack = aceitarTicket(d);
        anotar({ QStringLiteral("Ticket"), t, -1, d });
    }
    void Connected(std::int32_t t) override { anotar({ QStringLiteral("Connected"), t, -1, {} }); }
    void Disconnected(std::int32_t t) override
    {
        anotar({ QStringLiteral("Disconnected"), t, -1, {} });
    }

    std::optional<Evento> esperar(const QString &nome, std::int32_t terminal, int comando = -1)
    {
        std::optional<Evento> achado;
        ::esperar([&] {
            for (auto it = eventos.begin(); it != eventos.end(); ++it) {
                if (it->nome == nome && it->terminal == terminal
                    && (comando < 0 || it->comando == comando)) {
                    achado = *it;
                    eventos.erase(it);
                    return true;
                }
            }
            return false;
        });
        return achado;
    }

private:
    void anotar(Evento e)
    {
        if (emChamada)
            ++dentroDeChamada;
        eventos.push_back(std::move(e));
    }
};
