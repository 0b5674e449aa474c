/*
 * Runs an X server and a window manager as child processes and talks to that display over its own
 * xcb connection, m_x. iniciar goes in a fixed order: Xvfb reports its display number through a
 * pipe, the connection is made, DISPLAY is set, and openbox is started and waited for. The query
 * methods read window ids and titles from properties, mostly on the root window, while the two
 * request methods send client messages there for the manager to act on. They all use m_x, so they
 * need an iniciar that returned true.
 */
#include "TelaComGerenciador.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QList>
#include <QStandardPaths>
#include <QThread>

#include <xcb/xcb.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace teste {

namespace {

// Limit for each of the two waits at the start, the display number and the manager, so a slow
// start can take up to about 40 seconds.
constexpr int EsperaMs = 20000;

// Runs a program with its output thrown away; the descriptors without
// close-on-exec stay open in it.
pid_t executar(const QList<QByteArray> &argumentos)
{
    const pid_t pid = ::fork();
    // Only the child sees 0 and goes on to exec. The parent leaves with the child's pid, or with
    // -1 when the fork failed, which terminar ignores.
    if (pid != 0)
        return pid;
    const int nulo = ::open("/dev/null", O_RDWR);
    if (nulo >= 0) {
        ::dup2(nulo, STDIN_FILENO);
        ::dup2(nulo, STDOUT_FILENO);
        ::dup2(nulo, STDERR_FILENO);
    }
    // Its own process group: ended with its children, never with ours.
    ::setpgid(0, 0);
    // execvp wants a null-terminated array of writable pointers. They point into the child's own
    // copy of argumentos, which lasts until exec replaces the process.
    std::vector<char *> argv;
    for (const QByteArray &a : argumentos)
        argv.push_back(const_cast<char *>(a.constData()));
    argv.push_back(nullptr);
    ::execvp(argv.front(), argv.data());
    ::_exit(127);
}

void terminar(pid_t &pid)
{
    if (pid <= 0)
        return;
    ::kill(pid, SIGTERM);
    const QDeadlineTimer prazo(5000);
    // waitpid gives 0 only while the child still runs; the pid or an error ends the loop. After
    // five seconds SIGKILL follows, and the blocking wait then collects the child so that no
    // zombie stays.
    while (::waitpid(pid, nullptr, WNOHANG) == 0) {
        if (prazo.hasExpired()) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
            break;
        }
        QThread::msleep(10);
    }
    // Makes a second call do nothing, instead of signalling a pid the system may have reused.
    pid = -1;
}

} // namespace

TelaComGerenciador::~TelaComGerenciador()
{
    // xcb_connect returns an object even when the connection failed, so that one is released here
    // too. Connection, manager and server end in this order, each before what it depends on.
    if (m_x)
        xcb_disconnect(m_x);
    terminar(m_openbox);
    terminar(m_xvfb);
}

bool TelaComGerenciador::iniciar(QString *motivo)
{
    // Looked up beforehand because a failed exec shows only as exit code 127 in the child, which
    // could not give this reason.
    for (const char *programa : { "Xvfb", "openbox" }) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(programa)).isEmpty()) {
            *motivo = QStringLiteral("%1 is not installed (tools/setup.sh installs it)")
                          .arg(QLatin1String(programa));
            return false;
        }
    }
    if (!iniciarXvfb(motivo))
        return false;
    const QByteArray tela = display().toLatin1();
    m_x = xcb_connect(tela.constData(), nullptr);
    if (xcb_connection_has_error(m_x)) {
        *motivo = QStringLiteral("cannot connect to the display %1").arg(display());
        return false;
    }
    // Set before openbox is forked, since the child finds its display through the inherited
    // environment.
    qputenv("DISPLAY", tela);
    m_openbox = executar({ "openbox", "--sm-disable" });
    return esperarGerenciador(motivo);
}

bool TelaComGerenciador::iniciarXvfb(QString *motivo)
{
    // Xvfb writes the number of the display it took once it takes
    // connections.
    int tubo[2];
    if (::pipe(tubo) != 0) {
        *motivo = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    // Xvfb gets the pipe's write end by number; pipe() leaves it open across exec. The parent then
    // closes its own copy, otherwise the read below would never see end of file if Xvfb died.
    m_xvfb = executar({ "Xvfb", "-displayfd", QByteArray::number(tubo[1]), "-screen", "0",
        "1280x800x24", "-nolisten", "tcp" });
    ::close(tubo[1]);
    QByteArray lido;
    const QDeadlineTimer prazo(EsperaMs);
    while (!lido.contains('\n') && !prazo.hasExpired()) {
        pollfd p { tubo[0], POLLIN, 0 };
        // A timeout or an interrupted poll returns to the loop, where the deadline decides. The
        // minimum of 1 ms keeps the timeout positive.
        if (::poll(&p, 1, int(qMax<qint64>(1, prazo.remainingTime()))) <= 0)
            continue;
        char bloco[32];
        const ssize_t n = ::read(tubo[0], bloco, sizeof bloco);
        if (n <= 0)
            break;
        lido.append(bloco, n);
    }
    ::close(tubo[0]);
    bool numero = false;
    // The number may arrive in pieces, hence the loop up to the newline: "12\n" is trimmed to 12
    // and display() gives ":12". Empty or partial text that is no number fails below.
    m_numero = lido.trimmed().toInt(&numero);
    if (!numero) {
        *motivo = QStringLiteral("Xvfb gave no display");
        return false;
    }
    return true;
}

bool TelaComGerenciador::esperarGerenciador(QString *motivo)
{
    // A manager that follows the common rules names its own window on the
    // root window once it manages the display.
    const QDeadlineTimer prazo(EsperaMs);
    while (janelaDaRaiz("_NET_SUPPORTING_WM_CHECK") == 0) {
        // A manager that has already exited ends the wait at once instead of using up the whole
        // limit.
        if (prazo.hasExpired() || ::waitpid(m_openbox, nullptr, WNOHANG) != 0) {
            *motivo = QStringLiteral("openbox did not take the display");
            return false;
        }
        QThread::msleep(20);
    }
    return true;
}

std::uint32_t TelaComGerenciador::atomo(const char *nome) const
{
    // The 0 asks the server to create the atom if it does not exist yet, so a name no program has
    // used still gives a valid atom, whose property is simply absent.
    xcb_intern_atom_reply_t *r = xcb_intern_atom_reply(
        m_x, xcb_intern_atom(m_x, 0, std::uint16_t(std::strlen(nome)), nome), nullptr);
    const std::uint32_t a = r ? r->atom : 0;
    std::free(r);
    return a;
}

std::uint32_t TelaComGerenciador::janelaDaRaiz(const char *propriedade) const
{
    const xcb_window_t raiz = xcb_setup_roots_iterator(xcb_get_setup(m_x)).data->root;
    xcb_get_property_reply_t *r = xcb_get_property_reply(
        m_x, xcb_get_property(m_x, 0, raiz, atomo(propriedade), XCB_ATOM_WINDOW, 0, 1), nullptr);
    std::uint32_t janela = 0;
    // An absent property still brings a reply, with length 0, so the length is checked before the
    // four bytes of the id are read.
    if (r && xcb_get_property_value_length(r) >= 4)
        janela = *static_cast<const std::uint32_t *>(xcb_get_property_value(r));
    std::free(r);
    return janela;
}

std::uint32_t TelaComGerenciador::janelaAtiva() const
{
    return janelaDaRaiz("_NET_ACTIVE_WINDOW");
}

std::vector<std::uint32_t> TelaComGerenciador::janelasDaRaiz(const char *propriedade) const
{
    const xcb_window_t raiz = xcb_setup_roots_iterator(xcb_get_setup(m_x)).data->root;
    xcb_get_property_reply_t *r = xcb_get_property_reply(
        m_x, xcb_get_property(m_x, 0, raiz, atomo(propriedade), XCB_ATOM_WINDOW, 0, 4096), nullptr);
    std::vector<std::uint32_t> janelas;
    if (r) {
        const auto *valor = static_cast<const std::uint32_t *>(xcb_get_property_value(r));
        // The length is in bytes and each id takes four: 12 bytes give three windows. The request
        // is capped at 4096 ids.
        janelas.assign(valor, valor + xcb_get_property_value_length(r) / 4);
    }
    std::free(r);
    return janelas;
}

bool TelaComGerenciador::gerenciada(std::uint32_t janela) const
{
    const std::vector<std::uint32_t> janelas = janelasDaRaiz("_NET_CLIENT_LIST");
    return std::find(janelas.cbegin(), janelas.cend(), janela) != janelas.cend();
}

QStringList TelaComGerenciador::titulosEmpilhados() const
{
    QStringList titulos;
    const std::uint32_t utf8 = atomo("UTF8_STRING");
    for (const std::uint32_t janela : janelasDaRaiz("_NET_CLIENT_LIST_STACKING")) {
        xcb_get_property_reply_t *r = xcb_get_property_reply(
            m_x, xcb_get_property(m_x, 0, janela, atomo("_NET_WM_NAME"), utf8, 0, 1024), nullptr);
        // A window without a readable title adds an empty string, so the list keeps one entry per
        // stacked window.
        titulos << (r ? QString::fromUtf8(static_cast<const char *>(xcb_get_property_value(r)),
                        xcb_get_property_value_length(r))
                      : QString());
        std::free(r);
    }
    return titulos;
}

void TelaComGerenciador::sincronizar() const
{
    // The focus itself is not used; waiting for the reply is the point. The server handles a
    // connection's requests in order, so the reply comes after the earlier ones on m_x.
    std::free(xcb_get_input_focus_reply(m_x, xcb_get_input_focus(m_x), nullptr));
}

void TelaComGerenciador::fecharPeloGerenciador(std::uint32_t janela) const
{
    const xcb_window_t raiz = xcb_setup_roots_iterator(xcb_get_setup(m_x)).data->root;
    xcb_client_message_event_t e {};
    e.response_type = XCB_CLIENT_MESSAGE;
    e.format = 32;
    e.window = janela;
    e.type = atomo("_NET_CLOSE_WINDOW");
    e.data.data32[0] = XCB_CURRENT_TIME;
    e.data.data32[1] = 2; // as a pager or the operator asks
    // The event goes to the root window with the substructure masks because the manager listens
    // there, not on the target window. The flush sends it out of xcb's buffer, but nothing waits
    // for the manager to act.
    xcb_send_event(m_x, 0, raiz,
        XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
        reinterpret_cast<const char *>(&e));
    xcb_flush(m_x);
}

void TelaComGerenciador::ativarPeloGerenciador(std::uint32_t janela) const
{
    const xcb_window_t raiz = xcb_setup_roots_iterator(xcb_get_setup(m_x)).data->root;
    xcb_client_message_event_t e {};
    e.response_type = XCB_CLIENT_MESSAGE;
    e.format = 32;
    e.window = janela;
    e.type = atomo("_NET_ACTIVE_WINDOW");
    // This message carries the source first and the time second, the reverse of the close request.
    e.data.data32[0] = 2; // as a pager or the operator asks
    e.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(m_x, 0, raiz,
        XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
        reinterpret_cast<const char *>(&e));
    xcb_flush(m_x);
}

} // namespace teste
