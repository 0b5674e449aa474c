#pragma once

#include "frmCadastro.h"
#include "ui_PaginaRenomear.h"

class IContextoCadastro;

// The word-renaming pairs (Renomear): the word to replace and its
// replacement, one row at a time. Changes apply from the program's next
// start, which the window says when it closes after a save.
class frmCadRenomear : public frmCadastro, public Ui::PaginaRenomear
{
    Q_OBJECT

public:
    explicit frmCadRenomear(IContextoCadastro &contexto, QWidget *parent = nullptr);

    bool Gravou() const { return m_gravou; }

    void BeforeUpdate(bool &cancelar) override;
    void OnUpdateError(const ErroCadastro &erro, bool &tratado) override;
    void OnDeleteError(const ErroCadastro &erro, bool &tratado) override;

protected:
    void closeEvent(QCloseEvent *evento) override;

private:
    // Set once a record passed the checks, also when its save then failed.
    bool m_gravou = false;
};
