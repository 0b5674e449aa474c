#pragma once

#include <QtGlobal>

// The queue of accesses that wait for an operator's consent. The terminal
// collection owns one; its dialogue and entries come with the keypad and
// consent work.
class COLAutorizacoes
{
public:
    // How long an authorization waits for the operator, in seconds
    // (Configuracoes.TempoEsperaAutorizacao).
    quint8 SegundosTimeout = 0;

    // Removes every pending, granted and denied authorization of the
    // terminal; there are none until the consent work queues them.
    void RemoverTodos(qint32 numeroZarvo) { (void)numeroZarvo; }
};
