#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace platform {

// The content of one scope of the settings store, as kept in its file: keys in
// the order they were created, each with its text values in the order they
// were first written. Key paths and value names compare without regard to case
// and keep the spelling they were created with.
//
// File layout (UTF-8, INI-like, so that an installer can read it):
//   [Software\Vestrel\Portaris]
//   DB Path=4F1C...
//   Idioma=%20
// A value line is name=value. Characters that would break the layout are
// written as %XX: "%" itself, control characters (line breaks, NUL), "=" in
// names, "]" in key paths, and blanks at either end of a name or value. The
// value without a name (a key's default value) is written as "@".
class RegistryDocument
{
public:
    struct Key
    {
        QString path;
        QList<std::pair<QString, QString>> values;
    };

    static std::optional<RegistryDocument> parse(const QByteArray &data, QString *error);
    QByteArray serialise() const;

    // "a\\b\\\\c\\" becomes "a\\b\\c"; empty when no component remains.
    static QString normalisePath(const QString &path);

    const Key *find(const QString &path) const;
    bool exists(const QString &path) const; // itself or as a parent of a key
    bool hasSubKeys(const QString &path) const;
    QStringList subKeys(const QString &path) const; // direct children, by name

    std::optional<QString> value(const QString &path, const QString &name) const;
    void createKey(const QString &path);
    void setValue(const QString &path, const QString &name, const QString &value);
    bool removeValue(const QString &path, const QString &name);
    // Removes the key and, with tree, every key below it; answers how many went.
    int removeKey(const QString &path, bool tree);

private:
    Key *findKey(const QString &path);
    QList<Key> m_keys;
};

} // namespace platform
