#include "FormatoDados.h"

#include <Registros.h>

#include <QDateTime>
#include <QLocale>

namespace platform::relatorio {

namespace {

QString doisDigitos(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

bool ehData(const QVariant &v)
{
    const int t = v.typeId();
    return t == QMetaType::QDateTime || t == QMetaType::QDate || t == QMetaType::QTime;
}

QDateTime comoDataHora(const QVariant &v)
{
    if (v.typeId() == QMetaType::QDate)
        return QDateTime(v.toDate(), QTime(0, 0));
    if (v.typeId() == QMetaType::QTime)
        return QDateTime(QDate(1899, 12, 30), v.toTime());
    return database::Registros::dataHoraDe(v);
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
    QString r;
    // "m" or "M" right after an hour (literals between them aside) is the
    // minutes, elsewhere the month.
    bool depoisDeHora = false;
    const QDate d = momento.date();
    const QTime t = momento.time();
    for (qsizetype i = 0; i < padrao.size();) {
        const QChar c = padrao.at(i);
        qsizetype n = 1;
        while (i + n < padrao.size() && padrao.at(i + n).toLower() == c.toLower())
            ++n;
        const QChar m = c.toLower();
        if (c == QLatin1Char('d') && n >= 2) {
            r += doisDigitos(d.day());
        } else if (m == QLatin1Char('m') && !depoisDeHora) {
            r += doisDigitos(d.month());
        } else if (m == QLatin1Char('m') || m == QLatin1Char('n')) {
            r += doisDigitos(t.minute());
        } else if (m == QLatin1Char('y')) {
            r += n >= 4 ? QString::number(d.year()) : doisDigitos(d.year() % 100);
        } else if (m == QLatin1Char('h')) {
            r += doisDigitos(t.hour());
            depoisDeHora = true;
        } else if (m == QLatin1Char('s')) {
            r += doisDigitos(t.second());
        } else {
            r += padrao.mid(i, n);
            i += n;
            continue;
        }
        if (m != QLatin1Char('h'))
            depoisDeHora = false;
        i += n;
    }
    return r;
}

QString FormatoDados::geral(const QVariant &valor)
{
    if (valor.isNull() || !valor.isValid())
        return {};
    const QDateTime dt = comoDataHora(valor);
    if ((ehData(valor) || valor.typeId() == QMetaType::QString) && dt.isValid()) {
        return dt.time() == QTime(0, 0) ? data(dt, QStringLiteral("dd/MM/yyyy"))
                                        : data(dt, QStringLiteral("dd/MM/yyyy HH:mm:ss"));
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
        const QDateTime dt = comoDataHora(valor);
        if (dt.isValid())
            return data(dt, formato);
    }
    return valor.toString();
}

} // namespace platform::relatorio
