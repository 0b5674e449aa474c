#pragma once

#include <QtGlobal>

#include <optional>
#include <utility>

// Reads what the updater needs of a 64-bit little-endian ELF file held in
// memory, without loading it: every offset is checked against the size, and
// anything else (another format, a damaged file) reads as absent.
namespace LeitorElf {

// Whether the file's dynamic symbols define that symbol.
bool ExportaSimbolo(const uchar *e, qint64 n, const char *simbolo);
// The offset and size of the section of that name.
std::optional<std::pair<qint64, qint64>> Secao(const uchar *e, qint64 n, const char *nome);

} // namespace LeitorElf
