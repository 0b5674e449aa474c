/*
 * Settles which reader and which direction a terminal event stands for, by rewriting tipoEntrada
 * and SentidoCartao in place from the terminal's settings. The biometric steps turn type 12 into a
 * reader or the keypad, and normalizarSentidoCatraca tests for exactly those types, so a finger
 * must be resolved before it for the reader rules to apply. The setters that take text leave the
 * stored number as it was when the text does not parse.
 */
#include "terminal/LeituraCartao.h"

#include "terminal/ConfiguracaoZarvo.h"
#include "terminal/IPessoaAcesso.h"

bool LeituraCartao::setCartao(const QString &valor)
{
    const auto numero = NumeroDecimal::deTexto(valor);
    if (numero)
        m_Cartao = *numero;
    return numero.has_value();
}

bool LeituraCartao::setCartaoUrna(const QString &valor)
{
    const auto numero = NumeroDecimal::deTexto(valor);
    if (numero)
        m_CartaoUrna = *numero;
    return numero.has_value();
}

void LeituraCartao::normalizarBiometria(const ConfiguracaoZarvo &c, bool zarvoAcesso2)
{
    if (tipoEntrada != EventoBiometria)
        return;
    // Direction 37 gives reader 1 and 38 reader 2; with another direction the event stays of
    // biometric type. SentidoCartao itself is not changed here.
    if (zarvoAcesso2) {
        if (SentidoCartao == SentidoBioLeitor1)
            tipoEntrada = EventoLeitor1;
        else if (SentidoCartao == SentidoBioLeitor2)
            tipoEntrada = EventoLeitor2;
    } else if (c.IsTorniquete) {
        tipoEntrada = EventoLeitor1;
    }
}

void LeituraCartao::identificadaPorBiometria(const ConfiguracaoZarvo &c, const IPessoaAcesso *p)
{
    if (p) {
        // A terminal without anti-passback counts the same as a person exempt from it.
        const bool semAntiPassback = !c.AntiPassbackHabilitado || p->IgnorarAntiPassback();
        if (semAntiPassback && p->IgnorarRota() && p->IgnorarEntradas()) {
            // With every exemption the last record does not matter: the first enabled reader is
            // taken, or the keypad when neither is enabled.
            tipoEntrada = c.Leitor1Habilitado ? EventoLeitor1
                : c.Leitor2Habilitado         ? EventoLeitor2
                                              : EventoTeclado;
        } else if (!c.Catraca && !c.TorniqueteZarvo2) {
            tipoEntrada = EventoLeitor1;
            SentidoCartao = LetraSentidoProprio;
        } else if (c.Leitor1Local == p->UltimoBilheteCodLocal()) {
            tipoEntrada = EventoLeitor1;
            SentidoCartao = LetraSentidoProprio;
        } else if (c.Leitor2Local == p->UltimoBilheteCodLocal()) {
            const bool saida
                = semAntiPassback && c.CatracaUrna && p->IgnorarRota() && !p->IgnorarEntradas();
            tipoEntrada = saida ? EventoLeitor1 : EventoLeitor2;
            SentidoCartao = saida ? LetraSentidoProprio : LetraSentidoOposto;
        } else {
            tipoEntrada = p->IgnorarEntradas() ? EventoTeclado : EventoLeitor1;
        }
    }
    // This runs even without a person and overrides the reader chosen above. Only letter C (67)
    // becomes 0; every other direction becomes 1. So 67 gives 0 and reader 2, but where reader 1
    // alone is enabled the type is reader 1 and the direction stays 0.
    if (c.Catraca) {
        SentidoCartao = SentidoCartao == LetraSentidoOposto ? 0 : 1;
        if (c.Leitor1Habilitado && !c.Leitor2Habilitado)
            tipoEntrada = EventoLeitor1;
        else
            tipoEntrada = SentidoCartao == 1 ? EventoLeitor1 : EventoLeitor2;
    }
}

void LeituraCartao::normalizarSentidoCatraca(const ConfiguracaoZarvo &c, bool marcaTeclado)
{
    const bool leitorCartao = tipoEntrada == EventoLeitor1 || tipoEntrada == EventoLeitor2;
    if (!c.Catraca) {
        if (c.ColetorUrna && tipoEntrada == EventoLeitor2)
            SentidoCartao = 0;
        return;
    }
    if (c.CatracaUnidirecional) {
        if (SentidoCartao != SentidoFuncao)
            SentidoCartao = 1;
    } else if (c.CatracaInvertida && !(c.Leitor1Habilitado && c.Leitor2Habilitado)) {
        // 1 - SentidoCartao swaps 0 and 1; the range test keeps letters such as 65 out of the
        // subtraction.
        if (leitorCartao && !marcaTeclado && (SentidoCartao == 0 || SentidoCartao == 1))
            SentidoCartao = 1 - SentidoCartao;
    } else if (c.Leitor1Habilitado && c.Leitor2Habilitado) {
        if (tipoEntrada == EventoLeitor1)
            SentidoCartao = 1;
        else if (tipoEntrada == EventoLeitor2)
            SentidoCartao = 0;
    }
    // Runs last, so it overrides the steps above: a 1 inverted to 0 becomes 1 again.
    if (c.CatracaSaidaLib && (tipoEntrada == EventoTeclado || leitorCartao)
        && SentidoCartao != SentidoFuncao)
        SentidoCartao = 1;
}
