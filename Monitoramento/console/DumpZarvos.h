#pragma once

#include <QString>
#include <QStringList>

#include <vector>

class CZarvo;

// The first lines of a trace: every loaded terminal's configuration, one
// line per terminal between a heading and a closing line.
namespace DumpZarvos {

// "Zarvo: [n] Descrição: [..] ..." up to "Equipamento biométrico: [n]".
QString Linha(const CZarvo &zarvo);
// The heading lines, one line per terminal, the closing line.
QStringList Texto(const std::vector<const CZarvo *> &zarvos);

} // namespace DumpZarvos
