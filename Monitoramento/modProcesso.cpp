#include "modProcesso.h"

#include "motor/COLZarvo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>

#include <algorithm>
#include <csignal>
#include <sys/types.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcProcesso, "portaris.mon.processo")

namespace modProcesso {

namespace {

// The parent of a process from /proc/<pid>/stat; -1 when it cannot be read.
// The command name in the line may hold blanks and parentheses, so the
// fields are counted from its last ')'.
qint64 pai(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray linha = stat.readAll();
    const qsizetype fim = linha.lastIndexOf(')');
    if (fim < 0)
        return -1;
    const QList<QByteArray> campos = linha.mid(fim + 2).split(' ');
    bool ok = false;
    const qint64 ppid = campos.size() > 1 ? campos.at(1).toLongLong(&ok) : -1;
    return ok ? ppid : -1;
}

std::optional<int> g_saidaPedida;

} // namespace

QList<qint64> Descendentes(qint64 pid)
{
    QList<qint64> todos;
    const QStringList entradas
        = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    QList<std::pair<qint64, qint64>> pares;
    for (const QString &entrada : entradas) {
        bool ok = false;
        const qint64 filho = entrada.toLongLong(&ok);
        if (ok)
            pares.append({ filho, pai(filho) });
    }
    QList<qint64> fila { pid };
    while (!fila.isEmpty()) {
        const qint64 atual = fila.takeFirst();
        for (const auto &[filho, ppid] : pares) {
            if (ppid == atual && !todos.contains(filho)) {
                todos.append(filho);
                fila.append(filho);
            }
        }
    }
    return todos;
}

void EncerrarProcesso(int codigo)
{
    for (qint64 filho : Descendentes(::getpid())) {
        if (::kill(static_cast<pid_t>(filho), SIGKILL) == 0)
            qCInfo(lcProcesso) << "ended child process" << filho;
    }
    qCInfo(lcProcesso) << "PortarisMon ends";
    // The first status asked for is the program's: a stop request that
    // follows a failure does not make it a success.
    if (!g_saidaPedida)
        g_saidaPedida = codigo;
    // An exit asked for before the main loop runs would be forgotten when it
    // starts; the start reads SaidaPedida instead.
    QCoreApplication::exit(*g_saidaPedida);
}

std::optional<int> SaidaPedida()
{
    return g_saidaPedida;
}

namespace {

// What the shutdown takes beyond the wait for the released doors.
constexpr unsigned kMargemParadaS = 8;

} // namespace

unsigned PrazoParadaS(qint64 esperaMs)
{
    const qint64 espera = (std::max<qint64>(esperaMs, 0) + 999) / 1000;
    return unsigned(
        std::clamp<qint64>(espera + kMargemParadaS, PrazoParadaMinimoS, PrazoParadaMaximoS()));
}

unsigned PrazoParadaMaximoS()
{
    return unsigned((COLZarvo::EsperaParadaMaximaMs + 999) / 1000) + kMargemParadaS;
}

} // namespace modProcesso
