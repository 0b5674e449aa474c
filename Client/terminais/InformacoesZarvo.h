#pragma once

#include "ErroBanco.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace platform::database {
class Conexao;
}

// What the terminals reported about themselves to the monitor
// (InformacaoZarvoOnline, emptied at each of its starts), one line of nine
// cells per registered terminal whose product line is known, in terminal
// order. Read only; every Null shows as an empty text.
namespace InformacoesZarvo {

inline constexpr int kColunas = 9;

// The nine column titles, in the chosen language.
QStringList Titulos();
// The columns' widths in twips.
QList<int> LargurasTwips();
// Columns 4 to 8 (addresses and port) stand right-aligned, titles included.
bool AlinhadaADireita(int coluna);

// The lines as they are stored now. A failed query leaves linhas empty.
[[nodiscard]] platform::database::ErroBanco Carregar(
    platform::database::Conexao &conexao, QList<QStringList> &linhas);

// Column 2: the line's name, "-> FW: " and the firmware, then, unless the
// complementary firmware is "0.0" or empty, "-> FW Comp. ", it, "-> " and
// the biometric reader's firmware.
QString TextoFirmware(const QString &linha, const QString &versaoFirmware,
    const QString &complementar, const QString &complementarBio);
// Column 3: empty without a biometric technology, else the technology, the
// module and its version.
QString TextoBiometria(const QString &tecnologia, const QString &modulo, const QString &versao);
// Column 1: the equipment word as reported, in the chosen language where
// it is one of the system's (turnstile, collector ...); without "&".
QString TraduzirEquipamento(const QString &palavra);

} // namespace InformacoesZarvo
