// The check list with "Todos" first, offscreen: ticks as the operator gives
// them, the ticks the list sets itself, the count, the space key, and the
// presence dialogs' load tick.
#include "ListaComTodosQt.h"

#include <gtest/gtest.h>

#include <QTest>

#include <functional>

namespace {

QList<ListaComTodos::Entrada> locais(int n)
{
    QList<ListaComTodos::Entrada> l;
    for (int i = 1; i <= n; ++i)
        l.append({ QStringLiteral("Local %1").arg(i), 10 * i });
    return l;
}

class ListaComTodosTeste : public ::testing::Test
{
protected:
    // prontos: what the dialog does before the list is shown.
    void abrir(int n, bool teclaEspaco = true, const std::function<void()> &prontos = {})
    {
        ok = false;
        lista = std::make_unique<ListaComTodosQt>(teclaEspaco);
        QObject::connect(
            lista.get(), &ListaComTodosQt::contagemMudou, [this](int c) { ok = c > 0; });
        lista->Preencher(QStringLiteral("Todos"), locais(n));
        if (prontos)
            prontos();
        lista->resize(200, 160);
        lista->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(lista.get()));
    }

    // A tick as the view gives it: the entry becomes current, then shows its
    // new state.
    void clicar(int linha)
    {
        lista->setCurrentRow(linha);
        QListWidgetItem *i = lista->item(linha);
        i->setCheckState(i->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }

    QString marcas() const
    {
        QString m;
        for (int i = 0; i < lista->count(); ++i)
            m += lista->item(i)->checkState() == Qt::Checked ? u'x' : u'.';
        return m;
    }

    std::unique_ptr<ListaComTodosQt> lista;
    bool ok = false;
};

TEST_F(ListaComTodosTeste, TicksOneByOneAndByTodosKeepTheCountAndTodosTrue)
{
    abrir(3);
    ASSERT_EQ(lista->count(), 4);
    EXPECT_EQ(lista->item(0)->text(), QStringLiteral("Todos"));
    EXPECT_EQ(marcas(), QStringLiteral("...."));

    struct Passo
    {
        int linha;
        const char *marcas;
        int contagem;
    };
    const Passo passos[] = {
        { 1, ".x..", 1 },
        { 3, ".x.x", 2 },
        // The tick that completes the set ticks Todos too.
        { 2, "xxxx", 3 },
        // Unticking one entry unticks Todos only.
        { 2, ".x.x", 2 },
        { 0, "xxxx", 3 },
        { 0, "....", 0 },
        { 0, "xxxx", 3 },
    };
    for (const Passo &p : passos) {
        SCOPED_TRACE(p.linha);
        clicar(p.linha);
        EXPECT_EQ(marcas(), QLatin1String(p.marcas));
        EXPECT_EQ(lista->Modelo().Contagem(), p.contagem);
        EXPECT_EQ(ok, p.contagem > 0);
    }
    EXPECT_EQ(lista->Modelo().Chaves(), (QList<qint32> { 10, 20, 30 }));
}

TEST_F(ListaComTodosTeste, ASingleLocationTicksTodosAndAnEmptyTableGivesAnEmptyList)
{
    abrir(1);
    clicar(1);
    EXPECT_EQ(marcas(), QStringLiteral("xx"));
    EXPECT_TRUE(ok);

    abrir(0);
    EXPECT_EQ(lista->count(), 0);
    EXPECT_EQ(lista->Modelo().Contagem(), 0);
    EXPECT_FALSE(ok);
}

TEST_F(ListaComTodosTeste, TheSpaceKeyTicksNothingWhereTheListSwallowsIt)
{
    abrir(2);
    lista->setFocus();
    lista->setCurrentRow(1);
    QTest::keyClick(lista.get(), Qt::Key_Space);
    EXPECT_EQ(marcas(), QStringLiteral("..."));
    // No tick is eaten afterwards.
    clicar(2);
    EXPECT_EQ(marcas(), QStringLiteral("..x"));
    EXPECT_EQ(lista->Modelo().Contagem(), 1);

    // Where the space key is the view's own, the count follows its ticks.
    abrir(2, false);
    lista->setFocus();
    lista->setCurrentRow(1);
    QTest::keyClick(lista.get(), Qt::Key_Space);
    EXPECT_EQ(lista->Modelo().Contagem(), lista->item(1)->checkState() == Qt::Checked ? 1 : 0);
}

TEST_F(ListaComTodosTeste, TheLoadTickOfTodosBeforeAnyCurrentEntryTicksItAlone)
{
    // The presence dialogs tick Todos while loading, before the list has a
    // current entry.
    abrir(3, true, [this] { lista->item(0)->setCheckState(Qt::Checked); });
    EXPECT_EQ(marcas(), QStringLiteral("x..."));
    EXPECT_EQ(lista->Modelo().Contagem(), 0);
    EXPECT_FALSE(ok);
    clicar(2);
    EXPECT_EQ(lista->Modelo().Contagem(), 1);
    EXPECT_TRUE(ok);
    EXPECT_EQ(lista->Modelo().Chaves(), QList<qint32> { 20 });
}

TEST(ListaComTodosModelo, StoredTicksLoadedOutsideTheRulesSetTodosAndTheCount)
{
    ListaComTodos l;
    l.Preencher(QStringLiteral("Todos"), locais(2));
    l.MarcarSemRegras(1, true);
    l.MarcarSemRegras(2, true);
    l.AjustarTodos();
    EXPECT_TRUE(l.Marcada(0));
    EXPECT_EQ(l.Contagem(), 2);
    l.MarcarSemRegras(2, false);
    l.AjustarTodos();
    EXPECT_FALSE(l.Marcada(0));
    EXPECT_EQ(l.Contagem(), 1);

    // Lists that share one skip flag: a space on one eats the next tick of
    // the other, and the count still follows what is shown.
    ListaComTodos outra;
    outra.Preencher(QStringLiteral("Todos"), locais(2));
    outra.PartilharPulo(l);
    ASSERT_TRUE(l.TeclaEspaco(true));
    EXPECT_TRUE(outra.Pular());
    outra.DefinirAtual(1);
    EXPECT_FALSE(outra.Marcar(1, true));
    EXPECT_FALSE(l.Pular());
    EXPECT_EQ(outra.Contagem(), 1);
}

} // namespace
