#pragma once

#include "Outcome.h"

#include <QString>

class CCifrel;

// The settings the programs read before the database is open, kept in the
// settings store in place of the registry, and the transfer of the values of
// older installations at start.
namespace modRegistry {

// The roots as the programs pass them.
enum Raiz : quint32 { HKEY_CURRENT_USER = 0x80000001u, HKEY_LOCAL_MACHINE = 0x80000002u };

inline constexpr auto kChavePortaris = "Software\\Vestrel\\Portaris";
// Where the system redirected a 32-bit program's writes to the machine key
// when it ran without administrator rights; only ever deleted.
inline constexpr auto kChaveVirtualStore
    = "Software\\Classes\\VirtualStore\\MACHINE\\SOFTWARE\\Wow6432Node\\Vestrel\\Portaris";

// Stores the text as a text value, creating the key; an empty text is stored
// as one blank, and the text as the ANSI code page holds it. True when stored;
// falha (when given) says why not.
bool GravarRegistro(Raiz raiz, const QString &chave, const QString &nomeValor, const QString &valor,
    platform::Outcome *falha = nullptr);
// The text up to its first NUL; empty when the key or value is missing or the
// store cannot be read. Never fails, and a value of any length reads whole.
QString LerRegistro(Raiz raiz, const QString &chave, const QString &nomeValor);
QString LerRegistroHKLM(const QString &chave, const QString &nomeValor);
QString LerRegistroHKCU(const QString &chave, const QString &nomeValor);

// Deletes the user's VirtualStore copy of the settings key.
void ApagarVirtualStore();
// The start-up transfer of the user's settings of older versions to the
// machine. False when start-up must end; the message has been shown.
bool MigrarConfiguracoes();

// A setting of the store, declared once with its place and default.
struct Configuracao
{
    Raiz raiz;
    const char *chave;
    const char *nome;
    const char *padrao; // of the plain value
    bool cifrado; // stored enciphered with CCifrel
};

namespace Configuracoes {
// Database server, login, password and data provider.
inline constexpr Configuracao DBPath { HKEY_LOCAL_MACHINE, kChavePortaris, "DB Path", "", true };
inline constexpr Configuracao User { HKEY_LOCAL_MACHINE, kChavePortaris, "User", "USR_PORTARIS",
    true };
inline constexpr Configuracao Pwd { HKEY_LOCAL_MACHINE, kChavePortaris, "Pwd", "mvx817", true };
inline constexpr Configuracao Provedor { HKEY_LOCAL_MACHINE, kChavePortaris, "Provedor",
    "SQLOLEDB.1", false };
// "1" Portuguese, "2" Spanish, "3" English, "4" French.
inline constexpr Configuracao Idioma { HKEY_LOCAL_MACHINE, kChavePortaris, "Idioma", "", false };
// The two keys of the text cipher. Every stored enciphered value depends on
// them: a site that changes them must store its values again.
inline constexpr Configuracao ChaveCifrel1 { HKEY_LOCAL_MACHINE, kChavePortaris, "Chave Cifrel 1",
    "9E1A7C0F3B86D2E5", false };
inline constexpr Configuracao ChaveCifrel2 { HKEY_LOCAL_MACHINE, kChavePortaris, "Chave Cifrel 2",
    "F07B19E3A6C58D21", false };
// The updater's own credentials for the database it upgrades: the login and
// password it connects to the server with (the programs' "User" and "Pwd" are
// not used for the upgrade), and the password of the database file. SQLite
// files have no password, so the last is kept only for sites that bring one
// from an older installation.
inline constexpr Configuracao UsuarioAtualizador { HKEY_LOCAL_MACHINE, kChavePortaris,
    "Updater User", "USR_PORTARIS", true };
inline constexpr Configuracao SenhaAtualizador { HKEY_LOCAL_MACHINE, kChavePortaris, "Updater Pwd",
    "mvx817", true };
inline constexpr Configuracao SenhaArquivoBanco { HKEY_LOCAL_MACHINE, kChavePortaris, "DB File Pwd",
    "kwimbel", true };
// The programs' database connection: how long a statement waits for a lock
// and how long it may run (milliseconds, 0 for no limit), and on PostgreSQL
// the TLS mode (libpq's sslmode, "verify-full" for a verified server) and the
// CA certificates that verify the server. The updater's own limits are
// longer: an upgrade changes whole tables.
inline constexpr Configuracao EsperaBloqueioBD { HKEY_LOCAL_MACHINE, kChavePortaris,
    "DB Lock Timeout", "3000", false };
inline constexpr Configuracao LimiteComandoBD { HKEY_LOCAL_MACHINE, kChavePortaris,
    "DB Statement Timeout", "15000", false };
inline constexpr Configuracao EsperaBloqueioAtualizador { HKEY_LOCAL_MACHINE, kChavePortaris,
    "Updater DB Lock Timeout", "60000", false };
inline constexpr Configuracao LimiteComandoAtualizador { HKEY_LOCAL_MACHINE, kChavePortaris,
    "Updater DB Statement Timeout", "1800000", false };
inline constexpr Configuracao ModoTlsBD { HKEY_LOCAL_MACHINE, kChavePortaris, "DB SSL Mode", "",
    false };
inline constexpr Configuracao ArquivoCABD { HKEY_LOCAL_MACHINE, kChavePortaris, "DB CA File", "",
    false };
// How the monitor's e-mail component protects its mails: the CA
// certificates (PEM) and the name the SMTP server's certificate is checked
// against (empty: the system's store, the server's address), and whether an
// account's credentials may go over a connection without TLS ("1") or not.
inline constexpr Configuracao ArquivoCASmtp { HKEY_LOCAL_MACHINE, kChavePortaris, "SMTP CA File",
    "", false };
inline constexpr Configuracao NomeTlsSmtp { HKEY_LOCAL_MACHINE, kChavePortaris, "SMTP TLS Name", "",
    false };
inline constexpr Configuracao CredenciaisSemTlsSmtp { HKEY_LOCAL_MACHINE, kChavePortaris,
    "SMTP Credentials Without TLS", "0", false };
// The monitor's alarm e-mail (a notice for every passage into a location
// with recipients), sent over SMTP with implicit TLS: "1" switches it on;
// the server, its port, the account's user and password (enciphered), the
// sender's address (empty: the user) and the seconds a connection or a
// stalled exchange may take. The server's certificate is checked against
// "SMTP CA File" above.
inline constexpr Configuracao EmailAlarmeAtivo { HKEY_LOCAL_MACHINE, kChavePortaris, "Alarm Mail",
    "0", false };
inline constexpr Configuracao EmailAlarmeServidor { HKEY_LOCAL_MACHINE, kChavePortaris,
    "Alarm Mail Server", "", false };
inline constexpr Configuracao EmailAlarmePorta { HKEY_LOCAL_MACHINE, kChavePortaris,
    "Alarm Mail Port", "465", false };
inline constexpr Configuracao EmailAlarmeUsuario { HKEY_LOCAL_MACHINE, kChavePortaris,
    "Alarm Mail User", "", false };
inline constexpr Configuracao EmailAlarmeSenha { HKEY_LOCAL_MACHINE, kChavePortaris,
    "Alarm Mail Password", "", true };
inline constexpr Configuracao EmailAlarmeRemetente { HKEY_LOCAL_MACHINE, kChavePortaris,
    "Alarm Mail Sender", "", false };
inline constexpr Configuracao EmailAlarmeTempoLimite { HKEY_LOCAL_MACHINE, kChavePortaris,
    "Alarm Mail Timeout", "30", false };
// The programs' help file, opened by message boxes that name a topic.
inline constexpr Configuracao ArquivoAjuda { HKEY_LOCAL_MACHINE, kChavePortaris, "Arquivo Ajuda",
    "", false };
// The folder the diskette drive's medium is mounted on: the drive the
// offline terminals' collection diskettes are read from.
inline constexpr Configuracao PastaDisquete { HKEY_LOCAL_MACHINE, kChavePortaris, "Diskette Folder",
    "/media/floppy", false };
// The maker's web address the about windows link to; none shown when empty.
inline constexpr Configuracao EnderecoFabricante { HKEY_LOCAL_MACHINE, kChavePortaris,
    "Endereco Fabricante", "", false };
} // namespace Configuracoes

// The plain value (deciphered when the setting is enciphered), or the
// setting's default when it is missing or blank.
QString Ler(const Configuracao &configuracao);
// Stores the plain value, enciphered when the setting is.
[[nodiscard]] bool Gravar(
    const Configuracao &configuracao, const QString &valor, platform::Outcome *falha = nullptr);
// The same with a cipher the caller made with NovoCifrel, for callers that
// handle several enciphered settings in a row and read its keys once.
QString Ler(const Configuracao &configuracao, const CCifrel &cifrel);
[[nodiscard]] bool Gravar(const Configuracao &configuracao, const QString &valor,
    const CCifrel &cifrel, platform::Outcome *falha = nullptr);

// The text cipher with this installation's keys.
CCifrel NovoCifrel();

// A setting of milliseconds: its value when it is a whole number of 0 or
// more, else its default.
int LerMilissegundos(const Configuracao &configuracao);

} // namespace modRegistry
