#pragma once

#include "PainelProcura.h"

#include <QWidget>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

// The person search-and-pick panel as the selection dialogs carry it: the
// kind options and chkTodos, the search text with its button and the found
// grid, the selected grid. A mirror of PainelProcura, which decides every
// step; the panel shows the message a step answers, titled with its
// window's caption.
class PainelProcuraQt : public QWidget
{
    Q_OBJECT

public:
    PainelProcuraQt(PerfilPainelProcura perfil, platform::database::Conexao *conexao,
        QWidget *parent = nullptr);

    PainelProcura &Modelo() { return m_modelo; }
    const PainelProcura &Modelo() const { return m_modelo; }

    // The dialog's activation: the focus goes to the search text when the
    // profile says so.
    void AoAtivar();
    // Shows the model's state after the dialog changed it.
    void Atualizar() { Espelhar(); }

    QGroupBox *Frame1 = nullptr; // kinds and chkTodos; none without either
    QList<QRadioButton *> opcoes;
    QCheckBox *chkTodos = nullptr;
    QGroupBox *Frame2;
    QLineEdit *txtProcura;
    QPushButton *cmdLocalizar;
    QTableWidget *grdProcura;
    QGroupBox *Frame3;
    QTableWidget *grdSelecao;

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void opcao_Click(int tipo);
    void chkTodos_Click(bool marcado);
    void cmdLocalizar_Click();
    void grdProcura_DblClick();
    void grdSelecao_DblClick();

    void Espelhar(bool encontrados = true);
    void Avisar(PainelProcura::Aviso aviso);

    PainelProcura m_modelo;
};
