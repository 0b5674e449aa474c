#pragma once

#include <QString>
#include <QStringList>

// The platform layer's own words that reach an operator inside a program's
// message (a report whose pages found no room, a temporary folder that
// cannot be used): English until the program gives its language's words,
// so that a box in Portuguese does not go on in English. Each text has |1,
// |2 where the names go. Any thread may ask.
namespace platform::database::TextosOperador {

enum class Texto {
    PaginasSemPasta, // the report's pages could not be kept in the temporary folder: |1
    PastaInexistente, // the temporary folder |1 (TMPDIR) does not exist
    NaoEPasta, // the temporary folder |1 (TMPDIR) is not a folder
    ArquivoDePaginas, // the page file in the temporary folder |1: |2
    PaginaNaoGravada, // a page could not be written out
    PaginaNaoLida, // the page could not be read back
    EspacoLivre, // |1 (|2 free)
    PastaSemEscrita, // the temporary folder |1 (TMPDIR) may not be written by this user
    PastaTemporariaSQLite, // SQLite's temporary folder, where a large query sorts its rows: |1
    PastaDoBanco, // the database's folder: |1
    LimiteEm, // |1, in |2
    LimiteTamanho, // the file-size limit (ulimit -f) of |1
};
constexpr int Quantidade = int(Texto::LimiteTamanho) + 1;

// The English words.
QString Ingles(Texto texto);
// The text in English whatever the program's words, for a message that is
// English as a whole.
QString DizerEmIngles(Texto texto, const QStringList &partes = {});
// The program's words for the text; empty: the English ones again.
void Definir(Texto texto, const QString &modelo);
// The text in the program's words, |1, |2… replaced by the parts in one
// pass (a part holding "|2" stays as it is).
QString Dizer(Texto texto, const QStringList &partes = {});

} // namespace platform::database::TextosOperador
