/*
 * Sends offline settings and card lists to the terminals one after another, noting the outcome by
 * terminal number. Executar runs the pending events between its steps, which lets Cancelar be
 * called while the loop is still busy; Cancelar only raises a flag that the loop tests after each
 * terminal.
 */
#include "console/EnvioListas.h"

#include "motor/IColecaoZarvos.h"
#include "terminal/CZarvo.h"
#include "transport/ContextoTransporte.h"
#include "transport/RelogioZarvo.h"

#include <modInternacional.h>
#include <shared/modGlobal.h>

namespace {

constexpr qint32 kTituloEnvio = 1;
constexpr qint32 kCancelando = 202;
constexpr qint32 kLendoZarvos = 203;
constexpr qint32 kIniciando = 204;
constexpr qint32 kEnviandoLista = 205;
constexpr qint32 kErroComunicandoEnvio = 206;
// How long a terminal that is not connected is waited for, in whole
// seconds, and how often it is looked at meanwhile.
constexpr qint64 kEsperaConexaoS = 20;
constexpr int kVerificacaoMs = 50;

} // namespace

EnvioListas::EnvioListas(ContextoTransporte &contexto, IColecaoZarvos &zarvos,
    std::function<void(const QString &)> mostrar)
    : m_contexto(contexto)
    , m_zarvos(zarvos)
    , m_mostrar(std::move(mostrar))
{ }

void EnvioListas::Executar()
{
    // Only the flag is reset: a second call would append to the numbers of the first. A cancel
    // during the two opening texts still lets the first terminal be served.
    m_cancelado = false;
    mostrarProgresso(modInternacional::CarregarTexto(kLendoZarvos));
    mostrarProgresso(modInternacional::CarregarTexto(kIniciando));
    for (qint32 i = 1; i <= m_zarvos.Count(); ++i) {
        CZarvo &z = m_zarvos.Item(i);
        if (m_contexto.Comunicacao() == ContextoTransporte::ComunicacaoTCP)
            esperarConexao(z);
        mostrarProgresso(modInternacional::CarregarTexto(kEnviandoLista)
            + QString::number(z.Configuracao().Numero));
        // Noted before the attempt, so a terminal that fails appears in both lists.
        m_servidos.push_back(z.Configuracao().Numero);
        // The list is not sent when the offline settings fail.
        if (!z.ConfigurarRecepcaoOffLine() || !z.EnviaLista()) {
            m_falhas.push_back(z.Configuracao().Numero);
            modGlobal::ExibirMensagem(
                modInternacional::CarregarTextoParametros(kErroComunicandoEnvio,
                    { QStringLiteral("|1"), QString::number(z.Configuracao().Numero) }),
                modGlobal::vbExclamation, modInternacional::CarregarTexto(kTituloEnvio));
        }
        m_contexto.Relogio().processarEventos();
        if (m_cancelado)
            break;
    }
}

void EnvioListas::esperarConexao(CZarvo &z)
{
    if (z.ZarvoConectado())
        return;
    IRelogioZarvo &relogio = m_contexto.Relogio();
    const qint64 inicio = relogio.tick();
    // A ping that does not go out is what the wait is for.
    (void)z.Ping();
    // The division drops the fraction: 20999 ms still counts as 20 and the wait goes on, while
    // 21000 ms ends it.
    while (!z.ZarvoConectado() && (relogio.tick() - inicio) / 1000 <= kEsperaConexaoS)
        relogio.aguardar(kVerificacaoMs);
}

void EnvioListas::Cancelar()
{
    // The text is shown without mostrarProgresso, so no further round of events starts from inside
    // this call.
    m_cancelado = true;
    if (m_mostrar)
        m_mostrar(modInternacional::CarregarTexto(kCancelando));
}

void EnvioListas::mostrarProgresso(const QString &texto)
{
    // The events run even without a callback.
    if (m_mostrar)
        m_mostrar(texto);
    m_contexto.Relogio().processarEventos();
}
