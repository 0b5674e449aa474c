#pragma once

// The administration program's own part of modGlobal, on top of the part
// every program shares.
#include <shared/modGlobal.h>

#include <QByteArray>
#include <QString>

namespace modGlobal {

// 512 hex digits (a stored fingerprint template) into its 256 raw
// characters; any other text comes back unchanged.
QString HexParaTexto(const QString &hex);
// One character per byte, through the ANSI code page.
QString BytesParaTexto(const QByteArray &bytes);

} // namespace modGlobal
