#pragma once

// The monitor's own part of modDataBase: its one connection (kept in its
// context), opened from the stored settings, on top of the parameterised routines every program
// shares.
#include <shared/modDataBase.h>

#include <QString>

#include <functional>
#include <optional>

class ContextoMonitor;

namespace modDataBase {

// The providers the connection window offers, in its order: text id, row
// data, stored provider name. The two server providers open PostgreSQL (the
// second only over an encrypted link); the file provider opens a SQLite file
// at "DB Path", so that one machine needs no server.
struct ProvedorConexao
{
    qint32 idTexto;
    qint32 dado;
    const char *provedor;
};
inline constexpr ProvedorConexao kProvedores[] = {
    { 3634, 1, "SQLOLEDB.1" },
    { 3635, 2, "SQLNCLI11" },
    { 3645, 3, "SQLite" },
};
inline constexpr qint32 kTextoProvedorArquivo = 3645;
// The label of the location field when the file provider is chosen.
inline constexpr qint32 kTextoArquivoBanco = 3646;

// The stored provider name of a row's data; anything unknown is the first.
QString ProvedorDoDado(qint32 dado);
// The row data of a stored provider name; 0 when no row has it.
qint32 DadoDoProvedor(const QString &provedor);
// Whether the provider keeps its database in a file on this machine.
bool ProvedorArquivo(const QString &provedor);

// The stored settings. Login, password and provider fall back to their
// defaults, which are stored at once; the server has no default. A value
// that cannot be deciphered (the cipher library is missing) gives the
// default without overwriting what is stored.
QString ObterServidor(ContextoMonitor &contexto);
QString ObterUsuario();
QString ObterSenha();
QString ObterProvedor();
// The stored server name as the connection window shows it: empty when none.
QString CaminhoServidor();

// What the connection window stores on OK: "DB Path", "User", "Pwd"
// enciphered, "Provedor" as it is, in that order. False when the settings
// store refused one of them (erro says which).
bool GravarConexao(const QString &servidor, const QString &usuario, const QString &senha,
    const QString &provedor, QString *erro = nullptr);

// How the connection window answered: 1 OK, 2 cancelled; the server it
// stored (empty when none).
struct RespostaJanelaConexao
{
    qint32 botao = 2;
    QString servidor;
};
// The program installs its connection window in its context; without one,
// every request counts as cancelled.
using JanelaConexao = std::function<RespostaJanelaConexao()>;

// Where the connection goes, from the settings given, in the PostgreSQL
// database of that name.
platform::database::ParametrosConexao ParametrosDaConexao(const QString &servidor,
    const QString &usuario, const QString &senha, const QString &provedor, const QString &banco);

// Opens the context's connection from the stored settings (the same
// connection object for the whole run, so that what holds it stays valid). When
// no server is stored, or opening fails, the context's connection window asks
// for new settings and the opening is tried again, as often as the operator
// confirms. True with an open connection, and "DB Path" stored again
// enciphered; false when the operator gave up (the message has been shown):
// the program must end.
bool AbrirBanco(ContextoMonitor &contexto);

} // namespace modDataBase
