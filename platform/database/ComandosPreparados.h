#pragma once

#include "ErroBanco.h"
#include "Registros.h"

#include <QString>
#include <QVariantList>

#include <cstddef>

namespace platform::database {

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
