// Every exchange with the terminal goes through these three wrappers. On the
// serial line (mode 0) a send is tried 15 times with 100 ms pauses and a
// receive 15 times without pause; on the TCP and event links (modes 1 and 2)
// once, the engine's next visit being the retry. Pings, keep-alives and the
// clock with seconds are never repeated within one call, and nothing is
// repeated once polling stops.
#include "terminal/CZarvo.h"

#include "terminal/ComandosZarvo.h"
#include "terminal/ContextoTerminal.h"
#include "transport/RelogioZarvo.h"
#include "transport/modZarvo2K.h"

#include <ZarvoStatus.h>

namespace {

constexpr int TentativasSerial = 15;
constexpr int PausaEntreTentativasMs = 100;
constexpr qint32 ProtocoloPadrao = 0;

int tentativas(const ContextoTerminal &contexto)
{
    return contexto.Comunicacao() == ContextoTransporte::ComunicacaoSerial ? TentativasSerial : 1;
}

bool tentativaUnica(qint16 comando)
{
    return comando == ComandoZarvo::Ping || comando == ComandoZarvo::ManterConexao
        || comando == ComandoZarvo::RelogioComSegundos;
}

// The results of a call that no answer of the terminal came with: no
// acknowledgement, no reply, not connected, a broken line, a link not open.
bool semResposta(qint32 status)
{
    switch (status) {
    case ZARVO_NADA_FEITO:
    case ZARVO_SEM_CONFIRMACAO:
    case ZARVO_NAO_CONECTADO:
    case ZARVO_FALHA_LINHA:
    case ZARVO_SEM_RESPOSTA:
        return true;
    default:
        return false;
    }
}

// Tries an operation until it gives `esperado` or the tries run out. Between
// tries the program's events run (during the pause of a send), so that a
// stop request gets through; once polling stops, no try is repeated. A
// terminal that has stopped answering gets one try: its retries would only
// hold the line from the terminals that answer. After every try that got no
// answer at all, the last one too, the run may poll the others on the line
// (EntreTentativas) before the pause or the next exchange; the number of
// tries and their pauses stay.
template<typename Operacao>
bool tentar(ContextoTerminal &contexto, CZarvo &zarvo, qint32 esperado, bool pausar, bool unica,
    Operacao operacao)
{
    const bool calado = zarvo.Linha().Calado(contexto.Relogio().tick());
    int restantes = unica || calado || contexto.Estado().Encerrando() ? 1 : tentativas(contexto);
    qint32 status = modZarvo2K::StatusNadaFeito;
    bool respondeu = false;
    while (restantes > 0) {
        status = operacao();
        const bool calou = semResposta(status);
        respondeu = respondeu || !calou;
        --restantes;
        const bool fim = status == esperado || restantes == 0;
        if (calou && contexto.EntreTentativas)
            contexto.EntreTentativas(zarvo, !fim && pausar ? PausaEntreTentativasMs : 0);
        else if (fim)
            break;
        else if (pausar)
            contexto.Relogio().aguardar(PausaEntreTentativasMs);
        else
            contexto.Relogio().processarEventos();
        if (fim || contexto.Estado().Encerrando())
            break;
    }
    if (respondeu) {
        zarvo.Linha().ChamadasSemResposta = 0;
        zarvo.Linha().UltimaResposta = contexto.Relogio().tick();
    } else {
        ++zarvo.Linha().ChamadasSemResposta;
    }
    return status == esperado;
}

} // namespace

bool CZarvo::ZarvoEnvia(QByteArray &strBuffer, qint16 iComando, qint32 iNumBytes)
{
    const bool enviado
        = tentar(m_contexto, *this, modZarvo2K::StatusEnviado, true, tentativaUnica(iComando), [&] {
              return modZarvo2K::EnviarDados(m_contexto, m_Configuracao.Numero, strBuffer, iComando,
                  iNumBytes, ProtocoloPadrao, m_Offline.Pacote1Enviado,
                  m_Offline.TerminouEnvioPacote1);
          });
    if (enviado)
        m_Linha.UltimoComandoEnviado = quint8(iComando);
    return enviado;
}

bool CZarvo::ZarvoEnviaBuffer(std::vector<std::uint8_t> &buffer, qint16 iComando, qint32 iNumBytes)
{
    const bool enviado
        = tentar(m_contexto, *this, modZarvo2K::StatusEnviado, true, tentativaUnica(iComando), [&] {
              return modZarvo2K::EnviarBuffer(m_contexto, m_Configuracao.Numero, buffer, iComando,
                  iNumBytes, ProtocoloPadrao, m_Offline.Pacote1Enviado);
          });
    if (enviado)
        m_Linha.UltimoComandoEnviado = quint8(iComando);
    return enviado;
}

bool CZarvo::ZarvoRecebe(QByteArray &strBuffer, qint16 iComando, qint32 iNumBytes)
{
    return tentar(
        m_contexto, *this, modZarvo2K::StatusRecebido, false, iComando == ComandoZarvo::Ping, [&] {
            return modZarvo2K::ReceberDados(
                m_contexto, m_Configuracao.Numero, strBuffer, iComando, iNumBytes, ProtocoloPadrao);
        });
}
