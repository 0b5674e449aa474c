#pragma once

#include <QString>

namespace platform {

// Under a limit on a file's size (ulimit -f), a write past it ends the
// process with SIGXFSZ unless the signal is ignored; ignored, the write
// fails with EFBIG ("File too large") and the program says so as it says
// any failed write, the file named. Called first thing by each program.
void EscritaAlemDoLimiteFalha();

// This process's limit on a file's size in bytes; 0 when there is none.
qint64 LimiteTamanhoArquivo();

// "the file-size limit (ulimit -f) of 64 KB"; empty without a limit.
QString TextoLimite();
// "64 KB", as TextoLimite says it; empty without a limit.
QString TamanhoLimite();

// "the file-size limit (ulimit -f) of 64 KB" when a file of tamanho bytes
// has reached this process's limit, so that the limit and not the folder is
// named as the cause; empty otherwise.
QString LimiteAlcancado(qint64 tamanho);

} // namespace platform
