/*
 * Empty routines that accept log calls and write nothing.
 */
#include "comum/modLog.h"

namespace modLog {

void GravarLog(const QString &, bool)
{ }

void ControlarArquivoLog()
{ }

} // namespace modLog
