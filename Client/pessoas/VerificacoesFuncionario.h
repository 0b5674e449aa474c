#pragma once

#include "CamposFuncionario.h"

#include <ResultadoBanco.h>

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>

class COLCartaoProvisorio;
class IContextoCadastro;

// The checks an employee passes before it is stored, in their fixed order:
// the first that fails is the only one the operator hears of. Each refusal
// says its message, the tab that comes to the front and the control that
// takes the focus; the caller shows them. A lookup that fails ends the
// attempt with its error: nothing is stored on a guess.
//
// Two checks write into the controls, and what they write stays whatever
// the outcome: the card number keeps only its digits, and an empty export
// identification takes the card number unless the site keeps it empty.
class VerificacoesFuncionario
{
public:
    // Which frames the focus needs: the data frame and its tab, the
    // permissions tab, none, or only the control's own visibility.
    enum class Foco { Nenhum, Dados, Permissoes, Visivel };

    struct Recusa
    {
        qint32 passo = 0;
        qint32 texto = 0;
        // modGlobal's icon flags: vbCritical or vbExclamation.
        qint32 icone = 0;
        // "|1" and what replaces it, when the text takes a value.
        QStringList pares;
        // A plain box titled with the text of this number alone; 0: the
        // register's box with its caption.
        qint32 tituloSimples = 0;
        // The tab brought to the front; -1 leaves the tab alone.
        int aba = -1;
        // The control's object name; empty leaves the focus alone.
        QString controle;
        Foco foco = Foco::Nenhum;
        // The extra title of the register's box: the register's name, the
        // window's caption, or none. No text (0) shows no box: the operator
        // has already answered a question.
        enum class Titulo { Cadastro, Janela, Nenhum };
        Titulo titulo = Titulo::Cadastro;
        // Shown after the text, on a line of its own: the value refused.
        QString detalhe {};
    };

    // The row as stored (empty for an employee never saved) and what the
    // operator typed.
    struct Entrada
    {
        CamposFuncionario &campos;
        QVariantMap armazenada;
        // The password the checks see: typed, or the stored one while the
        // box is untouched.
        QString senha;
        // The employee's provisional cards being edited; none checks none.
        COLCartaoProvisorio *provisorios = nullptr;
    };

    using Verificacao = platform::database::ResultadoBanco<std::optional<Recusa>>;

    VerificacoesFuncionario(IContextoCadastro &contexto, std::function<QDateTime()> relogio);

    [[nodiscard]] Verificacao Verificar(Entrada &entrada);

    // Operators of level 0, and of any other level (a Null level counts in
    // neither); the employee being edited counts as stored.
    [[nodiscard]] static platform::database::ResultadoBanco<qint64> TotalAdm(
        platform::database::Conexao &conexao);
    [[nodiscard]] static platform::database::ResultadoBanco<qint64> TotalOutros(
        platform::database::Conexao &conexao);

    // Leading zeros off a number; a text of zeros, or one that starts with a
    // zero and is no number, becomes empty.
    static QString RemoveZerosEsquerda(const QString &texto);

private:
    [[nodiscard]] Verificacao dados(Entrada &e);
    [[nodiscard]] Verificacao permissoes(Entrada &e);
    [[nodiscard]] Verificacao cartao(Entrada &e);
    [[nodiscard]] Verificacao niveis(Entrada &e);
    [[nodiscard]] Verificacao liberacoes(Entrada &e);
    [[nodiscard]] Verificacao mestres(Entrada &e);
    [[nodiscard]] platform::database::ResultadoBanco<bool> loginEmUso(
        const QString &login, qint32 codPessoa);
    [[nodiscard]] platform::database::ResultadoBanco<bool> operadorTem(
        const char *tabela, const char *coluna, const QVariant &codigo);

    IContextoCadastro &m_contexto;
    std::function<QDateTime()> m_relogio;
};
