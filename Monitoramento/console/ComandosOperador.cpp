#include "console/ComandosOperador.h"

#include "CSecurityPolicy.h"
#include "console/ContextoConsole.h"
#include "motor/IColecaoZarvos.h"
#include "terminal/CZarvo.h"
#include "terminal/EstadoZarvo.h"

#include <Conexao.h>

namespace ComandosOperador {

namespace {

constexpr qint32 kNenhumZarvo = 1219;
constexpr qint32 kSemListaOffline = 1263;
constexpr qint32 kListaSeraAtualizada = 1264;
constexpr qint32 kRelogiosSincronizados = 1265;
constexpr qint32 kZarvosOcupados = 3609;
constexpr qint32 kTipoBioInvalido = 3610;

// In mode 2 the event library is out of the engine's hands while the
// template maintenance holds it.
bool bibliotecaIndisponivel(ContextoTransporte &contexto)
{
    return contexto.Comunicacao() == ContextoTransporte::ComunicacaoTCPLib
        && !contexto.Estado().ObjetoEventos();
}

} // namespace

std::optional<Status> SincronizarRelogios(ContextoTransporte &contexto, IColecaoZarvos *zarvos)
{
    if (bibliotecaIndisponivel(contexto))
        return std::nullopt;
    for (qint32 i = 1; zarvos && i <= zarvos->Count(); ++i) {
        CZarvo &z = zarvos->Item(i);
        if (z.EstadoAtual() != estEsperaCartao)
            continue;
        if (z.EnviaRelogio(true)) {
            z.setEstadoAtual(estEsperaCartao);
            z.setProximoEstadoTCPOK(estEsperaCartao);
        }
    }
    return Status { kRelogiosSincronizados, true };
}

std::optional<Status> EnviarListas(ContextoConsole contexto, IColecaoZarvos *zarvos)
{
    if (bibliotecaIndisponivel(contexto.transporte))
        return std::nullopt;
    if (!zarvos || zarvos->Count() <= 0)
        return Status { kNenhumZarvo, true };
    platform::database::Registros r = contexto.seguranca.Conexao().consultar(
        QStringLiteral("SELECT ListaOffline FROM Configuracoes"));
    if (!r.ok() || r.eof()) {
        contexto.seguranca.GravarFalha(
            QStringLiteral("Offline lists: the setting ListaOffline could not be "
                           "read; no list is sent: %1")
                .arg(r.ok() ? QStringLiteral("no row") : r.erro().mensagem));
        return std::nullopt;
    }
    if (r.valor(0).toInt() == 0)
        return Status { kSemListaOffline, true };
    // In modes 0 and 1 the text stays until the engine says it is sending.
    const bool timer = contexto.transporte.Comunicacao() == ContextoTransporte::ComunicacaoTCPLib;
    zarvos->setAtualizarLista(true);
    return Status { kListaSeraAtualizada, timer };
}

std::optional<Status> ManutencaoTemplates(
    ContextoTransporte &contexto, IColecaoZarvos *zarvos, bool existeTipoBioInvalido)
{
    for (qint32 i = 1; zarvos && i <= zarvos->Count(); ++i) {
        CZarvo &z = zarvos->Item(i);
        const bool semModelo = z.Configuracao().UsaBiometria
            && contexto.Conhecidos().ModeloBio(z.Configuracao().Numero).trimmed().isEmpty();
        if (z.EstadoAtual() == estEsperaCartao && !semModelo)
            continue;
        // A biometric terminal at rest that never reported its board asks
        // for it again through its configuration.
        if (z.EstadoAtual() == estEsperaCartao)
            z.setEstadoAtual(estEnviaConfiguracao);
        return Status { kZarvosOcupados, true };
    }
    if (existeTipoBioInvalido)
        return Status { kTipoBioInvalido, true };
    if (zarvos)
        zarvos->setFazerManutencaoTemplates(true);
    return std::nullopt;
}

bool PodeReiniciar(const CZarvo &zarvo)
{
    const qint32 estado = zarvo.EstadoAtual();
    return estado == estEsperaCartao || estado == estEsperandoEventoZarvoTCPLib
        || estado == estEsperaFecharPorta;
}

ResultadoReset ReiniciarZarvo(IContextoSeguranca &contexto, CZarvo &zarvo)
{
    ResultadoReset r;
    if (!PodeReiniciar(zarvo))
        return r;
    r.executado = true;
    const ResultadoZarvo carga = zarvo.ReiniciaZarvo();
    r.reiniciado = carga.ok;
    r.erro = carga.descricao;
    QString descricao = QStringLiteral("Reset ZARVO:%1").arg(zarvo.Configuracao().Numero);
    // The trail says what happened: a reset whose settings could not be
    // read did not restart the terminal.
    if (!carga.ok)
        descricao += QStringLiteral(" - FALHOU");
    // A failed insert is in the failure record already.
    (void)contexto.Politica().AddAuditEntry(QStringLiteral("ZARVOS"), descricao);
    return r;
}

} // namespace ComandosOperador
