#include "ReaberturaConexao.h"

#include "Conexao.h"

#include <QSqlDatabase>
#include <QThread>

#include <condition_variable>
#include <limits>
#include <mutex>
#include <thread>

namespace platform::database {

// An opening on a thread of its own and what it came to. Its thread is never
// waited for: an owner that no longer wants the session gives it up, and the
// thread closes the session itself once it has it.
struct ReaberturaConexao::Abertura
{
    std::mutex trava;
    std::condition_variable feita;
    bool pronta = false; // the session (or its error) is here
    bool largada = false; // nobody takes it: its thread closes it
    Conexao::SessaoAberta sessao;
};

namespace {

// The openings' threads still running. The process's end waits for them
// before Qt's register of database connections goes, where a thread given
// up removes its session: each ends within the server's connect wait.
class AberturasEmCurso
{
public:
    static AberturasEmCurso &instancia()
    {
        static AberturasEmCurso aberturas;
        return aberturas;
    }
    void comecar()
    {
        std::lock_guard l(m_trava);
        ++m_emCurso;
    }
    void terminar()
    {
        std::lock_guard l(m_trava);
        if (--m_emCurso == 0)
            m_nenhuma.notify_all();
    }
    ~AberturasEmCurso()
    {
        std::unique_lock l(m_trava);
        m_nenhuma.wait(l, [this] { return m_emCurso == 0; });
    }

private:
    // Qt's register made first, so that it is gone only after this waited.
    AberturasEmCurso()
    {
        const QSqlDatabase nenhum;
        (void)QSqlDatabase::connectionNames();
    }

    std::mutex m_trava;
    std::condition_variable m_nenhuma;
    int m_emCurso = 0;
};

} // namespace

ReaberturaConexao::ReaberturaConexao(Conexao &conexao, Aviso aviso)
    : m_conexao(conexao)
    , m_aviso(std::move(aviso))
{
    m_timer.setInterval(IntervaloMs);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { tentar(); });
    if (!m_conexao.aberta())
        m_estado = Estado::Fechada;
}

ReaberturaConexao::~ReaberturaConexao()
{
    m_timer.stop();
    abandonarAbertura();
}

void ReaberturaConexao::aberta()
{
    if (m_reabrindo)
        return;
    const bool estavaPerdida = perdida();
    abandonarAbertura();
    m_estado = Estado::Aberta;
    m_timer.stop();
    if (estavaPerdida)
        m_aviso(m_perda, {});
}

void ReaberturaConexao::fechada()
{
    if (m_reabrindo)
        return;
    abandonarAbertura();
    m_estado = Estado::Fechada;
    m_timer.stop();
}

void ReaberturaConexao::abandonarAbertura()
{
    // The owner's own opening or close comes first: a session opened with
    // what the owner had before is never taken after it.
    if (!m_abertura)
        return;
    const std::shared_ptr<Abertura> a = std::move(m_abertura);
    std::unique_lock l(a->trava);
    if (!a->pronta) {
        a->largada = true;
        return;
    }
    Conexao::SessaoAberta s = std::move(a->sessao);
    l.unlock();
    Conexao::descartarSessao(s);
}

bool ReaberturaConexao::aberturaPronta(qint64 esperaMs)
{
    std::unique_lock l(m_abertura->trava);
    const auto pronta = [this] {
        return m_abertura->pronta;
    };
    if (esperaMs == std::numeric_limits<qint64>::max()) {
        m_abertura->feita.wait(l, pronta);
        return true;
    }
    return m_abertura->feita.wait_for(l,
        std::chrono::milliseconds(std::min<qint64>(esperaMs, std::numeric_limits<int>::max())),
        pronta);
}

ErroBanco ReaberturaConexao::reabrirAgora()
{
    if (m_conexao.motor() == Motor::PostgreSQL) {
        iniciarAbertura();
        if (!aberturaPronta(m_conexao.esperaReabertura())) {
            // Taken by a statement or the timer once done.
            m_estado = Estado::Calada;
            m_desdeTentativa.start();
            m_timer.start();
            return ErroBanco::outro(
                QStringLiteral("the server is slow to open the session: it is opened on a "
                               "thread of its own and taken once open"),
                TipoErro::ConexaoPerdida);
        }
        return adotar();
    }
    QElapsedTimer duracao;
    duracao.start();
    m_reabrindo = true;
    const ErroBanco e = m_conexao.reabrir();
    m_reabrindo = false;
    if (e.ok()) {
        m_estado = Estado::Aberta;
        m_timer.stop();
        return e;
    }
    m_estado = duracao.elapsed() >= TentativaLentaMs ? Estado::Calada : Estado::Recusada;
    m_desdeTentativa.start();
    m_timer.start();
    return e;
}

// On the opening's thread: the session handed over to the connection's
// thread, or closed here when nobody takes it any more.
void ReaberturaConexao::abrirSessao(
    std::shared_ptr<Abertura> abertura, ParametrosConexao parametros, QThread *destino)
{
    Conexao::SessaoAberta s
        = Conexao::abrirSessaoPostgreSQL(parametros, Conexao::EsperaReaberturaS, nullptr);
    std::unique_lock l(abertura->trava);
    if (abertura->largada) {
        l.unlock();
        Conexao::descartarSessao(s);
        return;
    }
    // Not given up: its owner, on the connection's thread, is still there.
    if (s.erro.ok() && s.banco.isValid() && destino != QThread::currentThread())
        s.banco.driver()->moveToThread(destino);
    abertura->sessao = std::move(s);
    abertura->pronta = true;
    abertura->feita.notify_all();
}

void ReaberturaConexao::iniciarAbertura()
{
    if (m_abertura)
        return;
    m_desdeAbertura.start();
    auto abertura = std::make_shared<Abertura>();
    AberturasEmCurso::instancia().comecar();
    try {
        std::thread([abertura, parametros = m_conexao.parametros(),
                        destino = QThread::currentThread()]() mutable {
            // What it holds goes before the process's end may go on.
            abrirSessao(std::move(abertura), std::move(parametros), destino);
            AberturasEmCurso::instancia().terminar();
        }).detach();
    } catch (...) {
        AberturasEmCurso::instancia().terminar();
        throw;
    }
    m_abertura = std::move(abertura);
}

ErroBanco ReaberturaConexao::adotar()
{
    const qint64 duracao = m_desdeAbertura.elapsed();
    m_reabrindo = true;
    Conexao::SessaoAberta s;
    {
        const std::shared_ptr<Abertura> a = std::move(m_abertura);
        std::lock_guard l(a->trava);
        s = std::move(a->sessao);
    }
    const ErroBanco e = m_conexao.adotarSessao(std::move(s));
    m_reabrindo = false;
    if (e.ok()) {
        m_estado = Estado::Aberta;
        m_timer.stop();
        return e;
    }
    // A server that kept this try waiting would hold a statement that tried
    // as long: the timer alone tries it again.
    m_estado = duracao >= TentativaLentaMs ? Estado::Calada : Estado::Recusada;
    m_desdeTentativa.start();
    m_timer.start();
    return e;
}

void ReaberturaConexao::perder(const ErroBanco &perda)
{
    m_perda = perda;
    m_aviso(perda, reabrirAgora());
}

bool ReaberturaConexao::depois(const ErroBanco &erro)
{
    if (m_reabrindo || m_estado != Estado::Aberta || erro.tipo != TipoErro::ConexaoPerdida
        || m_conexao.emTransacao())
        return false;
    perder(erro);
    return m_estado == Estado::Aberta;
}

void ReaberturaConexao::verificar(const ErroBanco &causa)
{
    // Asked by the owner's side, this takes a connection closed before as
    // lost too.
    if (m_reabrindo || perdida() || m_conexao.emTransacao() || !m_conexao.linkPerdido())
        return;
    // Tried by the next statement, or by the timer when none comes.
    m_perda = causa;
    m_estado = Estado::Recusada;
    m_desdeTentativa.invalidate();
    m_timer.start();
    m_aviso(m_perda,
        ErroBanco::outro(QStringLiteral("not opened again yet"), TipoErro::ConexaoPerdida));
}

void ReaberturaConexao::antes()
{
    // The statements of an opening under way (its own settings) find the
    // new link open: nothing to do for them.
    if (m_reabrindo || m_conexao.emTransacao() || !m_conexao.linkPerdido())
        return;
    switch (m_estado) {
    case Estado::Aberta:
        // Found gone inside a transaction, which its rollback ended: the
        // statement after it is the first that may open it again.
        perder(ErroBanco::outro(
            QStringLiteral("the connection is not open"), TipoErro::ConexaoPerdida));
        return;
    case Estado::Recusada:
        if (!m_desdeTentativa.isValid() || m_desdeTentativa.elapsed() >= IntervaloTentativaMs)
            m_aviso(m_perda, reabrirAgora());
        return;
    case Estado::Calada:
        // An opening done on its thread is taken at once.
        if (m_abertura && aberturaPronta(0))
            m_aviso(m_perda, adotar());
        return;
    case Estado::Fechada:
        return;
    }
}

void ReaberturaConexao::semResposta(const ErroBanco &perda)
{
    m_perda = perda;
    m_estado = Estado::Calada;
    m_desdeTentativa.start();
    m_timer.start();
    m_aviso(perda,
        ErroBanco::outro(QStringLiteral("the server does not answer"), TipoErro::ConexaoPerdida));
}

void ReaberturaConexao::tentar()
{
    if (m_reabrindo)
        return;
    const bool emCurso = m_abertura != nullptr;
    const bool pronta = emCurso && aberturaPronta(0);
    if (!perdida()) {
        if (pronta)
            abandonarAbertura();
        if (!emCurso || pronta)
            m_timer.stop();
        return;
    }
    if (m_conexao.motor() != Motor::PostgreSQL) {
        if (!m_desdeTentativa.isValid() || m_desdeTentativa.elapsed() >= IntervaloMs)
            m_aviso(m_perda, reabrirAgora());
        return;
    }
    if (!emCurso) {
        if (m_desdeTentativa.isValid() && m_desdeTentativa.elapsed() < IntervaloTentativaMs)
            return;
        iniciarAbertura();
        return;
    }
    if (!pronta || m_conexao.emTransacao())
        return;
    m_aviso(m_perda, adotar());
}

} // namespace platform::database
