#pragma once

#include "ApoioCadastro.h"
#include "CVelBarCadastro.h"
#include "VinculoCampos.h"

#include <QDialog>
#include <QHash>

#include <functional>
#include <memory>
#include <optional>

class CSecurityPolicy;
class IContextoCadastro;
class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QToolBar;

// The base of the register windows: the bar's toolbar above the window's
// fields (fraPrincipal), the status line below, the four record tools in the
// context menu, and the fields' default answers to the bar's events through
// their bindings. A register builds its controls in fraPrincipal, declares
// the bindings, then calls IniciarBarra.
class frmCadastro : public QDialog, public IJanelaCadastro
{
    Q_OBJECT

public:
    frmCadastro(platform::database::Conexao &conexao, DescricaoCadastro descricao,
        QWidget *parent = nullptr);
    ~frmCadastro() override;

    CVelBarCadastro &lBar() { return *m_bar; }
    QToolBar *Toolbar() const { return m_toolbar; }
    QAction *Acao(Ferramenta f) const { return m_acoes.value(f); }
    QMenu *MenuRegistro() const { return m_menu; }
    QComboBox *cmbProcura = nullptr;
    QLineEdit *txtProcura = nullptr;
    QLabel *lblRegAtual = nullptr;
    QFrame *fraPrincipal = nullptr;

    // IJanelaCadastro: the bound fields follow the record.
    void Read() override;
    void Clear() override;
    void Editando() override;
    void OnAddNewClick() override;
    void Update() override;

protected:
    // Reads the table and shows the first record; false when the read
    // failed (the message was shown).
    bool IniciarBarra();
    VinculoCampos Vinculos;

    void closeEvent(QCloseEvent *evento) override;
    // The window is never narrower than its record bar with every button:
    // a bar cut short hides Salvar or Sair behind its extension arrow.
    void showEvent(QShowEvent *evento) override;
    // Escape: closes as the close box does.
    void reject() override;
    void contextMenuEvent(QContextMenuEvent *evento) override;

private:
    // An edit still open is offered to the save question first (Yes
    // saves, No discards, Cancel keeps the window): whether it may close.
    bool PodeFechar();
    void Clicar(Ferramenta f);
    void AtualizarAcoes();
    void AtualizarProcura();

    std::unique_ptr<CVelBarCadastro> m_bar;
    QToolBar *m_toolbar = nullptr;
    QMenu *m_menu = nullptr;
    QHash<Ferramenta, QAction *> m_acoes;
    QAction *m_separadorProcura = nullptr;
};
