#pragma once

#include "ErroBanco.h"

#include <shared/modGlobal.h>

#include <QDateTime>

#include <QString>

#include <functional>
#include <memory>

class ContextoMotor;
class CZarvo;
class IPessoaOnline;
namespace platform::database {
class Conexao;
}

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
    // The database could not take the row now (erro says why): it is kept
    // in the station's journal and stored later.
    bool guardado = false;
    // The row's release had its row stored already (by this run or an
    // earlier one): nothing was written, gravado is true.
    bool repetido = false;
    qint32 ordem = 0; // the row's Ordem when stored
    platform::database::ErroBanco erro;

    bool ok() const { return erro.ok(); }
};

// The values of one Bilhetes row; Ordem is taken when it is stored.
struct LinhaBilhete
{
    qint32 codPessoa = 0;
    QVariant local; // null: outside the controlled area
    quint8 tipo = 0;
    quint8 numZarvo = 0;
    QDateTime dataHora;
    // The identity of the release whose passage this is (empty: none): it
    // goes into LiberacoesGravadas in the row's transaction, and a release
    // that has its row there gets no second one.
    QString liberacao;
};

// The row of the passage of this person at the terminal, of the kind given.
LinhaBilhete Linha(const CZarvo &zarvo, const IPessoaOnline &pessoa, quint8 tipo);

// Stores the row in one transaction that numbers it (OrdemBilhete); with
// esperaMs above 0 its statements wait at most that long for another
// session's lock.
// antesDeConfirmar runs inside the transaction, its rows written, just
// before the commit (the tests end a run there).
ResultadoBilhete Inserir(platform::database::Conexao &conexao, const LinhaBilhete &linha,
    int esperaMs = 0, const std::function<void()> &antesDeConfirmar = {});

// The log.txt line (and the warning) of the person's record that the
// database refused.
void RegistrarFalha(
    ContextoMotor &contexto, qint32 codPessoa, const platform::database::ErroBanco &erro);

// The person of the terminal's current reader, when it is an online person.
std::shared_ptr<IPessoaOnline> PessoaDoLeitor(const CZarvo &zarvo);

// The record's kind for a passage of this person.
quint8 TipoBilhete(const IPessoaOnline &pessoa);

// Stores, on the context's connection, the record of the passage at the
// terminal's current reader, in one transaction that numbers it
// (OrdemBilhete), then, when turnstile turns are watched, deletes the
// person's pending passages. A failure appends one line to log.txt in the
// program folder, except a failure the database may get over
// (ErroBanco::passageira), which is left to the caller to keep; a reader
// without a person stores and writes nothing. esperaMs as for Inserir.
ResultadoBilhete GravarBilhete(ContextoMotor &contexto, CZarvo &zarvo, int esperaMs = 0);
// The same with the row given (the moment and release its caller noted).
ResultadoBilhete GravarLinha(ContextoMotor &contexto, const LinhaBilhete &linha, int esperaMs = 0,
    const std::function<void()> &antesDeConfirmar = {});

// The same row with the kind given (13 for a person on the blocked list),
// without the cleanup and without a log line.
ResultadoBilhete GravarBilheteTipo(
    ContextoMotor &contexto, CZarvo &zarvo, quint8 tipo, int esperaMs = 0);

// The log.txt line of a record that was not stored (without its CR LF): one
// line whatever the error's text holds, its error part a decimal number, one
// blank and the text.
QString LinhaLog(const QDateTime &momento, const QString &login, const QString &nome,
    qint32 codPessoa, const QString &ipEstacao, const modGlobal::Erro &erro);

} // namespace modBilhetes
