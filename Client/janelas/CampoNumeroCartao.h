#pragma once

#include <QLineEdit>

// The box every window that types a card number uses: at most 16
// characters; of the keys that type a character only the digits, Enter,
// Backspace and Ctrl+C/V/X; after every change a text that is no number
// becomes empty and every leading zero goes (card numbers are stored without
// them, and a reader sends none).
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
    // Keeps the text as typed (leading zeros, a pasted text): the keys are
    // still filtered, and the caller reduces the text when it reads it.
    void ManterZeros(bool manter) { m_manterZeros = manter; }

protected:
    void keyPressEvent(QKeyEvent *evento) override;

private:
    bool m_manterZeros = false;
};
