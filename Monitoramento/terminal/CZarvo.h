#pragma once

#include "comum/MensagemDisplay.h"
#include "comum/modGlobalBiometria.h"
#include "terminal/BilheteColetado.h"
#include "terminal/CEvento.h"
#include "terminal/CTemplateOnline.h"
#include "terminal/ConfiguracaoZarvo.h"
#include "terminal/EstadoBiometriaZarvo.h"
#include "terminal/EstadoLinhaZarvo.h"
#include "terminal/EstadoZarvo.h"
#include "terminal/IPessoaAcesso.h"
#include "terminal/IPessoaZarvo.h"
#include "terminal/LeituraCartao.h"
#include "terminal/MensagemDisplayZarvo.h"
#include "terminal/ModeloZarvo.h"
#include "terminal/NumeroDecimal.h"
#include "terminal/PortasZarvo.h"
#include "terminal/TrabalhoOfflineZarvo.h"
#include "terminal/cZarvoInformacao.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTime>

#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace platform::database {
class Conexao;
class Registros;
} // namespace platform::database
class ContextoTerminal;
class LeiturasCarga;
class LinhaTabelaZarvo;

// What a settings load reports: ok, or the error that ended it (the object
// keeps what was loaded before).
struct [[nodiscard]] ResultadoZarvo
{
    bool ok = true;
    qint32 numero = 0;
    QString descricao;
};

// The monitor's object for one active terminal: its settings from the
// database (one read-only value, ConfiguracaoZarvo, replaced whole by each
// load), the run-time state of its polling cycle, the event being
// processed, and every command it sends. The polling engine creates one per
// terminal, calls Create, and runs one state step per visit. Everything runs
// on the window thread.
//
// The class is split by topic: CZarvo.cpp (construction and properties),
// CZarvoComunicacao.cpp (exchange with retries), CZarvoCarga.cpp (settings
// load), CZarvoConfiguracao.cpp (configuration blocks), CZarvoDisplay.cpp
// (clock, messages, LEDs, cipher table), CZarvoAtuadores.cpp (actuators,
// restart, event queue). Indexed members are std::arrays: use at(), which
// raises std::out_of_range for an index outside the array.
class CZarvo
{
public:
    // Errors of the load.
    static constexpr qint32 ErroConfiguracoesSistema = qint32(0x80040410);
    static constexpr qint32 ErroBanco = 3001;
    static constexpr qint32 ErroValorNulo = 94;
    static constexpr qint32 ErroEstouro = 6;
    static constexpr qint32 ErroSemZarvo = 2608; // no row in Zarvos
    // How long storing a collected record waits for a lock another
    // connection holds: a record not stored stays with its terminal, and the
    // doors are not held meanwhile.
    static constexpr int EsperaBloqueioColetaMs = 200;

    explicit CZarvo(ContextoTerminal &contexto);
    ~CZarvo();
    CZarvo(const CZarvo &) = delete;
    CZarvo &operator=(const CZarvo &) = delete;

    // --- construction and loading (CZarvo.cpp, CZarvoCarga.cpp) ---
    // Loads the settings and starts the cycle: state 1 in modes 0 and 1,
    // state 0 waiting for the library with 1 to follow in mode 2.
    ResultadoZarvo Create(quint8 nZarvo, LeiturasCarga *lidas = nullptr);
    ResultadoZarvo GetDadosZarvo(quint8 numeroZarvo);
    // The same from reads shared with other loads (the start's).
    ResultadoZarvo GetDadosZarvo(quint8 numeroZarvo, LeiturasCarga &lidas);
    // Warnings of the last load for the alert list (already in the debug
    // file): the load goes on after them. Never a message box, which would
    // stop the polling of every terminal.
    const QStringList &AvisosCarga() const { return m_AvisosCarga; }

    // --- exchange with retries (CZarvoComunicacao.cpp) ---
    bool ZarvoEnvia(QByteArray &strBuffer, qint16 iComando, qint32 iNumBytes);
    bool ZarvoEnviaBuffer(std::vector<std::uint8_t> &buffer, qint16 iComando, qint32 iNumBytes);
    bool ZarvoRecebe(QByteArray &strBuffer, qint16 iComando, qint32 iNumBytes);

    // --- configuration blocks (CZarvoConfiguracao.cpp) ---
    bool EnviaConfiguracao();
    bool EnviaConfiguracaoOnOff();
    bool EnviaConfigZarvo2();
    bool EnviaCfgEntrada(quint8 Tipo);
    // The payloads the senders above send, for what else needs them.
    QByteArray BlocoConfiguracao() const;
    QByteArray BlocoConfiguracaoOnOff() const;
    QByteArray BlocoConfigZarvo2() const;
    QByteArray BlocoCfgEntrada(quint8 Tipo) const;

    // --- clock, display, LEDs, bar-code cipher (CZarvoDisplay.cpp) ---
    bool EnviaRelogio(bool EnviarSegundos);
    bool EnviaMensagem(quint8 tipoMensagem);
    bool LigaLedVerdeZarvo2();
    bool LigaLedVermelhoZarvoNet3();
    bool DesLigaLedVermelhoZarvoNet3();
    bool EnviaCriptografiaBarras();
    bool VerificaConfiguracaoCriptografiaBarras() const;
    // The byte every scrambled byte of a cipher table file is restored with.
    static constexpr quint8 ChaveTabelaCriptografia = 0xA5;
    // The fourteen bytes that complete block 151.
    static const std::array<quint8, 14> &ComplementoTabelaCriptografia();
    // A display message as the blocks carry it: each line in exactly 16
    // bytes by its alignment (an unknown one lays it out to the left), a
    // line 1 that is the single date-and-time character kept as that
    // character followed by blanks.
    static QByteArray BytesMensagemDisplay(const MensagemDisplay &m);

    // --- actuators, restart and event queue (CZarvoAtuadores.cpp) ---
    bool BipCurto();
    bool BipLongo();
    bool LigaBipInfinito();
    bool DesligaBipInfinito();
    bool AcionaRele(quint8 Rele);
    bool DesativaRele(quint8 Rele);
    bool LiberaCatraca();
    ResultadoZarvo ReiniciaZarvo();
    bool EnviaConfigSensores();
    bool EnviaConfigBloqueio(quint8 leitorBloqueado);
    QByteArray BlocoConfigSensores() const;
    QByteArray BlocoConfigBloqueio(quint8 leitorBloqueado) const;
    // Queues an event at its place by arrival: behind the events this object
    // received before it, before those that came after. An event not yet
    // numbered counts as arriving now; one already queued is not queued twice.
    void InserirNaFila(std::shared_ptr<CEvento> Evento);
    std::shared_ptr<CEvento> ItemDaFila() const;
    void RemoverDaFila();
    qint32 ExisteElementoNaFila() const;
    // Moves the oldest queued event of one of these types to the head of the
    // queue, the others keeping their order; false when none is queued.
    bool AdiantarNaFila(std::initializer_list<qint32> tipos);
    // The terminal is back after its link dropped or it went unserved, at
    // the monitor's tick `volta`: the first card read made since goes before
    // the reads it kept meanwhile, once (ordenarLeituras).
    void VoltouAoServico(qint64 volta)
    {
        m_Volta = volta;
        m_PrimeiraDaVoltaDevida = true;
    }
    // That first card read is taken: the order is the reads' own again.
    void PrimeiraLeituraDaVoltaTomada() { m_PrimeiraDaVoltaDevida = false; }
    std::optional<qint64> VoltaSemPrimeiraLeitura() const
    {
        return m_PrimeiraDaVoltaDevida ? m_Volta : std::nullopt;
    }
    // The event being processed as a queue entry, with its arrival number: a
    // card or key keeps the reader it was read at, anything else takes the
    // current reader.
    std::shared_ptr<CEvento> EventoAtual() const;
    // The card number of a 16-bit field of a stored record: byte 16 x 256 +
    // byte 15 (positions from 1), in decimal.
    static QString NumeroCartao16Bits(const QByteArray &registro);
    // The relay of the tourniquet for the event's reader.
    bool AcionaReleTorniquete();

    // ===== offline work: collected records, offline list, offline configuration =====
    // (CZarvoColeta.cpp, CZarvoBilhetesOffline.cpp, CZarvoListaOffline.cpp,
    // CZarvoConfigOffline.cpp)

    // Collects stored records: modes 0 and 1 ask with request 204 (mode 0
    // until the terminal has none, mode 1 one record), mode 2 takes the
    // 16-byte ticket in BufferTCPLib. A record is acknowledged to the
    // terminal only after it was stored; one that could not be stored stays
    // with the terminal (modes 0 and 1: answer refused; mode 2: the result
    // false refuses the ticket) and the call ends. True when at least one
    // record was stored in this call (mode 2: this record).
    bool RecolheBilhetesOFF(const QByteArray &BufferTCPLib, bool PadraoVestrel);
    // Why the last collection stopped on a database error (ok otherwise).
    const ResultadoZarvo &ErroColetaOFF() const { return m_ErroColetaOFF; }
    // The last collected record could not be stored because the database's
    // lock was not had in time (the terminal keeps it).
    bool ColetaSemTempo() const { return m_ColetaSemTempo; }
    // A record's 16 bytes decoded in the layout of communication mode `modo`
    // (0 and 1: reply 204; 2: the event library's ticket).
    BilheteColetado DecodificarBilheteOFF(
        const QByteArray &registro, qint32 modo, bool PadraoVestrel) const;
    // Where a collected record of this kind led at this terminal, or nothing
    // when it is no passage for this device (an invalid record).
    std::optional<DestinoBilhete> DestinoBilheteColetado(quint8 Tipo) const;
    // Stores one decoded record in one transaction: Bilhetes (or
    // BilhetesOffline in offline-list mode) with its follow-up, or
    // BilhetesInvalidos when it cannot be attributed.
    ResultadoArmazenamento ArmazenarBilheteColetado(
        const BilheteColetado &bilhete, bool listaOffline);
    // The automatic card return of a stored record (person, destination,
    // reader), run inside the record's transaction; an error rolls the record
    // back. Set by the constructor to AnalisaBaixaAutomatica; empty: no card
    // is returned.
    std::function<platform::database::ErroBanco(
        qint32 pCodigoPessoa, qint32 pDestino, quint8 pLeitor)>
        AnalisaBaixaAutomaticaOffline;

    // The offline card list: command 136 (131,072 bytes) when the terminal
    // takes the extended list, else 110 (45,000 bytes). False, sending
    // nothing, when the list could not be read (ErroListaOffline says why).
    bool EnviaLista();
    // The list record; erro set (and the record empty) on a database error.
    struct ListaOfflineMontada
    {
        QByteArray registro;
        platform::database::ErroBanco erro;
        qsizetype deixadas = 0; // cards that did not fit into the record
    };
    ListaOfflineMontada MontarListaOffline() const;
    const platform::database::ErroBanco &ErroListaOffline() const { return m_ErroListaOffline; }

    bool ConfigurarRecepcaoOffLine();
    bool ReenviaConfiguracaoOffline();
    bool EnviaConfiguracoesFuncoes();
    bool EnviaMensagensPadraoOffline();
    bool HabilitaTeclado();
    bool HabilitaTecladoFuncao();
    bool EnviaHorariosSirene();
    QByteArray BlocoRecepcaoOffLine() const;
    QByteArray BlocoConfiguracoesFuncoes() const;
    QByteArray BlocoMensagensPadraoOffline() const;
    static QByteArray BlocoHabilitaTeclado();
    QByteArray BlocoHabilitaTecladoFuncao() const;
    // ===== end of offline work =====

    // --- properties that do more than store (CZarvo.cpp) ---
    qint32 EstadoAtual() const { return m_EstadoAtual; }
    // Stores the state and stamps TimeOutLumo.
    void setEstadoAtual(qint32 estado);
    qint32 ProximoEstadoTCPOK() const { return m_ProximoEstadoTCPOK; }
    // In mode 2 also stamps TimeOutTCP and parks the terminal in state 0,
    // where the library's answer moves it on. Modes 0 and 1 have no such
    // answer: the state is taken at once, as if acknowledged, so that a
    // step that names a different state to follow its send (release,
    // information, board version) completes its chain there too. A step
    // whose send failed sets its own state afterwards, which wins.
    void setProximoEstadoTCPOK(qint32 estado);
    // A card read at a reader whose reading is stored and whose decision is
    // not yet. Until CartaoDecidido, a return of the terminal to its
    // configuration (state 1, by either setter) from a step before the
    // decision (a dropped link, a command that went unanswered or could not
    // be sent) puts the card back in the queue at its place instead of
    // giving it up: it is decided once the terminal waits for cards again,
    // its reading not stored a second time. A return from any other state
    // forgets it.
    void CartaoLido();
    void CartaoDecidido();
    // The card reads taken from the terminal and not decided that a load of
    // the settings dropped (its queue, the read taken for the next visit,
    // the card read whose decision had not begun), since the last call: the
    // terminal never offers them again, and the engine says so.
    [[nodiscard]] qint32 TomarLeiturasDescartadas()
    {
        return std::exchange(m_LeiturasDescartadas, 0);
    }
    qint32 ProximoEstadoEnviaTemplateTCPOK() const { return m_ProximoEstadoEnviaTemplateTCPOK; }
    // In mode 2 also stamps TimeOutBioTCP and moves the template job to 5.
    void setProximoEstadoEnviaTemplateTCPOK(qint32 estado);

    // Kept as a flag, passed as text ("True"/"False") as its callers expect.
    QString LiberarDireto() const;
    // False, keeping the flag, for a text that is neither a yes/no nor a number.
    bool setLiberarDireto(const QString &valor);
    bool LiberarDiretoAtivo() const { return m_LiberarDireto; }

    // Element i AND the reader's enabled flag (i 1 or 2); false for any other.
    bool AceitaLeitor(quint8 i) const;
    void setAceitaLeitor(quint8 i, bool valor) { m_AceitaLeitor.at(i) = valor; }

    const CTemplateOnline &TemplateHamsterNV() const { return m_TemplateHamsterNV; }
    CTemplateOnline &TemplateHamsterNV() { return m_TemplateHamsterNV; }
    void setTemplateHamsterNV() { m_TemplateHamsterNV = CTemplateOnline(); }
    QByteArray BufferRecebidoTCP() const { return m_BufferRecebidoTCP; }
    void setBufferRecebidoTCP(const QByteArray &bytes) { m_BufferRecebidoTCP = bytes; }

    bool ProcessandoTemplatesOnline() const { return m_Biometria.mvarProcessandoTemplatesOnline; }
    void setProcessandoTemplatesOnline(bool v) { m_Biometria.mvarProcessandoTemplatesOnline = v; }

    // One value for the whole program: the terminal loaded last sets it.
    static inline qint16 &QtdeTemplatesBio = modGlobal::QtdeTemplatesBio;

    // The settings of the last load (whole, or up to a failure that ended
    // it), for every part that reads them; only a load changes them.
    const ConfiguracaoZarvo &Configuracao() const { return m_Configuracao; }
    // Replaces the settings whole, as a load does: for a caller that brings
    // settings of its own (a test's terminal). The run-time state stays.
    void TrocarConfiguracao(ConfiguracaoZarvo configuracao);

    // The terminal's clock is set with its seconds (the setting, and a
    // firmware that keeps them); else to the minute, and it may run up to a
    // minute behind the computer's.
    bool RelogioComSegundos() const;
    // How many times this object tried to set the terminal's clock: stamps
    // from before and after a setting do not compare.
    quint64 AcertosRelogio() const { return m_AcertosRelogio; }
    // The earliest the terminal's clock can read at that tick, from the last
    // setting this object made and the terminal acknowledged (the value it
    // took, and the ticks it went out and was answered at); invalid when no
    // setting of this object stands. It measures on the monotonic tick, so a
    // step of the computer's clock does not move it.
    QDateTime RelogioTerminalNoMinimo(qint64 tick) const;
    // The value that setting gave the clock; invalid when none stands.
    QDateTime RelogioAcertadoPara() const { return m_RelogioAcertado.valor; }
    const std::deque<std::shared_ptr<CEvento>> &Fila() const { return m_Fila; }

    // The text of readers without a location.
    static QString TextoForaAreaControle();

    // --- the run-time state, each part a value of its own that the engine
    // takes by its accessor ---
    // What the terminal told of itself (model, firmware, reader type, card
    // lists, housing sensor): the identification and the steps write it.
    const ModeloZarvo &Modelo() const { return m_Modelo; }
    ModeloZarvo &Modelo() { return m_Modelo; }

    // Biometrics and the template job: the board's facts and the
    // job's run state, written by the identification, the engine's
    // biometric and template steps and the load's reset.
    const EstadoBiometriaZarvo &Biometria() const { return m_Biometria; }
    EstadoBiometriaZarvo &Biometria() { return m_Biometria; }

    // The display message the next EnviaMensagem sends, prepared by the
    // engine's steps.
    const MensagemDisplayZarvo &Mensagem() const { return m_Mensagem; }
    MensagemDisplayZarvo &Mensagem() { return m_Mensagem; }
    // What the terminal reports about itself (firmware version and
    // information answers), kept for the object's whole life.
    const cZarvoInformacao &Informacoes() const { return m_Informacoes; }
    cZarvoInformacao &Informacoes() { return m_Informacoes; }

    // The doors' run-time state: sensors, blocked readers, the release under
    // way and its journal entry, the function key and passwords awaited.
    const PortasZarvo &Portas() const { return m_Portas; }
    PortasZarvo &Portas() { return m_Portas; }
    // The event being processed (most often a card read), as the decoder or
    // the queue handed it over; the engine's steps add the reader decided
    // and the person identified.
    const LeituraCartao &Leitura() const { return m_Leitura; }
    LeituraCartao &Leitura() { return m_Leitura; }

    // The link's state (timers, retries, pending tickets, silence): the
    // exchange and the polling engine write it.
    const EstadoLinhaZarvo &Linha() const { return m_Linha; }
    EstadoLinhaZarvo &Linha() { return m_Linha; }

    // The offline work's progress (the offline list's packets, the
    // collection of stored records).
    const TrabalhoOfflineZarvo &Offline() const { return m_Offline; }
    TrabalhoOfflineZarvo &Offline() { return m_Offline; }

    // === online path: events, poll and link checks, identification, release ===
    // --- online event decoding (CZarvoEventos.cpp) ---
    // The reading a 22-byte online event record makes, the reading in
    // progress left as it is: that reading with what the record carries put
    // over it. A record read while the keypad's definition is awaited keeps
    // its card, password and time; eventoGiro (the ticket of a turnstile
    // turn) keeps its card. It takes the next arrival number and checks the
    // terminal's clock (RelogioAtrasado). nCartao receives the card digits.
    // A finger's reading is not finished: its reader and direction come from
    // the person identified, which DecodificarBufferRecebido looks up.
    [[nodiscard]] LeituraCartao DecodificarLeitura(
        const QByteArray &bufDados, NumeroDecimal &nCartao, bool eventoGiro);
    // Takes the reading of the record as the one in progress (Leitura());
    // a finger's is then identified, its person read with the reading's card
    // and time.
    void DecodificarBufferRecebido(
        const QByteArray &bufDados, NumeroDecimal &nCartao, bool eventoGiro);
    // Decodes a whole event-library ticket (the record from its third byte
    // on) into a queued event.
    void DecodificarBufferRecebidoEvento(CEvento &Evento, const QByteArray &bufDados);
    // What the event-library ticket handler does with an online ticket of a
    // terminal not collecting stored records: decodes the first pending one
    // into the object, queues the next ones and those that arrive while a
    // template transfer runs (transferenciaTemplate) or while the access of
    // the event read last is being decided. Returns the ticket's
    // answer: true only for a ticket decoded into the object or a biometric
    // verdict; a queued ticket, and one that is short, not an online record
    // or garbled (written to the debug file), are refused.
    bool ReceberTicketOnline(const QByteArray &ticket, bool transferenciaTemplate);
    // Whether the terminal is between reading a card and the end of its
    // decision (also while a command of those steps awaits its answer): the
    // card, reader and direction in the object are the access's own.
    bool DecidindoAcesso() const;
    // The 22-byte record of a whole, well-formed online ticket; nothing
    // (and a debug line) otherwise.
    std::optional<QByteArray> RegistroDoTicket(const QByteArray &ticket) const;
    bool DigitosBemFormados(const QByteArray &registro) const;

    // --- poll and link checks (CZarvoPolling.cpp) ---
    static constexpr qint32 EstadoNadaAProcessar = -1;
    static constexpr qint32 EstadoSemResposta = 255;
    static constexpr qint32 EstadoLiberacaoDireta = -2;
    bool RecebeDados();
    qint32 VerificaEstado();
    // VerificaEstado for the states that take every event in turn (the card
    // wait, the open door's watch): an event read from the terminal after one
    // that still waits in the queue joins the queue at its place, and the
    // oldest is handed over first; the first card read made after a return
    // goes before those the terminal kept, once (ordenarLeituras).
    qint32 VerificaEstadoPorChegada();
    bool VerificarComunicacao();
    bool HoraDeVerificarComunicacaoPingTCP();
    // Every 15 s, or at once when the terminal was heard since the last try
    // (OuvidoDesdeConfiguracaoTCP): one that speaks again is taken back then.
    bool HoraDeVerificarEnviaConfigTCP();
    bool OuvidoDesdeConfiguracaoTCP() const;
    bool VerificaComunicacaoPingTCP();
    bool Ping();
    bool ZarvoConectado();
    bool ManterOnline();
    // The level of sensor 8, 9 or 10 (0 for any other sensor); nothing when
    // no level was read (no answer, or the event library, whose answer
    // comes later as a data event). In the synchronous modes the three
    // levels are also kept in BufferRecebidoTCP, as the data event keeps them.
    std::optional<quint8> NivelSensor(quint8 Sensor);
    // The name of the location reader 1 (2) leads to; nothing, with the
    // error in erro, when it cannot be read.
    std::optional<QString> Leitor1NomeAcessoA(ResultadoZarvo *erro = nullptr);
    std::optional<QString> Leitor2NomeAcessoA(ResultadoZarvo *erro = nullptr);
    bool VerificaSeTemBilhetesOff();
    // The count of stored records; modes 0 and 1 also keep the answer in
    // BufferRecebidoTCP, as the event library's data event does.
    bool RecebeSeTemBilhetesOff(qint32 &prmQtdBil);
    bool EnviarSinalizacaoSonora(qint32 tipo, qint32 modo, qint32 terminal);
    // Ends a pending direct release after the activation time: the entry
    // type when it ended it, otherwise -1.
    qint32 VerificarTempoAcionamento(quint8 AcionamentoTempo);

    // --- identification (CZarvoIdentificacao.cpp) ---
    static constexpr quint16 PortaServidorPadrao = 3570;
    // Bytes 4, 5 and 3 of the firmware-version answer; the whole answer in
    // resposta when given.
    bool RecebeVersaoFirmware(qint32 &prmVersaoAlta, qint32 &prmVersaoBaixa,
        qint32 &prmVersaoVariacao, QByteArray *resposta = nullptr);
    // Asks for the information answer; modes 0 and 1 keep it in
    // BufferRecebidoTCP, as the event library's data event does.
    bool RecebeInformacoesZarvo(qint32 comando, qint32 tamanho);
    // 216/23 below firmware 500, 218/27 from 500 on.
    std::pair<qint32, qint32> ComandoInformacoes() const;
    // What the engine takes from the firmware-version answer (250) into the
    // object and its information record.
    void LerVersaoFirmware(const QByteArray &resposta);
    // What it takes from the information answer (216 or 218).
    void LerInformacoesZarvo(const QByteArray &resposta);
    // Replaces the terminal's row of InformacaoZarvoOnline by Informacoes;
    // with esperaMs above 0, waiting at most that long for another session's
    // lock (the engine's steps: the doors are not held for a lock).
    ResultadoZarvo GravarInformacoes(int esperaMs = 0);
    ResultadoZarvo ApagarInformacoesZarvo(qint32 numeroZarvo);

    // --- access release (CZarvoLiberacao.cpp) ---
    // Opens the passage for the person of reader Leitor (1 or 2). True when
    // a release was sent and acknowledged. pFalhaComunicacao: the release
    // was not acknowledged. A database error of the checks ends the call
    // with false, nothing more sent, and the error in erro.
    bool LiberaAcesso(quint8 Leitor, bool &pFalhaComunicacao, ResultadoZarvo *erro = nullptr);
    bool PodeAcionarPorta1(quint8 Leitor) const;
    // === end of the online path ===

    // ---- Biometric board: template job, user removal -----------------------
    // (CZarvoTemplates.cpp; layouts in platform/zarvo/BiometriaVestrel.md)
    // Protocol choice: command, answer command and board model for the packet
    // builder, from the known model (ModelosBioZarvos), firmware and technology.
    void DefinirComunicacaoBio(quint8 &comando, quint8 &comandoResposta, qint32 &modelo) const;
    // Takes the next queued template row of this terminal into the job members;
    // false when there is none, on a database error, or when the row was
    // deleted because its user number is too long for the module.
    bool RecebeProximoTemplateHamster();
    // Converts the job's templates, builds the inclusion packet and sends it.
    bool EnviaTemplateHamster();
    // The board's verdict: 0 none yet, 1 done, 2 refused, 3 user exists,
    // 4 base full, 253 as read.
    qint32 RecebeRetornoBio();
    // Sends the removal of a user to the board; true when the link took it.
    bool ExcluirUsuarioBio(const QString &usuario, qint16 equipamento);
    // Deletes a queue row and clears its card's pending write-off.
    bool ExcluiTemplateHamster(qint32 &codTemplate);
    // Whether the serial and TCP libraries (modes 0 and 1) carry this
    // board's built packets: those of the older boards, below firmware 6,
    // as command 120. The event library carries every board's.
    static constexpr quint8 VersaoPacotesBio = 6;
    bool PacotesBioSincronos() const;
    QString NomeTabelaTemplates() const;
    // Writes a card off at a fingerprint terminal: removal sent to the board,
    // then the user tables cleaned (CZarvoBiometria.cpp). False, with a debug
    // line, when the database could not be read or written.
    [[nodiscard]] bool BioDarBaixa(const QString &cartao, qint16 equipamento);
    // Removes the per-terminal rows of the card's user found at this terminal
    // (of every terminal); false on a database error.
    [[nodiscard]] bool RemoverUsuarioEspecificoBioBD(const QString &cartao, qint16 equipamento);
    // Removes the card's user when no terminal holds it any more; false on a
    // database error only (a user that a terminal still holds is kept).
    [[nodiscard]] bool RemoverUsuarioBioBD(const QString &cartao, qint16 equipamento);

    // ---- Biometric board: model, version, modes (CZarvoPlacaBio.cpp) --------
    // Ask the board for its model (request 1) or version (request 2): below
    // firmware 6 by the fixed request 120 of 17 bytes, from 6 on by a built
    // packet. True once the request was handed to the link, whatever the link
    // made of it (a lost request shows as a missing answer); false only when
    // no packet could be built or the link carries no built packets (modes 0
    // and 1), with the reason in UltimoErroBio. prmModelo gets the second
    // byte of the request as sent (0).
    bool VerificaModeloPlacaBio(qint32 &prmModelo);
    bool RequisitaVersaoPlacaBio();
    // Request 60 with the identification switch in packet byte 2 and the
    // verification switch in byte 3; true when the link took it.
    bool ConfiguraIdentificacaoVerificacao();
    // Reads the board's answer to the request under way: 220 of 17 bytes
    // below firmware 6, else 240 of 18. In modes 0 and 1 the answer is put
    // into the received-data buffer (BufferRecebidoTCP), where mode 2's data
    // event puts it, so the engine decodes both alike.
    bool SolicitaRespostaRequisicao();
    // ModeloBio from a newer board's model answer, NUL characters removed;
    // false (ModeloBio kept) when the answer cannot be read.
    bool TratarModeloBio(const QByteArray &buffer);
    // 1 for the LC reader (7), 2 for the LM reader (8), 0 for any other.
    static qint16 getTipoBiometria(qint32 EquipamentoBiometrico);
    // The two templates of a user record read back from the board into
    // TemplateHamsterNV (bytes 28-431 and 432-835; 27-426 and 427-826 for
    // the board model 83); false, nothing changed, for a shorter record.
    bool SepararTemplates(const QByteArray &TemplateMontadoBin);

    // ---- No-finger card list, biometric settings (CZarvoListaSemDigital.cpp)
    // True when a card of the no-finger list changed and was not sent since
    // (false as well on a database error, which is logged).
    bool ListaSemDigitalFoiAtualizada();
    // Sends the whole no-finger list of the terminal's list kind; true when
    // the link took it, the cards then marked sent. AtualizouListaSemDigital
    // is set after every attempt.
    bool EnviarListaUsuariosBioSemDigital();
    struct ListaSemDigitalMontada
    {
        QByteArray lista;
        quint8 comando = 0;
        qint32 tamanho = 0;
        qint32 digitos = 10; // digits of an entry: 10 or 16
        QStringList recusados; // codes left out: no number, or too long for an entry
        platform::database::ErroBanco erro;
    };
    ListaSemDigitalMontada MontarListaSemDigital();
    // Sends the biometric settings block as a built packet; false, nothing
    // sent, in modes 0 and 1, for the LC reader without settings, or for a
    // setting that is no byte value (UltimoErroBio says why).
    bool EnviaConfigBiometrica();
    // The 16-byte settings block of the terminal's technology; none, with the
    // reason in motivo, when it cannot be made.
    std::optional<QByteArray> BlocoAjustesBiometricos(QString *motivo = nullptr);
    // ---- end of the biometric block -----------------------------------------

    // ---- Card write-off (CZarvoBaixaAutomatica.cpp, CZarvoBiometria.cpp) ----
    // The automatic write-off of a visitor's cards at an exit. Online (the
    // polling engine, after it recorded a passage): pCodigoPessoa -1, the
    // person identified at reader Leitor, pDestino and pLeitor unused (0).
    // Offline (a stored record): the record's person, the location it led
    // to (-1 outside) and its reader. Writes off when the reader is set for
    // it (reader 1's setting counts for both readers of a ZarvoAcesso2 or a
    // two-way counter), the person is a visitor and the passage leads
    // outside. The database's error comes back; the online call runs in a
    // transaction of its own, the offline one in the record's.
    platform::database::ErroBanco AnalisaBaixaAutomatica(
        qint32 pCodigoPessoa, qint32 pDestino, quint8 pLeitor);
    // Whether a passage through this reader (1 or 2) writes cards off.
    bool LeitorEfetuaBaixa(quint8 leitor) const;
    // The write-off itself, for every card the person holds: removals of the
    // card's fingerprint user queued for every biometric terminal (each in
    // its family's queue), DarBaixa set, the card freed, the stored
    // fingerprint users unbound from it.
    platform::database::ErroBanco DarBaixaCartoesPessoa(qint32 codPessoa);
    // Unbinds the card (its NUM_CARTAO) from the stored fingerprint users of
    // the three families: their Cartao becomes NULL; users and templates stay.
    platform::database::ErroBanco DesvinculaBioDB(const QString &numUsuario);
    // Writes a card off at a Lumo terminal: removals queued, the write-off
    // frame sent (modLumo), the card's DarBaixa cleared. cartao is the card's
    // CodigoDeBarras, the number the terminal reads.
    struct ResultadoBaixaLumo
    {
        qint32 resultadoLumo = 0; // the terminal's result, or modLumo's 101-103
        platform::database::ErroBanco erro;
    };
    ResultadoBaixaLumo LumoDarBaixa(const QString &cartao);
    // ---- end of the card write-off -------------------------------------------

protected:
    platform::database::Conexao &conexao() const;
    ContextoTerminal &contexto() { return m_contexto; }

private:
    // Biometric block (CZarvoTemplates.cpp).
    bool EnviarInclusaoTemplate();
    bool EnviarPacoteBio(const QByteArray &pacote, quint8 comando);
    std::optional<std::pair<QByteArray, QByteArray>> TemplatesParaEnvio();
    QByteArray m_TemplateEnviadoA, m_TemplateEnviadoB; // the converted templates of the last send
    QStringList m_AvisosCarga;
    EstadoBiometriaZarvo m_Biometria;
    MensagemDisplayZarvo m_Mensagem;
    cZarvoInformacao m_Informacoes;
    // Board requests and built packets (CZarvoPlacaBio.cpp).
    bool requisitarPlacaBio(quint8 codigo, qint32 *prmModelo);
    QByteArray pacoteRequisicaoBio(quint8 codigo, quint8 &comando);
    bool ligacaoLevaPacotesBio();
    // The load, step by step (CZarvoCarga.cpp).
    void lerConfiguracoesSistema(
        ConfiguracaoZarvo &c, const platform::database::Registros &configuracoes);
    void lerLinhaZarvo(ConfiguracaoZarvo &c, quint8 numeroZarvo, LeiturasCarga &lidas,
        const platform::database::Registros &locais);
    void lerLocais(ConfiguracaoZarvo &c, const LinhaTabelaZarvo &l,
        const platform::database::Registros &locais);
    void lerPortas(ConfiguracaoZarvo &c, const LinhaTabelaZarvo &l);
    void lerCatracaEMensagens(ConfiguracaoZarvo &c, const LinhaTabelaZarvo &l);
    void lerListaOffline(ConfiguracaoZarvo &c, const platform::database::Registros &configuracoes);
    void lerNomesLocais(ConfiguracaoZarvo &c, const platform::database::Registros &locais);
    void lerLeitorConfiguracoes(
        ConfiguracaoZarvo &c, const platform::database::Registros &configuracoes);
    void lerPrefixoCartao(ConfiguracaoZarvo &c);
    void lerHorariosSirene(ConfiguracaoZarvo &c, LeiturasCarga &lidas);
    void reiniciarPrimeiroGrupo(ConfiguracaoZarvo &c);
    void reiniciarSegundoGrupo(ConfiguracaoZarvo &c);
    bool ExigeBiometria() const;
    QByteArray formaFuncao(quint8 entradasSemTeclado, quint8 entradasComTeclado) const;
    bool enviarSemDados(quint8 comando);
    bool LerTabelaCriptografiaBarras(QByteArray &tabela) const;
    // Relay functions and times, reader functions and digit mask of block 100.
    std::array<quint8, 2> funcoesReles() const;
    std::array<quint8, 2> temposReles() const;
    quint8 funcaoLeitor1() const;
    quint8 funcaoLeitor2() const;
    quint16 mascaraDigitos() const;
    std::array<quint8, 2> modosOnOff() const;

    // The communication mode of the run: 2 the event library, 0 the serial one.
    bool modoEventos() const;
    bool modoSerial() const;

    ContextoTerminal &m_contexto;
    EstadoLinhaZarvo m_Linha;
    ModeloZarvo m_Modelo;
    TrabalhoOfflineZarvo m_Offline;

    qint32 m_EstadoAtual = 0;
    qint32 m_ProximoEstadoTCPOK = 0;
    qint32 m_ProximoEstadoEnviaTemplateTCPOK = 0;
    bool m_LiberarDireto = false;
    std::array<bool, 3> m_AceitaLeitor {};
    CTemplateOnline m_TemplateHamsterNV;
    QByteArray m_BufferRecebidoTCP;
    std::deque<std::shared_ptr<CEvento>> m_Fila;
    // The tick of the terminal's last return, and whether the first card
    // read made since is still to be taken (VoltouAoServico).
    std::optional<qint64> m_Volta;
    bool m_PrimeiraDaVoltaDevida = false;
    std::shared_ptr<CEvento> m_CartaoSemDecisao;
    qint32 m_LeiturasDescartadas = 0;
    PortasZarvo m_Portas;
    LeituraCartao m_Leitura;
    quint64 m_UltimaChegada = 0;

    ConfiguracaoZarvo m_Configuracao;
    quint64 m_AcertosRelogio = 0;
    struct RelogioAcertado
    {
        QDateTime valor; // what the terminal's clock took; invalid: none stands
        qint64 tickEnvio = 0;
        qint64 tickResposta = 0;
    };
    RelogioAcertado m_RelogioAcertado;

    // === online path (CZarvoEventos.cpp, CZarvoPolling.cpp, CZarvoLiberacao.cpp) ===
    bool tirarDaFila(bool modoEventos);
    // Puts the card read that goes next at the place of the first card read
    // queued: the one owner of their order (VerificaEstadoPorChegada).
    void ordenarLeituras();
    void devolverCartaoSemDecisao();
    // The step under way: the one a command's answer leads to while it is
    // awaited.
    qint32 PassoEmCurso() const;
    // A step from a card's reading up to its decision.
    static bool AntesDaDecisao(qint32 estado);
    void decodificarDigitos(const QByteArray &registro, qint32 tipo, NumeroDecimal &nCartao,
        QString &senha, bool inverter) const;
    bool decodificarDataHora(const QByteArray &registro, QDateTime &dataHora) const;
    void verificarRelogio(QDateTime &dataHoraEvento);
    void identificarPorBiometria();
    std::optional<QString> nomeLocal(qint32 local, ResultadoZarvo *erro);
    std::shared_ptr<IPessoaAcesso> pessoaAcesso(quint8 leitor);
    bool liberar(quint8 comando, bool &pFalhaComunicacao);
    // The tourniquet's relay for the current reader; none when out of 0-255.
    std::optional<quint8> releTorniquete() const;
    bool liberarEntrada(bool &pFalhaComunicacao);
    bool liberarSaida(bool &pFalhaComunicacao);
    bool liberarPrimeira(quint8 leitor, bool &pFalhaComunicacao);
    bool PodeAcionarPorta2(quint8 Leitor) const;
    bool PodeLiberarEntrada(quint8 Leitor) const;
    bool PodeLiberarSaida(quint8 Leitor) const;
    bool PodeLiberarAmbosSentidos(quint8 Leitor);
    bool admitidoPelaFuncao(const IPessoaAcesso &p) const;
    bool visitanteSoSai(const IPessoaAcesso &p) const;
    bool liberarCatracaLeitor1(bool &pFalhaComunicacao);
    bool liberarCatracaLeitor1Simples(const IPessoaAcesso &p, bool &pFalhaComunicacao);
    bool liberarPorOrigemLeitor1(const IPessoaAcesso &p, bool &pFalhaComunicacao);
    bool liberarBalcaoLeitor1(const IPessoaAcesso &p, bool &pFalhaComunicacao);
    bool liberarCatracaLeitor2(bool &pFalhaComunicacao);
    bool liberarPorta(quint8 leitor, bool &pFalhaComunicacao);
    std::optional<bool> perfilAdmite(const IPessoaAcesso &p);
    std::optional<bool> limiteEntradasAtingido(const IPessoaAcesso &p);
    bool m_ResultadoLiberacao = false;
    ResultadoZarvo m_ErroLiberacao;
    // === end of the online path ===

    // Offline work (CZarvoColeta.cpp, CZarvoBilhetesOffline.cpp, CZarvoListaOffline.cpp).
    bool recolherPorPedido(bool listaOffline);
    bool receberBilhete(QByteArray &registro);
    bool responderBilhete(bool aceito);
    std::optional<platform::database::ErroBanco> lerModoColeta(bool &listaOffline);
    ResultadoArmazenamento armazenar(const BilheteColetado &bilhete, bool listaOffline);
    ResultadoArmazenamento armazenarInvalido(const BilheteColetado &bilhete);
    platform::database::ErroBanco seguimento(
        const BilheteColetado &bilhete, qint32 codPessoa, const DestinoBilhete &destino);
    ResultadoZarvo m_ErroColetaOFF;
    bool m_ColetaSemTempo = false;
    // The raw record last stored whose acknowledgement could not be sent: the
    // terminal offers it again and it is then acknowledged, not stored twice.
    QByteArray m_BilheteSemConfirmacao;
    platform::database::ErroBanco m_ErroListaOffline;
};
