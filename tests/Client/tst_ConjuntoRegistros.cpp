// The register's rows in memory: rows given with different columns, rows
// saved into a light set, filters and edits, as the bar sees them.

#include "ConjuntoRegistros.h"

#include <gtest/gtest.h>

namespace {

QVariantMap Linha(std::initializer_list<std::pair<QString, QVariant>> valores)
{
    QVariantMap m;
    for (const auto &[c, v] : valores)
        m.insert(c, v);
    return m;
}

TEST(ConjuntoRegistros, RowsGivenWithDifferentColumnsKeepEachTheirOwn)
{
    ConjuntoRegistros conjunto;
    conjunto.definir({ Linha({ { QStringLiteral("COD"), 1 },
                           { QStringLiteral("Nome"), QStringLiteral("Ana") } }),
        Linha({ { QStringLiteral("COD"), 2 },
            { QStringLiteral("Extra"), QVariant(QMetaType::fromType<QString>()) } }) });

    ASSERT_EQ(conjunto.contagem(), 2);
    EXPECT_EQ(conjunto.linha(0),
        Linha({ { QStringLiteral("COD"), 1 }, { QStringLiteral("Nome"), QStringLiteral("Ana") } }));
    // A stored Null stays a column of its row; a column the row never had
    // does not appear.
    const QVariantMap segunda = conjunto.linha(1);
    EXPECT_EQ(segunda.keys(), (QStringList { QStringLiteral("COD"), QStringLiteral("Extra") }));
    EXPECT_TRUE(segunda.value(QStringLiteral("Extra")).isNull());
    EXPECT_TRUE(conjunto.linha(2).isEmpty());
}

TEST(ConjuntoRegistros, ASavedRowWithANewColumnJoinsAWholeSetAndFiltersSeeIt)
{
    ConjuntoRegistros conjunto;
    conjunto.definir({ Linha({ { QStringLiteral("COD"), 1 } }) });
    conjunto.novo();
    conjunto.aceitar(
        Linha({ { QStringLiteral("cod"), 2 }, { QStringLiteral("Nome"), QStringLiteral("Bia") } }));

    ASSERT_EQ(conjunto.contagem(), 2);
    EXPECT_EQ(conjunto.posicao(), 1);
    // The column is known by the spelling first given; case does not matter.
    EXPECT_EQ(ConjuntoRegistros::valor(conjunto.atual(), QStringLiteral("COD")), 2);
    EXPECT_EQ(
        ConjuntoRegistros::valor(conjunto.atual(), QStringLiteral("nome")), QStringLiteral("Bia"));

    conjunto.filtrar([](const QVariantMap &l) {
        return ConjuntoRegistros::valor(l, QStringLiteral("Nome")).isValid();
    });
    ASSERT_EQ(conjunto.contagem(), 1);
    EXPECT_EQ(ConjuntoRegistros::valor(conjunto.atual(), QStringLiteral("COD")), 2);
    conjunto.removerFiltro();
    EXPECT_EQ(conjunto.contagem(), 2);
    EXPECT_EQ(conjunto.posicao(), 1);

    conjunto.removerAtual();
    ASSERT_EQ(conjunto.contagem(), 1);
    EXPECT_EQ(conjunto.procurar(
                  [](const QVariantMap &l) {
                      return ConjuntoRegistros::valor(l, QStringLiteral("COD")) == 1;
                  },
                  0),
        0);
}

} // namespace
