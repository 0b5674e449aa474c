/*
 * Works out the folders and files the programs use from environment variables, with a fixed or
 * derived fallback for each folder. The file functions build on the folder functions, and no
 * result is stored, so a changed variable takes effect at the next call. Apart from these lookups,
 * one function changes the umask of the whole process.
 */
#include "ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace platform::ProgramFolder {

namespace {

QString environmentPath(const char *name)
{
    const QString value = qEnvironmentVariable(name);
    if (value.isEmpty())
        return {};
    // A relative value is resolved against the current directory.
    return QDir::cleanPath(QDir(value).absolutePath());
}

} // namespace

QString path()
{
    const QString home = environmentPath("PORTARIS_HOME");
    return home.isEmpty() ? QString::fromLatin1(kDefaultHome) : home;
}

QString filePath(const QString &name)
{
    return QDir(path()).filePath(name);
}

QString systemFolder()
{
    const QString fromEnvironment = environmentPath("PORTARIS_SYSTEM_DIR");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    // Works before a QCoreApplication exists, unlike applicationDirPath().
    const QString executable = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    if (!executable.isEmpty())
        return QFileInfo(executable).absolutePath();
    return QCoreApplication::applicationDirPath();
}

QString userConfigFolder()
{
    // The XDG rule: a relative value is invalid and must be ignored.
    const QString xdg = qEnvironmentVariable("XDG_CONFIG_HOME");
    const QString base
        = QDir::isAbsolutePath(xdg) ? xdg : QDir::home().filePath(QStringLiteral(".config"));
    return QDir::cleanPath(QDir(base).filePath(QStringLiteral("portaris")));
}

QString machineStoreFile()
{
    return filePath(QString::fromLatin1(kStoreFileName));
}

QString userStoreFile()
{
    return QDir(userConfigFolder()).filePath(QString::fromLatin1(kStoreFileName));
}

void shareNewFilesWithGroup()
{
    // The umask can only be read by setting it, hence the two calls. A mask of 077 becomes 007,
    // and 022 becomes 002.
    const mode_t mask = ::umask(0);
    ::umask(mask & ~mode_t(S_IRWXG));
}

} // namespace platform::ProgramFolder
