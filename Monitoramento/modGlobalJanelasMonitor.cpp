/*
 * Freezes the drawing of one window at a time and thaws the previous one when another, or null, is
 * given.
 */
#include "modGlobalJanelasMonitor.h"

#include <QPointer>
#include <QWidget>

namespace modGlobal {

void TravarAtualizacaoJanela(QWidget *janela)
{
    // Becomes null when the window is destroyed, so a deleted window is not thawed.
    static QPointer<QWidget> travada;
    if (travada && travada != janela)
        travada->setUpdatesEnabled(true);
    travada = janela;
    if (janela)
        janela->setUpdatesEnabled(false);
}

} // namespace modGlobal
