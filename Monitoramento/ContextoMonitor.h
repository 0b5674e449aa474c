#pragma once

#include "EmailAlarme.h"
#include "SessaoOperador.h"
#include "modDataBaseConexao.h"
#include "motor/ContextoMotor.h"
#include "motor/IColecaoZarvos.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class CCifrel;
class EnviadorEmailAlarme;
class GravadorRegistros;
class CSecurityPolicy;
class IConsoleZarvos;
class IIdentificacaoPessoa;
class LogonOperador;
class IRelogioZarvo;
namespace Posteron {
class IEmailControl;
}

namespace platform::database {
class Conexao;
}

// Everything the monitor shares across its parts for one run: made once by
// main and handed to what needs it, so that nothing in the monitor keeps
// program-wide state of its own. The values keep the names of the monitor's
// global modules (modGlobal, modDataBase, the transport's globals), so that a
// reader finds them under those names. Everything here lives on the window
// thread. A test makes a context of its own; two contexts never share state.
// What opening the database needs of the monitor (its connection, connection
// window, database name and texts) is the shared part, modDataBase's
// ProgramaBanco.
//
// Each part of the monitor takes only the role it uses: the links
// ContextoTransporte, a terminal object ContextoTerminal, the polling engine
// ContextoMotor, the operator's security IContextoSeguranca; the console and
// the biometric maintenance take the links and the security as two roles
// (ContextoConsole, ContextoManutencaoBio), which this context hands as
// itself. This one class plays them all, together with what only the start
// and the windows use. It holds no setting or run state in public fields:
// the line's settings (Linha) are read at start-up (the engine reads the
// communication mode again while it serves no terminal), and the run's state
// of the links sits with the objects that change it (Estado, Conhecidos;
// the polling engine keeps its own).
class ContextoMonitor : public ContextoMotor, public modDataBase::ProgramaBanco
{
public:
    // The program's own connection (closed until the start opens it), the
    // system's clock and the terminal libraries found by name.
    ContextoMonitor();
    // The same over a connection someone else owns and keeps open for the
    // context's life (the tools, the tests).
    explicit ContextoMonitor(platform::database::Conexao &conexao);
    ~ContextoMonitor() override;
    ContextoMonitor(const ContextoMonitor &) = delete;
    ContextoMonitor &operator=(const ContextoMonitor &) = delete;

    // modDataBase.Conexao: the one connection of the run. AbrirBanco opens
    // it again in place, so a reference to it stays valid for the run.
    platform::database::Conexao &Conexao() override;
    // A failed opening also goes to the debug file.
    void RegistrarFalhaAbertura(const QString &motivo) override;
    // The engine opens a lost connection again: the program's own does by
    // default; one someone else owns only when that someone allows it.
    bool ReabreConexao() const override { return m_reabreConexao; }
    void DefinirReabreConexao(bool reabre) { m_reabreConexao = reabre; }

    // The security policy and the text cipher of the run, made at their
    // first use.
    CSecurityPolicy &Politica() override;
    const CCifrel &Cifrel() override;
    // The operator logged on, with the station's address.
    SessaoOperador &Sessao() override { return OperadorLogado; }
    // A failure nobody waits for goes to the debug file.
    void GravarFalha(const QString &mensagem) override;
    // The operator checks the logon windows and the main window share.
    LogonOperador &Logon();

    // The clock of every terminal object and maintenance link; the system's
    // until another is set (nullptr puts it back).
    IRelogioZarvo &Relogio() override;
    void DefinirRelogio(std::shared_ptr<IRelogioZarvo> relogio);

    // Where the terminal links come from: the serial library, the TCP
    // library and the blocking class of the event library, loaded by name
    // next to the program at their first use, unless another implementation
    // was put in their place (the simulator's loopback, a library at another
    // path). CriarBlockingInterface raises zarvo::ErroBiblioteca when the
    // library or the class is missing.
    std::shared_ptr<zarvo::BibliotecaZarvo> Serial() override;
    std::shared_ptr<zarvo::BibliotecaZarvo> Tcp() override;
    std::unique_ptr<IBlockingInterface> CriarBlockingInterface() override;
    // The event library's event-driven object (communication mode 2), made
    // by the terminal collection; raises zarvo::ErroBiblioteca as above.
    std::unique_ptr<IZarvo> CriarZarvoInterface() override;
    void DefinirSerial(std::shared_ptr<zarvo::BibliotecaZarvo> biblioteca);
    void DefinirTcp(std::shared_ptr<zarvo::BibliotecaZarvo> biblioteca);
    void DefinirFabricaBlocking(std::function<std::unique_ptr<IBlockingInterface>()> fabrica);
    void DefinirFabricaZarvoInterface(std::function<std::unique_ptr<IZarvo>()> fabrica);

    // The line's settings: the start reads them once from Configuracoes and
    // sets them before anything polls (a tool or a test sets its own).
    const ConfiguracaoLinha &Linha() const override { return m_linha; }
    void DefinirLinha(ConfiguracaoLinha linha) override { m_linha = std::move(linha); }
    // The run's state of the engine's transport and what the engine learnt
    // of each terminal, made with the context.
    EstadoTransporte &Estado() override { return m_estado; }
    TerminaisConhecidos &Conhecidos() override { return m_conhecidos; }

    // The e-mail component the terminal collection creates, initialises and
    // finalises: through the component layer by its ProgID unless another
    // factory was put in its place. Null when it cannot be created.
    std::shared_ptr<Posteron::IEmailControl> CriarEmail() override;
    void DefinirFabricaEmail(std::function<std::shared_ptr<Posteron::IEmailControl>()> fabrica);

    // The terminal collection each main window loads, reporting to the
    // window as its console; none until the program installs one (the
    // window then opens with an empty tree and polls nothing).
    std::function<std::unique_ptr<IColecaoZarvos>(IConsoleZarvos &)> FabricaColecao;
    // What ends the program after the main window's shutdown;
    // modProcesso::EncerrarProcesso when none is installed.
    std::function<void()> Encerramento;

    // The identification every terminal object of the run uses; none until
    // the access decision installs its own (tests install a fake).
    IIdentificacaoPessoa *Identificacao() const override { return m_identificacao.get(); }
    void DefinirIdentificacao(std::shared_ptr<IIdentificacaoPessoa> identificacao);

    // The operator logged on; blank until a logon. Its IPEstacao, the
    // workstation's address written into every audit row, is set once at
    // start-up and kept across logons (empty when it cannot be read).
    SessaoOperador OperadorLogado;

    // The language offset of the run (0 Portuguese, 10000 English, 20000
    // Spanish, 50000 French), set once at start-up together with the text
    // loader's.
    qint32 OffsetIdioma = 0;

    // The main window's caption up to the operator's name: set by the first
    // successful logon or change of operator, kept for the rest of the run.
    QString PrefixoTitulo;

    // The alarm e-mail's account (a setting of the store, read at its first
    // use; a test sets its own) and the sender that carries those mails off
    // the polling thread, made at its first use.
    const EmailAlarme::Conta &ContaEmailAlarme();
    void DefinirContaEmailAlarme(EmailAlarme::Conta conta)
    {
        m_contaEmailAlarme = std::move(conta);
    }
    EnviadorEmailAlarme &EnviadorAlarme();

    // The one writer of the access records and the Eventos rows, made at
    // its first use.
    GravadorRegistros &Gravador() override;
    // The writer is dropped with what it holds in memory, as when the
    // program ends; the next use makes a new one, which reads the
    // station's journals as a new run does.
    void DescartarGravador();

private:
    std::unique_ptr<platform::database::Conexao> m_conexaoPropria;
    platform::database::Conexao *m_conexao;
    bool m_reabreConexao;
    std::unique_ptr<CSecurityPolicy> m_politica;
    std::unique_ptr<CCifrel> m_cifrel;
    std::unique_ptr<LogonOperador> m_logon;
    std::shared_ptr<IRelogioZarvo> m_relogio;
    std::shared_ptr<zarvo::BibliotecaZarvo> m_serial;
    std::shared_ptr<zarvo::BibliotecaZarvo> m_tcp;
    std::function<std::unique_ptr<IBlockingInterface>()> m_fabricaBlocking;
    std::function<std::unique_ptr<IZarvo>()> m_fabricaZarvoInterface;
    std::function<std::shared_ptr<Posteron::IEmailControl>()> m_fabricaEmail;
    std::shared_ptr<IIdentificacaoPessoa> m_identificacao;
    std::optional<EmailAlarme::Conta> m_contaEmailAlarme;
    std::unique_ptr<EnviadorEmailAlarme> m_enviadorAlarme;
    std::unique_ptr<GravadorRegistros> m_gravador;
    ConfiguracaoLinha m_linha;
    EstadoTransporte m_estado;
    TerminaisConhecidos m_conhecidos;
};
