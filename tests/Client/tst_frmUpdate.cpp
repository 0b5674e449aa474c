// The administration program's progress window, offscreen, as the operator
// would see it: its caption in the chosen language, the message line over
// the bar, and the bar's range.
#include "TextosCliente.h"
#include "frmUpdate.h"
#include "modInternacional.h"

#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The language offset is state shared by the whole process, so it is set to 0 both before and
// after each test. A test that leaves Spanish switched on can't change the captions the next one
// sees. The texts are installed first because the windows built in the tests take their captions
// from them.
class FrmUpdate : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QString erro;
        ASSERT_TRUE(TextosCliente::Instalar(&erro)) << erro.toStdString();
        modInternacional::DefinirDeslocamento(0);
    }
    void TearDown() override { modInternacional::DefinirDeslocamento(0); }
};

TEST_F(FrmUpdate, ShowsItsCaptionInTheLanguageAndTheMessageAboveTheBar)
{
    struct Caso
    {
        qint32 deslocamento;
        const char *titulo;
    };
    for (const Caso &caso : { Caso { 0, "Atualizando o Portaris ..." },
             Caso { modInternacional::PerfilCliente.deslocamentoEspanhol,
                 "Actualizando Portaris ..." } }) {
        // The offset is set before the window is built, and each language gets a new window, so no
        // caption is carried over from the case before.
        modInternacional::DefinirDeslocamento(caso.deslocamento);
        frmUpdate janela;
        janela.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela));
        EXPECT_EQ(janela.windowTitle(), QString::fromUtf8(caso.titulo));
        EXPECT_TRUE(janela.windowFlags() & Qt::Tool) << "not in the task bar";
        EXPECT_FALSE(janela.windowFlags() & Qt::WindowSystemMenuHint);
        janela.MostrarMensagem(QStringLiteral("Copiando arquivos"));
        EXPECT_TRUE(janela.lblMensagem->isVisible());
        EXPECT_TRUE(janela.barProgresso->isVisible());
        EXPECT_EQ(janela.lblMensagem->text(), QStringLiteral("Copiando arquivos"));
        // Strictly less: the label's last pixel row has to lie above the bar's first one, so the
        // two may not share even one row.
        EXPECT_LT(janela.lblMensagem->geometry().bottom(), janela.barProgresso->geometry().top());
        EXPECT_TRUE(janela.rect().contains(janela.Frame1->geometry()));
        EXPECT_EQ(janela.barProgresso->minimum(), 0);
        EXPECT_EQ(janela.barProgresso->maximum(), 100);
    }
}

TEST_F(FrmUpdate, TakesProgressUpToOneHundredAndIgnoresLargerValues)
{
    frmUpdate janela;
    janela.show();
    struct Caso
    {
        qint16 dado;
        int mostrado;
    };
    // One window takes these values in this order, so each expectation depends on the value before
    // it: 150 comes after 40 and leaves 40, 101 comes after 100 and leaves 100. Since -5 follows
    // 0, reordering the list changes what it proves.
    for (const Caso &caso : { Caso { 40, 40 }, Caso { 150, 40 }, Caso { 100, 100 },
             Caso { 101, 100 }, Caso { 0, 0 }, Caso { -5, 0 } }) {
        janela.AtualizarProgresso(caso.dado);
        EXPECT_EQ(janela.barProgresso->value(), caso.mostrado) << "after " << caso.dado;
    }
}

} // namespace
