#pragma once

#include "LocalIdioma.h"

#include <QStyledItemDelegate>

class QFileDialog;

// A file dialog's detail list as the operator reads it: the kind, the size
// and the date whole at the dialog's opening size (the name takes the rest
// and the operator can still widen it), and the date in the conventions of
// the program's language (Qt's list writes it in the machine's, with its
// month names). Outlives the dialog's show: the list asks it until the end.
class ColunasArquivos : public QStyledItemDelegate
{
public:
    static constexpr int ColunaData = 3;

    // Takes the dialog's detail list; a dialog without one is left as it is.
    void Aplicar(QFileDialog &dialogo);

    // The date the list shows for an entry of a file list.
    QString TextoData(const QModelIndex &indice) const;

protected:
    void initStyleOption(QStyleOptionViewItem *opcao, const QModelIndex &indice) const override;

private:
    QLocale m_local = modInternacional::LocalDoIdioma();
};
