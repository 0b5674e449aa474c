#pragma once

#include <QString>

// The monitor's old log file routines. Their callers (terminal protocol,
// polling engine, main window, start-up) rely on their having no effect: the
// trace of what the monitor does goes to the debug window and file.
namespace modLog {

void GravarLog(const QString &texto, bool flag);
void ControlarArquivoLog();

} // namespace modLog
