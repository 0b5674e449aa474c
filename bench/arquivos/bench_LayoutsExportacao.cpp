// Moving from one export layout to the next in the layout editor, with 253
// terminals and 2,000 locations every layout lists: the register's Read (the
// row, the lists ticked from the layout's filters, the formula's example)
// against the floor, the two queries that read one layout's filter rows
// through the same connection. Prints, per engine, the median of each and
// their ratio (razao), and the load average of the run.
//
//   bench_LayoutsExportacao [--engine sqlite|postgresql] [--rounds N]
//
// Run through bench/executar.sh layouts so that the PostgreSQL server is
// started and named; without it only SQLite is measured.
#include "../../tests/terminal/ZarvoPadrao.h"
#include "../FixturesBench.h"

#include "CVelBarCadastro.h"
#include "CadastroArquivo.h"
#include "ContextoCliente.h"
#include "TextosCliente.h"

#include <CriacaoBanco.h>
#include <EsquemaAtual.h>
#include <modInternacional.h>

#include <QCoreApplication>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace platform::database;

namespace {

// Every layout lists all terminals and all locations, which makes 8 x 253 = 2,024 rows in
// ArquivosZarvos and 8 x 2,000 = 16,000 in ArquivosLocais.
constexpr int Terminais = 253;
constexpr int Locais = 2000;
constexpr int Layouts = 8;

bool passo(Conexao &c, const QString &sql, const QVariantList &valores = {})
{
    // Prints the reason itself, so callers only have to pass the false on.
    const auto r = c.executar(sql, valores);
    if (!r.ok())
        std::fprintf(stderr, "%s\n", qPrintable(r.erro.mensagem));
    return r.ok();
}

// The layouts, terminals and locations, made afresh on every run (a few
// seconds): the tables this benchmark reads and nothing else.
bool preparar(Conexao &c)
{
    // The query can return no row; it serves to fail when the table is missing, and only then is
    // the schema created.
    if (!c.consultar(QStringLiteral("SELECT * FROM Arquivos WHERE 1 = 0")).ok()
        && !EsquemaAtual::criar(c).ok())
        return false;
    // The tables that link layouts to terminals and locations are emptied before the tables they
    // point to.
    for (const char *tabela :
        { "ArquivosZarvos", "ArquivosLocais", "Arquivos", "Zarvos", "LocaisDeAcesso" })
        if (!passo(c, QStringLiteral("DELETE FROM %1").arg(QLatin1String(tabela))))
            return false;
    // One transaction for all inserts: SQLite would otherwise commit, and write to disk, for each
    // of the thousands of rows.
    if (!c.iniciarTransacao().ok())
        return false;
    // Every loop below tests ok, so the first failed insert skips all the rest and leads to the
    // rollback.
    bool ok = true;
    for (int t = 1; ok && t <= Terminais; ++t) {
        // The columns come from the map itself. QVariantMap gives keys() and values() in the same
        // key order, so names, markers and values line up.
        const QVariantMap linha = zarvoPadrao(quint8(t));
        QStringList marcas;
        for (qsizetype i = 0; i < linha.size(); ++i)
            marcas << QStringLiteral("?");
        ok = passo(c,
            QStringLiteral("INSERT INTO Zarvos (%1) VALUES (%2)")
                .arg(linha.keys().join(QStringLiteral(", ")), marcas.join(QStringLiteral(", "))),
            linha.values());
    }
    // The number is padded to four digits: location 7 becomes "Local 0007".
    for (int l = 1; ok && l <= Locais; ++l)
        ok = passo(c,
            QStringLiteral("INSERT INTO LocaisDeAcesso (COD_LOCAL, Descricao, SolicitarSenha) "
                           "VALUES (?, ?, ?)"),
            { l, QStringLiteral("Local %1").arg(l, 4, 10, QLatin1Char('0')), false });
    for (int a = 1; ok && a <= Layouts; ++a) {
        ok = passo(c,
            QStringLiteral("INSERT INTO Arquivos (COD_ARQUIVO, Descricao, Caminho, Formula, "
                           "Marcacoes, PessoasExportar, TipoExportacao, Automatico, "
                           "TipoBilhetes) VALUES (?, ?, ?, ?, 1, 3, 1, 0, 4094)"),
            { a, QStringLiteral("Layout %1").arg(a), QStringLiteral("/tmp/layout%1.txt").arg(a),
                QStringLiteral("{DD} [/] {MM} [/] {AAAA} [ ] {HH} [:] {NN} [ ] {P} [ ] "
                               "{CCCCCCCCCCCCCC} [ ] {E/S}") });
        for (int t = 1; ok && t <= Terminais; ++t)
            ok = passo(c,
                QStringLiteral("INSERT INTO ArquivosZarvos (COD_ARQUIVO, NumZarvo) VALUES (?, ?)"),
                { a, t });
        for (int l = 1; ok && l <= Locais; ++l)
            ok = passo(c,
                QStringLiteral("INSERT INTO ArquivosLocais (COD_ARQUIVO, Cod_Local) VALUES (?, ?)"),
                { a, l });
    }
    if (!ok) {
        (void)c.desfazer();
        return false;
    }
    // ANALYZE comes after the commit, so that the query planner of either engine has statistics
    // for the new rows before anything is timed.
    return c.confirmar().ok() && passo(c, QStringLiteral("ANALYZE"));
}

double mediana(std::vector<double> v)
{
    // Sorts its own copy. With an even count it takes the upper of the two middle values: of 40
    // rounds, the one at index 20.
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

double carga()
{
    // The first field is the load average of the last minute; 0 stands for a file that could not
    // be opened.
    QFile f(QStringLiteral("/proc/loadavg"));
    return f.open(QIODevice::ReadOnly) ? f.readAll().split(' ').value(0).toDouble() : 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QString so;
    int rodadas = 40;
    // Index 0 is the program's own name, and an option given last without a value is ignored.
    if (const qsizetype i = args.indexOf(QStringLiteral("--engine")); i > 0 && i + 1 < args.size())
        so = args.at(i + 1);
    // A value that is not a number reads as 0 and is raised to one round.
    if (const qsizetype i = args.indexOf(QStringLiteral("--rounds")); i > 0 && i + 1 < args.size())
        rodadas = std::max(1, args.at(i + 1).toInt());
    TextosCliente::Instalar();

    std::printf("%d layouts, each listing %d terminals and %d locations; %d moves; load %.1f\n",
        Layouts, Terminais, Locais, rodadas, carga());
    for (auto [nome, parametros] : bench::motoresDoBench(
             QStringLiteral("layouts.mdb"), QStringLiteral("portaris_bench_layouts"))) {
        if (!so.isEmpty() && so != nome)
            continue;
        // SQLite makes its file on opening; a PostgreSQL database has to exist before a connection
        // can name it.
        if (motorDoProvedor(parametros.provedor) == Motor::SQLite)
            parametros.criarArquivo = true;
        else if (!criarBancoPostgreSQL(parametros).ok())
            return 1;
        Conexao c;
        if (const ErroBanco e = c.abrir(parametros); !e.ok()) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(nome), qPrintable(e.mensagem));
            return 1;
        }
        if (!preparar(c))
            return 1;

        // The order matters: the bar is built from the register's description, the register takes
        // the bar, and the bar must know its form before the register opens.
        ContextoCliente contexto(c);
        CVelBarCadastro bar(c, CadastroArquivo::Descricao(contexto));
        CadastroArquivo cadastro(contexto, bar);
        bar.DefinirFormulario(&cadastro);
        if (!cadastro.Abrir().ok())
            return 1;

        std::vector<double> leituras;
        std::vector<double> pisos;
        for (int r = 0; r < rodadas; ++r) {
            const auto inicio = bench::Relogio::now();
            // Going forward on even rounds and back on odd ones moves between neighbouring
            // layouts, so any number of rounds fits in eight layouts.
            bar.Clicar(r % 2 == 0 ? Ferramenta::Proximo : Ferramenta::Anterior);
            leituras.push_back(bench::microssegundos(bench::Relogio::now() - inicio));
            // Checked after the clock is read, so it costs nothing in the figure; a partial read
            // would otherwise pass as a fast one.
            if (cadastro.Zarvos().Contagem() != Terminais
                || cadastro.Locais().Contagem() != Locais) {
                std::fprintf(stderr, "the layout was not read whole\n");
                return 1;
            }

            // The floor reads the layout the bar has just moved to, and finding its code is not
            // timed.
            const qint32 cod = bar.Campo(QStringLiteral("COD_ARQUIVO")).toInt();
            const auto piso = bench::Relogio::now();
            const Registros zarvos = c.consultar(
                QStringLiteral("SELECT NumZarvo FROM ArquivosZarvos WHERE COD_ARQUIVO = ?"),
                { cod });
            const Registros locais = c.consultar(
                QStringLiteral("SELECT Cod_Local FROM ArquivosLocais WHERE COD_ARQUIVO = ?"),
                { cod });
            if (!zarvos.ok() || !locais.ok())
                return 1;
            pisos.push_back(bench::microssegundos(bench::Relogio::now() - piso));
        }
        const double leitura = mediana(leituras);
        const double chao = mediana(pisos);
        std::printf("%-10s read %8.0f us  floor %8.0f us  razao %.2f\n", qPrintable(nome), leitura,
            chao, chao > 0 ? leitura / chao : 0);
    }
    return 0;
}
