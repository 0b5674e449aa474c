#pragma once

#include <QString>

// One biometric user as the database stores it or as it goes to a terminal.
// Every field is kept exactly as given; a new record holds empty texts.
class CZarvoBioDadosUsuario
{
public:
    QString Master; // master flag as the database stores it
    QString Cartao; // card number as the window lists it; empty in the send queue
    QString NumeroUsuario; // the card number in the form the terminal expects
    QString SenhaUsuario;
    QString Template1; // one character per byte, or the template's text form
    QString Template2;
    QString DataHoraCadastramento;
};
