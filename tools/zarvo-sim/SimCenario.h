#pragma once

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
        QString perfil = QStringLiteral("classico");
        QStringList comandos; // control commands run at start (stored records, sensors...)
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
    std::vector<Terminal> terminais;
    std::vector<Passo> roteiro;

    // Reads the file; false with a reason on any value it cannot use.
    bool ler(const QString &caminho, QString &erro);
};
