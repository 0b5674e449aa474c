#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

// A window a dialog opens (a report's preview, opened while its selection
// dialog runs the report) would stay behind the main window under a window
// manager: when the dialog goes, the manager gives the focus back to the
// window under it. Installed once, this brings every top-level window shown
// while a modal dialog other than itself is up to the front, with the
// focus, as soon as no such dialog is left; the operator sees what his OK
// made.
class JanelasAFrente : public QObject
{
    Q_OBJECT

public:
    // What becomes of a window shown now.
    enum class Veredito {
        Nada, // shown as the window system shows it
        AposDialogo, // to the front once the modal dialog above it goes
    };
    // janela: the top-level window being shown; dialogo: the modal dialog
    // up at that moment (none: null).
    static Veredito Decidir(const QWidget *janela, const QWidget *dialogo);

    // Watches the application's windows from now on.
    static void Instalar();

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    class Espera;
    explicit JanelasAFrente(QObject *dono);
    // Waits for the modal dialog up now to go, then for the next, and
    // brings janela forward when none is left.
    void trazerAposDialogos(QWidget *janela);
};
