/*
 * Draws one window in two roles, the start's splash and the about box, told apart by m_splash.
 * Both Show methods go through carregar, which sets the role and refreshes the texts before
 * anything is visible; painting and input then read that role. Presses on the two labels are taken
 * in eventFilter before they can reach mousePressEvent, which would close the about box.
 */
#include "frmSobre.h"

#include "SequenciaInicioCliente.h"
#include "frmIdioma.h"
#include "modInternacional.h"
#include "modInternacionalJanelas.h"
#include "modRegistry.h"

#include <shared/modGlobal.h>

#include <QApplication>
#include <QDesktopServices>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QUrl>

namespace {

constexpr qint32 kPortaris = 1;
constexpr qint32 kVersao = 5601;

// 7500 x 5085 twips, at 15 twips a pixel.
constexpr int kLargura = 500;
constexpr int kAltura = 339;
// Leaves 339 - 300 = 39 pixels below the picture in the plain grey that paintEvent lays first.
constexpr int kAlturaFigura = 300;

} // namespace

frmSobre::frmSobre(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::Tool)
{
    setObjectName(QStringLiteral("frmSobre"));
    setFixedSize(kLargura, kAltura);
    setAutoFillBackground(false);
    lblRegistro = new QLabel(this);
    lblRegistro->setObjectName(QStringLiteral("lblRegistro"));
    lblRegistro->setGeometry(8, 216, 489, 97);
    lblRegistro->setCursor(Qt::PointingHandCursor);
    lblRegistro->setAttribute(Qt::WA_TranslucentBackground);
    lblRegistro->installEventFilter(this);
    lblURL = new QLabel(this);
    lblURL->setObjectName(QStringLiteral("lblURL"));
    lblURL->setGeometry(300, 176, 190, 20);
    lblURL->setAlignment(Qt::AlignCenter);
    lblURL->setCursor(Qt::PointingHandCursor);
    lblURL->setStyleSheet(
        QStringLiteral("color: blue; font-weight: bold; text-decoration: underline;"));
    lblURL->installEventFilter(this);
}

// Numbers 2, 3 and 4 pick their own language name; 1 and everything else, such as the 0 of an
// empty setting, get 11803. The text numbers are not consecutive (3 gives 11806), so they cannot
// be computed from idioma.
QString frmSobre::TextoRegistro(qint32 idioma)
{
    qint32 nomeIdioma = 11803;
    if (idioma == 2)
        nomeIdioma = 11804;
    else if (idioma == 3)
        nomeIdioma = 11806;
    else if (idioma == 4)
        nomeIdioma = 11807;
    return modInternacional::CarregarTexto(kPortaris) + QLatin1Char('\n')
        + modInternacional::CarregarTexto(kVersao) + modGlobal::VersaoTexto()
        + QStringLiteral("\n\n") + modInternacional::CarregarTexto(nomeIdioma);
}

void frmSobre::carregar(bool splash)
{
    m_splash = splash;
    modInternacional::TraduzirFormulario(*this);
    const qint32 idioma = SequenciaInicioCliente::NumeroIdioma(
        modRegistry::Ler(modRegistry::Configuracoes::Idioma));
    lblRegistro->setText(TextoRegistro(idioma));
    const QString endereco = modRegistry::Ler(modRegistry::Configuracoes::EnderecoFabricante);
    lblURL->setText(endereco);
    // A blank address hides the label, which also leaves nothing to click.
    lblURL->setVisible(!endereco.trimmed().isEmpty());
    update();
}

void frmSobre::ShowAsSplashScreen()
{
    carregar(true);
    show();
    // The caller carries on with its own work right after this, so the window is painted at once
    // and pending events are handled here; otherwise it could stay blank.
    repaint();
    QCoreApplication::processEvents();
}

int frmSobre::ShowAsAbout()
{
    carregar(false);
    return exec();
}

void frmSobre::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(230, 230, 230));
    // The splash and the about picture differ in their colours.
    QLinearGradient fundo(0, 0, kLargura, kAlturaFigura);
    fundo.setColorAt(0, m_splash ? QColor(20, 60, 110) : QColor(40, 90, 60));
    fundo.setColorAt(1, m_splash ? QColor(90, 150, 210) : QColor(120, 190, 140));
    p.fillRect(QRect(0, 0, kLargura, kAlturaFigura), fundo);
    QFont nome = font();
    nome.setPointSize(28);
    nome.setBold(true);
    p.setFont(nome);
    p.setPen(Qt::white);
    p.drawText(QRect(24, 40, kLargura - 48, 80), Qt::AlignLeft | Qt::AlignVCenter,
        modInternacional::CarregarTexto(kPortaris));
    // The frame along the window's edges.
    p.setPen(QPen(Qt::black, 1));
    // A one-pixel pen draws one pixel beyond the rectangle's width and height, so 500 x 339 is cut
    // to 499 x 338 to keep the right and bottom lines inside.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void frmSobre::mousePressEvent(QMouseEvent *evento)
{
    // The splash swallows the press: closing it is up to its caller.
    if (!m_splash)
        accept();
    evento->accept();
}

void frmSobre::keyPressEvent(QKeyEvent *evento)
{
    if (!m_splash)
        accept();
    evento->accept();
}

bool frmSobre::eventFilter(QObject *objeto, QEvent *evento)
{
    // A click on the version text does not close the window: its
    // double-click opens the language window.
    if (objeto == lblRegistro && evento->type() == QEvent::MouseButtonPress)
        return true;
    if (objeto == lblRegistro && evento->type() == QEvent::MouseButtonDblClick) {
        if (!m_splash) {
            // A new choice applies from the next start.
            frmIdioma idioma(this);
            idioma.exec();
        }
        // Taken for the splash too, where the double-click opens nothing.
        return true;
    }
    if (objeto == lblURL && evento->type() == QEvent::MouseButtonPress) {
        // fromUserInput also copes with an address stored without its scheme.
        QDesktopServices::openUrl(QUrl::fromUserInput(lblURL->text().trimmed()));
        return true;
    }
    return QDialog::eventFilter(objeto, evento);
}
