// Opening the employee register on the decision's database (100,000
// employees with a card, their documents, employee numbers, remarks on one in
// ten and a login on one in a hundred): the register's row set bound and its
// first employee shown, against the floor of the register's own statement
// read to its last row through the engine's own client library, in the same
// run. Prints, per engine, the best of several rounds of each (a shared
// machine only adds), their ratio, how much the first opening grew the
// process, and the load average.
//
//   bench_CadastroFuncionarios [rounds]   SQLite (the cached decision file);
//   also PostgreSQL when PORTARIS_BENCH_PGHOST and PORTARIS_BENCH_PGUSER name
//   a server (bench/executar.sh starts a private one).

#include "../FixturesBench.h"
#include "../decisao/FixtureDecisao.h"
#include "../decisao/ReproducaoDireta.h"

#include "CVelBarCadastro.h"
#include "CadastroFuncionarios.h"
#include "ContextoCliente.h"
#include "TextosCliente.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

using namespace platform::database;

namespace {

// The columns the decision's fixture leaves empty, given once.
bool DarValores(Conexao &c, QString &erro)
{
    auto r = c.consultar(QStringLiteral("SELECT Documento FROM Funcionarios WHERE COD_PESSOA = ?"),
        { FixtureDecisao::PessoaTipica });
    r.primeiro();
    if (!r.ok() || (!r.eof() && !r.valor(0).isNull()))
        return r.ok() || (erro = r.erro().mensagem, false);
    return bench::passoFixture(c,
        QStringLiteral(
            "UPDATE Funcionarios SET Documento = 'RG ' || COD_PESSOA, Matricula = 'M' || "
            "COD_PESSOA, Observacao = CASE WHEN COD_PESSOA % 10 = 0 THEN 'Atende a recepção "
            "às terças e quintas' ELSE NULL END, Login = CASE WHEN COD_PESSOA % 100 = 0 THEN "
            "'operador' || COD_PESSOA ELSE NULL END, Senha = CASE WHEN COD_PESSOA % 100 = 0 THEN "
            "'0123456789ABCDEF' ELSE NULL END, NivelDeAcesso = CASE WHEN COD_PESSOA % 100 = 0 "
            "THEN 1 ELSE NULL END, CriptedData = ?, PrecisaAlterarSenha = ?"),
        erro, { false, false });
}

QString CargaMedia()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll().trimmed()) : QString();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rodadas = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 5;
    QString erro;
    if (!TextosCliente::Instalar(&erro)) {
        std::fprintf(stderr, "%s\n", qPrintable(erro));
        return 1;
    }
    for (const auto &[nome, parametros] : bench::motoresDoBench(
             QStringLiteral("decisao.db"), QStringLiteral("portaris_bench_decisao"))) {
        Conexao conexao;
        FixtureDecisao::Locais locais;
        if (!FixtureDecisao::Abrir(conexao, parametros, locais, erro)
            || !DarValores(conexao, erro)) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(nome), qPrintable(erro));
            return 1;
        }
        auto direto = nome == QLatin1String("sqlite")
            ? ReproducaoDireta::SQLite(parametros.local, erro)
            : ReproducaoDireta::PostgreSQL(parametros, erro);
        if (!direto) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(nome), qPrintable(erro));
            return 1;
        }
        ContextoCliente contexto(conexao);
        const DescricaoCadastro descricao = CadastroFuncionarios::Descricao(contexto);
        // The statement the register's row set runs.
        const QString sql
            = QStringLiteral("SELECT %1, %2 FROM %3 ORDER BY %4")
                  .arg(descricao.chave, descricao.colunasLeves.join(QStringLiteral(", ")),
                      descricao.tabela, descricao.ordem);
        double piso = -1;
        double abertura = -1;
        double crescimento = 0;
        for (int r = 0; r < rodadas; ++r) {
            const auto p0 = bench::Relogio::now();
            if (!direto->Executar({ { { { sql, {} } } } }, erro)) {
                std::fprintf(stderr, "%s: %s\n", qPrintable(nome), qPrintable(erro));
                return 1;
            }
            const double p = bench::microssegundos(bench::Relogio::now() - p0);
            const double antes = bench::memoria("VmRSS:");
            const auto a0 = bench::Relogio::now();
            CVelBarCadastro bar(conexao, descricao);
            CadastroFuncionarios cadastro(contexto, bar);
            bar.DefinirFormulario(&cadastro);
            if (const ErroBanco e = cadastro.Abrir(); !e.ok() || cadastro.Campos.nome.isEmpty()) {
                std::fprintf(stderr, "%s: %s\n", qPrintable(nome), qPrintable(e.mensagem));
                return 1;
            }
            const double a = bench::microssegundos(bench::Relogio::now() - a0);
            if (r == 0)
                crescimento = bench::memoria("VmRSS:") - antes;
            piso = piso < 0 ? p : std::min(piso, p);
            abertura = abertura < 0 ? a : std::min(abertura, a);
        }
        std::printf("%-10s  floor %8.3f s  open %8.3f s  ratio %5.2f  growth %6.1f MB  "
                    "(best of %d; load %s)\n",
            qPrintable(nome), piso / 1e6, abertura / 1e6, abertura / piso, crescimento, rodadas,
            qPrintable(CargaMedia()));
    }
    return 0;
}
