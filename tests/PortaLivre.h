#pragma once

// A TCP port for a test's own server, taken where the kernel never hands out
// ports by itself.

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QRandomGenerator>
#include <QTcpServer>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace teste {

// A test hands its port to a simulator, which dials it, and binds it only
// after the simulator has started; another test program probing the same
// port in that time finds it free as well, and one of the two servers then
// fails to listen. A lock file held until the program ends keeps the port
// this program's: the lock goes with the process, however it ends.
inline bool reservarPorta(int porta)
{
    static const QByteArray pasta = [] {
        const QByteArray p = QFile::encodeName(QDir::tempPath()) + "/portaris-portas-"
            + QByteArray::number(::getuid());
        ::mkdir(p.constData(), 0700);
        return p;
    }();
    const QByteArray nome = pasta + '/' + QByteArray::number(porta);
    const int fd = ::open(nome.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return true; // no place for locks: the listen below is the only check left
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    return true; // the descriptor stays open on purpose: it is the reservation
}

// The kernel gives a listen on port 0, and the local end of every outgoing
// connection, a port from ip_local_port_range (32768 up by default). A port
// taken there and let go again can become some other socket's local end
// before the test's server binds it, and a client that dials it while
// nothing listens yet can even connect to itself; the server's listen then
// fails. Below that range a port is taken only by asking for it by number.
inline quint16 portaLivre(const QHostAddress &endereco = QHostAddress::LocalHost)
{
    static const auto [inicio, fim] = [] {
        int baixa = 32768;
        QFile faixa(QStringLiteral("/proc/sys/net/ipv4/ip_local_port_range"));
        if (faixa.open(QIODevice::ReadOnly)) {
            bool ok = false;
            const int lida
                = QString::fromLatin1(faixa.readAll()).split(u'\t').value(0).trimmed().toInt(&ok);
            if (ok)
                baixa = lida;
        }
        return std::pair { 10000, qMax(10000 + 1000, baixa) };
    }();
    // Test programs run side by side: each starts at its own random place.
    static int proxima = inicio + int(QRandomGenerator::global()->bounded(quint32(fim - inicio)));
    for (int tentativa = 0; tentativa < fim - inicio; ++tentativa) {
        const int porta = proxima;
        proxima = proxima + 1 < fim ? proxima + 1 : inicio;
        if (!reservarPorta(porta))
            continue;
        QTcpServer servidor;
        if (servidor.listen(endereco, quint16(porta)))
            return quint16(porta);
    }
    return 0;
}

} // namespace teste
