/*
 * Reads the terminals that are not marked inactive from the database and hands them to whichever
 * TCP transport is in use, so that it can check who connects. LerTerminaisAdmitidos builds the
 * list and collects warnings about unusable addresses. DefinirTerminaisAdmitidos picks the
 * receiver by communication mode, logs the warnings and turns each failure it detects into false
 * with a reason. A false result means the transport did not take the list, and the log messages
 * treat the port as staying closed.
 */
#include "transport/modAdmissaoTCP.h"

#include "transport/ContextoTransporte.h"

#include <Conexao.h>
#include <ZarvoBibliotecas.h>

#include <QHostAddress>
#include <QLoggingCategory>

#include <exception>

namespace {

Q_LOGGING_CATEGORY(lcAdmissao, "portaris.mon.admissao")

bool enderecoIPv4(const QString &texto)
{
    // Text that parses as IPv6 is refused too, by the protocol test.
    QHostAddress endereco;
    return endereco.setAddress(texto) && endereco.protocol() == QAbstractSocket::IPv4Protocol;
}

} // namespace

namespace modAdmissaoTCP {

ListaAdmissao LerTerminaisAdmitidos(platform::database::Conexao &conexao)
{
    ListaAdmissao lista;
    // A terminal whose ZarvoInativo was never filled in counts as active, hence the test for NULL
    // beside the bound false.
    platform::database::Registros r = conexao.consultar(
        QStringLiteral("SELECT Numero, EnderecoIP, VerificarEnderecoIP FROM Zarvos "
                       "WHERE ZarvoInativo IS NULL OR ZarvoInativo = ? ORDER BY Numero"),
        { false });
    if (!r.ok()) {
        lista.erro = r.erro().mensagem;
        return lista;
    }
    for (; !r.eof(); r.proximo()) {
        TerminalAdmitido t;
        t.numero = static_cast<std::int32_t>(r.inteiro(QStringLiteral("Numero")));
        const QString endereco = r.texto(QStringLiteral("EnderecoIP")).trimmed();
        t.endereco = endereco.toStdString();
        t.verificarEndereco = r.booleano(QStringLiteral("VerificarEnderecoIP"));
        // Only a warning: the terminal still enters the list with its address as stored, less
        // outer spaces. Where the address is not to be verified, an empty or odd one passes
        // without a word.
        if (t.verificarEndereco && !enderecoIPv4(endereco))
            lista.avisos << (endereco.isEmpty()
                    ? QStringLiteral("terminal %1 has no stored address: its TCP connections "
                                     "will be refused")
                          .arg(t.numero)
                    : QStringLiteral("terminal %1: the stored address \"%2\" is no IPv4 "
                                     "address: its TCP connections will be refused")
                          .arg(t.numero)
                          .arg(endereco));
        lista.terminais.push_back(std::move(t));
    }
    lista.ok = true;
    return lista;
}

bool DefinirTerminaisAdmitidos(
    ContextoTransporte &contexto, platform::database::Conexao &conexao, QString *motivo)
{
    QString proprio;
    // Callers that want no reason may pass null; the local text then takes it, so the code below
    // can write without testing.
    if (motivo == nullptr)
        motivo = &proprio;
    const bool tcp = contexto.Comunicacao() == ContextoTransporte::ComunicacaoTCP;
    // In mode 0, as in any mode other than 1 and 2, there is no TCP port to guard: the result is
    // true, the database is not read and motivo is left as it was.
    if (!tcp && contexto.Comunicacao() != ContextoTransporte::ComunicacaoTCPLib)
        return true;
    const ListaAdmissao lista = LerTerminaisAdmitidos(conexao);
    if (!lista.ok) {
        *motivo = QStringLiteral("cannot read the terminals' addresses: ") + lista.erro;
        qCWarning(lcAdmissao).noquote()
            << "cannot read the terminals' addresses; the TCP port stays closed:" << lista.erro;
        return false;
    }
    for (const QString &aviso : lista.avisos)
        qCWarning(lcAdmissao).noquote() << aviso;
    try {
        if (tcp) {
            // Mode 1 hands the list to the TCP library, mode 2 to the event library's object,
            // which must therefore exist before this function is called.
            contexto.Tcp()->DefinirTerminais(lista.terminais);
        } else if (contexto.Estado().ObjetoEventos()) {
            contexto.Estado().ObjetoEventos()->DefinirTerminais(lista.terminais);
        } else {
            *motivo = QStringLiteral("the event library object does not exist");
            qCWarning(lcAdmissao) << "the event library object does not exist";
            return false;
        }
    } catch (const std::exception &e) {
        *motivo = QStringLiteral("the TCP library cannot check terminals: ")
            + QString::fromLocal8Bit(e.what());
        qCWarning(lcAdmissao).noquote()
            << "the TCP library cannot check terminals; its port stays closed:" << e.what();
        // An exception from the library ends here as an ordinary failure, so the caller has one
        // result to test.
        return false;
    }
    return true;
}

} // namespace modAdmissaoTCP
