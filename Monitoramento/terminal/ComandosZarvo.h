/*
 * Gives compile-time names to the command codes and payload sizes exchanged with a terminal; it
 * holds no state and runs no code. The codes are quint8, so each fits in one byte, while the sizes
 * are int because the largest need more than 16 bits. A code and its size are tied only by their
 * names, so a block that changes has to be kept in step in both groups. A code without a size
 * constant has no fixed length declared here.
 */
#pragma once

#include <QtGlobal>

// Every command code the monitor exchanges with the terminals, declared once.
// Codes below 200 go to the terminal; 200 and above are replies the monitor
// asks for, except 235, which is sent as a request and read back as a reply of
// the same code. The lengths are the payload sizes in bytes where they are
// fixed.
namespace ComandoZarvo {

// Actuators, beeps, LEDs and links (no payload).
inline constexpr quint8 AcionaRele1 = 1;
inline constexpr quint8 AcionaRele2 = 2;
// The code that switches a relay off is five above the one that switches it on: 1 and 6 for relay
// 1, 2 and 7 for relay 2.
inline constexpr quint8 DesativaRele1 = 6;
inline constexpr quint8 DesativaRele2 = 7;
inline constexpr quint8 BipCurto = 8;
inline constexpr quint8 BipLongo = 9;
inline constexpr quint8 Ping = 10;
// Exit is numbered before entry, and the release for both directions is 16, so none of the three
// can be computed from another.
inline constexpr quint8 LiberaCatracaSaida = 12;
inline constexpr quint8 LiberaCatracaEntrada = 13;
inline constexpr quint8 LigaLedVerde = 14;
inline constexpr quint8 LiberaCatracaAmbos = 16;
inline constexpr quint8 LigaBipInfinito = 17;
inline constexpr quint8 DesligaBipInfinito = 18;
inline constexpr quint8 LiberaCatracaV5 = 25;
inline constexpr quint8 ManterConexao = 26;
inline constexpr quint8 LigaLedVermelho = 27;
inline constexpr quint8 DesligaLedVermelho = 28;

// Blocks sent to the terminal.
inline constexpr quint8 Configuracao = 100;
inline constexpr quint8 RelogioSemSegundos = 101;
inline constexpr quint8 Mensagem = 104;
inline constexpr quint8 MensagensOffline = 106;
inline constexpr quint8 ConfigEntrada = 107;
inline constexpr quint8 SinalizacaoSonora = 108;
inline constexpr quint8 ListaOffline = 110;
inline constexpr quint8 HorariosSirene = 112;
inline constexpr quint8 HorarioVerao = 113;
inline constexpr quint8 ConfiguracaoOnOff = 114;
inline constexpr quint8 HorariosRecolhimento = 116;
// Carries one byte more than RelogioSemSegundos, 6 against 5, so code and size have to be chosen
// together.
inline constexpr quint8 RelogioComSegundos = 117;
inline constexpr quint8 RequisicaoBio = 120;
inline constexpr quint8 UsuarioBioAntigo = 121;
inline constexpr quint8 ListaSemDigital250 = 124;
inline constexpr quint8 Contadores = 125;
inline constexpr quint8 Funcoes = 128;
inline constexpr quint8 ListaSemDigitalEstendida = 129;
inline constexpr quint8 UsuarioBioNovo = 131;
inline constexpr quint8 ConfigZarvo2 = 134;
inline constexpr quint8 ListaOfflineEstendida = 136;
inline constexpr quint8 ListaSemDigital1000 = 137;
inline constexpr quint8 RequisicaoBioNova = 140;
inline constexpr quint8 CriptografiaBarras = 151;
inline constexpr quint8 LumoIncluiUsuario = 172;
inline constexpr quint8 LumoLocalizaPrimeiro = 173;
inline constexpr quint8 LumoLocalizaProximo = 174;
inline constexpr quint8 LumoLocalizaUsuario = 175;
inline constexpr quint8 LumoApagaUsuario = 176;
inline constexpr quint8 LumoConfiguraRede = 179;

// Replies.
inline constexpr quint8 RespostaConfiguracao = 200;
// Adding 100 to a request gives its reply for some pairs (100 and 200, 120 and 220, 125 and 225),
// but this is no rule: 101 is a clock block, and 201 does not answer it.
inline constexpr quint8 RespostaSonda = 201;
inline constexpr quint8 RespostaBilheteOffline = 204;
inline constexpr quint8 RespostaEventoOnline = 207;
inline constexpr quint8 RespostaNivelSensor = 208;
inline constexpr quint8 RespostaEstado = 215;
inline constexpr quint8 RespostaInformacoes = 216;
inline constexpr quint8 RespostaInformacoes500 = 218;
inline constexpr quint8 RespostaBio = 220;
inline constexpr quint8 RespostaUsuarioBioAntigo = 221;
inline constexpr quint8 RespostaListaUsuariosBio = 222;
inline constexpr quint8 RespostaContadores = 225;
inline constexpr quint8 RespostaUsuarioBioNovo = 231;
inline constexpr quint8 TemBilhetesOffline = 235; // request, then its answer
inline constexpr quint8 RespostaBioNova = 240; // 18 bytes; also the Lumo result of 1 byte
// Has the same value as RespostaBioNova, so the two cannot both be case labels of one switch; the
// payload length, 1 byte against 18, tells them apart.
inline constexpr quint8 RespostaLumoResultado = 240;
inline constexpr quint8 RespostaLumoNumUsuarios = 241;
inline constexpr quint8 RespostaLumoTemplate = 242;
inline constexpr quint8 RespostaLumoUsuarioCurto = 244;
inline constexpr quint8 RespostaVersaoFirmware = 250;

// Fixed payload lengths of the blocks.
inline constexpr int TamanhoConfiguracao = 50;
inline constexpr int TamanhoRelogioSemSegundos = 5;
inline constexpr int TamanhoMensagem = 33;
inline constexpr int TamanhoMensagensOffline = 416;
inline constexpr int TamanhoConfigEntrada = 5;
inline constexpr int TamanhoSinalizacaoSonora = 16;
inline constexpr int TamanhoListaOffline = 45000;
// A siren time takes three bytes and unused space is zeros, so the block has room for 300 / 3 =
// 100 times.
inline constexpr int TamanhoHorariosSirene = 300;
inline constexpr int TamanhoHorarioVerao = 10;
inline constexpr int TamanhoConfiguracaoOnOff = 72;
inline constexpr int TamanhoHorariosRecolhimento = 20;
inline constexpr int TamanhoRelogioComSegundos = 6;
inline constexpr int TamanhoRequisicaoBio = 17;
inline constexpr int TamanhoUsuarioBioAntigo = 844;
inline constexpr int TamanhoListaSemDigital250 = 1251;
inline constexpr int TamanhoContadores = 66;
inline constexpr int TamanhoFuncoes = 10;
inline constexpr int TamanhoConfigZarvo2 = 77;
// Overflows even an unsigned 16-bit length (65535 at most); the 45000 of TamanhoListaOffline
// already overflows a signed one (32767).
inline constexpr int TamanhoListaOfflineEstendida = 131072;
// Cannot be scaled from TamanhoListaSemDigital250: four times 1251 is 5004, not 5002.
inline constexpr int TamanhoListaSemDigital1000 = 5002;
inline constexpr int TamanhoCriptografiaBarras = 26;
inline constexpr int TamanhoRespostaConfiguracao = 50;
inline constexpr int TamanhoRespostaBilheteOffline = 16;
inline constexpr int TamanhoRespostaEventoOnline = 22;
inline constexpr int TamanhoRespostaNivelSensor = 3;
inline constexpr int TamanhoRespostaEstado = 1;
inline constexpr int TamanhoRespostaInformacoes = 23;
inline constexpr int TamanhoRespostaInformacoes500 = 27;
inline constexpr int TamanhoRespostaBio = 17;
inline constexpr int TamanhoRespostaBioNova = 18;
inline constexpr int TamanhoRespostaLumoResultado = 1;
inline constexpr int TamanhoTemBilhetesOffline = 2;
inline constexpr int TamanhoRespostaVersaoFirmware = 16;

} // namespace ComandoZarvo
