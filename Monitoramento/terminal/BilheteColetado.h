#pragma once

#include <ErroBanco.h>

#include <QDateTime>
#include <QString>

#include <optional>

// One record a terminal stored while it worked without the monitor, as
// decoded from its 16 bytes: the kind (0-9 function key, 10 entry, 11 exit,
// the same plus 100; anything else is no passage), the time to the minute
// and the card's characters without leading zeros (may be empty).
struct BilheteColetado
{
    quint8 Tipo = 0;
    QDateTime DataHora;
    QString Cartao;
};

// What follows a stored passage, by the device that recorded it.
enum class SeguimentoBilhete {
    Nenhum,
    EntradaVisitante, // the visit is marked as begun
    SaidaVisitante, // the visit ends and the visitor's card is freed
    BaixaAutomatica, // the automatic card return decides
};

// Where a collected passage led: the location (-1 outside, stored as NULL),
// the follow-up and the reader (1 or 2) it counts for.
struct DestinoBilhete
{
    qint32 Destino = -1;
    SeguimentoBilhete Seguimento = SeguimentoBilhete::Nenhum;
    quint8 Leitor = 1;
};

// What storing one collected record did. ok() false: nothing of the record
// was kept (the transaction was rolled back) and the terminal must keep it.
struct [[nodiscard]] ResultadoArmazenamento
{
    bool Gravado = false; // a row of Bilhetes or BilhetesOffline
    bool Invalido = false; // a row of BilhetesInvalidos
    platform::database::ErroBanco erro;
    bool Repetido = false; // stored before: nothing written, the terminal may let it go
    bool ok() const { return erro.ok(); }
};
