#pragma once

#include <QString>

#include <array>

// What the polling engine learnt of each terminal (numbers 0 to 255) from
// its answers, for the terminal objects, the links and the maintenance
// that need it: the biometric board's model as text (read as a number: 48,
// 64, 83 and 96 matter; empty until the board answered), and whether the
// firmware answer named the access line (14, 18 or 19; mode 2 only).
// Terminals of the access line take the extended offline list, command 136.
// A number outside 0 to 255 is a terminal nothing is known of; writing one
// raises std::out_of_range.
class TerminaisConhecidos
{
public:
    QString ModeloBio(qint32 numero) const
    {
        return dentro(numero) ? m_modelosBio[std::size_t(numero)] : QString();
    }
    void DefinirModeloBio(qint32 numero, const QString &modelo)
    {
        m_modelosBio.at(std::size_t(numero)) = modelo;
    }

    bool LinhaAcesso(qint32 numero) const
    {
        return dentro(numero) && m_linhaAcesso[std::size_t(numero)];
    }
    void DefinirLinhaAcesso(qint32 numero, bool linhaAcesso)
    {
        m_linhaAcesso.at(std::size_t(numero)) = linhaAcesso;
    }

    // Nothing known of any terminal, as at the run's start.
    void Esquecer()
    {
        m_modelosBio.fill(QString());
        m_linhaAcesso.fill(false);
    }

private:
    static bool dentro(qint32 numero) { return numero >= 0 && numero < 256; }

    std::array<QString, 256> m_modelosBio;
    std::array<bool, 256> m_linhaAcesso {};
};
