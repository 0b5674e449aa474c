// The online decision against a database of realistic size, per class of a
// person's history (none, typical: 100 records, heavy: 200,000, loans: 100
// records and 50,000 ended loans of provisional cards), on each engine. Every iteration times with
// steady_clock:
//   piso      the unavoidable indexed reads (the card, the last record, the
//             profile rows) through the same connection layer;
//   decisao   CPessoa::Create and ValidaAcesso for the same card on an
//             unconnected terminal object;
//   direto    the statements that decision ran, with the same values,
//             through the engine's own client library (the sqlite3 C API,
//             libpq) by a lean client that keeps each statement prepared
//             and runs it again with new values;
//   avulso    the same through a client that prepares every statement on
//             every call (PQexecParams on PostgreSQL);
//   usados    through the lean client, only the statements whose answers
//             the decision used, each alone (on PostgreSQL the decision
//             sends reads together ahead, some of them never used: this is
//             what it ran before).
// direto and avulso run what the decision sent as it sent it: its
// transactions, and the reads it sent together ahead, used or not, sent
// together again.
// Reported as counters: piso_us, decisao_us, direto_us, avulso_us, usados_us,
// comandos (statements sent), viagens (sent alone or together: round trips
// on PostgreSQL), usados (statements used), razao =
// decisao/piso, camadas = decisao/direto (the cost of our layers over the
// lean client) and, for the heavy and loans classes, crescimento =
// decisao(class)/decisao(typical).
//
//   bench_decisao                       SQLite, file in the cache folder
//   PORTARIS_BENCH_ESTATISTICAS=sem bench_decisao
//                                       the same with the planner's
//                                       statistics removed first (a later
//                                       run without it gathers them again)
//   PORTARIS_BENCH_INDICE_EMPRESTIMOS=pessoa bench_decisao
//                                       the loans indexed by person alone
//                                       (as before their end joined it); a
//                                       later run without it goes back
//   PORTARIS_BENCH_COMANDOS=1 bench_decisao
//                                       also lists each class's statements
//                                       as the decision sent them (alone,
//                                       or sent together ahead, and whether
//                                       their answers were used)
//   PORTARIS_BENCH_PGHOST=... PORTARIS_BENCH_PGUSER=... bench_decisao
//                                       also PostgreSQL (bench/executar.sh
//                                       starts a private server)
// The cache folder is PORTARIS_BENCH_CACHE, else ~/.cache/portaris-bench.

#include "../../tests/terminal/AjusteConfiguracao.h"
#include "../FixturesBench.h"
#include "FixtureDecisao.h"
#include "ReproducaoDireta.h"

#include "comum/modGlobalTabelas.h"
#include "decisao/CPessoa.h"
#include "terminal/CZarvo.h"
#include "transport/RelogioZarvo.h"
#include <CSecurityPolicy.h>
#include <ContextoMonitor.h>
#include <TextosMonitor.h>

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

#include <chrono>
#include <cstdio>
#include <map>
#include <set>

using namespace platform::database;

namespace {

using bench::microssegundos;
using bench::Relogio;

// One engine's fixture, connection, terminal and replay.
struct Motor_
{
    QString nome;
    ParametrosConexao parametros;
    Conexao conexao;
    FixtureDecisao::Locais locais;
    std::unique_ptr<ConsultaPessoa> consulta;
    std::unique_ptr<ContextoMonitor> contexto;
    std::unique_ptr<CSecurityPolicy> politica;
    std::unique_ptr<CZarvo> zarvo;
    std::unique_ptr<ReproducaoDireta> direto;
    std::unique_ptr<ReproducaoDireta> avulso;
    std::map<QString, double> decisaoTipica;
};

std::vector<std::unique_ptr<Motor_>> &motores()
{
    static std::vector<std::unique_ptr<Motor_>> m;
    return m;
}

// A door from outside into Dentro, a card at reader 1 in its direction.
void prepararPorta(CZarvo &z, qint32 dentro)
{
    ajustarConfiguracao(z, [&](ConfiguracaoZarvo &conf) {
        conf.Numero = 1;
        conf.Leitor1Habilitado = true;
        conf.Leitor1Local = -1;
        conf.Leitor1AcessoA = dentro;
    });
    z.Leitura().tipoEntrada = 2;
    z.Leitura().SentidoCartao = 1;
    z.Leitura().Leitor = 1;
    z.Portas().FuncaoAtivaATM = 255;
    z.Modelo().TipoLeitor = 1;
    z.Leitura().DataHoraEvento = QDateTime(QDate(2026, 6, 1), QTime(10, 0, 0));
}

bool decidir(Motor_ &m, const QString &cartao, bool &permitido)
{
    auto pessoa = std::make_shared<CPessoa>(ContextoPessoa {
        *m.consulta, m.contexto->Relogio(), m.contexto->Funcoes, *m.politica, {} });
    const auto criada = pessoa->Create(*NumeroDecimal::deTexto(cartao), *m.zarvo);
    if (!criada.ok() || !*criada)
        return false;
    m.zarvo->Leitura().Pessoa.at(1) = pessoa;
    const auto r = pessoa->ValidaAcesso(*m.zarvo);
    m.zarvo->Leitura().Pessoa.at(1).reset();
    if (!r.ok())
        return false;
    permitido = *r;
    return true;
}

// Each timed part on its own, never inlined nor merged: a count of instructions can be
// taken of one part alone (valgrind --tool=callgrind
// --toggle-collect='*rodadaDecisao*', or '*rodadaDireta*').
[[gnu::noipa]] bool rodadaDecisao(Motor_ &m, const QString &cartao, bool &permitido)
{
    return decidir(m, cartao, permitido);
}

[[gnu::noipa]] bool rodadaDireta(
    ReproducaoDireta &r, const std::vector<ReproducaoDireta::Passo> &passos, QString &erro)
{
    return r.Executar(passos, erro);
}

[[gnu::noipa]] bool rodadaAvulsa(
    ReproducaoDireta &r, const std::vector<ReproducaoDireta::Passo> &passos, QString &erro)
{
    return r.Executar(passos, erro);
}

// The reads no decision can do without.
[[gnu::noipa]] bool piso(Motor_ &m, const QString &cartao, qint32 pessoa)
{
    const Registros a = m.conexao.consultar(
        Dialeto::comLimite(
            QStringLiteral("SELECT COD_PESSOA FROM Cartoes WHERE CodigoDeBarras = ?"), 1),
        { cartao });
    const Registros b = m.conexao.consultar(
        Dialeto::comLimite(
            QStringLiteral("SELECT * FROM Bilhetes WHERE COD_PESSOA = ? ORDER BY Ordem DESC"), 1),
        { pessoa });
    const Registros c = m.conexao.consultar(
        QStringLiteral("SELECT PerfisDeAcessoDados.* FROM PerfisDeAcessoDados INNER JOIN "
                       "Funcionarios ON PerfisDeAcessoDados.COD_PERFIL = Funcionarios.COD_PERFIL "
                       "WHERE PerfisDeAcessoDados.COD_LOCAL = ? AND Funcionarios.COD_PESSOA = ?"),
        { m.locais.dentro, pessoa });
    return a.ok() && b.ok() && c.ok();
}

void BM_Decisao(benchmark::State &state, Motor_ *m, QString classe, qint32 pessoa)
{
    const QString cartao = QString::number(pessoa);
    bool permitido = false;
    // The statements of one decision, for the replay.
    ReproducaoDireta::Gravador gravador;
    m->conexao.definirObservador(&gravador);
    const bool decidiu = decidir(*m, cartao, permitido);
    m->conexao.definirObservador(nullptr);
    if (!decidiu) {
        state.SkipWithError("the decision failed");
        return;
    }
    static std::set<std::pair<QString, QString>> listadas;
    if (qEnvironmentVariableIsSet("PORTARIS_BENCH_COMANDOS")
        && listadas.insert({ m->nome, classe }).second) {
        for (const ReproducaoDireta::Passo &p : gravador.passos)
            for (std::size_t i = 0; i < p.comandos.size(); ++i)
                std::fprintf(stderr, "%s %s %s%s %s\n", qPrintable(m->nome), qPrintable(classe),
                    p.juntos ? (i == 0 ? "juntos>" : "      |") : "sozinho",
                    p.comandos[i].usado ? "" : " (unused)",
                    qPrintable(p.comandos[i].sql.simplified()));
    }
    const std::vector<ReproducaoDireta::Passo> usados = gravador.usados();
    double piso_us = 0, decisao_us = 0, direto_us = 0, avulso_us = 0, usados_us = 0;
    for (auto _ : state) {
        const auto t0 = Relogio::now();
        if (!piso(*m, cartao, pessoa)) {
            state.SkipWithError("a floor read failed");
            return;
        }
        const auto t1 = Relogio::now();
        if (!rodadaDecisao(*m, cartao, permitido)) {
            state.SkipWithError("the decision failed");
            return;
        }
        const auto t2 = Relogio::now();
        if (QString erro; !rodadaDireta(*m->direto, gravador.passos, erro)) {
            state.SkipWithError(erro.toStdString().c_str());
            return;
        }
        const auto t3 = Relogio::now();
        if (QString erro; !rodadaAvulsa(*m->avulso, gravador.passos, erro)) {
            state.SkipWithError(erro.toStdString().c_str());
            return;
        }
        const auto t4 = Relogio::now();
        if (QString erro; !rodadaDireta(*m->direto, usados, erro)) {
            state.SkipWithError(erro.toStdString().c_str());
            return;
        }
        const auto t5 = Relogio::now();
        piso_us += microssegundos(t1 - t0);
        usados_us += microssegundos(t5 - t4);
        decisao_us += microssegundos(t2 - t1);
        direto_us += microssegundos(t3 - t2);
        avulso_us += microssegundos(t4 - t3);
        state.SetIterationTime(std::chrono::duration<double>(t2 - t1).count());
    }
    const double n = double(state.iterations());
    piso_us /= n;
    decisao_us /= n;
    direto_us /= n;
    avulso_us /= n;
    usados_us /= n;
    state.counters["piso_us"] = piso_us;
    state.counters["decisao_us"] = decisao_us;
    state.counters["direto_us"] = direto_us;
    state.counters["avulso_us"] = avulso_us;
    state.counters["usados_us"] = usados_us;
    state.counters["razao"] = decisao_us / piso_us;
    state.counters["camadas"] = decisao_us / direto_us;
    state.counters["comandos"] = double(gravador.comandos());
    state.counters["viagens"] = double(gravador.passos.size());
    state.counters["usados"] = double(usados.size());
    state.counters["permitido"] = permitido ? 1 : 0;
    m->decisaoTipica[classe] = decisao_us;
    if (classe != QLatin1String("typical") && classe != QLatin1String("none")
        && m->decisaoTipica.count(QStringLiteral("typical")))
        state.counters["crescimento"] = decisao_us / m->decisaoTipica[QStringLiteral("typical")];
}

bool prepararMotor(Motor_ &m, QString &erro)
{
    if (!FixtureDecisao::Abrir(m.conexao, m.parametros, m.locais, erro))
        return false;
    const auto estatisticas
        = qEnvironmentVariable("PORTARIS_BENCH_ESTATISTICAS") == QLatin1String("sem")
        ? FixtureDecisao::Estatisticas::Sem
        : FixtureDecisao::Estatisticas::Com;
    if (!FixtureDecisao::DefinirEstatisticas(m.conexao, m.parametros, estatisticas, erro))
        return false;
    m.consulta = std::make_unique<ConsultaPessoa>(m.conexao);
    m.contexto = std::make_unique<ContextoMonitor>(m.conexao);
    m.politica = std::make_unique<CSecurityPolicy>(*m.contexto);
    m.zarvo = std::make_unique<CZarvo>(*m.contexto);
    const ResultadoZarvo carga = m.zarvo->Create(1);
    if (!carga.ok) {
        erro = QStringLiteral("terminal 1: ") + carga.descricao;
        return false;
    }
    prepararPorta(*m.zarvo, m.locais.dentro);
    const auto replay = [&](ReproducaoDireta::Preparo preparo) {
        return m.conexao.motor() == Motor::SQLite
            ? ReproducaoDireta::SQLite(
                ParametrosConexao::arquivoSQLite(m.parametros.local), erro, preparo)
            : ReproducaoDireta::PostgreSQL(m.parametros, erro, preparo);
    };
    m.direto = replay(ReproducaoDireta::Preparo::Mantido);
    if (!m.direto)
        return false;
    m.avulso = replay(ReproducaoDireta::Preparo::PorChamada);
    return m.avulso != nullptr;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    QString erro;
    if (!TextosMonitor::Instalar(&erro)) {
        std::fprintf(stderr, "%s\n", qPrintable(erro));
        return 1;
    }
    for (const auto &[nome, parametros] : bench::motoresDoBench(
             QStringLiteral("decisao.db"), QStringLiteral("portaris_bench_decisao"))) {
        auto m = std::make_unique<Motor_>();
        m->nome = nome;
        m->parametros = parametros;
        motores().push_back(std::move(m));
    }

    for (auto &m : motores()) {
        if (!prepararMotor(*m, erro)) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(m->nome), qPrintable(erro));
            motores().clear();
            return 1;
        }
        const std::pair<const char *, qint32> classes[] = {
            { "none", FixtureDecisao::PessoaSemRegistros },
            { "typical", FixtureDecisao::PessoaTipica },
            { "heavy", FixtureDecisao::PessoaPesada },
            { "loans", FixtureDecisao::PessoaEmprestimos },
        };
        for (const auto &[classe, pessoa] : classes)
            benchmark::RegisterBenchmark(QString(QStringLiteral("Decisao/") + m->nome
                                             + QLatin1Char('/') + QLatin1String(classe))
                                             .toStdString()
                                             .c_str(),
                BM_Decisao, m.get(), QString::fromLatin1(classe), pessoa)
                ->UseManualTime()
                ->Unit(benchmark::kMicrosecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    motores().clear();
    return 0;
}
