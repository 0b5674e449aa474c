// A signal to every process of a PostgreSQL server the tests started: SIGSTOP
// is what a paused machine or a stalled disk looks like to its clients,
// SIGCONT lets it go on.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QString>

#include <csignal>
#include <sys/types.h>

namespace teste {

// The server under `pgdata` (its data folder at pgdata/data): the postmaster
// and every child; false when the server's processes are not found.
inline bool sinalizarServidor(const QString &pgdata, int sinal)
{
    QFile pid(pgdata + QStringLiteral("/data/postmaster.pid"));
    if (!pid.open(QIODevice::ReadOnly))
        return false;
    const qint64 mestre = pid.readLine().trimmed().toLongLong();
    if (mestre <= 0)
        return false;
    QList<qint64> processos { mestre };
    for (const QString &nome : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(nome));
        if (nome.toLongLong() <= 0 || !stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (name) state ppid ...": the name may hold blanks.
        const QByteArray linha = stat.readAll();
        const QList<QByteArray> campos = linha.mid(linha.lastIndexOf(')') + 2).split(' ');
        if (campos.size() > 1 && campos.at(1).toLongLong() == mestre)
            processos << nome.toLongLong();
    }
    bool todos = true;
    for (const qint64 p : processos)
        todos = ::kill(pid_t(p), sinal) == 0 && todos;
    return todos;
}

} // namespace teste
