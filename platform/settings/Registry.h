#pragma once

#include "Outcome.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace platform {

class RegistryDocument;

// The two scopes of the original registry that the programs use: the machine
// (HKEY_LOCAL_MACHINE) and the user who runs the program (HKEY_CURRENT_USER).
enum class RegistryScope { Machine, User };

// The settings store that stands for the Windows registry: keys named by
// paths in their Windows spelling ("Software\\Vestrel\\Portaris"), each with
// named text values. Key paths and value names compare without regard to
// case. A scope is one file (machine: PORTARIS_HOME/registry.ini, user:
// XDG_CONFIG_HOME/portaris/registry.ini). A read answers from the file as it
// is now: the parsed file is kept for the process and read again when its
// inode, size or times changed (a write by any program) or after a write of
// this process. Every write takes the store's lock file, reads the current
// content from the file itself, applies its change and replaces the file
// atomically, so programs that write at the same time lose nothing. Values
// are kept whole whatever their length.
class Registry
{
public:
    explicit Registry(RegistryScope scope);
    // A store in a file of the caller's choice (tools, tests).
    Registry(QString storeFile, RegistryScope scope);

    const QString &storeFile() const { return m_file; }
    RegistryScope scope() const { return m_scope; }

    // Reads. A missing file is an empty store. status (when given) tells a
    // store that cannot be read or parsed apart from a missing key or value.
    std::optional<QString> value(
        const QString &key, const QString &name, Outcome *status = nullptr) const;
    bool keyExists(const QString &key, Outcome *status = nullptr) const;
    QStringList valueNames(const QString &key, Outcome *status = nullptr) const;
    QStringList subKeys(const QString &key, Outcome *status = nullptr) const;

    // Writes; each one is atomic.
    Outcome createKey(const QString &key);
    Outcome setValue(const QString &key, const QString &name, const QString &value);
    Outcome deleteValue(const QString &key, const QString &name);
    // Like the system's key deletion: a key that still has subkeys is refused.
    Outcome deleteKey(const QString &key);
    // The key with every key below it.
    Outcome deleteTree(const QString &key);

private:
    // CacheOrFile answers from the parsed file kept for the process while the
    // file is unchanged; File always reads the file (a write, under the
    // lock).
    enum class Source { CacheOrFile, File };
    std::optional<RegistryDocument> load(
        Outcome *status, Source source = Source::CacheOrFile) const;
    // Runs change on the current content under the lock and stores the result
    // when change answers success.
    Outcome modify(const std::function<Outcome(RegistryDocument &)> &change);

    QString m_file;
    RegistryScope m_scope;
};

} // namespace platform
