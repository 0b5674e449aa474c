#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <optional>
#include <utility>

class QFileDevice;

// Reads what the updater needs of a 64-bit little-endian ELF file, held in
// memory or open, without loading it: every offset is checked against the
// size, and anything else (another format, a damaged file) reads as absent.
namespace LeitorElf {

// Whether the file's dynamic symbols define that symbol.
bool ExportaSimbolo(const uchar *e, qint64 n, const char *simbolo);
// The offset and size of the section of that name.
std::optional<std::pair<qint64, qint64>> Secao(const uchar *e, qint64 n, const char *nome);
// The contents of the section of that name, read from the open file: only its
// header, its section table, the table of section names and the section
// itself, a few kilobytes of a program of many megabytes.
std::optional<QByteArray> LerSecao(QFileDevice &arquivo, const char *nome);

} // namespace LeitorElf
