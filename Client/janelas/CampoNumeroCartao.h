#pragma once

#include <QLineEdit>

// The box every window that types a card number uses: at most 16
// characters; of the keys that type a character only the digits, Enter,
// Backspace and Ctrl+A/C/V/X; after every change the operator makes, every
// leading zero goes (a reader sends none). A paste whose result is no number
// is refused whole and the box keeps what it held. A number shown from a row
// stays as stored, leading zeros included: it is that card.
class CampoNumeroCartao : public QLineEdit
{
    Q_OBJECT

public:
    static constexpr int TamanhoMaximo = 16;

    explicit CampoNumeroCartao(QWidget *parent = nullptr);

    // Whether the box takes a key: one that types no character (arrows,
    // Delete, Tab) always does.
    static bool TeclaAceita(int tecla, Qt::KeyboardModifiers modificadores, const QString &texto);
    // The text the box keeps of what it holds after a change.
    static QString TextoAceito(const QString &texto);
    // Whether the box may hold the text at all: digits only, or nothing.
    static bool TextoPermitido(const QString &texto);
    // Keeps the text as typed (leading zeros): the keys and pastes are
    // still filtered, and the caller reduces the text when it reads it.
    void ManterZeros(bool manter) { m_manterZeros = manter; }

    // The paste of Ctrl+V and of the context menu: the clipboard's text
    // goes in only when the box then holds a number it can keep whole (no
    // longer than the box); false leaves the box as it was.
    bool Colar();

protected:
    void keyPressEvent(QKeyEvent *evento) override;
    void contextMenuEvent(QContextMenuEvent *evento) override;

private:
    bool m_manterZeros = false;
};
