#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The card write-off frame of a Lumo verification terminal, sent through the
// polling engine's transport (modZarvo2K): command 176 with 9 bytes, the
// terminal's number of card digits n, then the card in decimal with at least
// n digits and F nibbles up to 16 nibbles, packed two per byte, first nibble
// high. The terminal answers with a one-byte result (reply 240); 6 means it
// is still working, and is waited through.
//
// The wait is bounded (LimiteRespostaMs on the monotonic clock, a pause of
// PausaMs between asks): a terminal that never answers, or only ever
// answers 6, gives SemResposta instead of holding the polling loop.
class ContextoTransporte;

namespace modLumo {

inline constexpr quint8 ComandoBaixaCartao = 176;
inline constexpr int TamanhoBaixaCartao = 9;
inline constexpr quint8 RespostaResultado = 240;
inline constexpr quint8 Processando = 6;

inline constexpr int LimiteRespostaMs = 5000;
inline constexpr int PausaMs = 50;

// Results that are no answer of the terminal.
inline constexpr qint32 NaoEnviado = 101; // the transport did not take the frame
inline constexpr qint32 SemResposta = 102; // no result within LimiteRespostaMs
// Event library (mode 2): the frame went out and its result was asked for;
// the result arrives as the library's Data event (reply 240) and is not
// read here.
inline constexpr qint32 RespostaPorEvento = 103;

// The 8-byte card field: nothing when the card is not all decimal digits or
// needs more than 16 digits.
std::optional<QByteArray> NumeroParaBCDLumo(const QString &cartao, quint8 n);

// The whole 9-byte frame (n in front of the card field).
std::optional<QByteArray> QuadroBaixaCartao(const QString &cartao, quint8 n);

// Sends the write-off of the card (its decimal digits) to the terminal and
// waits for its result: the result byte, or NaoEnviado, SemResposta,
// RespostaPorEvento. A card that does not fit the field is not sent.
qint32 EnviarBaixaCartao(
    ContextoTransporte &contexto, qint32 terminal, const QString &cartao, quint8 n);

// Asks for the result until it is not 6, within the bound.
qint32 AguardarRespostaLumo(ContextoTransporte &contexto, qint32 terminal);

} // namespace modLumo
