#pragma once

#include "modInternacional.h"
#include "modRegistry.h"

#include <QString>
#include <QStringList>

#include <functional>

class CDadosArquivo;

// The updater's program-wide state and small services: the language of its
// texts, the settings writer and the path helpers its items share.
namespace modAtualizador {

// The updater's string table offsets: Portuguese 0, Spanish 10000, English
// 20000. Its language window is its own, so the fields for the programs'
// window are unused.
inline constexpr modInternacional::PerfilIdiomas PerfilAtualizador { 0, 10000, 20000, 0, 1, 200,
    202, 203, 0, 0, 205, 0, 0, 1, 0 };

// 1 Portuguese, 2 Spanish, 3 English; 0 until chosen.
quint8 IdiomaAtual();
qint32 OffsetIdioma();
void DefinirOffsetIdioma(qint32 offset);
// The title of the language window's and the start's message boxes.
const QString &TituloAplicacao();
// Text 1 in the current language, when the table has it.
void AtualizarTituloAplicacao();

// The text of id + OffsetIdioma; a text the Spanish or English table lacks
// shows in Portuguese. Throws modInternacional::TextoInexistente for an id
// without any text.
QString CarregarTexto(qint32 id);
// The same with its placeholders replaced pair by pair (find, replace, ...).
QString CarregarTextoParametros(qint32 id, const QStringList &pares);

// The update log's block of one updated file (text 104, its seven
// placeholders filled from the record).
QString TextoArquivoAtualizado(const CDadosArquivo &d);

// Sets the language (codes 1 to 3; any other code keeps the offset) and
// translates every loaded window through the installed translator.
void DefinirIdioma(quint8 codigo);
// What DefinirIdioma calls to translate the loaded windows; the window
// library installs it.
void DefinirTradutorJanelas(std::function<void()> tradutor);

// Stores a text value, creating the key; an empty text as one blank. Never
// throws.
[[nodiscard]] bool GravarValorRegistro(
    modRegistry::Raiz raiz, const QString &subchave, const QString &nome, const QString &texto);

// The folder part of a path up to and including its last separator ("/" or
// "\"); empty when it has none.
QString ExtrairDiretorio(const QString &caminho);
// The file name of a path (name, dot, extension): empty when the path has no
// dot, or no separator before its last dot.
QString ExtrairNomeArquivo(const QString &caminho);

// True when the runtime the programs need is installed: the database drivers
// of both engines. Replaceable for tests.
bool VerificaFramework();
void DefinirVerificacaoFramework(std::function<bool()> verificacao);
// True when the updater runs as a 32-bit process on a 64-bit system, which
// never happens here; replaceable for tests.
bool ProcessoEmWow64();
void DefinirProcessoEmWow64(std::function<bool()> teste);

} // namespace modAtualizador
