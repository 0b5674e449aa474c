// The station's service unit as the installer's script writes it: the
// monitor started again whenever it ends, as an operator of group portaris,
// in the program folder, offscreen or on the display named.
#include "../CaminhoConstruido.h"
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <unistd.h>

namespace {

QStringList unidade(const QStringList &opcoes)
{
    QProcess p;
    p.start(QStringLiteral("bash"),
        QStringList { portaris::teste::CaminhoConstruido(PORTARIS_FONTES "/tools/install.sh"),
            QStringLiteral("--print-service") }
            + opcoes);
    EXPECT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'));
}

TEST(ServicoMonitor, TheUnitRestartsTheMonitorAsAnOperatorInTheProgramFolder)
{
    const struct
    {
        QStringList opcoes;
        QStringList linhas;
    } casos[] = {
        { { QStringLiteral("--user"), QStringLiteral("operador"), QStringLiteral("--program"),
              QStringLiteral("/opt/portaris/PortarisMon"), QStringLiteral("/srv/portaria") },
            { QStringLiteral("User=operador"), QStringLiteral("Group=portaris"),
                QStringLiteral("WorkingDirectory=/srv/portaria"),
                QStringLiteral("Environment=PORTARIS_HOME=/srv/portaria"),
                QStringLiteral("Environment=QT_QPA_PLATFORM=offscreen"),
                QStringLiteral("ExecStart=/opt/portaris/PortarisMon"),
                QStringLiteral("Restart=always"), QStringLiteral("StartLimitIntervalSec=0"),
                QStringLiteral("UMask=0007"), QStringLiteral("WantedBy=multi-user.target"),
                QStringLiteral("RuntimeDirectory=portaris-monitor"),
                QStringLiteral("Environment=XDG_RUNTIME_DIR=/run/portaris-monitor") } },
        { { QStringLiteral("--display"), QStringLiteral(":0"), QStringLiteral("--user"),
              QStringLiteral("ana"), QStringLiteral("/var/lib/portaris") },
            { QStringLiteral("User=ana"), QStringLiteral("Environment=DISPLAY=:0"),
                QStringLiteral("Restart=always"), QStringLiteral("WantedBy=graphical.target") } },
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.opcoes.join(QLatin1Char(' ')).toStdString());
        const QStringList linhas = unidade(caso.opcoes);
        for (const QString &linha : caso.linhas)
            EXPECT_TRUE(linhas.contains(linha)) << linha.toStdString() << " not in\n"
                                                << linhas.join(QLatin1Char('\n')).toStdString();
        // Every restart waits a moment: a database that is down is not
        // hammered.
        const QStringList espera = linhas.filter(QStringLiteral("RestartSec="));
        ASSERT_EQ(espera.size(), 1);
        EXPECT_GT(espera.first().section(QLatin1Char('='), 1).toInt(), 0);
    }
}

TEST(ServicoMonitor, AnUnknownOptionIsRefused)
{
    QProcess p;
    p.start(QStringLiteral("bash"),
        { portaris::teste::CaminhoConstruido(PORTARIS_FONTES "/tools/install.sh"),
            QStringLiteral("--servico") });
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 2);
}

// A build in root's home, or in another operator's, cannot be run by the
// service's user: systemd would start it again and again in vain. The
// installer refuses it before it changes anything on the machine.
TEST(ServicoMonitor, AProgramTheServiceUserCannotReachIsRefusedBeforeAnythingChanges)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "installing a service needs root";
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    const QString fechada = pasta.filePath(QStringLiteral("root-home"));
    ASSERT_TRUE(QDir().mkdir(fechada));
    ASSERT_TRUE(
        QFile::setPermissions(fechada, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const QString programa = fechada + QStringLiteral("/PortarisMon");
    {
        QFile f(programa);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n");
    }
    ASSERT_TRUE(QFile::setPermissions(programa,
        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
            | QFile::ReadOther | QFile::ExeOther));
    const QString estacao = pasta.filePath(QStringLiteral("estacao"));

    QProcess p;
    p.start(QStringLiteral("bash"),
        { portaris::teste::CaminhoConstruido(PORTARIS_FONTES "/tools/install.sh"),
            QStringLiteral("--service"), QStringLiteral("--user"), QStringLiteral("nobody"),
            QStringLiteral("--program"), programa, estacao });
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString erro = QString::fromUtf8(p.readAllStandardError());
    EXPECT_EQ(p.exitCode(), 1) << erro.toStdString();
    EXPECT_TRUE(erro.contains(QStringLiteral("nobody cannot run ") + programa))
        << erro.toStdString();
    EXPECT_FALSE(QFileInfo::exists(estacao)) << "the program folder was made for a refused service";
}

} // namespace
