#pragma once

#include "ModeloGradeFilhos.h"
#include "frmCadastro.h"
#include "ui_PaginaRefeicao.h"
#include "ui_frmAdicionarLocalRef.h"

#include <QDialog>
#include <QPointer>

class IContextoCadastro;
class frmAdicionarLocalRef;

// The meal windows (Refeicoes): a description with a start and an end time,
// and the access locations where the meal is served. The location links are
// written the moment the operator adds or removes one, outside the bar's
// edit, and only while a stored meal is browsed.
class frmCadRefeicao : public frmCadastro, public Ui::PaginaRefeicao
{
    Q_OBJECT

public:
    explicit frmCadRefeicao(IContextoCadastro &contexto, QWidget *parent = nullptr);

    // The meal's locations: COD_LOCAL (hidden) and Descricao.
    ModeloGradeFilhos &Locais() { return m_locais; }
    // The add-location window last opened, while it is open.
    frmAdicionarLocalRef *JanelaAdicionar() const { return m_adicionar; }

    // Refills the list with the locations of the meal shown now.
    void PreencherLocais();

    void Read() override;
    void Clear() override;
    void Editando() override;
    void OnAddNewClick() override;
    void BeforeUpdate(bool &cancelar) override;
    void Update() override;
    void AfterUpdate() override;
    void AfterDelete() override;

private:
    void BloquearCampos(bool bloquear);
    void AdicionarLocal();
    void RemoverLocal();

    IContextoCadastro &m_contexto;
    ModeloGradeFilhos m_locais;
    QPointer<frmAdicionarLocalRef> m_adicionar;
};

// Adds one access location, of those the meal has not yet, to a meal. Its
// controls are drawn in frmAdicionarLocalRef.ui.
class frmAdicionarLocalRef : public QDialog, public Ui::frmAdicionarLocalRef
{
    Q_OBJECT

public:
    frmAdicionarLocalRef(IContextoCadastro &contexto, qint32 codRefeicao, frmCadRefeicao &cadastro);

    // The meal the location goes to: the one shown when the window opened.
    qint32 CodRefeicao() const { return m_codRefeicao; }

private:
    void Salvar();

    IContextoCadastro &m_contexto;
    qint32 m_codRefeicao;
    QPointer<frmCadRefeicao> m_cadastro;
};
