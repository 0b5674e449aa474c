// The access-location, time-zone and access-profile registers offscreen, on
// both engines: the windows opened as the program opens them, their grids,
// editors and lists, and what their saves and deletes leave in the database.
#include "TesteJanelaCadastro.h"

#include "frmCadLocaisDeAcesso.h"
#include "frmCadPerfisDeAcesso.h"
#include "frmCadZonasDeTempo.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>

namespace {

// What the three registers share: the window's title, a new row whose child
// editor opens on the insertion row and refuses an empty OK with the
// register's text under its caption, closes on Cancel, and the row stored
// with its description alone.
class CadAcesso : public teste::TesteJanelaCadastro<frmCadastro>
{
protected:
    // Looks a control up by object name, because the test holds each window only as frmCadastro
    // and cannot reach the members of the actual form. A missing child, or one of another class,
    // is reported by name and comes back as null, so the caller must check the result before using
    // it.
    template<typename W> W *controle(frmCadastro &j, const char *nome)
    {
        auto *w = j.findChild<W *>(QLatin1String(nome));
        EXPECT_NE(w, nullptr) << nome;
        return w;
    }
};

TEST_P(CadAcesso, TheChildEditorRefusesAnEmptyOkAndTheRowIsStored)
{
    // One register as the test needs it. The numbers titulo and recusa go through texto(), so the
    // checks compare with the program's own texts and hold no copy of them. The control names that
    // differ between the windows are listed here, and the shared ones, such as cmdOk, are written
    // in the loop.
    struct Caso
    {
        const char *janela;
        qint32 titulo;
        const char *grade;
        const char *editor;
        qint32 recusa;
        const char *tabela;
    };
    const Caso casos[] = {
        { "frmCadLocaisDeAcesso", 1601, "grdOperadores", "fraEditaPermissoes", 1605,
            "LocaisDeAcesso" },
        { "frmCadZonasDeTempo", 2201, "grdZT", "fraEditaZT", 2227, "ZonasDeTempo" },
        { "frmCadPerfisDeAcesso", 1801, "grdPerfil", "fraEditaPerfil", 1815, "PerfisDeAcesso" },
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.janela);
        auto j = abrir(QLatin1String(c.janela));
        ASSERT_TRUE(j);
        EXPECT_EQ(j->windowTitle(), texto(c.titulo));
        auto *grade = controle<QTableView>(*j, c.grade);
        auto *editor = controle<QFrame>(*j, c.editor);
        auto *ok = controle<QPushButton>(*j, "cmdOk");
        auto *cancelar = controle<QPushButton>(*j, "cmdCancelar");
        auto *incluir = controle<QPushButton>(*j, "cmdIncluir");
        auto *descricao = controle<QLineEdit>(*j, "txtDescricao");
        // The steps below use these pointers unchecked, so one missing control ends the test here
        // instead of crashing it.
        ASSERT_TRUE(grade && editor && ok && cancelar && incluir && descricao);

        clicar(*j, Ferramenta::Novo);
        digitar(descricao, QStringLiteral("Nova"));
        incluir->click();
        EXPECT_TRUE(editor->isVisible());
        // The grid is locked as long as the editor is open, so its current row cannot change under
        // the editor. Cancel must unlock it again.
        EXPECT_FALSE(grade->isEnabled());
        // Emptied so that the list compared after the click holds the refusal alone and nothing
        // asked earlier.
        roteiro->pedidos.clear();
        ok->click();
        EXPECT_EQ(mensagens(), QStringList { texto(c.recusa) });
        // Only the end of the caption is compared, which leaves room for other text in front of
        // the register's title.
        EXPECT_TRUE(roteiro->pedidos.last().titulo.endsWith(texto(c.titulo)));
        EXPECT_TRUE(editor->isVisible());
        cancelar->click();
        EXPECT_FALSE(editor->isVisible());
        EXPECT_TRUE(grade->isEnabled());

        clicar(*j, Ferramenta::Salvar);
        // A save that fails leaves the bar in edit mode, so this is the test for success. The
        // messages shown so far are printed to tell why it failed.
        ASSERT_FALSE(j->lBar().Editando()) << mensagens().join(QLatin1Char('|')).toStdString();
        // A placeholder can bind a value but not a table name, so the name is put in with arg()
        // and only the description is bound.
        EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE Descricao = ?")
                             .arg(QLatin1String(c.tabela)),
                      { QStringLiteral("Nova") }),
            1);
    }
}

// A TEST_P body runs only through an instantiation. This one runs each CadAcesso test once on
// SQLite and once on PostgreSQL, with nomeDoMotor naming the runs.
INSTANTIATE_TEST_SUITE_P(Motores, CadAcesso,
    testing::Values(teste::Motor::SQLite, teste::Motor::PostgreSQL), teste::nomeDoMotor);

// The access-location window over a database with five people, of whom only the first two may
// appear in the operator box. The form's own type is given here, so the tests reach its controls
// as members.
class CadLocais : public teste::TesteJanelaCadastro<frmCadLocaisDeAcesso>
{
protected:
    void SetUp() override
    {
        TesteJanelaCadastro::SetUp();
        // A skip or a fatal failure in the base SetUp returns only from that function. Without
        // this check the inserts below would go on without the database it was to prepare.
        if (IsSkipped() || HasFatalFailure())
            return;
        operador(11, QStringLiteral("Ana"), QStringLiteral("ana"), QStringLiteral("x"), 3);
        operador(12, QStringLiteral("Bruno"), QStringLiteral("bruno"), QStringLiteral("x"), 5);
        // Never offered: a user, a consultation operator, and a level 3
        // without a password.
        operador(13, QStringLiteral("Caio"), QStringLiteral("caio"), QStringLiteral("x"), 1);
        operador(14, QStringLiteral("Dora"), QStringLiteral("dora"), QStringLiteral("x"), 4);
        exec(QStringLiteral("INSERT INTO Pessoas (COD_PESSOA, Tipo) VALUES (15, 0)"));
        // Eva's insert names no password column, which is how she comes to be a level 3 operator
        // without one.
        exec(QStringLiteral("INSERT INTO Funcionarios (COD_PESSOA, Nome, Login, NivelDeAcesso) "
                            "VALUES (15, 'Eva', 'eva', 3)"));
    }

    // Hides the base class's abrir so that a test gives only the operator's level, or nothing for
    // an administrator.
    std::unique_ptr<frmCadLocaisDeAcesso> abrir(qint32 nivel = SessaoOperador::NivelAdministrador)
    {
        return TesteJanelaCadastro::abrir(QStringLiteral("frmCadLocaisDeAcesso"), nivel);
    }

    static QStringList itens(const QComboBox &c)
    {
        QStringList l;
        for (int i = 0; i < c.count(); ++i)
            l << c.itemText(i);
        return l;
    }
    static QStringList enderecos(const QListWidget &l)
    {
        QStringList t;
        for (int i = 0; i < l.count(); ++i)
            t << l.item(i)->text();
        return t;
    }
    // Needs the editor already opened by cmdIncluir or cmdEditar. A name that is not in the box
    // makes findText give -1, which leaves nothing chosen when OK is pressed.
    static void escolherOperador(frmCadLocaisDeAcesso &j, const QString &nome)
    {
        j.cboOperadores->setCurrentIndex(j.cboOperadores->findText(nome));
        j.cmdOk->click();
    }
    // Puts a ready answer in place of the address prompt and presses the button. The address is
    // captured by value because the function stays in the window after this call has returned,
    // when a reference to the parameter would no longer be valid.
    void incluirEmail(frmCadLocaisDeAcesso &j, const QString &email)
    {
        j.PedirEmail = [email] {
            return std::optional<QString>(email);
        };
        j.cmdIncluirEmail->click();
    }
};

TEST_P(CadLocais, ALocationIsEnteredWithOperatorsAndAddressesAndStored)
{
    auto j = abrir();
    ASSERT_TRUE(j);
    EXPECT_EQ(j->tabPrincipal->tabText(1), texto(1613));
    EXPECT_EQ(
        itens(*j->cboOperadores), (QStringList { QStringLiteral("Ana"), QStringLiteral("Bruno") }));
    EXPECT_FALSE(j->fraTab[0]->isEnabled());

    novo(*j, QStringLiteral("Recepcao"));
    EXPECT_TRUE(j->fraTab[0]->isEnabled());
    // A new location has only the insertion row, and there is nothing in it to edit. The button
    // comes on when an operator is entered and goes off again when a removal makes the insertion
    // row current.
    EXPECT_FALSE(j->cmdEditar->isEnabled());
    j->cmdIncluir->click();
    escolherOperador(*j, QStringLiteral("Bruno"));
    EXPECT_FALSE(j->fraEditaPermissoes->isVisible());
    EXPECT_TRUE(j->cmdEditar->isEnabled());
    j->cmdIncluir->click();
    escolherOperador(*j, QStringLiteral("Ana"));
    ASSERT_EQ(j->Cadastro().Operadores().Quantidade(), 2);
    // Removing leaves the insertion row current.
    j->grdOperadores->selectRow(0);
    // Row 0 is Bruno, because the grid keeps the order of entry and not the alphabetical order of
    // the box. Ana is left, which is why the permission read after the save must be 11.
    j->cmdExcluir->click();
    EXPECT_EQ(j->Cadastro().Operadores().Quantidade(), 1);
    EXPECT_FALSE(j->cmdEditar->isEnabled());

    j->tabPrincipal->setCurrentIndex(1);
    EXPECT_FALSE(j->fraListaEmails->isEnabled());
    j->chkSolicitarSenha->setChecked(true);
    j->chkEnviarEmail->setChecked(true);
    EXPECT_TRUE(j->fraListaEmails->isEnabled());
    // The three calls set out the rule for duplicates. Blanks at the ends are trimmed before the
    // address is kept, capitals make a different address, and the third call matches the trimmed
    // first one exactly and is refused with text 1618.
    incluirEmail(*j, QStringLiteral(" portaria@empresa.com.br "));
    incluirEmail(*j, QStringLiteral("Portaria@empresa.com.br"));
    roteiro->pedidos.clear();
    incluirEmail(*j, QStringLiteral("portaria@empresa.com.br"));
    EXPECT_EQ(mensagens(), QStringList { texto(1618) });
    EXPECT_EQ(roteiro->pedidos.last().titulo, texto(1601));
    EXPECT_EQ(enderecos(*j->lstEmails),
        (QStringList { QStringLiteral("portaria@empresa.com.br"),
            QStringLiteral("Portaria@empresa.com.br") }));
    // Row 1 is the address with the capital. Removing it leaves one address, so the query for
    // Email after the save has a single row to return.
    j->lstEmails->setCurrentRow(1);
    j->cmdExcluirEmail->click();
    EXPECT_EQ(enderecos(*j->lstEmails), QStringList { QStringLiteral("portaria@empresa.com.br") });

    clicar(*j, Ferramenta::Salvar);
    ASSERT_FALSE(j->lBar().Editando()) << mensagens().join(QLatin1Char('|')).toStdString();
    // contar gives the number in the query's first column, whatever it is, so here it fetches the
    // new location's key and not a count.
    const qint64 cod
        = contar(QStringLiteral("SELECT COD_LOCAL FROM LocaisDeAcesso WHERE Descricao = ?"),
            { QStringLiteral("Recepcao") });
    EXPECT_TRUE(valor(
        QStringLiteral("SELECT SolicitarSenha FROM LocaisDeAcesso WHERE COD_LOCAL = ?"), { cod })
                    .toBool());
    EXPECT_EQ(contar(QStringLiteral("SELECT COD_PESSOA FROM LocaisDeAcessoPermissoes WHERE "
                                    "COD_LOCAL = ?"),
                  { cod }),
        11);
    EXPECT_EQ(
        valor(QStringLiteral("SELECT Email FROM LocaisDeAcessoEmails WHERE COD_LOCAL = ?"), { cod })
            .toString(),
        QStringLiteral("portaria@empresa.com.br"));
    EXPECT_FALSE(j->fraTab[1]->isEnabled());

    // Shown again: the box follows the stored addresses.
    clicar(*j, Ferramenta::Editar);
    j->chkEnviarEmail->setChecked(false);
    clicar(*j, Ferramenta::Salvar);
    // The query needs no WHERE, since this is the only location stored. Zero means that saving
    // with the box cleared deletes the addresses and does not merely hide them.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM LocaisDeAcessoEmails")), 0);
    clicar(*j, Ferramenta::Primeiro);
    EXPECT_FALSE(j->chkEnviarEmail->isChecked());
    EXPECT_EQ(j->lstEmails->count(), 0);
}

TEST_P(CadLocais, RefusedDeletionsAndTheReadOnlyLevel)
{
    inserir(QStringLiteral("LocaisDeAcesso"),
        { { QStringLiteral("Descricao"), QStringLiteral("Hall") },
            { QStringLiteral("SolicitarSenha"), false } });
    const qint64 hall = contar(QStringLiteral("SELECT COD_LOCAL FROM LocaisDeAcesso"));
    inserir(
        QStringLiteral("PerfisDeAcesso"), { { QStringLiteral("Descricao"), QStringLiteral("P") } });
    // The profile item makes the location one that is in use. Taking COD_PERFIL from a SELECT
    // saves the test from having to read the generated key first.
    exec(QStringLiteral("INSERT INTO PerfisDeAcessoDados (COD_PERFIL, COD_LOCAL) SELECT "
                        "COD_PERFIL, ? FROM PerfisDeAcesso"),
        { hall });
    {
        // The inner block closes this window before the next one is opened at another level.
        auto j = abrir(5);
        ASSERT_TRUE(j);
        roteiro->pedidos.clear();
        clicar(*j, Ferramenta::Excluir);
        // Text 1608 comes after 7809, so the refusal is given only once the first message has been
        // answered. The description checked below shows that the row is still there.
        EXPECT_EQ(mensagens(), (QStringList { texto(7809), texto(1608) }));
        EXPECT_EQ(roteiro->pedidos.last().botoes, modGlobal::vbCritical);
        EXPECT_EQ(j->txtDescricao->text(), QStringLiteral("Hall"));
    }
    // Level 4 may look at the same row but not change it: editing, deleting and the first tab's
    // frame are all off.
    auto j = abrir(4);
    ASSERT_TRUE(j);
    EXPECT_FALSE(j->Acao(Ferramenta::Editar)->isEnabled());
    EXPECT_FALSE(j->Acao(Ferramenta::Excluir)->isEnabled());
    EXPECT_FALSE(j->fraTab[0]->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(Motores, CadLocais,
    testing::Values(teste::Motor::SQLite, teste::Motor::PostgreSQL), teste::nomeDoMotor);

// Each visible column of a child grid as wide as its design (twips) and never
// narrower than its title.
void larguras(const QTableView &grade, const QList<int> &twips)
{
    const auto *cabecalho = grade.horizontalHeader();
    // Goes by position from the first column. Columns beyond the end of the list are not checked,
    // so a grid needs one entry for every column that matters.
    for (int c = 0; c < twips.size(); ++c) {
        SCOPED_TRACE(grade.model()->headerData(c, Qt::Horizontal).toString().toStdString());
        EXPECT_FALSE(grade.isColumnHidden(c));
        // A twip is 1/1440 of an inch, so the design width is scaled by the screen's dots per
        // inch. At 96 dpi, 875 twips give 875 * 96 / 1440 = 58 pixels, the fraction being dropped.
        EXPECT_GE(grade.columnWidth(c), twips.at(c) * grade.logicalDpiX() / 1440);
        EXPECT_GE(grade.columnWidth(c),
            cabecalho->fontMetrics().horizontalAdvance(
                grade.model()->headerData(c, Qt::Horizontal).toString()));
    }
}

// Every visible text and field of a window at least as large as its
// contents ask.
void legivel(const QWidget &janela)
{
    // The layouts settle what the last change asked of them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // findChildren goes down through all levels, so controls inside frames and tabs are measured
    // too. isVisibleTo leaves out whatever is hidden within the window, such as a closed editor or
    // a tab page not in front, so the caller must open what it wants measured. Check boxes and
    // radio buttons count as QAbstractButton, while combo boxes and containers are passed over.
    for (const QWidget *w : janela.findChildren<QWidget *>()) {
        if (!w->isVisibleTo(&janela)
            || !(qobject_cast<const QLabel *>(w) || qobject_cast<const QAbstractButton *>(w)
                || qobject_cast<const QLineEdit *>(w)))
            continue;
        const QSize minimo = w->minimumSizeHint();
        EXPECT_GE(w->width(), minimo.width()) << w->objectName().toStdString();
        EXPECT_GE(w->height(), minimo.height()) << w->objectName().toStdString();
    }
}

// The time-zone window with a single operator in the database, so its operator box has exactly one
// entry.
class CadZonas : public teste::TesteJanelaCadastro<frmCadZonasDeTempo>
{
protected:
    void SetUp() override
    {
        TesteJanelaCadastro::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        operador(11, QStringLiteral("Ana"), QStringLiteral("ana"), QStringLiteral("x"), 7);
    }
    // Fills the open editor and presses OK. All days are cleared first, because an interval being
    // edited, or one just refused, still has its own days ticked. The numbers in dias are
    // positions in chkDias, with 7 for holidays. Whether the interval was accepted is left for the
    // caller to check.
    static void faixa(frmCadZonasDeTempo &j, const QString &inicio, const QString &fim,
        std::initializer_list<int> dias)
    {
        j.mskInicio->setText(inicio);
        j.mskFim->setText(fim);
        for (auto *c : j.chkDias)
            c->setChecked(false);
        for (int d : dias)
            j.chkDias[d]->setChecked(true);
        j.cmdOk->click();
    }
};

// The interval editor, opened in the window at its opening size: every box,
// day and button at its full size, none over another.
TEST_P(CadZonas, TheIntervalEditorFitsTheWindowAtItsOpeningSize)
{
    auto j = abrir(QStringLiteral("frmCadZonasDeTempo"));
    ASSERT_TRUE(j);
    // Sizes and positions are settled only once the window is on screen, so nothing is measured
    // before that.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(j.get()));
    const QSize abertura = j->size();
    novo(*j, QStringLiteral("Comercial"));
    j->cmdIncluir->click();
    ASSERT_TRUE(j->fraEditaZT->isVisible());
    // Lets the layout run for the newly shown editor. Before that the controls could still have
    // their old geometry.
    QApplication::processEvents();
    EXPECT_EQ(j->size(), abertura);
    QList<QWidget *> controles { j->lblInicio, j->mskInicio, j->lblFim, j->mskFim };
    for (QCheckBox *c : j->chkDias)
        controles << c;
    controles << j->cmdOk << j->cmdCancelar;
    for (qsizetype i = 0; i < controles.size(); ++i) {
        QWidget *c = controles.at(i);
        SCOPED_TRACE(c->objectName().toStdString());
        EXPECT_TRUE(c->isVisible());
        EXPECT_GE(c->height(), c->minimumSizeHint().height());
        EXPECT_GE(c->width(), c->minimumSizeHint().width());
        // geometry() is given in the parent's coordinates. This check and the overlap check below
        // are meaningful only while the controls lie directly in fraEditaZT.
        EXPECT_TRUE(j->fraEditaZT->rect().contains(c->geometry()));
        // Starting at i + 1 compares each pair once and never a control with itself: three
        // controls would give 0-1, 0-2 and 1-2.
        for (qsizetype k = i + 1; k < controles.size(); ++k)
            EXPECT_FALSE(c->geometry().intersects(controles.at(k)->geometry()))
                << controles.at(k)->objectName().toStdString();
    }
    // The two buttons must reach their preferred width, which asks more than the minimum checked
    // in the loop.
    for (QPushButton *b : { j->cmdOk, j->cmdCancelar })
        EXPECT_GE(b->width(), b->sizeHint().width()) << b->objectName().toStdString();
}

TEST_P(CadZonas, IntervalsAreEnteredInTheEditorAndStored)
{
    auto j = abrir(QStringLiteral("frmCadZonasDeTempo"));
    ASSERT_TRUE(j);
    EXPECT_EQ(j->cboOperadores->count(), 1);
    novo(*j, QStringLiteral("Comercial"));
    j->cmdIncluir->click();
    EXPECT_EQ(j->mskInicio->displayText(), QStringLiteral("__:__"));
    faixa(*j, QStringLiteral("07:30"), QStringLiteral("17:45"), { 0, 1, 2, 3, 4 });
    EXPECT_FALSE(j->fraEditaZT->isVisible());
    j->cmdIncluir->click();
    // 12:00 to 13:00 lies inside 07:30 to 17:45 and both have day 0, so the interval is refused
    // with text 2229. The editor stays open, and the next call to faixa therefore needs no new
    // click on cmdIncluir. The same hours are accepted for day 7, because intervals clash only
    // when they share a day.
    faixa(*j, QStringLiteral("12:00"), QStringLiteral("13:00"), { 0 });
    EXPECT_EQ(mensagens().last(), texto(2229));
    EXPECT_TRUE(j->fraEditaZT->isVisible());
    faixa(*j, QStringLiteral("12:00"), QStringLiteral("13:00"), { 7 });
    // Two intervals and the insertion row. In the next check column 9 is day 7, as the start and
    // end times take the first two columns.
    EXPECT_EQ(j->grdZT->model()->rowCount(), 3);
    EXPECT_EQ(j->grdZT->model()->index(1, 9).data().toString(), QStringLiteral("X"));

    j->cboOperadores->setCurrentIndex(0);
    j->cmdIncluirOP->click();
    // The second click offers the same operator again. It is refused with text 2225, and the save
    // stores one permission.
    j->cmdIncluirOP->click();
    EXPECT_EQ(mensagens().last(), texto(2225));
    clicar(*j, Ferramenta::Salvar);
    ASSERT_FALSE(j->lBar().Editando()) << mensagens().join(QLatin1Char('|')).toStdString();
    // The end is stored with 59 seconds, so 13:00 takes in the whole of its last minute, while the
    // start keeps 00. The holiday flag is bound as a bool, which lets the same query run on both
    // engines.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM ZonasDeTempoDados WHERE Fer = ? AND "
                                    "Inicio = '12:00:00' AND Fim = '13:00:59'"),
                  { true }),
        1);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM ZonasDeTempoPermissoes")), 1);
    EXPECT_FALSE(j->fraPrincipal->isEnabled());

    // Editing an interval in place, then removing the first.
    clicar(*j, Ferramenta::Editar);
    j->grdZT->selectRow(0);
    j->cmdEditar->click();
    EXPECT_EQ(j->mskInicio->text(), QStringLiteral("07:30"));
    EXPECT_TRUE(j->chkDias[4]->isChecked());
    faixa(*j, QStringLiteral("08:00"), QStringLiteral("17:45"), { 5 });
    // The edited interval has kept row 0, so row 1 is the 12:00 one. With that removed, the only
    // start left to read after the save is 08:00:00.
    j->grdZT->selectRow(1);
    j->cmdExcluir->click();
    EXPECT_FALSE(j->cmdEditar->isEnabled());
    clicar(*j, Ferramenta::Salvar);
    EXPECT_EQ(valor(QStringLiteral("SELECT Inicio FROM ZonasDeTempoDados")).toString(),
        QStringLiteral("08:00:00"));

    // The description is selected whole when it gets the focus.
    clicar(*j, Ferramenta::Editar);
    // A box gets the focus only in the active window, so the window is made active first. The
    // events are processed before the text is read, so that a selection made after the focus event
    // is seen as well.
    QApplication::setActiveWindow(j.get());
    j->txtDescricao->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(j->txtDescricao->selectedText(), QStringLiteral("Comercial"));
}

INSTANTIATE_TEST_SUITE_P(Motores, CadZonas,
    testing::Values(teste::Motor::SQLite, teste::Motor::PostgreSQL), teste::nomeDoMotor);

// The access-profile window with one operator, two locations and one time zone to choose from.
class CadPerfis : public teste::TesteJanelaCadastro<frmCadPerfisDeAcesso>
{
protected:
    void SetUp() override
    {
        TesteJanelaCadastro::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        operador(11, QStringLiteral("Ana"), QStringLiteral("ana"), QStringLiteral("x"), 3);
        // Sala is stored before Hall on purpose: the box must list Hall first, which shows that it
        // goes by name and not by the order of the keys.
        for (const char *l : { "Sala", "Hall" })
            inserir(QStringLiteral("LocaisDeAcesso"),
                { { QStringLiteral("Descricao"), QLatin1String(l) },
                    { QStringLiteral("SolicitarSenha"), false } });
        inserir(QStringLiteral("ZonasDeTempo"),
            { { QStringLiteral("Descricao"), QStringLiteral("Dia") } });
    }
    std::unique_ptr<frmCadPerfisDeAcesso> abrirPerfis(
        qint32 nivel = SessaoOperador::NivelAdministrador)
    {
        // The session becomes Ana's, and this has to be set before the window opens. The level is
        // passed separately and may differ from the 3 stored for her.
        contexto->OperadorSessao.CodPessoa = 11;
        return TesteJanelaCadastro::abrir(QStringLiteral("frmCadPerfisDeAcesso"), nivel);
    }
    // The first three cells of a row as shown: location, time zone and number of entries.
    static QStringList celulas(frmCadPerfisDeAcesso &j, int linha)
    {
        QStringList c;
        for (int i = 0; i < 3; ++i)
            c << j.grdPerfil->model()->index(linha, i).data().toString();
        return c;
    }
};

TEST_P(CadZonas, TheIntervalGridShowsEveryDayWholeAndCentred)
{
    auto j = abrir(QStringLiteral("frmCadZonasDeTempo"));
    ASSERT_TRUE(j);
    // Two times and eight day columns, holidays being the last. At 96 dpi a day of 375 twips is at
    // least 25 pixels wide.
    larguras(*j->grdZT, { 875, 875, 375, 375, 375, 375, 375, 375, 375, 375 });
    // Every day, holidays too, without scrolling.
    EXPECT_EQ(j->grdZT->horizontalScrollBar()->maximum(), 0);
    novo(*j, QStringLiteral("Comercial"));
    j->cmdIncluir->click();
    // The interval editor is readable at the window's opening size.
    ASSERT_TRUE(j->fraEditaZT->isVisible());
    legivel(*j);
    faixa(*j, QStringLiteral("07:30"), QStringLiteral("17:45"), { 0, 7 });
    ASSERT_EQ(j->grdZT->model()->rowCount(), 2);
    for (int c = 0; c < 10; ++c)
        EXPECT_EQ(j->grdZT->model()->index(0, c).data(Qt::TextAlignmentRole).value<Qt::Alignment>(),
            Qt::AlignCenter)
            << c;
}

TEST_P(CadPerfis, ItemsAreEnteredInTheEditorAndStored)
{
    auto j = abrirPerfis();
    ASSERT_TRUE(j);
    larguras(*j->grdPerfil, { 3400, 3400, 700 });
    // Entry 0 of the zone box is a fixed text and no stored zone. An item saved with it has Null
    // in COD_ZT, and the zone Dia is at index 1.
    EXPECT_EQ(j->cboZona->itemText(0), texto(1811));
    EXPECT_EQ(j->cboLocal->itemText(0), QStringLiteral("Hall"));
    novo(*j, QStringLiteral("Geral"));
    j->cmdIncluir->click();
    // The number of entries can be typed only after optEntradasControlado is chosen, so the option
    // is set before the box is filled.
    EXPECT_FALSE(j->txtNEntradas->isEnabled());
    j->cboLocal->setCurrentIndex(1);
    j->cboZona->setCurrentIndex(1);
    j->optEntradasControlado->setChecked(true);
    // The letter is dropped as it is typed but the zeros stay, so the box shows "007". The item
    // takes it as a number, and both the grid and the table hold 7.
    digitar(j->txtNEntradas, QStringLiteral("0a07"));
    EXPECT_EQ(j->txtNEntradas->text(), QStringLiteral("007"));
    j->cmdOk->click();
    EXPECT_EQ(celulas(*j, 0),
        (QStringList { QStringLiteral("Sala"), QStringLiteral("Dia"), QStringLiteral("7") }));
    j->cmdIncluir->click();
    j->cboLocal->setCurrentIndex(0);
    j->cboZona->setCurrentIndex(0);
    j->cmdOk->click();
    // The entries option was not touched for this item, yet the last cell is X, stored as Null,
    // and not a number. The editor therefore starts each new item without the limit set for the
    // one before.
    EXPECT_EQ(
        celulas(*j, 1), (QStringList { QStringLiteral("Hall"), texto(1811), QStringLiteral("X") }));
    // Saving with the editor open drops what it holds.
    j->cmdIncluir->click();
    j->cboLocal->setCurrentIndex(1);
    clicar(*j, Ferramenta::Salvar);
    ASSERT_FALSE(j->lBar().Editando()) << mensagens().join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(j->fraEditaPerfil->isVisible());
    // The open editor held a third choice, Sala. A count of 2 shows that it never reached the
    // table.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM PerfisDeAcessoDados")), 2);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM PerfisDeAcessoDados WHERE COD_ZT IS NULL "
                                    "AND NumEntradas IS NULL")),
        1);
    EXPECT_EQ(contar(QStringLiteral("SELECT NumEntradas FROM PerfisDeAcessoDados WHERE COD_ZT IS "
                                    "NOT NULL")),
        7);
}

TEST_P(CadPerfis, ALevelThreeOperatorIsRefusedItemsHeMayNotRelease)
{
    inserir(QStringLiteral("PerfisDeAcesso"),
        { { QStringLiteral("Descricao"), QStringLiteral("Geral") } });
    // The SELECT pairs the one profile with every location, and the WHERE keeps Hall alone, so the
    // profile gets a single item. Nothing here gives Ana a permission for Hall, and at level 3
    // that puts the item out of her reach.
    exec(QStringLiteral("INSERT INTO PerfisDeAcessoDados (COD_PERFIL, COD_LOCAL) SELECT "
                        "COD_PERFIL, COD_LOCAL FROM PerfisDeAcesso, LocaisDeAcesso WHERE "
                        "LocaisDeAcesso.Descricao = 'Hall'"));
    auto j = abrirPerfis(3);
    ASSERT_TRUE(j);
    clicar(*j, Ferramenta::Editar);
    j->grdPerfil->selectRow(0);
    roteiro->pedidos.clear();
    // The refusal must come before the editor opens, which is why the frame is checked as well as
    // the message. Deleting has its own text, 1814, and leaves the item in the list.
    j->cmdEditar->click();
    EXPECT_EQ(mensagens(), QStringList { texto(1812) });
    EXPECT_EQ(roteiro->pedidos.last().titulo, texto(1801));
    EXPECT_FALSE(j->fraEditaPerfil->isVisible());
    j->cmdExcluir->click();
    EXPECT_EQ(mensagens().last(), texto(1814));
    EXPECT_EQ(j->Cadastro().Itens().Quantidade(), 1);
}

INSTANTIATE_TEST_SUITE_P(Motores, CadPerfis,
    testing::Values(teste::Motor::SQLite, teste::Motor::PostgreSQL), teste::nomeDoMotor);

} // namespace
