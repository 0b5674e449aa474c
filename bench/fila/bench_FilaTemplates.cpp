// The template queue's look-ups against a database of realistic size, on
// each engine: 100,000 persons with a card, 90,000 of them with stored
// templates in each of the three families, 200,000 send rows pending over 10
// biometric terminals (6 Nitgen, 2 LC, 2 LM). Every iteration times with
// steady_clock:
//   piso      one indexed read of a card by its CodigoDeBarras through the
//             same connection layer;
//   operacao  the procedure: PossuiDigitalCadastrada for a person without
//             templates, ExcluirDigitaisPessoa for a person with templates in
//             every family (its removals queued, its rows deleted), or
//             EnfileirarExclusaoHamster for a card.
// The procedure runs in a transaction whose commit is timed apart
// (commit_us): a commit that writes costs a sync of the file on SQLite
// whatever the statements did. What it changed is put back after the timed
// part, so that every iteration finds the same rows. Reported as counters:
// piso_us, operacao_us, commit_us, razao = operacao/piso (target 5 or less),
// comandos (the statements the procedure ran), razao_comando =
// razao/comandos, and linhas (rows queued).
//
//   bench_fila                          SQLite, file in the cache folder
//   bench/executar.sh fila              also PostgreSQL (a private server)
// The cache folder is PORTARIS_BENCH_CACHE, else ~/.cache/portaris-bench.
#include "../../tests/terminal/ZarvoPadrao.h"
#include "../FixturesBench.h"

#include <CriacaoBanco.h>
#include <EsquemaAtual.h>
#include <FilaTemplates.h>

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>

using namespace platform::database;

namespace {

constexpr qint64 Pessoas = 100000;
constexpr qint64 ComDigitais = 90000;
constexpr qint64 LinhasNaFila = 200000;
// Terminals 1..6 Nitgen (model 5), 7 and 8 LC, 9 and 10 LM.
constexpr int TerminaisNitgen = 6;
constexpr int Terminais = 10;
constexpr qint64 PessoaSemDigitais = ComDigitais + 5000;
constexpr qint64 PessoaComDigitais = ComDigitais / 2;
const QString Pronto = QStringLiteral("BenchFila");

// A template of n zero bytes.
QString bytesZero(Motor m, int n)
{
    return m == Motor::SQLite ? QStringLiteral("zeroblob(%1)").arg(n)
                              : QStringLiteral("decode(repeat('00', %1), 'hex')").arg(n);
}

QString comoTexto(const QString &expressao)
{
    return QStringLiteral("CAST(%1 AS VARCHAR(20))").arg(expressao);
}

bool passo(Conexao &c, const QString &sql, QString &erro, const QVariantList &valores = {})
{
    return bench::passoFixture(c, sql, erro, valores);
}

bool inserirTerminal(Conexao &c, int numero, QString &erro)
{
    QVariantMap linha = zarvoPadrao(quint8(numero));
    linha[QStringLiteral("UsaBiometria")] = true;
    linha[QStringLiteral("EquipamentoBiometria")]
        = numero <= TerminaisNitgen ? 5 : (numero <= 8 ? 7 : 8);
    QStringList marcas;
    for (qsizetype i = 0; i < linha.size(); ++i)
        marcas << QStringLiteral("?");
    return passo(c,
        QStringLiteral("INSERT INTO Zarvos (%1) VALUES (%2)")
            .arg(linha.keys().join(QStringLiteral(", ")), marcas.join(QStringLiteral(", "))),
        erro, linha.values());
}

bool gerar(Conexao &c, QString &erro)
{
    const Motor m = c.motor();
    if (const ErroBanco e = EsquemaAtual::criar(c); !e.ok()) {
        erro = e.mensagem;
        return false;
    }
    for (int t = 1; t <= Terminais; ++t)
        if (!inserirTerminal(c, t, erro))
            return false;
    const QString falso = m == Motor::SQLite ? QStringLiteral("0") : QStringLiteral("false");
    bool ok = passo(c,
                  bench::serie(m, Pessoas, QStringLiteral("INSERT INTO Pessoas (COD_PESSOA, Tipo)"),
                      QStringLiteral("i, 0")),
                  erro)
        && passo(c,
            bench::serie(m, Pessoas,
                QStringLiteral(
                    "INSERT INTO Cartoes (NUM_CARTAO, CodigoDeBarras, COD_PESSOA, Offline)"),
                QStringLiteral("%1, %1, i, %2").arg(comoTexto(QStringLiteral("i")), falso)),
            erro);
    const std::pair<const char *, int> armazenados[]
        = { { "UsuariosBio", 404 }, { "UsuariosBioCama", 498 }, { "UsuariosBioSagem", 256 } };
    for (const auto &[tabela, tamanho] : armazenados)
        ok = ok
            && passo(c,
                bench::serie(m, ComDigitais,
                    QStringLiteral("INSERT INTO %1 (COD_PESSOA, Cartao, Template1, Template2)")
                        .arg(QLatin1String(tabela)),
                    QStringLiteral("i, %1, %2, %2")
                        .arg(comoTexto(QStringLiteral("i")), bytesZero(m, tamanho))),
                erro);
    // Send rows spread over the terminals of each family, one per terminal
    // and person in turn; the share of a family follows its terminals.
    struct Fila
    {
        const char *tabela;
        int primeiro, terminais, tamanho;
    };
    const Fila filas[] = { { "TemplatesHamster", 1, TerminaisNitgen, 404 },
        { "TemplatesHamsterCama", 7, 2, 498 }, { "TemplatesHamsterSagem", 9, 2, 512 } };
    for (const Fila &f : filas) {
        const qint64 n = LinhasNaFila * f.terminais / Terminais;
        ok = ok
            && passo(c,
                bench::serie(m, n,
                    QStringLiteral("INSERT INTO %1 (NumZarvo, Usuario, Template, Template2)")
                        .arg(QLatin1String(f.tabela)),
                    QStringLiteral("%1 + (i - 1) % %2, %3, %4, %4")
                        .arg(f.primeiro)
                        .arg(f.terminais)
                        .arg(comoTexto(QStringLiteral("(i - 1) / %1 + 1").arg(f.terminais)),
                            bytesZero(m, f.tamanho))),
                erro);
    }
    return ok
        && passo(c, QStringLiteral("ANALYZE"), erro)
        // Marks the fixture complete: a run cut short leaves no mark.
        && passo(c, QStringLiteral("INSERT INTO Parametros (Nome, Valor) VALUES (?, ?)"), erro,
            { Pronto, QStringLiteral("pronto") });
}

using bench::microssegundos;
using bench::Relogio;

struct Motor_
{
    QString nome;
    ParametrosConexao parametros;
    Conexao conexao;
};

std::vector<std::unique_ptr<Motor_>> &motores()
{
    static std::vector<std::unique_ptr<Motor_>> m;
    return m;
}

bool piso(Conexao &c, qint64 pessoa)
{
    const Registros r = c.consultar(
        Dialeto::comLimite(
            QStringLiteral("SELECT COD_PESSOA FROM Cartoes WHERE CodigoDeBarras = ?"), 1),
        { QString::number(pessoa) });
    return r.ok() && !r.vazio();
}

// The removal rows a card's user got, and (with armazenados) the person's
// stored rows, as they were.
bool restaurar(Conexao &c, qint64 pessoa, bool armazenados)
{
    const QString cartao = QString::number(pessoa);
    for (const char *fila : { "TemplatesHamster", "TemplatesHamsterCama", "TemplatesHamsterSagem" })
        for (int t = 1; t <= Terminais; ++t)
            if (!c.executar(QStringLiteral("DELETE FROM %1 WHERE NumZarvo = ? AND Usuario = ? AND "
                                           "Acao = 1")
                                .arg(QLatin1String(fila)),
                      { t, cartao })
                     .ok())
                return false;
    if (!armazenados)
        return true;
    const std::pair<const char *, int> tabelas[]
        = { { "UsuariosBio", 404 }, { "UsuariosBioCama", 498 }, { "UsuariosBioSagem", 256 } };
    for (const auto &[tabela, tamanho] : tabelas) {
        const QByteArray t(tamanho, '\0');
        if (!c.executar(QStringLiteral("INSERT INTO %1 (COD_PESSOA, Cartao, Template1, Template2) "
                                       "VALUES (?, ?, ?, ?)")
                            .arg(QLatin1String(tabela)),
                  { pessoa, cartao, t, t })
                 .ok())
            return false;
    }
    return true;
}

// One procedure: the rows it queued (-1 on failure); desfazer puts its
// changes back.
struct Operacao
{
    qint64 pessoa;
    std::function<qint64(FilaTemplates &)> executar;
    std::function<bool(Conexao &)> desfazer;
};

// Counts the statements a procedure runs.
class Contador final : public ObservadorComandos
{
public:
    void comando(const QString &, const QVariantList &) override { ++comandos; }
    int comandos = 0;
};

void BM_Fila(benchmark::State &state, Motor_ *m, Operacao op)
{
    // A connection of its own: what an earlier procedure left in the
    // connection's caches does not weigh on this one.
    m->conexao.fechar();
    if (!m->conexao.abrir(m->parametros).ok()) {
        state.SkipWithError("cannot open the database again");
        return;
    }
    FilaTemplates fila(m->conexao);
    double piso_us = 0, operacao_us = 0, commit_us = 0;
    qint64 linhas = 0;
    Contador contador;
    for (auto _ : state) {
        const auto t0 = Relogio::now();
        if (!piso(m->conexao, op.pessoa)) {
            state.SkipWithError("the floor read failed");
            return;
        }
        // The procedure's statements apart from the commit, which makes a
        // write durable (on SQLite a sync of the file) whatever it wrote.
        if (!m->conexao.iniciarTransacao().ok()) {
            state.SkipWithError("no transaction");
            return;
        }
        contador.comandos = 0;
        m->conexao.definirObservador(&contador);
        const auto t1 = Relogio::now();
        linhas = op.executar(fila);
        const auto t2 = Relogio::now();
        m->conexao.definirObservador(nullptr);
        const bool confirmado = m->conexao.confirmar().ok();
        const auto t3 = Relogio::now();
        if (linhas < 0 || !confirmado || !m->conexao.iniciarTransacao().ok()
            || !op.desfazer(m->conexao) || !m->conexao.confirmar().ok()) {
            state.SkipWithError("the procedure or its undoing failed");
            return;
        }
        piso_us += microssegundos(t1 - t0);
        operacao_us += microssegundos(t2 - t1);
        commit_us += microssegundos(t3 - t2);
        state.SetIterationTime(std::chrono::duration<double>(t2 - t1).count());
    }
    const double n = double(state.iterations());
    state.counters["piso_us"] = piso_us / n;
    state.counters["operacao_us"] = operacao_us / n;
    state.counters["commit_us"] = commit_us / n;
    state.counters["razao"] = operacao_us / piso_us;
    state.counters["comandos"] = contador.comandos;
    state.counters["razao_comando"] = operacao_us / piso_us / qMax(contador.comandos, 1);
    state.counters["linhas"] = double(linhas);
}

qint64 linhasDe(const Execucao &e)
{
    return e.ok() ? e.linhasAfetadas : -1;
}

void registrar(Motor_ *m)
{
    const std::pair<const char *, Operacao> operacoes[] = {
        { "possui_sem_digitais",
            { PessoaSemDigitais,
                [](FilaTemplates &f) -> qint64 {
                    const auto r = f.PossuiDigitalCadastrada(PessoaSemDigitais);
                    return r.ok() && !*r ? 0 : -1;
                },
                [](Conexao &) {
                    return true;
                } } },
        { "excluir_digitais_pessoa",
            { PessoaComDigitais,
                [](FilaTemplates &f) {
                    return linhasDe(f.ExcluirDigitaisPessoa(
                        PessoaComDigitais, QString::number(PessoaComDigitais)));
                },
                [](Conexao &c) {
                    return restaurar(c, PessoaComDigitais, true);
                } } },
        { "exclusao_hamster",
            { PessoaComDigitais,
                [](FilaTemplates &f) {
                    return linhasDe(
                        f.EnfileirarExclusaoHamster(QString::number(PessoaComDigitais)));
                },
                [](Conexao &c) {
                    return restaurar(c, PessoaComDigitais, false);
                } } },
    };
    for (const auto &[nome, op] : operacoes)
        benchmark::RegisterBenchmark(
            QString(QStringLiteral("Fila/") + m->nome + QLatin1Char('/') + QLatin1String(nome))
                .toStdString()
                .c_str(),
            BM_Fila, m, op)
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    for (const auto &[nome, parametros] :
        bench::motoresDoBench(QStringLiteral("fila.db"), QStringLiteral("portaris_bench_fila"))) {
        auto m = std::make_unique<Motor_>();
        m->nome = nome;
        m->parametros = parametros;
        motores().push_back(std::move(m));
    }
    for (auto &m : motores()) {
        if (QString erro; !bench::abrirFixture(m->conexao, m->parametros, Pronto, gerar, erro)) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(m->nome), qPrintable(erro));
            motores().clear();
            return 1;
        }
        registrar(m.get());
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    motores().clear();
    return 0;
}
