#pragma once

#include "ErroBanco.h"

#include <QList>
#include <QString>

class IContextoRep;

// The employers of the REP manager's database that a company may be linked
// to, as the company-to-employer window (frmCadEmpresasRep) lists them:
// every employer, ticked when the company already has a stored link to it.
// The window changes the ticks and hands the ticked ones to the company
// register, which stores the links when the company is saved.
namespace EmpregadoresRep {

struct Empregador
{
    qint32 empregadorId = 0;
    QString razaoSocial;
    // The CNPJ; the CPF for an employer without one.
    QString documento;
    QString cei;
    bool marcado = false;
};

struct Lista
{
    // False when the REP manager's database could not be opened (its
    // message has been shown and the integration is off) or read (erro).
    bool lida = false;
    platform::database::ErroBanco erro;
    QList<Empregador> empregadores;
};

// Opens the link, reads every employer in the order the database gives
// them, ticks those the company's stored links name (by the employer's key
// and its CNPJ or CPF as stored with the link), and closes the link.
[[nodiscard]] Lista Carregar(IContextoRep &contexto, qint32 codEmpresa);

// The ticked employers, in list order.
QList<Empregador> Marcados(const QList<Empregador> &empregadores);

} // namespace EmpregadoresRep
