/*
 * Keeps the fixed data of the terminal event kinds and copies it into a TabelaTiposEventos. Each
 * constant row carries a text number that is turned into words while the table is filled, so a
 * table keeps the language of that moment until it is filled again. Access by code goes through
 * one range check, for reading and writing alike.
 */
#include "modEventos.h"

#include "modInternacional.h"

#include <stdexcept>

namespace modEventos {

namespace {

// Red sits in the low byte, green in the next and blue in the third: 16711680 is 255 * 65536, full
// blue, and 32768 is 128 * 256, a half-strength green.
constexpr qint32 kVermelho = 255;
constexpr qint32 kAzul = 16711680;
constexpr qint32 kVerde = 32768;
constexpr qint32 kVermelhoEscuro = 64;
constexpr qint32 kPreto = 0;

struct LinhaFixa
{
    int codigo;
    qint32 icone;
    qint32 cor;
    qint32 texto;
    qint32 lista;
};

// Codes 23, 25 to 28, 35 and 36 have no kind.
constexpr LinhaFixa kLinhas[] = {
    { 1, 1, kVermelho, 6601, 0 },
    { 2, 2, kVermelho, 6602, 0 },
    { 3, 3, kAzul, 6603, 1 },
    { 4, 4, kVerde, 6604, 1 },
    { 5, 5, kPreto, 6605, 1 },
    { 6, 6, kPreto, 6606, 1 },
    { 7, 7, kVermelho, 6607, 1 },
    { 8, 8, kPreto, 6608, 1 },
    { 9, 9, kVermelhoEscuro, 6609, 1 },
    { 10, 10, kVermelhoEscuro, 6610, 1 },
    { 11, 7, kVermelho, 6611, 1 },
    { 12, 7, kVermelho, 6612, 1 },
    { 13, 9, kVermelhoEscuro, 6613, 1 },
    { 14, 0, kPreto, 6614, 1 },
    { 15, 0, kPreto, 6615, 1 },
    { 16, 0, kVermelho, 6616, 1 },
    { 17, 0, kPreto, 6617, 1 },
    { 18, 0, kPreto, 6618, 1 },
    { 19, 0, kVermelho, 6619, 1 },
    { 20, 0, kPreto, 6620, 1 },
    { 21, 0, kVermelho, 6621, 1 },
    { 22, 0, kVermelho, 6622, 1 },
    { 24, 9, kVermelhoEscuro, 6623, 1 },
    { 29, 0, kVermelho, 13653, 1 },
    { 30, 0, kPreto, 13654, 1 },
    { 31, 0, kPreto, 13656, 1 },
    { 32, 0, kVermelho, 13655, 1 },
    { 33, 0, kPreto, 13658, 1 },
    { 34, 0, kVermelho, 13657, 1 },
};

void verificar(int codigo)
{
    // Code 0 is refused although the array has an element 0, which exists only so that a code can
    // index without subtracting 1.
    if (codigo < 1 || codigo > kTiposEventos)
        throw std::out_of_range("event code " + std::to_string(codigo) + " outside 1 to 36");
}

} // namespace

const DadosTipoEvento &TabelaTiposEventos::operator[](int codigo) const
{
    verificar(codigo);
    return m_linhas[static_cast<std::size_t>(codigo)];
}

DadosTipoEvento &TabelaTiposEventos::operator[](int codigo)
{
    verificar(codigo);
    return m_linhas[static_cast<std::size_t>(codigo)];
}

void CarregarTiposEventos(TabelaTiposEventos &tabela)
{
    // Only codes with a row are written; the other elements keep what they held.
    for (const LinhaFixa &l : kLinhas) {
        DadosTipoEvento &t = tabela[l.codigo];
        t.Icone = l.icone;
        t.Cor = l.cor;
        t.Descricao = modInternacional::CarregarTexto(l.texto);
        t.Lista = l.lista;
    }
}

} // namespace modEventos
