#include "motor/COLZarvo.h"
#include "motor/LinhasRastro.h"

#include "motor/GravadorRegistros.h"

#include "IEmailControl.h"
#include "comum/CConfiguracoesBD.h"
#include "comum/modGlobalTabelas.h"
#include "decisao/LeituraLimitada.h"
#include "motor/CExportaBilhete.h"
#include "motor/ComunsPassos.h"
#include "motor/ContextoMotor.h"
#include "motor/EstadoSeguinte.h"
#include "motor/PassosAcesso.h"
#include "motor/PassosAutorizacao.h"
#include "motor/PassosBiometria.h"
#include "motor/PassosConfiguracao.h"
#include "motor/PassosListas.h"
#include "motor/PassosPorta.h"
#include "motor/PassosSupervisao.h"
#include "motor/PassosTeclado.h"
#include "motor/PassosTemplates.h"
#include "motor/PessoaDaLiberacao.h"
#include "motor/ReaberturaBanco.h"
#include "motor/RepousoLaco.h"
#include "terminal/CEvento.h"
#include "terminal/CZarvo.h"
#include "terminal/EstadoZarvo.h"
#include "terminal/LeiturasCarga.h"
#include "terminal/PassoProtegido.h"
#include "terminal/PortaComunicacao.h"
#include "transport/RelogioZarvo.h"
#include "transport/modAdmissaoTCP.h"
#include "transport/modZarvo2K.h"

#include <modInternacional.h>
#include <shared/modGlobal.h>

#include <QLoggingCategory>

#include <algorithm>
#include <limits>
#include <utility>

Q_LOGGING_CATEGORY(lcMotor, "portaris.mon.polling")

namespace {

constexpr qint32 kTituloMonitor = 1;
constexpr qint32 kPortaNaoAbriu = 2211;
constexpr qint32 kErroLiberacao = 2856;
constexpr qint32 kInicioMonitoramento = 2804;
constexpr qint32 kReiniciandoSerial = 2805;
constexpr qint32 kAtualizandoListas = 2806;
constexpr qint32 kListasAtualizadas = 2807;
constexpr qint32 kFimMonitoramento = 2808;
constexpr qint32 kConexaoBancoInterrompida = 2919;
constexpr qint32 kConexaoBancoReabrindo = 2930;
// How long the polling path waits for the database's session being opened
// again when no card waits for its word; the opening goes on on its own
// thread past it.
constexpr qint64 kEsperaReaberturaSemCartaoMs = 500;
constexpr qint32 kConexaoBancoReaberta = 2931;

// Limits of the loop's supervision.
constexpr qint32 kFalhasSeguidas = 10;
constexpr qint32 kPingsPerdidos = 3;
constexpr qint32 kPingsPerdidosBiometrico = 6;
constexpr qint64 kSegundosEsperaEvento = 90;
constexpr qint64 kReaberturaSerialMs = 120000;
constexpr qint64 kSegundosListaEstendida = 6;
// Pacing: mode 0 pauses after every step, modes 1 and 2 after every third
// pass (from the fourth on).
constexpr int kPausaSerialMs = 2;
constexpr int kPausaPassagemMs = 1;
// A visit that falls while an operator's command talks to a terminal comes
// back this much later.
constexpr int kPausaComandoMs = 10;
constexpr qint32 kPassagensPorPausa = 3;
// A terminal that has stopped answering and was given up (modes 0 and 1)
// is visited once in this time, as mode 2 tries such a terminal's
// configuration; while another terminal is in the middle of an access its
// visit waits, at most until this long after its last.
constexpr qint64 kIntervaloCaladoMs = 15000;
// A communication port that did not open is tried again after 2 s, then
// each time twice as late up to half a minute; its failure is said again
// once a minute while it lasts.
constexpr int kPrimeiraEsperaPortaMs = 2000;
constexpr int kMaiorEsperaPortaMs = 30000;
constexpr qint64 kAvisoSemPortaMs = 60000;
// With no terminal loaded, the register is read again this often.
constexpr int kProcurarZarvosMs = 5000;
constexpr qint64 kAdiamentoCaladoMs = 60000;
constexpr int kPausaSemVisitaMs = 20;
// What the first pass takes from one terminal at most: a terminal that
// keeps reporting must not hold the start.
constexpr int kMaiorLeituraInicial = 256;

QString motivoExcecao()
{
    try {
        throw;
    } catch (const std::exception &e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
        return QStringLiteral("an error of unknown type");
    }
}

// The tag of a step's debug lines: its state's name, or its number for the
// states without one.
QString nomePasso(qint32 estado)
{
    const QString nome = getEnumName(qint16(estado));
    return nome.isEmpty() ? QStringLiteral("Estado %1").arg(estado) : nome;
}

bool repouso(qint32 estado)
{
    return estado == estEsperaCartao || estado == estEnviaConfiguracao
        || estado == estEsperaFecharPortaBlq;
}

} // namespace

bool COLZarvo::VisitaAdiada(qint64 agora, std::optional<qint64> ultimaVisita, bool acessoEmCurso)
{
    if (!ultimaVisita)
        return false;
    const qint64 desde = agora - *ultimaVisita;
    if (desde < kIntervaloCaladoMs)
        return true;
    return acessoEmCurso && desde < kAdiamentoCaladoMs;
}

ErroBancoPasso::ErroBancoPasso(platform::database::ErroBanco erro)
    : std::runtime_error(erro.mensagem.toStdString())
    , m_erro(std::move(erro))
{ }

COLZarvo::COLZarvo(ContextoMotor &contexto, IConsoleZarvos &console)
    : m_contexto(contexto)
    , m_console(std::make_unique<ConsoleComRegistro>(contexto.Gravador(), console))
    , m_autorizacoes([this] { return m_contexto.Relogio().tick(); })
{
    m_timer.setSingleShot(true);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { turno(); });
    m_timerProcura.setSingleShot(true);
    QObject::connect(&m_timerProcura, &QTimer::timeout, [this] { procurarZarvos(); });
    m_timerPorta.setSingleShot(true);
    QObject::connect(&m_timerPorta, &QTimer::timeout, [this] {
        // A pause closed the transport on purpose and opens it as it ends.
        if (!m_encerrado && m_estado != EstadoPolling::PausaLista
            && m_estado != EstadoPolling::PausaTemplates)
            abrirPorta();
    });
    m_passos[EstSinalizacaoSonoraTorniquete] = [this](CZarvo &z) {
        estado111(z);
    };
    m_configuracao = std::make_unique<PassosConfiguracao>(*this);
    m_acesso = std::make_unique<PassosAcesso>(*this);
    m_supervisao = std::make_unique<PassosSupervisao>(*this);
    m_biometria = std::make_unique<PassosBiometria>(*this);
    m_listas = std::make_unique<PassosListas>(*this);
    m_templates = std::make_unique<PassosTemplates>(*this);
    m_porta = std::make_unique<PassosPorta>(*this);
    m_autorizacao = std::make_unique<PassosAutorizacao>(*this);
    m_teclado = std::make_unique<PassosTeclado>(*this);
    m_contexto.EntreTentativas = [this](CZarvo &z, int ms) {
        entreTentativas(z, ms);
    };
    // A housing report while waiting for a card; the waiting step does not
    // look at whether the report changed anything.
    m_acesso->RegistrarStatusTamper = [this](CZarvo &z, qint32 status) {
        (void)m_supervisao->RegistrarStatusTamper(z, static_cast<qint16>(status));
    };

    // The event library's object, which is also the transport's in mode 2.
    try {
        criarBibliotecaEventos();
    } catch (const std::exception &e) {
        if (modo(ContextoTransporte::ComunicacaoTCPLib))
            throw;
        // Modes 0 and 1 never use it.
        qCInfo(lcMotor) << "no event library object:" << e.what();
    }

    CConfiguracoesBD configuracoes;
    if (configuracoes.SetConexao(&m_contexto.Conexao()) && configuracoes.LerConfiguracoes()) {
        if (const auto segundos = configuracoes.GetTempoEsperaAutorizacao())
            m_autorizacoes.SegundosTimeout = *segundos;
    } else {
        qCWarning(lcMotor) << "cannot read the authorization waiting time";
    }

    // The monitor sends no mail through this component; it gets the
    // configured account, never one of its own.
    m_email = m_contexto.CriarEmail();
    if (m_email) {
        (void)m_email->Inicializar();
        (void)m_email->AddSMTPServer(QStringLiteral("Portaris"), m_contexto.IPServidorSMTP,
            m_contexto.PortaServidorSMTP, m_contexto.UserSMTP, m_contexto.PassSMTP,
            Posteron::enmPosteronAUTHMethod_UNKNOWN);
    } else {
        qCWarning(lcMotor) << "the e-mail component cannot be created";
    }
    m_contexto.Gravador().DefinirAoGravarPassagem(
        this, [this](const GravadorRegistros::PassagemDoDiario &p) {
            return passagemDaLiberacao(p.liberacao, p.momento, p.guardada);
        });
    // Every call of the polling path waits for the server no longer than a
    // decision's reads may take: a server that stops answering costs the
    // card at hand a refusal, and the session is opened again.
    m_contexto.Conexao().definirLimiteResposta(LeituraLimitada::LimiteComandoMs);
    if (m_contexto.ReabreConexao())
        m_reabertura = std::make_unique<ReaberturaBanco>(m_contexto.Conexao(), m_contexto.Relogio(),
            [this](bool perdida, const QString &linha) { avisoBanco(perdida, linha); });
    m_contexto.Conexao().definirEsperaReabertura([this] { return esperaReabertura(); });
}

COLZarvo::~COLZarvo()
{
    m_timer.stop();
    m_timerPorta.stop();
    m_timerProcura.stop();
    m_contexto.Conexao().definirEsperaReabertura(nullptr);
    m_reabertura.reset();
    m_contexto.Gravador().RetirarAoGravarPassagem(this);
    m_contexto.EntreTentativas = nullptr;
    if (m_contexto.Estado().ObjetoEventos())
        m_contexto.Estado().ObjetoEventos()->Advise(nullptr);
    m_zarvoAtual = nullptr;
    m_zarvos.clear();
    if (m_email)
        (void)m_email->Finalizar();
}

bool COLZarvo::modo(qint32 comunicacao) const
{
    return m_contexto.Comunicacao() == comunicacao;
}

void COLZarvo::criarBibliotecaEventos()
{
    m_contexto.Estado().DefinirObjetoEventos(m_contexto.CriarZarvoInterface());
    if (m_contexto.Estado().ObjetoEventos())
        m_contexto.Estado().ObjetoEventos()->Advise(this);
    m_zarvosConectados = 0;
}

void COLZarvo::soltarBibliotecaEventos()
{
    if (!m_contexto.Estado().ObjetoEventos())
        return;
    m_contexto.Estado().ObjetoEventos()->Advise(nullptr);
    m_contexto.Estado().SoltarObjetoEventos();
}

// --- the collection ---------------------------------------------------------

void COLZarvo::Add(std::unique_ptr<CZarvo> zarvo, const QString &chave)
{
    if (!chave.isEmpty()) {
        if (m_porChave.count(chave) != 0)
            throw std::invalid_argument("a terminal of that key is already in the collection");
        m_porChave[chave] = zarvo.get();
    }
    m_zarvos.push_back(std::move(zarvo));
    m_chaves.push_back(chave);
    if (m_zarvos.size() == 1)
        setNumZarvoAtual(1);
}

CZarvo &COLZarvo::Item(qint32 posicao) const
{
    if (posicao < 1 || posicao > Count())
        throw std::out_of_range("no terminal at that position of the collection");
    return *m_zarvos[size_t(posicao - 1)];
}

CZarvo &COLZarvo::Item(const QString &chave) const
{
    const auto it = m_porChave.find(chave);
    if (it == m_porChave.end())
        throw std::out_of_range("no terminal of that key in the collection");
    return *it->second;
}

CZarvo *COLZarvo::ZarvoPorNumero(qint32 numero) const
{
    const auto it = m_porChave.find(Chave(numero));
    return it == m_porChave.end() ? nullptr : it->second;
}

qint32 COLZarvo::Count() const
{
    return qint32(m_zarvos.size());
}

void COLZarvo::Remove(qint32 posicao)
{
    if (posicao < 1 || posicao > Count())
        throw std::out_of_range("no terminal at that position of the collection");
    const size_t i = size_t(posicao - 1);
    if (m_pollingRodando || m_emVisita)
        throw std::logic_error("a terminal cannot be removed while polling runs");
    if (!m_chaves[i].isEmpty())
        m_porChave.erase(m_chaves[i]);
    m_zarvos.erase(m_zarvos.begin() + std::ptrdiff_t(i));
    m_chaves.erase(m_chaves.begin() + std::ptrdiff_t(i));
    m_zarvoAtual = nullptr;
    if (!m_zarvos.empty())
        setNumZarvoAtual(1);
}

void COLZarvo::Remove(const QString &chave)
{
    const auto it = std::find(m_chaves.begin(), m_chaves.end(), chave);
    if (chave.isEmpty() || it == m_chaves.end())
        throw std::out_of_range("no terminal of that key in the collection");
    Remove(qint32(it - m_chaves.begin()) + 1);
}

void COLZarvo::setNumZarvoAtual(qint32 posicao)
{
    m_zarvoAtual = &Item(posicao);
    m_numZarvoAtual = posicao;
}

bool COLZarvo::Create()
{
    const std::optional<bool> existem = carregarZarvos();
    if (!existem)
        return false;
    // The passages an earlier run's releases give are stored, exported and
    // listed now that their terminals are here.
    m_contexto.Gravador().CarregarLiberacoes();
    abrirPorta();
    if (m_zarvos.empty() && !m_encerrado)
        procurarDepois();
    return *existem;
}

std::optional<bool> COLZarvo::carregarZarvos()
{
    auto r = m_contexto.Conexao().consultar(
        QStringLiteral("SELECT Numero, ZarvoInativo FROM Zarvos WHERE ZarvoInativo = ? "
                       "ORDER BY Numero"),
        { false });
    if (!r.ok()) {
        m_console->GravarDebug(
            QStringLiteral("(Create) ERRO: cannot read the terminals: ") + r.erro().mensagem);
        if (tratarErroBanco(r.erro()))
            return std::nullopt;
    }
    const bool existem = r.ok() && !r.vazio();
    QList<quint8> numeros;
    for (; existem && !r.eof(); r.proximo()) {
        const qint64 numero = r.inteiro(QStringLiteral("Numero"));
        if (numero < 1 || numero > 255) {
            m_console->GravarDebug(
                QStringLiteral("(Create) ERRO: terminal number %1 is out of 1-255").arg(numero));
            continue;
        }
        if (modGlobal::TerminalDaEstacao(numero, r.booleano(QStringLiteral("ZarvoInativo"))))
            numeros << quint8(numero);
    }
    // Every terminal's load from the same reads, sent together.
    LeiturasCarga lidas(m_contexto.Conexao());
    lidas.antecipar(numeros);
    for (const quint8 numero : numeros) {
        auto zarvo = std::make_unique<CZarvo>(m_contexto);
        const ResultadoZarvo carga = zarvo->Create(numero, &lidas);
        if (!carga.ok) {
            // A terminal whose settings could not be read is not driven on
            // guesses; the next start tries again.
            m_console->GravarDebug(QStringLiteral("(Create) (Zarvo: %1) ERRO: %2 %3")
                                       .arg(int(numero))
                                       .arg(carga.numero)
                                       .arg(carga.descricao));
            continue;
        }
        Add(std::move(zarvo), Chave(qint32(numero)));
    }
    return existem;
}

void COLZarvo::procurarDepois()
{
    // A new database holds no terminal, and a station may have all of its
    // own switched off: those registered later are served without a
    // restart (a monitor that ended would be started again and again by its
    // service, a monitor that waited would serve nothing).
    const QString linha = QStringLiteral("no active terminal of this station is registered: "
                                         "the terminals registered from now on are looked for "
                                         "every %1 s")
                              .arg(kProcurarZarvosMs / 1000);
    qCWarning(lcMotor).noquote() << linha;
    m_console->GravarDebug(linha);
    m_timerProcura.start(kProcurarZarvosMs);
}

void COLZarvo::procurarZarvos()
{
    const bool adiada = m_aberturaPorta.TomarProcura();
    if (m_encerrado || !m_zarvos.empty())
        return;
    if (!adiada)
        ++m_procuras;
    // A library's open waits in the event loop: a look that came due
    // meanwhile would switch the port under it, and the open, returning, would
    // take the old port's failure for the new port's. The look is made once
    // the open returns.
    if (m_aberturaPorta.AdiarProcura())
        return;
    // The settings the operator gave with the terminals (a new database is
    // made serial) come into force with them: the port they name is the one
    // the terminals reach.
    lerComunicacao();
    if (m_encerrado)
        return;
    if (!carregarZarvos() || m_zarvos.empty()) {
        if (!m_encerrado)
            m_timerProcura.start(kProcurarZarvosMs);
        return;
    }
    // The TCP libraries admit only the terminals they were given; a port
    // that is not open reads them as it opens.
    if (!m_semPorta) {
        QString motivo;
        if (!modAdmissaoTCP::DefinirTerminaisAdmitidos(m_contexto, m_contexto.Conexao(), &motivo))
            abrirPorta();
    }
    const QString linha = m_semPorta
        ? QStringLiteral("%1 terminal(s) registered since the start: none is served until the "
                         "communication port opens")
              .arg(Count())
        : QStringLiteral("%1 terminal(s) registered since the start: they are served").arg(Count());
    qCWarning(lcMotor).noquote() << linha;
    m_console->GravarDebug(linha);
    m_console->ZarvosCarregados();
    IniciaPolling();
}

std::optional<COLZarvo::Comunicacao> COLZarvo::ComunicacaoDoRegistro(
    const platform::database::Registros &r)
{
    if (!r.ok() || r.eof())
        return std::nullopt;
    // A NULL mode is the serial library's, as at the start.
    Comunicacao c;
    c.modo = r.nulo(QStringLiteral("Comunicacao"))
        ? ContextoTransporte::ComunicacaoSerial
        : qint32(r.inteiro(QStringLiteral("Comunicacao")));
    const QString coluna = c.modo == ContextoTransporte::ComunicacaoSerial
        ? QStringLiteral("Porta")
        : QStringLiteral("PortaTCP");
    c.porta = r.nulo(coluna) ? 0 : qint32(r.inteiro(coluna));
    return c;
}

void COLZarvo::lerComunicacao()
{
    const platform::database::Registros r = m_contexto.Conexao().consultar(
        QStringLiteral("SELECT Comunicacao, Porta, PortaTCP FROM Configuracoes"));
    if (!r.ok()) {
        // The settings in force stay; the next look tries again.
        m_console->GravarDebug(
            QStringLiteral("ERRO: cannot read the communication settings again: ")
            + r.erro().mensagem);
        (void)tratarErroBanco(r.erro());
        return;
    }
    const std::optional<Comunicacao> lida = ComunicacaoDoRegistro(r);
    if (!lida)
        return;
    const EstadoTransporte::Porta &aberta = m_contexto.Estado().PortaAberta();
    const qint32 emVigor = m_contexto.Comunicacao();
    const Comunicacao atual { emVigor,
        emVigor == ContextoTransporte::ComunicacaoSerial ? qint32(aberta.Serial) : aberta.TCPIP };
    if (*lida == atual)
        return;
    const QString linha = QStringLiteral("the communication settings changed (mode %1, port %2; "
                                         "were mode %3, port %4): the port is opened anew")
                              .arg(lida->modo)
                              .arg(lida->porta)
                              .arg(atual.modo)
                              .arg(atual.porta);
    qCWarning(lcMotor).noquote() << linha;
    m_console->GravarDebug(linha);
    // The old library lets its port go before the new one takes its own.
    m_timerPorta.stop();
    if (!m_semPorta)
        modZarvo2K::FinalizarComunicacao(m_contexto);
    ConfiguracaoLinha nova = m_contexto.Linha();
    nova.Comunicacao = lida->modo;
    m_contexto.DefinirLinha(std::move(nova));
    if (modo(ContextoTransporte::ComunicacaoTCPLib) && !m_contexto.Estado().ObjetoEventos()) {
        try {
            criarBibliotecaEventos();
        } catch (const std::exception &e) {
            qCWarning(lcMotor) << "no event library object:" << e.what();
        }
    }
    // A port of its own: its failure is said at once, whatever the old
    // port's was, and tried again from the shortest wait.
    m_esperaPortaMs = kPrimeiraEsperaPortaMs;
    m_avisoSemPorta = m_contexto.Relogio().tick() - kAvisoSemPortaMs;
    abrirPorta();
}

void COLZarvo::abrirPorta()
{
    // One open at a time, in the order asked: an open asked while another
    // waits on its library is made once that one returns.
    if (!m_aberturaPorta.Pedir())
        return;
    bool outra = false;
    do {
        m_aberturaPorta.Iniciar();
        abrirPortaUmaVez();
        outra = m_aberturaPorta.Terminar();
    } while (outra && !m_encerrado);
    if (outra)
        m_aberturaPorta.Desistir();
    if (m_aberturaPorta.Atual() == AberturaPorta::Estado::ProcuraDevida && !m_encerrado)
        m_timerProcura.start(0);
}

void COLZarvo::abrirPortaUmaVez()
{
    m_timerPorta.stop();
    QString motivo;
    const bool aberta = modGlobal::AbrirPortaComunicacao(m_contexto, &motivo);
    if (aberta) {
        if (m_semPorta) {
            const QString linha = QStringLiteral("The communication port is open: the terminals "
                                                 "are served again");
            qCWarning(lcMotor).noquote() << linha;
            m_console->GravarDebug(linha);
            // The failure's text leaves the status bar.
            m_console->SetaStatus(QString(), true);
        }
        m_semPorta = false;
        m_esperaPortaMs = kPrimeiraEsperaPortaMs;
        return;
    }
    // A port held for a moment (a process still ending, a lost connection
    // of the last run) opens a little later: a monitor that ended here would
    // leave its terminals with none, a monitor that went on without saying
    // so would serve nothing. It says so, once a minute while it lasts, and
    // tries again.
    const qint64 agora = m_contexto.Relogio().tick();
    if (!m_semPorta || agora - m_avisoSemPorta >= kAvisoSemPortaMs) {
        const QString linha
            = QStringLiteral("ERRO: the communication port did not open (%1): no terminal is "
                             "served until it does; it is tried again after %2 s, then less "
                             "often, up to every %3 s")
                  .arg(motivo.isEmpty() ? QStringLiteral("no reason given") : motivo)
                  .arg(kPrimeiraEsperaPortaMs / 1000)
                  .arg(kMaiorEsperaPortaMs / 1000);
        qCWarning(lcMotor).noquote() << linha;
        m_console->GravarDebug(linha);
        m_console->SetaStatus(texto(kPortaNaoAbriu), false);
        m_avisoSemPorta = agora;
    }
    m_semPorta = true;
    m_timerPorta.start(m_esperaPortaMs);
    m_esperaPortaMs = std::min(m_esperaPortaMs * 2, kMaiorEsperaPortaMs);
}

// --- the loop ---------------------------------------------------------------

void COLZarvo::mudarEstado(EstadoPolling estado)
{
    if (m_estado == estado)
        return;
    m_estado = estado;
    m_console->EstadoPollingMudou(estado);
}

void COLZarvo::IniciaPolling()
{
    if (m_pollingRodando || m_encerrado || m_zarvos.empty() || m_estado == EstadoPolling::PausaLista
        || m_estado == EstadoPolling::PausaTemplates)
        return;
    m_paradaPedida = false;
    m_contexto.Estado().DefinirEncerrando(false);
    m_console->GravarDebug(texto(kInicioMonitoramento));
    iniciarPassagens();
}

void COLZarvo::iniciarPassagens()
{
    m_pollingRodando = true;
    m_finalizaPolling = false;
    setNumZarvoAtual(1);
    mudarEstado(EstadoPolling::Rodando);
    m_emVisita = true;
    primeiraPassagem();
    m_emVisita = false;
    comandosAdiados();
    m_contadorPassagens = 0;
    if (m_encerrado)
        return;
    if (m_finalizaPolling)
        fimDoLaco();
    else
        agendar(0);
}

void COLZarvo::primeiraPassagem()
{
    const bool leEventos = !modo(ContextoTransporte::ComunicacaoTCPLib);
    for (const auto &zarvo : m_zarvos) {
        CZarvo &z = *zarvo;
        z.Linha().NumTimeOuts = 0;
        // What the terminals kept from before the start is read: an opening
        // or a turn may be the passage of a release an earlier run sent; a
        // card read recently enough is decided once the terminal waits for
        // cards; the rest is dropped.
        std::vector<std::shared_ptr<CEvento>> cartoes;
        qint32 antigos = 0;
        for (int i = 0; leEventos && i < kMaiorLeituraInicial; ++i) {
            qint32 estado = CZarvo::EstadoSemResposta;
            const bool ok = PassoProtegido::Executar(
                z.Configuracao().Numero, QStringLiteral("IniciaPolling"), [&] {
                    estado = z.VerificaEstado();
                    if (z.Leitura().VeioDaFila)
                        z.RemoverDaFila();
                    lerGuardado(z, estado, cartoes, antigos);
                });
            m_contexto.Relogio().processarEventos();
            if (!ok || estado == CZarvo::EstadoNadaAProcessar || estado == CZarvo::EstadoSemResposta
                || m_encerrado)
                break;
        }
        for (std::shared_ptr<CEvento> &evento : cartoes)
            z.InserirNaFila(std::move(evento));
        if (antigos > 0) {
            const QString linha = LinhasRastro::LeiturasAntigasNoInicio(
                antigos, PrazoLeitura::kEsperaRespostaCartaoMs / 1000);
            GravarDebug(QStringLiteral("IniciaPolling"), z, linha);
            qWarning("Zarvo %d: %s", z.Configuracao().Numero, qPrintable(linha));
        }
        if (m_encerrado)
            return;
        z.Offline().JaRecolheuBilhetesOFF = false;
        z.Linha().InicioPolling = true;
        z.Biometria().Minvalidabio = false;
        z.Linha().ReiniciouZarvo = false;
        m_contexto.Relogio().processarEventos();
    }
}

void COLZarvo::lerGuardado(
    CZarvo &z, qint32 estado, std::vector<std::shared_ptr<CEvento>> &cartoes, qint32 &antigos)
{
    using Tipo = GravadorRegistros::Liberacao::Tipo;
    if (LeituraCartao::CarregaCartao(estado)) {
        // The person waited at the terminal for an answer that never came;
        // long after, a late one would open a door nobody stands at.
        if (z.Leitura().DataHoraEvento.isValid()
            && qAbs(z.Leitura().DataHoraEvento.msecsTo(m_contexto.Relogio().agora()))
                <= PrazoLeitura::kEsperaRespostaCartaoMs)
            cartoes.push_back(z.EventoAtual());
        else
            ++antigos;
        return;
    }
    switch (estado) {
    case kGiroCatraca:
        if (const auto l = m_contexto.Gravador().PassagemDaLiberacao(z.Configuracao().Numero,
                Tipo::Catraca, 0, z.Leitura().DataHoraEvento, z.Leitura().DataHoraTerminal))
            GravarDebug(QStringLiteral("IniciaPolling"), z,
                LinhasRastro::GiroDaPassagem(l->cartao, l->momento));
        return;
    default:
        break;
    }
    if (z.Leitura().SentidoCartao != z.Configuracao().NivelSensorAberto())
        return;
    const quint8 porta
        = z.Configuracao().Porta1Sensor != 0 && estado == z.Configuracao().Porta1Sensor ? 1
        : z.Configuracao().Porta2Sensor != 0 && estado == z.Configuracao().Porta2Sensor ? 2
                                                                                        : 0;
    if (porta == 0)
        return;
    if (const auto l = m_contexto.Gravador().PassagemDaLiberacao(z.Configuracao().Numero,
            Tipo::Porta, porta, z.Leitura().DataHoraEvento, z.Leitura().DataHoraTerminal))
        GravarDebug(QStringLiteral("IniciaPolling"), z,
            LinhasRastro::AberturaDaPassagem(porta, l->cartao, l->momento));
}

void COLZarvo::agendar(int ms)
{
    m_timer.start(ms);
}

void COLZarvo::Visitar()
{
    bool fimDePassagem = false;
    if (const std::optional<int> pausa = visita(fimDePassagem))
        agendar(fimDePassagem ? depoisDaPassagem(*pausa) : *pausa);
}

void COLZarvo::turno()
{
    if (!modo(ContextoTransporte::ComunicacaoTCPLib)) {
        Visitar();
        return;
    }
    for (;;) {
        bool fimDePassagem = false;
        const std::optional<int> pausa = visita(fimDePassagem);
        if (!pausa)
            return;
        if (fimDePassagem || *pausa > 0) {
            agendar(fimDePassagem ? depoisDaPassagem(*pausa) : *pausa);
            return;
        }
    }
}

std::optional<int> COLZarvo::visita(bool &fimDePassagem)
{
    fimDePassagem = false;
    if (m_emVisita || !m_pollingRodando || m_encerrado)
        return std::nullopt;
    m_dormindo = false;
    if (m_emComando) {
        // An operator's command is talking to a terminal: the visit waits.
        return kPausaComandoMs;
    }
    if (m_drenando && drenagemConcluida()) {
        m_console->GravarDebug(QStringLiteral("Stopping: the passages under way are over"));
        EncerraPolling();
    }
    if (m_finalizaPolling) {
        fimDoLaco();
        return std::nullopt;
    }
    m_emVisita = true;
    CZarvo &t = *m_zarvoAtual;
    // While stopping, only a terminal in the middle of a passage, or with
    // reads queued before the stop, goes on.
    const bool visita = (!m_drenando || emCursoNaParada(t)) && !adiarCalado(t);
    int pausa = 0;
    if (visita) {
        // A terminal whose last call went unanswered is about to hold the
        // line for a whole try: an access under way at a terminal that
        // answers is seen through first.
        if (t.Linha().ChamadasSemResposta != 0)
            acessosAntesDoCalado(t);
        if (t.Linha().EstadoAnterior != t.EstadoAtual())
            t.Linha().EstadoAnterior = qint16(t.EstadoAtual());
        m_limiteTimeOuts = t.Configuracao().UsaBiometria ? 20 : 5;
        m_autorizacao->Purgar(t);
        executarPasso(t);
        if (!m_encerrado && modo(ContextoTransporte::ComunicacaoSerial)) {
            m_contexto.Relogio().processarEventos();
            pausa = kPausaSerialMs;
        }
    }
    if (!m_encerrado && visita) {
        const bool ok = PassoProtegido::Executar(
            t.Configuracao().Numero, QStringLiteral("Supervisao"), [&] { supervisionar(t); });
        (void)ok; // logged; the terminal is watched again at its next visit
    }
    // The records the database could not take wait for it here, between two
    // visits, also after a restart; the writer paces its own tries.
    if (!m_encerrado) {
        m_console->Escoar(t);
        ExportarPendentes();
    }
    if (!m_encerrado) {
        fimDePassagem = m_numZarvoAtual >= Count();
        proximoZarvo();
        m_passagemComVisita = m_passagemComVisita || visita;
        if (fimDePassagem && !modo(ContextoTransporte::ComunicacaoSerial)) {
            if (m_contadorPassagens >= kPassagensPorPausa) {
                pausa = kPausaPassagemMs;
                m_contadorPassagens = 0;
            }
            ++m_contadorPassagens;
        }
        if (fimDePassagem) {
            // Every terminal silent and none due: the loop waits instead of
            // turning over nothing.
            if (!m_passagemComVisita)
                pausa = std::max(pausa, kPausaSemVisitaMs);
            m_passagemComVisita = false;
            m_caladoNaPassagem = false;
        }
        pedidoLista();
        pedidoTemplates();
    }
    m_emVisita = false;
    comandosAdiados();
    if (m_encerrado)
        return std::nullopt;
    if (m_finalizaPolling) {
        fimDoLaco();
        return std::nullopt;
    }
    return pausa;
}

int COLZarvo::depoisDaPassagem(int pausa)
{
    // Stopping: the loop keeps looking until the passages are over.
    if (m_drenando)
        return std::min(pausa, kPausaParadaMs);
    if (!modo(ContextoTransporte::ComunicacaoTCPLib))
        return pausa;
    const std::optional<qint64> espera = esperaDeRepouso();
    if (!espera)
        return pausa;
    m_dormindo = true;
    const qint64 ms = std::max<qint64>(pausa, *espera);
    m_despertar = m_contexto.Relogio().tick() + ms;
    return int(ms);
}

std::optional<qint64> COLZarvo::esperaDeRepouso() const
{
    if (!m_comandosAdiados.empty() || m_atualizarLista || m_fazerManutencaoTemplates
        || !m_autorizacoes.Pendentes().empty() || !m_autorizacoes.Liberadas().empty()
        || !m_autorizacoes.Negadas().empty())
        return std::nullopt;
    qint64 proximo = std::numeric_limits<qint64>::max();
    for (const auto &z : m_zarvos) {
        const std::optional<qint64> p
            = RepousoLaco::ProximoTrabalho(*z, PassosTemplates::Participa(*z));
        if (!p)
            return std::nullopt;
        proximo = std::min(proximo, *p);
    }
    return RepousoLaco::Espera(m_contexto.Relogio().tick(), proximo);
}

void COLZarvo::Acordar(const CZarvo *zarvo)
{
    if (!m_dormindo || m_emVisita || !m_pollingRodando || m_encerrado)
        return;
    if (zarvo) {
        const std::optional<qint64> p
            = RepousoLaco::ProximoTrabalho(*zarvo, PassosTemplates::Participa(*zarvo));
        if (p && *p >= m_despertar)
            return;
    }
    m_dormindo = false;
    agendar(0);
}

void COLZarvo::setAtualizarLista(bool valor)
{
    m_atualizarLista = valor;
    if (valor)
        Acordar(nullptr);
}

void COLZarvo::setFazerManutencaoTemplates(bool valor)
{
    m_fazerManutencaoTemplates = valor;
    if (valor)
        Acordar(nullptr);
}

bool COLZarvo::adiarCalado(CZarvo &t)
{
    if (modo(ContextoTransporte::ComunicacaoTCPLib))
        return false;
    const qint64 agora = m_contexto.Relogio().tick();
    // Only a terminal that the loop has given up (sent back to the start of
    // its configuration) is paced. Until then it is visited at every pass,
    // so that the verdicts on its silence (ten failures; a biometric
    // terminal's 15 s without an answer) fall when they are due: a link that
    // drops for twenty seconds is reported, not passed over until it is back.
    if (t.EstadoAtual() != estEnviaConfiguracao || !t.Linha().Calado(agora)) {
        m_visitaCalado.erase(t.Configuracao().Numero);
        return false;
    }
    const auto ultima = m_visitaCalado.find(t.Configuracao().Numero);
    const bool acessoEmCurso
        = std::any_of(m_zarvos.begin(), m_zarvos.end(), [agora](const std::unique_ptr<CZarvo> &z) {
              return !repouso(z->EstadoAtual()) && !z->Linha().Calado(agora);
          });
    if (VisitaAdiada(agora,
            ultima == m_visitaCalado.end() ? std::nullopt : std::optional<qint64>(ultima->second),
            acessoEmCurso))
        return true;
    // One such visit a pass: terminals given up together would otherwise
    // come due together and hold the line one unanswered try after another.
    if (m_caladoNaPassagem)
        return true;
    m_caladoNaPassagem = true;
    m_visitaCalado[t.Configuracao().Numero] = agora;
    return false;
}

bool COLZarvo::visitasForaDaVez() const
{
    return !modo(ContextoTransporte::ComunicacaoTCPLib) && m_emVisita && m_pollingRodando
        && !m_encerrado && !m_finalizaPolling && !m_drenando && !m_contexto.Estado().Encerrando()
        && !m_contexto.Conexao().emTransacao();
}

bool COLZarvo::visitasEntreTentativas(const CZarvo &z) const
{
    return visitasForaDaVez() && m_zarvoNoPasso == &z
        && m_visitaCalado.count(z.Configuracao().Numero) == 0;
}

bool COLZarvo::acessoEmCurso(const CZarvo &t) const
{
    return t.Linha().ChamadasSemResposta == 0 && !repouso(t.EstadoAtual())
        && !t.Linha().Calado(m_contexto.Relogio().tick());
}

std::vector<CZarvo *> COLZarvo::atendidosForaDaVez(const CZarvo &z) const
{
    // Only terminals whose last exchange was answered: one that is not
    // answering either would nest its own tries here, and the wait for a
    // retry would grow without bound. A terminal in the middle of an access
    // first (a card read waits for its answer), then the latest answer first.
    std::vector<CZarvo *> ordem;
    for (const auto &p : m_zarvos) {
        CZarvo *t = p.get();
        if (t != &z && t->Linha().ChamadasSemResposta == 0
            && std::find(m_esperamTentativa.begin(), m_esperamTentativa.end(), t)
                == m_esperamTentativa.end())
            ordem.push_back(t);
    }
    std::stable_sort(ordem.begin(), ordem.end(), [this](const CZarvo *a, const CZarvo *b) {
        const bool acessoA = acessoEmCurso(*a);
        const bool acessoB = acessoEmCurso(*b);
        if (acessoA != acessoB)
            return acessoA;
        return a->Linha().UltimaResposta > b->Linha().UltimaResposta;
    });
    return ordem;
}

void COLZarvo::servirAcessos(
    const std::vector<CZarvo *> &ordem, qint64 limite, const std::function<bool()> &podeVisitar)
{
    IRelogioZarvo &relogio = m_contexto.Relogio();
    // Bounded in visits too, for a clock that stands still.
    for (int rodada = 0; rodada < kRodadasAcessoEntreTentativas && relogio.tick() < limite;
         ++rodada) {
        bool algum = false;
        for (CZarvo *t : ordem) {
            if (!podeVisitar())
                return;
            if (!acessoEmCurso(*t))
                continue;
            visitarEntreTentativas(*t);
            algum = true;
        }
        if (!algum)
            return;
    }
}

void COLZarvo::visitarAtendidos(
    const std::vector<CZarvo *> &ordem, qint64 limite, const std::function<bool()> &podeVisitar)
{
    for (CZarvo *t : ordem) {
        if (!podeVisitar())
            break;
        if (t->Linha().ChamadasSemResposta != 0 || adiarCalado(*t))
            continue;
        visitarEntreTentativas(*t);
        servirAcessos(ordem, limite, podeVisitar);
    }
}

void COLZarvo::acessosAntesDoCalado(CZarvo &z)
{
    if (!visitasForaDaVez())
        return;
    const std::vector<CZarvo *> ordem = atendidosForaDaVez(z);
    const qint32 limiteTimeOuts = m_limiteTimeOuts;
    const qint64 limite = m_contexto.Relogio().tick() + kEsperaAcessoEntreTentativasMs;
    const auto podeVisitar = [this] {
        return visitasForaDaVez();
    };
    if (m_linhaSemResposta) {
        // The line's last exchange was a try nobody answered (the paced
        // visit of a terminal given up, which nests no visit): the
        // terminals that answer are polled before another such try.
        visitarAtendidos(ordem, limite, podeVisitar);
    } else {
        servirAcessos(ordem, limite, podeVisitar);
    }
    m_limiteTimeOuts = limiteTimeOuts;
}

void COLZarvo::entreTentativas(CZarvo &z, int ms)
{
    IRelogioZarvo &relogio = m_contexto.Relogio();
    const qint64 fim = relogio.tick() + ms;
    m_linhaSemResposta = true;
    if (visitasEntreTentativas(z)) {
        const std::vector<CZarvo *> ordem = atendidosForaDaVez(z);
        m_esperamTentativa.push_back(&z);
        const qint32 limiteTimeOuts = m_limiteTimeOuts;
        const qint64 limite = relogio.tick() + kEsperaAcessoEntreTentativasMs;
        const auto podeVisitar = [this, &z] {
            return visitasEntreTentativas(z);
        };
        // A terminal in the middle of an access is seen through before the
        // next one is tried, which may not answer either and hold it.
        visitarAtendidos(ordem, limite, podeVisitar);
        m_limiteTimeOuts = limiteTimeOuts;
        m_esperamTentativa.pop_back();
    }
    if (const qint64 resta = fim - relogio.tick(); resta > 0)
        relogio.aguardar(int(resta));
    else
        relogio.processarEventos();
}

void COLZarvo::visitarEntreTentativas(CZarvo &t)
{
    // As a visit of the loop's own, without moving its turn.
    if (t.Linha().EstadoAnterior != t.EstadoAtual())
        t.Linha().EstadoAnterior = qint16(t.EstadoAtual());
    m_limiteTimeOuts = t.Configuracao().UsaBiometria ? 20 : 5;
    m_autorizacao->Purgar(t);
    executarPasso(t);
    if (m_encerrado)
        return;
    m_contexto.Relogio().processarEventos();
    const bool ok = PassoProtegido::Executar(
        t.Configuracao().Numero, QStringLiteral("Supervisao"), [&] { supervisionar(t); });
    (void)ok; // logged; the terminal is watched again at its next visit
    if (!m_encerrado) {
        m_console->Escoar(t);
        ExportarPendentes();
    }
}

void COLZarvo::executarPasso(CZarvo &t)
{
    anunciadaForaDoAcesso(t);
    const qint32 estado = t.EstadoAtual();
    if (estado != estEsperandoEventoZarvoTCPLib && (estado < 1 || estado > UltimoEstado))
        return;
    const Passo &passo = m_passos[size_t(estado)];
    if (estado != estEsperandoEventoZarvoTCPLib && !passo)
        return;
    // Also while its failure is handled, which may end the program.
    struct NoPasso
    {
        CZarvo *&atual;
        CZarvo *anterior;
        ~NoPasso() { atual = anterior; }
    } noPasso { m_zarvoNoPasso, std::exchange(m_zarvoNoPasso, &t) };
    // A terminal that answers has had its step: the line is polled again.
    struct Respondeu
    {
        const CZarvo &zarvo;
        bool &linhaSemResposta;
        ~Respondeu()
        {
            if (zarvo.Linha().ChamadasSemResposta == 0)
                linhaSemResposta = false;
        }
    } respondeu { t, m_linhaSemResposta };
    // A terminal waiting for cards is served: it hands over reads as they
    // are made. One sent back to its configuration may keep them meanwhile.
    if (estado == estEsperaCartao) {
        m_servidos.insert(t.Configuracao().Numero);
        m_jaServidos.insert(t.Configuracao().Numero);
        m_voltas.erase(t.Configuracao().Numero);
        m_leiturasNaVolta.erase(t.Configuracao().Numero);
    } else if (estado == estEnviaConfiguracao)
        m_servidos.erase(t.Configuracao().Numero);
    try {
        if (estado == estEsperandoEventoZarvoTCPLib) {
            esperandoEvento(t);
        } else {
            passo(t);
            if (t.EstadoAtual() == estEsperandoEventoZarvoTCPLib)
                m_passoQueAguarda[t.Configuracao().Numero] = estado;
        }
    } catch (const ErroBancoPasso &e) {
        // A card read and not answered yet has its word first: the person
        // at the door is not left without one while the terminal is
        // configured again, nor while the connection is.
        const bool cartaoSemResposta = estado >= estPassouCartao && estado <= estValidaAcesso;
        if (cartaoSemResposta)
            m_acesso->RecusarSemDecisao(t, qPrintable(nomePasso(estado)), e.erro());
        else
            GravarDebug(nomePasso(estado), t, QStringLiteral("ERRO: ") + e.erro().mensagem);
        if (!tratarErroBanco(e.erro()) && !cartaoSemResposta)
            t.setEstadoAtual(estEnviaConfigEntrada);
    } catch (...) {
        // Only this terminal starts its entry configuration again; the
        // others go on being polled.
        GravarDebug(nomePasso(estado), t, QStringLiteral("ERRO: ") + motivoExcecao());
        t.setEstadoAtual(estEnviaConfigEntrada);
    }
}

void COLZarvo::esperandoEvento(CZarvo &t)
{
    const qint64 agora = m_contexto.Relogio().tick();
    if (modo(ContextoTransporte::ComunicacaoTCPLib)) {
        if ((agora - t.Linha().TimeOutTCP) / 1000 > kSegundosEsperaEvento)
            t.setEstadoAtual(estEnviaConfiguracao);
        return;
    }
    // Modes 0 and 1 have no library event to wait for: a step that parked
    // its terminal here after naming the state to follow has had its answer.
    if (t.ProximoEstadoTCPOK() != estEsperandoEventoZarvoTCPLib)
        t.setEstadoAtual(t.ProximoEstadoTCPOK());
    else if ((agora - t.Linha().TimeOutLumo) / 1000 > kSegundosEsperaEvento)
        t.setEstadoAtual(estEnviaConfiguracao);
}

void COLZarvo::estado111(CZarvo &t)
{
    EstadoSeguinte::Enviar(t, estLiberaAcesso, [&] { return t.EnviarSinalizacaoSonora(1, 0, 0); });
}

bool COLZarvo::silencioso(const CZarvo &z) const
{
    return z.Linha().NumTimeOuts >= kFalhasSeguidas
        && (!z.Configuracao().UsaBiometria
            || (m_contexto.Relogio().tick() - z.Linha().TimeOutLumo) / 1000 > kSegundosBiometrico);
}

bool COLZarvo::todosSilenciosos() const
{
    return std::all_of(m_zarvos.begin(), m_zarvos.end(),
        [this](const std::unique_ptr<CZarvo> &z) { return silencioso(*z); });
}

void COLZarvo::AdiarColeta(CZarvo &zarvo)
{
    if (zarvo.Offline().ColetaAdiadaEm)
        return;
    zarvo.Offline().ColetaAdiadaEm = m_contexto.Relogio().tick();
    zarvo.Offline().RetomarColetaAposMs = kRetomarColetaMs;
    zarvo.Offline().ColetaPelasLeituras = false;
    const QString linha = QStringLiteral(
        "the records the terminal stored cannot be stored now, another connection holds the "
        "database (%1): the terminal keeps them and its doors are served; they are collected "
        "again in %2 s")
                              .arg(zarvo.ErroColetaOFF().descricao)
                              .arg(kRetomarColetaMs / 1000);
    GravarDebug(QStringLiteral("RecolheBilhetesOFF"), zarvo, linha);
    qCWarning(lcMotor).noquote() << QStringLiteral("terminal %1:").arg(zarvo.Configuracao().Numero)
                                 << linha;
}

void COLZarvo::AdiarColetaPelasLeituras(CZarvo &zarvo)
{
    if (zarvo.Offline().ColetaAdiadaEm)
        return;
    zarvo.Offline().ColetaAdiadaEm = m_contexto.Relogio().tick();
    zarvo.Offline().RetomarColetaAposMs = kRetomarColetaAposLeiturasMs;
    zarvo.Offline().ColetaPelasLeituras = true;
    GravarDebug(QStringLiteral("RecolheBilhetesOFF"), zarvo,
        QStringLiteral("a card read waits for its answer: the collection of the records the "
                       "terminal stored ends here, the terminal keeps the rest and they are "
                       "collected again in %1 s")
            .arg(kRetomarColetaAposLeiturasMs / 1000));
}

void COLZarvo::retomarColeta(CZarvo &t)
{
    // Between passages only: a terminal that waits for a card and holds no
    // read undecided.
    const std::optional<qint64> desde = t.Offline().ColetaAdiadaEm;
    if (!desde || t.EstadoAtual() != estEsperaCartao || LeiturasNaoDecididas(t) > 0
        || m_contexto.Relogio().tick() - *desde < t.Offline().RetomarColetaAposMs)
        return;
    t.Offline().ColetaAdiadaEm.reset();
    t.Offline().JaRecolheuBilhetesOFF = false;
    // One that gave way to a card goes on from the collection: the terminal
    // was configured just before it.
    t.setEstadoAtual(
        t.Offline().ColetaPelasLeituras ? estVerificaSeTemBilhetesOFF : estEnviaConfiguracao);
    t.Offline().ColetaPelasLeituras = false;
}

void COLZarvo::dizerLeiturasDescartadas(CZarvo &t)
{
    const qint32 n = t.TomarLeiturasDescartadas();
    if (n <= 0)
        return;
    // The output too: a station may run with its trace off.
    const QString texto = LinhasRastro::LeiturasNaoDecididasNaCarga(n);
    GravarDebug(QStringLiteral("Supervisao"), t, texto);
    qWarning("Zarvo %d: %s", t.Configuracao().Numero, qPrintable(texto));
}

void COLZarvo::supervisionar(CZarvo &t)
{
    // What a load of its settings since the last visit dropped (the
    // operator's restart).
    dizerLeiturasDescartadas(t);
    retomarColeta(t);
    // A ZarvoNet3 whose turnstile stopped answering: its pending passages
    // are dropped and it is configured again.
    if (t.Modelo().ZarvoNet3 && t.Linha().NumTimeOutsPingTCP > kPingsPerdidos
        && t.EstadoAtual() == estEsperaGiroCatraca) {
        const auto erro
            = modGlobal::LimparBilhetesTemp(m_contexto.Conexao(), 0, t.Configuracao().Numero);
        if (!erro.ok()) {
            GravarDebug(
                QStringLiteral("LimparBilhetesTemp"), t, QStringLiteral("ERRO: ") + erro.mensagem);
            if (tratarErroBanco(erro))
                return;
        }
        t.setEstadoAtual(estEnviaConfiguracao);
    }
    if (silencioso(t)) {
        t.Offline().JaRecolheuBilhetesOFF = false;
        t.setEstadoAtual(estEnviaConfiguracao);
    }
    if (t.Linha().NumTimeOutsPingTCP
        > (t.Configuracao().UsaBiometria ? kPingsPerdidosBiometrico : kPingsPerdidos)) {
        t.Linha().NumTimeOutsPingTCP = 0;
        t.Offline().JaRecolheuBilhetesOFF = false;
        t.setEstadoAtual(estEnviaConfiguracao);
        const ResultadoZarvo carga = t.GetDadosZarvo(t.Configuracao().Numero);
        if (!carga.ok)
            GravarDebug(QStringLiteral("GetDadosZarvo"), t,
                QStringLiteral("ERRO: %1 %2").arg(carga.numero).arg(carga.descricao));
        dizerLeiturasDescartadas(t);
    }
    if (modo(ContextoTransporte::ComunicacaoSerial) && todosSilenciosos()) {
        const qint64 agora = m_contexto.Relogio().tick();
        if (!m_ultimaReaberturaSerial || agora - *m_ultimaReaberturaSerial >= kReaberturaSerialMs) {
            modZarvo2K::FinalizarComunicacao(m_contexto);
            if (!modGlobal::AbrirPortaComunicacao(m_contexto))
                qCWarning(lcMotor) << "the serial port did not open again";
            m_console->GravarDebug(texto(kReiniciandoSerial));
            m_ultimaReaberturaSerial = agora;
        }
    }
    portaoListas(t);
}

void COLZarvo::portaoListas(CZarvo &t)
{
    if (!t.Offline().AguardaEnvioListaOffLineTCPLib
        || (t.EstadoAtual() != estEsperaCartao && t.EstadoAtual() != estEnviaConfiguracao))
        return;
    if (!t.Modelo().ZarvoNet3) {
        t.setEstadoAtual(estEnviaConfiguracaoListaOffLine);
        t.Offline().AguardaEnvioListaOffLineTCPLib = false;
        return;
    }
    // ZarvoNet3 terminals take their lists one at a time; a list whose
    // second packet went out 6 s ago frees the way.
    EstadoTransporte &estado = m_contexto.Estado();
    const QDateTime &ultimoPacote = estado.UltimoPacoteLista();
    if (ultimoPacote.isValid()
        && ultimoPacote.secsTo(m_contexto.Relogio().agora()) >= kSegundosListaEstendida)
        estado.EsquecerListaEstendida();
    if (!m_contexto.Estado().EnviandoListaEstendida()) {
        t.setEstadoAtual(estEnviaConfiguracaoListaOffLine);
        t.Offline().AguardaEnvioListaOffLineTCPLib = false;
        m_contexto.Estado().IniciarListaEstendida();
    }
}

void COLZarvo::proximoZarvo()
{
    if (m_numZarvoAtual < Count()) {
        setNumZarvoAtual(m_numZarvoAtual + 1);
        return;
    }
    setNumZarvoAtual(1);
}

bool COLZarvo::todosOciosos() const
{
    return std::all_of(m_zarvos.begin(), m_zarvos.end(),
        [](const std::unique_ptr<CZarvo> &z) { return repouso(z->EstadoAtual()); });
}

void COLZarvo::pedidoLista()
{
    if (!m_atualizarLista)
        return;
    if (modo(ContextoTransporte::ComunicacaoTCPLib)) {
        for (const auto &z : m_zarvos)
            z->Offline().AguardaEnvioListaOffLineTCPLib = true;
        m_atualizarLista = false;
        m_contexto.Estado().EsquecerListaEstendida();
        return;
    }
    m_todosOciosos = todosOciosos();
    if (m_todosOciosos)
        m_finalizaPolling = true;
}

void COLZarvo::pedidoTemplates()
{
    // A list pause decided in this visit goes first; the template request
    // waits for the visits after it.
    if (!m_fazerManutencaoTemplates || (m_atualizarLista && m_todosOciosos))
        return;
    if (!todosOciosos()) {
        m_fazerManutencaoTemplates = false;
        return;
    }
    modZarvo2K::FinalizarComunicacao(m_contexto);
    if (modo(ContextoTransporte::ComunicacaoTCPLib))
        soltarBibliotecaEventos();
    m_finalizaPolling = true;
}

void COLZarvo::fimDoLaco()
{
    m_timer.stop();
    m_dormindo = false;
    m_pollingRodando = false;
    if (m_estado == EstadoPolling::Parado)
        return; // stopped already (EncerraPolling during a pause)
    if (!m_paradaPedida && m_atualizarLista && m_todosOciosos) {
        m_console->SetaStatus(texto(kAtualizandoListas), false);
        mudarEstado(EstadoPolling::PausaLista);
        m_console->PausaLista(*this);
        return;
    }
    if (!m_paradaPedida && m_fazerManutencaoTemplates) {
        m_fazerManutencaoTemplates = false;
        mudarEstado(EstadoPolling::PausaTemplates);
        m_console->PausaTemplates(*this);
        return;
    }
    // The export lines that wait get one last try; those still refused
    // wait for the next start in the journal of releases.
    m_exportacoesPendentes.Antecipar();
    ExportarPendentes();
    dizerExportacoesPerdidas();
    // No step runs any more: a release decided and not sent yet never goes.
    for (const auto &z : m_zarvos)
        if (const QString identidade
            = m_contexto.Gravador().DesistirDaAnunciada(z->Configuracao().Numero);
            !identidade.isEmpty())
            LiberacaoNaoSaiu(*z, identidade);
    desligarBips();
    mudarEstado(EstadoPolling::Parado);
}

qint32 COLZarvo::LeiturasNaoDecididas(const CZarvo &z)
{
    const auto leitura = LeituraCartao::CarregaCartao;
    qint32 n = qint32(std::count_if(z.Fila().begin(), z.Fila().end(),
        [&](const std::shared_ptr<CEvento> &e) { return e && leitura(e->TipoEvento); }));
    // Decoded for the next visit, which will not come.
    if (z.Linha().RecebeuTicketTCP && leitura(z.Leitura().tipoEntrada))
        ++n;
    return n;
}

void COLZarvo::dizerLeiturasNaoDecididas()
{
    // The terminal gave these reads up when they were taken and never offers
    // them again: without this line a card nobody answered cannot be told
    // from one its terminal never handed over. A station runs with its trace
    // off: the line goes to the monitor's output too, which the service's
    // journal keeps.
    for (const auto &z : m_zarvos)
        if (const qint32 n = LeiturasNaoDecididas(*z); n > 0) {
            const QString texto = LinhasRastro::LeiturasNaoDecididas(n);
            GravarDebug(QStringLiteral("EncerraPolling"), *z, texto);
            qCWarning(lcMotor).noquote() << QStringLiteral("(EncerraPolling) (Zarvo: %1) %2")
                                                .arg(z->Configuracao().Numero)
                                                .arg(texto);
        }
}

void COLZarvo::desligarBips()
{
    for (const auto &z : m_zarvos) {
        const bool ok = PassoProtegido::Executar(z->Configuracao().Numero,
            QStringLiteral("DesligaBipInfinito"), [&] { (void)z->DesligaBipInfinito(); });
        (void)ok; // ending goes on for the other terminals
    }
}

void COLZarvo::RetomarPolling()
{
    if (m_encerrado)
        return;
    if (m_estado == EstadoPolling::PausaLista) {
        m_console->SetaStatus(texto(kListasAtualizadas), true);
        m_atualizarLista = false;
        m_todosOciosos = false;
        reiniciarZarvos();
    } else if (m_estado == EstadoPolling::PausaTemplates) {
        reiniciarZarvos();
        if (modo(ContextoTransporte::ComunicacaoTCPLib))
            criarBibliotecaEventos();
        abrirPorta();
    } else {
        return;
    }
    iniciarPassagens();
}

void COLZarvo::EntreVisitas(std::function<void()> comando)
{
    m_comandosAdiados.push_back(std::move(comando));
    if (m_emVisita)
        return;
    comandosAdiados();
    // The command may have changed any terminal.
    Acordar(nullptr);
}

void COLZarvo::comandosAdiados()
{
    // A command that yields may let another one in: that one waits for its
    // turn here, as a visit does.
    if (m_emComando)
        return;
    m_emComando = true;
    for (size_t i = 0; i < m_comandosAdiados.size() && !m_encerrado; ++i) {
        std::function<void()> comando = std::move(m_comandosAdiados[i]);
        comando();
    }
    m_comandosAdiados.clear();
    m_emComando = false;
}

void COLZarvo::reiniciarZarvos()
{
    for (const auto &z : m_zarvos) {
        Emitir(EventosZarvo::ZarvoNaoRespondeu, *z);
        z->setEstadoAtual(estEnviaConfiguracao);
        z->setProximoEstadoTCPOK(estEnviaConfiguracao);
    }
}

bool COLZarvo::EmCursoNaParada(
    qint32 estado, qint32 proximo, std::optional<quint64> primeiroDaFila, quint64 marcaFila)
{
    if (estado == estEsperandoEventoZarvoTCPLib)
        estado = proximo;
    // From the card's decision to the record of its door or turn.
    if ((estado >= estPassouCartao && estado <= estEsperaAbrirPorta)
        || (estado >= estAguardaConfirmacaoUrna && estado <= estEnviaBipLongoAcessoNegado)
        || estado == estEsperaParaMsgNegadoValidaAcesso
        || estado == estEsperaParaMsgLiberadoValidaAcesso || estado == estEsperaParaMsgNegaAcesso
        || estado == EstadoLigaLedVerdeZarvo2
        || (estado >= estPulsoRele2NegadoSedmara && estado <= estDesligaLedVermelhoNegadoZarvoNet3)
        || estado == EstLedVerdeAntesBipUrna || estado == EstEsperaAposLiberacao
        || estado == EstSinalizacaoSonoraTorniquete)
        return true;
    // Reads that were queued when the stop came are answered; later ones
    // are not taken.
    const bool aguardaCartao = estado == estEnviaConfigEntrada
        || estado == estEnviaMensagemPadraoConfigEntrada || estado == estEsperaCartao;
    return aguardaCartao && primeiroDaFila && *primeiroDaFila <= marcaFila;
}

bool COLZarvo::emCursoNaParada(const CZarvo &z) const
{
    const auto marca = m_marcaFila.find(z.Configuracao().Numero);
    return EmCursoNaParada(z.EstadoAtual(), z.ProximoEstadoTCPOK(),
        z.Fila().empty() ? std::nullopt : std::optional<quint64>(z.Fila().front()->Chegada),
        marca == m_marcaFila.end() ? 0 : marca->second);
}

bool COLZarvo::Drenando() const
{
    return m_drenando;
}

void COLZarvo::EncerraPolling()
{
    // Asked again while the doors are waited for (Ctrl-C twice): at once.
    if (!m_drenando && m_pollingRodando && !m_emVisita && !m_encerrado && iniciarDrenagem())
        return;
    m_drenando = false;
    m_finalizaPolling = true;
    m_paradaPedida = true;
    m_contexto.Estado().DefinirEncerrando(true);
    desligarBips();
    dizerLeiturasNaoDecididas();
    m_console->GravarDebug(texto(kFimMonitoramento));
    if (m_emVisita)
        return; // the visit under way ends the loop
    if (m_pollingRodando) {
        fimDoLaco();
    } else if (m_estado == EstadoPolling::PausaLista || m_estado == EstadoPolling::PausaTemplates) {
        mudarEstado(EstadoPolling::Parado);
    }
}

qint64 COLZarvo::EsperaParadaMs() const
{
    qint64 prazo = 0;
    for (const auto &z : m_zarvos) {
        // Each door or turn is waited for at most its relay time and 2 s.
        const quint8 rele
            = std::max({ z->Configuracao().Porta1TempoRele, z->Configuracao().Porta2TempoRele,
                z->Configuracao().Catraca || z->Configuracao().IsTorniquete
                    ? z->Configuracao().TempoAcionamento()
                    : quint8(0) });
        prazo = std::max(prazo, qint64(rele == 0 ? 5 : rele) * 1000 + kFolgaParadaMs);
    }
    return prazo;
}

bool COLZarvo::iniciarDrenagem()
{
    const qint64 prazo = EsperaParadaMs();
    m_marcaFila.clear();
    for (const auto &z : m_zarvos) {
        if (!z->Fila().empty())
            m_marcaFila[z->Configuracao().Numero] = z->Fila().back()->Chegada;
    }
    const bool emCurso = std::any_of(m_zarvos.begin(), m_zarvos.end(),
        [this](const std::unique_ptr<CZarvo> &z) { return emCursoNaParada(*z); });
    if (!emCurso)
        return false;
    m_drenando = true;
    m_paradaPedida = true;
    m_prazoDrenagem = m_contexto.Relogio().tick() + prazo;
    m_console->GravarDebug(
        QStringLiteral("Stopping: no new cards are taken; the passages under way are waited "
                       "for, at most %1 ms")
            .arg(prazo));
    Acordar(nullptr);
    return true;
}

bool COLZarvo::drenagemConcluida() const
{
    if (m_contexto.Relogio().tick() >= m_prazoDrenagem)
        return true;
    return std::none_of(m_zarvos.begin(), m_zarvos.end(),
        [this](const std::unique_ptr<CZarvo> &z) { return emCursoNaParada(*z); });
}

// --- errors -----------------------------------------------------------------

bool COLZarvo::tratarErroBanco(const platform::database::ErroBanco &erro)
{
    if (erro.tipo != platform::database::TipoErro::ConexaoPerdida)
        return false;
    if (m_reabertura) {
        m_reabertura->Perdida(erro);
        return false;
    }
    conexaoPerdida();
    return true;
}

bool COLZarvo::TratarErroBanco(const platform::database::ErroBanco &erro)
{
    return tratarErroBanco(erro);
}

bool COLZarvo::SemBanco() const
{
    return m_reabertura && m_reabertura->SemBanco();
}

qint64 COLZarvo::esperaReabertura() const
{
    // The cards still waiting for their word, at every terminal: the one
    // being decided and those queued behind it. A card whose time is out
    // needs nothing of the database: it is refused for its time.
    qint64 espera = PrazoCartao::kSemLimite;
    const auto contar = [&](const PrazoCartao &prazo) {
        if (const qint64 r = prazo.restante(); prazo.temPrazo() && r > 0)
            espera = std::min(espera, r);
    };
    for (const auto &z : m_zarvos) {
        if (!repouso(z->EstadoAtual()))
            contar(z->Leitura().Prazo);
        for (const auto &e : z->Fila())
            if (e)
                contar(e->Prazo);
    }
    // No card waiting: no longer than a try that is slow, so that a card
    // read meanwhile is taken soon.
    return espera == PrazoCartao::kSemLimite ? kEsperaReaberturaSemCartaoMs : espera;
}

void COLZarvo::avisoBanco(bool perdida, const QString &linha)
{
    // No window waits on this: the terminals are served meanwhile. The
    // station's operators read the output (the service's journal).
    qCWarning(lcMotor).noquote() << linha;
    m_console->GravarDebug(linha);
    m_console->SetaStatus(
        texto(perdida ? kConexaoBancoReabrindo : kConexaoBancoReaberta), !perdida);
}

void COLZarvo::conexaoPerdida()
{
    if (m_encerrado)
        return;
    m_encerrado = true;
    m_timer.stop();
    m_dormindo = false;
    m_pollingRodando = false;
    guardarPortasAbertas();
    modGlobal::ExibirMensagem(
        texto(kConexaoBancoInterrompida), modGlobal::vbCritical, texto(kTituloMonitor));
    // The terminals' links stay up while the operator reads the message: a
    // door may have opened in that time too.
    guardarPortasAbertas();
    mudarEstado(EstadoPolling::Parado);
    m_console->EncerrarPrograma();
}

void COLZarvo::guardarPortasAbertas()
{
    // A door released here may have opened since its last visit: the door
    // opens as soon as the release arrives, while the engine still beeps and
    // shows the granted message for two seconds before it waits for the
    // door. Its opening is reported once: over the event library the
    // terminal has handed it over already, and either way the next monitor
    // would take it for a forced door. So a door on that road is taken
    // straight to its wait (the beep and the message no longer matter), and
    // each door wait gets one more look, whose record goes to the journal
    // (the database is gone) and is stored by the next start; an opening
    // queued behind deferred cards is read at the look after. A database
    // error in a look ends nothing more: the program is ending.
    for (const auto &z : m_zarvos) {
        if (z->Configuracao().Catraca || z->Configuracao().IsTorniquete
            || z->Configuracao().ColetorUrna)
            continue; // a turn is recorded by its own road
        // The step that found the connection gone has run: on the road only
        // the record touches the database, so it is kept already.
        if (z.get() == m_zarvoNoPasso)
            continue;
        const qint32 estado = z->EstadoAtual() == estEsperandoEventoZarvoTCPLib
            ? z->ProximoEstadoTCPOK()
            : z->EstadoAtual();
        switch (estado) {
        case EstEsperaAposLiberacao:
        case estBipCurtoAcessoLiberadoValidaAcesso:
        case estEsperaParaMsgLiberadoValidaAcesso:
        case EstadoLigaLedVerdeZarvo2:
        case estDefineEstadosValidaAcesso:
            z->setEstadoAtual(estDefineEstadosValidaAcesso);
            executarPasso(*z);
            // That step records the passage of a door without a sensor, or
            // of one that stands open, and may then fail on the lost
            // connection where it was: the look after the message must not
            // record it again.
            if (z->EstadoAtual() == estDefineEstadosValidaAcesso)
                z->setEstadoAtual(estEnviaConfigEntrada);
            break;
        case estEsperaAbrirPorta:
            z->setEstadoAtual(estEsperaAbrirPorta);
            break;
        default:
            break;
        }
    }
    for (int volta = 0; volta < 2; ++volta) {
        for (const auto &z : m_zarvos) {
            if (z->EstadoAtual() == estEsperaAbrirPorta)
                executarPasso(*z);
        }
    }
}

// --- what the steps use -----------------------------------------------------

void COLZarvo::DefinirPasso(qint32 estado, Passo passo)
{
    if (estado < 1 || estado > UltimoEstado)
        throw std::out_of_range("the polling loop has no step for that state");
    m_passos[size_t(estado)] = std::move(passo);
}

COLZarvo::Passo COLZarvo::PassoDe(qint32 estado) const
{
    if (estado < 1 || estado > UltimoEstado)
        return {};
    return m_passos[size_t(estado)];
}

bool COLZarvo::TemPasso(qint32 estado) const
{
    return estado == estEsperandoEventoZarvoTCPLib
        || (estado >= 1 && estado <= UltimoEstado && m_passos[size_t(estado)]);
}

void COLZarvo::EmitirDaLiberacao(
    EventosZarvo evento, CZarvo &zarvo, const DiarioLiberacoes::Liberacao &liberacao)
{
    m_console->EventoDaLiberacao(
        evento, zarvo, modPessoaDaLiberacao::Ler(m_contexto.Conexao(), liberacao));
}

void COLZarvo::GravarDebug(const QString &tag, const CZarvo &zarvo, const QString &texto)
{
    m_console->GravarDebug(
        QStringLiteral("(%1) (Zarvo: %2) %3").arg(tag).arg(zarvo.Configuracao().Numero).arg(texto));
}

void COLZarvo::LiberacaoNaoSaiu(CZarvo &zarvo, const QString &identidade)
{
    const QString aviso = texto(kErroLiberacao);
    const QString qual
        = identidade.isEmpty() ? QString() : LinhasRastro::IdentidadeDaLiberacao(identidade);
    GravarDebug(QStringLiteral("ValidaAcesso"), zarvo, aviso + qual);
    // The station's operators read the service's journal; the trace is off
    // at a station by default.
    qCWarning(lcMotor).noquote() << QStringLiteral("terminal %1:").arg(zarvo.Configuracao().Numero)
                                 << aviso + qual;
    m_console->AdicionaEvento(IConsoleZarvos::AlertaDoMotor, zarvo, aviso);
}

void COLZarvo::anunciadaForaDoAcesso(CZarvo &t)
{
    // From its decision to its release step the access is in states 37,
    // 111 and 38, or waits for the command that leads there.
    const qint32 seguinte = t.EstadoAtual() == estEsperandoEventoZarvoTCPLib
        ? t.ProximoEstadoTCPOK()
        : t.EstadoAtual();
    if (seguinte != estEnviaConfiguracao && seguinte != estEnviaConfigEntrada
        && seguinte != estEsperaCartao)
        return;
    const QString identidade = m_contexto.Gravador().DesistirDaAnunciada(t.Configuracao().Numero);
    if (!identidade.isEmpty())
        LiberacaoNaoSaiu(t, identidade);
}

quint8 COLZarvo::OutroLeitor(quint8 leitor)
{
    switch (leitor) {
    case 1:
        return 2;
    case 2:
        return 1;
    default:
        return 0;
    }
}
