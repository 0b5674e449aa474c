/*
 * Holds a settings store in memory and converts it to and from its text file. parse reads the file
 * line by line and fills the document through createKey and setValue, the same methods that later
 * edits use; serialise writes the list back in its stored order. escape and unescape must stay a
 * matched pair, since what one writes the other has to read back unchanged. Paths are normalised
 * on entry to the public methods, so stored paths can be compared as they are.
 */
#include "RegistryDocument.h"

#include <algorithm>

namespace platform {

namespace {

constexpr auto kHeader
    = "; Portaris settings store: one [key] per section, one name=value per line.\n"
      "; %XX stands for a character that cannot be written plainly.\n";
constexpr QChar kSeparator = QLatin1Char('\\');

bool samePath(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// A path is not below itself, and the separator check keeps "AB" from counting as below "A". An
// empty parent is the root, which has every path below it.
bool isBelow(const QString &path, const QString &parent)
{
    return parent.isEmpty()
        || (path.size() > parent.size() && path.at(parent.size()) == kSeparator
            && samePath(path.left(parent.size()), parent));
}

enum class Field { KeyPath, Name, Value };

// Decides by position as well as by character. A leading ";", "#" or "[" in a name would make
// parse take the line for a comment or a key line, while a value can start with them because its
// name comes first. End blanks matter in names and values, which parse trims; it does not trim a
// key path between its brackets.
bool mustEscape(QChar c, qsizetype i, qsizetype size, Field field)
{
    const char16_t u = c.unicode();
    if (u < 0x20 || u == 0x7F || u == '%')
        return true;
    const bool atEnd = i == 0 || i == size - 1;
    switch (field) {
    case Field::KeyPath:
        return u == ']';
    case Field::Name:
        return u == '=' || (atEnd && c.isSpace()) || (i == 0 && (u == ';' || u == '#' || u == '['));
    case Field::Value:
        return atEnd && c.isSpace();
    }
    return false;
}

// Codes up to FF take two digits, so "%" becomes "%25"; a wider blank such as U+3000 becomes
// "%u3000". The "%u" is joined on after toUpper has run, because unescape knows only the
// lower-case "u".
QString escape(const QString &text, Field field)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (!mustEscape(c, i, text.size(), field))
            out += c;
        else if (c.unicode() <= 0xFF)
            out += QStringLiteral("%%1").arg(c.unicode(), 2, 16, QLatin1Char('0')).toUpper();
        else // a wide blank at either end
            out += QStringLiteral("%u")
                + QStringLiteral("%1").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper();
    }
    return out;
}

bool isHexDigit(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
        || (c >= QLatin1Char('A') && c <= QLatin1Char('F'))
        || (c >= QLatin1Char('a') && c <= QLatin1Char('f'));
}

// Answers nothing when an escape is cut short or has a character that is not a hex digit. Digits
// of either case are accepted, although escape writes capitals.
std::optional<QString> unescape(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) != QLatin1Char('%')) {
            out += text.at(i);
            continue;
        }
        const bool wide = i + 1 < text.size() && text.at(i + 1) == QLatin1Char('u');
        const qsizetype start = wide ? i + 2 : i + 1;
        const qsizetype digits = wide ? 4 : 2;
        // For "%2" the start is 1 and two digits are needed, so 3 exceeds the size of 2 and the
        // text is refused.
        if (start + digits > text.size())
            return std::nullopt;
        const QStringView hex = text.mid(start, digits);
        // Checked beforehand because toUInt answers 0 for bad text, which would look like a valid
        // NUL.
        if (!std::all_of(hex.begin(), hex.end(), isHexDigit))
            return std::nullopt;
        out += QChar(char16_t(hex.toUInt(nullptr, 16)));
        // Stops on the last digit, as the loop's own step moves past it.
        i = start + digits - 1;
    }
    return out;
}

// A name that really is "@" is written as "%40", since parse compares the raw text with "@" before
// it unescapes anything.
QString encodeName(const QString &name)
{
    if (name.isEmpty())
        return QStringLiteral("@");
    if (name == QLatin1String("@"))
        return QStringLiteral("%40");
    return escape(name, Field::Name);
}

} // namespace

QString RegistryDocument::normalisePath(const QString &path)
{
    return path.split(kSeparator, Qt::SkipEmptyParts).join(kSeparator);
}

// The first bad line ends the reading with no document at all, so a caller never gets part of a
// store. Comment lines are skipped and not kept; serialise writes its own header instead.
std::optional<RegistryDocument> RegistryDocument::parse(const QByteArray &data, QString *error)
{
    RegistryDocument doc;
    const QString text = QString::fromUtf8(data);
    const QStringList lines = text.split(QLatin1Char('\n'));
    QString current;
    bool inKey = false;
    auto fail = [error](qsizetype line, const QString &why) {
        if (error)
            *error = QStringLiteral("line %1: %2").arg(line + 1).arg(why);
        return std::nullopt;
    };
    for (qsizetype n = 0; n < lines.size(); ++n) {
        QString line = lines.at(n);
        // Accepts files saved with CRLF line ends, whose "\r" would otherwise hide the closing "]"
        // of a key line.
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char(';'))
            || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            if (!line.endsWith(QLatin1Char(']')))
                return fail(n, QStringLiteral("a key line must end with \"]\""));
            const auto path = unescape(QStringView(line).mid(1, line.size() - 2));
            if (!path || normalisePath(*path).isEmpty())
                return fail(n, QStringLiteral("bad key path"));
            current = normalisePath(*path);
            // A section that appears twice is merged into the first one, whose spelling stays.
            // Creating the key here also keeps a section without values.
            doc.createKey(current);
            inKey = true;
            continue;
        }
        // The first "=" divides the line, as those in names are escaped: "A=b=c" gives the name
        // "A" and the value "b=c".
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0 || !inKey)
            return fail(n,
                inKey ? QStringLiteral("a value line needs \"=\"")
                      : QStringLiteral("a value before any key"));
        // Blanks around "=" are a hand edit's; blanks that belong to a name or
        // value are always written escaped.
        const QStringView rawName = QStringView(line).left(eq).trimmed();
        const auto name
            = rawName == QLatin1String("@") ? std::optional<QString>(QString()) : unescape(rawName);
        const auto value = unescape(QStringView(line).mid(eq + 1).trimmed());
        if (!name || !value)
            return fail(n, QStringLiteral("bad %XX escape"));
        // When a name is repeated within a key, the later line's value wins and keeps the earlier
        // place.
        doc.setValue(current, *name, *value);
    }
    return doc;
}

// The same content gives the same bytes, which Registry::modify relies on to skip a write that
// changes nothing.
QByteArray RegistryDocument::serialise() const
{
    QString out = QString::fromLatin1(kHeader);
    for (const Key &key : m_keys) {
        out += QLatin1Char('\n') + QLatin1Char('[') + escape(key.path, Field::KeyPath)
            + QLatin1String("]\n");
        for (const auto &[name, value] : key.values)
            out += encodeName(name) + QLatin1Char('=') + escape(value, Field::Value)
                + QLatin1Char('\n');
    }
    return out.toUtf8();
}

// Finds only keys with an entry of their own; a path that is merely the parent of one gives null,
// though exists answers true for it. The pointer lasts only until the list of keys changes.
const RegistryDocument::Key *RegistryDocument::find(const QString &path) const
{
    const QString wanted = normalisePath(path);
    for (const Key &key : m_keys) {
        if (samePath(key.path, wanted))
            return &key;
    }
    return nullptr;
}

RegistryDocument::Key *RegistryDocument::findKey(const QString &path)
{
    return const_cast<Key *>(std::as_const(*this).find(path));
}

bool RegistryDocument::exists(const QString &path) const
{
    return find(path) || hasSubKeys(path);
}

bool RegistryDocument::hasSubKeys(const QString &path) const
{
    const QString parent = normalisePath(path);
    for (const Key &key : m_keys) {
        if (isBelow(key.path, parent))
            return true;
    }
    return false;
}

QStringList RegistryDocument::subKeys(const QString &path) const
{
    const QString parent = normalisePath(path);
    // Steps over the parent and its separator. For "Software\Vestrel" this is 17, so
    // "Software\Vestrel\Portaris\X" leaves "Portaris\X", whose first part is the child's name.
    const qsizetype skip = parent.isEmpty() ? 0 : parent.size() + 1;
    QStringList names;
    for (const Key &key : m_keys) {
        if (!isBelow(key.path, parent))
            continue;
        const QString child = key.path.mid(skip).section(kSeparator, 0, 0);
        // Several keys can lie under one child, so each name is listed once, in the spelling met
        // first.
        const bool known = std::any_of(names.cbegin(), names.cend(),
            [&child](const QString &n) { return samePath(n, child); });
        if (!known)
            names.append(child);
    }
    return names;
}

std::optional<QString> RegistryDocument::value(const QString &path, const QString &name) const
{
    const Key *key = find(path);
    if (!key)
        return std::nullopt;
    for (const auto &[n, v] : key->values) {
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return v;
    }
    return std::nullopt;
}

void RegistryDocument::createKey(const QString &path)
{
    const QString normal = normalisePath(path);
    if (!normal.isEmpty() && !find(normal))
        m_keys.append(Key { normal, {} });
}

// The path must have at least one component: createKey ignores an empty one, and the lookup after
// it would then find no key. parse and Registry::setValue both check this before calling.
void RegistryDocument::setValue(const QString &path, const QString &name, const QString &value)
{
    createKey(path);
    Key *key = findKey(path);
    for (auto &entry : key->values) {
        if (entry.first.compare(name, Qt::CaseInsensitive) == 0) {
            entry.second = value;
            return;
        }
    }
    key->values.append({ name, value });
}

bool RegistryDocument::removeValue(const QString &path, const QString &name)
{
    Key *key = findKey(path);
    if (!key)
        return false;
    return key->values.removeIf([&name](const auto &entry) {
        return entry.first.compare(name, Qt::CaseInsensitive) == 0;
    }) > 0;
}

// Without tree, the keys below stay and the path still exists as their parent; Registry::deleteKey
// refuses that case beforehand. With tree, an empty path would match every key, which
// Registry::deleteTree rules out.
int RegistryDocument::removeKey(const QString &path, bool tree)
{
    const QString target = normalisePath(path);
    return int(m_keys.removeIf([&](const Key &key) {
        return samePath(key.path, target) || (tree && isBelow(key.path, target));
    }));
}

} // namespace platform
