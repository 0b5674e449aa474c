// The no-finger list layouts: kind, command, length and header by the
// terminal's capacity flags and firmware; entries packed and bounded; the
// list of 250 that the maintenance side builds is the same list.
#include "biometria/CZarvoBio.h"
#include "biometria/modListaSemDigital.h"

#include <gtest/gtest.h>

namespace {

using namespace modListaSemDigital;

// Each value is cut to its low eight bits, so the tables can write bytes above 127, such as 0xFE,
// without casts.
QByteArray bytes(std::initializer_list<int> valores)
{
    QByteArray r;
    for (int v : valores)
        r.append(char(quint8(v)));
    return r;
}

// The rows fill this by position, so field order matters: five inputs of FormatoDoTerminal, the
// four values expected from it, then a count and the header expected for that count.
struct CasoFormato
{
    const char *nome;
    bool l8000, l1000, l500;
    quint8 versao;
    int equipamento;
    int capacidade, bytesEntrada, comando, tamanho;
    int quantidade;
    QByteArray cabecalho;
};

class Formatos : public ::testing::TestWithParam<CasoFormato>
{
};

TEST_P(Formatos, KindCommandLengthAndHeader)
{
    const CasoFormato &c = GetParam();
    const Formato f = FormatoDoTerminal(c.l8000, c.l1000, c.l500, c.versao, c.equipamento);
    EXPECT_EQ(f.capacidade, c.capacidade);
    EXPECT_EQ(f.bytesEntrada, c.bytesEntrada);
    EXPECT_EQ(f.comando, c.comando);
    EXPECT_EQ(f.tamanho, c.tamanho);
    EXPECT_EQ(MontarCabecalho(f, c.quantidade), c.cabecalho);
}

// With 5-byte entries the length is header plus capacity times width: 1 + 250 * 5 = 1251, or 1252
// with a two-byte header. With several capacity flags set, the largest list wins. Wide entries
// lengthen the list of 8000 (2 + 8000 * 8 = 64002), but the list of 250 stays at 1251. Byte order
// varies: 300 goes low byte first as 44, 1 (44 + 256), while 8000 goes high byte first as 31, 64
// (31 * 256 + 64).
INSTANTIATE_TEST_SUITE_P(Lista, Formatos,
    ::testing::Values(CasoFormato { "l250_old_empty", false, false, false, 0, 1, 250, 5, 124, 1251,
                          0, bytes({ 0 }) },
        CasoFormato { "l250_v5", false, false, false, 5, 1, 250, 5, 129, 1252, 7, bytes({ 0, 7 }) },
        CasoFormato {
            "l500_300", false, false, true, 0, 1, 500, 5, 129, 2502, 300, bytes({ 44, 1 }) },
        CasoFormato {
            "l1000_old_3", false, true, true, 0, 1, 1000, 5, 137, 5002, 3, bytes({ 3, 0 }) },
        CasoFormato { "l1000_v5_510_low_first", false, true, false, 5, 3, 1000, 5, 129, 5002, 510,
            bytes({ 0xFE, 1 }) },
        CasoFormato { "l1000_v5_511_high_first", false, true, false, 5, 3, 1000, 5, 129, 5002, 511,
            bytes({ 1, 0xFF }) },
        CasoFormato { "l1000_old_600_stays_low_first", false, true, false, 4, 3, 1000, 5, 137, 5002,
            600, bytes({ 0x58, 2 }) },
        CasoFormato {
            "l8000_8000", true, true, true, 0, 1, 8000, 5, 129, 40002, 8000, bytes({ 31, 64 }) },
        CasoFormato {
            "l8000_lc_wide", true, false, false, 6, 7, 8000, 8, 129, 64002, 3, bytes({ 0, 3 }) },
        CasoFormato {
            "l250_lm_wide", false, false, false, 0, 8, 250, 8, 124, 1251, 1, bytes({ 1 }) }),
    [](const auto &caso) { return std::string(caso.param.nome); });

TEST(ListaSemDigital, EntriesArePackedDecimalOfTheirWidth)
{
    // Two digits share a byte, aligned to the right and filled with zeros on the left.
    EXPECT_EQ(Entrada(QStringLiteral("42"), 5), bytes({ 0, 0, 0, 0, 0x42 }));
    EXPECT_EQ(Entrada(QStringLiteral(" 0000000042 "), 5), bytes({ 0, 0, 0, 0, 0x42 }));
    EXPECT_EQ(Entrada(QStringLiteral("1234567890123456"), 8),
        bytes({ 0x12, 0x34, 0x56, 0x78, 0x90, 0x12, 0x34, 0x56 }));
    // Twelve characters would overflow the ten digits of 5 bytes; without the leading zeros nine
    // remain, and they fit.
    EXPECT_EQ(Entrada(QStringLiteral("000123456789"), 5), bytes({ 0x01, 0x23, 0x45, 0x67, 0x89 }))
        << "leading zeros are no digits of the number";
    // The first text has eleven digits, one too many for 5 bytes; the others are blank or hold
    // something other than digits between the outer spaces.
    const char *recusados[] = { "12345678901", "", "  ", "12A4", "-5", "1 2", "+7" };
    for (const char *r : recusados)
        EXPECT_FALSE(Entrada(QString::fromLatin1(r), 5)) << r;
    EXPECT_FALSE(Entrada(QStringLiteral("12345678901234567"), 8));
}

TEST(ListaSemDigital, ListIsHeaderEntriesAndFillerOfTheFixedLength)
{
    const Formato f = FormatoDoTerminal(false, true, false, 0, 1);
    const QByteArray lista
        = Montar(f, { *Entrada(QStringLiteral("1"), 5), *Entrada(QStringLiteral("42"), 5) });
    ASSERT_EQ(lista.size(), 5002);
    // The header counts 2, low byte first, and two 5-byte entries follow, so the used part ends at
    // 2 + 2 * 5 = 12 and the other 4990 bytes are filler.
    EXPECT_EQ(lista.left(12), bytes({ 2, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0x42 }));
    EXPECT_EQ(lista.mid(12), QByteArray(4990, char(0xFF)));

    // Wide entries on a list of fixed length: only those that fit are sent,
    // and the header counts exactly those.
    const Formato largo = FormatoDoTerminal(false, true, false, 5, 7);
    // The length stays 5002 for 8-byte entries, which leaves room for (5002 - 2) / 8 = 625 of
    // them, not 1000.
    EXPECT_EQ(largo.entradasQueCabem(), 625);
    std::vector<QByteArray> muitos(700, *Entrada(QStringLiteral("9"), 8));
    const QByteArray cheia = Montar(largo, muitos);
    ASSERT_EQ(cheia.size(), 5002);
    EXPECT_EQ(cheia.left(2), bytes({ 0x02, 0x71 })) << "625 cards, high byte first from 511 on";
    // The last entry starts at 2 + 624 * 8 = 4994 and ends exactly at 5002, so no filler is left.
    EXPECT_EQ(cheia.mid(2 + 624 * 8, 8), *Entrada(QStringLiteral("9"), 8));
}

TEST(ListaSemDigital, CodesSortByValue)
{
    // Text order would put "0099" first and "100" before "20". A code that is no number goes to
    // the front, and "5" and "05", equal in value, keep their input order.
    std::vector<QString> c = { QStringLiteral("100"), QStringLiteral("0099"), QStringLiteral("5"),
        QStringLiteral("abc"), QStringLiteral("20"), QStringLiteral("05") };
    OrdenarPorValor(c);
    const std::vector<QString> esperado = { QStringLiteral("abc"), QStringLiteral("5"),
        QStringLiteral("05"), QStringLiteral("20"), QStringLiteral("0099"), QStringLiteral("100") };
    EXPECT_EQ(c, esperado);
}

// The maintenance side's list is the list of 250 with the same entries.
TEST(ListaSemDigital, MaintenanceListIsTheListOf250)
{
    CZarvoBio bio;
    // 42 goes in before 7 and is expected first: the list keeps the order of insertion.
    ASSERT_TRUE(bio.InserirUsrListaBio(QStringLiteral("42")));
    ASSERT_TRUE(bio.InserirUsrListaBio(QStringLiteral("7")));
    QByteArray manutencao;
    ASSERT_TRUE(bio.RetornarListaBio(manutencao));
    EXPECT_EQ(manutencao,
        Montar(FormatoLista250(),
            { *Entrada(QStringLiteral("42"), 5), *Entrada(QStringLiteral("7"), 5) }));
}

} // namespace
