#pragma once

// A mail server on loopback for the alarm e-mail's tests: SMTP with
// implicit TLS under a certificate made for the run, answering the
// dialogue of one plain mail with PLAIN authentication. It records the
// commands, the credentials and the data of every mail.

#include <QByteArray>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHostAddress>
#include <QList>
#include <QPointer>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

// Runs the event loop until the condition holds; false when it never did
// within a generous bound (a hang, not a slow machine): a mail attempt
// ends on the sender's thread and reports through this loop.
inline bool esperarEmail(const std::function<bool()> &pronto)
{
    QElapsedTimer relogio;
    relogio.start();
    while (!pronto()) {
        if (relogio.elapsed() > 60000)
            return false;
        QEventLoop laco;
        QTimer::singleShot(5, &laco, &QEventLoop::quit);
        laco.exec();
    }
    return true;
}

// A throw-away certificate for 127.0.0.1 and its key, made by openssl in a
// folder that lives as long as the object: the server presents it, and the
// alarm account trusts it through its CA file.
class CertificadoTeste
{
public:
    CertificadoTeste()
    {
        QProcess openssl;
        openssl.setWorkingDirectory(m_pasta.path());
        openssl.start(QStringLiteral("openssl"),
            { QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-keyout"),
                QStringLiteral("chave.pem"), QStringLiteral("-out"),
                QStringLiteral("certificado.pem"), QStringLiteral("-days"), QStringLiteral("2"),
                QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
                QStringLiteral("subjectAltName=IP:127.0.0.1") });
        m_pronto = openssl.waitForFinished(120000) && openssl.exitCode() == 0;
    }

    bool pronto() const { return m_pronto; }
    QString arquivo() const { return m_pasta.filePath(QStringLiteral("certificado.pem")); }
    // The server's side: the certificate and its key, no client certificate asked.
    QSslConfiguration tls() const
    {
        QFile chave(m_pasta.filePath(QStringLiteral("chave.pem")));
        QSslConfiguration c = QSslConfiguration::defaultConfiguration();
        c.setLocalCertificate(QSslCertificate::fromPath(arquivo()).value(0));
        if (chave.open(QIODevice::ReadOnly))
            c.setPrivateKey(QSslKey(&chave, QSsl::Rsa));
        c.setPeerVerifyMode(QSslSocket::VerifyNone);
        return c;
    }

private:
    QTemporaryDir m_pasta;
    bool m_pronto = false;
};

// The steps of the dialogue at which the server can fall silent.
enum class PassoSmtp { Nenhum, Saudacao, Auth, Data, Ponto, Quit };

class ServidorSmtps : public QObject
{
public:
    // calarEm: the step at which the server's first connection to reach it
    // gets no answer, ever (the connection stays open); later ones are
    // answered.
    explicit ServidorSmtps(const QSslConfiguration &tls, PassoSmtp calarEm = PassoSmtp::Nenhum)
        : m_calarEm(calarEm)
    {
        m_servidor.setSslConfiguration(tls);
        m_servidor.listen(QHostAddress::LocalHost);
        connect(&m_servidor, &QTcpServer::pendingConnectionAvailable, this, [this] {
            while (QTcpSocket *socket = m_servidor.nextPendingConnection())
                atender(socket);
        });
    }

    quint16 porta() const { return m_servidor.serverPort(); }

    QList<QByteArray> comandos; // every line outside a mail's data
    QByteArray credenciais; // the PLAIN answer, decoded
    QList<QByteArray> mensagens; // the data of every mail, without its end
    bool calado = false; // the silent step was reached

private:
    // True when this step is the one to keep silent at (once).
    bool calar(PassoSmtp passo)
    {
        if (passo != m_calarEm)
            return false;
        m_calarEm = PassoSmtp::Nenhum;
        calado = true;
        return true;
    }
    void atender(QTcpSocket *socket)
    {
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { ler(socket); });
        if (!calar(PassoSmtp::Saudacao))
            socket->write("220 teste ESMTP\r\n");
    }
    void ler(QTcpSocket *socket)
    {
        m_entrada += socket->readAll();
        for (;;) {
            if (m_dados) {
                const qsizetype fim = m_entrada.indexOf("\r\n.\r\n");
                if (fim < 0)
                    return;
                mensagens << m_entrada.left(fim + 2);
                m_entrada.remove(0, fim + 5);
                m_dados = false;
                if (!calar(PassoSmtp::Ponto))
                    socket->write("250 recebido\r\n");
                continue;
            }
            const qsizetype fim = m_entrada.indexOf("\r\n");
            if (fim < 0)
                return;
            const QByteArray linha = m_entrada.left(fim);
            m_entrada.remove(0, fim + 2);
            comandos << linha;
            responder(socket, linha);
        }
    }
    void responder(QTcpSocket *socket, const QByteArray &linha)
    {
        const QList<QByteArray> partes = linha.split(' ');
        const QByteArray verbo = partes.value(0).toUpper();
        if (m_esperaCredenciais) {
            m_esperaCredenciais = false;
            credenciais = QByteArray::fromBase64(linha);
            socket->write("235 aceito\r\n");
        } else if (verbo == "EHLO") {
            socket->write("250-teste\r\n250 AUTH PLAIN\r\n");
        } else if (verbo == "AUTH" && calar(PassoSmtp::Auth)) {
            // no answer
        } else if (verbo == "AUTH") {
            const QByteArray inicial = partes.value(2);
            if (inicial.isEmpty()) {
                m_esperaCredenciais = true;
                socket->write("334 \r\n");
            } else {
                credenciais = QByteArray::fromBase64(inicial);
                socket->write("235 aceito\r\n");
            }
        } else if (verbo == "DATA" && calar(PassoSmtp::Data)) {
            // no answer
        } else if (verbo == "QUIT" && calar(PassoSmtp::Quit)) {
            // no answer
        } else if (verbo == "DATA") {
            m_dados = true;
            socket->write("354 envie\r\n");
        } else if (verbo == "QUIT") {
            socket->write("221 tchau\r\n");
            socket->disconnectFromHost();
        } else {
            socket->write("250 ok\r\n");
        }
    }

    QSslServer m_servidor;
    PassoSmtp m_calarEm;
    QByteArray m_entrada;
    bool m_dados = false;
    bool m_esperaCredenciais = false;
};

// A server that takes connections and never says a word, as a mail server
// that is down behind a firewall that lets the connection through; the
// test hangs the connections up when it wants the attempt to end.
class ServidorMudo : public QObject
{
public:
    ServidorMudo()
    {
        m_servidor.listen(QHostAddress::LocalHost);
        connect(&m_servidor, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_servidor.nextPendingConnection()) {
                socket->setParent(this);
                m_conexoes << socket;
            }
        });
    }
    quint16 porta() const { return m_servidor.serverPort(); }
    qsizetype conexoes() const { return m_conexoes.size(); }
    void desligar()
    {
        for (const auto &s : m_conexoes)
            if (s)
                s->abort();
    }

private:
    QTcpServer m_servidor;
    QList<QPointer<QTcpSocket>> m_conexoes;
};
