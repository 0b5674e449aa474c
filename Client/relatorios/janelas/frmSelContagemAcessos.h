#pragma once

#include "ContagemAcessos.h"

#include <QDialog>

class ListaComTodosQt;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class SeletorDataHora;

// The access count selection dialog that no menu opens: locations,
// companies, their departments and employees, or visitors, the period and
// the report kind, in Portuguese whatever the program's language. OK
// checks the choice, runs the report and closes once the preview is open;
// a refusal or an empty result leaves the dialog open with the choices.
class frmSelContagemAcessos : public QDialog
{
    Q_OBJECT

public:
    frmSelContagemAcessos(PortarisData &dados, IApresentacaoRelatorio &apresentacao,
        const QDateTime &agora, QWidget *parent = nullptr);

    ContagemAcessos &Modelo() { return m_modelo; }
    ContagemAcessos::Escolha Escolha() const;

    QGroupBox *Frame1;
    ListaComTodosQt *lstLocais;
    ListaComTodosQt *lstEmpresas;
    ListaComTodosQt *lstDepartamentos;
    ListaComTodosQt *lstFuncionarios;
    QCheckBox *chkVisitantes;
    ListaComTodosQt *lstVisitantes;
    SeletorDataHora *dtpInicio;
    SeletorDataHora *dtpFim;
    QRadioButton *optSintetico;
    QRadioButton *optAnalitico;
    QPushButton *cmdOK;
    QPushButton *cmdCancelar;

private:
    void chkVisitantes_Click();
    void lstEmpresas_ItemCheck();
    void lstDepartamentos_ItemCheck();
    void cmdOK_Click();
    // Shows a loading failure, with what the database said.
    void falhaListas(const platform::database::ErroBanco &erro);

    ContagemAcessos m_modelo;
    PortarisData &m_dados;
    IApresentacaoRelatorio &m_apresentacao;
};
