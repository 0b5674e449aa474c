/*
 * Turns the language offset now in force into a QLocale by comparing it with the four offsets of
 * the profile in a fixed order, so that of equal offsets the first tested wins.
 */
#include "LocalIdioma.h"

#include "modInternacional.h"

namespace modInternacional {

QLocale LocalDoIdioma()
{
    const PerfilIdiomas &p = Perfil();
    const qint32 d = DeslocamentoIdioma();
    if (d == p.deslocamentoPortugues)
        return QLocale(QLocale::Portuguese, QLocale::Brazil);
    if (d == p.deslocamentoEspanhol)
        return QLocale(QLocale::Spanish, QLocale::Spain);
    if (d == p.deslocamentoIngles)
        return QLocale(QLocale::English, QLocale::UnitedStates);
    if (d == p.deslocamentoFrances)
        return QLocale(QLocale::French, QLocale::France);
    return QLocale(QLocale::Portuguese, QLocale::Brazil);
}

} // namespace modInternacional
