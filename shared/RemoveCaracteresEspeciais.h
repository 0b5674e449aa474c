#pragma once

#include <QString>

// A name as the time clocks can show it: every character that is neither a
// letter A to Z (either case) nor a digit, an accented letter of Portuguese
// and Spanish names or one of "/.,- " becomes a blank. The length stays, so
// that a name cut to a width keeps its place; the callers trim and
// upper-case it as they need.
QString RemoveCaracteresEspeciais(const QString &nome);
