/*
 * Runs SQL whose values arrive as a flat list of type codes and values. ValoresDosParametros turns
 * each pair into a QVariant of the declared type, through converter or, for a null, tipoNulo. The
 * query and command functions call it first and reach the connection only when every pair fits, so
 * one bad value stops the whole statement. Failures of the binding and of the engine come back
 * through the same ErroBanco.
 */
#include "modDataBase.h"

#include "AnsiCodePage.h"

#include <QDateTime>

#include <limits>

using platform::database::Conexao;
using platform::database::ErroBanco;
using platform::database::Registros;

namespace modDataBase {

namespace {

// Every integer code ends as a 64-bit value once its range is checked: 255 passes for
// adUnsignedTinyInt, while 256 gives nullopt. A bool counts as 1 or 0; ok stays false for it,
// which is why the check below leaves bools out.
std::optional<QVariant> inteiroNaFaixa(const QVariant &v, qint64 minimo, qint64 maximo)
{
    bool ok = false;
    const qint64 n = v.typeId() == QMetaType::Bool ? (v.toBool() ? 1 : 0) : v.toLongLong(&ok);
    if (v.typeId() != QMetaType::Bool && !ok)
        return std::nullopt;
    if (n < minimo || n > maximo)
        return std::nullopt;
    return QVariant(n);
}

// The words true and false are taken in any letter case; other text must read as a whole number,
// where nonzero means true. So "2" gives true, while "abc" and an empty text give nullopt.
std::optional<QVariant> booleano(const QVariant &v)
{
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed();
        if (s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return QVariant(true);
        if (s.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            return QVariant(false);
    }
    bool ok = false;
    const qint64 n = v.toLongLong(&ok);
    if (v.typeId() == QMetaType::Bool)
        return QVariant(v.toBool());
    return ok ? std::optional<QVariant>(QVariant(n != 0)) : std::nullopt;
}

// Text has to match one of the formats completely, and they are tried in order. With slashes the
// month comes first: "03/04/2024" is 4 March. A value without a time gets midnight.
std::optional<QVariant> dataHora(const QVariant &v)
{
    if (v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate)
        return v.toDateTime().isValid() ? std::optional<QVariant>(v.toDateTime()) : std::nullopt;
    const QString s = v.toString().trimmed();
    for (const char *formato : { "yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss",
             "MM/dd/yyyy HH:mm:ss", "MM/dd/yyyy HH:mm", "MM/dd/yyyy", "yyyy-MM-dd" }) {
        const QDateTime dt = QDateTime::fromString(s, QString::fromLatin1(formato));
        if (dt.isValid())
            return QVariant(dt);
    }
    return std::nullopt;
}

// Text is read with a decimal point whatever the system's locale, so "1.5" fits and "1,5" gives
// nullopt.
std::optional<QVariant> real(const QVariant &v)
{
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? std::optional<QVariant>(QVariant(d)) : std::nullopt;
}

// The type of a NULL bound for a type code; empty for an unknown code.
std::optional<QMetaType::Type> tipoNulo(int tipo)
{
    switch (tipo) {
    case adBoolean:
        return QMetaType::Bool;
    case adDate:
    case adDBDate:
    case adDBTimeStamp:
        return QMetaType::QDateTime;
    case adDBTime:
        return QMetaType::QTime;
    case adBinary:
    case adVarBinary:
    case adLongVarBinary:
        return QMetaType::QByteArray;
    case adSingle:
    case adDouble:
    case adCurrency:
    case adDecimal:
    case adNumeric:
        return QMetaType::Double;
    case adChar:
    case adWChar:
    case adBSTR:
    case adVarChar:
    case adLongVarChar:
    case adVarWChar:
    case adLongVarWChar:
        return QMetaType::QString;
    case adTinyInt:
    case adUnsignedTinyInt:
    case adSmallInt:
    case adUnsignedSmallInt:
    case adInteger:
    case adUnsignedInt:
    case adBigInt:
        return QMetaType::LongLong;
    default:
        return std::nullopt;
    }
}

// Expects a value that is not null; ValoresDosParametros handles nulls before calling. An unknown
// code and a value that does not fit both give nullopt, and the caller reports them alike.
std::optional<QVariant> converter(int tipo, const QVariant &v)
{
    constexpr qint32 min32 = std::numeric_limits<qint32>::min();
    constexpr qint32 max32 = std::numeric_limits<qint32>::max();
    switch (tipo) {
    case adBoolean:
        return booleano(v);
    case adTinyInt:
        return inteiroNaFaixa(v, -128, 127);
    case adUnsignedTinyInt:
        return inteiroNaFaixa(v, 0, 255);
    case adSmallInt:
        return inteiroNaFaixa(v, -32768, 32767);
    case adUnsignedSmallInt:
        return inteiroNaFaixa(v, 0, 65535);
    case adInteger:
        return inteiroNaFaixa(v, min32, max32);
    case adUnsignedInt:
        return inteiroNaFaixa(v, 0, 4294967295LL);
    case adBigInt:
        // The range is that of qint64 itself, so only a value that does not read as a number is
        // refused.
        return inteiroNaFaixa(
            v, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max());
    case adSingle:
    case adDouble:
    case adCurrency:
    case adDecimal:
    case adNumeric:
        return real(v);
    case adDate:
    case adDBDate:
    case adDBTimeStamp:
        return dataHora(v);
    case adDBTime: {
        // Text needs its seconds: "08:30:00" fits, "08:30" is refused.
        const QTime t = v.typeId() == QMetaType::QTime
            ? v.toTime()
            : QTime::fromString(v.toString(), QStringLiteral("HH:mm:ss"));
        return t.isValid() ? std::optional<QVariant>(QVariant(t)) : std::nullopt;
    }
    case adChar:
    case adWChar:
    case adBSTR:
    case adVarChar:
    case adLongVarChar:
    case adVarWChar:
    case adLongVarWChar:
        return QVariant(v.toString());
    case adBinary:
    case adVarBinary:
    case adLongVarBinary:
        // A text holds bytes by its ANSI codes, as the older programs kept them.
        return QVariant(v.typeId() == QMetaType::QByteArray
                ? v.toByteArray()
                : platform::AnsiCodePage::fromUnicode(v.toString()));
    default:
        return std::nullopt;
    }
}

} // namespace

// Walks the list two entries at a time and stops at the first pair that fails, dropping the values
// converted so far. An empty list is valid and gives an empty result.
std::optional<QVariantList> ValoresDosParametros(const QVariantList &parametros, QString *erro)
{
    if (parametros.size() % 2 != 0) {
        if (erro)
            *erro = QStringLiteral("the parameter list is not made of (type, value) pairs");
        return std::nullopt;
    }
    QVariantList valores;
    for (qsizetype i = 0; i < parametros.size(); i += 2) {
        bool ok = false;
        const int tipo = parametros.at(i).toInt(&ok);
        const QVariant &v = parametros.at(i + 1);
        std::optional<QVariant> valor;
        // Nulls are settled before converter, which would turn a null text into an empty string.
        // The NULL keeps the declared type: adInteger gives a null LongLong. If the type code is
        // not a number, neither branch runs and valor stays empty, so the pair is refused below.
        if (ok && (!v.isValid() || v.isNull()))
            valor = tipoNulo(tipo) ? std::optional<QVariant>(QVariant(QMetaType(*tipoNulo(tipo))))
                                   : std::nullopt;
        else if (ok)
            valor = converter(tipo, v);
        if (!valor) {
            // Pairs are counted from 1: i = 4 is reported as parameter 3. Only the first 40
            // characters of the value are quoted, which keeps long texts out of the message.
            if (erro)
                *erro = QStringLiteral("parameter ") + QString::number(i / 2 + 1)
                    + QStringLiteral(": value \"") + v.toString().left(40)
                    + QStringLiteral("\" does not fit type ") + parametros.at(i).toString();
            return std::nullopt;
        }
        valores << *valor;
    }
    return valores;
}

// nullopt means that the statement never reached the connection. A query that the engine refused
// still gives a Registros, so callers must look at its error as well.
std::optional<Registros> AbrirConsultaParametrizada(
    Conexao &conexao, const QString &sql, const QVariantList &parametros, ErroBanco *erro)
{
    QString motivo;
    const auto valores = ValoresDosParametros(parametros, &motivo);
    if (!valores) {
        if (erro)
            *erro = ErroBanco::outro(motivo);
        return std::nullopt;
    }
    Registros r = conexao.consultar(sql, *valores);
    // Copied after a success too, so an error left in the caller's variable from an earlier call
    // does not survive.
    if (erro)
        *erro = r.erro();
    return r;
}

// Follows the same path as AbrirConsultaParametrizada, but false covers both a parameter that does
// not fit and a failure of the engine; erro tells them apart.
bool ExecutarComandoParametrizado(
    Conexao &conexao, const QString &sql, const QVariantList &parametros, ErroBanco *erro)
{
    QString motivo;
    const auto valores = ValoresDosParametros(parametros, &motivo);
    if (!valores) {
        if (erro)
            *erro = ErroBanco::outro(motivo);
        return false;
    }
    const auto r = conexao.executar(sql, *valores);
    if (erro)
        *erro = r.erro;
    return r.ok();
}

void FecharRecordset(std::optional<Registros> &registros)
{
    registros.reset();
}

} // namespace modDataBase
