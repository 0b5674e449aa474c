#pragma once

#include "ErroBanco.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace platform::database {
class Conexao;
}

// The stations whose administration program holds a connection to the
// database now, without the window.
namespace EstacoesConectadas {

struct Estacao
{
    QString usuario;
    QString ipEstacao; // empty when the row has none
    QString maquina;
    QDateTime ultimoLogin; // invalid when the row has none
};

struct Lista
{
    platform::database::ErroBanco erro;
    QList<Estacao> estacoes;
};

// First the rows that runs gone from this machine could not delete
// (NotaEstacao) are deleted; a failure there is logged and the list read
// all the same. On PostgreSQL: the rows of MaquinasConectadas whose machine
// holds no session on the program's database are deleted (a program that
// ended without closing left them), then the rows of the machines that do
// are listed. The server's own session list names each session's machine
// through its application name. On SQLite, which has no sessions to ask,
// every row is listed and none deleted. Distinct rows, newest login first.
[[nodiscard]] Lista Atualizar(platform::database::Conexao &conexao);

// "dd/mm/yyyy hh:nn:ss"; empty for no time.
QString FormatarUltimoLogin(const QDateTime &quando);

} // namespace EstacoesConectadas
