#pragma once

#include "CVelBarCadastro.h"
#include "DescricaoCadastro.h"
#include "DireitosCartao.h"
#include "IJanelaCadastro.h"
#include "ResultadoBanco.h"

#include <QDateTime>

#include <functional>
#include <optional>

class IContextoRep;

// The card register without widgets: who holds the card shown (an
// employee, a visitor, or the borrower of a provisional card running now),
// the checks before a save and a delete, the holder rights for every route,
// and the take-back of a card from its holder, with the removal of its user
// from the biometric terminals, in one transaction. Messages go through the
// program's box.
class CadastroCartoes : public IJanelaCadastro
{
public:
    CadastroCartoes(IContextoRep &contexto, CVelBarCadastro &bar);

    static DescricaoCadastro Descricao(IContextoRep &contexto);

    // The window's load: the bar's level, title and searches, then the
    // table.
    [[nodiscard]] platform::database::ErroBanco Abrir();

    // The holder line as the window shows it.
    struct Posse
    {
        QString posse;
        QString pessoa;
        bool pessoaVisivel = false;
        bool darBaixaVisivel = false;
    };
    const Posse &LinhaPosse() const { return m_posse; }
    bool DarBaixaHabilitado() const;
    // The bar-code box is locked while a stored Nitgen-family user carries
    // the code: the terminals know the user by it.
    bool CodigoBloqueado() const { return m_codigoBloqueado; }
    // The bar code's caption: "Código de barras:" where the first terminal
    // reads bar codes, else "Número do cartão:".
    qint32 RotuloCodigo() const { return m_rotuloCodigo; }

    // Where a refused save leaves the focus.
    enum class Foco { Cartao, Codigo, Offline };
    Foco FocoRecusa() const { return m_foco; }

    // The take-back of the card shown: the holder is cleared, the card's
    // user queued for removal at every biometric terminal and the stored
    // templates unbound from it, all in one transaction. True when done.
    bool DarBaixa();

    // The moment a provisional loan is checked against; the system's clock
    // unless a test gives another.
    std::function<QDateTime()> Relogio;

    // IJanelaCadastro.
    void Read() override;
    void Clear() override;
    void OnAddNewClick() override;
    void Editando() override;
    void BeforeUpdate(bool &cancelar) override;
    [[nodiscard]] platform::database::ErroBanco GravarAntes(
        ContextoAntesGravacao &contexto) override;
    void OnUpdateError(const ErroCadastro &erro, bool &tratado) override;
    void BeforeDelete(const QVariantMap &linha, bool &cancelar) override;
    [[nodiscard]] platform::database::ErroBanco ExcluirAntes(ContextoExclusao &contexto) override;
    void OnDeleteError(const ErroCadastro &erro, bool &tratado) override;

private:
    // The employee holding the card with this bar code; none for a free or
    // a visitor's card.
    [[nodiscard]] platform::database::ResultadoBanco<std::optional<DireitosCartao::Portador>>
    PortadorFuncionario(const QString &codigoDeBarras);
    // The rights for the operation, the holder looked up by bar code; a
    // refusal or a failed lookup is shown. True when allowed.
    bool Permitir(DireitosCartao::Operacao operacao, const QString &codigoDeBarras, qint32 recusa);
    [[nodiscard]] platform::database::ResultadoBanco<bool> FuncionarioComCartao(
        const QString &numero);
    [[nodiscard]] platform::database::ResultadoBanco<bool> CodigoPossuiDigital(
        const QString &codigoDeBarras);
    void SemPortador();
    void Recusar(qint32 texto, Foco foco);
    qint32 Nivel() const;

    IContextoRep &m_contexto;
    CVelBarCadastro &m_bar;
    Posse m_posse;
    bool m_editouAtual = false;
    bool m_codigoBloqueado = false;
    qint32 m_rotuloCodigo = 13202;
    Foco m_foco = Foco::Cartao;
};
