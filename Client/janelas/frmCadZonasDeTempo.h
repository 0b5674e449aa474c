#pragma once

#include "CadastroZonasDeTempo.h"
#include "GradeFilhos.h"
#include "frmCadastroLogica.h"

#include <memory>

class ContextoCliente;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

// The time zones (ZonasDeTempo): a description, the intervals of the day on
// which the zone holds, and the operators who may release it. The logic is
// CadastroZonasDeTempo; this window mirrors it.
class frmCadZonasDeTempo : public frmCadastroLogica<CadastroZonasDeTempo>
{
    Q_OBJECT

public:
    explicit frmCadZonasDeTempo(ContextoCliente &contexto, QWidget *parent = nullptr);

    QLabel *lblDescricao;
    QLineEdit *txtDescricao;
    QTableView *grdZT;
    QPushButton *cmdIncluir;
    QPushButton *cmdEditar;
    QPushButton *cmdExcluir;
    QFrame *fraEditaZT;
    QLabel *lblInicio;
    QLineEdit *mskInicio;
    QLabel *lblFim;
    QLineEdit *mskFim;
    QCheckBox *chkDias[8];
    QPushButton *cmdOk;
    QPushButton *cmdCancelar;
    QGroupBox *fraOperadores;
    QTableView *grdOperadores;
    QComboBox *cboOperadores;
    QPushButton *cmdIncluirOP;
    QPushButton *cmdExcluirOP;

    // The grid row the interval editor changes; -1 for a new interval.
    int LinhaEmEdicao = -1;

protected:
    void BloquearCampos(bool bloquear) override;
    void FecharEditor() override { m_edicao->Exibir(false); }
    void Mostrar() override { m_edicao->Selecionar(0); }

private:
    void montarEditor();
    void montarOperadores();
    void Incluir();
    void EditarFaixa();
    void Ok();
    void ExcluirFaixa();
    void IncluirOperador();
    void ExcluirOperador();

    std::unique_ptr<EdicaoGrade> m_edicao;
};
