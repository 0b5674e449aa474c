/*
 * Runs the biometric upkeep of one terminal as a state machine driven by a short timer: counting,
 * listing, fetching, deleting and sending users. A caller sets the terminal, fills a queue where
 * the operation needs one and calls a Start method, which checks the preconditions, sets m_estado
 * and starts the timer. Timer ticks then run one step at a time: a request step sends a packet and
 * moves to a waiting state, and the code the terminal returns decides whether to wait on, repeat,
 * go to the next user or finish. Queues, answer flags and the try counter m_tentativas are shared
 * by the steps, and results leave through signals. Failed or cancelled work ends in encerrar or
 * cancelar, which bring the state back to estOcioso.
 */
#include "manutencao/CZarvoBioManutencao.h"

#include "CSecurityPolicy.h"
#include "InterfaceBioVestrel.h"
#include "comum/modGlobal.h"
#include "comum/modGlobalTemplates.h"
#include "modInternacional.h"
#include "transport/BytesZarvo.h"
#include "transport/CGerenteConexao.h"
#include "transport/CZarvoGerenciador.h"
#include "transport/CZarvos.h"
#include "transport/ContextoTransporte.h"
#include "transport/ErroZarvo.h"
#include "transport/RelogioZarvo.h"

#include "comum/RegistroDebug.h"
#include "terminal/CZarvo.h"

#include <cmath>

namespace {

const QString OrigemBioManutencao = QStringLiteral("CZarvoBioManutencao");
constexpr int IntervaloMs = 10;
// Compared with differences of the clock's tick, so it is kept in the same 64-bit milliseconds.
constexpr qint64 TrintaSegundosMs = 30000;
constexpr quint8 RequisicaoNumUsuarios = 3;
// The board's status of a request it carried out.
constexpr quint8 StatusFeito = 1;

// A request to the board goes out in at most four tries; after a failed try
// the caller's pause runs (after the last one too when it asks for it).
bool enviarEmQuatroTentativas(const std::function<bool()> &tentar,
    const std::function<void()> &aposFalha, bool pausaAposUltima)
{
    // With tries that keep failing, the pause runs four times when pausaAposUltima is true and
    // three times when it is false. A caller that returns to the timer after a failure can do
    // without the last one.
    constexpr int tentativas = 4;
    for (int i = 0; i < tentativas; ++i) {
        if (tentar())
            return true;
        if (i < tentativas - 1 || pausaAposUltima)
            aposFalha();
    }
    return false;
}

// Copies the bytes, so the result does not depend on the lifetime of the array passed in; deBytes
// does the same in the other direction.
ZarvoBytes paraBytes(const QByteArray &a)
{
    return ZarvoBytes(a.begin(), a.end());
}

QByteArray deBytes(const ZarvoBytes &b)
{
    return QByteArray(reinterpret_cast<const char *>(b.data()), qsizetype(b.size()));
}

// One byte per character, as the terminal stores templates.
QByteArray bytesDe(const QString &texto)
{
    // Holds one to one just for characters up to 255, which is what BytesParaTexto produces, so a
    // template that came in as bytes goes out with the same bytes.
    return texto.toLatin1();
}

QString primeiraPalavra(const QString &texto)
{
    // Cuts a display text down to its number: " 12 - NAME" gives "12". Text without a space is
    // returned whole, and blank text gives an empty string.
    return texto.trimmed().section(QLatin1Char(' '), 0, 0);
}

int valorModelo(const QString &modelo)
{
    // The ok flag is needed because toInt returns 0 on failure, which could not be told from a
    // model that reads "0". "48" gives 48; an empty text gives -1.
    bool ok = false;
    const int v = modelo.trimmed().toInt(&ok);
    return ok ? v : -1; // a model not yet seen matches no listed value
}

bool umDe(int valor, std::initializer_list<int> valores)
{
    return std::find(valores.begin(), valores.end(), valor) != valores.end();
}

} // namespace

// A null construtor selects InterfaceBioVestrel, so m_construtor is set in either case and the
// steps use it without a check. The window may be null, and each use of it here tests for that.
CZarvoBioManutencao::CZarvoBioManutencao(ContextoTransporte &contexto, IJanelaManutencaoBio *janela,
    std::unique_ptr<IBiometriaVestrel> construtor, QObject *parent)
    : QObject(parent)
    , m_contexto(contexto)
    , m_janela(janela)
    , m_construtor(construtor ? std::move(construtor) : std::make_unique<InterfaceBioVestrel>())
    , m_conector(std::make_unique<CGerenteConexao>(contexto))
{
    m_timer.setInterval(IntervaloMs);
    connect(&m_timer, &QTimer::timeout, this, &CZarvoBioManutencao::mTimer_Timer);
    // The text that comes with the status is dropped; mConector_StatusChanged decides by terminal
    // number and status alone.
    connect(m_conector.get(), &CGerenteConexao::StatusChanged, this,
        [this](qint32 numero, qint32 status, const QString &) {
            mConector_StatusChanged(numero, status);
        });
}

CZarvoBioManutencao::~CZarvoBioManutencao() = default;

// --- properties and queues ----------------------------------------------------

void CZarvoBioManutencao::setCancelar(bool)
{
    // The argument has no effect: the call itself asks for the cancellation. It is just recorded
    // here, and a later timer step carries it out in cancelar. Clearing the answer flags keeps
    // passoAguardarResposta from handling an answer in the meantime.
    m_cancelar = true;
    m_respostaLista = m_respostaUsuario = m_respostaEnvio = false;
}

void CZarvoBioManutencao::setZarvo(std::shared_ptr<CZarvoGerenciador> zarvo)
{
    // The limit is in seconds and mTimer_Timer multiplies it by 1000, so 200 means 200000 ms
    // without progress. A null pointer leaves the limit as it was and makes CheckZarvo throw.
    m_zarvo = std::move(zarvo);
    if (m_zarvo)
        m_limiteSemProgresso = m_zarvo->MeioComunicacao == 0 ? 200 : 800;
}

void CZarvoBioManutencao::setTimeoutConexaoTCPIP(qint32 segundos)
{
    m_timeoutTcp = segundos;
    m_conector->setTimeoutConexaoTCPIP(segundos);
}

QString CZarvoBioManutencao::NumDoUsuario(qint32 i) const
{
    // The index is 1-based: 1 returns the first entry, at position 0, and the list size returns
    // the last. Without a list every index throws.
    if (!m_lista || i < 1 || i > m_lista->size())
        throw ErroZarvo(ErroZarvo::ForaDoIntervalo, OrigemBioManutencao,
            QStringLiteral("Índice fora do intervalo: %1").arg(i));
    return m_lista->at(i - 1);
}

void CZarvoBioManutencao::AdicionarUsuarioReceber(const QString &texto)
{
    // The queue comes into being with its first user. The difference between an absent and an
    // empty queue matters, because contar refuses the absent one and counts the empty one as 0.
    if (!m_receber)
        m_receber.emplace();
    m_receber->append(primeiraPalavra(texto));
}

void CZarvoBioManutencao::AdicionarUsuarioExcluir(const QString &texto)
{
    if (!m_excluir)
        m_excluir.emplace();
    m_excluir->append(primeiraPalavra(texto));
}

void CZarvoBioManutencao::AdicionarUsuarioEnviar(const QString &master,
    const QString &numeroUsuario, const QString &senha, const QString &template1,
    const QString &template2, const QString &dataHora)
{
    if (!m_enviar)
        m_enviar.emplace();
    // Unlike the fetch and delete queues, the number is stored as given, without being cut to its
    // first word. Leading zeros are taken off later, when passoEnviarUsuario builds the packet.
    CZarvoBioDadosUsuario u;
    u.Master = master;
    u.NumeroUsuario = numeroUsuario;
    u.SenhaUsuario = senha;
    u.Template1 = template1;
    u.Template2 = template2;
    u.DataHoraCadastramento = dataHora;
    m_enviar->push_back(std::move(u));
}

// --- checks and starts --------------------------------------------------------

void CZarvoBioManutencao::CheckZarvo() const
{
    if (!m_zarvo)
        throw ErroZarvo(ErroSemZarvo, OrigemBioManutencao, QStringLiteral("Zarvo não cofigurado"));
}

void CZarvoBioManutencao::CheckConnected() const
{
    if (!IsConnected())
        throw ErroZarvo(ErroNaoConectado, OrigemBioManutencao, QStringLiteral("Não conectado"));
}

void CZarvoBioManutencao::CheckBusy() const
{
    if (IsBusy())
        throw ErroZarvo(
            ErroOcupado, OrigemBioManutencao, QStringLiteral("Processando outra requisição"));
}

void CZarvoBioManutencao::iniciar(EstadoManutencaoBio estado)
{
    // The mark comes first so that the no-progress limit counts from this start and not from the
    // last operation. No step runs inside this call: the first one comes with a timer event, so a
    // Start method can still finish preparing its lists afterwards.
    MarcarOperacao();
    m_estado = estado;
    m_timer.start();
}

void CZarvoBioManutencao::StartAguardarConexao()
{
    // On a link that is already up it returns without starting the timer, so no OnConectado
    // follows from this call.
    CheckZarvo();
    if (IsConnected())
        return;
    m_conectando = false;
    iniciar(estAguardarConexao);
}

void CZarvoBioManutencao::StartReceberNumUsuarios()
{
    CheckZarvo();
    CheckConnected();
    CheckBusy();
    iniciar(estReceberNumUsuarios);
}

void CZarvoBioManutencao::iniciarOperacao(
    EstadoManutencaoBio estado, const std::function<qint32()> &total)
{
    // The total comes as a function so that it is worked out after the checks and before the state
    // changes. If it throws, as contar does for an absent queue, neither m_estado nor the timer
    // has been touched.
    CheckZarvo();
    CheckConnected();
    CheckBusy();
    m_progressoAtual = 0;
    m_progressoTotal = total();
    iniciar(estado);
}

void CZarvoBioManutencao::StartReceberListaUsuarios()
{
    // The progress total is the user count known from before, so it has to be read before the next
    // line sets it to 0. From there m_numUsuarios is built up again from the packets received.
    iniciarOperacao(estIniciarLista, [this] { return m_numUsuarios; });
    m_numUsuarios = 0;
    m_lista.emplace();
}

namespace {

template<typename Fila> qint32 contar(const std::optional<Fila> &fila, const char *nome)
{
    // The exception names the queue that was never created. It leaves through iniciarOperacao to
    // the caller of the Start method.
    if (!fila)
        throw ErroZarvo(CZarvoBioManutencao::ErroFilaVazia, OrigemBioManutencao,
            QStringLiteral("Nenhum usuário na fila (%1)").arg(QLatin1String(nome)));
    return qint32(fila->size());
}

} // namespace

void CZarvoBioManutencao::StartReceberUsuarios()
{
    iniciarOperacao(estSolicitarUsuario, [this] { return contar(m_receber, "mcolReceber"); });
}

void CZarvoBioManutencao::StartReceberTodosUsuarios()
{
    iniciarOperacao(estSolicitarUsuario, [this] {
        // The count runs first because it throws when there is no list, which protects the
        // dereference below. The fetch then uses up a copy in m_receber, while m_lista keeps its
        // numbers.
        const qint32 n = contar(m_lista, "mcolLista");
        m_receber = *m_lista;
        return n;
    });
}

void CZarvoBioManutencao::StartExcluirUsuarios()
{
    iniciarOperacao(estExcluirUsuario, [this] { return contar(m_excluir, "mcolExcluir"); });
}

void CZarvoBioManutencao::StartEnviarUsuarios()
{
    iniciarOperacao(estEnviarUsuario, [this] { return contar(m_enviar, "mcolEnviar"); });
    // The list starts empty because enviadoOuRecusado adds the number of each accepted user to it;
    // numbers from an earlier listing would mix with them.
    m_lista.emplace();
}

void CZarvoBioManutencao::CancelarExcluirLocal()
{
    emit OnCancelado();
    m_lista.reset();
    m_receber.reset();
    m_excluir.reset();
    m_enviar.reset();
    m_falharam.reset();
    m_timer.stop();
    m_cancelar = false;
}

// --- helpers -----------------------------------------------------------------

void CZarvoBioManutencao::MarcarOperacao()
{
    // This is the starting point of the no-progress limit in mTimer_Timer. It is a different clock
    // mark from m_requisicao, which measures the wait for one request.
    m_ultimoProgresso = m_contexto.Relogio().tick();
}

void CZarvoBioManutencao::AvancarProgresso()
{
    // Finished users restart the no-progress limit, so a long queue may take longer in total than
    // the limit as long as users keep completing.
    ++m_progressoAtual;
    MarcarOperacao();
}

void CZarvoBioManutencao::Esperar(int ms)
{
    m_contexto.Relogio().aguardar(ms);
}

void CZarvoBioManutencao::Pausar(int ms)
{
    m_contexto.Relogio().aguardar(ms);
}

bool CZarvoBioManutencao::trintaSegundosDesdeRequisicao() const
{
    // The time runs from m_requisicao, which the request steps set when a packet has gone out.
    // Exactly 30000 ms is still in time.
    return m_contexto.Relogio().tick() - m_requisicao > TrintaSegundosMs;
}

void CZarvoBioManutencao::aindaTrabalhando(int respostasPermitidas, int pausaMs)
{
    // Handles the answer 0, which means no result yet. Giving up takes both conditions: with
    // respostasPermitidas 3, the fourth such answer ends the operation if more than thirty seconds
    // have passed since the request; otherwise the polling goes on for as long as it takes to
    // reach them.
    ++m_tentativas;
    if (m_tentativas > respostasPermitidas && trintaSegundosDesdeRequisicao()) {
        // The object is idle by the time the handlers of OnOperacaoFalhou run. The queues stay in
        // place, since encerrar does not drop them.
        encerrar();
        emit OnOperacaoFalhou();
    }
    Pausar(pausaMs);
}

void CZarvoBioManutencao::listaFalhou(const QString &motivo)
{
    RegistroDebug::Gravar(QStringLiteral("Zarvo %1: biometric user list not read: %2")
                              .arg(m_zarvo->Numero)
                              .arg(motivo));
    // Two signals result from a failed listing: OnOperacaoFalhou here and OnCancelado on the next
    // tick, when cancelar also drops the partly filled list. The flag has to be followed by a new
    // timer start, because encerrar has just stopped the timer.
    encerrar();
    emit OnOperacaoFalhou();
    m_cancelar = true;
    m_timer.start(); // the next step carries the cancellation out
}

QString CZarvoBioManutencao::modeloPlaca() const
{
    // Looked up by terminal number at each use and not kept here. DefinirModeloComunicacao gets it
    // on each step, so the packet form follows what is known at that moment.
    return m_contexto.Conhecidos().ModeloBio(m_zarvo->Numero);
}

bool CZarvoBioManutencao::linhaAcesso() const
{
    return m_contexto.Conhecidos().LinhaAcesso(m_zarvo->Numero);
}

// False means the packet did not go out. The count, list and fetch steps then try again on the
// spot through enviarEmQuatroTentativas, while send and delete leave the next try to a later timer
// step.
bool CZarvoBioManutencao::enviar(QByteArray pacote, const ModeloComunicacao &m)
{
    // The terminal's own request command: 120 before firmware 6, 140 after.
    // The builder names 140 for every model (the polling engine gives a newer
    // board whose model it does not know yet an older model), so it cannot
    // tell the older boards apart.
    ZarvoBytes dados = paraBytes(pacote);
    return m_zarvo->EnviarDados(dados, m.comandoRequisicao, qint32(pacote.size()));
}

// Returns the terminal's code and fills dados with whatever came along. In the count, list, fetch
// and send steps 0 means wait, 1 carries the result and 250 or 254 send the request again; a
// deletion treats 250 and 254 as failed reads instead.
qint32 CZarvoBioManutencao::resposta(quint8 comandoResposta, QByteArray &dados)
{
    ZarvoBytes buffer;
    quint8 comando = comandoResposta;
    const qint32 r = m_zarvo->Bio_Retorno_RequisicaoBuffer(buffer, comando);
    dados = deBytes(buffer);
    return r;
}

void CZarvoBioManutencao::encerrar()
{
    // Ends an operation but keeps queues, lists and counts, so a handler of the signal that
    // follows can still read the result. Clearing all three flags matters because
    // passoAguardarResposta picks its handler by them, and one left over would send the next
    // answer to the wrong handler.
    m_timer.stop();
    m_estado = estOcioso;
    m_tentativas = 0;
    m_respostaLista = m_respostaUsuario = m_respostaEnvio = false;
}

void CZarvoBioManutencao::cancelar()
{
    // The signal goes out before the lists are dropped. The flag is cleared last; left set, it
    // would cancel the next operation on its first step.
    emit OnCancelado();
    m_lista.reset();
    m_receber.reset();
    m_excluir.reset();
    m_enviar.reset();
    m_falharam.reset();
    encerrar();
    m_cancelar = false;
}

// --- the step ----------------------------------------------------------------

void CZarvoBioManutencao::mTimer_Timer()
{
    // A wait inside a step lets the window run its events, the timer's too.
    if (m_noPasso || !m_zarvo)
        return;
    // The guard makes a timer event that arrives during a wait return at once, so two steps never
    // interleave. Saida lowers the flag in its destructor, which covers the early return and
    // exceptions as well as the normal end.
    m_noPasso = true;
    struct Saida
    {
        bool &f;
        ~Saida() { f = false; }
    } saida { m_noPasso };

    // The firmware is read over the link, so the own connection comes first.
    if (m_zarvo->VersaoSuperior == 0 && m_estado != estAguardarConexao) {
        if (!m_zarvo->ReceberVersaoFW())
            RegistroDebug::Gravar(QStringLiteral("Zarvo %1: no firmware answer for the "
                                                 "biometric maintenance")
                                      .arg(m_zarvo->Numero));
        // Keeps the time spent reading the version out of the no-progress limit of the operation
        // that is waiting.
        MarcarOperacao();
        if (m_zarvo->MeioComunicacao != 0)
            m_zarvo->receberConfiguracaoByte49();
        m_contexto.Relogio().processarEventos();
        return;
    }
    const ModeloComunicacao m
        = DefinirModeloComunicacao(m_zarvo->VersaoSuperior, m_zarvo->TipoBiometria, modeloPlaca());

    // An idle object is exempt because nothing refreshes the mark then. The limit is widened to 64
    // bits before the multiplication, and a limit of 800 gives 800000 ms.
    if (m_estado != estOcioso
        && m_contexto.Relogio().tick() - m_ultimoProgresso > qint64(m_limiteSemProgresso) * 1000) {
        emit OnOperacaoFalhou();
        // Stopping the timer is also what lets the test below cancel in estAguardarExclusao, where
        // a cancellation otherwise waits for the answer.
        m_timer.stop();
        m_cancelar = true;
    }
    // The answer to a pending deletion is read before a cancellation; after
    // a time-out nothing is awaited any more, so the cancellation runs now.
    if (m_cancelar && (m_estado != estAguardarExclusao || !m_timer.isActive()))
        cancelar();

    try {
        // After a cancellation in this same tick the state is estOcioso, which falls to the
        // default case, so no step touches the queues just dropped.
        switch (m_estado) {
        case estAguardarConexao:
            if (!m_conectando) {
                // The selection is indexed by terminal number, hence one place more than the
                // highest number. A number outside that range selects nothing.
                std::vector<bool> selecionados(CGerenteConexao::MaiorTerminal + 1, false);
                if (m_zarvo->Numero >= 0 && m_zarvo->Numero <= CGerenteConexao::MaiorTerminal)
                    selecionados[std::size_t(m_zarvo->Numero)] = true;
                auto zarvos = std::make_shared<CZarvos>(m_contexto);
                zarvos->AddZarvo(m_zarvo);
                // The connector gets a collection holding just this terminal. Its verdict comes
                // back through mConector_StatusChanged, which ends the waiting state.
                m_conector->setZarvosCadastrados(zarvos);
                m_conector->setZarvosSelecionados(selecionados);
                m_conectando = true;
                (void)m_conector->Iniciar();
                // An attempt that ended without a verdict may be tried again.
                m_conectando = false;
            }
            break;
        case estReceberNumUsuarios:
            passoReceberNumUsuarios(m);
            break;
        case estEnviarUsuario:
            passoEnviarUsuario(m);
            break;
        case estExcluirUsuario:
            passoExcluirUsuario(m);
            break;
        case estAguardarExclusao:
            passoAguardarExclusao(m);
            break;
        case estIniciarLista:
            // Packets are numbered from 0, and the count is the sum over the packets, so both
            // start over here before the first request.
            m_numeroPacote = 0;
            m_numUsuarios = 0;
            MarcarOperacao();
            m_estado = estSolicitarLista;
            break;
        case estSolicitarLista:
            passoSolicitarLista(m);
            break;
        case estReceberLista:
            passoReceberLista();
            break;
        case estSolicitarUsuario:
            passoSolicitarUsuario(m);
            break;
        case estReceberUsuario:
            passoReceberUsuario(m);
            break;
        case estAguardarResposta:
            passoAguardarResposta(m);
            break;
        default:
            break;
        }
    } catch (const ErroBiometria &e) {
        // A number or template the builder cannot put in a packet, or an
        // answer it cannot read: the operation cannot go on.
        RegistroDebug::Gravar(QStringLiteral("Zarvo %1: biometric maintenance stopped: %2")
                                  .arg(m_zarvo->Numero)
                                  .arg(QString::fromUtf8(e.what())));
        // The listeners get OnOperacaoFalhou and then OnCancelado, and the queues are dropped. A
        // user that cannot be packed for sending does not end up here, because passoEnviarUsuario
        // catches that error itself and goes on with the next one.
        emit OnOperacaoFalhou();
        cancelar();
    }
}

void CZarvoBioManutencao::mConector_StatusChanged(qint32 numero, qint32 status)
{
    // Reports about other terminals are ignored. A status not listed below leaves the state alone,
    // so the wait continues.
    if (!m_zarvo || numero != m_zarvo->Numero)
        return;
    switch (status) {
    case CGerenteConexao::StatusFalha:
    case 5:
    case CGerenteConexao::StatusSemResposta:
        // The state is closed before the signal, so the object is no longer waiting for a
        // connection when the handlers run.
        encerrar();
        emit OnOperacaoFalhou();
        break;
    case CGerenteConexao::StatusConectado:
        encerrar();
        emit OnConectado();
        break;
    default:
        break;
    }
}

// --- count -------------------------------------------------------------------

void CZarvoBioManutencao::passoReceberNumUsuarios(const ModeloComunicacao &m)
{
    if (m_zarvo->MeioComunicacao == 0)
        Esperar(100);
    const bool enviado = enviarEmQuatroTentativas(
        [&] {
            quint8 comando = m.comandoRequisicao;
            return enviar(
                m_construtor->MontarRequisicao(m.modelo, RequisicaoNumUsuarios, comando), m);
        },
        [this] { Pausar(100); }, true);
    // This pause runs whether the request went out or not. Without a success the state stays
    // estReceberNumUsuarios and the next tick repeats the whole step, until the no-progress limit
    // ends it.
    Pausar(1000);
    if (!enviado)
        return;
    Esperar(m_zarvo->VersaoSuperior >= 5 ? 60 : 200);
    ReceberNumeroUsuarios(m);
}

void CZarvoBioManutencao::ReceberNumeroUsuarios(const ModeloComunicacao &m)
{
    // The answer is polled inside this one step, not over several ticks: up to 30 reads with 200
    // ms after each, about 6 seconds. A code other than 0, 1, 250 or 254 leaves the loop after its
    // pause. Since the state is unchanged, the next tick sends the request again.
    m_tentativas = 0;
    qint32 r = 0;
    do {
        QByteArray dados;
        r = resposta(m.comandoResposta, dados);
        if (r == 1) {
            m_numUsuarios = m_construtor->TrataNumeroUsuarios(m.modelo, dados);
            // The operation is closed and announced before the digit check below, so a message box
            // shown there does not hold up the count.
            encerrar();
            emit OnNumeroUsuariosRecebido();
            if (m_zarvo->VersaoSuperior < 5
                && CZarvoGerenciador::verificarTipo16Digitos(m_zarvo->Tipo)) {
                modGlobal::ExibirMensagem(
                    modInternacional::CarregarTexto(3613), modGlobal::vbCritical, QString());
                if (m_janela)
                    m_janela->setBotoesHabilitados(false);
            } else {
                // Decides how user numbers are treated later: NumerosDaLista and
                // TemplatesParaEnvio both read Habilita_16digitos. The branch above leaves the
                // value as it was.
                m_zarvo->Habilita_16digitos = CZarvoGerenciador::verificarHabilita16Digitos(
                    m_zarvo->Numero, m_zarvo->VersaoSuperior, m_zarvo->Byte49, m_zarvo->Tipo);
            }
            return;
        }
        if (r == 250 || r == 254) {
            ++m_tentativas;
            m_estado = estReceberNumUsuarios;
            return;
        }
        Pausar(200);
        ++m_tentativas;
    } while (r == 0 && m_tentativas < 30);
}

// Works apart from the timer: it asks and waits within the call, using the terminal's own request
// functions, and leaves m_estado and m_numUsuarios untouched. When each try fails the waits alone
// add up to 460 ms, four times 100 plus 60.
qint16 CZarvoBioManutencao::receberQuantidadeUsuariosZarvo()
{
    CheckZarvo();
    // The count is read whether the request went out or not; without an
    // answer it is 0.
    (void)enviarEmQuatroTentativas(
        [this] { return m_zarvo->Bio_Requisicao(RequisicaoNumUsuarios, QByteArray()); },
        [this] { Esperar(100); }, true);
    Esperar(60);
    qint32 n = 0;
    return m_zarvo->Bio_Num_Usuarios(n) == 1 ? qint16(n) : qint16(0);
}

// --- send --------------------------------------------------------------------

void CZarvoBioManutencao::passoEnviarUsuario(const ModeloComunicacao &m)
{
    if (!m_enviar || m_enviar->empty()) {
        encerrar();
        emit OnUsuariosEnviados();
        return;
    }
    // This is a reference into the queue, and enviadoOuRecusado erases that entry. So the number
    // is copied to m_usuarioEnviado first, and each path that calls it returns without using u
    // again.
    const CZarvoBioDadosUsuario &u = m_enviar->front();
    m_usuarioEnviado = u.NumeroUsuario;
    const auto templates = TemplatesParaEnvio(u, m);
    if (!templates) {
        // A template that could not be converted is never sent.
        enviadoOuRecusado(false);
        return;
    }
    // Written before the packet is built, so the entry records the attempt and not the board's
    // acceptance. A policy that gives no answer counts as auditing switched off.
    if (m_politica && m_politica->IsAuditing_DigHamster().value_or(false))
        (void)m_politica->AddAuditEntry(
            QStringLiteral("TEMPLATES_BIO"), QStringLiteral("Envio Template:") + u.NumeroUsuario);
    // The zeros are removed for the packet alone; signals and the failure list use the number as
    // it was queued.
    const QString numero = modGlobal::RemoverZerosEsquerda(u.NumeroUsuario);
    quint8 comando = m.comandoRequisicao;
    QByteArray p;
    try {
        // Versions below 5 get the packet with two templates in any case. From 5 on the second
        // template goes out just when QtdeTemplatesBio is 2.
        p = m_zarvo->VersaoSuperior < 5 || CZarvo::QtdeTemplatesBio == 2
            ? m_construtor->MontarInclusao(
                m.modelo, numero, templates->first, templates->second, comando)
            : m_construtor->MontarInclusao1Template(m.modelo, numero, templates->first, comando);
    } catch (const ErroBiometria &e) {
        // A user the board cannot store (no template, a number it cannot
        // hold) is listed as not sent; the others go on.
        RegistroDebug::Gravar(QStringLiteral("Zarvo %1: user %2 not sent: %3")
                                  .arg(m_zarvo->Numero)
                                  .arg(u.NumeroUsuario, QString::fromUtf8(e.what())));
        enviadoOuRecusado(false);
        return;
    }
    // With the state unchanged, the same user is tried again on the next tick.
    if (!enviar(p, m))
        return;
    if (m_zarvo->MeioComunicacao == 0 || modeloPlaca() == QLatin1String("48"))
        Esperar(1300);
    m_respostaEnvio = true;
    m_estado = estAguardarResposta;
    // The first read of the answer is delayed by the kind of terminal: 500 ms without
    // VersaoZarvoAcesso, 5 ms below version 5, 100 ms for ModeloCama and 30 ms for the rest.
    if (!m_zarvo->VersaoZarvoAcesso)
        Esperar(500);
    else if (m_zarvo->VersaoSuperior < 5)
        Esperar(5);
    else if (m.modelo == ModeloCama)
        Esperar(100);
    else
        Esperar(30);
    // Taken after the waits above, so they do not count towards the thirty seconds in
    // aindaTrabalhando. m_tentativas is left alone here, because respostaEnvio counts busy answers
    // across repeated sends of the same user.
    m_requisicao = m_contexto.Relogio().tick();
}

// The current user (the first of the send queue) was accepted or refused.
void CZarvoBioManutencao::enviadoOuRecusado(bool aceito)
{
    // Expects a queue with at least one entry and m_usuarioEnviado already set to the first one.
    // The progress count moves for accepted users alone: with three queued and one refused, the
    // last OnProgresso says 2 of 3.
    if (aceito) {
        m_tentativas = 0;
        AvancarProgresso();
        emit OnProgresso(m_progressoAtual, m_progressoTotal);
        m_enviar->erase(m_enviar->begin());
        emit OnUsuarioEnviado(m_usuarioEnviado);
        if (!m_lista)
            m_lista.emplace();
        m_lista->append(m_usuarioEnviado);
    } else {
        if (!m_falharam)
            m_falharam.emplace();
        m_falharam->append(m_usuarioEnviado);
        m_enviar->erase(m_enviar->begin());
        // A refused user is progress too: the no-progress limit is for a
        // terminal that stopped answering.
        MarcarOperacao();
    }
    m_respostaEnvio = false;
    if (!m_enviar->empty()) {
        m_estado = estEnviarUsuario;
        return;
    }
    // The failures are shown before OnUsuariosEnviados goes out. Resetting the queue makes it
    // absent, so a new StartEnviarUsuarios throws until users are added again.
    ExibirUsuariosFalharam();
    m_enviar.reset();
    encerrar();
    emit OnUsuariosEnviados();
}

void CZarvoBioManutencao::respostaEnvio(const ModeloComunicacao &m)
{
    QByteArray dados;
    const qint32 r = resposta(m.comandoResposta, dados);
    if (!m_enviar || m_enviar->empty()) {
        encerrar();
        return;
    }
    m_usuarioEnviado = m_enviar->front().NumeroUsuario;
    switch (r) {
    case 0:
        aindaTrabalhando(3, 100);
        break;
    case 1:
    case 4:
        enviadoOuRecusado(true);
        break;
    case 2:
    case 22:
        enviadoOuRecusado(false);
        break;
    // A full base ends the whole queue: the users still waiting are dropped without being listed
    // as failed, and OnUsuariosEnviados is not emitted. The ones refused earlier are still shown.
    case 6:
        emit OnBaseCheia();
        m_enviar.reset();
        encerrar();
        ExibirUsuariosFalharam();
        break;
    case 250:
    case 254:
        ++m_tentativas;
        // Set before the test below, because enviadoOuRecusado may finish the queue and go idle;
        // setting it afterwards would bring a finished operation back to the send state.
        m_estado = estEnviarUsuario;
        // If no 0 answers came in between, the eleventh busy answer gives the user up. Answers of
        // 0 raise the same counter through aindaTrabalhando.
        if (m_tentativas > 10) {
            // The next user starts its own count of busy answers.
            m_tentativas = 0;
            enviadoOuRecusado(false);
        }
        break;
    default:
        break;
    }
}

// --- delete ------------------------------------------------------------------

void CZarvoBioManutencao::passoExcluirUsuario(const ModeloComunicacao &m)
{
    // An empty queue is a normal end and is announced like a completed one.
    if (!m_excluir || m_excluir->empty()) {
        m_excluir.reset();
        encerrar();
        emit OnUsuariosExcluidos();
        return;
    }
    if (m_zarvo->MeioComunicacao == 0) {
        Esperar(100);
    } else if (!m_zarvo->VersaoZarvoAcesso) {
        Esperar(100);
        if (valorModelo(modeloPlaca()) == 48)
            Esperar(300);
    }
    const QString numero = m_excluir->front();
    quint8 comando = m.comandoRequisicao;
    const QByteArray p = m_construtor->MontarExclusaoUsuario(m.modelo, numero, comando);
    // The user stays first in the queue and is tried again on the next tick. The fourth failed
    // send skips the user, so one number cannot hold up the rest.
    if (!enviar(p, m)) {
        if (++m_tentativas > 3)
            PularUsuarioExcluir();
        return;
    }
    const QString nome = m_janela ? m_janela->ConsultaNomeUsuario(numero) : QString();
    if (m_janela)
        m_janela->setNomeUsuario(nome);
    // Shown as "12 - NAME", or as the bare number when there is no window or no name. The audit
    // entry below takes the number back out with primeiraPalavra.
    m_usuarioExcluido = nome.isEmpty() ? numero : numero + QStringLiteral(" - ") + nome;
    // Failed sends and failed answers share this counter, so it starts over before the wait for
    // the answer.
    m_tentativas = 0;
    m_estado = estAguardarExclusao;
    if (m_politica && m_politica->IsAuditing_DigHamster().value_or(false))
        (void)m_politica->AddAuditEntry(QStringLiteral("TEMPLATES_BIO"),
            QStringLiteral("DEL Template:") + primeiraPalavra(m_usuarioExcluido));
}

void CZarvoBioManutencao::passoAguardarExclusao(const ModeloComunicacao &m)
{
    // A cancellation asked for during this state waits until the answer has been dealt with,
    // because the board may already be deleting the user.
    if (m_zarvo->MeioComunicacao == 0 || !linhaAcesso())
        Esperar(500);
    else
        Esperar(m_zarvo->VersaoSuperior >= 5 ? 30 : 5);
    QByteArray dados;
    const qint32 r = resposta(m.comandoResposta, dados);
    switch (r) {
    case 1:
    case 5:
        // The user leaves the queue on the board's confirmation, not when the request is sent, so
        // a failed send can repeat the same number.
        m_excluir->removeFirst();
        AvancarProgresso();
        emit OnProgresso(m_progressoAtual, m_progressoTotal);
        m_tentativas = 0;
        emit OnUsuarioExcluido(m_usuarioExcluido);
        if (!m_excluir->isEmpty()) {
            m_estado = estExcluirUsuario;
        } else {
            m_excluir.reset();
            encerrar();
            emit OnUsuariosExcluidos();
        }
        break;
    // A 0 does not raise m_tentativas, so a board that keeps giving it is stopped by the
    // no-progress limit alone.
    case 0:
        Esperar(m_zarvo->VersaoSuperior >= 5 ? 10 : 100);
        break;
    case 2:
    case 250:
    case 254:
        // The first two of these answers are let pass and the answer is read again without a new
        // request; the third one skips the user.
        if (m_tentativas >= 2)
            PularUsuarioExcluir();
        else
            ++m_tentativas;
        break;
    default:
        PularUsuarioExcluir();
        break;
    }
}

void CZarvoBioManutencao::PularUsuarioExcluir()
{
    // Needs a queue with at least one user. A skipped user counts in the progress, so the bar
    // still reaches its total, but no OnUsuarioExcluido is emitted for it.
    m_excluir->removeFirst();
    m_tentativas = 0;
    AvancarProgresso();
    emit OnProgresso(m_progressoAtual, m_progressoTotal);
    if (!m_excluir->isEmpty()) {
        m_estado = estExcluirUsuario;
        return;
    }
    m_excluir.reset();
    encerrar();
    emit OnUsuariosExcluidos();
}

// --- list ----------------------------------------------------------------------

void CZarvoBioManutencao::passoSolicitarLista(const ModeloComunicacao &m)
{
    if (m_zarvo->MeioComunicacao == 0)
        Esperar(250);
    // No pause follows the last failed try, since the next tick comes back to this state and asks
    // for the same packet again.
    const bool enviado = enviarEmQuatroTentativas(
        [&] {
            quint8 comando = m.comandoRequisicao;
            return enviar(
                m_construtor->MontarSolicitarListaUsuarios(m.modelo, m_numeroPacote, comando), m);
        },
        [this] { Esperar(220); }, false);
    if (!enviado)
        return;
    m_respostaLista = true;
    m_estado = estAguardarResposta;
    // Here the mark is taken before the wait, so the 240 ms count towards the thirty seconds.
    m_requisicao = m_contexto.Relogio().tick();
    Esperar(240);
}

void CZarvoBioManutencao::passoReceberLista()
{
    QByteArray pacote;
    // The size was filled in by respostaLista from the board's answer, so this step depends on
    // that one having run. A failed read stays in this state, waiting 200 ms the first time and a
    // full second after that.
    if (!m_zarvo->Bio_Recebe_Lista(m_tamanhoPacote, pacote) || pacote.isEmpty()) {
        ++m_tentativas;
        Esperar(m_tentativas == 1 ? 200 : 1000);
        return;
    }
    const QStringList numeros = NumerosDaLista(pacote);
    if (!m_lista)
        m_lista.emplace();
    for (const QString &n : numeros) {
        m_lista->append(n);
        AvancarProgresso();
        emit OnProgresso(m_progressoAtual, m_progressoTotal);
    }
    // The first two bytes hold the packet's user count, high byte first: 1 and 44 give 1 * 256 +
    // 44 = 300.
    m_numUsuarios += byteEm(pacote, 0) * 256 + byteEm(pacote, 1);
    ++m_numeroPacote;
    // Packets run from 0 to m_ultimoPacote inclusive. With a last packet of 2, the numbers 0, 1
    // and 2 are read and the list ends when the counter reaches 3.
    if (m_numeroPacote > m_ultimoPacote) {
        encerrar();
        emit OnListaUsuariosRecebida();
    } else {
        m_estado = estSolicitarLista;
        m_tentativas = 0;
    }
}

QStringList CZarvoBioManutencao::NumerosDaLista(const QByteArray &pacote) const
{
    QStringList numeros;
    // The record size is in bytes 2 and 3, high byte first. A size of 0 has to leave here, because
    // the loop below advances by it and would never end.
    const int tamanhoRegistro = byteEm(pacote, 2) * 256 + byteEm(pacote, 3);
    if (tamanhoRegistro <= 0)
        return numeros;
    const bool dezesseis = m_zarvo->Habilita_16digitos || m_zarvo->TipoBiometria != 0;
    const QString modelo = modeloPlaca();
    const bool oito = valorModelo(modelo) == 83 || modelo == QLatin1String("5360");
    // Records start at byte 4 (position 5) while that start is within the
    // packet size minus 4.
    for (int inicio = 4; inicio + 1 <= pacote.size() - 4; inicio += tamanhoRegistro) {
        const QByteArray registro = pacote.mid(inicio, tamanhoRegistro);
        if (m_zarvo->VersaoSuperior < 5) {
            // Below version 5 the record is the number as text, and its zero bytes are taken out.
            numeros << QString::fromLatin1(QByteArray(registro).replace('\0', QByteArray()));
            continue;
        }
        // A record cut off by the end of the packet is not turned into a number, and nothing after
        // it is read.
        if (registro.size() < 8)
            break;
        const QString h = modGlobal::TextoParaHexMenosUm(registro);
        if (dezesseis)
            numeros << h;
        else
            numeros << (oito ? h.mid(8, 8) : h.mid(6, 10));
    }
    return numeros;
}

// --- fetch ---------------------------------------------------------------------

void CZarvoBioManutencao::passoSolicitarUsuario(const ModeloComunicacao &m)
{
    if (!m_lista || m_lista->isEmpty() || !m_receber || m_receber->isEmpty())
        return;
    if (m_zarvo->MeioComunicacao == 0)
        Esperar(100);
    quint8 comando = m.comandoRequisicao;
    // Built once and sent up to four times. An ErroBiometria raised here reaches the catch in
    // mTimer_Timer and ends the whole fetch, unlike in the send step, where just the one user is
    // passed over.
    const QByteArray p
        = m_construtor->MontarSolicitarTemplate(m.modelo, m_receber->front(), comando);
    const bool enviado
        = enviarEmQuatroTentativas([&] { return enviar(p, m); }, [this] { Esperar(40); }, false);
    if (!enviado)
        return;
    m_respostaUsuario = true;
    m_estado = estAguardarResposta;
    m_requisicao = m_contexto.Relogio().tick();
    Esperar(40);
}

void CZarvoBioManutencao::passoReceberUsuario(const ModeloComunicacao &m)
{
    if (m_zarvo->MeioComunicacao == 0)
        Esperar(50);
    ZarvoBytes buffer;
    bool recebido = false;
    // Four reads with three pauses of 50 ms between them. If they all fail the state stays the
    // same, and the next tick reads again without asking the board for the template anew.
    for (int i = 0; i < 4 && !recebido; ++i) {
        recebido = m_zarvo->Bio_Recebe_UsuarioBuffer(buffer, m_tamanhoTemplate) && !buffer.empty();
        if (!recebido && i < 3)
            Esperar(50);
    }
    if (!recebido) {
        ++m_tentativas;
        return;
    }
    const QByteArray bytes = deBytes(buffer);
    QString numero, t1, t2, tabela;
    if (m.modelo == ModeloSagem) {
        // With one character per byte, text positions equal byte positions. The number sits in
        // characters 1 to 8, the first template starts at 17 and the second at 273, which is 17 +
        // 256.
        const QString s = BytesParaTexto(bytes);
        numero = NumeroUsuarioSagem(s);
        t1 = s.mid(17, 256);
        t2 = s.mid(273, 256);
        tabela = QStringLiteral("UsuariosBioSagem");
    } else {
        QString usuario;
        QByteArray a, b;
        m_construtor->TratarTemplatesRecebidos(m.modelo, bytes, usuario, a, b);
        numero = usuario;
        t1 = BytesParaTexto(a);
        t2 = BytesParaTexto(b);
        tabela = m.modelo == ModeloCama ? QStringLiteral("UsuariosBioCama")
                                        : QStringLiteral("UsuariosBio");
    }
    m_requisicao = m_contexto.Relogio().tick();
    m_tentativas = 0;
    emit OnUsuarioRecebido(QString(), numero, QString(), t1, t2, QString(), tabela);
    // respostaUsuario has already taken this user off the queue, so an empty queue here means the
    // last template has just been delivered.
    if (!m_receber || m_receber->isEmpty()) {
        // The users refused earlier in this fetch are shown now that it ends.
        ExibirUsuariosFalharam();
        m_receber.reset();
        encerrar();
        emit OnUsuariosRecebidos();
    } else {
        m_estado = estSolicitarUsuario;
    }
}

// --- answers -------------------------------------------------------------------

void CZarvoBioManutencao::passoAguardarResposta(const ModeloComunicacao &m)
{
    // The flag set by the request step tells whose answer is awaited. With none set nothing is
    // read, and the state stays as it is.
    if (m_respostaLista)
        respostaLista(m);
    else if (m_respostaUsuario)
        respostaUsuario(m);
    else if (m_respostaEnvio)
        respostaEnvio(m);
}

void CZarvoBioManutencao::respostaLista(const ModeloComunicacao &m)
{
    QByteArray dados;
    const qint32 r = resposta(m.comandoResposta, dados);
    switch (r) {
    case 0:
        aindaTrabalhando(2, 80);
        break;
    case 1: {
        quint8 numero = 0;
        // The answer describes the packet and does not carry it: it fills in the packet's number,
        // the last packet's number and the size that passoReceberLista then reads.
        const quint8 status = m_construtor->TratarRespostaListaUsuarios(
            m.modelo, dados, numero, m_ultimoPacote, m_tamanhoPacote);
        m_respostaLista = false;
        m_tentativas = 0;
        // The status is tested before the size; otherwise a failed answer with size 0 would pass
        // for a board without users.
        if (status != StatusFeito) {
            listaFalhou(QStringLiteral("the board answered status %1").arg(status));
        } else if (m_tamanhoPacote == 0) {
            m_numUsuarios = 0;
            encerrar();
            emit OnListaUsuariosRecebida();
        } else if (numero == m_numeroPacote) {
            m_estado = estReceberLista;
        } else {
            listaFalhou(
                QStringLiteral("packet %1 came instead of %2").arg(numero).arg(m_numeroPacote));
        }
        break;
    }
    case 250:
    case 254:
        // m_numeroPacote is unchanged, so the same packet is requested again and the numbers
        // already collected stay.
        ++m_tentativas;
        m_respostaLista = false;
        m_estado = estSolicitarLista;
        break;
    default:
        ++m_tentativas;
        break;
    }
}

void CZarvoBioManutencao::respostaUsuario(const ModeloComunicacao &m)
{
    QByteArray dados;
    const qint32 r = resposta(m.comandoResposta, dados);
    switch (r) {
    case 0:
        aindaTrabalhando(2, 50);
        break;
    case 1:
        AvancarProgresso();
        emit OnProgresso(m_progressoAtual, m_progressoTotal);
        if (m_receber && !m_receber->isEmpty()) {
            // The user leaves the queue as soon as the board agrees to deliver, before the
            // template itself is read. The call below stores the template's size for
            // passoReceberUsuario.
            m_receber->removeFirst();
            (void)m_construtor->TratarRespostaTemplate(m.modelo, dados, m_tamanhoTemplate);
            m_estado = estReceberUsuario;
        }
        m_tentativas = 0;
        m_respostaUsuario = false;
        break;
    case 2:
        if (!m_falharam)
            m_falharam.emplace();
        // The refused number moves to the failure list, which is shown once the fetch ends. It
        // does not move the progress count, but it does restart the no-progress limit.
        if (m_receber && !m_receber->isEmpty())
            m_falharam->append(m_receber->takeFirst());
        MarcarOperacao();
        m_respostaUsuario = false;
        if (!m_receber || m_receber->isEmpty()) {
            ExibirUsuariosFalharam();
            m_receber.reset();
            encerrar();
            emit OnUsuariosRecebidos();
        } else {
            // The refused user is done with: ask for the next one.
            m_tentativas = 0;
            m_estado = estSolicitarUsuario;
        }
        break;
    case 250:
    case 254:
        ++m_tentativas;
        m_respostaUsuario = false;
        m_estado = estSolicitarUsuario;
        break;
    default:
        ++m_tentativas;
        break;
    }
}

void CZarvoBioManutencao::ExibirUsuariosFalharam()
{
    if (!m_falharam || m_falharam->isEmpty()) {
        m_falharam.reset();
        return;
    }
    QStringList linhas;
    for (const QString &numero : *m_falharam) {
        const QString nome = m_janela ? m_janela->ConsultaNomeUsuario(numero) : QString();
        linhas << (nome.isEmpty() ? numero : numero + QStringLiteral(" - ") + nome);
    }
    // Cleared before the window is called, so the same failures cannot be shown a second time.
    // Without a window they are dropped.
    m_falharam.reset();
    if (m_janela)
        m_janela->ExibirUsuariosFalharam(linhas);
}

// --- packet forms ----------------------------------------------------------------

CZarvoBioManutencao::ModeloComunicacao CZarvoBioManutencao::DefinirModeloComunicacao(
    qint16 versaoSuperior, qint16 tipoBiometria, const QString &modeloPlaca)
{
    // Gives the packet model with the request and answer commands. From version 6 the reader type
    // decides: 0 is ModeloNitgen, 2 is ModeloSagem and the rest ModeloCama. Version 5 ignores both
    // type and board model.
    if (versaoSuperior >= 6) {
        const quint8 modelo
            = tipoBiometria == 0 ? ModeloNitgen : (tipoBiometria == 2 ? ModeloSagem : ModeloCama);
        return { modelo, 140, 240 };
    }
    if (versaoSuperior == 5)
        return { ModeloNaoEmulado, 120, 220 };
    // Below version 5 the board model decides: "64" gives ModeloEmuladoLight, while a model not
    // known yet becomes -1 and gives ModeloEmulado.
    const bool light = umDe(valorModelo(modeloPlaca), { 83, 48, 64 });
    return { quint8(light ? ModeloEmuladoLight : ModeloEmulado), 120, 220 };
}

void CZarvoBioManutencao::ConsertarTemplateLight(QString &template1, QString &template2)
{
    // The joined copy is needed because both arguments are overwritten. The text moves one place
    // to the right behind a "0": two templates of 400 characters become "0" plus characters 0 to
    // 398, and characters 399 to 798. Both keep 400 and the very last character falls away.
    const QString s = template1 + template2;
    template1 = QStringLiteral("0") + s.left(399);
    template2 = s.mid(399, 400);
}

QString CZarvoBioManutencao::HexParaTemplateSagem(const QString &texto)
{
    // Turns 512 hex digits into 256 characters, "4A" becoming the character with code 0x4A.
    // Shorter text is returned as it came, so a template already in its 256-character form passes
    // through. Text beyond 512 digits is ignored in the conversion.
    if (texto.size() < 510)
        return texto;
    const QByteArray hex = texto.left(512).toLatin1();
    if (hex.size() != 512)
        return texto;
    QString r;
    r.reserve(256);
    for (int k = 0; k < 256; ++k) {
        bool ok = false;
        const uint v = QString::fromLatin1(hex.mid(2 * k, 2)).toUInt(&ok, 16);
        // One pair that is not hex returns the whole input unchanged, never a half-converted
        // template.
        if (!ok)
            return texto;
        r += QChar(v);
    }
    return r;
}

QString CZarvoBioManutencao::NumeroUsuarioSagem(const QString &s)
{
    QString r;
    for (int i = 1; i <= 8; ++i) {
        // Character 0 is skipped and the next eight give the number, each as its code minus one in
        // hex: code 0x13 gives "12" and code 1 gives "00". A code of 0 or a missing character
        // gives "FFFF", four digits instead of two, so the result can be longer than 16.
        const int codigo = i < s.size() ? s.at(i).unicode() : 0;
        const int menosUm = codigo - 1;
        QString p = menosUm < 0 ? QStringLiteral("FFFF") : QString::number(menosUm, 16).toUpper();
        if (p.size() == 1)
            p.prepend(QLatin1Char('0'));
        r += p;
    }
    return r;
}

QString CZarvoBioManutencao::BytesParaTexto(const QByteArray &bytes)
{
    // The reverse of bytesDe: each byte becomes the character with the same code, zero bytes
    // included.
    return QString::fromLatin1(bytes);
}

std::optional<std::pair<QByteArray, QByteArray>> CZarvoBioManutencao::TemplatesParaEnvio(
    const CZarvoBioDadosUsuario &u, const ModeloComunicacao &m) const
{
    QString t1 = u.Template1, t2 = u.Template2;
    // Taken from the template as stored. The marks tested below keep referring to it even after
    // ConsertarTemplateLight has changed t1.
    const QByteArray b = bytesDe(t1);
    const int modelo = valorModelo(modeloPlaca());
    using Par = std::pair<QByteArray, QByteArray>;
    // Both helpers hold t1 and t2 by reference, so a call to ConsertarTemplateLight before them
    // takes effect in what they return.
    auto simples = [&] {
        return Par(bytesDe(t1), bytesDe(t2));
    };
    auto converter = [&](bool seisParaSete) -> std::optional<Par> {
        if (!modGlobal::InicializarNBioBSP())
            return std::nullopt;
        const auto conv = seisParaSete ? &modGlobal::ConverterTemplate6Para7Bytes
                                       : &modGlobal::ConverterTemplate7Para6Bytes;
        Par r(conv(bytesDe(t1)), conv(bytesDe(t2)));
        // Both templates have to convert. If one comes out empty the pair is refused, and
        // passoEnviarUsuario lists the user as not sent.
        if (r.first.isEmpty() || r.second.isEmpty())
            return std::nullopt;
        return r;
    };
    // Values 0 and 3 in bytes 2 and 3 of the first template select the path below; the second
    // template is not examined and follows the first.
    const bool marca23 = byteEm(b, 2) == 0 && byteEm(b, 3) == 3;
    if (m_zarvo->TipoBiometria != 0 || m_zarvo->VersaoSuperior < 5) {
        if (m.modelo == ModeloCama)
            return simples();
        if (m.modelo == ModeloSagem)
            return Par(bytesDe(HexParaTemplateSagem(t1)), bytesDe(HexParaTemplateSagem(t2)));
        // For models outside this list a marked template goes as it is, and an unmarked one is
        // shifted and converted from 6 to 7. For the listed ones it is the other way round: with
        // model 83 a marked template is converted from 7 to 6, and an unmarked one is sent without
        // conversion.
        if (!umDe(modelo, { 83, 48, 1, 64 })) {
            if (marca23)
                return simples();
            ConsertarTemplateLight(t1, t2);
            return converter(true);
        }
        if (marca23)
            return converter(false);
        // The shift is applied just when a template is longer than 400 characters, and it brings
        // both down to 400 at most.
        if (t1.size() > 400 || t2.size() > 400)
            ConsertarTemplateLight(t1, t2);
        return simples();
    }
    const bool dezesseis
        = m_zarvo->Habilita_16digitos && CZarvoGerenciador::verificarTipo16Digitos(m_zarvo->Tipo);
    if (dezesseis) {
        // Here the mark may also sit one byte further on, and a 3 in byte 3 is enough whatever
        // byte 2 holds. Without it the pair is converted with no shift beforehand.
        if ((byteEm(b, 3) == 0 && byteEm(b, 4) == 3) || byteEm(b, 3) == 3)
            return simples();
        return converter(true);
    }
    // Reached with reader type 0 from version 5 on, without the 16-digit mode. Boards other than
    // these two get the templates exactly as stored.
    if (modelo == 83 || modeloPlaca() == QLatin1String("5360")) {
        if (marca23)
            return simples();
        ConsertarTemplateLight(t1, t2);
        return converter(true);
    }
    return simples();
}
