/*
 * Drives the component registry from registration to object creation, using a real test library,
 * and checks each refusal by its error code. A library or a hand-written entry is first put into a
 * settings store, then an object is asked for by ProgID or class id, and the result is either a
 * working object or a reason. The stores live in folders made afresh for each test, so entries
 * from one test are not seen by the next. The last test turns from names to paths: where a library
 * really lies decides whether it may be loaded.
 */
#include "../CaminhoConstruido.h"
#include "AmbienteTeste.h"

#include "Components.h"
#include "IContador.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>

using namespace platform;

namespace {

// The first library registers and creates Contador. The second is a loadable library without the
// component entry points, so it fails at a later step than a file that does not exist.
const QString kBiblioteca = portaris::teste::CaminhoConstruido(COMPONENTE_TESTE);
const QString kComum = portaris::teste::CaminhoConstruido(BIBLIOTECA_COMUM);

// Keeps the values in the order they arrive, so a test can tell a repeated notification from a
// missing one.
class Observador : public IContadorEventos
{
public:
    void Alterado(int valor) override { valores.push_back(valor); }
    std::vector<int> valores;
};

// The registry object is optional because it can be built only after the base SetUp has pointed
// the environment at the test's folders; a plain member would be constructed before that.
class ComponentesTest : public AmbienteTeste
{
protected:
    void SetUp() override
    {
        AmbienteTeste::SetUp();
        // Stores follow the test's folders, so they are opened after them.
        m_componentes.emplace(RegistryScope::Machine);
    }

    Components &componentes() { return *m_componentes; }

private:
    std::optional<Components> m_componentes;
};

TEST_F(ComponentesTest, ALibraryRegistersItselfAndItsObjectsAreCreatedByEitherName)
{
    ASSERT_TRUE(componentes().registerServer(kBiblioteca));
    // The lookup ignores case: the library registered "Teste.Contador" and the lower-case name
    // must find it.
    const auto classe = componentes().find(QStringLiteral("teste.contador"));
    ASSERT_TRUE(classe);
    EXPECT_EQ(classe->classId, QStringLiteral(CLSID_CONTADOR));
    EXPECT_EQ(classe->library, QFileInfo(kBiblioteca).absoluteFilePath());
    EXPECT_EQ(classe->description, QStringLiteral("Contador de teste"));

    const auto porProgId = componentes().create<IContador>(QStringLiteral("Teste.Contador"));
    // Class ids are matched without case as well, here with the hexadecimal letters in lower case.
    const auto porClasse
        = componentes().create<IContador>(QStringLiteral(CLSID_CONTADOR).toLower());
    ASSERT_TRUE(porProgId);
    ASSERT_TRUE(porClasse);
    EXPECT_EQ(porProgId->Incrementar(), 1);
    EXPECT_EQ(porProgId->Incrementar(), 2);
    // A counter starts at 0, so the first call on the second object gives 1; an object shared with
    // the first one would give 3.
    EXPECT_EQ(porClasse->Incrementar(), 1) << "each creation is a new object";
}

TEST_F(ComponentesTest, EventsReachTheObserversThatSubscribed)
{
    ASSERT_TRUE(componentes().registerServer(kBiblioteca));
    auto contador = componentes().create<IContador>(QStringLiteral("Teste.Contador"));
    ASSERT_TRUE(contador);
    Observador a, b;
    contador->Assinar(&a);
    contador->Assinar(&b);
    // The second subscription of the same observer must not add a second notification: with two,
    // its list would be 1, 1, 2, 2 instead of 1, 2.
    contador->Assinar(&a);
    contador->Incrementar();
    // Cancelling between the two increments leaves this observer with the first value alone.
    contador->Cancelar(&b);
    contador->Incrementar();
    EXPECT_EQ(a.valores, (std::vector<int> { 1, 2 }));
    EXPECT_EQ(b.valores, (std::vector<int> { 1 }));
}

TEST_F(ComponentesTest, RegistrationLivesInTheSettingsStoreAndUserEntriesWin)
{
    ASSERT_TRUE(componentes().registerServer(kBiblioteca));
    Registry maquina(RegistryScope::Machine);
    EXPECT_EQ(maquina.value(QStringLiteral("Software\\Classes\\Teste.Contador\\CLSID"), QString()),
        QStringLiteral(CLSID_CONTADOR));
    EXPECT_EQ(maquina.value(
                  QStringLiteral("Software\\Classes\\CLSID\\" CLSID_CONTADOR "\\InprocServer32"),
                  QString()),
        QFileInfo(kBiblioteca).absoluteFilePath());
    // The user entry has the same class id and ProgID as the machine entry but names a missing
    // file. The failure below therefore shows that the user entry was chosen, although the
    // registry object was opened for the machine scope and its own entry is still good.
    Components doUsuario(RegistryScope::User);
    ASSERT_TRUE(doUsuario.registerClass({ QStringLiteral(CLSID_CONTADOR),
        QStringLiteral("Teste.Contador"), QStringLiteral("/nao/existe.so"), QString() }));
    const CreatedObject falha = componentes().createObject(QStringLiteral("Teste.Contador"));
    EXPECT_FALSE(falha);
    EXPECT_EQ(falha.error, ComponentError::LibraryNotLoaded);
}

struct CasoFalha
{
    const char *nome;
    QString classe;
    ComponentError erro;
};

TEST_F(ComponentesTest, WhatCannotBeCreatedIsReportedWithItsReason)
{
    ASSERT_TRUE(componentes().registerServer(kBiblioteca));
    // The library is a real component, but its factory knows just CLSID_CONTADOR and returns null
    // for this id, so the failure comes after loading.
    ASSERT_TRUE(componentes().registerClass(
        { QStringLiteral(CLSID_SEM_FABRICA), QStringLiteral("Teste.SemFabrica"),
            QFileInfo(kBiblioteca).absoluteFilePath(), QString() }));
    ASSERT_TRUE(
        componentes().registerClass({ QStringLiteral("{11111111-2222-4333-8444-555555555555}"),
            QStringLiteral("Teste.Comum"), QFileInfo(kComum).absoluteFilePath(), QString() }));
    ASSERT_TRUE(
        componentes().registerClass({ QStringLiteral("{21111111-2222-4333-8444-555555555555}"),
            QStringLiteral("Teste.Sumida"), QStringLiteral("/nao/existe.so"), QString() }));
    // The cases fail at successive stages: the form of the name, the lookup, the loading of the
    // library, its entry points and finally its factory. A wrong code would tell the caller that
    // the wrong stage failed.
    const CasoFalha casos[] = {
        { "unknown_progid", QStringLiteral("Posteron.EmailControl"),
            ComponentError::NotRegistered },
        { "unknown_class_id", QStringLiteral("{31111111-2222-4333-8444-555555555555}"),
            ComponentError::NotRegistered },
        { "not_a_name", QStringLiteral("../lib/x.so"), ComponentError::InvalidName },
        { "class_the_library_lacks", QStringLiteral("Teste.SemFabrica"),
            ComponentError::ClassNotInLibrary },
        { "library_without_factory", QStringLiteral("Teste.Comum"),
            ComponentError::NotAComponentLibrary },
        { "library_gone", QStringLiteral("Teste.Sumida"), ComponentError::LibraryNotLoaded },
    };
    for (const CasoFalha &caso : casos) {
        const CreatedObject feito = componentes().createObject(caso.classe);
        EXPECT_FALSE(feito) << caso.nome;
        EXPECT_EQ(feito.error, caso.erro) << caso.nome;
        EXPECT_FALSE(feito.message.isEmpty()) << caso.nome;
    }
    // The constant has its top bit set, so as a signed 32-bit number it is -2147221164; callers
    // that compare error numbers must use the signed form.
    EXPECT_EQ(errorNumber(ComponentError::NotRegistered), qint32(0x80040154u));
    EXPECT_FALSE(componentes().isRegistered(QStringLiteral("Posteron.EmailControl")));
}

TEST_F(ComponentesTest, AnObjectWithoutTheInterfaceAskedForIsRefused)
{
    ASSERT_TRUE(componentes().registerServer(kBiblioteca));
    CreatedObject falha;
    // Contador does not derive from IContadorEventos, so the object is made but cannot be given
    // out under that type. The result is null and the reason comes back through the second
    // argument.
    EXPECT_FALSE(componentes().create<IContadorEventos>(QStringLiteral("Teste.Contador"), &falha));
    EXPECT_EQ(falha.error, ComponentError::WrongInterface);
}

TEST_F(ComponentesTest, ANonComponentLibraryCannotRegisterAndUnregisteringRemovesTheClasses)
{
    EXPECT_FALSE(componentes().registerServer(kComum).ok);
    EXPECT_FALSE(componentes().registerServer(QStringLiteral("/nao/existe.so")).ok);
    ASSERT_TRUE(componentes().registerServer(kBiblioteca));
    // Unregistering is given the library, not a class, and must remove both ways of finding its
    // class: by ProgID and by class id.
    ASSERT_TRUE(componentes().unregisterServer(kBiblioteca));
    EXPECT_FALSE(componentes().isRegistered(QStringLiteral("Teste.Contador")));
    EXPECT_FALSE(componentes().isRegistered(QStringLiteral(CLSID_CONTADOR)));
    // Three entries are refused before they reach the store: a class id without braces, a ProgID
    // that begins with a digit, and a library path that is relative.
    EXPECT_FALSE(
        componentes()
            .registerClass({ QStringLiteral("sem chaves"), QStringLiteral("X"), kBiblioteca, {} })
            .ok);
    EXPECT_FALSE(componentes()
                     .registerClass({ QStringLiteral(CLSID_CONTADOR), QStringLiteral("1Ruim"),
                         kBiblioteca, {} })
                     .ok);
    EXPECT_FALSE(componentes()
                     .registerClass({ QStringLiteral(CLSID_CONTADOR), QStringLiteral("Bom"),
                         QStringLiteral("rel.so"), {} })
                     .ok);
}

TEST_F(ComponentesTest, TheLibraryStaysLoadedWhileAnObjectLives)
{
    ASSERT_TRUE(componentes().registerServer(kBiblioteca));
    auto contador = componentes().create<IContador>(QStringLiteral("Teste.Contador"));
    ASSERT_TRUE(contador);
    // Removing the entry affects later lookups, not objects already made: the counter's methods
    // are code inside the library, so unloading it here would make the next call jump into
    // unmapped memory.
    ASSERT_TRUE(componentes().unregisterServer(kBiblioteca));
    EXPECT_EQ(contador->Incrementar(), 1);
    contador.reset(); // the library's own code destroys it
}

struct CasoPasta
{
    const char *nome;
    QString caminho;
    bool carregada;
};

// The machine store is writable by every operator of the station: a library
// it names outside the installation's folders must never get to run any code.
TEST_F(ComponentesTest, OnlyLibrariesInTheInstallationFoldersAreLoaded)
{
    const QString fora = QDir(pasta()).filePath(QStringLiteral("fora/libComponenteCopia.so"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(fora).absolutePath()));
    ASSERT_TRUE(QFile::copy(kBiblioteca, fora));
    const QString atalho = QDir(pasta()).filePath(QStringLiteral("atalho.so"));
    // The link needs the absolute path, because a relative target would be looked up from the
    // folder that holds the link.
    ASSERT_TRUE(QFile::link(QFileInfo(kBiblioteca).absoluteFilePath(), atalho));
    const QString instalacao = QFileInfo(kBiblioteca).absolutePath();
    // The path is judged by the file it leads to, not by its text. With an installation in /a/b
    // and the copy at /a/c/x.so, the second case is /a/b/../c/x.so: it begins with the allowed
    // folder yet ends outside it. The link is the reverse, lying outside but leading inside.
    const CasoPasta casos[] = {
        { "copy_outside", fora, false },
        { "dot_dot_out_of_the_folder",
            instalacao + QStringLiteral("/") + QDir(instalacao).relativeFilePath(fora), false },
        { "link_to_the_installed_library", atalho, true },
    };
    for (const CasoPasta &caso : casos) {
        // Each round registers the same class again with another path, replacing the previous one.
        // Registration accepts all three; the folder rule shows when the object is created.
        ASSERT_TRUE(componentes().registerClass({ QStringLiteral(CLSID_CONTADOR),
            QStringLiteral("Teste.Contador"), caso.caminho, QString() }))
            << caso.nome;
        const CreatedObject feito = componentes().createObject(QStringLiteral("Teste.Contador"));
        EXPECT_EQ(bool(feito), caso.carregada) << caso.nome;
        if (!caso.carregada) {
            EXPECT_EQ(feito.error, ComponentError::LibraryRefused) << caso.nome;
            EXPECT_TRUE(feito.message.contains(caso.caminho)) << caso.nome;
        }
    }
    EXPECT_FALSE(componentes().registerServer(fora).ok);
    // RTLD_NOLOAD gives a handle only for a library already in the process and loads nothing
    // itself, so null shows that none of the attempts above brought the copy in.
    EXPECT_EQ(dlopen(QFile::encodeName(fora).constData(), RTLD_NOW | RTLD_NOLOAD), nullptr)
        << "the refused library was loaded, so its constructors ran";
    EXPECT_TRUE(Components::libraryFolders().contains(instalacao));
}

} // namespace
