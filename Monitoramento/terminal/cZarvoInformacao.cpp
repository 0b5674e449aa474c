/*
 * Validates and stores the server port and names the equipment codes.
 */
#include "terminal/cZarvoInformacao.h"

bool cZarvoInformacao::setPortaServidor(const QString &texto)
{
    bool ok = false;
    const uint porta = texto.trimmed().toUInt(&ok);
    // Compared while still wide: narrowed first, 65536 would become 0 and pass as a port.
    if (!ok || porta > 65535)
        return false;
    m_PortaServidor = quint16(porta);
    return true;
}

QString cZarvoInformacao::TipoEquipamento(qint32 codigo)
{
    switch (codigo) {
    case 1:
        return QStringLiteral("Catraca");
    case 2:
        return QStringLiteral("Coletor");
    case 4:
        return QStringLiteral("Coletor urna");
    case 8:
        return QStringLiteral("Torniquete");
    default:
        return QStringLiteral("Novo");
    }
}
