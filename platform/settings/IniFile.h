#pragma once

#include "Outcome.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace platform {

// A settings file in the INI layout with the reading rules of the Windows
// profile functions, which the sites' files were written for:
// - sections and keys compare without regard to case; the first section and
//   the first key of a name found in the file count;
// - blanks around keys and values are dropped, and one pair of matching
//   quotes (single or double) around a value is removed;
// - lines starting with ";" are comments; lines before the first section and
//   lines without "=" hold no value.
// The file is read anew at every call. It is read as UTF-8, or as
// Windows-1252 when it is not valid UTF-8 (files copied from older sites);
// writes keep the encoding, line ends, comments and order of the file.
class IniFile
{
public:
    explicit IniFile(QString path);

    const QString &path() const { return m_path; }

    // The value, or nullopt when the file, section or key is missing.
    std::optional<QString> value(const QString &section, const QString &key) const;

    // The profile-string read: the value or the default (without its trailing
    // blanks), cut to bufferSize - 1 characters as a buffer of that size
    // holds; bufferSize 0 means no cut.
    QString readString(const QString &section, const QString &key, const QString &defaultValue,
        int bufferSize = 0) const;

    QStringList sections() const;
    QStringList keys(const QString &section) const;

    // Sets a key, adding it at the end of its section, and the section at the
    // end of the file when missing. Atomic; serialised between processes.
    Outcome writeString(const QString &section, const QString &key, const QString &value);
    Outcome removeKey(const QString &section, const QString &key);
    Outcome removeSection(const QString &section);

private:
    QString m_path;
};

} // namespace platform
