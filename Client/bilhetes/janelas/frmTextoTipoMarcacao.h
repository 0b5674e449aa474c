#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// The text one ticket type writes in an export line: the layout editor asks
// it through LeTexto. A blank text is refused and the dialog stays; Cancel
// gives back the text it was given.
class frmTextoTipoMarcacao : public QDialog
{
    Q_OBJECT

public:
    explicit frmTextoTipoMarcacao(QWidget *parent = nullptr);

    // The text the operator confirmed, or pTexto when he cancelled.
    static QString LeTexto(QWidget *pai, const QString &pTitulo, const QString &pTexto);
    // The same on this dialog, shown modally.
    QString Ler(const QString &pTitulo, const QString &pTexto);

    static constexpr int kTamanho = 20;

    QLabel *lblTitulo;
    QLabel *lblTexto;
    QLineEdit *txtTexto;
    QPushButton *cmdOk;
    QPushButton *cmdCancelar;

    // Cancelar and Escape: the text given comes back.
    void reject() override;

private:
    void cmdOk_Click();

    QString m_anterior;
};
