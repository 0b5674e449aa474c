/*
 * Lets the operator choose a device and a size, watch the preview and keep one picture. Choosing a
 * device refills the sizes and restarts the source; choosing a size only restarts it. The source's
 * signal then drives the preview, and OK is enabled only while there is a picture to take. The
 * source is borrowed and must outlive the window.
 */
#include "frmCapturaFoto.h"

#include "FonteImagens.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace {

constexpr int kLarguraPrevia = 320;
constexpr int kAlturaPrevia = 240;

} // namespace

frmCapturaFoto::frmCapturaFoto(FonteImagens &fonte, const QString &strcamera,
    const QString &strresolucao, const QString &strOK, const QString &strcancelar, QWidget *dono)
    : QDialog(dono,
        Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_fonte(fonte)
{
    setObjectName(QStringLiteral("frmCapturaFoto"));
    setWindowTitle(strcamera);
    auto *grade = new QGridLayout(this);
    lblCamera = new QLabel(strcamera, this);
    cboCamera = new QComboBox(this);
    cboCamera->setObjectName(QStringLiteral("cboCamera"));
    lblCamera->setBuddy(cboCamera);
    lblResolucao = new QLabel(strresolucao, this);
    cboResolucao = new QComboBox(this);
    cboResolucao->setObjectName(QStringLiteral("cboResolucao"));
    lblResolucao->setBuddy(cboResolucao);
    imgPrevia = new QLabel(this);
    imgPrevia->setObjectName(QStringLiteral("imgPrevia"));
    imgPrevia->setFixedSize(kLarguraPrevia, kAlturaPrevia);
    imgPrevia->setAlignment(Qt::AlignCenter);
    imgPrevia->setStyleSheet(QStringLiteral("background: black;"));
    lblErro = new QLabel(this);
    lblErro->setObjectName(QStringLiteral("lblErro"));
    lblErro->setWordWrap(true);
    lblErro->hide();
    cmdOK = new QPushButton(strOK, this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancelar = new QPushButton(strcancelar, this);
    cmdCancelar->setObjectName(QStringLiteral("cmdCancelar"));
    grade->addWidget(lblCamera, 0, 0);
    grade->addWidget(cboCamera, 0, 1);
    grade->addWidget(lblResolucao, 1, 0);
    grade->addWidget(cboResolucao, 1, 1);
    grade->addWidget(imgPrevia, 2, 0, 1, 2, Qt::AlignCenter);
    grade->addWidget(lblErro, 3, 0, 1, 2);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(cmdOK);
    botoes->addWidget(cmdCancelar);
    grade->addLayout(botoes, 4, 0, 1, 2);

    connect(&m_fonte, &FonteImagens::NovaImagem, this, &frmCapturaFoto::mostrarPrevia);
    connect(cmdOK, &QPushButton::clicked, this, &frmCapturaFoto::tirar);
    connect(cmdCancelar, &QPushButton::clicked, this, &QDialog::reject);
    // The devices are added before the signals are connected, since adding the first one selects
    // it. The explicit call below then starts the source just once, and passes -1 when there are
    // no devices.
    cboCamera->addItems(m_fonte.Dispositivos());
    connect(cboCamera, &QComboBox::currentIndexChanged, this, &frmCapturaFoto::escolherCamera);
    connect(cboResolucao, &QComboBox::currentIndexChanged, this, &frmCapturaFoto::iniciar);
    escolherCamera(cboCamera->currentIndex());
}

frmCapturaFoto::~frmCapturaFoto()
{
    // Covers the ways out that do not pass through OK, such as Cancel or the close button.
    m_fonte.Parar();
}

void frmCapturaFoto::escolherCamera(int indice)
{
    // Clearing the list and adding its first size both change the current index. Without the
    // blocker each change would restart the source; the one call at the end does it with the
    // finished list.
    const QSignalBlocker bloqueio(cboResolucao);
    cboResolucao->clear();
    for (const QSize &tamanho : m_fonte.Resolucoes(indice))
        cboResolucao->addItem(
            QStringLiteral("%1 x %2").arg(tamanho.width()).arg(tamanho.height()), tamanho);
    iniciar();
}

void frmCapturaFoto::iniciar()
{
    imgPrevia->clear();
    cmdOK->setEnabled(false);
    if (cboCamera->currentIndex() < 0) {
        m_fonte.Parar();
        return;
    }
    QString motivo;
    const bool ok
        = m_fonte.Iniciar(cboCamera->currentIndex(), cboResolucao->currentData().toSize(), &motivo);
    lblErro->setText(motivo);
    lblErro->setVisible(!ok);
    // A source may already have a picture when it returns, as the file source does, while a camera
    // delivers its first frame later. Asking here handles both: OK stays disabled until a picture
    // exists.
    mostrarPrevia();
}

void frmCapturaFoto::mostrarPrevia()
{
    const QImage imagem = m_fonte.UltimaImagem();
    cmdOK->setEnabled(!imagem.isNull());
    if (imagem.isNull())
        return;
    // Only the preview is scaled, keeping its proportions: a 1920 x 1080 picture is shown as 320 x
    // 180 inside the 320 x 240 label.
    imgPrevia->setPixmap(QPixmap::fromImage(
        imagem.scaled(imgPrevia->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void frmCapturaFoto::tirar()
{
    // Taken at full size and before the stop, because stopping a source drops its picture. Without
    // a picture the window stays open.
    m_foto = m_fonte.UltimaImagem();
    if (m_foto.isNull())
        return;
    m_fonte.Parar();
    accept();
}
