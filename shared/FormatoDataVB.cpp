/*
 * Walks a format string run by run, where a run is one letter repeated in either case, and appends
 * to the result the piece of the date or time that the run stands for. The only state carried
 * between runs is whether the last letter run was an hour, which decides what an m means.
 */
#include "FormatoDataVB.h"

namespace {

QString comZeros(int valor, qsizetype largura)
{
    return QStringLiteral("%1").arg(valor, static_cast<int>(largura), 10, QLatin1Char('0'));
}

} // namespace

QString FormatarDataHoraVB(const QDateTime &momento, const QString &formato)
{
    const QDate data = momento.date();
    const QTime hora = momento.time();
    QString saida;
    bool depoisDeHora = false;
    for (qsizetype i = 0; i < formato.size();) {
        const QChar letra = formato.at(i).toLower();
        qsizetype n = 1;
        while (i + n < formato.size() && formato.at(i + n).toLower() == letra)
            ++n;
        // Runs longer than two add nothing: "d" gives 5, "dd" and "ddd" both give 05.
        const qsizetype largura = n >= 2 ? 2 : 1;
        switch (letra.unicode()) {
        case 'd':
            saida += comZeros(data.day(), largura);
            break;
        case 'm':
            saida += depoisDeHora ? comZeros(hora.minute(), largura)
                                  : comZeros(data.month(), largura);
            break;
        case 'n':
            saida += comZeros(hora.minute(), largura);
            break;
        case 'h':
            saida += comZeros(hora.hour(), largura);
            break;
        case 's':
            saida += comZeros(hora.second(), largura);
            break;
        case 'y':
            // For 2024, "yy" gives 24 and "yyyy" gives 2024.
            saida += n >= 3 ? comZeros(data.year(), 4) : comZeros(data.year() % 100, 2);
            break;
        default:
            saida += formato.mid(i, n);
            break;
        }
        // Separators leave the flag alone, so in "hh:mm" the m still follows an hour; a letter
        // other than h clears it.
        if (letra.isLetter())
            depoisDeHora = letra == QLatin1Char('h');
        i += n;
    }
    return saida;
}
