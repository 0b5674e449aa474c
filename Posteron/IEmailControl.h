#pragma once

// The public face of the e-mail component Posteron, as the programs that
// create it through the component layer see it. The component library and
// its clients both include this header; the library links against nothing
// of the system beyond Qt.
#include <ComponentAbi.h>

#include <QString>

namespace Posteron {

// The names the component is registered under.
inline constexpr auto kProgId = "Posteron.EmailControl";
inline constexpr auto kClassId = "{49E398DB-CBE5-4233-BC27-E8EB2B45B872}";
inline constexpr auto kNomeBiblioteca = "libPosteron.so";

// How a server wants to be authenticated. Stored with the server and handed
// back; the dialogue itself always offers AUTH LOGIN when an account is set.
enum enmPosteronAUTHMethod : int {
    enmPosteronAUTHMethod_PLAIN = 1,
    enmPosteronAUTHMethod_LOGIN = 2,
    enmPosteronAUTHMethod_UNKNOWN = 250,
};

// Error numbers a member answers (0 when the call succeeded). They keep the
// numbers the component's clients have always known.
inline constexpr int kSemErro = 0;
inline constexpr int kErroNaoInicializado
    = 91; // no queue: Inicializar not called, or Finalizar called
inline constexpr int kErroServidorRepetido = 457; // a server of that name is already in the list

// What the component tells its client's debug trace: the outcome of every
// mail (sent, refused with the server's code, dropped, timed out) and every
// decision about encryption and credentials. A line never holds a password.
class PORTARIS_COMPONENT_EXPORT IEmailControlEventos
{
public:
    virtual ~IEmailControlEventos() = default;
    virtual void Depuracao(const QString &prmLinha) = 0;
};

// The e-mail component. Every member returns at once: mails are queued and
// sent in the background, one at a time, on the thread that called
// Inicializar, which must run an event loop. All objects created on one
// thread share one queue and one server list.
class PORTARIS_COMPONENT_EXPORT IEmailControl : public platform::ComponentObject
{
public:
    // The component's minor version; a component that answers 0 or more is
    // an installed, usable one.
    virtual int Versao() const = 0;

    // Appends a server to the list; the first one added carries every mail.
    // prmServerAddress is a dotted IPv4 address (never resolved). An empty
    // prmUser means no authentication; user and password are given as typed
    // and travel Base64-encoded in AUTH LOGIN.
    virtual int AddSMTPServer(const QString &prmServerName, const QString &prmServerAddress,
        qint32 prmServerPort, const QString &prmUser, const QString &prmPass,
        enmPosteronAUTHMethod prmAuthMethod)
        = 0;

    // Queues one mail. The outcome of the send goes to the debug observers
    // only. prmBCC and prmCCC are kept but never sent.
    virtual int SendEmail(const QString &prmEmailFrom, const QString &prmEmailTo,
        const QString &prmBCC, const QString &prmCCC, const QString &prmSubject,
        const QString &prmBody, const QString &prmServer)
        = 0;
    int SendEmail(const QString &prmEmailFrom, const QString &prmEmailTo, const QString &prmBCC,
        const QString &prmCCC, const QString &prmSubject, const QString &prmBody)
    {
        return SendEmail(prmEmailFrom, prmEmailTo, prmBCC, prmCCC, prmSubject, prmBody, QString());
    }

    // How the thread's mails are protected. A server that offers STARTTLS
    // is always asked for it, and its certificate is checked against
    // prmArquivoCA (PEM) when given, else against the system's store, for
    // prmNomeTLS when given, else for the server's address. Credentials go
    // over a connection without TLS only when prmCredenciaisSemTLS allows
    // it; otherwise such a mail is sent without authentication.
    virtual void DefinirSeguranca(
        const QString &prmArquivoCA, const QString &prmNomeTLS, bool prmCredenciaisSemTLS)
        = 0;

    // The observers of the thread's debug lines; an observer must be
    // cancelled before it is destroyed.
    virtual void Assinar(IEmailControlEventos *prmObservador) = 0;
    virtual void Cancelar(IEmailControlEventos *prmObservador) = 0;

    // Starts the component on the calling thread: a new, empty queue and the
    // queue timer. False when the timer could not start (the thread has no
    // event loop).
    virtual bool Inicializar() = 0;
    // Stops the timers, ends a mail being sent and drops the queue.
    virtual bool Finalizar() = 0;
};

} // namespace Posteron
