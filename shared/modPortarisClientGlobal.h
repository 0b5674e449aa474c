#pragma once

#include "ErroBanco.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

class QComboBox;
class QWidget;

namespace platform::database {
class Conexao;
}

// Small text helpers of the register windows. A Null value is an invalid or
// null QVariant.
namespace modPortarisClientGlobal {

// The folder of the system's own libraries, with a final "/"; "/" when it
// cannot be found.
QString DiretorioSistema();
// Blanks trimmed, then the leading "0"s removed; zeros only give "".
QString RemoverZerosEsquerda(const QString &texto);
// Every "'" written twice, for a quoted SQL text.
QString DuplicarAspas(const QString &texto);
// The characters "0" to "9" of the value's text, in order; Null gives "".
QString SomenteDigitos(const QVariant &valor);
// With a Null substitute: whether the value is Null. Otherwise the value, or
// the substitute when the value is Null.
QVariant SeNulo(const QVariant &valor, const QVariant &substituto);
// "" when the value is not a number; without its first character when that
// is "0" (one zero only); else the value as text.
QString RemoverZeroInicial(const QVariant &valor);
// RemoverZeroInicial until nothing changes, as a card-number box applies it
// after each of its own changes: every leading zero goes.
QString RemoverZerosIniciais(const QString &texto);

// An employee's remarks (Funcionarios.Observacao): empty for no row or a
// Null value. A database failure is returned and leaves observacao empty.
[[nodiscard]] platform::database::ErroBanco ObterObservacao(
    platform::database::Conexao &conexao, qint32 codPessoa, QString &observacao);

// What a list is filled from: a table, its shown column and, optionally, its
// key column, all program constants, never typed text; and an optional
// condition with "?" markers for its values ("Bloqueado = ?").
struct FonteCombo
{
    const char *tabela;
    const char *exibicao;
    const char *chave = nullptr;
    const char *condicao = nullptr;
    QVariantList valores;
};

// Window helpers (in the window library portaris_shared_janelas).
// Appends one entry per row of the source, ordered by the shown column,
// with the key as the entry's data (removing the entries first when limpar).
// A database failure, or a Null shown value or key, stops the filling and is
// returned; the entries added before stay.
[[nodiscard]] platform::database::ErroBanco PreencherCombo(
    QComboBox &combo, platform::database::Conexao &conexao, const FonteCombo &fonte, bool limpar);
// Selects the first entry whose item data equals valor; none: no selection.
void SelecionarItemCombo(QComboBox &combo, qint32 valor);
// Selects the whole text of a text control; other controls are left alone.
void SelecionarTexto(QWidget *controle);

} // namespace modPortarisClientGlobal

namespace modPortarisClientGlobal {

// The fingerprints of a person leave the system (FilaTemplates::
// ExcluirDigitaisPessoa): the card's user queued for removal from every
// biometric terminal, then the person's stored templates and their
// per-terminal rows deleted. The first failing statement stops it and is
// returned; the caller holds the transaction.
[[nodiscard]] platform::database::ErroBanco ExcluirDigitaisPessoa(
    platform::database::Conexao &conexao, qint64 codPessoa, const QString &cartao);

} // namespace modPortarisClientGlobal
