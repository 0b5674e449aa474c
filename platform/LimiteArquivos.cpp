#include "LimiteArquivos.h"

#include <csignal>

namespace platform {

void EscritaAlemDoLimiteFalha()
{
    std::signal(SIGXFSZ, SIG_IGN);
}

} // namespace platform
