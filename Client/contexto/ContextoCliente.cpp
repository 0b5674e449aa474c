/*
 * Builds the run's shared services on demand and ends the run once. The cipher, the security
 * policy and the logon checks are made at their first request and reused, while database access
 * prefers the connection given to the constructor over the program's own. Encerrar, also reached
 * from the connection window's cancel hook, closes the links before it calls the end hook.
 */
#include "ContextoCliente.h"

#include "CCifrel.h"
#include "LogonOperador.h"
#include "modRegistry.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcContexto, "portaris.cli")

ContextoCliente::ContextoCliente()
{
    // Cancelar in the connection window ends the program at once.
    m_banco.FimPrograma = [this] {
        Encerrar();
    };
}

ContextoCliente::ContextoCliente(platform::database::Conexao &conexao)
    : m_externa(&conexao)
{ }

ContextoCliente::~ContextoCliente()
{
    m_gerenciadorRep.FechaConexao();
}

platform::database::Conexao &ContextoCliente::Conexao()
{
    return m_externa ? *m_externa : m_banco.Conexao();
}

const CCifrel &ContextoCliente::Cifrel()
{
    if (!m_cifrel)
        m_cifrel = std::make_unique<CCifrel>(modRegistry::NovoCifrel());
    return *m_cifrel;
}

CSecurityPolicy &ContextoCliente::Politica()
{
    if (!m_politica)
        m_politica = std::make_unique<CSecurityPolicy>(*this, m_relogio);
    return *m_politica;
}

void ContextoCliente::DefinirRelogio(CSecurityPolicy::Relogio relogio)
{
    m_relogio = std::move(relogio);
    // Both objects are dropped so that their next use builds them anew; references taken earlier
    // dangle from here on.
    m_politica.reset();
    m_logon.reset();
}

void ContextoCliente::GravarFalha(const QString &mensagem)
{
    qCWarning(lcContexto).noquote() << mensagem;
}

LogonOperador &ContextoCliente::Logon()
{
    if (!m_logon)
        m_logon = std::make_unique<LogonOperador>(*this, PerfilLogonCliente);
    return *m_logon;
}

void ContextoCliente::Encerrar()
{
    if (m_encerrado)
        return;
    // Set before anything is closed, so that a nested call from the end hook returns at once.
    m_encerrado = true;
    qCInfo(lcContexto) << "the program ends";
    m_gerenciadorRep.FechaConexao();
    Conexao().fechar();
    if (Encerramento)
        Encerramento();
}
