#pragma once

#include "FerramentasMain.h"
#include "IContextoRep.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <type_traits>

class ContextoCliente;
class QWidget;

// The windows the main window can open. Each is declared once: the tool
// that opens it, how the dispatch shows it and where, and how it is made;
// its name is its class name ("frmCadFeriados"), which is also the object
// name the window gives itself. The tool's rights are the tool table's
// (FerramentasMain): the declaration only names the tool. A factory makes
// the window (a QDialog for the modal ones) with the main window as its
// parent, or runs its operation and answers null. A menu tool without a
// declared window is disabled in the menu and the toolbar.
class RegistroJanelas
{
public:
    using Fabrica = std::function<QWidget *(ContextoCliente &contexto, QWidget *principal)>;
    using Modo = FerramentasMain::Modo;
    // Where the window opens: inside the main window, or on its own.
    enum class Lugar { Filha, Livre };

    struct Declaracao
    {
        QString janela;
        // Empty for a window that another window opens.
        QString ferramenta;
        // That other window, by its name.
        QString abertaPor;
        Modo modo = Modo::Frente;
        Lugar lugar = Lugar::Livre;
        Fabrica fabrica;
    };

    // The usual factory: the window made with the main window as its parent
    // and the run's context, or the role of it the window takes (a
    // register's IContextoCadastro, IContextoRep).
    template<typename Janela> static Fabrica FabricaDe()
    {
        return [](ContextoCliente &contexto, QWidget *principal) -> QWidget * {
            if constexpr (std::is_constructible_v<Janela, IContextoRep &, QWidget *>) {
                return new Janela(Papeis(contexto), principal);
            } else {
                static_assert(std::is_constructible_v<Janela, ContextoCliente &, QWidget *>,
                    "a window without the usual constructor gives its own factory");
                return new Janela(contexto, principal);
            }
        };
    }
    // The run's context as the roles a window may take; here, so that a
    // part's declarations need not know the whole context.
    static IContextoRep &Papeis(ContextoCliente &contexto);

    // A window the tool of this name opens.
    template<typename Janela>
    void Declarar(
        const char *ferramenta, Modo modo, Lugar lugar, Fabrica fabrica = FabricaDe<Janela>())
    {
        Declarar({ NomeDe<Janela>(), QString::fromLatin1(ferramenta), QString(), modo, lugar,
            std::move(fabrica) });
    }
    // A window that another window (by its name) opens, not the menu.
    template<typename Janela>
    void DeclararSemFerramenta(const char *abertaPor, Fabrica fabrica = FabricaDe<Janela>())
    {
        Declarar({ NomeDe<Janela>(), QString(), QString::fromLatin1(abertaPor), Modo::Modal,
            Lugar::Livre, std::move(fabrica) });
    }
    // A declaration as it stands (a test's window of its own). A later
    // declaration of the same name or tool stands in for the earlier one.
    void Declarar(Declaracao declaracao) { m_declaracoes.append(std::move(declaracao)); }

    bool Existe(const QString &janela) const { return Procurar(janela) != nullptr; }
    // Null when no window of that name is declared.
    const Declaracao *Procurar(const QString &janela) const &;
    // A declaration points into its registry: none from one about to go.
    const Declaracao *Procurar(const QString &janela) const && = delete;
    // The window a tool opens; null when none is declared for it.
    const Declaracao *DaFerramenta(const QString &ferramenta) const &;
    const Declaracao *DaFerramenta(const QString &ferramenta) const && = delete;
    const QList<Declaracao> &Declaracoes() const { return m_declaracoes; }

    // Windows that neither the menu nor another window opens, declared
    // under their names all the same for whoever opens them by name.
    static QStringList SoPeloNome();

    // The registry with every window the program has.
    static RegistroJanelas Programa();
    // The menu tools whose windows are still to come, with the window each
    // will open: disabled until they are declared.
    static QList<Declaracao> PorVir();

    template<typename Janela> static QString NomeDe()
    {
        // Without its own meta-object a window would take its base's name.
        static_assert(QtPrivate::HasQ_OBJECT_Macro<Janela>::Value, "a window declares Q_OBJECT");
        return QString::fromLatin1(Janela::staticMetaObject.className());
    }

private:
    QList<Declaracao> m_declaracoes;
};
