#pragma once

#include <QtGlobal>

class QObject;
class QWidget;

// Translation of whole windows from the text numbers their controls carry.
namespace modInternacional {

// The dynamic property that carries a control's text number, as text or
// number ("11802" or 11802). Header items of tables and trees carry it as
// their Qt::UserRole data, tabs as their tab data.
inline constexpr auto kPropriedadeTag = "tag";

void DefinirTag(QObject &objeto, qint32 id);

// Translates the window in place: its title from its own tag, then every
// control inside it:
// - menus and menu entries whose text is a number, toolbar actions from their
//   tag, and any action or control whose tooltip is a number;
// - text boxes: their text; labels, buttons, check and option boxes: their
//   caption; group boxes: their title;
// - tabs: caption from the tab's data, tooltip when it is a number;
// - table and tree headers: each header item from its UserRole data;
// - a table with a tag: the cell of row 0, column 1, which becomes current.
// A control whose number has no text keeps the text it was designed with;
// the others are still translated. Texts pass through word renaming.
void TraduzirFormulario(QWidget &janela);

} // namespace modInternacional
