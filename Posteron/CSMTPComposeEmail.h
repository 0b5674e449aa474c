#pragma once

#include <QString>
#include <QStringList>

class QDateTime;
class QTcpSocket;

// One queued mail with the commands of its SMTP dialogue.
class CSMTPComposeEmail
{
public:
    // The sender of a mail nobody filled in.
    static QString DefaultSender();

    CSMTPComposeEmail();

    const QString &MailFrom() const { return m_mailFrom; }
    void setMailFrom(const QString &value) { m_mailFrom = value; }
    const QString &MailTo() const { return m_mailTo; }
    void setMailTo(const QString &value) { m_mailTo = value; }
    const QString &BCC() const { return m_bcc; }
    void setBCC(const QString &value) { m_bcc = value; }
    const QString &CCC() const { return m_ccc; }
    void setCCC(const QString &value) { m_ccc = value; }
    const QString &Subject() const { return m_subject; }
    void setSubject(const QString &value) { m_subject = value; }
    const QString &Body() const { return m_body; }
    void setBody(const QString &value) { m_body = value; }
    const QString &Server() const { return m_server; }
    void setServer(const QString &value) { m_server = value; }
    int ServerAnswer() const { return m_serverAnswer; }
    void setServerAnswer(int value) { m_serverAnswer = value; }
    int CurrentState() const { return m_currentState; }
    void setCurrentState(int value) { m_currentState = value; }

    // Each sender clears the thread's last reply code, then sends its
    // command; true when every byte went out.
    bool SendSMTPHelloNonBlocking(QTcpSocket *prmSocket);
    bool SendSMTPEhloNonBlocking(QTcpSocket *prmSocket);
    bool SendSMTPMailFromNonBlocking(QTcpSocket *prmSocket);
    // Sends recipient prmIxEmailTo of MailTo and moves prmIxEmailTo to the
    // next one, or to -1 after the last. False when there is no such
    // recipient.
    bool SendSMTPMailToNonBlocking(QTcpSocket *prmSocket, int &prmIxEmailTo);
    bool SendSMTPDataNonBlocking(QTcpSocket *prmSocket);
    // The header lines (From, To, Date, Subject and the text's MIME type)
    // and the empty line that ends them, so that no body line is ever taken
    // for a header.
    bool SendSMTPSubjectNonBlocking(QTcpSocket *prmSocket);
    bool SendSMTPBodyNonBlocking(QTcpSocket *prmSocket);
    bool SendSMTPEndOfEmailNonBlocking(QTcpSocket *prmSocket);

    // The recipients as the dialogue sends them: split at every ";",
    // empty elements and blanks kept; none when MailTo is empty.
    QStringList SplitAddresses() const;
    // The header block as sent at prmMoment.
    QString Headers(const QDateTime &prmMoment) const;

private:
    static QString FormatAddress(const QString &address);
    static bool send(QTcpSocket *socket, const QString &text);

    QString m_mailFrom;
    QString m_mailTo;
    QString m_bcc;
    QString m_ccc;
    QString m_subject;
    QString m_body;
    QString m_server;
    int m_serverAnswer = 0;
    int m_currentState = 0;
};
