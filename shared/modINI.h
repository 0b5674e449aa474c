#pragma once

#include <QString>

// The per-terminal switches of PORTARIS.INI in the program folder: one section
// per switch, one key per terminal ("ZARVO" and the terminal number, ZARVO7
// for terminal 7), the value a number. A missing file, section or key is "0".
namespace modINI {

inline constexpr auto kArquivo = "PORTARIS.INI";

// "1": reader 1 of the terminal works in both directions.
QString LerDuploSentido(qint16 numeroZarvo);
// The number put in front of the card numbers read at the terminal.
QString LerConcatenar(qint16 numeroZarvo);
// "1": the terminal is not loaded for polling.
QString LerNaoCarregar(qint16 numeroZarvo);

// The file the switches are read from: PORTARIS.INI in the program folder,
// found whatever the case of its name (files come from Windows sites).
QString CaminhoArquivo();

// The leading number of a text written back as decimal text: blanks before
// it are skipped, it ends at the first character that cannot belong to it,
// and a text without one gives "0". " 1 " and "1x" give "1", "1.0" and "01"
// give "1", "12abc" gives "12", "abc" gives "0".
QString ValorNumerico(const QString &texto);

} // namespace modINI
