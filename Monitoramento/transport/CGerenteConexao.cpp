/*
 * Connects the selected terminals one after another, each through a small state machine. Iniciar
 * walks the numbers, and conectar repeats the step function of the terminal's medium, which acts
 * on the state in m_estados and either moves it on or ends that terminal. A terminal that answers
 * is given the adapter, shared by all terminals of its medium. Progress leaves through
 * StatusChanged, whose slots may destroy the manager, so after each signal or event run the code
 * checks that it still exists before touching a member.
 */
#include "transport/CGerenteConexao.h"

#include "transport/CZarvoConexaoSerial.h"
#include "transport/CZarvoConexaoTCPIP.h"
#include "transport/CZarvoConexaoTCPLib.h"
#include "transport/ContextoTransporte.h"
#include "transport/ErroZarvo.h"

#include <QCoreApplication>
#include <QThread>

#include <chrono>

namespace {

constexpr qint32 ComandoPing = 10;
constexpr qint32 RespostaSonda = 201;
constexpr qint32 TamanhoSonda = 5;
constexpr int TentativasPingConexao = 3;
constexpr qint32 VelocidadeSerial = 9600;
constexpr qint32 VelocidadeModem = 2400;
constexpr int PausaReaberturaModemMs = 2000;
constexpr qint64 EsperaModemMs = 60000;
constexpr qint16 SemRetornoModem = -1;

// A steady clock, so a change of the system time neither cuts a wait short nor stretches it.
qint64 agoraMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// The dial command with the terminal's number. Control characters would end
// the modem's command line and start another one, so they are left out.
QByteArray comandoDiscagem(bool tom, const QString &fone)
{
    QByteArray comando = tom ? "ATDT" : "ATDP";
    for (const char c : fone.toLatin1())
        if (quint8(c) >= 0x20 && c != 0x7F)
            comando += c;
    return comando;
}

// Opens the listening port of a TCP or event-library adapter, unless it is
// open already. The adapter is held here for the length of the call.
template<typename Adaptador>
bool abrirEscuta(const std::shared_ptr<Adaptador> adaptador, qint32 porta)
{
    // A port already open is kept with its number, so later terminals share the listener the first
    // one opened.
    if (!adaptador->PortaAberta()) {
        adaptador->setNumPorta(porta);
        adaptador->InicializarPorta();
    }
    return adaptador->PortaAberta();
}

} // namespace

// Builds the real adapters. The event-library one keeps a reference to the context, which must
// therefore outlive it.
CGerenteConexao::CGerenteConexao(ContextoTransporte &contexto, QObject *parent)
    : CGerenteConexao(contexto, std::make_shared<CZarvoConexaoSerial>(contexto.Serial()),
        std::make_shared<CZarvoConexaoTCPIP>(contexto.Tcp()),
        std::make_shared<CZarvoConexaoTCPLib>(
            [&contexto] { return contexto.CriarBlockingInterface(); }),
        parent)
{ }

CGerenteConexao::CGerenteConexao(ContextoTransporte &contexto,
    std::shared_ptr<CZarvoConexaoSerial> serial, std::shared_ptr<CZarvoConexaoTCPIP> tcp,
    std::shared_ptr<CZarvoConexaoTCPLib> tcpLib, QObject *parent)
    : QObject(parent)
    , m_contexto(contexto)
    , m_serial(std::move(serial))
    , m_tcp(std::move(tcp))
    , m_tcpLib(std::move(tcpLib))
    , m_relogio(&agoraMs)
    , m_pausa([](int ms) { QThread::msleep(ulong(ms)); })
{ }

CGerenteConexao::~CGerenteConexao()
{
    // The terminals hold shared references to the adapters, so they are detached too; otherwise an
    // adapter would live on after its manager.
    liberarAdaptadores();
    if (m_zarvos)
        for (const auto &[chave, zarvo] : *m_zarvos)
            zarvo->setConexaoZarvo(nullptr);
}

void CGerenteConexao::setZarvosSelecionados(const std::vector<bool> &selecionados)
{
    // The index is the terminal's number. A list shorter than the table leaves the remaining
    // selections as they were.
    for (std::size_t i = 0; i < selecionados.size(); ++i) {
        if (i > std::size_t(MaiorTerminal))
            throw ErroZarvo(ErroZarvo::ForaDoIntervalo, QStringLiteral("CGerenteConexao"),
                QStringLiteral("terminal %1 is beyond 254").arg(i));
        m_selecionados[i] = selecionados[i];
    }
}

qint32 CGerenteConexao::EstadoConexao(int terminal) const
{
    return terminal >= 0 && terminal <= MaiorTerminal ? m_estados[std::size_t(terminal)]
                                                      : EstadoInicio;
}

// Closes the ports but keeps the adapters, so Iniciar can open them again. Any of them may be null
// after a cancel.
void CGerenteConexao::FecharConexoes()
{
    if (m_serial)
        m_serial->FinalizarPorta();
    if (m_tcp)
        m_tcp->FinalizarPorta();
    if (m_tcpLib)
        m_tcpLib->FinalizarPorta();
}

// Drops only the manager's own references: a connected terminal, or a step holding a local copy,
// keeps its adapter alive. Iniciar refuses to run afterwards.
void CGerenteConexao::liberarAdaptadores()
{
    m_serial.reset();
    m_tcp.reset();
    m_tcpLib.reset();
}

// False means the run did not start: another one is in progress (a slot or an event can call back
// in here) or the adapters were released. True says only that the run ended, not that a terminal
// connected; the outcome of each is told by StatusChanged.
bool CGerenteConexao::Iniciar()
{
    if (m_emAndamento || !m_serial || !m_tcp || !m_tcpLib)
        return false;
    // Cleared on every way out, unless the manager no longer exists.
    struct Andamento
    {
        std::weak_ptr<bool> vivo;
        bool *flag;
        ~Andamento()
        {
            // The flag lies inside the manager, so it must not be written once the manager is
            // gone.
            if (!vivo.expired())
                *flag = false;
        }
    } andamento { m_vivo, &m_emAndamento };
    m_emAndamento = true;

    constexpr int UltimoTerminal = MaiorTerminal - 1;
    // Without this reset a second run would resume from the state the last one left, and a
    // terminal that had answered would be handed its adapter without a new probe.
    for (int i = 0; i <= UltimoTerminal; ++i)
        if (m_selecionados[std::size_t(i)])
            m_estados[std::size_t(i)] = EstadoInicio;
    for (int i = 0; i <= UltimoTerminal; ++i) {
        if (m_cancelar) {
            liberarAdaptadores();
            break;
        }
        if (!m_selecionados[std::size_t(i)])
            continue;
        const Passo fim = conectar(i);
        // Leaves at once, since even reading m_cancelar in the next turn would touch a destroyed
        // object.
        if (fim == Passo::Destruido)
            return true;
        if (fim == Passo::Cancelado)
            break;
    }
    return true;
}

CGerenteConexao::Passo CGerenteConexao::conectar(qint32 numero)
{
    if (!m_zarvos)
        throw ErroZarvo(ErroZarvo::ObjetoInexistente, QStringLiteral("CGerenteConexao"),
            QStringLiteral("no register of terminals was given"));
    // Held here: the window may drop it from the register while a wait yields.
    const std::shared_ptr<CZarvoGerenciador> zarvo = m_zarvos->Item(numero);
    // Read once, so a change of medium during a wait cannot carry one medium's state into
    // another's steps.
    const qint32 meio = zarvo->MeioComunicacao;
    // One step per turn, with a cancel check before each. A serial terminal that answers takes
    // three: open the port, ping, hand over the adapter.
    for (;;) {
        if (m_cancelar)
            return cancelar();
        Passo passo = Passo::Fim;
        switch (meio) {
        case 0:
            passo = passoSerial(numero, *zarvo);
            break;
        case 1:
            passo = passoModem(numero, *zarvo);
            break;
        case 2:
            passo = passoTcp(numero, *zarvo, false);
            break;
        case 3:
            passo = passoTcp(numero, *zarvo, true);
            break;
        // An unknown medium ends the terminal without any signal.
        default:
            break;
        }
        if (passo != Passo::Continuar)
            return passo;
    }
}

CGerenteConexao::Passo CGerenteConexao::passoSerial(qint32 numero, CZarvoGerenciador &zarvo)
{
    switch (m_estados[std::size_t(numero)]) {
    case EstadoInicio:
        return abrirSerial(numero);
    case EstadoAguardandoZarvo:
        return pingSerial(numero);
    case EstadoZarvoRespondeu:
        return conectado(numero, zarvo, m_serial);
    default:
        return Passo::Fim;
    }
}

CGerenteConexao::Passo CGerenteConexao::passoModem(qint32 numero, CZarvoGerenciador &zarvo)
{
    // Held for the whole step, as a slot run by avisar may release the manager's reference.
    const auto serial = m_serial;
    switch (m_estados[std::size_t(numero)]) {
    case EstadoInicio:
        return abrirModem(numero);
    case EstadoModemAberto:
        if (!avisar(numero, StatusModemAberto))
            return Passo::Destruido;
        if (serial->EnviarStringModem(m_contexto.Linha().StringInicializacaoModem))
            return ir(numero, EstadoModemIniciado);
        return avisar(numero, StatusFalha) ? Passo::Fim : Passo::Destruido;
    case EstadoModemIniciado:
        if (!avisar(numero, StatusDiscando))
            return Passo::Destruido;
        // The result of sending is not looked at: how the call went is read from the modem in the
        // next state.
        serial->EnviarStringModem(comandoDiscagem(m_contexto.Linha().DiscagemTom, zarvo.Fone));
        return ir(numero, EstadoDiscado);
    case EstadoDiscado:
        return aguardarModem(numero);
    case EstadoAguardandoZarvo:
        return pingSerial(numero);
    case EstadoZarvoRespondeu:
        return conectado(numero, zarvo, m_serial);
    default:
        return Passo::Fim;
    }
}

CGerenteConexao::Passo CGerenteConexao::passoTcp(
    qint32 numero, CZarvoGerenciador &zarvo, bool tcpLib)
{
    switch (m_estados[std::size_t(numero)]) {
    case EstadoInicio:
        return abrirTcp(numero, tcpLib);
    case EstadoAguardandoZarvo:
        return aguardarTcp(numero, tcpLib);
    case EstadoZarvoRespondeu:
        if (tcpLib)
            return conectado(numero, zarvo, m_tcpLib);
        return conectado(numero, zarvo, m_tcp);
    default:
        return Passo::Fim;
    }
}

CGerenteConexao::Passo CGerenteConexao::abrirSerial(qint32 numero)
{
    if (!avisar(numero, StatusIniciando))
        return Passo::Destruido;
    const auto serial = m_serial;
    serial->setNumPorta(m_contexto.Estado().PortaAberta().Serial);
    serial->setVelocidade(VelocidadeSerial);
    serial->setModem(false);
    // A port that is already open is used as it is, so serial terminals on the same line follow
    // each other without reopening it.
    if (serial->PortaAberta() || serial->InicializarPorta())
        return ir(numero, EstadoAguardandoZarvo);
    return avisar(numero, StatusFalha) ? Passo::Fim : Passo::Destruido;
}

CGerenteConexao::Passo CGerenteConexao::abrirModem(qint32 numero)
{
    if (!avisar(numero, StatusIniciando))
        return Passo::Destruido;
    const auto serial = m_serial;
    serial->setNumPorta(m_contexto.Linha().PortaModem);
    serial->setVelocidade(VelocidadeModem);
    serial->setModem(true);
    // A fresh line for every modem terminal: closing it hangs up the last call.
    if (serial->PortaAberta()) {
        serial->FinalizarPorta();
        m_pausa(PausaReaberturaModemMs);
    }
    if (serial->InicializarPorta())
        return ir(numero, EstadoModemAberto);
    return avisar(numero, StatusFalha) ? Passo::Fim : Passo::Destruido;
}

CGerenteConexao::Passo CGerenteConexao::aguardarModem(qint32 numero)
{
    const auto serial = m_serial;
    const qint64 inicio = m_relogio();
    qint16 codigo = SemRetornoModem;
    do {
        // Asks at least once and stops at the first code or after 60000 ms. A cancel is not looked
        // at here; conectar sees it once the wait is over.
        codigo = serial->ReceberRetornoModem();
    } while (codigo == SemRetornoModem && m_relogio() - inicio < EsperaModemMs);
    qint32 status = -1;
    switch (codigo) {
    case 1:
    case 5:
    case 10:
    case 12:
        return ir(numero, EstadoAguardandoZarvo); // CONNECT
    case 3:
        status = StatusSemPortadora;
        break;
    case 6:
        status = StatusSemTomDiscagem;
        break;
    case 7:
        status = StatusOcupado;
        break;
    case SemRetornoModem:
        status = StatusFalha;
        break;
    default:
        return Passo::Fim; // RING, ERROR, ...: nothing to report
    }
    return avisar(numero, status) ? Passo::Fim : Passo::Destruido;
}

CGerenteConexao::Passo CGerenteConexao::pingSerial(qint32 numero)
{
    const auto serial = m_serial;
    for (int tentativa = 1; tentativa <= TentativasPingConexao; ++tentativa) {
        // The first attempt skips the check because conectar has just made it.
        if (tentativa > 1 && m_cancelar)
            return cancelar();
        if (serial->Enviar(numero, ComandoPing, QByteArray(), 0))
            return ir(numero, EstadoZarvoRespondeu);
    }
    return avisar(numero, StatusSemResposta) ? Passo::Fim : Passo::Destruido;
}

CGerenteConexao::Passo CGerenteConexao::abrirTcp(qint32 numero, bool tcpLib)
{
    if (!avisar(numero, StatusIniciando))
        return Passo::Destruido;
    const qint32 porta = m_contexto.Estado().PortaAberta().TCPIP;
    const bool aberta = tcpLib ? abrirEscuta(m_tcpLib, porta) : abrirEscuta(m_tcp, porta);
    if (aberta)
        return ir(numero, EstadoAguardandoZarvo);
    return avisar(numero, StatusFalha) ? Passo::Fim : Passo::Destruido;
}

CGerenteConexao::Passo CGerenteConexao::aguardarTcp(qint32 numero, bool tcpLib)
{
    // Waits for the terminal to show itself on the listening port, up to m_timeoutTcp seconds,
    // while the window's events keep running.
    if (!avisar(numero, StatusAguardandoZarvo))
        return Passo::Destruido;
    const std::weak_ptr<bool> vivo = m_vivo;
    // Held here: a cancel while the window runs releases the manager's own.
    const std::shared_ptr<IZarvoConexao> adaptador
        = tcpLib ? std::shared_ptr<IZarvoConexao>(m_tcpLib) : std::shared_ptr<IZarvoConexao>(m_tcp);
    const qint64 inicio = m_relogio();
    for (;;) {
        QByteArray resposta;
        // The two media probe differently: with the event library the wait only looks for what the
        // terminal sends, while plain TCP sends a ping at every turn.
        const bool respondeu = tcpLib
            ? adaptador->Receber(numero, RespostaSonda, resposta, TamanhoSonda)
            : adaptador->Enviar(numero, ComandoPing, QByteArray(), 0);
        if (respondeu)
            return ir(numero, EstadoZarvoRespondeu);
        QCoreApplication::processEvents();
        // Must come before m_cancelar is read, as the events just processed may have destroyed the
        // manager.
        if (vivo.expired())
            return Passo::Destruido;
        if (m_cancelar)
            return cancelar();
        QThread::msleep(1);
        // Tested after the probe, so even a timeout of 0 gives one attempt. The seconds are
        // widened before the product: 30 becomes 30000 ms in 64 bits.
        if (m_relogio() - inicio >= qint64(m_timeoutTcp) * 1000)
            return avisar(numero, StatusSemResposta) ? Passo::Fim : Passo::Destruido;
    }
}

CGerenteConexao::Passo CGerenteConexao::conectado(
    qint32 numero, CZarvoGerenciador &zarvo, std::shared_ptr<IZarvoConexao> adaptador)
{
    // Set before the signal, so a slot that reacts to StatusConectado finds the terminal already
    // able to talk.
    zarvo.setConexaoZarvo(std::move(adaptador));
    return avisar(numero, StatusConectado) ? Passo::Fim : Passo::Destruido;
}

CGerenteConexao::Passo CGerenteConexao::ir(qint32 numero, qint32 estado)
{
    // Only records the state; Continuar makes conectar run the step that belongs to it.
    m_estados[std::size_t(numero)] = estado;
    return Passo::Continuar;
}

CGerenteConexao::Passo CGerenteConexao::cancelar()
{
    liberarAdaptadores();
    return Passo::Cancelado;
}

bool CGerenteConexao::avisar(qint32 numero, qint32 status)
{
    // Copied before the signal, since m_vivo goes away with the manager. On false the caller must
    // return Destruido without using any member.
    const std::weak_ptr<bool> vivo = m_vivo;
    emit StatusChanged(numero, status, QString());
    return !vivo.expired();
}
