#include "OrdemBilhete.h"

#include <algorithm>
#include <limits>

using namespace platform::database;

namespace OrdemBilhete {

namespace {

// The first key of the person locks on PostgreSQL: a constant of this lock
// alone, so that no other advisory lock of the system meets it.
constexpr qint32 kClasseBloqueio = 0x4F524442; // "ORDB"

ErroBanco bloquearPessoa(Conexao &conexao, qint32 codPessoa)
{
    if (conexao.motor() == Motor::PostgreSQL)
        return conexao
            .consultar(QStringLiteral("SELECT pg_advisory_xact_lock(CAST(? AS integer), "
                                      "CAST(? AS integer))"),
                { kClasseBloqueio, codPessoa })
            .erro();
    // SQLite has one writer at a time: a write that changes nothing takes the
    // file's write lock before the read below, so that a second writer waits
    // for this transaction instead of reading the same highest number.
    return conexao
        .executar(
            QStringLiteral("UPDATE Bilhetes SET Ordem = Ordem WHERE COD_PESSOA = ? AND 1 = 0"),
            { codPessoa })
        .erro;
}

} // namespace

ErroBanco Bloquear(Conexao &conexao, qint32 codPessoa)
{
    if (!conexao.emTransacao())
        return ErroBanco::outro(QStringLiteral("the person's lock needs an open transaction"));
    return bloquearPessoa(conexao, codPessoa);
}

ErroBanco ReservarEscrita(Conexao &conexao)
{
    if (!conexao.emTransacao())
        return ErroBanco::outro(QStringLiteral("the write lock needs an open transaction"));
    if (conexao.motor() == Motor::PostgreSQL)
        return {};
    return conexao.executar(QStringLiteral("UPDATE Bilhetes SET Ordem = Ordem WHERE 1 = 0")).erro;
}

ResultadoBanco<qint32> Proxima(Conexao &conexao, qint32 codPessoa)
{
    if (!conexao.emTransacao())
        return ErroBanco::outro(QStringLiteral("the next record number needs an open transaction"));
    if (ErroBanco e = bloquearPessoa(conexao, codPessoa); !e.ok())
        return e;
    const Registros r = conexao.consultar(
        QStringLiteral("SELECT MAX(Ordem) AS UltOrdem FROM Bilhetes WHERE COD_PESSOA = ?"),
        { codPessoa });
    if (!r.ok())
        return r.erro();
    if (r.vazio() || r.nulo(QStringLiteral("UltOrdem")))
        return 1;
    const qint64 ultima = r.inteiro(QStringLiteral("UltOrdem"));
    if (ultima >= std::numeric_limits<qint32>::max())
        return ErroBanco::outro(QStringLiteral("the record number of person %1 would pass %2")
                                    .arg(codPessoa)
                                    .arg(std::numeric_limits<qint32>::max()),
            TipoErro::Verificacao);
    return qint32(std::max<qint64>(ultima, 0) + 1);
}

} // namespace OrdemBilhete
