#pragma once

#include <QList>

// The end of the monitor: it ends the processes it started (and theirs), then
// itself. Other processes, another user's monitor among them, are never
// touched.
namespace modProcesso {

// The processes below this one, children first found first.
QList<qint64> Descendentes(qint64 pid);

// Ends every descendant of this process by force, then asks the program to
// leave its event loop with codigo.
void EncerrarProcesso(int codigo = 0);

} // namespace modProcesso
