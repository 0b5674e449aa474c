#pragma once

#include <QByteArray>

#include <condition_variable>
#include <mutex>
#include <thread>

struct sqlite3;

namespace platform::database {

// Takes the disk syncs of one SQLite database off the thread that writes
// it. That connection commits with synchronous = OFF in WAL mode: a
// commit is in the kernel's hands when it returns (a killed program loses
// nothing), and the write-ahead log is synced here, on a thread of its own,
// every interval, then copied into the database by a passive checkpoint on
// a connection of this thread (the writer's own automatic checkpoint, which
// would sync on its thread, is off). A power cut can take at most the
// commits of the last interval. The last sync and checkpoint run when it is
// destroyed.
class SincronizadorSQLite
{
public:
    SincronizadorSQLite(QByteArray arquivo, int intervaloMs);
    ~SincronizadorSQLite();
    SincronizadorSQLite(const SincronizadorSQLite &) = delete;
    SincronizadorSQLite &operator=(const SincronizadorSQLite &) = delete;

    // Syncs at once and waits for it (tests; a caller that must have it on
    // disk now). False when the log could not be synced.
    bool sincronizarAgora();

private:
    void executar();
    // One sync of the log and one checkpoint; false when the sync failed.
    bool sincronizar();

    const QByteArray m_arquivo;
    const int m_intervaloMs;
    std::mutex m_trava;
    std::condition_variable m_sinal;
    bool m_parar = false;
    quint64 m_pedidos = 0; // syncs asked for by sincronizarAgora
    quint64 m_feitos = 0;
    bool m_ultimoOk = true;
    sqlite3 *m_banco = nullptr; // this thread's own connection
    std::thread m_fio;
};

} // namespace platform::database
