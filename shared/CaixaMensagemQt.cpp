#include "CaixaMensagemQt.h"

#include "modGlobal.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSpacerItem>
#include <QUrl>

#include <algorithm>

namespace {

constexpr auto kResposta = "resposta";
// The room a title bar keeps for its icon and its buttons.
constexpr int kBotoesDoTitulo = 120;

struct Botao
{
    QMessageBox::StandardButton padrao;
    qint32 resposta;
};

QList<Botao> botoes(qint32 flags)
{
    using M = QMessageBox;
    switch (flags & 0xF) {
    case modGlobal::vbOKCancel:
        return { { M::Ok, modGlobal::vbOK }, { M::Cancel, modGlobal::vbCancel } };
    case modGlobal::vbAbortRetryIgnore:
        return { { M::Abort, modGlobal::vbAbort }, { M::Retry, modGlobal::vbRetry },
            { M::Ignore, modGlobal::vbIgnore } };
    case modGlobal::vbYesNoCancel:
        return { { M::Yes, modGlobal::vbYes }, { M::No, modGlobal::vbNo },
            { M::Cancel, modGlobal::vbCancel } };
    case modGlobal::vbYesNo:
        return { { M::Yes, modGlobal::vbYes }, { M::No, modGlobal::vbNo } };
    case modGlobal::vbRetryCancel:
        return { { M::Retry, modGlobal::vbRetry }, { M::Cancel, modGlobal::vbCancel } };
    default:
        return { { M::Ok, modGlobal::vbOK } };
    }
}

QMessageBox::Icon icone(qint32 flags)
{
    switch (flags & 0x70) {
    case modGlobal::vbCritical:
        return QMessageBox::Critical;
    case modGlobal::vbQuestion:
        return QMessageBox::Question;
    case modGlobal::vbExclamation:
        return QMessageBox::Warning;
    case modGlobal::vbInformation:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

// Messages break lines with a carriage return alone, as well as with CR LF.
QString linhas(QString texto)
{
    texto.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    texto.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return texto;
}

bool temAjuda(const PedidoMensagem &pedido)
{
    return pedido.contextoAjuda != -1 && !pedido.arquivoAjuda.isEmpty();
}

void abrirAjuda(const PedidoMensagem &pedido)
{
    QUrl url = QUrl::fromLocalFile(QFileInfo(pedido.arquivoAjuda).absoluteFilePath());
    url.setFragment(QString::number(pedido.contextoAjuda));
    QDesktopServices::openUrl(url);
}

// The width a box needs for the window system to show its whole title,
// within most of the screen.
int larguraDoTitulo(const QWidget &caixa)
{
    if (caixa.windowTitle().isEmpty())
        return 0;
    const QFont fonteTitulo = QApplication::font("QMdiSubWindowTitleBar");
    int largura
        = QFontMetrics(fonteTitulo).horizontalAdvance(caixa.windowTitle()) + kBotoesDoTitulo;
    if (const QScreen *tela = caixa.screen())
        largura = std::min(largura, tela->availableGeometry().width() * 4 / 5);
    return largura;
}

} // namespace

CaixaMensagemQt::CaixaMensagemQt(QWidget *pai)
    : m_pai(pai)
{ }

std::unique_ptr<QMessageBox> CaixaMensagemQt::Montar(const PedidoMensagem &pedido, QWidget *pai)
{
    auto caixa = std::make_unique<QMessageBox>(pai);
    caixa->setWindowTitle(pedido.titulo);
    caixa->setTextFormat(Qt::PlainText);
    caixa->setText(linhas(pedido.texto));
    caixa->setIcon(icone(pedido.botoes));
    const QList<Botao> conjunto = botoes(pedido.botoes);
    for (const Botao &b : conjunto)
        caixa->addButton(b.padrao)->setProperty(kResposta, b.resposta);
    // A default button beyond the set falls back to the first.
    qsizetype padrao = (pedido.botoes >> 8) & 0x3;
    if (padrao >= conjunto.size())
        padrao = 0;
    caixa->setDefaultButton(conjunto[padrao].padrao);
    if (temAjuda(pedido))
        caixa->addButton(QMessageBox::Help);
    LarguraDoTitulo(*caixa);
    return caixa;
}

void CaixaMensagemQt::LarguraDoTitulo(QMessageBox &caixa)
{
    // The box sizes itself to its text; a short text under a long title
    // would leave the window system too narrow a bar for the title. A
    // spacer across the box's grid keeps it wide enough (within most of
    // the screen).
    auto *grade = qobject_cast<QGridLayout *>(caixa.layout());
    if (!grade || caixa.windowTitle().isEmpty())
        return;
    const int largura = larguraDoTitulo(caixa);
    grade->addItem(new QSpacerItem(largura, 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
        grade->rowCount(), 0, 1, grade->columnCount());
}

qint32 CaixaMensagemQt::Resposta(const QMessageBox &caixa, const QAbstractButton *clicado)
{
    if (clicado && clicado->property(kResposta).isValid())
        return clicado->property(kResposta).toInt();
    // Closed with Escape or the close box: Cancel where there is one.
    qint32 primeira = modGlobal::vbOK;
    bool primeiraVista = false;
    for (const QAbstractButton *b : caixa.buttons()) {
        const QVariant r = b->property(kResposta);
        if (!r.isValid())
            continue;
        if (r.toInt() == modGlobal::vbCancel)
            return modGlobal::vbCancel;
        if (!primeiraVista) {
            primeira = r.toInt();
            primeiraVista = true;
        }
    }
    return primeira;
}

qint32 CaixaMensagemQt::Mostrar(const PedidoMensagem &pedido)
{
    const std::unique_ptr<QMessageBox> caixa = Montar(pedido, m_pai);
    for (;;) {
        caixa->exec();
        const QAbstractButton *clicado = caixa->clickedButton();
        if (clicado && clicado == caixa->button(QMessageBox::Help)) {
            abrirAjuda(pedido); // the question still waits for its answer
            continue;
        }
        return Resposta(*caixa, clicado);
    }
}

void CaixaMensagemQt::Avisar(const PedidoMensagem &pedido)
{
    // A notice with no window of its own stands above the program's main
    // window: left a window of its own, the main window, shown and made the
    // active one beside it, covers it, and nothing else would show it. The
    // main window first: a notice goes with its parent, and a dialog active
    // now may close before the notice is read.
    QWidget *pai = m_pai.data();
    if (!pai) {
        const QWidgetList janelas = QApplication::topLevelWidgets();
        const auto principal = std::find_if(janelas.cbegin(), janelas.cend(),
            [](const QWidget *j) { return j->isVisible() && j->inherits("QMainWindow"); });
        pai = principal != janelas.cend() ? *principal : QApplication::activeWindow();
    }
    QMessageBox *caixa = Montar(pedido, pai).release();
    caixa->setAttribute(Qt::WA_DeleteOnClose);
    caixa->setWindowModality(Qt::NonModal);
    caixa->show();
}

std::optional<QString> CaixaMensagemQt::PerguntarTexto(const PedidoTexto &pedido)
{
    QInputDialog dialogo(m_pai);
    dialogo.setWindowTitle(pedido.titulo);
    dialogo.setLabelText(pedido.prompt);
    dialogo.setInputMode(QInputDialog::TextInput);
    dialogo.setTextEchoMode(QLineEdit::Normal);
    dialogo.setTextValue(pedido.padrao);
    // The box keeps to its layout's size: its text box makes it wide enough.
    if (auto *caixaTexto = dialogo.findChild<QLineEdit *>()) {
        const QMargins margens
            = dialogo.layout() ? dialogo.layout()->contentsMargins() : QMargins();
        caixaTexto->setMinimumWidth(larguraDoTitulo(dialogo) - margens.left() - margens.right());
    }
    if (dialogo.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialogo.textValue();
}
