/*
 * Opens the monitor's database connection from the stored settings and checks what happens when
 * they are absent, wrong or refused. The fixture replaces the connection window with a callback
 * that counts its calls and gives the answer a test has chosen, while the message box records what
 * would be shown. A test first stores settings, then calls AbrirBanco, and afterwards looks at the
 * connection, the window count, the messages and the stored text. These tests run on both engines;
 * the last one only maps provider names to parameters and opens nothing.
 */
#include "AmbienteMonitor.h"

#include "ContextoMonitor.h"
#include "modDataBaseConexao.h"
#include "modRegistry.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace teste;
namespace cfg = modRegistry::Configuracoes;

// Returns the text exactly as stored, without deciphering it, so a test can compare the stored
// form with the clear one.
QString guardado(const modRegistry::Configuracao &c)
{
    return modRegistry::LerRegistroHKLM(QString::fromLatin1(c.chave), QString::fromLatin1(c.nome));
}

// Connection from the stored settings, on each engine.
class ConexaoMonitor : public TesteMonitor
{
protected:
    void SetUp() override
    {
        TesteMonitor::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it is
        // tested here before m_banco is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The test's own database stands for "Portaris".
        contexto.NomeBanco = m_banco->parametros().banco;
        // With no answer set, the callback returns a default one, which stands for a window closed
        // without giving a server. The count tells a test whether AbrirBanco asked at all.
        contexto.JanelaConexao = [this] {
            ++pedidosJanela;
            return respostaJanela ? respostaJanela() : modDataBase::RespostaJanelaConexao {};
        };
    }

    void TearDown() override
    {
        // Closed before the test's database goes.
        contexto.Conexao().fechar();
        TesteMonitor::TearDown();
    }

    // PostgreSQL is reached under the provider name SQLOLEDB.1, a mapping that the provider test
    // at the end checks.
    QString provedor() const
    {
        return postgres() ? QStringLiteral("SQLOLEDB.1") : QStringLiteral("SQLite");
    }
    QString local() const { return m_banco->parametros().local; }

    // What the window does on OK with the test's database.
    modDataBase::RespostaJanelaConexao okComBancoDeTeste()
    {
        const auto &p = m_banco->parametros();
        // The settings are stored before the answer is returned, since the answer carries only the
        // button and the server; login, password and provider reach AbrirBanco through the store.
        EXPECT_TRUE(modDataBase::GravarConexao(p.local, p.usuario, p.senha, provedor()));
        return { modGlobal::vbOK, p.local };
    }

    // Recognises messages by comparing the shown text with the text loaded for three ids, and
    // keeps the order in which they appeared. A message with another text is left out, so tests
    // that expect silence check caixa->pedidos itself.
    QList<qint32> mensagens() const
    {
        QList<qint32> ids;
        for (const auto &p : caixa->pedidos) {
            for (qint32 id : { 2001, 2005, 3636 }) {
                if (p.texto == modInternacional::CarregarTexto(id))
                    ids << id;
            }
        }
        return ids;
    }

    int pedidosJanela = 0;
    std::function<modDataBase::RespostaJanelaConexao()> respostaJanela;
    ContextoMonitor contexto;
};

TEST_P(ConexaoMonitor, FirstStartAsksForTheServerWritesDefaultsAndStoresThePathEnciphered)
{
    // Nothing is stored yet, so AbrirBanco has to ask once and then open with what the callback
    // wrote.
    respostaJanela = [this] {
        return okComBancoDeTeste();
    };
    ASSERT_TRUE(modDataBase::AbrirBanco(contexto));
    EXPECT_EQ(pedidosJanela, 1);
    EXPECT_TRUE(contexto.Conexao().aberta());
    EXPECT_EQ(contexto.Conexao().motor(), GetParam());
    const QString caminho = guardado(cfg::DBPath);
    EXPECT_NE(caminho, local()) << "the path must be stored enciphered";
    EXPECT_EQ(modRegistry::NovoCifrel().DecriptText(caminho), local());
    EXPECT_TRUE(caixa->pedidos.isEmpty());
}

TEST_P(ConexaoMonitor, MissingLoginPasswordAndProviderTakeTheirDefaultsAndStoreThem)
{
    // The three readings must come first: they write the defaults that the checks below read back
    // from the store. Login and password are stored enciphered, the provider as plain text.
    EXPECT_EQ(modDataBase::ObterUsuario(), QStringLiteral("USR_PORTARIS"));
    EXPECT_EQ(modDataBase::ObterSenha(), QStringLiteral("mvx817"));
    EXPECT_EQ(modDataBase::ObterProvedor(), QStringLiteral("SQLOLEDB.1"));
    EXPECT_EQ(
        modRegistry::NovoCifrel().DecriptText(guardado(cfg::User)), QStringLiteral("USR_PORTARIS"));
    EXPECT_EQ(modRegistry::NovoCifrel().DecriptText(guardado(cfg::Pwd)), QStringLiteral("mvx817"));
    EXPECT_NE(guardado(cfg::Pwd), QStringLiteral("mvx817"))
        << "the password is never stored in the clear";
    EXPECT_EQ(guardado(cfg::Provedor), QStringLiteral("SQLOLEDB.1"));
}

TEST_P(ConexaoMonitor, AStoredServerOpensWithoutTheWindow)
{
    const auto &p = m_banco->parametros();
    ASSERT_TRUE(modDataBase::GravarConexao(p.local, p.usuario, p.senha, provedor()));
    ASSERT_TRUE(modDataBase::AbrirBanco(contexto));
    EXPECT_EQ(pedidosJanela, 0);
    // The version read through the new connection shows that it reached the prepared database and
    // not just any that would open.
    EXPECT_EQ(contexto.Conexao()
                  .consultar(QStringLiteral("SELECT Versao FROM Configuracoes"))
                  .texto(QStringLiteral("Versao")),
        QStringLiteral("6.3.7"));
}

TEST_P(ConexaoMonitor, AFailedOpeningShowsTheErrorAndRetriesWithTheNewSettings)
{
    const auto &p = m_banco->parametros();
    // Both choices fail to open: a port where no server is expected to listen, or a file inside a
    // folder that was not created.
    const QString errado = postgres() ? QStringLiteral("127.0.0.1:1")
                                      : pasta() + QStringLiteral("/nada/Portaris.db");
    ASSERT_TRUE(modDataBase::GravarConexao(errado, p.usuario, p.senha, provedor()));
    respostaJanela = [this] {
        return okComBancoDeTeste();
    };
    ASSERT_TRUE(modDataBase::AbrirBanco(contexto));
    EXPECT_EQ(pedidosJanela, 1);
    // One failed attempt gives one message. The second attempt uses the settings written by the
    // callback and adds none, and the store ends up with the working path in place of the wrong
    // one.
    EXPECT_EQ(mensagens(), QList<qint32> { 2001 });
    ASSERT_FALSE(caixa->pedidos.isEmpty());
    EXPECT_EQ(caixa->pedidos.first().titulo, QStringLiteral("Erro"));
    EXPECT_EQ(modRegistry::NovoCifrel().DecriptText(guardado(cfg::DBPath)), local());
}

TEST_P(ConexaoMonitor, CancellingAfterAFailureGivesUp)
{
    // For SQLite the folder exists and only the file is missing, so the test also requires that
    // opening does not create an empty database there.
    const QString errado
        = postgres() ? QStringLiteral("127.0.0.1:1") : pasta() + QStringLiteral("/nada.db");
    ASSERT_TRUE(modDataBase::GravarConexao(errado, {}, {}, provedor()));
    respostaJanela = [] {
        // Cancel ends the attempts: the window is asked once, AbrirBanco returns false and the
        // connection stays closed.
        return modDataBase::RespostaJanelaConexao { modGlobal::vbCancel, {} };
    };
    EXPECT_FALSE(modDataBase::AbrirBanco(contexto));
    EXPECT_EQ(pedidosJanela, 1);
    EXPECT_FALSE(contexto.Conexao().aberta());
}

TEST_P(ConexaoMonitor, NoServerAndAWindowClosedWithoutOneEndsWithInvalidServer)
{
    // One blank is what the store holds for an empty text.
    ASSERT_TRUE(modRegistry::GravarRegistro(modRegistry::HKEY_LOCAL_MACHINE,
        QString::fromLatin1(cfg::DBPath.chave), QString::fromLatin1(cfg::DBPath.nome),
        QStringLiteral(" ")));
    // The blank counts as no server, so the window is asked. Its default answer brings none
    // either, and the opening ends with message 2005 instead of asking again.
    EXPECT_FALSE(modDataBase::AbrirBanco(contexto));
    EXPECT_EQ(pedidosJanela, 1);
    EXPECT_EQ(mensagens(), QList<qint32> { 2005 });
}

TEST_P(ConexaoMonitor, AnUnknownProviderIsReportedAsNotInstalled)
{
    respostaJanela = [this] {
        return okComBancoDeTeste();
    };
    // The server is right and only the provider is unknown. The callback then stores a known
    // provider, which is why AbrirBanco still succeeds after message 3636.
    ASSERT_TRUE(modDataBase::GravarConexao(local(), {}, {}, QStringLiteral("MSOLAP.8")));
    ASSERT_TRUE(modDataBase::AbrirBanco(contexto));
    EXPECT_EQ(mensagens(), QList<qint32> { 3636 });
}

PORTARIS_AMBOS_MOTORES(ConexaoMonitor);

// Needs no database, so it is a plain test outside the fixture and runs once, not once per engine.
TEST(ProvedoresConexao, EachProviderPicksItsEngineAndTls)
{
    struct Caso
    {
        const char *provedor;
        platform::database::Motor motor;
        bool tls;
        bool credenciais;
    } casos[] = {
        { "SQLOLEDB.1", platform::database::Motor::PostgreSQL, false, true },
        { "SQLNCLI11", platform::database::Motor::PostgreSQL, true, true },
        { "SQLite", platform::database::Motor::SQLite, false, false },
    };
    for (const Caso &c : casos) {
        const auto p
            = modDataBase::ParametrosDaConexao(QStringLiteral(" servidor "), QStringLiteral("u"),
                QStringLiteral("s"), QLatin1String(c.provedor), QStringLiteral("portaris"));
        SCOPED_TRACE(c.provedor);
        EXPECT_EQ(platform::database::motorDoProvedor(p.provedor), c.motor);
        EXPECT_EQ(p.exigirTls, c.tls);
        EXPECT_EQ(p.local, QStringLiteral(" servidor ")) << "typed blanks are kept";
        // For SQLite the login is dropped although "u" was passed in; the other two providers keep
        // it.
        EXPECT_EQ(p.usuario.isEmpty(), !c.credenciais);
        EXPECT_EQ(p.banco, QStringLiteral("portaris"));
    }
    EXPECT_EQ(modDataBase::ProvedorDoDado(modDataBase::PerfilConexaoMonitor, 2),
        QStringLiteral("SQLNCLI11"));
    EXPECT_EQ(modDataBase::ProvedorDoDado(modDataBase::PerfilConexaoMonitor, 3),
        QStringLiteral("SQLite"));
    // The number 9 gives SQLOLEDB.1, the same provider that ObterProvedor stores when none is set.
    EXPECT_EQ(modDataBase::ProvedorDoDado(modDataBase::PerfilConexaoMonitor, 9),
        QStringLiteral("SQLOLEDB.1"));
}

} // namespace
