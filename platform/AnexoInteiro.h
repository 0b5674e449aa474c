#pragma once

#include <QFile>
#include <QString>

namespace platform {

// An append to a file that is whole or not there at all across a kill and
// a power cut. Before the first byte goes, the file's size is noted in a
// small file beside it (".name.tamanho"), synced with its folder; the note
// goes only once the appended bytes are synced. A note found before the
// next append is an append that did not end: the file is cut back to the
// size noted (removed when the append made it) before anything else.
namespace AnexoInteiro {

// The note beside caminho.
QString Nota(const QString &caminho);

// Cuts back the append a kill or a power cut left unfinished at caminho, and
// removes its note. Empty when there was none or it was undone; else the
// system's reason, with the file.
[[nodiscard]] QString Desfazer(const QString &caminho);

// Notes the size of the file at caminho before an append, before the file
// is opened; novo: the append is to make the file, which goes with it when
// the append is undone. Empty, or why the note could not be made (nothing
// is to be appended then).
[[nodiscard]] QString Anotar(const QString &caminho, qint64 tamanho, bool novo);

// Syncs what was appended to alvo, then removes the note and syncs the
// folder: only then is the append done. Empty, or why not; the note stays
// for Desfazer then.
[[nodiscard]] QString Concluir(QFile &alvo);

} // namespace AnexoInteiro

} // namespace platform
