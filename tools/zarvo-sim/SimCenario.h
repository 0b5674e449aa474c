#pragma once

#include "SimTerminal.h"

#include <QString>
#include <QStringList>

#include <map>
#include <vector>

// A scenario file: the simulator's links and terminals and a timed script
// of control commands. INI form; see README-zarvo-sim.md.
struct SimCenario
{
    struct Terminal
    {
        quint16 numero = 0;
        QString link = QStringLiteral("serial"); // serial or tcp
        QString origem; // TCP: the local IPv4 address it connects from; empty for any
        QString perfil = QStringLiteral("classico");
        PerfilFirmware firmware; // the named profile with the section's firmware keys over it
        QStringList comandos; // control commands run at start (stored records, sensors...)
        // Users the biometric board holds from the start, by number ("users").
        QStringList usuariosBio;
    };
    struct Passo
    {
        int aposMs = 0;
        QString comando;
    };

    QString serial; // symbolic link to the pseudo-terminal
    bool modem = false;
    std::map<QString, QString> discagem;
    QString tcpHost;
    quint16 tcpPorta = 0;
    QString controle;
    QString relogio;
    QString registroPassagens; // a line for each passage completed is appended here
    QString registroVisor; // a line for each card taken and each display message
    quint64 semente = 1; // the line faults' and the load's random draws
    int baud = 0; // serial line speed; 0: bytes go at once
    std::vector<Terminal> terminais;
    std::vector<Passo> roteiro;

    // Reads the file; false with a reason on any value it cannot use.
    bool ler(const QString &caminho, QString &erro);
};
