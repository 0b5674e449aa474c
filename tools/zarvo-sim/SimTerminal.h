#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <array>
#include <deque>
#include <map>
#include <optional>
#include <set>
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

    int versaoFW() const { return versaoMaior * 100 + versaoMenor; }
    // The named profiles: classico, plus, bio, zarvonet3, acesso2, lumo.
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
    std::array<bool, 2> reles { false, false };
    bool ledVerde = false, ledVermelho = false;
    int bipsCurtos = 0, bipsLongos = 0;
    bool bipContinuo = false;
    std::map<quint8, int> liberacoesCatraca; // release command -> count
    std::array<quint8, 3> sensores { 0, 0, 0 };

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

    std::vector<QuadroRecebido> log;
    Falhas falhas;

    QDateTime relogio(const QDateTime &agoraSimulador) const
    {
        return agoraSimulador.addMSecs(desvioRelogioMs);
    }
    // The board's user with this number: the same text, or for a number of
    // digits the same value (the board keeps numbers, "00001234" is 1234).
    std::map<QByteArray, UsuarioBio>::iterator usuarioBio(const QByteArray &usuario);
};

namespace sim {

// The 22-byte online event record (type, direction, card digits ending in
// 255, day, month, two-digit year, hour, minute, second).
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
