#pragma once

#include <QByteArray>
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
    // The next recipient of the current mail; -1 after the last.
    int RecipientIndex = 0;
    Timings timings;
};

// The calling thread's state, made on first use.
ThreadState &State();

// Sends the text as Latin-1 bytes; true when every byte was taken. An empty
// text has nothing to send and succeeds.
bool SendString(QTcpSocket *prmSocket, const QString &prmText);

// The code at the start of what a server sent: the number in its first three
// characters; -1 when fewer than 4 bytes arrived or no number is there.
int ReplyCode(const QByteArray &prmReceived);

} // namespace modPosteron
