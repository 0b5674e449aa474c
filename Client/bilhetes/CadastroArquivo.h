#pragma once

#include "CVelBarCadastro.h"
#include "DescricaoCadastro.h"
#include "FormulaExportacao.h"
#include "IJanelaCadastro.h"
#include "ListaComTodos.h"
#include "ResultadoBanco.h"

#include <QDateTime>
#include <QString>

#include <array>
#include <functional>
#include <optional>

class IContextoCadastro;

// The export layout register without widgets: a row of Arquivos with the
// terminals (ArquivosZarvos) and locations (ArquivosLocais) whose tickets go
// to its file, the persons, markings, ticket types and format it exports,
// its formula area, and the one layout the monitor appends to as it stores
// passages (the automatic one). The filters are written inside the row's
// save and go with it on delete; the window mirrors this class.
class CadastroArquivo : public IJanelaCadastro
{
public:
    enum class Formato { Customizavel = 1, Cronvel = 2, CronvelCripto = 3 };
    // Where the focus goes after a refused save.
    enum class Foco { Nenhum, Descricao, Arquivo, Funcionarios, TiposBilhete };

    // The code of the location list's entry for tickets outside the
    // controlled area.
    static constexpr qint32 kForaDaArea = 9999;

    CadastroArquivo(IContextoCadastro &contexto, CVelBarCadastro &bar);

    static DescricaoCadastro Descricao(IContextoCadastro &contexto);

    // Fills the lists, sets the bar up for the operator and reads the
    // table.
    [[nodiscard]] platform::database::ErroBanco Abrir();

    ListaComTodos &Zarvos() { return m_zarvos; }
    ListaComTodos &Locais() { return m_locais; }
    FormulaExportacao &Formula() { return m_formula; }
    // The clock the samples and the window's checks read.
    std::function<QDateTime()> Agora = [] {
        return QDateTime::currentDateTime();
    };

    // The ticket-type list: 0 entry and exit, 1 to 10 function keys 0 to 9.
    bool TipoMarcado(int k) const { return m_tipos.at(k); }
    void MarcarTipo(int k, bool marcado) { m_tipos.at(k) = marcado; }
    qint32 TipoBilhetes() const;

    // The options as the window shows them.
    bool TodasMarcacoes = true;
    bool Funcionarios = true;
    bool Visitantes = true;
    Formato FormatoArquivo = Formato::Customizavel;
    bool Automatico() const { return m_automatico; }
    // The automatic box may be ticked: on the automatic layout, or when
    // none is automatic.
    bool AutomaticoHabilitado() const { return m_automaticoHabilitado; }
    // Ticking the box forces the automatic layout's settings and locks them
    // (ControlesLivres false); unticking frees them, selections kept.
    void DefinirAutomatico(bool marcado);
    bool ControlesLivres() const { return !m_automatico; }

    // Whether the path names a scrambled file: its extension is exactly
    // "crv" (a path without "." is compared whole).
    bool CaminhoCriptografado() const;

    // The save-file dialog's settings for the file button, and its answer
    // (nullopt: cancelled): an empty path cancelled takes the program
    // folder's saida.txt.
    struct PedidoArquivo
    {
        QString titulo;
        QString pasta;
        QString filtro;
        QString extensaoPadrao;
    };
    PedidoArquivo PedirArquivo() const;
    void ArquivoEscolhido(const std::optional<QString> &caminho);

    Foco FocoRecusa() const { return m_foco; }

    // IJanelaCadastro.
    void Read() override;
    void Clear() override;
    void OnAddNewClick() override;
    void BeforeUpdate(bool &cancelar) override;
    // The window's values into the row, after the save was confirmed.
    void Update() override;
    [[nodiscard]] platform::database::ErroBanco GravarAntes(
        ContextoAntesGravacao &contexto) override;
    [[nodiscard]] platform::database::ErroBanco GravarDependentes(
        ContextoGravacao &contexto) override;
    void OnUpdateError(const ErroCadastro &erro, bool &tratado) override;
    [[nodiscard]] platform::database::ErroBanco ExcluirAntes(ContextoExclusao &contexto) override;

private:
    [[nodiscard]] platform::database::ErroBanco preencherListas();
    [[nodiscard]] platform::database::ErroBanco carregarFiltros(qint32 codArquivo);
    // Whether another layout than codArquivo (none: any) is automatic.
    [[nodiscard]] platform::database::ResultadoBanco<bool> outroAutomatico(
        platform::database::Conexao &conexao, std::optional<qint32> codArquivo) const;
    void aplicarAutomatico();
    void mensagem(qint32 texto) const;

    IContextoCadastro &m_contexto;
    CVelBarCadastro &m_bar;
    ListaComTodos m_zarvos;
    ListaComTodos m_locais { false };
    std::array<bool, FormulaExportacao::kQuantidadeTipos> m_tipos {};
    FormulaExportacao m_formula;
    bool m_automatico = false;
    bool m_automaticoHabilitado = true;
    bool m_recusadoPorOutroAutomatico = false;
    Foco m_foco = Foco::Nenhum;
};
