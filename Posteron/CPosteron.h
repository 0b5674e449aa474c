#pragma once

#include "CSMTPComposeEmail.h"
#include "CSMTPServer.h"

#include <QList>

#include <memory>

class QTcpSocket;

// The queue of one thread: its SMTP servers, the mails waiting to be sent
// and the mails whose send failed. Only the component itself sees it.
class CPosteron
{
public:
    using Servers = QList<std::shared_ptr<CSMTPServer>>;
    using Mails = QList<std::shared_ptr<CSMTPComposeEmail>>;

    CPosteron();
    ~CPosteron();
    CPosteron(const CPosteron &) = delete;
    CPosteron &operator=(const CPosteron &) = delete;

    const Servers &SMTPServers() const { return m_servers; }
    const Mails &Emails() const { return m_emails; }
    const Mails &FailedEmails() const { return m_failedEmails; }

    // Appends a server under its name (names compare without case);
    // kErroServidorRepetido, and nothing appended, when the name is taken.
    int AddSMTPServer(const QString &prmServerName, const QString &prmServerAddress,
        qint32 prmServerPort, const QString &prmUser, const QString &prmPass, int prmAuthMethod);
    // Appends a mail; dropped without a word when the thread has no event
    // loop to carry the sending.
    void AddEmail(const QString &prmFrom, const QString &prmTo, const QString &prmBCC,
        const QString &prmCCC, const QString &prmSubject, const QString &prmBody,
        const QString &prmServer);
    // Takes the oldest waiting mail out of the queue; null when none waits.
    std::shared_ptr<CSMTPComposeEmail> TakeOldestEmail();
    void ClearServers();
    void ClearEmails();

    // Reads what the server sent into the thread's last reply code.
    void DataArrival(QTcpSocket *prmSocket);
    // Starts the connection to the first server added, whatever a mail
    // names; false when there is no server or no socket.
    bool ConnectToCurrentSever();

    // True when the thread can carry timers and socket notifications.
    bool HasMessageLoop() const { return m_messageLoop; }

private:
    bool m_messageLoop = false;
    Servers m_servers;
    Mails m_emails;
    Mails m_failedEmails;
};
