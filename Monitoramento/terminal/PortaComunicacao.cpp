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

bool AbrirPortaComunicacao(ContextoTerminal &contexto)
{
    const bool serial = contexto.Comunicacao() == ContextoTransporte::ComunicacaoSerial;
    const Registros r = contexto.Conexao().consultar(serial
            ? QStringLiteral("SELECT Porta FROM Configuracoes")
            : QStringLiteral("SELECT PortaTCP AS Porta FROM Configuracoes"));
    if (!r.ok()) {
        qCWarning(lcPortaComunicacao).noquote() << "cannot read the port:" << r.erro().mensagem;
        return false;
    }
    // The port read is kept with the transport's state, where the
    // maintenance links find it.
    EstadoTransporte &estado = contexto.Estado();
    EstadoTransporte::Porta aberta = estado.PortaAberta();
    aberta.VelocidadeSerial = kVelocidadeSerial;
    if (r.eof()) {
        qCWarning(lcPortaComunicacao).noquote() << "cannot read the port: Configuracoes has no row";
        estado.RegistrarPortaAberta(aberta);
        return false;
    }
    LeitorColunas l(r, "Configuracoes");
    quint8 portaSerial = 0;
    qint32 porta = 0;
    if (serial ? !l.inteiro("Porta", portaSerial) : !l.inteiro("Porta", porta)) {
        qCWarning(lcPortaComunicacao).noquote() << "cannot take the port:" << l.erro();
        return false;
    }
    if (serial) {
        porta = portaSerial;
        aberta.Serial = portaSerial;
    } else {
        aberta.TCPIP = porta;
    }
    estado.RegistrarPortaAberta(aberta);
    if (!modAdmissaoTCP::DefinirTerminaisAdmitidos(contexto, contexto.Conexao()))
        return false;
    try {
        return modZarvo2K::InicializarComunicacao(contexto, porta, kVelocidadeSerial) != 0;
    } catch (const std::exception &e) {
        qCWarning(lcPortaComunicacao) << "cannot open the terminal transport:" << e.what();
        return false;
    }
}

} // namespace modGlobal
