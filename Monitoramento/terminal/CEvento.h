#pragma once

#include "terminal/NumeroDecimal.h"
#include "terminal/PrazoCartao.h"

#include <QDateTime>
#include <QString>

#include <optional>

// One terminal event waiting in a terminal object's queue for the polling
// engine.
struct CEvento
{
    qint32 TipoEvento = 0;
    qint32 SentidoCartao = 0;
    NumeroDecimal Cartao;
    quint8 LeitorOwner = 0; // reader 1 or 2
    QDateTime DataHoraEvento;
    // The moment the terminal stamped, when the clock check gave the event
    // the computer's time; invalid: DataHoraEvento is the stamp.
    QDateTime DataHoraTerminal;
    // The order in which the terminal object received its events, so that an
    // event put back in the queue returns to its place; 0 until numbered.
    quint64 Chegada = 0;
    // The settings of the terminal's clock made when the event was heard:
    // its stamp is on the clock as that last one left it, however long the
    // event then waits in the queue.
    quint64 AcertosCarimbo = 0;
    // When the monitor heard it, on the monotonic tick, for an event the
    // terminal pushed (the event library's); none for one read by polling,
    // which is read in the order the terminal made it.
    std::optional<qint64> Ouvido;
    // How the monitor took it (the event library's), until its turn comes
    // and it is judged; and the card's time from its read.
    std::optional<TomadaLeitura> Tomada;
    PrazoCartao Prazo;
    // A card whose reading is stored already: it was put back, undecided,
    // when its terminal went back to its configuration.
    bool LeituraGravada = false;
    // What the event's reading carries besides its card, handed to the
    // reading when the event's turn comes and never before: the digits typed
    // (a password, never written to a log; none when the keypad's direction
    // wait decoded no digits, and the reading keeps its own), a keypad entry
    // that must ask for entry or exit, a finger's identification.
    std::optional<QString> Senha;
    bool SolicitaEntradaSaida = false;
    bool IdentificacaoBio = false;
};
