// Decoding of the online event a terminal reports (a card, a finger, the
// keypad, a turnstile turn, a door sensor): the 22-byte record
//   1 type, 2 direction, 3-16 card digits (to 18 for cards of 15 digits or
//   more; 255 ends them), 17 day, 18 month, 19 two-digit year (255: no
//   time), 20 hour, 21 minute, 22 second,
// into a reading (LeituraCartao) the terminal object keeps as the one in
// progress, or into a queued event, with the direction normalised for
// turnstiles and biometric identifications.
//
// An event-library ticket carries the record from its third byte on. Both
// decoders read it there: a ticket queued behind a pending one is decoded at
// the same offsets as the first, so that a second card read keeps its type,
// direction, card and time.
#include "terminal/CZarvo.h"

#include "terminal/ContextoTerminal.h"

#include "comum/modBases.h"
#include "terminal/IPessoaAcesso.h"
#include "transport/RelogioZarvo.h"

#include "comum/RegistroDebug.h"

#include <optional>

namespace {

constexpr int TamanhoRegistro = 22;
constexpr int InicioRegistroNoTicket = 3;
constexpr quint8 FimDigitos = 255;
constexpr quint8 AnoSemHora = 255;

constexpr qint32 LetraSentidoProprio = LeituraCartao::LetraSentidoProprio;
constexpr qint32 LetraSentidoOposto = LeituraCartao::LetraSentidoOposto;
constexpr qint32 SentidoFuncao = LeituraCartao::SentidoFuncao;
constexpr qint32 SentidoAsterisco = 42; // *
constexpr qint32 SentidoSharp = 35; // #
constexpr qint32 SentidoNenhum = 255;
constexpr qint32 SentidoBioLeitor1 = LeituraCartao::SentidoBioLeitor1;
constexpr qint32 SentidoBioLeitor2 = LeituraCartao::SentidoBioLeitor2;

constexpr qint32 EventoTeclado = LeituraCartao::EventoTeclado;
constexpr qint32 EventoLeitor1 = LeituraCartao::EventoLeitor1;
constexpr qint32 EventoLeitor2 = LeituraCartao::EventoLeitor2;
constexpr qint32 EventoBiometria = LeituraCartao::EventoBiometria;
constexpr qint32 EventoBioResposta = 13;
constexpr qint32 EventoCatracaNaoGirou = 5;
constexpr qint32 EventoCatracaGirou = 6;

// The byte at a 1-based position; nothing past the end of the record.
std::optional<quint8> byteLido(const QByteArray &r, int posicao)
{
    if (posicao < 1 || posicao > r.size())
        return std::nullopt;
    return quint8(r[posicao - 1]);
}

} // namespace

// The date and time of positions 17 to 22; false when the record carries
// none or it is no valid date (the caller then takes the current time).
bool CZarvo::decodificarDataHora(const QByteArray &registro, QDateTime &dataHora) const
{
    const auto ano = byteLido(registro, 19);
    if (!ano || *ano == AnoSemHora)
        return false;
    const auto dia = byteLido(registro, 17), mes = byteLido(registro, 18),
               hora = byteLido(registro, 20), minuto = byteLido(registro, 21),
               segundo = byteLido(registro, 22);
    if (!dia || !mes || !hora || !minuto || !segundo || *ano > 99)
        return false;
    const int anoCompleto = *ano < 30 ? 2000 + *ano : 1900 + *ano;
    const QDate data(anoCompleto, *mes, *dia);
    const QTime hora_(*hora, *minuto, *segundo);
    if (!data.isValid() || !hora_.isValid())
        return false;
    dataHora = QDateTime(data, hora_);
    return true;
}

// The card digits from position 3: a digit text joined from the bytes at
// readers of type 7 (byte-reversed for a queued event), else digit by digit
// up to the first 255, kept as the typed password too.
void CZarvo::decodificarDigitos(const QByteArray &registro, qint32 tipo, NumeroDecimal &nCartao,
    QString &senha, bool inverter) const
{
    const int ultima = m_Configuracao.NumDigitos >= 15 ? 18 : 16;
    if (m_Modelo.TipoLeitor == 7 && tipo != EventoTeclado) {
        QString texto;
        for (int p = 3; p <= 16; ++p)
            if (const auto b = byteLido(registro, p); b && *b != FimDigitos)
                texto += QString::number(*b);
        if (inverter && !modBases::InverterBytesCartao(texto))
            return;
        if (const auto n = NumeroDecimal::deTexto(texto); n && !texto.isEmpty())
            nCartao = *n;
        return;
    }
    nCartao = NumeroDecimal(0);
    for (int p = 3; p <= ultima; ++p) {
        const auto b = byteLido(registro, p);
        if (!b)
            break;
        if (*b == FimDigitos)
            break;
        if (const auto n = nCartao.vezesPotenciaDeDez(1).value_or(nCartao).somar(NumeroDecimal(*b)))
            nCartao = *n;
        senha += QString::number(*b);
    }
}

// With seconds on the clock, a terminal whose firmware keeps them and whose
// time is more than 2 seconds off gets its clock set again; the event then
// takes the computer's time.
bool CZarvo::RelogioComSegundos() const
{
    if (!m_Configuracao.HabilitarRelogioSegundos)
        return false;
    return (m_Biometria.VersaoSuperior == 1 && m_Configuracao.CatracaUrna)
        || m_Biometria.VersaoSuperior == 2
        || (m_Biometria.VersaoSuperior == 3 && !m_Modelo.ZarvoNet3)
        || (m_Modelo.ZarvoNet3 && m_Biometria.VersaoSuperior >= 4);
}

void CZarvo::verificarRelogio(QDateTime &dataHoraEvento)
{
    if (!RelogioComSegundos())
        return;
    const QDateTime agora = m_contexto.Relogio().agora();
    if (qAbs(dataHoraEvento.secsTo(agora)) > 2) {
        m_Linha.RelogioAtrasado = true;
        dataHoraEvento = agora;
    }
}

LeituraCartao CZarvo::DecodificarLeitura(
    const QByteArray &bufDados, NumeroDecimal &nCartao, bool eventoGiro)
{
    LeituraCartao l = m_Leitura;
    l.ChegadaEvento = ++m_UltimaChegada;
    l.AcertosCarimbo = m_AcertosRelogio;
    l.Ouvido = {};
    l.Tomada.reset();
    l.GuardadaEmDecisao.reset();
    l.Prazo = PrazoCartao();
    l.LeituraGravada = false;
    l.SolicitaEntradaSaida = false;
    if (const auto t = byteLido(bufDados, 1))
        l.tipoEntrada = *t;
    if (!(m_Configuracao.BalcaoBidirecional && m_Linha.EstadoAnterior == estAguardaSenha))
        if (const auto s = byteLido(bufDados, 2))
            l.SentidoCartao = *s;
    if (EstadoAtual() != estEsperaDefinicaoTeclado) {
        l.Senha.clear();
        if (LeituraCartao::CarregaCartao(l.tipoEntrada))
            decodificarDigitos(bufDados, l.tipoEntrada, nCartao, l.Senha, false);
        const QDateTime agora = m_contexto.Relogio().agora();
        if (decodificarDataHora(bufDados, l.DataHoraEvento)) {
            l.DataHoraTerminal = l.DataHoraEvento;
            verificarRelogio(l.DataHoraEvento);
        } else {
            l.DataHoraEvento = agora;
            l.DataHoraTerminal = agora;
        }
        if (!eventoGiro) {
            const auto prefixo
                = m_Configuracao.PrefixoCartao.vezesPotenciaDeDez(m_Configuracao.NumDigitos);
            if (const auto c = prefixo ? nCartao.somar(*prefixo) : std::nullopt)
                l.setCartao(*c);
        }
    }
    l.normalizarBiometria(m_Configuracao, m_Modelo.ZarvoAcesso2);
    if (l.tipoEntrada == EventoTeclado
        && (l.SentidoCartao == SentidoNenhum || l.SentidoCartao == SentidoSharp)
        && m_Configuracao.Catraca && !m_Configuracao.CatracaUnidirecional
        && !m_Configuracao.CatracaSaidaLib)
        l.SolicitaEntradaSaida = true;
    if (l.tipoEntrada == EventoBiometria)
        return l; // the person identified finishes it
    if (EstadoAtual() != estAguardaFuncao && EstadoAtual() != estAguardaSenha
        && l.tipoEntrada == EventoTeclado && m_Configuracao.Catraca
        && l.SentidoCartao != SentidoFuncao && l.SentidoCartao != SentidoAsterisco) {
        if (l.SentidoCartao == LetraSentidoProprio)
            l.SentidoCartao = 1;
        else if (l.SentidoCartao == LetraSentidoOposto)
            l.SentidoCartao = 0;
    }
    l.normalizarSentidoCatraca(m_Configuracao, l.tipoEntrada == EventoTeclado);
    return l;
}

void CZarvo::DecodificarBufferRecebido(
    const QByteArray &bufDados, NumeroDecimal &nCartao, bool eventoGiro)
{
    m_Leitura = DecodificarLeitura(bufDados, nCartao, eventoGiro);
    if (m_Leitura.tipoEntrada != EventoBiometria)
        return;
    identificarPorBiometria();
    m_Leitura.normalizarSentidoCatraca(m_Configuracao, false);
}

// A biometric identification does not say the reader: the person's
// exemptions and last record choose it. The person is read with the card and
// time of the reading in progress.
void CZarvo::identificarPorBiometria()
{
    IIdentificacaoPessoa *identificacao = m_contexto.Identificacao();
    const std::shared_ptr<IPessoaAcesso> p
        = identificacao ? identificacao->Identificar(m_Leitura.Cartao(), *this) : nullptr;
    m_Leitura.identificadaPorBiometria(m_Configuracao, p.get());
    m_Biometria.IdentificacaoBio = true;
}

// The event waits behind the reading in progress, which may be a password
// typed, a keypad entry that asks for entry or exit, or a finger still being
// decided: everything the event carries stays in it until its turn comes.
void CZarvo::DecodificarBufferRecebidoEvento(CEvento &Evento, const QByteArray &bufDados)
{
    Evento.Chegada = ++m_UltimaChegada;
    Evento.AcertosCarimbo = m_AcertosRelogio;
    Evento.Tomada.reset();
    Evento.Prazo = PrazoCartao();
    const QByteArray r = bufDados.mid(InicioRegistroNoTicket - 1, TamanhoRegistro);
    Evento.SolicitaEntradaSaida = false;
    if (const auto t = byteLido(r, 1))
        Evento.TipoEvento = *t;
    if (const auto s = byteLido(r, 2))
        Evento.SentidoCartao = *s;
    Evento.IdentificacaoBio = false;
    qint32 &tipo = Evento.TipoEvento;
    qint32 &sentido = Evento.SentidoCartao;
    if (tipo == EventoTeclado && sentido == SentidoNenhum && m_Configuracao.Catraca
        && !m_Configuracao.CatracaUnidirecional && !m_Configuracao.CatracaSaidaLib)
        Evento.SolicitaEntradaSaida = true;
    const auto sentidoDeCatraca = [&] {
        sentido = sentido == LetraSentidoOposto ? 0 : 1;
    };
    if (tipo == EventoBiometria) {
        tipo = m_Configuracao.Leitor1Habilitado ? EventoLeitor1
            : m_Configuracao.Leitor2Habilitado  ? EventoLeitor2
                                                : EventoTeclado;
        Evento.IdentificacaoBio = true;
        if (m_Configuracao.Catraca) {
            sentidoDeCatraca();
            tipo = (m_Configuracao.Leitor1Habilitado && !m_Configuracao.Leitor2Habilitado)
                    || sentido == 1
                ? EventoLeitor1
                : EventoLeitor2;
        }
    } else if (tipo == EventoTeclado && m_Configuracao.Catraca && sentido != SentidoFuncao) {
        sentidoDeCatraca();
        if ((m_Configuracao.TecladoHabilitado && m_Configuracao.Leitor1Habilitado
                && !m_Configuracao.Leitor2Habilitado)
            || sentido == 1)
            tipo = EventoLeitor1;
        else if (m_Configuracao.Leitor2Habilitado)
            tipo = EventoLeitor2;
    }
    if (tipo == EventoTeclado || tipo == EventoLeitor1)
        Evento.LeitorOwner = 1;
    else if (tipo == EventoLeitor2)
        Evento.LeitorOwner = 2;
    const bool leitorCartao = tipo == EventoLeitor1 || tipo == EventoLeitor2;
    if (m_Configuracao.Catraca) {
        if (m_Configuracao.CatracaUnidirecional) {
            sentido = 1;
        } else if (m_Configuracao.CatracaInvertida
            && !(m_Configuracao.Leitor1Habilitado && m_Configuracao.Leitor2Habilitado)) {
            if (leitorCartao && (sentido == 0 || sentido == 1))
                sentido = 1 - sentido;
        } else if (m_Configuracao.Leitor1Habilitado && m_Configuracao.Leitor2Habilitado) {
            if (tipo == EventoLeitor2)
                sentido = 0;
            else if (tipo == EventoLeitor1 && !m_Configuracao.CatracaUrna)
                sentido = 1;
        }
        if (m_Configuracao.CatracaSaidaLib && (tipo == EventoTeclado || leitorCartao))
            sentido = 1;
    } else if (m_Configuracao.ColetorUrna && tipo == EventoLeitor2) {
        sentido = 0;
    }
    if (EstadoAtual() == estEsperaDefinicaoTeclado)
        return;
    QString senha;
    NumeroDecimal numero;
    if (tipo == EventoTeclado || leitorCartao)
        decodificarDigitos(r, tipo, numero, senha, true);
    Evento.Senha = senha;
    if (!decodificarDataHora(r, Evento.DataHoraEvento))
        Evento.DataHoraEvento = m_contexto.Relogio().agora();
    const auto prefixo = m_Configuracao.PrefixoCartao.vezesPotenciaDeDez(m_Configuracao.NumDigitos);
    if (const auto c = prefixo ? numero.somar(*prefixo) : std::nullopt)
        Evento.Cartao = *c;
}

// A record's card digits as the decoders read them: digit by digit they must
// be decimal digits up to the first 255, or 12 in one byte would read as the
// same card as 1 and 2 in two. Readers of type 7 join whole bytes and take
// any value.
bool CZarvo::DigitosBemFormados(const QByteArray &registro) const
{
    const quint8 tipo = quint8(registro.at(0));
    if (!LeituraCartao::CarregaCartao(tipo) || (m_Modelo.TipoLeitor == 7 && tipo != EventoTeclado))
        return true;
    const int ultima = m_Configuracao.NumDigitos >= 15 ? 18 : 16;
    for (int p = 3; p <= ultima; ++p) {
        const quint8 b = quint8(registro.at(p - 1));
        if (b == FimDigitos)
            break;
        if (b > 9)
            return false;
    }
    return true;
}

std::optional<QByteArray> CZarvo::RegistroDoTicket(const QByteArray &ticket) const
{
    QString motivo;
    if (ticket.size() < InicioRegistroNoTicket - 1 + TamanhoRegistro)
        motivo = QStringLiteral("%1 bytes, a record needs %2")
                     .arg(ticket.size())
                     .arg(InicioRegistroNoTicket - 1 + TamanhoRegistro);
    else if (quint8(ticket.at(0)) != 1)
        motivo = QStringLiteral("byte 0 is %1, not an online record").arg(quint8(ticket.at(0)));
    const QByteArray registro = ticket.mid(InicioRegistroNoTicket - 1, TamanhoRegistro);
    if (motivo.isEmpty() && !DigitosBemFormados(registro))
        motivo = QStringLiteral("card digits that are not digits");
    if (motivo.isEmpty())
        return registro;
    RegistroDebug::Gravar(QStringLiteral("Zarvo %1: ticket refused (%2): %3")
                              .arg(m_Configuracao.Numero)
                              .arg(motivo)
                              .arg(QString::fromLatin1(ticket.left(64).toHex(' '))));
    return std::nullopt;
}

qint32 CZarvo::PassoEmCurso() const
{
    return EstadoAtual() == estEsperandoEventoZarvoTCPLib ? ProximoEstadoTCPOK() : EstadoAtual();
}

bool CZarvo::AntesDaDecisao(qint32 estado)
{
    // The keypad's and the operator's password steps read the next event
    // themselves and keep no card to decide again.
    switch (estado) {
    case estPassouCartao:
    case estDesligaBipInfinitoPassouCartao:
    case estEnviaMensagemFuncionario:
    case estEnviaMensagemPadraoValidaAcesso:
    case estVerificaSeSolicitaSenhaOperador:
    case estValidaAcesso:
        return true;
    default:
        return false;
    }
}

bool CZarvo::DecidindoAcesso() const
{
    const qint32 estado = PassoEmCurso();
    if (AntesDaDecisao(estado))
        return true;
    switch (estado) {
    case estLiberaAcesso:
    case estBipCurtoAcessoLiberadoValidaAcesso:
    case estDefineEstadosValidaAcesso:
    case estBipCurtoNegadoValidaAcesso:
    case estDefineEstadosNegadoValidaAcesso:
        return true;
    default:
        return false;
    }
}

// Only a ticket decoded into the object is acknowledged. Another one is
// refused, so that a terminal keeps a stored record it sent here for the
// offline collection; an online event the polling loop cannot take yet waits
// in the queue, since the terminal never offers it twice.
bool CZarvo::ReceberTicketOnline(const QByteArray &ticket, bool transferenciaTemplate)
{
    const std::optional<QByteArray> registro = RegistroDoTicket(ticket);
    if (!registro)
        return false;
    const qint32 tipo = quint8(registro->at(0));
    if (tipo == EventoBioResposta)
        return true;
    const bool giro = tipo == EventoCatracaNaoGirou || tipo == EventoCatracaGirou;
    if (m_Linha.RecebeuTicketTCP || (!giro && (transferenciaTemplate || DecidindoAcesso()))) {
        auto evento = std::make_shared<CEvento>();
        DecodificarBufferRecebidoEvento(*evento, ticket);
        InserirNaFila(std::move(evento));
        return false;
    }
    NumeroDecimal cartao;
    if (giro && (m_Configuracao.Catraca || m_Configuracao.IsTorniquete)
        && m_Linha.AguardaTicketGiroTCP) {
        m_Linha.AguardaTicketGiroTCP = false;
        setEstadoAtual(estEsperaGiroCatraca);
        DecodificarBufferRecebido(*registro, cartao, true);
    } else {
        DecodificarBufferRecebido(*registro, cartao, false);
    }
    m_Linha.RecebeuTicketTCP = true;
    return true;
}
