#pragma once

#include "ModeloGradeFilhos.h"
#include "frmCadastro.h"
#include "ui_PaginaIntertravamento.h"

#include <shared/CIntertravamento.h>

#include <QDialog>

class IContextoCadastro;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;

// The interlocks (Intertravamentos): a description and the doors of which
// only one may be open at a time. The doors added and removed while editing
// are written with the interlock's row, in its save.
class frmCadIntertravamentos : public frmCadastro, public Ui::PaginaIntertravamento
{
    Q_OBJECT

public:
    explicit frmCadIntertravamentos(IContextoCadastro &contexto, QWidget *parent = nullptr);

    // The interlock shown, with its pending door changes.
    CIntertravamento &Intertravamento() { return m_intertravamento; }
    // The doors listed: Texto, and Posicao (hidden), the door's 1-based
    // position in the interlock.
    ModeloGradeFilhos &Portas() { return m_portas; }

    void Read() override;
    void Clear() override;
    void Editando() override;
    void OnAddNewClick() override;
    void BeforeUpdate(bool &cancelar) override;
    void Update() override;
    [[nodiscard]] platform::database::ErroBanco GravarDependentes(
        ContextoGravacao &contexto) override;
    void AfterUpdate() override;
    void OnUpdateError(const ErroCadastro &erro, bool &tratado) override;

private:
    void BloquearCampos(bool bloquear);
    void ListarPortas();
    void IncluirPorta();
    void ExcluirPorta();
    void Aviso(qint32 id) const;

    IContextoCadastro &m_contexto;
    CIntertravamento m_intertravamento;
    ModeloGradeFilhos m_portas;
};

// Chooses one door (a terminal and its door 1 or 2) and adds it to an
// interlock and to the register's list. Repetitions are the save's to
// refuse.
class frmIncluirPorta : public QDialog
{
    Q_OBJECT

public:
    frmIncluirPorta(IContextoCadastro &contexto, QWidget *parent = nullptr);

    QLabel *Label1;
    QComboBox *cboZarvo;
    QRadioButton *optPorta1;
    QRadioButton *optPorta2;
    QPushButton *cmdIncluir;
    QPushButton *cmdCancelar;

    // Shows the dialog modally; when it closes at most one door was added
    // to the interlock and to the list.
    void IncluirPorta(CIntertravamento &intertravamento, ModeloGradeFilhos &lista);

private:
    void Incluir();

    CIntertravamento *m_intertravamento = nullptr;
    ModeloGradeFilhos *m_lista = nullptr;
};
