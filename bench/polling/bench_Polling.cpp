// The poll cycle: the monitor's processor time per pass of the polling
// engine (COLZarvo with its real steps) over the simulator program's
// terminals, against the time the same pass takes on the wire.
//
// The simulator (zarvo-sim) runs as a separate process with N terminals (253
// unless --terminals): on one pseudo-terminal in communication mode 0, over
// TCP in modes 1 (the TCP library) and 2 (the event library). The engine
// configures them all until they rest in state 27; then, at the start of
// every pass, the simulator presents R cards (--cards, 1 unless given) at
// random terminals ("load 1-N R now"). For each mode, over P complete passes
// (--passes, 10; mode 2's passes are short and take --passes-events, 500):
//
//   cpu_ms_per_pass   the monitor process's CPU time (CLOCK_PROCESS_CPUTIME_ID;
//                     the simulator is another process) / P
//   wire_ms_per_pass  the bytes the monitor's link wrote and read / P, at 10
//                     bits a byte and 9600 bit/s (the speed the monitor opens
//                     its port at)
//   razao             cpu / wire (target: 0.05 or less)
//
// The silent variant runs mode 0 with one terminal that answers nothing, to
// show what its retries cost: the same figures, the real time of a pass
// (the waits of the silent terminal's tries, which a real line also waits),
// and the silent terminal's visits.
//
// The line is not paced: the pseudo-terminal and the sockets carry the bytes
// as fast as the simulator answers, so the monitor never waits for 9600-baud
// timing; the wire time is computed from what its link counted.
//
// The answer variant runs mode 0 on a line the simulator paces at 9600 baud,
// and mode 2 over TCP (one connection per terminal; --mode picks one),
// with L terminals that answer (--line-terminals, 3) and 0, then 1, then 3
// more that answer nothing. Once the silent ones are taken as silent and
// given up (after their failed exchanges), A cards (--answers, 20)
// are presented one at a time at the terminals that answer, a second or two
// apart; for each, the time from the card to the end of the step that
// answered it on the terminal's display. It prints the median and the worst
// of each case, the median as a ratio to the all-answering one (target: 1.5
// or less with three silent), and the longest time the event loop stood
// still (a 5 ms timer's longest gap, less its 5 ms; target: under 50 ms).
// With --from-silence the cards start as soon as the silent terminals fall
// silent, before the engine has given them up: the minutes a site lives
// through when terminals drop off the line (targets: worst ≤ 2 s, median
// ≤ 1.5 × the all-answering one, stalls ≤ 50 ms).
//
//   bench_polling [--engine sqlite|postgresql|both] [--mode 0|1|2|all]
//                 [--terminals N] [--passes P] [--passes-events P2]
//                 [--cards R] [--silent N] [--line-terminals L] [--answers A]
//                 [--only cycle|silent|answer] [--from-silence] [--cache DIR]
//                 [--verbose]
//
// SQLite uses a file in the cache folder (PORTARIS_BENCH_CACHE, else
// ~/.cache/portaris-bench, or --cache); PostgreSQL the server named by
// PORTARIS_BENCH_PGHOST and PORTARIS_BENCH_PGUSER (bench/executar.sh starts
// a private one). Both fixtures are made once and kept.
//
// PORTARIS_BENCH_RASTRO=1 traces where a card waits: every step, the visits
// made inside another terminal's step indented under it, the debug lines
// and each card's times, on the error output.

#include "../../tests/terminal/ZarvoPadrao.h"
#include "../../tests/zarvo/SimProcesso.h"
#include "../FixturesBench.h"

#include "comum/modGlobalTabelas.h"
#include "decisao/IdentificacaoOnline.h"
#include "motor/COLZarvo.h"
#include "motor/CargaTabelas.h"
#include "terminal/CZarvo.h"
#include "terminal/EstadoZarvo.h"
#include "transport/modZarvo2K.h"
#include <ContextoMonitor.h>
#include <CriacaoBanco.h>
#include <EsquemaAtual.h>
#include <ICaixaMensagem.h>
#include <TextosMonitor.h>
#include <shared/modGlobal.h>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTimer>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <deque>
#include <map>
#include <optional>
#include <random>
#include <set>

using namespace platform::database;

namespace {

using Relogio = std::chrono::steady_clock;

constexpr double kBaud = 9600;
constexpr double kBitsPorByte = 10;

double ms(Relogio::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// The trace (PORTARIS_BENCH_RASTRO set): every step's start and end, a
// visit made inside another's step indented under it, the debug lines and
// each card of the answer variant, on the error output, in ms since the
// first line.
bool rastroLigado()
{
    static const bool r = qEnvironmentVariableIsSet("PORTARIS_BENCH_RASTRO");
    return r;
}
double rastroMs()
{
    static const auto epoca = Relogio::now();
    return ms(Relogio::now() - epoca);
}

// The processor time of the whole monitor process (every thread), in ms.
double cpuMs()
{
    timespec t {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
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

// The console: counts the denied accesses (the load's cards belong to
// nobody); its debug lines are shown with --verbose.
class ConsoleBench final : public IConsoleZarvos
{
public:
    bool detalhado = false;
    int negados = 0;
    // The terminals denied a card in the step under way.
    std::set<qint32> negadosNoPasso;

    void Evento(EventosZarvo, CZarvo &) override { }
    void EventoDaLiberacao(EventosZarvo, CZarvo &, const PessoaDoEvento &) override { }
    void AcessoNegado(qint32, CZarvo &z) override
    {
        ++negados;
        negadosNoPasso.insert(z.Configuracao().Numero);
    }
    void GravaBilheteNegadoBloqueado(CZarvo &, quint8) override { }
    void GravarDebug(const QString &texto) override
    {
        if (detalhado || rastroLigado())
            std::fprintf(stderr, "%9.1f debug: %s\n", rastroMs(), qPrintable(texto));
    }
    void SetaStatus(const QString &, bool) override { }
    void AdicionaEvento(qint32, CZarvo &, const QString &) override { }
    void IncluirFoto(CZarvo &) override { }
    void PausaLista(COLZarvo &) override { }
    void PausaTemplates(COLZarvo &) override { }
    void EstadoPollingMudou(EstadoPolling) override { }
    void EncerrarPrograma() override { }
};

struct Opcoes
{
    int terminais = 253;
    int passagens = 10;
    // Mode 2's passes take a few milliseconds: it needs many more for the
    // cards of the passes measured to be what the passes did.
    int passagensEventos = 500;
    int cartoes = 1;
    int mudo = 127;
    int terminaisLinha = 3;
    int respostas = 20;
    int repousoMs = 10000;
    bool detalhado = false;
    // The answer variant measures from the moment the terminals fall silent.
    bool desdeOSilencio = false;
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

QString nomeModo(qint32 modo)
{
    switch (modo) {
    case ContextoMonitor::ComunicacaoSerial:
        return QStringLiteral("mode 0 (serial library, one pseudo-terminal)");
    case ContextoMonitor::ComunicacaoTCP:
        return QStringLiteral("mode 1 (TCP library)");
    default:
        return QStringLiteral("mode 2 (event library)");
    }
}

// What the measured passes cost.
struct Medida
{
    int passagens = 0;
    double cpuMs = 0;
    double realMs = 0;
    TrafegoZarvo enlace; // counted by the monitor's link
    QString simulador; // the simulator's own count ("traffic")
    int negados = 0;
    // Each card answered within the measured passes: from the control
    // command that presented it to the end of the step that denied it.
    std::vector<double> respostasMs;

    double bytesPorPassagem() const
    {
        return double(enlace.bytesEnviados + enlace.bytesRecebidos) / passagens;
    }
    double cpuPorPassagem() const { return cpuMs / passagens; }
    double fioPorPassagem() const { return bytesPorPassagem() * kBitsPorByte / kBaud * 1000.0; }
};

// A visit of the silent terminal: its state and how long its step took.
struct VisitaMudo
{
    qint32 estado = 0;
    double passoMs = 0;
};

// A stretch of real time with no card presented: what the loop costs a site
// at rest.
struct Repouso
{
    double cpuMs = 0;
    double realMs = 0;
    TrafegoZarvo enlace;
    int passagens = 0;

    double fioMs() const
    {
        return double(enlace.bytesEnviados + enlace.bytesRecebidos) * kBitsPorByte / kBaud * 1000.0;
    }
};

double medianaDe(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The engine over the simulator program: the collection with its real
// steps, each wrapped to see where a pass begins.
class Rodada
{
public:
    Rodada(Banco &banco, qint32 modo, const Opcoes &opcoes, int terminais = 0, int baud = 0)
        : m_banco(banco)
        , m_modo(modo)
        , m_opcoes(opcoes)
        , m_terminais(terminais > 0 ? terminais : opcoes.terminais)
        , m_baud(baud)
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
    bool iniciar(QString &erro)
    {
        const int terminais = m_terminais;
        const bool serial = m_modo == ContextoMonitor::ComunicacaoSerial;
        const quint16 porta = portaLivre();
        QString cenario
            = QStringLiteral("[simulator]\ncontrol={dir}/controle\nseed=7\nbaud=%1\n").arg(m_baud);
        cenario += serial ? QStringLiteral("serial={dir}/tty\n")
                          : QStringLiteral("tcp=127.0.0.1:%1\n").arg(porta);
        cenario += QStringLiteral("[terminals.1-%1]\nlink=%2\nprofile=classico\n")
                       .arg(terminais)
                       .arg(serial ? QStringLiteral("serial") : QStringLiteral("tcp"));
        if (!m_sim.iniciar(cenario)) {
            erro = QStringLiteral("the simulator program did not start");
            return false;
        }
        if (serial)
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
        m_contexto->DefinirLinha({ .Comunicacao = m_modo });
        // The event rows a site keeps: every type that can be recorded is,
        // so the passes pay for what the engine stores.
        if (!executar(m_banco.conexao, QStringLiteral("UPDATE Configuracoes SET GravaEventos = ?"),
                erro, { 0x3FFFFE }))
            return false;
        if (const modGlobal::ResultadoCarga r = modGlobal::CarregarTiposEventos(*m_contexto);
            !r.ok) {
            erro = r.erro;
            return false;
        }
        // The cards are looked up on the run's connection, as in the program.
        m_contexto->DefinirIdentificacao(std::make_shared<IdentificacaoOnline>(
            m_banco.conexao, m_contexto->Relogio(), m_contexto->Funcoes, m_contexto->Politica()));
        m_contexto->DefinirFabricaEmail([] { return std::shared_ptr<Posteron::IEmailControl>(); });
        if (m_modo != ContextoMonitor::ComunicacaoTCPLib)
            m_contexto->DefinirFabricaZarvoInterface([] { return std::unique_ptr<IZarvo>(); });
        m_colecao = std::make_unique<COLZarvo>(*m_contexto, m_console);
        for (qint32 e = 1; e <= COLZarvo::UltimoEstado; ++e) {
            COLZarvo::Passo original = m_colecao->PassoDe(e);
            if (original)
                m_colecao->DefinirPasso(e, [this, original](CZarvo &z) { visitar(z, original); });
        }
        if (!m_colecao->Create() || m_colecao->Count() != terminais) {
            erro = QStringLiteral("the collection did not load the %1 terminals").arg(terminais);
            return false;
        }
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
    double configuracaoMs() const { return m_configuracaoMs; }

    // Runs `aquecer` passes, then measures `n`; the load's cards are
    // presented at the start of every pass from now on. With `estadoMudo`
    // the silent terminal is put in that state as the measurement starts.
    bool medir(int aquecer, int n, int limiteMs, Medida &medida, qint32 estadoMudo = 0)
    {
        m_estadoMudo = estadoMudo;
        m_visitasMudo.clear();
        m_carga = m_opcoes.cartoes > 0;
        m_inicioMedida = m_passagens + aquecer + 1;
        m_fimMedida = m_inicioMedida + n;
        m_medida = &medida;
        medida = Medida();
        medida.passagens = n;
        const bool ok = ate([&] { return m_passagens >= m_fimMedida; }, limiteMs);
        m_medida = nullptr;
        return ok;
    }

    // Runs the loop for `duracaoMs` of real time with no card presented,
    // after `aquecerMs` to let the start's last exchanges end.
    bool repousar(int aquecerMs, int duracaoMs, Repouso &r)
    {
        const auto passou = [](Relogio::time_point fim) {
            return [fim] {
                return Relogio::now() >= fim;
            };
        };
        ate(passou(Relogio::now() + std::chrono::milliseconds(aquecerMs)), aquecerMs + 1000);
        const TrafegoZarvo t0 = modZarvo2K::Trafego(*m_contexto);
        const int passagens0 = m_passagens;
        const double cpu0 = cpuMs();
        const auto inicio = Relogio::now();
        ate(passou(inicio + std::chrono::milliseconds(duracaoMs)), duracaoMs + 1000);
        r.cpuMs = cpuMs() - cpu0;
        r.realMs = ms(Relogio::now() - inicio);
        r.enlace = desde(t0);
        r.passagens = m_passagens - passagens0;
        return todosEmRepouso();
    }

    QString controle(const QString &comando) { return m_sim.controle(comando); }
    const std::vector<VisitaMudo> &visitasMudo() const { return m_visitasMudo; }
    COLZarvo &colecao() { return *m_colecao; }
    ContextoMonitor &contexto() { return *m_contexto; }
    // When the step that answered the last card at that terminal ended.
    std::map<qint32, Relogio::time_point> respondidos;

private:
    // A resting terminal is in 27, or waits in mode 2 for the answer to its
    // keep-alive to go back there.
    bool todosEmRepouso() const
    {
        for (const auto &z : *m_colecao)
            if (z->EstadoAtual() != estEsperaCartao
                && !(z->EstadoAtual() == estEsperandoEventoZarvoTCPLib
                    && z->ProximoEstadoTCPOK() == estEsperaCartao))
                return false;
        return true;
    }

    // What the monitor's link carried since the count `antes`.
    TrafegoZarvo desde(const TrafegoZarvo &antes) const
    {
        const TrafegoZarvo t = modZarvo2K::Trafego(*m_contexto);
        TrafegoZarvo d;
        d.quadrosEnviados = t.quadrosEnviados - antes.quadrosEnviados;
        d.bytesEnviados = t.bytesEnviados - antes.bytesEnviados;
        d.quadrosRecebidos = t.quadrosRecebidos - antes.quadrosRecebidos;
        d.bytesRecebidos = t.bytesRecebidos - antes.bytesRecebidos;
        return d;
    }

    void visitar(CZarvo &z, const COLZarvo::Passo &passo)
    {
        // A pass begins where the position goes back (the first terminal of
        // a pass may be waiting for an event in state 0 and not step).
        const qint32 posicao = m_colecao->NumZarvoAtual();
        if (posicao <= m_ultimaPosicao)
            novaPassagem();
        m_ultimaPosicao = posicao;
        const bool mudo = m_medida && z.Configuracao().Numero == m_opcoes.mudo;
        const auto t0 = Relogio::now();
        const qint32 estado = z.EstadoAtual();
        const bool rastro = rastroLigado();
        if (rastro)
            std::fprintf(stderr, "%9.1f %*s> T%d s%d\n", rastroMs(), m_profundidade * 2, "",
                z.Configuracao().Numero, estado);
        ++m_profundidade;
        passo(z);
        --m_profundidade;
        if (rastro)
            std::fprintf(stderr, "%9.1f %*s< T%d s%d->%d %.0f ms\n", rastroMs(), m_profundidade * 2,
                "", z.Configuracao().Numero, estado, z.EstadoAtual(), ms(Relogio::now() - t0));
        if (m_console.negadosNoPasso.erase(z.Configuracao().Numero) != 0) {
            respondidos[z.Configuracao().Numero] = Relogio::now();
            auto apresentado = m_apresentados.find(z.Configuracao().Numero);
            if (apresentado != m_apresentados.end() && !apresentado->second.empty()) {
                if (m_medida)
                    m_medida->respostasMs.push_back(
                        ms(respondidos[z.Configuracao().Numero] - apresentado->second.front()));
                apresentado->second.pop_front();
            }
        }
        if (mudo)
            m_visitasMudo.push_back({ estado, ms(Relogio::now() - t0) });
    }

    void novaPassagem()
    {
        ++m_passagens;
        if (m_medida && m_passagens == m_inicioMedida) {
            // Both counts start here: the simulator's, and the link's.
            m_sim.controle(QStringLiteral("traffic reset"));
            m_enlace0 = modZarvo2K::Trafego(*m_contexto);
            m_negados0 = m_console.negados;
            m_inicio = Relogio::now();
            m_cpu0 = cpuMs();
            if (m_estadoMudo != 0) {
                CZarvo &mudo = m_colecao->Item(COLZarvo::Chave(m_opcoes.mudo));
                mudo.Linha().NumTimeOuts = 0; // its tries count from here
                mudo.setEstadoAtual(m_estadoMudo);
            }
        } else if (m_medida && m_passagens == m_fimMedida) {
            m_medida->cpuMs = cpuMs() - m_cpu0;
            m_medida->realMs = ms(Relogio::now() - m_inicio);
            m_medida->enlace = desde(m_enlace0);
            m_medida->simulador = m_sim.controle(QStringLiteral("traffic"));
            m_medida->negados = m_console.negados - m_negados0;
            m_carga = false;
        }
        if (!m_carga)
            return;
        // The bench draws each card's terminal (from a fixed seed, so a run
        // repeats) to know when the card at that terminal was presented.
        std::uniform_int_distribution<int> terminal(1, m_opcoes.terminais);
        for (int i = 0; i < m_opcoes.cartoes; ++i) {
            const int t = terminal(m_sorteio);
            m_apresentados[t].push_back(Relogio::now());
            m_sim.controle(QStringLiteral("load %1-%1 1 now cards 1000-99999").arg(t));
        }
    }

    Banco &m_banco;
    qint32 m_modo;
    const Opcoes &m_opcoes;
    int m_terminais;
    int m_baud;
    SimProcesso m_sim;
    ConsoleBench m_console;
    std::unique_ptr<ContextoMonitor> m_contexto;
    std::unique_ptr<COLZarvo> m_colecao;
    qint32 m_ultimaPosicao = 0;
    int m_profundidade = 0; // steps under way, for the trace
    int m_passagens = 0;
    bool m_carga = false;
    double m_configuracaoMs = 0;
    // The measurement under way.
    Medida *m_medida = nullptr;
    int m_inicioMedida = 0, m_fimMedida = 0;
    TrafegoZarvo m_enlace0;
    int m_negados0 = 0;
    Relogio::time_point m_inicio;
    double m_cpu0 = 0;
    std::vector<VisitaMudo> m_visitasMudo;
    qint32 m_estadoMudo = 0;
    std::mt19937 m_sorteio { 7 };
    // Per terminal: when each of its cards not yet answered was presented.
    std::map<qint32, std::deque<Relogio::time_point>> m_apresentados;
};

void relatar(const QString &titulo, const Medida &m, const Opcoes &o)
{
    std::printf("%s\n", qPrintable(titulo));
    std::printf("  %d passes measured, %d cards given, %d denied\n", m.passagens,
        m.passagens * o.cartoes, m.negados);
    std::printf("  link: %.0f frames, %.0f bytes per pass (simulator: %s)\n",
        double(m.enlace.quadrosEnviados + m.enlace.quadrosRecebidos) / m.passagens,
        m.bytesPorPassagem(), qPrintable(m.simulador));
    std::printf("  real time per pass %.1f ms\n", m.realMs / m.passagens);
    std::printf("  cpu_ms_per_pass %.3f  wire_ms_per_pass %.1f  razao %.4f\n", m.cpuPorPassagem(),
        m.fioPorPassagem(), m.cpuPorPassagem() / m.fioPorPassagem());
    if (!m.respostasMs.empty())
        std::printf("  card to answer: %zu cards, median %.1f ms, worst %.1f ms\n",
            m.respostasMs.size(), medianaDe(m.respostasMs),
            *std::max_element(m.respostasMs.begin(), m.respostasMs.end()));
    std::fflush(stdout);
}

// At rest the floor is the wire time of the keep-alives and polls that went
// over the link; the goals are 0.05 of it and 5 % of one core.
void relatarRepouso(const QString &titulo, const Repouso &r)
{
    std::printf("%s, at rest (no card) for %.1f s:\n", qPrintable(titulo), r.realMs / 1000.0);
    std::printf("  link: %.0f frames, %.0f bytes, %d passes\n",
        double(r.enlace.quadrosEnviados + r.enlace.quadrosRecebidos),
        double(r.enlace.bytesEnviados + r.enlace.bytesRecebidos), r.passagens);
    std::printf("  cpu_ms %.1f  wire_ms %.1f  razao %.4f  share of one core %.2f %%\n", r.cpuMs,
        r.fioMs(), r.fioMs() > 0 ? r.cpuMs / r.fioMs() : 0.0, 100.0 * r.cpuMs / r.realMs);
    std::fflush(stdout);
}

// The simulator started and every terminal configured until it rests; the
// reason on the error output when not.
bool pronta(Rodada &r, const QString &titulo, int limiteMs)
{
    QString erro;
    if (!r.iniciar(erro)) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(titulo), qPrintable(erro));
        return false;
    }
    if (!r.configurar(limiteMs)) {
        std::fprintf(stderr, "%s: the terminals did not all come to rest\n", qPrintable(titulo));
        return false;
    }
    return true;
}

bool ciclo(Banco &banco, qint32 modo, const Opcoes &o, bool comMudo)
{
    Rodada r(banco, modo, o);
    const QString titulo = QStringLiteral("%1, %2, %3 terminals, %4 card(s) per pass")
                               .arg(banco.nome, nomeModo(modo))
                               .arg(o.terminais)
                               .arg(o.cartoes);
    if (!pronta(r, titulo, 600000))
        return false;
    std::printf(
        "%s: start until all rest %.1f s\n", qPrintable(titulo), r.configuracaoMs() / 1000.0);
    const int passagens
        = modo == ContextoMonitor::ComunicacaoTCPLib ? o.passagensEventos : o.passagens;
    Medida m;
    if (!comMudo) {
        Repouso repouso;
        const bool emRepouso = r.repousar(2000, o.repousoMs, repouso);
        relatarRepouso(titulo, repouso);
        if (!emRepouso)
            std::printf("  (not every terminal was resting at the end)\n");
        if (!r.medir(2, passagens, 3600000, m)) {
            std::fprintf(stderr, "%s: the loop stalled\n", qPrintable(titulo));
            return false;
        }
        relatar(titulo, m, o);
        return true;
    }

    // The silent terminal, first while it rests (its answer checks, then the
    // link test of state 1 at each visit), then sent to a sending step (the
    // clock, 101), where each try of the send waits for its acknowledgement.
    if (!r.controle(QStringLiteral("silent %1 on").arg(o.mudo)).startsWith(QLatin1String("OK"))) {
        std::fprintf(stderr, "%s: the simulator has no terminal %d\n", qPrintable(titulo), o.mudo);
        return false;
    }
    const auto visitas = [&] {
        std::printf("  the silent terminal's visits (state: its step in ms):");
        for (const VisitaMudo &v : r.visitasMudo())
            std::printf(" %d:%.0f", v.estado, v.passoMs);
        std::printf("\n");
        std::fflush(stdout);
    };
    if (!r.medir(2, passagens, 3600000, m))
        return false;
    relatar(titulo + QStringLiteral(", terminal %1 silent at rest").arg(o.mudo), m, o);
    visitas();
    // Each of its visits tries the send 15 times, until the retry limit
    // sends it back to state 1.
    if (!r.medir(0, 6, 3600000, m, estEnviaRelogio))
        return false;
    relatar(titulo + QStringLiteral(", terminal %1 silent in a sending step").arg(o.mudo), m, o);
    visitas();
    // It answers again, so that ending the loop does not wait on it.
    r.controle(QStringLiteral("silent %1 off").arg(o.mudo));
    return true;
}

// The event loop's longest stand-still while it runs: a 5 ms timer's
// longest gap between two ticks, less its 5 ms.
class VigiaLaco
{
public:
    VigiaLaco()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const auto agora = Relogio::now();
            if (m_ultimo) {
                const double parada = ms(agora - *m_ultimo) - kIntervaloMs;
                m_maior = std::max(m_maior, parada);
                m_longas += parada >= 50 ? 1 : 0;
            }
            m_ultimo = agora;
        });
        m_timer.start(kIntervaloMs);
    }
    double maiorParadaMs() const { return m_maior; }
    int paradasLongas() const { return m_longas; } // of 50 ms or more
    // The bench's own wait for the simulator's control channel (which
    // blocks) is not the loop's: the gap over it is not counted.
    void descontar() { m_ultimo = Relogio::now(); }

private:
    static constexpr int kIntervaloMs = 5;
    QTimer m_timer;
    std::optional<Relogio::time_point> m_ultimo;
    double m_maior = 0;
    int m_longas = 0;
};

struct Respostas
{
    int mudos = 0;
    std::vector<double> ms; // one per card, in order
    double paradaMs = 0;
    int paradasLongas = 0;

    double mediana() const { return medianaDe(ms); }
    double pior() const { return ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end()); }
};

// Cards one at a time at the terminals that answer, on a paced line (mode
// 0) or over TCP, one connection each (mode 2), where `mudos` more
// terminals, the last ones, answer nothing.
bool respostas(Banco &banco, const Opcoes &o, qint32 modo, int mudos, Respostas &r)
{
    const int n = o.terminaisLinha + mudos;
    const bool serial = modo == ContextoMonitor::ComunicacaoSerial;
    Rodada rodada(banco, modo, o, n, serial ? 9600 : 0);
    const QString titulo = QStringLiteral("%1, mode %2, answer with %3 of %4 terminals silent")
                               .arg(banco.nome)
                               .arg(modo)
                               .arg(mudos)
                               .arg(n);
    if (!pronta(rodada, titulo, 300000))
        return false;
    for (int t = n - mudos + 1; t <= n; ++t)
        rodada.controle(QStringLiteral("silent %1 on").arg(t));
    // Until the engine has taken them as silent and given them up, so that
    // it paces their visits (at once without any): the line as it stays
    // with dead terminals on it. From the silence on: at once.
    const auto calados = [&] {
        if (o.desdeOSilencio)
            return true;
        const qint64 agora = rodada.contexto().Relogio().tick();
        for (int t = n - mudos + 1; t <= n; ++t) {
            const CZarvo &z = rodada.colecao().Item(COLZarvo::Chave(t));
            // Mode 2 gives up a terminal by its link's silence alone.
            if ((serial && !z.Linha().Calado(agora)) || z.EstadoAtual() != estEnviaConfiguracao)
                return false;
        }
        return true;
    };
    if (!ate(calados, 600000)) {
        std::fprintf(
            stderr, "%s: the silent terminals were never taken as silent\n", qPrintable(titulo));
        return false;
    }
    const int vivos = n - mudos;
    VigiaLaco vigia;
    r = Respostas();
    r.mudos = mudos;
    for (int i = 0; i < o.respostas; ++i) {
        const int t = 1 + i % vivos;
        rodada.respondidos.erase(t);
        // Only the terminal's own reads: a range of one.
        const auto t0 = Relogio::now();
        rodada.controle(QStringLiteral("load %1-%1 1 now cards 1000-99999").arg(t));
        vigia.descontar();
        if (!ate([&] { return rodada.respondidos.count(t) != 0; }, 120000)) {
            std::fprintf(
                stderr, "%s: card %d at terminal %d got no answer\n", qPrintable(titulo), i + 1, t);
            return false;
        }
        r.ms.push_back(ms(rodada.respondidos[t] - t0));
        if (rastroLigado())
            std::fprintf(stderr, "card %d at T%d: presented at %.1f, answered after %.0f ms\n",
                i + 1, t, rastroMs() - ms(Relogio::now() - t0), r.ms.back());
        // The next card a second or two later, so that the cards fall at
        // every point of the silent terminals' turns.
        const auto espera = Relogio::now() + std::chrono::milliseconds(1000 + (i * 379) % 1000);
        ate([&] { return Relogio::now() >= espera; }, 5000);
    }
    r.paradaMs = vigia.maiorParadaMs();
    r.paradasLongas = vigia.paradasLongas();
    for (int t = n - mudos + 1; t <= n; ++t)
        rodada.controle(QStringLiteral("silent %1 off").arg(t));
    return true;
}

bool resposta(Banco &banco, const Opcoes &o, qint32 modo)
{
    std::printf("%s, %s, %d answering terminals%s, %d cards each, %s:\n", qPrintable(banco.nome),
        qPrintable(nomeModo(modo)), o.terminaisLinha,
        modo == ContextoMonitor::ComunicacaoSerial ? " on a line paced at 9600 baud" : "",
        o.respostas,
        o.desdeOSilencio ? "from the moment the terminals fall silent"
                         : "once the silent terminals are given up");
    double base = 0;
    for (const int mudos : { 0, 1, 3 }) {
        Respostas r;
        if (!respostas(banco, o, modo, mudos, r))
            return false;
        if (mudos == 0)
            base = r.mediana();
        std::printf("  %d silent: card to answer median %.0f ms, worst %.0f ms, ratio %.2f; "
                    "longest event-loop stall %.0f ms (%d of 50 ms or more)\n",
            mudos, r.mediana(), r.pior(), base > 0 ? r.mediana() / base : 0.0, r.paradaMs,
            r.paradasLongas);
        std::fflush(stdout);
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser cli;
    cli.setApplicationDescription(
        QStringLiteral("The monitor's processor time per poll cycle against the wire time"));
    cli.addHelpOption();
    const QCommandLineOption engine(QStringLiteral("engine"),
        QStringLiteral("sqlite, postgresql or both (the server from PORTARIS_BENCH_PGHOST)"),
        QStringLiteral("engine"), QStringLiteral("sqlite"));
    const QCommandLineOption mode(QStringLiteral("mode"), QStringLiteral("0, 1, 2 or all"),
        QStringLiteral("mode"), QStringLiteral("all"));
    const QCommandLineOption terminals(QStringLiteral("terminals"),
        QStringLiteral("terminals of the cycle"), QStringLiteral("n"), QStringLiteral("253"));
    const QCommandLineOption passes(QStringLiteral("passes"),
        QStringLiteral("passes measured in modes 0 and 1"), QStringLiteral("n"),
        QStringLiteral("10"));
    const QCommandLineOption passesEvents(QStringLiteral("passes-events"),
        QStringLiteral("passes measured in mode 2"), QStringLiteral("n"), QStringLiteral("500"));
    const QCommandLineOption cards(QStringLiteral("cards"),
        QStringLiteral("cards at random terminals at the start of every pass"), QStringLiteral("r"),
        QStringLiteral("1"));
    const QCommandLineOption silent(QStringLiteral("silent"),
        QStringLiteral("the terminal that falls silent in the silent variant"), QStringLiteral("n"),
        QStringLiteral("127"));
    const QCommandLineOption only(QStringLiteral("only"), QStringLiteral("cycle, silent or answer"),
        QStringLiteral("measure"));
    const QCommandLineOption lineTerminals(QStringLiteral("line-terminals"),
        QStringLiteral("terminals that answer on the paced line of the answer variant"),
        QStringLiteral("n"), QStringLiteral("3"));
    const QCommandLineOption answers(QStringLiteral("answers"),
        QStringLiteral("cards of each case of the answer variant"), QStringLiteral("n"),
        QStringLiteral("20"));
    const QCommandLineOption rest(QStringLiteral("rest-seconds"),
        QStringLiteral("seconds measured at rest before the load of each cycle"),
        QStringLiteral("s"), QStringLiteral("10"));
    const QCommandLineOption cache(QStringLiteral("cache"),
        QStringLiteral("folder of the SQLite fixture"), QStringLiteral("dir"));
    const QCommandLineOption verbose(
        QStringLiteral("verbose"), QStringLiteral("show the loop's debug lines"));
    const QCommandLineOption fromSilence(QStringLiteral("from-silence"),
        QStringLiteral("answer variant: cards from the moment the terminals fall silent, before "
                       "the engine gives them up"));
    cli.addOptions({ engine, mode, terminals, passes, passesEvents, cards, silent, only,
        lineTerminals, answers, rest, cache, verbose, fromSilence });
    cli.process(app);

    Opcoes o;
    o.terminais = std::clamp(cli.value(terminals).toInt(), 1, 253);
    o.passagens = std::max(1, cli.value(passes).toInt());
    o.passagensEventos = std::max(1, cli.value(passesEvents).toInt());
    o.cartoes = std::max(0, cli.value(cards).toInt());
    o.mudo = std::clamp(cli.value(silent).toInt(), 1, o.terminais);
    o.detalhado = cli.isSet(verbose);
    o.desdeOSilencio = cli.isSet(fromSilence);
    o.terminaisLinha = std::clamp(cli.value(lineTerminals).toInt(), 1, 250);
    o.respostas = std::max(1, cli.value(answers).toInt());
    o.repousoMs = std::max(1, cli.value(rest).toInt()) * 1000;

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
    for (qint32 m : { ContextoMonitor::ComunicacaoSerial, ContextoMonitor::ComunicacaoTCP,
             ContextoMonitor::ComunicacaoTCPLib })
        if (cli.value(mode) == QLatin1String("all") || cli.value(mode) == QString::number(m))
            modos.push_back(m);

    bool ok = true;
    for (auto &b : bancos) {
        if (!abrirBanco(*b, erro)) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(b->nome), qPrintable(erro));
            return 1;
        }
        // As the monitor's start does.
        if (const ErroBanco e = b->conexao.sincronizarEmSegundoPlano(1000); !e.ok()) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(b->nome), qPrintable(e.mensagem));
            return 1;
        }
        const QString so = cli.value(only);
        if (so.isEmpty() || so == QLatin1String("cycle"))
            for (qint32 m : modos)
                ok = ciclo(*b, m, o, false) && ok;
        if (so.isEmpty() || so == QLatin1String("silent"))
            ok = ciclo(*b, ContextoMonitor::ComunicacaoSerial, o, true) && ok;
        // The answer variant in the modes of one line per library (0) and
        // one connection per terminal (2), or the one asked for.
        if (so.isEmpty() || so == QLatin1String("answer"))
            for (qint32 m : modos)
                if (cli.value(mode) != QLatin1String("all") || m != ContextoMonitor::ComunicacaoTCP)
                    ok = resposta(*b, o, m) && ok;
    }
    modGlobal::DefinirCaixaMensagem(nullptr);
    return ok ? 0 : 1;
}
