#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

// One access waiting for an operator's consent: who, where to, and the
// terminal and reader that asked. A terminal waits on a reader for one
// answer at a time, so the pair names the request for the terminal; the
// dialogue answers by Id, so that an answer never lands on a request that
// took another's place.
struct CAutorizacao
{
    quint64 Id = 0;
    QString Pessoa;
    QString LocalDestino;
    quint8 numeroZarvo = 0;
    quint8 NumeroLeitor = 0;
    // The tick (ms) at which the request was first shown; none until then.
    // The time limit runs from there, not from the queueing.
    std::optional<qint64> TimeoutAutorizacao;
};
