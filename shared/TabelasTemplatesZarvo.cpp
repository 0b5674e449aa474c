/*
 * Builds table names by adding a technology's suffix to a base name, so that one number selects
 * matching tables: 7 gives UsuariosBioCama, 8 gives UsuariosBioSagem and 9 gives UsuariosBio.
 */
#include "TabelasTemplatesZarvo.h"

namespace modTemplatesZarvo {

namespace {

QString porTecnologia(qint32 equipamento, const char *base)
{
    const QString nome = QLatin1String(base);
    if (equipamento == 7)
        return nome + QStringLiteral("Cama");
    if (equipamento == 8)
        return nome + QStringLiteral("Sagem");
    return nome;
}

} // namespace

QString NomeTabelaTemplates(qint32 equipamento)
{
    return porTecnologia(equipamento, "TemplatesHamster");
}

QString NomeTabelaUsuariosBio(qint32 equipamento)
{
    return porTecnologia(equipamento, "UsuariosBio");
}

QString NomeTabelaUsuariosEspecificosBio(qint32 equipamento)
{
    return porTecnologia(equipamento, "UsuariosEspecificosBio");
}

qint16 getTipoBiometria(qint32 equipamento)
{
    // Tests the same numbers as porTecnologia; keep both in step.
    return equipamento == 7 ? 1 : equipamento == 8 ? 2 : 0;
}

} // namespace modTemplatesZarvo
