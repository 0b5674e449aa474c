#pragma once

// libZarvoTcp.so: terminals that connect over TCP to the port the monitor
// listens on; each names itself with an identification frame on connecting.
// Loaded by name like libZarvo2K.so; buffer rules are the same.

#include "ZarvoExport.h"
#include "ZarvoStatus.h"

extern "C" {

// Listens on TCP port `porta` (0: any free port, see ZarvoTcp_Porta); the
// speed is not used. Non-zero when listening.
ZARVO_EXPORT int InicializaCom(int porta, int velocidade);
ZARVO_EXPORT void FinalizaCom(void);

ZARVO_EXPORT int Envia_Dados(int terminal, char *buffer, int comando, int tamanho, int protocolo);
ZARVO_EXPORT int Recebe_Dados(int terminal, char *buffer, int comando, int tamanho, int protocolo);
ZARVO_EXPORT int Recebe_Dados_E_Nao_Responde(
    int terminal, char *buffer, int comando, int tamanho, int protocolo);
ZARVO_EXPORT int Envia_Resposta(int terminal, int resposta);
// 1 when the terminal is connected and identified. Takes in waiting
// connections first, without waiting for more.
ZARVO_EXPORT int Conectado(int terminal);

// Not among the maker's calls: the port really listened on, and why the last
// InicializaCom failed.
ZARVO_EXPORT int ZarvoTcp_Porta(void);
ZARVO_EXPORT const char *ZarvoTcp_UltimoErro(void);
// Not among the maker's calls: what went over every connection since the
// library was loaded (as Zarvo2K_Trafego).
ZARVO_EXPORT void ZarvoTcp_Trafego(unsigned long long contadores[4]);

// Not among the maker's calls: a terminal that may identify itself, from its
// address only unless verificarEndereco is 0.
struct ZarvoTcpTerminal
{
    int numero;
    const char *endereco; // IPv4, dotted; null counts as none
    int verificarEndereco;
};
// The terminals that may identify themselves (as IZarvo::DefinirTerminais in
// libZarvoCom.so). The list is copied; it holds for the open port and for
// every later InicializaCom. Until it is called every number is taken from
// any address. A negative quantity or a null list with a positive quantity
// changes nothing and gives 0; otherwise 1.
ZARVO_EXPORT int ZarvoTcp_DefinirTerminais(const ZarvoTcpTerminal *terminais, int quantidade);
}
