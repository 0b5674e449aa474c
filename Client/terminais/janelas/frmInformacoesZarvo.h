#pragma once

#include <QDialog>

class IContextoCadastro;
class QPushButton;
class QTableWidget;

// What the terminals reported about themselves to the monitor, one line per
// terminal, with a refresh. A child window of the main window that only
// reads; the lines come from InformacoesZarvo.
class frmInformacoesZarvo : public QDialog
{
    Q_OBJECT

public:
    explicit frmInformacoesZarvo(IContextoCadastro &contexto, QWidget *parent = nullptr);

    QTableWidget *grdIps;
    QPushButton *cmdAtualizar;
    QPushButton *cmdCancelar;

    // Empties the grid and fills it with what is stored now, one empty row
    // below the lines. A failed read is shown (7801) and leaves the titles
    // and the empty row: the window stays, to refresh again.
    void CarregarInformacoes();
    // The titles and one empty row.
    void LimparGrade();

protected:
    void resizeEvent(QResizeEvent *evento) override;

private:
    IContextoCadastro &m_contexto;
};
