// The per-visit poll of a terminal (is an online event waiting? take it, or
// the oldest queued one), the link checks (ping, connection state, the
// event library's keep-alive and its timers), the sensor levels, the names
// of the readers' destinations, the offline-record check, the sound
// signalling and the end of a direct release.
#include "terminal/CZarvo.h"

#include "terminal/ComandosZarvo.h"
#include "terminal/ContextoTerminal.h"
#include "transport/RelogioZarvo.h"
#include "transport/modZarvo2K.h"

#include <Conexao.h>

#include <algorithm>

namespace {

constexpr int TentativasPing = 5;
constexpr int PausaPingMs = 200;
constexpr qint32 LimiteTimeOuts = 10;
constexpr qint64 IntervaloPingTCPMs = 5000;
constexpr qint64 IntervaloConfigTCPMs = 15000;
constexpr int TamanhoBufferEstado = 22;
constexpr qint32 LocalForaDaArea = -1;

bool eventoSemLeitor(qint32 tipo, bool modoEventos)
{
    return tipo == 8 || tipo == 9 || tipo == 10 || (modoEventos && tipo == 6);
}

// True once per interval; a check never made (tick 0) is due at once.
bool intervaloPassou(qint64 &ultimo, qint64 intervalo, qint64 agora)
{
    if (ultimo != 0 && agora - ultimo <= intervalo && agora >= ultimo)
        return false;
    ultimo = agora;
    return true;
}

} // namespace

// Copies the oldest queued event into the object; it stays queued (the
// engine removes it because VeioDaFila is set). An event of no reader (the
// urn's, a missed turn) leaves the reader of the access under way.
bool CZarvo::tirarDaFila(bool modoEventos)
{
    const std::shared_ptr<CEvento> e = ItemDaFila();
    if (!e)
        return false;
    if (e->LeitorOwner != 0 && !eventoSemLeitor(e->TipoEvento, modoEventos))
        m_Leitura.Leitor = e->LeitorOwner;
    m_Leitura.tipoEntrada = e->TipoEvento;
    m_Leitura.SentidoCartao = e->SentidoCartao;
    m_Leitura.setCartao(e->Cartao);
    m_Leitura.DataHoraEvento = e->DataHoraEvento;
    m_Leitura.DataHoraTerminal
        = e->DataHoraTerminal.isValid() ? e->DataHoraTerminal : e->DataHoraEvento;
    m_Leitura.ChegadaEvento = e->Chegada;
    m_Leitura.AcertosCarimbo = e->AcertosCarimbo;
    m_Leitura.Ouvido = e->Ouvido;
    m_Leitura.Tomada = e->Tomada;
    m_Leitura.GuardadaEmDecisao.reset();
    m_Leitura.Prazo = e->Prazo;
    m_Leitura.LeituraGravada = e->LeituraGravada;
    if (e->Senha)
        m_Leitura.Senha = *e->Senha;
    m_Leitura.SolicitaEntradaSaida = e->SolicitaEntradaSaida;
    // The flag is the access's: an event looked at during another access (a
    // key for its password) does not take a finger's away from it.
    if (e->IdentificacaoBio)
        m_Biometria.IdentificacaoBio = true;
    return true;
}

bool CZarvo::RecebeDados()
{
    m_Leitura.VeioDaFila = false;
    m_Leitura.tipoEntrada = EstadoNadaAProcessar;
    NumeroDecimal cartao(0);
    QByteArray resposta(ComandoZarvo::TamanhoRespostaEventoOnline, '\0');
    const bool veio = ZarvoRecebe(
        resposta, ComandoZarvo::RespostaEventoOnline, ComandoZarvo::TamanhoRespostaEventoOnline);
    if (veio) {
        DecodificarBufferRecebido(resposta, cartao, false);
    } else if (const auto prefixo
        = m_Configuracao.PrefixoCartao.vezesPotenciaDeDez(m_Configuracao.NumDigitos)) {
        m_Leitura.setCartao(*prefixo);
    }
    if (veio && m_Leitura.tipoEntrada != EstadoNadaAProcessar)
        return true;
    if (!tirarDaFila(false))
        return false;
    m_Leitura.VeioDaFila = true;
    return true;
}

qint32 CZarvo::VerificaEstado()
{
    if (modoEventos()) {
        if (!m_Linha.RecebeuTicketTCP) {
            m_Leitura.VeioDaFila = true;
            if (ExisteElementoNaFila() <= 0 || !tirarDaFila(true))
                return EstadoNadaAProcessar;
            return m_Leitura.tipoEntrada;
        }
        m_Leitura.VeioDaFila = false;
        m_Linha.RecebeuTicketTCP = false;
    } else {
        if (modoSerial())
            VerificarTempoAcionamento(m_Configuracao.ColetorUrna
                    ? m_Configuracao.TempoAcionamentoColetorUrna
                    : m_Configuracao.TempoAcionamentoCatraca);
        QByteArray estado(TamanhoBufferEstado, ' ');
        if (!ZarvoRecebe(estado, ComandoZarvo::RespostaEstado, ComandoZarvo::TamanhoRespostaEstado))
            return EstadoSemResposta;
        if (!estado.isEmpty() && estado[0] == '\0') {
            m_Leitura.VeioDaFila = false;
            if (!tirarDaFila(false))
                return EstadoNadaAProcessar;
            m_Leitura.VeioDaFila = true;
            return m_Leitura.tipoEntrada;
        }
        if (!RecebeDados())
            return EstadoNadaAProcessar;
    }
    if (m_LiberarDireto && m_Portas.PortaAcionadaATM != 1 && m_Portas.PortaAcionadaATM != 2)
        return EstadoLiberacaoDireta;
    return m_Leitura.tipoEntrada;
}

qint32 CZarvo::VerificaEstadoPorChegada()
{
    ordenarLeituras();
    const qint32 entrada = VerificaEstado();
    if (m_Leitura.VeioDaFila || entrada == EstadoNadaAProcessar || entrada == EstadoSemResposta
        || entrada == EstadoLiberacaoDireta)
        return entrada;
    const bool esperaMaisAntigo = std::any_of(m_Fila.begin(), m_Fila.end(),
        [&](const std::shared_ptr<CEvento> &e) { return e->Chegada < m_Leitura.ChegadaEvento; });
    // A card read just decoded takes its turn among the queued ones.
    const bool leituraOrdenada = LeituraCartao::CarregaCartao(entrada) && m_Leitura.Tomada
        && std::any_of(m_Fila.begin(), m_Fila.end(), [](const std::shared_ptr<CEvento> &e) {
               return LeituraCartao::CarregaCartao(e->TipoEvento) && e->Tomada;
           });
    if (!esperaMaisAntigo && !leituraOrdenada)
        return entrada;
    // The reading taken goes back to its place with its own finger's flag.
    // The waits that read by arrival (the card wait, the door watches) have
    // no access under way: the older event handed over now brings its own.
    InserirNaFila(EventoAtual());
    m_Biometria.IdentificacaoBio = false;
    ordenarLeituras();
    (void)tirarDaFila(modoEventos());
    m_Leitura.VeioDaFila = true;
    return m_Leitura.tipoEntrada;
}

bool CZarvo::VerificarComunicacao()
{
    if (modoSerial()) {
        // A terminal that has stopped answering gets one ping, not the
        // series: the others on the line would wait for all of them.
        const int tentativas = m_Linha.Calado(m_contexto.Relogio().tick()) ? 1 : TentativasPing;
        for (int i = 0; i < tentativas; ++i) {
            if (Ping()) {
                m_Linha.NumTimeOuts = 0;
                return true;
            }
            if (m_Linha.NumTimeOuts < LimiteTimeOuts) {
                ++m_Linha.NumTimeOuts;
                m_contexto.Relogio().aguardar(PausaPingMs);
            }
        }
        return false;
    }
    if (modZarvo2K::VerificarConexaoZarvo(m_contexto, m_Configuracao.Numero) == 1) {
        m_Linha.NumTimeOuts = 0;
        return true;
    }
    if (m_Linha.NumTimeOuts < LimiteTimeOuts)
        ++m_Linha.NumTimeOuts;
    return false;
}

bool CZarvo::HoraDeVerificarComunicacaoPingTCP()
{
    return modoEventos() && m_Modelo.VersaoFwOKparaPingTCP
        && intervaloPassou(m_Linha.dwTickPingTCP, IntervaloPingTCPMs, m_contexto.Relogio().tick());
}

bool CZarvo::HoraDeVerificarEnviaConfigTCP()
{
    if (!modoEventos())
        return false;
    const qint64 agora = m_contexto.Relogio().tick();
    if (OuvidoDesdeConfiguracaoTCP()) {
        m_Linha.dwTickEnviaConfigTCP = agora;
        return true;
    }
    return intervaloPassou(m_Linha.dwTickEnviaConfigTCP, IntervaloConfigTCPMs, agora);
}

bool CZarvo::OuvidoDesdeConfiguracaoTCP() const
{
    return m_Linha.dwTickEnviaConfigTCP != 0 && m_Linha.OuvidoTCP > m_Linha.dwTickEnviaConfigTCP;
}

bool CZarvo::VerificaComunicacaoPingTCP()
{
    QByteArray vazio;
    return ZarvoEnvia(vazio, ComandoZarvo::ManterConexao, 0);
}

bool CZarvo::Ping()
{
    QByteArray vazio;
    return ZarvoEnvia(vazio, ComandoZarvo::Ping, 0);
}

bool CZarvo::ZarvoConectado()
{
    if (modoSerial())
        return Ping();
    return modZarvo2K::VerificarConexaoZarvo(m_contexto, m_Configuracao.Numero) == 1;
}

bool CZarvo::ManterOnline()
{
    if (!modoSerial())
        return true;
    QByteArray resposta(1, ' ');
    return ZarvoRecebe(resposta, ComandoZarvo::RespostaEstado, ComandoZarvo::TamanhoRespostaEstado);
}

std::optional<quint8> CZarvo::NivelSensor(quint8 Sensor)
{
    QByteArray niveis(ComandoZarvo::TamanhoRespostaNivelSensor, '\0');
    const bool veio = ZarvoRecebe(
        niveis, ComandoZarvo::RespostaNivelSensor, ComandoZarvo::TamanhoRespostaNivelSensor);
    if (!veio || modoEventos() || niveis.size() < ComandoZarvo::TamanhoRespostaNivelSensor)
        return std::nullopt;
    m_BufferRecebidoTCP = niveis; // where the event library's data event puts it
    if (Sensor < 8 || Sensor > 10)
        return quint8(0);
    return quint8(niveis[Sensor - 8]);
}

std::optional<QString> CZarvo::nomeLocal(qint32 local, ResultadoZarvo *erro)
{
    if (local == LocalForaDaArea)
        return TextoForaAreaControle();
    const auto falha = [&](const QString &descricao) -> std::optional<QString> {
        if (erro != nullptr)
            *erro = ResultadoZarvo { false, ErroBanco, descricao };
        return std::nullopt;
    };
    const platform::database::Registros r = conexao().consultar(
        QStringLiteral("SELECT Descricao FROM LocaisDeAcesso WHERE COD_LOCAL = ?"), { local });
    if (!r.ok())
        return falha(r.erro().mensagem);
    if (r.vazio() || r.nulo(QStringLiteral("Descricao")))
        return falha(QStringLiteral("Access location %1 has no name").arg(local));
    return r.texto(QStringLiteral("Descricao"));
}

std::optional<QString> CZarvo::Leitor1NomeAcessoA(ResultadoZarvo *erro)
{
    return nomeLocal(m_Configuracao.Leitor1AcessoA, erro);
}

std::optional<QString> CZarvo::Leitor2NomeAcessoA(ResultadoZarvo *erro)
{
    return nomeLocal(m_Configuracao.Leitor2AcessoA, erro);
}

bool CZarvo::VerificaSeTemBilhetesOff()
{
    QByteArray pedido("\x01\x00", ComandoZarvo::TamanhoTemBilhetesOffline);
    ZarvoEnvia(pedido, ComandoZarvo::TemBilhetesOffline, ComandoZarvo::TamanhoTemBilhetesOffline);
    return true;
}

// The terminal reports its count of stored records in two bytes that add up
// to it.
bool CZarvo::RecebeSeTemBilhetesOff(qint32 &prmQtdBil)
{
    QByteArray resposta(ComandoZarvo::TamanhoTemBilhetesOffline, '\0');
    if (!ZarvoRecebe(
            resposta, ComandoZarvo::TemBilhetesOffline, ComandoZarvo::TamanhoTemBilhetesOffline))
        return false;
    qint32 total = 0;
    for (int i = 0; i < qMin<qsizetype>(resposta.size(), ComandoZarvo::TamanhoTemBilhetesOffline);
         ++i)
        total += quint8(resposta[i]);
    prmQtdBil = total;
    if (!modoEventos())
        m_BufferRecebidoTCP = resposta; // where the event library's data event puts it
    return true;
}

bool CZarvo::EnviarSinalizacaoSonora(qint32 tipo, qint32 modo, qint32 terminal)
{
    QByteArray bloco(ComandoZarvo::TamanhoSinalizacaoSonora, '\0');
    bloco[0] = char(quint8(tipo & 0xFF));
    bloco[1] = char(quint8(modo & 0xFF));
    bloco[2] = char(quint8(terminal & 0xFF));
    return ZarvoEnvia(
        bloco, ComandoZarvo::SinalizacaoSonora, ComandoZarvo::TamanhoSinalizacaoSonora);
}

qint32 CZarvo::VerificarTempoAcionamento(quint8 AcionamentoTempo)
{
    if (!m_LiberarDireto)
        return EstadoNadaAProcessar;
    const qint64 segundos = (m_contexto.Relogio().tick() - m_Portas.TempoLiberarDireto) / 1000;
    if (segundos > AcionamentoTempo) {
        m_LiberarDireto = false;
        return m_Leitura.tipoEntrada;
    }
    return EstadoNadaAProcessar;
}
