/*
 * Joins two templates and a time stamp into one byte string, framed by zeros and 0xFF bytes for
 * Bio Light. The templates go in at the length they have, so the caller must pass them in the size
 * of the layout.
 */
#include "MontaTemplate.h"

namespace modTemplatesZarvo {

namespace {

constexpr qsizetype ZerosBioLight = 18;
constexpr qsizetype FimBioLight = 9;

} // namespace

QByteArray MontaDataCadastro(const QDateTime &agora)
{
    const QDateTime local = agora.toLocalTime();
    const QDate data = local.date();
    const QTime hora = local.time();
    QByteArray carimbo;
    carimbo.reserve(8);
    // The year is split as one byte cannot hold it: 2024 becomes 20 and 24.
    for (int valor : { data.year() / 100, data.year() % 100, data.month(), data.day(), hora.hour(),
             hora.minute(), hora.second(), 0 })
        carimbo.append(char(valor));
    return carimbo;
}

QByteArray MontaTemplate(const QByteArray &prmTemplate1, const QByteArray &prmTemplate2,
    bool bioLight, const QDateTime &agora)
{
    QByteArray texto;
    if (bioLight)
        texto.append(ZerosBioLight, '\0');
    texto.append(prmTemplate1).append(prmTemplate2).append(MontaDataCadastro(agora));
    if (bioLight)
        texto.append(FimBioLight, char(0xFF));
    return texto;
}

} // namespace modTemplatesZarvo
