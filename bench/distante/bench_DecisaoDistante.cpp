// The online decision against the decision benchmark's PostgreSQL fixture
// through a relay on the loopback that holds every chunk 0, 20, 50 and 100
// ms each way (a server across a VPN or a WAN), per class of a person's
// history (none, typical, heavy, loans). Per case: the round trips one
// decision costs (counted by the relay), the decision's median time and its
// ratio to one round trip.
//
//   bench/executar.sh distante [build dir] [--rodadas N] [--atrasos 0,20,50,100]
//       [--pequena] [--maximo-idas N]
//
// The fixture is made (or found) by a direct connection first, as
// bench_decisao makes it; only the decision goes through the relay.
// --pequena takes the fixture's small form (a database of its own, made in
// seconds); --maximo-idas N fails the run when a decision took no round trip
// or more than N: the smoke form's check, a count and never a time.

#include "../../tests/terminal/AjusteConfiguracao.h"
#include "../FixturesBench.h"
#include "../decisao/FixtureDecisao.h"
#include "Retardador.h"

#include "decisao/CPessoa.h"
#include "terminal/CZarvo.h"
#include <CSecurityPolicy.h>
#include <ContextoMonitor.h>
#include <TextosMonitor.h>

#include <QCoreApplication>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <limits>

using namespace platform::database;

namespace {

using bench::microssegundos;
using bench::Relogio;

struct Decisor
{
    std::unique_ptr<ConsultaPessoa> consulta;
    std::unique_ptr<ContextoMonitor> contexto;
    std::unique_ptr<CSecurityPolicy> politica;
    std::unique_ptr<CZarvo> zarvo;
};

// The relay's count after the identification, for the split of the round trips.
const Retardador *g_rele = nullptr;
qint64 g_idasIdentificacao = 0;

bool decidir(Decisor &d, const QString &cartao, bool &permitido, QString &erro)
{
    const qint64 antes = g_rele ? g_rele->idas() : 0;
    auto pessoa = std::make_shared<CPessoa>(ContextoPessoa {
        *d.consulta, d.contexto->Relogio(), d.contexto->Funcoes, *d.politica, {} });
    const auto criada = pessoa->Create(*NumeroDecimal::deTexto(cartao), *d.zarvo);
    if (!criada.ok() || !*criada) {
        erro = criada.ok() ? QStringLiteral("nobody holds the card") : criada.erro().mensagem;
        return false;
    }
    if (g_rele)
        g_idasIdentificacao += g_rele->idas() - antes;
    d.zarvo->Leitura().Pessoa.at(1) = pessoa;
    const auto r = pessoa->ValidaAcesso(*d.zarvo);
    d.zarvo->Leitura().Pessoa.at(1).reset();
    if (!r.ok()) {
        erro = r.erro().mensagem;
        return false;
    }
    permitido = *r;
    return true;
}

double mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int rodadas = 5;
    QList<int> atrasos { 0, 20, 50, 100 };
    FixtureDecisao::Tamanho tamanho = FixtureDecisao::Completa;
    QString banco = QStringLiteral("portaris_bench_decisao");
    qint64 maximoIdas = 0;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        const bool comValor = i + 1 < args.size();
        if (args[i] == QLatin1String("--pequena")) {
            tamanho = FixtureDecisao::Pequena;
            banco = QStringLiteral("portaris_bench_decisao_pequena");
        } else if (args[i] == QLatin1String("--rodadas") && comValor) {
            rodadas = std::max(1, args[++i].toInt());
        } else if (args[i] == QLatin1String("--maximo-idas") && comValor) {
            maximoIdas = std::max(1, args[++i].toInt());
        } else if (args[i] == QLatin1String("--atrasos") && comValor) {
            atrasos.clear();
            for (const QString &a : args[++i].split(QLatin1Char(',')))
                atrasos << a.toInt();
        } else {
            std::fprintf(stderr,
                "unknown option or missing value: %s (--rodadas N, --atrasos 0,20,..., "
                "--pequena, --maximo-idas N)\n",
                qPrintable(args[i]));
            return 2;
        }
    }
    QString erro;
    if (!TextosMonitor::Instalar(&erro)) {
        std::fprintf(stderr, "%s\n", qPrintable(erro));
        return 1;
    }
    const auto servidor = bench::servidorPostgreSQL(banco);
    if (!servidor) {
        std::fprintf(
            stderr, "no server named (PORTARIS_BENCH_PGHOST): run through bench/executar.sh\n");
        return 1;
    }
    Conexao direta;
    FixtureDecisao::Locais locais;
    if (!FixtureDecisao::Abrir(direta, *servidor, locais, erro, tamanho)) {
        std::fprintf(stderr, "fixture: %s\n", qPrintable(erro));
        return 1;
    }
    // The bench's server listens on a local socket: folder:port.
    const qsizetype doisPontos = servidor->local.lastIndexOf(QLatin1Char(':'));
    Retardador rele(servidor->local.left(doisPontos) + QStringLiteral("/.s.PGSQL.")
        + servidor->local.mid(doisPontos + 1));
    if (!rele.iniciar(erro)) {
        std::fprintf(stderr, "%s\n", qPrintable(erro));
        return 1;
    }
    g_rele = &rele;
    ParametrosConexao pelaRede = *servidor;
    pelaRede.local = QStringLiteral("127.0.0.1:") + QString::number(rele.porta());
    Conexao conexao;
    if (const ErroBanco e = conexao.abrir(pelaRede); !e.ok()) {
        std::fprintf(stderr, "through the relay: %s\n", qPrintable(e.mensagem));
        return 1;
    }
    Decisor d;
    d.consulta = std::make_unique<ConsultaPessoa>(conexao);
    d.contexto = std::make_unique<ContextoMonitor>(conexao);
    d.politica = std::make_unique<CSecurityPolicy>(*d.contexto);
    d.zarvo = std::make_unique<CZarvo>(*d.contexto);
    if (const ResultadoZarvo carga = d.zarvo->Create(1); !carga.ok) {
        std::fprintf(stderr, "terminal 1: %s\n", qPrintable(carga.descricao));
        return 1;
    }
    ajustarConfiguracao(*d.zarvo, [&](ConfiguracaoZarvo &conf) {
        conf.Numero = 1;
        conf.Leitor1Habilitado = true;
        conf.Leitor1Local = -1;
        conf.Leitor1AcessoA = locais.dentro;
    });
    d.zarvo->Leitura().tipoEntrada = 2;
    d.zarvo->Leitura().SentidoCartao = 1;
    d.zarvo->Leitura().Leitor = 1;
    d.zarvo->Portas().FuncaoAtivaATM = 255;
    d.zarvo->Modelo().TipoLeitor = 1;
    d.zarvo->Leitura().DataHoraEvento = QDateTime(QDate(2026, 6, 1), QTime(10, 0, 0));

    const std::pair<const char *, qint32> classes[] = {
        { "none", tamanho.pessoaSemRegistros() },
        { "typical", tamanho.pessoaTipica() },
        { "heavy", tamanho.pessoaPesada() },
        { "loans", tamanho.pessoaEmprestimos() },
    };
    bool foraDoMaximo = false;
    std::printf("| delay each way | class | round trips (identification + rules) | decision "
                "(median) | ratio to one round trip | allowed |\n|---:|---|---:|---:|---:|---|\n");
    for (const int atraso : atrasos) {
        rele.definirAtrasoMs(atraso);
        for (const auto &[classe, pessoa] : classes) {
            const QString cartao = QString::number(pessoa);
            bool permitido = false;
            // The session's first decision prepares its statements: not timed.
            if (!decidir(d, cartao, permitido, erro)) {
                std::fprintf(stderr, "%s: %s\n", classe, qPrintable(erro));
                return 1;
            }
            std::vector<double> tempos;
            const qint64 antes = rele.idas();
            g_idasIdentificacao = 0;
            qint64 menosIdas = std::numeric_limits<qint64>::max();
            qint64 maisIdas = 0;
            for (int i = 0; i < rodadas; ++i) {
                const qint64 idasAntes = rele.idas();
                const auto t0 = Relogio::now();
                if (!decidir(d, cartao, permitido, erro)) {
                    std::fprintf(stderr, "%s: %s\n", classe, qPrintable(erro));
                    return 1;
                }
                tempos.push_back(microssegundos(Relogio::now() - t0) / 1000.0);
                menosIdas = std::min(menosIdas, rele.idas() - idasAntes);
                maisIdas = std::max(maisIdas, rele.idas() - idasAntes);
            }
            // None would mean the relay no longer sees the decision's traffic.
            if (maximoIdas > 0 && (menosIdas < 1 || maisIdas > maximoIdas)) {
                std::fprintf(stderr,
                    "%d ms, %s: a decision took %lld to %lld round trips, not 1 to %lld\n", atraso,
                    classe, static_cast<long long>(menosIdas), static_cast<long long>(maisIdas),
                    static_cast<long long>(maximoIdas));
                foraDoMaximo = true;
            }
            const double idas = double(rele.idas() - antes) / rodadas;
            const double idasIdentificacao = double(g_idasIdentificacao) / rodadas;
            const double ms = mediana(tempos);
            std::printf("| %d ms | %s | %.1f (%.1f + %.1f) | %.1f ms | %s | %s |\n", atraso, classe,
                idas, idasIdentificacao, idas - idasIdentificacao, ms,
                atraso > 0 ? qPrintable(QString::number(ms / (2.0 * atraso), 'f', 2)) : "-",
                permitido ? "yes" : "no");
            std::fflush(stdout);
        }
    }
    return foraDoMaximo ? 1 : 0;
}
