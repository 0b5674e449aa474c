#pragma once

#include <QString>

namespace platform::database {

// What a SQLite connection says once its log was taken from it
// (Conexao::verificarArquivos): the operator's words, with |1 for the
// database and |2 for its log. English (ModeloArquivosPerdidos) until the
// program gives its own language's words; any thread may ask.
extern const QString ModeloArquivosPerdidos;
void definirTextoArquivosPerdidos(const QString &modelo);
QString textoArquivosPerdidos(const QString &banco, const QString &log);
// Whether a message (an error's description, perhaps with more after it) is
// that one, in English or in the program's words: a window shows it alone,
// as it tells the operator what to do.
bool mensagemArquivosPerdidos(const QString &mensagem);

} // namespace platform::database
