// The meals register offscreen on both engines: the time boxes, one row per
// save, and the location links written the moment they are added or
// removed, with codes beyond 16 bits.
#include "TesteJanelaCadastro.h"

#include "frmCadRefeicao.h"

#include <QComboBox>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QListView>
#include <QPushButton>

namespace {

// Drives the meals form through its own widgets and toolbar, then checks three things against each
// other: what the form shows, which messages it raised (collected in roteiro) and which rows SQL
// finds. The small helpers read the location list from the form and the links from the table, so a
// test can tell a stale screen from a missing write.
class CadRefeicao : public teste::TesteJanelaCadastro<frmCadRefeicao>
{
protected:
    // This abrir hides the base one of the same name, so the call has to be qualified; it fixes
    // the form name and leaves only the level to the test.
    std::unique_ptr<frmCadRefeicao> abrir(qint32 nivel = SessaoOperador::NivelAdministrador)
    {
        return TesteJanelaCadastro::abrir(QStringLiteral("frmCadRefeicao"), nivel);
    }

    // Reads the form's model, not the table, in row order; compare with links() to see that screen
    // and database agree.
    static QStringList locais(frmCadRefeicao &j)
    {
        QStringList l;
        for (const auto &linha : j.Locais().Linhas())
            l << linha.value(QStringLiteral("Descricao")).toString();
        return l;
    }

    // ClearAndSelect drops any earlier selection, so the remove button has exactly this row to act
    // on.
    static void selecionar(frmCadRefeicao &j, int linha)
    {
        j.lstLocais->selectionModel()->select(
            j.Locais().index(linha, 1), QItemSelectionModel::ClearAndSelect);
    }

    // Opens the add-location window, picks the entry of that text and saves.
    static void adicionar(frmCadRefeicao &j, const QString &local)
    {
        j.btnAdicionarLocal->click();
        auto *a = j.JanelaAdicionar();
        // ASSERT_NE returns from this helper only, not from the calling test, and it compiles only
        // because the helper returns void.
        ASSERT_NE(a, nullptr);
        // findText gives -1 for a text that is not offered, which would leave the combo with no
        // choice; the location must still be unlinked.
        a->cboLocais->setCurrentIndex(a->cboLocais->findText(local));
        a->btnSalvar->click();
        EXPECT_FALSE(a->isVisible());
    }

    qint64 links(qint32 refeicao)
    {
        return contar(QStringLiteral("SELECT COUNT(*) FROM LocaisRefeicao WHERE CodRefeicao = ?"),
            { refeicao });
    }
};

// One Novo serves all the refused cases, since a refused save leaves the record in editing with
// its fields as typed.
TEST_P(CadRefeicao, EmptyTimesAreRefusedStartFirstAndASaveStoresOneRow)
{
    auto j = abrir();
    ASSERT_TRUE(j);
    EXPECT_EQ(j->windowTitle(), texto(13573));
    EXPECT_EQ(j->fraLocaisAcesso->title(), texto(13586));
    EXPECT_FALSE(j->btnAdicionarLocal->isEnabled());
    EXPECT_FALSE(j->btnRemoverLocal->isEnabled());

    clicar(*j, Ferramenta::Novo);
    EXPECT_EQ(j->mtxtHorarioInicio->displayText(), QStringLiteral("__:__:__"));
    EXPECT_FALSE(j->btnAdicionarLocal->isEnabled());
    struct Caso
    {
        const char *descricao;
        const char *inicio;
        const char *fim;
        qint32 mensagem;
        const char *foco;
    };
    // Each case shows which check comes first: with both times empty the start box gets the focus,
    // and only with the start filled does the end box get it. The digits go in without colons, so
    // 110000 stands for 11:00:00.
    for (const Caso &c : { Caso { "", "110000", "133000", 404, "txtDescricao" },
             Caso { "Almoco", "", "", 13575, "mtxtHorarioInicio" },
             Caso { "Almoco", "110000", "", 13575, "mtxtHorarioFim" } }) {
        digitar(j->txtDescricao, QString::fromUtf8(c.descricao));
        digitar(j->mtxtHorarioInicio, QString::fromLatin1(c.inicio));
        digitar(j->mtxtHorarioFim, QString::fromLatin1(c.fim));
        // Cleared before each save, so that mensagens() holds the answer to this save alone.
        roteiro->pedidos.clear();
        clicar(*j, Ferramenta::Salvar);
        EXPECT_EQ(mensagens(), QStringList { texto(c.mensagem) }) << c.mensagem;
        EXPECT_EQ(roteiro->pedidos.last().botoes, modGlobal::vbCritical);
        EXPECT_TRUE(roteiro->pedidos.last().titulo.endsWith(texto(13573)));
        EXPECT_EQ(j->focusWidget()->objectName(), QString::fromLatin1(c.foco));
        EXPECT_TRUE(j->lBar().Editando());
    }
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Refeicoes")), 0);

    // A window across midnight, stored as typed, in one row.
    digitar(j->mtxtHorarioInicio, QStringLiteral("230000"));
    // The end lies before the start on the clock and is still accepted: nothing may demand that
    // 01:00:00 be later than 23:00:00.
    digitar(j->mtxtHorarioFim, QStringLiteral("010000"));
    roteiro->pedidos.clear();
    clicar(*j, Ferramenta::Salvar);
    EXPECT_EQ(mensagens(), QStringList { texto(7807) });
    EXPECT_FALSE(j->lBar().Editando());
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Refeicoes")), 1);
    // Both columns are joined into one value, so a single comparison covers the stored format,
    // seconds included.
    EXPECT_EQ(valor(QStringLiteral("SELECT HoraInicio || '-' || HoraFim FROM Refeicoes")),
        QStringLiteral("23:00:00-01:00:00"));
    // Stored and browsed: it may take locations now.
    EXPECT_TRUE(j->btnAdicionarLocal->isEnabled());
    // The meal is stored but has no location linked yet, so there is nothing to remove.
    EXPECT_FALSE(j->btnRemoverLocal->isEnabled());

    // A blank description is a description; a half-typed time, or one past
    // the day, is refused.
    clicar(*j, Ferramenta::Novo);
    digitar(j->txtDescricao, QStringLiteral(" "));
    digitar(j->mtxtHorarioFim, QStringLiteral("120000"));
    // 123 fills only three of the six digits; 250000 fills them all but names hour 25. Both get
    // the same message as an empty box.
    for (const char *parcial : { "123", "250000" }) {
        digitar(j->mtxtHorarioInicio, QString::fromLatin1(parcial));
        roteiro->pedidos.clear();
        clicar(*j, Ferramenta::Salvar);
        EXPECT_EQ(mensagens(), QStringList { texto(13575) }) << parcial;
        EXPECT_EQ(j->focusWidget()->objectName(), QStringLiteral("mtxtHorarioInicio"));
        EXPECT_TRUE(j->lBar().Editando());
    }
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Refeicoes")), 1);
    // Still the record of the loop above: correcting the start to 12:30:00 is enough for the save
    // to pass, and the blank description is stored untrimmed.
    digitar(j->mtxtHorarioInicio, QStringLiteral("123000"));
    clicar(*j, Ferramenta::Salvar);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Refeicoes WHERE Descricao = ? AND "
                                    "HoraInicio = ?"),
                  { QStringLiteral(" "), QStringLiteral("12:30:00") }),
        1);

    // Editing takes the location buttons away.
    clicar(*j, Ferramenta::Editar);
    EXPECT_FALSE(j->btnAdicionarLocal->isEnabled());
}

// Walks one meal from one link to two, back to one, up to all three and finally to none, checking
// the list and the table along the way.
TEST_P(CadRefeicao, LocationsAreLinkedAndUnlinkedAtOnceWithCodesBeyondSixteenBits)
{
    // 40000 does not fit a signed 16-bit number (it would wrap to -25536), and the meal code 70000
    // does not fit an unsigned one either (it would become 4464).
    for (const auto &[cod, nome] : { std::pair { 40000, "Refeitório" },
             std::pair { 40001, "Cantina" }, std::pair { 40002, "Portaria" } })
        inserir(QStringLiteral("LocaisDeAcesso"),
            { { QStringLiteral("COD_LOCAL"), cod },
                { QStringLiteral("Descricao"), QString::fromUtf8(nome) },
                { QStringLiteral("SolicitarSenha"), false } });
    for (const auto &[cod, nome] : { std::pair { 70000, "Jantar" }, std::pair { 70001, "Ceia" } })
        inserir(QStringLiteral("Refeicoes"),
            { { QStringLiteral("Codigo"), cod },
                { QStringLiteral("Descricao"), QString::fromUtf8(nome) },
                { QStringLiteral("HoraInicio"), QStringLiteral("18:00:00") },
                { QStringLiteral("HoraFim"), QStringLiteral("20:00:00") } });
    exec(
        QStringLiteral("INSERT INTO LocaisRefeicao (CodLocal, CodRefeicao) VALUES (40000, 70000)"));

    // Level 4 only browses meals, but their locations are its to change.
    auto j = abrir(SessaoOperador::NivelMaisBaixo);
    ASSERT_TRUE(j);
    EXPECT_FALSE(j->Acao(Ferramenta::Editar)->isEnabled());
    EXPECT_EQ(j->txtDescricao->text(), QStringLiteral("Jantar"));
    EXPECT_EQ(locais(*j), QStringList { QStringLiteral("Refeitório") });
    EXPECT_TRUE(j->btnRemoverLocal->isEnabled());

    // Only the locations not yet linked are offered.
    j->btnAdicionarLocal->click();
    // Must stop here on null, as the lines below use the window directly.
    ASSERT_NE(j->JanelaAdicionar(), nullptr);
    auto *a = j->JanelaAdicionar();
    EXPECT_EQ(a->CodRefeicao(), 70000);
    // Three locations less the one already linked leaves two, with Cantina chosen in advance, so
    // saving without a pick links 40001.
    EXPECT_EQ(a->cboLocais->count(), 2);
    EXPECT_EQ(a->cboLocais->currentText(), QStringLiteral("Cantina"));
    a->btnSalvar->click();
    EXPECT_EQ(links(70000), 2);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM LocaisRefeicao WHERE CodLocal = 40001 "
                                    "AND CodRefeicao = 70000")),
        1);
    EXPECT_EQ(locais(*j).size(), 2);

    // Removing takes the link away at once, without a question.
    selecionar(*j, j->Locais().Procurar(QStringLiteral("COD_LOCAL"), 40000));
    // Emptied first, so an empty list afterwards proves that the removal itself asked nothing.
    roteiro->pedidos.clear();
    j->btnRemoverLocal->click();
    EXPECT_TRUE(mensagens().isEmpty());
    EXPECT_EQ(locais(*j), QStringList { QStringLiteral("Cantina") });
    EXPECT_EQ(links(70000), 1);
    EXPECT_EQ(
        contar(QStringLiteral("SELECT COUNT(*) FROM LocaisRefeicao WHERE CodLocal = 40000")), 0);

    // With every location linked nothing is left to add.
    adicionar(*j, QStringLiteral("Portaria"));
    // Refeitório was unlinked above, so it is on offer again; this brings the links to three.
    adicionar(*j, QStringLiteral("Refeitório"));
    EXPECT_EQ(links(70000), 3);
    j->btnAdicionarLocal->click();
    EXPECT_EQ(j->JanelaAdicionar()->cboLocais->count(), 0);
    EXPECT_FALSE(j->JanelaAdicionar()->btnSalvar->isEnabled());
    j->JanelaAdicionar()->btnCancelar->click();

    // A meal without locations offers nothing to remove.
    clicar(*j, Ferramenta::Proximo);
    // Moving to the next meal must reload the list for code 70001, which has no links.
    EXPECT_EQ(j->txtDescricao->text(), QStringLiteral("Ceia"));
    EXPECT_TRUE(locais(*j).isEmpty());
    EXPECT_FALSE(j->btnRemoverLocal->isEnabled());
    EXPECT_TRUE(j->btnAdicionarLocal->isEnabled());

    // Deleting a meal (any level that may edit) takes its links along.
    auto k = abrir(5);
    clicar(*k, Ferramenta::Excluir);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Refeicoes")), 1);
    EXPECT_EQ(links(70000), 0);
    // The first delete removed 70000 and its links; this one removes Ceia, the last meal.
    clicar(*k, Ferramenta::Excluir);
    // An empty table: no location buttons.
    EXPECT_FALSE(k->btnAdicionarLocal->isEnabled());
    EXPECT_FALSE(k->btnRemoverLocal->isEnabled());
}

// The TEST_P bodies run only once the suite is instantiated with its parameters.
PORTARIS_AMBOS_MOTORES(CadRefeicao);

} // namespace
