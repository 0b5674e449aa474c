#include "FormatoDados.h"

#include <Registros.h>

#include <QDateTime>
#include <QLocale>

namespace platform::relatorio {

namespace {

// Every field of every row goes through here: two digits are appended
// directly rather than through a formatted text.
void doisDigitos(QString &r, int n)
{
    if (n < 0 || n > 99) {
        r += QString::number(n);
        return;
    }
    r += QChar(u'0' + n / 10);
    r += QChar(u'0' + n % 10);
}

// A pattern's letters are ASCII: their lower case without the tables.
QChar minuscula(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'A' && u <= u'Z')
        return QChar(char16_t(u + (u'a' - u'A')));
    return u < 128 ? c : c.toLower();
}

// Whether a text may hold a date: dates are written from their digits (a
// sign or a space at most before them). Names and descriptions, which a
// general format meets on every row, are let through without a parse.
bool podeSerData(const QString &t)
{
    if (t.isEmpty())
        return false;
    const QChar c = t.at(0);
    return c.isDigit() || c.isSpace() || c == u'-' || c == u'+';
}

bool ehData(const QVariant &v)
{
    const int t = v.typeId();
    return t == QMetaType::QDateTime || t == QMetaType::QDate || t == QMetaType::QTime;
}

// A day and its time of day, all that a printed date needs.
struct Momento
{
    QDate dia;
    QTime hora;

    bool valido() const { return dia.isValid() && hora.isValid(); }
};

Momento partes(const QDateTime &dt)
{
    return dt.isValid() ? Momento { dt.date(), dt.time() } : Momento {};
}

Momento comoMomento(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::QDate:
        return { v.toDate(), QTime(0, 0) };
    case QMetaType::QTime:
        return { QDate(1899, 12, 30), v.toTime() };
    case QMetaType::QDateTime:
        return partes(v.toDateTime());
    case QMetaType::QString: {
        const QString t = v.toString();
        if (!podeSerData(t))
            return {};
        // Every record's date of a report comes this way on the file
        // engine: a date-time of the local zone would look up the zone's
        // rules twice for each only to print the same figures.
        if (Momento m; database::Registros::partesArmazenadas(t, m.dia, m.hora))
            return m;
        break;
    }
    default:
        break;
    }
    return partes(database::Registros::dataHoraDe(v));
}

// A date or time as the pattern writes it.
QString escrever(const Momento &momento, const QString &padrao)
{
    QString r;
    r.reserve(padrao.size() + 2);
    // "m" or "M" right after an hour (literals between them aside) is the
    // minutes, elsewhere the month.
    bool depoisDeHora = false;
    const QDate &d = momento.dia;
    const QTime &t = momento.hora;
    for (qsizetype i = 0; i < padrao.size();) {
        const QChar c = padrao.at(i);
        qsizetype n = 1;
        const QChar m = minuscula(c);
        while (i + n < padrao.size() && minuscula(padrao.at(i + n)) == m)
            ++n;
        if (c == QLatin1Char('d') && n >= 2) {
            doisDigitos(r, d.day());
        } else if (m == QLatin1Char('m') && !depoisDeHora) {
            doisDigitos(r, d.month());
        } else if (m == QLatin1Char('m') || m == QLatin1Char('n')) {
            doisDigitos(r, t.minute());
        } else if (m == QLatin1Char('y')) {
            if (n >= 4)
                r += QString::number(d.year());
            else
                doisDigitos(r, d.year() % 100);
        } else if (m == QLatin1Char('h')) {
            doisDigitos(r, t.hour());
            depoisDeHora = true;
        } else if (m == QLatin1Char('s')) {
            doisDigitos(r, t.second());
        } else {
            r += QStringView(padrao).mid(i, n);
            i += n;
            continue;
        }
        if (m != QLatin1Char('h'))
            depoisDeHora = false;
        i += n;
    }
    return r;
}

bool padraoDeData(const QString &p)
{
    for (const QChar c : p) {
        if (QStringLiteral("dMmyHhNnSs").contains(c))
            return true;
    }
    return false;
}

} // namespace

QString FormatoDados::data(const QDateTime &momento, const QString &padrao)
{
    return escrever(partes(momento), padrao);
}

QString FormatoDados::geral(const QVariant &valor)
{
    if (valor.isNull() || !valor.isValid())
        return {};
    if (ehData(valor) || valor.typeId() == QMetaType::QString) {
        if (const Momento m = comoMomento(valor); m.valido()) {
            return m.hora == QTime(0, 0) ? escrever(m, QStringLiteral("dd/MM/yyyy"))
                                         : escrever(m, QStringLiteral("dd/MM/yyyy HH:mm:ss"));
        }
    }
    if (valor.typeId() == QMetaType::Double || valor.typeId() == QMetaType::Float)
        return QLocale::c().toString(valor.toDouble(), 'g', 15);
    return valor.toString();
}

QString FormatoDados::aplicar(const QVariant &valor) const
{
    if (!valor.isValid() || valor.isNull())
        return textoNulo;
    if (!textoVerdadeiro.isEmpty() || !textoFalso.isEmpty())
        return valor.toBool() ? textoVerdadeiro : textoFalso;
    if (formato.isEmpty())
        return geral(valor);
    if (formato == QLatin1String("0")) {
        bool ok = false;
        const double n = valor.toDouble(&ok);
        return ok ? QString::number(qRound64(n)) : valor.toString();
    }
    if (padraoDeData(formato)) {
        if (const Momento m = comoMomento(valor); m.valido())
            return escrever(m, formato);
    }
    return valor.toString();
}

} // namespace platform::relatorio
