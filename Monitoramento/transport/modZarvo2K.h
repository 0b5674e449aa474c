#pragma once

#include <ZarvoCom.h>

#include <QByteArray>

class ContextoTransporte;

// The one transport of the polling engine. The communication mode of the
// run (ContextoTransporte::Comunicacao) picks the library: 0 the serial library,
// 1 the TCP library, 2 the event library's object ContextoTransporte::ZarvoTCPLib;
// with any other mode nothing is sent and every call but EnviarBuffer gives 0.
//
// Payloads are texts of one byte per character. Results (StatusTransporte):
// 31 accepted for sending, 40 a reply received (mode 2: the request accepted,
// the reply following as the library's Data event), 21 the event library
// refused, 0 nothing done; in modes 0 and 1 the library's own value is passed
// on, so other values may appear. Callers test for 31 and 40 only. Nothing is
// logged or shown here.
//
// Raised to the caller (ErroZarvo, zarvo::ErroBiblioteca): a missing library
// or event library object, and a payload shorter than its stated length in
// mode 2 (or an extended list shorter than its two packets).
namespace modZarvo2K {

inline constexpr qint32 StatusNadaFeito = 0;
inline constexpr qint32 StatusRecusado = 21;
inline constexpr qint32 StatusEnviado = 31;
inline constexpr qint32 StatusRecebido = 40;

// Command 136 with more than this many bytes goes in mode 2 as two packets
// of TamanhoPacoteLista bytes, the second only once the first was acknowledged.
inline constexpr qint32 ComandoListaEstendida = 136;
inline constexpr qint32 MaiorPacoteUnico = 65535;
inline constexpr qint32 TamanhoPacoteLista = 65536;
// The most bytes a payload array is filled with from its text.
inline constexpr qint32 MaiorPayload = 131072;

// pacote1Enviado: the engine saw the first packet of this extended list
// acknowledged, so the second goes now. terminouEnvioPacote1 is never true in
// this system; with pacote1Enviado false it sends nothing.
qint32 EnviarDados(ContextoTransporte &contexto, qint32 terminal, QByteArray &dados, qint32 comando,
    qint32 tamanho, qint32 protocolo, bool pacote1Enviado, bool terminouEnvioPacote1);
// Mode-independent: hands the bytes to the event library object (31, else 0).
// The last three arguments are not used.
qint32 EnviarBuffer(ContextoTransporte &contexto, qint32 terminal, const ZarvoBytes &dados,
    qint32 comando, qint32 tamanho, qint32 protocolo, bool pacote1Enviado);
qint32 ReceberDados(ContextoTransporte &contexto, qint32 terminal, QByteArray &dados,
    qint32 comando, qint32 tamanho, qint32 protocolo);
// Modes 0 and 1: a reply the terminal keeps until EnviarResposta takes it
// (answer RespostaAceita) or leaves it (any other answer); what the monitor
// must store before the terminal may forget it (stored records) goes this
// way. Any other mode does nothing and gives 0.
inline constexpr qint32 RespostaAceita = 6;
inline constexpr qint32 RespostaRecusada = 21;
qint32 ReceberDadosSemResposta(ContextoTransporte &contexto, qint32 terminal, QByteArray &dados,
    qint32 comando, qint32 tamanho, qint32 protocolo);
// Non-zero when the answer went out (modes 0 and 1; 0 in any other mode).
qint32 EnviarResposta(ContextoTransporte &contexto, qint32 terminal, qint32 resposta);
// Non-zero when open: the library's value in modes 0 and 1, 1 in mode 2.
qint32 InicializarComunicacao(ContextoTransporte &contexto, qint32 porta, qint32 velocidade);
// Why the last InicializarComunicacao failed, in the library's words; empty
// when the library does not say.
QString MotivoFalhaComunicacao(ContextoTransporte &contexto);
void FinalizarComunicacao(ContextoTransporte &contexto);
// 1 connected; anything else not connected (mode 2 always 1: that library
// reports links by its events; mode 0 always 0).
qint32 VerificarConexaoZarvo(ContextoTransporte &contexto, qint32 terminal);
// What went over the mode's links as the library counts it (bytes and frames
// each way): in modes 0 and 1 since the library was loaded, in mode 2 since
// the event library's object was made; zeros in any other mode or from a
// library that does not count.
TrafegoZarvo Trafego(ContextoTransporte &contexto);

// The bytes of a payload text: `tamanho` elements, element i the (i+1)-th
// character, filled up to element 131,071. A text shorter than needed is
// raised as ErroZarvo.
ZarvoBytes TextoParaBytes(const QByteArray &texto, qint32 tamanho);

} // namespace modZarvo2K
