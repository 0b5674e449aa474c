#pragma once

#include <QString>
#include <QVariant>

// The operator a program works for, and the station it runs on: blank at
// start (no login, code 0, level 0, the administrator's), filled by a logon.
// The audit trail, the password policy and the rights of the windows read
// it.
struct SessaoOperador
{
    // Levels of Funcionarios.NivelDeAcesso: 0 the administrator, 4 "Consulta",
    // who sees but may change nothing.
    static constexpr qint32 NivelAdministrador = 0;
    static constexpr qint32 NivelMaisBaixo = 4;

    QString Nome;
    // The login in plain text.
    QString Login;
    qint32 CodPessoa = 0;
    qint32 NivelDeAcesso = NivelAdministrador;
    qint32 CodDepartamento = 0;
    // The station's address as dotted text; empty when it cannot be read.
    QString IPEstacao {};

    // Nobody logged on, at the same station.
    SessaoOperador SemOperador() const
    {
        SessaoOperador vazia;
        vazia.IPEstacao = IPEstacao;
        return vazia;
    }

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
