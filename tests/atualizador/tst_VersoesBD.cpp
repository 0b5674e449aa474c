/*
 * Checks the table of database versions and the guards that decide which update steps run. A
 * version's text gives an index and the index gives the text back, while a step compares its limit
 * with the index of the database. The last test joins the two: the version naming a step must
 * resolve to the index that the step works out itself.
 */
#include "PassoAtualizacao.h"
#include "VersoesBD.h"

#include <gtest/gtest.h>

namespace {

struct CasoVersao
{
    const char *texto;
    int indice; // -1: not a known version
};

class IndiceDaVersao : public testing::TestWithParam<CasoVersao>
{
};

TEST_P(IndiceDaVersao, TextoExato)
{
    const auto indice = VersoesBD::indiceDaVersao(QString::fromUtf8(GetParam().texto));
    if (GetParam().indice < 0) {
        EXPECT_FALSE(indice.has_value());
    } else {
        ASSERT_TRUE(indice.has_value());
        EXPECT_EQ(*indice, GetParam().indice);
        EXPECT_EQ(VersoesBD::versaoDoIndice(*indice), QString::fromUtf8(GetParam().texto));
    }
}

INSTANTIATE_TEST_SUITE_P(Versoes, IndiceDaVersao,
    testing::Values(CasoVersao { "1.9.0", 0 }, CasoVersao { "1.13.0", 4 },
        CasoVersao { "1.16.0", 5 }, CasoVersao { "1.22.0", 11 }, CasoVersao { "1.23.0", 12 },
        CasoVersao { "1.38.0", 27 }, CasoVersao { "1.39.0", 28 }, CasoVersao { "1.42.1", 31 },
        CasoVersao { "3.2.1", 84 }, CasoVersao { "3.2.2", 88 }, CasoVersao { "6.3.6", 135 },
        CasoVersao { "6.3.7", 136 }, CasoVersao { "1.14.0", -1 }, CasoVersao { "1.15.0", -1 },
        CasoVersao { "1.42.0", -1 }, CasoVersao { "6.3.8", -1 }, CasoVersao { "6.3.7 ", -1 },
        CasoVersao { " 1.9.0", -1 }, CasoVersao { "", -1 }, CasoVersao { "V1.9.0", -1 }));

TEST(IndiceDaVersao, IndicesSemVersao)
{
    // 85 to 87 lie between 3.2.1 at 84 and 3.2.2 at 88; -1 and 137 are just outside the table.
    for (int i : { 85, 86, 87, -1, 137 })
        EXPECT_TRUE(VersoesBD::versaoDoIndice(i).isEmpty()) << i;
}

struct CasoGuarda
{
    AtualizacaoBD::Guarda guarda;
    int limite;
    int indice;
    bool roda;
};

TEST(Guarda, MenorOuIgualEMenor)
{
    using AtualizacaoBD::Guarda;
    // AntesDe leaves its limit out and AteIndice includes it: at limit 1, index 1 fails the first
    // and passes the second.
    const CasoGuarda casos[] = {
        { Guarda::AntesDe, 1, 0, true },
        { Guarda::AntesDe, 1, 1, false },
        { Guarda::AteIndice, 1, 1, true },
        { Guarda::AteIndice, 1, 2, false },
        { Guarda::AteIndice, 12, 13, false },
        { Guarda::AteIndice, 14, 13, true },
        { Guarda::AntesDe, 136, 135, true },
        { Guarda::AntesDe, 90, 89, true },
        { Guarda::AntesDe, 90, 90, false },
    };
    for (const auto &c : casos) {
        const AtualizacaoBD::Passo p { "x", c.guarda, c.limite, nullptr };
        EXPECT_EQ(p.aplica(c.indice), c.roda) << c.limite << " " << c.indice;
    }
}

// Every step is named by the newest version it applies to, and the steps run
// in ascending order of that version.
TEST(Passos, NomeEOrdem)
{
    // Below index 0, so a step for the oldest version passes. The comparison is strict: two steps
    // for one version fail.
    int anterior = -1;
    for (const auto &p : AtualizacaoBD::passos()) {
        const auto indice = VersoesBD::indiceDaVersao(QString::fromLatin1(p.versao));
        ASSERT_TRUE(indice.has_value()) << p.versao;
        EXPECT_EQ(*indice, p.indiceDaVersao()) << p.versao;
        EXPECT_GT(p.indiceDaVersao(), anterior) << p.versao;
        anterior = p.indiceDaVersao();
    }
}

} // namespace
