#pragma once

#include <QtGlobal>

// The texts of the buttons the program's windows share.
inline constexpr qint32 kIncluir = 4;
inline constexpr qint32 kExcluir = 6;
inline constexpr qint32 kOk = 8;
inline constexpr qint32 kCancelar = 9;
