/*
 * Drives the database connection window the way a user would and checks what reaches the registry,
 * then checks two smaller helpers: loading a photo column into a label and freezing a window's
 * drawing. The fixture prepares a fresh environment before a test and restores it afterwards, and
 * a recorder stands in for the message box so that prompts can be inspected. The window tests
 * build frmConexaoBD, run it modally through mostrar, and compare the button it returns with what
 * modDataBase reads back.
 */
#include "AmbientePrograma.h"
#include "AplicacaoTeste.h"

#include "frmConexaoBD.h"
#include "modDBPic.h"
#include "modDataBaseConexao.h"
#include "modGlobalJanelasMonitor.h"
#include "modRegistry.h"

#include "CCifrel.h"
#include "ICaixaMensagem.h"
#include "TextosMonitor.h"
#include "modInternacional.h"

#include <shared/modGlobal.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {

namespace cfg = modRegistry::Configuracoes;

// Returns the stored text exactly as it lies in the registry, still enciphered where the setting
// is, so tests can tell the stored form from what modDataBase hands out.
QString guardado(const modRegistry::Configuracao &c)
{
    return modRegistry::LerRegistroHKLM(QString::fromLatin1(c.chave), QString::fromLatin1(c.nome));
}

class JanelaConexao : public testing::Test
{
protected:
    // Qt needs the application object before the first widget is built, so it is made once, ahead
    // of the first test.
    static void SetUpTestSuite() { teste::Aplicacao(); }

    void SetUp() override { ambiente.Preparar(); }

    void TearDown() override { ambiente.Restaurar(); }

    // Runs the window modally and lets acao work it once it is up.
    int mostrar(frmConexaoBD &janela, const std::function<void()> &acao)
    {
        // The timer is queued before the modal loop exists and fires only once ShowDialog spins
        // it. ShowDialog blocks, so acao has to end by closing the window or the test never
        // returns.
        QTimer::singleShot(0, &janela, acao);
        return janela.ShowDialog();
    }

    teste::AmbientePrograma ambiente;
    // Initialised from ambiente, so it must stay declared after it: members are built in
    // declaration order.
    std::shared_ptr<teste::CaixaGravadora> caixa = ambiente.caixa;
};

// Cancelling must not undo the defaults: the user name is already in the store when it is read
// after vbCancel. The server has no default, so its path stays empty.
TEST_F(JanelaConexao, AnEmptyStoreShowsTheDefaultsAndKeepsThemEvenWhenCancelled)
{
    frmConexaoBD janela(modDataBase::PerfilConexaoMonitor);
    EXPECT_EQ(janela.windowTitle(), QStringLiteral("Banco de Dados"));
    EXPECT_EQ(janela.txtUsuario()->text(), QStringLiteral("USR_PORTARIS"));
    EXPECT_EQ(janela.txtSenha()->text(), QStringLiteral("mvx817"));
    EXPECT_EQ(janela.txtSenha()->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(janela.txtServidor()->text().isEmpty());
    ASSERT_EQ(janela.cboProvedor()->count(), 3);
    EXPECT_EQ(janela.cboProvedor()->itemText(0), QStringLiteral("OLE DB - Sem suporte ao TLS 1.2"));
    EXPECT_EQ(
        janela.cboProvedor()->itemText(2), QStringLiteral("Arquivo local (SQLite) - Sem servidor"));
    EXPECT_EQ(mostrar(janela, [&] { janela.cmdCancelar()->click(); }), modGlobal::vbCancel);
    EXPECT_EQ(
        modRegistry::NovoCifrel().DecriptText(guardado(cfg::User)), QStringLiteral("USR_PORTARIS"));
    EXPECT_TRUE(modDataBase::CaminhoServidor().isEmpty());
}

TEST_F(JanelaConexao, OkWithoutAServerKeepsTheWindowOpen)
{
    frmConexaoBD janela(modDataBase::PerfilConexaoMonitor);
    const int botao = mostrar(janela, [&] {
        janela.cmdOk()->click();
        EXPECT_TRUE(janela.isVisible());
        // The refused OK leaves the modal loop running, so this second click is what lets mostrar
        // return.
        janela.cmdCancelar()->click();
    });
    EXPECT_EQ(botao, modGlobal::vbCancel);
    // Fatal on purpose, because first() on an empty list is undefined.
    ASSERT_EQ(caixa->pedidos.size(), 1);
    EXPECT_EQ(caixa->pedidos.first().texto, modInternacional::CarregarTexto(2003));
    EXPECT_EQ(caixa->pedidos.first().titulo, QStringLiteral("Servidor"));
}

TEST_F(JanelaConexao, OkStoresTheSettingsEnciphered)
{
    frmConexaoBD janela(modDataBase::PerfilConexaoMonitor);
    const int botao = mostrar(janela, [&] {
        // The blanks around the name are deliberate: the server text has to come back untrimmed.
        janela.txtServidor()->setText(QStringLiteral(" srv\\inst "));
        janela.txtUsuario()->setText(QStringLiteral("portaria"));
        janela.txtSenha()->setText(QStringLiteral("s3nh4"));
        janela.cboProvedor()->setCurrentIndex(1);
        janela.cmdOk()->click();
    });
    EXPECT_EQ(botao, modGlobal::vbOK);
    EXPECT_EQ(janela.Servidor(), QStringLiteral(" srv\\inst "));
    EXPECT_EQ(modDataBase::CaminhoServidor(), QStringLiteral(" srv\\inst "));
    EXPECT_EQ(modDataBase::ObterUsuario(), QStringLiteral("portaria"));
    EXPECT_EQ(modDataBase::ObterSenha(), QStringLiteral("s3nh4"));
    // Reading through ObterSenha gives the clear text, so only the raw registry value can show
    // that it was enciphered. The provider is compared raw below because it is stored as a plain
    // code.
    EXPECT_NE(guardado(cfg::Pwd), QStringLiteral("s3nh4"));
    EXPECT_EQ(guardado(cfg::Provedor), QStringLiteral("SQLNCLI11"));
}

// The close box returns vbOK like the OK button, but the text typed before it is dropped: the path
// stored at the start is still there afterwards. A caller therefore cannot take vbOK as proof that
// something new was saved.
TEST_F(JanelaConexao, TheCloseBoxRetriesWithoutStoringAndTheFileProviderIsPreselected)
{
    ASSERT_TRUE(modDataBase::GravarConexao(
        QStringLiteral("/dados/Portaris.db"), {}, {}, QStringLiteral("SQLite")));
    frmConexaoBD janela(modDataBase::PerfilConexaoMonitor);
    EXPECT_EQ(janela.cboProvedor()->currentIndex(), 2);
    EXPECT_EQ(janela.lblServidor()->text(), QStringLiteral("Arquivo do banco:"));
    EXPECT_FALSE(janela.txtSenha()->isEnabled());
    const int botao = mostrar(janela, [&] {
        janela.txtServidor()->setText(QStringLiteral("outro"));
        janela.close();
    });
    EXPECT_EQ(botao, modGlobal::vbOK);
    EXPECT_EQ(modDataBase::CaminhoServidor(), QStringLiteral("/dados/Portaris.db"));
    // Changing the provider relabels the field through the combo box signal alone, even after the
    // window has closed.
    janela.cboProvedor()->setCurrentIndex(0);
    EXPECT_EQ(janela.lblServidor()->text(), QStringLiteral("Servidor SQL:"));
}

TEST_F(JanelaConexao, APhotoColumnFillsThePictureOrEmptiesIt)
{
    platform::database::Conexao c;
    platform::database::ParametrosConexao p;
    p.provedor = QStringLiteral("SQLite");
    p.local = ambiente.arquivo(QStringLiteral("fotos.db"));
    p.criarArquivo = true;
    ASSERT_TRUE(c.abrir(p).ok());
    ASSERT_TRUE(c.executar(QStringLiteral("CREATE TABLE Fotos (Id INT, Foto BLOB)")).ok());
    QImage imagem(4, 3, QImage::Format_RGB32);
    imagem.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly) && imagem.save(&buffer, "PNG"));
    // Three rows for three outcomes: a real image, a NULL, and two bytes that no image format
    // accepts.
    ASSERT_TRUE(c.executar(QStringLiteral("INSERT INTO Fotos VALUES (1, ?), (2, NULL), (3, ?)"),
                     { png, QByteArray("xx") })
                    .ok());
    platform::database::Registros r
        = c.consultar(QStringLiteral("SELECT Foto FROM Fotos ORDER BY Id"));
    QLabel foto;
    // The record set already stands on row 1 after the query, so the first load comes before any
    // call to proximo.
    EXPECT_TRUE(modDBPic::CarregarFotoBD(foto, &r, QStringLiteral("Foto")));
    EXPECT_EQ(foto.pixmap().size(), QSize(4, 3));
    // Steps to row 2 (NULL) and row 3 (undecodable). Both must report false and leave the label
    // empty; on row 2 this also shows that the picture of row 1 was removed.
    for (int i = 0; i < 2; ++i) {
        r.proximo();
        EXPECT_FALSE(modDBPic::CarregarFotoBD(foto, &r, QStringLiteral("Foto")));
        EXPECT_TRUE(foto.pixmap().isNull());
    }
    EXPECT_FALSE(modDBPic::CarregarFotoBD(foto, nullptr, QStringLiteral("Foto")));
}

// One window at most is held at a time. Locking b has to release a, which means the function
// remembers the last window it locked, and a null pointer releases that one without taking
// another.
TEST_F(JanelaConexao, LockingAWindowStopsItsDrawingUntilReleased)
{
    QWidget a;
    QWidget b;
    modGlobal::TravarAtualizacaoJanela(&a);
    EXPECT_FALSE(a.updatesEnabled());
    modGlobal::TravarAtualizacaoJanela(&b);
    EXPECT_TRUE(a.updatesEnabled());
    EXPECT_FALSE(b.updatesEnabled());
    modGlobal::TravarAtualizacaoJanela(nullptr);
    EXPECT_TRUE(b.updatesEnabled());
}

} // namespace
