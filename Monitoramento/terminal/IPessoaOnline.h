#pragma once

#include "terminal/IPessoaAcesso.h"

#include <ResultadoBanco.h>

#include <QDateTime>
#include <QString>

#include <memory>

class CZarvo;

// The person of one online card read as the polling engine, the console and
// the record storing see it: identified at the terminal's event time by
// Create, then read (and, for the passage's moment and direction, written)
// until the reader's next card. The access decision's person class
// implements it; engine tests can put a person of their own in its place.
class IPessoaOnline : public IPessoaAcesso
{
public:
    // Identifies the person of the card at the terminal's current event.
    // True: identified; false: the card is nobody's at that moment (the
    // object then keeps its initial values), or the event's reader is not in
    // use. An error (a failed statement, a Null where a value is needed)
    // means the access cannot be decided: the caller must refuse it.
    virtual platform::database::ResultadoBanco<bool> Create(
        const NumeroDecimal &Cartao, CZarvo &Zarvo)
        = 0;

    // The access decision for the identified person at the terminal's
    // current reader: true allows the passage. An error refuses it.
    virtual platform::database::ResultadoBanco<bool> ValidaAcesso(CZarvo &Zarvo) = 0;

    virtual QString Nome() const = 0;
    virtual bool Bloqueado() const = 0;
    // Refused beforehand by the blocking period (terminals of the older line).
    virtual bool AcessoNegado() const = 0;
    virtual bool isAcessoNegadoPeriodo() const = 0;
    virtual bool TemSenhaAcesso() const = 0;
    virtual QString SenhaAcesso() const = 0;
    virtual bool SolicitarSenhaOperador() const = 0;
    // Function key 0 to 9 of the access; 255 none.
    virtual quint8 FuncaoAtiva() const = 0;

    virtual bool ExisteMsg() const = 0;
    virtual void setExisteMsg(bool valor) = 0;
    virtual qint64 MsgInicio() const = 0;

    // The turnstile's turn decides the direction of an open passage; the
    // door and turnstile events give the passage its moment.
    virtual void setOrigem(qint32 valor) = 0;
    virtual void setDestino(qint16 valor) = 0;
    virtual void setDataHoraBilhete(const QDateTime &valor) = 0;
    virtual void setLiberarSomenteSaidaVisitante(bool valor) = 0;

    virtual QDateTime UltimoBilheteDataHora() const = 0;
    virtual quint8 UltimoBilheteZarvo() const = 0;
    // -1 none; 0 found by date because the newest by order had no order.
    virtual qint32 UltimoBilheteOrdem() const = 0;

    // The names of the passage's locations, in the program's language.
    virtual platform::database::ResultadoBanco<QString> OrigemNome() const = 0;
    virtual platform::database::ResultadoBanco<QString> DestinoNome() const = 0;
};

// Makes the fresh person object of each online card read.
class IFabricaPessoaOnline
{
public:
    virtual ~IFabricaPessoaOnline() = default;
    virtual std::shared_ptr<IPessoaOnline> Nova() = 0;
};
