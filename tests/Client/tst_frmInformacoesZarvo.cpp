// The terminal information view offscreen, on both engines: opened as the
// program opens it, its grid as the operator sees it, the refresh, a failed
// read, and the places of its controls as the window is resized.
#include "AmbienteInformacoesZarvo.h"
#include "TesteJanela.h"

#include "frmInformacoesZarvo.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>

namespace {

// Runs each case over the harness's own window support and adds the helper base that fills the
// terminal tables. The helper gets its connection through banco(), which returns the harness's
// conexao(), so its rows land in the database the test's own exec() calls change.
class frmInformacoes : public teste::TesteJanela, public teste::InformacoesNoBanco
{
protected:
    platform::database::Conexao &banco() override { return conexao(); }

    // A cell without an item reads as an empty string, so the list has one entry per column and
    // can be compared whole with an expected row.
    static QStringList linha(const QTableWidget *g, int r)
    {
        QStringList l;
        for (int c = 0; c < g->columnCount(); ++c)
            l << (g->item(r, c) ? g->item(r, c)->text() : QString());
        return l;
    }
};

TEST_P(frmInformacoes, ShowsOneLinePerTerminalAndAnEmptyRowBelowThem)
{
    registrarZarvo(3, QStringLiteral("Portaria"));
    informar({ 3, 4, QStringLiteral("4.02"), QStringLiteral("FIM5060"), QStringLiteral("1.02"),
        QStringLiteral("&Catraca"), QStringLiteral("192.168.0.7"), QStringLiteral("192.168.0.1"),
        QStringLiteral("255.255.0.0"), QStringLiteral("3570"), QStringLiteral("192.168.0.254"),
        QStringLiteral("0.0"), QString(), QStringLiteral("LM") });
    auto j = abrir<frmInformacoesZarvo>(QStringLiteral("frmInformacoesZarvo"));
    ASSERT_TRUE(j);
    EXPECT_EQ(j->windowTitle(), texto(13756));
    EXPECT_EQ(j->cmdAtualizar->text(), texto(1348));
    EXPECT_EQ(j->cmdCancelar->text(), texto(9));
    const QStringList titulos { QStringLiteral("Zarvo"), texto(3609), texto(13747), texto(13751),
        QStringLiteral("IP"), texto(13752), texto(13753), texto(13754), QStringLiteral("Gateway") };
    ASSERT_EQ(j->grdIps->columnCount(), 9);
    for (int c = 0; c < 9; ++c) {
        const auto *titulo = j->grdIps->horizontalHeaderItem(c);
        EXPECT_EQ(titulo->text(), titulos.at(c));
        // Columns 0 to 3 hold text and stay left; 4 to 8, from IP to Gateway, are right-aligned.
        EXPECT_EQ(bool(titulo->textAlignment() & Qt::AlignRight), c >= 4) << c;
    }
    // Widths are given in twips at 15 to the pixel, so 4800 becomes 320 pixels.
    EXPECT_EQ(j->grdIps->columnWidth(2), 4800 / 15);
    ASSERT_EQ(j->grdIps->rowCount(), 2);
    EXPECT_EQ(linha(j->grdIps, 0),
        (QStringList { QStringLiteral("3 - Portaria"), QStringLiteral("Catraca"),
            QStringLiteral("Zarvo Bio-> FW: 4.02"),
            QStringLiteral("LM -> Modulo: FIM5060 -> v.: 1.02"), QStringLiteral("192.168.0.7"),
            QStringLiteral("255.255.0.0"), QStringLiteral("192.168.0.1"), QStringLiteral("3570"),
            QStringLiteral("192.168.0.254") }));
    EXPECT_TRUE(j->grdIps->item(0, 4)->textAlignment() & Qt::AlignRight);
    EXPECT_EQ(linha(j->grdIps, 1), QStringList(9, QString()));
    EXPECT_TRUE(j->grdIps->isVisible());
    EXPECT_TRUE(j->cmdAtualizar->isVisible());

    // A refresh shows the table as it is now: the monitor restarted.
    registrarZarvo(1, QStringLiteral("Garagem"));
    // Terminal 1 is added after terminal 3 yet must come first, so row order does not follow
    // insertion. Two terminals and the empty row make three.
    informar({ 1, 0 });
    j->cmdAtualizar->click();
    ASSERT_EQ(j->grdIps->rowCount(), 3);
    EXPECT_EQ(j->grdIps->item(0, 0)->text(), QStringLiteral("1 - Garagem"));
    // Both terminals stay registered, so the single row left shows that lines come from
    // InformacaoZarvoOnline alone.
    exec(QStringLiteral("DELETE FROM InformacaoZarvoOnline"));
    j->cmdAtualizar->click();
    EXPECT_EQ(j->grdIps->rowCount(), 1);
    EXPECT_TRUE(mensagens().isEmpty());

    j->cmdCancelar->click();
    EXPECT_FALSE(j->isVisible());
}

TEST_P(frmInformacoes, AFailedReadIsShownAndTheWindowStaysUsable)
{
    registrarZarvo(3, QStringLiteral("Portaria"));
    informar({ 3, 4 });
    auto j = abrir<frmInformacoesZarvo>(QStringLiteral("frmInformacoesZarvo"));
    ASSERT_TRUE(j);
    ASSERT_EQ(j->grdIps->rowCount(), 2);
    // Renaming the table makes the next read fail but keeps its rows, so renaming it back is
    // enough for recovery.
    exec(QStringLiteral("ALTER TABLE InformacaoZarvoOnline RENAME TO InformacaoGuardada"));
    j->cmdAtualizar->click();
    ASSERT_EQ(mensagens().size(), 1);
    EXPECT_TRUE(mensagens().first().startsWith(texto(7801)));
    // The mask 0x70 keeps only the icon bits of the VB message flags, so the button choice does
    // not affect the comparison.
    EXPECT_EQ(roteiro->pedidos.first().botoes & 0x70, modGlobal::vbCritical);
    // The titles and the empty row; the refresh works again once the table
    // is back.
    EXPECT_EQ(j->grdIps->rowCount(), 1);
    EXPECT_EQ(j->grdIps->horizontalHeaderItem(0)->text(), QStringLiteral("Zarvo"));
    EXPECT_TRUE(j->isVisible());
    EXPECT_TRUE(j->cmdAtualizar->isEnabled());
    exec(QStringLiteral("ALTER TABLE InformacaoGuardada RENAME TO InformacaoZarvoOnline"));
    j->cmdAtualizar->click();
    EXPECT_EQ(j->grdIps->rowCount(), 2);
    // Messages accumulate over the test, so a count still at one means the good refresh added
    // none.
    EXPECT_EQ(mensagens().size(), 1);
}

TEST_P(frmInformacoes, TheControlsFollowTheWindowsSize)
{
    auto j = abrir<frmInformacoesZarvo>(QStringLiteral("frmInformacoesZarvo"));
    ASSERT_TRUE(j);
    struct Caso
    {
        int largura; // pixels of 15 twips
        int altura;
        bool movidos;
    };
    // At 800 by 500 the window is 12000 by 7500 twips: the grid becomes 766 by 400 pixels and
    // cmdAtualizar goes to (514, 433). At 30 by 90 it is 450 by 1350, less than the 500 and 1500
    // margins, so nothing may move.
    const Caso casos[] = { { 800, 500, true }, { 647, 413, true }, { 30, 90, false } };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.largura);
        // Taken before the resize, so the last case is compared with the layout left by the 647 by
        // 413 one.
        const QRect grade = j->grdIps->geometry();
        const QPoint atualizar = j->cmdAtualizar->pos();
        j->resize(c.largura, c.altura);
        QCoreApplication::processEvents();
        if (!c.movidos) {
            EXPECT_EQ(j->grdIps->geometry(), grade);
            EXPECT_EQ(j->cmdAtualizar->pos(), atualizar);
            continue;
        }
        // The expected places come from the size the window really took, not from the size
        // requested.
        const int w = j->width() * 15;
        const int h = j->height() * 15;
        EXPECT_EQ(j->grdIps->size(), QSize((w - 500) / 15, (h - 1500) / 15));
        EXPECT_EQ(j->cmdAtualizar->pos(), QPoint((w - (2 * 1740 + 800)) / 15, (h - 1000) / 15));
        EXPECT_EQ(j->cmdCancelar->pos(), QPoint((w - (1740 + 400)) / 15, (h - 1000) / 15));
        // Nothing overlaps at these sizes: the buttons stand below the grid.
        EXPECT_GT(j->cmdAtualizar->y(), j->grdIps->geometry().bottom());
        EXPECT_LE(j->cmdAtualizar->geometry().right(), j->cmdCancelar->x());
    }
}

// A TEST_P body runs only when its suite is instantiated, so a new case needs nothing more than
// this line.
PORTARIS_AMBOS_MOTORES(frmInformacoes);

} // namespace
