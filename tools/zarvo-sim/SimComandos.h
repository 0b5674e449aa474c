#pragma once

#include "SimTerminal.h"

#include <QByteArray>

#include <optional>
#include <vector>

// The command table of the simulated terminals: one entry per command code,
// with its direction, the payload lengths it accepts and what the terminal
// does with it. Adding a command is adding an entry.
namespace sim {

struct Contexto
{
    SimTerminal &terminal;
    const QByteArray &dados; // payload of the command (empty for a request)
    quint8 pacote = 0;
    QDateTime agora; // the simulator's clock
};

struct EntradaComando
{
    quint8 codigo = 0;
    const char *nome = "";
    bool resposta = false; // a reply code the monitor asks for
    std::vector<int> tamanhos; // accepted lengths; empty: any
    // Commands: true to acknowledge, false to refuse.
    bool (*executar)(Contexto &) = nullptr;
    // Replies: the reply of the asked length, or none (no data).
    std::optional<QByteArray> (*responder)(Contexto &, int tamanhoPedido) = nullptr;
    // Replies: what taking the reply consumes (a stored record, an event).
    void (*consumir)(SimTerminal &) = nullptr;
};

const std::vector<EntradaComando> &tabelaComandos();
const EntradaComando *entradaComando(quint8 codigo, bool resposta);

} // namespace sim
