#pragma once

#include <QLatin1String>

// SMTP ends every command and every line of a message with CR LF.
inline constexpr QLatin1String kCrLf("\r\n");
