// Direct commands to the terminal's outputs (beeper, relays, turnstile), the
// input configurations of a held door or a blocked terminal, the restart of
// a terminal and its queue of events held for later.
#include "terminal/CZarvo.h"

#include "terminal/ContextoTerminal.h"

#include "terminal/ComandosZarvo.h"
#include "transport/BytesZarvo.h"
#include "transport/RelogioZarvo.h"

#include <algorithm>

namespace {

// Entry types of the events that name their reader.
constexpr qint32 EventoTecla = 1;
constexpr qint32 EventoCartaoLeitor1 = 2;
constexpr qint32 EventoCartaoLeitor2 = 3;

} // namespace

bool CZarvo::BipCurto()
{
    m_contexto.Relogio().processarEventos();
    return enviarSemDados(ComandoZarvo::BipCurto);
}

bool CZarvo::BipLongo()
{
    return enviarSemDados(ComandoZarvo::BipLongo);
}

bool CZarvo::LigaBipInfinito()
{
    return enviarSemDados(ComandoZarvo::LigaBipInfinito);
}

bool CZarvo::DesligaBipInfinito()
{
    return enviarSemDados(ComandoZarvo::DesligaBipInfinito);
}

bool CZarvo::AcionaRele(quint8 Rele)
{
    if (Rele == 1)
        return enviarSemDados(ComandoZarvo::AcionaRele1);
    if (Rele == 2)
        return enviarSemDados(ComandoZarvo::AcionaRele2);
    return false;
}

bool CZarvo::DesativaRele(quint8 Rele)
{
    if (Rele == 1)
        return enviarSemDados(ComandoZarvo::DesativaRele1);
    if (Rele == 2)
        return enviarSemDados(ComandoZarvo::DesativaRele2);
    return false;
}

bool CZarvo::LiberaCatraca()
{
    return enviarSemDados(m_Biometria.VersaoSuperior >= 5 ? ComandoZarvo::LiberaCatracaV5
                                                          : ComandoZarvo::LiberaCatracaAmbos);
}

std::optional<quint8> CZarvo::releTorniquete() const
{
    const qint16 rele = m_Leitura.Leitor == 2 ? m_Configuracao.ReleLeitor2Torniquete
                                              : m_Configuracao.ReleLeitor1Torniquete;
    if (rele < 0 || rele > 255)
        return std::nullopt;
    return quint8(rele);
}

bool CZarvo::AcionaReleTorniquete()
{
    const auto rele = releTorniquete();
    return rele && AcionaRele(*rele);
}

// Reloads the settings and sends the terminal back to the start of its
// cycle; nothing goes to the terminal here. A load that failed leaves the
// state and the flags as they were.
ResultadoZarvo CZarvo::ReiniciaZarvo()
{
    ResultadoZarvo resultado = GetDadosZarvo(m_Configuracao.Numero);
    if (!resultado.ok)
        return resultado;
    m_EstadoAtual = estEnviaConfiguracao; // directly: no time stamp
    m_Biometria.AtualizouListaSemDigital = false;
    m_Linha.ReiniciouZarvo = true;
    return resultado;
}

QByteArray CZarvo::BlocoConfigSensores() const
{
    if (!m_Configuracao.ColetorUrna || m_LiberarDireto)
        return bytesDe({ 0, 0, 9, 0, 0 });
    return m_Configuracao.TecladoHabilitado ? bytesDe({ m_Configuracao.NumDigitos, 1, 7, 5, 17 })
                                            : bytesDe({ 0, 0, 6, 0, 0 });
}

bool CZarvo::EnviaConfigSensores()
{
    QByteArray bloco = BlocoConfigSensores();
    return ZarvoEnvia(bloco, ComandoZarvo::ConfigEntrada, ComandoZarvo::TamanhoConfigEntrada);
}

QByteArray CZarvo::BlocoConfigBloqueio(quint8 leitorBloqueado) const
{
    const QByteArray senha = bytesDe({ 10, 2, 1, 15, 17 });
    switch (leitorBloqueado) {
    case 1:
        return bytesDe({ 0, 0, 3, 0, 0 });
    case 0:
        return m_EstadoAtual == estAguardaSenha ? senha : QByteArray(5, '\0');
    case 2:
        break;
    default:
        return QByteArray(5, '\0');
    }
    if (m_EstadoAtual == estAguardaSenha)
        return senha;
    if (m_EstadoAtual == estAguardaFuncao)
        return bytesDe({ 1, 0, 1, 15, 17 });
    const bool semTeclaOuCartaoFuncao
        = !m_Configuracao.PossuiFuncaoHabilitada || m_EstadoAtual == estEsperaCartaoFuncao;
    if (m_Configuracao.UsaBiometria) {
        if (m_Configuracao.TecladoHabilitado)
            return bytesDe({ m_Configuracao.NumDigitos, 1, 12, 5, 17 });
        return semTeclaOuCartaoFuncao ? bytesDe({ 0, 0, 11, 0, 0 }) : bytesDe({ 1, 0, 12, 15, 17 });
    }
    if (m_Configuracao.TecladoHabilitado)
        return bytesDe({ m_Configuracao.NumDigitos, 1, 4, 5, 17 });
    return semTeclaOuCartaoFuncao ? bytesDe({ 0, 0, 2, 0, 0 }) : bytesDe({ 1, 0, 4, 15, 17 });
}

bool CZarvo::EnviaConfigBloqueio(quint8 leitorBloqueado)
{
    QByteArray bloco = BlocoConfigBloqueio(leitorBloqueado);
    return ZarvoEnvia(bloco, ComandoZarvo::ConfigEntrada, ComandoZarvo::TamanhoConfigEntrada);
}

void CZarvo::InserirNaFila(std::shared_ptr<CEvento> Evento)
{
    if (Evento->Chegada == 0)
        Evento->Chegada = ++m_UltimaChegada;
    const auto mesmo = [&](const std::shared_ptr<CEvento> &e) {
        return e == Evento || e->Chegada == Evento->Chegada;
    };
    if (std::any_of(m_Fila.begin(), m_Fila.end(), mesmo))
        return;
    // From the back: behind the last event that arrived before it.
    auto lugar = m_Fila.end();
    while (lugar != m_Fila.begin() && (*std::prev(lugar))->Chegada > Evento->Chegada)
        --lugar;
    m_Fila.insert(lugar, std::move(Evento));
}

std::shared_ptr<CEvento> CZarvo::ItemDaFila() const
{
    return m_Fila.empty() ? nullptr : m_Fila.front();
}

void CZarvo::RemoverDaFila()
{
    if (!m_Fila.empty())
        m_Fila.pop_front();
}

qint32 CZarvo::ExisteElementoNaFila() const
{
    return static_cast<qint32>(m_Fila.size());
}

bool CZarvo::AdiantarNaFila(std::initializer_list<qint32> tipos)
{
    const auto it
        = std::find_if(m_Fila.begin(), m_Fila.end(), [&](const std::shared_ptr<CEvento> &e) {
              return std::find(tipos.begin(), tipos.end(), e->TipoEvento) != tipos.end();
          });
    if (it == m_Fila.end())
        return false;
    std::rotate(m_Fila.begin(), it, std::next(it));
    return true;
}

namespace {

// A card read the monitor took with how it took it (the event library's):
// its turn is decided here. Other events, and the reads of modes 0 and 1,
// keep their place by arrival.
bool leituraComMomento(const std::shared_ptr<CEvento> &e)
{
    return LeituraCartao::CarregaCartao(e->TipoEvento) && e->Tomada.has_value();
}

} // namespace

void CZarvo::ordenarLeituras()
{
    const auto primeira
        = std::find_if(m_Fila.begin(), m_Fila.end(), [](const std::shared_ptr<CEvento> &e) {
              return LeituraCartao::CarregaCartao(e->TipoEvento);
          });
    if (primeira == m_Fila.end() || !(*primeira)->Tomada)
        return;
    const auto chegouAntes
        = [](const std::shared_ptr<CEvento> &a, const std::shared_ptr<CEvento> &b) {
              if (!leituraComMomento(b))
                  return leituraComMomento(a);
              return leituraComMomento(a) && a->Chegada < b->Chegada;
          };
    // The terminal hands its reads over in the order it made them, so they
    // go by arrival, a read put back too, whichever frames carried them.
    auto proxima = std::min_element(primeira, m_Fila.end(), chegouAntes);
    // But the person at the door once the terminal is back goes first,
    // once: the first card read made since its return. A stamp to the
    // second on a clock that lags may take a read kept just before the
    // return for one made since; a read kept that came after it tells.
    if (m_PrimeiraDaVoltaDevida && m_Volta) {
        std::vector<std::shared_ptr<CEvento>> porChegada;
        for (auto it = primeira; it != m_Fila.end(); ++it)
            if (leituraComMomento(*it))
                porChegada.push_back(*it);
        std::sort(porChegada.begin(), porChegada.end(), chegouAntes);
        std::shared_ptr<CEvento> daVolta;
        for (const std::shared_ptr<CEvento> &e : porChegada)
            if (e->Tomada->guardada)
                daVolta.reset();
            else if (!daVolta && e->Tomada->tick >= *m_Volta)
                daVolta = e;
        if (daVolta)
            proxima = std::find(primeira, m_Fila.end(), daVolta);
    }
    if (proxima == primeira || proxima == m_Fila.end())
        return;
    const auto lugar = primeira - m_Fila.begin();
    std::shared_ptr<CEvento> leitura = *proxima;
    m_Fila.erase(proxima);
    m_Fila.insert(m_Fila.begin() + lugar, std::move(leitura));
}

std::shared_ptr<CEvento> CZarvo::EventoAtual() const
{
    auto e = std::make_shared<CEvento>();
    e->TipoEvento = m_Leitura.tipoEntrada;
    e->SentidoCartao = m_Leitura.SentidoCartao;
    e->Cartao = m_Leitura.Cartao();
    e->DataHoraEvento = m_Leitura.DataHoraEvento;
    e->DataHoraTerminal = m_Leitura.DataHoraTerminal;
    e->LeitorOwner = m_Leitura.tipoEntrada == EventoCartaoLeitor2 ? 2
        : m_Leitura.tipoEntrada == EventoTecla || m_Leitura.tipoEntrada == EventoCartaoLeitor1
        ? 1
        : m_Leitura.Leitor;
    e->Chegada = m_Leitura.ChegadaEvento;
    e->AcertosCarimbo = m_Leitura.AcertosCarimbo;
    e->Ouvido = m_Leitura.Ouvido;
    e->Tomada = m_Leitura.Tomada;
    e->Prazo = m_Leitura.Prazo;
    e->LeituraGravada = m_Leitura.LeituraGravada;
    e->Senha = m_Leitura.Senha;
    e->SolicitaEntradaSaida = m_Leitura.SolicitaEntradaSaida;
    e->IdentificacaoBio = m_Biometria.IdentificacaoBio;
    return e;
}

QString CZarvo::NumeroCartao16Bits(const QByteArray &registro)
{
    const auto byte = [&](int posicao) {
        return posicao <= registro.size() ? quint8(registro[posicao - 1]) : quint8(0);
    };
    return QString::number(quint32(byte(16)) * 256 + byte(15));
}
