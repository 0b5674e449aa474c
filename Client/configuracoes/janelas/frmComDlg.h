#pragma once

#include <shared/CFileDialog.h>

#include <QDialog>

class IContextoCadastro;

// A window that only hosts the file dialog for choosing an existing
// database file of the older single-file installations; it is prepared as
// it loads. Nothing in the program opens it: the connection settings take
// a server, not a file.
class frmComDlg : public QDialog
{
    Q_OBJECT

public:
    explicit frmComDlg(IContextoCadastro &contexto, QWidget *parent = nullptr);

    // The older dialog's flag that refuses a read-only file.
    static constexpr quint32 OFN_NOREADONLYRETURN = 0x8000;

    CFileDialog CommonDialog1;
};
