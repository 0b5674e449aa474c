#pragma once

#include "SimMotor.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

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
    // Sets the serial line's speed (0: no pacing); false without a serial line.
    std::function<bool(int baud)> velocidade;

    QString executar(const QString &linha);

private:
    QString estado(const SimTerminal &t) const;
    static QString entradaDesligada(const SimTerminal &t, quint8 tipo, quint8 direcao);
    QString registro(const SimTerminal &t, const QStringList &args) const;
    QString falha(SimTerminal &t, const QString &nome, const QStringList &args);
    QString bio(const SimTerminal &t) const;
    QString semDigital(SimTerminal &t, const QStringList &args);
    QString biometria(SimTerminal &t, const QStringList &args);
    // The physical models (doors, turnstile, urn, housing, button, clock).
    std::optional<QString> modelo(SimTerminal &t, const QString &nome, const QStringList &args);
    // The line's faults and counters.
    std::optional<QString> falhaDaLinha(
        SimTerminal &t, const QString &nome, const QStringList &args);
    QString carga(const QStringList &args);
    QString trafego(const QStringList &args);
    static QString textoTrafego(const Trafego &trafego);

    SimMotor &m_motor;
    // The running load (presentations made) and its step; a new "load" or
    // "load off" ends it.
    std::shared_ptr<int> m_carga;
    std::shared_ptr<std::function<void(SimTerminal &)>> m_passoCarga;
};
