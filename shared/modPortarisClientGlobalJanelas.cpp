#include "modPortarisClientGlobal.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace modPortarisClientGlobal {

void SelecionarItemCombo(QComboBox &combo, qint32 valor)
{
    for (int i = 0; i < combo.count(); ++i) {
        bool ok = false;
        if (combo.itemData(i).toInt(&ok) == valor && ok) {
            combo.setCurrentIndex(i);
            return;
        }
    }
    combo.setCurrentIndex(-1);
}

// The original selected the first 999 characters; the whole text is meant.
void SelecionarTexto(QWidget *controle)
{
    if (auto *linha = qobject_cast<QLineEdit *>(controle))
        linha->selectAll();
    else if (auto *combo = qobject_cast<QComboBox *>(controle); combo && combo->lineEdit())
        combo->lineEdit()->selectAll();
    else if (auto *numero = qobject_cast<QAbstractSpinBox *>(controle))
        numero->selectAll();
    else if (auto *texto = qobject_cast<QPlainTextEdit *>(controle))
        texto->selectAll();
    else if (auto *rico = qobject_cast<QTextEdit *>(controle))
        rico->selectAll();
}

} // namespace modPortarisClientGlobal
