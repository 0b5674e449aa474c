#pragma once

#include "SimMotor.h"

#include <QString>

#include <functional>

// The text commands that drive the simulator, one per line, the same from
// the control channel and from a scenario's script. Each answers one line:
// "OK", "OK <value>" or "ERR <reason>". "help" lists them.
class SimControle
{
public:
    explicit SimControle(SimMotor &motor)
        : m_motor(motor)
    { }

    // Drops a TCP terminal's connection and keeps it down for the given time.
    std::function<bool(quint16 numero, int ms)> derrubar;

    QString executar(const QString &linha);

private:
    QString estado(const SimTerminal &t) const;
    QString registro(const SimTerminal &t, const QStringList &args) const;
    QString falha(SimTerminal &t, const QString &nome, const QStringList &args);
    QString bio(const SimTerminal &t) const;
    QString semDigital(SimTerminal &t, const QStringList &args);
    QString biometria(SimTerminal &t, const QStringList &args);

    SimMotor &m_motor;
};
