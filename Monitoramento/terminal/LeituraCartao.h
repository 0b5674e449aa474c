#pragma once

#include "terminal/IPessoaZarvo.h"
#include "terminal/NumeroDecimal.h"
#include "terminal/PrazoCartao.h"

#include <QDateTime>
#include <QString>

#include <array>
#include <memory>
#include <optional>

struct ConfiguracaoZarvo;
class IPessoaAcesso;

// The event a terminal is processing, most often a card read: its type (the
// reader, the keypad, a sensor, a turn), its direction, the card and the
// keypad digits, the moment, and where it came from (the terminal now, or
// the queue). The decoder makes one from a record; the queue hands one back;
// the engine's steps then read it and fill in what the decision finds (the
// reader whose access is decided, the person identified there).
class LeituraCartao
{
public:
    // Record types (tipoEntrada) and directions (SentidoCartao) the decoding
    // turns into readers and directions of a turnstile.
    static constexpr qint32 EventoTeclado = 1;
    static constexpr qint32 EventoLeitor1 = 2;
    static constexpr qint32 EventoLeitor2 = 3;
    static constexpr qint32 EventoBiometria = 12;
    // A card read while the terminal holds its list of allowed cards, of
    // blocked cards.
    static constexpr qint32 EventoListaLiberada = 98;
    static constexpr qint32 EventoListaBloqueada = 99;
    // The events that carry a card (or the keypad's digits): the one list
    // the decoding, the wait for a card and the counts of reads share.
    static constexpr bool CarregaCartao(qint32 tipo)
    {
        return tipo == EventoTeclado || tipo == EventoLeitor1 || tipo == EventoLeitor2
            || tipo == EventoBiometria || tipo == EventoListaLiberada
            || tipo == EventoListaBloqueada;
    }
    static constexpr qint32 SentidoFuncao = 65; // A
    static constexpr qint32 LetraSentidoProprio = 66; // B
    static constexpr qint32 LetraSentidoOposto = 67; // C
    static constexpr qint32 SentidoBioLeitor1 = 37;
    static constexpr qint32 SentidoBioLeitor2 = 38;

    bool SolicitaEntradaSaida = false;
    qint32 tipoEntrada = 0;
    qint32 SentidoCartao = 0;
    quint8 Leitor = 0;
    QDateTime DataHoraEvento;
    // The moment the terminal stamped on the event, kept when the clock check
    // gave the event the computer's time: an event that arrives late (the
    // link was down, no monitor ran) still happened at this moment.
    QDateTime DataHoraTerminal;
    bool VeioDaFila = false;
    quint64 ChegadaEvento = 0; // arrival number of the event being processed
    // The settings of the terminal's clock made when the event was heard
    // (CEvento::AcertosCarimbo).
    quint64 AcertosCarimbo = 0;
    std::optional<qint64> Ouvido; // CEvento::Ouvido
    std::optional<TomadaLeitura> Tomada; // CEvento::Tomada
    // A read the terminal kept that the access under way decides: judged
    // again as its release would go out (COLZarvo::GuardadaSemLiberacao).
    struct GuardadaDecidida
    {
        quint64 chegada = 0; // ChegadaEvento of the read
        TomadaLeitura tomada;
    };
    std::optional<GuardadaDecidida> GuardadaEmDecisao;
    // The card's time from its read: every call made for it takes what is
    // left, and past it no release goes out.
    PrazoCartao Prazo;
    bool LeituraGravada = false; // the reading of this event's card is stored already
    // The digits typed on the keypad (or the card's, digit by digit): a
    // password, never written to a log.
    QString Senha;
    std::array<std::shared_ptr<IPessoaZarvo>, 3> Pessoa;
    quint8 LeitorPassouCartaoCatracaUrna = 0;
    qint32 TipoEntradaUrna = 0;
    // Why this read was refused, for the refusal's event row, when the
    // operator must read more than "refused" (the facts could not be read
    // in time); empty otherwise.
    QString RazaoRecusa;

    const NumeroDecimal &Cartao() const { return m_Cartao; }
    void setCartao(const NumeroDecimal &valor) { m_Cartao = valor; }
    // False, keeping the value, when the text is no whole decimal number.
    bool setCartao(const QString &valor);
    const NumeroDecimal &CartaoUrna() const { return m_CartaoUrna; }
    void setCartaoUrna(const NumeroDecimal &valor) { m_CartaoUrna = valor; }
    bool setCartaoUrna(const QString &valor);

    qint32 SentidoGiro() const { return SentidoCartao == 1 ? 0 : 1; }

    // What the decoding does to a record's type and direction, in its order.
    // A finger identified at a ZarvoAcesso2 tells its reader by the
    // direction; a tourniquet's is a card at reader 1.
    void normalizarBiometria(const ConfiguracaoZarvo &c, bool zarvoAcesso2);
    // A finger's reader and direction from the person it identified (none:
    // unknown), by the person's exemptions and last record.
    void identificadaPorBiometria(const ConfiguracaoZarvo &c, const IPessoaAcesso *pessoa);
    // Directions of a turnstile: 1 into the reader's destination, 0 back.
    // marcaTeclado: the record came from the keypad.
    void normalizarSentidoCatraca(const ConfiguracaoZarvo &c, bool marcaTeclado);

private:
    NumeroDecimal m_Cartao;
    NumeroDecimal m_CartaoUrna;
};
