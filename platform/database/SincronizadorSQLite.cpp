/*
 * Runs a background loop that makes the write-ahead log durable and then checkpoints it. executar
 * sleeps on m_sinal until the interval ends, a request is counted or a stop is asked, then calls
 * sincronizar with m_trava released. That mutex guards the counters and flags, while m_banco is
 * used by the loop's thread alone.
 */
#include "SincronizadorSQLite.h"

#include <QStringBuilder>
#include <QtGlobal>

#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace platform::database {

// The thread starts here and uses the other members at once, so m_fio must stay the last one
// declared.
SincronizadorSQLite::SincronizadorSQLite(QByteArray arquivo, int intervaloMs)
    : m_arquivo(std::move(arquivo))
    , m_intervaloMs(qMax(1, intervaloMs))
    , m_fio([this] { executar(); })
{ }

SincronizadorSQLite::~SincronizadorSQLite()
{
    {
        std::lock_guard<std::mutex> trava(m_trava);
        m_parar = true;
    }
    m_sinal.notify_all();
    m_fio.join();
}

bool SincronizadorSQLite::sincronizarAgora()
{
    std::unique_lock<std::mutex> trava(m_trava);
    const quint64 pedido = ++m_pedidos;
    m_sinal.notify_all();
    // Waits for a round begun after this request: if request 3 arrives while a round for 2 runs,
    // that round sets m_feitos to 2 and the loop goes straight into another.
    m_sinal.wait(trava, [&] { return m_feitos >= pedido || m_parar; });
    return m_feitos >= pedido && m_ultimoOk;
}

void SincronizadorSQLite::executar()
{
    std::unique_lock<std::mutex> trava(m_trava);
    for (;;) {
        m_sinal.wait_for(trava, std::chrono::milliseconds(m_intervaloMs),
            [this] { return m_parar || m_pedidos > m_feitos; });
        // Both are read before the sync, so a stop or request that arrives during it makes the
        // next wait return at once for one more round.
        const bool parar = m_parar;
        const quint64 pedidos = m_pedidos;
        trava.unlock();
        const bool ok = sincronizar();
        trava.lock();
        m_ultimoOk = ok;
        m_feitos = pedidos;
        m_sinal.notify_all();
        if (parar)
            break;
    }
    trava.unlock();
    if (m_banco)
        sqlite3_close_v2(m_banco);
    m_banco = nullptr;
}

bool SincronizadorSQLite::sincronizar()
{
    // The log first, whatever the checkpoint can copy: a reader's snapshot
    // may keep it from copying the latest commits, never from syncing them.
    bool ok = true;
    const QByteArray log = m_arquivo + "-wal";
    // A log that does not exist (ENOENT) has nothing to sync and leaves ok true.
    const int fd = ::open(log.constData(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        if (::fdatasync(fd) != 0) {
            qWarning("%s: the write-ahead log could not be synced: %s", log.constData(),
                std::strerror(errno));
            ok = false;
        }
        ::close(fd);
    } else if (errno != ENOENT) {
        qWarning("%s: the write-ahead log could not be opened to sync it: %s", log.constData(),
            std::strerror(errno));
        ok = false;
    }
    if (!m_banco) {
        if (sqlite3_open_v2(m_arquivo.constData(), &m_banco, SQLITE_OPEN_READWRITE, nullptr)
            != SQLITE_OK) {
            qWarning("%s: the checkpoint connection did not open: %s", m_arquivo.constData(),
                m_banco ? sqlite3_errmsg(m_banco) : "out of memory");
            // SQLite can hand back a handle even when opening fails, so it is closed, and the null
            // makes the next round open again.
            sqlite3_close_v2(m_banco);
            m_banco = nullptr;
            return ok;
        }
        // The writer may hold its lock for a moment; the next round tries
        // again rather than waiting here.
        sqlite3_busy_timeout(m_banco, 0);
        sqlite3_exec(m_banco, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
    }
    const int r
        = sqlite3_wal_checkpoint_v2(m_banco, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    if (r != SQLITE_OK && r != SQLITE_BUSY && r != SQLITE_LOCKED)
        qWarning("%s: checkpoint failed: %s", m_arquivo.constData(), sqlite3_errmsg(m_banco));
    return ok;
}

} // namespace platform::database
