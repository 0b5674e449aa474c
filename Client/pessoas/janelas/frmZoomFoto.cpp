#include "frmZoomFoto.h"

#include "modInternacionalJanelas.h"

#include <QEvent>

#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <algorithm>

namespace {

constexpr qint32 kTituloZoom = 6401;

// 7380 x 5850 twips with frame and title, at 15 twips a pixel; the picture
// gets the window less 120 x 360 twips of them.
constexpr int kLarguraZoom = (7380 - 120) / 15;
constexpr int kAlturaZoom = (5850 - 360) / 15;

} // namespace

frmZoomFoto::frmZoomFoto(QWidget *dono)
    : QDialog(
        dono, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmZoomFoto"));
    modInternacional::DefinirTag(*this, kTituloZoom);
    imgZoom = new QLabel(this);
    imgZoom->setObjectName(QStringLiteral("imgZoom"));
    // Stretched: the photo's proportions are not kept.
    imgZoom->setScaledContents(true);
    imgZoom->setGeometry(0, 0, kLarguraZoom, kAlturaZoom);
    imgZoom->installEventFilter(this);
    resize(kLarguraZoom, kAlturaZoom);
    modInternacional::TraduzirFormulario(*this);
}

bool frmZoomFoto::Mostrar(QWidget *dono, const QImage &imagem, bool modal)
{
    if (imagem.isNull())
        return false;
    auto *janela = new frmZoomFoto(dono);
    janela->imgZoom->setPixmap(QPixmap::fromImage(imagem));
    janela->setAttribute(Qt::WA_DeleteOnClose);
    if (modal) {
        janela->exec();
    } else {
        janela->setModal(false);
        janela->show();
    }
    return true;
}

void frmZoomFoto::resizeEvent(QResizeEvent *evento)
{
    QDialog::resizeEvent(evento);
    // The client area is the window less its frame and title already.
    imgZoom->setGeometry(0, 0, std::max(0, width()), std::max(0, height()));
}

bool frmZoomFoto::eventFilter(QObject *objeto, QEvent *evento)
{
    if (objeto == imgZoom && evento->type() == QEvent::MouseButtonPress) {
        imgZoom->setPixmap(QPixmap());
        close();
        return true;
    }
    return QDialog::eventFilter(objeto, evento);
}
