#pragma once

#include <QByteArray>
#include <QtGlobal>

// The settings of the links to the terminals, read at start-up and handed on
// as a value. The polling engine alone replaces it, while it serves no
// terminal, when the register's communication mode changed.
struct ConfiguracaoLinha
{
    // Configuracoes.Comunicacao: 0 the serial library, 1 the TCP library, 2
    // the event library; any other value reaches no terminal (the values are
    // named in ContextoTransporte).
    qint32 Comunicacao = 0;

    // The modem of maintenance links: port, initialisation text and tone
    // dialling ("ATDT"; pulse "ATDP" when off).
    quint8 PortaModem = 0;
    QByteArray StringInicializacaoModem {};
    bool DiscagemTom = false;
};
