/*
 * Keeps the waiting lines first in, first out, and turns refusals and recovery into one operator
 * message each per stretch.
 */
#include "motor/ExportacoesPendentes.h"

#include <algorithm>

void ExportacoesPendentes::Acrescentar(Pendente pendente)
{
    m_fila.push_back(std::move(pendente));
}

void ExportacoesPendentes::TirarPrimeira()
{
    if (m_fila.empty())
        return;
    m_fila.pop_front();
    ++m_escritas;
}

std::optional<QString> ExportacoesPendentes::Recusada(qint64 agora, const QString &motivo)
{
    // Refused at 10000, the next try is due from 12000; this moves on even when nothing is
    // announced.
    m_proxima = agora + IntervaloMs;
    if (m_anunciada)
        return std::nullopt;
    m_anunciada = true;
    m_escritas = 0;
    return QStringLiteral("Automatic export: %1. The passages are stored; their export lines "
                          "wait, in order, and are written as soon as it takes them again.")
        .arg(motivo);
}

std::optional<QString> ExportacoesPendentes::Alcancada()
{
    // Silent while lines remain, or when no refusal was announced.
    if (!m_fila.empty() || !m_anunciada)
        return std::nullopt;
    m_anunciada = false;
    return QStringLiteral("Automatic export: the %1 export lines that waited are written.")
        .arg(m_escritas);
}
