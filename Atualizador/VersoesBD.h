#pragma once

#include <QString>

#include <optional>

// The schema versions the updater knows, each with its index. The upgrade
// steps test a database's index against their own (index <= N or index < N).
namespace VersoesBD {

// The index of the current schema version "6.3.7".
inline constexpr int IndiceAtual = 136;
// What the database item records as the original version of a database that
// was already current (the shell relies on this value).
inline constexpr int IndiceInformadoQuandoAtual = 48;

// The index of a version text; compared exactly (case and blanks count).
std::optional<int> indiceDaVersao(const QString &versao);
// The version text of an index; empty for an index no version has.
QString versaoDoIndice(int indice);

} // namespace VersoesBD
