/*
 * Registers component classes in the settings store and creates their objects from shared
 * libraries. A name is resolved to a class id, the id to a library path, and the library, once its
 * folder and version are accepted, is asked for the object. Registration goes the other way: the
 * library names its classes through a callback, and they are written to the store afterwards.
 * Libraries are shared through counted handles, which created objects hold too, so code is not
 * unloaded under a living object.
 */
#include "Components.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLoggingCategory>
#include <QUuid>

#include <algorithm>
#include <cerrno>
#include <dlfcn.h>

Q_LOGGING_CATEGORY(lcComponents, "portaris.components")

namespace platform {

namespace {

const QString kClasses = QStringLiteral("Software\\Classes");

QString classKey(const QString &classId)
{
    return kClasses + QStringLiteral("\\CLSID\\") + classId;
}

QString serverKey(const QString &classId)
{
    return classKey(classId) + QStringLiteral("\\InprocServer32");
}

QString progIdKey(const QString &progId)
{
    return kClasses + QLatin1Char('\\') + progId;
}

// "{xxxxxxxx-...}" in upper case, as the store keeps class ids.
QString canonicalClassId(const QString &name)
{
    // Text that does not parse would turn into the null id here, so callers check isClassId first.
    return QUuid::fromString(name).toString(QUuid::WithBraces).toUpper();
}

// A ProgID as the original platform allowed: letters, digits and points,
// not starting with a digit, at most 39 characters.
bool isValidProgId(const QString &name)
{
    if (name.isEmpty() || name.size() > 39 || name.front().isDigit())
        return false;
    return std::all_of(name.cbegin(), name.cend(), [](QChar c) {
        // The 0x80 limit is needed because isLetterOrNumber also accepts letters of other
        // alphabets. Underscores pass too, but a backslash does not, so a ProgID cannot add levels
        // to the key path built from it.
        return (c.unicode() < 0x80 && c.isLetterOrNumber()) || c == QLatin1Char('.')
            || c == QLatin1Char('_');
    });
}

// Owns one dlopen handle and is held through shared_ptr, so the last holder to let go closes the
// library. The handle stays null when loading failed.
struct Library
{
    void *handle = nullptr;
    ~Library()
    {
        if (handle)
            dlclose(handle);
    }
};

// The library is null on failure, and error and message then tell why.
struct Opened
{
    std::shared_ptr<Library> library;
    ComponentError error = ComponentError::None;
    QString message;
};

// Takes a path with its links already resolved and resolves each allowed folder too, so both sides
// compare in the same form. The file must lie directly in the folder: with /opt/app allowed,
// /opt/app/x.so passes and /opt/app/sub/x.so does not.
bool inLibraryFolder(const QString &canonicalFile)
{
    const QString folder = QFileInfo(canonicalFile).absolutePath();
    const QStringList allowed = Components::libraryFolders();
    return std::any_of(allowed.cbegin(), allowed.cend(), [&folder](const QString &candidate) {
        return QFileInfo(candidate).canonicalFilePath() == folder;
    });
}

// The library must be an absolute path to an existing file in one of the
// installation's library folders: the path comes from a settings file and is
// never searched for, and nothing of a library is run before it passed.
Opened openLibrary(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isAbsolute() || !info.isFile())
        return { nullptr, ComponentError::LibraryNotLoaded,
            QStringLiteral("the component library %1 does not exist").arg(path) };
    if (!inLibraryFolder(info.canonicalFilePath())) {
        const QString why
            = QStringLiteral("refused to load the component library %1: it is not in the "
                             "installation's library folders (%2)")
                  .arg(path, Components::libraryFolders().join(QStringLiteral(", ")));
        qCWarning(lcComponents).noquote() << why;
        return { nullptr, ComponentError::LibraryRefused, why };
    }
    // Objects of one library share its handle; the library stays loaded while
    // any object or caller holds it.
    static QHash<QString, std::weak_ptr<Library>> loaded;
    // Keyed by the resolved path, so two links to one file share one handle. The entries are weak:
    // once the last holder is gone the lock below gives null, and the library is loaded again and
    // its entry replaced.
    const QString key = info.canonicalFilePath();
    if (auto existing = loaded.value(key).lock())
        return { existing, ComponentError::None, {} };
    auto lib = std::make_shared<Library>();
    // RTLD_NOW makes missing symbols fail here instead of in a later call. RTLD_LOCAL keeps the
    // libraries' symbols apart, which matters because they all export the same function names.
    lib->handle = dlopen(QFile::encodeName(key).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!lib->handle)
        return { nullptr, ComponentError::LibraryNotLoaded,
            QStringLiteral("cannot load %1: %2").arg(path, QString::fromLocal8Bit(dlerror())) };
    auto abi = reinterpret_cast<PortarisComponentAbiFn>(
        dlsym(lib->handle, PORTARIS_COMPONENT_ABI_SYMBOL));
    // The version is checked before any other exported function is called. Returning here drops
    // the only holder, which closes the library again.
    if (!abi || abi() != PORTARIS_COMPONENT_ABI_VERSION)
        return { nullptr, ComponentError::NotAComponentLibrary,
            QStringLiteral("%1 is not a component library of this version").arg(path) };
    loaded.insert(key, lib);
    return { lib, ComponentError::None, {} };
}

struct Collected
{
    QList<ComponentClass> classes;
    QString library;
    bool bad = false;
};

// Called by the library during self-registration, with a Collected as its context. The strings are
// copied, so the library need not keep them. A null class id fails the check, while a ProgID may
// be null or empty. The bad flag makes the registration fail even if the library ignores the
// nonzero answer.
int collectClass(void *context, const char *classId, const char *progId, const char *description)
{
    auto *collected = static_cast<Collected *>(context);
    const QString id = classId ? QString::fromUtf8(classId) : QString();
    const QString prog = progId ? QString::fromUtf8(progId) : QString();
    if (!Components::isClassId(id) || (!prog.isEmpty() && !isValidProgId(prog))) {
        collected->bad = true;
        return 1;
    }
    collected->classes.append({ canonicalClassId(id), prog, collected->library,
        description ? QString::fromUtf8(description) : QString() });
    return 0;
}

} // namespace

// The codes have their top bit set, so they come out negative as qint32: 0x80040154 becomes
// -2147221164. A value outside the enum gives -1.
qint32 errorNumber(ComponentError error)
{
    switch (error) {
    case ComponentError::None:
        return 0;
    case ComponentError::InvalidName:
        return qint32(0x800401F3u);
    case ComponentError::NotRegistered:
        return qint32(0x80040154u);
    case ComponentError::LibraryNotLoaded:
        return qint32(0x800401F8u);
    case ComponentError::NotAComponentLibrary:
        return qint32(0x800401F9u);
    case ComponentError::ClassNotInLibrary:
        return qint32(0x80040111u);
    case ComponentError::WrongInterface:
        return qint32(0x80004002u);
    case ComponentError::RegistrationFailed:
        return qint32(0x80040201u);
    case ComponentError::LibraryRefused:
        return qint32(0x80070005u);
    }
    return -1;
}

Components::Components(RegistryScope writeScope)
    : Components(Registry(RegistryScope::Machine), Registry(RegistryScope::User), writeScope)
{ }

Components::Components(Registry machine, Registry user, RegistryScope writeScope)
    : m_machine(std::move(machine))
    , m_user(std::move(user))
    , m_writeScope(writeScope)
{ }

bool Components::isClassId(const QString &name)
{
    // The brace is required because QUuid also parses ids without one. It also keeps the two kinds
    // of name apart, since a ProgID cannot contain a brace.
    return name.startsWith(QLatin1Char('{')) && !QUuid::fromString(name).isNull();
}

QStringList Components::libraryFolders()
{
    QStringList folders;
    // Works before a QCoreApplication exists, unlike applicationDirPath().
    const QString executable = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    if (!executable.isEmpty())
        folders.append(QFileInfo(executable).absolutePath());
#ifdef PORTARIS_SYSTEM_LIBRARY_DIR
    const QString system = QStringLiteral(PORTARIS_SYSTEM_LIBRARY_DIR);
    // The path is cleaned before comparing and adding, so another spelling of the program's own
    // folder is not listed twice.
    if (QDir::isAbsolutePath(system) && !folders.contains(QDir::cleanPath(system)))
        folders.append(QDir::cleanPath(system));
#endif
    return folders;
}

Registry &Components::writeStore()
{
    return m_writeScope == RegistryScope::Machine ? m_machine : m_user;
}

std::optional<QString> Components::read(const QString &key, const QString &name) const
{
    // The choice is made value by value, not class by class: a user entry holding only a library
    // path still gets its description from the machine scope.
    if (auto value = m_user.value(key, name))
        return value;
    return m_machine.value(key, name);
}

Outcome Components::registerClass(const ComponentClass &cls)
{
    if (!isClassId(cls.classId) || (!cls.progId.isEmpty() && !isValidProgId(cls.progId)))
        return Outcome::failure(
            EINVAL, QStringLiteral("bad class id or ProgID: %1 %2").arg(cls.classId, cls.progId));
    if (!QFileInfo(cls.library).isAbsolute())
        return Outcome::failure(
            EINVAL, QStringLiteral("a component library needs an absolute path"));
    const QString id = canonicalClassId(cls.classId);
    Registry &store = writeStore();
    // Each write happens only if the one before it succeeded, and the first failure is returned.
    // Values written before it stay in the store.
    Outcome done = store.setValue(classKey(id), QString(), cls.description);
    if (done)
        done = store.setValue(serverKey(id), QString(), cls.library);
    if (done && !cls.progId.isEmpty()) {
        done = store.setValue(classKey(id) + QStringLiteral("\\ProgID"), QString(), cls.progId);
        if (done)
            done = store.setValue(progIdKey(cls.progId), QString(), cls.description);
        if (done)
            done = store.setValue(progIdKey(cls.progId) + QStringLiteral("\\CLSID"), QString(), id);
    }
    return done;
}

Outcome Components::registerServer(const QString &libraryPath)
{
    // Made absolute first, because both openLibrary and registerClass refuse relative paths.
    const QString path = QFileInfo(libraryPath).absoluteFilePath();
    const Opened opened = openLibrary(path);
    if (!opened.library)
        return Outcome::failure(errorNumber(opened.error), opened.message);
    auto selfRegister = reinterpret_cast<PortarisRegisterServerFn>(
        dlsym(opened.library->handle, PORTARIS_REGISTER_SERVER_SYMBOL));
    if (!selfRegister)
        return Outcome::failure(errorNumber(ComponentError::NotAComponentLibrary),
            QStringLiteral("%1 cannot register itself").arg(path));
    Collected collected;
    collected.library = path;
    const PortarisRegistrar registrar { &collected, &collectClass };
    // A library that reports success but names no class counts as failed. Nothing has been written
    // to the store up to this point.
    if (selfRegister(&registrar) != 0 || collected.bad || collected.classes.isEmpty())
        return Outcome::failure(errorNumber(ComponentError::RegistrationFailed),
            QStringLiteral("%1 refused to register its classes").arg(path));
    for (const ComponentClass &cls : std::as_const(collected.classes)) {
        if (Outcome done = registerClass(cls); !done)
            return done;
    }
    return Outcome::success();
}

// Works from the store alone and does not load the library, so it also serves when the file is
// already gone. Only the write scope is searched.
Outcome Components::unregisterServer(const QString &libraryPath)
{
    const QString path = QFileInfo(libraryPath).absoluteFilePath();
    Registry &store = writeStore();
    const QString clsidRoot = kClasses + QStringLiteral("\\CLSID");
    for (const QString &id : store.subKeys(clsidRoot)) {
        // Compares the path as text, made absolute as in registerServer but without resolving
        // links. A library registered through a link must be unregistered through that same path.
        if (store.value(serverKey(id), QString()) != path)
            continue;
        // The ProgID is removed only while it still points to this class, since another class may
        // have taken the name over. It goes before the class key, which holds the ProgID's name:
        // if its removal fails, the class is still there for another try.
        if (const auto progId = store.value(classKey(id) + QStringLiteral("\\ProgID"), QString());
            progId && !progId->isEmpty()
            && store.value(progIdKey(*progId) + QStringLiteral("\\CLSID"), QString()) == id) {
            if (Outcome done = store.deleteTree(progIdKey(*progId)); !done)
                return done;
        }
        if (Outcome done = store.deleteTree(classKey(id)); !done)
            return done;
    }
    return Outcome::success();
}

std::optional<ComponentClass> Components::find(const QString &progIdOrClassId) const
{
    QString id;
    if (isClassId(progIdOrClassId)) {
        id = canonicalClassId(progIdOrClassId);
    } else if (isValidProgId(progIdOrClassId)) {
        id = read(progIdKey(progIdOrClassId) + QStringLiteral("\\CLSID"), QString())
                 .value_or(QString());
        // The id comes from the store, so it is checked like one given by a caller before it
        // becomes part of a key.
        if (!isClassId(id))
            return std::nullopt;
        id = canonicalClassId(id);
    } else {
        return std::nullopt;
    }
    // A class without a library counts as not registered, while a missing ProgID or description
    // just becomes empty.
    const auto library = read(serverKey(id), QString());
    if (!library || library->isEmpty())
        return std::nullopt;
    return ComponentClass { id,
        read(classKey(id) + QStringLiteral("\\ProgID"), QString()).value_or(QString()), *library,
        read(classKey(id), QString()).value_or(QString()) };
}

CreatedObject Components::createObject(const QString &progIdOrClassId) const
{
    // Checked here because find gives the same empty answer for a malformed name and for an
    // unknown class, and callers get different errors for the two.
    if (!isClassId(progIdOrClassId) && !isValidProgId(progIdOrClassId))
        return { nullptr, ComponentError::InvalidName,
            QStringLiteral("\"%1\" is not a class name").arg(progIdOrClassId) };
    const auto cls = find(progIdOrClassId);
    if (!cls)
        return { nullptr, ComponentError::NotRegistered,
            QStringLiteral("%1 is not registered").arg(progIdOrClassId) };
    const Opened opened = openLibrary(cls->library);
    if (!opened.library)
        return { nullptr, opened.error, opened.message };
    auto factory = reinterpret_cast<PortarisCreateObjectFn>(
        dlsym(opened.library->handle, PORTARIS_CREATE_OBJECT_SYMBOL));
    // A library without the factory function is treated like one that does not know the class. The
    // class id text lives only until this call returns.
    ComponentObject *raw = factory ? factory(cls->classId.toUtf8().constData()) : nullptr;
    if (!raw)
        return { nullptr, ComponentError::ClassNotInLibrary,
            QStringLiteral("%1 does not create %2").arg(cls->library, cls->classId) };
    std::shared_ptr<Library> keep = opened.library;
    // The deleter holds the library because the object's destructor is code inside it. Without
    // that hold the library could be closed when this method returns, leaving the object without
    // its code.
    return { std::shared_ptr<ComponentObject>(raw, [keep](ComponentObject *o) { delete o; }),
        ComponentError::None, {} };
}

} // namespace platform
