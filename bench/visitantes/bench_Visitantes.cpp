// The visitor register service on a database of realistic size, on each
// engine: 1,000 employees, 50,000 visitors with three visits each (150,000
// visits) and a card for one visitor in three. Every iteration times with
// steady_clock:
//   procura  a partial name search for "5" (about 17,000 matches), brief
//            load, as the visitor search window runs it: the service reads at
//            most 501 rows and keeps 500. Floor (piso): the statement the
//            service ran, with its values and its limit, replayed through the
//            engine's own client library (sqlite3, libpq) and read to its
//            last row. Target: at most 2x.
//   salvar   a new visitor with a card, 3 photos (320x240) and 20 pending
//            visits, saved in one transaction. Floor: the same rows (the
//            photos already encoded) inserted in one transaction through
//            Conexao. Target: at most 3x.
// What a save wrote is deleted after the timed part. Reported as counters:
// piso_us, operacao_us, razao = operacao/piso, linhas, and carga1 (the
// one-minute load average when the benchmark ended).
//
//   bench_visitantes                    SQLite, file in the cache folder
//   bench/executar.sh visitantes        also PostgreSQL (a private server)
#include "../FixturesBench.h"
#include "../decisao/ReproducaoDireta.h"

#include <CCadastroVisitantes.h>
#include <CriacaoBanco.h>
#include <EsquemaAtual.h>
#include <ICaixaMensagem.h>
#include <TextosCliente.h>
#include <Transacao.h>

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QImage>

#include <memory>

using namespace platform::database;

namespace {

constexpr qint64 Funcionarios = 1000;
// Visitor codes follow the employees' in Pessoas: employees are 1 to 1000 and visitors 1001 to
// 51000.
constexpr qint64 Visitantes = 50000;
// The visits' insert in gerarVisitantes divides by a literal 3, so this value and that divisor
// have to change together.
constexpr int VisitasPorVisitante = 3;
constexpr int FotosSalvas = 3;
constexpr int VisitasSalvas = 20;
const QString Pronto = QStringLiteral("BenchVisitantes");
// Lies above the numbers given to the visitors' cards (1000001 to 1016666) and starts with no
// person. The floor and the save both take this card, and apagarVisitante frees it after each.
const QString CartaoLivre = QStringLiteral("9900001");

// Fills an empty database with set-based inserts, so the rows are computed by the engine from the
// series number i. The steps are chained with &&: the first failure skips the rest and leaves its
// message in erro.
bool gerarVisitantes(Conexao &c, QString &erro)
{
    const Motor m = c.motor();
    if (const ErroBanco e = EsquemaAtual::criar(c); !e.ok()) {
        erro = e.mensagem;
        return false;
    }
    const QString texto = QStringLiteral("CAST(%1 AS VARCHAR(20))");
    // Both placeholders are filled in one arg call, so "Visitante " and i give 'Visitante ' || i
    // on SQLite; PostgreSQL gets the number cast to text first.
    const QString concat = m == Motor::SQLite ? QStringLiteral("'%1' || %2")
                                              : QStringLiteral("'%1' || CAST(%2 AS VARCHAR(20))");
    // The series inserts carry their values in the SQL text, not bound, so the boolean for Offline
    // has to be spelled as each engine accepts it.
    const QString falso = m == Motor::SQLite ? QStringLiteral("0") : QStringLiteral("false");
    const qint64 pessoas = Funcionarios + Visitantes;
    // Persons go in before the employees, visitors, visits and cards that carry their codes.
    // Visits: i = 1 to 3 give visitor 1001, i = 4 gives 1002 and i = 150000 gives 51000; the
    // visited employee is (i - 1) % 1000 + 1, so i = 1000 gives 1000 and i = 1001 starts again at
    // 1. Cards: i = 1 gives card 1000001 to person 1003, and i = 16666 gives the last one to
    // person 50998.
    bool ok
        = bench::passoFixture(c,
              QStringLiteral("INSERT INTO ZonasDeTempo (COD_ZT, Descricao) VALUES (1, 'Z')"), erro)
        && bench::passoFixture(c,
            QStringLiteral("INSERT INTO PerfisDeAcesso (COD_PERFIL, Descricao) VALUES (1, 'P')"),
            erro)
        && bench::passoFixture(c,
            bench::serie(m, pessoas, QStringLiteral("INSERT INTO Pessoas (COD_PESSOA, Tipo)"),
                QStringLiteral("i, 0")),
            erro)
        && bench::passoFixture(c,
            bench::serie(m, Funcionarios,
                QStringLiteral("INSERT INTO Funcionarios (COD_PESSOA, Nome, COD_ZT, COD_PERFIL)"),
                QStringLiteral("i, %1, 1, 1")
                    .arg(concat.arg(QStringLiteral("Funcionario "), QStringLiteral("i")))),
            erro)
        && bench::passoFixture(c,
            bench::serie(m, Visitantes,
                QStringLiteral("INSERT INTO Visitantes (COD_PESSOA, Nome, Documento, Empresa, "
                               "COD_ZT, COD_PERFIL)"),
                QStringLiteral("%1 + i, %2, %3, 'Empresa', 1, 1")
                    .arg(Funcionarios)
                    .arg(concat.arg(QStringLiteral("Visitante "), QStringLiteral("i")),
                        texto.arg(QStringLiteral("i")))),
            erro)
        // Three visits a visitor, each with an employee.
        && bench::passoFixture(c,
            bench::serie(m, Visitantes * VisitasPorVisitante,
                QStringLiteral("INSERT INTO Visitas (COD_VISITANTE, VALIDADE_INICIO, "
                               "VALIDADE_FIM, COD_VISITADO, PassouCartao)"),
                QStringLiteral("%1 + (i - 1) / 3 + 1, '2026-03-10 08:00:00', "
                               "'2026-03-10 18:00:00', (i - 1) %% %2 + 1, 0")
                    .arg(Funcionarios)
                    .arg(Funcionarios)
                    .replace(QStringLiteral("%%"), QStringLiteral("%"))),
            erro)
        // A card for one visitor in three.
        && bench::passoFixture(c,
            bench::serie(m, Visitantes / 3,
                QStringLiteral(
                    "INSERT INTO Cartoes (NUM_CARTAO, CodigoDeBarras, COD_PESSOA, Offline)"),
                QStringLiteral("%1, %1, %2 + 3 * i, %3")
                    .arg(texto.arg(QStringLiteral("1000000 + i")))
                    .arg(Funcionarios)
                    .arg(falso)),
            erro)
        && bench::passoFixture(c,
            QStringLiteral(
                "INSERT INTO Cartoes (NUM_CARTAO, CodigoDeBarras, Offline) VALUES (?, ?, ?)"),
            erro, { CartaoLivre, CartaoLivre, false });
    // Rows inserted with an explicit COD_PESSOA do not advance a PostgreSQL sequence. Without this
    // step the first save would be given code 1, which an employee already has; with it the next
    // code is 51001. The names are in lower case because PostgreSQL folds unquoted names that way
    // and the column argument is matched literally.
    if (ok && m == Motor::PostgreSQL)
        ok = bench::passoFixture(c,
            QStringLiteral("SELECT setval(pg_get_serial_sequence('pessoas', 'cod_pessoa'), "
                           "(SELECT MAX(COD_PESSOA) FROM Pessoas))"),
            erro);
    // The statistics are gathered once all rows are in, so the planner sees the real sizes. The
    // Pronto row comes last: it is written only when every step before it succeeded.
    return ok && bench::passoFixture(c, QStringLiteral("ANALYZE"), erro)
        && bench::passoFixture(c,
            QStringLiteral("INSERT INTO Parametros (Nome, Valor) VALUES (?, ?)"), erro,
            { Pronto, QStringLiteral("pronto") });
}

// Answers every box at once: the benchmark measures the service, not a
// window.
class CaixaMuda final : public ICaixaMensagem
{
public:
    qint32 Mostrar(const PedidoMensagem &) override { return 6; }
};

double cargaMedia()
{
    // The first field of the file is the one-minute average. Where the file cannot be opened the
    // result is 0, so a load of 0 can also mean that none was read.
    QFile f(QStringLiteral("/proc/loadavg"));
    return f.open(QIODevice::ReadOnly) ? f.readAll().split(' ').value(0).toDouble() : 0;
}

// The means of the iterations' times, their ratio and the load.
void contadores(benchmark::State &state, double piso_us, double operacao_us)
{
    // Both arguments are sums over all iterations. With 10 iterations, a floor of 20000 and an
    // operation of 30000 give means of 2000 and 3000 and a razao of 1.5; the ratio is that of the
    // totals, not a mean of the ratios of single iterations.
    const double n = double(state.iterations());
    state.counters["piso_us"] = piso_us / n;
    state.counters["operacao_us"] = operacao_us / n;
    state.counters["razao"] = operacao_us / piso_us;
    state.counters["carga1"] = cargaMedia();
}

// One engine under measure. Members are destroyed in reverse order, so the direct replay goes
// before the connection.
struct MotorVisitantes
{
    QString nome;
    ParametrosConexao parametros;
    Conexao conexao;
    // Empty until main has opened the fixture. It is made from parametros, not from conexao, so
    // the floor does not pass through the connection class being measured.
    std::unique_ptr<ReproducaoDireta> direta;
};

// The registered benchmarks hold plain pointers to these entries. Keeping each behind a unique_ptr
// leaves its address unchanged when the vector grows.
std::vector<std::unique_ptr<MotorVisitantes>> &motoresVisitantes()
{
    static std::vector<std::unique_ptr<MotorVisitantes>> m;
    return m;
}

void BM_Procura(benchmark::State &state, MotorVisitantes *m)
{
    CaixaMuda caixa;
    double piso_us = 0, operacao_us = 0;
    qint64 linhas = 0;
    for (auto _ : state) {
        // A new service and a new recorder for each iteration, so no result or recorded statement
        // carries over to the next.
        CCadastroVisitantes servico(m->conexao, caixa, {});
        ReproducaoDireta::Gravador gravador;
        m->conexao.definirObservador(&gravador);
        const auto t0 = bench::Relogio::now();
        const bool achou = servico.Procurar(QStringLiteral("5"), CCadastroVisitantes::CampoNome,
            CCadastroVisitantes::CampoNome, false, true);
        const auto t1 = bench::Relogio::now();
        // The recorder is local to the iteration, so the connection must let go of it before it is
        // destroyed. Removing it here also keeps later commands out of the replay.
        m->conexao.definirObservador(nullptr);
        QString erro;
        const auto t2 = bench::Relogio::now();
        const bool direto = m->direta->Executar(gravador.passos, erro);
        const auto t3 = bench::Relogio::now();
        // The floor replays whatever was recorded, so the ratio compares like with like only if
        // the search ran exactly one statement. Any other count ends the benchmark with an error
        // instead of a misleading figure.
        if (!achou || !direto || gravador.comandos() != 1) {
            state.SkipWithError(qPrintable(QStringLiteral("the search failed: ") + erro));
            return;
        }
        linhas = servico.ItensEncontrados().size();
        operacao_us += bench::microssegundos(t1 - t0);
        piso_us += bench::microssegundos(t3 - t2);
        // The library takes seconds here, while the counters are summed in microseconds. Only the
        // service's search counts as the iteration's time; the replay shows up in piso_us and
        // razao alone.
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    contadores(state, piso_us, operacao_us);
    state.counters["linhas"] = double(linhas);
}

// The pixels come from a formula, so every run saves the same pictures. The mask keeps each
// channel within 0 to 255: x = 100 in photo 1 gives 740, which becomes 228. The f * 40 shift makes
// the three photos differ.
QList<QImage> fotosDoBench()
{
    QList<QImage> fotos;
    for (int f = 0; f < FotosSalvas; ++f) {
        QImage img(320, 240, QImage::Format_RGB32);
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                img.setPixel(x, y, qRgb((x * 7 + f * 40) & 0xFF, (y * 5) & 0xFF, (x ^ y) & 0xFF));
        fotos << img;
    }
    return fotos;
}

// BM_Salvar calls this before its loop, so the floor's time holds the writing of the photos but
// not their encoding.
QByteArray jpeg(const QImage &img)
{
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "JPG", 60);
    return bytes;
}

// The rows one save wrote; false when a statement fails.
bool apagarVisitante(Conexao &c, qint32 codigo)
{
    // Rows that carry the person's code go first and the Pessoas row last. The card is released,
    // not deleted, because the next floor or save needs it again. A failed statement returns
    // before confirmar, so the deletion is not committed.
    Transacao t(c);
    for (const char *sql :
        { "DELETE FROM Visitas WHERE COD_VISITANTE = ?", "DELETE FROM Fotos WHERE COD_PESSOA = ?",
            "UPDATE Cartoes SET COD_PESSOA = NULL WHERE COD_PESSOA = ?",
            "DELETE FROM Visitantes WHERE COD_PESSOA = ?",
            "DELETE FROM Pessoas WHERE COD_PESSOA = ?" })
        if (!c.executar(QLatin1String(sql), { codigo }).ok())
            return false;
    return t.confirmar().ok();
}

// The save's rows inserted as plainly as the connection allows.
qint32 pisoSalvar(Conexao &c, const QList<QByteArray> &fotos)
{
    // Gives the new person's code, or -1 when any statement or the commit fails. BM_Salvar needs
    // the code to delete the rows again.
    Transacao t(c);
    if (!c.executar(QStringLiteral("INSERT INTO Pessoas (Tipo) VALUES (?)"), { 0 }).ok())
        return -1;
    // Read straight after the Pessoas insert, before the inserts below can change what the last
    // inserted id is.
    const qint32 codigo = qint32(c.ultimoIdInserido());
    bool ok = c.executar(QStringLiteral("INSERT INTO Visitantes (COD_PESSOA, Nome, COD_ZT, "
                                        "COD_PERFIL, Bloqueado, IgnorarRota, IgnorarAntiPassback, "
                                        "IgnorarEntradas) VALUES (?, ?, 1, 1, ?, ?, ?, ?)"),
                   { codigo, QStringLiteral("Piso"), false, false, false, false })
                  .ok()
        && c.executar(QStringLiteral("UPDATE Cartoes SET DarBaixa = ?, COD_PESSOA = ? WHERE "
                                     "NUM_CARTAO = ?"),
                { false, codigo, CartaoLivre })
               .ok();
    // Sequencia runs 0, 1, 2 and only the first photo is marked Padrao. Testing ok in the
    // condition stops at the first failed insert.
    for (int i = 0; ok && i < fotos.size(); ++i)
        ok = c.executar(QStringLiteral("INSERT INTO Fotos (COD_PESSOA, Sequencia, Foto, Padrao) "
                                       "VALUES (?, ?, ?, ?)"),
                  { codigo, i, fotos.at(i), i == 0 })
                 .ok();
    // One visit a day from 1 to 20 April 2026, 08:00 to 18:00, to employee 1: the same visits
    // BM_Salvar gives the service.
    for (int i = 0; ok && i < VisitasSalvas; ++i)
        ok = c.executar(QStringLiteral("INSERT INTO Visitas (COD_VISITANTE, VALIDADE_INICIO, "
                                       "VALIDADE_FIM, COD_VISITADO, PassouCartao) VALUES (?, ?, "
                                       "?, ?, 0)"),
                  { codigo, QDateTime(QDate(2026, 4, 1).addDays(i), QTime(8, 0)),
                      QDateTime(QDate(2026, 4, 1).addDays(i), QTime(18, 0)), 1 })
                 .ok();
    // The && binds tighter than the conditional, so the commit is tried only when every insert
    // succeeded, and the code is returned only once the rows are committed.
    return ok && t.confirmar().ok() ? codigo : -1;
}

void BM_Salvar(benchmark::State &state, MotorVisitantes *m)
{
    CaixaMuda caixa;
    const QList<QImage> fotos = fotosDoBench();
    QList<QByteArray> codificadas;
    for (const QImage &f : fotos)
        codificadas << jpeg(f);
    double piso_us = 0, operacao_us = 0;
    for (auto _ : state) {
        const auto t0 = bench::Relogio::now();
        const qint32 piso = pisoSalvar(m->conexao, codificadas);
        const auto t1 = bench::Relogio::now();
        // The floor's rows must be gone before the service runs: both use the one free card, and
        // both should meet tables of the same size. The deletion falls outside t0 to t1.
        if (piso < 0 || !apagarVisitante(m->conexao, piso)) {
            state.SkipWithError("the floor's rows could not be written or deleted");
            return;
        }
        CCadastroVisitantes servico(m->conexao, caixa, {});
        servico.NivelOperador(0);
        // A reference into the service, not a copy: the setters below fill the visitor that Salvar
        // writes, and after the save it gives the code to delete.
        CVisitantes &v = servico.Visitante();
        v.Nome(QStringLiteral("Visitante do bench"));
        v.CodigoZonaTempo(1);
        v.CodigoPerfil(1);
        v.Cartao(CartaoLivre);
        for (const QImage &f : fotos)
            (void)servico.InserirFoto(f);
        for (int i = 0; i < VisitasSalvas; ++i) {
            auto visita = std::make_shared<CVisitas>();
            visita->Inicio(
                CVisitas::TextoDataHora(QDateTime(QDate(2026, 4, 1).addDays(i), QTime(8, 0))));
            visita->Fim(
                CVisitas::TextoDataHora(QDateTime(QDate(2026, 4, 1).addDays(i), QTime(18, 0))));
            visita->CodigoVisitado(1);
            qint32 numero = 0;
            if (servico.InserirVisita(visita, numero) != CCadastroVisitantes::VisitaAceita) {
                state.SkipWithError("a visit was refused");
                return;
            }
        }
        // The clock starts only now, so creating the service, handing over the photos and adding
        // the visits are left out of the save's time.
        const auto t2 = bench::Relogio::now();
        const qint32 r = servico.Salvar(true);
        const auto t3 = bench::Relogio::now();
        // A failed save short-circuits the deletion. After a good one the rows are removed, which
        // frees the card for the next iteration's floor.
        if (r != CCadastroVisitantes::Salvo || !apagarVisitante(m->conexao, v.CodigoDaPessoa())) {
            qint32 n = 0;
            QString d;
            servico.RetornarUltimoErro(n, d);
            state.SkipWithError(qPrintable(QStringLiteral("the save gave %1: %2").arg(r).arg(d)));
            return;
        }
        piso_us += bench::microssegundos(t1 - t0);
        operacao_us += bench::microssegundos(t3 - t2);
        state.SetIterationTime(std::chrono::duration<double>(t3 - t2).count());
    }
    contadores(state, piso_us, operacao_us);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Takes the library's own flags out of argc and argv before anything is registered or run.
    benchmark::Initialize(&argc, argv);
    // The search's limit notice is a text of the program's table.
    if (QString erro; !TextosCliente::Instalar(&erro)) {
        std::fprintf(stderr, "texts: %s\n", qPrintable(erro));
        return 1;
    }
    for (const auto &[nome, parametros] : bench::motoresDoBench(
             QStringLiteral("visitantes.db"), QStringLiteral("portaris_bench_visitantes"))) {
        auto m = std::make_unique<MotorVisitantes>();
        m->nome = nome;
        m->parametros = parametros;
        motoresVisitantes().push_back(std::move(m));
    }
    // Every fixture is opened, and built if needed, before any benchmark runs. A failure on one
    // engine ends the whole program with 1, so no partial comparison is printed.
    for (auto &m : motoresVisitantes()) {
        QString erro;
        if (!bench::abrirFixture(m->conexao, m->parametros, Pronto, gerarVisitantes, erro)) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(m->nome), qPrintable(erro));
            return 1;
        }
        // Made after the fixture is open, because the replay reads the same database. A null
        // result leaves the reason in erro.
        m->direta = m->conexao.motor() == Motor::SQLite
            ? ReproducaoDireta::SQLite(m->parametros.local, erro)
            : ReproducaoDireta::PostgreSQL(m->parametros, erro);
        if (!m->direta) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(m->nome), qPrintable(erro));
            return 1;
        }
        const std::string prefixo = QString(QStringLiteral("Visitantes/") + m->nome).toStdString();
        // With manual time the library sizes the run by the times passed to SetIterationTime, so
        // the floor and the clean-up do not count towards it, though they lengthen the real run.
        benchmark::RegisterBenchmark((prefixo + "/procura").c_str(), BM_Procura, m.get())
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((prefixo + "/salvar").c_str(), BM_Salvar, m.get())
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The list is a function static and would outlive main. Clearing it here closes the
    // connections while the QCoreApplication still exists, and after the last benchmark has used
    // its pointer.
    motoresVisitantes().clear();
    return 0;
}
