// A company's resynchronisation with the REP manager's database, as the
// company register's save runs it: 1,000 employees with LN templates, the
// company linked to 2 employers with 2 clocks each (models 8 and 13). Every
// employee is written under both employers, the sent rows are cleared, the
// log and the employee sends are redone per employer, every employee's
// templates are written and queued, and the closing step queues one send per
// clock. Each round starts from an empty REP side (every row an insert).
// Against the floor: the same number of row writes, bound single-row
// inserts, in one transaction on the same connection. Prints, per engine,
// the median of each, the writes and their ratio (razao, target 3 or less),
// and the load average of the run. A second floor writes the rows the
// resynchronisation wrote, as they were written (the same tables and
// values, each row a bound single-row insert, the updates and deletes as
// they ran), in one transaction on an emptied REP side: what those rows
// cost the engine whatever writes them, without the reads and the work
// around them; its ratio is printed beside the first.
//
//   bench_SincronizacaoRep [--engine sqlite|postgresql] [--rounds N]
//
// Run through bench/executar.sh rep so that the PostgreSQL server is started
// and named; without it only SQLite is measured. Both databases are made
// afresh at every run, in seconds.
#include "../FixturesBench.h"
#include "BancoGerenciadorRep.h"
#include "CCadastroGerenciadorRep.h"
#include "ContextoCliente.h"
#include "TextosCliente.h"

#include <CriacaoBanco.h>
#include <EsquemaAtual.h>

#include <QCoreApplication>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

using namespace platform::database;

namespace {

constexpr int Empregados = 1000;
constexpr qint32 Empresa = 1;
constexpr int Empregadores = 2;
const int ModelosRep[] = { 8, 13 };

bool passoRep(Conexao &c, const QString &sql, const QVariantList &valores = {})
{
    const auto r = c.executar(sql, valores);
    if (!r.ok())
        std::fprintf(stderr, "%s\n", qPrintable(r.erro.mensagem));
    return r.ok();
}

QString pisDe(int pessoa)
{
    return QString::number(100000000000LL + pessoa);
}

// The company's employees, each with REP data, a card and two LN templates,
// and the company's links to the two employers.
bool prepararPrincipal(Conexao &c)
{
    if (!EsquemaAtual::criar(c).ok() || !c.iniciarTransacao().ok())
        return false;
    bool ok = true;
    QByteArray template1(404, '\0');
    for (int i = 0; i < template1.size(); ++i)
        template1[i] = char(i * 7);
    for (int p = 1; ok && p <= Empregados; ++p) {
        const QString cartao = QString::number(p);
        ok = passoRep(
                 c, QStringLiteral("INSERT INTO Pessoas (COD_PESSOA, Tipo) VALUES (?, 0)"), { p })
            && passoRep(c,
                QStringLiteral("INSERT INTO Funcionarios (COD_PESSOA, Nome) VALUES (?, ?)"),
                { p, QStringLiteral("Funcionário %1").arg(p) })
            && passoRep(c,
                QStringLiteral("INSERT INTO FuncionariosIntegracao (COD_PESSOA, NomeExibicao, PIS, "
                               "Numero, Matricula, VerificaBio, DuplaVerificacao, Senha) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                { p, QStringLiteral("FUNC %1").arg(p), pisDe(p), cartao, cartao, true, false,
                    QString() })
            && passoRep(c,
                QStringLiteral("INSERT INTO Cartoes (NUM_CARTAO, CodigoDeBarras, COD_PESSOA, "
                               "Offline) VALUES (?, ?, ?, ?)"),
                { cartao, cartao, p, false })
            && passoRep(c,
                QStringLiteral("INSERT INTO UsuariosBio (Cartao, Template1, Template2, "
                               "COD_PESSOA) VALUES (?, ?, ?, ?)"),
                { cartao, template1, template1, p });
    }
    for (int e = 1; ok && e <= Empregadores; ++e)
        ok = passoRep(c,
            QStringLiteral("INSERT INTO EmpresaEmpregadorREP (Cod_Empresa, EmpregadorId, "
                           "Cnpj_Cpf_EmpregadorId) VALUES (?, ?, ?)"),
            { Empresa, e, QStringLiteral("0%1.222.333/0001-81").arg(e) });
    return ok && c.confirmar().ok();
}

// The REP manager's side: the two employers and their clocks.
bool prepararRep(Conexao &c)
{
    if (!criarEsquema(c, teste::BancoGerenciadorRep::esquema(c.motor())).ok())
        return false;
    // The look-ups of the export by their columns, as a REP manager's
    // database of this size keeps them; the tests' copy of its tables has
    // only their keys.
    bool ok = true;
    const char *indices[][2] = { { "Empregado", "EmpregadorId, Pis" },
        { "LogEmpregados", "RepId, EmpregadoId" }, { "Rep", "EmpregadorId" },
        { "EnvioRep", "EmpregadorId, Rep, TipoRegistro" }, { "TemplatesNitgen", "EmpregadoId" },
        { "TemplatesCama", "EmpregadoId" }, { "TemplatesSagem", "EmpregadoId" } };
    for (const auto &[tabela, colunas] : indices)
        ok = ok
            && passoRep(c,
                QStringLiteral("CREATE INDEX IX_%1 ON %1 (%2)")
                    .arg(QLatin1String(tabela), QLatin1String(colunas)));
    for (int e = 1; ok && e <= Empregadores; ++e) {
        ok = passoRep(c, QStringLiteral("INSERT INTO Empregador (RazaoSocial, Cnpj) VALUES (?, ?)"),
            { QStringLiteral("Empregador %1").arg(e),
                QStringLiteral("0%1.222.333/0001-81").arg(e) });
        for (int modelo : ModelosRep)
            ok = ok
                && passoRep(c,
                    QStringLiteral("INSERT INTO Rep (EmpregadorId, TerminalId) VALUES (?, ?)"),
                    { e, modelo });
    }
    return ok;
}

// What a round wrote, gone again: the next round writes every row anew.
bool esvaziarRep(Conexao &c)
{
    for (const char *tabela : { "Empregado", "LogEmpregados", "EnvioRep", "TemplatesNitgen",
             "TemplatesCama", "TemplatesSagem", "TemplatesEnvioREP" })
        if (!passoRep(c, QStringLiteral("DELETE FROM %1").arg(QLatin1String(tabela))))
            return false;
    return true;
}

// Counts the row writes sent to the REP manager: one per row an insert
// carries (several rows may go in one statement), one per update or delete.
class ContadorEscritas final : public ObservadorComandos
{
public:
    void comando(const QString &sql, const QVariantList &) override
    {
        if (sql.startsWith(QLatin1String("INSERT")))
            escritas += int(sql.count(QLatin1String("), ("))) + 1;
        else if (sql.startsWith(QLatin1String("UPDATE")) || sql.startsWith(QLatin1String("DELETE")))
            ++escritas;
    }
    int escritas = 0;
};

// Keeps the row writes sent to the REP manager, each insert row as a
// single-row insert of its own (the same columns, the same values, no
// RETURNING), each update or delete as it ran; replayed in the same order
// they make the second floor.
class GravadorEscritas final : public ObservadorComandos
{
public:
    void comando(const QString &sql, const QVariantList &valores) override
    {
        if (sql.startsWith(QLatin1String("UPDATE")) || sql.startsWith(QLatin1String("DELETE"))) {
            escritas.append({ sql, valores });
            return;
        }
        if (!sql.startsWith(QLatin1String("INSERT")))
            return;
        const qsizetype inicioValores = sql.indexOf(QLatin1String(" VALUES "));
        const qsizetype abre = sql.indexOf(QLatin1Char('('), inicioValores);
        const qsizetype fecha = sql.indexOf(QLatin1Char(')'), abre);
        if (inicioValores < 0 || abre < 0 || fecha < 0) {
            malFormado = true;
            return;
        }
        const QString tupla = sql.mid(abre, fecha - abre + 1);
        const qsizetype porLinha = tupla.count(QLatin1Char('?'));
        const QString umaLinha = sql.left(inicioValores) + QLatin1String(" VALUES ") + tupla;
        if (porLinha == 0 || valores.size() % porLinha != 0) {
            malFormado = true;
            return;
        }
        for (qsizetype i = 0; i < valores.size(); i += porLinha)
            escritas.append({ umaLinha, valores.mid(i, porLinha) });
    }
    QList<std::pair<QString, QVariantList>> escritas;
    bool malFormado = false;
};

bool falhou(const CCadastroGerenciadorRep::Resultado &r)
{
    if (!r.ok())
        std::fprintf(stderr, "%s\n", qPrintable(r.erro.mensagem));
    return !r.ok();
}

// The company register's save, from the first withdrawal to the closing
// sends, through the export's calls.
bool ressincronizar(CCadastroGerenciadorRep &cadastro, Conexao &rep)
{
    if (falhou(cadastro.PararEnvioRepProcessando(Empresa)))
        return false;
    for (int p = 1; p <= Empregados; ++p)
        if (falhou(cadastro.CadastraGerenciadorRep(Empresa, p, true)))
            return false;
    if (falhou(cadastro.ApagarEnviaRep()))
        return false;
    for (int e = 1; e <= Empregadores; ++e)
        if (falhou(cadastro.ApagaLogEmpregados(e)) || falhou(cadastro.EnviaRepEmpregados(e)))
            return false;
    for (int p = 1; p <= Empregados; ++p)
        if (falhou(cadastro.VerificaTemplate(QString::number(p), Empresa, pisDe(p), true)))
            return false;
    Registros envios = rep.consultar(QStringLiteral(
        "SELECT DISTINCT TemplatesEnvioREP.Rep, Rep.EmpregadorId, TemplatesEnvioREP.TipoTemplate "
        "FROM TemplatesEnvioREP INNER JOIN Rep ON Rep.RepId = TemplatesEnvioREP.Rep "
        "WHERE TemplatesEnvioREP.Acao = 'I'"));
    if (!envios.ok())
        return false;
    for (; !envios.eof(); envios.proximo())
        if (falhou(cadastro.SincronizaEnvioRepTemplates(
                qint32(envios.inteiro(QStringLiteral("EmpregadorId"))),
                envios.inteiro(QStringLiteral("Rep")),
                qint32(envios.inteiro(QStringLiteral("TipoTemplate"))))))
            return false;
    return true;
}

// The floor: as many bound single-row inserts in one transaction.
bool piso(Conexao &rep, int escritas)
{
    if (!rep.iniciarTransacao().ok())
        return false;
    for (int i = 0; i < escritas; ++i)
        if (!rep.executar(QStringLiteral("INSERT INTO TemplatesEnvioREP (TemplatesId, Rep, "
                                         "EmpregadoId, TipoTemplate, Enviado, Acao) "
                                         "VALUES (?, ?, ?, ?, 0, ?)"),
                    { i, 1, i, 2, QStringLiteral("I") })
                 .ok())
            return false;
    return rep.confirmar().ok();
}

// The second floor: the resynchronisation's own row writes replayed. On
// SQLite with the page cache the resynchronisation's batch takes (64 MB),
// so that neither spills its pages into the log before the commit.
bool pisoMesmasLinhas(Conexao &rep, const GravadorEscritas &gravadas)
{
    const bool sqlite = rep.motor() == Motor::SQLite;
    QVariant cacheAntes;
    if (sqlite) {
        const Registros atual = rep.consultar(QStringLiteral("PRAGMA cache_size"));
        if (!atual.ok() || atual.eof()
            || !rep.executar(QStringLiteral("PRAGMA cache_size = -65536")).ok())
            return false;
        cacheAntes = atual.valor(0);
    }
    bool ok = rep.iniciarTransacao().ok();
    for (qsizetype i = 0; ok && i < gravadas.escritas.size(); ++i) {
        const auto &[sql, valores] = gravadas.escritas.at(i);
        const Execucao e = rep.executar(sql, valores);
        if (!e.ok()) {
            std::fprintf(stderr, "%s\n", qPrintable(e.erro.mensagem));
            static_cast<void>(rep.desfazer());
            ok = false;
        }
    }
    ok = ok && rep.confirmar().ok();
    if (sqlite)
        ok = rep.executar(QStringLiteral("PRAGMA cache_size = %1").arg(cacheAntes.toLongLong()))
                 .ok()
            && ok;
    return ok;
}

double medianaRep(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

double cargaRep()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    return f.open(QIODevice::ReadOnly) ? f.readAll().split(' ').value(0).toDouble() : 0;
}

bool abrirNovo(Conexao &c, ParametrosConexao p, const QString &nome)
{
    if (motorDoProvedor(p.provedor) == Motor::SQLite) {
        QFile::remove(p.local);
        p.criarArquivo = true;
    } else {
        p.banco = nome;
        Conexao servidor;
        ParametrosConexao semBanco = p;
        semBanco.banco = QStringLiteral("postgres");
        if (!servidor.abrir(semBanco).ok()
            || !servidor.executar(QStringLiteral("DROP DATABASE IF EXISTS ") + nome).ok()
            || !criarBancoPostgreSQL(p).ok())
            return false;
    }
    p.limiteComandoMs = 0;
    const ErroBanco e = c.abrir(p);
    if (!e.ok())
        std::fprintf(stderr, "%s\n", qPrintable(e.mensagem));
    return e.ok();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QString so;
    int rodadas = 3;
    if (const qsizetype i = args.indexOf(QStringLiteral("--engine")); i > 0 && i + 1 < args.size())
        so = args.at(i + 1);
    if (const qsizetype i = args.indexOf(QStringLiteral("--rounds")); i > 0 && i + 1 < args.size())
        rodadas = std::max(1, args.at(i + 1).toInt());
    TextosCliente::Instalar();

    std::printf("%d employees with LN templates, %d employers of 2 clocks each; %d rounds; load "
                "%.1f\n",
        Empregados, Empregadores, rodadas, cargaRep());
    const auto principais = bench::motoresDoBench(
        QStringLiteral("rep-principal.db"), QStringLiteral("portaris_bench_rep_principal"));
    const auto gerenciadores = bench::motoresDoBench(
        QStringLiteral("rep-gerenciador.db"), QStringLiteral("portaris_bench_rep_gerenciador"));
    for (qsizetype m = 0; m < principais.size(); ++m) {
        const QString nome = principais[m].first;
        if (!so.isEmpty() && so != nome)
            continue;
        Conexao principal;
        Conexao rep;
        const ParametrosConexao pRep = gerenciadores[m].second;
        if (!abrirNovo(principal, principais[m].second, principais[m].second.banco)
            || !abrirNovo(rep, pRep, pRep.banco) || !prepararPrincipal(principal)
            || !prepararRep(rep)) {
            std::fprintf(stderr, "%s: the databases could not be made\n", qPrintable(nome));
            return 1;
        }

        ContextoCliente contexto(principal);
        const bool servidor = motorDoProvedor(pRep.provedor) == Motor::PostgreSQL;
        if (!contexto.GerenciadorRep().TestConnect(
                pRep.local, pRep.usuario, pRep.senha, servidor, pRep.banco, QString(), false, true))
            return 1;
        Conexao &ligacao = *contexto.GerenciadorRep().Connection();

        const auto rodada = [&] {
            CCadastroGerenciadorRep cadastro(contexto);
            return cadastro
                .NumaTransacao([&] {
                    CCadastroGerenciadorRep::Resultado feito;
                    if (!ressincronizar(cadastro, ligacao))
                        feito.erro = ErroBanco::outro(QStringLiteral("failed"));
                    return feito;
                })
                .ok();
        };
        // The writes are counted in a round of their own: the counting is
        // the bench's, not the resynchronisation's.
        ContadorEscritas contador;
        ligacao.definirObservador(&contador);
        const bool contada = esvaziarRep(rep) && rodada();
        ligacao.definirObservador(nullptr);
        if (!contada)
            return 1;
        const int escritas = contador.escritas;
        GravadorEscritas gravadas;
        ligacao.definirObservador(&gravadas);
        const bool gravada = esvaziarRep(rep) && rodada();
        ligacao.definirObservador(nullptr);
        if (!gravada || gravadas.malFormado || gravadas.escritas.size() != escritas) {
            std::fprintf(stderr, "%s: the resync's writes could not be kept (%lld of %d)\n",
                qPrintable(nome), static_cast<long long>(gravadas.escritas.size()), escritas);
            return 1;
        }

        std::vector<double> tempos;
        std::vector<double> pisos;
        std::vector<double> pisosMesmasLinhas;
        for (int r = 0; r < rodadas; ++r) {
            if (!esvaziarRep(rep))
                return 1;
            const auto inicio = bench::Relogio::now();
            const bool ok = rodada();
            tempos.push_back(bench::microssegundos(bench::Relogio::now() - inicio) / 1000.0);
            if (!ok)
                return 1;

            const auto chao = bench::Relogio::now();
            if (!piso(ligacao, escritas))
                return 1;
            pisos.push_back(bench::microssegundos(bench::Relogio::now() - chao) / 1000.0);

            if (!esvaziarRep(rep))
                return 1;
            const auto mesmas = bench::Relogio::now();
            if (!pisoMesmasLinhas(ligacao, gravadas))
                return 1;
            pisosMesmasLinhas.push_back(
                bench::microssegundos(bench::Relogio::now() - mesmas) / 1000.0);
        }
        const double tempo = medianaRep(tempos);
        const double chao = medianaRep(pisos);
        const double chaoMesmas = medianaRep(pisosMesmasLinhas);
        std::printf("%-10s resync %9.0f ms  floor %9.0f ms  writes %6d  razao %.2f\n",
            qPrintable(nome), tempo, chao, escritas, chao > 0 ? tempo / chao : 0);
        std::printf("%-10s resync %9.0f ms  floor of the same rows %9.0f ms  razao %.2f\n",
            qPrintable(nome), tempo, chaoMesmas, chaoMesmas > 0 ? tempo / chaoMesmas : 0);
    }
    return 0;
}
