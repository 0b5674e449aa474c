#pragma once

#include "ContagemPorLocal.h"
#include "JanelaRelatorio.h"

class PainelProcuraQt;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QHBoxLayout;
class QRadioButton;
class QVBoxLayout;

// The access count report's selection dialog: a location or all, the
// search-and-pick panel of employees, departments, companies or visitors
// (or every employee, every visitor), the period and the report kind. OK
// checks the choice, runs the report and closes once the preview is open;
// a refusal or an empty result leaves the dialog open with the choices.
class frmSelRelAcessosPorLocal : public JanelaRelatorio
{
    Q_OBJECT

public:
    frmSelRelAcessosPorLocal(PortarisData &dados, IApresentacaoRelatorio &apresentacao,
        const QDateTime &agora, QWidget *parent = nullptr);

    ContagemPorLocal::Escolha Escolha() const;

    QGroupBox *Frame1;
    QLabel *Label1;
    QComboBox *cboLocais;
    QCheckBox *chkTodosLocais;
    PainelProcuraQt *painel;
    QGroupBox *fraAgrupamento;
    QGroupBox *Frame4;
    QLabel *Label2;
    QLabel *Label3;
    QGroupBox *Frame5;
    QRadioButton *optRelSintetico;
    QRadioButton *optRelAnalitico;
    QRadioButton *optRelAnaliticoComTotais;
    QPushButton *cmdOK;
    QPushButton *cmdCancelar;

protected:
    void Confirmar() override;

private:
    void MontarLocais(QVBoxLayout *coluna);
    void MontarTipos(QHBoxLayout *base);
    void chkTodosLocais_Click(bool marcado);
    void optRel_Click(ContagemPorLocal::TipoRelatorio relatorio);
};
