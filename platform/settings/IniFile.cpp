#include "IniFile.h"

#include "AnsiCodePage.h"
#include "FileLock.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <cerrno>
#include <functional>

namespace platform {

namespace {

struct Line
{
    enum Kind { Other, Section, Entry };
    QString text;
    Kind kind = Other;
    QString name; // section or key name
    QString value; // entry value, as the profile functions read it
};

struct Content
{
    QList<Line> lines;
    bool ansi = false;
    bool finalBreak = true;
    QString lineEnd = QStringLiteral("\n");
};

bool same(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString unquote(const QString &value)
{
    if (value.size() >= 2) {
        const QChar first = value.front();
        if ((first == QLatin1Char('"') || first == QLatin1Char('\'')) && value.back() == first)
            return value.mid(1, value.size() - 2);
    }
    return value;
}

Line classify(const QString &text)
{
    Line line { text, Line::Other, {}, {} };
    const QString t = text.trimmed();
    if (t.startsWith(QLatin1Char('['))) {
        const qsizetype close = t.indexOf(QLatin1Char(']'));
        line.kind = Line::Section;
        line.name = (close < 0 ? t.mid(1) : t.mid(1, close - 1)).trimmed();
    } else if (!t.startsWith(QLatin1Char(';'))) {
        const qsizetype eq = t.indexOf(QLatin1Char('='));
        if (eq > 0) {
            line.kind = Line::Entry;
            line.name = t.left(eq).trimmed();
            line.value = unquote(t.mid(eq + 1).trimmed());
        }
    }
    return line;
}

QString decode(const QByteArray &data, bool *ansi)
{
    QByteArray bytes = data;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    *ansi = utf8.hasError();
    return *ansi ? AnsiCodePage::toUnicode(bytes) : text;
}

Content read(const QString &path, bool *exists)
{
    Content content;
    QFile file(path);
    *exists = file.open(QIODevice::ReadOnly);
    if (!*exists)
        return content;
    QString text = decode(file.readAll(), &content.ansi);
    if (text.contains(QLatin1String("\r\n")))
        content.lineEnd = QStringLiteral("\r\n");
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    content.finalBreak = text.isEmpty() || text.endsWith(QLatin1Char('\n'));
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    if (!text.isEmpty()) {
        for (const QString &l : text.split(QLatin1Char('\n')))
            content.lines.append(classify(l));
    }
    return content;
}

// The first section of that name: [header, end) as line indexes, or -1.
std::pair<qsizetype, qsizetype> findSection(const Content &c, const QString &section)
{
    for (qsizetype i = 0; i < c.lines.size(); ++i) {
        if (c.lines[i].kind != Line::Section || !same(c.lines[i].name, section))
            continue;
        qsizetype end = i + 1;
        while (end < c.lines.size() && c.lines[end].kind != Line::Section)
            ++end;
        return { i, end };
    }
    return { -1, -1 };
}

qsizetype findKey(const Content &c, const QString &section, const QString &key)
{
    const auto [start, end] = findSection(c, section);
    for (qsizetype i = start + 1; start >= 0 && i < end; ++i) {
        if (c.lines[i].kind == Line::Entry && same(c.lines[i].name, key))
            return i;
    }
    return -1;
}

bool hasBreak(const QString &text)
{
    return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
}

Outcome store(const QString &path, const std::function<Outcome(Content &)> &change)
{
    const QFileDevice::Permissions perms = QFileDevice::ReadOwner | QFileDevice::WriteOwner
        | QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther;
    FileLock lock(path + QStringLiteral(".lock"), perms);
    if (Outcome locked = lock.acquire(); !locked)
        return locked;
    bool exists = false;
    Content content = read(path, &exists);
    if (!exists && QFileInfo::exists(path))
        return Outcome::failure(EACCES, QStringLiteral("cannot read %1").arg(path));
    if (Outcome changed = change(content); !changed)
        return changed;
    QStringList texts;
    for (const Line &line : std::as_const(content.lines))
        texts.append(line.text);
    QString text = texts.join(content.lineEnd);
    if (content.finalBreak && !text.isEmpty())
        text += content.lineEnd;
    const QByteArray data = content.ansi ? AnsiCodePage::fromUnicode(text) : text.toUtf8();
    return writeFileAtomically(path, data, perms);
}

} // namespace

IniFile::IniFile(QString path)
    : m_path(std::move(path))
{ }

std::optional<QString> IniFile::value(const QString &section, const QString &key) const
{
    bool exists = false;
    const Content c = read(m_path, &exists);
    const qsizetype i = findKey(c, section, key);
    if (i < 0)
        return std::nullopt;
    return c.lines[i].value;
}

QString IniFile::readString(
    const QString &section, const QString &key, const QString &defaultValue, int bufferSize) const
{
    QString result;
    if (const auto found = value(section, key)) {
        result = *found;
    } else {
        result = defaultValue;
        while (result.endsWith(QLatin1Char(' ')))
            result.chop(1);
    }
    if (bufferSize > 0 && result.size() > bufferSize - 1)
        result.truncate(bufferSize - 1);
    return result;
}

QStringList IniFile::sections() const
{
    bool exists = false;
    QStringList names;
    for (const Line &line : read(m_path, &exists).lines) {
        if (line.kind == Line::Section && !names.contains(line.name, Qt::CaseInsensitive))
            names.append(line.name);
    }
    return names;
}

QStringList IniFile::keys(const QString &section) const
{
    bool exists = false;
    const Content c = read(m_path, &exists);
    const auto [start, end] = findSection(c, section);
    QStringList names;
    for (qsizetype i = start + 1; start >= 0 && i < end; ++i) {
        if (c.lines[i].kind == Line::Entry && !names.contains(c.lines[i].name, Qt::CaseInsensitive))
            names.append(c.lines[i].name);
    }
    return names;
}

Outcome IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    if (section.trimmed().isEmpty() || section.contains(QLatin1Char(']')) || hasBreak(section))
        return Outcome::failure(EINVAL, QStringLiteral("bad section name \"%1\"").arg(section));
    if (key.trimmed().isEmpty() || key.contains(QLatin1Char('='))
        || key.trimmed().startsWith(QLatin1Char('[')) || key.trimmed().startsWith(QLatin1Char(';'))
        || hasBreak(key))
        return Outcome::failure(EINVAL, QStringLiteral("bad key name \"%1\"").arg(key));
    if (hasBreak(value))
        return Outcome::failure(
            EINVAL, QStringLiteral("a value of %1 cannot hold a line break").arg(m_path));
    return store(m_path, [&](Content &c) {
        const qsizetype i = findKey(c, section, key);
        if (i >= 0) {
            c.lines[i] = classify(c.lines[i].name + QLatin1Char('=') + value);
            return Outcome::success();
        }
        auto [start, end] = findSection(c, section);
        if (start < 0) {
            if (!c.lines.isEmpty() && !c.lines.back().text.trimmed().isEmpty())
                c.lines.append(classify(QString()));
            c.lines.append(classify(QLatin1Char('[') + section.trimmed() + QLatin1Char(']')));
            start = c.lines.size() - 1;
            end = c.lines.size();
        }
        // After the section's last non-blank line, so blank separators stay.
        qsizetype at = end;
        while (at > start + 1 && c.lines[at - 1].text.trimmed().isEmpty())
            --at;
        c.lines.insert(at, classify(key.trimmed() + QLatin1Char('=') + value));
        return Outcome::success();
    });
}

Outcome IniFile::removeKey(const QString &section, const QString &key)
{
    return store(m_path, [&](Content &c) {
        const qsizetype i = findKey(c, section, key);
        if (i >= 0)
            c.lines.removeAt(i);
        return Outcome::success();
    });
}

Outcome IniFile::removeSection(const QString &section)
{
    return store(m_path, [&](Content &c) {
        const auto [start, end] = findSection(c, section);
        if (start >= 0)
            c.lines.remove(start, end - start);
        return Outcome::success();
    });
}

} // namespace platform
