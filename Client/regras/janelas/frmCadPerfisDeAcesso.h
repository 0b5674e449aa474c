#pragma once

#include "CadastroPerfisDeAcesso.h"
#include "frmCadastroLogica.h"

class IContextoCadastro;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;

// The access profiles (PerfisDeAcesso): a description and the items that
// grant a location within a time zone, with or without a limit of entries.
// The logic, the operator's rights included, is CadastroPerfisDeAcesso;
// this window mirrors it.
class frmCadPerfisDeAcesso : public frmCadastroLogica<CadastroPerfisDeAcesso>
{
    Q_OBJECT

public:
    explicit frmCadPerfisDeAcesso(IContextoCadastro &contexto, QWidget *parent = nullptr);

    QLabel *lblDescricao;
    QLineEdit *txtDescricao;
    QTableView *grdPerfil;
    QPushButton *cmdIncluir;
    QPushButton *cmdEditar;
    QPushButton *cmdExcluir;
    QFrame *fraEditaPerfil;
    QLabel *lblLocal;
    QComboBox *cboLocal;
    QLabel *lblZonaDeTempo;
    QComboBox *cboZona;
    QLabel *Label1;
    QRadioButton *optEntradasNaoControlado;
    QRadioButton *optEntradasControlado;
    QLineEdit *txtNEntradas;
    QPushButton *cmdOk;
    QPushButton *cmdCancelar;

protected:
    void BloquearCampos(bool bloquear) override;

private:
    void montarEditor();
    void Incluir();
    void EditarItem();
    void Ok();
    void ExcluirItem();
    void Controlar(bool controlado);
};
