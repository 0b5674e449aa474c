#pragma once

#include <QByteArray>

// Conversions of fingerprint templates between the SDK's data type 6 (400
// bytes) and type 7 (404 bytes), through the SDK's template object. A
// template the SDK refuses shows "Falha na importação do template (<SDK
// text>)" and gives what the SDK produced. Templates are byte texts, one
// character per byte.
namespace modGlobal {

// Creates the SDK's objects when missing; empty when the SDK cannot be
// reached.
QByteArray ConverterTemplate6Para7(const QByteArray &modelo);
// These need the SDK's objects (InicializarNBioBSP first); the byte forms
// give an empty result without them.
QByteArray ConverterTemplate6Para7Bytes(const QByteArray &modelo);
QByteArray ConverterTemplate7Para6Bytes(const QByteArray &modelo);
// Without the SDK's objects raises std::runtime_error to the caller.
QByteArray ConverterTemplate7Para6(const QByteArray &modelo);

} // namespace modGlobal
