#pragma once

#include "Conexao.h"
#include "ResultadoBanco.h"

#include <QDateTime>
#include <QString>

// The one writer of access records (Bilhetes rows) that do not come from an
// online decision: records a terminal kept and delivers later, records read
// from a diskette, markings an operator makes by hand. Every such writer
// takes the person's number in the sequence through the person's lock
// (OrdemBilhete), so that any number of stations and programs writing one
// person's records at once never give two records the same Ordem, which the
// access decision reads to find the person's last passage.
namespace GravadorBilhete {

// How the card number is looked up among the provisional cards: as the code
// the terminal read (the monitor's binding, on the cards' bar codes), or as
// the card number stored in the provisional-card register.
enum class BuscaProvisorio { PorCodigoLido, PorNumeroCadastrado };

// The person a card stood for at a moment: a provisional card valid at that
// minute first, then the holder of the card whose bar code is the number;
// 0 when the card has no holder.
platform::database::ResultadoBanco<qint32> PessoaDoCartao(platform::database::Conexao &conexao,
    const QString &cartao, const QDateTime &momento, BuscaProvisorio busca);

struct Bilhete
{
    qint32 codPessoa = 0;
    qint32 tipo = 0;
    // -1: outside the controlled area, stored as NULL.
    qint32 codLocal = -1;
    qint32 numZarvo = 0;
    QDateTime dataHora;
};

// Inserts the record as the person's next in the sequence and answers the
// Ordem it took. Must run inside the caller's open transaction: the person's
// lock lasts until that transaction ends.
platform::database::ResultadoBanco<qint32> Inserir(
    platform::database::Conexao &conexao, const Bilhete &bilhete);

platform::database::ResultadoBanco<bool> Visitante(
    platform::database::Conexao &conexao, qint32 codPessoa);

// The card-passed flag of the visitor's visit valid at agora (the present
// moment, not the record's: a late record marks the visit under way).
platform::database::ErroBanco MarcarPassagemVisita(
    platform::database::Conexao &conexao, qint32 codVisitante, bool passou, const QDateTime &agora);

// Every card the person holds becomes free.
platform::database::ErroBanco LiberarCartoes(
    platform::database::Conexao &conexao, qint32 codPessoa);

} // namespace GravadorBilhete
