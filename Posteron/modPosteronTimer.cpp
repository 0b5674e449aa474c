#include "modPosteronTimer.h"

#include "CPosteron.h"
#include "modPosteron.h"

#include <QTimer>

#include <algorithm>
#include <initializer_list>

namespace modPosteronTimer {

namespace {

using modPosteron::ThreadState;

bool listed(int reply, std::initializer_list<int> codes)
{
    return std::find(codes.begin(), codes.end(), reply) != codes.end();
}

// A state that waits for a reply: on to next on an accepting code, to the
// end on a refusal or an unreadable reply, else it keeps waiting.
int await(int state, int reply, std::initializer_list<int> accepted, int next,
    std::initializer_list<int> refused)
{
    if (listed(reply, accepted))
        return next;
    if (reply == -1 || listed(reply, refused))
        return kEndOfEmail;
    return state;
}

int sent(bool ok, int next)
{
    return ok ? next : kEndOfEmail;
}

int step(ThreadState &st, CSMTPComposeEmail &mail, CSMTPServer &server)
{
    const int reply = st.LastReplyCode;
    QTcpSocket *socket = server.HwndEmailSocket();
    switch (mail.CurrentState()) {
    case 0:
        if (server.ConnectionStatus() == CSMTPServer::Connected)
            return 1;
        return server.ConnectionStatus() == CSMTPServer::Connecting ? 0 : kEndOfEmail;
    case 1:
        return await(1, reply, { 220 }, 2, { 421 });
    case 2:
        return server.User().isEmpty() || server.AuthenticateProcess() ? 3 : 2;
    case 3:
        return sent(mail.SendSMTPHelloNonBlocking(socket), 4);
    case 4:
        return await(4, reply, { 250 }, 5, { 421, 500, 501, 504 });
    case 5:
        return sent(mail.SendSMTPMailFromNonBlocking(socket), 6);
    case 6: {
        const int next = await(6, reply, { 250 }, 7, { 421, 451, 452, 500, 501, 552 });
        if (next == 7)
            st.RecipientIndex = 0;
        return next;
    }
    case 7:
        if (st.RecipientIndex < 0)
            return 9;
        return sent(mail.SendSMTPMailToNonBlocking(socket, st.RecipientIndex), 8);
    case 8:
        return await(
            8, reply, { 250, 251 }, 7, { 421, 450, 451, 452, 500, 501, 503, 550, 551, 552, 553 });
    case 9:
        return sent(mail.SendSMTPDataNonBlocking(socket), 10);
    case 10:
        return await(10, reply, { 354 }, 11, { 421, 451, 452, 500, 501, 503, 552, 554 });
    case 11:
        return sent(mail.SendSMTPSubjectNonBlocking(socket) && mail.SendSMTPBodyNonBlocking(socket)
                && mail.SendSMTPEndOfEmailNonBlocking(socket),
            12);
    case 12:
        return await(12, reply, { 250 }, kEndOfEmail, { 421, 451, 452, 500, 501, 503, 552, 554 });
    default:
        return kEndOfEmail;
    }
}

// The mail in progress is over: its connection is closed, and the queue
// rests one period before the next mail.
void endEmail(ThreadState &st)
{
    st.SendTimer->stop();
    if (st.SharedQueue && !st.SharedQueue->SMTPServers().isEmpty())
        st.SharedQueue->SMTPServers().first()->DisconnectFromServer();
    st.CurrentEmail.reset();
    if (st.SharedQueue)
        st.QueueTimer->start(st.timings.queue);
}

} // namespace

bool StartQueueTimer()
{
    ThreadState &st = modPosteron::State();
    st.QueueTimer->start(st.timings.queue);
    return st.QueueTimer->isActive();
}

void StopSending()
{
    ThreadState &st = modPosteron::State();
    st.QueueTimer->stop();
    if (st.CurrentEmail)
        endEmail(st);
    st.SendTimer->stop();
    st.QueueTimer->stop();
}

void QueueTimerProc()
{
    ThreadState &st = modPosteron::State();
    if (!st.SharedQueue || st.SharedQueue->Emails().isEmpty() || st.CurrentEmail)
        return;
    st.QueueTimer->stop();
    st.CurrentEmail = st.SharedQueue->TakeOldestEmail();
    // A stale reply of the previous mail must not end this one before its
    // greeting arrives.
    st.LastReplyCode = 0;
    if (st.SharedQueue->ConnectToCurrentSever()) {
        st.SendStart = std::chrono::steady_clock::now();
        st.SendTimer->start(st.timings.step);
    } else {
        st.CurrentEmail.reset();
        st.QueueTimer->start(st.timings.queue);
    }
}

void SendTimerProc()
{
    ThreadState &st = modPosteron::State();
    st.SendTimer->stop();
    if (!st.CurrentEmail || !st.SharedQueue || st.SharedQueue->SMTPServers().isEmpty()) {
        endEmail(st);
        return;
    }
    if (std::chrono::steady_clock::now() - st.SendStart > st.timings.limit
        || st.CurrentEmail->CurrentState() >= kEndOfEmail) {
        endEmail(st);
        return;
    }
    CSMTPServer &server = *st.SharedQueue->SMTPServers().first();
    st.CurrentEmail->setCurrentState(step(st, *st.CurrentEmail, server));
    st.SendTimer->start(st.timings.step);
}

} // namespace modPosteronTimer
