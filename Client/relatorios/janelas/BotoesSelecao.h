#pragma once

#include <QString>

class QBoxLayout;
class QPushButton;
class QWidget;

// A report selection dialog's OK and Cancel, in that order at the end of the
// given row or column. By default OK is the default button (Enter) and
// Cancel never takes Enter (Esc cancels the dialog).
struct BotoesSelecao
{
    // Which button Enter presses.
    enum class Enter {
        Ok, // OK, wherever the focus is
        Foco, // the button with the focus, OK otherwise
        Nenhum, // none: Enter belongs to a search text
    };

    QPushButton *ok;
    QPushButton *cancelar;

    BotoesSelecao(
        QWidget *dialogo, QBoxLayout *lugar, const QString &nomeOk, qint32 textoCancelar = 9);
    // The captions as they are.
    BotoesSelecao(QWidget *dialogo, QBoxLayout *lugar, const QString &nomeOk,
        const QString &textoOk, const QString &textoCancelar, Enter enter);
};
