/*
 * Paints a small frameless window and closes it on a key, a click on its own surface or the loss
 * of activation. The constructor builds two labels over the picture and sends their events through
 * eventFilter, so that a click on them can do something other than close the window. Form_Load
 * then fills both from the text table and the registry. m_idiomaAberto is shared by eventFilter
 * and changeEvent and keeps the window open while its own dialog has the focus.
 */
#include "frmSobre.h"

#include "frmIdioma.h"
#include "modInternacional.h"
#include "modInternacionalJanelas.h"
#include "modRegistry.h"

#include <shared/modGlobal.h>

#include <QDesktopServices>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QUrl>

namespace {

constexpr qint32 kVersaoSobre = 1601;
constexpr qint32 kPortugues = 3403;
constexpr qint32 kEspanhol = 3404;
constexpr qint32 kFrances = 3406;
constexpr qint32 kIngles = 3407;

// 7500 x 5085 twips, at 15 twips a pixel; the picture 7500 x 4500.
constexpr int kLarguraSobre = 500;
constexpr int kAlturaSobre = 339;
constexpr int kAlturaFigura = 300;
const QColor kFundo(230, 230, 230);

} // namespace

frmSobre::frmSobre(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::Tool)
{
    setObjectName(QStringLiteral("frmSobre"));
    // close() also deletes the object, so it must live on the heap, and a pointer kept from
    // ShowAsAbout is no longer valid after the window closes.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(kLarguraSobre, kAlturaSobre);
    lblVersao = new QLabel(this);
    lblVersao->setObjectName(QStringLiteral("lblVersao"));
    lblVersao->setGeometry(8, 229, 485, 84);
    lblVersao->setFont(QFont(QStringLiteral("Verdana"), 8));
    lblVersao->setStyleSheet(QStringLiteral("color: black;"));
    lblVersao->setAttribute(Qt::WA_TranslucentBackground);
    lblVersao->setCursor(Qt::PointingHandCursor);
    lblVersao->installEventFilter(this);
    lblURL = new QLabel(this);
    lblURL->setObjectName(QStringLiteral("lblURL"));
    lblURL->setGeometry(376, 176, 117, 17);
    lblURL->setAlignment(Qt::AlignCenter);
    lblURL->setCursor(Qt::PointingHandCursor);
    lblURL->setStyleSheet(
        QStringLiteral("color: blue; font-weight: bold; text-decoration: underline;"));
    lblURL->installEventFilter(this);
    // Comes last because it writes to both labels.
    Form_Load();
}

frmSobre *frmSobre::ShowAsAbout()
{
    auto *janela = new frmSobre;
    janela->show();
    janela->activateWindow();
    return janela;
}

QString frmSobre::TextoVersao(qint32 idioma)
{
    // Stays in place for 1, for 0 (which toInt gives for text that is no number) and for any
    // unknown number. The text numbers do not follow the language numbers: 3 gives 3407 and 4
    // gives 3406.
    qint32 nome = kPortugues;
    if (idioma == 2)
        nome = kEspanhol;
    else if (idioma == 3)
        nome = kIngles;
    else if (idioma == 4)
        nome = kFrances;
    return QStringLiteral("Portaris\n") + modInternacional::CarregarTexto(kVersaoSobre)
        + QLatin1Char(' ') + modGlobal::VersaoTexto() + QLatin1Char('\n')
        + modInternacional::CarregarTexto(nome);
}

void frmSobre::Form_Load()
{
    modInternacional::TraduzirFormulario(*this);
    // A value that cannot be read is Portuguese.
    const qint32 idioma = modRegistry::LerRegistroHKLM(
        QLatin1String(modRegistry::kChavePortaris), QStringLiteral("Idioma"))
                              .trimmed()
                              .toInt();
    lblVersao->setText(TextoVersao(idioma));
    const QString endereco = modRegistry::Ler(modRegistry::Configuracoes::EnderecoFabricante);
    lblURL->setText(endereco);
    // A blank address hides the label, so no click can reach the link branch of eventFilter.
    lblURL->setVisible(!endereco.trimmed().isEmpty());
}

void frmSobre::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), kFundo);
    QLinearGradient figura(0, 0, kLarguraSobre, kAlturaFigura);
    figura.setColorAt(0, QColor(60, 60, 90));
    figura.setColorAt(1, QColor(150, 160, 200));
    // Only the top 220 of the 300 rows are filled, so the gradient stops short of its last colour.
    // The plain background below is where lblVersao starts, at row 229.
    p.fillRect(QRect(0, 0, kLarguraSobre, kAlturaFigura - 80), figura);
    QFont nome = font();
    nome.setPointSize(26);
    nome.setBold(true);
    p.setFont(nome);
    p.setPen(Qt::white);
    p.drawText(QRect(24, 40, kLarguraSobre - 48, 80), Qt::AlignLeft | Qt::AlignVCenter,
        QStringLiteral("Portaris"));
    // A one-pixel line along each edge.
    p.setPen(QPen(Qt::black, 1));
    // A one-pixel outline reaches one pixel beyond the rectangle's width and height. Drawn as 499
    // x 338, its right and bottom lines still fall inside the 500 x 339 window.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void frmSobre::mousePressEvent(QMouseEvent *evento)
{
    evento->accept();
    close();
}

void frmSobre::keyPressEvent(QKeyEvent *evento)
{
    evento->accept();
    close();
}

void frmSobre::changeEvent(QEvent *evento)
{
    QWidget::changeEvent(evento);
    // The event comes on gaining activation as well as on losing it, hence the isActiveWindow
    // test.
    if (evento->type() == QEvent::ActivationChange && !isActiveWindow() && !m_idiomaAberto)
        close();
}

bool frmSobre::eventFilter(QObject *objeto, QEvent *evento)
{
    // The press is consumed here. Passed on, it would reach mousePressEvent and close the window
    // before a second click could come.
    if (objeto == lblVersao && evento->type() == QEvent::MouseButtonPress)
        return true; // its double click opens the language window
    if (objeto == lblVersao && evento->type() == QEvent::MouseButtonDblClick) {
        // Must be set before exec, because the dialog takes the activation from this window and
        // changeEvent would close it.
        m_idiomaAberto = true;
        frmIdioma idioma(this);
        idioma.exec();
        m_idiomaAberto = false;
        return true;
    }
    if (objeto == lblURL && evento->type() == QEvent::MouseButtonPress) {
        // A shell that cannot open it is ignored.
        (void)QDesktopServices::openUrl(QUrl::fromUserInput(lblURL->text().trimmed()));
        return true;
    }
    return QWidget::eventFilter(objeto, evento);
}
