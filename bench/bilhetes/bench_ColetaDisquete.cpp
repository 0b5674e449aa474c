// Storing a full diskette (92,128 records, the most a 1.44 MB diskette holds
// after its header) over the decision's database (100,000 employees with a
// card, 10 million records), against the floor of inserting as many access
// records in one transaction with one prepared statement through the same
// connection layer, in the same run. Meanwhile a second connection stores one
// access record after another, as a monitor beside the administration
// station does (one every 10 ms); espera_monitor_ms is the longest any of
// them waited.
//
//   bench_ColetaDisquete [records]   SQLite (the cached decision file); also
//   PostgreSQL when PORTARIS_BENCH_PGHOST and PORTARIS_BENCH_PGUSER name a
//   server (bench/executar.sh starts a private one).

#include "../FixturesBench.h"
#include "../decisao/FixtureDecisao.h"

#include "CZarvoPortaris.h"

#include <Transacao.h>

#include <QCoreApplication>
#include <QFile>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

using namespace platform::database;

namespace {

constexpr qint64 RegistrosDisquete = (1474560 - 512) / 16;
// Every record of the run lies in this year, after the fixture's own.
const QDate InicioDoDisquete(2031, 1, 1);

QString CargaMedia()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll().trimmed()) : QString();
}

// Record i: an entry or an exit of employee i at terminal 1, one minute
// after the one before.
std::vector<CBilhete> Disquete(qint64 n)
{
    std::vector<CBilhete> v;
    v.reserve(static_cast<std::size_t>(n));
    const QDateTime inicio(InicioDoDisquete, QTime(0, 0));
    for (qint64 i = 0; i < n; ++i) {
        const QDateTime momento = inicio.addSecs(60 * i);
        CBilhete b;
        b.setTipo(i % 2 ? QStringLiteral("011") : QStringLiteral("010"));
        b.setData(momento.date().toString(QStringLiteral("d/M/yyyy")));
        b.setHora(momento.time().toString(QStringLiteral("H:m")));
        b.setZarvo(QStringLiteral("1"));
        b.setCartao(QString::number(i % FixtureDecisao::Pessoas + 1));
        v.push_back(std::move(b));
    }
    return v;
}

bool Limpar(Conexao &c, QString &erro)
{
    return bench::passoFixture(c, QStringLiteral("DELETE FROM Bilhetes WHERE DataHora >= ?"), erro,
        { QDateTime(InicioDoDisquete, QTime(0, 0)) });
}

// The floor: as many rows, one transaction, one statement kept prepared.
double Piso(Conexao &c, qint64 n, QString &erro)
{
    const auto t0 = bench::Relogio::now();
    Transacao t(c);
    if (!t.ativa()) {
        erro = t.erro().mensagem;
        return -1;
    }
    const QDateTime inicio(InicioDoDisquete, QTime(0, 0));
    for (qint64 i = 0; i < n; ++i) {
        const Execucao e = c.executar(
            QStringLiteral("INSERT INTO Bilhetes (COD_PESSOA, COD_LOCAL, Tipo, NumZarvo, "
                           "DataHora, Ordem) VALUES (?, ?, ?, ?, ?, ?)"),
            { qint32(i % FixtureDecisao::Pessoas + 1), QVariant(QMetaType::fromType<int>()),
                i % 2 ? 11 : 10, 1, inicio.addSecs(60 * i), qint32(1000 + i) });
        if (!e.ok()) {
            erro = e.erro.mensagem;
            return -1;
        }
    }
    if (const ErroBanco e = t.confirmar(); !e.ok()) {
        erro = e.mensagem;
        return -1;
    }
    return bench::microssegundos(bench::Relogio::now() - t0);
}

// A monitor's passages on its own connection while `ativo` holds: the
// longest wait of one, in milliseconds, and how many went in.
struct Monitor
{
    double maisLonga = 0;
    qint64 gravadas = 0;
    QString erro;
};

void Passagens(const ParametrosConexao &parametros, const std::atomic<bool> &ativo, Monitor &m)
{
    Conexao c;
    if (const ErroBanco e = c.abrir(parametros); !e.ok()) {
        m.erro = e.mensagem;
        return;
    }
    const QDateTime inicio(InicioDoDisquete.addYears(1), QTime(0, 0));
    while (ativo.load()) {
        const auto t0 = bench::Relogio::now();
        const Execucao e = c.executar(
            QStringLiteral("INSERT INTO Bilhetes (COD_PESSOA, COD_LOCAL, Tipo, NumZarvo, "
                           "DataHora, Ordem) VALUES (?, ?, ?, ?, ?, ?)"),
            { FixtureDecisao::PessoaSemRegistros, QVariant(QMetaType::fromType<int>()), 10, 1,
                inicio.addSecs(m.gravadas), qint32(m.gravadas + 1) });
        const double ms = bench::microssegundos(bench::Relogio::now() - t0) / 1000;
        if (!e.ok()) {
            m.erro = e.erro.mensagem;
            return;
        }
        m.maisLonga = std::max(m.maisLonga, ms);
        ++m.gravadas;
        // A busy site's pace: a passage every 10 ms. Back to back, the
        // inserts would take SQLite's file from the store between every two
        // of them, which no monitor does.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const qint64 n = argc > 1 ? QString::fromLocal8Bit(argv[1]).toLongLong() : RegistrosDisquete;
    QString erro;
    const std::vector<CBilhete> disquete = Disquete(n);
    for (const auto &[nome, parametros] : bench::motoresDoBench(
             QStringLiteral("decisao.db"), QStringLiteral("portaris_bench_decisao"))) {
        const auto parar = [&nome = nome](const QString &e) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(nome), qPrintable(e));
            return 1;
        };
        Conexao conexao;
        FixtureDecisao::Locais locais;
        if (!FixtureDecisao::Abrir(conexao, parametros, locais, erro) || !Limpar(conexao, erro))
            return parar(erro);
        const double piso = Piso(conexao, n, erro);
        if (piso < 0 || !Limpar(conexao, erro))
            return parar(erro);

        std::atomic<bool> ativo { true };
        Monitor monitor;
        std::thread passagens(Passagens, parametros, std::cref(ativo), std::ref(monitor));
        CZarvoPortaris coleta(conexao);
        coleta.setBilhetes(disquete);
        const auto t0 = bench::Relogio::now();
        const bool ok = coleta.SalvarBilhetes();
        const double armazenar = bench::microssegundos(bench::Relogio::now() - t0);
        ativo = false;
        passagens.join();
        if (!ok) {
            qint32 codigo = 0;
            QString descricao;
            coleta.RetornarUltimoErro(codigo, descricao);
            return parar(descricao);
        }
        if (!monitor.erro.isEmpty())
            return parar(QStringLiteral("the monitor's connection: ") + monitor.erro);
        if (coleta.TotalBilhetesSalvos() != n)
            return parar(
                QStringLiteral("%1 of %2 records stored").arg(coleta.TotalBilhetesSalvos()).arg(n));
        if (!Limpar(conexao, erro))
            return parar(erro);
        std::printf("%-10s  records %lld  floor %7.3f s  store %7.3f s  razao %5.2f  "
                    "espera_monitor_ms %7.1f (%lld passages beside it; load %s)\n",
            qPrintable(nome), static_cast<long long>(n), piso / 1e6, armazenar / 1e6,
            armazenar / piso, monitor.maisLonga, static_cast<long long>(monitor.gravadas),
            qPrintable(CargaMedia()));
        std::fflush(stdout);
    }
    return 0;
}
