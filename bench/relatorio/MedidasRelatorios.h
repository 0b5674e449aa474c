#pragma once

#include "../FixturesBench.h"
#include "ConexaoDosProgramas.h"
#include "FixtureRelatorios.h"

#include <ComandoHierarquico.h>
#include <Relatorio.h>
#include <TextosCliente.h>
#include <modInternacional.h>

#include <QGuiApplication>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

// What the reports' benchmarks share: the best of several rounds, a line of
// a measure against its floor, and the run over each engine's fixture.
namespace MedidasRelatorios {

// Counts the detail rows a report's command hands on, and those `marca`
// picks out, laying nothing out.
class ContadorDetalhes : public platform::relatorio::ConsumidorNiveis
{
public:
    explicit ContadorDetalhes(std::function<bool(const platform::relatorio::LinhaNivel &)> marca)
        : m_marca(std::move(marca))
    { }
    bool inicioGrupo(int, const platform::relatorio::LinhaNivel &) override { return true; }
    bool detalhe(int, const platform::relatorio::LinhaNivel &linha) override
    {
        ++linhas;
        marcadas += m_marca(linha) ? 1 : 0;
        return true;
    }
    bool fimGrupo(int, const platform::relatorio::LinhaNivel &) override { return true; }
    void zerar() { linhas = marcadas = 0; }
    qint64 linhas = 0;
    qint64 marcadas = 0;

private:
    std::function<bool(const platform::relatorio::LinhaNivel &)> m_marca;
};

// Counts the rows of a command's levels, laying nothing out.
class ContadorNiveis : public platform::relatorio::ConsumidorNiveis
{
public:
    bool inicioGrupo(int, const platform::relatorio::LinhaNivel &) override
    {
        return ++grupos, true;
    }
    bool detalhe(int, const platform::relatorio::LinhaNivel &) override { return ++detalhes, true; }
    bool fimGrupo(int, const platform::relatorio::LinhaNivel &) override { return true; }
    qint64 linhas() const { return grupos + detalhes; }
    qint64 grupos = 0;
    qint64 detalhes = 0;
};

// Whether a database step failed; its message goes to the error output.
inline bool falhou(const platform::database::ErroBanco &e)
{
    if (!e.ok())
        std::fprintf(stderr, "%s\n", qPrintable(e.mensagem));
    return !e.ok();
}

// Reads a query forward, counting its rows: a report's floor. False when
// it failed (the message on the error output).
inline bool lerAdiante(
    platform::database::Conexao &c, const QString &sql, const QVariantList &valores, qint64 &linhas)
{
    linhas = 0;
    return !falhou(c.percorrer(sql, valores, [&](const platform::database::LeitorAdiante &) {
        ++linhas;
        return true;
    }));
}

// The process's peak resident memory from the moment it is made: printed
// with the resident memory of that moment.
class PicoMemoria
{
public:
    PicoMemoria()
    {
        bench::zerarPico();
        m_antes = bench::memoria("VmRSS:");
    }
    // antesDe: what the moment was before ("the report", "the run").
    void imprimir(const char *antesDe) const
    {
        std::printf("  peak resident memory %.0f MB (%.0f MB before %s)\n",
            bench::memoria("VmHWM:"), m_antes, antesDe);
    }

private:
    double m_antes = 0;
};

// The best time of `rodadas` runs of f, in ms; false when a run failed.
inline bool melhor(int rodadas, const std::function<bool()> &f, double &ms)
{
    ms = -1;
    for (int i = 0; i < rodadas; ++i) {
        const auto t0 = bench::Relogio::now();
        if (!f())
            return false;
        const double d = bench::microssegundos(bench::Relogio::now() - t0) / 1000.0;
        if (ms < 0 || d < ms)
            ms = d;
    }
    return true;
}

// A measure against its floor, the best of `rodadas` runs of each: the
// floor read once first warms the engine's cache for both. False when a
// run failed.
inline bool contraPiso(int rodadas, const std::function<bool()> &piso,
    const std::function<bool()> &medida, double &msPiso, double &ms)
{
    return piso() && melhor(rodadas, piso, msPiso) && melhor(rodadas, medida, ms);
}

// The median time of runs of f and g taken in turn, `vezes` of each, in ms;
// false when a run failed. For measures of a fraction of a millisecond,
// where the best of a few runs is decided by the machine's load as much as
// by the code, and a measure and its floor should meet the same load.
inline bool medianas(int vezes, const std::function<bool()> &f, const std::function<bool()> &g,
    double &msF, double &msG)
{
    std::vector<double> tf, tg;
    for (int i = 0; i < vezes; ++i) {
        for (auto [h, t] : { std::pair { &f, &tf }, std::pair { &g, &tg } }) {
            const auto t0 = bench::Relogio::now();
            if (!(*h)())
                return false;
            t->push_back(bench::microssegundos(bench::Relogio::now() - t0) / 1000.0);
        }
    }
    if (vezes < 1)
        return false;
    for (auto [t, ms] : { std::pair { &tf, &msF }, std::pair { &tg, &msG } }) {
        const auto meio = t->begin() + qsizetype(t->size() / 2);
        std::nth_element(t->begin(), meio, t->end());
        *ms = *meio;
    }
    return true;
}

// The same, as a number: negative when a run failed.
inline double melhor(int rodadas, const std::function<bool()> &f)
{
    double ms = -1;
    return melhor(rodadas, f, ms) ? ms : -1;
}

inline void linha(const char *medida, double ms, double piso, const char *nomePiso)
{
    std::printf("  %-44s %10.1f ms   %-28s %10.1f ms   razao %.2f\n", medida, ms, nomePiso, piso,
        piso > 0 ? ms / piso : 0.0);
}

// The whole report as its preview holds it (every page laid out and kept),
// made once by documento, against the floor piso: its time, its rows and
// pages, and the peak resident memory. False when it failed.
inline bool relatorioInteiro(const char *unidades, double piso, const char *nomePiso,
    const std::function<platform::database::ErroBanco(platform::relatorio::DocumentoRelatorio &)>
        &documento)
{
    const PicoMemoria memoria;
    platform::relatorio::DocumentoRelatorio d;
    double inteiro = 0;
    if (!melhor(
            1, [&] { return !falhou(documento(d)); }, inteiro))
        return false;
    std::printf("  the whole report: %lld %s, %lld pages kept\n", static_cast<long long>(d.linhas),
        unidades, static_cast<long long>(d.paginas.size()));
    linha("  the whole report, its pages kept", inteiro, piso, nomePiso);
    memoria.imprimir("the report");
    return true;
}

// The program: "--engine <sqlite|postgresql>" and "--rounds n" (default
// rodadasPadrao); a program's own options are read by medir from
// QCoreApplication::arguments(). Opens the reports' fixture on each engine,
// completes it with acrescentar and measures on it. The exit code is 1 when
// anything failed.
inline int executar(int argc, char **argv,
    const std::function<bool(platform::database::Conexao &, QString &)> &acrescentar,
    const std::function<bool(platform::database::Conexao &, int rodadas)> &medir,
    int rodadasPadrao = 5)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QString so;
    int rodadas = rodadasPadrao;
    const QStringList args = app.arguments();
    for (qsizetype i = 1; i < args.size(); ++i) {
        if (args.at(i) == QStringLiteral("--engine") && i + 1 < args.size())
            so = args.at(++i);
        else if (args.at(i) == QStringLiteral("--rounds") && i + 1 < args.size())
            rodadas = qMax(1, args.at(++i).toInt());
    }
    QString erro;
    if (!TextosCliente::Instalar(&erro)) {
        std::fprintf(stderr, "%s\n", qPrintable(erro));
        return 1;
    }
    modInternacional::DefinirDeslocamento(0);
    int codigo = 0;
    for (const auto &[nome, parametros] : bench::motoresDoBench(
             QStringLiteral("relatorios.db"), QStringLiteral("portaris_bench_relatorios"))) {
        if (!so.isEmpty() && so != nome)
            continue;
        platform::database::Conexao c;
        if (!FixtureRelatorios::Abrir(c, parametros, erro) || !acrescentar(c, erro)
            || !bench::reabrirComoOsProgramas(c, parametros, erro)) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(nome), qPrintable(erro));
            codigo = 1;
            continue;
        }
        std::printf("%s\n", qPrintable(nome));
        if (!medir(c, rodadas))
            codigo = 1;
    }
    return codigo;
}

// The same on the reports' fixture as it is.
inline int executar(int argc, char **argv,
    const std::function<bool(platform::database::Conexao &, int rodadas)> &medir,
    int rodadasPadrao = 5)
{
    return executar(
        argc, argv, [](platform::database::Conexao &, QString &) { return true; }, medir,
        rodadasPadrao);
}

} // namespace MedidasRelatorios
