#pragma once

#include <QString>

// What the update controller asks of the screen while a run lasts: a file,
// a server name, the progress shown, the hourglass. The main window answers
// with real dialogs; tests answer from a script.
class IDialogosAtualizacao
{
public:
    virtual ~IDialogosAtualizacao() = default;
    // One existing file, with that filter ("Aplicativo (*.dll)|*.dll"),
    // title and file name shown first; its full path, or empty when the
    // operator cancels.
    virtual QString SelecionarArquivo(
        const QString &filtro, const QString &titulo, const QString &nomeArquivo)
        = 0;
    // An input box with an empty default; the text typed, empty on cancel.
    virtual QString PerguntarTexto(const QString &prompt, const QString &titulo) = 0;
    // Shows the progress (0 to 100) and lets the window handle what is
    // pending before the run goes on.
    virtual void MostrarProgresso(int percentual) = 0;
    // The hourglass while a run lasts.
    virtual void CursorEspera(bool ativo) = 0;
};
