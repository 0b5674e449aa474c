/*
 * Exports the serial library's C calls over a single line held in file-level state. Opening
 * replaces the line that was there, the exchange calls reach the frame layer through openLink, and
 * closing destroys the line. The last opening error and the traffic of closed lines are kept
 * outside the line so that they outlive it.
 */
#include "Zarvo2K.h"

#include "ZarvoCalls.h"
#include "ZarvoSerialLink.h"

#include <memory>
#include <string>

namespace {

// The library serves one line at a time, as its callers expect: open once,
// exchange, close. All calls come from the caller's one thread.
std::unique_ptr<zarvo::SerialLink> g_line;
std::string g_error;
// What went over the lines closed since the library was loaded.
TrafegoZarvo g_closedTraffic;

// The counts belong to the line, so they are added to the total before reset destroys it.
void closeLine()
{
    if (g_line)
        g_closedTraffic += g_line->traffic();
    g_line.reset();
}

zarvo::BlockingLink *openLink()
{
    return g_line && g_line->isOpen() ? &g_line->link() : nullptr;
}

int open(int port, int speed, bool modem)
{
    closeLine();
    g_line = std::make_unique<zarvo::SerialLink>();
    if (g_line->open(port, speed, modem) != 0) {
        g_error.clear();
        return 1;
    }
    // The text is taken before closeLine destroys the object that gives it.
    g_error = g_line->lastError();
    closeLine();
    return 0;
}

} // namespace

extern "C" {

int InicializaCom(int porta, int velocidade)
{
    return open(porta, velocidade, false);
}

int InicializaComModem(int porta, int velocidade)
{
    return open(porta, velocidade, true);
}

void FinalizaCom(void)
{
    closeLine();
}

int Envia_Dados(int terminal, char *buffer, int comando, int tamanho, int)
{
    return zarvo::calls::send(openLink(), terminal, buffer, comando, tamanho);
}

int Recebe_Dados(int terminal, char *buffer, int comando, int tamanho, int)
{
    return zarvo::calls::receive(openLink(), terminal, buffer, comando, tamanho, true);
}

int Recebe_Dados_E_Nao_Responde(int terminal, char *buffer, int comando, int tamanho, int)
{
    return zarvo::calls::receive(openLink(), terminal, buffer, comando, tamanho, false);
}

int Envia_Resposta(int resposta)
{
    zarvo::BlockingLink *link = openLink();
    return zarvo::calls::respond(link, link ? link->lastTerminal() : 0, resposta);
}

short Modem_Str(const char *texto)
{
    if (!g_line || texto == nullptr)
        return -1;
    return g_line->modemString(texto);
}

short Le_Modem(void)
{
    return g_line ? g_line->readModem() : static_cast<short>(-1);
}

// The pointer may go stale when the next opening changes g_error, so a caller that needs the text
// longer must copy it.
const char *Zarvo2K_UltimoErro(void)
{
    return g_error.c_str();
}

void Zarvo2K_Trafego(unsigned long long *contadores)
{
    // Works on a copy, so asking twice does not add the open line's counts twice.
    TrafegoZarvo total = g_closedTraffic;
    if (g_line)
        total += g_line->traffic();
    zarvo::calls::traffic(total, contadores);
}
}
