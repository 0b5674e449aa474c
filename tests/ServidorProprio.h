// A PostgreSQL server of a test's own in a folder of its choosing, started
// with the tests' script (tests/database/servidor-pg.sh, whose path reaches
// the test as SERVIDOR_PG) and stopped when it goes, so that a test may stop
// its every process, restart it or end its sessions without troubling
// another test's server.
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

#include <algorithm>
#include <csignal>
#include <unistd.h>

namespace teste {

class ServidorProprio
{
public:
    ServidorProprio() = default;
    ServidorProprio(const ServidorProprio &) = delete;
    ServidorProprio &operator=(const ServidorProprio &) = delete;
    ~ServidorProprio() { parar(); }

    static bool disponivel() { return !binario(QStringLiteral("initdb")).isEmpty(); }

    // The server's state and its conexao.env in `pasta`; given the build's
    // portaris-db, with the databases the fixture copies its own from.
    [[nodiscard]] bool iniciar(
        const QString &pasta, QString *erro, const QString &ferramenta = QString())
    {
        m_pasta = pasta;
        QStringList argumentos { portaris::teste::CaminhoConstruido(SERVIDOR_PG),
            QStringLiteral("start"), m_pasta };
        if (!ferramenta.isEmpty())
            argumentos << ferramenta;
        // Preparing those databases takes a while on a loaded machine.
        if (!rodar(QStringLiteral("bash"), argumentos, 300000, erro))
            return false;
        QFile info(m_pasta + QStringLiteral("/conexao.env"));
        if (!info.open(QIODevice::ReadOnly)) {
            if (erro)
                *erro = QStringLiteral("the server's script wrote no ") + info.fileName();
            return false;
        }
        for (const QByteArray &linha : info.readAll().split('\n')) {
            const qsizetype igual = linha.indexOf('=');
            if (igual > 0)
                m_valores.insert(
                    QString::fromUtf8(linha.left(igual)), QString::fromUtf8(linha.mid(igual + 1)));
        }
        return true;
    }

    // Stopped processes let go first: a stopped server would not hear the stop.
    void parar()
    {
        if (m_pasta.isEmpty())
            return;
        (void)sinalizar(SIGCONT);
        (void)rodar(QStringLiteral("bash"),
            { portaris::teste::CaminhoConstruido(SERVIDOR_PG), QStringLiteral("stop"), m_pasta },
            120000, nullptr);
        m_pasta.clear();
        m_valores.clear();
    }

    // What conexao.env says (PORTARIS_TEST_PGPORT, PORTARIS_TEST_PGUSER, ...).
    const QHash<QString, QString> &valores() const { return m_valores; }
    QString porta() const { return m_valores.value(QStringLiteral("PORTARIS_TEST_PGPORT")); }
    QString usuario() const { return m_valores.value(QStringLiteral("PORTARIS_TEST_PGUSER")); }

    // pg_ctl restart, waiting until the server takes connections again.
    [[nodiscard]] bool reiniciar(QString *erro)
    {
        const QString pgCtl = binario(QStringLiteral("pg_ctl"));
        if (pgCtl.isEmpty()) {
            if (erro)
                *erro = QStringLiteral("no pg_ctl under /usr/lib/postgresql");
            return false;
        }
        const QString dados = m_valores.value(QStringLiteral("PORTARIS_TEST_PGDATA"));
        const QStringList argumentos { QStringLiteral("-D"), dados + QStringLiteral("/data"),
            QStringLiteral("-m"), QStringLiteral("fast"), QStringLiteral("-w"),
            QStringLiteral("-l"), dados + QStringLiteral("/server.log"),
            QStringLiteral("restart") };
        // The server refuses to run as root: the script made it postgres's.
        if (::getuid() == 0)
            return rodar(QStringLiteral("runuser"),
                QStringList {
                    QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--"), pgCtl }
                    + argumentos,
                120000, erro);
        return rodar(pgCtl, argumentos, 120000, erro);
    }

    // Every process of the server stopped (SIGSTOP) or going on (SIGCONT);
    // false when the server's processes are not found.
    [[nodiscard]] bool sinalizar(int sinal) const
    {
        const QString dados = m_valores.value(QStringLiteral("PORTARIS_TEST_PGDATA"));
        return !dados.isEmpty() && sinalizarServidor(dados, sinal);
    }

private:
    // The newest PostgreSQL installed.
    static QString binario(const QString &nome)
    {
        QStringList pastas = QDir(QStringLiteral("/usr/lib/postgresql"))
                                 .entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        std::sort(pastas.begin(), pastas.end(),
            [](const QString &a, const QString &b) { return a.toInt() < b.toInt(); });
        if (pastas.isEmpty())
            return {};
        const QString caminho
            = QStringLiteral("/usr/lib/postgresql/%1/bin/%2").arg(pastas.last(), nome);
        return QFile::exists(caminho) ? caminho : QString();
    }

    static bool rodar(
        const QString &programa, const QStringList &argumentos, int esperaMs, QString *erro)
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(programa, argumentos);
        const bool ok = p.waitForFinished(esperaMs) && p.exitStatus() == QProcess::NormalExit
            && p.exitCode() == 0;
        if (!ok && erro)
            *erro = programa + QLatin1Char(' ') + argumentos.join(QLatin1Char(' '))
                + QStringLiteral(": ") + QString::fromLocal8Bit(p.readAll());
        return ok;
    }

    QString m_pasta;
    QHash<QString, QString> m_valores;
};

} // namespace teste
