#pragma once

#include "JanelaRelatorio.h"
#include "RelatoriosFuncionariosDepartamento.h"

class ListaComTodosQt;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

// The employees-by-department report's selection: the companies, the
// departments of the ticked companies and the access state. Not modal: the
// main window stays usable while it is open. OK, enabled while a department
// is ticked, runs the report and closes once the preview is open; an empty
// result leaves the dialog open with the choices.
class frmSelRelFuncionarioDepartamento : public JanelaRelatorio
{
    Q_OBJECT

public:
    frmSelRelFuncionarioDepartamento(PortarisData &dados, IApresentacaoRelatorio &apresentacao,
        const QDateTime &agora, QWidget *parent = nullptr);

    RelatoriosFuncionariosDepartamento::Escolha Escolha() const;

    QLabel *lblEmpresas;
    ListaComTodosQt *lstEmpresas;
    QLabel *lblDepartamento;
    ListaComTodosQt *lstDepartamentos;
    QGroupBox *fraAcesso;
    QRadioButton *optTodos;
    QRadioButton *optAtivo;
    QRadioButton *optBloqueado;
    QPushButton *cmdOK;
    QPushButton *cmdCancelar;

protected:
    void Confirmar() override;

private:
    // Fills the company list (modo 0) or the department list (modo 1).
    void CarregarListas(int modo);
    void lstEmpresas_ItemCheck();
};
