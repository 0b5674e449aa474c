#include "frmDebug.h"

#include "CDebug.h"

#include <modInternacionalJanelas.h>

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStyle>

#include <algorithm>

namespace {

int pxDebug(int twips)
{
    return std::max(0, twips / CDebug::TwipsPorPixel);
}

} // namespace

frmDebug::frmDebug(QWidget *parent)
    : QWidget(parent,
        Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
            | Qt::WindowCloseButtonHint)
    , m_fraPrincipal(new QGroupBox(this))
    , m_txtDebug(new QPlainTextEdit(m_fraPrincipal))
    , m_chkSalvarArquivo(new QCheckBox(this))
{
    setObjectName(QStringLiteral("frmDebug"));
    setAttribute(Qt::WA_DeleteOnClose);
    m_fraPrincipal->setObjectName(QStringLiteral("fraPrincipal"));
    m_txtDebug->setObjectName(QStringLiteral("txtDebug"));
    m_txtDebug->setReadOnly(true);
    m_txtDebug->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_txtDebug->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_txtDebug->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_chkSalvarArquivo->setObjectName(QStringLiteral("chkSalvarArquivo"));
    // The caption comes from the string table when the window is translated.
    m_chkSalvarArquivo->setProperty("tag", 401);
    m_chkSalvarArquivo->setText(
        QStringLiteral("Salvar as informações do debug em um arquivo de log."));
    modInternacional::TraduzirFormulario(*this);
    m_chkSalvarArquivo->adjustSize();
    connect(m_chkSalvarArquivo, &QCheckBox::toggled, this, &frmDebug::ClickSalvarArquivo);
}

void frmDebug::dispor(int larguraTwips, int alturaTwips, bool comCaixa)
{
    m_dispondo = true;
    // The box's caption in the run's language may be longer than the
    // window's usual width: the window opens as wide as the box needs.
    if (comCaixa)
        larguraTwips = std::max(larguraTwips,
            (m_chkSalvarArquivo->sizeHint().width() + pxDebug(105)) * CDebug::TwipsPorPixel);
    resize(pxDebug(larguraTwips), pxDebug(alturaTwips));
    const int larguraQuadro = larguraTwips - 105;
    const int alturaQuadro = alturaTwips - (comCaixa ? 525 : 235);
    m_fraPrincipal->setGeometry(0, 0, pxDebug(larguraQuadro), pxDebug(alturaQuadro));
    m_txtDebug->setGeometry(
        pxDebug(60), pxDebug(180), pxDebug(larguraQuadro - 120), pxDebug(alturaQuadro - 225));
    m_chkSalvarArquivo->setVisible(comCaixa);
    m_chkSalvarArquivo->move(0, pxDebug(alturaQuadro + 30));
    m_dispondo = false;
}

void frmDebug::closeEvent(QCloseEvent *evento)
{
    emit FechouJanela();
    evento->accept();
}

void frmDebug::resizeEvent(QResizeEvent *evento)
{
    QWidget::resizeEvent(evento);
    if (m_dispondo)
        return;
    // Below these sizes the rules would give negative sizes: keep the smallest.
    const int w = std::max(width() * CDebug::TwipsPorPixel, 261);
    const int h = std::max(height() * CDebug::TwipsPorPixel, 1021);
    m_fraPrincipal->setGeometry(0, 0, pxDebug(w - 130), pxDebug(h - 840));
    m_txtDebug->setGeometry(pxDebug(60), pxDebug(180), pxDebug(w - 260), pxDebug(h - 1020));
    m_chkSalvarArquivo->move(0, pxDebug(h - 900));
}

void frmDebug::showEvent(QShowEvent *evento)
{
    if (!m_colocada) {
        m_colocada = true;
        colocarNaTela();
    }
    QWidget::showEvent(evento);
}

// The window system's own place for a new window may leave part of it past
// the screen's edge (below a 1280x1024 screen, say), where its check box
// cannot be reached: the window opens centred on its screen, no larger than
// the screen leaves room for with its title bar.
void frmDebug::colocarNaTela()
{
    const QScreen *tela = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!tela)
        return;
    const QRect livre = tela->availableGeometry();
    // The manager's frame is not known before it has framed the window.
    const int titulo = style()->pixelMetric(QStyle::PM_TitleBarHeight);
    const int borda = 2 * style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
    const QSize cabe(livre.width() - borda, livre.height() - titulo - borda);
    if (width() > cabe.width() || height() > cabe.height())
        resize(size().boundedTo(cabe));
    move(livre.x() + (livre.width() - width() - borda) / 2,
        livre.y() + (livre.height() - height() - titulo - borda) / 2);
}
