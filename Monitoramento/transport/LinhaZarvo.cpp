/*
 * Runs the calls of a terminal library one after another on a dedicated thread and gives each
 * result back to the caller as if the call were direct. The public methods only wrap their library
 * call in a lambda; executar posts it to an object living on that thread, waits for its end and
 * returns the value or rethrows the exception. Calls from several places queue in that thread's
 * event loop, so even a plain query such as Conectado waits for an exchange already under way.
 */
#include "transport/LinhaZarvo.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>

#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <type_traits>

LinhaZarvo::LinhaZarvo(std::unique_ptr<zarvo::BibliotecaZarvo> biblioteca)
    : m_biblioteca(std::move(biblioteca))
{
    m_thread.setObjectName(QStringLiteral("linha-zarvo"));
    // Created without a parent, since an object with a parent cannot be moved to another thread.
    // Its deletion is tied to the thread's finish, so it is destroyed on the thread it lives on.
    m_executor = new QObject;
    m_executor->moveToThread(&m_thread);
    QObject::connect(&m_thread, &QThread::finished, m_executor, &QObject::deleteLater);
    m_thread.start();
}

LinhaZarvo::~LinhaZarvo()
{
    // quit takes effect once the loop is back from the call it is running. The wait must come
    // before the members are destroyed, because that call still uses m_biblioteca.
    m_thread.quit();
    m_thread.wait();
}

// Must not be called from the line's own thread: the posted call could not start while that thread
// waits for it.
template<typename Chamada> auto LinhaZarvo::executar(Chamada chamada) -> decltype(chamada())
{
    using Resultado = decltype(chamada());
    // Lives on the caller's stack and is reached by reference from the line's thread, so executar
    // may not return before terminou is set.
    struct Estado
    {
        std::mutex mutex;
        std::condition_variable feita;
        bool terminou = false;
        std::exception_ptr erro;
        // A call without a result gets an unused bool, as there is no optional of void; the
        // optional also spares the result type a default constructor.
        std::conditional_t<std::is_void_v<Resultado>, bool, std::optional<Resultado>> valor;
    } estado;

    // The window thread (any thread with the application's loop) waits in
    // its event loop; others wait plainly.
    QCoreApplication *aplicacao = QCoreApplication::instance();
    const bool comLaco = aplicacao != nullptr && QThread::currentThread() == aplicacao->thread();
    std::optional<QEventLoop> espera;
    if (comLaco)
        espera.emplace();

    QMetaObject::invokeMethod(
        m_executor,
        [&] {
            try {
                if constexpr (std::is_void_v<Resultado>)
                    chamada();
                else
                    estado.valor = chamada();
            } catch (...) {
                // An exception must not escape into the thread's event loop, so it is kept here
                // and raised again in the caller.
                estado.erro = std::current_exception();
            }
            const std::lock_guard<std::mutex> trava(estado.mutex);
            // Posted before the flag: once the flag is up the waiter may
            // return and drop its loop, which takes the posted quit with it.
            if (espera)
                QMetaObject::invokeMethod(&*espera, &QEventLoop::quit, Qt::QueuedConnection);
            estado.terminou = true;
            estado.feita.notify_one();
        },
        Qt::QueuedConnection);

    // A call that ends before exec starts is not missed: its quit is a queued event for this loop,
    // delivered only once the caller's thread handles events again.
    if (espera)
        espera->exec();
    {
        // The loop also ends when the program is asked to end: the call's
        // own wait is bounded by the library, and what it writes into lives
        // on this stack.
        std::unique_lock<std::mutex> trava(estado.mutex);
        estado.feita.wait(trava, [&] { return estado.terminou; });
    }
    if (estado.erro)
        std::rethrow_exception(estado.erro);
    if constexpr (!std::is_void_v<Resultado>)
        return std::move(*estado.valor);
}

int LinhaZarvo::InicializaCom(int porta, int velocidade)
{
    return executar([&] { return m_biblioteca->InicializaCom(porta, velocidade); });
}

int LinhaZarvo::InicializaComModem(int porta, int velocidade)
{
    return executar([&] { return m_biblioteca->InicializaComModem(porta, velocidade); });
}

void LinhaZarvo::FinalizaCom()
{
    executar([&] { m_biblioteca->FinalizaCom(); });
}

int LinhaZarvo::Envia_Dados(
    int terminal, QByteArray &buffer, int comando, int tamanho, int protocolo)
{
    return executar(
        [&] { return m_biblioteca->Envia_Dados(terminal, buffer, comando, tamanho, protocolo); });
}

int LinhaZarvo::Recebe_Dados(
    int terminal, QByteArray &buffer, int comando, int tamanho, int protocolo)
{
    return executar(
        [&] { return m_biblioteca->Recebe_Dados(terminal, buffer, comando, tamanho, protocolo); });
}

int LinhaZarvo::Recebe_Dados_E_Nao_Responde(
    int terminal, QByteArray &buffer, int comando, int tamanho, int protocolo)
{
    return executar([&] {
        return m_biblioteca->Recebe_Dados_E_Nao_Responde(
            terminal, buffer, comando, tamanho, protocolo);
    });
}

int LinhaZarvo::Envia_Resposta(int terminal, int resposta)
{
    return executar([&] { return m_biblioteca->Envia_Resposta(terminal, resposta); });
}

short LinhaZarvo::Modem_Str(const QByteArray &texto)
{
    return executar([&] { return m_biblioteca->Modem_Str(texto); });
}

short LinhaZarvo::Le_Modem()
{
    return executar([&] { return m_biblioteca->Le_Modem(); });
}

int LinhaZarvo::Conectado(int terminal)
{
    return executar([&] { return m_biblioteca->Conectado(terminal); });
}

void LinhaZarvo::DefinirTerminais(const std::vector<TerminalAdmitido> &terminais)
{
    executar([&] { m_biblioteca->DefinirTerminais(terminais); });
}

TrafegoZarvo LinhaZarvo::Trafego()
{
    return executar([&] { return m_biblioteca->Trafego(); });
}
