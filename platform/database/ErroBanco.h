#pragma once

#include "Motor.h"

#include <QString>

class QSqlError;

namespace platform::database {

// What went wrong, in terms later code can test whatever the engine.
enum class TipoErro {
    Nenhum,
    ChaveEstrangeira, // a reference refused the change
    Unicidade, // a key or unique index refused a second equal value
    NaoNulo, // a required column was left empty
    Verificacao, // a value outside what its column accepts (a byte above 255, a date not ISO)
    ValorLongo, // a text or byte string longer than its column
    ConexaoPerdida, // the connection is gone or could not be made
    TempoEsgotado, // a lock was not had, or the statement ran out of time: nothing was done
    Outro,
};

struct [[nodiscard]] ErroBanco
{
    TipoErro tipo = TipoErro::Nenhum;
    QString mensagem; // the engine's own words
    QString codigo; // SQLSTATE on PostgreSQL, the result code on SQLite

    bool ok() const { return tipo == TipoErro::Nenhum; }
    // The refusals the older engines reported as an integrity violation.
    bool violacaoDeIntegridade() const
    {
        return tipo == TipoErro::ChaveEstrangeira || tipo == TipoErro::Unicidade
            || tipo == TipoErro::NaoNulo || tipo == TipoErro::Verificacao
            || tipo == TipoErro::ValorLongo;
    }

    static ErroBanco de(const QSqlError &erro, Motor motor);
    static ErroBanco outro(QString mensagem, TipoErro tipo = TipoErro::Outro);
};

QString nomeTipoErro(TipoErro tipo);

} // namespace platform::database
