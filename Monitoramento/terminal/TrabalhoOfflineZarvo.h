#pragma once

#include <QDateTime>

#include <optional>

// What the offline work keeps between the visits of the polling loop: how far
// the sending of the offline card list has got (the extended list goes in two
// packets; with the event library a list waits for its turn), and the
// collection of the records the terminal stored while offline.
struct TrabalhoOfflineZarvo
{
    bool Pacote1Enviado = false;
    bool TerminouEnvioPacote1 = false;
    bool AguardaEnvioListaOffLineTCPLib = false;

    bool JaRecolheuBilhetesOFF = false;
    QDateTime UltimoRecolhimentoOFF;
    qint32 QtdBilhetesOff = 0;
    // The engine's tick when a collection was cut short (another connection
    // held the records' tables, or a card read waited for its answer): the
    // terminal keeps its records, serves its doors, and is collected from
    // again RetomarColetaAposMs later.
    std::optional<qint64> ColetaAdiadaEm;
    qint64 RetomarColetaAposMs = 0;
    bool ColetaPelasLeituras = false; // cut short for a card read: resumed at the collection
};
