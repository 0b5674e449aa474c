#pragma once

#include "LocalIdioma.h"

#include <QStyledItemDelegate>

class QFileDialog;

// A file dialog's detail list as the operator reads it: the size and the
// date whole at the dialog's opening size, the name as well as the screen
// allows (the dialog widens once, as its first folder is listed; the
// operator can still resize it and the name's column), the kind whole where
// it leaves the name its room (a kind as long as a name is cut instead),
// and the size and the date in the conventions of the program's language
// (Qt's list writes them in the machine's, with its month names and decimal
// point). Outlives the dialog's show: the list asks it until the end.
class ColunasArquivos : public QStyledItemDelegate
{
public:
    static constexpr int ColunaTamanho = 1;
    static constexpr int ColunaTipo = 2;
    static constexpr int ColunaData = 3;

    // Takes the dialog's detail list; a dialog without one is left as it is.
    void Aplicar(QFileDialog &dialogo);

    // The size or the date the list shows for an entry of a file list.
    QString Texto(const QModelIndex &indice) const;

protected:
    void initStyleOption(QStyleOptionViewItem *opcao, const QModelIndex &indice) const override;

private:
    QLocale m_local = modInternacional::LocalDoIdioma();
};
