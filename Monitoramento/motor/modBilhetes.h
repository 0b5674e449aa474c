#pragma once

#include "ErroBanco.h"

#include <shared/modGlobal.h>

#include <QDateTime>

#include <QString>

#include <memory>

class ContextoMotor;
class CZarvo;
class IPessoaOnline;

// Storing the access record (Bilhetes) of a passage the monitor allowed
// online, and of a refused passage the engine wants on record.
namespace modBilhetes {

// Bilhetes.Tipo: 0 to 9 a function key, 10 an entry, 11 an exit (no function
// key, the passage leads outside the controlled area), 13 the refusal of a
// person on the terminal's blocked list.
inline constexpr quint8 TipoEntrada = 10;
inline constexpr quint8 TipoSaida = 11;
inline constexpr quint8 TipoNegadoBloqueado = 13;

struct [[nodiscard]] ResultadoBilhete
{
    bool semPessoa = false; // the reader of the passage had no person: nothing to store
    bool gravado = false; // the row was stored (the cleanup after it may still have failed)
    qint32 ordem = 0; // the row's Ordem when stored
    platform::database::ErroBanco erro;

    bool ok() const { return erro.ok(); }
};

// The person of the terminal's current reader, when it is an online person.
std::shared_ptr<IPessoaOnline> PessoaDoLeitor(const CZarvo &zarvo);

// The record's kind for a passage of this person.
quint8 TipoBilhete(const IPessoaOnline &pessoa);

// Stores, on the context's connection, the record of the passage at the
// terminal's current reader, in one
// transaction that numbers it (OrdemBilhete), then, when turnstile turns
// are watched, deletes the person's pending passages. Any failure appends
// one line to log.txt in the program folder; a reader without a person
// stores and writes nothing.
ResultadoBilhete GravarBilhete(ContextoMotor &contexto, CZarvo &zarvo);

// The same row with the kind given (13 for a person on the blocked list),
// without the cleanup and without a log line.
ResultadoBilhete GravarBilheteTipo(ContextoMotor &contexto, CZarvo &zarvo, quint8 tipo);

// The log.txt line of a record that was not stored (without its CR LF): one
// line whatever the error's text holds, its error part a decimal number, one
// blank and the text.
QString LinhaLog(const QDateTime &momento, const QString &login, const QString &nome,
    qint32 codPessoa, const QString &ipEstacao, const modGlobal::Erro &erro);

} // namespace modBilhetes
