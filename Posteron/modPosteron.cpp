/*
 * Keeps the mail state of each thread, writes text to the socket and turns the received bytes into
 * SMTP replies. ReadReplies collects lines until a reply is complete, then puts its lines and code
 * into the ThreadState, where the session's steps look for them. A code of 0 stands for no reply
 * yet, -1 for one that cannot be read.
 */
#include "modPosteron.h"

#include "CPosteron.h"
#include "CSMTPComposeEmail.h"
#include "modPosteronTimer.h"

#include <AnsiCodePage.h>

#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace modPosteron {

ThreadState::ThreadState()
    : QueueTimer(std::make_unique<QTimer>())
    , SendTimer(std::make_unique<QTimer>())
{
    SendTimer->setSingleShot(true);
    QObject::connect(
        QueueTimer.get(), &QTimer::timeout, QueueTimer.get(), &modPosteronTimer::QueueTimerProc);
    QObject::connect(
        SendTimer.get(), &QTimer::timeout, SendTimer.get(), &modPosteronTimer::SendTimerProc);
}

ThreadState::~ThreadState() = default;

ThreadState &State()
{
    // Built on a thread's first call, so the timers belong to that thread and run in its event
    // loop.
    thread_local ThreadState state;
    return state;
}

bool SendString(QTcpSocket *prmSocket, const QString &prmText)
{
    return SendBytes(prmSocket, platform::AnsiCodePage::fromUnicode(prmText));
}

bool SendBytes(QTcpSocket *prmSocket, const QByteArray &bytes)
{
    if (!prmSocket || prmSocket->state() != QAbstractSocket::ConnectedState)
        return false;
    qint64 sent = 0;
    while (sent < bytes.size()) {
        // The socket keeps what the network cannot take yet and sends it
        // from the event loop; it refuses only on a real error.
        const qint64 count = prmSocket->write(bytes.constData() + sent, bytes.size() - sent);
        if (count <= 0)
            return false;
        sent += count;
    }
    // True means that the socket accepted the bytes, not that the server has received them.
    return true;
}

void ForgetReplies()
{
    ThreadState &st = State();
    st.ReplyBuffer.clear();
    st.ReplyLinesSoFar.clear();
    st.LastReplyLines.clear();
}

void ReadReplies(const QByteArray &prmReceived)
{
    // A server that never ends a line cannot make the buffer grow forever.
    constexpr qsizetype kLongestLine = 8192;
    ThreadState &st = State();
    st.ReplyBuffer += prmReceived;
    for (;;) {
        // One call may bring half a line or several replies. A partial line waits in the buffer
        // for the next call, and of several replies the last one's code stands.
        const qsizetype end = st.ReplyBuffer.indexOf('\n');
        if (end < 0) {
            if (st.ReplyBuffer.size() > kLongestLine) {
                st.ReplyBuffer.clear();
                st.ReplyLinesSoFar.clear();
                st.LastReplyCode = -1;
            }
            return;
        }
        QByteArray line = st.ReplyBuffer.left(end);
        st.ReplyBuffer.remove(0, end + 1);
        if (line.endsWith('\r'))
            line.chop(1);
        st.ReplyLinesSoFar.append(line);
        // "250-..." announces more lines of the same reply.
        const bool more = line.size() >= 4 && line.at(3) == '-'
            && std::all_of(
                line.cbegin(), line.cbegin() + 3, [](char c) { return c >= '0' && c <= '9'; });
        if (more)
            continue;
        st.LastReplyLines = std::exchange(st.ReplyLinesSoFar, {});
        // The line end is put back because ReplyCode wants at least four characters: a bare "250"
        // still gives 250, an empty line gives -1.
        st.LastReplyCode = ReplyCode(line + "\r\n");
    }
}

void Trace(const QString &prmLine)
{
    State().observers.notify(
        [&prmLine](Posteron::IEmailControlEventos &o) { o.Depuracao(prmLine); });
}

int ReplyCode(const QByteArray &prmReceived)
{
    if (prmReceived.size() < 4)
        return -1;
    int code = 0;
    for (int i = 0; i < 3; ++i) {
        // Leading blanks are skipped and any other character that is not a digit ends the number:
        // "250 OK" gives 250, "25x " gives 25. "000 " gives -1, which keeps 0 free for no reply
        // yet.
        const char c = prmReceived.at(i);
        if (c == ' ' && code == 0)
            continue;
        if (c < '0' || c > '9')
            break;
        code = code * 10 + (c - '0');
    }
    return code == 0 ? -1 : code;
}

} // namespace modPosteron
