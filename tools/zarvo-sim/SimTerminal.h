#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <array>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

// What a terminal reports about itself: the firmware-version answer (250),
// the information answer (216/218) and the biometric board's answers are
// built from it.
struct PerfilFirmware
{
    QString nome;
    quint8 linhaProduto = 1; // 14, 18 and 19 are the access line
    quint8 variacao = 0;
    quint8 versaoMaior = 4;
    quint8 versaoMenor = 10;
    quint8 moduloBio = 0; // 1: a biometric module is present
    quint8 tecnologiaBio = 0; // 0 LN, 1 LC, 2 LM
    quint8 complementarMaior = 0;
    quint8 complementarMenor = 0;
    quint8 leitoresBio = 0;
    quint8 tipoEquipamento = 1; // 1 turnstile, 2 collector, 4 collector with urn, 8 tourniquet
    quint8 padraoCartao = 0;
    quint8 modeloPlacaBio = 0; // model code the board reports (e.g. 83), 0 none
    // The model text a board of firmware 6 or later reports (e.g. "CBM-V3");
    // empty: the decimal text of the model code.
    QByteArray textoModeloPlacaBio;
    // The board's own version (major, minor); none: the firmware's.
    std::optional<std::pair<quint8, quint8>> versaoPlacaBio;

    QByteArray modeloPlacaTexto() const
    {
        return textoModeloPlacaBio.isEmpty() ? QByteArray::number(modeloPlacaBio)
                                             : textoModeloPlacaBio;
    }
    std::pair<quint8, quint8> versaoPlaca() const
    {
        return versaoPlacaBio.value_or(std::pair { versaoMaior, versaoMenor });
    }

    int versaoFW() const { return versaoMaior * 100 + versaoMenor; }
    // The named profiles: classico, plus, bio, zarvonet3, acesso2, lumo,
    // nitgen, sagem.
    static std::optional<PerfilFirmware> porNome(const QString &nome);
    static QStringList nomes();
};

struct QuadroRecebido
{
    quint8 tipo = 0; // frame type as on the wire
    quint8 comando = 0;
    quint8 pacote = 0;
    QByteArray dados;
    QDateTime quando;
};

// One stored offline record as the terminal keeps it.
struct RegistroOffline
{
    quint8 tipo = 10; // kind: 0-9 function key, 10 entry, 11 exit (+100 possible)
    QDateTime quando;
    QString cartao; // decimal digits
};

struct UsuarioBio
{
    QByteArray registro; // the user record as last received (121/131) or made up
    // Users that came in a builder packet: their templates as received.
    QByteArray templateA, templateB;
};

// The last no-finger list taken (124, 129 or 137).
struct ListaSemDigitalRecebida
{
    quint8 comando = 0;
    QByteArray cabecalho; // the count header as received
    std::vector<QString> cartoes; // the cards listed, in list order
};

// The identification and verification switches last set (request 60).
struct ModosBio
{
    bool identificacao = false;
    bool verificacao = false;
};

// Faults a test or an operator switches on.
struct Falhas
{
    bool silencio = false; // answers nothing at all
    int silencioApos = -1; // answers this many more frames, then goes silent
    bool recusar = false; // refuses every command
    std::set<quint8> recusarComandos; // refuses these commands only
    bool semResposta = false; // acknowledges commands, never answers a request
    bool respostaCurta = false; // replies one byte short
    bool respostaCorrompida = false; // replies with a broken checksum
    // A Lumo answers "processing" (6) this many times before each result;
    // -1: it never gets further.
    int lumoProcessando = 0;
    // The biometric board answers "still working" (no data) or "no data yet"
    // (status 0) this many times after each request before the real answer.
    int bioOcupado = 0;
    bool bioOcupadoSemDados = false; // "still working": the reply has no data at all
    int bioOcupadoRestante = 0;
    // Every answer of the board carries this status instead of its own.
    std::optional<quint8> statusBio;

    // The line. A seed-driven generator decides the random faults.
    int acksPerdidos = 0; // commands carried out whose acknowledgement is lost
    // Tickets whose answer from the monitor is lost: the terminal offers
    // the ticket again (after its resend time, or on the next connection).
    int respostasTicketPerdidas = 0;
    std::map<quint8, int> recusasPorComando; // command -> refusals still due
    int atrasoAckMs = 0; // answers come this late
    bool duplicarAck = false; // answers come twice
    int acksAlterados = -1; // answers still delayed or doubled; -1 all of them
    double ruido = 0; // probability that a byte sent to the monitor has one bit flipped
    double quedaPorQuadro = 0; // probability that a frame received drops the link
    int quedaMs = 1000; // how long a dropped link stays down
    // The link lost, or the terminal silent, for a while at the door's next
    // opening or closing: as its sensor reports it (its event kept, it goes
    // once the link is back), or once that event went to the monitor (its
    // answer lost: the terminal sends it again after the return).
    struct NaPorta
    {
        bool abertura = true; // at an opening; else at a closing
        bool aposEnvio = false; // once its event went
        bool silencio = false; // the terminal silent; else the link lost
        int ms = 1000;
    };
    std::optional<NaPorta> naPorta;
    // The event that waits to go before the fault above strikes (its number
    // among the events reported, from 1), and the fault.
    quint64 eventoDaFalha = 0;
    NaPorta falhaDoEvento;
};

// A door after its release: how long until it opens and closes, or whether
// it never opens or stays open. Its relay releases it; its sensor input
// reports it.
struct ModeloPorta
{
    enum class Passagem { Nunca, AbreEFecha, FicaAberta };
    int rele = 0; // 1 or 2; 0 no relay
    int sensor = 0; // sensor input 1-3; 0 no sensor
    Passagem passagem = Passagem::Nunca;
    int abreMs = 500; // after the relay
    int fechaMs = 2000; // after it opened
    bool aberta = false;
    // Its openings, counted: a closing the model booked for one opening
    // never closes a later one.
    quint64 aberturas = 0;
};

// What follows a turnstile release (commands 12, 13, 16, 25).
struct ModeloCatraca
{
    enum class Modo { Manual, Proxima, Automatico };
    Modo modo = Modo::Manual; // manual: only "turn" moves it
    bool gira = true; // false: nobody passes, the release time ends (type 5)
    quint8 sentido = 66;
    int aposMs = 1000;
};

// The card urn after relay 2 switched on.
struct ModeloUrna
{
    enum class Resultado { Nada, Cai, Cheia };
    Resultado resultado = Resultado::Nada;
    int aposMs = 500;
};

// Frames and bytes in each direction, as the monitor's link would count them.
struct Trafego
{
    quint64 quadrosRecebidos = 0, bytesRecebidos = 0;
    quint64 quadrosEnviados = 0, bytesEnviados = 0;
};

// Everything one simulated terminal keeps.
struct SimTerminal
{
    quint16 numero = 1;
    PerfilFirmware perfil;
    qint64 desvioRelogioMs = 0; // the terminal's clock minus the simulator's
    bool relogioAcertado = false;

    std::map<quint8, QByteArray> blocos; // last payload of each configuration command
    QByteArray listaEstendidaPacote0; // first half of an extended list until the second comes
    QString displayLinha1, displayLinha2;
    quint8 displayTempo = 0;
    // How often each message was shown, by its lines trimmed ("L1|L2"): a
    // message may be shown and replaced between two looks at the display.
    std::map<QString, int> mensagensMostradas;
    std::array<bool, 2> reles { false, false };
    bool ledVerde = false, ledVermelho = false;
    int bipsCurtos = 0, bipsLongos = 0;
    bool bipContinuo = false;
    std::map<quint8, int> liberacoesCatraca; // release command -> count
    std::array<quint8, 3> sensores { 0, 0, 0 };
    bool logicaInvertida = false; // a door sensor reads 0 when open, 1 when closed
    // Door 1 on relay 1 and sensor input 1, door 2 on relay 2 and input 2.
    std::array<ModeloPorta, 2> portas { ModeloPorta { 1, 1 }, ModeloPorta { 2, 2 } };
    ModeloCatraca catraca;
    ModeloUrna urna;
    QString ultimoCartaoLeitor2; // the card that may fall into the urn
    // Inputs the monitor switched on with command 107 (readers, keypad);
    // all until it says otherwise.
    bool leitor1Ativo = true, leitor2Ativo = true, tecladoAtivo = true;
    std::array<int, 2> geracaoRele { 0, 0 }; // a relay switched on again outlives the earlier timer
    // The code of the command in the last frame received, -1 when that
    // frame was no command: a relay command right after the same one, with
    // nothing between and its relay still on, is the monitor's try again after an
    // acknowledgement it did not get, not a new release.
    int comandoAnterior = -1;
    std::array<QDateTime, 2> releAte; // when each relay's time ends
    qint64 atrasoRelogioMs = 0; // a lag that survives setting the clock (clockskew ... keep)
    Trafego trafego;
    // Passages the terminal saw completed: a door that opened after its
    // release, a turnstile that turned after its release. A forced door, a
    // release while the door stood open or one nobody used count nothing.
    quint64 passagens = 0;
    // Door sensors the terminal reported opening and closing, whatever
    // moved the door (a release, a forced door, an operator).
    quint64 portasAbertas = 0, portasFechadas = 0;
    // The card of the last reader, keypad or finger event the monitor took:
    // the one a release that follows it is for, unless the monitor took
    // more cards while it decided that one (it decides them in order).
    QString cartaoTomado;
    // So the cards it took lately, the newest last (kCartoesTomados at most):
    // a release is for one of them.
    std::deque<QString> cartoesTomados;
    static constexpr std::size_t kCartoesTomados = 32;
    // What the terminal handed over and showed since the motor last told it
    // (SimMotor::aoVisor): a card the monitor took, a message on its
    // display, in order.
    struct NotaVisor
    {
        enum class Tipo { Cartao, Mensagem } tipo = Tipo::Cartao;
        QString texto; // the card's digits; the display's two lines, "|" between
    };
    std::vector<NotaVisor> notasVisor;
    // The link's run: one more each time the link to the monitor is lost
    // (a monitor that ended loses it too).
    quint32 sessao = 0;
    // Events reported and taken by the monitor, counted, so that a passage
    // knows when the monitor took its own event (the door's opening, the turn).
    quint64 eventosEmpurrados = 0, eventosTomados = 0;
    // A passage completed: when (the terminal's clock), the card of its
    // release, the link's run its release came over, and its event.
    struct PassagemVista
    {
        QDateTime quando;
        // The same moment on the simulator's own clock (the computer's): a
        // terminal's clock may be minutes off the clock its monitor writes
        // its lines by.
        QDateTime real;
        QString cartao; // the cards taken before its release, newest first, joined by ","

        quint32 sessaoLiberacao = 0;
        quint64 evento = 0;
        // The monitor that released it took its event, and sent a command
        // after that over the same link (so it lived to act on it).
        bool mesmaSessao = true;
    };
    std::deque<PassagemVista> passagensPendentes; // their events not taken yet
    // Their events taken over the link their release came over; no command
    // came after yet.
    std::vector<PassagemVista> passagensTomadas;
    std::vector<PassagemVista> passagensProntas; // judged; the motor tells them

    std::deque<QByteArray> eventosOnline; // 22-byte online event records
    std::deque<RegistroOffline> registrosOffline;
    std::optional<quint8> vereditoBio; // status of the last biometric operation
    quint8 registroVereditoBio = 21; // its record's byte 1: 22 an inclusion, 21 anything else
    QByteArray respostaBio; // last 17-byte answer of the board
    QByteArray respostaBioPacote; // last 18-byte answer to a builder packet (140)
    QByteArray pacoteListaBio; // list packet a builder list request prepared (read with 222)
    int capacidadeBio = 3000; // users the board holds; more: "base full"
    QByteArray ajustesBio; // last settings block of a builder packet
    std::optional<ModosBio> modosBio; // last request 60, of either form
    std::optional<ListaSemDigitalRecebida> listaSemDigital;
    int bytesEntradaSemDigital = 5; // entry width of the lists of 250, 500 and 1,000 (5 or 8)
    QByteArray usuarioPedido; // user named by the last request for a user
    std::map<QByteArray, UsuarioBio> usuariosBio; // by user number text
    std::array<quint32, 3> contadores { 0, 0, 0 };
    QByteArray respostaContadores;
    std::map<QByteArray, QByteArray> usuariosLumo; // number field -> 451-byte record
    std::optional<QByteArray> lumoLocalizado;
    quint8 resultadoLumo = 0;
    int lumoProcessandoRestante = 0; // "processing" answers still due
    // Every 176 payload received, in order: n, then the 8-byte card field.
    std::vector<QByteArray> apagadosLumo;

    // The frames received, the newest kLogMax of them; logTotal counts all.
    static constexpr std::size_t kLogMax = 4096;
    std::deque<QuadroRecebido> log;
    quint64 logTotal = 0;
    Falhas falhas;

    // Whether the input of an event (reader 1, reader 2, keypad) is on.
    bool aceitaEntrada(quint8 tipo, quint8 sentido) const;
    // Command 107: the inputs the monitor switches on.
    void configurarEntradas(quint8 selecao);
    quint8 nivelSensor(bool aberta) const { return aberta != logicaInvertida ? 1 : 0; }
    QDateTime relogio(const QDateTime &agoraSimulador) const
    {
        return agoraSimulador.addMSecs(desvioRelogioMs);
    }
    // The board's user with this number: the same text, or for a number of
    // digits the same value (the board keeps numbers, "00001234" is 1234).
    std::map<QByteArray, UsuarioBio>::iterator usuarioBio(const QByteArray &usuario);
};

namespace sim {

// Cards and typed codes carry at most this many digits.
constexpr int kDigitosCartaoMax = 16;

// The 22-byte online event record (type, direction, card digits ending in
// 255, day, month, two-digit year, hour, minute, second). Digits beyond the
// fourteenth take the places of the day and the month.
// The monitor took the online event at the head of the queue: off it, and
// its card (if it carries one) is the one the next release is for.
void eventoTomado(SimTerminal &t);
// The cards a release now is for: those taken lately, newest first, joined
// by ",".
QString cartoesDaLiberacao(const SimTerminal &t);

QByteArray eventoOnline(
    quint8 tipo, quint8 sentido, const QString &digitos, const QDateTime &quando);
// The 16-byte record of reply 204 (serial and TCP library layout).
QByteArray registroOfflinePolling(const RegistroOffline &r);
// The 16-byte ticket of a stored record for the event library: byte 1 marks
// a stored record (2), byte 2 the card form (0: a 16-bit card number in bytes
// 15-16, 1: packed digits in bytes 9-16).
QByteArray registroOfflineTicket(const RegistroOffline &r);
// Card digits packed two per byte (high nibble first) into n bytes,
// right-aligned, leading bytes 255.
QByteArray cartaoCompactado(const QString &digitos, int bytes);
// The digits of a Lumo number field (packed, F nibbles skipped), without
// leading zeros.
QByteArray numeroLumo(const QByteArray &campo);

} // namespace sim
