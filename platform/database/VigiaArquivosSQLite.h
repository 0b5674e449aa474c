#pragma once

#include <QByteArray>

#include <optional>
#include <sys/types.h>

namespace platform::database {

// Whether a SQLite connection still holds the files it writes through: the
// database's write-ahead log and its shared index, as they were when the
// connection saw them first. SQLite's locks are POSIX locks, which the
// process loses as a whole when anything in it closes any descriptor of one
// of those files; another program then finds no other user, copies the log
// into the database and deletes it, and this connection would go on writing
// into a log nobody reads and, at its close, copy that stale log back over
// what the others wrote since. A replaced or deleted log (or index) is the
// trace of that, and what this watch looks for: two stat calls, cheap enough
// for every write transaction. The process's own locks cannot be listed as
// cheaply (fcntl shows only the locks of other processes).
class VigiaArquivosSQLite
{
public:
    // Watches the files beside the database file (an absolute path) of a
    // connection in write-ahead-log mode. SQLite makes the log at the first
    // write of a new file, or the first read of one whose log was checked
    // into it: the files are noted as the check first finds them.
    void armar(const QByteArray &arquivoBanco);
    // Another journal mode: no log to watch.
    void desarmar();
    bool armada() const { return m_armada; }

    // False when the log, or the index noted with it, is gone or another
    // file stands at its path.
    [[nodiscard]] bool intacta();

    const QByteArray &arquivoLog() const { return m_caminhoLog; }

private:
    struct Identidade
    {
        dev_t dispositivo = 0;
        ino_t inode = 0;
        bool operator==(const Identidade &) const = default;
    };
    static std::optional<Identidade> identidade(const QByteArray &caminho);

    bool m_armada = false;
    QByteArray m_caminhoLog;
    QByteArray m_caminhoIndice;
    std::optional<Identidade> m_log;
    std::optional<Identidade> m_indice;
};

} // namespace platform::database
