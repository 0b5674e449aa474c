#pragma once

#include "PreviaRelatorio.h"

#include <QApplication>
#include <QPointer>

namespace teste {

// The report previews a dialog's run opened, counted as the operator sees
// them (shown), and closed at the end of a test.
inline int previasAbertas()
{
    int n = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        n += qobject_cast<PreviaRelatorio *>(w) && w->isVisible() ? 1 : 0;
    return n;
}

inline void fecharPrevias()
{
    QList<QPointer<QWidget>> previas;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (qobject_cast<PreviaRelatorio *>(w))
            previas << w;
    }
    for (const auto &w : previas)
        delete w.data();
}

} // namespace teste
