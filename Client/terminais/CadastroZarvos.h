#pragma once

#include "FormularioZarvo.h"
#include "SirenesZarvo.h"
#include "ValidacaoZarvo.h"

#include "CVelBarCadastro.h"
#include "DescricaoCadastro.h"
#include "IJanelaCadastro.h"

#include <functional>
#include <optional>

class IContextoCadastro;

// The terminal register without widgets: the settings model and the siren
// schedules answering the record bar's events. It shows the terminal the
// bar stands on, checks a terminal before it is saved, writes its row, its
// siren schedules, the biometric clean-up and the audit entry inside the
// save, and asks before a terminal is deleted. A window (or a test) gives
// it the boxes, questions and file picker through IJanelaZarvo, and is told
// of a refused save to show its tab and focus.
class CadastroZarvos : public IJanelaCadastro, private IJanelaZarvo
{
public:
    CadastroZarvos(IContextoCadastro &contexto, CVelBarCadastro &bar, IJanelaZarvo &janela);

    // The table, its columns, the read-only level and the audit entries
    // ("INC/ALT ZARVO:" and "DEL ZARVO:" with the number, written with the
    // save or the delete).
    static DescricaoCadastro Descricao(IContextoCadastro &contexto);

    // The window's load: the lists, the bar's table, the read-only level,
    // the bar's title and searches. An error reading the table or the
    // locations is returned (nothing shown).
    [[nodiscard]] platform::database::ErroBanco Abrir();

    FormularioZarvo &Formulario() { return m_formulario; }
    SirenesZarvo &Sirenes() { return m_sirenes; }
    int TipoBiometriaAnterior() const { return m_tipoBiometriaAnterior; }
    // The last refusal of a save, until the next save.
    const std::optional<RecusaZarvo> &UltimaRecusa() const { return m_recusa; }
    // The window shows a refused save's tab and focus.
    std::function<void(const RecusaZarvo &)> aoRecusar;

    // The two steps that keep the biometric tables in line with a
    // terminal. The terminal's users and queued templates of the plain
    // family go when the module's kind changes.
    [[nodiscard]] static platform::database::ErroBanco LimparBiometriaZarvo(
        platform::database::Conexao &conexao, qint32 numero);
    // Queues the removal of the old master card's user from the terminal in
    // the family of the module given, and deletes that card's stored
    // templates of the family; true when some were deleted. A failure ends
    // the step quietly with false: the save goes on.
    static bool RemoverCartaoMaster(
        platform::database::Conexao &conexao, qint32 modulo, qint32 numero, const QString &cartao);

    // IJanelaCadastro.
    void Read() override;
    void Clear() override;
    void OnAddNewClick() override;
    void Editando() override;
    void BeforeUpdate(bool &cancelar) override;
    void Update() override;
    [[nodiscard]] platform::database::ErroBanco GravarDependentes(
        ContextoGravacao &contexto) override;
    void OnUpdateError(const ErroCadastro &erro, bool &tratado) override;
    void BeforeDelete(const QVariantMap &linha, bool &cancelar) override;

private:
    // IJanelaZarvo: the model's boxes go to the window; its siren steps
    // come here.
    void Mostrar(const MensagemZarvo &mensagem) override { m_janela.Mostrar(mensagem); }
    bool Perguntar(const MensagemZarvo &mensagem) override { return m_janela.Perguntar(mensagem); }
    std::optional<QString> EscolherArquivo(const QString &pasta, const QString &nome,
        const QString &titulo, const QString &filtro) override
    {
        return m_janela.EscolherArquivo(pasta, nome, titulo, filtro);
    }
    void CarregarSirenes(qint32 numero) override;
    void LimparSirenes() override;
    void AbrirConfigBio() override { m_janela.AbrirConfigBio(); }

    AmbienteFormularioZarvo ambiente();

    IContextoCadastro &m_contexto;
    CVelBarCadastro &m_bar;
    IJanelaZarvo &m_janela;
    FormularioZarvo m_formulario;
    SirenesZarvo m_sirenes;
    int m_tipoBiometriaAnterior = 1;
    bool m_biometriaAlterada = false;
    std::optional<RecusaZarvo> m_recusa;
    std::optional<QString> m_cartaoMasterAnterior;
};
