#include "motor/ParceiroIntertravado.h"

#include "motor/ComunsPassos.h"
#include "terminal/CZarvo.h"
#include "terminal/EstadoZarvo.h"

namespace ParceiroIntertravado {

bool EstadoComAcesso(qint32 estado, qint32 proximoTCP)
{
    if (estado == estEsperandoEventoZarvoTCPLib)
        estado = proximoTCP;
    switch (estado) {
    // The card read and decided: identification, message, password,
    // operator's consent, function key, the decision and the release.
    case estPassouCartao:
    case estDesligaBipInfinitoPassouCartao:
    case estConfiguraApenasTeclado:
    case estEsperaDefinicaoTeclado:
    case estEnviaMensagemFuncionario:
    case estEnviaMensagemPadraoValidaAcesso:
    case estVerificaSeSolicitaSenhaOperador:
    case estSolicitandoSenhaOperador:
    case estVerificaSenhaOperador:
    case estValidaAcesso:
    case estLiberaAcesso:
    case estEnviaMensagemSenhaAcesso:
    case estHabilitaTecladoSenhaAcesso:
    case estAguardaSenha:
    case estPreparaFuncao:
    case estHabilitaTecladoFuncao:
    case estAguardaFuncao:
    case estEnviaMensagemFuncaoValida:
    case estHabilitaEntradasCartaoFuncao:
    case estEsperaCartaoFuncao:
    // After the release: its beep and message, the door's opening and
    // closing, a forced or left-open door, the urn and the turnstile.
    case estBipCurtoAcessoLiberadoValidaAcesso:
    case estDefineEstadosValidaAcesso:
    case estEsperaParaMsgLiberadoValidaAcesso:
    case EstadoLigaLedVerdeZarvo2:
    case estEsperaAbrirPorta:
    case estEsperaFecharPorta:
    case estDesativaBipInfinitoEsperaFecharPorta:
    case estEnviaMensagemPadraoArrombamento:
    case estLigaBipInfinitoArrombamento:
    case estEsperaFecharPortaBlq:
    case estDefineEstadosFechouAPorta:
    case EstSinalizaPortaArrombada:
    case estAguardaConfirmacaoUrna:
    case estBipCurtoUrna:
    case estLiberaAcessoUrna:
    case estConfiguraSensoresUrna:
    case EstLedVerdeAntesBipUrna:
    case EstBotaoExternoRecolhedor:
    case estEsperaGiroCatraca:
    case estBipCurtoLiberaCatraca:
    case EstBipCurtoCancelaManual:
    case EstEsperaAposLiberacao:
    case EstLiberaTorniqueteManualRele1:
    case EstLiberaTorniqueteManualRele2:
    case EstLiberaTorniqueteBipCurtoManual:
    case EstLiberaTorniqueteLedVerdeManual:
    case EstSinalizacaoSonoraTorniquete:
        return true;
    default:
        return false;
    }
}

bool PortaOcupada(const CZarvo &parceiro, quint8 porta, bool mesmoTerminal, qint64 agora)
{
    const ConfiguracaoZarvo &c = parceiro.Configuracao();
    const PortasZarvo &portas = parceiro.Portas();
    bool daPorta = false;
    for (quint8 leitor : { 1, 2 }) {
        if (c.PortaDoLeitor(leitor) != porta)
            continue;
        daPorta = true;
        // Marked open (left open, or open for a release) or forced.
        if (portas.EstadoPorta.at(leitor) == 1 || portas.ZarvoBloqueado.at(leitor))
            return true;
    }
    if (!daPorta)
        return false;
    // A release holds its door as long as its relay does, the terminal back
    // at its card wait meanwhile: a door without a sensor tells no opening,
    // and one that stood open or closed again may open once more for it.
    if (portas.Liberacao.porta == porta && portas.Liberacao.ReleLigado(agora))
        return true;
    return !mesmoTerminal && EstadoComAcesso(parceiro.EstadoAtual(), parceiro.ProximoEstadoTCPOK());
}

} // namespace ParceiroIntertravado
