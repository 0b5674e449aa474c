#pragma once

#include "CadastroZarvos.h"
#include "PaginaLinhas.h"
#include "frmCadastro.h"
#include "ui_PaginaSireneZarvo.h"

#include <QHash>

#include <array>
#include <memory>

class IContextoCadastro;
class QGridLayout;
class QTabWidget;

// The terminal register: 13 tabs of settings over the register's logic
// (CadastroZarvos). The widgets only mirror the settings model; what the
// operator changes goes to the model, whose rules run there, and the
// widgets are refreshed from it. The siren page is drawn in
// PaginaSireneZarvo.ui.
class frmCadZarvos : public frmCadastro, public Ui::PaginaSireneZarvo, private IJanelaZarvo
{
    Q_OBJECT

public:
    frmCadZarvos(IContextoCadastro &contexto, QWidget *parent = nullptr);
    ~frmCadZarvos() override;

    CadastroZarvos &Cadastro() { return *m_cadastro; }
    QTabWidget *Abas() const { return m_abas; }
    // The widget of a setting; null for a setting without one.
    QWidget *Controle(FormularioZarvo::Controle c) const { return m_widgets.value(c); }
    // chkSireneDia0 to chkSireneDia6, Monday first.
    std::array<QCheckBox *, 7> chkSireneDia {};

    // IJanelaCadastro, answered by the register's logic.
    void Read() override;
    void Clear() override;
    void Editando() override;
    void OnAddNewClick() override;
    void BeforeUpdate(bool &cancelar) override;
    void Update() override;
    [[nodiscard]] platform::database::ErroBanco GravarDependentes(
        ContextoGravacao &contexto) override;
    void OnUpdateError(const ErroCadastro &erro, bool &tratado) override;
    void AfterUpdate() override;
    void OnCancelEdit(int modoEdicao) override;
    void BeforeDelete(const QVariantMap &linha, bool &cancelar) override;
    void AfterDelete() override;

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    using Tipo = PaginaLinhas::Tipo;

    // IJanelaZarvo.
    void Mostrar(const MensagemZarvo &mensagem) override;
    bool Perguntar(const MensagemZarvo &mensagem) override;
    std::optional<QString> EscolherArquivo(const QString &pasta, const QString &nome,
        const QString &titulo, const QString &filtro) override;
    void CarregarSirenes(qint32) override { }
    void LimparSirenes() override { }
    void AbrirConfigBio() override;

    using Linha = PaginaLinhas::Linha;
    void montarAbas();
    QGridLayout *montar(QWidget *pagina, std::initializer_list<Linha> linhas);
    void montarGeral(QWidget *geral, QWidget *seguranca);
    void montarTipoLeitor(QWidget *pagina);
    void montarLeitorPorta(int i, QWidget *leitor, QWidget *porta);
    void montarBiometria(QWidget *pagina);
    void montarCatracas(QWidget *catraca, QWidget *torniquete);
    void montarMensagens(QWidget *mensagens, QWidget *funcoes);
    void montarSirene(QWidget *pagina);
    void ligarSirenes();
    QWidget *criar(FormularioZarvo::Controle c, Tipo tipo, const char *nome, qint32 id,
        const QString &texto, QWidget *pai);
    void prepararControle(FormularioZarvo::Controle c, Tipo tipo, QWidget *w);
    void ligar(FormularioZarvo::Controle c, Tipo tipo, QWidget *w);
    std::function<void()> acaoDoBotao(FormularioZarvo::Controle c);
    void mudou();
    // The model into the widgets, their signals held back.
    void Espelhar();
    void espelharControle(FormularioZarvo::Controle c, QWidget *w);
    void espelharRotulos();
    void espelharSirenes();
    int sireneSelecionada() const;
    void mostrarRecusa(const RecusaZarvo &recusa);

    IContextoCadastro &m_contexto;
    std::unique_ptr<CadastroZarvos> m_cadastro;
    QTabWidget *m_abas = nullptr;
    QHash<int, QWidget *> m_widgets;
    QHash<int, Tipo> m_tipos;
    bool m_espelhando = false;
};
