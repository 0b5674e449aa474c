/*
 * Sets up a terminal object and holds the setters that move it through its states. A step names
 * the state to follow its command with setProximoEstadoTCPOK, which parks the terminal in event
 * mode and otherwise enters that state through setEstadoAtual. Both setters give back an undecided
 * card before they change anything, since the step being left decides whether it returns to the
 * queue.
 */
#include "terminal/CZarvo.h"

#include "InterfaceBioVestrel.h"
#include "terminal/ContextoTerminal.h"
#include "terminal/LeiturasCarga.h"
#include "transport/RelogioZarvo.h"

#include <modInternacional.h>

#include <utility>

CZarvo::CZarvo(ContextoTerminal &contexto)
    : m_contexto(contexto)
{
    // The function keeps a pointer to this object, which stays valid because CZarvo cannot be
    // copied.
    m_Biometria.InterfaceBio = std::make_shared<InterfaceBioVestrel>();
    // A stored record's card return is this terminal's own write-off.
    AnalisaBaixaAutomaticaOffline = [this](qint32 pCodigoPessoa, qint32 pDestino, quint8 pLeitor) {
        return AnalisaBaixaAutomatica(pCodigoPessoa, pDestino, pLeitor);
    };
}

CZarvo::~CZarvo() = default;

platform::database::Conexao &CZarvo::conexao() const
{
    return m_contexto.Conexao();
}

bool CZarvo::modoEventos() const
{
    return m_contexto.Comunicacao() == ContextoTransporte::ComunicacaoTCPLib;
}

bool CZarvo::modoSerial() const
{
    return m_contexto.Comunicacao() == ContextoTransporte::ComunicacaoSerial;
}

ResultadoZarvo CZarvo::Create(quint8 nZarvo, LeiturasCarga *lidas)
{
    ResultadoZarvo resultado = lidas ? GetDadosZarvo(nZarvo, *lidas) : GetDadosZarvo(nZarvo);
    // Done even when the load failed. In modes 0 and 1 the next call then finds the state already
    // equal and stamps nothing; in mode 2 it stamps and parks the terminal.
    m_EstadoAtual = estEnviaConfiguracao; // directly: no time stamp
    setProximoEstadoTCPOK(estEnviaConfiguracao);
    return resultado;
}

void CZarvo::setEstadoAtual(qint32 estado)
{
    // Must come before the assignment below, which would replace the step that
    // devolverCartaoSemDecisao examines.
    if (estado == estEnviaConfiguracao)
        devolverCartaoSemDecisao();
    m_EstadoAtual = estado;
    m_Linha.TimeOutLumo = m_contexto.Relogio().tick();
}

void CZarvo::setProximoEstadoTCPOK(qint32 estado)
{
    if (estado == estEnviaConfiguracao)
        devolverCartaoSemDecisao();
    m_ProximoEstadoTCPOK = estado;
    if (modoEventos()) {
        m_Linha.TimeOutTCP = m_contexto.Relogio().tick();
        setEstadoAtual(estEsperandoEventoZarvoTCPLib);
    } else if (m_EstadoAtual != estado) {
        setEstadoAtual(estado);
    }
}

void CZarvo::CartaoLido()
{
    m_CartaoSemDecisao = EventoAtual();
    // Marked now, so that a card put back in the queue does not have its reading stored a second
    // time.
    m_CartaoSemDecisao->LeituraGravada = true;
}

void CZarvo::CartaoDecidido()
{
    m_CartaoSemDecisao.reset();
}

void CZarvo::devolverCartaoSemDecisao()
{
    // Emptied before the check, so one card goes back at most once even when setProximoEstadoTCPOK
    // calls setEstadoAtual for the same change; a card whose step is past the decision is simply
    // forgotten.
    const std::shared_ptr<CEvento> cartao = std::exchange(m_CartaoSemDecisao, nullptr);
    if (!cartao)
        return;
    if (AntesDaDecisao(PassoEmCurso()))
        InserirNaFila(cartao);
}

void CZarvo::setProximoEstadoEnviaTemplateTCPOK(qint32 estado)
{
    m_ProximoEstadoEnviaTemplateTCPOK = estado;
    // In the other modes only the state to follow is noted, and the template job stays where it
    // is.
    if (modoEventos()) {
        m_Biometria.TimeOutBioTCP = m_contexto.Relogio().tick();
        m_Biometria.EstadoEnviaTemplate = 5;
    }
}

QString CZarvo::LiberarDireto() const
{
    return m_LiberarDireto ? QStringLiteral("True") : QStringLiteral("False");
}

bool CZarvo::setLiberarDireto(const QString &valor)
{
    const QString t = valor.trimmed();
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) {
        m_LiberarDireto = true;
        return true;
    }
    if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) {
        m_LiberarDireto = false;
        return true;
    }
    // Any other text must be a number: "-1" sets the flag and "0" clears it, while an empty text
    // or a word returns false and keeps it.
    bool ok = false;
    const double numero = t.toDouble(&ok);
    if (ok)
        m_LiberarDireto = numero != 0;
    return ok;
}

bool CZarvo::AceitaLeitor(quint8 i) const
{
    switch (i) {
    case 1:
        return m_AceitaLeitor[1] && m_Configuracao.Leitor1Habilitado;
    case 2:
        return m_AceitaLeitor[2] && m_Configuracao.Leitor2Habilitado;
    default:
        return false;
    }
}

QString CZarvo::TextoForaAreaControle()
{
    return modInternacional::CarregarTexto(2601);
}

void CZarvo::TrocarConfiguracao(ConfiguracaoZarvo configuracao)
{
    m_Configuracao = std::move(configuracao);
}
