#pragma once

#include <QString>
#include <QVariant>

class QComboBox;
class QWidget;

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

// Window helpers (in the window library portaris_shared_janelas).
// Selects the first entry whose item data equals valor; none: no selection.
void SelecionarItemCombo(QComboBox &combo, qint32 valor);
// Selects the whole text of a text control; other controls are left alone.
void SelecionarTexto(QWidget *controle);

} // namespace modPortarisClientGlobal
