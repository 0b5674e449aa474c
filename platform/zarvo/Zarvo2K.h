#pragma once

// libZarvo2K.so: terminals on a serial line, directly or through a modem.
// The monitor loads the library by name and binds these functions by name,
// so another implementation with the same names and shapes can take its place.
//
// Buffers: Envia_Dados reads `tamanho` bytes of `buffer`; the Recebe_ calls
// write exactly `tamanho` bytes into it on ZARVO_RECEBIDO and leave it alone
// otherwise. The caller owns at least `tamanho` bytes. `protocolo` is accepted
// and not used. Every call returns within its own bounded wait.

#include "ZarvoExport.h"
#include "ZarvoStatus.h"

extern "C" {

// Opens serial port number `porta` (see zarvo::serialPortPath) at `velocidade`
// bit/s. Non-zero when open.
ZARVO_EXPORT int InicializaCom(int porta, int velocidade);
// The same with a Hayes modem on the port: frames pass only once the modem
// reported a connection (Modem_Str, Le_Modem).
ZARVO_EXPORT int InicializaComModem(int porta, int velocidade);
ZARVO_EXPORT void FinalizaCom(void);

ZARVO_EXPORT int Envia_Dados(int terminal, char *buffer, int comando, int tamanho, int protocolo);
ZARVO_EXPORT int Recebe_Dados(int terminal, char *buffer, int comando, int tamanho, int protocolo);
ZARVO_EXPORT int Recebe_Dados_E_Nao_Responde(
    int terminal, char *buffer, int comando, int tamanho, int protocolo);
// One answer byte to the terminal of the last exchange. Non-zero when sent.
ZARVO_EXPORT int Envia_Resposta(int resposta);

// Writes a text and a carriage return to the modem. 0 when the modem answered
// OK (a dial command returns 0 once written; its outcome comes from Le_Modem).
// An empty text sends "AT".
ZARVO_EXPORT short Modem_Str(const char *texto);
// The modem's next numeric result code; -1 while none has come (waits at
// most a few tens of milliseconds).
ZARVO_EXPORT short Le_Modem(void);

// Not among the maker's calls: why the last InicializaCom failed.
ZARVO_EXPORT const char *Zarvo2K_UltimoErro(void);
// Not among the maker's calls: what went over the lines since the library
// was loaded, every opening counted: frames written, bytes written, frames
// read, bytes read (the modem's text and garbage included in the bytes).
ZARVO_EXPORT void Zarvo2K_Trafego(unsigned long long contadores[4]);
}
