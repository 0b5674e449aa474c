#include "FormatoDados.h"

#include <Registros.h>

#include <QDateTime>
#include <QLocale>
#include <QVarLengthArray>

namespace platform::relatorio {

namespace {

// Every field of every row is written here: into a buffer on the stack,
// made a QString once.
using Escrita = QVarLengthArray<char16_t, 64>;

void numero(Escrita &r, int n)
{
    char16_t d[12];
    int k = 0;
    // As QString::number writes it; the lowest int has no positive twin.
    unsigned int u = n < 0 ? 0u - unsigned(n) : unsigned(n);
    do {
        d[k++] = char16_t(u'0' + u % 10);
        u /= 10;
    } while (u != 0);
    if (n < 0)
        r.append(u'-');
    while (k > 0)
        r.append(d[--k]);
}

// Two digits appended directly rather than through a formatted text.
void doisDigitos(Escrita &r, int n)
{
    if (n < 0 || n > 99) {
        numero(r, n);
        return;
    }
    r.append(char16_t(u'0' + n / 10));
    r.append(char16_t(u'0' + n % 10));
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

// A day and its time of day as numbers, all that a printed date needs; an
// invalid day or time reads as QDate's and QTime's (0 and -1).
struct Momento
{
    int ano = 0, mes = 0, dia = 0;
    int hora = -1, minuto = -1, segundo = -1, ms = -1;
    bool diaValido = false, horaValida = false;

    Momento() = default;
    Momento(QDate d, QTime t)
    {
        if ((diaValido = d.isValid()))
            d.getDate(&ano, &mes, &dia);
        if ((horaValida = t.isValid())) {
            hora = t.hour();
            minuto = t.minute();
            segundo = t.second();
            ms = t.msec();
        }
    }
    bool valido() const { return diaValido && horaValida; }
    bool meiaNoite() const { return hora == 0 && minuto == 0 && segundo == 0 && ms == 0; }
};

Momento partes(const QDateTime &dt)
{
    return dt.isValid() ? Momento(dt.date(), dt.time()) : Momento();
}

// A date in the stored form, of a real day and time, read from its figures
// without making a QDate only to take it apart again.
bool armazenado(QStringView t, Momento &m)
{
    using platform::database::Registros;
    Registros::Figuras f;
    if (!Registros::partesArmazenadas(t, f))
        return false;
    m.ano = f.ano;
    m.mes = f.mes;
    m.dia = f.dia;
    m.hora = f.hora;
    m.minuto = f.minuto;
    m.segundo = f.segundo;
    m.ms = 0;
    m.diaValido = m.horaValida = true;
    return true;
}

Momento comoMomento(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::QDate:
        return Momento(v.toDate(), QTime(0, 0));
    case QMetaType::QTime:
        return Momento(QDate(1899, 12, 30), v.toTime());
    case QMetaType::QDateTime:
        return partes(v.toDateTime());
    case QMetaType::QString: {
        const QString &t = *static_cast<const QString *>(v.constData());
        if (!podeSerData(t))
            return {};
        // Every record's date of a report comes this way on the file
        // engine: a date-time of the local zone would look up the zone's
        // rules twice for each only to print the same figures.
        if (Momento m; armazenado(t, m))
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
    Escrita r;
    // "m" or "M" right after an hour (literals between them aside) is the
    // minutes, elsewhere the month.
    bool depoisDeHora = false;
    for (qsizetype i = 0; i < padrao.size();) {
        const QChar c = padrao.at(i);
        qsizetype n = 1;
        const QChar m = minuscula(c);
        while (i + n < padrao.size() && minuscula(padrao.at(i + n)) == m)
            ++n;
        if (c == QLatin1Char('d') && n >= 2) {
            doisDigitos(r, momento.dia);
        } else if (m == QLatin1Char('m') && !depoisDeHora) {
            doisDigitos(r, momento.mes);
        } else if (m == QLatin1Char('m') || m == QLatin1Char('n')) {
            doisDigitos(r, momento.minuto);
        } else if (m == QLatin1Char('y')) {
            if (n >= 4)
                numero(r, momento.ano);
            else
                doisDigitos(r, momento.ano % 100);
        } else if (m == QLatin1Char('h')) {
            doisDigitos(r, momento.hora);
            depoisDeHora = true;
        } else if (m == QLatin1Char('s')) {
            doisDigitos(r, momento.segundo);
        } else {
            r.append(reinterpret_cast<const char16_t *>(padrao.constData() + i), n);
            i += n;
            continue;
        }
        if (m != QLatin1Char('h'))
            depoisDeHora = false;
        i += n;
    }
    return QString(reinterpret_cast<const QChar *>(r.constData()), r.size());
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
            return m.meiaNoite() ? escrever(m, QStringLiteral("dd/MM/yyyy"))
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
