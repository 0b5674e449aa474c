#pragma once

#include <QString>

class QBoxLayout;
class QPushButton;
class QWidget;

// A report selection dialog's OK and Cancel: OK the default button (Enter),
// Cancel never taking Enter (Esc cancels the dialog), in that order at the
// end of the given row or column.
struct BotoesSelecao
{
    QPushButton *ok;
    QPushButton *cancelar;

    BotoesSelecao(
        QWidget *dialogo, QBoxLayout *lugar, const QString &nomeOk, qint32 textoCancelar = 9);
};
