/*
 * Sets up the hosted file dialog once, in the constructor: a single file name as filter, existing
 * paths and files, no check box.
 */
#include "frmComDlg.h"

frmComDlg::frmComDlg(IContextoCadastro &, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmComDlg"));
    CommonDialog1.DialogTitle(QStringLiteral("Selecione o arquivo de banco de dados do Portaris"));
    CommonDialog1.Filter(QStringLiteral("Banco de dados do Portaris|Portaris.MDB"));
    CommonDialog1.CheckBoxVisible(false);
    CommonDialog1.ExistFlags(
        CFileDialog::OFN_PATHMUSTEXIST | CFileDialog::OFN_FILEMUSTEXIST | OFN_NOREADONLYRETURN);
}
