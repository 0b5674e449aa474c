#pragma once

// Another program on a test's SQLite file, as a site has them: the sqlite3
// shell, which the README's backup runs. And the POSIX locks this process
// holds on a file, as the kernel lists them: SQLite's locks are those.

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <sys/stat.h>

namespace teste {

// The POSIX locks this process holds on the file; -1 when the file is not
// there. Read from the process's own descriptors of the file
// (/proc/self/fdinfo), each list read whole under the kernel's lock of the
// file: /proc/locks lists every lock of the machine over several reads, and
// while other programs take and drop theirs a line of this process's can be
// skipped or listed twice.
inline int travasDoProcesso(const QString &arquivo)
{
    struct stat s
    {
    };
    if (::stat(QFile::encodeName(arquivo).constData(), &s) != 0)
        return -1;
    const QDir descritores(QStringLiteral("/proc/self/fd"));
    int n = 0;
    for (const QString &fd : descritores.entryList(QDir::Files | QDir::System)) {
        struct stat d
        {
        };
        if (::stat(QFile::encodeName(descritores.filePath(fd)).constData(), &d) != 0
            || d.st_dev != s.st_dev || d.st_ino != s.st_ino)
            continue;
        QFile info(QStringLiteral("/proc/self/fdinfo/") + fd);
        if (!info.open(QIODevice::ReadOnly))
            return -1;
        // "lock:\t1: POSIX  ADVISORY  READ 4242 fe:00:1234567 128 128"
        for (const QByteArray &linha : info.readAll().split('\n'))
            if (linha.startsWith("lock:") && linha.contains(" POSIX "))
                ++n;
    }
    return n;
}

// The sqlite3 shell run on the file with the statements given, to its end.
// False when it could not run or said an error; saida gets what it printed.
inline bool sqlite3(const QString &arquivo, const QString &sql, QByteArray *saida = nullptr)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("sqlite3"), { QStringLiteral("-bail"), arquivo, sql });
    if (!p.waitForStarted(-1) || !p.waitForFinished(-1))
        return false;
    const QByteArray texto = p.readAll();
    if (saida)
        *saida = texto;
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

} // namespace teste
