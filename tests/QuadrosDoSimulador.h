#pragma once

// The frames a simulated terminal received, read from the simulator's
// control answer to "log N": "OK kind:code:...:moment kind:code:...".

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>

namespace teste {

// One frame: its kind ("command", "request", "ticket-answer", ...), its code
// and when it came.
struct QuadroRecebido
{
    QString tipo;
    int codigo = -1;
    QDateTime momento;
};

// The frames of `respostaLog` after the first `desde` of the `total` the
// terminal received, oldest first. The log keeps only the newest frames, so
// the ones wanted are counted from its end.
inline QList<QuadroRecebido> quadrosDoLog(const QString &respostaLog, qint64 total, qint64 desde)
{
    const QStringList log = respostaLog.split(QLatin1Char(' '), Qt::SkipEmptyParts).mid(1);
    QList<QuadroRecebido> quadros;
    for (qsizetype i = std::max<qsizetype>(0, log.size() - (total - desde)); i < log.size(); ++i) {
        const QStringList campos = log[i].split(QLatin1Char(':'));
        if (campos.size() < 5)
            continue;
        quadros.append({ campos[0], campos[1].toInt(),
            QDateTime::fromString(campos.mid(4).join(QLatin1Char(':')), Qt::ISODateWithMs) });
    }
    return quadros;
}

} // namespace teste
