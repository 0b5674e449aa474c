/*
 * Keeps a line edit down to the digits of a card number. A key passes the filter in keyPressEvent
 * first, then the validator judges the text it would produce, and last the textEdited handler
 * drops leading zeros unless they are to be kept. Pastes from the keyboard and the context menu
 * both go through Colar, which checks the whole result before it touches the box.
 */
#include "CampoNumeroCartao.h"

#include <shared/modPortarisClientGlobal.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QValidator>

#include <algorithm>

namespace {

// Every edit the operator makes passes here, a paste or a drop included:
// an edit whose result is no number is undone whole.
class SoDigitos : public QValidator
{
public:
    using QValidator::QValidator;
    State validate(QString &texto, int &posicao) const override
    {
        // A number copied from a list or a sheet brings its line end along.
        const QString limpo = texto.trimmed();
        if (!CampoNumeroCartao::TextoPermitido(limpo))
            return Invalid;
        // The cursor must stay inside the shortened text: " 123" with the cursor at 4 becomes
        // "123" with it at 3.
        if (limpo.size() != texto.size()) {
            texto = limpo;
            posicao = std::min(posicao, static_cast<int>(limpo.size()));
        }
        return Acceptable;
    }
};

} // namespace

CampoNumeroCartao::CampoNumeroCartao(QWidget *parent)
    : QLineEdit(parent)
{
    setMaxLength(TamanhoMaximo);
    setValidator(new SoDigitos(this));
    // textEdited stays silent on setText, so a number the program shows keeps its zeros and the
    // setText below does not call this handler again.
    connect(this, &QLineEdit::textEdited, this, [this](const QString &texto) {
        if (m_manterZeros)
            return;
        const QString aceito = TextoAceito(texto);
        if (aceito != texto)
            setText(aceito);
    });
}

bool CampoNumeroCartao::TeclaAceita(
    int tecla, Qt::KeyboardModifiers modificadores, const QString &texto)
{
    // Tested before the text, because a Ctrl combination may carry a control character or none;
    // the others, Ctrl+Z for one, are refused here.
    if (modificadores & Qt::ControlModifier)
        return tecla == Qt::Key_A || tecla == Qt::Key_C || tecla == Qt::Key_V || tecla == Qt::Key_X;
    if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter || tecla == Qt::Key_Backspace)
        return true;
    if (texto.isEmpty())
        return true;
    return texto.size() == 1 && texto.at(0) >= QLatin1Char('0') && texto.at(0) <= QLatin1Char('9');
}

QString CampoNumeroCartao::TextoAceito(const QString &texto)
{
    return modPortarisClientGlobal::RemoverZerosIniciais(texto);
}

bool CampoNumeroCartao::TextoPermitido(const QString &texto)
{
    return std::all_of(texto.cbegin(), texto.cend(),
        [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

bool CampoNumeroCartao::Colar()
{
    const QString colado = QApplication::clipboard()->text().trimmed();
    // The paste is tried on a copy first. With 10 digits in the box and 4 of them selected, 9
    // pasted digits give 15 and fit, while 11 give 17 and are refused.
    QString resultado = text();
    if (hasSelectedText())
        resultado.replace(selectionStart(), selectedText().size(), colado);
    else
        resultado.insert(cursorPosition(), colado);
    // Cut to the box's length a number would be another card.
    if (isReadOnly() || colado.isEmpty() || !TextoPermitido(colado)
        || resultado.size() > maxLength()) {
        QApplication::beep();
        return false;
    }
    insert(colado);
    return true;
}

void CampoNumeroCartao::contextMenuEvent(QContextMenuEvent *evento)
{
    QMenu *menu = createStandardContextMenu();
    for (QAction *acao : menu->actions()) {
        if (acao->objectName() != QLatin1String("edit-paste"))
            continue;
        // The standard slot would paste as well, cutting the text to the maximum length, so it is
        // removed before Colar takes its place.
        acao->disconnect();
        connect(acao, &QAction::triggered, this, [this] { (void)Colar(); });
    }
    // popup returns at once, so the menu has to delete itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(evento->globalPos());
}

void CampoNumeroCartao::keyPressEvent(QKeyEvent *evento)
{
    // Caught before the key filter, since the base class would do its own paste, without Colar's
    // check of the length.
    if (evento == QKeySequence::Paste) {
        (void)Colar();
        evento->accept();
        return;
    }
    if (!TeclaAceita(evento->key(), evento->modifiers(), evento->text())) {
        // Accepting a refused key ends it here; ignored, it would travel on to the parent widget.
        evento->accept();
        return;
    }
    QLineEdit::keyPressEvent(evento);
}
