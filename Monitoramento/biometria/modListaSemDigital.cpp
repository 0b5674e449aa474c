/*
 * Turns card codes into the payload a terminal takes as its list without fingerprints. The
 * functions chain: FormatoDoTerminal picks the layout, OrdenarPorValor sorts the codes, Entrada
 * packs one code, and Montar joins header, entries and filler. Entrada and Montar must be given
 * the same entry width, or the entries are cut or padded. Sorting and packing share one test of
 * what counts as a number. Nothing is kept between calls.
 */
#include "biometria/modListaSemDigital.h"

#include "comum/modGlobal.h"

#include <algorithm>

namespace modListaSemDigital {

namespace {

constexpr char Enchimento = char(0xFF);

// The code's significant digits (leading zeros dropped, "0" for zero); none
// when it holds anything but decimal digits.
std::optional<QString> digitosSignificativos(const QString &codigo)
{
    const QString t = codigo.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    for (QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    qsizetype inicio = 0;
    while (inicio < t.size() - 1 && t.at(inicio) == QLatin1Char('0'))
        ++inicio;
    return t.mid(inicio);
}

// Compares digit strings by length first, which is valid because leading zeros are gone: "9" comes
// before "10", and no integer type limits the code's length. "007" and "7" compare equal.
bool menorValor(const QString &a, const QString &b)
{
    const auto da = digitosSignificativos(a), db = digitosSignificativos(b);
    if (!da || !db)
        return !da && (db || a < b);
    if (da->size() != db->size())
        return da->size() < db->size();
    return *da < *db;
}

} // namespace

qint32 Formato::entradasQueCabem() const
{
    // A list of 1,000 with 8-byte entries has room for (5002 - 2) / 8 = 625 cards, so the length
    // decides and not the capacity.
    return std::min(capacidade, (tamanho - bytesCabecalho()) / bytesEntrada);
}

Formato FormatoDoTerminal(bool lista8000, bool lista1000, bool lista500, quint8 versaoSuperior,
    qint32 equipamentoBiometria)
{
    Formato f;
    f.bytesEntrada = equipamentoBiometria >= 5 && equipamentoBiometria <= 8 ? 8 : 5;
    const bool antigo = versaoSuperior < 5;
    if (lista8000) {
        f.capacidade = 8000;
        f.comando = 129;
        // Both lengths hold the full 8,000 entries: 2 + 8000 * 8 and 2 + 8000 * 5. The smaller
        // kinds keep one length for both widths.
        f.tamanho = f.bytesEntrada == 8 ? 64002 : 40002;
        f.cabecalho = Cabecalho::AltoPrimeiro;
    } else if (lista1000) {
        f.capacidade = 1000;
        f.comando = antigo ? 137 : 129;
        f.tamanho = 5002;
        f.cabecalho = antigo ? Cabecalho::BaixoPrimeiro : Cabecalho::BaixoPrimeiroAte510;
    } else if (lista500) {
        f.capacidade = 500;
        f.comando = 129;
        f.tamanho = 2502;
        f.cabecalho = Cabecalho::BaixoPrimeiro;
    } else {
        f.capacidade = 250;
        f.comando = antigo ? 124 : 129;
        f.tamanho = antigo ? 1251 : 1252;
        f.cabecalho = antigo ? Cabecalho::UmByte : Cabecalho::ZeroEContagem;
    }
    return f;
}

Formato FormatoLista250()
{
    // Version 0 selects the older layout and equipment 0 the 5-byte entries.
    return FormatoDoTerminal(false, false, false, 0, 0);
}

QByteArray MontarCabecalho(const Formato &formato, qint32 quantidade)
{
    const char baixo = char(quantidade & 0xFF), alto = char((quantidade >> 8) & 0xFF);
    switch (formato.cabecalho) {
    case Cabecalho::UmByte:
        return QByteArray(1, baixo);
    case Cabecalho::ZeroEContagem:
        return QByteArray(1, '\0') + baixo;
    case Cabecalho::AltoPrimeiro:
        return QByteArray(1, alto) + baixo;
    case Cabecalho::BaixoPrimeiroAte510:
        // 510 (0x01FE) goes out as FE 01, but 511 (0x01FF) as 01 FF.
        if (quantidade >= 511)
            return QByteArray(1, alto) + baixo;
        break;
    case Cabecalho::BaixoPrimeiro:
        break;
    }
    return QByteArray(1, baixo) + alto;
}

std::optional<QByteArray> Entrada(const QString &codigo, qint32 bytesEntrada)
{
    const auto digitos = digitosSignificativos(codigo);
    // FormatarBCD does not shorten long text, so too many digits must be refused here. With 5
    // bytes, "00123" becomes 00 00 00 01 23.
    if (!digitos || digitos->size() > bytesEntrada * 2)
        return std::nullopt;
    return modGlobal::FormatarBCD(*digitos, bytesEntrada * 2);
}

QByteArray Montar(const Formato &formato, const std::vector<QByteArray> &entradas)
{
    // The header is built from this reduced count, so it agrees with the entries that follow.
    const qint32 n
        = std::min<qint32>(static_cast<qint32>(entradas.size()), formato.entradasQueCabem());
    QByteArray lista = MontarCabecalho(formato, n);
    lista.reserve(formato.tamanho);
    for (qint32 i = 0; i < n; ++i)
        lista += entradas[std::size_t(i)].leftJustified(formato.bytesEntrada, Enchimento, true);
    return lista.leftJustified(formato.tamanho, Enchimento, true);
}

void OrdenarPorValor(std::vector<QString> &codigos)
{
    std::stable_sort(codigos.begin(), codigos.end(), menorValor);
}

} // namespace modListaSemDigital
