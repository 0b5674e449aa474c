#pragma once

#include <QLocale>

namespace modInternacional {

// The conventions of the language the texts are shown in (dates, numbers),
// whatever the machine's own; Portuguese for an offset no language has.
QLocale LocalDoIdioma();

} // namespace modInternacional
