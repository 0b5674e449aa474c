// The monitor program and the simulator program on the demo site's database
// of either engine: T1's link fails just as its door moves after a release.
// The link is lost, or the terminal falls silent, before the door's opening
// is reported (the terminal hands it over once it is back), just after the
// opening went to the monitor (its answer lost, so the terminal sends it
// again after the return), at the closing, and before the door opens at
// all. Whatever the monitor heard of the door by the time the link failed,
// each passage the terminal saw is one row and one export line, none lost
// or doubled; a door whose opening was reported is never said not opened;
// and the person who passed is let out again, not refused by the route.

#include "ProgramaEstacao.h"

#include <QDeadlineTimer>

#include <gtest/gtest.h>

#include <iostream>

namespace {

using platform::database::Motor;

class LigacaoNaPorta : public teste::ProgramaEstacao
{
protected:
    QString estado() const { return controlar(QStringLiteral("state 1")); }
    // The door shut, its relay off, nothing waiting in the terminal and the
    // readers on again: the monitor took every report and serves T1.
    bool emRepouso() const
    {
        const QString e = estado();
        return e.contains(u"doors=00") && e.contains(u"relays=00") && e.contains(u"events=0 ")
            && e.contains(u"inputs=1");
    }
    qint64 passagens() const
    {
        return controlar(QStringLiteral("passages 1")).section(QLatin1Char(' '), 1).toLongLong();
    }
    qint64 exportadas() const
    {
        QFile f(pasta.filePath(QStringLiteral("export.txt")));
        return f.open(QIODevice::ReadOnly) ? qint64(f.readAll().count("\r\n")) : 0;
    }
    qint64 bilhetes()
    {
        return contar(QStringLiteral("SELECT COUNT(*) FROM Bilhetes WHERE NumZarvo = 1"));
    }
};

// Ana enters at reader 1 while the fault waits for her door, then leaves at
// reader 2 once T1 is back at rest.
TEST_P(LigacaoNaPorta, APassageWhoseLinkFailsAsTheDoorMovesIsOneRowAndOneExportLine)
{
    ASSERT_NO_FATAL_FAILURE(abrir({ SiteDemo::T1 }));
    struct Caso
    {
        const char *falha; // booked before the card; empty: the test's own drop
        int abreMs; // the door opens this long after its relay
        int quedaMs; // the test's own drop, as the relay command arrives
        bool aberturaOuvida; // the opening reaches the monitor before its wait ends
    };
    const Caso casos[] = {
        { "drop 1 at open 1000", 300, 0, true },
        { "drop 1 at open sent 1000", 300, 0, true },
        { "drop 1 at close 1000", 300, 0, true },
        { "drop 1 at close sent 1000", 300, 0, true },
        { "", 1500, 1000, true },
        { "silent 1 at open 2500", 300, 0, true },
        { "silent 1 at open sent 2500", 300, 0, true },
        { "silent 1 at close sent 2500", 300, 0, true },
        // Longer than the monitor waits for the door to open.
        { "drop 1 at open 8000", 300, 0, false },
        { "drop 1 at open sent 8000", 300, 0, true },
        { "drop 1 at close sent 8000", 300, 0, true },
        { "silent 1 at open 8000", 300, 0, false },
        { "silent 1 at open sent 8000", 300, 0, true },
    };
    const qint64 bilhetesAntes = bilhetes(), exportadasAntes = exportadas();
    const qint64 passagensAntes = passagens();
    qsizetype lidos = veredictos(1).size();
    qint64 liberadas = 0;
    // Ana's card at the reader; her verdict line.
    const auto passar = [&](int leitor) -> QByteArray {
        if (controlar(
                QStringLiteral("card 1 %1 %2").arg(leitor).arg(QLatin1String(SiteDemo::CartaoAna)))
            != u"OK")
            return "the simulator took no card";
        ++lidos;
        if (!esperarCondicao([&] { return veredictos(1).size() >= lidos; }, 30000))
            return "no verdict";
        return veredictos(1).at(lidos - 1);
    };
    for (const Caso &c : casos) {
        const std::string nome = *c.falha ? c.falha : "drop 1 1000 as the relay goes";
        SCOPED_TRACE(nome);
        ASSERT_TRUE(esperarCondicao([&] { return emRepouso(); }, 60000)) << estado().toStdString();
        ASSERT_EQ(controlar(QStringLiteral("walk 1 1 open %1 close 1500").arg(c.abreMs)),
            QStringLiteral("OK"));
        const qsizetype rastroAntes = rastros().size();
        const qint64 quadros = quadrosRecebidos(1);
        if (*c.falha) {
            ASSERT_EQ(controlar(QString::fromLatin1(c.falha)), QStringLiteral("OK"));
        }
        const QByteArray entrada = passar(1);
        ASSERT_TRUE(entrada.contains("ACESSO_LIB")) << entrada.toStdString() << "\n" << fim();
        ++liberadas;
        if (c.quedaMs > 0) {
            ASSERT_TRUE(esperarCondicao([&] { return !relesDesde(1, quadros).isEmpty(); }, 10000));
            ASSERT_EQ(controlar(QStringLiteral("drop 1 %1").arg(c.quedaMs)), QStringLiteral("OK"));
        }
        // Her door opened and closed, and the monitor has taken it all.
        const auto passou = [&] {
            return esperarCondicao(
                [&] { return passagens() - passagensAntes >= liberadas && emRepouso(); }, 60000);
        };
        ASSERT_TRUE(passou()) << estado().toStdString() << "\n" << fim();
        // The terminal may have handed its reports over while the monitor
        // still waits on a command it sent into the silence: her card goes
        // once her passage is stored, when the monitor serves T1 again.
        ASSERT_TRUE(esperarCondicao([&] { return bilhetes() - bilhetesAntes >= liberadas; }, 60000))
            << fim();
        // Her passage counted for the route: she is let out.
        const QByteArray saida = passar(2);
        EXPECT_TRUE(saida.contains("ACESSO_LIB")) << saida.toStdString() << "\n" << fim();
        liberadas += saida.contains("ACESSO_LIB");
        ASSERT_TRUE(passou()) << estado().toStdString() << "\n" << fim();
        const qint64 vistas = passagens() - passagensAntes;
        EXPECT_EQ(vistas, liberadas) << "every release a passage at the terminal";
        EXPECT_TRUE(esperarCondicao(
            [&] {
                return bilhetes() - bilhetesAntes >= vistas
                    && exportadas() - exportadasAntes >= vistas;
            },
            30000));
        EXPECT_EQ(bilhetes() - bilhetesAntes, vistas) << fim();
        EXPECT_EQ(exportadas() - exportadasAntes, vistas);
        const QByteArray desteCaso = rastros().mid(rastroAntes);
        if (c.aberturaOuvida) {
            EXPECT_FALSE(desteCaso.contains("Porta 1 não foi aberta")) << fim();
        } else if (desteCaso.contains("Porta 1 não foi aberta")) {
            std::cout << nome << ": the door's opening came after its wait\n";
        }
        EXPECT_FALSE(desteCaso.contains("Rota inválida")) << fim();
    }
    ASSERT_TRUE(estacao->parar());
    const qint64 vistas = passagens() - passagensAntes;
    EXPECT_EQ(bilhetes() - bilhetesAntes, vistas);
    EXPECT_EQ(exportadas() - exportadasAntes, vistas);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Eventos WHERE Tipo = 2")), 0)
        << "no forced door";
}

INSTANTIATE_TEST_SUITE_P(Motores, LigacaoNaPorta,
    ::testing::Values(Motor::SQLite, Motor::PostgreSQL), ::teste::nomeDoMotor);

} // namespace
