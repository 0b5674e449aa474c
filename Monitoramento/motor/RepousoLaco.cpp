#include "motor/RepousoLaco.h"

#include "terminal/CZarvo.h"
#include "terminal/EstadoZarvo.h"

#include <algorithm>
#include <limits>

namespace {

// The terminals' own timers, as their steps test them: each falls due once
// strictly more than its interval has passed since its stamp, and at once
// when never stamped (0).
constexpr qint64 kIntervaloManterConexaoMs = 5000;
constexpr qint64 kIntervaloConfiguracaoMs = 15000;
constexpr qint64 kEsperaEventoMs = 90000;
constexpr qint32 kFalhasAteSilencio = 10;

qint64 vencimento(qint64 carimbo, qint64 intervaloMs)
{
    return carimbo == 0 ? 0 : carimbo + intervaloMs + 1;
}

} // namespace

std::optional<qint64> RepousoLaco::ProximoTrabalho(const CZarvo &z, bool templates)
{
    // Answers and reports the library has already handed over, a list to
    // send, a template job under way: work now.
    if (z.Linha().RecebeuTicketTCP || z.ExisteElementoNaFila() > 0
        || z.Offline().AguardaEnvioListaOffLineTCPLib || z.Biometria().EstadoEnviaTemplate != 0)
        return std::nullopt;
    switch (z.EstadoAtual()) {
    case estEsperandoEventoZarvoTCPLib:
        // A wait for the library's answer: only a biometric terminal's
        // silence verdict falls by time besides the wait's own limit, and
        // that one is looked at in every visit until it falls.
        if (z.Linha().NumTimeOuts >= kFalhasAteSilencio)
            return std::nullopt;
        // The wait is over only when more than 90 whole seconds have passed.
        return z.Linha().TimeOutTCP + kEsperaEventoMs + 1000;
    case estEnviaConfiguracao:
        // A terminal that failed its configuration is tried again every 15
        // s; a first try is due at once, and so is one heard since the last.
        if (z.Linha().InicioPolling || z.Linha().ReiniciouZarvo || z.OuvidoDesdeConfiguracaoTCP())
            return std::nullopt;
        return vencimento(z.Linha().dwTickEnviaConfigTCP, kIntervaloConfiguracaoMs);
    case estEsperaCartao: {
        // A continuous beep left on after its door closed is switched off
        // at the next visit.
        if (z.Portas().Bipando && z.Leitura().Leitor <= 2
            && z.Portas().EstadoPorta.at(z.Leitura().Leitor) == 0)
            return std::nullopt;
        if (z.Linha().NumTimeOuts != 0)
            return std::nullopt;
        qint64 proximo = std::numeric_limits<qint64>::max();
        if (z.Modelo().VersaoFwOKparaPingTCP)
            proximo = vencimento(z.Linha().dwTickPingTCP, kIntervaloManterConexaoMs);
        if (templates)
            proximo = std::min(proximo,
                z.Biometria().UltimoEnvioTemplate
                    + qint64(z.Configuracao().IntervaloTemplate) * 1000 + 1);
        return proximo;
    }
    default:
        return std::nullopt;
    }
}

qint64 RepousoLaco::Espera(qint64 agora, qint64 proximo)
{
    return std::clamp(proximo - agora, MinimoMs, MaximoMs);
}
