#pragma once

#include "CVelBarCadastro.h"
#include "CamposFuncionario.h"
#include "DadosComplementares.h"
#include "DescricaoCadastro.h"
#include "IJanelaCadastro.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QVariant>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class CCadastroGerenciadorRep;
class CCifrel;
class DadosGerenciadorRep;
class GravacaoFuncionario;
class IContextoRep;

// The employee register without widgets: an employee is a Pessoas row (Tipo
// 0) and a Funcionarios row of the same COD_PESSOA. It shows the row in plain
// values the window mirrors (Campos), writes them back with the encodings
// the monitor and the login rely on, decides what the operator's level lets
// him do, and searches the card numbers in memory.
//
// The operator password never reaches a control: the box stays empty for a
// stored operator, and Senha is written only from what the operator types.
class CadastroFuncionarios : public IJanelaCadastro
{
public:
    CadastroFuncionarios(IContextoRep &contexto, CVelBarCadastro &bar);
    ~CadastroFuncionarios() override;

    static DescricaoCadastro Descricao(IContextoRep &contexto);

    // The tab pages, in the strip's order (CamposFuncionario.h).
    using Aba = AbasFuncionario::Aba;
    using enum AbasFuncionario::Aba;
    static constexpr int NumeroAbas = AbasFuncionario::Numero;
    using EstadoAbas = AbasFuncionario::Estado;

    // Which tab frames are enabled for a row shown, from the operator's level
    // and the employee's (Null: none); levels that change nothing keep the
    // frames as they were.
    static EstadoAbas AbasPorNivel(
        qint32 nivelOperador, const QVariant &nivelFuncionario, const EstadoAbas &anteriores);
    // The bar is read-only at these operator levels from the start.
    static bool SomenteConsultaPorNivel(qint32 nivelOperador);
    // The levels in the order the level list shows them, with their texts.
    static QList<qint32> NiveisNaLista();
    static qint32 TextoNivel(qint32 nivel);

    // The card lookups the visitor register shares: the first card of a
    // person (its number, or its bar code); empty when he holds none.
    [[nodiscard]] static platform::database::ErroBanco GetCartao(
        platform::database::Conexao &conexao, qint32 codPessoa, QString &cartao);
    [[nodiscard]] static platform::database::ErroBanco GetCodigoDeBarras(
        platform::database::Conexao &conexao, qint32 codPessoa, QString &codigo);

    // What the data and permission controls hold.
    using Controles = CamposFuncionario;
    Controles Campos;

    // The window's load: the bar's level, title and search fields, then the
    // table.
    [[nodiscard]] platform::database::ErroBanco Abrir();

    // Control rules the window passes on.
    // The route box: ticked forces anti-passback ticked and locked.
    void DefinirRota(bool ticada);
    bool AntipassbackHabilitado() const { return !Campos.rota && !CamposBloqueados; }
    // The password box's text as the operator changes it.
    void DigitarSenha(const QString &texto);
    // The operator's password the checks compare: what he typed, or his
    // stored one (deciphered) while the box is untouched.
    QString SenhaEfetiva() const;
    // The tab chosen (0 to 5): level 7 edits only on the provisional-card
    // tab, and leaving it abandons that edit.
    void SelecionarAba(int aba);
    int AbaAtual = -1;

    // The enrolment button: only for an employee shown (not edited) who
    // has a card, and only when the program has the enrolment window.
    bool CadastroBiometriaHabilitado(bool temJanelaCadastro) const
    {
        return temJanelaCadastro && CamposBloqueados && !Campos.cartao.isEmpty();
    }

    // Window values.
    bool CamposBloqueados = true;
    EstadoAbas Abas {};
    bool EditandoProvisorios = false;
    bool SenhaAcessoLida = false;
    QString CartaoLido;
    QString CartaoAnterior;
    // The password-change box is shown only to the administrator.
    bool TrocaSenhaVisivel = true;
    bool BiometriaHabilitada = false;
    QString Titulo;

    // The change markers of the last save, in the audit's order: "Login",
    // "Nivel de Acesso", "Nome", "Perfil de Acesso", "Senha", each empty when
    // that value did not change.
    struct Alteracoes
    {
        QString login;
        QString nivel;
        QString nome;
        QString perfil;
        QString senha;
        QStringList marcas() const;
    };
    // The markers between the row as stored and as it will be: a value
    // empty before (a new employee, a first login) never counts as changed.
    static Alteracoes RegistrarAlteracoes(const QVariantMap &antes, const QVariantMap &depois,
        const std::function<QString(const QVariantMap &, const QString &)> &textoClaro);
    Alteracoes UltimasAlteracoes;

    // The steps of a save after the two rows, inside its transaction and in
    // this order: the card, the photos, the child rows, the queues; the
    // audit entries follow. A step not given does nothing; an error rolls
    // the whole save back.
    struct EtapasGravacao
    {
        std::function<platform::database::ErroBanco(ContextoGravacao &)> cartao;
        std::function<platform::database::ErroBanco(ContextoGravacao &)> fotos;
        std::function<platform::database::ErroBanco(ContextoGravacao &)> filhos;
        std::function<platform::database::ErroBanco(ContextoGravacao &)> filas;
    };
    EtapasGravacao Etapas;
    // The employee's child rows on their tabs: loaded with the row, emptied
    // with the window, written at the child-row step of the save.
    DadosComplementares Filhos;
    // The employee's time-clock data, shown only when the link to the REP
    // manager was on as the register opened (ComGerenciador); while it
    // stays on, they are loaded, checked and saved with him.
    DadosGerenciadorRep &Gerenciador() { return *m_dadosRep; }
    bool ComGerenciador() const { return m_comGerenciador; }
    bool GerenciadorAtivo() const;
    // The REP manager's side of the employee shown, made anew for each
    // employee read or begun: the company and PIS he had before the edit.
    CCadastroGerenciadorRep &Rep() { return *m_rep; }
    // The checks before a save: set cancelar to refuse it (first failure
    // only, with its message).
    std::function<void(bool &cancelar)> Verificacoes;
    // The checks, the card and the queues of a save, and the delete's rights
    // and clean-up.
    GravacaoFuncionario &Gravacao() { return *m_gravacao; }

    // The clock the saves and the emptied pickers read.
    std::function<QDateTime()> Agora = [] {
        return QDateTime::currentDateTime();
    };

    // IJanelaCadastro.
    void Read() override;
    void Clear() override;
    void OnAddNewClick() override;
    void Editando() override;
    void OnCancelEdit(int modoEdicao) override;
    void BeforeUpdate(bool &cancelar) override;
    void Update() override;
    [[nodiscard]] platform::database::ErroBanco GravarAntes(
        ContextoAntesGravacao &contexto) override;
    [[nodiscard]] platform::database::ErroBanco GravarDependentes(
        ContextoGravacao &contexto) override;
    void AfterUpdate() override;
    void OnUpdateError(const ErroCadastro &erro, bool &tratado) override;
    void BeforeDelete(const QVariantMap &linha, bool &cancelar) override;
    [[nodiscard]] platform::database::ErroBanco ExcluirAntes(ContextoExclusao &contexto) override;
    void AfterDelete() override;
    [[nodiscard]] platform::database::ErroBanco ExcluirDepois(ContextoExclusao &contexto) override;
    bool CustomSearchProc(const QString &oQue, const QString &texto, bool proximo) override;
    std::function<bool(const QVariantMap &)> CustomFilterProc(
        const QString &oQue, const QString &texto) override;

    // The card search's counter: which match of the last text is shown.
    int OcorrenciaProcuraCartao() const { return m_bar.nOcorrenciaProcura; }
    QString TextoProcuraCartao;

private:
    QDateTime AgoraAoMinuto() const;
    QVariant Cifrado(const QString &texto) const;
    bool Cifrando() const;
    QString SenhaGuardada() const;

    IContextoRep &m_contexto;
    CVelBarCadastro &m_bar;
    // The card numbers of the last card search, by holder.
    struct CartaoDono
    {
        qint32 codPessoa;
        QString nome;
    };
    QList<CartaoDono> m_achados;
    // The cipher failed on the login or the password being written: the
    // save is refused rather than storing them empty.
    bool m_erroCifra = false;
    std::unique_ptr<GravacaoFuncionario> m_gravacao;
    bool m_comGerenciador = false;
    std::unique_ptr<DadosGerenciadorRep> m_dadosRep;
    std::unique_ptr<CCadastroGerenciadorRep> m_rep;
};
