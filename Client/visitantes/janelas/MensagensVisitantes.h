#pragma once

#include "modInternacional.h"

#include <shared/modGlobal.h>

#include <QString>

// The visitor windows' box for a failure the visitor register service
// reported: its number in hexadecimal and its description.
inline void MostrarErroVisitantes(qint32 numero, const QString &descricao)
{
    modGlobal::ExibirMensagem(
        modInternacional::CarregarTextoParametros(2074,
            { QStringLiteral("|1"), QString::number(quint32(numero), 16).toUpper(),
                QStringLiteral("|2"), descricao }),
        modGlobal::vbCritical, std::nullopt, QString(), -1);
}
