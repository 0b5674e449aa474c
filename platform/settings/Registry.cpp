#include "Registry.h"

#include "FileLock.h"
#include "ProgramFolder.h"
#include "RegistryDocument.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>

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

std::optional<RegistryDocument> Registry::load(Outcome *status) const
{
    auto fail = [&](int code, const QString &why) -> std::optional<RegistryDocument> {
        if (status)
            *status = Outcome::failure(code, why);
        return std::nullopt;
    };
    QFile file(m_file);
    if (!file.exists())
        return RegistryDocument();
    if (!file.open(QIODevice::ReadOnly))
        return fail(EACCES, QStringLiteral("cannot read %1: %2").arg(m_file, file.errorString()));
    QString error;
    auto doc = RegistryDocument::parse(file.readAll(), &error);
    if (!doc)
        return fail(
            EILSEQ, QStringLiteral("the settings store %1 is damaged at %2").arg(m_file, error));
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
    auto doc = load(&status);
    if (!doc)
        return status; // never overwrite what could not be read
    const QByteArray before = doc->serialise();
    if (Outcome changed = change(*doc); !changed)
        return changed;
    const QByteArray after = doc->serialise();
    if (after == before && QFileInfo::exists(m_file))
        return Outcome::success();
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
