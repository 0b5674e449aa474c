/*
 * Builds the shared objects of a run on demand and hands out the one kept in a member from then
 * on. The Definir functions fill or replace such a member, so what they set before the first use
 * is taken in place of the default. The Criar functions keep nothing: each call asks the installed
 * factory, or the default source when there is none. No first use takes a lock, so these calls
 * have to stay on one thread.
 */
#include "ContextoMonitor.h"

#include "transport/LinhaZarvo.h"

#include "CCifrel.h"
#include "CSecurityPolicy.h"
#include "Conexao.h"
#include "EnviadorEmailAlarme.h"
#include "IEmailControl.h"
#include "LogonOperador.h"
#include "comum/RegistroDebug.h"
#include "decisao/LeituraLimitada.h"
#include "modRegistry.h"
#include "motor/GravadorRegistros.h"
#include "terminal/IPessoaAcesso.h"
#include "transport/RelogioZarvo.h"

#include <Components.h>

// Fields are initialised in the order the class declares them, so m_conexaoPropria must stay
// declared before m_conexao, which takes its pointer from it.
ContextoMonitor::ContextoMonitor()
    : ProgramaBanco(modDataBase::PerfilConexaoMonitor)
    , m_conexaoPropria(std::make_unique<platform::database::Conexao>())
    , m_conexao(m_conexaoPropria.get())
    , m_reabreConexao(true)
    , m_relogio(modRelogioZarvo::RelogioSistema())
{
    // The start's reads as the decision's: a server that stops answering
    // ends the start with its reason instead of holding it.
    LimiteRespostaMs = LeituraLimitada::LimiteComandoMs;
}

// m_conexaoPropria stays null here, so the destructor leaves the caller's connection alone.
// LimiteRespostaMs keeps the value the base class gave it.
ContextoMonitor::ContextoMonitor(platform::database::Conexao &conexao)
    : ProgramaBanco(modDataBase::PerfilConexaoMonitor)
    , m_conexao(&conexao)
    , m_reabreConexao(false)
    , m_relogio(modRelogioZarvo::RelogioSistema())
{ }

ContextoMonitor::~ContextoMonitor()
{
    // The event library's object is released before the libraries it came
    // from.
    m_estado.SoltarObjetoEventos();
}

platform::database::Conexao &ContextoMonitor::Conexao()
{
    return *m_conexao;
}

void ContextoMonitor::RegistrarFalhaAbertura(const QString &motivo)
{
    GravarFalha(QStringLiteral("Cannot open the database: ") + motivo);
}

CSecurityPolicy &ContextoMonitor::Politica()
{
    if (!m_politica)
        m_politica = std::make_unique<CSecurityPolicy>(*this);
    return *m_politica;
}

const CCifrel &ContextoMonitor::Cifrel()
{
    if (!m_cifrel)
        m_cifrel = std::make_unique<CCifrel>(modRegistry::NovoCifrel());
    return *m_cifrel;
}

// The optional tells an account not yet read from one read or set. Once it holds a value LerConta
// is not called again, so a later change in the store is not seen in this run.
const EmailAlarme::Conta &ContextoMonitor::ContaEmailAlarme()
{
    if (!m_contaEmailAlarme)
        m_contaEmailAlarme = EmailAlarme::LerConta();
    return *m_contaEmailAlarme;
}

EnviadorEmailAlarme &ContextoMonitor::EnviadorAlarme()
{
    if (!m_enviadorAlarme)
        m_enviadorAlarme = std::make_unique<EnviadorEmailAlarme>();
    return *m_enviadorAlarme;
}

GravadorRegistros &ContextoMonitor::Gravador()
{
    if (!m_gravador)
        m_gravador = std::make_unique<GravadorRegistros>(*this);
    return *m_gravador;
}

// References obtained earlier from Gravador() dangle after this, so callers must ask again.
// Without a writer it does nothing.
void ContextoMonitor::DescartarGravador()
{
    m_gravador.reset();
}

LogonOperador &ContextoMonitor::Logon()
{
    if (!m_logon)
        m_logon = std::make_unique<LogonOperador>(*this, PerfilLogonMonitor);
    return *m_logon;
}

void ContextoMonitor::GravarFalha(const QString &mensagem)
{
    RegistroDebug::Gravar(mensagem);
}

IRelogioZarvo &ContextoMonitor::Relogio()
{
    return *m_relogio;
}

// Replacing the clock may free the old one, so a reference kept from Relogio() must not outlive
// this call unless someone else holds that clock.
void ContextoMonitor::DefinirRelogio(std::shared_ptr<IRelogioZarvo> relogio)
{
    m_relogio = relogio ? std::move(relogio) : modRelogioZarvo::RelogioSistema();
}

// Only the library opened here is wrapped in a LinhaZarvo; one put in by DefinirSerial is returned
// as it is, with no thread added. Tcp() works the same way.
std::shared_ptr<zarvo::BibliotecaZarvo> ContextoMonitor::Serial()
{
    // The libraries opened by name each get a thread of their own, so that
    // no wait on a terminal holds the window thread.
    if (!m_serial)
        m_serial = std::make_shared<LinhaZarvo>(zarvo::abrirZarvo2K());
    return m_serial;
}

std::shared_ptr<zarvo::BibliotecaZarvo> ContextoMonitor::Tcp()
{
    if (!m_tcp)
        m_tcp = std::make_shared<LinhaZarvo>(zarvo::abrirZarvoTcp());
    return m_tcp;
}

std::unique_ptr<IBlockingInterface> ContextoMonitor::CriarBlockingInterface()
{
    if (m_fabricaBlocking)
        return m_fabricaBlocking();
    return zarvo::criarBlockingInterface();
}

std::unique_ptr<IZarvo> ContextoMonitor::CriarZarvoInterface()
{
    if (m_fabricaZarvoInterface)
        return m_fabricaZarvoInterface();
    return zarvo::criarZarvoInterface();
}

// An empty function brings back the event library's own class at the next call. The blocking and
// e-mail factories follow the same rule.
void ContextoMonitor::DefinirFabricaZarvoInterface(std::function<std::unique_ptr<IZarvo>()> fabrica)
{
    m_fabricaZarvoInterface = std::move(fabrica);
}

std::shared_ptr<Posteron::IEmailControl> ContextoMonitor::CriarEmail()
{
    if (m_fabricaEmail)
        return m_fabricaEmail();
    return platform::Components().create<Posteron::IEmailControl>(
        QString::fromLatin1(Posteron::kProgId));
}

void ContextoMonitor::DefinirFabricaEmail(
    std::function<std::shared_ptr<Posteron::IEmailControl>()> fabrica)
{
    m_fabricaEmail = std::move(fabrica);
}

// A null library makes the next Serial() open the one found by name again. Whoever still holds the
// old pointer keeps that library alive.
void ContextoMonitor::DefinirSerial(std::shared_ptr<zarvo::BibliotecaZarvo> biblioteca)
{
    m_serial = std::move(biblioteca);
}

void ContextoMonitor::DefinirTcp(std::shared_ptr<zarvo::BibliotecaZarvo> biblioteca)
{
    m_tcp = std::move(biblioteca);
}

void ContextoMonitor::DefinirFabricaBlocking(
    std::function<std::unique_ptr<IBlockingInterface>()> fabrica)
{
    m_fabricaBlocking = std::move(fabrica);
}

// Identificacao() hands out a bare pointer, so one taken before this call may dangle once the old
// object is released.
void ContextoMonitor::DefinirIdentificacao(std::shared_ptr<IIdentificacaoPessoa> identificacao)
{
    m_identificacao = std::move(identificacao);
}
