#pragma once

#include <QString>

// One card of a terminal's list of cards that pass without a fingerprint.
struct CUsrListaBio
{
    QString Nome;
    qint32 codigo = 0;
    QString Cartao; // decimal digits
    qint32 numeroZarvo = 0;
};
