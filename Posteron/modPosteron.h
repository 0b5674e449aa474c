#pragma once

#include "IEmailControl.h"

#include <EventSource.h>

#include <QByteArray>
#include <QList>
#include <QString>

#include <chrono>
#include <memory>

class CPosteron;
class CSMTPComposeEmail;
class QTcpSocket;
class QTimer;

// The component's state on one thread, shared by every EmailControl object
// of that thread, and the socket helpers of the dialogue.
namespace modPosteron {

// The periods of the sending: how often the queue is looked at, how often
// the dialogue of a mail moves on, and how long one mail may take.
struct Timings
{
    std::chrono::milliseconds queue { 10000 };
    std::chrono::milliseconds step { 100 };
    std::chrono::milliseconds limit { 60000 };
};

// How the thread's mails are protected (EmailControl::DefinirSeguranca).
struct Security
{
    QString caFile; // PEM certificates to check the server by; empty: the system's store
    QString tlsName; // the name the certificate must carry; empty: the server's address
    bool credentialsWithoutTls = false;
};

struct ThreadState
{
    ThreadState();
    ~ThreadState();

    std::shared_ptr<CPosteron> SharedQueue;
    std::unique_ptr<QTimer> QueueTimer;
    std::unique_ptr<QTimer> SendTimer;
    std::shared_ptr<CSMTPComposeEmail> CurrentEmail;
    std::chrono::steady_clock::time_point SendStart;
    // The latest server reply: 0 when nothing arrived since the last
    // command, -1 when it could not be read, else its code.
    int LastReplyCode = 0;
    // The lines of the latest whole reply, without their line ends; a
    // multi-line reply counts once its last line has arrived.
    QList<QByteArray> LastReplyLines;
    // What arrived of a reply that is not whole yet.
    QByteArray ReplyBuffer;
    QList<QByteArray> ReplyLinesSoFar;
    // How the current mail ended, for its debug line: "sent through ...",
    // "refused by ... with 550 at RCPT TO", "dropped: ...".
    QString Outcome;
    // The next recipient of the current mail; -1 after the last.
    int RecipientIndex = 0;
    Timings timings;
    Security security;
    platform::EventSource<Posteron::IEmailControlEventos> observers;
};

// The calling thread's state, made on first use.
ThreadState &State();

// Sends the text in the Windows-1252 code page; true when every byte was
// taken. An empty text has nothing to send and succeeds.
bool SendString(QTcpSocket *prmSocket, const QString &prmText);
bool SendBytes(QTcpSocket *prmSocket, const QByteArray &prmBytes);

// A new connection, or one that became encrypted: what arrived before
// counts no more.
void ForgetReplies();
// Takes what arrived into whole reply lines; the code of a reply is set once
// its last line is in.
void ReadReplies(const QByteArray &prmReceived);

// One line for the client's debug trace.
void Trace(const QString &prmLine);

// The code at the start of what a server sent: the number in its first three
// characters; -1 when fewer than 4 bytes arrived or no number is there.
int ReplyCode(const QByteArray &prmReceived);

} // namespace modPosteron
