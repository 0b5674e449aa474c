// The demo's program: prepared as the demo command prepares it, PortarisMon
// starts offscreen, logs its steps, stays up, and stops cleanly when asked.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <csignal>

namespace {

// Reads the program's output until it holds the text; false when the program
// ended first or the generous limit passed.
bool esperarTexto(QProcess &programa, QByteArray &saida, const QByteArray &texto)
{
    QDeadlineTimer limite(60000);
    while (!saida.contains(texto)) {
        if (programa.state() != QProcess::Running || limite.hasExpired())
            return false;
        programa.waitForReadyRead(500);
        saida += programa.readAll();
    }
    return true;
}

TEST(DemoMonitor, TheMonitorStartsOnTheDemoDatabaseStaysUpAndStopsWhenAsked)
{
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert(QStringLiteral("PORTARIS_HOME"), pasta.path());
    ambiente.insert(QStringLiteral("XDG_CONFIG_HOME"), pasta.filePath(QStringLiteral("config")));
    ambiente.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));

    for (int vez = 0; vez < 2; ++vez) {
        QProcess preparar;
        preparar.setProcessEnvironment(ambiente);
        preparar.start(QStringLiteral(PORTARIS_DEMO), { QStringLiteral("--folder"), pasta.path() });
        ASSERT_TRUE(preparar.waitForFinished(60000));
        EXPECT_EQ(preparar.exitCode(), 0) << preparar.readAllStandardError().toStdString();
        EXPECT_TRUE(preparar.readAllStandardOutput().contains(vez == 0 ? "created" : "kept"));
    }

    QProcess monitor;
    monitor.setProcessEnvironment(ambiente);
    monitor.setProcessChannelMode(QProcess::MergedChannels);
    monitor.start(QStringLiteral(PORTARIS_MON), {});
    ASSERT_TRUE(monitor.waitForStarted());
    QByteArray saida;
    ASSERT_TRUE(esperarTexto(monitor, saida, "main window open")) << saida.toStdString();
    for (const char *passo : { "bringing older settings over", "JPEG writer available",
             "database open, version 6.3.7", "communication mode", "event types loaded" })
        EXPECT_TRUE(saida.contains(passo)) << passo;
    EXPECT_TRUE(saida.contains("] -> ")) << "lines in the trace's form";

    // Still up: it waits for the operator, not for an end.
    EXPECT_FALSE(monitor.waitForFinished(2000));
    EXPECT_EQ(monitor.state(), QProcess::Running);

    ::kill(static_cast<pid_t>(monitor.processId()), SIGINT);
    ASSERT_TRUE(monitor.waitForFinished(30000));
    saida += monitor.readAll();
    EXPECT_EQ(monitor.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(monitor.exitCode(), 0) << saida.toStdString();
    EXPECT_TRUE(saida.contains("shutting down"));
}

} // namespace
