// The person search-and-pick panel offscreen in a dialog, over a database of
// each engine, with the profiles of the employee and visitor dialogs: the
// 500-row limit and its message, picks and removals by double click, the
// kinds, "select all", and the search text bound as typed.
#include "TesteJanela.h"

#include "PainelProcuraQt.h"

#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Given to the dialog by abrir, and expected again as the title of the message boxes: the panel's
// messages must carry the title of the window that holds it.
const QString Titulo = QStringLiteral("Relatório de rastreamento");

// The tests share one path: persons are inserted, abrir puts a fresh panel in a dialog, procurar
// fills grdProcura, and double clicks move rows into grdSelecao. Both dialogo and p are replaced
// together by abrir, so a pointer taken from an earlier panel is dead after the next call.
class PainelProcuraTeste : public teste::TesteJanela
{
protected:
    void TearDown() override
    {
        // The panel was given the address of the connection, so it goes before the base class
        // tears down.
        dialogo.reset();
        TesteJanela::TearDown();
    }

    // n persons of one table, keys from base + 1, names "<prefixo><number>"
    // with numbers falling as keys rise, so that name order is not key order.
    void pessoas(const QString &tabela, int n, const QString &prefixo, int base = 0)
    {
        // Counts from 1 to the bound n. The first SELECT has no condition, so n must be at least
        // 1: a zero would still give one row. This placeholder comes first in both statements,
        // hence n at the head of both value lists.
        const QString serie = QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) ");
        exec(QStringLiteral("INSERT INTO Pessoas (COD_PESSOA, Tipo) ") + serie
                + QStringLiteral("SELECT i + ?, 0 FROM n"),
            { n, base });
        // With n = 12 and base = 0, key 1 is named 19999 and key 12 is named 19988. The numbers
        // keep five digits up to i = 10000, so their order as text is also their order as numbers.
        // The table's name goes in by arg because a name cannot be bound as a value.
        exec(QStringLiteral("INSERT INTO %1 (COD_PESSOA, Nome) ").arg(tabela) + serie
                + QStringLiteral("SELECT i + ?, ? || CAST(20000 - i AS VARCHAR(10)) FROM n"),
            { n, base, prefixo });
    }

    void funcionario(int cod, const QString &nome)
    {
        exec(QStringLiteral("INSERT INTO Pessoas (COD_PESSOA, Tipo) VALUES (?, 0)"), { cod });
        exec(QStringLiteral("INSERT INTO Funcionarios (COD_PESSOA, Nome) VALUES (?, ?)"),
            { cod, nome });
    }

    void abrir(const PerfilPainelProcura &perfil)
    {
        // A second call in the same test destroys the earlier dialog here, and its panel with it;
        // p is stale until it is set again below.
        dialogo = std::make_unique<QDialog>();
        dialogo->setWindowTitle(Titulo);
        auto *coluna = new QVBoxLayout(dialogo.get());
        // The dialog is the parent and owns the panel; p is a plain view of it and must not be
        // deleted.
        p = new PainelProcuraQt(perfil, &conexao(), dialogo.get());
        coluna->addWidget(p);
        auto *ok = new QPushButton(QStringLiteral("OK"), dialogo.get());
        // A Return that the panel let through would press this button and accept the dialog,
        // hiding it. The check that the dialog is still visible after the searches depends on it.
        ok->setDefault(true);
        QObject::connect(ok, &QPushButton::clicked, dialogo.get(), &QDialog::accept);
        coluna->addWidget(ok);
        dialogo->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialogo.get()));
        p->AoAtivar();
    }

    void procurar(const QString &texto)
    {
        digitar(p->txtProcura, texto);
        // Return starts the search here, not a click on cmdLocalizar, so each search also tries
        // the key against the default button.
        QTest::keyClick(p->txtProcura, Qt::Key_Return);
    }

    QRadioButton *opcao(const char *nome) const
    {
        // Found by object name, and null when the profile has no such option. The callers use the
        // result unchecked, so the name must belong to the profile in use.
        return p->findChild<QRadioButton *>(QLatin1String(nome));
    }

    std::unique_ptr<QDialog> dialogo;
    PainelProcuraQt *p = nullptr;
};

TEST_P(PainelProcuraTeste, ShowsAtMost500FoundRowsInNameOrderAndSaysWhenThereAreMore)
{
    struct Caso
    {
        bool visitantes;
        int pessoas;
        qint32 mensagem; // 0: none
    };
    // Each profile is tried exactly at the limit and one past it, and has its own message number.
    const Caso casos[] = {
        { false, 500, 0 },
        { false, 501, 4017 },
        { true, 500, 0 },
        { true, 501, 5411 },
    };
    // Keeps the batches apart, since rows of earlier cases stay in the tables: keys start at 1,
    // 1001, 2001 and 3001, and the prefixes are "Lote0 ", "Lote1000 " and so on, so a search finds
    // its own batch alone.
    int base = 0;
    for (const Caso &c : casos) {
        SCOPED_TRACE(testing::Message() << c.visitantes << " " << c.pessoas);
        const QString prefixo = QStringLiteral("Lote%1 ").arg(base);
        pessoas(c.visitantes ? QStringLiteral("Visitantes") : QStringLiteral("Funcionarios"),
            c.pessoas, prefixo, base);
        base += 1000;
        roteiro->pedidos.clear();
        abrir(
            c.visitantes ? PerfilPainelProcura::Visitantes() : PerfilPainelProcura::Funcionarios());
        procurar(prefixo);
        const QStringList achados = linhas(p->grdProcura);
        // Stops the test before first() and last() could be read from an empty list.
        ASSERT_EQ(achados.size(), 500);
        // Names fall as keys rise: the first in name order is the last written.
        EXPECT_EQ(achados.first(), prefixo + QString::number(20000 - c.pessoas));
        // With 501 persons the names run from 19499 to 19999; the rows shown end at 19998, and the
        // person with the lowest key is the one left out. With 500 they run from 19500 to 19999,
        // all shown.
        EXPECT_EQ(achados.last(), prefixo + QString::number(20000 - c.pessoas + 499));
        if (c.mensagem == 0) {
            EXPECT_TRUE(mensagens().isEmpty()) << mensagens().join(u'|').toStdString();
        } else {
            ASSERT_EQ(mensagens().size(), 1);
            EXPECT_EQ(mensagens().first(),
                modInternacional::CarregarTextoParametros(
                    c.mensagem, { QStringLiteral("|1"), QStringLiteral("500") }));
            // The wording is also checked literally, because both sides of the comparison above
            // come from the same text lookup and could be wrong together.
            EXPECT_TRUE(mensagens().first().contains(QStringLiteral("Apenas os 500 primeiros")));
            EXPECT_EQ(roteiro->pedidos.first().titulo, Titulo);
            EXPECT_EQ(roteiro->pedidos.first().botoes, modGlobal::vbInformation);
        }
    }
}

TEST_P(PainelProcuraTeste, PicksTenAtMostOnceEachAndRemovesByDoubleClick)
{
    pessoas(QStringLiteral("Funcionarios"), 12, QStringLiteral("Pessoa "));
    abrir(PerfilPainelProcura::Funcionarios());
    procurar(QStringLiteral("pessoa"));
    ASSERT_EQ(p->grdProcura->rowCount(), 12);

    duploClique(p->grdProcura, 0);
    // The same row again: the pick is refused with a message and the selection keeps its single
    // row.
    duploClique(p->grdProcura, 0);
    EXPECT_EQ(mensagens(), QStringList { texto(4022) });
    EXPECT_EQ(linhas(p->grdSelecao), QStringList { QStringLiteral("Pessoa 19988") });
    for (int i = 1; i < 10; ++i)
        duploClique(p->grdProcura, i);
    ASSERT_EQ(p->grdSelecao->rowCount(), 10);
    // The picked rows stay among those found.
    EXPECT_EQ(p->grdProcura->rowCount(), 12);
    roteiro->pedidos.clear();
    // Row 10 holds key 2, not picked yet, so it is the limit of ten that refuses it and not the
    // rule against duplicates.
    duploClique(p->grdProcura, 10);
    EXPECT_EQ(mensagens(),
        QStringList { QStringLiteral("É permitido selecionar no máximo 10 registros.") });
    EXPECT_EQ(p->grdSelecao->rowCount(), 10);
    // Keys in grid order: the names fall as keys rise.
    EXPECT_EQ(p->Modelo().ListaChaves(), QStringLiteral("(12,11,10,9,8,7,6,5,4,3)"));

    // Row 3 holds key 9, the one missing from the list that follows.
    duploClique(p->grdSelecao, 3);
    EXPECT_EQ(p->Modelo().ListaChaves(), QStringLiteral("(12,11,10,8,7,6,5,4,3)"));
    while (p->grdSelecao->rowCount() > 1)
        duploClique(p->grdSelecao, 0);
    duploClique(p->grdSelecao, 0);
    EXPECT_EQ(p->grdSelecao->rowCount(), 0);
    EXPECT_EQ(p->Modelo().ListaChaves(), QStringLiteral("()"));
}

TEST_P(PainelProcuraTeste, KindsAndSelectAllKeepOrEmptyTheGrids)
{
    struct Caso
    {
        PerfilPainelProcura perfil;
        const char *outroTipo;
        bool tiposComTodos; // the kind options while chkTodos is ticked
    };
    const Caso casos[] = {
        { PerfilPainelProcura::Funcionarios(), "optDepartamento", false },
        { PerfilPainelProcura::EstatisticaVisitas(), "optVisitante", true },
    };
    funcionario(1, QStringLiteral("Ana Souza"));
    funcionario(2, QStringLiteral("Bruno Souza"));
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.outroTipo);
        abrir(c.perfil);
        // Picks the name of the option that stands for employees in this profile, so that the same
        // steps serve both cases.
        const char *atual = c.perfil.tipos.at(0).nomeOpcao == QStringLiteral("optFuncionario")
            ? "optFuncionario"
            : "optVisitado";
        EXPECT_TRUE(p->txtProcura->hasFocus());
        // The visited employees are the second kind of the visit statistics.
        if (QLatin1String(atual) == QLatin1String("optVisitado"))
            QTest::mouseClick(opcao(atual), Qt::LeftButton);
        ASSERT_TRUE(opcao(atual)->isChecked());
        procurar(QStringLiteral("souza"));
        duploClique(p->grdProcura, 1);
        EXPECT_EQ(linhas(p->grdProcura),
            (QStringList { QStringLiteral("Ana Souza"), QStringLiteral("Bruno Souza") }));

        // A click on the kind already chosen is no change and must leave both grids as they are.
        QTest::mouseClick(opcao(atual), Qt::LeftButton);
        EXPECT_EQ(p->grdProcura->rowCount(), 2);
        EXPECT_EQ(linhas(p->grdSelecao), QStringList { QStringLiteral("Bruno Souza") });

        // Ticking disables the search and both grids but keeps the pick, which is there again once
        // the box is cleared.
        QTest::mouseClick(p->chkTodos, Qt::LeftButton);
        EXPECT_FALSE(p->txtProcura->isEnabled());
        EXPECT_FALSE(p->cmdLocalizar->isEnabled());
        EXPECT_FALSE(p->grdProcura->isEnabled());
        EXPECT_FALSE(p->grdSelecao->isEnabled());
        EXPECT_EQ(opcao(c.outroTipo)->isEnabled(), c.tiposComTodos);
        EXPECT_EQ(p->grdSelecao->rowCount(), 1);
        QTest::mouseClick(p->chkTodos, Qt::LeftButton);
        EXPECT_TRUE(p->txtProcura->isEnabled());
        EXPECT_TRUE(p->grdSelecao->isEnabled());
        EXPECT_TRUE(opcao(c.outroTipo)->isEnabled());
        EXPECT_EQ(linhas(p->grdSelecao), QStringList { QStringLiteral("Bruno Souza") });

        // A real change of kind empties both grids, as their rows belong to the former kind, while
        // the typed text stays.
        QTest::mouseClick(opcao(c.outroTipo), Qt::LeftButton);
        EXPECT_EQ(p->grdProcura->rowCount(), 0);
        EXPECT_EQ(p->grdSelecao->rowCount(), 0);
        EXPECT_EQ(p->txtProcura->text(), QStringLiteral("souza"));
        EXPECT_TRUE(mensagens().isEmpty());
    }
}

TEST_P(PainelProcuraTeste, SearchesTheTextAsTypedAndSaysWhatItDidNotFind)
{
    // The names hold a quote and the two LIKE wildcards. Were "%" or "_" taken as a wildcard, the
    // search for it would find all four persons instead of one.
    funcionario(1, QStringLiteral("Ana O'Neil"));
    funcionario(2, QStringLiteral("100% Silva"));
    funcionario(3, QStringLiteral("Rui_Lima"));
    funcionario(4, QStringLiteral("Bruno Costa"));
    abrir(PerfilPainelProcura::Funcionarios());
    EXPECT_EQ(p->txtProcura->maxLength(), 50);
    EXPECT_EQ(p->grdProcura->toolTip(), texto(4010));
    EXPECT_EQ(p->Frame1->title(), texto(4002));

    struct Caso
    {
        const char *digitado;
        QStringList achados;
        QStringList mensagens;
    };
    const QString curta = QStringLiteral("A procura deve conter pelo menos 1 letra(s)!");
    // The order matters, because all cases run in one panel: "Zq" and the blanks expect the row
    // that "_" left in the grid. The last case finds everyone, as each name has an "a", and shows
    // the name that starts with a digit first.
    const Caso casos[] = {
        { "O'Neil", { QStringLiteral("Ana O'Neil") }, {} },
        { "  o'neil ", { QStringLiteral("Ana O'Neil") }, {} },
        { "%", { QStringLiteral("100% Silva") }, {} },
        { "_", { QStringLiteral("Rui_Lima") }, {} },
        // Nothing found, or nothing to search: the rows found before stay.
        { "Zq", { QStringLiteral("Rui_Lima") }, { texto(4016) } },
        { "   ", { QStringLiteral("Rui_Lima") }, { curta } },
        { "a",
            { QStringLiteral("100% Silva"), QStringLiteral("Ana O'Neil"),
                QStringLiteral("Bruno Costa"), QStringLiteral("Rui_Lima") },
            {} },
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.digitado);
        roteiro->pedidos.clear();
        procurar(QString::fromUtf8(c.digitado));
        EXPECT_EQ(linhas(p->grdProcura), c.achados);
        EXPECT_EQ(mensagens(), c.mensagens);
        EXPECT_TRUE(p->txtProcura->hasFocus());
    }
    // Enter in the search text never reaches the dialog's default button.
    EXPECT_TRUE(dialogo->isVisible());
    // The loop compares the texts alone; one more blank search gives a single request whose icon
    // and title can be checked.
    roteiro->pedidos.clear();
    procurar(QStringLiteral(" "));
    ASSERT_EQ(roteiro->pedidos.size(), 1);
    EXPECT_EQ(roteiro->pedidos.first().botoes, modGlobal::vbExclamation);
    EXPECT_EQ(roteiro->pedidos.first().titulo, Titulo);
}

PORTARIS_AMBOS_MOTORES(PainelProcuraTeste);

} // namespace
