/*
 * Reads the per-terminal switches from the INI file and returns each as normalised number text.
 * The public readers differ only in their section name: lerChave finds the file, reads the
 * terminal's key with "0" as default and passes the text through ValorNumerico. Nothing is kept
 * here between calls, so the path is looked up again for each switch.
 */
#include "modINI.h"

#include "IniFile.h"
#include "ProgramFolder.h"

#include <QDir>

#include <cmath>

namespace modINI {

namespace {

// The profile reader's buffer of the original: at most 254 characters.
constexpr int kTamanhoBuffer = 255;

QString lerChave(const char *secao, qint16 numeroZarvo)
{
    const platform::IniFile ini(CaminhoArquivo());
    const QString texto = ini.readString(QString::fromLatin1(secao),
        QStringLiteral("ZARVO%1").arg(numeroZarvo), QStringLiteral("0"), kTamanhoBuffer);
    return ValorNumerico(texto);
}

bool digito(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Length of the number at the start of s: sign, digits, a decimal part and an
// exponent that has digits.
qsizetype comprimentoNumero(QStringView s)
{
    qsizetype i = 0;
    if (i < s.size() && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-')))
        ++i;
    const qsizetype inicio = i;
    while (i < s.size() && digito(s[i]))
        ++i;
    if (i < s.size() && s[i] == QLatin1Char('.')) {
        ++i;
        while (i < s.size() && digito(s[i]))
            ++i;
    }
    // Without a digit there is no number: "", "+" and "-." all give 0, while "5." and ".5" pass.
    if (i == inicio || (i == inicio + 1 && s[inicio] == QLatin1Char('.')))
        return 0;
    if (i < s.size() && (s[i] == QLatin1Char('e') || s[i] == QLatin1Char('E'))) {
        // The exponent is scanned with its own index and counts only once a digit is found: "1e5"
        // has length 3, but "1e" and "1e+x" have length 1.
        qsizetype j = i + 1;
        if (j < s.size() && (s[j] == QLatin1Char('+') || s[j] == QLatin1Char('-')))
            ++j;
        if (j < s.size() && digito(s[j])) {
            while (j < s.size() && digito(s[j]))
                ++j;
            i = j;
        }
    }
    return i;
}

} // namespace

QString CaminhoArquivo()
{
    const QString nome = QString::fromLatin1(kArquivo);
    const QDir pasta(platform::ProgramFolder::path());
    // The exact name wins; another spelling is searched for only when it is absent. With neither
    // present, the exact path is still returned.
    if (!pasta.exists(nome)) {
        const QStringList outros
            = pasta.entryList({ nome }, QDir::Files); // name filters ignore case
        if (!outros.isEmpty())
            return pasta.filePath(outros.first());
    }
    return pasta.filePath(nome);
}

QString LerDuploSentido(qint16 numeroZarvo)
{
    return lerChave("DuploSentido", numeroZarvo);
}

QString LerConcatenar(qint16 numeroZarvo)
{
    return lerChave("Concatenar", numeroZarvo);
}

QString LerNaoCarregar(qint16 numeroZarvo)
{
    return lerChave("NaoCarregar", numeroZarvo);
}

QString ValorNumerico(const QString &texto)
{
    qsizetype inicio = 0;
    while (inicio < texto.size()
        && (texto[inicio] == QLatin1Char(' ') || texto[inicio] == QLatin1Char('\t')))
        ++inicio;
    const QStringView resto = QStringView(texto).mid(inicio);
    const qsizetype n = comprimentoNumero(resto);
    bool ok = false;
    const double valor = n > 0 ? resto.left(n).toDouble(&ok) : 0.0;
    // Text without a number and values too large for a double, such as "1e999", end here as "0".
    if (!ok || !std::isfinite(valor) || valor == 0.0)
        return QStringLiteral("0");
    // Whole numbers print without a decimal part, as long as every digit is exact.
    if (valor == std::trunc(valor) && std::fabs(valor) < 1e15)
        return QString::number(qint64(valor));
    // Fractions and large values keep up to 15 significant digits: "0.50" gives "0.5", and "1e15",
    // just past the whole-number limit, gives "1e+15".
    return QString::number(valor, 'g', 15);
}

} // namespace modINI
