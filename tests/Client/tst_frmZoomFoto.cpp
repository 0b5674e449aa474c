// The photo zoom window as the operator sees it, offscreen.

#include "TextosCliente.h"
#include "frmZoomFoto.h"
#include "modInternacional.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QTimer>

namespace {

// A landscape photo: red on the left, green at the top right, blue at the
// bottom right.
QImage paisagem()
{
    // The colour borders lie at x = 60 and y = 30, the exact halves, so a stretched copy has its
    // borders at half its own width and height.
    QImage imagem(120, 60, QImage::Format_RGB32);
    for (int y = 0; y < imagem.height(); ++y)
        for (int x = 0; x < imagem.width(); ++x)
            imagem.setPixelColor(x, y, x < 60 ? QColor(Qt::red) : (y < 30 ? Qt::green : Qt::blue));
    return imagem;
}

// Mostrar answers only yes or no, so the window has to be looked up among the application's
// top-level widgets. Hidden ones are passed over, and null means that no zoom is on screen.
frmZoomFoto *zoomAberto()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *z = qobject_cast<frmZoomFoto *>(w); z && z->isVisible())
            return z;
    return nullptr;
}

class ZoomFoto : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(TextosCliente::Instalar());
        modInternacional::DefinirDeslocamento(0);
        // The owner gets a known size and is shown, because the first test compares its centre
        // with that of the zoom window.
        m_dono.resize(800, 600);
        m_dono.show();
    }
    QWidget m_dono;
};

TEST_F(ZoomFoto, ShowsThePictureStretchedOverTheWholeWindowAndFollowsItsSize)
{
    ASSERT_TRUE(frmZoomFoto::Mostrar(&m_dono, paisagem(), false));
    // A QPointer turns null by itself when the window is destroyed, which is what the end of this
    // test checks. A plain pointer would be left dangling there.
    QPointer<frmZoomFoto> zoom = zoomAberto();
    ASSERT_TRUE(zoom);
    EXPECT_EQ(zoom->windowTitle(), QStringLiteral("Zoom"));
    EXPECT_FALSE(zoom->isModal());
    EXPECT_EQ(zoom->parentWidget(), &m_dono);
    EXPECT_TRUE(zoom->windowFlags() & Qt::Tool);
    EXPECT_FALSE(
        zoom->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    // 7380 x 5850 twips less the frame and the title.
    EXPECT_EQ(zoom->size(), QSize(484, 366));
    EXPECT_TRUE(zoom->imgZoom->isVisible());
    EXPECT_EQ(zoom->imgZoom->geometry(), QRect(QPoint(0, 0), zoom->size()));
    EXPECT_EQ(zoom->geometry().center(), m_dono.geometry().center());

    // Tall and narrow: the landscape photo is distorted to fill it, not
    // letterboxed.
    zoom->resize(150, 400);
    EXPECT_EQ(zoom->imgZoom->geometry(), QRect(0, 0, 150, 400));
    const QImage visto = zoom->imgZoom->grab().toImage();
    ASSERT_EQ(visto.size(), QSize(150, 400));
    // Stretched to 150 x 400, the photo has its borders at x = 75 and y = 200. The probes sit two
    // pixels in from each corner, far from any blending at those borders. A letterboxed photo
    // would be only 75 pixels high, and all four probes would miss it.
    EXPECT_EQ(visto.pixelColor(2, 2), QColor(Qt::red));
    EXPECT_EQ(visto.pixelColor(2, 397), QColor(Qt::red));
    EXPECT_EQ(visto.pixelColor(147, 2), QColor(Qt::green));
    EXPECT_EQ(visto.pixelColor(147, 397), QColor(Qt::blue));

    // Smaller than any frame: the picture never gets a negative size.
    zoom->resize(1, 1);
    EXPECT_GE(zoom->imgZoom->width(), 0);
    EXPECT_GE(zoom->imgZoom->height(), 0);

    QTest::mouseClick(zoom->imgZoom, Qt::LeftButton);
    // The click only schedules the window's deletion. No event loop runs here to carry it out, so
    // the pending deletions are delivered by hand before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(zoom.isNull());
    EXPECT_EQ(zoomAberto(), nullptr);
}

TEST_F(ZoomFoto, AModalZoomReturnsWhenThePictureIsClicked)
{
    bool visto = false;
    // The timer has to be set before Mostrar, since the modal call does not return until the
    // window closes. Its own event loop fires the timer, and the click inside lets the test go on.
    QTimer::singleShot(0, [&visto] {
        auto *zoom = qobject_cast<frmZoomFoto *>(QApplication::activeModalWidget());
        if (!zoom) {
            ADD_FAILURE() << "no modal zoom window";
            return;
        }
        visto = true;
        EXPECT_TRUE(zoom->isModal());
        EXPECT_FALSE(zoom->imgZoom->pixmap().isNull());
        QTest::mouseClick(zoom->imgZoom, Qt::LeftButton);
    });
    // The flag shows that the timer's code really found the window, so a call that returned at
    // once without showing anything would fail the test.
    EXPECT_TRUE(frmZoomFoto::Mostrar(&m_dono, paisagem(), true));
    EXPECT_TRUE(visto);
    EXPECT_EQ(zoomAberto(), nullptr);
}

TEST_F(ZoomFoto, AThumbnailWithoutAPictureOpensNothing)
{
    // A null image is refused before any window appears: the answer is false and the search finds
    // nothing.
    EXPECT_FALSE(frmZoomFoto::Mostrar(&m_dono, QImage(), false));
    EXPECT_EQ(zoomAberto(), nullptr);
}

} // namespace
