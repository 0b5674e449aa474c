#include "modGlobalJanelas.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

namespace modGlobal {

void DescarregarFormularios()
{
    // Closing one window may close or delete others: hold them weakly.
    QList<QPointer<QWidget>> janelas;
    for (QWidget *janela : QApplication::topLevelWidgets())
        janelas.append(janela);
    for (const QPointer<QWidget> &janela : std::as_const(janelas)) {
        if (janela)
            janela->close();
    }
}

} // namespace modGlobal
