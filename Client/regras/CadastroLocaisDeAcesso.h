#pragma once

#include "COLEmails.h"
#include "CadastroPorDescricao.h"
#include "DescricaoCadastro.h"
#include "ModeloGradeFilhos.h"

#include <optional>

class IContextoCadastro;

// The access-location register without widgets: the location's row, the
// operators allowed to release it (a grid with an insertion row) and the
// addresses notified of every access released there. The operators and the
// addresses are written inside the location's save, so that a failure leaves
// the stored location as it was. Messages go through the program's box.
class CadastroLocaisDeAcesso : public CadastroPorDescricao
{
public:
    CadastroLocaisDeAcesso(IContextoCadastro &contexto, CVelBarCadastro &bar);

    static DescricaoCadastro Descricao(IContextoCadastro &contexto);

    // The address check: letters a to z in either case, digits, "@", ".",
    // "-" and "_", one "@" inside, a "." after it, no ".." after it.
    static bool isEmail(const QString &email);

    // Nome, and COD_PESSOA (hidden); one trailing insertion row.
    ModeloGradeFilhos &Operadores() { return m_operadores; }
    COLEmails &Emails() { return m_emails; }
    // The notification box: on, the listed addresses are kept at the save;
    // off, every address of the location goes.
    bool EnviarEmail = false;

    // The operator editor's OK on a grid row (the insertion row adds one):
    // 0, or the text refusing it (1605, no operator chosen).
    qint32 ConfirmarOperador(int linha, std::optional<qint32> codPessoa, const QString &nome);
    void ExcluirOperador(int linha);
    // An address as typed, blanks around it dropped: the text of the refusal
    // shown (1619, 13749, 1618), or 0 when it was added or nothing was typed.
    qint32 IncluirEmail(const QString &digitado);
    bool ExcluirEmail(qint32 posicao) { return m_emails.ExcluirEmail(posicao); }

    // IJanelaCadastro.
    void Read() override;
    void Clear() override;
    void OnAddNewClick() override;
    [[nodiscard]] platform::database::ErroBanco GravarDependentes(
        ContextoGravacao &contexto) override;
    void AfterUpdate() override;
    void OnDeleteError(const ErroCadastro &erro, bool &tratado) override;

private:
    [[nodiscard]] platform::database::ErroBanco carregar(qint32 codLocal);

    ModeloGradeFilhos m_operadores;
    COLEmails m_emails;
};
