// The station's service unit as the installer's script writes it: the
// monitor started again whenever it ends, as an operator of group portaris,
// in the program folder, offscreen or on the display named.
#include "../CaminhoConstruido.h"
#include "modProcesso.h"
#include "motor/COLZarvo.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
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

// systemd kills a service still running this long after its stop request,
// and marks it failed: the monitor's own deadline for its shutdown, at the
// longest any site's relay times make it, ends before.
TEST(ServicoMonitor, TheUnitWaitsForTheMonitorsLongestShutdown)
{
    const QStringList linhas = unidade({ QStringLiteral("--user"), QStringLiteral("operador"),
        QStringLiteral("/var/lib/portaris") });
    const QStringList limite
        = linhas.filter(QRegularExpression(QStringLiteral("^TimeoutStopSec=")));
    ASSERT_EQ(limite.size(), 1) << linhas.join(QLatin1Char('\n')).toStdString();
    const int segundos = limite.first().section(QLatin1Char('='), 1).toInt();
    EXPECT_GT(segundos, int(modProcesso::PrazoParadaMaximoS()));
    // A door held 45 s: "may take up to 55 s", within the unit's limit.
    EXPECT_EQ(modProcesso::PrazoParadaS(45 * 1000 + COLZarvo::kFolgaParadaMs), 55u);
    EXPECT_EQ(modProcesso::PrazoParadaS(COLZarvo::EsperaParadaMaximaMs),
        modProcesso::PrazoParadaMaximoS());
    EXPECT_EQ(modProcesso::PrazoParadaS(0), modProcesso::PrazoParadaMinimoS);
}

// A start a setting keeps from serving (a logon nobody can type) ends with
// its own status: systemd does not start it again, and shows the unit
// failed.
TEST(ServicoMonitor, TheMonitorsConfigurationFailureIsNotRestarted)
{
    const QStringList linhas = unidade({ QStringLiteral("--user"), QStringLiteral("operador"),
        QStringLiteral("/var/lib/portaris") });
    EXPECT_TRUE(linhas.contains(
        QStringLiteral("RestartPreventExitStatus=%1").arg(modProcesso::SaidaConfiguracao)))
        << linhas.join(QLatin1Char('\n')).toStdString();
    EXPECT_NE(modProcesso::SaidaConfiguracao, modProcesso::SaidaFalha);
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

// The installer run as root on a station with systemd, twice, the monitor
// running the second time. It runs in a mount namespace of its own, over a
// copy of /etc and with systemd's runtime folder replaced, so that the
// machine running the tests keeps its users, groups and units; systemd
// itself is played by a script that notes what it is asked (no systemd runs
// here).
const char *const kEstacaoSystemd = R"sh(set -eu
raiz="$1"; instalador="$2"
cp -a /etc "$raiz/etc"
mount --bind "$raiz/etc" /etc
mount -t tmpfs tmpfs /run/systemd
mkdir -p /run/systemd/system "$raiz/bin"
cat >"$raiz/bin/systemctl" <<'FIM'
#!/bin/sh
echo "$*" >>"$SYSTEMCTL_PEDIDOS"
case "$1" in
--version) echo "systemd 252 (252)" ;;
is-active) [ -f "$SYSTEMCTL_PEDIDOS.ativo" ] ;;
restart | start) touch "$SYSTEMCTL_PEDIDOS.ativo" ;;
esac
FIM
chmod 755 "$raiz/bin/systemctl"
export PATH="$raiz/bin:$PATH" SYSTEMCTL_PEDIDOS="$raiz/pedidos"
useradd -M -s /usr/sbin/nologin operador-estacao
mkdir -p "$raiz/estacao"
echo 'DB Path=xyz' >"$raiz/estacao/registry.ini"
for vez in 1 2; do
    echo "== run $vez"
    bash "$instalador" --service --user operador-estacao --program /usr/bin/true "$raiz/estacao" 2>&1
done
echo "== groups $(id -nG operador-estacao)"
echo "== unit $(grep -c '^TimeoutStopSec=' /etc/systemd/system/portaris-monitor.service)"
echo "== folder that cannot be made"
touch "$raiz/arquivo"
bash "$instalador" "$raiz/arquivo/estacao" 2>&1 || echo "== status $?"
)sh";

// The service's user reads the service's log (the journal's group shows him
// systemd's lines of the unit too, not only his own processes'); a second
// run says it restarts the running monitor; root is never told to run it as
// root.
TEST(ServicoMonitor, AsRootTheInstallerLetsTheServicesUserReadItsLogAndSaysWhatItRestarts)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "installing a service needs root";
    QTemporaryDir raiz;
    ASSERT_TRUE(raiz.isValid());
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("unshare"),
        { QStringLiteral("-m"), QStringLiteral("--propagation"), QStringLiteral("private"),
            QStringLiteral("bash"), QStringLiteral("-c"), QString::fromUtf8(kEstacaoSystemd),
            QStringLiteral("estacao"), raiz.path(),
            portaris::teste::CaminhoConstruido(PORTARIS_FONTES "/tools/install.sh") });
    ASSERT_TRUE(p.waitForFinished(120000));
    const QString saida = QString::fromUtf8(p.readAll());
    if (p.exitCode() != 0 && saida.contains(QStringLiteral("mount")))
        GTEST_SKIP() << "no mount namespace here: " << saida.toStdString();
    ASSERT_EQ(p.exitCode(), 0) << saida.toStdString();
    const QStringList partes = saida.split(QStringLiteral("== "));
    ASSERT_GE(partes.size(), 6) << saida.toStdString();
    const QString primeira = partes.at(1);
    const QString segunda = partes.at(2);
    EXPECT_TRUE(
        primeira.contains(QStringLiteral("adding operador-estacao to group systemd-journal")))
        << primeira.toStdString();
    EXPECT_FALSE(primeira.contains(QStringLiteral("was running"))) << primeira.toStdString();
    EXPECT_TRUE(segunda.contains(
        QStringLiteral("portaris-monitor was running: restarting it with this unit")))
        << segunda.toStdString();
    const QStringList grupos
        = partes.at(3).mid(QStringLiteral("groups ").size()).simplified().split(QLatin1Char(' '));
    EXPECT_TRUE(grupos.contains(QStringLiteral("portaris"))) << saida.toStdString();
    EXPECT_TRUE(grupos.contains(QStringLiteral("systemd-journal"))) << saida.toStdString();
    EXPECT_EQ(partes.at(4).trimmed(), QStringLiteral("unit 1"));
    const QString semPasta = partes.at(5);
    EXPECT_TRUE(
        semPasta.contains(raiz.path() + QStringLiteral("/arquivo/estacao could not be created")))
        << semPasta.toStdString();
    EXPECT_FALSE(semPasta.contains(QStringLiteral("as root"))) << semPasta.toStdString();
    ASSERT_GE(partes.size(), 7) << "the installer did not fail: " << saida.toStdString();
    EXPECT_EQ(partes.at(6).trimmed(), QStringLiteral("status 1"));
}

} // namespace
