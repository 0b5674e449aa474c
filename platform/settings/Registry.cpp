#include "Registry.h"

#include "FileLock.h"
#include "ProgramFolder.h"
#include "RegistryDocument.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <cerrno>
#include <ctime>
#include <mutex>
#include <sys/stat.h>

namespace platform {

namespace {

// The machine store is shared by the operators of a station (group portaris);
// the user store holds one user's values only.
QFileDevice::Permissions filePermissions(RegistryScope scope)
{
    QFileDevice::Permissions p = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    if (scope == RegistryScope::Machine)
        p |= QFileDevice::ReadGroup | QFileDevice::WriteGroup;
    return p;
}

QFileDevice::Permissions folderPermissions(RegistryScope scope)
{
    QFileDevice::Permissions p = filePermissions(scope) | QFileDevice::ExeOwner;
    if (scope == RegistryScope::Machine)
        p |= QFileDevice::ExeGroup;
    return p;
}

// What tells one content of a store file from another without reading it:
// the file (device and inode: every write of the store replaces the file
// through a rename, so a write by any program gives a new inode), its size
// and its modification and change times.
struct StoreStamp
{
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified {};
    timespec changed {};
    // When the file was read: see StoreCache::trusted.
    timespec read {};

    static std::optional<StoreStamp> of(const struct stat &st)
    {
        StoreStamp s;
        s.device = st.st_dev;
        s.inode = st.st_ino;
        s.size = st.st_size;
        s.modified = st.st_mtim;
        s.changed = st.st_ctim;
        ::clock_gettime(CLOCK_REALTIME, &s.read);
        return s;
    }
    static std::optional<StoreStamp> ofOpenFile(int fd)
    {
        struct stat st
        {
        };
        return fd >= 0 && ::fstat(fd, &st) == 0 ? of(st) : std::nullopt;
    }
    static std::optional<StoreStamp> ofPath(const QString &path)
    {
        struct stat st
        {
        };
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? of(st) : std::nullopt;
    }
    bool sameFile(const StoreStamp &o) const
    {
        return device == o.device && inode == o.inode && size == o.size
            && modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec
            && changed.tv_sec == o.changed.tv_sec && changed.tv_nsec == o.changed.tv_nsec;
    }
};

qint64 nanoseconds(const timespec &t)
{
    return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// The parsed store files of this process. A program reads its settings many
// times during a run (the updater some sixteen times), each read once
// opening and parsing the whole file; a file whose stamp has not changed
// since it was read is answered from here.
class StoreCache
{
public:
    std::optional<RegistryDocument> find(const QString &file)
    {
        std::lock_guard lock(m_mutex);
        const auto kept = m_files.constFind(file);
        if (kept == m_files.cend() || !trusted(kept->stamp))
            return std::nullopt;
        const auto now = StoreStamp::ofPath(file);
        if (!now || !now->sameFile(kept->stamp))
            return std::nullopt;
        return kept->doc;
    }
    void keep(const QString &file, const StoreStamp &stamp, const RegistryDocument &doc)
    {
        std::lock_guard lock(m_mutex);
        m_files.insert(file, { stamp, doc });
    }
    void forget(const QString &file)
    {
        std::lock_guard lock(m_mutex);
        m_files.remove(file);
    }

private:
    // A program that rewrites the file in place within the file system's
    // clock tick may leave inode, size and modification time as they were.
    // A file modified that shortly before it was read is therefore read
    // again until its time is older than the tick (as version control tools
    // treat a file modified in the second they looked at it); a later write
    // gives it a later time.
    static constexpr qint64 kClockTickNs = 50'000'000;
    static bool trusted(const StoreStamp &s)
    {
        return nanoseconds(s.read) - nanoseconds(s.modified) > kClockTickNs;
    }

    struct Kept
    {
        StoreStamp stamp;
        RegistryDocument doc;
    };
    std::mutex m_mutex;
    QHash<QString, Kept> m_files;
};

StoreCache &storeCache()
{
    static StoreCache cache;
    return cache;
}

Outcome missingKey(const QString &key)
{
    return Outcome::failure(ENOENT, QStringLiteral("the key %1 does not exist").arg(key));
}

} // namespace

Registry::Registry(RegistryScope scope)
    : Registry(scope == RegistryScope::Machine ? ProgramFolder::machineStoreFile()
                                               : ProgramFolder::userStoreFile(),
        scope)
{ }

Registry::Registry(QString storeFile, RegistryScope scope)
    : m_file(std::move(storeFile))
    , m_scope(scope)
{ }

std::optional<RegistryDocument> Registry::load(Outcome *status, Source source) const
{
    auto fail = [&](int code, const QString &why) -> std::optional<RegistryDocument> {
        if (status)
            *status = Outcome::failure(code, why);
        return std::nullopt;
    };
    if (source == Source::CacheOrFile) {
        if (auto guardado = storeCache().find(m_file))
            return guardado;
    }
    QFile file(m_file);
    if (!file.exists()) {
        storeCache().forget(m_file);
        return RegistryDocument();
    }
    if (!file.open(QIODevice::ReadOnly))
        return fail(EACCES, QStringLiteral("cannot read %1: %2").arg(m_file, file.errorString()));
    // The stamp of the very file read, taken before reading it: a write
    // that lands meanwhile changes the stamp, and is read next time.
    const auto stamp = StoreStamp::ofOpenFile(file.handle());
    QString error;
    auto doc = RegistryDocument::parse(file.readAll(), &error);
    if (!doc)
        return fail(
            EILSEQ, QStringLiteral("the settings store %1 is damaged at %2").arg(m_file, error));
    if (stamp)
        storeCache().keep(m_file, *stamp, *doc);
    return doc;
}

std::optional<QString> Registry::value(
    const QString &key, const QString &name, Outcome *status) const
{
    const auto doc = load(status);
    return doc ? doc->value(key, name) : std::nullopt;
}

bool Registry::keyExists(const QString &key, Outcome *status) const
{
    const auto doc = load(status);
    return doc && doc->exists(key);
}

QStringList Registry::valueNames(const QString &key, Outcome *status) const
{
    QStringList names;
    const auto doc = load(status);
    if (const RegistryDocument::Key *found = doc ? doc->find(key) : nullptr) {
        for (const auto &entry : found->values)
            names.append(entry.first);
    }
    return names;
}

QStringList Registry::subKeys(const QString &key, Outcome *status) const
{
    const auto doc = load(status);
    return doc ? doc->subKeys(key) : QStringList();
}

Outcome Registry::modify(const std::function<Outcome(RegistryDocument &)> &change)
{
    const QString folder = QFileInfo(m_file).absolutePath();
    if (Outcome made = ensureFolder(folder, folderPermissions(m_scope)); !made)
        return made;
    FileLock lock(m_file + QStringLiteral(".lock"), filePermissions(m_scope));
    if (Outcome locked = lock.acquire(); !locked)
        return locked;
    Outcome status;
    auto doc = load(&status, Source::File);
    if (!doc)
        return status; // never overwrite what could not be read
    const QByteArray before = doc->serialise();
    if (Outcome changed = change(*doc); !changed)
        return changed;
    const QByteArray after = doc->serialise();
    if (after == before && QFileInfo::exists(m_file))
        return Outcome::success();
    // The next read takes the file as written, not what the cache held.
    storeCache().forget(m_file);
    return writeFileAtomically(m_file, after, filePermissions(m_scope));
}

Outcome Registry::createKey(const QString &key)
{
    if (RegistryDocument::normalisePath(key).isEmpty())
        return Outcome::failure(EINVAL, QStringLiteral("a key needs a name"));
    return modify([&key](RegistryDocument &doc) {
        doc.createKey(key);
        return Outcome::success();
    });
}

Outcome Registry::setValue(const QString &key, const QString &name, const QString &value)
{
    if (RegistryDocument::normalisePath(key).isEmpty())
        return Outcome::failure(EINVAL, QStringLiteral("a value needs a key"));
    return modify([&](RegistryDocument &doc) {
        doc.setValue(key, name, value);
        return Outcome::success();
    });
}

Outcome Registry::deleteValue(const QString &key, const QString &name)
{
    return modify([&](RegistryDocument &doc) {
        if (!doc.removeValue(key, name))
            return Outcome::failure(
                ENOENT, QStringLiteral("the value %1 of %2 does not exist").arg(name, key));
        return Outcome::success();
    });
}

Outcome Registry::deleteKey(const QString &key)
{
    if (RegistryDocument::normalisePath(key).isEmpty())
        return Outcome::failure(EINVAL, QStringLiteral("a key needs a name"));
    return modify([&key](RegistryDocument &doc) {
        if (!doc.exists(key))
            return missingKey(key);
        if (doc.hasSubKeys(key))
            return Outcome::failure(
                EACCES, QStringLiteral("the key %1 still has subkeys").arg(key));
        doc.removeKey(key, false);
        return Outcome::success();
    });
}

Outcome Registry::deleteTree(const QString &key)
{
    if (RegistryDocument::normalisePath(key).isEmpty())
        return Outcome::failure(EINVAL, QStringLiteral("a key needs a name"));
    return modify([&key](RegistryDocument &doc) {
        if (!doc.exists(key))
            return missingKey(key);
        doc.removeKey(key, true);
        return Outcome::success();
    });
}

} // namespace platform
