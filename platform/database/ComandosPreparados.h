#pragma once

#include "ErroBanco.h"
#include "Registros.h"

#include <QString>
#include <QVariantList>

#include <cstddef>
#include <cstdint>

namespace platform::database {

// A step of a connection's transaction.
enum class PassoTransacao { Iniciar, Confirmar, Desfazer };

// A kept statement's text is found by its length and a sample of its
// characters: a whole text's hash cost more than the run of a short read.
// Texts alike in the sample are told apart by comparing them.
struct AmostraTexto
{
    std::size_t operator()(const QString &sql) const noexcept
    {
        // FNV-1a over the length and at most 32 characters spread over the
        // text, its last 8 among them (where texts of one form differ most).
        const qsizetype n = sql.size();
        const QChar *u = sql.constData();
        std::uint64_t h = 14695981039346656037ULL;
        const auto mais = [&h](std::uint64_t v) {
            h ^= v;
            h *= 1099511628211ULL;
        };
        mais(std::uint64_t(n));
        const qsizetype passo = n / 24 > 1 ? n / 24 : 1;
        for (qsizetype i = 0; i < n; i += passo)
            mais(u[i].unicode());
        for (qsizetype i = n > 8 ? n - 8 : 0; i < n; ++i)
            mais(u[i].unicode());
        return std::size_t(h);
    }
};

// The text a kept statement is kept under. A text over characters it does
// not own (QString::fromRawData over a caller's buffer, a literal) is
// copied: its owner may write another text over those characters, which
// would change the key under its map and make its place name another text.
// A text that owns its characters is shared: while the key holds them they
// cannot be freed or written over (a writer gets a copy of its own).
inline QString textoGuardado(const QString &sql)
{
    if (sql.data_ptr().isMutable())
        return sql;
    return QString(sql.constData(), sql.size());
}

// The statements with values that one connection runs again and again, kept
// prepared on the engine's own client handle and run there, past QtSql's
// statement objects. Values are bound and read exactly as Qt's driver of the
// engine binds and reads them, so that a caller sees the same rows and the
// same errors whichever way a statement ran.
class ComandosPreparados
{
public:
    virtual ~ComandosPreparados() = default;

    // A query's rows, or its error. Dates, days and times among the values
    // are bound in the stored form (Dialeto::valorParaBanco).
    [[nodiscard]] virtual Registros consultar(const QString &sql, const QVariantList &valores) = 0;
    // A change's error; the rows it changed in linhasAfetadas.
    [[nodiscard]] virtual ErroBanco executar(
        const QString &sql, const QVariantList &valores, int *linhasAfetadas)
        = 0;
    // Lets every kept statement go (before a schema change, a rollback, the
    // connection's close).
    virtual void esquecer() = 0;
    virtual std::size_t quantidade() const = 0;
};

} // namespace platform::database
