// The polling engine (COLZarvo) against the simulator program's terminals,
// on the real clock, two measures:
//
//   cycle   N terminals (253 unless --terminals) brought to rest by a
//           stand-in configuration chain, then the time of each complete
//           pass of the loop over them, in communication mode 2 (the event
//           library, the terminals connecting over TCP) and mode 0 (the
//           serial library on the simulator's pseudo-terminal, unpaced or
//           at --baud); optionally with cards arriving at random terminals
//           (--cards per second).
//   silent  mode 0, four terminals on one line, the second falls silent:
//           how long each of its visits holds the line, first while it
//           rests (its answer checks, then state 1 where it waits to answer
//           again), then while it is in a retried sending step.
//
// The stand-in chain: state 1 tests the link (one ping in mode 0) and sends
// one command, state 15 is a retried sending step (given up at the retry
// limit), state 27 rests: it does what every resting visit does on the
// link, the keep-alive ping of mode 2 when it is due, else the answer check
// and the reading of one event, which it drops.
//
//   bench_polling [--engine sqlite|postgresql|both] [--mode 0|2|both]
//                 [--terminals N] [--passes N] [--cards RATE] [--baud RATE]
//                 [--silent-visits N] [--only cycle|silent] [--cache DIR]
//
// SQLite uses a file in the cache folder (PORTARIS_BENCH_CACHE, else
// ~/.cache/portaris-bench, or --cache); PostgreSQL the server named by
// PORTARIS_BENCH_PGHOST and PORTARIS_BENCH_PGUSER (bench/executar.sh starts
// a private one). Both fixtures are made once and kept.

#include "../../tests/terminal/ZarvoPadrao.h"
#include "../../tests/zarvo/SimProcesso.h"
#include "../FixturesBench.h"

#include <COLZarvo.h>
#include <CZarvo.h>
#include <ContextoMonitor.h>
#include <CriacaoBanco.h>
#include <EsquemaAtual.h>
#include <EstadoZarvo.h>
#include <ICaixaMensagem.h>
#include <RelogioZarvo.h>
#include <TextosMonitor.h>
#include <modZarvo2K.h>
#include <shared/modGlobal.h>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <numeric>

using namespace platform::database;

namespace {

using Relogio = std::chrono::steady_clock;

double ms(Relogio::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

double cpuMs()
{
    rusage u {};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1000.0
        + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1000.0;
}

// Runs the event loop, and with it the polling loop, until the condition
// holds; false after the time allowed. It never sleeps between events, so
// the loop runs as it does in the program.
bool ate(const std::function<bool()> &condicao, int limiteMs)
{
    QTimer despertar; // wakes the wait when nothing else happens
    despertar.start(50);
    QElapsedTimer t;
    t.start();
    while (!condicao()) {
        if (t.elapsed() > limiteMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// A message box would wait for a click nobody gives: its text goes to the
// output instead.
class CaixaNaSaida final : public ICaixaMensagem
{
public:
    qint32 Mostrar(const PedidoMensagem &pedido) override
    {
        std::fprintf(stderr, "message: %s\n", qPrintable(pedido.texto));
        return modGlobal::vbOK;
    }
};

// The console: counts what the loop reports; its debug lines are shown
// with --verbose.
class ConsoleBench final : public IConsoleZarvos
{
public:
    bool detalhado = false;
    int responderam = 0;
    int naoResponderam = 0;
    bool encerrado = false;

    void Evento(EventosZarvo evento, CZarvo &) override
    {
        if (evento == EventosZarvo::ZarvoRespondeu)
            ++responderam;
        else if (evento == EventosZarvo::ZarvoNaoRespondeu)
            ++naoResponderam;
    }
    void AcessoNegado(qint32, CZarvo &) override { }
    void GravaBilheteNegadoBloqueado(CZarvo &, quint8) override { }
    void GravarDebug(const QString &texto) override
    {
        if (detalhado)
            std::fprintf(stderr, "debug: %s\n", qPrintable(texto));
    }
    void SetaStatus(const QString &, bool) override { }
    void AdicionaEvento(qint32, CZarvo &, const QString &) override { }
    void IncluirFoto(CZarvo &) override { }
    void PausaLista(COLZarvo &) override { }
    void PausaTemplates(COLZarvo &) override { }
    void EstadoPollingMudou(EstadoPolling) override { }
    void EncerrarPrograma() override { encerrado = true; }
};

struct Opcoes
{
    int terminais = 253;
    int passagens = 20;
    double cartoesPorSegundo = 0;
    int baud = 0;
    int visitasSilencioso = 3;
    bool detalhado = false;
};

// One engine's database with the terminals 1 to 253 in it.
struct Banco
{
    QString nome;
    ParametrosConexao parametros;
    Conexao conexao;
};

bool executar(Conexao &c, const QString &sql, QString &erro, const QVariantList &valores = {})
{
    const Execucao e = c.executar(sql, valores);
    if (!e.ok())
        erro = e.erro.mensagem + QStringLiteral(" in: ") + sql.left(120);
    return e.ok();
}

const QString MarcaPronto = QStringLiteral("polling (pronto)");

// The schema and 253 door terminals admitted from the loopback address,
// made once; a fixture cut short carries no mark and is made again.
bool abrirBanco(Banco &b, QString &erro)
{
    ParametrosConexao p = b.parametros;
    const bool sqlite = motorDoProvedor(p.provedor) == Motor::SQLite;
    if (!sqlite) {
        if (const ErroBanco e = criarBancoPostgreSQL(p); !e.ok()) {
            erro = e.mensagem;
            return false;
        }
    }
    p.criarArquivo = true;
    if (const ErroBanco e = b.conexao.abrir(p); !e.ok()) {
        erro = e.mensagem;
        return false;
    }
    const Registros pronto = b.conexao.consultar(
        QStringLiteral("SELECT COUNT(*) AS n FROM LocaisDeAcesso WHERE Descricao = ?"),
        { MarcaPronto });
    if (pronto.ok() && pronto.inteiro(QStringLiteral("n")) == 1)
        return true;
    b.conexao.fechar();
    if (sqlite) {
        QFile::remove(p.local);
    } else {
        Conexao teste;
        if (teste.abrir(p).ok()
            && teste.consultar(QStringLiteral("SELECT COUNT(*) AS n FROM "
                                              "information_schema.tables WHERE table_schema = "
                                              "'public'"))
                    .inteiro(QStringLiteral("n"))
                > 0) {
            erro = QStringLiteral("the PostgreSQL database %1 exists but is incomplete: drop it")
                       .arg(p.banco);
            return false;
        }
    }
    if (const ErroBanco e = b.conexao.abrir(p); !e.ok()) {
        erro = e.mensagem;
        return false;
    }
    if (const ErroBanco e = EsquemaAtual::criar(b.conexao); !e.ok()) {
        erro = e.mensagem;
        return false;
    }
    if (const ErroBanco e = b.conexao.iniciarTransacao(); !e.ok()) {
        erro = e.mensagem;
        return false;
    }
    for (int n = 1; n <= 253; ++n) {
        QVariantMap linha = zarvoPadrao(quint8(n));
        linha.insert(QStringLiteral("ZarvoInativo"), false);
        linha.insert(QStringLiteral("EnderecoIP"), QStringLiteral("127.0.0.1"));
        QStringList marcas;
        for (qsizetype i = 0; i < linha.size(); ++i)
            marcas << QStringLiteral("?");
        if (!executar(b.conexao,
                QStringLiteral("INSERT INTO Zarvos (") + linha.keys().join(QStringLiteral(", "))
                    + QStringLiteral(") VALUES (") + marcas.join(QStringLiteral(", "))
                    + QStringLiteral(")"),
                erro, linha.values()))
            return false;
    }
    return executar(b.conexao,
               QStringLiteral(
                   "INSERT INTO LocaisDeAcesso (Descricao, SolicitarSenha) VALUES (?, ?)"),
               erro, { MarcaPronto, false })
        && b.conexao.confirmar().ok();
}

// What one run of the loop saw, visit by visit: the start of every step of
// the stand-in states, with the terminal's position and the step's length.
struct Visita
{
    Relogio::time_point inicio;
    qint32 posicao = 0;
    qint32 numero = 0;
    qint32 estado = 0;
    double passoMs = 0;
};

// The loop over the simulator: the collection, its stand-in steps and what
// they record.
class Rodada
{
public:
    Rodada(Banco &banco, qint32 modo, const Opcoes &opcoes)
        : m_banco(banco)
        , m_modo(modo)
        , m_opcoes(opcoes)
    {
        m_console.detalhado = opcoes.detalhado;
    }
    ~Rodada()
    {
        if (m_colecao) {
            m_colecao->EncerraPolling();
            m_colecao.reset();
        }
        if (m_contexto)
            modZarvo2K::FinalizarComunicacao(*m_contexto);
    }

    // Starts the simulator with terminals 1..n and loads them (only those)
    // into the collection.
    bool iniciar(int terminais, QString &erro)
    {
        const quint16 porta = portaLivre();
        QString cenario = QStringLiteral("[simulator]\ncontrol={dir}/controle\nseed=7\n");
        if (m_modo == ContextoMonitor::ComunicacaoTCPLib) {
            cenario += QStringLiteral("tcp=127.0.0.1:%1\n").arg(porta);
        } else {
            cenario += QStringLiteral("serial={dir}/tty\n");
            if (m_opcoes.baud > 0)
                cenario += QStringLiteral("baud=%1\n").arg(m_opcoes.baud);
        }
        cenario
            += QStringLiteral("[terminals.1-%1]\nlink=%2\nprofile=classico\n")
                   .arg(terminais)
                   .arg(m_modo == ContextoMonitor::ComunicacaoTCPLib ? QStringLiteral("tcp")
                                                                     : QStringLiteral("serial"));
        if (!m_sim.iniciar(cenario)) {
            erro = QStringLiteral("the simulator program did not start");
            return false;
        }
        if (m_modo == ContextoMonitor::ComunicacaoSerial)
            qputenv("PORTARIS_ZARVO_COM1", QFile::encodeName(m_sim.caminho(QStringLiteral("tty"))));
        if (!executar(m_banco.conexao,
                QStringLiteral("UPDATE Configuracoes SET Porta = ?, PortaTCP = ?"), erro,
                { 1, porta })
            || !executar(m_banco.conexao,
                QStringLiteral("UPDATE Zarvos SET ZarvoInativo = ? WHERE Numero > ?"), erro,
                { true, terminais })
            || !executar(m_banco.conexao,
                QStringLiteral("UPDATE Zarvos SET ZarvoInativo = ? WHERE Numero <= ?"), erro,
                { false, terminais }))
            return false;

        m_contexto = std::make_unique<ContextoMonitor>(m_banco.conexao);
        m_contexto->Comunicacao = m_modo;
        m_contexto->DefinirFabricaEmail([] { return std::shared_ptr<Posteron::IEmailControl>(); });
        if (m_modo != ContextoMonitor::ComunicacaoTCPLib)
            m_contexto->DefinirFabricaZarvoInterface([] { return std::unique_ptr<IZarvo>(); });
        m_colecao = std::make_unique<COLZarvo>(*m_contexto, m_console);
        definirPassos();
        const auto t0 = Relogio::now();
        if (!m_colecao->Create() || m_colecao->Count() != terminais) {
            erro = QStringLiteral("the collection did not load the %1 terminals").arg(terminais);
            return false;
        }
        m_createMs = ms(Relogio::now() - t0);
        return true;
    }

    // Polling from its start until every terminal rests; false after the
    // time allowed.
    bool configurar(int limiteMs)
    {
        const auto t0 = Relogio::now();
        m_colecao->IniciaPolling();
        const bool ok = ate([this] { return todosEmRepouso(); }, limiteMs);
        m_configuracaoMs = ms(Relogio::now() - t0);
        return ok;
    }
    // Runs the loop until n more passes are complete.
    bool passar(int n, int limiteMs)
    {
        const size_t alvo = m_inicioPassagens.size() + size_t(n) + 1;
        return ate([&] { return m_inicioPassagens.size() >= alvo; }, limiteMs);
    }
    bool todosEmRepouso() const
    {
        for (const auto &z : *m_colecao)
            if (z->EstadoAtual() != estEsperaCartao)
                return false;
        return true;
    }
    QString controle(const QString &comando) { return m_sim.controle(comando); }
    CZarvo &zarvo(qint32 numero) { return m_colecao->Item(COLZarvo::Chave(numero)); }
    void limpar()
    {
        m_visitas.clear();
        m_inicioPassagens.clear();
        m_cartoes = 0;
    }
    // The length of each complete pass recorded since limpar.
    std::vector<double> passagens() const
    {
        std::vector<double> r;
        for (size_t i = 1; i < m_inicioPassagens.size(); ++i)
            r.push_back(ms(m_inicioPassagens[i] - m_inicioPassagens[i - 1]));
        return r;
    }
    const std::vector<Visita> &visitas() const { return m_visitas; }
    // How long the line was held from the start of visit i to the next.
    double ocupacao(size_t i) const
    {
        return i + 1 < m_visitas.size() ? ms(m_visitas[i + 1].inicio - m_visitas[i].inicio) : 0;
    }
    int cartoes() const { return m_cartoes; }
    double createMs() const { return m_createMs; }
    double configuracaoMs() const { return m_configuracaoMs; }
    ConsoleBench &console() { return m_console; }

private:
    // The stand-in configuration chain: state 1 tests the link with one
    // ping and sends one command, then 15 is a retried send step, then the
    // terminal rests in 27.
    void definirPassos()
    {
        m_colecao->DefinirPasso(estEnviaConfiguracao, [this](CZarvo &z) {
            medir(z, [&] {
                if (!z.ZarvoConectado()) {
                    m_colecao->Emitir(EventosZarvo::ZarvoNaoRespondeu, z);
                    return;
                }
                z.NumTimeOuts = 0;
                z.setProximoEstadoTCPOK(estEnviaMsgPadrao);
                if (!z.BipCurto()) {
                    z.setEstadoAtual(estEnviaConfiguracao);
                    m_colecao->Emitir(EventosZarvo::ZarvoNaoRespondeu, z);
                }
            });
        });
        m_colecao->DefinirPasso(estEnviaMsgPadrao, [this](CZarvo &z) {
            medir(z, [&] {
                if (z.NumTimeOuts >= m_contexto->LimiteTimeOuts) {
                    z.setEstadoAtual(estEnviaConfiguracao);
                    return;
                }
                if (z.BipCurto()) {
                    z.NumTimeOuts = 0;
                    z.setEstadoAtual(estEsperaCartao);
                    z.setProximoEstadoTCPOK(estEsperaCartao);
                } else {
                    ++z.NumTimeOuts;
                }
            });
        });
        m_colecao->DefinirPasso(
            estEsperaCartao, [this](CZarvo &z) { medir(z, [&] { repouso(z); }); });
    }
    void repouso(CZarvo &z)
    {
        if (z.HoraDeVerificarComunicacaoPingTCP()) {
            if (z.VerificaComunicacaoPingTCP()) {
                z.setProximoEstadoTCPOK(estEsperaCartao);
                z.NumTimeOutsPingTCP = 0;
            } else {
                ++z.NumTimeOutsPingTCP;
            }
            return;
        }
        if (!z.VerificarComunicacao()) {
            if (z.NumTimeOuts >= 10) {
                m_colecao->Emitir(EventosZarvo::ZarvoNaoRespondeu, z);
                z.JaRecolheuBilhetesOFF = false;
                z.setEstadoAtual(estEnviaConfiguracao);
            }
            return;
        }
        z.TimeOutLumo = m_contexto->Relogio().tick();
        m_colecao->Emitir(EventosZarvo::ZarvoRespondeu, z);
        const qint32 entrada = z.VerificaEstado();
        if (entrada == 1 || entrada == 2 || entrada == 3)
            ++m_cartoes;
        if (z.VeioDaFila)
            z.RemoverDaFila();
    }
    template<typename F> void medir(CZarvo &z, F passo)
    {
        Visita v;
        v.inicio = Relogio::now();
        v.posicao = m_colecao->NumZarvoAtual();
        v.numero = z.Numero;
        v.estado = z.EstadoAtual();
        // A pass begins where the position goes back (the first terminal of
        // a pass may be waiting for its acknowledgement in state 0).
        if (m_inicioPassagens.empty() || v.posicao <= m_ultimaPosicao)
            m_inicioPassagens.push_back(v.inicio);
        m_ultimaPosicao = v.posicao;
        passo();
        v.passoMs = ms(Relogio::now() - v.inicio);
        m_visitas.push_back(v);
    }

    Banco &m_banco;
    qint32 m_modo;
    const Opcoes &m_opcoes;
    SimProcesso m_sim;
    ConsoleBench m_console;
    std::unique_ptr<ContextoMonitor> m_contexto;
    std::unique_ptr<COLZarvo> m_colecao;
    std::vector<Visita> m_visitas;
    std::vector<Relogio::time_point> m_inicioPassagens;
    qint32 m_ultimaPosicao = 0;
    int m_cartoes = 0;
    double m_createMs = 0;
    double m_configuracaoMs = 0;
};

double percentil(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5));
    return v[i];
}

QString nomeModo(qint32 modo)
{
    return modo == ContextoMonitor::ComunicacaoTCPLib ? QStringLiteral("mode 2 (event library)")
                                                      : QStringLiteral("mode 0 (serial)");
}

bool ciclo(Banco &banco, qint32 modo, const Opcoes &o)
{
    Rodada e(banco, modo, o);
    QString erro;
    if (!e.iniciar(o.terminais, erro)) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(nomeModo(modo)), qPrintable(erro));
        return false;
    }
    if (!e.configurar(180000)) {
        std::fprintf(
            stderr, "%s: the terminals did not all come to rest\n", qPrintable(nomeModo(modo)));
        return false;
    }
    if (o.cartoesPorSegundo > 0
        && !e.controle(QStringLiteral("load 1-%1 %2 cards 1000-99999")
                           .arg(o.terminais)
                           .arg(o.cartoesPorSegundo))
                .startsWith(QLatin1String("OK"))) {
        std::fprintf(stderr, "the simulator refused the load\n");
        return false;
    }
    // The first passes after the configuration are left out.
    if (!e.passar(2, 600000))
        return false;
    e.limpar();
    const double cpu0 = cpuMs();
    const auto t0 = Relogio::now();
    if (!e.passar(o.passagens, 3600000)) {
        std::fprintf(stderr, "%s: the loop stalled\n", qPrintable(nomeModo(modo)));
        return false;
    }
    const double totalMs = ms(Relogio::now() - t0);
    const double cpu = cpuMs() - cpu0;
    const std::vector<double> p = e.passagens();
    const double media = std::accumulate(p.begin(), p.end(), 0.0) / double(p.size());
    std::printf("%s, %s, %d terminals%s%s\n", qPrintable(banco.nome), qPrintable(nomeModo(modo)),
        o.terminais, o.baud > 0 ? qPrintable(QStringLiteral(", %1 baud").arg(o.baud)) : "",
        o.cartoesPorSegundo > 0
            ? qPrintable(QStringLiteral(", cards at %1/s").arg(o.cartoesPorSegundo))
            : "");
    std::printf("  load of the terminals (Create)   %9.1f ms\n", e.createMs());
    std::printf("  start until all rest             %9.1f ms\n", e.configuracaoMs());
    std::printf("  pass over all (%zu passes)        mean %8.2f  median %8.2f  p95 %8.2f  max "
                "%8.2f ms\n",
        p.size(), media, percentil(p, 0.5), percentil(p, 0.95), percentil(p, 1.0));
    std::printf("  one visit                        mean %8.3f ms\n", media / o.terminais);
    std::printf("  CPU of the monitor process       %9.1f %% of the time\n", 100.0 * cpu / totalMs);
    if (o.cartoesPorSegundo > 0)
        std::printf("  cards read                       %9d (%.1f/s)\n", e.cartoes(),
            double(e.cartoes()) * 1000.0 / totalMs);
    return true;
}

// Four terminals on one serial line; the second falls silent once all rest.
bool silencioso(Banco &banco, const Opcoes &o)
{
    constexpr int Terminais = 4;
    constexpr qint32 Mudo = 2;
    Rodada e(banco, ContextoMonitor::ComunicacaoSerial, o);
    QString erro;
    if (!e.iniciar(Terminais, erro)) {
        std::fprintf(stderr, "silent terminal: %s\n", qPrintable(erro));
        return false;
    }
    if (!e.configurar(60000) || !e.passar(3, 60000)) {
        std::fprintf(stderr, "silent terminal: the terminals did not come to rest\n");
        return false;
    }
    e.limpar();
    if (!e.passar(5, 60000))
        return false;
    const double normal = percentil(e.passagens(), 0.5);
    std::printf("%s, mode 0 (serial)%s, %d terminals, terminal %d silent\n", qPrintable(banco.nome),
        o.baud > 0 ? qPrintable(QStringLiteral(", %1 baud").arg(o.baud)) : "", Terminais, Mudo);
    std::printf("  pass over all while every terminal answers: %.2f ms\n", normal);

    // Its visits from the moment it falls silent until it has had the
    // visits asked for in state 1, where it waits to answer again.
    const auto mostrar = [&](const char *titulo) {
        const auto chega = [&] {
            const auto &v = e.visitas();
            int emUm = 0;
            for (const Visita &x : v)
                emUm += x.numero == Mudo && x.estado == estEnviaConfiguracao;
            // The visit after its last one ends the time it held the line.
            return emUm >= o.visitasSilencioso && v.back().numero != Mudo;
        };
        if (!ate(chega, 600000)) {
            std::fprintf(stderr, "silent terminal: too few visits\n");
            return false;
        }
        std::printf("  %s (state: its step / the line held until the next visit):\n", titulo);
        const auto &v = e.visitas();
        for (size_t i = 0; i < v.size(); ++i)
            if (v[i].numero == Mudo)
                std::printf("    state %2d  %9.1f ms / %9.1f ms\n", v[i].estado, v[i].passoMs,
                    e.ocupacao(i));
        return true;
    };
    const auto silencio = [&](bool sim) {
        return e
            .controle(QStringLiteral("silent %1 %2")
                          .arg(Mudo)
                          .arg(sim ? QStringLiteral("on") : QStringLiteral("off")))
            .startsWith(QLatin1String("OK"));
    };

    // At rest: its answer checks fail until it is sent back to state 1.
    e.limpar();
    if (!silencio(true) || !mostrar("silent while it rests"))
        return false;
    const int naoRespondeu = e.console().naoResponderam;

    // In a retried sending step: it tries until the retry limit sends it
    // back to state 1.
    if (!silencio(false) || !ate([&] { return e.todosEmRepouso(); }, 120000))
        return false;
    e.limpar();
    if (!silencio(true))
        return false;
    e.zarvo(Mudo).setEstadoAtual(estEnviaMsgPadrao);
    if (!mostrar("silent in a retried sending step"))
        return false;
    std::printf("  reported not answering at rest: %d time(s)\n", naoRespondeu);
    // It answers again, so that ending the loop does not wait on it.
    return silencio(false);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser cli;
    cli.setApplicationDescription(QStringLiteral("The polling loop against simulated terminals"));
    cli.addHelpOption();
    const QCommandLineOption engine(QStringLiteral("engine"),
        QStringLiteral("sqlite, postgresql or both (the server from PORTARIS_BENCH_PGHOST)"),
        QStringLiteral("engine"), QStringLiteral("both"));
    const QCommandLineOption mode(QStringLiteral("mode"), QStringLiteral("0, 2 or both"),
        QStringLiteral("mode"), QStringLiteral("both"));
    const QCommandLineOption terminals(QStringLiteral("terminals"),
        QStringLiteral("terminals of the cycle"), QStringLiteral("n"), QStringLiteral("253"));
    const QCommandLineOption passes(QStringLiteral("passes"), QStringLiteral("passes measured"),
        QStringLiteral("n"), QStringLiteral("20"));
    const QCommandLineOption cards(QStringLiteral("cards"),
        QStringLiteral("cards a second at random terminals during the cycle"),
        QStringLiteral("rate"), QStringLiteral("0"));
    const QCommandLineOption baud(QStringLiteral("baud"),
        QStringLiteral("speed of the simulated serial line (0: unpaced)"), QStringLiteral("rate"),
        QStringLiteral("0"));
    const QCommandLineOption silentVisits(QStringLiteral("silent-visits"),
        QStringLiteral("visits of the silent terminal in its sending step"), QStringLiteral("n"),
        QStringLiteral("3"));
    const QCommandLineOption only(
        QStringLiteral("only"), QStringLiteral("cycle or silent"), QStringLiteral("measure"));
    const QCommandLineOption cache(QStringLiteral("cache"),
        QStringLiteral("folder of the SQLite fixture"), QStringLiteral("dir"));
    const QCommandLineOption verbose(
        QStringLiteral("verbose"), QStringLiteral("show the loop's debug lines"));
    cli.addOptions(
        { engine, mode, terminals, passes, cards, baud, silentVisits, only, cache, verbose });
    cli.process(app);

    Opcoes o;
    o.terminais = std::clamp(cli.value(terminals).toInt(), 1, 253);
    o.passagens = std::max(1, cli.value(passes).toInt());
    o.cartoesPorSegundo = std::max(0.0, cli.value(cards).toDouble());
    o.baud = std::max(0, cli.value(baud).toInt());
    o.visitasSilencioso = std::max(1, cli.value(silentVisits).toInt());
    o.detalhado = cli.isSet(verbose);

    QString erro;
    if (!TextosMonitor::Instalar(&erro)) {
        std::fprintf(stderr, "%s\n", qPrintable(erro));
        return 1;
    }
    modGlobal::DefinirCaixaMensagem(std::make_shared<CaixaNaSaida>());
    // The monitor's program folder (its INI and debug file) is the run's own.
    QTemporaryDir home;
    qputenv("PORTARIS_HOME", QFile::encodeName(home.path()));
    const QString pastaCache = cli.isSet(cache) ? cli.value(cache) : bench::pastaCache();
    QDir().mkpath(pastaCache);

    std::vector<std::unique_ptr<Banco>> bancos;
    const QString motores = cli.value(engine);
    if (motores != QLatin1String("postgresql")) {
        auto b = std::make_unique<Banco>();
        b->nome = QStringLiteral("SQLite");
        b->parametros.provedor = QStringLiteral("SQLite");
        b->parametros.local = pastaCache + QStringLiteral("/polling.db");
        bancos.push_back(std::move(b));
    }
    if (motores != QLatin1String("sqlite")) {
        if (auto servidor = bench::servidorPostgreSQL(QStringLiteral("portaris_bench_polling"))) {
            auto b = std::make_unique<Banco>();
            b->nome = QStringLiteral("PostgreSQL");
            b->parametros = *servidor;
            bancos.push_back(std::move(b));
        } else if (motores == QLatin1String("postgresql")) {
            std::fprintf(stderr, "PORTARIS_BENCH_PGHOST names no server\n");
            return 1;
        }
    }

    std::vector<qint32> modos;
    if (cli.value(mode) != QLatin1String("0"))
        modos.push_back(ContextoMonitor::ComunicacaoTCPLib);
    if (cli.value(mode) != QLatin1String("2"))
        modos.push_back(ContextoMonitor::ComunicacaoSerial);

    bool ok = true;
    for (auto &b : bancos) {
        if (!abrirBanco(*b, erro)) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(b->nome), qPrintable(erro));
            return 1;
        }
        if (cli.value(only) != QLatin1String("silent"))
            for (qint32 m : modos)
                ok = ciclo(*b, m, o) && ok;
    }
    // The silent terminal's cost does not depend on the engine.
    if (cli.value(only) != QLatin1String("cycle"))
        ok = silencioso(*bancos.front(), o) && ok;
    modGlobal::DefinirCaixaMensagem(nullptr);
    return ok ? 0 : 1;
}
