// The start's configuration of every terminal of a site against a PostgreSQL
// database through the delaying relay (0, 20, 50 and 100 ms each way): the
// tables the start loads, the collection of terminals made from the
// database, and each terminal's configuration chain up to the wait for a
// card, against the simulator's terminals in process (serial mode). Per
// site (the demo's six terminals; 64 terminals) and delay: the round trips
// the start costs (counted by the relay) and its time.
//
//   bench/executar.sh partida [build dir] [--atrasos 0,20,50,100] [--sites demo,64]
//
// Each site is made afresh in a database of its own by a direct connection;
// only the start goes through the relay.

#include "../../tests/motor/AmbienteMotor.h"
#include "../FixturesBench.h"
#include "Retardador.h"

#include "../../tests/terminal/ZarvoPadrao.h"
#include "EsquemaAtual.h"
#include "motor/CargaTabelas.h"
#include <CriacaoBanco.h>
#include <SiteDemo.h>
#include <Transacao.h>

#include <QCoreApplication>
#include <QDir>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <map>

using namespace platform::database;

namespace {

using bench::microssegundos;
using bench::Relogio;

// The demo site, and plain terminals after its six up to `terminais`.
bool criarSite(const ParametrosConexao &parametros, int terminais, QString &erro)
{
    ParametrosConexao p = parametros;
    p.limiteComandoMs = 0;
    Conexao c;
    if (ErroBanco e = criarBancoPostgreSQL(p); !e.ok()) {
        erro = e.mensagem;
        return false;
    }
    if (ErroBanco e = c.abrir(p); !e.ok()) {
        erro = e.mensagem;
        return false;
    }
    for (const char *sql : { "DROP SCHEMA public CASCADE", "CREATE SCHEMA public" })
        if (const Execucao x = c.executar(QString::fromLatin1(sql)); !x.erro.ok()) {
            erro = x.erro.mensagem;
            return false;
        }
    if (const ErroBanco e = EsquemaAtual::criar(c); !e.ok()) {
        erro = e.mensagem;
        return false;
    }
    Transacao t(c);
    if (const ErroBanco e = SiteDemo::Criar(c, QDateTime::currentDateTime(),
            { QDir::temp().filePath(QStringLiteral("portaris-bench-partida.txt")), 0, 3570 });
        !e.ok()) {
        erro = e.mensagem;
        return false;
    }
    for (int n = 7; n <= terminais; ++n) {
        QVariantMap linha = zarvoPadrao(quint8(n));
        linha.insert(QStringLiteral("ZarvoInativo"), false);
        QStringList marcas;
        for (qsizetype i = 0; i < linha.size(); ++i)
            marcas << QStringLiteral("?");
        const Execucao x = c.executar(QStringLiteral("INSERT INTO Zarvos (")
                + linha.keys().join(QStringLiteral(", ")) + QStringLiteral(") VALUES (")
                + marcas.join(QStringLiteral(", ")) + QStringLiteral(")"),
            linha.values());
        if (!x.erro.ok()) {
            erro = x.erro.mensagem;
            return false;
        }
    }
    if (const Execucao x
        = c.executar(QStringLiteral("UPDATE Configuracoes SET Porta = 1, PortaTCP = 0"));
        !x.erro.ok()) {
        erro = x.erro.mensagem;
        return false;
    }
    if (const ErroBanco e = t.confirmar(); !e.ok()) {
        erro = e.mensagem;
        return false;
    }
    return true;
}

// With PORTARIS_BENCH_COMANDOS set: every statement of the start, with its
// count, on the error output (where the round trips go).
class ComandosContados final : public ObservadorComandos
{
public:
    void comando(const QString &sql, const QVariantList &) override { ++m_contagem[sql]; }
    void imprimir() const
    {
        std::vector<std::pair<int, QString>> v;
        for (const auto &[sql, n] : m_contagem)
            v.emplace_back(n, sql);
        std::sort(v.rbegin(), v.rend());
        for (const auto &[n, sql] : v)
            std::fprintf(stderr, "%5d  %s\n", n, qPrintable(sql.simplified().left(150)));
    }

private:
    std::map<QString, int> m_contagem;
};

struct Partida
{
    qint64 idas = 0;
    double segundos = 0;
    int configurados = 0;
};

// One start through the relay: the tables, the collection, every chain.
bool partir(const ParametrosConexao &pelaRede, Retardador &rele, int terminais, Partida &medida,
    QString &erro)
{
    Conexao conexao;
    if (const ErroBanco e = conexao.abrir(pelaRede); !e.ok()) {
        erro = e.mensagem;
        return false;
    }
    ComandosContados contados;
    const bool contar = qEnvironmentVariableIsSet("PORTARIS_BENCH_COMANDOS");
    if (contar)
        conexao.definirObservador(&contados);
    AmbienteZarvo ambiente(&conexao);
    ConsoleGravada console;
    auto email = std::make_shared<EmailGravado>();
    ambiente.contexto->DefinirFabricaEmail([email] { return email; });
    ambiente.contexto->DefinirFabricaZarvoInterface([] { return std::unique_ptr<IZarvo>(); });
    for (const SiteDemo::TerminalSimulado &t : SiteDemo::TerminaisSimulados())
        ambiente.terminal(
            t.numero, PerfilFirmware::porNome(t.perfil) ? t.perfil : QStringLiteral("classico"));
    for (int n = 7; n <= terminais; ++n)
        ambiente.terminal(quint16(n));
    ambiente.simular(0);
    const qint64 antes = rele.idas();
    const auto t0 = Relogio::now();
    for (const auto carga : { modGlobal::CarregarTiposEventos, modGlobal::CarregarFuncoes,
             modGlobal::CarregarConfiguracaoSMTP })
        if (const auto r = carga(*ambiente.contexto); !r.ok) {
            erro = r.erro;
            return false;
        }
    COLZarvo colecao(*ambiente.contexto, console);
    if (!colecao.Create()) {
        erro = QStringLiteral("no terminal was made");
        return false;
    }
    colecao.IniciaPolling();
    const auto todos = [&] {
        int n = 0;
        for (int i = 1; i <= terminais; ++i) {
            const CZarvo *z = colecao.ZarvoPorNumero(i);
            n += z && z->EstadoAtual() == estEsperaCartao;
        }
        return n;
    };
    // Measured when the last terminal that gets there rests in the wait for
    // a card; one whose chain waits for what the simulator in process does
    // not give (the biometric board's answers) is told apart.
    medida.segundos = microssegundos(Relogio::now() - t0) / 1e6;
    medida.idas = rele.idas() - antes;
    for (int i = 0, desde = 0;
         i < 400 * terminais && medida.configurados < terminais && i - desde < 40 * terminais;
         ++i) {
        // A collection of stored records sees one second pass per visit.
        ambiente.relogio->dataHora = ambiente.relogio->dataHora.addSecs(1);
        colecao.Visitar();
        if (const int n = todos(); n > medida.configurados) {
            medida.configurados = n;
            medida.segundos = microssegundos(Relogio::now() - t0) / 1e6;
            medida.idas = rele.idas() - antes;
            desde = i;
        }
    }
    for (int i = 1; i <= terminais; ++i)
        if (const CZarvo *z = colecao.ZarvoPorNumero(i); !z || z->EstadoAtual() != estEsperaCartao)
            std::fprintf(stderr, "terminal %d: %s\n", i,
                z ? qPrintable(QStringLiteral("state %1").arg(z->EstadoAtual())) : "not made");
    colecao.EncerraPolling();
    if (contar)
        contados.imprimir();
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QList<int> atrasos { 0, 20, 50, 100 };
    QStringList sites { QStringLiteral("demo"), QStringLiteral("64") };
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--atrasos")) {
            atrasos.clear();
            for (const QString &a : args[i + 1].split(QLatin1Char(',')))
                atrasos << a.toInt();
        } else if (args[i] == QLatin1String("--sites")) {
            sites = args[i + 1].split(QLatin1Char(','));
        }
    }
    const auto servidor = bench::servidorPostgreSQL(QStringLiteral("portaris_bench_partida"));
    if (!servidor) {
        std::fprintf(
            stderr, "no server named (PORTARIS_BENCH_PGHOST): run through bench/executar.sh\n");
        return 1;
    }
    const qsizetype doisPontos = servidor->local.lastIndexOf(QLatin1Char(':'));
    Retardador rele(servidor->local.left(doisPontos) + QStringLiteral("/.s.PGSQL.")
        + servidor->local.mid(doisPontos + 1));
    QString erro;
    if (!rele.iniciar(erro)) {
        std::fprintf(stderr, "%s\n", qPrintable(erro));
        return 1;
    }
    ParametrosConexao pelaRede = *servidor;
    pelaRede.local = QStringLiteral("127.0.0.1:") + QString::number(rele.porta());
    std::printf("| site | delay each way | round trips | start | terminals configured |\n"
                "|---|---:|---:|---:|---:|\n");
    for (const QString &site : sites) {
        const int terminais = site == QLatin1String("demo") ? 6 : std::max(6, site.toInt());
        if (!criarSite(*servidor, terminais, erro)) {
            std::fprintf(stderr, "site %s: %s\n", qPrintable(site), qPrintable(erro));
            return 1;
        }
        for (const int atraso : atrasos) {
            rele.definirAtrasoMs(atraso);
            Partida p;
            if (!partir(pelaRede, rele, terminais, p, erro)) {
                std::fprintf(
                    stderr, "%s at %d ms: %s\n", qPrintable(site), atraso, qPrintable(erro));
                return 1;
            }
            std::printf("| %s (%d) | %d ms | %lld | %.1f s | %d |\n", qPrintable(site), terminais,
                atraso, static_cast<long long>(p.idas), p.segundos, p.configurados);
            std::fflush(stdout);
            if (p.configurados == 0) {
                std::fprintf(
                    stderr, "%s at %d ms: no terminal was configured\n", qPrintable(site), atraso);
                return 1;
            }
        }
    }
    return 0;
}
