#pragma once

#include "ProvedorIconesArquivo.h"

#include <QObject>

class QFileSystemModel;
class QPrintDialog;
class QPrinter;

// Keeps every file list a program shows from opening the files it lists,
// Qt's own inside its other dialogs included (the print dialog's "…" beside
// the output file): closing any descriptor of an open SQLite database's
// files drops every lock the process holds on them (ProvedorIconesArquivo),
// and another program would then delete the log this one still writes to.
// Every file list of a window (a file dialog's, the completion of a typed
// path) gets the icons and kinds of ProvedorIconesArquivo as the window is
// shown, before the list is drawn; no dialog is the desktop's native one,
// which would read the files in this process too.
//
// And the print dialog refuses an output file of the open database, chosen
// or typed (CFileDialog::Recusa), before Qt's own check, which opens the
// file to see whether it can write there, and stays open.
class GuardaDialogosArquivo : public QObject
{
public:
    // Once per program, as it starts, before its first window; again does
    // nothing more.
    static void Instalar();

    // Why the printer, as a print dialog left it, must not print ("" when
    // it may): its output file is refused. For a caller about to print.
    static QString RecusaSaida(const QPrinter &impressora);

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    explicit GuardaDialogosArquivo(QObject *pai);
    void proteger(QFileSystemModel &lista);
    static void proteger(QPrintDialog &dialogo);

    ProvedorIconesArquivo m_provedor;
};
