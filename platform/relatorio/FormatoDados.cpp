#include "FormatoDados.h"

#include <Registros.h>

#include <QDateTime>
#include <QLocale>
#include <QVarLengthArray>

#include <algorithm>

namespace platform::relatorio {

namespace {

// Every field of every row is written here: into a buffer at least as long
// as the longest text its pattern can give (on the stack for any pattern of
// the layouts), with no check per character, made a QString once.
class Escrita
{
public:
    explicit Escrita(qsizetype maximo)
        : m_buffer(maximo)
        , m_fim(m_buffer.data())
    { }
    void append(char16_t c) { *m_fim++ = c; }
    void append(const char16_t *s, qsizetype n) { m_fim = std::copy_n(s, n, m_fim); }
    QString texto() const
    {
        return QString(reinterpret_cast<const QChar *>(m_buffer.constData()),
            qsizetype(m_fim - m_buffer.constData()));
    }

private:
    QVarLengthArray<char16_t, 128> m_buffer;
    char16_t *m_fim;
};

// The most a figure takes: an int in decimal with its sign.
constexpr qsizetype MaiorFigura = 11;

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

using Peca = FormatoPreparado::Peca;

// A date or time as the pattern's pieces write it.
QString escrever(const Momento &momento, const QList<Peca> &pecas, const QString &padrao)
{
    qsizetype maximo = 0;
    for (const Peca &p : pecas)
        maximo += p.tipo == Peca::Tipo::Literal ? p.tamanho : MaiorFigura;
    Escrita r(maximo);
    for (const Peca &p : pecas) {
        switch (p.tipo) {
        case Peca::Tipo::Dia:
            doisDigitos(r, momento.dia);
            break;
        case Peca::Tipo::Mes:
            doisDigitos(r, momento.mes);
            break;
        case Peca::Tipo::Minuto:
            doisDigitos(r, momento.minuto);
            break;
        case Peca::Tipo::Ano:
            numero(r, momento.ano);
            break;
        case Peca::Tipo::AnoCurto:
            doisDigitos(r, momento.ano % 100);
            break;
        case Peca::Tipo::Hora:
            doisDigitos(r, momento.hora);
            break;
        case Peca::Tipo::Segundo:
            doisDigitos(r, momento.segundo);
            break;
        case Peca::Tipo::Literal:
            r.append(reinterpret_cast<const char16_t *>(padrao.constData() + p.inicio), p.tamanho);
            break;
        }
    }
    return r.texto();
}

bool padraoDeData(const QString &p)
{
    for (const QChar c : p) {
        if (QStringLiteral("dMmyHhNnSs").contains(c))
            return true;
    }
    return false;
}

// The general format's two patterns, read once.
const QString &padraoDia()
{
    static const QString p = QStringLiteral("dd/MM/yyyy");
    return p;
}

const QString &padraoDiaHora()
{
    static const QString p = QStringLiteral("dd/MM/yyyy HH:mm:ss");
    return p;
}

} // namespace

QString FormatoDados::data(const QDateTime &momento, const QString &padrao)
{
    return escrever(partes(momento), FormatoPreparado::pecas(padrao), padrao);
}

QString FormatoDados::geral(const QVariant &valor)
{
    if (valor.isNull() || !valor.isValid())
        return {};
    if (ehData(valor) || valor.typeId() == QMetaType::QString) {
        if (const Momento m = comoMomento(valor); m.valido()) {
            static const QList<Peca> dia = FormatoPreparado::pecas(padraoDia());
            static const QList<Peca> diaHora = FormatoPreparado::pecas(padraoDiaHora());
            return m.meiaNoite() ? escrever(m, dia, padraoDia())
                                 : escrever(m, diaHora, padraoDiaHora());
        }
    }
    if (valor.typeId() == QMetaType::Double || valor.typeId() == QMetaType::Float)
        return QLocale::c().toString(valor.toDouble(), 'g', 15);
    return valor.toString();
}

QString FormatoDados::aplicar(const QVariant &valor) const
{
    return FormatoPreparado(*this).aplicar(valor);
}

QList<FormatoPreparado::Peca> FormatoPreparado::pecas(const QString &padrao)
{
    QList<Peca> r;
    // "m" or "M" right after an hour (literals between them aside) is the
    // minutes, elsewhere the month.
    bool depoisDeHora = false;
    for (qsizetype i = 0; i < padrao.size();) {
        const QChar c = padrao.at(i);
        qsizetype n = 1;
        const QChar m = minuscula(c);
        while (i + n < padrao.size() && minuscula(padrao.at(i + n)) == m)
            ++n;
        Peca p { Peca::Tipo::Literal, i, n };
        if (c == QLatin1Char('d') && n >= 2)
            p.tipo = Peca::Tipo::Dia;
        else if (m == QLatin1Char('m') && !depoisDeHora)
            p.tipo = Peca::Tipo::Mes;
        else if (m == QLatin1Char('m') || m == QLatin1Char('n'))
            p.tipo = Peca::Tipo::Minuto;
        else if (m == QLatin1Char('y'))
            p.tipo = n >= 4 ? Peca::Tipo::Ano : Peca::Tipo::AnoCurto;
        else if (m == QLatin1Char('h'))
            p.tipo = Peca::Tipo::Hora;
        else if (m == QLatin1Char('s'))
            p.tipo = Peca::Tipo::Segundo;
        // Literals between an hour and its minutes keep it the last figure.
        if (p.tipo != Peca::Tipo::Literal)
            depoisDeHora = p.tipo == Peca::Tipo::Hora;
        r << p;
        i += n;
    }
    return r;
}

FormatoPreparado::FormatoPreparado(const FormatoDados &formato)
    : m_formato(formato)
{
    if (!formato.textoVerdadeiro.isEmpty() || !formato.textoFalso.isEmpty())
        m_tipo = Tipo::SimNao;
    else if (formato.formato.isEmpty())
        m_tipo = Tipo::Geral;
    else if (formato.formato == QLatin1String("0"))
        m_tipo = Tipo::Inteiro;
    else if (padraoDeData(formato.formato))
        m_tipo = Tipo::Data;
    else
        m_tipo = Tipo::Texto;
    if (m_tipo == Tipo::Data)
        m_pecas = pecas(formato.formato);
}

QString FormatoPreparado::aplicar(const QVariant &valor) const
{
    if (!valor.isValid() || valor.isNull())
        return m_formato.textoNulo;
    switch (m_tipo) {
    case Tipo::SimNao:
        return valor.toBool() ? m_formato.textoVerdadeiro : m_formato.textoFalso;
    case Tipo::Geral:
        return FormatoDados::geral(valor);
    case Tipo::Inteiro: {
        bool ok = false;
        const double n = valor.toDouble(&ok);
        return ok ? QString::number(qRound64(n)) : valor.toString();
    }
    case Tipo::Data:
        if (const Momento m = comoMomento(valor); m.valido())
            return escrever(m, m_pecas, m_formato.formato);
        break;
    case Tipo::Texto:
        break;
    }
    return valor.toString();
}

} // namespace platform::relatorio
