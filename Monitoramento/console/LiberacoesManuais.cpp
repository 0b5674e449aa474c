#include "console/LiberacoesManuais.h"

#include "CSecurityPolicy.h"
#include "comum/modGlobal.h"
#include "console/ContextoConsole.h"
#include "motor/EventosZarvo.h"
#include "motor/IColecaoZarvos.h"
#include "terminal/CZarvo.h"
#include "terminal/EstadoZarvo.h"
#include "transport/RelogioZarvo.h"

namespace {

constexpr auto kFiguraPorta = "Porta";
constexpr int kPausaMs = 30;
constexpr int kPausaPortaMs = 10;
// The firmware level from which the terminal beeps on a release itself.
constexpr quint8 kVersaoComBip = 5;
constexpr quint8 kMensagemLiberadoManual = 1;

constexpr qint32 kEventoPortaLiberada = 9;
constexpr qint32 kEventoCatracaLiberada = 13;
constexpr qint32 kEventoCancelaLiberada = 24;
constexpr qint32 kEventoTorniqueteLiberado = 36;

} // namespace

LiberacoesManuais::LiberacoesManuais(
    ContextoConsole contexto, IColecaoZarvos &zarvos, IConsoleZarvos &console)
    : m_contexto(contexto)
    , m_zarvos(zarvos)
    , m_console(console)
{ }

std::optional<LiberacoesManuais::Pedido> LiberacoesManuais::PedidoDoNo(
    const QString &figura, const QVariant &tag, qint32 posicao, const CZarvo &zarvo)
{
    if (figura != QLatin1String(kFiguraPorta))
        return std::nullopt;
    const QString texto = tag.toString();
    if (texto == QLatin1String("C"))
        return Pedido { MetodoLiberacao::LiberarCatraca, posicao, 0 };
    if (texto == QLatin1String("T"))
        return Pedido { MetodoLiberacao::LiberarTorniquete, posicao, 0 };
    if (texto == QLatin1String("CAN"))
        return Pedido { MetodoLiberacao::LiberarCancela, posicao, 0 };
    bool numero = false;
    const int rele = texto.toInt(&numero);
    if (!numero || (rele != 1 && rele != 2))
        return std::nullopt;
    // A relay that opens both doors opens door 1.
    if (rele == zarvo.Configuracao().Porta1Rele)
        return Pedido { MetodoLiberacao::LiberarPorta1, posicao, quint8(rele) };
    if (rele == zarvo.Configuracao().Porta2Rele)
        return Pedido { MetodoLiberacao::LiberarPorta2, posicao, quint8(rele) };
    return std::nullopt;
}

bool LiberacoesManuais::PrecisaConsentimento(const CZarvo &zarvo)
{
    return zarvo.Configuracao().Leitor1AcessoASolicitarSenha
        || zarvo.Configuracao().Leitor1LocalSolicitarSenha
        || zarvo.Configuracao().Leitor2AcessoASolicitarSenha
        || zarvo.Configuracao().Leitor2LocalSolicitarSenha;
}

bool LiberacoesManuais::Ocioso(const CZarvo &zarvo)
{
    return zarvo.EstadoAtual() == estEsperaCartao && !zarvo.ProcessandoTemplatesOnline();
}

bool LiberacoesManuais::Executar(const Pedido &pedido)
{
    switch (pedido.metodo) {
    case MetodoLiberacao::LiberarCatraca:
        return LiberarCatraca(pedido.posicao);
    case MetodoLiberacao::LiberarTorniquete:
        return LiberarTorniquete(pedido.posicao);
    case MetodoLiberacao::LiberarCancela:
        return LiberarCancela(pedido.posicao);
    case MetodoLiberacao::LiberarPorta1:
        return LiberarPorta1(pedido.posicao, pedido.rele);
    case MetodoLiberacao::LiberarPorta2:
        return LiberarPorta2(pedido.posicao, pedido.rele);
    }
    return false;
}

bool LiberacoesManuais::LiberarTorniquete(qint32 posicao)
{
    CZarvo &z = m_zarvos.Item(posicao);
    if (!Ocioso(z))
        return false;
    // The engine switches the tourniquet's relays on from this state.
    liberarGiro(z, posicao, EstLiberaTorniqueteManualRele1, kEventoTorniqueteLiberado);
    return true;
}

bool LiberacoesManuais::LiberarCatraca(qint32 posicao)
{
    CZarvo &z = m_zarvos.Item(posicao);
    if (!Ocioso(z) || !z.LiberaCatraca())
        return false;
    liberarGiro(z, posicao, estDefineEstadosValidaAcesso, kEventoCatracaLiberada);
    return true;
}

void LiberacoesManuais::liberarGiro(CZarvo &z, qint32 posicao, qint32 estado, qint32 evento)
{
    bip(z);
    definirEstado(z, estado);
    m_contexto.transporte.Relogio().aguardar(kPausaMs);
    marcar(z);
    m_console.AdicionaEvento(evento, z, QString());
    auditar(QStringLiteral("Lib.Catraca"), posicao);
}

bool LiberacoesManuais::LiberarCancela(qint32 posicao)
{
    CZarvo &z = m_zarvos.Item(posicao);
    if (!Ocioso(z))
        return false;
    const bool acionou = z.AcionaRele(1);
    if (acionou) {
        definirEstado(z, EstBipCurtoCancelaManual);
        m_console.AdicionaEvento(kEventoCancelaLiberada, z, QString());
    }
    // The display and the sensors are set whether the relay went or not.
    m_contexto.transporte.Relogio().aguardar(kPausaMs);
    marcar(z);
    (void)z.EnviaConfigSensores();
    if (acionou)
        auditar(QStringLiteral("Lib.Cancela"), posicao);
    return acionou;
}

bool LiberacoesManuais::LiberarPorta1(qint32 posicao, quint8 rele)
{
    return liberarPorta(posicao, rele, 1);
}

bool LiberacoesManuais::LiberarPorta2(qint32 posicao, quint8 rele)
{
    return liberarPorta(posicao, rele, 2);
}

bool LiberacoesManuais::liberarPorta(qint32 posicao, quint8 rele, quint8 porta)
{
    CZarvo &z = m_zarvos.Item(posicao);
    // The reader on this door's side.
    const quint8 leitor = z.Configuracao().Leitor1Porta == porta ? 1 : 2;
    if (!Ocioso(z) || !z.AcionaRele(rele))
        return false;
    // The relay command went out: a blocked door stays shut, but the
    // release was asked of the terminal and the trail says so.
    if (!z.Portas().ZarvoBloqueado.at(porta)) {
        IRelogioZarvo &relogio = m_contexto.transporte.Relogio();
        if (porta == 1)
            relogio.aguardar(kPausaPortaMs);
        (void)z.BipCurto();
        if (z.Configuracao().Zarvo2) {
            relogio.aguardar(kPausaPortaMs);
            (void)z.LigaLedVerdeZarvo2();
        }
        z.Portas().UltimoEvento.at(leitor) = relogio.tick();
        (void)z.EnviaConfigBloqueio(0);
        z.Leitura().Leitor = porta == 1 ? 0 : leitor;
        const quint8 sensor
            = porta == 1 ? z.Configuracao().Porta1Sensor : z.Configuracao().Porta2Sensor;
        qint32 estado = estEnviaConfigEntrada;
        if (sensor != 0) {
            relogio.aguardar(kPausaMs);
            marcar(z);
            z.Portas().PortaAcionadaATM = porta;
            estado = estEsperaAbrirPorta;
        }
        definirEstado(z, estado);
        m_console.AdicionaEvento(kEventoPortaLiberada, z, QString());
    }
    auditar(porta == 1 ? QStringLiteral("Lib.Port1") : QStringLiteral("Lib.Port2"), posicao);
    return true;
}

void LiberacoesManuais::bip(CZarvo &z)
{
    if (z.Biometria().VersaoSuperior >= kVersaoComBip
        && m_contexto.transporte.Comunicacao() != ContextoTransporte::ComunicacaoSerial)
        return;
    m_contexto.transporte.Relogio().aguardar(kPausaMs);
    (void)z.BipCurto();
}

void LiberacoesManuais::marcar(CZarvo &z)
{
    (void)z.setLiberarDireto(QStringLiteral("True"));
    modGlobal::AlinharMensagemLiberadoLinha2(z);
    (void)z.EnviaMensagem(kMensagemLiberadoManual);
    z.Portas().TempoLiberarDireto = m_contexto.transporte.Relogio().tick();
    m_contexto.transporte.Relogio().aguardar(kPausaMs);
}

void LiberacoesManuais::definirEstado(CZarvo &z, qint32 estado)
{
    // Entered at once in every mode. Over the event library, naming the state
    // to follow would park the terminal until an acknowledgement, but the
    // release's commands went out before and their acknowledgements came
    // during its pauses: the terminal would wait for one that never comes,
    // and be configured again instead of watching its door.
    z.setProximoEstadoTCPOK(estado);
    z.setEstadoAtual(estado);
}

void LiberacoesManuais::auditar(const QString &tipo, qint32 posicao)
{
    CSecurityPolicy &politica = m_contexto.seguranca.Politica();
    // A switch that cannot be read writes no entry.
    if (!politica.IsAuditing_LibMonitoramento().value_or(false))
        return;
    // A failed insert is in the failure record already.
    (void)politica.AddAuditEntry(QStringLiteral("LIB_MONITORAMENTO"),
        QStringLiteral("%1,Zarvo%2 - MON").arg(tipo).arg(posicao));
}
