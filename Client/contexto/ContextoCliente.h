#pragma once

#include "CGerenciadorRepBD.h"
#include "CPortarisDB.h"
#include "CSecurityPolicy.h"
#include "IContextoEstacao.h"
#include "IContextoRep.h"
#include "ObjetosExecucao.h"
#include "SessaoOperador.h"
#include "modConfig.h"
#include "modEventos.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class CCifrel;
class LogonOperador;

// Everything the administration program shares across its parts for one
// run: made once by main and handed to what needs it; a test makes one of
// its own. The values keep the names the program's global modules give them
// (the database object, SessaoOperador, modConfig, TiposEventos, the REP
// manager's link), so that a reader finds them under those names. A part
// takes the role it needs (IContextoCadastro, IContextoRep, IContextoEstacao)
// rather than the whole: only the start, the login and the main window take
// this class.
class ContextoCliente : public IContextoRep, public IContextoEstacao
{
public:
    // The program's own database object, closed until the start opens it.
    ContextoCliente();
    // Over a connection someone else owns and keeps open for the context's
    // life (the tests).
    explicit ContextoCliente(platform::database::Conexao &conexao);
    ~ContextoCliente() override;
    ContextoCliente(const ContextoCliente &) = delete;
    ContextoCliente &operator=(const ContextoCliente &) = delete;

    // The program's one database object and its connection.
    CPortarisDB &BancoDeDados() { return m_banco; }
    platform::database::Conexao &Conexao() override;

    SessaoOperador &Sessao() override { return OperadorSessao; }
    const CCifrel &Cifrel() override;
    // The run's security policy, on the clock set by DefinirRelogio (the
    // system's unless a test gives another), made at its first use.
    CSecurityPolicy &Politica() override;
    void DefinirRelogio(CSecurityPolicy::Relogio relogio);
    void GravarFalha(const QString &mensagem) override;
    // The operator checks of the logon window.
    LogonOperador &Logon();

    // Ends the program at once: the connection is closed and the end hook
    // runs; every step of the start and every window tests Encerrado()
    // after a call that may have ended it.
    void Encerrar();
    bool Encerrado() const { return m_encerrado; }
    // What ends the program; none in a test, which only reads Encerrado().
    std::function<void()> Encerramento;

    // SessaoOperador: the operator logged in, filled once by the login.
    SessaoOperador OperadorSessao;
    // modConfig: the settings loaded at start, which the start and the
    // settings dialog write; the registers read them through Configuracoes.
    modConfig::Configuracao Config;
    const modConfig::Configuracao &Configuracoes() const override { return Config; }
    // modEventos.TiposEventos.
    modEventos::TabelaTiposEventos TiposEventos;
    // The link to the REP manager's database; its IntegracaoRepHabilitada
    // is the run's GerenciadorRepHabilitado.
    CGerenciadorRepBD &GerenciadorRep() override { return m_gerenciadorRep; }
    bool GerenciadorRepHabilitado() const override
    {
        return m_gerenciadorRep.IntegracaoRepHabilitada;
    }

    using MaquinaConectada = ::MaquinaConectada;
    std::optional<MaquinaConectada> &EstacaoRegistrada() override { return m_estacao; }
    std::shared_ptr<NotaEstacao> &NotaDaEstacao() override { return m_notaEstacao; }

    // What the parts keep for the run (the terminal register's last
    // choices, the fingerprint enrolment's logic), each part its own.
    ObjetosExecucao &Objetos() override { return m_objetos; }

private:
    CGerenciadorRepBD m_gerenciadorRep;
    std::optional<MaquinaConectada> m_estacao;
    std::shared_ptr<NotaEstacao> m_notaEstacao;
    ObjetosExecucao m_objetos;
    CPortarisDB m_banco;
    platform::database::Conexao *m_externa = nullptr;
    CSecurityPolicy::Relogio m_relogio;
    std::unique_ptr<CSecurityPolicy> m_politica;
    std::unique_ptr<CCifrel> m_cifrel;
    std::unique_ptr<LogonOperador> m_logon;
    bool m_encerrado = false;
};
