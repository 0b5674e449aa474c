/*
 * Carries statements, values and results between Qt's types and libpq. Going out, textoPostgreSQL
 * numbers the markers and ParametrosPostgreSQL lays the values out as the parallel arrays libpq
 * expects, whose pointers lead into one text buffer or to the caller's own bytes. Coming back,
 * tipoColunaPostgreSQL turns a column's server type into a Qt type, and that type tells
 * valorColunaPostgreSQL how to convert each cell's text.
 */
#include "ValoresPostgreSQL.h"

#include "Dialeto.h"
#include "Registros.h"
#include "TextoUtf8.h"

#include <QDateTime>

#include <libpq-fe.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace platform::database {

namespace {

// The server's type numbers (pg_type.oid) the driver converts from their text.
constexpr Oid TipoBool = 16;
constexpr Oid TipoBytea = 17;
constexpr Oid TipoInt8 = 20;
constexpr Oid TipoInt2 = 21;
constexpr Oid TipoInt4 = 23;
constexpr Oid TipoRegproc = 24;
constexpr Oid TipoOid = 26;
constexpr Oid TipoXid = 28;
constexpr Oid TipoCid = 29;
constexpr Oid TipoFloat4 = 700;
constexpr Oid TipoFloat8 = 701;
constexpr Oid TipoAbstime = 702;
constexpr Oid TipoReltime = 703;
constexpr Oid TipoDate = 1082;
constexpr Oid TipoTime = 1083;
constexpr Oid TipoTimestamp = 1114;
constexpr Oid TipoTimestamptz = 1184;
constexpr Oid TipoTimetz = 1266;
constexpr Oid TipoNumeric = 1700;

QVariant realDoTexto(const char *texto, int tamanho)
{
    bool ok = false;
    const double v = QByteArray::fromRawData(texto, tamanho).toDouble(&ok);
    if (ok)
        return v;
    const QByteArrayView t(texto, tamanho);
    if (t.compare("NaN", Qt::CaseInsensitive) == 0)
        return std::numeric_limits<double>::quiet_NaN();
    if (t.compare("Infinity", Qt::CaseInsensitive) == 0)
        return std::numeric_limits<double>::infinity();
    if (t.compare("-Infinity", Qt::CaseInsensitive) == 0)
        return -std::numeric_limits<double>::infinity();
    return QVariant(QMetaType(QMetaType::Double));
}

QVariant dataHoraDoTexto(const char *texto, int tamanho)
{
    QString t = QString::fromLatin1(texto, tamanho);
    // The session's ISO style without fractions or zone is the stored form,
    // read field by field; anything else as the driver reads it.
    if (tamanho == 19)
        return Registros::dataHoraDe(t);
    // A zone of hours alone is completed for Qt's ISO reading: "2024-01-31 10:20:30.5-03" has its
    // sign third from the end and gets ":00" added, while "+05:30" has a colon there and stays as
    // it is. The size test keeps the dash of a bare "2024-01-31" from being taken for a zone's
    // sign.
    if (t.size() > 10 && (t.at(t.size() - 3) == u'+' || t.at(t.size() - 3) == u'-'))
        t += QStringLiteral(":00");
    return QDateTime::fromString(t, Qt::ISODate).toLocalTime();
}

} // namespace

// Copies the statement character by character, changing just the markers outside quotes: "a = ?
// AND b = '?' AND c = ?" becomes "a = $1 AND b = '?' AND c = $2" and counts 2.
QByteArray textoPostgreSQL(const QString &sql, int *marcadores, bool *varios)
{
    QString r;
    r.reserve(sql.size() + 16);
    // The quote character that is open, or null outside quotes. A doubled quote inside a text
    // closes it and opens it again at once, so what follows still counts as quoted.
    QChar aspas;
    int n = 0;
    bool fimDeComando = false;
    bool outro = false;
    for (const QChar c : sql) {
        // Tested before the quotes, so that a second statement beginning with a quote counts too.
        // "SELECT 1; " leaves outro false; "SELECT 1; SELECT 2" sets it at the second S.
        if (fimDeComando && !c.isSpace() && c != u';')
            outro = true;
        if (!aspas.isNull()) {
            if (c == aspas)
                aspas = QChar();
        } else if (c == u'\'' || c == u'"') {
            aspas = c;
        } else if (c == u'?') {
            r += u'$' + QString::number(++n);
            continue;
        } else if (c == u';') {
            fimDeComando = true;
        }
        r += c;
    }
    if (marcadores)
        *marcadores = n;
    if (varios)
        *varios = outro;
    return r.toUtf8();
}

QMetaType::Type tipoColunaPostgreSQL(unsigned int oid)
{
    switch (oid) {
    case TipoBool:
        return QMetaType::Bool;
    case TipoInt8:
        return QMetaType::LongLong;
    case TipoInt2:
    case TipoInt4:
    case TipoOid:
    case TipoRegproc:
    case TipoXid:
    case TipoCid:
        return QMetaType::Int;
    case TipoNumeric:
    case TipoFloat4:
    case TipoFloat8:
        return QMetaType::Double;
    case TipoAbstime:
    case TipoReltime:
    case TipoDate:
        return QMetaType::QDate;
    case TipoTime:
    case TipoTimetz:
        return QMetaType::QTime;
    case TipoTimestamp:
    case TipoTimestamptz:
        return QMetaType::QDateTime;
    case TipoBytea:
        return QMetaType::QByteArray;
    default:
        return QMetaType::QString;
    }
}

QVariant valorColunaPostgreSQL(const pg_result *r, int l, int c, QMetaType::Type tipo)
{
    // Asked first because PQgetvalue gives an empty string for a NULL, which would look like an
    // empty text.
    if (PQgetisnull(r, l, c))
        return QVariant(QMetaType(tipo));
    const char *texto = PQgetvalue(r, l, c);
    const int tamanho = PQgetlength(r, l, c);
    switch (tipo) {
    case QMetaType::Bool:
        return texto[0] == 't';
    case QMetaType::Int:
        return int(std::strtol(texto, nullptr, 10));
    case QMetaType::LongLong:
        // The driver's own way: unsigned unless negative.
        if (texto[0] == '-')
            return qlonglong(std::strtoll(texto, nullptr, 10));
        // So 5 comes back as qulonglong and -5 as qlonglong: a caller that looks at typeId must
        // expect both.
        return qulonglong(std::strtoull(texto, nullptr, 10));
    case QMetaType::Double:
        return realDoTexto(texto, tamanho);
    case QMetaType::QDate:
        return QDate::fromString(QString::fromLatin1(texto, tamanho), Qt::ISODate);
    case QMetaType::QTime:
        return QTime::fromString(QString::fromLatin1(texto, tamanho), Qt::ISODate);
    case QMetaType::QDateTime:
        return dataHoraDoTexto(texto, tamanho);
    case QMetaType::QByteArray: {
        // PQunescapeBytea undoes the server's text form into memory it allocates; b takes its own
        // copy before that memory goes back through PQfreemem.
        size_t n = 0;
        unsigned char *bytes = PQunescapeBytea(reinterpret_cast<const unsigned char *>(texto), &n);
        QByteArray b(reinterpret_cast<const char *>(bytes), qsizetype(n));
        PQfreemem(bytes);
        return b;
    }
    default:
        return QString::fromUtf8(texto, tamanho);
    }
}

ParametrosPostgreSQL::ParametrosPostgreSQL(const QVariantList &valores)
{
    static const Dialeto dialeto(Motor::PostgreSQL);
    const qsizetype n = valores.size();
    ponteiros.resize(n);
    tamanhos.resize(n);
    formatos.resize(n);
    tipos.resize(n);
    // Where each value's text starts in m_textos (-1: NULL, -2: the
    // caller's own bytes, already in ponteiros), all of them in one buffer.
    QVarLengthArray<qsizetype, 16> inicios(n);
    m_textos.reserve(256);
    // Appends a text and notes its offset rather than its address. The closing zero is needed
    // because libpq reads a text parameter up to it and ignores the length: the values 5 and "ab"
    // take 5 bytes in the buffer, with offsets 0 and 2.
    const auto texto = [&](qsizetype i, QByteArrayView t) {
        inicios[i] = m_textos.size();
        tamanhos[i] = int(t.size());
        m_textos.append(t);
        m_textos.append('\0');
    };
    const auto proprios = [&](qsizetype i, const QByteArray &b) {
        inicios[i] = -2;
        ponteiros[i] = b.constData();
        tamanhos[i] = int(b.size());
    };
    for (qsizetype i = 0; i < n; ++i) {
        // Each entry begins as a text-format NULL whose type the server infers, so a continue
        // below leaves a complete parameter.
        inicios[i] = -1;
        formatos[i] = 0;
        tipos[i] = 0;
        tamanhos[i] = 0;
        const QVariant &dado = valores.at(i);
        if (ligadoComoNulo(dado))
            continue;
        if (dado.typeId() == qMetaTypeId<TextoUtf8>()) {
            proprios(i, static_cast<const TextoUtf8 *>(dado.constData())->bytes);
            continue;
        }
        // Dates, days and times in the stored form, an invalid one as NULL.
        const bool deData = dado.typeId() == QMetaType::QDateTime
            || dado.typeId() == QMetaType::QDate || dado.typeId() == QMetaType::QTime;
        const QVariant convertido = deData ? dialeto.valorParaBanco(dado) : QVariant();
        const QVariant &v = deData ? convertido : dado;
        if (ligadoComoNulo(v))
            continue;
        char numero[32];
        switch (v.typeId()) {
        case QMetaType::Bool:
            texto(i, v.toBool() ? "1" : "0");
            break;
        case QMetaType::Int:
        case QMetaType::Short:
        case QMetaType::LongLong: {
            const auto fim = std::to_chars(numero, numero + sizeof numero, v.toLongLong()).ptr;
            texto(i, QByteArrayView(numero, fim - numero));
            break;
        }
        case QMetaType::UInt:
        case QMetaType::UShort:
        case QMetaType::ULongLong: {
            const auto fim = std::to_chars(numero, numero + sizeof numero, v.toULongLong()).ptr;
            texto(i, QByteArrayView(numero, fim - numero));
            break;
        }
        case QMetaType::Double:
        case QMetaType::Float: {
            const double d = v.toDouble();
            // Seventeen significant digits bring a double back to the same value: 0.1 goes as
            // 0.10000000000000001. NaN and the infinities take the names the server knows.
            texto(i,
                std::isnan(d) ? QByteArrayLiteral("NaN")
                    : std::isinf(d)
                    ? (d > 0 ? QByteArrayLiteral("Infinity") : QByteArrayLiteral("-Infinity"))
                    : QByteArray::number(d, 'g', 17));
            break;
        }
        case QMetaType::QByteArray:
            proprios(i, *static_cast<const QByteArray *>(v.constData()));
            // Format 1 marks binary: libpq then goes by the length, so the bytes may hold zeros
            // and need no escaping.
            formatos[i] = 1;
            tipos[i] = TipoBytea;
            break;
        case QMetaType::QString:
            texto(i, static_cast<const QString *>(v.constData())->toUtf8());
            break;
        default:
            texto(i, v.toString().toUtf8());
            break;
        }
    }
    // Placed once the buffer holds them all: it moves while it grows.
    for (qsizetype i = 0; i < n; ++i) {
        if (inicios[i] >= 0)
            ponteiros[i] = m_textos.constData() + inicios[i];
        else if (inicios[i] == -1)
            ponteiros[i] = nullptr;
    }
}

} // namespace platform::database
