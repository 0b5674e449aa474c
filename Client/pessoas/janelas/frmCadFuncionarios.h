#pragma once

#include "CadastroFuncionarios.h"
#include "frmCadastroLogica.h"
#include "ui_PaginaDadosFuncionario.h"
#include "ui_PaginaPermissoesFuncionario.h"

#include <array>

class AbaCartoesProvisorios;
class AbaExcecoesPerfil;
class AbaFotosFuncionario;
class AbaMensagensFuncionario;
class ContextoCliente;
class QCheckBox;
class QComboBox;
class QRadioButton;
class QTabWidget;

// The employee register: one employee at a time on six tab pages, the data
// and the operator account filled here, the other four pages' frames ready
// for their contents. Its rules are CadastroFuncionarios'; the window
// mirrors its values and hands the operator's changes back. The data page
// and the operator account's page are drawn in PaginaDadosFuncionario.ui and
// PaginaPermissoesFuncionario.ui.
class frmCadFuncionarios : public frmCadastroLogica<CadastroFuncionarios>,
                           public Ui::PaginaDadosFuncionario,
                           public Ui::PaginaPermissoesFuncionario
{
    Q_OBJECT

public:
    explicit frmCadFuncionarios(ContextoCliente &contexto, QWidget *parent = nullptr);

    QTabWidget *tabPrincipal = nullptr;
    std::array<QWidget *, CadastroFuncionarios::NumeroAbas> fraTab {};
    std::array<QRadioButton *, 2> optBloqueado {};
    AbaCartoesProvisorios *abaCartoesProvisorios = nullptr;
    AbaExcecoesPerfil *abaExcecoes = nullptr;
    AbaFotosFuncionario *abaFotos = nullptr;
    AbaMensagensFuncionario *abaMensagens = nullptr;
    // The time-clock frame, laid out only when the link to the REP manager
    // is on as the window opens.

    void Read() override;
    void Clear() override;
    void OnAddNewClick() override;
    void Editando() override;
    void BeforeUpdate(bool &cancelar) override;
    void OnUpdateError(const ErroCadastro &erro, bool &tratado) override;
    void Update() override;
    [[nodiscard]] platform::database::ErroBanco GravarAntes(
        ContextoAntesGravacao &contexto) override;
    [[nodiscard]] platform::database::ErroBanco ExcluirDepois(ContextoExclusao &contexto) override;
    void OnCancelEdit(int modoEdicao) override;
    bool CustomSearchProc(const QString &oQue, const QString &texto, bool proximo) override;
    std::function<bool(const QVariantMap &)> CustomFilterProc(
        const QString &oQue, const QString &texto) override;

protected:
    void BloquearCampos(bool bloquear) override;
    void Mostrar() override;
    void FocarDescricao() override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    QWidget *CriarDados();
    QWidget *CriarPermissoes();
    void LigarBloqueio();
    void LigarGerenciador();
    // A box of the frame losing the focus completes the others.
    void SairDoGerenciador(QLineEdit *caixa);
    // The controls into the logic's values.
    void Coletar();
    void PreencherDepartamentos();
    // A refusal's control takes the focus when it can.
    void FocarControle(const QString &nome);

    ContextoCliente &m_contexto;
    // The enrolment window is looked up once: the registry does not change
    // while the program runs.
    bool m_temCadastroBio = false;
    void CadastrarBiometria();
};
