#pragma once

#include <QString>
#include <QVariant>

// The operator the monitor works for: blank at start (level 0, the
// administrator's), set by the logon, logoff and change-of-operator windows,
// read by the audit trail and the console's release rights.
struct DadosOperador
{
    // Levels of Funcionarios.NivelDeAcesso: 0 the administrator, 4 "Consulta",
    // who sees but may change nothing.
    static constexpr qint32 NivelAdministrador = 0;
    static constexpr qint32 NivelMaisBaixo = 4;

    QString Nome;
    QString Login;
    qint32 CodPessoa = 0;
    qint32 NivelDeAcesso = NivelAdministrador;

    // The level of an operator's row. An empty (Null) or unreadable level
    // gives the lowest level: a row nobody gave a level must never carry the
    // administrator's rights.
    static qint32 NivelDoValor(const QVariant &nivel)
    {
        bool ok = false;
        const qint32 n = nivel.isNull() ? 0 : nivel.toInt(&ok);
        return ok ? n : NivelMaisBaixo;
    }
};
