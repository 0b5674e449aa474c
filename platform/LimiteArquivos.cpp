/*
 * Reads the process's soft file-size limit afresh on each call and words it for messages, with
 * nothing cached.
 */
#include "LimiteArquivos.h"

#include <sys/resource.h>

#include <csignal>

namespace platform {

void EscritaAlemDoLimiteFalha()
{
    // An ignored signal stays ignored across exec, so programs started from this one inherit it.
    std::signal(SIGXFSZ, SIG_IGN);
}

qint64 LimiteTamanhoArquivo()
{
    rlimit limite {};
    if (getrlimit(RLIMIT_FSIZE, &limite) != 0 || limite.rlim_cur == RLIM_INFINITY)
        return 0;
    return qint64(limite.rlim_cur);
}

QString TamanhoLimite()
{
    const qint64 limite = LimiteTamanhoArquivo();
    if (limite <= 0)
        return {};
    // As ulimit -f counts it, in blocks of 1024 bytes.
    const qint64 mb = 1024 * 1024;
    // 2097152 bytes give "2 MB", 65536 give "64 KB", and 1536 give "1 KB", the remainder dropped.
    return limite % mb == 0 ? QStringLiteral("%1 MB").arg(limite / mb)
                            : QStringLiteral("%1 KB").arg(limite / 1024);
}

QString TextoLimite()
{
    const QString tamanho = TamanhoLimite();
    if (tamanho.isEmpty())
        return {};
    return QStringLiteral("the file-size limit (ulimit -f) of %1").arg(tamanho);
}

QString LimiteAlcancado(qint64 tamanho)
{
    const qint64 limite = LimiteTamanhoArquivo();
    return limite > 0 && tamanho >= limite ? TextoLimite() : QString();
}

} // namespace platform
