#pragma once

#include "ProvedorIconesArquivo.h"

#include <QObject>

class QFileDialog;
class QFileSystemModel;
class QPrintDialog;
class QPrinter;

// Keeps every file list a program makes from opening the files it lists:
// closing any descriptor of an open SQLite database's files drops every lock
// the process holds on them (ProvedorIconesArquivo), and another program
// would then delete the log this one still writes to.
//
// A file list (QFileSystemModel: a file dialog's, the completion of a typed
// path) takes the icons and kinds of ProvedorIconesArquivo where it is made,
// before anything asks it about a file: Qt's dialog looks up the file it
// opens on as it is built, before it shows. No dialog is the desktop's
// native one, which would read the files in this process too.
//
// No file dialog changes a file either: each one shown is read-only, its
// list offering no rename, delete or new folder, for the file deleted could
// be the log of the database this program (or the monitor beside it) writes.
//
// And Qt's own file chooser is never shown: the programs choose files
// through CFileDialog; a file dialog of Qt's own making (the print dialog's
// "…", the print preview's export) is closed as it shows and the log says
// which window asked for it. A print dialog offers printers only
// (EscolhaImpressora): one shown with its "print to file" choice loses it
// as it shows.
class GuardaDialogosArquivo : public QObject
{
public:
    // Once per program, as it starts, before its first window; again does
    // nothing more.
    static void Instalar();

    // Why the printer, as a print dialog left it, must not print ("" when
    // it may): its output file is refused. For a caller about to print.
    static QString RecusaSaida(const QPrinter &impressora);

    // Marks a file dialog as the programs' own (CFileDialog's), which the
    // guard lets show.
    static void MarcarProprio(QFileDialog &dialogo);

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    explicit GuardaDialogosArquivo(QObject *pai);
    void proteger(QFileSystemModel &lista);
    void aoCriarFilho(QObject &pai, const QObject *filho);
    void aoMostrar(QWidget &janela);
    static void semArquivo(QPrintDialog &dialogo);

    ProvedorIconesArquivo m_provedor;
};
