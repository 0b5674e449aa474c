#pragma once

// A mail server on loopback for the alarm e-mail's tests: SMTP with
// implicit TLS under a certificate made for the run, answering the
// dialogue of one plain mail with PLAIN authentication. It records the
// commands, the credentials and the data of every mail.

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QPointer>
#include <QSslConfiguration>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>

class ServidorSmtps : public QObject
{
public:
    explicit ServidorSmtps(const QSslConfiguration &tls)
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

private:
    void atender(QTcpSocket *socket)
    {
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { ler(socket); });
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
        } else if (verbo == "AUTH") {
            const QByteArray inicial = partes.value(2);
            if (inicial.isEmpty()) {
                m_esperaCredenciais = true;
                socket->write("334 \r\n");
            } else {
                credenciais = QByteArray::fromBase64(inicial);
                socket->write("235 aceito\r\n");
            }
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
