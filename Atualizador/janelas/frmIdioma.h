#pragma once

#include <QDialog>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

namespace Atualizador {

// The updater's language window: Portuguese or Spanish, asked at every start
// and never stored. Closing it without a choice asks whether to end.
class frmIdioma : public QDialog
{
    Q_OBJECT

public:
    explicit frmIdioma(QWidget *parent = nullptr);

    // The confirmed language code; -1 until OK.
    int CodigoConfirmado() const { return m_confirmado; }
    // True when the operator closed the window and answered Yes to ending.
    bool EncerrarPrograma() const { return m_encerrar; }

    QGroupBox *Frame1;
    QLabel *lblIdioma;
    QComboBox *cboIdioma;
    QPushButton *cmdOk;

protected:
    void closeEvent(QCloseEvent *evento) override;
    void reject() override;

private:
    void carregar();
    void cboIdioma_Click(int indice);
    void cmdOk_Click();

    int m_confirmado = -1;
    bool m_encerrar = false;
};

} // namespace Atualizador
