#pragma once

// Another program on a test's SQLite file, as a site has them: the sqlite3
// shell, which the README's backup runs. And the POSIX locks this process
// holds on a file, as the kernel lists them: SQLite's locks are those.

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <sys/stat.h>

namespace teste {

// The locks of this process on the file, from /proc/locks; -1 when the file
// is not there.
inline int travasDoProcesso(const QString &arquivo)
{
    struct stat s
    {
    };
    if (::stat(QFile::encodeName(arquivo).constData(), &s) != 0)
        return -1;
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray pid = QByteArray::number(QCoreApplication::applicationPid());
    const QByteArray inode = ':' + QByteArray::number(quint64(s.st_ino));
    int n = 0;
    // "1: POSIX  ADVISORY  READ 4242 08:02:1234567 128 128"
    for (const QByteArray &linha : locks.readAll().split('\n')) {
        const QList<QByteArray> campos = linha.simplified().split(' ');
        if (campos.size() >= 6 && campos.at(1) == "POSIX" && campos.at(4) == pid
            && campos.at(5).endsWith(inode))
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
