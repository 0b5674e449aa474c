#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

class ContextoCliente;
class QWidget;

// The windows the main window can open, by the name its dispatch table
// gives them ("frmCadFeriados"). A factory makes the window (a QDialog for
// the modal ones) with the main window as its parent, or runs its operation
// and answers null. A tool whose window is not registered is disabled in the
// menu and the toolbar.
class RegistroJanelas
{
public:
    using Fabrica = std::function<QWidget *(ContextoCliente &contexto, QWidget *principal)>;

    void Registrar(const QString &janela, Fabrica fabrica);
    bool Existe(const QString &janela) const { return m_fabricas.contains(janela); }
    // Null when the window is not registered.
    const Fabrica *Procurar(const QString &janela) const;

    // The registry with every window the program has.
    static RegistroJanelas Programa();

private:
    QHash<QString, Fabrica> m_fabricas;
};
