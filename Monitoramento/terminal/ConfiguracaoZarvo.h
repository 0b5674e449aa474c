#pragma once

#include "comum/MensagemDisplay.h"
#include "terminal/NumeroDecimal.h"

#include <QByteArray>
#include <QString>
#include <QTime>

#include <array>

// The settings of one terminal as the settings load reads them: the system
// settings row, the terminal's row of Zarvos, the names and password rules of
// its readers' locations, the configuration reader's switches, the two INI
// switches and the siren times. The terminal object fills a value at each load
// and replaces its own whole; nothing else writes it, so what the engine reads
// during a run is what the database held at the last load. What the engine
// changes while it runs (the reader type the identification finds, the
// readers it blocks, the doors' state) is the terminal's run-time state, not
// this value.
struct ConfiguracaoZarvo
{
    // --- identity and readers ---
    QString Nome;
    quint8 Numero = 0;
    bool TecladoHabilitado = false;
    bool Leitor1Habilitado = false;
    bool Leitor2Habilitado = false;
    QString CartaoMaster;
    bool Zarvo2 = false;
    bool Leitor1DuploSentido = false;
    qint32 DigitosVariaveis = 0;
    quint8 NumDigitos = 0;
    // The number put in front of the card digits read at this terminal.
    NumeroDecimal PrefixoCartao;
    qint32 TipoCriptografia = 0;
    QString LocalArquivo; // the bar-code cipher table
    bool VersaoSedmara = false;
    bool LiberaSaidaVisita = false;
    bool PermissaoEntrada = false;
    qint32 ListaOffline = 0;
    bool HabilitarRelogioSegundos = false;
    bool DesabilitaWebServer = false;

    // --- locations of the two readers (-1 none) ---
    qint32 Leitor1Local = 0, Leitor2Local = 0;
    QString Leitor1NomeLocal, Leitor2NomeLocal;
    qint32 Leitor1AcessoA = 0, Leitor2AcessoA = 0;
    bool Leitor1LocalSolicitarSenha = false, Leitor2LocalSolicitarSenha = false;
    bool Leitor1AcessoASolicitarSenha = false, Leitor2AcessoASolicitarSenha = false;
    bool Leitor1NegaVisitante = false, Leitor2NegaVisitante = false;
    qint32 Leitor1Porta = 0, Leitor2Porta = 0;
    // The door reader 1 or 2 serves (0: none).
    qint32 PortaDoLeitor(qint32 leitor) const { return leitor == 1 ? Leitor1Porta : Leitor2Porta; }

    // --- doors, sensors, relays and siren ---
    quint8 Porta1Sensor = 0, Porta2Sensor = 0; // 8, 9 or 10: the sensor input; 0 none
    quint8 Porta1Rele = 0, Porta2Rele = 0;
    quint8 TempoPorta1Aberta = 0, TempoPorta2Aberta = 0;
    quint8 Porta1TempoRele = 0, Porta2TempoRele = 0;
    bool AcionaBipPorta1 = false, AcionaBipPorta2 = false;
    qint32 LogicaSensor = 0; // 1: a closed door reads 1
    quint8 SensorViolacao = 0;
    quint8 SinalizacaoSonora = 0;
    quint8 ReleSirene = 0, DuracaoSirene = 0;
    // The siren times as block 112 carries them: three bytes a time, then zeros.
    QByteArray BufferSirene;
    qint16 BotaoExternoColetor = 0;

    // --- turnstile, card box and tourniquet ---
    bool Catraca = false;
    quint8 TempoAcionamentoCatraca = 0;
    bool CatracaInvertida = false;
    bool CatracaSaidaLib = false;
    bool CatracaUrna = false;
    bool CatracaUnidirecional = false;
    bool BalcaoBidirecional = false;
    bool ColetorUrna = false;
    quint8 TempoAcionamentoColetorUrna = 0;
    bool IsTorniquete = false;
    qint16 ReleLeitor1Torniquete = 0, ReleLeitor2Torniquete = 0;
    bool TorniqueteZarvo2 = false;
    bool NaoValidaSentidoCartao = false;

    // --- biometrics ---
    bool UsaBiometria = false;
    qint32 EquipamentoBiometria = 0;
    bool LumoEnviaTemplates = false, LumoPermiteCadastramento = false, LumoRecebeTemplates = false,
         LumoTransmissaoDeCadastros = false;
    bool HabilitaVerificacao = false;
    bool HabilitaIdentificacao = false;
    bool HabMsgVerLeitor2 = false;
    bool EfetuaPollingHamster = false;
    bool SobrescreverTemplate = false;
    qint32 IntervaloTemplate = 0;

    // --- access rules ---
    bool AntiPassbackHabilitado = false;
    QTime TempoAvaliarAntiPassback = QTime(0, 0);
    bool ControlarEntradas = false;
    bool SolicitarSenha = false;
    qint32 ControleSemSenha = 0;
    bool ExibirFoto = false;
    // Key i enabled (i 0 to 9), and whether any is.
    std::array<bool, 10> FuncoesHabilitadas {};
    bool PossuiFuncaoHabilitada = false;
    std::array<bool, 3> EfetuaBaixaAutomatica {}; // by reader, 1 and 2

    // --- display messages ---
    MensagemDisplay MensagemPadrao, MensagemLiberado, MensagemNegado;

    // The relay time of a release: the turnstile's own, else 3.
    quint8 TempoAcionamento() const;
    // The sensor level of a closed and of an open door.
    qint32 NivelSensorFechado() const;
    qint32 NivelSensorAberto() const;
};
