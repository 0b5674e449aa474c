#include "FileLock.h"

#include <EscritaInteira.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

mode_t toMode(QFileDevice::Permissions p)
{
    mode_t mode = 0;
    if (p & QFileDevice::ReadOwner)
        mode |= S_IRUSR;
    if (p & QFileDevice::WriteOwner)
        mode |= S_IWUSR;
    if (p & QFileDevice::ReadGroup)
        mode |= S_IRGRP;
    if (p & QFileDevice::WriteGroup)
        mode |= S_IWGRP;
    if (p & QFileDevice::ReadOther)
        mode |= S_IROTH;
    if (p & QFileDevice::WriteOther)
        mode |= S_IWOTH;
    return mode;
}

QString systemError(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

// The rename that replaced a file is durable only once its folder is on disk.
Outcome syncFolder(const QString &folder)
{
    const int fd
        = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        const int code = errno;
        return Outcome::failure(
            code, QStringLiteral("cannot open the folder %1: %2").arg(folder, systemError(code)));
    }
    const int synced = ::fsync(fd);
    const int code = errno;
    ::close(fd);
    if (synced != 0)
        return Outcome::failure(code,
            QStringLiteral("cannot write the folder %1 to disk: %2")
                .arg(folder, systemError(code)));
    return Outcome::success();
}

} // namespace

FileLock::FileLock(QString lockFile, QFileDevice::Permissions permissionsIfNew)
    : m_lockFile(std::move(lockFile))
    , m_permissions(permissionsIfNew)
{ }

FileLock::~FileLock()
{
    if (m_fd >= 0) {
        ::flock(m_fd, LOCK_UN);
        ::close(m_fd);
    }
}

Outcome FileLock::acquire(int timeoutMs)
{
    const QByteArray name = QFile::encodeName(m_lockFile);
    // The umask must not narrow a new lock file: the operators of a station
    // share the machine store, and each of them must be able to open its lock
    // for writing.
    m_fd = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, toMode(m_permissions));
    if (m_fd >= 0) {
        if (::fchmod(m_fd, toMode(m_permissions)) != 0) {
            const int code = errno;
            return Outcome::failure(code,
                QStringLiteral("cannot set the permissions of %1: %2")
                    .arg(m_lockFile, systemError(code)));
        }
    } else if (errno == EEXIST) {
        m_fd = ::open(name.constData(), O_RDWR | O_CLOEXEC);
    }
    if (m_fd < 0) {
        const int code = errno;
        return Outcome::failure(code,
            QStringLiteral("cannot open the lock file %1: %2").arg(m_lockFile, systemError(code)));
    }
    QDeadlineTimer deadline(timeoutMs);
    while (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
        const int code = errno;
        if (code != EWOULDBLOCK && code != EINTR)
            return Outcome::failure(
                code, QStringLiteral("cannot lock %1: %2").arg(m_lockFile, systemError(code)));
        if (deadline.hasExpired())
            return Outcome::failure(
                code, QStringLiteral("%1 stayed locked by another program").arg(m_lockFile));
        QThread::msleep(2);
    }
    return Outcome::success();
}

Outcome writeFileAtomically(
    const QString &path, const QByteArray &data, QFileDevice::Permissions permissionsIfNew)
{
    const bool existed = QFileInfo::exists(path);
    if (const auto failed = EscritaInteira::gravarArquivo(path, data)) {
        if (failed->passo == EscritaInteira::FalhaArquivo::Passo::Confirmar)
            return Outcome::failure(
                EIO, QStringLiteral("cannot replace %1: %2").arg(path, failed->motivo));
        return Outcome::failure(failed->erro ? failed->erro : EIO,
            QStringLiteral("cannot write %1: %2").arg(path, failed->motivo));
    }
    if (!existed && !QFile::setPermissions(path, permissionsIfNew))
        return Outcome::failure(
            EPERM, QStringLiteral("cannot set the permissions of %1").arg(path));
    return syncFolder(QFileInfo(path).absolutePath());
}

Outcome ensureFolder(const QString &folder, QFileDevice::Permissions permissionsIfNew)
{
    const QFileInfo info(folder);
    if (info.isDir())
        return Outcome::success();
    if (info.exists())
        return Outcome::failure(ENOTDIR, QStringLiteral("%1 is not a folder").arg(folder));
    if (!QDir().mkpath(folder))
        return Outcome::failure(EACCES, QStringLiteral("cannot create the folder %1").arg(folder));
    QFile::setPermissions(folder, permissionsIfNew);
    return Outcome::success();
}

} // namespace platform
