#pragma once

#include "Motor.h"

#include <QString>

class QSqlError;

namespace platform::database {

struct PassoSQLite;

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
    DiscoCheio, // the disk (or the database's own size limit) has no room: nothing was written
    SomenteLeitura, // the database or its disk takes no writes
    FalhaDisco, // the disk failed a read or a write
    Outro,
};

struct [[nodiscard]] ErroBanco
{
    TipoErro tipo = TipoErro::Nenhum;
    QString mensagem; // the engine's own words
    QString codigo; // SQLSTATE on PostgreSQL, the result code on SQLite
    // A disk that refused a SQLite step: the place that failed in the
    // program's words, for a message of its own (mensagem names it in
    // English, after the engine's words). Empty otherwise.
    QString lugar;

    bool ok() const { return tipo == TipoErro::Nenhum; }
    // The refusals the older engines reported as an integrity violation.
    bool violacaoDeIntegridade() const
    {
        return tipo == TipoErro::ChaveEstrangeira || tipo == TipoErro::Unicidade
            || tipo == TipoErro::NaoNulo || tipo == TipoErro::Verificacao
            || tipo == TipoErro::ValorLongo;
    }

    // The disk refused the write (full, read-only or failing): the database
    // is there and answers, and a later write may go through once an
    // installer has made room.
    bool falhaDeDisco() const
    {
        return tipo == TipoErro::DiscoCheio || tipo == TipoErro::SomenteLeitura
            || tipo == TipoErro::FalhaDisco;
    }
    // A failure that says nothing against the data itself: the same write may
    // go through later (a lock, a lost connection, a disk without room).
    bool passageira() const
    {
        return tipo == TipoErro::TempoEsgotado || tipo == TipoErro::ConexaoPerdida
            || falhaDeDisco();
    }

    // passo: on SQLite, the step that failed, so that a disk that refused
    // it is named by the place that failed (see LugarFalhaDisco).
    static ErroBanco de(const QSqlError &erro, Motor motor, const PassoSQLite *passo = nullptr);
    static ErroBanco outro(QString mensagem, TipoErro tipo = TipoErro::Outro);
};

QString nomeTipoErro(TipoErro tipo);

} // namespace platform::database
