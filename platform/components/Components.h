#pragma once

#include "ComponentAbi.h"
#include "Outcome.h"
#include "Registry.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace platform {

// One registered class: a class id in its braced form
// ("{8A1C0F3E-2B7D-4E59-9C61-0D3F5A7B9E24}"), a ProgID ("Posteron.EmailControl")
// and the shared library that creates its objects.
struct ComponentClass
{
    QString classId;
    QString progId;
    QString library;
    QString description;
};

// Why an object could not be created, with the number the original platform
// gave the same failure, so that messages and checks keep their meaning.
enum class ComponentError {
    None,
    InvalidName, // CO_E_CLASSSTRING 0x800401F3
    NotRegistered, // REGDB_E_CLASSNOTREG 0x80040154
    LibraryNotLoaded, // CO_E_DLLNOTFOUND 0x800401F8
    NotAComponentLibrary, // CO_E_ERRORINDLL 0x800401F9
    ClassNotInLibrary, // CLASS_E_CLASSNOTAVAILABLE 0x80040111
    WrongInterface, // E_NOINTERFACE 0x80004002
    RegistrationFailed, // SELFREG_E_CLASS 0x80040201
    LibraryRefused, // E_ACCESSDENIED 0x80070005: outside the installation's library folders
};

qint32 errorNumber(ComponentError error);

struct CreatedObject
{
    std::shared_ptr<ComponentObject> object;
    ComponentError error = ComponentError::None;
    QString message;

    explicit operator bool() const { return object != nullptr; }
};

// The layer that stands for COM class registration and object creation.
// Registrations live in the settings store under Software\Classes, as the
// original platform kept them: "<ProgID>\CLSID" names the class id, and
// "CLSID\<class id>\InprocServer32" the library. A lookup reads the user
// scope first and then the machine scope; registrations are written to the
// scope given at construction (the machine, unless a user installs for
// himself). An object keeps its library loaded while it lives.
class Components
{
public:
    explicit Components(RegistryScope writeScope = RegistryScope::Machine);
    // Stores of the caller's choice, for tools and tests.
    Components(Registry machine, Registry user, RegistryScope writeScope);

    // Self-registration: loads the library and lets it name its classes
    // through its exported PortarisRegisterServer.
    Outcome registerServer(const QString &libraryPath);
    // Removes every class whose library is this one.
    Outcome unregisterServer(const QString &libraryPath);
    Outcome registerClass(const ComponentClass &cls);

    // By ProgID or by class id.
    std::optional<ComponentClass> find(const QString &progIdOrClassId) const;
    bool isRegistered(const QString &progIdOrClassId) const
    {
        return find(progIdOrClassId).has_value();
    }

    CreatedObject createObject(const QString &progIdOrClassId) const;

    // An object that must offer Interface; WrongInterface when it does not.
    template<class Interface>
    std::shared_ptr<Interface> create(
        const QString &progIdOrClassId, CreatedObject *failure = nullptr) const
    {
        CreatedObject made = createObject(progIdOrClassId);
        auto typed = std::dynamic_pointer_cast<Interface>(made.object);
        if (!typed && made.object) {
            made.error = ComponentError::WrongInterface;
            made.message
                = QStringLiteral("%1 does not offer the interface asked for").arg(progIdOrClassId);
        }
        if (!typed && failure)
            *failure = std::move(made);
        return typed;
    }

    static bool isClassId(const QString &name);

    // The only folders a component library is loaded from: the folder of the
    // running program and the system library folder fixed when the programs
    // were built. The store that names a library is writable by every
    // operator of the station, and a library's own code runs as soon as it is
    // loaded, so a library anywhere else is refused before it is opened.
    static QStringList libraryFolders();

private:
    const Registry &writeStore() const;
    Registry &writeStore();
    std::optional<QString> read(const QString &key, const QString &name) const;

    Registry m_machine;
    Registry m_user;
    RegistryScope m_writeScope;
};

} // namespace platform
