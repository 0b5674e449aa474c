#pragma once

#include <QtGlobal>

// What several of the engine's step files name alike.

// Entry types of a terminal's current event.
inline constexpr qint32 kTeclado = 1;
inline constexpr qint32 kLeitor1 = 2;
inline constexpr qint32 kLeitor2 = 3;
inline constexpr qint32 kSensor1 = 8;
inline constexpr qint32 kSensor2 = 9;
inline constexpr qint32 kSensor3 = 10;
// A turnstile's turn.
inline constexpr qint32 kGiroCatraca = 6;

// Denial codes (the event types the console lists them under).
inline constexpr qint32 kNegadoBloqueado = 11;
inline constexpr qint32 kNegado = 12;
inline constexpr qint32 kNegadoSenha = 21;

// Texts of the steps' debug lines.
inline constexpr qint32 kErroRelogio = 2815;
inline constexpr qint32 kRetryRelogio = 2816;
inline constexpr qint32 kRetryCfgEntrada = 2822;
inline constexpr qint32 kParouDeResponder = 2824;
inline constexpr qint32 kPedidoFuncao = 2829;
inline constexpr qint32 kCartaoLeitor1 = 2831;
inline constexpr qint32 kTextoCartao = 2832;
inline constexpr qint32 kTextoSentido = 2833;
inline constexpr qint32 kCartaoLeitor2 = 2835;
inline constexpr qint32 kErroCfgEntradaPorta = 2846;
inline constexpr qint32 kPorta1Aberta = 2861;
inline constexpr qint32 kPorta2Aberta = 2862;
inline constexpr qint32 kPorta1Fechada = 2871;
inline constexpr qint32 kPorta2Fechada = 2873;
inline constexpr qint32 kErroMensagemPadrao = 2872;

// How long a biometric terminal may take to answer, in seconds.
inline constexpr qint64 kSegundosBiometrico = 15;

// How long after its release a door may still open for it, in milliseconds:
// the door's relay time (0 is taken as 5 seconds) and a second and a half.
inline constexpr qint64 LimiteAberturaMs(quint8 tempoRele)
{
    return qint64(tempoRele == 0 ? 5 : tempoRele) * 1000 + 1500;
}
