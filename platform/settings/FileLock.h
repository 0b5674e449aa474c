#pragma once

#include "Outcome.h"

#include <QFileDevice>
#include <QString>

namespace platform {

// An exclusive lock between processes, held on a lock file beside the file it
// guards (flock). Programs that start together serialise their writes through
// it, so each write sees the previous one. The lock is released when the
// object goes out of scope, and by the system when a process dies.
class FileLock
{
public:
    explicit FileLock(QString lockFile, QFileDevice::Permissions permissionsIfNew);
    ~FileLock();
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;

    // Waits up to timeoutMs for the lock; a holder keeps it only for the time
    // of one write, so running out of time means something is wrong.
    Outcome acquire(int timeoutMs = 10000);

private:
    QString m_lockFile;
    QFileDevice::Permissions m_permissions;
    int m_fd = -1;
};

// Replaces a file's content all at once: the data goes to a temporary file in
// the same folder, reaches the disk, and is renamed over the file. A reader
// sees the old content or the new one, never a part. A new file gets the given
// permissions; an existing file keeps its own.
Outcome writeFileAtomically(
    const QString &path, const QByteArray &data, QFileDevice::Permissions permissionsIfNew);

// Creates a folder (and its parents) when missing; a new folder gets the
// given permissions (search bits included).
Outcome ensureFolder(const QString &folder, QFileDevice::Permissions permissionsIfNew);

} // namespace platform
