#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

// Small conversions of the maintenance side: placeholder filling of
// configuration texts, the counters' packed decimal (lowest pair first), and
// the window-redraw lock the maintenance window takes while it fills its lists.
namespace modZarvoGerenciador {

// Stops a window (any QWidget, reached through its setUpdatesEnabled slot)
// from redrawing until DestravarAtualizacaoJanela. One window at a time:
// locking another first releases the one held.
void TravarAtualizacaoJanela(QObject *janela);
// Lets the locked window redraw again; nothing when none is locked.
void DestravarAtualizacaoJanela();

// Fills "|1", "|2", ... with the values in order (value i fills "|i+1").
// Placeholders match as plain text, so "|1" also matches the start of "|10".
QString SubstituirParametros(QString texto, const QStringList &valores);

// Packed decimal bytes, least significant pair first, to their number:
// 34h 12h gives 1234; an empty text gives 0. Bytes that are no packed decimal
// (a nibble above 9) or a number beyond 32 bits give nothing.
std::optional<qint32> BCDInvertidoParaNumero(const QByteArray &bytes);
// The number in 2n decimal digits, packed two a byte, lowest pair first:
// (1234, 2) gives 34h 12h. Empty when it does not fit or is negative.
QByteArray NumeroParaBCDInvertido(qint32 numero, int n);

} // namespace modZarvoGerenciador
