// portaris-soak: a large site played for hours against two monitor stations
// on one database, with faults drawn from a seed, and the ledger of what the
// run presented checked against what the database stored. Run by hand (see
// README.md); exits non-zero when a count is off.

#include "BalancoSoak.h"
#include "DiscoPequeno.h"
#include "EstacaoMonitor.h"
#include "ReentradaSobTrava.h"
#include "SimuladorTerminais.h"
#include "SiteSoak.h"
#include "SorteioCartoes.h"

#include <Conexao.h>
#include <CriacaoBanco.h>
#include <PortaLivre.h>
#include <Registros.h>
#include <SiteDemo.h>
#include <TextosMonitor.h>
#include <modDataBaseConexao.h>
#include <modRegistry.h>
#include <shared/RastrosGuardados.h>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTextStream>
#include <QThread>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <set>
#include <sys/resource.h>
#include <unistd.h>

using platform::database::Conexao;
using platform::database::ParametrosConexao;

namespace {

QTextStream &saida()
{
    static QTextStream s(stdout);
    return s;
}

void dizer(const QString &texto)
{
    saida() << QDateTime::currentDateTime().toString(QStringLiteral("HH:mm:ss ")) << texto
            << Qt::endl;
}

struct Configuracao
{
    int minutos = 10;
    int terminais = 32;
    int pessoas = 20000;
    double cartoesPorSegundo = 10;
    int rajada = 100;
    int rajadaMinutos = 5;
    quint32 semente = 1;
    bool postgres = true;
    bool serial = false;
    int falhaSegundos = 20;
    int morteMinutos = 3;
    int travaMinutos = 4;
    int travaSegundos = 30;
    int reinicioServidorMinutos = 3;
    int verificacaoMinutos = 60;
    // Full-disk episodes: minutes between their starts (0: none; by default
    // half the run, which makes one, halfway), each this long, on a small
    // file system of this size.
    int discoCheioMinutos = -1;
    int discoCheioSegundos = 45;
    int discoMb = 256;
    // Releases at the open door of station B's first terminal (a door with a
    // sensor whose clock does not keep its setting): seconds between them
    // (0: none).
    int portaAbertaSegundos = 60;
    // A limit on the size of station A's files (its journals with the rest),
    // this many kB, from the run's first office lock for this long (0: none).
    int limiteArquivoKb = 8;
    int limiteArquivoSegundos = 40;
    QString pasta;
    QString scriptServidor;
};

// One station's share of the site and the counts of what was presented there.
struct Lado
{
    // A station is started again without stopping the traffic. From its end
    // until the new start configured a terminal, that terminal's cards are
    // presented with no monitor.
    enum class Estado { Parada, Iniciando, NoAr };
    QList<int> terminais;
    std::unique_ptr<SimuladorTerminais> simulador;
    std::unique_ptr<EstacaoMonitor> estacao;
    Estado estado = Estado::Parada;
    qint64 desde = 0; // when it came to its state, on the run's clock
    qint64 esperaInicio = 0; // how long it stays stopped before it is started
    std::map<int, BalancoSoak::CartoesTerminal> cartoes; // presented, with no monitor
    std::map<int, BalancoSoak::CartoesTerminal> cartoesNoReinicio; // when the last restart began
    std::set<int> semMonitor; // its terminals not configured since it ended
    qint64 mortes = 0;
    qint64 fins = 0; // ended by itself and started again
    QList<QDateTime> finais; // when it was killed or ended by itself
    QList<QDateTime> inicios; // when each of its starts began
    qint64 ignorados = 0; // cards at a reader switched off
    char nome = 'A';
};

using BalancoSoak::Linha;

// A station that closes itself this soon after a restart of the server
// began lost its database with it: its cards since then count as presented
// while it was down.
constexpr qint64 kFimPorReinicioMs = 120000;
// A station whose main window is not open after this long is killed and
// started again.
constexpr qint64 kLimiteInicioMs = 120000;

// The door events (Eventos.Tipo): forced open, opened, closed.
constexpr int kPortaArrombada = 2, kPortaAberta = 5, kPortaFechada = 6, kPortaNaoAberta = 16;
// How long before its station's end a card presented with a monitor may
// have waited, queued behind the access under way, for its decision.
constexpr qint64 kFilaNaMorteMs = 10000;
// The person of card kPrimeiroCartao + i is kPrimeiraPessoa + i; a stored
// passage answers a seen one of that person within this long after it, and
// this long before it (the record of a door without a sensor takes the
// moment its card was read, which waited in its terminal while no monitor
// served it, or in the monitor's queue, on a clock that may run a minute
// behind).
constexpr qint64 kPrimeiraPessoa = 1000;
constexpr qint64 kFolgaPassagemMs = 120000;
constexpr qint64 kFolgaAntesPassagemMs = 600000;
// A station tells of a release to a door open already once its message time
// (2 s, and its beep) ran after the release went out; the terminal, of its
// door standing open 0.3 s after the release, on a clock set from the
// station's to the second. So far apart the two may be, the station's line
// later.
constexpr qint64 kLiberacaoAntesDaLinhaMs = 15000;
constexpr qint64 kLiberacaoDepoisDaLinhaMs = 2000;
// A release's line is written as its access is allowed; the release goes
// out after the granted message (a retry or two on a noisy line), its door
// opens or stands open 0.3 s after it: what the terminal saw of it comes at
// most this long after the line, on the computer's clock.
constexpr qint64 kLiberacaoAntesDaPassagemMs = 30000;
const QVariantList kEventosDePorta { kPortaArrombada, kPortaAberta, kPortaFechada };
// A start's word on the reads its terminals kept comes this soon after it:
// the same word later is a running monitor's, of a link that came back.
constexpr qint64 kPalavraDoInicioMs = 180000;
// Two rows of one moment that two releases of the person there explain:
// the releases decided this close to it.
constexpr qint64 kDuasLiberacoesMs = 10000;
// How long the traffic rests before an idle restart of the server.
constexpr qint64 kOciosoAntesMs = 3000;
// A terminal's link dropped for this long; a card goes as it returns.
constexpr int kQuedaLigacaoMs = 6000;
constexpr int kCartaoNoRetornoMs = 200;
// How long the random fault "drop N 2000" takes a terminal's link.
constexpr int kQuedaAleatoriaMs = 2000;
// The decisions (Eventos.Tipo): allowed, and the refusals.
const QVariantList kDecisoes { 4, 7, 11, 12, 21, 22 };
constexpr int kAcessoLiberado = 4; // the allowed one of them
// The card-read event ("Cartão: N"), and how long before a refusal that
// names no card its read may be.
constexpr int kCartaoLido = 3;
constexpr qint64 kLeituraAntesDaRecusaS = 5;
// The monitor's refusal to present a card again, its display's two lines.
constexpr qint32 kAcessoNegadoVisor = 2602, kPasseOCartaoVisor = 2604;
// The reasons of a refusal at the release for want of time (the card's own
// time, or the database's), and how long after its allowed decision such a
// refusal may come: the card's 5 s, and its greeting's time on top.
constexpr qint32 kRazaoPrazoEsgotado = 2926, kRazaoSemTempo = 2924;
constexpr qint64 kSegundaPalavraMs = 10000;

qint64 contar(Conexao &c, const QString &sql, const QVariantList &valores = {})
{
    const platform::database::Registros r = c.consultar(sql, valores);
    if (!r.ok() || r.vazio())
        return -1;
    return r.linhas().first().value(0).toLongLong();
}

class Soak
{
public:
    explicit Soak(Configuracao c)
        : m_c(std::move(c))
        , m_sorte(m_c.semente)
        , m_cartoes(SiteSoak::kPrimeiroCartao, m_c.pessoas)
    { }
    // The small disk goes last: the stations and the run's own connections
    // end first, so that none goes on reading, under a mount taken away, the
    // database the unmount copied back to the folder.
    ~Soak()
    {
        for (Lado &l : m_lados)
            l.estacao.reset();
        m_escritorio.fechar();
        m_leitura.fechar();
        m_disco.reset();
    }
    Soak(const Soak &) = delete;
    Soak &operator=(const Soak &) = delete;

    int executar();

private:
    bool prepararBanco();
    bool abrirLados();
    // A random person's card at a random terminal, or at that terminal;
    // false when the simulator did not take it.
    bool apresentarCartao(int terminal = 0);
    // False when the terminal did not take the card (its reader was off).
    bool apresentar(int terminal, int cartao);
    // The witnesses of the office locks (ReentradaSobTrava): at most one a
    // lock, people beyond those the traffic draws.
    int testemunhasPossiveis() const
    {
        return m_c.travaMinutos > 0 ? m_c.minutos / m_c.travaMinutos + 1 : 0;
    }
    void apresentarTestemunhas(qint64 agora);
    QList<Linha> linhasReentrada();
    int falhaAleatoria();
    void sararLinha(int terminal);
    void matarEReiniciar(Lado &lado, qint64 agora);
    void cuidarDasEstacoes(qint64 agora);
    bool todasNoAr() const;
    void travar(bool ligar);
    void reiniciarServidor(qint64 agora);
    // A case at a door that stands open: a card opens it, a second card
    // (another person's, or the same person's in the same second) is
    // released while it stands open, and the case ends a while after that
    // card: with a restart of the server, a kill of station A, or nothing.
    struct PortaAberta
    {
        enum class Fim { Nada, Reinicio, Morte };
        int etapa = 0; // 0 none; 1 the door is waited for; 2 the second card went
        int terminal = 0;
        bool mesmaPessoa = false;
        Fim fim = Fim::Nada;
        qint64 depoisMs = 0; // the end, after the second card
        qint64 ate = 0; // when the current step gives up, or ends
        qint64 aberturas = 0; // the door's openings when its card was presented
        int tentativas = 0;
        int cartao = 0; // the first card's
    };
    // The case's next step by the run's clock; true once it came to its end.
    bool seguirPortaAberta(PortaAberta &caso, qint64 agora);
    qint64 aberturas(int terminal);
    // The terminal's door has closed as often as it opened.
    bool portaFechada(int terminal);
    qint64 aberturasT5() { return aberturas(SiteDemo::T5); }
    // The cases at doors open already: the aimed kill, the aimed restarts,
    // the releases at the open door of the terminal whose clock lags.
    void seguirCasos(qint64 agora);
    // An idle restart: the traffic rests, the server restarts, and a card
    // goes at a door of each station as soon as it is back.
    void reinicioOcioso(qint64 agora);
    // A terminal's link dropped, and a card presented as it comes back.
    void quedaComCartao(qint64 agora);
    void limitarArquivos(qint64 agora, bool ligar);
    QList<Linha> linhasVigiadas(Conexao &c);
    void acompanharReinicio();
    QList<Linha> balanco(bool final);
    BalancoSoak::Contagens contagens(bool final);
    void nomearCartoesSemDecisao(Conexao &c, const BalancoSoak::Contagens &r);
    // Every decision stored (allowed or refused), with the card it answers;
    // nullopt when they cannot be read (said).
    std::optional<QList<BalancoSoak::CartaoDecidido>> cartoesDecididos(Conexao &c);
    std::optional<std::map<int, qint64>> segundasPalavras(Conexao &c);
    QList<BalancoSoak::PedidoDeNovo> pedidosDoVisor() const;
    // What both simulators logged: the passages their terminals saw
    // completed ("same" or "other" as their last field but the moment on
    // the simulator's clock), and each of them and each release whose door
    // stood open already as the ledger pairs them with releases.
    struct LogSimuladores
    {
        QList<QStringList> passagens;
        QList<BalancoSoak::Passagem> vistas;
    };
    LogSimuladores logSimuladores() const;
    // Each passage seen and each door seen open already against its
    // release, and each release's row, by the release's identity: the
    // rows beyond one per release, the passages lost, the rows by rule.
    void conferirPorIdentidade(Conexao &c, BalancoSoak::Contagens &r,
        const LogSimuladores &simuladores, const QByteArray (&rastrosLados)[2]);
    // The moments station A's trace could not grow (its file-size limit,
    // its disk full), in pairs: from antesS seconds before to a margin
    // after.
    QList<QDateTime> janelasSemRastroA(qint64 antesS = 10) const;
    QByteArray rastros(const Lado &l) const;
    QList<BalancoSoak::LiberacaoNaoConfirmada> liberacoesNaoConfirmadas() const;
    void amostrarMemoria(qint64 agora);
    QString programa(const QString &nome) const
    {
        return QDir(QCoreApplication::applicationDirPath()).filePath(nome);
    }
    Lado *ladoDe(int terminal)
    {
        for (Lado &l : m_lados)
            if (l.terminais.contains(terminal))
                return &l;
        return nullptr;
    }
    bool comando(Lado &l, const QString &linha)
    {
        const QString r = l.simulador->controlar(linha);
        if (!r.startsWith(QLatin1String("OK")))
            dizer(QStringLiteral("simulator refused \"%1\": %2").arg(linha, r));
        return r.startsWith(QLatin1String("OK"));
    }

    Configuracao m_c;
    QRandomGenerator m_sorte;
    SorteioCartoes m_cartoes;
    ParametrosConexao m_parametros;
    QString m_pastaServidor;
    QString m_dadosServidor;
    QString m_binServidor;
    Conexao m_leitura;
    Conexao m_escritorio;
    bool m_travado = false;
    // Each witness's card and when its two cards go, on the run's clock
    // (-1: presented).
    struct Testemunha
    {
        int cartao = 0;
        qint64 primeira = -1, segunda = -1;
        qint64 limite = 0; // a card its reader did not take is tried again until then
    };
    QList<Testemunha> m_testemunhas;
    std::unique_ptr<QProcess> m_reinicio; // the server's restart while it runs
    qint64 m_reiniciosMirados = 0;
    PortaAberta m_casoT5; // at the laboratory's door: a restart or a kill
    PortaAberta m_casoRelogio; // at station B's first terminal, its clock lagging
    qint64 m_proximoCasoRelogio = 0;
    qint64 m_mortesMiradas = 0, m_reiniciosMesmaPessoa = 0, m_casosRelogio = 0;
    qint64 m_reiniciosOciosos = 0;
    // The idle restart: 1 the traffic rests until `ate`; 2 the server
    // restarts, the cards go once it is back.
    struct Ocioso
    {
        int etapa = 0;
        qint64 ate = 0;
    } m_ocioso;
    // The link dropped, and when its card goes.
    struct Queda
    {
        int terminal = 0;
        qint64 cartaoEm = -1;
    } m_queda;
    qint64 m_quedas = 0;
    // The cards the ledger holds to an answer of their own: at once after an
    // idle restart, as a link returns.
    struct Vigiado
    {
        BalancoSoak::CartaoApresentado cartao;
        QString caso;
    };
    QList<Vigiado> m_vigiados;
    // The cards read queued when their station ended (the final ledger's).
    QList<BalancoSoak::CartaoApresentado> m_naFilaNoFim;
    // The cards no decision answers that no rule accounts for.
    QList<BalancoSoak::CartaoApresentado> m_semClasse;
    // When each terminal's line fault ended: the reads it kept meanwhile
    // come then, judged by their age, as a start's do.
    std::map<int, QList<QDateTime>> m_retornosLigacao;
    // The links the run dropped at station A and its terminals it made
    // silent, each with its return.
    QList<BalancoSoak::QuedaLigacao> m_quedasLigacao;
    // The file-size limit on station A: its process, when it began and ended.
    qint64 m_pidLimitado = 0;
    qint64 m_fimLimite = -1;
    QDateTime m_inicioLimite, m_fimLimiteMomento;
    struct rlimit m_limiteAntes
    {
    };
    bool m_limiteFeito = false;
    qint64 m_inicioReinicio = -1;
    QElapsedTimer m_relogio;
    Lado m_lados[2];
    QList<int> m_comCartao;
    int m_porta = 0;
    qint64 m_travas = 0, m_reiniciosServidor = 0, m_falhas = 0;
    qint64 m_testemunhasNestaTrava = -1; // the lock the last witness was given to
    // Station B's samples, each of one of its processes at an age: a
    // process is compared with itself once it settled, and the processes
    // of successive restarts with one another at the age they settled.
    struct Amostra
    {
        qint64 pid = 0;
        qint64 idadeMs = 0;
        qint64 memoriaKb = -1;
        qint64 arquivos = -1;
    };
    QList<Amostra> m_amostras;
    std::map<qint64, qint64> m_inicioProcesso; // pid -> when the run first saw it
    qint64 m_idadeAssentada = 0; // the age from which a process is settled
    // The full-disk episodes: the small file system, the stations whose
    // journals are on it, and what each episode came to.
    std::unique_ptr<DiscoPequeno> m_disco;
    QList<int> m_ladosNoDisco;
    qint64 m_episodios = 0;
    qint64 m_fimEpisodio = -1; // when the episode under way ends
    QList<QDateTime> m_janelasDisco; // start and end of each episode, in pairs
    QString pastaBanco() const { return QDir(m_c.pasta).filePath(QStringLiteral("banco")); }
    void prepararDisco();
    void episodioDisco(qint64 agora);
    // The small disk copied back to its folder and unmounted, the stations
    // ended and the run's connections closed: false (said) when the
    // database copied off it does not hold the rows the ledger read.
    bool soltarDisco();
    QList<Linha> linhasDisco();
    QList<Linha> linhasMemoria();
    // Each card presented, to name at the end those no decision answers.
    QList<BalancoSoak::CartaoApresentado> m_apresentados;
    std::map<int, QString> m_falhaAtiva; // terminal -> its line fault, while it lasts
    QFile m_registroCartoes; // <folder>/cartoes.log: "TIME TERMINAL CARD [what was on]"
};

bool Soak::prepararBanco()
{
    QDir().mkpath(m_c.pasta);
    QDir().mkpath(pastaBanco());
    prepararDisco();
    const QString site = QDir(m_c.pasta).filePath(QStringLiteral("site"));
    QDir().mkpath(site);
    qputenv("PORTARIS_HOME", QFile::encodeName(site));
    if (m_c.postgres) {
        m_pastaServidor = QDir(m_c.pasta).filePath(QStringLiteral("pg"));
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedChannels);
        p.start(QStringLiteral("bash"),
            { m_c.scriptServidor, QStringLiteral("start"), m_pastaServidor });
        if (!p.waitForFinished(180000) || p.exitCode() != 0) {
            dizer(QStringLiteral("cannot start the PostgreSQL server"));
            return false;
        }
        QFile env(QDir(m_pastaServidor).filePath(QStringLiteral("conexao.env")));
        if (!env.open(QIODevice::ReadOnly))
            return false;
        QString porta, usuario;
        for (const QByteArray &l : env.readAll().split('\n')) {
            const QString t = QString::fromUtf8(l);
            if (t.startsWith(QLatin1String("PORTARIS_TEST_PGPORT=")))
                porta = t.section(QLatin1Char('='), 1);
            else if (t.startsWith(QLatin1String("PORTARIS_TEST_PGUSER=")))
                usuario = t.section(QLatin1Char('='), 1);
            else if (t.startsWith(QLatin1String("PORTARIS_TEST_PGDATA=")))
                m_dadosServidor = t.section(QLatin1Char('='), 1);
        }
        m_binServidor = qEnvironmentVariable("PORTARIS_PG_BIN");
        if (m_binServidor.isEmpty()) {
            QStringList versoes = QDir(QStringLiteral("/usr/lib/postgresql"))
                                      .entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
            if (!versoes.isEmpty())
                m_binServidor = QStringLiteral("/usr/lib/postgresql/%1/bin").arg(versoes.last());
        }
        m_parametros = modDataBase::ParametrosDaConexao(QStringLiteral("127.0.0.1:") + porta,
            usuario, QString(), QStringLiteral("SQLOLEDB.1"), QStringLiteral("portaris"));
    } else {
        m_parametros = modDataBase::ParametrosDaConexao(
            QDir(pastaBanco()).filePath(QStringLiteral("Portaris.db")), QString(), QString(),
            QStringLiteral("SQLite"), QStringLiteral("portaris"));
    }
    QProcess criar;
    criar.setProcessChannelMode(QProcess::ForwardedChannels);
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert(QStringLiteral("PORTARIS_DB_USER"), m_parametros.usuario);
    criar.setProcessEnvironment(ambiente);
    criar.start(programa(QStringLiteral("portaris-db")),
        m_c.postgres
            ? QStringList { QStringLiteral("create"), QStringLiteral("--engine"),
                QStringLiteral("postgresql"), QStringLiteral("--location"), m_parametros.local,
                QStringLiteral("--database"), QStringLiteral("portaris") }
            : QStringList { QStringLiteral("create"), QStringLiteral("--engine"),
                QStringLiteral("sqlite"), QStringLiteral("--location"), m_parametros.local });
    if (!criar.waitForFinished(300000) || criar.exitCode() != 0) {
        dizer(QStringLiteral("portaris-db could not create the database"));
        return false;
    }
    if (const auto e = m_leitura.abrir(m_parametros); !e.ok()) {
        dizer(QStringLiteral("cannot open the database: ") + e.mensagem);
        return false;
    }
    // Free on every address: the stations listen on 127.0.0.1 and 127.0.0.2.
    m_porta = teste::portaLivre(QHostAddress::Any);
    if (m_porta == 0) {
        dizer(QStringLiteral("no free TCP port"));
        return false;
    }
    SiteSoak::Opcoes o;
    o.terminais = m_c.terminais;
    o.pessoas = m_c.pessoas + testemunhasPossiveis();
    o.comunicacao = m_c.serial ? 0 : 2;
    o.portaTcp = m_porta;
    // Station B's first terminal (as abrirLados splits them), whose clock
    // lags: a door with a sensor, so that a release to it open already and
    // its openings meet a clock that does not keep its setting.
    o.portaComSensor = std::max(m_c.terminais / 2, 6) + 1;
    o.arquivoExportacao = QDir(m_c.pasta).filePath(QStringLiteral("export.txt"));
    dizer(QStringLiteral("making the site: %1 terminals, %2 people")
              .arg(m_c.terminais)
              .arg(m_c.pessoas));
    if (const auto e = SiteSoak::Criar(m_leitura, o); !e.ok()) {
        dizer(QStringLiteral("cannot make the site: ") + e.mensagem);
        return false;
    }
    QString erro;
    if (!modDataBase::GravarConexao(m_parametros.local, m_parametros.usuario, m_parametros.senha,
            m_c.postgres ? QStringLiteral("SQLOLEDB.1") : QStringLiteral("SQLite"), &erro)
        || !modRegistry::Gravar(modRegistry::Configuracoes::Idioma, QStringLiteral("1"))) {
        dizer(QStringLiteral("cannot write the site's settings: ") + erro);
        return false;
    }
    return true;
}

bool Soak::abrirLados()
{
    const int metade = m_c.terminais / 2;
    for (int n = 1; n <= m_c.terminais; ++n)
        m_lados[n <= std::max(metade, 6) ? 0 : 1].terminais << n;
    const QString registro = QDir(m_c.pasta).filePath(QStringLiteral("site/registry.ini"));
    for (int i = 0; i < 2; ++i) {
        Lado &l = m_lados[i];
        l.nome = i == 0 ? 'A' : 'B';
        const QString base
            = QDir(m_c.pasta).filePath(i == 0 ? QStringLiteral("A") : QStringLiteral("B"));
        const QString endereco = i == 0 ? QStringLiteral("127.0.0.1") : QStringLiteral("127.0.0.2");
        l.simulador = std::make_unique<SimuladorTerminais>(
            programa(QStringLiteral("zarvo-sim")), base + QStringLiteral("/sim"));
        const QString linhaSerial = base + QStringLiteral("/sim/ttyZ1");
        QStringList cenario { QStringLiteral("[simulator]"),
            QStringLiteral("control=") + l.simulador->controle(),
            QStringLiteral("seed=%1").arg(m_c.semente + quint32(i)),
            QStringLiteral("passages-log=") + base + QStringLiteral("/sim/passagens.log"),
            QStringLiteral("display-log=") + base + QStringLiteral("/sim/visor.log") };
        cenario << (m_c.serial ? QStringLiteral("serial=") + linhaSerial
                               : QStringLiteral("tcp=%1:%2").arg(endereco).arg(m_porta));
        // Station B's first terminal has a clock that lags minutes behind
        // and does not keep its setting: its cards are decided all the same.
        for (int n : l.terminais)
            cenario << SiteSoak::SecaoCenario(n, m_c.serial, i == 1 && n == l.terminais.front());
        QString erro;
        if (!l.simulador->iniciar(cenario.join(QLatin1Char('\n')) + QLatin1Char('\n'), &erro)) {
            dizer(erro);
            return false;
        }
        QList<int> outros;
        for (int n = 1; n <= m_c.terminais; ++n)
            if (!l.terminais.contains(n))
                outros << n;
        l.estacao = std::make_unique<EstacaoMonitor>(EstacaoMonitor::Opcoes {
            programa(QStringLiteral("PortarisMon")), base + QStringLiteral("/estacao"), registro,
            outros, endereco, { QStringLiteral("PORTARIS_ZARVO_COM1=") + linhaSerial },
            base + QStringLiteral("/saida.log") });
        l.inicios << QDateTime::currentDateTime();
        if (!l.estacao->iniciar(&erro)) {
            dizer(erro);
            return false;
        }
        l.estado = Lado::Estado::NoAr;
    }
    for (Lado &l : m_lados)
        if (!esperarCondicao(
                [&] { return l.estacao->configurados(l.terminais) || !l.estacao->rodando(); },
                600000)
            || !l.estacao->rodando()) {
            dizer(QStringLiteral("the terminals were not all configured:\n")
                + QString::fromUtf8(l.estacao->saida().right(2000)));
            return false;
        }
    m_comCartao = SiteSoak::TerminaisComCartao(m_c.terminais);
    return true;
}

bool Soak::apresentarCartao(int escolhido)
{
    const int terminal = escolhido != 0
        ? escolhido
        : m_comCartao.at(int(m_sorte.bounded(qsizetype(m_comCartao.size()))));
    // While a case waits at the laboratory's door the entrance gets no
    // card: the interlock refuses the laboratory while the entrance stands
    // open, and the entrance's traffic keeps it open most of the time.
    if (escolhido == 0 && terminal == SiteDemo::T1 && m_casoT5.terminal != 0)
        return false;
    return apresentar(terminal,
        m_cartoes.Cartao(terminal, SiteSoak::kPrimeiroCartao + int(m_sorte.bounded(m_c.pessoas)),
            m_relogio.elapsed()));
}

// A lock that station A serves gets its witness: twice at the tourniquet,
// while the lock holds.
void Soak::apresentarTestemunhas(qint64 agora)
{
    if (m_travado && (m_testemunhas.isEmpty() || m_testemunhas.constLast().segunda < 0)
        && m_testemunhas.size() < testemunhasPossiveis() && m_lados[0].estado == Lado::Estado::NoAr
        && !m_lados[0].semMonitor.contains(ReentradaSobTrava::kTerminal)
        && qint64(m_c.travaSegundos) * 1000 > ReentradaSobTrava::kSegundaMs + 3000
        && m_testemunhasNestaTrava != m_travas) {
        m_testemunhasNestaTrava = m_travas;
        const int cartao = SiteSoak::kPrimeiroCartao + m_c.pessoas + int(m_testemunhas.size());
        m_testemunhas << Testemunha { cartao, agora + ReentradaSobTrava::kPrimeiraMs,
            agora + ReentradaSobTrava::kSegundaMs,
            agora + qint64(m_c.travaSegundos) * 1000 - 2000 };
        dizer(QStringLiteral("office lock witness: card %1 twice at T%2")
                  .arg(cartao)
                  .arg(ReentradaSobTrava::kTerminal));
    }
    for (Testemunha &t : m_testemunhas) {
        for (qint64 *quando : { &t.primeira, &t.segunda }) {
            if (*quando < 0 || agora < *quando || (quando == &t.segunda && t.primeira >= 0))
                continue;
            // A tourniquet busy with another card has its reader off: the
            // card goes again a moment later, while the lock holds.
            *quando = apresentar(ReentradaSobTrava::kTerminal, t.cartao) || agora + 500 > t.limite
                ? -1
                : agora + 500;
        }
    }
}

bool Soak::apresentar(int terminal, int cartao)
{
    Lado *l = ladoDe(terminal);
    const QString r
        = l->simulador->controlar(QStringLiteral("card %1 1 %2").arg(terminal).arg(cartao));
    // A reader the monitor switched off while it decides the card before
    // takes nothing: that card was never presented.
    if (r.startsWith(QLatin1String("OK ignored"))) {
        ++l->ignorados;
        return false;
    }
    if (!r.startsWith(QLatin1String("OK"))) {
        dizer(QStringLiteral("simulator refused a card: ") + r);
        return false;
    }
    BalancoSoak::CartoesTerminal &t = l->cartoes[terminal];
    ++t.apresentados;
    // A restart of the server leaves the monitor running: a card it does not
    // answer meanwhile is a card lost, not one with no monitor.
    const bool semMonitor = l->semMonitor.contains(terminal);
    if (semMonitor)
        ++t.foraDoAr;
    QStringList nota;
    if (const auto f = m_falhaAtiva.find(terminal); f != m_falhaAtiva.end())
        nota << f->second;
    if (semMonitor)
        nota << QStringLiteral("no monitor");
    if (m_travado)
        nota << QStringLiteral("office lock");
    m_apresentados << BalancoSoak::CartaoApresentado { terminal, QString::number(cartao),
        QDateTime::currentDateTime(), nota.join(QStringLiteral("; ")) };
    // Beside the stations' traces: how long each card waited for its
    // decision is read from the two.
    if (!m_registroCartoes.isOpen()) {
        m_registroCartoes.setFileName(QDir(m_c.pasta).filePath(QStringLiteral("cartoes.log")));
        (void)m_registroCartoes.open(
            QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text | QIODevice::Unbuffered);
    }
    const BalancoSoak::CartaoApresentado &a = m_apresentados.constLast();
    m_registroCartoes.write(QStringLiteral("%1 %2 %3 %4\n")
                                .arg(a.quando.toString(Qt::ISODateWithMs))
                                .arg(a.terminal)
                                .arg(a.cartao, a.nota)
                                .toUtf8());
    return true;
}

bool Soak::portaFechada(int terminal)
{
    const QString resposta = ladoDe(terminal)->simulador->controlar(QStringLiteral("doors"));
    for (const QString &par : resposta.mid(2).split(QLatin1Char(' '), Qt::SkipEmptyParts))
        if (par.section(QLatin1Char('='), 0, 0).toInt() == terminal) {
            const QString contas = par.section(QLatin1Char('='), 1);
            return contas.section(QLatin1Char('/'), 0, 0) == contas.section(QLatin1Char('/'), 1);
        }
    return true;
}

qint64 Soak::aberturas(int terminal)
{
    // "N=OPENED/CLOSED" for every terminal of the simulator.
    const QString resposta = ladoDe(terminal)->simulador->controlar(QStringLiteral("doors"));
    for (const QString &par : resposta.mid(2).split(QLatin1Char(' '), Qt::SkipEmptyParts))
        if (par.section(QLatin1Char('='), 0, 0).toInt() == terminal)
            return par.section(QLatin1Char('='), 1).section(QLatin1Char('/'), 0, 0).toLongLong();
    return -1;
}

// A release to a door that stands open already, and what follows it. The
// laboratory's door T5 stands open 4 s after its release (as does station
// B's first terminal): a card there opens it, and a second card, released
// while it stands open, has its record written at the end of its granted
// message (2 s after the beep). A restart goes out just before that record
// (it ends the station's connection, so the first statement after it fails,
// the record's when no other terminal of the station wrote in between); a
// kill -9 goes from 0.3 s to 2 s after the card, before the record. The
// same person's card, presented as the door opens, makes two releases of
// one person in one second.
bool Soak::seguirPortaAberta(PortaAberta &m, qint64 agora)
{
    constexpr qint64 kEsperaAberturaMs = 6000;
    if (m.etapa == 1 && agora >= m.ate) {
        // The card was refused, or its door did not open: another card.
        if (++m.tentativas >= 5) {
            dizer(
                QStringLiteral("the door of T%1 did not open: the case ends now").arg(m.terminal));
            m.etapa = 0;
            return true;
        }
        m.etapa = 0;
    }
    if (m.etapa == 0) {
        // The laboratory's first card once the entrance's door is closed.
        if (m.terminal == SiteDemo::T5 && !portaFechada(SiteDemo::T1))
            return false;
        m.aberturas = aberturas(m.terminal);
        m.cartao = m_cartoes.Cartao(m.terminal,
            SiteSoak::kPrimeiroCartao + int(m_sorte.bounded(m_c.pessoas)), m_relogio.elapsed());
        (void)apresentar(m.terminal, m.cartao);
        m.etapa = 1;
        m.ate = agora + kEsperaAberturaMs;
        return false;
    }
    if (m.etapa == 1) {
        if (aberturas(m.terminal) <= m.aberturas)
            return false;
        if (m.mesmaPessoa)
            (void)apresentar(m.terminal, m.cartao);
        else
            (void)apresentarCartao(m.terminal);
        m.etapa = 2;
        m.ate = agora + m.depoisMs;
        return false;
    }
    if (agora < m.ate)
        return false;
    m.etapa = 0;
    return true;
}

void Soak::seguirCasos(qint64 agora)
{
    // A case is on from its setting (its terminal named) to its end.
    if (m_casoT5.terminal != 0 && seguirPortaAberta(m_casoT5, agora)) {
        if (m_casoT5.fim == PortaAberta::Fim::Morte) {
            ++m_mortesMiradas;
            dizer(QStringLiteral("kill -9 of station A %1 s after a release to the laboratory's "
                                 "door T5, open already")
                      .arg(double(m_casoT5.depoisMs) / 1000.0, 0, 'f', 1));
            matarEReiniciar(m_lados[0], agora);
        } else if (m_casoT5.fim == PortaAberta::Fim::Reinicio) {
            m_casoT5.mesmaPessoa ? ++m_reiniciosMesmaPessoa : ++m_reiniciosMirados;
            dizer(m_casoT5.mesmaPessoa
                    ? QStringLiteral("restarting the server at the record of the second of two "
                                     "releases of one person in one second at T5")
                    : QStringLiteral("restarting the server at the record of a release to the "
                                     "laboratory's door T5, open already"));
            reiniciarServidor(agora);
        }
        m_casoT5 = {};
    }
    // Station B's first terminal: a door with a sensor, standing open 4 s,
    // on a clock that lags again each time it is set.
    const int relogio = m_lados[1].terminais.value(0);
    if (m_c.portaAbertaSegundos > 0 && relogio > 0 && m_casoRelogio.terminal == 0
        && agora >= m_proximoCasoRelogio && m_lados[1].estado == Lado::Estado::NoAr
        && !m_lados[1].semMonitor.contains(relogio)) {
        m_proximoCasoRelogio = agora + qint64(m_c.portaAbertaSegundos) * 1000;
        m_casoRelogio = PortaAberta { .terminal = relogio, .depoisMs = 3000 };
        ++m_casosRelogio;
        dizer(QStringLiteral("a release at the open door of T%1, its clock lagging").arg(relogio));
    }
    if (m_casoRelogio.terminal != 0)
        if (seguirPortaAberta(m_casoRelogio, agora))
            m_casoRelogio = {};
}

void Soak::reinicioOcioso(qint64 agora)
{
    if (m_ocioso.etapa == 1 && agora >= m_ocioso.ate) {
        dizer(QStringLiteral("restarting the server while the stations are idle"));
        reiniciarServidor(agora);
        m_ocioso.etapa = m_reinicio ? 2 : 0;
        return;
    }
    if (m_ocioso.etapa != 2 || m_reinicio)
        return;
    m_ocioso.etapa = 0;
    ++m_reiniciosOciosos;
    // At once, as the server is back: a door of each station.
    for (const int terminal : { int(SiteDemo::T3), m_lados[1].terminais.value(1) }) {
        if (terminal <= 0 || !apresentarCartao(terminal))
            continue;
        m_vigiados << Vigiado { m_apresentados.constLast(),
            QStringLiteral("at once after an idle server restart") };
        dizer(QStringLiteral("a card at T%1 at once after the idle restart").arg(terminal));
    }
}

void Soak::quedaComCartao(qint64 agora)
{
    if (m_queda.cartaoEm < 0 || agora < m_queda.cartaoEm)
        return;
    if (apresentarCartao(m_queda.terminal)) {
        m_vigiados << Vigiado { m_apresentados.constLast(),
            QStringLiteral("as its terminal's link returns") };
        dizer(QStringLiteral("a card at T%1 as its link returns").arg(m_queda.terminal));
    }
    m_queda = {};
}

// A limit on the size of station A's files for a while, as a service's
// LimitFSIZE or a shell's ulimit -f would set it: its journals stop at the
// limit, and so do its other files (its trace, its output, its export lines).
void Soak::limitarArquivos(qint64 agora, bool ligar)
{
    EstacaoMonitor &a = *m_lados[0].estacao;
    if (ligar) {
        if (m_limiteFeito || m_c.limiteArquivoKb <= 0 || !a.rodando()
            || m_lados[0].estado != Lado::Estado::NoAr)
            return;
        m_limiteFeito = true;
        const pid_t pid = pid_t(a.pid());
        struct rlimit limite
        {
        };
        if (::prlimit(pid, RLIMIT_FSIZE, nullptr, &m_limiteAntes) != 0)
            return;
        limite = m_limiteAntes;
        limite.rlim_cur = rlim_t(m_c.limiteArquivoKb) * 1024;
        if (::prlimit(pid, RLIMIT_FSIZE, &limite, nullptr) != 0) {
            dizer(QStringLiteral("no file-size limit on station A: ")
                + QString::fromLocal8Bit(std::strerror(errno)));
            return;
        }
        m_pidLimitado = pid;
        m_fimLimite = agora + qint64(m_c.limiteArquivoSegundos) * 1000;
        m_inicioLimite = QDateTime::currentDateTime();
        dizer(QStringLiteral("file-size limit of %1 kB on station A (its journals among its "
                             "files) for %2 s")
                  .arg(m_c.limiteArquivoKb)
                  .arg(m_c.limiteArquivoSegundos));
        return;
    }
    if (m_pidLimitado == 0 || agora < m_fimLimite)
        return;
    // A station that ended meanwhile took its limit with it.
    if (a.rodando() && a.pid() == m_pidLimitado)
        (void)::prlimit(pid_t(m_pidLimitado), RLIMIT_FSIZE, &m_limiteAntes, nullptr);
    m_pidLimitado = 0;
    m_fimLimiteMomento = QDateTime::currentDateTime();
    dizer(QStringLiteral("file-size limit on station A lifted"));
}

// Every line fault of a terminal off: it talks as before.
void Soak::sararLinha(int terminal)
{
    Lado &l = *ladoDe(terminal);
    for (const QString &c : { QStringLiteral("noise %1 off"), QStringLiteral("drop %1 off"),
             QStringLiteral("silent %1 off"), QStringLiteral("ack %1 normal"),
             QStringLiteral("ackloss %1 off") })
        (void)l.simulador->controlar(c.arg(terminal));
    // A terminal that kept its reads through the fault hands them over now.
    if (m_falhaAtiva.erase(terminal) > 0)
        m_retornosLigacao[terminal] << QDateTime::currentDateTime();
    // A silent terminal's return is now.
    for (BalancoSoak::QuedaLigacao &q : m_quedasLigacao)
        if (q.terminal == terminal && !q.volta.isValid())
            q.volta = QDateTime::currentDateTime();
}

// A line fault at a random terminal; returns the terminal.
int Soak::falhaAleatoria()
{
    const int terminal = int(1 + m_sorte.bounded(m_c.terminais));
    Lado &l = *ladoDe(terminal);
    const QString t = QString::number(terminal);
    static const char *const kFalhas[] = { "noise %1 0.002", "ackloss %1 2", "ack %1 duplicate 3",
        "drop %1 2000", "silent %1 on", "ack %1 delay 300 3" };
    const QString falha
        = QString::fromLatin1(kFalhas[m_sorte.bounded(int(std::size(kFalhas)))]).arg(t);
    ++m_falhas;
    // Named in the output, so that a terminal whose counts are off at the end
    // can be matched with the faults it had.
    dizer(QStringLiteral("line fault: ") + falha);
    m_falhaAtiva[terminal]
        = QStringLiteral("line fault \"%1\" since %2")
              .arg(falha, QTime::currentTime().toString(QStringLiteral("HH:mm:ss")));
    // A silent terminal, and one whose link drops for a while, keeps what
    // it reads until it talks again; the fault begins no sooner than its
    // command goes.
    const QDateTime pedida = QDateTime::currentDateTime();
    if (comando(l, falha) && &l == &m_lados[0]) {
        if (falha.startsWith(QLatin1String("silent ")))
            m_quedasLigacao.append({ terminal, pedida, {} });
        else if (falha.startsWith(QLatin1String("drop ")))
            m_quedasLigacao.append(
                { terminal, pedida, QDateTime::currentDateTime().addMSecs(kQuedaAleatoriaMs) });
    }
    // A link that drops and comes back during the fault hands over what its
    // terminal kept meanwhile from the fault's start on.
    m_retornosLigacao[terminal] << QDateTime::currentDateTime();
    return terminal;
}

void Soak::matarEReiniciar(Lado &lado, qint64 agora)
{
    dizer(QStringLiteral("kill -9 of station %1").arg(lado.nome));
    lado.estacao->matar();
    lado.semMonitor = { lado.terminais.begin(), lado.terminais.end() };
    lado.estado = Lado::Estado::Parada;
    lado.desde = agora;
    lado.esperaInicio = 0;
    ++lado.mortes;
    lado.finais << QDateTime::currentDateTime();
}

// One turn of the stations' care, between cards: a station that ended is
// started again (as a service manager would: the monitor closes itself when
// it loses its database), without waiting for it; one that is starting is
// on the air once its main window is open. Nothing here waits, so that the
// cards keep coming while a station is down.
void Soak::cuidarDasEstacoes(qint64 agora)
{
    for (Lado &l : m_lados) {
        if (!l.semMonitor.empty() && l.estado != Lado::Estado::Parada)
            for (int n : l.estacao->novosConfigurados())
                l.semMonitor.erase(n);
        switch (l.estado) {
        case Lado::Estado::NoAr:
            if (l.estacao->rodando())
                break;
            ++l.fins;
            l.finais << QDateTime::currentDateTime();
            dizer(QStringLiteral("station %1 ended by itself").arg(l.nome));
            l.semMonitor = { l.terminais.begin(), l.terminais.end() };
            if (m_inicioReinicio >= 0 && agora - m_inicioReinicio < kFimPorReinicioMs)
                dizer(QStringLiteral("station %1 ended %2 s after a restart of the server began: "
                                     "the cards it left unanswered meanwhile count as lost")
                          .arg(l.nome)
                          .arg(double(agora - m_inicioReinicio) / 1000.0, 0, 'f', 1));
            l.estado = Lado::Estado::Parada;
            l.desde = agora;
            l.esperaInicio = 0;
            break;
        case Lado::Estado::Iniciando:
            if (l.estacao->aberta()) {
                l.estado = Lado::Estado::NoAr;
                dizer(QStringLiteral("station %1 back after %2 s")
                          .arg(l.nome)
                          .arg(double(agora - l.desde) / 1000.0, 0, 'f', 1));
            } else if (!l.estacao->rodando() || agora - l.desde > kLimiteInicioMs) {
                dizer(
                    QStringLiteral("station %1 did not start; again in a few seconds").arg(l.nome));
                l.estacao->matar();
                l.estado = Lado::Estado::Parada;
                l.esperaInicio = 5000;
            }
            break;
        case Lado::Estado::Parada:
            // While the server restarts a monitor could not open its database.
            if (m_reinicio || agora - l.desde < l.esperaInicio)
                break;
            if (QString erro; !l.estacao->comecar(&erro)) {
                dizer(erro);
                l.esperaInicio = 5000;
            } else {
                l.estado = Lado::Estado::Iniciando;
                l.inicios << QDateTime::currentDateTime();
            }
            l.desde = agora;
            break;
        }
    }
}

bool Soak::todasNoAr() const
{
    return std::all_of(std::begin(m_lados), std::end(m_lados),
        [](const Lado &l) { return l.estado == Lado::Estado::NoAr; });
}

void Soak::travar(bool ligar)
{
    if (ligar == m_travado)
        return;
    if (ligar) {
        if (m_reinicio)
            return;
        if (!m_escritorio.aberta() && !m_escritorio.abrir(m_parametros).ok())
            return;
        if (!m_escritorio.iniciarTransacao().ok())
            return;
        const auto e = m_escritorio.executar(m_c.postgres
                ? QStringLiteral("LOCK TABLE Bilhetes, Eventos IN EXCLUSIVE MODE")
                : QStringLiteral("DELETE FROM Bilhetes WHERE 1 = 0"));
        m_travado = e.ok();
        if (m_travado) {
            ++m_travas;
            dizer(QStringLiteral("office lock on"));
        } else {
            (void)m_escritorio.desfazer();
        }
    } else {
        (void)m_escritorio.desfazer();
        m_travado = false;
        dizer(QStringLiteral("office lock off"));
    }
}

// Starts the restart and returns: the cards keep coming while the server is
// down, and count as presented while down at every station.
void Soak::reiniciarServidor(qint64 agora)
{
    if (!m_c.postgres || m_dadosServidor.isEmpty() || m_reinicio)
        return;
    dizer(QStringLiteral("restarting the PostgreSQL server"));
    travar(false);
    m_escritorio.fechar();
    m_leitura.fechar();
    m_inicioReinicio = agora;
    for (Lado &l : m_lados)
        l.cartoesNoReinicio = l.cartoes;
    m_reinicio = std::make_unique<QProcess>();
    m_reinicio->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_reinicio->setStandardOutputFile(QProcess::nullDevice());
    // The server refuses to run as root: there it is the "postgres" user's,
    // as the script that started it made it.
    QStringList comando { m_binServidor + QStringLiteral("/pg_ctl"), QStringLiteral("-D"),
        m_dadosServidor + QStringLiteral("/data"), QStringLiteral("-m"), QStringLiteral("fast"),
        QStringLiteral("-w"), QStringLiteral("restart") };
    if (::geteuid() == 0)
        comando
            = QStringList { QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--") }
            + comando;
    m_reinicio->start(::geteuid() == 0 ? QStringLiteral("runuser") : comando.takeFirst(), comando);
}

// Whether the restart ended; once it did, the run's own connection opens again.
void Soak::acompanharReinicio()
{
    if (!m_reinicio || m_reinicio->state() != QProcess::NotRunning)
        return;
    if (m_reinicio->exitStatus() != QProcess::NormalExit || m_reinicio->exitCode() != 0) {
        dizer(QStringLiteral("the server did not restart"));
    } else {
        ++m_reiniciosServidor;
        dizer(QStringLiteral("the PostgreSQL server is back"));
    }
    m_reinicio.reset();
    (void)m_leitura.abrir(m_parametros);
}

void Soak::amostrarMemoria(qint64 agora)
{
    EstacaoMonitor &b = *m_lados[1].estacao;
    if (!b.rodando())
        return;
    const qint64 pid = b.pid();
    const qint64 inicio = m_inicioProcesso.try_emplace(pid, agora).first->second;
    const Amostra a { pid, agora - inicio, b.memoriaResidenteKb(), b.arquivosAbertos() };
    if (a.memoriaKb > 0 && a.arquivos > 0)
        m_amostras << a;
}

// The full-disk episode's folder: a station's own folder for a server's
// database (its journals are there), the database's folder for a SQLite file
// (every station keeps its journals beside it). Mounted before anything is
// written there; a run that may not mount says so and has no episode.
void Soak::prepararDisco()
{
    if (m_c.discoCheioMinutos == 0)
        return;
    const QString pasta
        = m_c.postgres ? QDir(m_c.pasta).filePath(QStringLiteral("A/estacao")) : pastaBanco();
    auto disco = std::make_unique<DiscoPequeno>(pasta, m_c.discoMb);
    if (QString erro; !disco->montar(&erro)) {
        dizer(QStringLiteral("no full-disk episode: %1 (%2)").arg(erro, pasta));
        return;
    }
    m_disco = std::move(disco);
    m_ladosNoDisco = m_c.postgres ? QList<int> { 0 } : QList<int> { 0, 1 };
    dizer(QStringLiteral("full-disk episodes on a %1 MB file system at %2")
              .arg(m_c.discoMb)
              .arg(pasta));
}

// Fills the small disk at each episode's start and frees it at its end.
void Soak::episodioDisco(qint64 agora)
{
    if (!m_disco)
        return;
    if (m_fimEpisodio >= 0) {
        if (agora < m_fimEpisodio)
            return;
        m_disco->esvaziar();
        m_fimEpisodio = -1;
        m_janelasDisco << QDateTime::currentDateTime();
        dizer(QStringLiteral("full disk: freed (%1 kB free)").arg(m_disco->livreKb()));
        return;
    }
    const qint64 periodo = qint64(m_c.discoCheioMinutos) * 60000;
    const qint64 fim = qint64(m_c.minutos) * 60000;
    if (agora / periodo <= m_episodios || agora + qint64(m_c.discoCheioSegundos) * 1000 >= fim)
        return;
    ++m_episodios;
    QString erro;
    const bool cheio = m_disco->encher(&erro);
    m_fimEpisodio = agora + qint64(m_c.discoCheioSegundos) * 1000;
    m_janelasDisco << QDateTime::currentDateTime();
    dizer(QStringLiteral("full disk: %1 filled (%2 kB) for %3 s%4")
              .arg(m_disco->pasta())
              .arg(m_disco->enchimentoKb())
              .arg(m_c.discoCheioSegundos)
              .arg(cheio ? QString() : QStringLiteral(" (") + erro + QLatin1Char(')')));
}

bool Soak::soltarDisco()
{
    if (!m_disco)
        return true;
    // Only a SQLite file lives on the small disk; a server's database is
    // elsewhere.
    const QString sql
        = QStringLiteral("SELECT (SELECT COUNT(*) FROM Bilhetes), (SELECT COUNT(*) FROM Eventos)");
    const auto linhas = [&](Conexao &c) {
        const platform::database::Registros r = c.consultar(sql);
        return r.ok() && !r.vazio() ? r.linhas().first() : QList<QVariant>();
    };
    QList<QVariant> antes;
    if (!m_c.postgres) {
        if (!m_leitura.aberta())
            (void)m_leitura.abrir(m_parametros);
        antes = linhas(m_leitura);
    }
    m_leitura.fechar();
    m_disco->desmontar();
    if (m_c.postgres)
        return true;
    Conexao copia;
    const QList<QVariant> depois
        = copia.abrir(m_parametros).ok() ? linhas(copia) : QList<QVariant>();
    const auto texto = [](const QList<QVariant> &l) {
        return l.size() == 2 ? QStringLiteral("%1 passages and %2 events")
                                   .arg(l.at(0).toLongLong())
                                   .arg(l.at(1).toLongLong())
                             : QStringLiteral("nothing readable");
    };
    const bool igual = !antes.isEmpty() && antes == depois;
    dizer(QStringLiteral("the database copied off the small disk holds %1; the ledger read %2%3")
              .arg(texto(depois), texto(antes), igual ? QString() : QStringLiteral("  OFF")));
    return igual;
}

// The operator's lines of each station on the small disk: at most one
// "Disk full" line and one "cleared" line per episode, no flood, and at least
// one station tells each episode. A station that ended while the disk was
// full never clears that run's line, and its next run, still on a full disk,
// tells again. Stations that share the disk (a SQLite file's folder) share
// its room too: the room one journal gives back for its lines may take the
// other's lines for the whole episode, and that one never finds it full.
QList<Linha> Soak::linhasDisco()
{
    QList<Linha> r;
    if (!m_disco) {
        r << Linha { QStringLiteral("full-disk episodes"), QStringLiteral("skipped"), true };
        return r;
    }
    r << Linha { QStringLiteral("full-disk episodes"), QString::number(m_episodios), true };
    qint64 todos = 0;
    for (int i : m_ladosNoDisco) {
        const Lado &l = m_lados[i];
        const QByteArray saida = l.estacao->saida();
        const qint64 cheios = saida.count("Disk full at this station (");
        const qint64 livres = saida.count("Disk full at this station: cleared");
        todos += cheios;
        qint64 finsCheios = 0;
        for (const QDateTime &fim : l.finais)
            for (qsizetype e = 0; e + 1 < m_janelasDisco.size(); e += 2)
                if (fim >= m_janelasDisco[e] && fim <= m_janelasDisco[e + 1])
                    ++finsCheios;
        // Station A's file-size limit stops its output too: a line it had
        // to write then is lost to the limit, not missing from the station.
        const qint64 mudos = i == 0 ? BalancoSoak::EpisodiosSobLimite(m_janelasDisco,
                                 m_inicioLimite, m_fimLimiteMomento, QDateTime::currentDateTime())
                                    : 0;
        const bool sozinha = m_ladosNoDisco.size() == 1;
        r << Linha {
            QStringLiteral("  station %1: \"Disk full at this station\" lines").arg(l.nome),
            QString::number(cheios),
            cheios <= m_episodios + finsCheios && (!sozinha || cheios >= m_episodios - mudos)
        };
        r << Linha { QStringLiteral("  station %1: \"... cleared\" lines").arg(l.nome),
            QString::number(livres), livres <= cheios + mudos && livres >= cheios - finsCheios };
    }
    if (m_ladosNoDisco.size() > 1)
        r << Linha { QStringLiteral("  episodes told by a station"), QString::number(todos),
            todos >= m_episodios };
    return r;
}

// Station B is never killed but closes itself at each restart of the
// server: each of its processes is held against itself from the age it
// settled to its last sample, and the processes of successive restarts
// against the first at that same age.
QList<Linha> Soak::linhasMemoria()
{
    std::map<qint64, std::pair<Amostra, Amostra>> porProcesso; // first settled, last
    QList<qint64> ordem;
    for (const Amostra &a : m_amostras) {
        if (a.idadeMs < m_idadeAssentada)
            continue;
        auto [it, novo] = porProcesso.try_emplace(a.pid, a, a);
        if (novo)
            ordem << a.pid;
        it->second.second = a;
    }
    const auto crescimento = [](qint64 de, qint64 para) {
        return de > 0 ? (para - de) * 100 / de : 0;
    };
    qint64 piorMemoria = 0, piorArquivos = 0;
    for (const auto &[pid, par] : porProcesso) {
        piorMemoria = std::max(piorMemoria, crescimento(par.first.memoriaKb, par.second.memoriaKb));
        piorArquivos = std::max(piorArquivos, crescimento(par.first.arquivos, par.second.arquivos));
    }
    QList<Linha> r;
    const bool ha = !ordem.isEmpty();
    const Amostra primeiro = ha ? porProcesso[ordem.first()].first : Amostra {};
    const Amostra ultimo = ha ? porProcesso[ordem.last()].first : Amostra {};
    r << Linha { QStringLiteral("station B processes sampled once settled (%1 s after start)")
                     .arg(m_idadeAssentada / 1000),
        QString::number(ordem.size()), ha };
    r << Linha { QStringLiteral("station B resident memory (kB), first process settled"),
        QString::number(primeiro.memoriaKb), true };
    r << Linha { QStringLiteral("  growth within a process, worst (%)"),
        QString::number(piorMemoria), piorMemoria <= 10 };
    r << Linha { QStringLiteral("  last process settled against the first (%)"),
        QString::number(crescimento(primeiro.memoriaKb, ultimo.memoriaKb)),
        crescimento(primeiro.memoriaKb, ultimo.memoriaKb) <= 10 };
    r << Linha { QStringLiteral("station B open files, first process settled"),
        QString::number(primeiro.arquivos), true };
    r << Linha { QStringLiteral("  growth within a process, worst (%)"),
        QString::number(piorArquivos), piorArquivos <= 10 };
    r << Linha { QStringLiteral("  last process settled against the first (%)"),
        QString::number(crescimento(primeiro.arquivos, ultimo.arquivos)),
        crescimento(primeiro.arquivos, ultimo.arquivos) <= 10 };
    return r;
}

BalancoSoak::Contagens Soak::contagens(bool final)
{
    if (!m_leitura.aberta())
        (void)m_leitura.abrir(m_parametros);
    Conexao &c = m_leitura;
    BalancoSoak::Contagens r;
    r.ordensDuplas = contar(c,
        QStringLiteral("SELECT COUNT(*) FROM (SELECT COD_PESSOA, Ordem FROM Bilhetes GROUP BY "
                       "COD_PESSOA, Ordem HAVING COUNT(*) > 1) d"));
    r.bilhetesDuplos = contar(c,
        QStringLiteral("SELECT COUNT(*) FROM (SELECT COD_PESSOA, NumZarvo, DataHora FROM Bilhetes "
                       "GROUP BY COD_PESSOA, NumZarvo, DataHora HAVING COUNT(*) > 1) d"));
    r.eventosDuplos = contar(c,
        QStringLiteral(
            "SELECT COUNT(*) FROM (SELECT Tipo, DataHora, nZarvo, Observacao FROM Eventos WHERE "
            "Tipo NOT IN (?, ?, ?) GROUP BY Tipo, DataHora, nZarvo, Observacao HAVING COUNT(*) > "
            "1) d"),
        kEventosDePorta);
    if (r.eventosDuplos > 0) {
        const platform::database::Registros d = c.consultar(
            QStringLiteral("SELECT Tipo, DataHora, nZarvo, Observacao, COUNT(*) FROM Eventos WHERE "
                           "Tipo NOT IN (?, ?, ?) GROUP BY Tipo, DataHora, nZarvo, Observacao "
                           "HAVING COUNT(*) > 1"),
            kEventosDePorta);
        for (const QList<QVariant> &l : d.linhas().mid(0, 10)) {
            QStringList campos;
            for (const QVariant &v : l)
                campos << v.toString();
            dizer(QStringLiteral("  stored twice: ") + campos.join(QStringLiteral(" | ")));
        }
    }
    if (r.bilhetesDuplos > 0) {
        // Two releases of one person in one second give two rows of one
        // moment, each its own.
        const platform::database::Registros grupos = c.consultar(QStringLiteral(
            "SELECT NumZarvo, COD_PESSOA, DataHora, COUNT(*) FROM Bilhetes GROUP BY COD_PESSOA, "
            "NumZarvo, DataHora HAVING COUNT(*) > 1"));
        const platform::database::Registros decisoes = c.consultar(
            QStringLiteral("SELECT nZarvo, Observacao, DataHora FROM Eventos WHERE Tipo = ?"),
            { kAcessoLiberado });
        QList<BalancoSoak::Repetida> repetidas;
        QList<BalancoSoak::DaPessoa> liberacoes;
        for (const QList<QVariant> &l : grupos.linhas())
            repetidas << BalancoSoak::Repetida { { l.value(0).toInt(), l.value(1).toLongLong(),
                                                     l.value(2).toDateTime() },
                l.value(3).toLongLong() };
        for (const QList<QVariant> &l : decisoes.linhas())
            if (const QString texto = l.value(1).toString();
                texto.startsWith(QLatin1String("Pessoa ")))
                liberacoes << BalancoSoak::DaPessoa { l.value(0).toInt(),
                    kPrimeiraPessoa + texto.section(QLatin1Char(' '), -1).toLongLong(),
                    l.value(2).toDateTime() };
        if (grupos.ok() && decisoes.ok()) {
            r.bilhetesDuplosDeLiberacoes
                = BalancoSoak::RepetidasDeLiberacoes(liberacoes, repetidas, kDuasLiberacoesMs);
            r.bilhetesDuplos -= r.bilhetesDuplosDeLiberacoes;
        }
        for (const BalancoSoak::Repetida &l : std::as_const(repetidas).mid(0, 10))
            dizer(QStringLiteral("  moment stored %1 times: terminal %2 person %3 at %4")
                      .arg(l.linhas)
                      .arg(l.bilhete.terminal)
                      .arg(l.bilhete.pessoa)
                      .arg(l.bilhete.quando.toString(Qt::ISODateWithMs)));
    }
    r.invalidos = contar(c, QStringLiteral("SELECT COUNT(*) FROM BilhetesInvalidos"));
    if (!final)
        return r;
    const auto resumo
        = SiteDemo::LerResumo(c, QDir(m_c.pasta).filePath(QStringLiteral("export.txt")));
    for (const Lado &l : m_lados) {
        for (const auto &[n, t] : l.cartoes)
            r.cartoes[n] = t;
        r.ignorados += l.ignorados;
    }
    const auto decisoes = SiteDemo::LerDecisoesPorTerminal(c);
    const auto segundas = segundasPalavras(c);
    r.decisoesLidas = decisoes.ok() && segundas.has_value();
    if (r.decisoesLidas)
        for (const auto &[n, d] : *decisoes)
            r.cartoes[n].decididos = d - (segundas->count(n) ? segundas->at(n) : 0);
    r.liberados = resumo.ok() ? resumo->liberados : -1;
    // Each simulator's own count of the passages its terminals completed,
    // "N=COUNT" for every terminal, against the rows stored at each.
    for (Lado &l : m_lados) {
        const QString resposta = l.simulador->controlar(QStringLiteral("passages"));
        if (!resposta.startsWith(QLatin1String("OK"))) {
            dizer(QStringLiteral("the simulator did not give its passages: ") + resposta);
            for (int n : l.terminais)
                r.passagens[n].vistas = -1;
            continue;
        }
        for (const QString &par : resposta.mid(2).split(QLatin1Char(' '), Qt::SkipEmptyParts))
            r.passagens[par.section(QLatin1Char('='), 0, 0).toInt()].vistas
                = par.section(QLatin1Char('='), 1).toLongLong();
    }
    // Each simulator's door sensor reports, "N=OPENED/CLOSED", against the
    // door events stored at each terminal.
    for (Lado &l : m_lados) {
        const QString resposta = l.simulador->controlar(QStringLiteral("doors"));
        if (!resposta.startsWith(QLatin1String("OK"))) {
            dizer(QStringLiteral("the simulator did not give its doors: ") + resposta);
            continue;
        }
        for (const QString &par : resposta.mid(2).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            BalancoSoak::PortasTerminal &p = r.portas[par.section(QLatin1Char('='), 0, 0).toInt()];
            const QString contas = par.section(QLatin1Char('='), 1);
            p.aberturas = contas.section(QLatin1Char('/'), 0, 0).toLongLong();
            p.fechamentos = contas.section(QLatin1Char('/'), 1).toLongLong();
        }
    }
    const platform::database::Registros portas = c.consultar(
        QStringLiteral("SELECT nZarvo, Tipo, COUNT(*) FROM Eventos WHERE Tipo IN (?, ?, ?) GROUP "
                       "BY nZarvo, Tipo"),
        kEventosDePorta);
    if (!portas.ok())
        dizer(QStringLiteral("cannot read the door events stored: ") + portas.erro().mensagem);
    for (const QList<QVariant> &l : portas.linhas()) {
        BalancoSoak::PortasTerminal &p = r.portas[l.value(0).toInt()];
        (l.value(1).toInt() == kPortaFechada ? p.fechamentosGravados : p.aberturasGravadas)
            += l.value(2).toLongLong();
    }
    // The passages whose event a monitor that did not release them heard,
    // from the simulators' logs (read once for the whole ledger).
    const LogSimuladores simuladores = logSimuladores();
    const QList<QStringList> &vistasTodas = simuladores.passagens;
    for (const QStringList &campos : vistasTodas)
        if (campos[3] == QLatin1String("other"))
            ++r.passagens[campos[1].toInt()].semMonitor;
    const platform::database::Registros porTerminal
        = c.consultar(QStringLiteral("SELECT NumZarvo, COUNT(*) FROM Bilhetes GROUP BY NumZarvo"));
    if (!porTerminal.ok())
        dizer(QStringLiteral("cannot read the passages stored: ") + porTerminal.erro().mensagem);
    for (const QList<QVariant> &l : porTerminal.linhas())
        r.passagens[l.value(0).toInt()].gravadas = l.value(1).toLongLong();
    const QByteArray rastrosLados[] = { rastros(m_lados[0]), rastros(m_lados[1]) };
    conferirPorIdentidade(c, r, simuladores, rastrosLados);
    // Both stations append to one export file: its lines by terminal.
    if (QFile exportacao(QDir(m_c.pasta).filePath(QStringLiteral("export.txt")));
        exportacao.open(QIODevice::ReadOnly)) {
        for (auto &[n, p] : r.passagens)
            p.exportadas = 0;
        for (const auto &[n, linhas] : BalancoSoak::LinhasExportadas(exportacao.readAll()))
            r.passagens[n].exportadas = linhas;
    }
    // The run forces no door: every "Porta arrombada" is an opening that no
    // release was found for.
    r.arrombamentos = contar(
        c, QStringLiteral("SELECT COUNT(*) FROM Eventos WHERE Tipo = ?"), { kPortaArrombada });
    // A read the monitor took and queued behind the access under way ends
    // with a kill: the cards presented at a terminal with a monitor within
    // kFilaNaMorteMs before its station ended, and those of a queue the
    // monitor was still working through then, as its trace shows it still
    // reading cards there, allowed or refused.
    std::map<int, QList<QDateTime>> finais;
    std::map<int, QList<QDateTime>> lidas;
    for (const Lado &l : m_lados)
        for (int n : l.terminais)
            finais[n] = l.finais;
    for (const QByteArray &rastro : rastrosLados)
        for (const auto &[n, momentos] : BalancoSoak::LeiturasDoRastro(rastro))
            lidas[n] << momentos;
    // Each card without a decision in one class: a start that found cards
    // in a terminal, too old to be decided, says how many, and those were
    // never in a killed monitor's queue; a monitor that ends by itself says
    // how many reads it took and left undecided.
    // A kept read put back behind a card read since is the one the next
    // word of one read dropped at its terminal speaks of; a kept read of the
    // person the terminal let through since is that person's passage, at
    // any time.
    QList<BalancoSoak::LeiturasAntigas> leituras, noFim, naoLiberadas, passadas;
    for (const QByteArray &rastro : rastrosLados) {
        leituras << BalancoSoak::NomearAdiadas(BalancoSoak::LeiturasAntigasDoRastro(rastro)
                + BalancoSoak::LeiturasAntigasNaQuedaDoRastro(rastro),
            rastro);
        noFim << BalancoSoak::LeiturasNaoDecididasNoFimDoRastro(rastro);
        naoLiberadas << BalancoSoak::LeiturasNaoLiberadasDoRastro(rastro);
        passadas << BalancoSoak::LeiturasPassadasDoPrazoDoRastro(rastro);
    }
    // A read past its 5 s in the monitor's queue was refused on its
    // terminal's display, which the terminal holds whatever its station's
    // trace could: that is its word, the trace's line a second witness.
    const QList<BalancoSoak::PedidoDeNovo> pedidos
        = BalancoSoak::JuntarPedidosDeNovo(pedidosDoVisor(), passadas);
    // Only the word of a start or of a link back from a line fault (what
    // the terminal read while nobody could take it is judged by its age): a
    // card presented as the link returns is judged apart (linhasVigiadas),
    // and any other card a running monitor dropped is lost.
    std::map<int, QList<QDateTime>> inicios;
    for (const Lado &l : m_lados)
        for (int n : l.terminais)
            inicios[n] = l.inicios + m_retornosLigacao[n];
    leituras = BalancoSoak::LeiturasAntigasDeInicios(leituras, inicios, kPalavraDoInicioMs)
        + naoLiberadas;
    const auto decididos = cartoesDecididos(c);
    if (decididos) {
        const auto semPalavra = BalancoSoak::LeiturasNaQuedaSemRastro(m_quedasLigacao,
            janelasSemRastroA(), BalancoSoak::CartoesSemDecisao(m_apresentados, *decididos),
            m_apresentados, *decididos);
        for (const BalancoSoak::LeiturasAntigas &l : semPalavra)
            dizer(QStringLiteral("  T%1's link back at %2 while station A's trace could not grow: "
                                 "%3 card(s) presented during the drop count as kept through it")
                      .arg(l.terminal)
                      .arg(l.quando.toString(QStringLiteral("HH:mm:ss.zzz")))
                      .arg(l.quantas));
        leituras << semPalavra;
    }
    m_naFilaNoFim.clear();
    m_semClasse.clear();
    for (const auto &[n, classes] : BalancoSoak::ClassificarSemDecisao(m_apresentados,
             decididos.value_or(QList<BalancoSoak::CartaoDecidido>()), finais, lidas, leituras,
             kFilaNaMorteMs, noFim, pedidos)) {
        r.cartoes[n].filaNaMorte = classes.fila;
        r.cartoes[n].pedidosDeNovo = classes.pedidos;
        r.cartoes[n].pedidosSoNoVisor = classes.pedidosSoNoVisor;
        m_naFilaNoFim << classes.naFila;
        m_semClasse << classes.semClasse;
        r.cartoes[n].antigasNoInicio = classes.antigas;
        r.cartoes[n].outras = classes.outras;
    }
    nomearCartoesSemDecisao(c, r);
    // A station keeps its journal in its own folder for a server's database,
    // beside the database file for a SQLite one.
    QList<QByteArray> diarios;
    for (const Lado &l : m_lados)
        diarios << l.estacao->diario();
    if (!m_c.postgres) {
        const QDir pasta(pastaBanco());
        for (const QString &nome : pasta.entryList(
                 { QStringLiteral("Portaris.db-pendentes*") }, QDir::Files, QDir::Name)) {
            QFile f(pasta.filePath(nome));
            diarios << (f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray());
        }
    }
    for (const QByteArray &d : diarios)
        r.diariosPendentes += BalancoSoak::RegistrosPendentes(d) > 0 ? 1 : 0;
    return r;
}

// The station's traces of every start, in the order of the starts (each
// earlier start's is Debug.NNN.txt, the last one's Debug.txt).
QByteArray Soak::rastros(const Lado &l) const
{
    QByteArray r;
    for (const QString &caminho : RastrosGuardados::EmOrdem(l.estacao->pasta())) {
        QFile f(caminho);
        if (f.open(QIODevice::ReadOnly))
            r += f.readAll() + '\n';
    }
    return r;
}

// The releases that each station gave up the answer to and that had no
// passage for that (to a door without a sensor, settled so; to a turnstile,
// no turn heard), each matched with its decision in the same station's
// trace: a release is told of by the station that sent it.
QList<BalancoSoak::LiberacaoNaoConfirmada> Soak::liberacoesNaoConfirmadas() const
{
    QList<BalancoSoak::LiberacaoNaoConfirmada> r;
    for (const Lado &l : m_lados)
        for (BalancoSoak::LiberacaoNaoConfirmada &n : BalancoSoak::LiberacoesNaoConfirmadas(
                 l.estacao->saida(), rastros(l), SiteSoak::Catracas(m_c.terminais))) {
            // "Pessoa N" holds card kPrimeiroCartao + N: person kPrimeiraPessoa + N.
            if (n.nome.startsWith(QLatin1String("Pessoa ")))
                n.pessoa = kPrimeiraPessoa + n.nome.section(QLatin1Char(' '), -1).toLongLong();
            n.estacao = QString(QLatin1Char(l.nome));
            r << n;
        }
    return r;
}

// Both simulators' logs, one line each: moment, terminal, cards, and
// whether the monitor that released the passage heard its door ("same") or
// another did ("other"), or that the release found its door open already
// ("open": no passage; the cards it may have been for, newest first); last,
// the same moment on the simulator's clock.
Soak::LogSimuladores Soak::logSimuladores() const
{
    LogSimuladores r;
    for (const QString &lado : { QStringLiteral("A"), QStringLiteral("B") }) {
        QFile f(QDir(m_c.pasta).filePath(lado + QStringLiteral("/sim/passagens.log")));
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
            continue;
        while (!f.atEnd()) {
            QStringList campos = QString::fromUtf8(f.readLine()).trimmed().split(QLatin1Char(' '));
            if (campos.size() != 4 && campos.size() != 5)
                continue;
            // Matched on the terminal and the card of the release (its
            // person), the moment only to pick among that person's
            // releases. The simulator names every card its terminal handed
            // over lately (newest first): the monitor decides them in order
            // and the release is for one of them.
            const QStringList cartoes = campos[2].split(QLatin1Char(','), Qt::SkipEmptyParts);
            QList<qint64> pessoas;
            for (const QString &cartao : cartoes)
                pessoas << kPrimeiraPessoa + cartao.toLongLong() - SiteSoak::kPrimeiroCartao;
            const bool aberta = campos[3] == QLatin1String("open");
            r.vistas << BalancoSoak::Passagem { campos[1].toInt(),
                pessoas.isEmpty() ? 0 : pessoas.first(),
                QDateTime::fromString(campos[0], Qt::ISODateWithMs),
                cartoes.join(QLatin1Char(','))
                    + (campos[3] == QLatin1String("other") ? QStringLiteral(
                           "; its door heard by a monitor that did not release it")
                                                           : QString()),
                pessoas,
                campos.size() == 5 ? QDateTime::fromString(campos[4], Qt::ISODateWithMs)
                                   : QDateTime(),
                aberta };
            if (!aberta)
                r.passagens << std::move(campos);
        }
    }
    return r;
}

// The refusals to present again that both simulators' terminals showed:
// the monitor's texts 2602 and 2604 on the two lines of a display message.
QList<BalancoSoak::PedidoDeNovo> Soak::pedidosDoVisor() const
{
    QString erro;
    const std::shared_ptr<const TabelaTextos> textos = TextosMonitor::Tabela(&erro);
    if (!textos) {
        dizer(QStringLiteral("the monitor's texts cannot be read: ") + erro);
        return {};
    }
    const std::optional<QString> negado = textos->Texto(kAcessoNegadoVisor);
    const std::optional<QString> passe = textos->Texto(kPasseOCartaoVisor);
    if (!negado || !passe) {
        dizer(QStringLiteral("the monitor's texts have no refusal to present again"));
        return {};
    }
    QList<BalancoSoak::PedidoDeNovo> r;
    for (const QString &lado : { QStringLiteral("A"), QStringLiteral("B") }) {
        QFile f(QDir(m_c.pasta).filePath(lado + QStringLiteral("/sim/visor.log")));
        if (f.open(QIODevice::ReadOnly))
            r << BalancoSoak::PedidosDeNovoDoVisor(f.readAll(), *negado, *passe);
    }
    return r;
}

QList<QDateTime> Soak::janelasSemRastroA(qint64 antesS) const
{
    // A backlog moves a row's moment off its release's line: a margin each
    // side, as for the export lines.
    constexpr qint64 kMargemS = 10;
    QList<QDateTime> r;
    if (m_inicioLimite.isValid())
        r << m_inicioLimite.addSecs(-antesS)
          << (m_fimLimiteMomento.isValid() ? m_fimLimiteMomento : QDateTime::currentDateTime())
                 .addSecs(kMargemS);
    // A server's database puts station A's folder, its trace in it, on the
    // small disk.
    if (m_c.postgres)
        for (qsizetype e = 0; e < m_janelasDisco.size(); e += 2)
            r << m_janelasDisco[e].addSecs(-antesS)
              << (e + 1 < m_janelasDisco.size() ? m_janelasDisco[e + 1]
                                                : QDateTime::currentDateTime())
                     .addSecs(kMargemS);
    return r;
}

void Soak::conferirPorIdentidade(Conexao &c, BalancoSoak::Contagens &r,
    const LogSimuladores &simuladores, const QByteArray (&rastrosLados)[2])
{
    const platform::database::Registros linhas
        = c.consultar(QStringLiteral("SELECT NumZarvo, COD_PESSOA, DataHora FROM Bilhetes"));
    const platform::database::Registros identidades = c.consultar(
        QStringLiteral("SELECT Liberacao, NumZarvo, DataHora FROM LiberacoesGravadas"));
    if (!linhas.ok() || !identidades.ok()) {
        dizer(QStringLiteral("cannot read the rows and their releases' identities: ")
            + (linhas.ok() ? identidades : linhas).erro().mensagem);
        r.bilhetesAlemDasLiberacoes = -1;
        return;
    }
    QList<BalancoSoak::DaPessoa> bilhetes;
    for (const QList<QVariant> &l : linhas.linhas())
        bilhetes << BalancoSoak::DaPessoa { l.value(0).toInt(), l.value(1).toLongLong(),
            l.value(2).toDateTime() };
    QList<BalancoSoak::IdentidadeGravada> gravadas;
    std::set<QString> comLinha;
    for (const QList<QVariant> &l : identidades.linhas()) {
        gravadas << BalancoSoak::IdentidadeGravada { l.value(0).toString(), l.value(1).toInt(),
            l.value(2).toDateTime() };
        comLinha.insert(gravadas.last().identidade);
    }
    // The releases each station's trace names, with their person ("Pessoa
    // N" holds card kPrimeiroCartao + N: person kPrimeiraPessoa + N).
    QList<BalancoSoak::LiberacaoIdentificada> liberacoes;
    for (const QByteArray &rastro : rastrosLados)
        for (BalancoSoak::LiberacaoIdentificada l :
            BalancoSoak::LiberacoesIdentificadasDoRastro(rastro)) {
            if (l.nome.startsWith(QLatin1String("Pessoa ")))
                l.pessoa = kPrimeiraPessoa + l.nome.section(QLatin1Char(' '), -1).toLongLong();
            liberacoes << l;
        }
    std::set<QString> nomeadas;
    for (const BalancoSoak::LiberacaoIdentificada &l : liberacoes)
        nomeadas.insert(l.identidade);
    r.liberacoesDoRastro = liberacoes.size();
    r.liberacoesComLinha = 0;
    for (const BalancoSoak::LiberacaoIdentificada &l : liberacoes)
        r.liberacoesComLinha += comLinha.count(l.identidade) != 0 ? 1 : 0;
    r.bilhetesAlemDasLiberacoes = 0;
    for (const auto &[n, t] : BalancoSoak::ConferirIdentidades(liberacoes, gravadas, bilhetes)) {
        if (t.bilhetesSemIdentidade > 0)
            dizer(QStringLiteral("  terminal %1: %2 rows no release's identity stands for")
                      .arg(n)
                      .arg(t.bilhetesSemIdentidade));
        if (t.identidadesSemBilhete > 0)
            dizer(QStringLiteral("  terminal %1: %2 identities stored with no row")
                      .arg(n)
                      .arg(t.identidadesSemBilhete));
        r.bilhetesAlemDasLiberacoes += t.bilhetesSemIdentidade;
        r.identidadesSemBilhete += t.identidadesSemBilhete;
        r.identidadesSemLiberacao += t.semLiberacao;
    }
    // An identity no release line names is a release whose line station A
    // could not write (its trace stopped growing), or one no station made.
    // Its row carries its card's moment, and a busy door decides a card up
    // to a minute after it was read (a read that waited longer is not
    // decided): the line may come that much after the row's moment.
    const QList<QDateTime> semRastro = janelasSemRastroA(60);
    for (const BalancoSoak::IdentidadeGravada &g : std::as_const(gravadas)) {
        if (nomeadas.count(g.identidade) != 0)
            continue;
        bool noLimite = false;
        if (m_lados[0].terminais.contains(g.terminal))
            for (qsizetype e = 0; e + 1 < semRastro.size(); e += 2)
                noLimite = noLimite || (g.quando >= semRastro[e] && g.quando <= semRastro[e + 1]);
        if (noLimite)
            ++r.identidadesSemLiberacaoNoLimite;
        else
            dizer(QStringLiteral("  identity no release line names: %1 at terminal %2, row at %3")
                      .arg(g.identidade)
                      .arg(g.terminal)
                      .arg(g.quando.toString(Qt::ISODateWithMs)));
    }
    // The releases settled with no passage for an acknowledgement lost, by
    // the identity their decision's line names.
    const QList<BalancoSoak::LiberacaoNaoConfirmada> naoConfirmadas = liberacoesNaoConfirmadas();
    std::set<QString> semConfirmacao;
    for (const BalancoSoak::LiberacaoNaoConfirmada &l : naoConfirmadas)
        if (!l.identidade.isEmpty())
            semConfirmacao.insert(l.identidade);
    const QList<BalancoSoak::Passagem> &vistas = simuladores.vistas;
    std::map<int, QList<QDateTime>> semRastroDoTerminal;
    for (const int n : m_lados[0].terminais)
        semRastroDoTerminal[n] = semRastro;
    const BalancoSoak::ConferenciaPassagens conferencia
        = BalancoSoak::ConferirPassagens(vistas, liberacoes, comLinha, semConfirmacao,
            kLiberacaoAntesDaPassagemMs, semRastroDoTerminal, SiteSoak::Catracas(m_c.terminais));
    for (const auto &[n, t] : conferencia.porTerminal) {
        BalancoSoak::PassagensTerminal &p = r.passagens[n];
        p.semConfirmacao = t.semConfirmacao;
        p.porRegra = t.porRegra;
        p.perdidas = t.perdidas;
        p.linhasSemPassagem = t.linhasSemPassagem;
    }
    for (const qsizetype i : conferencia.perdidas) {
        const BalancoSoak::Passagem &v = vistas[i];
        const BalancoSoak::LiberacaoIdentificada &l = liberacoes[conferencia.liberacaoDaVista[i]];
        dizer(
            QStringLiteral("  passage not stored: terminal %1 at %2 (%3 on the computer's clock), "
                           "release %4 for %5 decided at %6 has no row")
                .arg(v.terminal)
                .arg(v.quando.toString(QStringLiteral("HH:mm:ss.zzz")),
                    v.real.toString(QStringLiteral("HH:mm:ss.zzz")), l.identidade, l.nome,
                    l.quando.toString(QStringLiteral("HH:mm:ss"))));
    }
    for (const qsizetype li : conferencia.linhasSemPassagem) {
        const BalancoSoak::LiberacaoIdentificada &l = liberacoes[li];
        dizer(QStringLiteral("  row of a release the terminal saw no passage for: terminal %1, "
                             "release %2 for %3 decided at %4")
                  .arg(l.terminal)
                  .arg(l.identidade, l.nome, l.quando.toString(QStringLiteral("HH:mm:ss"))));
    }
    // What the terminals saw that no release line answers (a line station A
    // could not write) pairs by its person and moment with the rows whose
    // identity no release line names, as before the identities: a passage
    // with the nearest such row of its person, a door open already with
    // the station's word that the release's passage was stored at it.
    QList<BalancoSoak::Passagem> semLiberacao, livres;
    QList<BalancoSoak::LiberacaoPortaAberta> abertasSemLiberacao;
    for (const qsizetype i : conferencia.semLiberacao) {
        const BalancoSoak::Passagem &v = vistas[i];
        if (!v.aberta)
            semLiberacao << v;
        else
            abertasSemLiberacao << BalancoSoak::LiberacaoPortaAberta { v.quando, v.terminal,
                v.cartao.split(QLatin1Char(','), Qt::SkipEmptyParts), {} };
    }
    std::map<std::pair<int, QDateTime>, qint64> semLinhaNomeada;
    for (const BalancoSoak::IdentidadeGravada &g : std::as_const(gravadas))
        if (nomeadas.count(g.identidade) == 0)
            ++semLinhaNomeada[{ g.terminal, g.quando }];
    for (const BalancoSoak::DaPessoa &b : std::as_const(bilhetes))
        if (qint64 &n = semLinhaNomeada[{ b.terminal, b.quando }]; n > 0) {
            --n;
            livres << BalancoSoak::Passagem { b.terminal, b.pessoa, b.quando, {}, {}, {}, false };
        }
    if (semLiberacao.isEmpty() && abertasSemLiberacao.isEmpty())
        return;
    dizer(QStringLiteral("  %1 passages and %2 doors open already seen with no release line, "
                         "against %3 rows no release line names")
              .arg(semLiberacao.size())
              .arg(abertasSemLiberacao.size())
              .arg(livres.size()));
    // The rows of each terminal the passages with no release line leave,
    // for its doors seen open already with none.
    std::map<int, qint64> sobra, abertasSem;
    for (const BalancoSoak::Passagem &l : std::as_const(livres))
        ++sobra[l.terminal];
    for (const BalancoSoak::Passagem &v : std::as_const(semLiberacao))
        --sobra[v.terminal];
    for (const BalancoSoak::LiberacaoPortaAberta &a : std::as_const(abertasSemLiberacao))
        ++abertasSem[a.terminal];
    for (const auto &[p, liberacao] : BalancoSoak::PassagensNaoGravadasClassificadas(
             semLiberacao, livres, naoConfirmadas, kFolgaPassagemMs, kFolgaAntesPassagemMs)) {
        ++sobra[p.terminal];
        if (liberacao >= 0) {
            ++r.passagens[p.terminal].semConfirmacao;
            continue;
        }
        ++r.passagens[p.terminal].perdidas;
        dizer(QStringLiteral("  passage not stored: terminal %1 at %2 (%3 on the computer's "
                             "clock), no release line; cards taken before its release, newest "
                             "first: %4")
                  .arg(p.terminal)
                  .arg(p.quando.toString(QStringLiteral("HH:mm:ss.zzz")),
                      p.real.toString(QStringLiteral("HH:mm:ss.zzz")), p.cartao));
    }
    QList<BalancoSoak::LiberacaoPortaAberta> portaAberta, abertasDepois;
    for (const QByteArray &rastro : rastrosLados)
        abertasDepois << BalancoSoak::PortasAbertasDepoisDoRastro(rastro);
    for (const QByteArray &rastro : rastrosLados)
        for (BalancoSoak::LiberacaoPortaAberta l :
            BalancoSoak::LiberacoesPortaAbertaDoRastro(rastro)) {
            // "Pessoa N" holds card kPrimeiroCartao + N.
            if (l.nome.startsWith(QLatin1String("Pessoa ")))
                l.cartoes = { QString::number(SiteSoak::kPrimeiroCartao
                    + l.nome.section(QLatin1Char(' '), -1).toLongLong()) };
            portaAberta << l;
        }
    // The station's word that a release's passage was stored at it pairs a
    // door seen open already; where the station could not write it either,
    // the rows its terminal's passages leave stand for those doors, as many
    // as there are.
    const std::map<int, qint64> regra = BalancoSoak::PassagensPorRegra(portaAberta,
        abertasSemLiberacao, kLiberacaoAntesDaLinhaMs, kLiberacaoDepoisDaLinhaMs, abertasDepois);
    for (const auto &[n, abertas] : abertasSem) {
        const auto dita = regra.find(n);
        r.passagens[n].porRegra += std::min(abertas,
            std::max(dita == regra.end() ? 0 : dita->second, std::max<qint64>(sobra[n], 0)));
    }
}

// Each card presented at a terminal whose decisions are off that no
// decision answers, with its moment and what was on at that terminal then
// (a line fault, no monitor, the office lock): the place to look in the
// station's trace and the simulator's frame log.
void Soak::nomearCartoesSemDecisao(Conexao &c, const BalancoSoak::Contagens &r)
{
    std::set<int> errados;
    for (const auto &[n, t] : r.cartoes)
        if (const qint64 falta = t.apresentados - t.decididos; falta < 0
            || falta > t.foraDoAr + t.filaNaMorte + t.antigasNoInicio + t.pedidosDeNovo
            || t.outras > 0)
            errados.insert(n);
    if (errados.empty())
        return;
    const auto todos = cartoesDecididos(c);
    if (!todos)
        return;
    QList<BalancoSoak::CartaoDecidido> decididos;
    for (const BalancoSoak::CartaoDecidido &d : *todos)
        if (errados.contains(d.terminal))
            decididos << d;
    QList<BalancoSoak::CartaoApresentado> apresentados;
    for (const BalancoSoak::CartaoApresentado &a : m_apresentados)
        if (errados.contains(a.terminal))
            apresentados << a;
    for (const BalancoSoak::CartaoApresentado &a :
        BalancoSoak::CartoesSemDecisao(apresentados, decididos)) {
        // A card the terminal handed over waits in its monitor's memory
        // until the monitor decides it: the end of that monitor soon after
        // is the first thing to hold it against.
        QStringList nota;
        if (std::any_of(m_semClasse.begin(), m_semClasse.end(), [&](const auto &s) {
                return s.terminal == a.terminal && s.cartao == a.cartao && s.quando == a.quando;
            }))
            nota << QStringLiteral("no rule accounts for it");
        if (!a.nota.isEmpty())
            nota << a.nota;
        const Lado *l = ladoDe(a.terminal);
        for (const QDateTime &fim : l->finais)
            if (fim >= a.quando) {
                nota << QStringLiteral("station %1 ended %2 s later")
                            .arg(l->nome)
                            .arg(double(a.quando.msecsTo(fim)) / 1000.0, 0, 'f', 1);
                break;
            }
        dizer(QStringLiteral("  card not decided: terminal %1 card %2 at %3 (%4)")
                  .arg(a.terminal)
                  .arg(a.cartao, a.quando.toString(QStringLiteral("HH:mm:ss.zzz")),
                      nota.isEmpty() ? QStringLiteral("nothing on")
                                     : nota.join(QStringLiteral("; "))));
    }
}

// A card allowed and then refused at its release, its time over, has two
// decision events for one read: the refusals that are such second words.
std::optional<std::map<int, qint64>> Soak::segundasPalavras(Conexao &c)
{
    QString erro;
    const std::shared_ptr<const TabelaTextos> textos = TextosMonitor::Tabela(&erro);
    if (!textos) {
        dizer(QStringLiteral("the monitor's texts cannot be read: ") + erro);
        return std::nullopt;
    }
    QStringList razoes;
    for (const qint32 n : { kRazaoPrazoEsgotado, kRazaoSemTempo })
        if (const std::optional<QString> t = textos->Texto(n))
            razoes << *t;
    const platform::database::Registros linhas = c.consultar(
        QStringLiteral("SELECT nZarvo, Tipo, Observacao, DataHora FROM Eventos WHERE Tipo IN (?, "
                       "?, ?, ?, ?, ?)"),
        kDecisoes);
    if (!linhas.ok()) {
        dizer(QStringLiteral("cannot read the decisions: ") + linhas.erro().mensagem);
        return std::nullopt;
    }
    QList<BalancoSoak::DecisaoGuardada> decisoes;
    for (const QList<QVariant> &l : linhas.linhas())
        decisoes << BalancoSoak::DecisaoGuardada { l.value(0).toInt(),
            l.value(1).toInt() == kAcessoLiberado, l.value(2).toString(), l.value(3).toDateTime() };
    return BalancoSoak::SegundasPalavras(decisoes, razoes, kSegundaPalavraMs);
}

std::optional<QList<BalancoSoak::CartaoDecidido>> Soak::cartoesDecididos(Conexao &c)
{
    // A decision names the person ("Pessoa N", who holds card
    // kPrimeiroCartao + N) or, for a card nobody holds, the card ("Cartão: N").
    const platform::database::Registros linhas = c.consultar(
        QStringLiteral(
            "SELECT nZarvo, Observacao, DataHora FROM Eventos WHERE Tipo IN (?, ?, ?, ?, ?, ?)"),
        kDecisoes);
    if (!linhas.ok()) {
        dizer(QStringLiteral("cannot read the decisions: ") + linhas.erro().mensagem);
        return std::nullopt;
    }
    // A refusal for want of the database names neither ("Conexão com o
    // banco de dados interrompida - Pessoa"): its card is the one the
    // card-read event of that terminal named last before it.
    const platform::database::Registros lidos = c.consultar(
        QStringLiteral("SELECT nZarvo, Observacao, DataHora FROM Eventos WHERE Tipo = ? ORDER BY "
                       "DataHora"),
        { kCartaoLido });
    std::map<int, QList<std::pair<QDateTime, QString>>> lidosPorTerminal;
    for (const QList<QVariant> &l : lidos.linhas())
        lidosPorTerminal[l.value(0).toInt()] << std::pair { l.value(2).toDateTime(),
            l.value(1).toString().section(QLatin1Char(' '), -1) };
    QList<BalancoSoak::CartaoDecidido> decididos;
    for (const QList<QVariant> &l : linhas.linhas()) {
        QString numero
            = BalancoSoak::CartaoDaDecisao(l.value(1).toString(), SiteSoak::kPrimeiroCartao);
        const QDateTime quando = l.value(2).toDateTime();
        if (numero.isEmpty())
            for (const auto &[lido, cartao] : lidosPorTerminal[l.value(0).toInt()]) {
                if (lido > quando)
                    break;
                if (lido.secsTo(quando) <= kLeituraAntesDaRecusaS)
                    numero = cartao;
            }
        decididos << BalancoSoak::CartaoDecidido { l.value(0).toInt(), numero, quando };
    }
    return decididos;
}

QList<Linha> Soak::balanco(bool final)
{
    if (!final)
        return BalancoSoak::Duplas(contagens(false));
    const BalancoSoak::Contagens contas = contagens(true);
    for (const QString &t : BalancoSoak::TerminaisErrados(contas))
        dizer(QStringLiteral("  ") + t);
    QList<Linha> r = BalancoSoak::Final(contas);
    const auto linha = [&r](const QString &nome, qint64 valor, bool ok) {
        r << Linha { nome, QString::number(valor), ok };
    };
    r << linhasMemoria();
    r << linhasDisco();
    r << linhasReentrada();
    // Every door of the run opens after its release and none is forced, so
    // these rows tell where passages went: a wait given up before the
    // door's opening was read, an opening no monitor had released.
    if (m_leitura.aberta()) {
        linha(QStringLiteral("door waits given up (\"Porta não foi aberta\")"),
            contar(m_leitura, QStringLiteral("SELECT COUNT(*) FROM Eventos WHERE Tipo = ?"),
                { kPortaNaoAberta }),
            true);
        linha(QStringLiteral("forced doors (\"Porta arrombada\")"),
            contar(m_leitura, QStringLiteral("SELECT COUNT(*) FROM Eventos WHERE Tipo = ?"),
                { kPortaArrombada }),
            true);
    }
    if (m_leitura.aberta())
        r << linhasVigiadas(m_leitura);
    linha(QStringLiteral("kill -9 of station A"), m_lados[0].mortes, true);
    linha(QStringLiteral("  aimed at 0.3-2 s after a release to a door open already"),
        m_mortesMiradas, true);
    linha(QStringLiteral("stations that ended by themselves (started again)"),
        m_lados[0].fins + m_lados[1].fins, true);
    linha(QStringLiteral("office locks"), m_travas, true);
    linha(QStringLiteral("PostgreSQL restarts"), m_reiniciosServidor, true);
    linha(QStringLiteral("  aimed at a release to a door open already"), m_reiniciosMirados, true);
    linha(QStringLiteral("  aimed at two releases of one person in one second"),
        m_reiniciosMesmaPessoa, true);
    linha(QStringLiteral("  idle, a card at once after it"), m_reiniciosOciosos, true);
    linha(QStringLiteral("releases at the open door of the terminal whose clock lags"),
        m_casosRelogio, true);
    linha(QStringLiteral("links dropped, a card as they return"), m_quedas, true);
    linha(QStringLiteral("file-size limits on station A"), m_inicioLimite.isValid() ? 1 : 0, true);
    linha(QStringLiteral("line faults"), m_falhas, true);
    return r;
}

// The cards whose answer the run watches: each must have a decision, as
// every card presented while its station's monitor runs must.
QList<Linha> Soak::linhasVigiadas(Conexao &c)
{
    if (m_vigiados.isEmpty())
        return {};
    const auto decididos = cartoesDecididos(c);
    if (!decididos)
        return {};
    QList<BalancoSoak::CartaoApresentado> semDecisao
        = BalancoSoak::CartoesSemDecisao(m_apresentados, *decididos);
    struct Contas
    {
        qint64 apresentados = 0;
        qint64 respondidos = 0;
        qint64 naFila = 0;
    };
    std::map<QString, Contas> porCaso;
    const auto mesmo
        = [](const BalancoSoak::CartaoApresentado &a, const BalancoSoak::CartaoApresentado &b) {
              return a.terminal == b.terminal && a.cartao == b.cartao && a.quando == b.quando;
          };
    for (const Vigiado &v : std::as_const(m_vigiados)) {
        Contas &contas = porCaso[v.caso];
        ++contas.apresentados;
        const bool perdido = std::any_of(semDecisao.begin(), semDecisao.end(),
            [&](const auto &a) { return mesmo(a, v.cartao); });
        // Queued behind the people before it at a busy door when its
        // station ended: no running monitor left it unanswered.
        const bool naFila = perdido
            && std::any_of(m_naFilaNoFim.begin(), m_naFilaNoFim.end(),
                [&](const auto &a) { return mesmo(a, v.cartao); });
        if (naFila) {
            ++contas.naFila;
            dizer(QStringLiteral("  card %1 queued when its station ended: terminal %2 card %3 at "
                                 "%4")
                      .arg(v.caso)
                      .arg(v.cartao.terminal)
                      .arg(v.cartao.cartao,
                          v.cartao.quando.toString(QStringLiteral("HH:mm:ss.zzz"))));
        } else if (perdido)
            dizer(QStringLiteral("  card %1 not answered: terminal %2 card %3 at %4")
                      .arg(v.caso)
                      .arg(v.cartao.terminal)
                      .arg(v.cartao.cartao,
                          v.cartao.quando.toString(QStringLiteral("HH:mm:ss.zzz"))));
        else
            ++contas.respondidos;
    }
    QList<Linha> r;
    for (const auto &[caso, contas] : porCaso) {
        QString valor = QStringLiteral("%1 of %2").arg(contas.respondidos).arg(contas.apresentados);
        if (contas.naFila > 0)
            valor += QStringLiteral(", %1 queued at its station's end").arg(contas.naFila);
        r << Linha { QStringLiteral("cards %1: answered").arg(caso), valor,
            contas.respondidos + contas.naFila == contas.apresentados };
    }
    return r;
}

// The witnesses' decisions at the tourniquet (the decision's text names the
// person) and their passages stored there.
QList<Linha> Soak::linhasReentrada()
{
    if (m_testemunhas.isEmpty() || !m_leitura.aberta())
        return {};
    QList<ReentradaSobTrava::Testemunha> testemunhas;
    for (const Testemunha &t : std::as_const(m_testemunhas)) {
        const int n = t.cartao - SiteSoak::kPrimeiroCartao;
        ReentradaSobTrava::Testemunha j;
        const platform::database::Registros d = m_leitura.consultar(
            QStringLiteral("SELECT Tipo, DataHora FROM Eventos WHERE nZarvo = ? AND Observacao = ? "
                           "AND Tipo IN (?, ?, ?, ?, ?, ?)"),
            QVariantList { ReentradaSobTrava::kTerminal, QStringLiteral("Pessoa %1").arg(n) }
                + kDecisoes);
        if (!d.ok()) {
            dizer(QStringLiteral("cannot read the witnesses' decisions: ") + d.erro().mensagem);
            return {};
        }
        for (const QList<QVariant> &l : d.linhas())
            j.decisoes << ReentradaSobTrava::Decisao { l.value(1).toDateTime(),
                l.value(0).toInt() == kAcessoLiberado };
        j.passagens = contar(m_leitura,
            QStringLiteral("SELECT COUNT(*) FROM Bilhetes WHERE COD_PESSOA = ? AND NumZarvo = ?"),
            { kPrimeiraPessoa + n, ReentradaSobTrava::kTerminal });
        testemunhas << j;
    }
    const ReentradaSobTrava::Resultado r = ReentradaSobTrava::Julgar(testemunhas);
    return { Linha { QStringLiteral("office lock re-entries at T6 (known refusals): judged"),
                 QString::number(r.julgadas), true },
        Linha { QStringLiteral("  of them let through (the journaled passage unseen)"),
            QString::number(r.erradas), r.erradas == 0 },
        Linha { QStringLiteral("  not judged (a card undecided, the first refused, no turn)"),
            QString::number(r.semJulgamento), true } };
}

int Soak::executar()
{
    if (!prepararBanco() || !abrirLados())
        return 2;
    dizer(QStringLiteral("traffic: %1 cards a second, bursts of %2 every %3 min, for %4 min")
              .arg(m_c.cartoesPorSegundo)
              .arg(m_c.rajada)
              .arg(m_c.rajadaMinutos)
              .arg(m_c.minutos));
    QElapsedTimer &relogio = m_relogio;
    relogio.start();
    const qint64 fim = qint64(m_c.minutos) * 60000;
    // Station B settles once its tables are loaded and its terminals
    // configured; the server's restarts end its processes every few minutes.
    m_idadeAssentada = std::min<qint64>(900000, fim / 5);
    if (m_c.postgres && m_c.reinicioServidorMinutos > 0)
        m_idadeAssentada
            = std::min<qint64>(m_idadeAssentada, qint64(m_c.reinicioServidorMinutos) * 30000);
    if (m_c.discoCheioMinutos < 0)
        m_c.discoCheioMinutos = std::max(1, m_c.minutos / 2);
    qint64 amostras = 0;
    qint64 cartoes = 0, rajadas = 0, falhas = 0, mortes = 0, travas = 0, reinicios = 0,
           verificacoes = 0, fimTrava = 0;
    std::map<int, qint64> falhasAte; // terminal -> when its line fault ends
    bool ok = true;
    while (relogio.elapsed() < fim) {
        const qint64 agora = relogio.elapsed();
        // The traffic rests before and during an idle restart.
        if (m_ocioso.etapa != 0)
            cartoes = qint64(double(agora) * m_c.cartoesPorSegundo / 1000.0);
        while (cartoes < qint64(double(agora) * m_c.cartoesPorSegundo / 1000.0)) {
            apresentarCartao();
            ++cartoes;
        }
        if (agora / (qint64(m_c.rajadaMinutos) * 60000) > rajadas) {
            ++rajadas;
            dizer(QStringLiteral("shift change: %1 cards").arg(m_c.rajada));
            for (int i = 0; i < m_c.rajada; ++i)
                apresentarCartao();
        }
        if (m_c.falhaSegundos > 0 && agora / (qint64(m_c.falhaSegundos) * 1000) > falhas) {
            ++falhas;
            // Every third, over TCP: a door of station A loses its link for
            // a while, and a card goes as the link returns. Not at a kill's
            // minute: the cards a killed monitor had queued at that door
            // would have no read of its last seconds to be counted by.
            const int queda
                = m_comCartao.value(int(m_sorte.bounded(qsizetype(m_comCartao.size()))));
            // The drop begins no sooner than the command goes: on a loaded
            // machine its answer may come a second or more later.
            const QDateTime pedida = QDateTime::currentDateTime();
            if (falhas % 3 == 1 && !m_c.serial && m_queda.cartaoEm < 0
                && m_lados[0].terminais.contains(queda) && queda != ReentradaSobTrava::kTerminal
                && !falhasAte.contains(queda)
                && comando(*ladoDe(queda),
                    QStringLiteral("disconnect %1 %2").arg(queda).arg(kQuedaLigacaoMs))) {
                ++m_quedas;
                dizer(QStringLiteral("line fault: T%1's link dropped for %2 s")
                          .arg(queda)
                          .arg(kQuedaLigacaoMs / 1000));
                m_queda = { queda, agora + kQuedaLigacaoMs + kCartaoNoRetornoMs };
                m_retornosLigacao[queda] << QDateTime::currentDateTime().addMSecs(kQuedaLigacaoMs);
                m_quedasLigacao.append(
                    { queda, pedida, QDateTime::currentDateTime().addMSecs(kQuedaLigacaoMs) });
            } else {
                falhasAte[falhaAleatoria()] = agora + 15000;
            }
        }
        // A line fault lasts a while, then the terminal talks as before.
        for (auto it = falhasAte.begin(); it != falhasAte.end();) {
            if (agora <= it->second) {
                ++it;
                continue;
            }
            sararLinha(it->first);
            it = falhasAte.erase(it);
        }
        if (m_c.morteMinutos > 0 && agora / (qint64(m_c.morteMinutos) * 60000) > mortes) {
            ++mortes;
            // Every other kill (the first among them) is aimed: 0.3 s to
            // 2 s after a release to the laboratory's door, open already.
            if (mortes % 2 == 1 && m_casoT5.terminal == 0
                && m_lados[0].estado == Lado::Estado::NoAr)
                m_casoT5 = PortaAberta { .terminal = SiteDemo::T5,
                    .fim = PortaAberta::Fim::Morte,
                    .depoisMs = 300 + qint64(m_sorte.bounded(1700)) };
            else
                matarEReiniciar(m_lados[0], agora);
        }
        acompanharReinicio();
        cuidarDasEstacoes(agora);
        if (m_c.travaMinutos > 0 && agora / (qint64(m_c.travaMinutos) * 60000) > travas) {
            ++travas;
            travar(true);
            fimTrava = agora + qint64(m_c.travaSegundos) * 1000;
            // The first lock comes with the file-size limit: the journal
            // takes what the database does not, up to the limit.
            limitarArquivos(agora, true);
        }
        limitarArquivos(agora, false);
        apresentarTestemunhas(agora);
        if (m_travado && agora > fimTrava)
            travar(false);
        // Two fifths of a period early, so that the restarts fall between
        // the kills and after the file-size limit of the first lock.
        if (const qint64 periodo = qint64(m_c.reinicioServidorMinutos) * 60000;
            m_c.postgres && periodo > 0 && (agora + periodo * 2 / 5) / periodo > reinicios) {
            ++reinicios;
            // In turn: aimed at a release to a door open already, idle with
            // a card at once when the server is back, aimed at the second of
            // two releases of one person in one second.
            const qint64 tipo = (reinicios - 1) % 3;
            if (m_reinicio || m_casoT5.terminal != 0 || m_ocioso.etapa != 0)
                reiniciarServidor(agora);
            else if (tipo == 1)
                m_ocioso = { 1, agora + kOciosoAntesMs };
            else
                m_casoT5 = PortaAberta { .terminal = SiteDemo::T5,
                    .mesmaPessoa = tipo == 2,
                    .fim = PortaAberta::Fim::Reinicio,
                    .depoisMs = 1900 };
        }
        seguirCasos(agora);
        reinicioOcioso(agora);
        quedaComCartao(agora);
        // Every 15 s, and told once a minute.
        if (agora / 15000 > amostras) {
            ++amostras;
            amostrarMemoria(agora);
            if (amostras % 4 == 0 && !m_amostras.isEmpty())
                dizer(
                    QStringLiteral("station B: %1 kB resident, %2 files open, %3 s after its start")
                        .arg(m_amostras.constLast().memoriaKb)
                        .arg(m_amostras.constLast().arquivos)
                        .arg(m_amostras.constLast().idadeMs / 1000));
        }
        episodioDisco(agora);
        if (!m_reinicio && agora / (qint64(m_c.verificacaoMinutos) * 60000) > verificacoes) {
            ++verificacoes;
            for (const Linha &l : balanco(false)) {
                dizer(QStringLiteral("hourly check: %1 = %2%3")
                          .arg(l.nome, l.valor, l.ok ? QString() : QStringLiteral("  OFF")));
                ok = ok && l.ok;
            }
        }
        QThread::msleep(20);
        // A station that ended is only known as such once its end is read.
        QCoreApplication::processEvents();
    }

    // The end: traffic and faults stop, and the stations get the time to
    // store what they hold.
    dizer(QStringLiteral("traffic stopped; waiting for the stations to store what they hold"));
    travar(false);
    if (m_pidLimitado != 0)
        limitarArquivos(m_fimLimite, false);
    for (int n = 1; n <= m_c.terminais; ++n)
        sararLinha(n);
    if (m_fimEpisodio >= 0)
        episodioDisco(m_fimEpisodio);
    amostrarMemoria(relogio.elapsed());
    qint64 anterior = -1;
    QElapsedTimer estavel;
    estavel.start();
    (void)esperarCondicao(
        [&] {
            // A station down at the end is started again and given its minute.
            acompanharReinicio();
            cuidarDasEstacoes(relogio.elapsed());
            if (m_reinicio || !todasNoAr()) {
                estavel.restart();
                return false;
            }
            if (!m_leitura.aberta())
                (void)m_leitura.abrir(m_parametros);
            const qint64 n = contar(m_leitura, QStringLiteral("SELECT COUNT(*) FROM Eventos"));
            if (n != anterior) {
                anterior = n;
                estavel.restart();
            }
            return estavel.elapsed() > 60000;
        },
        900000);
    const QList<Linha> linhas = balanco(true);
    saida() << Qt::endl;
    for (const Linha &l : linhas) {
        saida() << QStringLiteral("| %1 | %2 | %3 |")
                       .arg(l.nome, -48)
                       .arg(l.valor, 10)
                       .arg(l.ok ? QStringLiteral("ok") : QStringLiteral("OFF"))
                << Qt::endl;
        ok = ok && l.ok;
    }
    for (Lado &l : m_lados) {
        if (!l.estacao->parar())
            l.estacao->matar();
        l.simulador->parar();
    }
    m_escritorio.fechar();
    ok = soltarDisco() && ok;
    m_leitura.fechar();
    if (m_c.postgres) {
        QProcess p;
        p.start(QStringLiteral("bash"),
            { m_c.scriptServidor, QStringLiteral("stop"), m_pastaServidor });
        p.waitForFinished(60000);
    }
    saida() << (ok ? "soak: every count is right" : "soak: a count is off") << Qt::endl;
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("portaris-soak"));
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral(
        "Plays a large site for a while against two monitor stations on one database, with "
        "faults, and checks the ledger at the end."));
    p.addHelpOption();
    Configuracao c;
    const auto opcao = [&p](const char *nome, const char *ajuda, const QString &padrao) {
        QCommandLineOption o(
            QString::fromLatin1(nome), QString::fromLatin1(ajuda), QStringLiteral("value"), padrao);
        p.addOption(o);
        return o;
    };
    const auto minutos = opcao("minutes", "length of the run", QStringLiteral("10"));
    const auto terminais
        = opcao("terminals", "terminals, split between the stations", QStringLiteral("32"));
    const auto pessoas = opcao("people", "people with a card", QStringLiteral("20000"));
    const auto taxa = opcao("rate", "cards a second across the site", QStringLiteral("10"));
    const auto rajada = opcao("burst", "cards at each shift change", QStringLiteral("100"));
    const auto rajadaMin
        = opcao("burst-every", "minutes between shift changes", QStringLiteral("5"));
    const auto semente = opcao("seed", "seed of the traffic and the faults", QStringLiteral("1"));
    const auto banco = opcao("engine", "postgresql or sqlite", QStringLiteral("postgresql"));
    const auto ligacao = opcao("link", "tcp (mode 2) or serial (mode 0)", QStringLiteral("tcp"));
    const auto falha
        = opcao("fault-every", "seconds between line faults (0: none)", QStringLiteral("20"));
    const auto morte
        = opcao("kill-every", "minutes between kills of station A (0: none)", QStringLiteral("3"));
    const auto trava
        = opcao("lock-every", "minutes between office locks (0: none)", QStringLiteral("4"));
    const auto travaSeg = opcao("lock-seconds", "length of an office lock", QStringLiteral("30"));
    const auto servidor = opcao("server-restart-every",
        "minutes between PostgreSQL restarts (0: none)", QStringLiteral("3"));
    const auto verificacao
        = opcao("check-every", "minutes between ledger checks", QStringLiteral("60"));
    const auto discoCheio = opcao("disk-full-every",
        "minutes between full-disk episodes (0: none; default: one, halfway)", QString());
    const auto discoCheioSeg
        = opcao("disk-full-seconds", "length of a full-disk episode", QStringLiteral("45"));
    const auto portaAberta = opcao("open-door-every",
        "seconds between releases at the open door of the terminal whose clock lags (0: none)",
        QStringLiteral("60"));
    const auto limiteKb = opcao("file-limit-kb",
        "a limit on the size of station A's files from the first office lock (0: none)",
        QStringLiteral("8"));
    const auto limiteSeg
        = opcao("file-limit-seconds", "how long that limit holds", QStringLiteral("40"));
    const auto pasta = opcao("folder", "where the run keeps its files (made)", QString());
    const auto script = opcao("pg-script", "the script that starts a private PostgreSQL server",
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("servidor-pg.sh")));
    p.process(app);
    c.minutos = p.value(minutos).toInt();
    c.terminais = std::clamp(p.value(terminais).toInt(), 6, 253);
    c.pessoas = std::max(1, p.value(pessoas).toInt());
    c.cartoesPorSegundo = p.value(taxa).toDouble();
    c.rajada = p.value(rajada).toInt();
    c.rajadaMinutos = std::max(1, p.value(rajadaMin).toInt());
    c.semente = p.value(semente).toUInt();
    c.postgres = p.value(banco) != QLatin1String("sqlite");
    c.serial = p.value(ligacao) == QLatin1String("serial");
    c.falhaSegundos = p.value(falha).toInt();
    c.morteMinutos = p.value(morte).toInt();
    c.travaMinutos = p.value(trava).toInt();
    c.travaSegundos = p.value(travaSeg).toInt();
    c.reinicioServidorMinutos = p.value(servidor).toInt();
    c.verificacaoMinutos = std::max(1, p.value(verificacao).toInt());
    c.discoCheioMinutos
        = p.value(discoCheio).isEmpty() ? -1 : std::max(0, p.value(discoCheio).toInt());
    c.discoCheioSegundos = std::max(1, p.value(discoCheioSeg).toInt());
    c.portaAbertaSegundos = std::max(0, p.value(portaAberta).toInt());
    c.limiteArquivoKb = std::max(0, p.value(limiteKb).toInt());
    c.limiteArquivoSegundos = std::max(1, p.value(limiteSeg).toInt());
    c.pasta = p.value(pasta).isEmpty() ? QDir::temp().filePath(QStringLiteral("portaris-soak-")
                  + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")))
                                       : p.value(pasta);
    c.scriptServidor = p.value(script);
    saida() << "portaris-soak: files in " << c.pasta << Qt::endl;
    return Soak(c).executar();
}
