/*
 * Opens the terminals' transport in a fixed order: read the port for the mode in use, record it in
 * the transport's state, define the admitted terminals, then start the library. A step that fails
 * ends the sequence with false, so the library is started only after the others succeeded.
 */
#include "terminal/PortaComunicacao.h"

#include "terminal/ContextoTerminal.h"
#include "transport/modAdmissaoTCP.h"
#include "transport/modZarvo2K.h"

#include <shared/LeitorColunas.h>

#include <QLoggingCategory>

#include <exception>

Q_LOGGING_CATEGORY(lcPortaComunicacao, "portaris.mon.tabelas")

using platform::database::Registros;

namespace modGlobal {

bool AbrirPortaComunicacao(ContextoTerminal &contexto, QString *motivo)
{
    QString proprio;
    // Without a caller's string the reason goes to a local one, so the code below can write
    // *motivo untested.
    if (motivo == nullptr)
        motivo = &proprio;
    const auto falha = [&](const QString &texto) {
        *motivo = texto;
        qCWarning(lcPortaComunicacao).noquote() << texto;
        return false;
    };
    const bool serial = contexto.Comunicacao() == ContextoTransporte::ComunicacaoSerial;
    // The alias gives both modes the column name Porta, which the reading below relies on.
    const Registros r = contexto.Conexao().consultar(serial
            ? QStringLiteral("SELECT Porta FROM Configuracoes")
            : QStringLiteral("SELECT PortaTCP AS Porta FROM Configuracoes"));
    if (!r.ok())
        return falha(QStringLiteral("cannot read the port: ") + r.erro().mensagem);
    // The port read is kept with the transport's state, where the
    // maintenance links find it.
    EstadoTransporte &estado = contexto.Estado();
    // Changes a copy of the recorded state, so the port of the mode not in use keeps its earlier
    // value.
    EstadoTransporte::Porta aberta = estado.PortaAberta();
    aberta.VelocidadeSerial = kVelocidadeSerial;
    if (r.eof()) {
        estado.RegistrarPortaAberta(aberta);
        return falha(QStringLiteral("cannot read the port: Configuracoes has no row"));
    }
    LeitorColunas l(r, "Configuracoes");
    quint8 portaSerial = 0;
    qint32 porta = 0;
    if (serial ? !l.inteiro("Porta", portaSerial) : !l.inteiro("Porta", porta))
        return falha(QStringLiteral("cannot take the port: ") + l.erro());
    if (serial) {
        porta = portaSerial;
        aberta.Serial = portaSerial;
    } else {
        aberta.TCPIP = porta;
    }
    // Recorded before the opening is tried: the state tells which port was read, even when the
    // library then fails to open it.
    estado.RegistrarPortaAberta(aberta);
    // Returns without falha, so the reason stays as the call left it and no warning is logged
    // here.
    if (!modAdmissaoTCP::DefinirTerminaisAdmitidos(contexto, contexto.Conexao(), motivo))
        return false;
    try {
        // Zero is the library's failure; any other value means the port is open.
        if (modZarvo2K::InicializarComunicacao(contexto, porta, kVelocidadeSerial) != 0)
            return true;
        // The library's words name the port; a library that gives none is
        // named with the port it did not open.
        const QString biblioteca = modZarvo2K::MotivoFalhaComunicacao(contexto);
        *motivo = !biblioteca.isEmpty()
            ? biblioteca
            : (serial ? QStringLiteral("serial port %1") : QStringLiteral("port %1")).arg(porta)
                + QStringLiteral(": the terminal library did not open it");
        return false;
    } catch (const std::exception &e) {
        return falha(QStringLiteral("cannot open the terminal transport: ")
            + QString::fromLocal8Bit(e.what()));
    }
}

} // namespace modGlobal
