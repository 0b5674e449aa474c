// The camera as the register windows use it, with a picture file for a
// camera: the capture window as the operator sees it, and the bytes it gives.

#include "Cam.h"
#include "FonteArquivoImagem.h"
#include "FonteCameraQt.h"
#include "frmCapturaFoto.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMediaDevices>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// Red on the left, green at the top right, blue at the bottom right.
QImage imagemAssimetrica()
{
    QImage imagem(80, 40, QImage::Format_RGB32);
    for (int y = 0; y < imagem.height(); ++y)
        for (int x = 0; x < imagem.width(); ++x)
            imagem.setPixelColor(x, y, x < 40 ? QColor(Qt::red) : (y < 20 ? Qt::green : Qt::blue));
    return imagem;
}

class Captura : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_pasta.isValid());
        m_arquivo = m_pasta.filePath(QStringLiteral("retrato.png"));
        ASSERT_TRUE(imagemAssimetrica().save(m_arquivo));
    }
    // A camera over the file that counts the sources it makes and keeps the
    // last one in sight.
    Cam camera(const QString &arquivo)
    {
        return Cam([arquivo] { return QFileInfo(arquivo).isFile(); },
            [this, arquivo] {
                ++m_fontes;
                auto fonte = std::make_unique<FonteArquivoImagem>(arquivo);
                m_fonte = fonte.get();
                return fonte;
            });
    }
    // Runs what the operator does in the capture window once it is up.
    QByteArray capturar(Cam &cam, std::function<void(frmCapturaFoto &)> operador)
    {
        QTimer::singleShot(0, [operador] {
            auto *janela = qobject_cast<frmCapturaFoto *>(QApplication::activeModalWidget());
            if (!janela) {
                ADD_FAILURE() << "no capture window";
                return;
            }
            operador(*janela);
        });
        return cam.BuscarFoto(QStringLiteral("Mudar de WebCam"), QStringLiteral("Resolução"),
            QStringLiteral("&OK"), QStringLiteral("&Cancelar"));
    }

    QTemporaryDir m_pasta;
    QString m_arquivo;
    int m_fontes = 0;
    QPointer<FonteArquivoImagem> m_fonte;
};

TEST_F(Captura, OkGivesTheLivePictureAsAnUprightBmpAndLetsTheSourceGo)
{
    Cam cam = camera(m_arquivo);
    EXPECT_TRUE(cam.ExisteCamera());
    // Nothing is opened until a capture starts.
    EXPECT_EQ(m_fontes, 0);

    const QByteArray bytes = capturar(cam, [this](frmCapturaFoto &janela) {
        EXPECT_TRUE(janela.isVisible());
        EXPECT_EQ(janela.lblCamera->text(), QStringLiteral("Mudar de WebCam"));
        EXPECT_EQ(janela.lblResolucao->text(), QStringLiteral("Resolução"));
        EXPECT_EQ(janela.cmdOK->text(), QStringLiteral("&OK"));
        EXPECT_EQ(janela.cmdCancelar->text(), QStringLiteral("&Cancelar"));
        EXPECT_TRUE(janela.cmdOK->isVisible() && janela.cmdCancelar->isVisible());
        EXPECT_EQ(janela.cboCamera->count(), 1);
        EXPECT_EQ(janela.cboCamera->currentText(), QStringLiteral("retrato.png"));
        EXPECT_EQ(janela.cboResolucao->currentText(), QStringLiteral("80 x 40"));
        EXPECT_FALSE(janela.lblErro->isVisible());
        ASSERT_TRUE(m_fonte && m_fonte->Iniciada());
        // The preview keeps the picture's proportions inside its frame.
        EXPECT_EQ(janela.imgPrevia->pixmap().size(), QSize(320, 160));
        EXPECT_TRUE(janela.cmdOK->isEnabled());
        QTest::mouseClick(janela.cmdOK, Qt::LeftButton);
    });
    ASSERT_TRUE(bytes.startsWith("BM"));
    const QImage foto = QImage::fromData(bytes, "BMP");
    ASSERT_EQ(foto.size(), QSize(80, 40));
    EXPECT_EQ(foto.pixelColor(5, 5), QColor(Qt::red));
    EXPECT_EQ(foto.pixelColor(75, 5), QColor(Qt::green));
    EXPECT_EQ(foto.pixelColor(75, 35), QColor(Qt::blue));
    EXPECT_EQ(m_fontes, 1);
    EXPECT_TRUE(m_fonte.isNull());
}

TEST_F(Captura, CancelGivesNoBytes)
{
    Cam cam = camera(m_arquivo);
    const QByteArray bytes = capturar(
        cam, [](frmCapturaFoto &janela) { QTest::mouseClick(janela.cmdCancelar, Qt::LeftButton); });
    EXPECT_TRUE(bytes.isEmpty());
    EXPECT_TRUE(m_fonte.isNull());
}

TEST_F(Captura, ASourceThatCannotStartShowsWhyAndOffersNoOk)
{
    const QString faltando = m_pasta.filePath(QStringLiteral("nenhum.png"));
    Cam cam = camera(faltando);
    EXPECT_FALSE(cam.ExisteCamera());
    const QByteArray bytes = capturar(cam, [](frmCapturaFoto &janela) {
        EXPECT_EQ(janela.cboCamera->count(), 0);
        EXPECT_FALSE(janela.cmdOK->isEnabled());
        QTest::mouseClick(janela.cmdCancelar, Qt::LeftButton);
    });
    EXPECT_TRUE(bytes.isEmpty());

    // A file that is no picture: the device is offered but cannot start.
    const QString estragado = m_pasta.filePath(QStringLiteral("estragado.png"));
    QFile f(estragado);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a picture");
    f.close();
    Cam cam2 = camera(estragado);
    EXPECT_TRUE(capturar(cam2, [](frmCapturaFoto &janela) {
        EXPECT_TRUE(janela.lblErro->isVisible());
        EXPECT_FALSE(janela.lblErro->text().isEmpty());
        EXPECT_FALSE(janela.cmdOK->isEnabled());
        QTest::mouseClick(janela.cmdCancelar, Qt::LeftButton);
    }).isEmpty());
}

TEST_F(Captura, AfterFinishCamNoCaptureStarts)
{
    Cam cam = camera(m_arquivo);
    cam.FinishCam();
    EXPECT_FALSE(cam.ExisteCamera());
    EXPECT_TRUE(cam.BuscarFoto(QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
                       QStringLiteral("d"))
                    .isEmpty());
    EXPECT_EQ(m_fontes, 0);
}

// The machine's own cameras through Qt Multimedia: what it lists is what the
// source offers, and a machine without one offers no capture. A machine
// without a camera never opens the capture window.
TEST(CameraDaMaquina, OffersTheCamerasQtMultimediaFinds)
{
    const auto cameras = QMediaDevices::videoInputs();
    FonteCameraQt fonte;
    EXPECT_EQ(fonte.Dispositivos().size(), cameras.size());
    EXPECT_EQ(Cam().ExisteCamera(), !cameras.isEmpty());
    EXPECT_EQ(FonteCameraQt::ExisteCamera(), !cameras.isEmpty());
    QString motivo;
    EXPECT_FALSE(fonte.Iniciar(int(cameras.size()), QSize(640, 480), &motivo));
    EXPECT_FALSE(motivo.isEmpty());
    EXPECT_TRUE(fonte.UltimaImagem().isNull());
}

} // namespace
