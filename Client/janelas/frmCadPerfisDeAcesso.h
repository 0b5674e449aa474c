/*
 * Declares the window as a thin layer between the frmCadastro life cycle and a
 * CadastroPerfisDeAcesso member. The public overrides are the steps the base class calls, while
 * the private methods serve the grid and the item panel, which share m_linhaEditada as their
 * target row.
 */
#pragma once

#include "CadastroPerfisDeAcesso.h"
#include "frmCadastro.h"

class ContextoCliente;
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
class frmCadPerfisDeAcesso : public frmCadastro
{
    Q_OBJECT

public:
    explicit frmCadPerfisDeAcesso(ContextoCliente &contexto, QWidget *parent = nullptr);

    // Gives direct access to the window's own logic object; the reference is valid only as long as
    // the window exists.
    CadastroPerfisDeAcesso &Cadastro() { return m_cadastro; }

    // The widgets from here on are children of the window's frames and are destroyed by Qt, so
    // these pointers must not be deleted.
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

    void Read() override;
    void Clear() override;
    void Editando() override;
    void OnAddNewClick() override;
    void BeforeUpdate(bool &cancelar) override;
    void Update() override;
    [[nodiscard]] platform::database::ErroBanco GravarDependentes(
        ContextoGravacao &contexto) override;
    void OnUpdateError(const ErroCadastro &erro, bool &tratado) override;
    void BeforeDelete(const QVariantMap &linha, bool &cancelar) override;
    void OnDeleteError(const ErroCadastro &erro, bool &tratado) override;

private:
    void montarEditor();
    void BloquearCampos(bool bloquear);
    void ExibirEdicaoItem(bool exibir);
    void AtualizarBotoesGrade();
    void SelecionarLinha(int linha);
    void Incluir();
    void EditarItem();
    void Ok();
    void ExcluirItem();
    void Controlar(bool controlado);

    // Owns the item model that grdPerfil displays.
    CadastroPerfisDeAcesso m_cadastro;
    // Row that Ok passes to ConfirmarItem: an existing item, or the item count for a new one. It
    // is -1 until the panel is first opened, and cancelling does not reset it.
    int m_linhaEditada = -1;
};
