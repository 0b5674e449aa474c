#pragma once

// The monitor's own part of modGlobal, on top of the part every program
// shares.
#include <shared/modGlobal.h>

#include "comum/MensagemDisplay.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

namespace platform::biometria {
class NBioBSP;
class FPData;
} // namespace platform::biometria

// Value encoders of the terminal protocol: hex text to bytes and back, the
// plus-one encoding of user numbers, the clock in BCD or binary, display
// alignment. Bytes are plain byte arrays; a malformed hex pair or a byte that
// would overflow is a programming error and throws std::invalid_argument.
namespace modGlobal {

constexpr int FormatoDataHoraBcd = 96;
constexpr int ColunasDisplay = 16;

QByteArray HexParaTexto(const QString &hex);
QByteArray HexParaTextoMaisUm(const QString &hex);
// hex is made even in place (a "0" in front), as callers rely on.
QByteArray HexParaBytesMaisUm(QString &hex);
// The first 8 bytes, each minus one, as 16 hex digits.
QString TextoParaHexMenosUm(const QByteArray &bytes);
QByteArray DataHoraParaBytes(int formato, const QDateTime &agora = QDateTime::currentDateTime());
// Line 2 of an access-granted message placed by its alignment; nothing for an
// unknown alignment (the terminal keeps its line).
std::optional<QString> AlinharLinha2(const MensagemDisplay &mensagem);
// A display line laid into the 16 columns by its alignment: 1 left (blanks
// after), 2 centre ((16 - length) / 2 blanks before, blanks after), 3 right;
// a longer text keeps its first 16 characters. Nothing for another alignment.
std::optional<QString> LinhaDisplay(const QString &linha, int alinhamento);
// The terminal's display line 2 from line 2 of its access-granted message by
// that line's alignment; unchanged for an unknown alignment. A template so
// that these global modules need not know the terminal object.
template<typename Terminal> void AlinharMensagemLiberadoLinha2(Terminal &zarvo)
{
    if (const auto linha = AlinharLinha2(zarvo.Configuracao().MensagemLiberado))
        zarvo.Mensagem().setMsgLinha2(*linha);
}
QString RemoverZerosEsquerda(const QString &texto);

// Packed decimal digits of a value written with at least n digits: taken
// from the left, n/2 bytes for an even n, (n+1)/2 for an odd one.
QByteArray DecimalParaBCD(const QString &digitos, int n);
QByteArray DecimalParaBCD(qulonglong valor, int n);
// Packed pairs of a value written with at least n digits, taken from the
// right; an odd-length text loses its first digit.
QByteArray FormatarBCD(const QString &digitos, int n);
QByteArray FormatarBCD(qulonglong valor, int n);

// Waits ms milliseconds of a monotonic clock while the window thread goes on
// handling its events: callers must accept re-entry from them.
void Aguardar(int ms);

// Creates a new fingerprint SDK object and takes its template object, for the
// template conversions. When the SDK cannot be created both keep what they
// held, false is returned and erro says why.
bool InicializarNBioBSP(QString *erro = nullptr);
platform::biometria::NBioBSP *ObjetoNBioBSP();
platform::biometria::FPData *ObjetoFPData();
// Releases the SDK's objects (the program's end); the conversions that need
// them then fail as without an SDK until InicializarNBioBSP runs again.
void FinalizarNBioBSP();

} // namespace modGlobal
