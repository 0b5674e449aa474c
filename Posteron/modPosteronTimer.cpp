/*
 * Sends the calling thread's queued mails one at a time, as a state machine driven by two timers.
 * QueueTimerProc takes a mail, starts the connection and hands over to the step timer; a
 * SendTimerProc tick runs step for the current state and stores the state it returns. Waiting for
 * a reply goes through await and the result of a send through sent, and both write the reason to
 * Outcome when they end the mail. A mail that has reached kEndOfEmail is closed by endEmail on the
 * following tick, which sets the queue timer going again. All of it works on the one ThreadState
 * of modPosteron::State().
 */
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

// A state that waits for the reply to `command`: on to next on an accepting
// code, to the end on a refusal, an unreadable reply or a lost connection,
// else it keeps waiting.
int await(ThreadState &st, const CSMTPServer &server, int state, const char *command,
    std::initializer_list<int> accepted, int next, std::initializer_list<int> refused)
{
    const int reply = st.LastReplyCode;
    if (listed(reply, accepted))
        return next;
    // An unreadable reply (-1) ends the mail just as a listed refusal does: a 550 in state 8 gives
    // "refused by ... with 550 at RCPT TO".
    if (reply == -1 || listed(reply, refused)) {
        st.Outcome
            = QStringLiteral("refused by %1 with %2 at %3")
                  .arg(server.Description(),
                      reply == -1 ? QStringLiteral("an unreadable reply") : QString::number(reply),
                      QLatin1String(command));
        return kEndOfEmail;
    }
    // Looked at only while no reply has come, so a reply that arrived before the connection closed
    // is judged by its code first.
    if (reply == 0 && server.ConnectionStatus() == CSMTPServer::NotConnected) {
        st.Outcome = QStringLiteral("dropped: the connection to %1 was lost at %2")
                         .arg(server.Description(), QLatin1String(command));
        return kEndOfEmail;
    }
    // A code in neither list leaves the state as it is; if no other reply follows, the time limit
    // in SendTimerProc ends the wait.
    return state;
}

// Turns the result of a send into the next state. A failed send is not tried again: it ends the
// mail.
int sent(ThreadState &st, const CSMTPServer &server, bool ok, const char *command, int next)
{
    if (ok)
        return next;
    st.Outcome = QStringLiteral("dropped: %1 could not be sent to %2")
                     .arg(QLatin1String(command), server.Description());
    return kEndOfEmail;
}

// Runs one state and returns the next; returning the same number means asking again on the next
// tick. From 3 on, odd states send and even ones wait for the reply.
int step(ThreadState &st, CSMTPComposeEmail &mail, CSMTPServer &server)
{
    QTcpSocket *socket = server.HwndEmailSocket();
    switch (mail.CurrentState()) {
    case 0:
        if (server.ConnectionStatus() == CSMTPServer::Connected)
            return 1;
        if (server.ConnectionStatus() == CSMTPServer::Connecting)
            return 0;
        st.Outcome = QStringLiteral("dropped: no connection to %1").arg(server.Description());
        return kEndOfEmail;
    case 1:
        return await(st, server, 1, "the greeting", { 220 }, 2, { 421 });
    case 2:
        // EHLO, then encryption where offered, then the account's login.
        switch (server.AuthenticateProcess()) {
        case CSMTPServer::Opening::Pending:
            return 2;
        // Ready skips the HELO of states 3 and 4 and goes straight to MAIL FROM.
        case CSMTPServer::Opening::Ready:
            return 5;
        case CSMTPServer::Opening::ReadyForHelo:
            return 3;
        // Nothing is written to Outcome here; if it is still empty, endEmail reports a plain
        // "dropped".
        case CSMTPServer::Opening::Failed:
            return kEndOfEmail;
        }
        return kEndOfEmail;
    case 3:
        return sent(st, server, mail.SendSMTPHelloNonBlocking(socket), "HELO", 4);
    case 4:
        return await(st, server, 4, "HELO", { 250 }, 5, { 421, 500, 501, 504 });
    case 5:
        return sent(st, server, mail.SendSMTPMailFromNonBlocking(socket), "MAIL FROM", 6);
    case 6: {
        const int next
            = await(st, server, 6, "MAIL FROM", { 250 }, 7, { 421, 451, 452, 500, 501, 552 });
        // State 7 reads this index, so it must be back at the first recipient before the first
        // RCPT TO.
        if (next == 7)
            st.RecipientIndex = 0;
        return next;
    }
    case 7:
        // States 7 and 8 alternate until the index turns negative, then DATA follows without
        // another send.
        if (st.RecipientIndex < 0)
            return 9;
        if (mail.SplitAddresses().isEmpty()) {
            st.Outcome = QStringLiteral("dropped: the mail names no recipient");
            return kEndOfEmail;
        }
        return sent(
            st, server, mail.SendSMTPMailToNonBlocking(socket, st.RecipientIndex), "RCPT TO", 8);
    case 8:
        // One refused recipient ends the whole mail, even when earlier ones were accepted.
        return await(st, server, 8, "RCPT TO", { 250, 251 }, 7,
            { 421, 450, 451, 452, 500, 501, 503, 550, 551, 552, 553 });
    case 9:
        return sent(st, server, mail.SendSMTPDataNonBlocking(socket), "DATA", 10);
    case 10:
        return await(
            st, server, 10, "DATA", { 354 }, 11, { 421, 451, 452, 500, 501, 503, 552, 554 });
    case 11:
        // The three parts go out in one tick. The && stops at the first failure, so the end mark
        // never follows a message that was cut short.
        return sent(st, server,
            mail.SendSMTPSubjectNonBlocking(socket) && mail.SendSMTPBodyNonBlocking(socket)
                && mail.SendSMTPEndOfEmailNonBlocking(socket),
            "the message", 12);
    case 12: {
        const int next = await(st, server, 12, "the end of the message", { 250 }, kEndOfEmail,
            { 421, 451, 452, 500, 501, 503, 552, 554 });
        // await returns kEndOfEmail for acceptance and refusal alike; only the code 250 tells them
        // apart and keeps a refusal's reason from being overwritten.
        if (next == kEndOfEmail && st.LastReplyCode == 250)
            st.Outcome = QStringLiteral("sent through %1").arg(server.Description())
                + (server.Encrypted() ? QStringLiteral(", encrypted") : QString())
                + (server.Authenticated() ? QStringLiteral(", authenticated") : QString());
        return next;
    }
    default:
        return kEndOfEmail;
    }
}

// The mail in progress is over: its outcome goes to the debug trace, its
// connection is closed, and the queue rests one period before the next mail.
void endEmail(ThreadState &st)
{
    st.SendTimer->stop();
    if (st.SharedQueue && !st.SharedQueue->SMTPServers().isEmpty())
        st.SharedQueue->SMTPServers().first()->DisconnectFromServer();
    if (st.CurrentEmail)
        modPosteron::Trace(QStringLiteral("E-mail to %1: %2")
                               .arg(st.CurrentEmail->MailTo(),
                                   st.Outcome.isEmpty() ? QStringLiteral("dropped") : st.Outcome));
    st.Outcome.clear();
    st.CurrentEmail.reset();
    if (st.SharedQueue)
        st.QueueTimer->start(st.timings.queue);
}

} // namespace

bool StartQueueTimer()
{
    ThreadState &st = modPosteron::State();
    st.QueueTimer->start(st.timings.queue);
    // QTimer does not start in a thread without an event dispatcher, so its activity after start
    // is the answer.
    return st.QueueTimer->isActive();
}

void StopSending()
{
    ThreadState &st = modPosteron::State();
    st.QueueTimer->stop();
    if (st.CurrentEmail) {
        st.Outcome = QStringLiteral("dropped: the component was stopped");
        endEmail(st);
    }
    // endEmail has started the queue timer again, so it has to be stopped a second time here.
    st.SendTimer->stop();
    st.QueueTimer->stop();
}

void QueueTimerProc()
{
    ThreadState &st = modPosteron::State();
    // With nothing to do the timer keeps running and looks again after another period.
    if (!st.SharedQueue || st.SharedQueue->Emails().isEmpty() || st.CurrentEmail)
        return;
    st.QueueTimer->stop();
    st.CurrentEmail = st.SharedQueue->TakeOldestEmail();
    // A stale reply of the previous mail must not end this one before its
    // greeting arrives.
    st.LastReplyCode = 0;
    st.Outcome.clear();
    if (st.SharedQueue->ConnectToCurrentSever()) {
        // The limit counts from here, so it covers the connecting as well as the dialogue.
        st.SendStart = std::chrono::steady_clock::now();
        st.SendTimer->start(st.timings.step);
    } else {
        // The mail has already left the queue, so it is lost here and not tried again.
        modPosteron::Trace(QStringLiteral("E-mail to %1: dropped: no server to send it through")
                               .arg(st.CurrentEmail->MailTo()));
        st.CurrentEmail.reset();
        st.QueueTimer->start(st.timings.queue);
    }
}

void SendTimerProc()
{
    ThreadState &st = modPosteron::State();
    // Started again only after the step, so the period runs from the end of one step to the next.
    st.SendTimer->stop();
    if (!st.CurrentEmail || !st.SharedQueue || st.SharedQueue->SMTPServers().isEmpty()) {
        endEmail(st);
        return;
    }
    // Tested before the time limit, so that a mail already finished is not reported as timed out.
    if (st.CurrentEmail->CurrentState() >= kEndOfEmail) {
        endEmail(st);
        return;
    }
    if (std::chrono::steady_clock::now() - st.SendStart > st.timings.limit) {
        st.Outcome = QStringLiteral("timed out after %1 ms at step %2")
                         .arg(st.timings.limit.count())
                         .arg(st.CurrentEmail->CurrentState());
        endEmail(st);
        return;
    }
    CSMTPServer &server = *st.SharedQueue->SMTPServers().first();
    st.CurrentEmail->setCurrentState(step(st, *st.CurrentEmail, server));
    st.SendTimer->start(st.timings.step);
}

} // namespace modPosteronTimer
