// The test program's own PostgreSQL server, started before its first test
// and stopped after its last: the fixture's databases are made on it
// (TesteBanco reads the connection from the environment this sets), so a
// test may stop its every process (SIGSTOP), restart it or hold its tables
// without troubling another test program's server. Its paths reach the test
// as SERVIDOR_PG (tests/database/servidor-pg.sh) and the portaris-db
// program beside the test.
#pragma once

#include "CaminhoConstruido.h"
#include "SinalAoServidor.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <optional>
#include <unistd.h>

namespace teste {

class ServidorDoPrograma : public ::testing::Environment
{
public:
    void SetUp() override
    {
        m_pasta.emplace();
        ASSERT_TRUE(m_pasta->isValid());
        QString erro;
        ASSERT_TRUE(script(QStringLiteral("start"), &erro)) << erro.toStdString();
        QFile info(m_pasta->filePath(QStringLiteral("pg/conexao.env")));
        ASSERT_TRUE(info.open(QIODevice::ReadOnly));
        for (const QByteArray &linha : info.readAll().split('\n')) {
            const int igual = linha.indexOf('=');
            if (igual <= 0)
                continue;
            m_valores.insert(QString::fromUtf8(linha.left(igual)), linha.mid(igual + 1));
            // The fixture's databases on this server.
            qputenv(linha.left(igual).constData(), linha.mid(igual + 1));
        }
        s_servidor = this;
    }
    void TearDown() override
    {
        s_servidor = nullptr;
        (void)sinalizar(SIGCONT);
        (void)script(QStringLiteral("stop"));
    }

    // Every process of the server stopped (SIGSTOP) or going on (SIGCONT).
    static bool sinalizar(int sinal)
    {
        if (!s_servidor)
            return false;
        return teste::sinalizarServidor(
            QString::fromUtf8(s_servidor->m_valores.value(QStringLiteral("PORTARIS_TEST_PGDATA"))),
            sinal);
    }

    // pg_ctl restart, waiting until the server takes connections again.
    static bool reiniciar(QString *erro)
    {
        if (!s_servidor)
            return false;
        const QString dados = QString::fromUtf8(
            s_servidor->m_valores.value(QStringLiteral("PORTARIS_TEST_PGDATA")));
        QStringList pastas = QDir(QStringLiteral("/usr/lib/postgresql"))
                                 .entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        std::sort(pastas.begin(), pastas.end(),
            [](const QString &a, const QString &b) { return a.toInt() < b.toInt(); });
        if (pastas.isEmpty())
            return false;
        const QString pgCtl
            = QStringLiteral("/usr/lib/postgresql/%1/bin/pg_ctl").arg(pastas.last());
        QStringList argumentos { QStringLiteral("-D"), dados + QStringLiteral("/data"),
            QStringLiteral("-m"), QStringLiteral("fast"), QStringLiteral("-w"),
            QStringLiteral("-l"), dados + QStringLiteral("/server.log"),
            QStringLiteral("restart") };
        QString programa = pgCtl;
        // The server refuses to run as root: the script made it postgres's.
        if (::getuid() == 0) {
            argumentos.prepend(pgCtl);
            argumentos = QStringList {
                QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--")
            } + argumentos;
            programa = QStringLiteral("runuser");
        }
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(programa, argumentos);
        const bool ok = p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit
            && p.exitCode() == 0;
        if (!ok && erro)
            *erro = QString::fromLocal8Bit(p.readAll());
        return ok;
    }

private:
    bool script(const QString &acao, QString *erro = nullptr)
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral("bash"),
            { portaris::teste::CaminhoConstruido(SERVIDOR_PG), acao,
                m_pasta->filePath(QStringLiteral("pg")),
                portaris::teste::CaminhoConstruido("portaris-db") });
        const bool ok = p.waitForFinished(300000) && p.exitStatus() == QProcess::NormalExit
            && p.exitCode() == 0;
        if (!ok && erro)
            *erro = acao + QStringLiteral(": ") + QString::fromLocal8Bit(p.readAll());
        return ok;
    }

    std::optional<QTemporaryDir> m_pasta;
    QHash<QString, QByteArray> m_valores;
    static inline ServidorDoPrograma *s_servidor = nullptr;
};

} // namespace teste
