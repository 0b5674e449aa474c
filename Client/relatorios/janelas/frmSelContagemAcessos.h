#pragma once

#include "ContagemAcessos.h"
#include "JanelaRelatorio.h"

class ListaComTodosQt;
class QCheckBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

// The access count selection dialog that no menu opens: locations,
// companies, their departments and employees, or visitors, the period and
// the report kind, in Portuguese whatever the program's language. OK
// checks the choice, runs the report and closes once the preview is open;
// a refusal or an empty result leaves the dialog open with the choices.
class frmSelContagemAcessos : public JanelaRelatorio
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
    QRadioButton *optSintetico;
    QRadioButton *optAnalitico;
    QPushButton *cmdOK;
    QPushButton *cmdCancelar;

protected:
    void Confirmar() override;

private:
    // The rows of the frame's grid from linha on; each returns the next row.
    int MontarListas(QGridLayout *grade, int linha);
    int MontarPeriodo(QGridLayout *grade, int linha);
    int MontarTipo(QGridLayout *grade, int linha);
    QLabel *Rotulo(const char *texto);
    void chkVisitantes_Click();
    void lstEmpresas_ItemCheck();
    void lstDepartamentos_ItemCheck();
    // Shows a loading failure, with what the database said.
    void falhaListas(const platform::database::ErroBanco &erro);

    ContagemAcessos m_modelo;
};
