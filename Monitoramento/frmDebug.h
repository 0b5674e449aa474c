#pragma once

#include <QWidget>

class QCheckBox;
class QGroupBox;
class QPlainTextEdit;

// The trace window: a read-only text with the newest line on top and the
// save-to-file check box. All behaviour lives in CDebug.
class frmDebug : public QWidget
{
    Q_OBJECT

public:
    explicit frmDebug(QWidget *parent = nullptr);

    QCheckBox *chkSalvarArquivo() const { return m_chkSalvarArquivo; }
    QPlainTextEdit *txtDebug() const { return m_txtDebug; }

    // Sizes in twips, as the trace object keeps them.
    void dispor(int larguraTwips, int alturaTwips, bool comCaixa);

signals:
    void FechouJanela();
    void ClickSalvarArquivo(bool pSalvar);

protected:
    void closeEvent(QCloseEvent *evento) override;
    void resizeEvent(QResizeEvent *evento) override;
    void showEvent(QShowEvent *evento) override;

private:
    // Whole on its screen, at its first showing.
    void colocarNaTela();

    QGroupBox *m_fraPrincipal;
    QPlainTextEdit *m_txtDebug;
    QCheckBox *m_chkSalvarArquivo;
    bool m_dispondo = false;
    bool m_colocada = false;
};
