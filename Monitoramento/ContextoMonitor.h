#pragma once

#include "EmailAlarme.h"
#include "IColecaoZarvos.h"
#include "IContextoSeguranca.h"
#include "SessaoOperador.h"
#include "modDataBaseConexao.h"
#include "modGlobalTabelas.h"

#include <ZarvoBibliotecas.h>
#include <ZarvoCom.h>

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <array>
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
class ContextoMonitor : public IContextoSeguranca, public modDataBase::ProgramaBanco
{
public:
    // Configuracoes.Comunicacao, read once at start-up: 0 the serial library,
    // 1 the TCP library, 2 the event library; any other value reaches no
    // terminal.
    static constexpr qint32 ComunicacaoSerial = 0;
    static constexpr qint32 ComunicacaoTCP = 1;
    static constexpr qint32 ComunicacaoTCPLib = 2;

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
    IRelogioZarvo &Relogio();
    void DefinirRelogio(std::shared_ptr<IRelogioZarvo> relogio);

    // Where the terminal links come from: the serial library, the TCP
    // library and the blocking class of the event library, loaded by name
    // next to the program at their first use, unless another implementation
    // was put in their place (the simulator's loopback, a library at another
    // path). CriarBlockingInterface raises zarvo::ErroBiblioteca when the
    // library or the class is missing.
    std::shared_ptr<zarvo::BibliotecaZarvo> Serial();
    std::shared_ptr<zarvo::BibliotecaZarvo> Tcp();
    std::unique_ptr<IBlockingInterface> CriarBlockingInterface();
    // The event library's event-driven object (communication mode 2), made
    // by the terminal collection; raises zarvo::ErroBiblioteca as above.
    std::unique_ptr<IZarvo> CriarZarvoInterface();
    void DefinirSerial(std::shared_ptr<zarvo::BibliotecaZarvo> biblioteca);
    void DefinirTcp(std::shared_ptr<zarvo::BibliotecaZarvo> biblioteca);
    void DefinirFabricaBlocking(std::function<std::unique_ptr<IBlockingInterface>()> fabrica);
    void DefinirFabricaZarvoInterface(std::function<std::unique_ptr<IZarvo>()> fabrica);

    // The e-mail component the terminal collection creates, initialises and
    // finalises: through the component layer by its ProgID unless another
    // factory was put in its place. Null when it cannot be created.
    std::shared_ptr<Posteron::IEmailControl> CriarEmail();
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
    IIdentificacaoPessoa *Identificacao() const { return m_identificacao.get(); }
    void DefinirIdentificacao(std::shared_ptr<IIdentificacaoPessoa> identificacao);

    qint32 Comunicacao = ComunicacaoSerial;

    // Written when the transport is opened: the serial port in mode 0, the
    // TCP port in modes 1 and 2; each stays 0 in the other modes.
    quint8 PortaSerial = 0;
    qint32 VelocidadeSerial = 0;
    qint32 PortaTCPIP = 0;

    // The modem of maintenance links: port, initialisation text and tone
    // dialling ("ATDT"; pulse "ATDP" when off).
    quint8 PortaModem = 0;
    QByteArray StringInicializacaoModem;
    bool DiscagemTom = false;

    // The event library's object of mode 2. The polling engine creates it,
    // advises its own event handlers and releases it; the transport only
    // calls it.
    std::unique_ptr<IZarvo> ZarvoTCPLib;

    // An extended offline list (command 136) is on its way to a ZarvoNet3
    // terminal; such lists go out one terminal at a time.
    bool EnviandoListaEstendida = false;
    // When the second packet of that list was accepted; null for none.
    QDateTime DataUltimoPacoteLista;

    // Per terminal number (0 to 255), written by the polling engine from the
    // terminal's answers: the biometric board's model as text (read as a
    // number: 48, 64, 83 and 96 matter; empty until the board answered), and
    // whether the firmware answer named the access line (14, 18 or 19; mode 2
    // only). Terminals of the access line take the extended offline list,
    // command 136.
    std::array<QString, 256> ModelosBioZarvos;
    std::array<bool, 256> ZarvoLinhaAcesso {};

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

    // The tables of modGlobal, loaded once at start: indexed by the event
    // type number 1 to 36 (element 0 is not used), and by
    // Funcoes.COD_FUNCAO, 0 to 9.
    std::array<modGlobal::TipoEvento, modGlobal::kTiposEventos + 1> TiposEventos;
    std::array<modGlobal::DadosFuncao, modGlobal::kFuncoes> Funcoes;
    // The e-mail server the terminal collection hands to the e-mail
    // component.
    QString IPServidorSMTP;
    qint32 PortaServidorSMTP = 0;
    // The account of that server (empty when none is configured). The
    // password is kept as stored and never written to a log.
    QString UserSMTP;
    QString PassSMTP;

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
    GravadorRegistros &Gravador();

    // Set while the polling engine stops (from its stop request until it
    // polls again): an exchange with a terminal is then tried once, so that
    // terminals that do not answer cannot hold the program's end up.
    bool PollingEncerrando = false;

    // Consecutive failed exchanges after which a step gives up: set by the
    // polling engine before every step, 20 for a biometric terminal, else 5.
    quint8 LimiteTimeOuts = 5;

private:
    std::unique_ptr<platform::database::Conexao> m_conexaoPropria;
    platform::database::Conexao *m_conexao;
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
};
