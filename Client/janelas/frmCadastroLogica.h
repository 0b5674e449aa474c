#pragma once

#include "CriarControle.h"
#include "GradeFilhos.h"
#include "IContextoCadastro.h"
#include "TextosBotoes.h"
#include "frmCadastro.h"

#include <shared/modInternacional.h>
#include <shared/modInternacionalJanelas.h>
#include <shared/modPortarisClientGlobal.h>

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTimer>

#include <memory>

// A register window whose rules live in a logic class without widgets (an
// IJanelaCadastro of its own, made from the context and the bar): each of the
// bar's events goes to the logic, then the window mirrors it. A window adds
// its controls, locks and unlocks them and refreshes what the bindings do not
// show; its child grid, edited through a frame, is handed over once (the
// frame is closed and the first row made current whenever a row is shown).
template<typename Logica> class frmCadastroLogica : public frmCadastro
{
public:
    Logica &Cadastro() { return m_cadastro; }

    void Read() override
    {
        frmCadastro::Read();
        m_cadastro.Read();
        FecharEditor();
        Mostrar();
        BloquearCampos(true);
    }
    void Clear() override
    {
        frmCadastro::Clear();
        m_cadastro.Clear();
        FecharEditor();
        Mostrar();
        BloquearCampos(true);
    }
    void Editando() override
    {
        frmCadastro::Editando();
        m_cadastro.Editando();
        BloquearCampos(false);
    }
    void OnAddNewClick() override
    {
        m_cadastro.OnAddNewClick();
        BloquearCampos(false);
        FocarDescricao();
    }
    void BeforeUpdate(bool &cancelar) override
    {
        Vinculos.Gravar(lBar());
        m_cadastro.BeforeUpdate(cancelar);
        if (cancelar)
            FocarDescricao();
    }
    void Update() override
    {
        // What an open editor holds is dropped.
        FecharEditor();
        frmCadastro::Update();
        BloquearCampos(true);
    }
    [[nodiscard]] platform::database::ErroBanco GravarAntes(
        ContextoAntesGravacao &contexto) override
    {
        return m_cadastro.GravarAntes(contexto);
    }
    [[nodiscard]] platform::database::ErroBanco GravarDependentes(
        ContextoGravacao &contexto) override
    {
        return m_cadastro.GravarDependentes(contexto);
    }
    void AfterUpdate() override
    {
        m_cadastro.AfterUpdate();
        Mostrar();
    }
    void OnUpdateError(const ErroCadastro &erro, bool &tratado) override
    {
        BloquearCampos(false);
        m_cadastro.OnUpdateError(erro, tratado);
    }
    void BeforeDelete(const QVariantMap &linha, bool &cancelar) override
    {
        m_cadastro.BeforeDelete(linha, cancelar);
    }
    [[nodiscard]] platform::database::ErroBanco ExcluirAntes(ContextoExclusao &contexto) override
    {
        return m_cadastro.ExcluirAntes(contexto);
    }
    [[nodiscard]] platform::database::ErroBanco ExcluirDepois(ContextoExclusao &contexto) override
    {
        return m_cadastro.ExcluirDepois(contexto);
    }
    void OnDeleteError(const ErroCadastro &erro, bool &tratado) override
    {
        m_cadastro.OnDeleteError(erro, tratado);
    }

protected:
    // The register's logic takes the role of the run's context it needs.
    template<typename Contexto>
    frmCadastroLogica(Contexto &contexto, QWidget *parent)
        : frmCadastro(contexto.Conexao(), Logica::Descricao(contexto), parent)
        , m_cadastro(contexto, lBar())
    { }

    // The row's description: its label (the text given) and its box on a
    // page, bound to Descricao and selected whole when it gets the focus.
    void CriarDescricao(QWidget *pagina, qint32 rotulo, QLabel *&lbl, QLineEdit *&txt)
    {
        lbl = CriarControle<QLabel>(pagina, QStringLiteral("lblDescricao"), rotulo);
        txt = CriarControle<QLineEdit>(pagina, QStringLiteral("txtDescricao"));
        constexpr int kTamanho = 50;
        txt->setMaxLength(kTamanho);
        VincularDescricao(txt);
    }
    // The description drawn in a form (a box of 50 characters): bound to
    // Descricao and selected whole when it gets the focus.
    void VincularDescricao(QLineEdit *txt)
    {
        Vinculos.Adicionar(QStringLiteral("Descricao"), txt);
        SelecionarAoFocar(txt);
    }
    // The Incluir, Editar and Excluir buttons beside the child grid.
    static void CriarBotoesGrade(
        QWidget *pai, QPushButton *&incluir, QPushButton *&editar, QPushButton *&excluir)
    {
        constexpr qint32 kEditar = 5;
        incluir = CriarControle<QPushButton>(pai, QStringLiteral("cmdIncluir"), kIncluir);
        editar = CriarControle<QPushButton>(pai, QStringLiteral("cmdEditar"), kEditar);
        excluir = CriarControle<QPushButton>(pai, QStringLiteral("cmdExcluir"), kExcluir);
    }
    // The end of the window's making, once the controls and bindings exist:
    // the register opened on its first row, the window translated, titled
    // with the register's caption and given at least this size.
    void Abrir(qint32 titulo, QSize minimo)
    {
        if (const auto erro = m_cadastro.Abrir(); !erro.ok())
            MostrarErroBanco(erro);
        modInternacional::TraduzirFormulario(*this);
        setWindowTitle(modInternacional::CarregarTexto(titulo));
        resize(sizeHint().expandedTo(minimo));
    }

    // The box's whole text is selected whenever it gets the focus.
    void SelecionarAoFocar(QLineEdit *campo)
    {
        m_selecionaAoFocar.insert(campo);
        campo->installEventFilter(this);
    }
    bool eventFilter(QObject *objeto, QEvent *evento) override
    {
        if (evento->type() == QEvent::FocusIn && m_selecionaAoFocar.contains(objeto)) {
            // After the click that gave the focus has placed the cursor.
            auto *campo = static_cast<QLineEdit *>(objeto);
            QTimer::singleShot(
                0, campo, [campo] { modPortarisClientGlobal::SelecionarTexto(campo); });
        }
        return frmCadastro::eventFilter(objeto, evento);
    }

    // The child grid and its editor frame, once the controls exist: the
    // Incluir, Editar and Excluir buttons beside the grid, the frame's OK and
    // Cancel.
    void EditarNaGrade(QTableView &grade, ModeloGradeFilhos &modelo, QPushButton &incluir,
        QPushButton &editar, QPushButton &excluir, QWidget &editor, QPushButton &ok,
        QPushButton &cancelar)
    {
        m_edicao = std::make_unique<EdicaoGrade>(grade, modelo,
            QList<QPushButton *> { &incluir, &editar, &excluir }, editor, ok, cancelar);
    }
    EdicaoGrade &Edicao() { return *m_edicao; }

    virtual void BloquearCampos(bool bloquear) = 0;
    void FecharEditor()
    {
        if (m_edicao)
            m_edicao->Exibir(false);
    }
    // Refreshes the controls that mirror the logic.
    virtual void Mostrar()
    {
        if (m_edicao)
            m_edicao->Selecionar(0);
    }
    virtual void FocarDescricao()
    {
        if (auto *w = Vinculos.Primeiro())
            w->setFocus();
    }

    Logica m_cadastro;

private:
    QSet<QObject *> m_selecionaAoFocar;
    std::unique_ptr<EdicaoGrade> m_edicao;
};
