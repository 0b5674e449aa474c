#include "../Monitoramento/AmbientePrograma.h"
#include "../Monitoramento/AplicacaoTeste.h"
#include "BancoDeTeste.h"
#include "SessaoEncerrada.h"

#include "CCifrel.h"
#include "CPortarisDB.h"
#include "Transacao.h"

#include "TextosCliente.h"
#include "frmConexaoBD.h"
#include "modDataBaseConexao.h"
#include "modRegistry.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

#include <deque>
#include <functional>

namespace {

using platform::database::Motor;
namespace cfg = modRegistry::Configuracoes;

QString guardado(const modRegistry::Configuracao &c)
{
    return modRegistry::LerRegistroHKLM(QString::fromLatin1(c.chave), QString::fromLatin1(c.nome));
}

QString decifrado(const modRegistry::Configuracao &c)
{
    return modRegistry::NovoCifrel().DecriptText(guardado(c));
}

void gravarBruto(const modRegistry::Configuracao &c, const QString &valor)
{
    ASSERT_TRUE(modRegistry::GravarRegistro(modRegistry::HKEY_LOCAL_MACHINE,
        QString::fromLatin1(c.chave), QString::fromLatin1(c.nome), valor));
}

// Works the connection window each time it is shown, with the next of the
// actions given, once the window is up. An action must leave the window
// (OK, Cancelar, the close box); a window shown when no action is left is
// cancelled and counts as a failure.
class Operador : public QObject
{
public:
    using Acao = std::function<void(frmConexaoBD &)>;

    Operador() { qApp->installEventFilter(this); }
    ~Operador() override { qApp->removeEventFilter(this); }

    void depois(Acao acao) { m_acoes.push_back(std::move(acao)); }
    int vezes() const { return m_vezes; }
    bool terminou() const { return m_acoes.empty(); }

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override
    {
        auto *janela = qobject_cast<frmConexaoBD *>(objeto);
        if (janela && evento->type() == QEvent::Show) {
            ++m_vezes;
            QMetaObject::invokeMethod(
                this, [this, janela] { agir(*janela); }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    void agir(frmConexaoBD &janela)
    {
        if (m_acoes.empty()) {
            ADD_FAILURE() << "the connection window was shown once more than expected";
            janela.cmdCancelar()->click();
            return;
        }
        Acao acao = std::move(m_acoes.front());
        m_acoes.pop_front();
        acao(janela);
        EXPECT_FALSE(janela.isVisible()) << "an action must leave the window";
    }

    std::deque<Acao> m_acoes;
    int m_vezes = 0;
};

// A program that opens its database through the shared code with the
// monitor's profile, as the monitor's context does.
class ProgramaMonitor : public modDataBase::ProgramaBanco
{
public:
    ProgramaMonitor()
        : ProgramaBanco(modDataBase::PerfilConexaoMonitor)
    { }
    ~ProgramaMonitor() override { m_conexao.fechar(); }
    platform::database::Conexao &Conexao() override { return m_conexao; }

private:
    platform::database::Conexao m_conexao;
};

// A fresh database of each engine, a settings store of the test's own and
// the program's texts; the program opens its database through the real
// connection window, offscreen.
class ConexaoProgramas : public teste::TesteBanco
{
protected:
    static void SetUpTestSuite() { teste::Aplicacao(); }

    void SetUp() override
    {
        TesteBanco::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_ambiente.Preparar(&TextosCliente::Instalar);
    }

    void TearDown() override
    {
        m_ambiente.Restaurar();
        TesteBanco::TearDown();
    }

    // The program's connection window and end, and the test's database in
    // place of "Portaris".
    void preparar(modDataBase::ProgramaBanco &programa)
    {
        programa.NomeBanco = m_banco->parametros().banco;
        programa.FimPrograma = [this] {
            ++fins;
        };
        frmConexaoBD::Instalar(programa);
    }

    QString local() const { return m_banco->parametros().local; }
    int linhaDoMotor() const { return postgres() ? 0 : 2; }

    // Types the test's database into the window and presses OK.
    void digitarBancoDeTeste(frmConexaoBD &janela)
    {
        const auto &p = m_banco->parametros();
        janela.cboProvedor()->setCurrentIndex(linhaDoMotor());
        janela.txtServidor()->setText(p.local);
        janela.txtUsuario()->setText(p.usuario);
        janela.txtSenha()->setText(p.senha);
        janela.cmdOk()->click();
    }

    // A location where the engine refuses to open: an unknown login on the
    // server (the run's server trusts every password of a known login), a
    // file in a folder that does not exist.
    void gravarConexaoErrada(const QString &usuario)
    {
        const QString servidor
            = postgres() ? local() : m_ambiente.arquivo(QStringLiteral("nada/Portaris.db"));
        ASSERT_TRUE(modDataBase::GravarConexao(servidor, usuario, QStringLiteral("errada"),
            postgres() ? QStringLiteral("SQLOLEDB.1") : QStringLiteral("SQLite")));
    }

    QStringList textos() const
    {
        QStringList t;
        for (const auto &p : caixa->pedidos)
            t << p.texto;
        return t;
    }

    teste::AmbientePrograma m_ambiente;
    std::shared_ptr<teste::CaixaGravadora> caixa = m_ambiente.caixa;
    Operador operador;
    int fins = 0;
};

TEST_P(ConexaoProgramas, AnEmptyStoreOpensTheWindowFirstAndOkWithoutAServerKeepsItOpen)
{
    CPortarisDB banco;
    preparar(banco);
    operador.depois([&](frmConexaoBD &janela) {
        EXPECT_FALSE(banco.Connection().aberta()) << "no attempt before the window";
        EXPECT_EQ(janela.windowTitle(), QStringLiteral("Banco de dados"));
        EXPECT_EQ(janela.lblServidor()->text(), QStringLiteral("Servidor SQL:"));
        EXPECT_TRUE(janela.txtUsuario()->text().isEmpty()) << "the stored values, no defaults";
        EXPECT_TRUE(janela.txtSenha()->text().isEmpty());
        EXPECT_EQ(janela.txtSenha()->echoMode(), QLineEdit::Password);
        ASSERT_EQ(janela.cboProvedor()->count(), 3);
        EXPECT_EQ(janela.cboProvedor()->itemText(1),
            QStringLiteral("SQL Native Client - Com suporte ao TLS 1.2"));
        EXPECT_EQ(janela.cboProvedor()->itemText(2),
            QStringLiteral("Arquivo local (SQLite) - Sem servidor"));
        EXPECT_EQ(janela.cmdOk()->text(), QStringLiteral("OK"));
        EXPECT_EQ(janela.cmdCancelar()->text(), QStringLiteral("Cancelar"));
        janela.cmdOk()->click();
        EXPECT_TRUE(janela.isVisible());
        ASSERT_EQ(caixa->pedidos.size(), 1);
        EXPECT_EQ(caixa->pedidos.first().texto, QStringLiteral("Servidor Inválido!"));
        EXPECT_EQ(caixa->pedidos.first().titulo, QStringLiteral("Erro"));
        EXPECT_EQ(caixa->pedidos.first().botoes & 0x30, modGlobal::vbCritical);
        EXPECT_TRUE(guardado(cfg::DBPath).isEmpty()) << "nothing stored";
        digitarBancoDeTeste(janela);
    });
    ASSERT_TRUE(banco.Connect());
    EXPECT_EQ(operador.vezes(), 1);
    EXPECT_TRUE(banco.Connection().aberta());
    EXPECT_EQ(banco.Connection().motor(), GetParam());
    EXPECT_EQ(caixa->pedidos.size(), 1);
    // The path is stored enciphered, and so is the login: the one typed, or
    // the default the opening used for an empty one.
    EXPECT_NE(guardado(cfg::DBPath), local());
    EXPECT_EQ(decifrado(cfg::DBPath), local());
    const QString usuario = m_banco->parametros().usuario;
    EXPECT_EQ(decifrado(cfg::User), usuario.isEmpty() ? QStringLiteral("USR_PORTARIS") : usuario);
    EXPECT_EQ(guardado(cfg::Provedor),
        postgres() ? QStringLiteral("SQLOLEDB.1") : QStringLiteral("SQLite"));
    EXPECT_EQ(fins, 0);
}

// The program's session ended by the server (an administrator, a restart):
// the next statement outside a transaction finds it open again, and so does
// a save, without the program's restart. One ended in a transaction fails
// that transaction, and the next one goes through.
TEST_P(ConexaoProgramas, ASessionTheServerEndedIsOpenedAgainByTheNextStatement)
{
    if (!postgres())
        GTEST_SKIP() << "a SQLite file has no session a server ends";
    CPortarisDB banco;
    preparar(banco);
    const auto &p = m_banco->parametros();
    ASSERT_TRUE(
        modDataBase::GravarConexao(p.local, p.usuario, p.senha, QStringLiteral("SQLOLEDB.1")));
    ASSERT_TRUE(banco.Connect());
    platform::database::Conexao &programa = banco.Connection();
    ASSERT_TRUE(programa.executar(QStringLiteral("CREATE TABLE Notas (Texto TEXT)")).ok());
    ASSERT_NO_FATAL_FAILURE(teste::EncerrarSessao(programa, conexao()));
    const auto r = programa.consultar(QStringLiteral("SELECT COUNT(*) FROM Notas"));
    ASSERT_TRUE(r.ok()) << r.erro().mensagem.toStdString();

    {
        platform::database::Transacao t(programa);
        ASSERT_TRUE(t.erro().ok()) << t.erro().mensagem.toStdString();
        ASSERT_NO_FATAL_FAILURE(teste::EncerrarSessao(programa, conexao()));
        EXPECT_FALSE(programa.executar(QStringLiteral("INSERT INTO Notas VALUES ('a')")).ok());
    }
    {
        platform::database::Transacao t(programa);
        ASSERT_TRUE(t.erro().ok()) << t.erro().mensagem.toStdString();
        ASSERT_TRUE(programa.executar(QStringLiteral("INSERT INTO Notas VALUES ('b')")).ok());
        ASSERT_TRUE(t.confirmar().ok());
    }
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Notas")).toInt(), 1);
    EXPECT_EQ(fins, 0);
}

TEST_P(ConexaoProgramas, MissingLoginAndPasswordUseTheDefaultsAndStoreThemEnciphered)
{
    if (postgres()) {
        // The default login, as a site's server has it.
        exec(QStringLiteral("DO $$ BEGIN CREATE ROLE \"USR_PORTARIS\" LOGIN; "
                            "EXCEPTION WHEN duplicate_object THEN NULL; END $$"));
    }
    for (const char *vazio : { "", " " }) {
        SCOPED_TRACE(vazio);
        CPortarisDB banco;
        preparar(banco);
        ASSERT_TRUE(modRegistry::Gravar(cfg::DBPath, local()));
        ASSERT_TRUE(modRegistry::Gravar(
            cfg::Provedor, postgres() ? QStringLiteral("SQLOLEDB.1") : QStringLiteral("SQLite")));
        // A login or password of one blank is what the store keeps for an
        // empty text.
        gravarBruto(cfg::User, QString::fromLatin1(vazio));
        gravarBruto(cfg::Pwd, QString::fromLatin1(vazio));
        ASSERT_TRUE(banco.Connect());
        EXPECT_EQ(operador.vezes(), 0);
        EXPECT_TRUE(caixa->pedidos.isEmpty());
        if (postgres()) {
            EXPECT_EQ(banco.Connection()
                          .consultar(QStringLiteral("SELECT session_user"))
                          .valor(0)
                          .toString(),
                QStringLiteral("USR_PORTARIS"));
        }
        EXPECT_EQ(decifrado(cfg::User), QStringLiteral("USR_PORTARIS"));
        EXPECT_EQ(decifrado(cfg::Pwd), QStringLiteral("mvx817"));
        EXPECT_NE(guardado(cfg::Pwd), QStringLiteral("mvx817"));
    }
}

TEST_P(ConexaoProgramas, AFailedOpeningShowsTheDetailsAndTheWindowWithWhatWasTypedLast)
{
    gravarConexaoErrada(QStringLiteral("ninguem"));
    CPortarisDB banco;
    preparar(banco);
    const QRegularExpression detalhes(
        QStringLiteral("^Erro iniciando banco de dados!\r\r.+ \\(0x[0-9A-F]+/-?[0-9]+\\)$"),
        QRegularExpression::DotMatchesEverythingOption);
    operador.depois([&](frmConexaoBD &janela) {
        // The window shows the stored values, the password masked.
        EXPECT_EQ(janela.txtUsuario()->text(), QStringLiteral("ninguem"));
        EXPECT_EQ(janela.txtSenha()->text(), QStringLiteral("errada"));
        EXPECT_EQ(janela.cboProvedor()->currentIndex(), linhaDoMotor());
        janela.txtUsuario()->setText(QStringLiteral("outro"));
        janela.cmdOk()->click();
    });
    operador.depois([&](frmConexaoBD &janela) {
        EXPECT_EQ(janela.txtUsuario()->text(), QStringLiteral("outro"));
        digitarBancoDeTeste(janela);
    });
    ASSERT_TRUE(banco.Connect());
    EXPECT_EQ(operador.vezes(), 2);
    ASSERT_EQ(caixa->pedidos.size(), 2);
    for (const auto &pedido : caixa->pedidos) {
        EXPECT_TRUE(detalhes.match(pedido.texto).hasMatch()) << pedido.texto.toStdString();
        EXPECT_EQ(pedido.titulo, QStringLiteral("Portaris - Cliente Versão: 6.3.7 - Erro"));
        EXPECT_FALSE(pedido.texto.contains(QStringLiteral("errada")))
            << "the password is never shown";
    }
    EXPECT_EQ(decifrado(cfg::DBPath), local());
}

TEST_P(ConexaoProgramas, AMissingDriverIsReportedWithoutDetails)
{
    ASSERT_TRUE(modDataBase::GravarConexao(local(), {}, {}, QStringLiteral("MSOLAP.8")));
    CPortarisDB banco;
    preparar(banco);
    operador.depois([&](frmConexaoBD &janela) { digitarBancoDeTeste(janela); });
    ASSERT_TRUE(banco.Connect());
    EXPECT_EQ(textos(),
        QStringList { QStringLiteral("Não foi encontrado o provedor. Para utilizar esta opção "
                                     "instale o SQL Server Native Client 11.0.") });
}

TEST_P(ConexaoProgramas, CancelarEndsTheProgramAndTheCloseBoxOnlyGivesUp)
{
    gravarConexaoErrada(QStringLiteral("ninguem"));
    const QString caminho = guardado(cfg::DBPath);
    {
        CPortarisDB banco;
        preparar(banco);
        operador.depois([](frmConexaoBD &janela) {
            janela.txtServidor()->setText(QStringLiteral("digitado"));
            janela.cmdCancelar()->click();
        });
        EXPECT_FALSE(banco.Connect());
        EXPECT_EQ(fins, 1);
        EXPECT_FALSE(banco.Connection().aberta());
        EXPECT_EQ(guardado(cfg::DBPath), caminho) << "Cancelar stores nothing";
    }
    {
        CPortarisDB banco;
        preparar(banco);
        operador.depois([](frmConexaoBD &janela) { janela.close(); });
        EXPECT_FALSE(banco.Connect());
        EXPECT_EQ(fins, 1) << "the close box does not end the program";
        EXPECT_EQ(operador.vezes(), 2);
    }
    // No server at all: Escape is Cancelar, and it ends the program without
    // a message.
    gravarBruto(cfg::DBPath, QStringLiteral(" "));
    caixa->pedidos.clear();
    CPortarisDB banco;
    preparar(banco);
    operador.depois([](frmConexaoBD &janela) {
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(&janela, &esc);
    });
    EXPECT_TRUE(banco.GetDBDir().isEmpty());
    EXPECT_EQ(fins, 2);
    EXPECT_TRUE(caixa->pedidos.isEmpty());
}

// The monitor opens through the same code, with its own texts and rules.
TEST_P(ConexaoProgramas, TheMonitorOpensThroughTheSameWindowWithItsTexts)
{
    m_ambiente.Restaurar();
    m_ambiente.Preparar();
    ProgramaMonitor monitor;
    preparar(monitor);
    operador.depois([&](frmConexaoBD &janela) {
        EXPECT_EQ(janela.windowTitle(), QStringLiteral("Banco de Dados"));
        EXPECT_EQ(janela.txtUsuario()->text(), QStringLiteral("USR_PORTARIS"));
        janela.cmdOk()->click();
        ASSERT_EQ(caixa->pedidos.size(), 1);
        EXPECT_EQ(caixa->pedidos.first().titulo, QStringLiteral("Servidor"));
        // The close box counts as OK, but no server was stored: the monitor
        // says so and gives up.
        janela.close();
    });
    operador.depois([&](frmConexaoBD &janela) {
        EXPECT_TRUE(janela.txtServidor()->text().isEmpty());
        digitarBancoDeTeste(janela);
    });
    gravarBruto(cfg::DBPath, QStringLiteral(" "));
    EXPECT_FALSE(modDataBase::AbrirBanco(monitor)) << "no server after the close box";
    EXPECT_EQ(textos().last(), QStringLiteral("Servidor inválido!"));
    EXPECT_EQ(fins, 1);
    ASSERT_TRUE(modDataBase::AbrirBanco(monitor));
    EXPECT_TRUE(monitor.Conexao().aberta());
    EXPECT_EQ(decifrado(cfg::DBPath), local());
    EXPECT_TRUE(operador.terminou());
}

PORTARIS_AMBOS_MOTORES(ConexaoProgramas);

// The window of the administration program without a database: the stored
// provider is chosen, so that OK never drops the encrypted link.
class JanelaConexaoCliente : public testing::Test
{
protected:
    static void SetUpTestSuite() { teste::Aplicacao(); }
    void SetUp() override { m_ambiente.Preparar(&TextosCliente::Instalar); }
    void TearDown() override { m_ambiente.Restaurar(); }

    teste::AmbientePrograma m_ambiente;
    Operador operador;
};

TEST_F(JanelaConexaoCliente, TheStoredProviderIsChosenAndKeptByOk)
{
    const struct
    {
        const char *provedor;
        int linha;
        const char *rotulo;
    } casos[] = {
        { "SQLNCLI11", 1, "Servidor SQL:" },
        { "SQLite", 2, "Arquivo do banco:" },
        { "SQLOLEDB.1", 0, "Servidor SQL:" },
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.provedor);
        ASSERT_TRUE(modDataBase::GravarConexao(QStringLiteral("srv"), QStringLiteral("u"),
            QStringLiteral("s"), QLatin1String(caso.provedor)));
        frmConexaoBD janela(modDataBase::PerfilConexaoCliente);
        EXPECT_EQ(janela.cboProvedor()->currentIndex(), caso.linha);
        EXPECT_EQ(janela.lblServidor()->text(), QString::fromUtf8(caso.rotulo));
        EXPECT_EQ(janela.txtServidor()->text(), QStringLiteral("srv"));
        operador.depois([](frmConexaoBD &j) { j.cmdOk()->click(); });
        EXPECT_EQ(janela.ShowDialog(), modGlobal::vbOK);
        EXPECT_EQ(janela.Provedor(), QLatin1String(caso.provedor));
        EXPECT_EQ(guardado(cfg::Provedor), QLatin1String(caso.provedor));
    }
}

} // namespace
