/*
 * Offers the TCP link as plain C calls over a single link held in globals, so one port is open at
 * a time per process. InicializaCom replaces that link and FinalizaCom drops it, while the
 * admission list and the traffic totals outlive it. No lock guards these globals, so callers must
 * not overlap.
 */
#include "ZarvoTcp.h"

#include "ZarvoCalls.h"
#include "ZarvoTcpLink.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

std::unique_ptr<zarvo::TcpLink> g_link;
std::string g_error;
std::optional<std::vector<TerminalAdmitido>> g_admission;
// What went over the ports closed since the library was loaded.
TrafegoZarvo g_closedTraffic;

void closeLink()
{
    // The counters go with the link, so they are added to the total before it is destroyed.
    if (g_link)
        g_closedTraffic += g_link->server().traffic();
    g_link.reset();
}

zarvo::BlockingLink *openLink()
{
    return g_link && g_link->isOpen() ? &g_link->link() : nullptr;
}

} // namespace

extern "C" {

int InicializaCom(int porta, int)
{
    // A second opening without a closing starts again on the given port.
    closeLink();
    g_link = std::make_unique<zarvo::TcpLink>();
    // Set before the port opens, so that the first terminal to connect already meets the list.
    if (g_admission)
        g_link->server().setAdmission(*g_admission);
    if (g_link->open(porta, g_error))
        return 1;
    closeLink();
    return 0;
}

void FinalizaCom(void)
{
    closeLink();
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

int Envia_Resposta(int terminal, int resposta)
{
    return zarvo::calls::respond(openLink(), terminal, resposta);
}

int Conectado(int terminal)
{
    // Checked before the cast, which would turn 65537 into terminal 1.
    if (!g_link || terminal < 0 || terminal > 0xFFFF)
        return 0;
    return g_link->isConnected(static_cast<std::uint16_t>(terminal)) ? 1 : 0;
}

int ZarvoTcp_Porta(void)
{
    return g_link ? g_link->port() : 0;
}

const char *ZarvoTcp_UltimoErro(void)
{
    // The pointer is into g_error, so it holds only until a later InicializaCom changes the text.
    return g_error.c_str();
}

void ZarvoTcp_Trafego(unsigned long long *contadores)
{
    // Works on a copy; adding to g_closedTraffic itself would count the open link again on each
    // call.
    TrafegoZarvo total = g_closedTraffic;
    if (g_link)
        total += g_link->server().traffic();
    zarvo::calls::traffic(total, contadores);
}

int ZarvoTcp_DefinirTerminais(const ZarvoTcpTerminal *terminais, int quantidade)
{
    if (quantidade < 0 || (quantidade > 0 && terminais == nullptr))
        return 0;
    std::vector<TerminalAdmitido> lista;
    lista.reserve(static_cast<std::size_t>(quantidade));
    for (int i = 0; i < quantidade; ++i) {
        const ZarvoTcpTerminal &t = terminais[i];
        lista.push_back({ t.numero, t.endereco ? t.endereco : "", t.verificarEndereco != 0 });
    }
    if (g_link)
        g_link->server().setAdmission(lista);
    // Moved last, since the open link needs the list first. A quantity of 0 stores an empty list,
    // which is not the same as never having called this.
    g_admission = std::move(lista);
    return 1;
}
}
