#include "modPosteron.h"

#include "CPosteron.h"
#include "CSMTPComposeEmail.h"
#include "modPosteronTimer.h"

#include <QTcpSocket>
#include <QTimer>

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
    thread_local ThreadState state;
    return state;
}

bool SendString(QTcpSocket *prmSocket, const QString &prmText)
{
    if (!prmSocket || prmSocket->state() != QAbstractSocket::ConnectedState)
        return false;
    const QByteArray bytes = prmText.toLatin1();
    qint64 sent = 0;
    while (sent < bytes.size()) {
        // The socket keeps what the network cannot take yet and sends it
        // from the event loop; it refuses only on a real error.
        const qint64 count = prmSocket->write(bytes.constData() + sent, bytes.size() - sent);
        if (count <= 0)
            return false;
        sent += count;
    }
    return true;
}

int ReplyCode(const QByteArray &prmReceived)
{
    if (prmReceived.size() < 4)
        return -1;
    int code = 0;
    for (int i = 0; i < 3; ++i) {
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
