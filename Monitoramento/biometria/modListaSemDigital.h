#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

// The list of cards that pass a biometric terminal without a fingerprint, as
// the terminal takes it: a count header, one entry of packed decimal digits
// per card, then filler entries of 0xFF up to the command's fixed length.
// One builder for the terminal object of the polling engine (every list kind)
// and the maintenance side (the list of 250 of the older terminals). The
// layouts are described in ListaSemDigital.md beside this file.
namespace modListaSemDigital {

enum class Cabecalho {
    UmByte, // the count in one byte (list of 250, older firmware)
    ZeroEContagem, // 0, then the count in one byte (list of 250, firmware 5 on)
    BaixoPrimeiro, // two bytes, low byte first
    AltoPrimeiro, // two bytes, high byte first
    BaixoPrimeiroAte510 // low byte first; high byte first from 511 cards on
};

struct Formato
{
    qint32 capacidade = 250; // cards the list kind holds
    qint32 bytesEntrada = 5; // 5 (10 digits) or 8 (16 digits)
    quint8 comando = 124;
    qint32 tamanho = 1251; // payload length sent
    Cabecalho cabecalho = Cabecalho::UmByte;

    qint32 bytesCabecalho() const { return cabecalho == Cabecalho::UmByte ? 1 : 2; }
    qint32 digitosEntrada() const { return bytesEntrada * 2; }
    // Entries the payload can carry: the capacity, or fewer when wide entries
    // do not fit the kind's fixed length.
    qint32 entradasQueCabem() const;
};

// The list kind of a terminal: the first capacity flag set among 8,000, 1,000
// and 500 (none: 250); 8-byte entries for the technologies 5 to 8.
Formato FormatoDoTerminal(bool lista8000, bool lista1000, bool lista500, quint8 versaoSuperior,
    qint32 equipamentoBiometria);
// The list of 250 with a one-byte count and 5-byte entries (command 124).
Formato FormatoLista250();

QByteArray MontarCabecalho(const Formato &formato, qint32 quantidade);

// The entry of a card code: its digits packed two per byte, most significant
// first, written with the entry's digit count. None for a code that is no
// decimal number (blanks around it aside) or has more significant digits
// than the entry holds.
std::optional<QByteArray> Entrada(const QString &codigo, qint32 bytesEntrada);

// The whole payload: header for the entries that fit, those entries in the
// order given, then 0xFF up to the kind's length.
QByteArray Montar(const Formato &formato, const std::vector<QByteArray> &entradas);

// Card codes in ascending numeric order (a code that is no number sorts first,
// by its text); equal values keep their order.
void OrdenarPorValor(std::vector<QString> &codigos);

} // namespace modListaSemDigital
