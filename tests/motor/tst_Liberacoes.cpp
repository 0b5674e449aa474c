// The passages at the edges of a run: a release is on the station's journal
// before it goes out, so that a door that opens after the run ended (killed,
// stopped) or after its terminal's link dropped is that release's passage,
// stored once, never a forced door; an orderly stop waits, bounded, for the
// doors and turnstiles it released; a full disk keeps every row (the
// journal's reserved room, then memory) and tells the operator once. Every
// passage stored, by whichever run and path, is exported once to the
// automatic layout's file and told once to the console.
// Against the simulator's terminals in process on a controllable clock, with
// the real identification and decision, on databases of both engines.

#include "../LimitesDeDisco.h"
#include "../RegistroCapturado.h"
#include "../VariavelDeAmbiente.h"
#include "../terminal/SimuladorEventos.h"
#include "AmbienteAcesso.h"
#include "SiteModo2.h"

#include "ContextoMonitor.h"
#include "ProgramFolder.h"
#include "motor/ArquivoAnexo.h"
#include "motor/CargaTabelas.h"
#include "motor/GravadorRegistros.h"
#include "motor/LinhasRastro.h"
#include "motor/ReaberturasPorta.h"
#include "terminal/ComandosZarvo.h"

#include <modInternacional.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <functional>
#include <optional>

#include <csignal>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

using Tipo = GravadorRegistros::Liberacao::Tipo;

// The disk of the station's journals, filled to the last byte and freed
// again: a small file system of its own (tmpfs, which takes the superuser),
// or the journals' stand-in for a full disk.
class DiscoDosDiarios
{
public:
    explicit DiscoDosDiarios(bool real, const char *tamanho = "16m")
        : m_real(real)
        , m_pasta(m_temporaria.filePath(QStringLiteral("diarios")))
    {
        QDir().mkpath(m_pasta);
        m_montado = real && ::geteuid() == 0
            && ::mount("tmpfs", QFile::encodeName(m_pasta).constData(), "tmpfs", 0,
                   QByteArray(QByteArrayLiteral("size=") + tamanho).constData())
                == 0;
    }
    ~DiscoDosDiarios()
    {
        esvaziar();
        if (m_montado)
            (void)::umount2(QFile::encodeName(m_pasta).constData(), MNT_DETACH);
    }
    DiscoDosDiarios(const DiscoDosDiarios &) = delete;
    DiscoDosDiarios &operator=(const DiscoDosDiarios &) = delete;

    bool pronto() const { return !m_real || m_montado; }
    const QString &pasta() const { return m_pasta; }
    // Every free byte taken, also those the journals' room gave meanwhile
    // (as the trace and the database beside them take them at a station).
    void encher()
    {
        if (!m_real) {
            ArquivoAnexo::SimularDiscoCheio(true);
            return;
        }
        const int fd = ::open(
            QFile::encodeName(enchimento()).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0);
        struct stat st
        {
        };
        (void)::fstat(fd, &st);
        qint64 tamanho = st.st_size;
        for (qint64 pedaco = livres(); pedaco >= 4096;) {
            if (::posix_fallocate(fd, tamanho, pedaco) == 0)
                tamanho += pedaco;
            else
                pedaco /= 2;
            pedaco = std::min(pedaco, std::max<qint64>(livres(), 2048));
        }
        ::close(fd);
        EXPECT_EQ(livres(), 0);
    }
    void esvaziar()
    {
        if (!m_real)
            ArquivoAnexo::SimularDiscoCheio(false);
        else
            QFile::remove(enchimento());
    }
    // The file system made larger (a real one only).
    bool aumentar(const char *tamanho)
    {
        return m_montado
            && ::mount("tmpfs", QFile::encodeName(m_pasta).constData(), "tmpfs", MS_REMOUNT,
                   QByteArray(QByteArrayLiteral("size=") + tamanho).constData())
            == 0;
    }

private:
    QString enchimento() const { return m_pasta + QStringLiteral("/enchimento"); }
    qint64 livres() const
    {
        struct statvfs s
        {
        };
        return ::statvfs(QFile::encodeName(m_pasta).constData(), &s) == 0
            ? qint64(s.f_bavail) * qint64(s.f_frsize)
            : 0;
    }

    bool m_real;
    QTemporaryDir m_temporaria;
    QString m_pasta;
    bool m_montado = false;
};

// A file-size limit on this process, as `ulimit -f` sets one: a write past
// it fails (EFBIG) instead of ending the program. Lifted when the object
// goes, also when a failed assertion leaves the test early.
class LimiteDeArquivo
{
public:
    LimiteDeArquivo()
        : m_sinalAntes(::signal(SIGXFSZ, SIG_IGN))
    {
        EXPECT_EQ(::getrlimit(RLIMIT_FSIZE, &m_antes), 0);
    }
    ~LimiteDeArquivo()
    {
        (void)::setrlimit(RLIMIT_FSIZE, &m_antes);
        ::signal(SIGXFSZ, m_sinalAntes);
    }
    LimiteDeArquivo(const LimiteDeArquivo &) = delete;
    LimiteDeArquivo &operator=(const LimiteDeArquivo &) = delete;

    // Writes past `bytes` refused.
    void limitar(rlim_t bytes)
    {
        struct rlimit l = m_antes;
        l.rlim_cur = bytes;
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &l), 0);
    }
    void levantar() { ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &m_antes), 0); }
    // Every write refused, or none.
    void recusar(bool recusa)
    {
        if (recusa)
            limitar(1);
        else
            levantar();
    }

private:
    decltype(::signal(SIGXFSZ, SIG_IGN)) m_sinalAntes;
    struct rlimit m_antes
    {
    };
};

class Liberacoes : public Acesso
{
protected:
    void SetUp() override
    {
        Acesso::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_NO_FATAL_FAILURE(reabrirConexao());
        ambiente->relogio->dataHora = QDateTime(QDate(2026, 12, 30), QTime(12, 0));
        ambiente->motor.relogio().parar(QDateTime(QDate(2026, 12, 30), QTime(12, 0)));
        // The automatic export of every terminal's passages.
        ASSERT_TRUE(pastaExportacao.isValid());
        arquivoExportacao = pastaExportacao.filePath(QStringLiteral("ponto.txt"));
        exec(QStringLiteral("INSERT INTO Arquivos (Descricao, Caminho, TipoExportacao, Automatico) "
                            "VALUES (?, ?, ?, ?)"),
            { QStringLiteral("Ponto"), arquivoExportacao, 2, 1 });
        exec(QStringLiteral("INSERT INTO ArquivosZarvos (COD_ARQUIVO, NumZarvo) SELECT "
                            "COD_ARQUIVO, 1 FROM Arquivos"));
        gravadora.aoEvento = [this](EventosZarvo evento, CZarvo &z) {
            if (evento != EventosZarvo::GravaBilhete)
                return;
            ++avisadas[z.Configuracao().Numero];
            if (aoAvisar)
                aoAvisar();
        };
    }
    void TearDown() override
    {
        ArquivoAnexo::SimularDiscoCheio(false);
        Acesso::TearDown();
    }
    // The station's connection, with a short wait for locks. The office
    // that holds the database in these tests holds it until the test lets
    // go, so every wait for it fails however long it lasts; the product's
    // seconds-long wait only made the held cases wait out real time at each
    // start and visit (two minutes for one test on a quiet machine).
    void reabrirConexao()
    {
        platform::database::ParametrosConexao parametros = m_banco->parametros();
        parametros.esperaBloqueioMs = 20;
        conexao().fechar();
        ASSERT_TRUE(conexao().abrir(parametros).ok());
    }
    // Both clocks, the engine's and the simulator's, move on together.
    void avancar(qint64 ms)
    {
        ambiente->relogio->agoraTick += ms;
        ambiente->relogio->dataHora = ambiente->relogio->dataHora.addMSecs(ms);
        ambiente->motor.relogio().avancar(ms);
        ambiente->motor.processarAgenda();
    }
    void passo(CZarvo &z)
    {
        colecao->PassoDe(z.EstadoAtual())(z);
        avancar(250);
    }
    // Steps of the terminal until it is in `ate`.
    void ate(CZarvo &z, qint32 estado, int maximo = 200)
    {
        for (int i = 0; i < maximo && z.EstadoAtual() != estado; ++i)
            passo(z);
        ASSERT_EQ(z.EstadoAtual(), estado) << gravadora.debug.join(QLatin1Char('\n')).toStdString();
    }
    // A door with a sensor on input 1 at reader 1, relay time 3 s.
    static QVariantMap portaComSensor()
    {
        return { { QStringLiteral("Sensor1"), 1 }, { QStringLiteral("TempoPorta1"), 3 },
            { QStringLiteral("TempoPorta1Aberta"), 20 } };
    }
    static QVariantMap catraca()
    {
        return { { QStringLiteral("Catraca"), true }, { QStringLiteral("Leitor2Habilitado"), true },
            { QStringLiteral("Leitor2Porta"), 1 } };
    }
    // Where a passage is made: a door with a sensor, one without (its
    // passage taken at the acknowledged release), a turnstile.
    enum class Lugar { ComSensor, SemSensor, Catraca };
    static QVariantMap configuracao(Lugar lugar)
    {
        if (lugar == Lugar::SemSensor)
            return { { QStringLiteral("Sensor1"), 0 }, { QStringLiteral("TempoPorta1"), 3 } };
        return lugar == Lugar::Catraca ? catraca() : portaComSensor();
    }
    // The terminals loaded and configured, the engine's clock set to theirs:
    // the configuration took the engine's clock on alone.
    void carregarSincronizado(const std::map<quint8, QVariantMap> &zarvos)
    {
        carregar(0, zarvos);
        sincronizar(zarvos.begin()->first);
    }
    // The engine's waits inside a step move its clock alone; the terminal's
    // clock is the one a site's clocks follow.
    void sincronizar(quint8 numero)
    {
        ambiente->relogio->dataHora = ambiente->terminal(numero).relogio(ambiente->motor.agora());
    }
    // The run ends where it is: nothing more of it runs or is written.
    void encerrarExecucao()
    {
        colecao.reset();
        ambiente->contexto->DescartarGravador();
    }
    // A new run on the same site and terminals: loaded, each terminal
    // configured and then visited for `ms` of the clock.
    void novaExecucao(quint8 numero, qint64 ms = 5000)
    {
        colecao = std::make_unique<COLZarvo>(*ambiente->contexto, gravadora);
        ASSERT_TRUE(colecao->Create());
        colecao->IniciaPolling();
        for (int i = 0; i < 400 && zarvo(numero).EstadoAtual() != estEsperaCartao; ++i) {
            colecao->Visitar();
            avancar(1000);
        }
        ASSERT_EQ(zarvo(numero).EstadoAtual(), estEsperaCartao)
            << gravadora.debug.join(QLatin1Char('\n')).toStdString();
        visitar(ms);
    }
    void visitar(qint64 ms)
    {
        for (qint64 t = 0; t < ms; t += 250) {
            colecao->Visitar();
            avancar(250);
        }
    }
    int bilhetesDeAna(quint8 numero)
    {
        return valor(QStringLiteral("SELECT COUNT(*) FROM Bilhetes WHERE COD_PESSOA = ? AND "
                                    "NumZarvo = ?"),
            { Ana, numero })
            .toInt();
    }
    // The lines of the terminal in the export file.
    int exportadas(quint8 numero) const
    {
        QFile f(arquivoExportacao);
        if (!f.open(QIODevice::ReadOnly))
            return 0;
        const QByteArray fim
            = QStringLiteral(" %1\r").arg(numero, 3, 10, QLatin1Char('0')).toLatin1();
        int n = 0;
        for (const QByteArray &linha : f.readAll().split('\n'))
            n += linha.endsWith(fim) ? 1 : 0;
        return n;
    }
    // The export file made anew, of that size, sparse (no room taken).
    void exportacaoDeTamanho(qint64 tamanho)
    {
        QFile::remove(arquivoExportacao);
        QFile f(arquivoExportacao);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(tamanho));
    }
    // Ana's card at reader 1 of the terminal, its door opened and closed as
    // she passes.
    void passarPelaPorta(CZarvo &z, quint8 numero)
    {
        ASSERT_TRUE(ambiente->motor.apresentarCartao(numero, 1, QStringLiteral("1001"), 1));
        ate(z, estEsperaAbrirPorta);
        ASSERT_TRUE(ambiente->motor.porta(numero, 1, true));
        ate(z, estEsperaFecharPorta);
        ASSERT_TRUE(ambiente->motor.porta(numero, 1, false));
    }
    // Long past the release's time: Ana's one passage at the terminal is
    // stored once, exported once, and its release settled.
    void umaPassagemExportadaDepoisDoPrazo(quint8 numero)
    {
        visitar(GravadorRegistros::MargemVencimentoMs + 6000);
        EXPECT_EQ(bilhetesDeAna(numero), 1);
        EXPECT_EQ(exportadas(numero), 1) << gravadora.debug.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(gravador().LiberacoesAbertas().empty());
    }
    // Every passage of Ana's stored at the terminal, and only those, was
    // exported once and told to the console once.
    void exportadasEAvisadasUmaVez(quint8 numero)
    {
        const int gravadas = bilhetesDeAna(numero);
        EXPECT_EQ(exportadas(numero), gravadas)
            << gravadora.debug.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(avisadas[numero], gravadas);
    }
    int portasArrombadas()
    {
        return gravadora.contar(EventosZarvo::Arrombamento)
            + valor(QStringLiteral("SELECT COUNT(*) FROM Eventos WHERE Tipo = 2")).toInt();
    }
    GravadorRegistros &gravador() { return ambiente->contexto->Gravador(); }
    // The cases of a full disk told cleared, on a small file system of its
    // own or on the journals' stand-in for one.
    void discoLiberado(bool real);
    QTemporaryDir pastaExportacao;
    QString arquivoExportacao;
    std::map<quint8, int> avisadas; // per terminal, over every run
    // What the test does once the console is told of a passage.
    std::function<void()> aoAvisar;
    // The station's files (its journals of releases and of kept records,
    // the export file) as they are now, or absent; put back as a kill now
    // would have left them.
    using Retrato = std::vector<std::pair<QString, std::optional<QByteArray>>>;
    Retrato retratar()
    {
        Retrato r;
        for (const QString &nome :
            { gravador().ArquivoLiberacoes(), gravador().ArquivoDiario(), arquivoExportacao }) {
            QFile f(nome);
            r.emplace_back(nome,
                f.open(QIODevice::ReadOnly) ? std::optional<QByteArray>(f.readAll())
                                            : std::nullopt);
        }
        return r;
    }
    static void restaurar(const Retrato &retrato)
    {
        for (const auto &[nome, conteudo] : retrato) {
            QFile::remove(nome);
            if (!conteudo)
                continue;
            QFile f(nome);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << nome.toStdString();
            ASSERT_EQ(f.write(*conteudo), conteudo->size());
        }
    }
    void trancarBanco(platform::database::Conexao &outra)
    {
        ASSERT_TRUE(outra.abrir(m_banco->parametros()).ok());
        for (const QString &sql : postgres()
                ? QStringList { QStringLiteral("BEGIN"),
                    QStringLiteral("LOCK TABLE Bilhetes, Eventos IN EXCLUSIVE MODE") }
                : QStringList { QStringLiteral("BEGIN IMMEDIATE") }) {
            const platform::database::ErroBanco e = outra.executar(sql).erro;
            ASSERT_TRUE(e.ok()) << e.mensagem.toStdString();
        }
    }
};

// The run ends (killed) at points spread over the release-to-opening
// window, and the door opens at points spread over it too, before or after
// the end; once in five the door never opens. Every door that opened is one
// passage, stored once, by whichever run saw its opening; none is a forced
// door; a release whose door never opened leaves no passage and is settled
// once its time has long passed.
TEST_P(Liberacoes, ARunEndingBetweenAReleaseAndItsOpeningLosesAndInventsNoPassage)
{
    carregarSincronizado({ { 1, portaComSensor() } });
    int esperadas = 0;
    for (int rodada = 0; rodada < 20; ++rodada) {
        const int fim = (rodada * 7) % 15; // steps of 250 ms after the release
        const int abre = (rodada * 11) % 17; // the step the door opens at
        const bool abriu = rodada % 5 != 4;
        SCOPED_TRACE(QStringLiteral("round %1: ends after %2 steps, door opens at step %3%4")
                         .arg(rodada)
                         .arg(fim)
                         .arg(abre)
                         .arg(abriu ? QString() : QStringLiteral(" (never)"))
                         .toStdString());
        CZarvo &z = zarvo(1);
        sincronizar(1);
        ASSERT_TRUE(ambiente->motor.apresentarCartao(1, 1, QStringLiteral("1001"), 1));
        ate(z, estBipCurtoAcessoLiberadoValidaAcesso);
        int i = 0;
        for (; i < fim; ++i) {
            if (abriu && i == abre) {
                ASSERT_TRUE(ambiente->motor.porta(1, 1, true));
            }
            passo(z);
        }
        encerrarExecucao();
        for (; i <= abre; ++i)
            avancar(250);
        if (abriu && abre >= fim) {
            ASSERT_TRUE(ambiente->motor.porta(1, 1, true));
        }
        avancar(1500);
        if (abriu) {
            ASSERT_TRUE(ambiente->motor.porta(1, 1, false));
        }
        esperadas += abriu ? 1 : 0;

        ASSERT_NO_FATAL_FAILURE(novaExecucao(1));
        EXPECT_EQ(bilhetesDeAna(1), esperadas)
            << gravadora.debug.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(portasArrombadas(), 0) << gravadora.debug.join(QLatin1Char('\n')).toStdString();
        // Long after the window, with the terminal waiting for cards: every
        // release is settled.
        visitar(GravadorRegistros::MargemVencimentoMs + 6000);
        EXPECT_TRUE(gravador().LiberacoesAbertas().empty());
        EXPECT_EQ(bilhetesDeAna(1), esperadas);
        exportadasEAvisadasUmaVez(1);
        gravadora.eventos.clear();
    }
    // A door that opens with no release is still forced.
    ASSERT_TRUE(ambiente->motor.porta(1, 1, true));
    visitar(2000);
    EXPECT_EQ(gravadora.contar(EventosZarvo::Arrombamento), 1);
    EXPECT_EQ(bilhetesDeAna(1), esperadas);
}

// The computer's clock set again (by hand, by a time service) while a
// release whose door did not open in its time waits for a late report of its
// opening: the release neither runs out at once when the clock jumps ahead
// nor stays open past its time when it goes back. Its time runs on the
// tick.
TEST_P(Liberacoes, AReleasesTimeRunsOnTheTickWhateverTheComputersClockDoes)
{
    carregarSincronizado({ { 1, portaComSensor() } });
    for (const qint64 salto : { qint64(3600000), qint64(-3600000) }) {
        SCOPED_TRACE(salto);
        CZarvo &z = zarvo(1);
        sincronizar(1);
        ASSERT_TRUE(ambiente->motor.apresentarCartao(1, 1, QStringLiteral("1001"), 1));
        ate(z, estEsperaAbrirPorta);
        ate(z, estEsperaCartao);
        ASSERT_EQ(gravador().LiberacoesAbertas().size(), 1u);
        ambiente->relogio->dataHora = ambiente->relogio->dataHora.addMSecs(salto);
        visitar(2000);
        EXPECT_EQ(gravador().LiberacoesAbertas().size(), 1u) << "settled before its time";
        visitar(GravadorRegistros::MargemVencimentoMs + 6000);
        EXPECT_TRUE(gravador().LiberacoesAbertas().empty()) << "open past its time";
        EXPECT_EQ(bilhetesDeAna(1), 0);
    }
}

// A release whose door reported its opening and whose record the step has
// not written yet is a passage all the same: the decisions see it
// (GravadorRegistros::PassagensGuardadas) at the opening's moment on the
// terminal's clock, where the release leads. Once its record is written it is the database's, and
// counts there only.
TEST_P(Liberacoes, AnOpeningWhoseRecordIsNotWrittenYetIsAPassageTheDecisionsSee)
{
    carregarSincronizado({ { 1, portaComSensor() } });
    CZarvo &z = zarvo(1);
    sincronizar(1);
    ASSERT_TRUE(ambiente->motor.apresentarCartao(1, 1, QStringLiteral("1001"), 1));
    ate(z, estBipCurtoAcessoLiberadoValidaAcesso);
    for (int i = 0; i < 40 && gravador().LiberacoesAbertas().empty(); ++i)
        passo(z);
    ASSERT_EQ(gravador().LiberacoesAbertas().size(), 1u);
    EXPECT_TRUE(gravador().PassagensGuardadas(Ana).empty()) << "released, not passed";
    // Stamped by a terminal clock three minutes behind the computer's: the
    // passage takes the terminal's moment, as its card reads do.
    const QDateTime abertura = ambiente->relogio->dataHora;
    const QDateTime noTerminal = abertura.addSecs(-180);
    gravador().MarcarAbertura(1, Tipo::Porta, 1, abertura, noTerminal);
    const std::vector<DiarioRegistros::Registro> vistas = gravador().PassagensGuardadas(Ana);
    ASSERT_EQ(vistas.size(), 1u);
    EXPECT_EQ(vistas[0].dataHora, noTerminal);
    EXPECT_EQ(vistas[0].numZarvo, 1);
    EXPECT_TRUE(gravador().PassagensGuardadas(Ana + 1).empty());

    ASSERT_TRUE(ambiente->motor.porta(1, 1, true));
    for (int i = 0; i < 80 && bilhetesDeAna(1) == 0; ++i)
        passo(z);
    ASSERT_EQ(bilhetesDeAna(1), 1) << gravadora.debug.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(valor(QStringLiteral("SELECT COD_LOCAL FROM Bilhetes WHERE COD_PESSOA = ?"), { Ana })
                  .toInt(),
        vistas[0].local.toInt());
    EXPECT_TRUE(gravador().PassagensGuardadas(Ana).empty()) << "stored: the database's";
}

// One person's entry and exit through one door in one second: her entry's
// row kept at the station (an office holds the passages' tables), her exit
// read at the other side's reader while the door her entry opened still
// stands open, so that it is released with its passage at once and its row
// is written steps later. The decisions see both passages, each once, at
// every point of the exit's road to its row (its row kept once written),
// and take the exit for her last passage: at another door whose route
// starts where the exit led she is let through.
TEST_P(Liberacoes, AnEntryKeptAndAnExitOfTheSameSecondAreTwoPassagesTheDecisionsSee)
{
    const quint8 t1 = 1, t2 = 2;
    // Her last passage tells where she may come from; the one stored
    // before puts her at the doors' outer side.
    exec(QStringLiteral("UPDATE Funcionarios SET IgnorarRota = ? WHERE COD_PESSOA = ?"),
        { false, Ana });
    QVariantMap duasMaos = portaComSensor();
    duasMaos.insert(QStringLiteral("Leitor2Habilitado"), true);
    duasMaos.insert(QStringLiteral("Leitor2Porta"), 1);
    carregarSincronizado({ { t1, duasMaos }, { t2, portaComSensor() } });
    exec(QStringLiteral("INSERT INTO Bilhetes (COD_PESSOA, COD_LOCAL, Tipo, NumZarvo, DataHora) "
                        "VALUES (?, ?, ?, ?, ?)"),
        { Ana, L1, 10, t1, ambiente->relogio->dataHora.addSecs(-3600) });
    platform::database::Conexao escritorio;
    ASSERT_NO_FATAL_FAILURE(trancarBanco(escritorio));
    const auto vista = [&] {
        QStringList r;
        for (const DiarioRegistros::Registro &p : gravador().PassagensGuardadas(Ana))
            r << p.liberacao;
        return r;
    };

    // Her entry: the door opens at the start of a second and stays open;
    // its row is kept.
    CZarvo &z1 = zarvo(t1);
    sincronizar(t1);
    ASSERT_TRUE(ambiente->motor.apresentarCartao(t1, 1, QStringLiteral("1001"), 1));
    ate(z1, estEsperaAbrirPorta);
    avancar(1000 - ambiente->relogio->dataHora.time().msec());
    ASSERT_TRUE(ambiente->motor.porta(t1, 1, true));
    for (int i = 0; i < 20 && z1.EstadoAtual() != estEsperaFecharPorta; ++i) {
        colecao->PassoDe(z1.EstadoAtual())(z1);
        ambiente->motor.processarAgenda();
    }
    ASSERT_EQ(z1.EstadoAtual(), estEsperaFecharPorta);
    ASSERT_EQ(gravador().Pendentes(), 1) << gravadora.debug.join(QLatin1Char('\n')).toStdString();
    const QStringList soAEntrada = vista();
    ASSERT_EQ(soAEntrada.size(), 1);
    const QString entrada = soAEntrada.front();
    ASSERT_FALSE(entrada.isEmpty());

    // Her exit in that second: wherever its road is, the decisions see the
    // entry and the exit once each.
    std::vector<GravadorRegistros::PontoPassagem> pontos;
    gravador().DefinirPontoDeTeste([&](GravadorRegistros::PontoPassagem p) {
        pontos.push_back(p);
        const QStringList v = vista();
        EXPECT_TRUE(v.size() == 2 && v[0] == entrada && !v[1].isEmpty() && v[1] != entrada)
            << "at point " << int(p) << ": " << v.join(QLatin1Char(' ')).toStdString();
    });
    ASSERT_TRUE(ambiente->motor.apresentarCartao(t1, 2, QStringLiteral("1001"), 1));
    const auto saidaLiberada = [&] {
        const std::vector<GravadorRegistros::Liberacao> abertas = gravador().LiberacoesAbertas();
        return std::any_of(abertas.begin(), abertas.end(),
            [](const GravadorRegistros::Liberacao &l) { return l.portaAberta; });
    };
    for (int i = 0; i < 40 && !saidaLiberada(); ++i) {
        colecao->PassoDe(z1.EstadoAtual())(z1);
        ambiente->motor.processarAgenda();
    }
    ASSERT_TRUE(saidaLiberada()) << gravadora.debug.join(QLatin1Char('\n')).toStdString();
    const QStringList ambas = vista();
    EXPECT_EQ(ambas.size(), 2) << ambas.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(ambas.value(0), entrada);
    const QString saida = ambas.value(1);

    // Her card at the other door, from the outer side, while the exit's
    // row is still to be written.
    CZarvo &z2 = zarvo(t2);
    ASSERT_TRUE(ambiente->motor.apresentarCartao(t2, 1, QStringLiteral("1001"), 1));
    for (int i = 0; i < 80 && gravadora.negados(t2).empty()
         && gravadora.contar(EventosZarvo::AcessoLiberado, t2) == 0;
         ++i)
        passo(z2);
    EXPECT_EQ(gravadora.contar(EventosZarvo::AcessoLiberado, t2), 1)
        << gravadora.debug.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(gravadora.negados(t2).empty());

    // The exit's row, kept too: its release no longer counts beside it.
    for (int i = 0; i < 40 && gravador().Pendentes() < 2; ++i)
        passo(z1);
    gravador().DefinirPontoDeTeste({});
    EXPECT_NE(std::find(pontos.begin(), pontos.end(), GravadorRegistros::PontoPassagem::Concluida),
        pontos.end())
        << "the exit's road went to its end";
    EXPECT_EQ(vista().join(QLatin1Char(' ')).toStdString(),
        QString(entrada + QLatin1Char(' ') + saida).toStdString());

    ASSERT_TRUE(escritorio.executar(QStringLiteral("ROLLBACK")).ok());
    ASSERT_TRUE(ambiente->motor.porta(t1, 1, false));
    visitar(GravadorRegistros::MargemVencimentoMs + 6000);
    EXPECT_EQ(gravador().Pendentes(), 0);
    EXPECT_TRUE(vista().isEmpty()) << "stored: the database's";
    EXPECT_EQ(bilhetesDeAna(t1), 3) << gravadora.debug.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM LiberacoesGravadas WHERE Liberacao IN "
                                   "(?, ?)"),
                  { entrada, saida })
                  .toInt(),
        2);
}

// A door without a sensor never reports its opening: the run that released
// it records the passage once the granted message is over. The run ends
// (killed) at points spread over that moment, before and after it: the door
// opened all the same, and the next run stores its passage, once.
TEST_P(Liberacoes, ADoorWithoutASensorReleasedJustBeforeTheRunEndsHasItsPassageOnce)
{
    carregarSincronizado(
        { { 1, { { QStringLiteral("Sensor1"), 0 }, { QStringLiteral("TempoPorta1"), 3 } } } });
    for (int rodada = 0; rodada < 8; ++rodada) {
        const int fim = rodada * 2; // steps of 250 ms after the release
        SCOPED_TRACE(
            QStringLiteral("round %1: ends after %2 steps").arg(rodada).arg(fim).toStdString());
        CZarvo &z = zarvo(1);
        // A minute on: the terminal, whose clock each run sets to the
        // minute, stamps each round's card at a moment of its own.
        avancar(61000);
        sincronizar(1);
        ASSERT_TRUE(ambiente->motor.apresentarCartao(1, 1, QStringLiteral("1001"), 1));
        ate(z, estBipCurtoAcessoLiberadoValidaAcesso);
        for (int i = 0; i < fim; ++i)
            passo(z);
        encerrarExecucao();
        ASSERT_NO_FATAL_FAILURE(novaExecucao(1));
        EXPECT_EQ(bilhetesDeAna(1), rodada + 1)
            << gravadora.debug.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(gravador().LiberacoesAbertas().empty());
        EXPECT_EQ(portasArrombadas(), 0);
        exportadasEAvisadasUmaVez(1);
        gravadora.eventos.clear();
    }
}

// The terminal stamps its events by its own clock, which the monitor sets to
// the minute (a firmware without seconds, or the setting off), so that it
// runs up to a minute behind the computer's. An opening that reaches the
// next run is matched to its release all the same: every door that opened
// is one passage, none a forced door.
TEST_P(Liberacoes, AnOpeningStampedByAClockBehindTheComputersIsStillItsReleasesPassage)
{
    carregarSincronizado({ { 1, portaComSensor() } });
    int esperadas = 0;
    for (int rodada = 0; rodada < 8; ++rodada) {
        const int fim = (rodada * 7) % 15; // steps of 250 ms after the release
        const int abre = (rodada * 11) % 17; // the step the door opens at
        SCOPED_TRACE(QStringLiteral("round %1: ends after %2 steps, door opens at step %3")
                         .arg(rodada)
                         .arg(fim)
                         .arg(abre)
                         .toStdString());
        CZarvo &z = zarvo(1);
        // The computer's clock is the simulator's; each round starts 15 s
        // into a minute, so that the next run, which sets the terminal's
        // clock some 25 s later, sets it some 40 s behind.
        ambiente->relogio->dataHora = ambiente->motor.agora();
        const QTime hora = ambiente->motor.agora().time();
        avancar(((75 - hora.second()) % 60) * 1000 - hora.msec());
        ASSERT_TRUE(ambiente->motor.apresentarCartao(1, 1, QStringLiteral("1001"), 1));
        ate(z, estBipCurtoAcessoLiberadoValidaAcesso);
        int i = 0;
        for (; i < fim; ++i) {
            if (i == abre) {
                ASSERT_TRUE(ambiente->motor.porta(1, 1, true));
            }
            passo(z);
        }
        encerrarExecucao();
        for (; i <= abre; ++i)
            avancar(250);
        if (abre >= fim) {
            ASSERT_TRUE(ambiente->motor.porta(1, 1, true));
        }
        avancar(1500);
        ASSERT_TRUE(ambiente->motor.porta(1, 1, false));
        ++esperadas;

        ASSERT_NO_FATAL_FAILURE(novaExecucao(1));
        EXPECT_EQ(bilhetesDeAna(1), esperadas)
            << gravadora.debug.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(portasArrombadas(), 0) << gravadora.debug.join(QLatin1Char('\n')).toStdString();
        gravadora.eventos.clear();
    }
    const QDateTime agora = ambiente->motor.agora();
    EXPECT_LE(ambiente->terminal(1).relogio(agora).secsTo(agora), 61);
    EXPECT_GE(ambiente->terminal(1).relogio(agora).secsTo(agora), 20);
}

// A stop asked right after a release (a stop request, Ctrl-C) waits for the
// released door or the turnstile's turn, no longer than the relay time and
// 2 s, takes no new card meanwhile, and stores the passage once.
TEST_P(Liberacoes, AnOrderlyStopWaitsForTheReleasedDoorOrTurnstile)
{
    struct Caso
    {
        const char *nome;
        bool catraca;
        qint64 abreMs; // after the stop; 0: never
    };
    quint8 n = 0;
    for (const Caso &c : { Caso { "door opens 300 ms after the stop", false, 300 },
             Caso { "door opens 1500 ms after the stop", false, 1500 },
             Caso { "door never opens", false, 0 },
             Caso { "turnstile turns 1500 ms after the stop", true, 1500 } }) {
        SCOPED_TRACE(c.nome);
        ++n;
        colecao.reset();
        carregarSincronizado({ { n, c.catraca ? catraca() : portaComSensor() } });
        CZarvo &z = zarvo(n);
        ASSERT_TRUE(ambiente->motor.apresentarCartao(n, 1, QStringLiteral("1001"), 1));
        ate(z, estBipCurtoAcessoLiberadoValidaAcesso);
        colecao->EncerraPolling();
        EXPECT_TRUE(colecao->PollingRodando()) << "the stop waits for the passage under way";
        EXPECT_TRUE(colecao->Drenando());
        // A card after the stop is not taken.
        ASSERT_TRUE(ambiente->motor.apresentarCartao(n, 1, QStringLiteral("1002"), 1));
        qint64 decorrido = 0;
        bool abriu = false;
        while (colecao->PollingRodando() && decorrido < 20000) {
            if (c.abreMs != 0 && !abriu && decorrido >= c.abreMs) {
                abriu = true;
                ASSERT_TRUE(c.catraca ? ambiente->motor.girar(n, true, 66)
                                      : ambiente->motor.porta(n, 1, true));
            }
            colecao->Visitar();
            avancar(100);
            decorrido += 100;
        }
        EXPECT_FALSE(colecao->PollingRodando());
        EXPECT_LE(decorrido, 3000 + COLZarvo::kFolgaParadaMs + 100);
        EXPECT_EQ(bilhetesDeAna(n), c.abreMs != 0 ? 1 : 0)
            << gravadora.debug.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(
            valor(QStringLiteral("SELECT COUNT(*) FROM Bilhetes WHERE COD_PESSOA = ?"), { Beto })
                .toInt(),
            0);
        EXPECT_EQ(gravadora.contar(EventosZarvo::AcessoLiberado), 1) << "Beto's card waits";
        EXPECT_EQ(portasArrombadas(), 0);
        exportadasEAvisadasUmaVez(n);
        gravadora.eventos.clear();
    }
}

// The program's own deadline for its end leaves room for the stop's wait:
// the longest relay time of its terminals and 2 s.
TEST_P(Liberacoes, TheStopsWaitFollowsTheLongestRelayTime)
{
    QVariantMap lenta = portaComSensor();
    lenta.insert(QStringLiteral("TempoPorta1"), 15);
    carregarSincronizado({ { 1, portaComSensor() }, { 2, lenta } });
    EXPECT_EQ(colecao->EsperaParadaMs(), 15000 + COLZarvo::kFolgaParadaMs);
    colecao.reset();
    exec(QStringLiteral("DELETE FROM Zarvos"));
    carregarSincronizado({ { 1, portaComSensor() } });
    EXPECT_EQ(colecao->EsperaParadaMs(), 3000 + COLZarvo::kFolgaParadaMs);
    // The longest relay time a terminal takes: the longest wait of any site,
    // which the station's service waits for.
    colecao.reset();
    exec(QStringLiteral("DELETE FROM Zarvos"));
    lenta.insert(QStringLiteral("TempoPorta1"), 255);
    carregarSincronizado({ { 1, lenta } });
    EXPECT_EQ(colecao->EsperaParadaMs(), COLZarvo::EsperaParadaMaximaMs);
}

// The terminal's link drops right after a release and comes back after its
// door opened and closed: the opening, reported once the link is back, is
// the release's passage, not a forced door.
TEST_P(Liberacoes, ALinkLostAfterAReleaseAndBackAfterTheOpeningGivesOnePassage)
{
    struct Caso
    {
        const char *nome;
        qint32 estado; // where the terminal is when its link drops
    };
    quint8 n = 0;
    for (const Caso &c :
        { Caso { "during the granted message", estEsperaParaMsgLiberadoValidaAcesso },
            Caso { "while the door is waited for", estEsperaAbrirPorta } }) {
        SCOPED_TRACE(c.nome);
        ++n;
        colecao.reset();
        carregarSincronizado({ { n, portaComSensor() } });
        CZarvo &z = zarvo(n);
        ASSERT_TRUE(ambiente->motor.apresentarCartao(n, 1, QStringLiteral("1001"), 1));
        ate(z, c.estado);
        ambiente->motor.cair(n, 36000);
        avancar(300);
        ASSERT_TRUE(ambiente->motor.porta(n, 1, true));
        avancar(1500);
        ASSERT_TRUE(ambiente->motor.porta(n, 1, false));
        visitar(60000);
        EXPECT_EQ(z.EstadoAtual(), estEsperaCartao);
        EXPECT_EQ(bilhetesDeAna(n), 1) << gravadora.debug.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(portasArrombadas(), 0) << gravadora.debug.join(QLatin1Char('\n')).toStdString();
        exportadasEAvisadasUmaVez(n);
        gravadora.eventos.clear();
    }
}

// A card read while its door was open is released with the door taken for
// open, and its passage stored at once; but the door had closed, its closing
// not yet read (a polled line reports a terminal's events in turn, seconds
// behind under load), and it opens again for that release. That opening,
// read after the closing and long after the release, is the release's door
// opening again: neither a forced door nor a second passage. A door opened
// later without a release is still a forced door.
TEST_P(Liberacoes, ADoorReleasedWhileTakenForOpenOpensAgainForItsReleaseNotForced)
{
    carregarSincronizado({ { 1, portaComSensor() } });
    CZarvo &z = zarvo(1);
    ASSERT_TRUE(ambiente->motor.apresentarCartao(1, 1, QStringLiteral("1001"), 1));
    ate(z, estEsperaAbrirPorta);
    ASSERT_TRUE(ambiente->motor.porta(1, 1, true));
    ate(z, estEsperaFecharPorta);
    // The next card, read while the door is open; the door closes before
    // that card's release, the monitor yet to read it.
    avancar(1000);
    sincronizar(1);
    ASSERT_TRUE(ambiente->motor.apresentarCartao(1, 1, QStringLiteral("1001"), 1));
    ate(z, estPassouCartao);
    ASSERT_TRUE(ambiente->motor.porta(1, 1, false));
    ate(z, estBipCurtoAcessoLiberadoValidaAcesso);
    // The door opens for the release and closes; the line is busy with
    // other terminals for a while.
    avancar(300);
    ASSERT_TRUE(ambiente->motor.porta(1, 1, true));
    avancar(1500);
    ASSERT_TRUE(ambiente->motor.porta(1, 1, false));
    avancar(6000);
    visitar(20000);
    EXPECT_EQ(z.EstadoAtual(), estEsperaCartao);
    EXPECT_EQ(gravadora.contar(EventosZarvo::AcessoLiberado), 2);
    EXPECT_EQ(bilhetesDeAna(1), 2) << gravadora.debug.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(portasArrombadas(), 0) << gravadora.debug.join(QLatin1Char('\n')).toStdString();
    // The trace tells the row stored at the release.
    EXPECT_EQ(gravadora.debug.filter(QStringLiteral("open already")),
        QStringList { QStringLiteral("(ValidaAcesso) (Zarvo: 1) door 1 open already: the passage "
                                     "of [Ana] is stored at its release") });
    // A door opened with no release.
    avancar(60000);
    sincronizar(1);
    ASSERT_TRUE(ambiente->motor.porta(1, 1, true));
    visitar(3000);
    EXPECT_EQ(gravadora.contar(EventosZarvo::Arrombamento), 1);
    EXPECT_EQ(bilhetesDeAna(1), 2);
}

// Under a backlog on a polled line a card waits in its terminal before the
// monitor reads it: Ana's second card comes while the door she opened stands
// open, the door closes, and her card is read (and released, the door taken
// for open) seconds later. The door opens again for that release, read past
// the reading time's window. The run set the terminal's clock, so the
// release's moment on that clock is known: the card's wait does not put the
// opening in doubt. Her third card, behind, is read after that reopening
// happened and released with the door taken for closed; the door's wait for
// that release reads the reopening first, stamped before the release: it is
// the second card's, and the opening that follows is the third card's
// passage, not a forced door. A door opening past the window with no
// release is forced. A release whose journal line the file refused (a
// file-size limit) is the run's all the same.
TEST_P(Liberacoes, AReopeningReadLateIsItsReleasesWhateverTheCardWaitedInTheTerminal)
{
    struct Caso
    {
        const char *nome;
        qint64 esperaMs; // Ana's second card in the terminal before it is read
        // The door opens this long after her release: 300 ms for the
        // release, past its window (relay time 3 s and 1.5 s) forced.
        qint64 aberturaMs;
        bool terceiro; // her third card comes before the reopening is read
        int arrombadas;
        int bilhetes;
        bool diarioRecusa = false; // the files refuse every write as her second card is released
    };
    const Caso casos[] = {
        { "the card read at once", 0, 300, false, 0, 2 },
        { "the card waited 10 s in the terminal", 10000, 300, false, 0, 2 },
        { "the card waited 10 s, the door forced 6 s after the release", 10000, 6000, false, 1, 2 },
        { "the card waited 10 s, the door forced 5 s after the release", 10000, 5000, false, 1, 2 },
        { "the next card released before the reopening was read", 10000, 300, true, 0, 3 },
        { "the next card, the card read at once", 0, 300, true, 0, 3 },
        { "the card waited 10 s, its release's journal line refused", 10000, 300, false, 0, 2,
            true },
    };
    LimiteDeArquivo limite;
    quint8 n = 0;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        ++n;
        colecao.reset();
        exec(QStringLiteral("DELETE FROM Eventos"));
        gravadora.eventos.clear();
        gravadora.debug.clear();
        carregarSincronizado({ { n, portaComSensor() } });
        CZarvo &z = zarvo(n);
        ASSERT_TRUE(ambiente->motor.apresentarCartao(n, 1, QStringLiteral("1001"), 1));
        ate(z, estEsperaAbrirPorta);
        ASSERT_TRUE(ambiente->motor.porta(n, 1, true));
        ate(z, estEsperaFecharPorta);
        avancar(1000);
        sincronizar(n);
        ASSERT_TRUE(ambiente->motor.apresentarCartao(n, 1, QStringLiteral("1001"), 1));
        avancar(c.esperaMs);
        ASSERT_TRUE(ambiente->motor.porta(n, 1, false));
        if (c.terceiro) {
            ASSERT_TRUE(ambiente->motor.apresentarCartao(n, 1, QStringLiteral("1001"), 1));
        }
        if (c.diarioRecusa)
            limite.recusar(true);
        ate(z, estBipCurtoAcessoLiberadoValidaAcesso);
        if (c.diarioRecusa)
            limite.recusar(false);
        avancar(c.aberturaMs);
        ASSERT_TRUE(ambiente->motor.porta(n, 1, true));
        avancar(1500);
        ASSERT_TRUE(ambiente->motor.porta(n, 1, false));
        avancar(3000);
        if (c.terceiro) {
            // Her third card is read and released; the door then opens.
            ate(z, estEsperaAbrirPorta);
            avancar(300);
            ASSERT_TRUE(ambiente->motor.porta(n, 1, true));
            avancar(1500);
            ASSERT_TRUE(ambiente->motor.porta(n, 1, false));
        }
        visitar(20000);
        // Back to the card wait (a refused write takes the terminal round
        // its configuration first), 30 s at most.
        for (int i = 0; i < 120 && z.EstadoAtual() != estEsperaCartao; ++i)
            visitar(250);
        const QString debug = gravadora.debug.join(QLatin1Char('\n'));
        EXPECT_EQ(z.EstadoAtual(), estEsperaCartao) << debug.toStdString();
        EXPECT_EQ(portasArrombadas(), c.arrombadas) << debug.toStdString();
        EXPECT_EQ(bilhetesDeAna(n), c.bilhetes) << debug.toStdString();
    }
}

// The verdict on an opening read late, from the terminal's stamps against
// the release's moment on the computer's clock (relay time 5 s: a window of
// 6.5 s). Only an opening surely within the window is the release's door
// opening again: the terminal's clock may run behind, by at most what its
// setting allows and at most the release's moment less the card's stamp.
TEST(ReaberturasPorta, AnOpeningIsTheReleasesOnlyWhenItsStampsLeaveNoDoubt)
{
    const QDateTime liberacao(QDate(2026, 12, 30), QTime(12, 0, 0, 400));
    const auto s = [&](qint64 segundos) {
        return QDateTime(QDate(2026, 12, 30), QTime(12, 0)).addSecs(segundos);
    };
    struct Caso
    {
        const char *nome;
        qint64 atrasoRelogioMs; // what the clock's setting allows
        QDateTime cartao, fechamento, abertura; // the terminal's stamps
        bool reabertura;
    };
    const qint64 minuto = DiarioLiberacoes::AtrasoRelogioMinutoMs;
    const qint64 segundos = DiarioLiberacoes::AtrasoRelogioSegundosMs;
    const Caso casos[] = {
        { "the card, the closing and the opening in the same second", minuto, s(0), s(0), s(0),
            true },
        { "the opening 4 s after the card by the terminal's clock", minuto, s(0), s(1), s(4),
            true },
        { "the opening 6 s after the card: it may have come past the window", minuto, s(0), s(1),
            s(6), false },
        // A clock set to the minute 40 s behind: the card read just before
        // the release is stamped 40 s early, an opening 6.5 s after the
        // release 33.5 s early: the stamp alone would put it in the window.
        { "a clock 40 s behind, the opening 6.5 s after the release", minuto, s(-40), s(-40),
            s(-34), false },
        { "a clock 40 s behind, the opening 2 s after the release", minuto, s(-40), s(-40), s(-38),
            true },
        // A card read at the terminal 10 s before its release (a backlog on
        // the line): a clock set with seconds is behind by 2 s at most.
        { "a backlog, a clock set with seconds", segundos, s(-10), s(-9), s(1), true },
        { "a backlog, a clock set to the minute: in doubt", minuto, s(-10), s(-9), s(1), false },
        { "no closing read since the release", minuto, s(0), {}, s(1), false },
        { "the closing stamped after the opening", minuto, s(0), s(2), s(1), false },
        { "the opening stamped before the card", minuto, s(1), s(1), s(0), false },
        { "no stamp on the opening", minuto, s(0), s(0), {}, false },
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        DiarioLiberacoes::Liberacao l;
        l.momento = liberacao;
        l.janelaMs = 6500;
        l.atrasoRelogioMs = c.atrasoRelogioMs;
        EXPECT_EQ(ReaberturasPorta::Cobre(l, c.cartao, c.fechamento, c.abertura), c.reabertura);
    }
}

// Under a backlog two releases sent while their door was taken for open
// wait each for its door's opening again; the terminal reports the
// openings in order, each the opening of one release, the oldest first. A
// setting of the terminal's clock in between leaves the stamps before it
// apart.
TEST(ReaberturasPorta, EachKeptReleaseExplainsOneOpeningTheOldestFirst)
{
    const QDateTime t0(QDate(2026, 12, 30), QTime(12, 0));
    const auto liberacao = [&](qint64 numero, qint64 ms) {
        DiarioLiberacoes::Liberacao l;
        l.numero = numero;
        l.numZarvo = 1;
        l.porta = 1;
        l.momento = t0.addMSecs(ms);
        l.janelaMs = 6500;
        return l;
    };
    for (const bool acertado : { false, true }) {
        SCOPED_TRACE(acertado ? "the clock set again before the openings" : "one clock");
        ReaberturasPorta r;
        r.Guardar(liberacao(1, 400), t0, 7);
        r.Guardar(liberacao(2, 2400), t0.addSecs(2), 7);
        r.NotarFechamento(1, 1, t0.addSecs(1), 7);
        const quint64 acertos = acertado ? 8 : 7;
        const auto primeira = r.Tomar(1, 1, t0.addSecs(1), acertos);
        const auto segunda = r.Tomar(1, 1, t0.addSecs(3), acertos);
        if (acertado) {
            EXPECT_FALSE(primeira);
            EXPECT_FALSE(segunda);
            continue;
        }
        ASSERT_TRUE(primeira);
        EXPECT_EQ(primeira->numero, 1);
        ASSERT_TRUE(segunda);
        EXPECT_EQ(segunda->numero, 2);
        EXPECT_FALSE(r.Tomar(1, 1, t0.addSecs(3), acertos)) << "each release once";
    }
}

// A closing is noted when it is heard and again when it is read. Under a
// backlog the closing before a release's reopening is read after the
// closing that follows it was heard: the earlier closing still counts, and
// the reopening between them is the release's. A closing stamped on another
// setting of the clock counts for none.
TEST(ReaberturasPorta, TheEarliestClosingCountsWhateverOrderItIsNotedIn)
{
    const QDateTime t0(QDate(2026, 12, 30), QTime(12, 0));
    DiarioLiberacoes::Liberacao l;
    l.numero = 1;
    l.numZarvo = 1;
    l.porta = 1;
    l.momento = t0.addMSecs(2400);
    l.janelaMs = 6500;
    const struct
    {
        const char *nome;
        std::vector<std::pair<qint64, quint64>> fechamentos; // stamp (s), setting, in order noted
        bool reaberta;
    } casos[] = {
        { "in the terminal's order", { { 1, 7 }, { 5, 7 } }, true },
        { "the later one heard first", { { 5, 7 }, { 1, 7 } }, true },
        { "the later one only", { { 5, 7 } }, false },
        { "the earlier one on another setting", { { 5, 7 }, { 1, 6 } }, false },
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        ReaberturasPorta r;
        r.Guardar(l, t0, 7);
        for (const auto &[segundos, acertos] : c.fechamentos)
            r.NotarFechamento(1, 1, t0.addSecs(segundos), acertos);
        EXPECT_EQ(r.Tomar(1, 1, t0.addSecs(3), 7).has_value(), c.reaberta);
    }
}

// A door without a sensor never reports its opening: its passage is
// complete once the terminal carried out the release, and the run records it
// when the granted message is over. The terminal's link drops right after the
// release: the granted beep goes unanswered, the terminal is sent back to its
// configuration during the message and the access under way ends there, yet
// the door opened. Its passage is stored once, by the same run (the terminal
// waits for a card again, or the next card there comes first) or by the next
// (the run ended before the link was back); a release the terminal refused
// opened nothing and has no passage.
TEST_P(Liberacoes, ADoorWithoutASensorWhoseLinkDropsDuringTheGrantedMessageHasItsPassageOnce)
{
    enum class Depois { EsperaCartao, OutroCartao, OutraExecucao, Recusada };
    struct Caso
    {
        const char *nome;
        Depois depois;
        int passagens; // of the dropped release
    };
    quint8 n = 0;
    for (const Caso &c : { Caso { "the terminal waits for a card again", Depois::EsperaCartao, 1 },
             Caso { "the next card comes first", Depois::OutroCartao, 1 },
             Caso { "the run ends before the link is back", Depois::OutraExecucao, 1 },
             Caso { "the terminal refused the release", Depois::Recusada, 0 } }) {
        SCOPED_TRACE(c.nome);
        ++n;
        colecao.reset();
        carregarSincronizado(
            { { n, { { QStringLiteral("Sensor1"), 0 }, { QStringLiteral("TempoPorta1"), 3 } } } });
        CZarvo &z = zarvo(n);
        if (c.depois == Depois::Recusada) {
            ambiente->terminal(n).falhas.recusarComandos.insert(ComandoZarvo::AcionaRele1);
            ambiente->terminal(n).falhas.recusarComandos.insert(ComandoZarvo::AcionaRele2);
        }
        ASSERT_TRUE(ambiente->motor.apresentarCartao(n, 1, QStringLiteral("1001"), 1));
        if (c.depois == Depois::Recusada) {
            for (int i = 0; i < 200 && z.EstadoAtual() != estEnviaConfiguracao
                 && z.EstadoAtual() != estEsperaParaMsgLiberadoValidaAcesso;
                 ++i)
                passo(z);
            ambiente->terminal(n).falhas.recusarComandos.clear();
        } else {
            ate(z, estEsperaParaMsgLiberadoValidaAcesso);
        }
        ambiente->motor.cair(n, 36000);
        // The event library's word that the granted beep went unanswered,
        // as it comes over a network link that dropped meanwhile.
        colecao->Timeout(n, ComandoZarvo::BipCurto);
        if (c.depois == Depois::OutraExecucao) {
            for (int i = 0; i < 8; ++i)
                passo(z);
            encerrarExecucao();
            avancar(36000);
            ASSERT_NO_FATAL_FAILURE(novaExecucao(n));
        } else {
            for (int i = 0; i < 400 && z.EstadoAtual() != estEsperaCartao; ++i) {
                colecao->Visitar();
                avancar(250);
            }
            ASSERT_EQ(z.EstadoAtual(), estEsperaCartao)
                << gravadora.debug.join(QLatin1Char('\n')).toStdString();
        }
        int esperadas = c.passagens;
        if (c.depois == Depois::OutroCartao) {
            // Waiting for a card with the card there already: the terminal
            // is busy, never idle, until this one's passage.
            avancar(61000);
            sincronizar(n);
            ASSERT_TRUE(ambiente->motor.apresentarCartao(n, 1, QStringLiteral("1001"), 1));
            ate(z, estEsperaParaMsgLiberadoValidaAcesso);
            ++esperadas;
        }
        visitar(GravadorRegistros::MargemVencimentoMs + 6000);
        // The terminal as this run holds it (a new run has its own).
        EXPECT_EQ(zarvo(n).EstadoAtual(), estEsperaCartao);
        EXPECT_EQ(bilhetesDeAna(n), esperadas)
            << gravadora.debug.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(gravador().LiberacoesAbertas().empty());
        EXPECT_EQ(portasArrombadas(), 0);
        exportadasEAvisadasUmaVez(n);
        gravadora.eventos.clear();
    }
}

// An allowed access whose release never goes out: the terminal refuses
// the release's command (modes 0 and 1 hear it as the command goes), or the
// monitor is stopped at once (asked twice) before the release step ran. It
// is said by the identity its allowed access named, in the trace and in the
// operator's alert list; it leaves nothing open and no row.
TEST_P(Liberacoes, AReleaseThatDidNotGoOutIsSaidByItsIdentity)
{
    struct Caso
    {
        const char *nome;
        bool recusada; // else stopped
    };
    quint8 n = 0;
    for (const Caso &c : { Caso { "the terminal refused the release", true },
             Caso { "the monitor stopped at once before it", false } }) {
        SCOPED_TRACE(c.nome);
        ++n;
        colecao.reset();
        gravadora.debug.clear();
        gravadora.linhas.clear();
        carregarSincronizado(
            { { n, { { QStringLiteral("Sensor1"), 0 }, { QStringLiteral("TempoPorta1"), 3 } } } });
        CZarvo &z = zarvo(n);
        if (c.recusada)
            ambiente->terminal(n).falhas.recusarComandos.insert(ComandoZarvo::AcionaRele1);
        ASSERT_TRUE(ambiente->motor.apresentarCartao(n, 1, QStringLiteral("1001"), 1));
        if (c.recusada) {
            for (int i = 0; i < 200 && z.EstadoAtual() != estEnviaConfiguracao; ++i)
                passo(z);
            ASSERT_EQ(z.EstadoAtual(), estEnviaConfiguracao)
                << gravadora.debug.join(QLatin1Char('\n')).toStdString();
            ambiente->terminal(n).falhas.recusarComandos.clear();
        } else {
            ate(z, estLiberaAcesso);
            colecao->EncerraPolling();
            colecao->EncerraPolling();
            ASSERT_FALSE(colecao->PollingRodando());
        }
        const QRegularExpression identidade(
            QString::fromLatin1(LinhasRastro::PadraoIdentidadeDaLiberacao));
        const QString naoSaiu = modInternacional::CarregarTexto(2856);
        QStringList liberadas, perdidas;
        for (const QString &l : std::as_const(gravadora.debug)) {
            const QString qual = identidade.match(l).captured(1);
            if (l.contains(QLatin1String(LinhasRastro::MarcaAcessoLiberado)))
                liberadas << qual;
            if (l.contains(naoSaiu))
                perdidas << qual;
        }
        ASSERT_EQ(liberadas.size(), 1) << gravadora.debug.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(perdidas, liberadas) << gravadora.debug.join(QLatin1Char('\n')).toStdString();
        int alertas = 0;
        for (const ConsoleGravada::LinhaEvento &l : gravadora.linhas)
            alertas
                += l.tipo == IConsoleZarvos::AlertaDoMotor && l.zarvo == n && l.texto == naoSaiu;
        EXPECT_EQ(alertas, 1);
        EXPECT_TRUE(gravador().LiberacoesAbertas().empty());
        EXPECT_EQ(bilhetesDeAna(n), 0);
    }
}

// A passage its own access stores is exported right after, and its release
// is settled only then. A run killed between the record and its export
// leaves the release to the next start, which finds the record stored and
// exports it, once; a run that exported it leaves nothing for a later start
// to export again. While an office holds the passages' tables the record
// waits in the station's journal, and the next run, started before the
// office lets go, finds it there: stored once when the tables are free.
TEST_P(Liberacoes, APassageStoredByItsAccessIsExportedOnceWhicheverRunEnds)
{
    struct Caso
    {
        const char *nome;
        Lugar lugar;
        bool mortaAntesDaExportacao;
        bool trancado = false; // an office holds the passages' tables meanwhile
    };
    quint8 n = 0;
    // The held cases first: each start under a held SQLite file waits for
    // the lock at every terminal loaded so far.
    for (const Caso &c : { Caso { "door with a sensor, held, killed before the export",
                               Lugar::ComSensor, true, true },
             Caso { "door without a sensor, held, killed before the export", Lugar::SemSensor, true,
                 true },
             Caso { "turnstile, held, killed before the export", Lugar::Catraca, true, true },
             Caso { "door with a sensor, held, the run goes on", Lugar::ComSensor, false, true },
             Caso { "door with a sensor, the run goes on", Lugar::ComSensor, false },
             Caso { "door without a sensor, the run goes on", Lugar::SemSensor, false },
             Caso { "door with a sensor, killed before the export", Lugar::ComSensor, true },
             Caso { "door without a sensor, killed before the export", Lugar::SemSensor, true },
             Caso { "turnstile, killed before the export", Lugar::Catraca, true } }) {
        SCOPED_TRACE(c.nome);
        ++n;
        colecao.reset();
        carregarSincronizado({ { n, configuracao(c.lugar) } });
        CZarvo &z = zarvo(n);
        platform::database::Conexao escritorio;
        if (c.trancado) {
            ASSERT_NO_FATAL_FAILURE(trancarBanco(escritorio));
        }
        std::optional<Retrato> noFim;
        if (c.mortaAntesDaExportacao)
            aoAvisar = [&] {
                noFim = retratar();
            };
        ASSERT_TRUE(ambiente->motor.apresentarCartao(n, 1, QStringLiteral("1001"), 1));
        if (c.lugar == Lugar::SemSensor) {
            ate(z, estEsperaParaMsgLiberadoValidaAcesso);
        } else if (c.lugar == Lugar::Catraca) {
            ate(z, estEsperaGiroCatraca);
            ASSERT_TRUE(ambiente->motor.girar(n, true, 66));
        } else {
            ate(z, estEsperaAbrirPorta);
            ASSERT_TRUE(ambiente->motor.porta(n, 1, true));
            ate(z, estEsperaFecharPorta);
            ASSERT_TRUE(ambiente->motor.porta(n, 1, false));
        }
        ate(z, estEsperaCartao);
        aoAvisar = nullptr;
        EXPECT_EQ(bilhetesDeAna(n), c.trancado ? 0 : 1);
        encerrarExecucao();
        if (c.mortaAntesDaExportacao) {
            ASSERT_TRUE(noFim.has_value());
            ASSERT_NO_FATAL_FAILURE(restaurar(*noFim));
            EXPECT_EQ(exportadas(n), 0) << "the kill came before the export";
        }
        ASSERT_NO_FATAL_FAILURE(novaExecucao(n));
        if (c.trancado) {
            EXPECT_EQ(bilhetesDeAna(n), 0) << "the office still holds the tables";
            ASSERT_TRUE(escritorio.executar(QStringLiteral("ROLLBACK")).ok());
        }
        visitar(GravadorRegistros::MargemVencimentoMs + 6000);
        EXPECT_EQ(gravador().Pendentes(), 0);
        EXPECT_EQ(bilhetesDeAna(n), 1) << gravadora.debug.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(exportadas(n), 1) << gravadora.debug.join(QLatin1Char('\n')).toStdString();
        // Each run's console once: the killed run's was told as it stored
        // the passage, the next run's as it exported it.
        EXPECT_EQ(avisadas[n], c.mortaAntesDaExportacao ? 2 : 1);
        EXPECT_TRUE(gravador().LiberacoesAbertas().empty());
        EXPECT_EQ(portasArrombadas(), 0);
        gravadora.eventos.clear();
    }
}

// A turnstile's turn heard for a release of an earlier run is that
// release's passage, and its event names that release's person: the Eventos
// row of the turn (type 15) and the console's row carry Ana's name and the
// location of her passage's row, whoever the terminal's reader holds as the
// turn is read: nobody (the new run has served no card there), or Eva,
// released and turned since, whose own turn names her. A journal an older
// version wrote, without the person's name, has it read by her code.
TEST_P(Liberacoes, TheTurnOfAnEarlierRunsReleaseNamesThatReleasesPerson)
{
    exec(QStringLiteral("UPDATE Configuracoes SET GravaEventos = ?"), { 0x3FFFFE });
    ASSERT_TRUE(modGlobal::CarregarTiposEventos(*ambiente->contexto).ok);
    struct Caso
    {
        const char *nome;
        bool evaAntes; // Eva's card and turn at the new run before Ana's turn
        bool diarioAntigo; // the journal's lines without the person's name
    };
    quint8 n = 0;
    for (const Caso &c : { Caso { "the terminal serves nobody", false, false },
             Caso { "the terminal serves Eva, turned since", true, false },
             Caso { "an older journal, the terminal serves Eva", true, true },
             Caso { "an older journal, the terminal serves nobody", false, true } }) {
        SCOPED_TRACE(c.nome);
        ++n;
        colecao.reset();
        exec(QStringLiteral("DELETE FROM Eventos"));
        gravadora.eventos.clear();
        // Minutes for the turn: the new run configures every terminal loaded
        // so far, and Eva's card is decided and turned, within Ana's window.
        QVariantMap configuracao = catraca();
        configuracao.insert(QStringLiteral("TempoAcionamentoCatraca"), 240);
        carregarSincronizado({ { n, configuracao } });
        // Each round's rows alone, both last recorded on the turnstile's own
        // side: their cards there go forward.
        exec(QStringLiteral("DELETE FROM Bilhetes"));
        for (const qint32 pessoa : { Ana, Eva })
            exec(QStringLiteral("INSERT INTO Bilhetes (COD_PESSOA, COD_LOCAL, Tipo, NumZarvo, "
                                "DataHora) VALUES (?, ?, ?, ?, ?)"),
                { pessoa, L1, 10, n, ambiente->relogio->dataHora.addSecs(-3600) });
        ASSERT_TRUE(ambiente->motor.apresentarCartao(n, 1, QStringLiteral("1001"), 1));
        ate(zarvo(n), estEsperaGiroCatraca);
        encerrarExecucao();
        if (c.diarioAntigo) {
            QFile f(gravador().ArquivoLiberacoes());
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            QByteArray linhas = f.readAll();
            f.close();
            ASSERT_TRUE(linhas.contains("\"nm\":\"Ana\","));
            linhas.replace("\"nm\":\"Ana\",", "");
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ASSERT_EQ(f.write(linhas), linhas.size());
        }
        ASSERT_NO_FATAL_FAILURE(novaExecucao(n, 0));
        CZarvo &z = zarvo(n);
        if (c.evaAntes) {
            ASSERT_TRUE(ambiente->motor.apresentarCartao(n, 1, QStringLiteral("1005"), 1));
            ate(z, estEsperaGiroCatraca);
            ASSERT_TRUE(ambiente->motor.girar(n, true, 66));
            ate(z, estEsperaCartao);
        }
        // Ana's turn, heard by the new run waiting for cards.
        ASSERT_TRUE(ambiente->motor.girar(n, true, 66));
        visitar(3000);
        const QString rastro = gravadora.debug.join(QLatin1Char('\n'));
        ASSERT_EQ(bilhetesDeAna(n), 2) << rastro.toStdString();
        // Each turn's row: the name and the location of the passage's row
        // of that person, in the order the turns were read.
        // (An event's location of 0 or less is stored as none.)
        const auto localDe = [&](qint32 pessoa) {
            return std::max(0,
                valor(QStringLiteral("SELECT COD_LOCAL FROM Bilhetes WHERE COD_PESSOA = ? AND "
                                     "NumZarvo = ? ORDER BY DataHora DESC"),
                    { pessoa, n })
                    .toInt());
        };
        std::vector<std::pair<std::string, qint32>> esperados;
        if (c.evaAntes)
            esperados.emplace_back("Eva", localDe(Eva));
        esperados.emplace_back("Ana", localDe(Ana));
        std::vector<std::pair<std::string, qint32>> giros;
        platform::database::Registros q = conexao().consultar(
            QStringLiteral("SELECT Observacao, COD_LOCAL FROM Eventos WHERE Tipo = 15 AND "
                           "nZarvo = ? ORDER BY Codigo"),
            { n });
        ASSERT_TRUE(q.ok()) << q.erro().mensagem.toStdString();
        for (q.primeiro(); !q.eof(); q.proximo())
            giros.emplace_back(q.valor(0).toString().toStdString(), q.valor(1).toInt());
        EXPECT_EQ(giros, esperados) << rastro.toStdString();
        // The console lists the earlier release's turn with Ana's name.
        std::vector<std::string> daLiberacao;
        for (const ConsoleGravada::EventoGravado &e : gravadora.eventos)
            if (e.evento == EventosZarvo::GirouCatraca && e.daLiberacao)
                daLiberacao.push_back(e.daLiberacao->nome.toStdString());
        EXPECT_EQ(daLiberacao, std::vector<std::string> { "Ana" });
        EXPECT_TRUE(gravador().LiberacoesAbertas().empty());
    }
}

// The database goes away as a passage's export reads it (the server ends
// the station's session, or the connection is closed under it, as at a
// server restart): the row is stored, or kept in the station's journal, the
// line is not, and the station ends. The release stays open for the next
// start, which finds the row where it is and writes the line, once; the
// start after that has nothing left to export. While an office holds the
// passages' tables the row is in the journal only, and is still stored and
// exported once.
TEST_P(Liberacoes, APassageWhoseExportLostTheDatabaseIsExportedOnceByTheNextStart)
{
    enum class Queda { Fechada, Encerrada };
    struct Caso
    {
        const char *nome;
        Lugar lugar;
        Queda queda;
        bool trancado = false; // an office holds the passages' tables meanwhile
    };
    std::vector<Caso> casos = { { "door with a sensor, held, connection closed", Lugar::ComSensor,
                                    Queda::Fechada, true },
        { "door without a sensor, held, connection closed", Lugar::SemSensor, Queda::Fechada,
            true },
        { "door with a sensor, connection closed", Lugar::ComSensor, Queda::Fechada },
        { "door without a sensor, connection closed", Lugar::SemSensor, Queda::Fechada },
        { "turnstile, connection closed", Lugar::Catraca, Queda::Fechada } };
    if (postgres())
        for (const Lugar lugar : { Lugar::ComSensor, Lugar::SemSensor, Lugar::Catraca })
            casos.push_back({ "the server ends the session", lugar, Queda::Encerrada });
    quint8 n = 0;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        SCOPED_TRACE(int(c.lugar));
        ++n;
        colecao.reset();
        carregarSincronizado({ { n, configuracao(c.lugar) } });
        CZarvo &z = zarvo(n);
        platform::database::Conexao escritorio;
        if (c.trancado) {
            ASSERT_NO_FATAL_FAILURE(trancarBanco(escritorio));
        }
        platform::database::Conexao servidor;
        qint64 sessao = 0;
        if (c.queda == Queda::Encerrada) {
            ASSERT_TRUE(servidor.abrir(m_banco->parametros()).ok());
            sessao = valor(QStringLiteral("SELECT pg_backend_pid()")).toLongLong();
        }
        // The row is stored (or kept) and the console told: the database
        // goes before the export reads it.
        bool caiu = false;
        aoAvisar = [&] {
            if (caiu)
                return;
            caiu = true;
            if (c.queda == Queda::Fechada) {
                conexao().fechar();
                return;
            }
            auto r = servidor.consultar(
                QStringLiteral("SELECT pg_terminate_backend(CAST(? AS INTEGER), 10000)"),
                { sessao });
            ASSERT_TRUE(r.ok() && !r.vazio() && r.valor(0).toBool());
        };
        // The step whose export lost the database hands its error to the
        // loop, which ends the station on a lost connection.
        std::optional<platform::database::ErroBanco> erroDoPasso;
        const auto ateOErro = [&] {
            for (int i = 0; i < 200 && !erroDoPasso && z.EstadoAtual() != estEsperaCartao; ++i) {
                try {
                    passo(z);
                } catch (const ErroBancoPasso &e) {
                    erroDoPasso = e.erro();
                }
            }
        };
        ASSERT_TRUE(ambiente->motor.apresentarCartao(n, 1, QStringLiteral("1001"), 1));
        if (c.lugar == Lugar::Catraca) {
            ate(z, estEsperaGiroCatraca);
            ASSERT_TRUE(ambiente->motor.girar(n, true, 66));
        } else if (c.lugar == Lugar::ComSensor) {
            ate(z, estEsperaAbrirPorta);
            ASSERT_TRUE(ambiente->motor.porta(n, 1, true));
        } else {
            ate(z, estEsperaParaMsgLiberadoValidaAcesso);
        }
        ateOErro();
        aoAvisar = nullptr;
        ASSERT_TRUE(caiu);
        ASSERT_TRUE(erroDoPasso.has_value())
            << gravadora.debug.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(erroDoPasso->tipo, platform::database::TipoErro::ConexaoPerdida)
            << erroDoPasso->mensagem.toStdString();
        EXPECT_EQ(gravador().LiberacoesAbertas().size(), 1u) << "left open for the next start";
        encerrarExecucao();
        if (c.lugar == Lugar::ComSensor) {
            ASSERT_TRUE(ambiente->motor.porta(n, 1, false));
        }
        ASSERT_NO_FATAL_FAILURE(reabrirConexao());
        EXPECT_EQ(exportadas(n), 0);
        EXPECT_EQ(bilhetesDeAna(n), c.trancado ? 0 : 1);

        ASSERT_NO_FATAL_FAILURE(novaExecucao(n));
        if (c.trancado) {
            EXPECT_EQ(bilhetesDeAna(n), 0) << "the office still holds the tables";
            ASSERT_TRUE(escritorio.executar(QStringLiteral("ROLLBACK")).ok());
        }
        visitar(GravadorRegistros::MargemVencimentoMs + 6000);
        EXPECT_EQ(gravador().Pendentes(), 0);
        EXPECT_EQ(bilhetesDeAna(n), 1) << gravadora.debug.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(exportadas(n), 1) << gravadora.debug.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(gravador().LiberacoesAbertas().empty());

        // Exported, the passage is settled: a later start exports nothing.
        encerrarExecucao();
        ASSERT_NO_FATAL_FAILURE(novaExecucao(n));
        EXPECT_EQ(bilhetesDeAna(n), 1);
        EXPECT_EQ(exportadas(n), 1);
        // The console of each run that stored or exported it, once.
        EXPECT_EQ(avisadas[n], 2);
        EXPECT_EQ(portasArrombadas(), 0);
        gravadora.eventos.clear();
    }
}

// A station that runs on once its connection is open again (it does not
// end on a server's restart) writes the line its export left, once: it
// does not wait for a next start that may not come for days.
TEST_P(Liberacoes, APassageWhoseExportLostTheDatabaseIsExportedOnceTheConnectionIsBack)
{
    const quint8 n = 1;
    carregarSincronizado({ { n, portaComSensor() } });
    CZarvo &z = zarvo(n);
    bool caiu = false;
    aoAvisar = [&] {
        if (!caiu)
            conexao().fechar();
        caiu = true;
    };
    ASSERT_TRUE(ambiente->motor.apresentarCartao(n, 1, QStringLiteral("1001"), 1));
    ate(z, estEsperaAbrirPorta);
    ASSERT_TRUE(ambiente->motor.porta(n, 1, true));
    std::optional<platform::database::ErroBanco> erroDoPasso;
    for (int i = 0; i < 200 && !erroDoPasso && z.EstadoAtual() != estEsperaFecharPorta; ++i) {
        try {
            passo(z);
        } catch (const ErroBancoPasso &e) {
            erroDoPasso = e.erro();
        }
    }
    aoAvisar = nullptr;
    ASSERT_TRUE(caiu);
    ASSERT_TRUE(erroDoPasso.has_value()) << gravadora.debug.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(exportadas(n), 0);
    // Nothing is tried while the connection is closed.
    z.setEstadoAtual(estEnviaConfigEntrada);
    ASSERT_TRUE(ambiente->motor.porta(n, 1, false));
    visitar(5000);
    EXPECT_EQ(exportadas(n), 0);
    ASSERT_NO_FATAL_FAILURE(reabrirConexao());
    umaPassagemExportadaDepoisDoPrazo(n);
    // Settled: the next start has nothing left to export.
    encerrarExecucao();
    ASSERT_NO_FATAL_FAILURE(novaExecucao(n));
    visitar(5000);
    EXPECT_EQ(bilhetesDeAna(n), 1);
    EXPECT_EQ(exportadas(n), 1);
    EXPECT_EQ(portasArrombadas(), 0);
}

// The export waits out a lock an office holds on the people's table: the
// step reports the error and the run goes on. The release stays open (its
// passage is stored, its line is not) until the run, trying again, writes
// the line once the lock ends; the next start writes nothing more.
TEST_P(Liberacoes, AnExportThatWaitedOutALockIsWrittenOnceTheLockEnds)
{
    if (!postgres())
        GTEST_SKIP() << "an SQLite file lets its readers read under a writer's lock";
    const quint8 n = 1;
    carregarSincronizado({ { n, portaComSensor() } });
    CZarvo &z = zarvo(n);
    platform::database::Conexao escritorio;
    ASSERT_TRUE(escritorio.abrir(m_banco->parametros()).ok());
    aoAvisar = [&] {
        if (escritorio.executar(QStringLiteral("BEGIN")).ok())
            (void)escritorio.executar(
                QStringLiteral("LOCK TABLE Funcionarios IN ACCESS EXCLUSIVE MODE"));
    };
    ASSERT_TRUE(ambiente->motor.apresentarCartao(n, 1, QStringLiteral("1001"), 1));
    ate(z, estEsperaAbrirPorta);
    ASSERT_TRUE(ambiente->motor.porta(n, 1, true));
    std::optional<platform::database::ErroBanco> erroDoPasso;
    for (int i = 0; i < 200 && !erroDoPasso && z.EstadoAtual() != estEsperaFecharPorta; ++i) {
        try {
            passo(z);
        } catch (const ErroBancoPasso &e) {
            erroDoPasso = e.erro();
        }
    }
    aoAvisar = nullptr;
    ASSERT_TRUE(erroDoPasso.has_value()) << gravadora.debug.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(erroDoPasso->tipo, platform::database::TipoErro::TempoEsgotado)
        << erroDoPasso->mensagem.toStdString();
    EXPECT_EQ(exportadas(n), 0);
    EXPECT_EQ(gravador().LiberacoesAbertas().size(), 1u) << "open while its line waits";
    ASSERT_TRUE(escritorio.executar(QStringLiteral("ROLLBACK")).ok());
    // As the loop does with an error that is not a lost connection.
    z.setEstadoAtual(estEnviaConfigEntrada);
    ASSERT_TRUE(ambiente->motor.porta(n, 1, false));
    umaPassagemExportadaDepoisDoPrazo(n);

    encerrarExecucao();
    ASSERT_NO_FATAL_FAILURE(novaExecucao(n));
    umaPassagemExportadaDepoisDoPrazo(n);
    EXPECT_EQ(portasArrombadas(), 0);
}

// The export file stops taking lines (this program's file-size limit
// reached) as a passage is stored: its line waits, its release stays open,
// and nothing of the line enters the file. Once the limit is raised the
// line is written once: by the run itself while it goes on, or, when the
// run ended first (killed), by the next start; no later start writes it
// again.
TEST_P(Liberacoes, AnExportLineTheFileRefusedIsWrittenOnceByTheRunOrTheNextStart)
{
    constexpr qint64 kLimite = 64 * 1024 * 1024;
    constexpr qint64 kInicio = kLimite - 20;
    quint8 n = 0;
    for (const bool morta : { false, true }) {
        SCOPED_TRACE(morta ? "the run killed while the line waits" : "the run goes on");
        ++n;
        colecao.reset();
        carregarSincronizado({ { n, portaComSensor() } });
        // The file a few bytes short of a limit far above the database's and
        // the journals'.
        ASSERT_NO_FATAL_FAILURE(exportacaoDeTamanho(kInicio));
        CZarvo &z = zarvo(n);
        {
            teste::ArquivosLimitados limite(kLimite);
            ASSERT_TRUE(limite.posto());
            ASSERT_NO_FATAL_FAILURE(passarPelaPorta(z, n));
            visitar(4000);
            EXPECT_EQ(bilhetesDeAna(n), 1);
            EXPECT_EQ(QFileInfo(arquivoExportacao).size(), kInicio);
            EXPECT_EQ(gravador().LiberacoesAbertas().size(), 1u) << "open while its line waits";
            if (morta)
                encerrarExecucao();
        }
        if (morta) {
            ASSERT_NO_FATAL_FAILURE(novaExecucao(n));
        }
        umaPassagemExportadaDepoisDoPrazo(n);
        EXPECT_EQ(QFileInfo(arquivoExportacao).size(), kInicio + 41) << "the line whole, once";
        encerrarExecucao();
        ASSERT_NO_FATAL_FAILURE(novaExecucao(n));
        umaPassagemExportadaDepoisDoPrazo(n);
        EXPECT_EQ(portasArrombadas(), 0);
        gravadora.eventos.clear();
    }
}

// An orderly stop with an export line waiting (the export file refuses
// it): a line whose release is in the journal's file is the next start's to
// write, once; one whose release the journal's file never took (every
// write of this process refused from before the release) lives in memory
// only and is named lost, and the run counts it so, to end as failed.
TEST_P(Liberacoes, AnExportLineWaitingAtTheStopIsLostUnlessItsReleaseIsInTheJournal)
{
    constexpr qint64 kLimite = 64 * 1024 * 1024;
    quint8 n = 0;
    for (const bool noDiario : { true, false }) {
        SCOPED_TRACE(noDiario ? "the release in the journal's file" : "the journal refused it");
        ++n;
        colecao.reset();
        carregarSincronizado({ { n, portaComSensor() } });
        CZarvo &z = zarvo(n);
        qint64 perdidas = 0;
        {
            // The export file a few bytes short of a limit far above the
            // database's and the journals'; or every write refused.
            ASSERT_NO_FATAL_FAILURE(exportacaoDeTamanho(kLimite - 20));
            teste::ArquivosLimitados limite(noDiario ? kLimite : 1);
            ASSERT_TRUE(limite.posto());
            ASSERT_NO_FATAL_FAILURE(passarPelaPorta(z, n));
            ate(z, estEsperaCartao);
            EXPECT_EQ(colecao->ExportacoesPendentesAgora(), 1);
            colecao->EncerraPolling();
            for (int i = 0; i < 100 && colecao->PollingRodando(); ++i) {
                colecao->Visitar();
                avancar(100);
            }
            EXPECT_FALSE(colecao->PollingRodando());
            perdidas = gravador().Exportacoes().ExportacoesPerdidas();
        }
        EXPECT_EQ(perdidas, noDiario ? 0 : 1)
            << gravadora.debug.join(QLatin1Char('\n')).toStdString();
        encerrarExecucao();
        QFile::remove(arquivoExportacao);
        ASSERT_NO_FATAL_FAILURE(novaExecucao(n));
        visitar(GravadorRegistros::MargemVencimentoMs + 6000);
        EXPECT_EQ(exportadas(n), noDiario ? 1 : 0)
            << gravadora.debug.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(gravador().Exportacoes().ExportacoesPerdidas(), 0);
        gravadora.eventos.clear();
    }
}

// A run killed right after a passage's row leaves its release open, and the
// next start comes under an office's lock that holds even the reads of
// Bilhetes (PostgreSQL ACCESS EXCLUSIVE): it cannot ask whether the passage
// is stored. Not asked is not found: the row is kept, to be looked for
// before it is stored, and once the office lets go the passage is there
// once, exported once.
TEST_P(Liberacoes, APassageTheStartCannotLookForUnderALockIsStoredOnce)
{
    if (!postgres())
        GTEST_SKIP() << "an SQLite file lets its readers read under a writer's lock";
    carregarSincronizado({ { 1, portaComSensor() } });
    CZarvo &z = zarvo(1);
    std::optional<Retrato> noFim;
    aoAvisar = [&] {
        noFim = retratar();
    };
    ASSERT_NO_FATAL_FAILURE(passarPelaPorta(z, 1));
    ate(z, estEsperaCartao);
    aoAvisar = nullptr;
    ASSERT_TRUE(noFim.has_value());
    EXPECT_EQ(bilhetesDeAna(1), 1);
    encerrarExecucao();
    ASSERT_NO_FATAL_FAILURE(restaurar(*noFim));

    platform::database::Conexao escritorio;
    ASSERT_TRUE(escritorio.abrir(m_banco->parametros()).ok());
    ASSERT_TRUE(escritorio.executar(QStringLiteral("BEGIN")).ok());
    // The records and the releases whose rows they hold: the look-up for a
    // release's row reads the latter.
    ASSERT_TRUE(escritorio
                    .executar(QStringLiteral(
                        "LOCK TABLE Bilhetes, LiberacoesGravadas IN ACCESS EXCLUSIVE MODE"))
                    .ok());
    colecao = std::make_unique<COLZarvo>(*ambiente->contexto, gravadora);
    ASSERT_TRUE(colecao->Create());
    gravador().CarregarLiberacoes();
    EXPECT_EQ(gravador().Pendentes(), 1) << gravadora.debug.join(QLatin1Char('\n')).toStdString();
    ASSERT_TRUE(escritorio.executar(QStringLiteral("ROLLBACK")).ok());
    colecao->IniciaPolling();
    visitar(GravadorRegistros::MargemVencimentoMs + 6000);
    EXPECT_EQ(gravador().Pendentes(), 0);
    EXPECT_EQ(bilhetesDeAna(1), 1) << gravadora.debug.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(exportadas(1), 1);
    EXPECT_TRUE(gravador().LiberacoesAbertas().empty());
}

// The station's disk is full while the database is held: the passages go to
// the journal's reserved room and, once that is used up, to memory; the
// operator is told once, and once more when it clears; every row is stored
// once, in order, when the database and the disk take them again.
TEST_P(Liberacoes, AFullDiskKeepsEveryPassageAndTellsTheOperatorOnce)
{
    struct Caso
    {
        const char *nome;
        bool semReserva; // the room is gone too: rows wait in memory
        // The database takes the records: only the journal of releases, a
        // line at each release, meets the full disk.
        bool bancoLivre = false;
    };
    for (const Caso &c :
        { Caso { "the reserved room takes them", false }, Caso { "memory takes them", true },
            Caso { "only the releases meet it", false, true } }) {
        SCOPED_TRACE(c.nome);
        colecao.reset();
        for (const char *tabela : { "Bilhetes", "Eventos", "Zarvos" })
            exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(tabela)));
        carregarSincronizado({ { 1, porta() } });
        CZarvo &z = zarvo(1);
        // The room of each journal: one disk, so one's room serves both.
        const auto reservaDe = [](const QString &arquivo) -> QString {
            return QFileInfo(arquivo).absolutePath() + QStringLiteral("/.")
                + QFileInfo(arquivo).fileName() + QStringLiteral(".reserva");
        };
        const QString reserva = reservaDe(gravador().ArquivoDiario());
        ASSERT_TRUE(QFile::exists(reserva));
        if (c.semReserva) {
            ASSERT_TRUE(QFile::remove(reserva));
            (void)gravador().LiberacoesAbertas();
            ASSERT_TRUE(QFile::remove(reservaDe(gravador().ArquivoLiberacoes())));
        }
        gravadora.linhas.clear();

        platform::database::Conexao outra;
        if (!c.bancoLivre) {
            ASSERT_NO_FATAL_FAILURE(trancarBanco(outra));
        }
        ArquivoAnexo::SimularDiscoCheio(true);
        constexpr int kPassagens = 10;
        for (int i = 0; i < kPassagens; ++i) {
            ASSERT_TRUE(ambiente->motor.apresentarCartao(1, 1, QStringLiteral("1001"), 1));
            passo(z);
            ate(z, estEsperaCartao);
            avancar(2000);
        }
        EXPECT_GE(gravador().Pendentes(), c.bancoLivre ? 0 : kPassagens);
        // With every release settled the journal of releases empties and
        // takes its room back from what it gave: the disk may clear already.
        if (!c.bancoLivre) {
            EXPECT_TRUE(gravador().DiscoCheio());
        }
        const auto avisos = [&](const QString &inicio) {
            int r = 0;
            for (const auto &l : gravadora.linhas)
                r += l.texto.startsWith(inicio) ? 1 : 0;
            return r;
        };
        EXPECT_EQ(avisos(QStringLiteral("Disk full at this station (")), 1);
        EXPECT_GE(gravadora.linhasDebug(QStringLiteral("Journal: Disk full at this station (")), 1);

        ArquivoAnexo::SimularDiscoCheio(false);
        if (!c.bancoLivre) {
            ASSERT_TRUE(outra.executar(QStringLiteral("ROLLBACK")).ok());
        }
        visitar(GravadorRegistros::IntervaloTentativasMs * 4);
        EXPECT_EQ(gravador().Pendentes(), 0);
        EXPECT_EQ(bilhetesDeAna(1), kPassagens);
        EXPECT_EQ(
            valor(QStringLiteral("SELECT COUNT(*) FROM (SELECT COD_PESSOA, Ordem FROM "
                                 "Bilhetes GROUP BY COD_PESSOA, Ordem HAVING COUNT(*) > 1) d"))
                .toInt(),
            0);
        EXPECT_EQ(avisos(QStringLiteral("Disk full at this station: cleared")), 1);
        // Those two, and no other notice, go to the alarm mail too.
        int paraEmail = 0;
        for (const auto &l : gravadora.linhas)
            paraEmail += GravadorRegistros::AvisoDeDisco(l.texto) ? 1 : 0;
        EXPECT_EQ(paraEmail, 2);
        EXPECT_EQ(avisos(QStringLiteral("Disk full at this station (")), 1);
        EXPECT_FALSE(gravador().DiscoCheio());
        EXPECT_TRUE(QFile::exists(reserva)) << "the room is taken again";
    }
}

// The operator told the disk is full is told it cleared once room is made,
// within a few seconds and whatever else waits: the kept rows stored while
// the disk was still full (the journal then emptied on it), an office lock
// holding the rows, a run that ended on the full disk (its next run clears
// its line, or tells again while the disk is still full).
void Liberacoes::discoLiberado(bool real)
{
    enum class Fim { Continua, ReiniciaComEspaco, ReiniciaCheio };
    struct Caso
    {
        const char *nome;
        bool travaAteEsvaziar; // the office lock still holds when room is made
        Fim fim;
    };
    const Caso casos[] = {
        { "the kept rows are stored on the full disk, then room is made", false, Fim::Continua },
        { "room is made while an office lock holds the kept rows", true, Fim::Continua },
        { "the run ends on the full disk, the next starts with room", false,
            Fim::ReiniciaComEspaco },
        { "the run ends on the full disk, the next starts on it", false, Fim::ReiniciaCheio },
    };
    // The operator's lines that begin so, from the line given on.
    const auto avisos = [&](const QString &inicio, size_t desde = 0) {
        int r = 0;
        for (size_t i = desde; i < gravadora.linhas.size(); ++i)
            r += gravadora.linhas.at(i).texto.startsWith(inicio) ? 1 : 0;
        return r;
    };
    const QString cheio = QStringLiteral("Disk full at this station (");
    const QString liberado = QStringLiteral("Disk full at this station: cleared");
    constexpr int kPassagens = 5;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        DiscoDosDiarios disco(real);
        ASSERT_TRUE(disco.pronto());
        teste::VariavelDeAmbiente pasta(
            "PORTARIS_JOURNAL_FOLDER", QFile::encodeName(disco.pasta()));
        encerrarExecucao();
        for (const char *tabela : { "Bilhetes", "Eventos", "Zarvos" })
            exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(tabela)));
        carregarSincronizado({ { 1, porta() } });
        ASSERT_TRUE(gravador().ArquivoDiario().startsWith(disco.pasta()));
        gravadora.linhas.clear();

        platform::database::Conexao outra;
        ASSERT_NO_FATAL_FAILURE(trancarBanco(outra));
        ASSERT_NO_FATAL_FAILURE(disco.encher());
        for (int i = 0; i < kPassagens; ++i) {
            ASSERT_TRUE(ambiente->motor.apresentarCartao(1, 1, QStringLiteral("1001"), 1));
            passo(zarvo(1));
            ate(zarvo(1), estEsperaCartao);
            avancar(2000);
        }
        ASSERT_EQ(avisos(cheio), 1) << gravadora.debug.join(QLatin1Char('\n')).toStdString();
        ASSERT_GE(gravador().Pendentes(), kPassagens);
        ASSERT_NO_FATAL_FAILURE(disco.encher());
        const auto destravar = [&] {
            ASSERT_TRUE(outra.executar(QStringLiteral("ROLLBACK")).ok());
        };
        const qint64 prazo = GravadorRegistros::IntervaloTentativasMs * 3;
        if (!c.travaAteEsvaziar) {
            ASSERT_NO_FATAL_FAILURE(destravar());
        }
        if (c.fim == Fim::Continua) {
            if (!c.travaAteEsvaziar) {
                visitar(prazo);
                EXPECT_EQ(gravador().Pendentes(), 0);
                EXPECT_TRUE(gravador().DiscoCheio()) << "the disk has no room yet";
                EXPECT_EQ(avisos(liberado), 0);
            }
            disco.esvaziar();
            visitar(prazo);
            EXPECT_EQ(avisos(liberado), 1) << "within a few seconds of the room";
            if (c.travaAteEsvaziar) {
                EXPECT_GE(gravador().Pendentes(), kPassagens) << "the lock holds them";
                EXPECT_EQ(avisos(liberado
                              + QStringLiteral(
                                  "; the passages and events kept are safe in this station's "
                                  "journal until the database takes them.")),
                    1);
                ASSERT_NO_FATAL_FAILURE(destravar());
                visitar(prazo);
                EXPECT_EQ(avisos(modInternacional::CarregarTexto(3690)), 1);
            }
        } else {
            // Killed with the rows in its journal: the next run stores them.
            encerrarExecucao();
            if (c.fim == Fim::ReiniciaComEspaco)
                disco.esvaziar();
            else
                ASSERT_NO_FATAL_FAILURE(disco.encher());
            const size_t seguinte = gravadora.linhas.size();
            ASSERT_NO_FATAL_FAILURE(novaExecucao(1));
            EXPECT_EQ(avisos(cheio, seguinte), c.fim == Fim::ReiniciaCheio ? 1 : 0)
                << "a run that starts on a full disk tells it again";
            EXPECT_EQ(avisos(liberado, seguinte), c.fim == Fim::ReiniciaCheio ? 0 : 1)
                << "the earlier run's line is cleared";
            if (c.fim == Fim::ReiniciaCheio) {
                disco.esvaziar();
                visitar(prazo);
                EXPECT_EQ(avisos(liberado, seguinte), 1);
            }
        }
        // Each line of a full disk cleared once, by its run or the next.
        EXPECT_EQ(avisos(liberado), 1);
        EXPECT_EQ(avisos(cheio), c.fim == Fim::ReiniciaCheio ? 2 : 1) << "no flood of lines";
        EXPECT_EQ(gravador().Pendentes(), 0);
        EXPECT_EQ(bilhetesDeAna(1), kPassagens);
        EXPECT_FALSE(gravador().DiscoCheio());
        for (const QString &arquivo :
            { gravador().ArquivoDiario(), gravador().ArquivoLiberacoes() }) {
            const QFileInfo diario(arquivo);
            const QByteArray reserva = QFile::encodeName(diario.absolutePath()
                + QStringLiteral("/.") + diario.fileName() + QStringLiteral(".reserva"));
            struct stat st
            {
            };
            ASSERT_EQ(::stat(reserva.constData(), &st), 0) << reserva.constData();
            EXPECT_GE(qint64(st.st_blocks) * 512, ArquivoAnexo::Reserva)
                << "the room is taken again: " << reserva.constData();
        }
        encerrarExecucao();
    }
}

TEST_P(Liberacoes, AFullDiskIsToldClearedOnceRoomIsMadeWhateverWaits)
{
    discoLiberado(false);
}

TEST_P(Liberacoes, AFullDiskIsToldClearedOnceRoomIsMadeOnASmallFileSystem)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting a small file system takes the superuser; the same cases run "
                        "on the journals' stand-in for a full disk";
    discoLiberado(true);
}

// A station whose journals' disk is smaller than the rooms they keep is full
// from its start, and would stay so whatever the operator deletes: the
// notice says how much room the disk has and how much it needs, and once it
// has that much the notice clears.
TEST_P(Liberacoes, ADiskSmallerThanTheJournalsRoomsIsToldFullWithTheRoomItLacks)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting a small file system takes the superuser";
    DiscoDosDiarios disco(true, "6m");
    ASSERT_TRUE(disco.pronto());
    teste::VariavelDeAmbiente pasta("PORTARIS_JOURNAL_FOLDER", QFile::encodeName(disco.pasta()));
    encerrarExecucao();
    gravadora.linhas.clear();
    carregarSincronizado({ { 1, porta() } });
    ASSERT_TRUE(gravador().ArquivoDiario().startsWith(disco.pasta()));
    visitar(GravadorRegistros::IntervaloTentativasMs);
    QStringList cheios;
    for (const auto &l : gravadora.linhas)
        if (l.texto.startsWith(QStringLiteral("Disk full at this station (")))
            cheios << l.texto;
    ASSERT_EQ(cheios.size(), 1) << gravadora.debug.join(QLatin1Char('\n')).toStdString();
    const QRegularExpression forma(
        QStringLiteral("Free on its disk: ([0-9.]+) MB; needed before this clears: at least "
                       "([0-9.]+) MB \\(the journals' reserved room, ([0-9.]+) MB of it missing"));
    const QRegularExpressionMatch partes = forma.match(cheios.first());
    ASSERT_TRUE(partes.hasMatch()) << cheios.first().toStdString();
    const double livres = partes.captured(1).toDouble();
    const double precisa = partes.captured(2).toDouble();
    const double falta = partes.captured(3).toDouble();
    EXPECT_GT(falta, 0.5) << "one journal's room could not be made whole";
    EXPECT_GE(precisa, 2 * falta - 0.1) << "a room is taken back once the disk has it twice";
    EXPECT_GT(precisa, livres + 0.5) << cheios.first().toStdString();
    // Short of it by a megabyte: still full.
    ASSERT_TRUE(
        disco.aumentar(QByteArray::number(6 + int(precisa - livres) - 1).append('m').constData()));
    visitar(GravadorRegistros::IntervaloTentativasMs * 3);
    EXPECT_TRUE(gravador().DiscoCheio());
    // The room it said, and a little for the file system's own blocks.
    ASSERT_TRUE(
        disco.aumentar(QByteArray::number(6 + int(precisa - livres) + 1).append('m').constData()));
    visitar(GravadorRegistros::IntervaloTentativasMs * 3);
    EXPECT_FALSE(gravador().DiscoCheio());
    int liberados = 0;
    for (const auto &l : gravadora.linhas)
        liberados += l.texto.startsWith(QStringLiteral("Disk full at this station: cleared"));
    EXPECT_EQ(liberados, 1);
    encerrarExecucao();
}

// A door without a sensor whose release an earlier run left open: nothing
// but the terminal's answer to the release tells whether the door opened.
// A journal that notes no answer (the run ended before it came, or the
// version before, which noted none, wrote it) keeps its passage as it always
// did, and so does an acknowledged release; a release the terminal did not
// answer in its time, lost its link over or refused has none. Each is
// settled.
TEST_P(Liberacoes, ADoorWithoutASensorLeftInTheJournalHasItsPassageOnlyIfTheTerminalHadItsRelease)
{
    struct Caso
    {
        const char *nome;
        const char *resposta; // the answer's line, none when null
        int passagens;
    };
    const Caso casos[] = {
        { "nothing noted, as the version before wrote it", nullptr, 1 },
        { "acknowledged", "a", 1 },
        { "no answer in its time", "t", 0 },
        { "the link lost before any answer", "d", 0 },
        { "refused", "n", 0 },
    };
    const QDateTime momento(QDate(2026, 12, 30), QTime(11, 58, 30));
    // The release's line word for word as the version before wrote it.
    const QByteArray liberacao
        = QStringLiteral(R"({"ar":61000,"c":"1001","d":"%1","g":"P","j":4500,"l":%2,"mb":"%1",)"
                         R"("n":7,"ns":true,"p":%3,"pt":1,"r":1,"s":1,"t":10,"z":1})")
              .arg(momento.toString(Qt::ISODateWithMs))
              .arg(A1)
              .arg(Ana)
              .toUtf8();
    inserirZarvo(1, porta());
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        exec(QStringLiteral("DELETE FROM Bilhetes"));
        const QString arquivo = gravador().ArquivoLiberacoes();
        ambiente->contexto->DescartarGravador();
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << arquivo.toStdString();
        f.write(liberacao + '\n');
        if (c.resposta)
            f.write(QStringLiteral(R"({"rs":7,"v":"%1"})").arg(QLatin1String(c.resposta)).toUtf8()
                + '\n');
        f.close();

        EXPECT_TRUE(gravador().LiberacoesAbertas().empty());
        EXPECT_EQ(bilhetesDeAna(1), c.passagens);
        EXPECT_EQ(
            valor(QStringLiteral("SELECT COUNT(*) FROM Bilhetes WHERE DataHora = ?"), { momento })
                .toInt(),
            c.passagens);
        // Settled for good: the next run finds nothing of it.
        ambiente->contexto->DescartarGravador();
        EXPECT_TRUE(gravador().LiberacoesAbertas().empty());
        EXPECT_EQ(bilhetesDeAna(1), c.passagens);
    }
}

// The station starts again under a lock; once it ends, Ana is released at
// the turnstile T1 and has not turned yet when the start's clean-up of the
// pending turns is tried again. Her pending turn is this run's and stays,
// whatever the last run left, so that her card opens no second turnstile
// before she turns; only the last run's row (Beto's) goes. The read that
// found none leaves nothing to do; a read the lock refused (even readers
// kept out) is a read again, which leaves this run's rows out.
TEST_P(Liberacoes, AStartUnderALockKeepsThePendingTurnOfThisRunMadeAfterTheLock)
{
    exec(QStringLiteral("UPDATE Configuracoes SET MonitorarGiroCatraca = ?"), { true });
    const auto giros = [&](qint32 pessoa, qint32 numero) {
        return valor(QStringLiteral(
                         "SELECT COUNT(*) FROM BilhetesTemp WHERE COD_PESSOA = ? AND NumZarvo = ?"),
            { pessoa, numero })
            .toInt();
    };
    // An office's writer's lock, or one that keeps even the readers out
    // (PostgreSQL's ACCESS EXCLUSIVE; no connection keeps the readers of a
    // SQLite database in WAL mode out).
    const auto travar = [&](platform::database::Conexao &outra, bool leitores) {
        ASSERT_TRUE(outra.abrir(m_banco->parametros()).ok());
        const QStringList comandos = postgres() ? QStringList { QStringLiteral("BEGIN"),
            QStringLiteral("LOCK TABLE BilhetesTemp IN %1 MODE")
                .arg(leitores ? QStringLiteral("ACCESS EXCLUSIVE") : QStringLiteral("EXCLUSIVE")) }
                                                : QStringList { QStringLiteral("BEGIN IMMEDIATE") };
        for (const QString &sql : comandos) {
            const platform::database::ErroBanco e = outra.executar(sql).erro;
            ASSERT_TRUE(e.ok()) << e.mensagem.toStdString();
        }
    };
    const auto destravar = [](platform::database::Conexao &outra) {
        ASSERT_TRUE(outra.executar(QStringLiteral("COMMIT")).ok());
        outra.fechar();
    };
    struct Caso
    {
        const char *nome;
        bool anterior; // the last run left Beto's pending turn at T1
        bool leituraRecusada; // the start's read of the pending turns was refused
    };
    quint8 n = 0;
    for (const Caso &c : { Caso { "the last run left none", false, false },
             Caso { "the read was refused", true, true } }) {
        SCOPED_TRACE(c.nome);
        if (c.leituraRecusada && !postgres())
            continue;
        const quint8 t1 = ++n, t2 = ++n;
        colecao.reset();
        carregarSincronizado({ { t1, catraca() }, { t2, catraca() } });
        encerrarExecucao();
        // Ana was last recorded at the turnstiles' own side: her card there
        // goes forward.
        exec(QStringLiteral("DELETE FROM Bilhetes"));
        exec(QStringLiteral("INSERT INTO Bilhetes (COD_PESSOA, COD_LOCAL, Tipo, NumZarvo, "
                            "DataHora) VALUES (?, ?, ?, ?, ?)"),
            { Ana, L1, 10, t1, ambiente->relogio->dataHora.addSecs(-3600) });
        if (c.anterior)
            exec(QStringLiteral("INSERT INTO BilhetesTemp (COD_PESSOA, NumZarvo, DataHora) VALUES "
                                "(?, ?, ?)"),
                { Beto, t1, ambiente->relogio->dataHora.addSecs(-60) });

        // The start.
        platform::database::Conexao escritorio;
        ASSERT_NO_FATAL_FAILURE(travar(escritorio, c.leituraRecusada));
        LimpezaEstacao &limpeza = ambiente->contexto->Gravador().Limpeza();
        const platform::database::ErroBanco inicio = limpeza.Limpar(QStringLiteral("BilhetesTemp"),
            QStringLiteral("NumZarvo"), { t1, t2 }, GravadorRegistros::EsperaBloqueioMs);
        EXPECT_EQ(inicio.ok(), !c.leituraRecusada) << inicio.mensagem.toStdString();
        EXPECT_EQ(limpeza.Pendente(), c.leituraRecusada);
        ASSERT_NO_FATAL_FAILURE(novaExecucao(t1));
        // The clean-up's try is due now and fails: the next is two seconds
        // of the engine's clock away.
        avancar(GravadorRegistros::IntervaloTentativasMs);
        (void)ambiente->contexto->Gravador().Escoar();
        ASSERT_NO_FATAL_FAILURE(destravar(escritorio));

        // Ana released at T1 right after the lock, the engine's clock
        // standing still.
        CZarvo &z1 = zarvo(t1);
        ASSERT_EQ(z1.EstadoAtual(), estEsperaCartao);
        ASSERT_TRUE(ambiente->motor.apresentarCartao(t1, 1, QStringLiteral("1001"), 1));
        for (int i = 0; i < 100 && giros(Ana, t1) == 0; ++i) {
            colecao->PassoDe(z1.EstadoAtual())(z1);
            ambiente->motor.processarAgenda();
        }
        ASSERT_EQ(giros(Ana, t1), 1) << gravadora.debug.join(QLatin1Char('\n')).toStdString();
        // The clean-up's next try.
        avancar(GravadorRegistros::IntervaloTentativasMs);
        (void)ambiente->contexto->Gravador().Escoar();
        EXPECT_FALSE(limpeza.Pendente());
        EXPECT_EQ(giros(Ana, t1), 1) << "this run's pending turn";
        EXPECT_EQ(giros(Beto, t1), 0) << "the last run's";
        ASSERT_NO_FATAL_FAILURE(ate(z1, estEsperaGiroCatraca));

        // Not turned yet: her card opens no second turnstile.
        CZarvo &z2 = zarvo(t2);
        ASSERT_NO_FATAL_FAILURE(ate(z2, estEsperaCartao));
        gravadora.eventos.clear();
        ASSERT_TRUE(ambiente->motor.apresentarCartao(t2, 1, QStringLiteral("1001"), 1));
        for (int i = 0; i < 200 && gravadora.negados(t2).empty()
             && gravadora.contar(EventosZarvo::AcessoLiberado, t2) == 0;
             ++i)
            passo(z2);
        ASSERT_NO_FATAL_FAILURE(ate(z2, estEsperaCartao));
        EXPECT_EQ(gravadora.contar(EventosZarvo::AcessoLiberado, t2), 0);
        EXPECT_EQ(gravadora.negados(t2).size(), 1u)
            << gravadora.debug.join(QLatin1Char('\n')).toStdString();
        ASSERT_TRUE(ambiente->motor.girar(t1, false, 66));
        ASSERT_NO_FATAL_FAILURE(ate(z1, estEsperaCartao));
    }
}

// The road of a release to its row ends at each of its points in turn, as
// databases prove their commits: the run killed there (the station's files
// as they were, the database as it had committed), the connection to the
// database ended there (on PostgreSQL by the server), or every write of the
// station's files refused from there for a while (a file-size limit, which
// on SQLite refuses the database's writes too). Wherever it ends, after the
// next start each release has one row, found by the release's identity: at a
// door with a sensor that opens for it, at a door that stands open (its card
// read in the second the card before opened it), at a door without a
// sensor, at a turnstile. The world goes on while no monitor runs: the door
// closes, the turnstile turns, and the terminal's link may drop too, so that
// the next start finds the terminal gone and hears of the closing or the turn
// only once the link is back. The points, in order:
//   LiberacaoRegistrada  the release journaled, before it goes out
//   LiberacaoEnviada     sent, the terminal's answer noted
//   MomentoNotado        the row's moment noted, the row not yet begun
//   AntesDaConfirmacao   the row and its release's identity written, not committed
//   BilheteGravado       the row committed, or kept at the station
//   ExportacaoNotada     the export line's note journaled, the line not yet written
//   Exportada            the export line written, the release not yet settled
//   Concluida            the release settled
// Over the event library the opening noted as it arrives (AberturaNotada)
// comes between the release and the row's moment: see
// AReleaseToADoorStandingOpenKilledBeforeItsRowIsStoredOnce.
TEST_P(Liberacoes, EachReleaseHasOneRowWhereverItsRoadToTheRowEnds)
{
    using Ponto = GravadorRegistros::PontoPassagem;
    const std::pair<Ponto, const char *> pontos[] = {
        { Ponto::LiberacaoRegistrada, "the release journaled" },
        { Ponto::LiberacaoEnviada, "the release sent" },
        { Ponto::MomentoNotado, "the row's moment noted" },
        { Ponto::AntesDaConfirmacao, "the row written, not committed" },
        { Ponto::BilheteGravado, "the row committed or kept" },
        { Ponto::ExportacaoNotada, "the export line's note journaled" },
        { Ponto::Exportada, "the export line written" },
        { Ponto::Concluida, "the release settled" },
    };
    enum class Fim { Morta, Encerrada, Recusada };
    // Each end with the terminal's link kept, and with it down from the end
    // until the next start has found the terminal silent (it comes back as
    // that start goes on serving it).
    struct Termino
    {
        Fim fim;
        bool ligacaoCai;
        const char *nome;
    };
    const Termino fins[] = {
        { Fim::Morta, false, "killed" },
        { Fim::Morta, true, "killed, the link down into the next start," },
        { Fim::Encerrada, false, "the connection ended" },
        { Fim::Encerrada, true, "the connection ended, the link down into the next start," },
        { Fim::Recusada, false, "the writes refused" },
        { Fim::Recusada, true, "the writes refused, the link down into the next start," },
    };
    // The start's unanswered tries each wait on the simulator's clock: a
    // drop of seconds would end within its first ones.
    constexpr int kQuedaMs = 60000;
    enum class Onde { ComSensor, PortaAberta, SemSensor, Catraca };
    const std::pair<Onde, const char *> lugares[] = {
        { Onde::Catraca, "a turnstile" },
        { Onde::ComSensor, "a door with a sensor" },
        { Onde::PortaAberta, "a door that stands open" },
        { Onde::SemSensor, "a door without a sensor" },
    };
    LimiteDeArquivo limite;
    quint8 n = 0;
    for (const auto &[onde, nomeLugar] : lugares) {
        SCOPED_TRACE(nomeLugar);
        ++n;
        colecao.reset();
        carregarSincronizado({ { n,
            configuracao(onde == Onde::SemSensor ? Lugar::SemSensor
                    : onde == Onde::Catraca      ? Lugar::Catraca
                                                 : Lugar::ComSensor) } });
        for (const auto &[ponto, nomePonto] : pontos) {
            for (const auto &[fim, ligacaoCai, nomeFim] : fins) {
                SCOPED_TRACE(std::string(nomeFim) + " at: " + nomePonto);
                // Each round's rows alone: Ana's last row tells where she is,
                // and a turnstile lets her in once.
                exec(QStringLiteral("DELETE FROM Bilhetes WHERE COD_PESSOA = ?"), { Ana });
                int esperadas = 0;
                // The export lines of the round's releases: one each, the row
                // put in by hand below has none.
                const int linhasAntes = exportadas(n);
                int semLinha = 0;
                if (onde == Onde::Catraca) {
                    // Last recorded on the turnstile's own side: her card
                    // there goes forward.
                    exec(QStringLiteral("INSERT INTO Bilhetes (COD_PESSOA, COD_LOCAL, Tipo, "
                                        "NumZarvo, DataHora) VALUES (?, ?, ?, ?, ?)"),
                        { Ana, L1, 10, n, ambiente->relogio->dataHora.addSecs(-3600) });
                    ++esperadas;
                    ++semLinha;
                }
                sincronizar(n);
                CZarvo &z = zarvo(n);
                ASSERT_EQ(z.EstadoAtual(), estEsperaCartao);
                bool aberta = false, fechada = false, girou = false;
                if (onde == Onde::PortaAberta) {
                    // The card before opens the door, which stays open; the
                    // next card is read in the second the opening was.
                    ASSERT_TRUE(ambiente->motor.apresentarCartao(n, 1, QStringLiteral("1001"), 1));
                    ate(z, estEsperaAbrirPorta);
                    avancar(1000 - ambiente->relogio->dataHora.time().msec());
                    ASSERT_TRUE(ambiente->motor.porta(n, 1, true));
                    aberta = true;
                    for (int i = 0; i < 20 && z.EstadoAtual() != estEsperaFecharPorta; ++i) {
                        colecao->PassoDe(z.EstadoAtual())(z);
                        ambiente->motor.processarAgenda();
                    }
                    ASSERT_EQ(z.EstadoAtual(), estEsperaFecharPorta);
                    ++esperadas;
                }
                bool terminou = false;
                std::optional<Retrato> retrato;
                platform::database::Conexao servidor;
                qint64 sessao = 0;
                if (fim == Fim::Encerrada && postgres()) {
                    ASSERT_TRUE(servidor.abrir(m_banco->parametros()).ok());
                    sessao = valor(QStringLiteral("SELECT pg_backend_pid()")).toLongLong();
                }
                gravador().DefinirPontoDeTeste([&, ponto = ponto, fim = fim](Ponto p) {
                    if (terminou || p != ponto)
                        return;
                    terminou = true;
                    if (fim == Fim::Morta) {
                        // The files as the kill leaves them; nothing more
                        // reaches the database.
                        retrato = retratar();
                        conexao().fechar();
                    } else if (fim == Fim::Encerrada && postgres()) {
                        auto r = servidor.consultar(
                            QStringLiteral(
                                "SELECT pg_terminate_backend(CAST(? AS INTEGER), 10000)"),
                            { sessao });
                        EXPECT_TRUE(r.ok() && !r.vazio() && r.valor(0).toBool());
                    } else if (fim == Fim::Encerrada) {
                        conexao().fechar();
                    } else {
                        limite.recusar(true);
                    }
                });
                std::optional<platform::database::ErroBanco> erroDoPasso;
                int passosRecusados = 0;
                // The release of this round's card is journaled (at a door
                // standing open the row of the card before is in already).
                bool liberada = false;
                // The person walks through as the terminal lets her, whether
                // or not a run is there to see it.
                const auto pessoaPassa = [&](bool semExecucao) {
                    const qint32 estado = z.EstadoAtual();
                    if (onde == Onde::ComSensor && !aberta
                        && (semExecucao || estado == estEsperaAbrirPorta)) {
                        ASSERT_TRUE(ambiente->motor.porta(n, 1, true));
                        aberta = true;
                    } else if (onde == Onde::Catraca && !girou
                        && (semExecucao || estado == estEsperaGiroCatraca)) {
                        ASSERT_TRUE(ambiente->motor.girar(n, true, 66));
                        girou = true;
                    } else if (aberta && !fechada
                        && (semExecucao || (liberada && estado == estEsperaFecharPorta))) {
                        ASSERT_TRUE(ambiente->motor.porta(n, 1, false));
                        fechada = true;
                    }
                };
                ASSERT_TRUE(ambiente->motor.apresentarCartao(n, 1, QStringLiteral("1001"), 1));
                ++esperadas;
                for (int i = 0; i < 400 && !erroDoPasso && !(terminou && fim == Fim::Morta); ++i) {
                    if (fim == Fim::Recusada && terminou && ++passosRecusados == 8)
                        limite.recusar(false);
                    liberada = liberada || !gravador().LiberacoesAbertas().empty() || terminou;
                    if (liberada && z.EstadoAtual() == estEsperaCartao
                        && (fim != Fim::Recusada || !terminou || passosRecusados >= 8))
                        break;
                    ASSERT_NO_FATAL_FAILURE(pessoaPassa(false));
                    try {
                        colecao->PassoDe(z.EstadoAtual())(z);
                    } catch (const ErroBancoPasso &e) {
                        erroDoPasso = e.erro();
                    }
                    // At a door standing open the card is decided in the
                    // second of the opening.
                    if (onde == Onde::PortaAberta && !liberada && i < 40)
                        ambiente->motor.processarAgenda();
                    else
                        avancar(250);
                }
                gravador().DefinirPontoDeTeste({});
                ASSERT_TRUE(terminou) << gravadora.debug.join(QLatin1Char('\n')).toStdString();
                if (fim == Fim::Recusada) {
                    limite.recusar(false);
                    // Room again: what waited in memory reaches the files and
                    // the database before the run ends.
                    for (int i = 0;
                         i < 200 && (gravador().DiscoCheio() || gravador().Pendentes() > 0); ++i)
                        visitar(1000);
                    EXPECT_EQ(gravador().Pendentes(), 0);
                }
                encerrarExecucao();
                if (retrato) {
                    ASSERT_NO_FATAL_FAILURE(restaurar(*retrato));
                }
                if (ligacaoCai)
                    ambiente->motor.cair(n, kQuedaMs);
                ASSERT_NO_FATAL_FAILURE(pessoaPassa(true));
                ASSERT_NO_FATAL_FAILURE(pessoaPassa(true));
                ASSERT_NO_FATAL_FAILURE(reabrirConexao());
                const int silencios = gravadora.contar(EventosZarvo::ZarvoNaoRespondeu, n);
                ASSERT_NO_FATAL_FAILURE(novaExecucao(n));
                EXPECT_EQ(
                    gravadora.contar(EventosZarvo::ZarvoNaoRespondeu, n) > silencios, ligacaoCai)
                    << "the start found the terminal's link as the round left it";
                visitar(GravadorRegistros::MargemVencimentoMs + 6000);
                EXPECT_EQ(gravador().Pendentes(), 0);
                EXPECT_TRUE(gravador().LiberacoesAbertas().empty());
                ASSERT_EQ(bilhetesDeAna(n), esperadas)
                    << gravadora.debug.join(QLatin1Char('\n')).toStdString();
                EXPECT_EQ(exportadas(n) - linhasAntes, esperadas - semLinha)
                    << "one export line per release\n"
                    << gravadora.debug.join(QLatin1Char('\n')).toStdString();
                EXPECT_EQ(portasArrombadas(), 0)
                    << gravadora.debug.join(QLatin1Char('\n')).toStdString();
                gravadora.eventos.clear();
                gravadora.debug.clear();
            }
        }
    }
}

// The station ends on a lost connection while a released door stands open
// and its opening is not read yet: the end gives each door wait more than
// one look, and a look whose export the lost database fails leaves the
// terminal waiting for the door, so the next look reads the same open door
// again. Its release has one row all the same: the second look finds the
// kept row of its release by the release's identity.
TEST_P(Liberacoes, ADoorOpeningLookedAtTwiceAsTheConnectionEndsHasOneRow)
{
    carregarSincronizado({ { 1, portaComSensor() }, { 2, portaComSensor() } });
    CZarvo &z2 = zarvo(2);
    sincronizar(2);
    ASSERT_TRUE(ambiente->motor.apresentarCartao(2, 1, QStringLiteral("1001"), 1));
    ate(z2, estEsperaAbrirPorta);
    // Terminal 2 reads its opening only in the end's looks; terminal 1
    // finds the connection gone at its next visit. The look whose step the
    // lost database ends hears the door reported open again (the terminal
    // reports what it still sees) at the next.
    bool perdida = false, repetida = false;
    const COLZarvo::Passo esperaAbrir = colecao->PassoDe(estEsperaAbrirPorta);
    colecao->DefinirPasso(estEsperaAbrirPorta, [&, esperaAbrir](CZarvo &t) {
        if (!perdida && t.Configuracao().Numero == 2)
            return;
        try {
            esperaAbrir(t);
        } catch (const ErroBancoPasso &) {
            if (t.Configuracao().Numero == 2 && !std::exchange(repetida, true)) {
                EXPECT_TRUE(ambiente->motor.porta(2, 1, true));
            }
            throw;
        }
    });
    const COLZarvo::Passo esperaCartao = colecao->PassoDe(estEsperaCartao);
    colecao->DefinirPasso(estEsperaCartao, [&, esperaCartao](CZarvo &t) {
        if (perdida || t.Configuracao().Numero != 1) {
            esperaCartao(t);
            return;
        }
        perdida = true;
        conexao().fechar();
        throw ErroBancoPasso(
            platform::database::ErroBanco::outro(QStringLiteral("the server closed the connection"),
                platform::database::TipoErro::ConexaoPerdida));
    });
    ASSERT_TRUE(ambiente->motor.porta(2, 1, true));
    for (int i = 0; i < 40 && colecao->Estado() != EstadoPolling::Parado; ++i) {
        colecao->Visitar();
        avancar(250);
    }
    ASSERT_EQ(colecao->Estado(), EstadoPolling::Parado)
        << gravadora.debug.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(repetida) << "the end looked at the door once only";
    encerrarExecucao();
    ASSERT_TRUE(ambiente->motor.porta(2, 1, false));
    ASSERT_NO_FATAL_FAILURE(reabrirConexao());
    ASSERT_NO_FATAL_FAILURE(novaExecucao(2));
    visitar(GravadorRegistros::MargemVencimentoMs + 6000);
    EXPECT_EQ(gravador().Pendentes(), 0);
    EXPECT_EQ(bilhetesDeAna(2), 1) << gravadora.debug.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(gravador().LiberacoesAbertas().empty());
    EXPECT_EQ(portasArrombadas(), 0);
}

PORTARIS_AMBOS_MOTORES(Liberacoes);

// A door without a sensor over the event library: the simulator program on a
// real socket, its door opening after its relay, the engine on its timer.
// Nothing reports that such a door opened; the terminal's answer to the
// release is all there is to go by.
class LiberacoesEventos : public SiteModo2
{
protected:
    // Terminal 1, door 1 without a sensor on relay 1, polled until it waits
    // for a card; the door opens half a second after its relay and closes
    // half a second later.
    // With comSensor, the door has its sensor on input 1 and nobody walks
    // through: the test moves it.
    void iniciar(bool comSensor = false, const QVariantMap &mais = {})
    {
        sim = std::make_unique<SimProcesso>();
        ASSERT_TRUE(prepararSimuladorModo2(*ambiente->contexto, conexao(), *sim,
            terminalTcp(comSensor ? QStringLiteral("wire 1 1 1 1;walk 1 1 never")
                                  : QStringLiteral("wire 1 1 1 0;walk 1 1 open 500 close 500"))));
        QVariantMap configuracao { { QStringLiteral("Sensor1"), comSensor ? 1 : 0 },
            { QStringLiteral("TempoPorta1"), 3 }, { QStringLiteral("TempoPorta1Aberta"), 30 },
            { QStringLiteral("EnderecoIP"), QStringLiteral("127.0.0.1") } };
        configuracao.insert(mais);
        inserirZarvo(1, porta(configuracao));
        identificacao();
        novaExecucao();
    }
    // Terminal 1 a turnstile whose every release is followed by a turn,
    // 300 ms later (with the settings given).
    void iniciarCatraca(const QVariantMap &mais = {})
    {
        sim = std::make_unique<SimProcesso>();
        ASSERT_TRUE(prepararSimuladorModo2(*ambiente->contexto, conexao(), *sim,
            terminalTcp(QStringLiteral("turnstile 1 auto 66 300"))
                + QStringLiteral("equipment=1\n")));
        QVariantMap configuracao { { QStringLiteral("Catraca"), true },
            { QStringLiteral("EnderecoIP"), QStringLiteral("127.0.0.1") } };
        configuracao.insert(mais);
        inserirZarvo(1, porta(configuracao));
        identificacao();
        novaExecucao();
    }
    void novaExecucao()
    {
        colecao = std::make_unique<COLZarvo>(*ambiente->contexto, gravadora);
        ASSERT_TRUE(colecao->Create());
        colecao->IniciaPolling();
        ASSERT_TRUE(chegou(zarvo(1), estEsperaCartao));
    }
    // Events stored, a turnstile whose turns wait for the simulator's
    // word, and a run that ends as Ana's release there went out: her turn is
    // left to the next run. Minutes for it, so that the next run is
    // configured within her release's window.
    void liberarAnaNaCatracaEEncerrar()
    {
        exec(QStringLiteral("UPDATE Configuracoes SET GravaEventos = ?"), { 0x3FFFFE });
        ASSERT_TRUE(modGlobal::CarregarTiposEventos(*ambiente->contexto).ok);
        ASSERT_NO_FATAL_FAILURE(
            iniciarCatraca({ { QStringLiteral("TempoAcionamentoCatraca"), 240 } }));
        ASSERT_EQ(sim->controle(QStringLiteral("turnstile 1 off")), QStringLiteral("OK"));
        ASSERT_EQ(sim->controle(QStringLiteral("card 1 1 1001 1")), QStringLiteral("OK"));
        ASSERT_TRUE(chegou(zarvo(1), estEsperaGiroCatraca)) << rastro().toStdString();
        colecao->EncerraPolling();
        colecao.reset();
        ambiente->contexto->DescartarGravador();
    }
    GravadorRegistros &gravador() { return ambiente->contexto->Gravador(); }
    int bilhetesDeAna()
    {
        return valor(QStringLiteral("SELECT COUNT(*) FROM Bilhetes WHERE COD_PESSOA = ? AND "
                                    "NumZarvo = 1"),
            { Ana })
            .toInt();
    }
    // Ana's card at the door with a sensor, then again while the door she
    // opened stands open (her row at once); then the door's step is held as
    // a busy monitor holds it, so the door's reports are heard, not read,
    // until soltarPorta().
    void anaDuasVezesComAPortaRetida(CZarvo &z)
    {
        ASSERT_EQ(sim->controle(QStringLiteral("card 1 1 1001 1")), QStringLiteral("OK"));
        ASSERT_TRUE(chegou(z, estEsperaAbrirPorta)) << rastro().toStdString();
        ASSERT_EQ(sim->controle(QStringLiteral("door 1 1 open")), QStringLiteral("OK"));
        ASSERT_TRUE(chegou(z, estEsperaFecharPorta)) << rastro().toStdString();
        ASSERT_TRUE(esperar([&] { return bilhetesDeAna() == 1; }, 30000)) << rastro().toStdString();
        ASSERT_EQ(sim->controle(QStringLiteral("card 1 1 1001 1")), QStringLiteral("OK"));
        ASSERT_TRUE(esperar([&] { return bilhetesDeAna() == 2; }, 30000)) << rastro().toStdString();
        ASSERT_TRUE(chegou(z, estEsperaFecharPorta)) << rastro().toStdString();
        m_portaRetida = true;
        const COLZarvo::Passo fechar = colecao->PassoDe(estEsperaFecharPorta);
        colecao->DefinirPasso(estEsperaFecharPorta, [this, fechar](CZarvo &t) {
            if (!m_portaRetida)
                fechar(t);
        });
    }
    void soltarPorta() { m_portaRetida = false; }
    // The terminal carries the first release the monitor sends out, and
    // its acknowledgement is lost; m_liberou once that release went.
    void perderAPrimeiraResposta()
    {
        const COLZarvo::Passo liberar = colecao->PassoDe(estLiberaAcesso);
        colecao->DefinirPasso(estLiberaAcesso, [this, liberar](CZarvo &t) {
            if (!m_liberou) {
                EXPECT_EQ(sim->controle(QStringLiteral("ackloss 1 1")), QStringLiteral("OK"));
            }
            m_liberou = true;
            liberar(t);
        });
    }

    bool m_liberou = false;

private:
    bool m_portaRetida = false;
};

// Ana's card at the door, and a fault of the line at the release. The
// terminal's library tells what became of the release's command: only a
// release the terminal acknowledged is on record (an access record follows
// an acknowledged release), whatever else became of the access after that;
// one it never answered, or whose link dropped before any answer, or that it
// refused, is none. A release refused and sent again is one passage.
TEST_P(LiberacoesEventos, ADoorWithoutASensorHasAPassageOnlyForAReleaseTheTerminalAcknowledged)
{
    struct Caso
    {
        const char *nome;
        QString antes; // the simulator's fault just before the release goes out
        // Undone once the library has answered the release (or given it up).
        QString desfazer;
        QString depois; // the fault once the release is acknowledged
        int passagens; // stored
        int abertas; // the door opened at the terminal
    };
    const Caso casos[] = {
        { "acknowledged", {}, {}, {}, 1, 1 },
        { "acknowledged, the link lost during the granted message", {}, {},
            QStringLiteral("drop 1 3000"), 1, 1 },
        { "the link lost as the release arrives", QStringLiteral("drop 1 rate 1 3000"),
            QStringLiteral("drop 1 off"), {}, 0, 0 },
        { "the terminal silent, the link up", QStringLiteral("silent 1 on"),
            QStringLiteral("silent 1 off"), {}, 0, 0 },
        { "carried out, its acknowledgement lost", QStringLiteral("ackloss 1 1"), {}, {}, 0, 1 },
        { "refused once, then sent again", QStringLiteral("nack 1 1 1"), {}, {}, 1, 1 },
    };
    ASSERT_NO_FATAL_FAILURE(iniciar());
    CZarvo &z = zarvo(1);
    const COLZarvo::Passo liberar = colecao->PassoDe(estLiberaAcesso);
    // The fault is armed from the step itself, right before its release goes
    // out, and once.
    QString falha;
    bool liberou = false;
    colecao->DefinirPasso(estLiberaAcesso, [&, liberar](CZarvo &t) {
        if (!falha.isEmpty()) {
            EXPECT_EQ(sim->controle(std::exchange(falha, QString())), QStringLiteral("OK"));
        }
        liberar(t);
        liberou = true;
    });
    // The engine no longer waits for the library's word on the release.
    const auto respondida = [&] {
        return liberou
            && !(z.EstadoAtual() == estEsperandoEventoZarvoTCPLib
                && z.ProximoEstadoTCPOK() == estBipCurtoAcessoLiberadoValidaAcesso);
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        gravadora.debug.clear();
        // Each case's records alone: the terminal, its clock set to the
        // minute at each configuration, may stamp two cases' cards alike.
        exec(QStringLiteral("DELETE FROM Bilhetes"));
        const int abertasAntes = passagensNoTerminal();
        falha = c.antes;
        liberou = false;
        ASSERT_EQ(sim->controle(QStringLiteral("card 1 1 1001 1")), QStringLiteral("OK"));
        if (!c.desfazer.isEmpty()) {
            ASSERT_TRUE(esperar(respondida, 30000))
                << gravadora.debug.join(QLatin1Char('\n')).toStdString();
            ASSERT_EQ(sim->controle(c.desfazer), QStringLiteral("OK"));
        }
        if (!c.depois.isEmpty()) {
            ASSERT_TRUE(chegou(z, estEsperaParaMsgLiberadoValidaAcesso));
            ASSERT_EQ(sim->controle(c.depois), QStringLiteral("OK"));
        }
        // Back to waiting for cards, the release settled.
        ASSERT_TRUE(esperar(
            [&] {
                return liberou && z.EstadoAtual() == estEsperaCartao
                    && gravador().LiberacoesAbertas().empty() && bilhetesDeAna() >= c.passagens;
            },
            60000))
            << z.EstadoAtual() << gravadora.debug.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(bilhetesDeAna(), c.passagens)
            << gravadora.debug.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(passagensNoTerminal() - abertasAntes, c.abertas);
        EXPECT_TRUE(falha.isEmpty());
    }
}

// Ana's card allowed ("ACESSO_LIB" in the trace, the operator's list says
// released), and the terminal answers nothing more until its release would
// go out: its link drops, or its granted message goes unanswered. The
// terminal goes back to its configuration and that release never goes out.
// It is said at once, by its identity, in the trace and in the operator's
// alert list, and it has no row and nothing open in the journal. The
// terminal may hand the card over again once back: a later release of it is
// a release of its own, with its passage.
TEST_P(LiberacoesEventos, AReleaseThatDidNotGoOutIsSaidAndHasNoPassage)
{
    struct Caso
    {
        const char *nome;
        QStringList depoisDaDecisao; // right after the decision's step
        QStringList aoDizer; // once the monitor said the release did not go out
    };
    const Caso casos[] = {
        { "the link drops during the granted message",
            { QStringLiteral("silent 1 on"), QStringLiteral("disconnect 1 1000"),
                QStringLiteral("silent 1 off") },
            {} },
        { "the granted message goes unanswered", { QStringLiteral("silent 1 on") },
            { QStringLiteral("silent 1 off") } },
    };
    ASSERT_NO_FATAL_FAILURE(iniciar());
    CZarvo &z = zarvo(1);
    // The fault is armed from the decision's step, once: the terminal goes
    // silent before the granted message goes out.
    QStringList depois;
    const COLZarvo::Passo decidir = colecao->PassoDe(estValidaAcesso);
    colecao->DefinirPasso(estValidaAcesso, [&, decidir](CZarvo &t) {
        const QStringList comandos = std::exchange(depois, QStringList());
        if (!comandos.isEmpty()) {
            EXPECT_EQ(sim->controle(comandos.first()), QStringLiteral("OK"));
        }
        decidir(t);
        for (const QString &c : comandos.mid(1)) {
            EXPECT_EQ(sim->controle(c), QStringLiteral("OK"));
        }
    });
    const QRegularExpression identidade(
        QString::fromLatin1(LinhasRastro::PadraoIdentidadeDaLiberacao));
    const QString naoSaiu = modInternacional::CarregarTexto(2856);
    // The identities of the trace's lines that contain the text.
    const auto identidades = [&](const QString &texto) {
        QStringList encontradas;
        for (const QString &l : std::as_const(gravadora.debug))
            if (const QRegularExpressionMatch m = identidade.match(l);
                m.hasMatch() && l.contains(texto))
                encontradas << m.captured(1);
        return encontradas;
    };
    const auto alertas = [&] {
        int n = 0;
        for (const ConsoleGravada::LinhaEvento &l : gravadora.linhas)
            n += l.tipo == IConsoleZarvos::AlertaDoMotor && l.zarvo == 1
                && l.texto.contains(naoSaiu);
        return n;
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        gravadora.debug.clear();
        gravadora.linhas.clear();
        exec(QStringLiteral("DELETE FROM Bilhetes"));
        const int abertasAntes = passagensNoTerminal();
        depois = c.depoisDaDecisao;
        ASSERT_EQ(sim->controle(QStringLiteral("card 1 1 1001 1")), QStringLiteral("OK"));
        ASSERT_TRUE(esperar([&] { return !identidades(naoSaiu).isEmpty(); }, 30000))
            << gravadora.debug.join(QLatin1Char('\n')).toStdString();
        for (const QString &comando : c.aoDizer) {
            EXPECT_EQ(sim->controle(comando), QStringLiteral("OK"));
        }
        const QString perdida = identidades(naoSaiu).first();
        EXPECT_EQ(
            identidades(QString::fromLatin1(LinhasRastro::MarcaAcessoLiberado)).first(), perdida)
            << "the release said not gone out is the one decided";
        EXPECT_EQ(alertas(), 1) << "the operator is told";
        // Back at rest: whatever the terminal handed over again is decided.
        ASSERT_TRUE(esperar(
            [&] {
                return depois.isEmpty() && z.EstadoAtual() == estEsperaCartao
                    && gravador().LiberacoesAbertas().empty()
                    && COLZarvo::LeiturasNaoDecididas(z) == 0
                    && sim->controle(QStringLiteral("state 1")).contains(u"events=0");
            },
            60000))
            << z.EstadoAtual() << gravadora.debug.join(QLatin1Char('\n')).toStdString();
        const QStringList liberadas
            = identidades(QString::fromLatin1(LinhasRastro::MarcaAcessoLiberado));
        EXPECT_EQ(identidades(naoSaiu), QStringList { perdida });
        EXPECT_EQ(bilhetesDeAna(), liberadas.size() - 1)
            << gravadora.debug.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(passagensNoTerminal() - abertasAntes, liberadas.size() - 1);
        EXPECT_EQ(
            valor(QStringLiteral("SELECT COUNT(*) FROM LiberacoesGravadas WHERE Liberacao = ?"),
                { perdida })
                .toInt(),
            0);
    }
}

// A card read while its door stands open (opened by the card before) is
// released with its passage recorded at once, at the card's moment; during
// its granted message the terminal reports its door opening again, noted on
// the release's journal line a second or more after that moment. The run
// then ends around the row: the database goes as the row is written (the
// connection closed under it; the server ends the station's session), so
// the row waits in the station's journal and its export line is not
// written, and the station ends; or the run is killed right after the row.
// Whichever, the next start finds that row for the release by the moment
// noted before it was written, and stores the release's passage no second
// time at its noted opening: one row per release, each exported once. The
// trace says kept, never stored, for a row that waits in the journal.
TEST_P(LiberacoesEventos, AReleaseToADoorOpenAlreadyGivesOneRowWhateverEndsTheRun)
{
    enum class Fim { Fechada, Encerrada, MortaDepoisDoBilhete };
    struct Caso
    {
        const char *nome;
        Fim fim;
    };
    std::vector<Caso> casos = { { "the connection closed as the row is written", Fim::Fechada },
        { "killed right after the row", Fim::MortaDepoisDoBilhete } };
    if (postgres())
        casos.push_back({ "the server ends the session as the row is written", Fim::Encerrada });
    QTemporaryDir pastaExportacao;
    ASSERT_TRUE(pastaExportacao.isValid());
    const QString arquivoExportacao = pastaExportacao.filePath(QStringLiteral("ponto.txt"));
    exec(QStringLiteral("INSERT INTO Arquivos (Descricao, Caminho, TipoExportacao, Automatico) "
                        "VALUES (?, ?, ?, ?)"),
        { QStringLiteral("Ponto"), arquivoExportacao, 2, 1 });
    exec(QStringLiteral("INSERT INTO ArquivosZarvos (COD_ARQUIVO, NumZarvo) SELECT COD_ARQUIVO, 1 "
                        "FROM Arquivos"));
    const auto exportadas = [&] {
        QFile f(arquivoExportacao);
        return f.open(QIODevice::ReadOnly) ? int(f.readAll().count("\r\n")) : 0;
    };
    ASSERT_NO_FATAL_FAILURE(iniciar(true));
    for (const Caso &c : casos) {
        // Each run's own step.
        const COLZarvo::Passo definir = colecao->PassoDe(estDefineEstadosValidaAcesso);
        SCOPED_TRACE(c.nome);
        exec(QStringLiteral("DELETE FROM Bilhetes"));
        QFile::remove(arquivoExportacao);
        gravadora.debug.clear();
        CZarvo *z = &zarvo(1);
        // The first card opens the door, which stays open.
        ASSERT_EQ(sim->controle(QStringLiteral("card 1 1 1001 1")), QStringLiteral("OK"));
        ASSERT_TRUE(chegou(*z, estEsperaAbrirPorta));
        ASSERT_EQ(sim->controle(QStringLiteral("door 1 1 open")), QStringLiteral("OK"));
        ASSERT_TRUE(chegou(*z, estEsperaFecharPorta));
        ASSERT_TRUE(esperar([&] { return bilhetesDeAna() == 1 && exportadas() == 1; }, 30000));
        // The second card, read while the door is open, in a later second
        // than the opening (whose row has that second: a row of Ana's at
        // the terminal in the same second would be taken for this one).
        const QDateTime aberta = QDateTime::currentDateTime();
        ASSERT_TRUE(
            esperar([&] { return aberta.msecsTo(QDateTime::currentDateTime()) > 1200; }, 5000));
        // During its granted message the door closes and opens again, a
        // second and more after the card: the opening is noted on the
        // release as it arrives.
        const QDateTime cartao = QDateTime::currentDateTime();
        ASSERT_EQ(sim->controle(QStringLiteral("card 1 1 1001 1")), QStringLiteral("OK"));
        ASSERT_TRUE(chegou(*z, estEsperaParaMsgLiberadoValidaAcesso));
        ASSERT_TRUE(
            esperar([&] { return cartao.msecsTo(QDateTime::currentDateTime()) > 1200; }, 5000));
        ASSERT_EQ(sim->controle(QStringLiteral("door 1 1 close")), QStringLiteral("OK"));
        ASSERT_EQ(sim->controle(QStringLiteral("door 1 1 open")), QStringLiteral("OK"));
        // The database goes as the row is written; or the files are taken
        // as a kill right after the row would leave them.
        QByteArray liberacoesNoFim, registrosNoFim;
        bool retratado = false;
        const auto ler = [](const QString &nome) {
            QFile f(nome);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        if (c.fim == Fim::MortaDepoisDoBilhete)
            gravadora.aoEvento = [&](EventosZarvo evento, CZarvo &) {
                if (evento != EventosZarvo::GravaBilhete || retratado)
                    return;
                retratado = true;
                liberacoesNoFim = ler(gravador().ArquivoLiberacoes());
                registrosNoFim = ler(gravador().ArquivoDiario());
            };
        platform::database::Conexao servidor;
        bool definido = false;
        colecao->DefinirPasso(estDefineEstadosValidaAcesso, [&, definir](CZarvo &t) {
            if (!definido && c.fim == Fim::Fechada) {
                conexao().fechar();
            } else if (!definido && c.fim == Fim::Encerrada) {
                ASSERT_TRUE(servidor.abrir(m_banco->parametros()).ok());
                const qint64 sessao = valor(QStringLiteral("SELECT pg_backend_pid()")).toLongLong();
                auto r = servidor.consultar(
                    QStringLiteral("SELECT pg_terminate_backend(CAST(? AS INTEGER), 10000)"),
                    { sessao });
                ASSERT_TRUE(r.ok() && !r.vazio() && r.valor(0).toBool());
            }
            definido = true;
            definir(t);
        });
        if (c.fim == Fim::MortaDepoisDoBilhete) {
            ASSERT_TRUE(esperar([&] { return retratado; }, 30000))
                << gravadora.debug.join(QLatin1Char('\n')).toStdString();
        } else {
            // The lost database ends the station.
            ASSERT_TRUE(esperar([&] { return colecao->Estado() == EstadoPolling::Parado; }, 30000))
                << gravadora.debug.join(QLatin1Char('\n')).toStdString();
        }
        colecao->DefinirPasso(estDefineEstadosValidaAcesso, definir);
        gravadora.aoEvento = nullptr;
        const QString rastro = gravadora.debug.join(QLatin1Char('\n'));
        // The door was taken for open: its passage at the release.
        ASSERT_EQ(gravadora.debug.filter(QStringLiteral("open already")).size(), 1)
            << rastro.toStdString();
        if (c.fim != Fim::MortaDepoisDoBilhete) {
            // Kept, and said so: never "stored" for a row that waits.
            EXPECT_EQ(gravadora.debug.filter(QStringLiteral("open already")).front(),
                QStringLiteral("(ValidaAcesso) (Zarvo: 1) door 1 open already: the passage of "
                               "[Ana] is kept at this station at its release"));
            EXPECT_TRUE(gravadora.debug.filter(QStringLiteral("is stored")).isEmpty())
                << rastro.toStdString();
            EXPECT_EQ(gravadora.debug
                          .filter(QStringLiteral(
                              "ERRO: the passage is kept at this station, its export line is not"))
                          .size(),
                1)
                << rastro.toStdString();
        }
        // The run ends where it is.
        colecao->EncerraPolling();
        colecao.reset();
        ambiente->contexto->DescartarGravador();
        if (c.fim == Fim::MortaDepoisDoBilhete) {
            EXPECT_EQ(bilhetesDeAna(), 2);
            for (const auto &[nome, conteudo] :
                { std::pair { gravador().ArquivoLiberacoes(), liberacoesNoFim },
                    std::pair { gravador().ArquivoDiario(), registrosNoFim } }) {
                QFile f(nome);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
                ASSERT_EQ(f.write(conteudo), conteudo.size());
            }
            ambiente->contexto->DescartarGravador();
            QFile::remove(arquivoExportacao);
            QFile f(arquivoExportacao);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            // The first card's line: the second's export came after the kill.
            ASSERT_EQ(f.write(QByteArray(39, 'x') + "\r\n"), 41);
        } else {
            conexao().fechar();
            ASSERT_TRUE(conexao().abrir(m_banco->parametros()).ok());
            EXPECT_EQ(bilhetesDeAna(), 1) << "the second row waits in the station's journal";
        }
        ASSERT_EQ(sim->controle(QStringLiteral("door 1 1 close")), QStringLiteral("OK"));
        ASSERT_NO_FATAL_FAILURE(novaExecucao());
        z = &zarvo(1);
        EXPECT_TRUE(esperar(
            [&] {
                return gravador().Pendentes() == 0 && gravador().LiberacoesAbertas().empty()
                    && exportadas() >= 2;
            },
            30000))
            << gravadora.debug.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(bilhetesDeAna(), 2) << gravadora.debug.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(exportadas(), 2);
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Eventos WHERE Tipo = 2")).toInt(), 0)
            << "no forced door";
        ASSERT_TRUE(chegou(*z, estEsperaCartao));
    }
}

// A card read while its door stands open (opened by the card before, held
// open) is released with its passage at once, at the card's moment; the run
// is killed after the release and before its row (the journal as the kill
// leaves it, nothing more reaching the database), at each point of that
// road over the event library, the door's opening noted as it arrives
// (closed and opened again during the granted message) among them. The
// release was journaled as made to a door standing open, so the next start
// stores its passage, once, with or without an opening heard: two rows for
// two releases, and no forced door when the door closes, also when it closes
// while no monitor runs and the terminal's link is down, the terminal
// connecting again to the next start.
TEST_P(LiberacoesEventos, AReleaseToADoorStandingOpenKilledBeforeItsRowIsStoredOnce)
{
    using Ponto = GravadorRegistros::PontoPassagem;
    struct Caso
    {
        Ponto ponto;
        const char *nome;
        // The terminal's link drops as the run ends, the door closes while
        // it is down, and the terminal connects again to the next start.
        bool ligacaoCai = false;
    };
    const Caso pontos[] = {
        { Ponto::LiberacaoRegistrada, "the release journaled" },
        { Ponto::LiberacaoEnviada, "the terminal's answer noted" },
        { Ponto::AberturaNotada, "the door closed and opened again, its opening noted" },
        { Ponto::AberturaNotada,
            "the door closed and opened again, its opening noted; the link down after the end",
            true },
        { Ponto::MomentoNotado, "the row's moment noted" },
        { Ponto::AntesDaConfirmacao, "the row written, not committed" },
    };
    ASSERT_NO_FATAL_FAILURE(iniciar(true));
    const auto ler = [](const QString &nome) -> std::optional<QByteArray> {
        QFile f(nome);
        return f.open(QIODevice::ReadOnly) ? std::optional<QByteArray>(f.readAll()) : std::nullopt;
    };
    int esperadas = 0;
    for (const auto &[ponto, nome, ligacaoCai] : pontos) {
        SCOPED_TRACE(nome);
        gravadora.debug.clear();
        CZarvo *z = &zarvo(1);
        ASSERT_TRUE(chegou(*z, estEsperaCartao));
        // The first card opens the door, which stays open.
        ASSERT_EQ(sim->controle(QStringLiteral("card 1 1 1001 1")), QStringLiteral("OK"));
        ASSERT_TRUE(chegou(*z, estEsperaAbrirPorta));
        ASSERT_EQ(sim->controle(QStringLiteral("door 1 1 open")), QStringLiteral("OK"));
        ASSERT_TRUE(chegou(*z, estEsperaFecharPorta));
        ++esperadas;
        ASSERT_TRUE(esperar([&] { return bilhetesDeAna() == esperadas; }, 30000));
        // The second card, killed on its road to its row.
        bool morta = false;
        std::vector<std::pair<QString, std::optional<QByteArray>>> retrato;
        gravador().DefinirPontoDeTeste([&, ponto = ponto](Ponto p) {
            if (morta || p != ponto)
                return;
            morta = true;
            for (const QString &arquivo :
                { gravador().ArquivoLiberacoes(), gravador().ArquivoDiario() })
                retrato.emplace_back(arquivo, ler(arquivo));
            conexao().fechar();
        });
        ASSERT_EQ(sim->controle(QStringLiteral("card 1 1 1001 1")), QStringLiteral("OK"));
        ++esperadas;
        if (ponto == Ponto::AberturaNotada) {
            // During its granted message the door closes and opens again.
            ASSERT_TRUE(chegou(*z, estEsperaParaMsgLiberadoValidaAcesso));
            ASSERT_EQ(sim->controle(QStringLiteral("door 1 1 close")), QStringLiteral("OK"));
            ASSERT_EQ(sim->controle(QStringLiteral("door 1 1 open")), QStringLiteral("OK"));
        }
        ASSERT_TRUE(esperar([&] { return morta; }, 30000))
            << gravadora.debug.join(QLatin1Char('\n')).toStdString();
        colecao->EncerraPolling();
        colecao.reset();
        ambiente->contexto->DescartarGravador();
        for (const auto &[arquivo, conteudo] : retrato) {
            QFile::remove(arquivo);
            if (!conteudo)
                continue;
            QFile f(arquivo);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            ASSERT_EQ(f.write(*conteudo), conteudo->size());
        }
        ambiente->contexto->DescartarGravador();
        if (ligacaoCai) {
            ASSERT_EQ(sim->controle(QStringLiteral("disconnect 1 4000")), QStringLiteral("OK"));
            ASSERT_EQ(sim->controle(QStringLiteral("door 1 1 close")), QStringLiteral("OK"));
        }
        ASSERT_TRUE(conexao().abrir(m_banco->parametros()).ok());
        ASSERT_NO_FATAL_FAILURE(novaExecucao());
        z = &zarvo(1);
        if (!ligacaoCai) {
            ASSERT_EQ(sim->controle(QStringLiteral("door 1 1 close")), QStringLiteral("OK"));
        }
        EXPECT_TRUE(esperar(
            [&] {
                return gravador().Pendentes() == 0 && gravador().LiberacoesAbertas().empty()
                    && bilhetesDeAna() >= esperadas;
            },
            30000))
            << gravadora.debug.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(bilhetesDeAna(), esperadas)
            << gravadora.debug.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Eventos WHERE Tipo = 2")).toInt(), 0)
            << "no forced door";
        ASSERT_TRUE(chegou(*z, estEsperaCartao));
    }
}

// A terminal whose clock does not keep its setting (it runs 90 s behind
// again each time the monitor sets it): Eva goes in, Ana's card is released
// while the door still stands open, the door closes, and Eva goes out. The
// door opens after Eva's exit is released: her passage, not Ana's release's
// door opening again, which only the terminal's stamps read against the
// clock as the monitor set it would make of it. Eva's exit has its row and
// no door is reported not opened.
TEST_P(LiberacoesEventos, AnOpeningAtATerminalWhoseClockDoesNotKeepItsSettingIsItsOwnReleases)
{
    ASSERT_NO_FATAL_FAILURE(iniciar(true,
        { { QStringLiteral("Leitor2Habilitado"), true }, { QStringLiteral("Leitor2Porta"), 1 } }));
    ASSERT_EQ(sim->controle(QStringLiteral("clockskew 1 -90 keep")).left(2), QStringLiteral("OK"));
    CZarvo &z = zarvo(1);
    const auto bilhetes = [&](qint32 pessoa) {
        return valor(
            QStringLiteral("SELECT COUNT(*) FROM Bilhetes WHERE COD_PESSOA = ?"), { pessoa })
            .toInt();
    };
    const auto rastro = [&] {
        return gravadora.debug.join(QLatin1Char('\n')).toStdString();
    };
    // Eva, last recorded at the reception, goes in.
    exec(QStringLiteral("INSERT INTO Bilhetes (COD_PESSOA, COD_LOCAL, Tipo, NumZarvo, DataHora) "
                        "VALUES (?, ?, ?, ?, ?)"),
        { Eva, L1, 10, 1, QDateTime::currentDateTime().addSecs(-3600) });
    ASSERT_EQ(sim->controle(QStringLiteral("card 1 1 1005 1")), QStringLiteral("OK"));
    ASSERT_TRUE(chegou(z, estEsperaAbrirPorta)) << rastro();
    ASSERT_EQ(sim->controle(QStringLiteral("door 1 1 open")), QStringLiteral("OK"));
    ASSERT_TRUE(chegou(z, estEsperaFecharPorta)) << rastro();
    ASSERT_TRUE(esperar([&] { return bilhetes(Eva) == 2; }, 30000)) << rastro();
    // Ana, released while the door stands open.
    ASSERT_EQ(sim->controle(QStringLiteral("card 1 1 1001 1")), QStringLiteral("OK"));
    ASSERT_TRUE(esperar([&] { return bilhetes(Ana) == 1; }, 30000)) << rastro();
    ASSERT_TRUE(chegou(z, estEsperaFecharPorta)) << rastro();
    ASSERT_EQ(sim->controle(QStringLiteral("door 1 1 close")), QStringLiteral("OK"));
    ASSERT_TRUE(chegou(z, estEsperaCartao)) << rastro();
    // Eva out, through the door opening for her release.
    ASSERT_EQ(sim->controle(QStringLiteral("card 1 2 1005 1")), QStringLiteral("OK"));
    ASSERT_TRUE(chegou(z, estEsperaAbrirPorta)) << rastro();
    ASSERT_EQ(sim->controle(QStringLiteral("door 1 1 open")), QStringLiteral("OK"));
    EXPECT_TRUE(esperar([&] { return bilhetes(Eva) == 3; }, 30000)) << rastro();
    ASSERT_EQ(sim->controle(QStringLiteral("door 1 1 close")), QStringLiteral("OK"));
    ASSERT_TRUE(chegou(z, estEsperaCartao)) << rastro();
    EXPECT_EQ(bilhetes(Eva), 3) << rastro();
    EXPECT_EQ(bilhetes(Ana), 1) << rastro();
    EXPECT_EQ(gravadora.contar(EventosZarvo::PortaNaoFoiAberta), 0) << rastro();
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Eventos WHERE Tipo = 16")).toInt(), 0);
}

// Ana's card is released while the door she opened still stands open; the
// door closes and opens again for that release while the monitor is busy:
// the terminal's reports wait at the monitor, and meanwhile a command left
// unanswered sends the terminal back to its configuration, which sets its
// clock. The reopening, read after that, was stamped on the clock as it ran
// when it was heard: it is her release's door opening again, whatever the
// setting since, not a forced door.
TEST_P(LiberacoesEventos, AReopeningHeardBeforeTheClockWasSetAgainIsStillItsReleases)
{
    // Relay time 4 s: the reopening is read past the release's window of
    // 5.5 s, which still holds it by the terminal's stamps, with seconds to
    // spare on a loaded machine.
    ASSERT_NO_FATAL_FAILURE(iniciar(true, { { QStringLiteral("TempoPorta1"), 4 } }));
    CZarvo &z = zarvo(1);
    ASSERT_NO_FATAL_FAILURE(anaDuasVezesComAPortaRetida(z));
    const quint64 acertos = z.AcertosRelogio();
    const size_t naFila = z.Fila().size();
    for (const char *c : { "door 1 1 close", "door 1 1 open", "door 1 1 close" })
        ASSERT_EQ(sim->controle(QString::fromLatin1(c)), QStringLiteral("OK"));
    ASSERT_TRUE(esperar([&] { return z.Fila().size() >= naFila + 2; }, 10000))
        << z.Fila().size() << rastro().toStdString();
    QElapsedTimer ocupacao;
    ocupacao.start();
    ASSERT_TRUE(esperar([&] { return ocupacao.hasExpired(6000); }, 10000));
    // A command's answer lost: the terminal is configured again, its clock
    // set, before its reports are read.
    colecao->Timeout(1, ComandoZarvo::ManterConexao);
    soltarPorta();
    ASSERT_TRUE(esperar(
        [&] {
            return z.AcertosRelogio() > acertos && z.Fila().empty()
                && z.EstadoAtual() == estEsperaCartao;
        },
        30000))
        << z.EstadoAtual() << rastro().toStdString();
    EXPECT_EQ(gravadora.contar(EventosZarvo::Arrombamento), 0) << rastro().toStdString();
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Eventos WHERE Tipo = 2")).toInt(), 0);
    EXPECT_EQ(bilhetesDeAna(), 2) << rastro().toStdString();
    EXPECT_EQ(z.EstadoAtual(), estEsperaCartao) << rastro().toStdString();
}

// As above, and a card read while the door stood open waits in the queue
// ahead of the door's reports; once the terminal is configured again that
// card is released with the door taken for closed, and the reopening of
// the release before, heard before this release went out, is read while
// this release waits for its door: it is the earlier release's door opening
// again, and the door opening after it is this release's passage, not a
// forced door.
TEST_P(LiberacoesEventos, AReopeningHeardBeforeTheNextReleaseIsNotItsOpening)
{
    ASSERT_NO_FATAL_FAILURE(iniciar(true, { { QStringLiteral("TempoPorta1"), 4 } }));
    CZarvo &z = zarvo(1);
    ASSERT_NO_FATAL_FAILURE(anaDuasVezesComAPortaRetida(z));
    const size_t naFila = z.Fila().size();
    for (const char *c : { "card 1 1 1001 1", "door 1 1 close", "door 1 1 open", "door 1 1 close" })
        ASSERT_EQ(sim->controle(QString::fromLatin1(c)), QStringLiteral("OK"));
    ASSERT_TRUE(esperar([&] { return z.Fila().size() >= naFila + 3; }, 10000))
        << z.Fila().size() << rastro().toStdString();
    colecao->Timeout(1, ComandoZarvo::ManterConexao);
    soltarPorta();
    // Her third card is released, the door taken for closed; the queued
    // reopening is read while the release waits for its door.
    ASSERT_TRUE(esperar(
        [&] {
            return bilhetesDeAna() == 2 && z.Fila().empty()
                && z.EstadoAtual() == estEsperaAbrirPorta;
        },
        30000))
        << z.EstadoAtual() << rastro().toStdString();
    ASSERT_EQ(sim->controle(QStringLiteral("door 1 1 open")), QStringLiteral("OK"));
    EXPECT_TRUE(esperar([&] { return bilhetesDeAna() == 3; }, 30000)) << rastro().toStdString();
    ASSERT_EQ(sim->controle(QStringLiteral("door 1 1 close")), QStringLiteral("OK"));
    ASSERT_TRUE(chegou(z, estEsperaCartao)) << rastro().toStdString();
    EXPECT_EQ(gravadora.contar(EventosZarvo::Arrombamento), 0) << rastro().toStdString();
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Eventos WHERE Tipo = 2")).toInt(), 0);
    EXPECT_EQ(bilhetesDeAna(), 3) << rastro().toStdString();
}

// Beto's and Eva's cards are taken while the monitor's door step is held
// (one read for the next visit, one in the queue), and the operator
// restarts the terminal then: the load of its settings ends those reads.
// The terminal never offers them again, so the trace and the output say how
// many were not decided; a card nobody answered is otherwise not told from
// one its terminal never handed over.
TEST_P(LiberacoesEventos, TheReadsARestartOfTheTerminalDropsAreSaidNotDecided)
{
    teste::RegistroCapturado saida;
    ASSERT_NO_FATAL_FAILURE(iniciar(true));
    CZarvo &z = zarvo(1);
    ASSERT_NO_FATAL_FAILURE(anaDuasVezesComAPortaRetida(z));
    const qint32 antes = COLZarvo::LeiturasNaoDecididas(z);
    for (const char *c : { "card 1 1 1002 1", "card 1 1 1005 1" })
        ASSERT_EQ(sim->controle(QString::fromLatin1(c)), QStringLiteral("OK"));
    ASSERT_TRUE(esperar([&] { return COLZarvo::LeiturasNaoDecididas(z) == antes + 2; }, 10000))
        << COLZarvo::LeiturasNaoDecididas(z) << rastro().toStdString();
    const int decisoes = gravadora.contar(EventosZarvo::PassouCartao, 1);
    ASSERT_TRUE(z.ReiniciaZarvo().ok);
    soltarPorta();
    const QString palavra
        = QStringLiteral("(Zarvo: 1) ") + LinhasRastro::LeiturasNaoDecididasNaCarga(antes + 2);
    ASSERT_TRUE(esperar(
        [&] { return z.EstadoAtual() == estEsperaCartao && rastro().contains(palavra); }, 30000))
        << z.EstadoAtual() << rastro().toStdString();
    EXPECT_EQ(rastro().count(QLatin1String(LinhasRastro::MarcaLeiturasNaoDecididas)), 1)
        << rastro().toStdString();
    EXPECT_TRUE(saida.linhas.join(QLatin1Char('\n'))
                    .contains(LinhasRastro::LeiturasNaoDecididasNaCarga(antes + 2)))
        << saida.linhas.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(gravadora.contar(EventosZarvo::PassouCartao, 1), decisoes);
    EXPECT_EQ(COLZarvo::LeiturasNaoDecididas(z), 0);
}

// A door with a sensor: the terminal carries Ana's release out and its
// acknowledgement is lost. Eva's card, then the door's opening and closing
// in the release's time, come while the monitor still waits for the answer;
// when none comes the terminal is sent back to its configuration, and Eva's
// card, first in the queue, is released before the door's reports are read.
// The opening was heard for Ana's release: her passage is stored once, the
// opening read during Eva's wait is hers, not Eva's, and no door is forced.
TEST_P(LiberacoesEventos, ADoorOpenedForAReleaseWhoseAcknowledgementWasLostIsItsPassage)
{
    ASSERT_NO_FATAL_FAILURE(iniciar(true));
    CZarvo &z = zarvo(1);
    perderAPrimeiraResposta();
    ASSERT_EQ(sim->controle(QStringLiteral("card 1 1 1001 1")), QStringLiteral("OK"));
    ASSERT_TRUE(esperar([&] { return m_liberou; }, 30000)) << rastro().toStdString();
    // Eva's card comes first, read while the answer is awaited: it is
    // released before the door's reports are read.
    exec(QStringLiteral("INSERT INTO Bilhetes (COD_PESSOA, COD_LOCAL, Tipo, NumZarvo, DataHora) "
                        "VALUES (?, ?, ?, ?, ?)"),
        { Eva, L1, 10, 1, QDateTime::currentDateTime().addSecs(-3600) });
    ASSERT_EQ(sim->controle(QStringLiteral("card 1 1 1005 1")), QStringLiteral("OK"));
    ASSERT_EQ(sim->controle(QStringLiteral("door 1 1 open")), QStringLiteral("OK"));
    ASSERT_EQ(sim->controle(QStringLiteral("door 1 1 close")), QStringLiteral("OK"));
    // The answer's wait ends, the terminal is configured again, and the
    // wait of Eva's door gives up: it never opened for her.
    ASSERT_TRUE(esperar(
        [&] {
            return z.AcertosRelogio() > 1 && z.EstadoAtual() == estEsperaCartao && z.Fila().empty()
                && bilhetesDeAna() == 1 && gravadora.contar(EventosZarvo::PortaNaoFoiAberta) == 1;
        },
        30000))
        << z.EstadoAtual() << rastro().toStdString();
    EXPECT_EQ(bilhetesDeAna(), 1) << rastro().toStdString();
    EXPECT_EQ(gravadora.contar(EventosZarvo::Arrombamento), 0) << rastro().toStdString();
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Eventos WHERE Tipo = 2")).toInt(), 0);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Bilhetes WHERE COD_PESSOA = ?"), { Eva })
                  .toInt(),
        1)
        << "Eva's door never opened" << rastro().toStdString();
}

// The same at a turnstile: it turns for Ana's release and its
// acknowledgement is lost. The turn is read while the answer is awaited;
// when none comes the terminal goes back to its configuration: her passage
// is stored once, by the turn.
TEST_P(LiberacoesEventos, ATurnstileTurnedForAReleaseWhoseAcknowledgementWasLostIsItsPassage)
{
    ASSERT_NO_FATAL_FAILURE(iniciarCatraca());
    CZarvo &z = zarvo(1);
    perderAPrimeiraResposta();
    ASSERT_EQ(sim->controle(QStringLiteral("card 1 1 1001 1")), QStringLiteral("OK"));
    ASSERT_TRUE(esperar([&] { return m_liberou; }, 30000)) << rastro().toStdString();
    ASSERT_TRUE(esperar(
        [&] {
            return z.AcertosRelogio() > 1 && z.EstadoAtual() == estEsperaCartao && z.Fila().empty();
        },
        30000))
        << z.EstadoAtual() << rastro().toStdString();
    EXPECT_EQ(sim->controle(QStringLiteral("passages 1")), QStringLiteral("OK 1"));
    EXPECT_TRUE(esperar([&] { return bilhetesDeAna() == 1; }, 10000)) << rastro().toStdString();
    EXPECT_EQ(bilhetesDeAna(), 1) << rastro().toStdString();
}

// As above, the monitor busy: the turn is heard while the answer is
// awaited, and read only after the terminal went back to its
// configuration.
TEST_P(LiberacoesEventos, ATurnHeardForAReleaseWhoseAcknowledgementWasLostIsItsPassage)
{
    ASSERT_NO_FATAL_FAILURE(iniciarCatraca());
    CZarvo &z = zarvo(1);
    bool retido = true;
    const COLZarvo::Passo girar = colecao->PassoDe(estEsperaGiroCatraca);
    colecao->DefinirPasso(estEsperaGiroCatraca, [&, girar](CZarvo &t) {
        if (!retido)
            girar(t);
    });
    perderAPrimeiraResposta();
    ASSERT_EQ(sim->controle(QStringLiteral("card 1 1 1001 1")), QStringLiteral("OK"));
    ASSERT_TRUE(esperar([&] { return m_liberou; }, 30000)) << rastro().toStdString();
    ASSERT_TRUE(esperar([&] { return z.AcertosRelogio() > 1; }, 30000))
        << z.EstadoAtual() << rastro().toStdString();
    retido = false;
    ASSERT_TRUE(
        esperar([&] { return z.EstadoAtual() == estEsperaCartao && z.Fila().empty(); }, 30000))
        << z.EstadoAtual() << rastro().toStdString();
    EXPECT_EQ(sim->controle(QStringLiteral("passages 1")), QStringLiteral("OK 1"));
    EXPECT_TRUE(esperar([&] { return bilhetesDeAna() == 1; }, 10000)) << rastro().toStdString();
    EXPECT_EQ(bilhetesDeAna(), 1) << rastro().toStdString();
}

// The run ends as Ana's release at the turnstile went out; the turnstile
// turns while no run is there, and the next run hears the turn over the
// event library once the terminal is back: the turn is her release's
// passage, and its Eventos row (type 15) names her, not the person the
// terminal serves as it is read (nobody: the new run has served no card).
TEST_P(LiberacoesEventos, ATurnHeardByTheNextRunNamesItsReleasesPerson)
{
    ASSERT_NO_FATAL_FAILURE(liberarAnaNaCatracaEEncerrar());
    ASSERT_EQ(sim->controle(QStringLiteral("turn 1 66")), QStringLiteral("OK"));
    ASSERT_NO_FATAL_FAILURE(novaExecucao());
    const QString giros = QStringLiteral("SELECT COUNT(*) FROM Eventos WHERE Tipo = 15");
    EXPECT_TRUE(esperar([&] { return bilhetesDeAna() == 1 && valor(giros).toInt() > 0; }, 30000))
        << rastro().toStdString();
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Eventos WHERE Tipo = 15 AND "
                                   "Observacao = ?"),
                  { QStringLiteral("Ana") })
                  .toInt(),
        valor(giros).toInt())
        << rastro().toStdString();
    EXPECT_EQ(valor(giros).toInt(), 1) << rastro().toStdString();
}

// The run ends as Ana's release at the turnstile went out. The next run
// decides Eva's card, and Ana's turn is heard, queued, before Eva's release
// goes out: it is Ana's passage, its event naming her, and Eva's release
// still waits for its own turn, which is hers. Taking the queued turn for
// Eva's would leave her own turn to nobody's release and every later turn
// one behind.
TEST_P(LiberacoesEventos, ATurnHeardBeforeTheNextReleaseWentOutIsTheEarlierReleases)
{
    ASSERT_NO_FATAL_FAILURE(liberarAnaNaCatracaEEncerrar());
    ASSERT_NO_FATAL_FAILURE(novaExecucao());
    CZarvo &z = zarvo(1);
    // Eva's release is held back until Ana's turn has been heard.
    bool retido = true;
    const COLZarvo::Passo liberar = colecao->PassoDe(estLiberaAcesso);
    colecao->DefinirPasso(estLiberaAcesso, [&, liberar](CZarvo &t) {
        if (!retido)
            liberar(t);
    });
    exec(QStringLiteral("INSERT INTO Bilhetes (COD_PESSOA, COD_LOCAL, Tipo, NumZarvo, DataHora) "
                        "VALUES (?, ?, ?, ?, ?)"),
        { Eva, L1, 10, 1, QDateTime::currentDateTime().addSecs(-3600) });
    ASSERT_EQ(sim->controle(QStringLiteral("card 1 1 1005 1")), QStringLiteral("OK"));
    ASSERT_TRUE(chegou(z, estLiberaAcesso)) << rastro().toStdString();
    ASSERT_EQ(sim->controle(QStringLiteral("turn 1 66")), QStringLiteral("OK"));
    // Heard: the trace tells each event heard while an earlier run's
    // release is open.
    ASSERT_TRUE(
        esperar([&] { return rastro().contains(QStringLiteral("event 6 level 66")); }, 10000))
        << z.Fila().size() << rastro().toStdString();
    retido = false;
    const QString giros = QStringLiteral("SELECT COUNT(*) FROM Eventos WHERE Tipo = 15");
    // Ana's queued turn read: the turnstile waits on for Eva's, or (taken
    // for hers) is back at the card wait.
    ASSERT_TRUE(esperar(
        [&] {
            return z.Fila().empty() && valor(giros).toInt() == 1
                && (z.EstadoAtual() == estEsperaGiroCatraca || z.EstadoAtual() == estEsperaCartao);
        },
        30000))
        << z.EstadoAtual() << rastro().toStdString();
    ASSERT_EQ(sim->controle(QStringLiteral("turn 1 66")), QStringLiteral("OK"));
    const auto bilhetesDeEva = [&] {
        return valor(QStringLiteral("SELECT COUNT(*) FROM Bilhetes WHERE COD_PESSOA = ? AND "
                                    "NumZarvo = 1"),
            { Eva })
            .toInt();
    };
    EXPECT_TRUE(esperar(
        [&] {
            return valor(giros).toInt() == 2 && z.EstadoAtual() == estEsperaCartao
                && z.Fila().empty();
        },
        30000))
        << z.EstadoAtual() << rastro().toStdString();
    const QString rastroFinal = rastro();
    EXPECT_EQ(bilhetesDeAna(), 1) << rastroFinal.toStdString();
    // Her row from before this run and her passage's.
    EXPECT_EQ(bilhetesDeEva(), 2) << rastroFinal.toStdString();
    // Each turn's event names its own release's person, in the order heard.
    std::vector<std::string> nomes;
    platform::database::Registros q = conexao().consultar(
        QStringLiteral("SELECT Observacao FROM Eventos WHERE Tipo = 15 AND nZarvo = 1 ORDER BY "
                       "Codigo"));
    ASSERT_TRUE(q.ok()) << q.erro().mensagem.toStdString();
    for (q.primeiro(); !q.eof(); q.proximo())
        nomes.push_back(q.valor(0).toString().toStdString());
    EXPECT_EQ(nomes, (std::vector<std::string> { "Ana", "Eva" })) << rastroFinal.toStdString();
    EXPECT_TRUE(gravador().LiberacoesAbertas().empty()) << rastroFinal.toStdString();
}

PORTARIS_AMBOS_MOTORES(LiberacoesEventos);

// A journal of its own in a temporary folder, and a file-size limit to set
// on it.
struct DiarioSobLimite
{
    QTemporaryDir pasta;
    QString arquivo = pasta.filePath(QStringLiteral("liberacoes"));
    LimiteDeArquivo limite;
    DiarioLiberacoes diario { arquivo };
};

// A release to terminal 1's door 1 at `momento`, with a window of 4.5 s.
DiarioLiberacoes::Liberacao liberacaoDaPorta1(const QDateTime &momento)
{
    DiarioLiberacoes::Liberacao l;
    l.numZarvo = 1;
    l.porta = 1;
    l.momento = momento;
    l.janelaMs = 4500;
    return l;
}

// The station's operators share its journals: a second operator's monitor
// must be able to append to the journal and give back or take again its
// room, whatever the umask the first was started with.
TEST(JournalFiles, TheJournalAndItsRoomAreWritableByTheStationsGroup)
{
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    const mode_t antes = ::umask(022);
    platform::ProgramFolder::shareNewFilesWithGroup();
    {
        ArquivoAnexo arquivo(pasta.filePath(QStringLiteral("RegistrosPendentes-1.txt")));
        ASSERT_TRUE(arquivo.escrever("linha"));
        arquivo.sincronizar();
        for (const QString &nome : { arquivo.arquivo(), arquivo.arquivoReserva() }) {
            struct stat estado
            {
            };
            ASSERT_EQ(::stat(QFile::encodeName(nome).constData(), &estado), 0)
                << nome.toStdString();
            EXPECT_EQ(estado.st_mode & 0070, 0060u) << nome.toStdString();
        }
    }
    ::umask(antes);
}

// The journal is written anew, with its open releases only, after many
// settled ones: what the terminal said of each open release goes with it, so
// that a release the terminal never had does not become a passage at the
// next start for having been copied.
TEST(JournalFiles, WhatTheTerminalSaidOfAReleaseOutlivesTheJournalBeingWrittenAnew)
{
    using Liberacao = DiarioLiberacoes::Liberacao;
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    const QString arquivo = pasta.filePath(QStringLiteral("liberacoes"));
    const std::pair<const char *, Liberacao::Resposta> respostas[] = {
        { "acknowledged", Liberacao::Resposta::Confirmada },
        { "no answer in its time", Liberacao::Resposta::SemResposta },
        { "the link lost", Liberacao::Resposta::Perdida },
        { "refused", Liberacao::Resposta::Recusada },
        { "nothing heard", Liberacao::Resposta::Nenhuma },
    };
    std::map<qint64, Liberacao::Resposta> esperadas;
    {
        DiarioLiberacoes diario(arquivo);
        ASSERT_TRUE(diario.carregar());
        const auto liberacao = [](quint8 numZarvo) {
            Liberacao l;
            l.numZarvo = numZarvo;
            l.porta = 1;
            l.semSensor = true;
            l.momento = QDateTime(QDate(2026, 12, 30), QTime(12, 0));
            l.momentoBilhete = l.momento;
            l.janelaMs = 4500;
            return l;
        };
        for (const auto &[nome, resposta] : respostas) {
            const qint64 numero = diario.registrar(liberacao(1));
            ASSERT_GT(numero, 0) << nome;
            ASSERT_TRUE(diario.marcarResposta(numero, resposta)) << nome;
            esperadas[numero] = resposta;
        }
        for (int i = 0; i < DiarioLiberacoes::ConcluidasPorCompactacao; ++i) {
            const qint64 numero = diario.registrar(liberacao(2));
            ASSERT_GT(numero, 0);
            ASSERT_TRUE(diario.concluir(numero));
        }
        diario.sincronizar();
    }
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_LT(f.readAll().count('\n'), 2 * DiarioLiberacoes::ConcluidasPorCompactacao)
        << "written anew";
    DiarioLiberacoes lido(arquivo);
    ASSERT_TRUE(lido.carregar());
    ASSERT_EQ(lido.abertas().size(), esperadas.size());
    for (const auto &[numero, resposta] : esperadas) {
        ASSERT_EQ(lido.abertas().count(numero), 1u) << numero;
        EXPECT_EQ(lido.abertas().at(numero).resposta, resposta) << numero;
    }
}

// The moment of a release's row, noted before the row is written, is what
// ties the release to its row: it outlives the next start's reading and the
// journal written anew, and the first moment noted stands.
TEST(JournalFiles, TheMomentOfAReleasesRowOutlivesTheJournalBeingWrittenAnew)
{
    using Liberacao = DiarioLiberacoes::Liberacao;
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    const QString arquivo = pasta.filePath(QStringLiteral("liberacoes"));
    const QDateTime liberada(QDate(2026, 12, 30), QTime(12, 0));
    const QDateTime doBilhete = liberada.addMSecs(-1500);
    qint64 comBilhete = 0, semBilhete = 0;
    QString identidade;
    {
        DiarioLiberacoes diario(arquivo);
        ASSERT_TRUE(diario.carregar());
        const Liberacao l = liberacaoDaPorta1(liberada);
        comBilhete = diario.registrar(l);
        semBilhete = diario.registrar(l);
        ASSERT_GT(comBilhete, 0);
        identidade = diario.abertas().at(comBilhete).identidade;
        EXPECT_EQ(identidade.size(), 32);
        EXPECT_NE(diario.abertas().at(semBilhete).identidade, identidade) << "one per release";
        ASSERT_TRUE(diario.marcarAbertura(comBilhete, liberada.addSecs(2)));
        ASSERT_TRUE(diario.marcarBilhete(comBilhete, doBilhete));
        ASSERT_TRUE(diario.marcarBilhete(comBilhete, liberada.addSecs(3)));
        EXPECT_EQ(diario.abertas().at(comBilhete).momentoBilhete, doBilhete) << "the first stands";
        diario.sincronizar();
    }
    for (const bool compactado : { false, true }) {
        SCOPED_TRACE(compactado ? "written anew" : "as written");
        if (compactado) {
            DiarioLiberacoes diario(arquivo);
            ASSERT_TRUE(diario.carregar());
            for (int i = 0; i < DiarioLiberacoes::ConcluidasPorCompactacao; ++i) {
                Liberacao outra;
                outra.numZarvo = 2;
                outra.momento = liberada;
                const qint64 numero = diario.registrar(outra);
                ASSERT_GT(numero, 0);
                ASSERT_TRUE(diario.concluir(numero));
            }
            diario.sincronizar();
        }
        DiarioLiberacoes lido(arquivo);
        ASSERT_TRUE(lido.carregar());
        ASSERT_EQ(lido.abertas().count(comBilhete), 1u);
        EXPECT_EQ(lido.abertas().at(comBilhete).momentoBilhete, doBilhete);
        EXPECT_EQ(lido.abertas().at(comBilhete).identidade, identidade);
        EXPECT_EQ(lido.abertas().at(comBilhete).abertura, liberada.addSecs(2));
        EXPECT_FALSE(lido.abertas().at(semBilhete).momentoBilhete.isValid());
    }
}

// A moment noted on a release counts once it is written: a line the file
// refuses (a file-size limit) notes nothing, and says so at every try, and
// the first try the file takes notes it for the next start to read.
TEST(JournalFiles, AMomentTheJournalRefusedIsNotTakenAsNoted)
{
    DiarioSobLimite d;
    ASSERT_TRUE(d.pasta.isValid());
    ASSERT_TRUE(d.diario.carregar());
    const QDateTime liberada(QDate(2026, 12, 30), QTime(12, 0));
    DiarioLiberacoes::Liberacao l = liberacaoDaPorta1(liberada);
    const qint64 numero = d.diario.registrar(l);
    ASSERT_GT(numero, 0);
    d.diario.sincronizar();
    ASSERT_NO_FATAL_FAILURE(d.limite.limitar(rlim_t(QFileInfo(d.arquivo).size())));
    const bool primeira = d.diario.marcarBilhete(numero, liberada.addSecs(-1));
    const bool segunda = d.diario.marcarBilhete(numero, liberada.addSecs(-1));
    const bool noMeio = d.diario.abertas().at(numero).momentoBilhete.isValid();
    ASSERT_NO_FATAL_FAILURE(d.limite.levantar());
    EXPECT_FALSE(primeira);
    EXPECT_FALSE(segunda) << "refused again: said again, not taken as done";
    EXPECT_FALSE(noMeio) << "not noted while the file refuses it";
    EXPECT_TRUE(d.diario.marcarBilhete(numero, liberada.addSecs(-1)));
    d.diario.sincronizar();
    DiarioLiberacoes lido(d.arquivo);
    ASSERT_TRUE(lido.carregar());
    ASSERT_EQ(lido.abertas().count(numero), 1u);
    EXPECT_EQ(lido.abertas().at(numero).momentoBilhete, liberada.addSecs(-1));
}

// A release whose line the file refuses is the run's all the same (it goes
// out, and what the terminal says of it is settled by it), and is written
// to the file with the first release whose line the file takes again, for
// a start after a kill to find.
TEST(JournalFiles, AReleaseTheJournalRefusedIsKeptAndWrittenOnceTheFileTakesLinesAgain)
{
    DiarioSobLimite d;
    ASSERT_TRUE(d.pasta.isValid());
    ASSERT_TRUE(d.diario.carregar());
    const QDateTime liberada(QDate(2026, 12, 30), QTime(12, 0));
    DiarioLiberacoes::Liberacao l = liberacaoDaPorta1(liberada);
    const qint64 primeira = d.diario.registrar(l);
    ASSERT_FALSE(d.diario.linhaRecusada());
    d.diario.sincronizar();
    ASSERT_NO_FATAL_FAILURE(d.limite.limitar(rlim_t(QFileInfo(d.arquivo).size())));
    l.numZarvo = 2;
    const qint64 recusada = d.diario.registrar(l);
    const bool recusou = d.diario.linhaRecusada();
    ASSERT_NO_FATAL_FAILURE(d.limite.levantar());
    EXPECT_TRUE(recusou);
    ASSERT_GT(recusada, primeira);
    EXPECT_EQ(d.diario.abertas().count(recusada), 1u) << "kept by the run";
    {
        DiarioLiberacoes lido(d.arquivo);
        ASSERT_TRUE(lido.carregar());
        EXPECT_EQ(lido.abertas().count(recusada), 0u) << "not in the file yet";
    }
    l.numZarvo = 3;
    const qint64 depois = d.diario.registrar(l);
    EXPECT_FALSE(d.diario.linhaRecusada());
    d.diario.sincronizar();
    DiarioLiberacoes lido(d.arquivo);
    ASSERT_TRUE(lido.carregar());
    for (const qint64 numero : { primeira, recusada, depois })
        EXPECT_EQ(lido.abertas().count(numero), 1u) << numero;
    EXPECT_EQ(lido.abertas().at(recusada).numZarvo, 2);
}

// Every change of a release is written to the journal before it is made in
// memory: a line the file refuses (a file-size limit) leaves the release as
// it was, in memory and in the file, is said again at the next try instead
// of being taken as done, and goes in, its change made then, with the next
// line the file takes: a start after the run reads what the run knew.
TEST(JournalFiles, AChangeTheJournalRefusedIsMadeOnlyOnceWrittenWithTheNextLineItTakes)
{
    using Liberacao = DiarioLiberacoes::Liberacao;
    const QDateTime liberada(QDate(2026, 12, 30), QTime(12, 0));
    struct Caso
    {
        const char *nome;
        std::function<bool(DiarioLiberacoes &, qint64)> mudar;
        // The change is made in the journal given (memory, or the file read
        // back).
        std::function<bool(const DiarioLiberacoes &, qint64)> feita;
    };
    const auto aberta = [](const DiarioLiberacoes &d, qint64 n) -> const Liberacao * {
        const auto l = d.abertas().find(n);
        return l == d.abertas().end() ? nullptr : &l->second;
    };
    const Caso casos[] = {
        { "its opening noted",
            [&](DiarioLiberacoes &d, qint64 n) { return d.marcarAbertura(n, liberada.addSecs(1)); },
            [&](const DiarioLiberacoes &d, qint64 n) {
                return aberta(d, n) && aberta(d, n)->abertura == liberada.addSecs(1);
            } },
        { "settled without a passage", [](DiarioLiberacoes &d, qint64 n) { return d.concluir(n); },
            [&](const DiarioLiberacoes &d, qint64 n) {
                return !aberta(d, n) && d.passadas().count(n) == 0;
            } },
        { "settled with its passage",
            [](DiarioLiberacoes &d, qint64 n) { return d.concluirComPassagem(n); },
            [&](const DiarioLiberacoes &d, qint64 n) {
                return !aberta(d, n) && d.passadas().count(n) == 1;
            } },
        { "the terminal's answer noted",
            [](DiarioLiberacoes &d, qint64 n) {
                return d.marcarResposta(n, Liberacao::Resposta::Recusada);
            },
            [&](const DiarioLiberacoes &d, qint64 n) {
                return aberta(d, n) && aberta(d, n)->resposta == Liberacao::Resposta::Recusada;
            } },
        { "its export line noted",
            [](DiarioLiberacoes &d, qint64 n) {
                return d.marcarExportacao(n, QStringLiteral("/export/ponto.txt"), 41, "linha\r\n");
            },
            [&](const DiarioLiberacoes &d, qint64 n) {
                return aberta(d, n) && aberta(d, n)->exportacaoPosicao == 41
                    && aberta(d, n)->exportacaoLinha == "linha\r\n";
            } },
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        DiarioSobLimite d;
        ASSERT_TRUE(d.pasta.isValid());
        ASSERT_TRUE(d.diario.carregar());
        const qint64 numero = d.diario.registrar(liberacaoDaPorta1(liberada));
        // Another release open beside it: the file stays.
        (void)d.diario.registrar(liberacaoDaPorta1(liberada));
        if (std::string(c.nome) == "settled with its passage") {
            ASSERT_TRUE(d.diario.marcarAbertura(numero, liberada.addSecs(1)));
        }
        d.diario.sincronizar();
        ASSERT_NO_FATAL_FAILURE(d.limite.limitar(rlim_t(QFileInfo(d.arquivo).size())));
        const bool primeira = c.mudar(d.diario, numero);
        const bool feitaRecusada = c.feita(d.diario, numero);
        const bool segunda = c.mudar(d.diario, numero);
        const bool feitaNaSegunda = c.feita(d.diario, numero);
        ASSERT_NO_FATAL_FAILURE(d.limite.levantar());
        EXPECT_FALSE(primeira);
        EXPECT_FALSE(feitaRecusada) << "made in memory before the file took it";
        EXPECT_FALSE(segunda) << "refused again: said again, not taken as done";
        EXPECT_FALSE(feitaNaSegunda);
        {
            DiarioLiberacoes lido(d.arquivo);
            ASSERT_TRUE(lido.carregar());
            EXPECT_FALSE(c.feita(lido, numero)) << "not in the file yet";
        }
        // The next line the file takes carries it first.
        (void)d.diario.registrar(liberacaoDaPorta1(liberada));
        EXPECT_FALSE(d.diario.linhaRecusada());
        EXPECT_TRUE(c.feita(d.diario, numero)) << "made once written";
        d.diario.sincronizar();
        DiarioLiberacoes lido(d.arquivo);
        ASSERT_TRUE(lido.carregar());
        EXPECT_TRUE(c.feita(lido, numero)) << "the next start reads it";
    }
}

// A note of the export line the file refused, then a later note of the same
// release's line (the line landing elsewhere: another program wrote
// meanwhile) once the file takes lines: the later note is the one written,
// in memory and in the file; a true answer never stands for an older note.
TEST(JournalFiles, TheLatestExportNoteIsTheOneWrittenAfterARefusedOne)
{
    const QDateTime liberada(QDate(2026, 12, 30), QTime(12, 0));
    DiarioSobLimite d;
    ASSERT_TRUE(d.pasta.isValid());
    ASSERT_TRUE(d.diario.carregar());
    const qint64 numero = d.diario.registrar(liberacaoDaPorta1(liberada));
    (void)d.diario.registrar(liberacaoDaPorta1(liberada));
    d.diario.sincronizar();
    const QString exportacao = QStringLiteral("/export/ponto.txt");
    ASSERT_NO_FATAL_FAILURE(d.limite.limitar(rlim_t(QFileInfo(d.arquivo).size())));
    EXPECT_FALSE(d.diario.marcarExportacao(numero, exportacao, 41, "linha\r\n"));
    ASSERT_NO_FATAL_FAILURE(d.limite.levantar());
    EXPECT_TRUE(d.diario.marcarExportacao(numero, exportacao, 99, "linha\r\n"));
    const auto posicao = [&](const DiarioLiberacoes &diario) {
        const auto l = diario.abertas().find(numero);
        return l == diario.abertas().end() ? qint64(-1) : l->second.exportacaoPosicao;
    };
    EXPECT_EQ(posicao(d.diario), 99);
    d.diario.sincronizar();
    DiarioLiberacoes lido(d.arquivo);
    ASSERT_TRUE(lido.carregar());
    EXPECT_EQ(posicao(lido), 99) << "the next start reads the latest note";
}

// A release whose passage is stored from a reported opening stays known
// to the next start, whatever else is open: a monitor killed before the
// terminal had its answer hears that opening again, the passage already
// stored and no forced door. Settled at last, the file goes.
TEST(JournalFiles, AReleaseSettledWithItsPassageIsKnownToTheNextStartWhateverElseIsOpen)
{
    const QDateTime liberada(QDate(2026, 12, 30), QTime(12, 0));
    const QDateTime abertura = liberada.addSecs(1);
    const std::pair<const char *, bool> casos[] = {
        { "the last release open", false },
        { "another release open beside it", true },
    };
    for (const auto &[nome, outra] : casos) {
        SCOPED_TRACE(nome);
        QTemporaryDir pasta;
        ASSERT_TRUE(pasta.isValid());
        const QString arquivo = pasta.filePath(QStringLiteral("liberacoes"));
        DiarioLiberacoes diario(arquivo);
        ASSERT_TRUE(diario.carregar());
        const qint64 numero = diario.registrar(liberacaoDaPorta1(liberada));
        const qint64 outraNumero = outra ? diario.registrar(liberacaoDaPorta1(liberada)) : 0;
        ASSERT_TRUE(diario.marcarAbertura(numero, abertura));
        ASSERT_TRUE(diario.concluirComPassagem(numero));
        if (outra) {
            ASSERT_TRUE(diario.concluir(outraNumero));
        }
        diario.sincronizar();
        {
            DiarioLiberacoes lido(arquivo);
            ASSERT_TRUE(lido.carregar());
            EXPECT_EQ(lido.passadas().count(numero), 1u) << "the next start lost the passage";
            const auto repetida = lido.daRepeticao(
                1, DiarioLiberacoes::Liberacao::Tipo::Porta, 1, abertura, abertura);
            ASSERT_TRUE(repetida.has_value()) << "the opening reported again is not its";
            EXPECT_EQ(repetida->numero, numero);
        }
        ASSERT_TRUE(diario.concluir(numero));
        EXPECT_FALSE(QFileInfo::exists(arquivo)) << "nothing left open, the file stays";
    }
}

// The last open release settled, the journal's file goes instead of taking
// the mark; a file that cannot be removed (its folder refuses, here a mount
// on it) takes the mark instead, so that the next start does not find the
// release open.
TEST(JournalFiles, AJournalThatCannotBeRemovedTakesTheLastSettlementsMark)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "a file that cannot be removed is made with a mount, as the superuser";
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    const QString arquivo = pasta.filePath(QStringLiteral("liberacoes"));
    DiarioLiberacoes diario(arquivo);
    ASSERT_TRUE(diario.carregar());
    const qint64 numero
        = diario.registrar(liberacaoDaPorta1(QDateTime(QDate(2026, 12, 30), QTime(12, 0))));
    diario.sincronizar();
    const QByteArray nome = QFile::encodeName(arquivo);
    // A file with a mount on it cannot be unlinked (EBUSY), and still takes
    // lines.
    ASSERT_EQ(::mount(nome.constData(), nome.constData(), nullptr, MS_BIND, nullptr), 0);
    const bool concluida = diario.concluir(numero);
    diario.sincronizar();
    DiarioLiberacoes lido(arquivo);
    const bool carregado = lido.carregar();
    (void)::umount2(nome.constData(), MNT_DETACH);
    EXPECT_TRUE(concluida);
    EXPECT_TRUE(diario.abertas().empty());
    ASSERT_TRUE(carregado);
    EXPECT_TRUE(QFileInfo::exists(arquivo));
    EXPECT_TRUE(lido.abertas().empty()) << "the file kept the release open";
}

} // namespace
