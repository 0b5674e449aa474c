#pragma once

#include <QString>

// The files the updater's items deploy, each under three names: the name
// the update's codes, texts and records know it by (the older platform's
// file, "Zarvo2K.dll"), the resource the updater carries it under, and the
// file it is on this system ("libZarvo2K.so"), which the programs load.
struct ArquivoCarregado
{
    const char *nome;
    const char *recurso; // null: the item chooses among several builds
    const char *arquivo;
};

namespace ArquivosCarregados {

// The row of a file by its older name, letter case aside; a name not in
// the table is a programming error and ends the program.
const ArquivoCarregado &De(const QString &nome);
// This system's file name of a file known by its older name.
QString Arquivo(const char *nome);
QString Recurso(const char *nome);

} // namespace ArquivosCarregados
