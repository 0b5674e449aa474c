#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>

#include <optional>
#include <ostream>

// Readable values in the tests' failure messages.
inline void PrintTo(const QByteArray &bytes, std::ostream *os)
{
    *os << '"' << bytes.toStdString() << '"';
}
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

// Connections that can turn to TLS when the client asks for STARTTLS.
class EscutaSmtp : public QTcpServer
{
protected:
    void incomingConnection(qintptr descritor) override
    {
        auto *socket = new QSslSocket(this);
        if (socket->setSocketDescriptor(descritor))
            addPendingConnection(socket);
        else
            delete socket;
    }
};

// A scripted SMTP peer on loopback. It answers each command by its verb
// from a table the test may change: an empty answer is silence, "CLOSE"
// drops the connection. It records every line and the data of every mail;
// with a TLS configuration it answers STARTTLS, and "<TLS>" among the lines
// marks where the connection became encrypted.
class ServidorSmtp : public QObject
{
public:
    ServidorSmtp()
    {
        respostas = {
            { "EHLO", "250-teste\r\n250 AUTH LOGIN\r\n" },
            { "STARTTLS", "220 pronto\r\n" },
            { "HELO", "250 teste\r\n" },
            { "AUTH", "334 VXNlcm5hbWU6\r\n" },
            { "USER", "334 UGFzc3dvcmQ6\r\n" },
            { "PASS", "235 aceito\r\n" },
            { "MAIL", "250 ok\r\n" },
            { "RCPT", "250 ok\r\n" },
            { "DATA", "354 envie\r\n" },
            { ".", "250 recebido\r\n" },
        };
        m_servidor.listen(QHostAddress::LocalHost);
        connect(&m_servidor, &QTcpServer::newConnection, this, [this] { aceitar(); });
    }

    quint16 porta() const { return m_servidor.serverPort(); }

    QByteArray saudacao = "220 teste ESMTP\r\n";
    std::optional<QSslConfiguration> tls; // the server's certificate and key
    QMap<QByteArray, QByteArray> respostas;
    QList<QByteArray> linhas; // every line outside the data of a mail
    QList<QByteArray> mensagens; // the data of every mail, without its end
    int conexoes = 0;
    int fechadasPeloCliente = 0;
    int falhasTls = 0;

private:
    void aceitar()
    {
        while (QTcpSocket *socket = m_servidor.nextPendingConnection()) {
            ++conexoes;
            m_buffer.clear();
            m_dados = false;
            m_auth = 0;
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { ler(socket); });
            connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
                if (!m_fechouAqui)
                    ++fechadasPeloCliente;
                m_fechouAqui = false;
                socket->deleteLater();
            });
            if (!saudacao.isEmpty())
                socket->write(saudacao);
        }
    }

    void responder(QTcpSocket *socket, const QByteArray &chave)
    {
        const QByteArray resposta = respostas.value(chave);
        auto *ssl = qobject_cast<QSslSocket *>(socket);
        if (chave == "STARTTLS" && tls && ssl && resposta.startsWith("220")) {
            socket->write(resposta);
            socket->flush();
            m_buffer.clear();
            ssl->setSslConfiguration(*tls);
            connect(ssl, &QSslSocket::encrypted, this, [this] { linhas.append("<TLS>"); });
            connect(ssl, &QSslSocket::errorOccurred, this, [this, ssl] {
                if (!ssl->isEncrypted())
                    ++falhasTls;
            });
            ssl->startServerEncryption();
            return;
        }
        if (resposta == "CLOSE") {
            m_fechouAqui = true;
            socket->disconnectFromHost();
        } else if (!resposta.isEmpty()) {
            socket->write(resposta);
        }
    }

    void ler(QTcpSocket *socket)
    {
        m_buffer += socket->readAll();
        for (;;) {
            if (m_dados) {
                const qsizetype fim = m_buffer.indexOf("\r\n.\r\n");
                if (fim < 0)
                    return;
                // A line that starts with ".." had a dot added by the client.
                QByteArray dados = m_buffer.left(fim);
                dados.replace("\r\n..", "\r\n.");
                mensagens.append(dados);
                m_buffer.remove(0, fim + 5);
                m_dados = false;
                responder(socket, ".");
                continue;
            }
            const qsizetype fim = m_buffer.indexOf("\r\n");
            if (fim < 0)
                return;
            const QByteArray linha = m_buffer.left(fim);
            m_buffer.remove(0, fim + 2);
            linhas.append(linha);
            responder(socket, chave(linha));
        }
    }

    QByteArray chave(const QByteArray &linha)
    {
        if (m_auth == 2) {
            m_auth = respostas.value("USER").startsWith("334") ? 1 : 0;
            return "USER";
        }
        if (m_auth == 1) {
            m_auth = 0;
            return "PASS";
        }
        const QByteArray verbo = linha.split(' ').first().split(':').first().toUpper();
        if (verbo == "AUTH" && respostas.value("AUTH").startsWith("334"))
            m_auth = 2;
        if (verbo == "DATA" && respostas.value("DATA").startsWith("354"))
            m_dados = true;
        return verbo;
    }

    EscutaSmtp m_servidor;
    QByteArray m_buffer;
    bool m_dados = false;
    bool m_fechouAqui = false;
    int m_auth = 0;
};
