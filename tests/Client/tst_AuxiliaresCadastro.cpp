// The change buffer of a record's child items and the model of its child
// grids, without a database or a window.
#include "ModeloGradeFilhos.h"

#include <shared/BufferAlteracoes.h>

#include <gtest/gtest.h>

#include <QStringList>

using platform::database::ErroBanco;

namespace {

struct Item
{
    QString nome;
    qint32 Estado = 0;
};
using Buffer = BufferAlteracoes<Item>;

// What a save writes: "+name" for an insert, "-name" for a delete; a name in
// `recusar` fails.
QStringList gravar(const Buffer &b, ErroBanco *erro = nullptr, const QString &recusar = {})
{
    QStringList escritos;
    auto escrever = [&](const QString &marca, const Item &i) {
        if (i.nome == recusar)
            return ErroBanco::outro(QStringLiteral("refused"));
        escritos << marca + i.nome;
        return ErroBanco {};
    };
    const auto e = b.Gravar([&](const Item &i) { return escrever(QStringLiteral("+"), i); },
        [&](const Item &i) { return escrever(QStringLiteral("-"), i); });
    if (erro)
        *erro = e;
    return escritos;
}

// "a2 b0" for the list {"a2", "b0"}.
QStringList lista(const char *palavras)
{
    return QString::fromLatin1(palavras).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

QStringList nomes(const Buffer &b)
{
    QStringList n;
    for (const auto &i : b.Itens())
        n << i.nome + QString::number(i.Estado);
    return n;
}

TEST(BufferAlteracoes, OnlyAddedAndRemovedStoredItemsAreWrittenAndPositionsHold)
{
    Buffer b;
    b.Carregar({ { QStringLiteral("a"), 7 }, { QStringLiteral("b"), 7 } });
    EXPECT_FALSE(b.Pendente());
    EXPECT_TRUE(gravar(b).isEmpty());

    EXPECT_EQ(b.Adicionar({ QStringLiteral("c") }), 3);
    EXPECT_EQ(b.Adicionar({ QStringLiteral("d") }), 4);
    // Added and removed in the same edit: never written.
    EXPECT_TRUE(b.Remover(3));
    EXPECT_TRUE(b.Remover(1));
    // A position already removed, or none at all, is not removed again.
    EXPECT_FALSE(b.Remover(1));
    EXPECT_FALSE(b.Remover(0));
    EXPECT_FALSE(b.Remover(5));
    // The positions of the others did not move.
    EXPECT_TRUE(b.Presente(2));
    EXPECT_TRUE(b.Presente(4));
    EXPECT_FALSE(b.Presente(3));
    EXPECT_TRUE(b.Pendente());
    EXPECT_EQ(nomes(b), lista("a2 b0 c3 d1"));
    EXPECT_EQ(gravar(b), lista("-a +d"));

    b.Confirmar();
    EXPECT_EQ(nomes(b), lista("b0 d0"));
    EXPECT_FALSE(b.Pendente());
}

TEST(BufferAlteracoes, AFailedWriteStopsThereAndKeepsEveryPendingChange)
{
    Buffer b;
    b.Carregar({ { QStringLiteral("a") } });
    b.Adicionar({ QStringLiteral("x") });
    b.Adicionar({ QStringLiteral("y") });
    b.Remover(1);
    ErroBanco erro;
    EXPECT_EQ(gravar(b, &erro, QStringLiteral("x")), lista("-a"));
    EXPECT_FALSE(erro.ok());
    // The transaction around it was rolled back: the next save writes it all.
    EXPECT_EQ(nomes(b), lista("a2 x1 y1"));
    EXPECT_EQ(gravar(b, &erro), lista("-a +x +y"));
    EXPECT_TRUE(erro.ok());
}

TEST(ModeloGradeFilhos, TheInsertionRowHoldsNothingAndCellsKeepTheirValues)
{
    ModeloGradeFilhos m({ { QStringLiteral("COD"), {}, true },
                            { QStringLiteral("Nome"), QStringLiteral("Operador") } },
        true);
    EXPECT_EQ(m.rowCount(), 1);
    EXPECT_TRUE(m.LinhaDeInsercao(0));
    EXPECT_TRUE(m.LinhaDeInsercao(-1));

    m.Definir({ { { QStringLiteral("COD"), 40000 },
        { QStringLiteral("Nome"), QStringLiteral("Ana") } } });
    EXPECT_EQ(m.Adicionar({ { QStringLiteral("COD"), 7 },
                  { QStringLiteral("Nome"), QStringLiteral("Rui") } }),
        1);
    EXPECT_EQ(m.rowCount(), 3);
    EXPECT_EQ(m.Quantidade(), 2);
    EXPECT_FALSE(m.LinhaDeInsercao(1));
    EXPECT_TRUE(m.LinhaDeInsercao(2));
    EXPECT_EQ(m.data(m.index(0, 0), Qt::UserRole), QVariant(40000));
    EXPECT_EQ(m.data(m.index(1, 1)).toString(), QStringLiteral("Rui"));
    EXPECT_FALSE(m.data(m.index(2, 1)).isValid());
    EXPECT_EQ(m.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Operador"));
    EXPECT_EQ(m.Procurar(QStringLiteral("COD"), 7), 1);

    // The insertion row cannot be removed; a child can.
    m.Remover(2);
    m.Remover(0);
    EXPECT_EQ(m.Quantidade(), 1);
    EXPECT_EQ(m.Linha(0).value(QStringLiteral("Nome")).toString(), QStringLiteral("Rui"));

    ModeloGradeFilhos semInsercao({ { QStringLiteral("Nome") } }, false);
    EXPECT_EQ(semInsercao.rowCount(), 0);
}

TEST(ModeloGradeFilhos, ACellTakesItsAlignmentFromAValueOfItsRow)
{
    ModeloGradeFilhos::Coluna linha1 { QStringLiteral("Linha1"), QStringLiteral("Linha 1") };
    linha1.colunaAlinhamento = QStringLiteral("AlinhamentoL1");
    linha1.alinhamento = Qt::AlignRight;
    ModeloGradeFilhos m({ linha1 }, false);
    struct Caso
    {
        QVariant codigo;
        Qt::Alignment esperado;
    };
    const QList<Caso> casos {
        { 1, Qt::AlignLeft | Qt::AlignVCenter },
        { 2, Qt::AlignHCenter | Qt::AlignVCenter },
        { 3, Qt::AlignRight | Qt::AlignVCenter },
        // No code, or one the terminal does not know: the column's own.
        { QVariant(), Qt::AlignRight },
        { 0, Qt::AlignRight },
    };
    QList<QVariantMap> linhas;
    for (const auto &c : casos)
        linhas << QVariantMap { { QStringLiteral("Linha1"), QStringLiteral("Bem-vindo") },
            { QStringLiteral("AlinhamentoL1"), c.codigo } };
    m.Definir(linhas);
    for (int i = 0; i < casos.size(); ++i)
        EXPECT_EQ(m.data(m.index(i, 0), Qt::TextAlignmentRole).value<Qt::Alignment>(),
            casos.at(i).esperado)
            << i;
}

} // namespace
