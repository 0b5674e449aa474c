#pragma once

// Helpers for the tests that run the monitor program itself.

#include "../PortaLivre.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QHostAddress>
#include <QProcess>
#include <QTcpServer>

namespace teste {

// Reads the program's output until it holds the text; false when the program
// ended first or the generous limit passed.
inline bool esperarTexto(QProcess &programa, QByteArray &saida, const QByteArray &texto)
{
    QDeadlineTimer limite(60000);
    while (!saida.contains(texto)) {
        if (programa.state() != QProcess::Running || limite.hasExpired())
            return false;
        programa.waitForReadyRead(500);
        saida += programa.readAll();
    }
    return true;
}

} // namespace teste
