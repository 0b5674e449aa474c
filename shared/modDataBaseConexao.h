#pragma once

// Opening a program's one database connection from the stored settings, and
// the settings themselves. The monitor and the administration program open
// their database through this code; what differs between them (texts, a few
// rules of the connection window) is their PerfilConexao.
#include "modDataBase.h"
#include <shared/modGlobal.h>

#include <QString>

#include <array>
#include <functional>
#include <optional>

namespace modDataBase {

// A row of the connection window's provider list: text id, row data, stored
// provider name. The two server providers open PostgreSQL (the second only
// over an encrypted link); the file provider opens a SQLite file at "DB
// Path", so that one machine needs no server.
struct ProvedorConexao
{
    qint32 idTexto;
    qint32 dado;
    const char *provedor;
};

// A message of the opening: its text id and the text id of its title. A
// title of 0 gives the program's own error box: the application's name on
// the monitor; the version caption, " - Erro" and (for a failed opening) the
// engine's details on the administration program.
struct MensagemConexao
{
    qint32 texto;
    qint32 titulo;
};

// What differs between the programs' openings and connection windows.
struct PerfilConexao
{
    // Window: caption, the labels of server, login, password and provider
    // (0: the provider's label is not translated), OK and Cancelar, the label
    // of the location when the file provider is chosen.
    qint32 textoTitulo;
    qint32 textoServidor;
    qint32 textoUsuario;
    qint32 textoSenha;
    qint32 textoProvedor;
    qint32 textoOK;
    qint32 textoCancelar;
    qint32 textoArquivoBanco;
    std::array<ProvedorConexao, 3> provedores;
    // OK with an empty server box; no server after the window; a failed
    // opening; the chosen provider's driver missing.
    MensagemConexao servidorVazio;
    MensagemConexao servidorInvalido;
    MensagemConexao erroAbertura;
    MensagemConexao provedorAusente;
    // The program's own box is the administration program's: titled with
    // the version caption, a failed opening shows the engine's details.
    bool caixaComVersao;
    // The login and password boxes show the defaults for missing values
    // (and store them at once), as the opening would use them; else the
    // boxes show what is stored.
    bool padroesNaJanela;
    // One window for the whole run: shown again after a failed opening, it
    // holds what the operator typed last. Else each request loads a new
    // window from the stored settings.
    bool janelaUnica;
    // The close box: true, it counts as OK and the opening is tried again
    // with the stored settings; false, the opening gives up without ending
    // the program (its caller decides).
    bool fecharRepete;
    // Cancelar ends the program at once; else a window cancelled while no
    // server is stored first says the server is invalid.
    bool cancelarEncerra;
};

// The monitor (PortarisMon) and the administration program (Portaris).
inline constexpr PerfilConexao PerfilConexaoMonitor {
    .textoTitulo = 3607,
    .textoServidor = 3606,
    .textoUsuario = 3604,
    .textoSenha = 3605,
    .textoProvedor = 0,
    .textoOK = 2,
    .textoCancelar = 3,
    .textoArquivoBanco = 3646,
    .provedores
    = { { { 3634, 1, "SQLOLEDB.1" }, { 3635, 2, "SQLNCLI11" }, { 3645, 3, "SQLite" } } },
    .servidorVazio = { 2003, 2004 },
    .servidorInvalido = { 2005, 2006 },
    .erroAbertura = { 2001, 2006 },
    .provedorAusente = { 3636, 0 },
    .caixaComVersao = false,
    .padroesNaJanela = true,
    .janelaUnica = false,
    .fecharRepete = true,
    .cancelarEncerra = false,
};
inline constexpr PerfilConexao PerfilConexaoCliente {
    .textoTitulo = 2807,
    .textoServidor = 2805,
    .textoUsuario = 2806,
    .textoSenha = 2803,
    .textoProvedor = 13736,
    .textoOK = 8,
    .textoCancelar = 9,
    .textoArquivoBanco = 13782,
    .provedores
    = { { { 13737, 1, "SQLOLEDB.1" }, { 13738, 2, "SQLNCLI11" }, { 13781, 3, "SQLite" } } },
    .servidorVazio = { 7607, 7608 },
    .servidorInvalido = { 7607, 7608 },
    .erroAbertura = { 7603, 0 },
    .provedorAusente = { 13739, 0 },
    .caixaComVersao = true,
    .padroesNaJanela = false,
    .janelaUnica = true,
    .fecharRepete = false,
    .cancelarEncerra = true,
};

// Shows a message of the opening in the program's form (error icon); erro
// gives the details the administration program's own box appends.
void ExibirMensagemConexao(const PerfilConexao &perfil, const MensagemConexao &mensagem,
    const std::optional<modGlobal::Erro> &erro = std::nullopt);

// The stored provider name of a row's data; anything unknown is the first.
QString ProvedorDoDado(const PerfilConexao &perfil, qint32 dado);
// The row data of a stored provider name; 0 when no row has it.
qint32 DadoDoProvedor(const PerfilConexao &perfil, const QString &provedor);
// Whether the provider keeps its database in a file on this machine.
bool ProvedorArquivo(const QString &provedor);

// How the connection window answered: OK (modGlobal::vbOK), Cancelar
// (modGlobal::vbCancel) or closed with its close box (0); the server it
// stored (empty when none).
struct RespostaJanelaConexao
{
    qint32 botao = 2;
    QString servidor;
};
using JanelaConexao = std::function<RespostaJanelaConexao()>;

// What opening the database needs of the program that opens it. Each
// program's context provides it.
class ProgramaBanco
{
public:
    explicit ProgramaBanco(const PerfilConexao &perfil)
        : m_perfil(&perfil)
    { }
    virtual ~ProgramaBanco() = default;
    ProgramaBanco(const ProgramaBanco &) = delete;
    ProgramaBanco &operator=(const ProgramaBanco &) = delete;

    // The program's one connection, opened again in place by AbrirBanco, so
    // that a reference to it stays valid for the run.
    virtual platform::database::Conexao &Conexao() = 0;
    // Where a failed opening is also written (the monitor's debug file);
    // nothing by default.
    virtual void RegistrarFalhaAbertura(const QString &motivo) { Q_UNUSED(motivo) }

    const modDataBase::PerfilConexao &Perfil() const { return *m_perfil; }

    // The connection window, which AbrirBanco asks for new settings; none
    // (every request counts as cancelled) until the program installs its own.
    modDataBase::JanelaConexao JanelaConexao;
    // The PostgreSQL database the programs use: "Portaris", which the server
    // knows as "portaris". Tools and tests that keep several databases on one
    // server name theirs; the programs never change it.
    QString NomeBanco = platform::database::ParametrosConexao().banco;
    // How long a call waits for the server's answer before the session is
    // given up (ParametrosConexao::limiteRespostaMs); 0: the statement limit
    // and a margin.
    int LimiteRespostaMs = 0;
    // Called when the operator gave up (Cancelar, or no server at all), just
    // before AbrirBanco answers false: the program ends. None installed, the
    // caller of AbrirBanco ends it.
    std::function<void()> FimPrograma;

private:
    const modDataBase::PerfilConexao *m_perfil;
};

// The stored settings. Login, password and provider fall back to their
// defaults, which are stored at once; the server has no default and asks the
// program's window when none is stored. A value that cannot be deciphered
// (the cipher library is missing) gives the default without overwriting what
// is stored.
QString ObterServidor(ProgramaBanco &programa);
QString ObterUsuario();
QString ObterSenha();
QString ObterProvedor();
// The stored server name as the connection window shows it: empty when none.
QString CaminhoServidor();

// The three boxes of the connection window as stored: deciphered, without
// defaults. All three empty when one of them cannot be deciphered.
struct DadosConexao
{
    QString servidor;
    QString usuario;
    QString senha;
};
DadosConexao DadosGravados();

// What the connection window stores on OK: "DB Path", "User", "Pwd"
// enciphered, "Provedor" as it is, in that order. False when the settings
// store refused one of them (erro says which).
bool GravarConexao(const QString &servidor, const QString &usuario, const QString &senha,
    const QString &provedor, QString *erro = nullptr);

// This machine's name as the stations list and the server's sessions show
// it: the host name, at most 15 characters.
QString NomeMaquina();

// Where the connection goes, from the settings given, in the PostgreSQL
// database of that name.

platform::database::ParametrosConexao ParametrosDaConexao(const QString &servidor,
    const QString &usuario, const QString &senha, const QString &provedor, const QString &banco);

// Opens the program's connection from the stored settings. When no server
// is stored, or opening fails, the program's connection window asks for new
// settings and the opening is tried again, as often as the operator
// confirms. True with an open connection, and "DB Path" stored again
// enciphered; false when the connection is not open (the message has been
// shown): the program must end.
[[nodiscard]] bool AbrirBanco(ProgramaBanco &programa);

// Logs, for a program's start, a link to the database server that travels a
// network without being encrypted and verified, with the settings that make
// it so; nothing for a protected or local link. The connection stays usable
// either way: sites on a closed network may keep the default.
void AvisarProtecaoLink(platform::database::Conexao &conexao);

} // namespace modDataBase
