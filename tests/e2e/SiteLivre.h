#pragma once

// The demo site as the tests of whole stations run it: everyone may pass
// every door at any hour, as often as they like (what they count is the
// records, not the rules), the programs find it through the site's
// registry, and the simulator program plays its terminals.

#include <SiteDemo.h>
#include <Transacao.h>
#include <modDataBaseConexao.h>
#include <modRegistry.h>

#include <Conexao.h>
#include <Motor.h>

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

#include <gtest/gtest.h>

namespace teste {

// The demo site made on the connection's database, its automatic export
// into that file, its stations listening at that port.
inline void CriarSiteLivre(
    platform::database::Conexao &conexao, const QString &exportacao, quint16 porta)
{
    {
        platform::database::Transacao t(conexao);
        const auto e
            = SiteDemo::Criar(conexao, QDateTime::currentDateTime(), { exportacao, 2, porta });
        ASSERT_TRUE(e.ok()) << e.mensagem.toStdString();
        ASSERT_TRUE(t.confirmar().ok());
    }
    for (const char *sql :
        { "UPDATE Funcionarios SET IgnorarRota = true, IgnorarAntiPassback = true, "
          "Bloqueado = false, SenhaAcesso = NULL, COD_PERFIL = (SELECT COD_PERFIL FROM "
          "Funcionarios WHERE COD_PESSOA = 1), COD_ZT = (SELECT COD_ZT FROM Funcionarios "
          "WHERE COD_PESSOA = 1)",
            "UPDATE Zarvos SET AntiPassback = false", "DELETE FROM IntertravamentosDados",
            "UPDATE PoliticaSeguranca SET PedirSenhaLoginMon = false" }) {
        const auto r = conexao.executar(QString::fromLatin1(sql));
        ASSERT_TRUE(r.ok()) << sql << ": " << r.erro.mensagem.toStdString();
    }
}

// The site's database in the registry the programs read, and their language:
// a SQLite file, or a PostgreSQL server under the provider name older
// installations kept.
inline void RegistrarSite(const platform::database::ParametrosConexao &p)
{
    const bool sqlite
        = platform::database::motorDoProvedor(p.provedor) == platform::database::Motor::SQLite;
    QString erro;
    ASSERT_TRUE(modDataBase::GravarConexao(p.local, p.usuario, p.senha,
        sqlite ? QStringLiteral("SQLite") : QStringLiteral("SQLOLEDB.1"), &erro))
        << erro.toStdString();
    ASSERT_TRUE(modRegistry::Gravar(modRegistry::Configuracoes::Idioma, QStringLiteral("1")));
}

// The simulator's scenario of the site's terminals given, connecting to the
// station at that address and port from the loopback's first address, where
// the site admits them; controle: the simulator's control socket.
inline QString CenarioSiteLivre(
    const QString &endereco, quint16 porta, const QString &controle, const QList<int> &terminais)
{
    QStringList linhas { QStringLiteral("[simulator]"),
        QStringLiteral("tcp=%1:%2").arg(endereco).arg(porta), QStringLiteral("control=") + controle,
        QStringLiteral("seed=1") };
    for (const SiteDemo::TerminalSimulado &t : SiteDemo::TerminaisSimulados()) {
        if (!terminais.contains(t.numero))
            continue;
        linhas << QStringLiteral("[terminal.%1]").arg(t.numero) << QStringLiteral("link=tcp")
               << QStringLiteral("source=127.0.0.1") << QStringLiteral("profile=") + t.perfil
               << t.chaves
               << QStringLiteral("setup=\"%1\"").arg(t.comportamento.join(QStringLiteral("; ")));
    }
    return linhas.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

// The programs open a PostgreSQL server's database by its name, "portaris":
// a test that runs them copies its own database under that name (its tests
// take the resource lock banco_portaris), and drops the copy at its end.
class BancoDosProgramas
{
public:
    ~BancoDosProgramas()
    {
        if (m_servidor)
            (void)m_servidor->executar(
                QStringLiteral("DROP DATABASE IF EXISTS portaris WITH (FORCE)"));
    }

    // The test's database (its connection closed first: a template takes no
    // session) copied as "portaris" on the same server; the copy's
    // parameters, for the test's connections to it.
    platform::database::ParametrosConexao copiar(
        platform::database::Conexao &teste, platform::database::ParametrosConexao p)
    {
        teste.fechar();
        const QString modelo = p.banco;
        p.banco = QStringLiteral("postgres");
        m_servidor = std::make_unique<platform::database::Conexao>();
        const auto aberta = m_servidor->abrir(p);
        EXPECT_TRUE(aberta.ok()) << aberta.mensagem.toStdString();
        (void)m_servidor->executar(QStringLiteral("DROP DATABASE IF EXISTS portaris WITH (FORCE)"));
        const auto copia
            = m_servidor->executar(QStringLiteral("CREATE DATABASE portaris TEMPLATE ") + modelo);
        EXPECT_TRUE(copia.ok()) << copia.erro.mensagem.toStdString();
        p.banco = QStringLiteral("portaris");
        return p;
    }

private:
    std::unique_ptr<platform::database::Conexao> m_servidor;
};

} // namespace teste
