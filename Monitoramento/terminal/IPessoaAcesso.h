#pragma once

#include "terminal/IPessoaZarvo.h"
#include "terminal/NumeroDecimal.h"

#include <ResultadoBanco.h>

#include <QDateTime>

#include <memory>

class CZarvo;

// What the terminal object reads of the person identified behind a card
// when it decodes a biometric identification and when it releases an
// allowed passage. The access decision's person class implements it.
class IPessoaAcesso : public IPessoaZarvo
{
public:
    static constexpr qint32 Funcionario = 0;
    static constexpr qint32 Visitante = 1;
    // Origem when the terminal reported no usable direction.
    static constexpr qint32 OrigemSemSentido = -2;

    virtual qint32 TipoPessoa() const = 0; // 0 employee, 1 visitor
    virtual qint32 CodPessoa() const = 0;
    // COD_LOCAL of the origin and destination of the passage; -1 outside the
    // controlled area, -2 (origin only) the direction is open.
    virtual qint32 Origem() const = 0;
    virtual qint16 Destino() const = 0;
    virtual bool IgnorarRota() const = 0;
    virtual bool IgnorarAntiPassback() const = 0;
    virtual bool IgnorarEntradas() const = 0;
    virtual bool LiberarSomenteSaidaVisitante() const = 0;
    virtual QDateTime DataHoraBilhete() const = 0;
    virtual qint32 UltimoBilheteCodLocal() const = 0;
};

// Identifies the person of a card at a terminal, at the terminal object's
// event time, as the access decision does for every card read.
class IIdentificacaoPessoa
{
public:
    virtual ~IIdentificacaoPessoa() = default;
    // Nothing when nobody could be identified.
    virtual std::shared_ptr<IPessoaAcesso> Identificar(const NumeroDecimal &cartao, CZarvo &zarvo)
        = 0;
    // The person's passages into the location within the period (both ends
    // included) that this station keeps while the database does not take
    // them and that are not stored yet: a rule that counts stored entries
    // counts these with them. None where nothing is kept.
    virtual platform::database::ResultadoBanco<qint32> EntradasGuardadas(qint32 /*codPessoa*/,
        qint32 /*local*/, const QDateTime & /*inicio*/, const QDateTime & /*fim*/)
    {
        return 0;
    }
};
