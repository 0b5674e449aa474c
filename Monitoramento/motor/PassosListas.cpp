#include "motor/PassosListas.h"

#include "motor/COLZarvo.h"
#include "motor/ContextoMotor.h"
#include "motor/EstadoSeguinte.h"
#include "terminal/CZarvo.h"
#include "terminal/EstadoZarvo.h"

#include <modInternacional.h>

namespace {

constexpr qint32 kErroComunicando = 206;

} // namespace

PassosListas::PassosListas(COLZarvo &colecao)
    : m_colecao(colecao)
    , m_contexto(colecao.Contexto())
{
    m_colecao.DefinirPasso(
        estEnviaConfiguracaoListaOffLine, [this](CZarvo &z) { enviaConfiguracaoLista(z); });
    m_colecao.DefinirPasso(estEnviaListaOffLine, [this](CZarvo &z) { enviaLista(z); });
    m_colecao.DefinirPasso(EstBipCurtoCancelaManual, [this](CZarvo &z) { bipCancelaManual(z); });
}

bool PassosListas::PassoDaLista(qint32 estado)
{
    return estado == estEnviaConfiguracaoListaOffLine || estado == estEnviaListaOffLine;
}

void PassosListas::ListaAbandonada(CZarvo &z)
{
    avisar(z, "EnviaListaOffLine", QStringLiteral("ERRO: the terminal did not take the list"));
}

void PassosListas::falhaLista(CZarvo &z, const char *tag, const QString &motivo)
{
    z.setEstadoAtual(estEnviaConfiguracao);
    avisar(z, tag, motivo);
}

void PassosListas::avisar(CZarvo &z, const char *tag, const QString &motivo)
{
    if (z.Modelo().ZarvoNet3)
        m_contexto.Estado().EncerrarListaEstendida();
    // The operator hears of it in the alert list: a message box would hold
    // the polling of every terminal until someone closed it.
    const QString aviso = modInternacional::CarregarTextoParametros(
        kErroComunicando, { QStringLiteral("|1"), QString::number(z.Configuracao().Numero) });
    m_colecao.Console().AdicionaEvento(IConsoleZarvos::AlertaDoMotor, z, aviso);
    m_colecao.GravarDebug(QString::fromLatin1(tag), z,
        motivo.isEmpty() ? aviso : aviso + QStringLiteral(" ") + motivo);
}

// --- 70: the offline configuration -------------------------------------------

void PassosListas::enviaConfiguracaoLista(CZarvo &z)
{
    if (!z.ConfigurarRecepcaoOffLine()) {
        falhaLista(z, "EnviaConfiguracaoListaOffLine", QString());
        return;
    }
    // Every list starts with its first packet. Only the extended list (136)
    // is sent in packets, but a terminal the access-line table marks need
    // not be a ZarvoNet3 by its model flag: a flag left from its last list
    // would send the second packet alone, which the terminal refuses.
    z.Offline().Pacote1Enviado = false;
    EstadoSeguinte::Nomear(z, estEnviaListaOffLine);
}

// --- 71: the list, or its next packet ----------------------------------------

void PassosListas::enviaLista(CZarvo &z)
{
    const bool enviada = z.EnviaLista();
    z.setEstadoAtual(estEnviaConfiguracao);
    if (enviada) {
        // The first packet's acknowledgement brings the terminal back here for
        // the second; the last one's takes it to its configuration.
        z.setProximoEstadoTCPOK(estEnviaConfiguracao);
        return;
    }
    const platform::database::ErroBanco &erro = z.ErroListaOffline();
    falhaLista(
        z, "EnviaListaOffLine", erro.ok() ? QString() : QStringLiteral("ERRO: ") + erro.mensagem);
    if (erro.tipo == platform::database::TipoErro::ConexaoPerdida)
        throw ErroBancoPasso(erro);
}

// --- 87: the beep after a barrier opened by hand -----------------------------

void PassosListas::bipCancelaManual(CZarvo &z)
{
    EstadoSeguinte::Nomear(z, estEsperaAbrirPorta);
    if (!z.BipCurto())
        z.setEstadoAtual(EstBipCurtoCancelaManual);
}
