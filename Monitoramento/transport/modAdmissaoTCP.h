#pragma once

#include <ZarvoCom.h>

#include <QString>
#include <QStringList>

#include <vector>

class ContextoTransporte;
namespace platform::database {
class Conexao;
}

// Which TCP client may name itself as which terminal. The terminal libraries
// refuse an identification for a number they were not given, from an address
// other than the one stored for the terminal, or for a terminal already
// connected from elsewhere; the list comes from table Zarvos.
namespace modAdmissaoTCP {

struct ListaAdmissao
{
    bool ok = false;
    QString erro; // why the table could not be read
    std::vector<TerminalAdmitido> terminais;
    // One line per terminal whose stored address is missing or is no IPv4
    // address while its check is on: it will be refused until it is mended.
    QStringList avisos;
};

// Every terminal that is not inactive, with its stored address (EnderecoIP,
// blanks trimmed) and its check (VerificarEnderecoIP).
[[nodiscard]] ListaAdmissao LerTerminaisAdmitidos(platform::database::Conexao &conexao);

// Reads the list and hands it to the TCP library of the context's mode (1 the
// TCP library, 2 the event library's object) before that library opens its
// port; modes without TCP are left alone and give true. False, with the cause
// logged and in motivo, when the table cannot be read or the library cannot
// take the list: the port must then stay closed, since any client could name
// itself as any terminal.
[[nodiscard]] bool DefinirTerminaisAdmitidos(
    ContextoTransporte &contexto, platform::database::Conexao &conexao, QString *motivo = nullptr);

} // namespace modAdmissaoTCP
