#pragma once

#include "ErroBanco.h"
#include "IContextoEstacao.h"

#include <QString>

#include <memory>

namespace platform {
class FileLock;
}
namespace platform::database {
class Conexao;
}

// The station row a run of the administration program wrote to
// MaquinasConectadas, noted in the program folder of its machine until the
// row is deleted. A run that cannot delete its row at the close (the lost-log
// guard refuses every write, the link to the server is gone, the program is
// killed) leaves the row behind, and on a SQLite database, which has no
// sessions to ask, the connected stations window would list that station as
// working for ever. The note stays locked while its run lives (the system
// drops the lock when the process ends, however it ends), so the next start
// on the machine knows the runs that are gone and deletes their rows.
class NotaEstacao
{
public:
    // The folder of the notes: "estacoes" in the program folder.
    static QString Pasta();
    // The database a note belongs to: its file (SQLite) or its server and
    // name (PostgreSQL).
    static QString IdentidadeBanco(const platform::database::Conexao &conexao);

    // Notes the row, locked for this run; null when the folder cannot hold it
    // (the reason in erro): the run goes on without it, as before.
    static std::unique_ptr<NotaEstacao> Anotar(
        const QString &pasta, const QString &banco, const MaquinaConectada &estacao, QString &erro);

    // The notes in the folder whose run is gone and whose database is this
    // connection's: each row deleted, then its note. A note of a running
    // program (locked) or of another database is left alone. The number of
    // rows deleted, or the error that stopped it (the notes left then stay).
    struct Limpeza
    {
        platform::database::ErroBanco erro;
        int removidas = 0;
    };
    [[nodiscard]] static Limpeza Limpar(
        platform::database::Conexao &conexao, const QString &pasta, const QString &banco);

    ~NotaEstacao();
    NotaEstacao(const NotaEstacao &) = delete;
    NotaEstacao &operator=(const NotaEstacao &) = delete;

    // The row is gone: the note goes with it.
    void Descartar();

private:
    NotaEstacao(QString arquivo, std::unique_ptr<platform::FileLock> trava);

    QString m_arquivo;
    std::unique_ptr<platform::FileLock> m_trava;
};
