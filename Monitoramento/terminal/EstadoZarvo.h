#pragma once

#include <QString>
#include <QtGlobal>

// The states of a terminal's polling cycle, stored in CZarvo::EstadoAtual.
// Numbers 0 to 109 have debug-file names; the polling engine also uses 110
// and 111, which have none. getEnumName is the one way of turning a number
// into its debug-file name. Each identifier says what the state's step does; the
// debug file keeps printing the names installers know from its traces,
// which for 81 to 109 are those of other steps (getEnumName(82) is
// "estDesLigaLedVermelhoZarvoNet3" for the step that turns the red LED on).
// The numbers are stored and traced: they never change.
enum EstadoZarvo : qint32 {
    estEsperandoEventoZarvoTCPLib
    = 0, // mode 2: wait for the library event that answers the pending command
    estEnviaConfiguracao = 1, // send the configuration
    estVerificaSeTemBilhetesOFF = 2, // ask whether offline records exist
    estRecebeBilhetesOFF = 3, // collect the offline records
    estRecebeBilhetesOFFZarvoTCPLib = 4, // mode 2: collect the offline records
    estEnviaConfiguracaoOnLine = 5, // send the online configuration
    estRecebeVersaoFirmware = 6, // read the firmware version
    estVerificaBufferVersaoFirmware = 7, // check the firmware-version answer
    estEnviaConfigBiometrica = 8, // send the biometric settings
    estEnviaHorariosSirene = 9, // send the siren times
    estEnviaConfigONOFF = 10, // send the on/off configuration
    estConfiguraRedeLumo = 11, // configure the Lumo network
    estConfiguracaoDesativaRele1 = 12, // configuration: relay 1 off
    estConfiguracaoDesativaRele2 = 13, // configuration: relay 2 off
    estConfiguracaoDesativaBip = 14, // configuration: beep off
    estEnviaMsgPadrao = 15, // send the standard message
    estEnviaRelogio = 16, // send the clock
    estEnviaFuncoes = 17, // send the function keys
    estVerificaVersaoZarvo = 18, // read the terminal version
    estVerificaBufferVersaoZarvo = 19, // check the terminal-version answer
    estEnviaConfiguracoesFuncoes = 20, // send the function-key configuration
    estAjustaEstadoPorta1 = 21, // adjust the state of door 1
    estVerficaBufferAjustaEstadoPorta1 = 22, // check the answer for door 1
    estAjustaEstadoPorta2 = 23, // adjust the state of door 2
    estVerficaBufferAjustaEstadoPorta2 = 24, // check the answer for door 2
    estEnviaConfigEntrada = 25, // send the entry configuration
    estEnviaMensagemPadraoConfigEntrada
    = 26, // send the standard message after the entry configuration
    estEsperaCartao = 27, // idle: wait for a card or other event
    estPassouCartao = 28, // a card was read
    estDesligaBipInfinitoPassouCartao = 29, // continuous beep off after a card
    estConfiguraApenasTeclado = 30, // configure keypad-only entry
    estEsperaDefinicaoTeclado = 31, // wait for the keypad definition
    estEnviaMensagemFuncionario = 32, // send the person's message
    estEnviaMensagemPadraoValidaAcesso = 33, // send the standard message before the access decision
    estVerificaSeSolicitaSenhaOperador = 34, // check whether the operator's password is needed
    estSolicitandoSenhaOperador = 35, // asking for the operator's password
    estVerificaSenhaOperador = 36, // check the operator's password
    estValidaAcesso = 37, // online access decision
    estLiberaAcesso = 38, // release the passage
    estBipCurtoAcessoLiberadoValidaAcesso = 39, // short beep: access granted
    estDefineEstadosValidaAcesso = 40, // set the states after a granted access
    estBipCurtoNegadoValidaAcesso = 41, // short beep: access denied
    estDefineEstadosNegadoValidaAcesso = 42, // set the states after a denied access
    estEsperaAbrirPorta = 43, // wait for the door to open
    estEsperaFecharPorta = 44, // wait for the door to close
    estDesativaBipInfinitoEsperaFecharPorta
    = 45, // continuous beep off while waiting for the door to close
    estEnviaMensagemPadraoArrombamento = 46, // send the standard message after a forced door
    estLigaBipInfinitoArrombamento = 47, // continuous beep on: forced door
    estEsperaFecharPortaBlq = 48, // wait for the door to close (blocked)
    estDefineEstadosFechouAPorta = 49, // set the states after the door closed
    estAguardaConfirmacaoUrna = 50, // wait for the card-box confirmation
    estBipCurtoUrna = 51, // short beep: card box
    estLiberaAcessoUrna = 52, // release after the card went into the box
    estConfiguraSensoresUrna = 53, // configure the card-box sensors
    estEsperaGiroCatraca = 54, // wait for the turnstile to turn
    estBipCurtoLiberaCatraca = 55, // short beep: turnstile released
    estEnviaMensagemSenhaAcesso = 56, // send the password message
    estHabilitaTecladoSenhaAcesso = 57, // enable the keypad for the password
    estAguardaSenha = 58, // wait for the password
    estAcessoNegadoEsperaSenha = 59, // access denied: password wait expired
    estAcessoNegadoSenhaInvalida = 60, // access denied: wrong password
    estPreparaFuncao = 61, // prepare a function key
    estHabilitaTecladoFuncao = 62, // enable the keypad for a function key
    estAguardaFuncao = 63, // wait for a function key
    estEnviaMensagemFuncaoValida = 64, // send the message of a valid function
    estHabilitaEntradasCartaoFuncao = 65, // enable card entry for a function
    estEsperaCartaoFuncao = 66, // wait for the card of a function
    estEnviaMensagemFuncaoInvalida = 67, // send the message of an invalid function
    estEnviaBipLongoAcessoNegado = 68, // send the long beep: access denied
    estHabilitaLeitores = 69, // enable the readers
    estEnviaConfiguracaoListaOffLine = 70, // send the offline-list configuration
    estEnviaListaOffLine = 71, // send the offline list
    estEnviaCriptografiaBarras = 72, // send the bar-code cipher table
    estEsperaParaMsgNegadoValidaAcesso = 73, // wait before the denied message
    estEsperaParaMsgLiberadoValidaAcesso = 74, // wait before the granted message
    estEsperaParaMsgNegaAcesso = 75, // wait before the access-refused message
    EstadoConfiguraZarvo2 = 76, // configure a Zarvo2 model
    EstadoLigaLedVerdeZarvo2 = 77, // green LED on (Zarvo2 model)
    estVerificaPlacaBio = 78, // ask the biometric module model
    estRecebeModeloPlacaBio = 79, // poll for the biometric module model
    estVerificaBufferPlacaBio = 80, // decode the model, check it against the equipment
    estPulsoRele2NegadoSedmara = 81, // relay 2 pulse after a denial (VersaoSedmara)
    estLigaLedVermelhoNegadoZarvoNet3 = 82, // red LED on after a denial (ZarvoNet3)
    estDesligaLedVermelhoNegadoZarvoNet3 = 83, // red LED off again after a denial (ZarvoNet3)
    estPedeContagemBilhetesOFFZarvo3 = 84, // ask for the count of stored records (ZarvoNet3)
    estRecebeContagemBilhetesOFFZarvo3 = 85, // receive that count (ZarvoNet3)
    estTrataContagemBilhetesOFFZarvo3 = 86, // take the count of stored records, then collect
    EstBipCurtoCancelaManual = 87, // short beep after a barrier opened by hand, then 43
    EstEnviaListaUsrSemDigital = 88, // send the no-finger user list (template job)
    EstSinalizaZarvoAberto = 89, // sound the housing alarm, then 27
    EstDesativaSinalizacaoZarvoAberto = 90, // silence the housing alarm, then 25
    EstPedeSensoresViolacao = 91, // ask the housing sensors (configuration)
    EstLeRespostaSensoresViolacao = 92, // read the housing sensors' answer
    EstLedVerdeAntesBipUrna = 93, // green LED before the card urn's short beep
    EstSinalizaPortaArrombada = 94, // sound the forced-door signal, then 48
    EstBotaoExternoRecolhedor = 95, // the card collector's external button was pressed
    EstEsperaAposLiberacao = 96, // time guard after a release
    EstPedeInformacoes = 97, // ask the terminal for its information
    EstTrataInformacoes = 98, // decode the information answer and store it
    EstPedeVersaoPlacaBio = 99, // ask the biometric board for its version
    EstAguardaVersaoPlacaBio = 100, // poll for the board-version answer
    EstTrataVersaoPlacaBio = 101, // decode the board version
    EstLiberaTorniqueteManualRele1 = 102, // manual tourniquet release: relay 1
    EstLiberaTorniqueteManualRele2 = 103, // manual tourniquet release: relay 2
    EstLiberaTorniqueteBipCurtoManual = 104, // manual tourniquet release: short beep
    EstLiberaTorniqueteLedVerdeManual = 105, // manual tourniquet release: green LED
    EstEnviarIdentificacaoVerificacao = 106, // send the identification/verification mode
    EstAguardaRespostaAjusteBio = 107, // poll for the biometric settings' answer
    EstTrataRespostaAjusteBio = 108, // judge the biometric settings' answer
    EstAguardaRespostaIdentVerificacao = 109, // poll for the identification/verification answer
    // Without a debug-file name:
    EstTrataRespostaIdentVerificacao = 110, // judge the identification/verification answer
    EstSinalizacaoSonoraTorniquete = 111, // sound signal before a tourniquet release
};

inline constexpr qint32 UltimoEstadoComNome = 109;

// The name of a state; empty for a number that has none (negative ones too).
QString getEnumName(qint16 valor);
