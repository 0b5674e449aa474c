#pragma once

#include <ResultadoBanco.h>

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class CZarvo;
class ContextoMonitor;
class QObject;
namespace platform::database {
class Conexao;
}

// The alarm e-mail: for every recorded passage into a location that has
// recipients (LocaisDeAcessoEmails), a short notice of who passed, where to
// and when, sent over SMTP with implicit TLS from the site's alarm account.
namespace EmailAlarme {

// The alarm account, from the settings store (see modRegistry): off until
// an installer switches it on and names a server. The password is kept
// enciphered in the store and never written to a log.
struct Conta
{
    bool Ativo = false;
    QString Servidor;
    qint32 Porta = 465;
    QString Usuario;
    QString Senha;
    // The sender's address; the account's user when empty.
    QString Remetente;
    qint32 TempoLimiteSegundos = 30;
    // PEM certificates the server's is verified by; empty: the system's.
    QString ArquivoCA;

    QString De() const { return Remetente.isEmpty() ? Usuario : Remetente; }
    // Switched on, with a server and a sender: anything less sends nothing.
    bool Configurada() const { return Ativo && !Servidor.isEmpty() && !De().isEmpty(); }
};

// The account as the settings store holds it.
Conta LerConta();

struct Mensagem
{
    QString Para; // the recipients joined by ";"
    QString De;
    QString Assunto;
    QString Corpo; // lines separated by LF
};

// The message for the passage at the terminal's current reader (texts 2900
// and 2901 in the program's language). Nothing when the reader has no
// person or the destination has no recipient; a database error is the
// caller's.
platform::database::ResultadoBanco<std::optional<Mensagem>> MontaEmailAlarme(
    platform::database::Conexao &conexao, CZarvo &zarvo, const QString &remetente);

// What an installer must hear when some location has alarm recipients and
// the alarm account is not set up: no alarm e-mail can go, and how to set
// the account. Empty when mail can go or nobody is to receive any.
platform::database::ResultadoBanco<QString> AvisoSemConta(
    platform::database::Conexao &conexao, const Conta &conta);

// The recipients of a "a;b;c" text; empty entries are dropped. nullopt when
// an address could change the mail dialogue (a control character, "<" or
// ">"): such a message is not sent.
std::optional<QStringList> Destinatarios(const QString &para);

// The subject as one or more RFC 2047 encoded words (UTF-8, base64), folded
// so that no header line grows past 76 characters.
QByteArray AssuntoCodificado(const QString &assunto);

// The message as it goes to the server: headers, then the UTF-8 body in
// base64 with its lines ended by CR LF.
QByteArray Rfc5322(const Mensagem &mensagem, const QDateTime &data, const QByteArray &idMensagem);

// The work of the console's EnviarEmail handler: when the run's alarm
// account is configured, builds the message of the passage at the
// terminal's current reader and queues it with the run's sender; returns at
// once. A failed or dropped message is reported through gravarDebug, one
// line each, while dono exists. A database error is the caller's.
[[nodiscard]] platform::database::ErroBanco EnviarEmail(ContextoMonitor &contexto, CZarvo &zarvo,
    QObject *dono, std::function<void(const QString &)> gravarDebug);

// A notice of the station to everyone who receives the site's alarm
// e-mails (every recipient of every location, once each), when the run's
// alarm account is configured: the station's disk full and cleared. Queued
// with the run's sender as EnviarEmail's messages are; returns at once.
// A database error is the caller's.
[[nodiscard]] platform::database::ErroBanco EnviarAviso(ContextoMonitor &contexto,
    const QString &texto, QObject *dono, std::function<void(const QString &)> gravarDebug);

// The notice's message (its subject the text's first clause with the
// moment, its body the whole text); nothing when nobody receives alarms.
platform::database::ResultadoBanco<std::optional<Mensagem>> MontaAviso(
    platform::database::Conexao &conexao, const QString &texto, const QDateTime &quando,
    const QString &remetente);

} // namespace EmailAlarme
