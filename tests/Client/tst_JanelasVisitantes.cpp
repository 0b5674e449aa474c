// The visitor windows offscreen on both engines, as the operator sees them:
// the search window and its criteria, the visitor window with its defaults,
// visits, save and card buttons, the visited-employee picker and the visitor
// settings, each modal dialog answered as it comes up.

#include "TesteJanela.h"

#include "AmbienteCracha.h"

#include "AbaFotosVisitante.h"
#include "CCadastroVisitantes.h"
#include "Cam.h"
#include "CampoNumeroCartao.h"
#include "FonteArquivoImagem.h"
#include "PainelVisitas.h"
#include "frmCadVisitantes.h"
#include "frmCapturaFoto.h"
#include "frmConfigVisitantes.h"
#include "frmProcuraCadVisitantes.h"
#include "frmRelatorios.h"
#include "frmSelVisitado.h"
#include "frmZoomFoto.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <functional>

namespace teste {
namespace {

// The literals are read as UTF-8, so expected texts with accents such as "Cartão" compare equal to
// what a widget returns. A list built here is compared whole with a grid row or a list, so order
// and count are checked together with the words.
QStringList textos(std::initializer_list<const char *> itens)
{
    QStringList l;
    for (const char *i : itens)
        l << QString::fromUtf8(i);
    return l;
}

// Fixture run once per database engine. A test writes its rows by SQL, drives the windows through
// real clicks and keys, then judges two things: the message boxes recorded in roteiro->pedidos,
// which mensagens() returns as texts, and the rows left in the tables. The boxes pile up until
// roteiro->pedidos.clear(), so a test clears them before a step whose messages it compares
// exactly.
class JanelasVisitantes : public TesteJanela
{
protected:
    // The clock the windows see. The odd 20 seconds show that proposals are cut to the minute: a
    // minute ago reads 09:14 and now reads 09:15. A default visit of 1h30 ends at 10:45, which is
    // counted from now and not from the 09:14 start.
    const QDateTime Agora = QDateTime(QDate(2026, 3, 10), QTime(9, 15, 20));

    void SetUp() override
    {
        TesteJanela::SetUp();
        // A skip or a fatal failure in the base SetUp only returns from that function, so control
        // still arrives here. Without this check the inserts below would run on a database the
        // base did not get ready.
        if (IsSkipped() || HasFatalFailure())
            return;
        zona = comDescricao("ZonasDeTempo", "COD_ZT", "Comercial");
        perfil = comDescricao("PerfisDeAcesso", "COD_PERFIL", "Visitas");
        bruno = funcionario(QStringLiteral("Bruno"));
        carla = funcionario(QStringLiteral("Carla"));
    }

    // Inserts a row that needs nothing but a description and returns its code. Table and column
    // names are put into the text because a placeholder can only stand for a value. The highest
    // code is the new one as long as nobody else writes to the test's database and codes grow, and
    // this reads the same on both engines.
    qint32 comDescricao(const char *tabela, const char *chave, const char *descricao)
    {
        exec(QStringLiteral("INSERT INTO %1 (Descricao) VALUES (?)").arg(QLatin1String(tabela)),
            { QString::fromUtf8(descricao) });
        return valor(QStringLiteral("SELECT MAX(%1) FROM %2")
                         .arg(QLatin1String(chave), QLatin1String(tabela)))
            .toInt();
    }
    // Employees and visitors both take their code from Pessoas, so this row has to exist before
    // either. Taking the code from one table is also what keeps an employee and a visitor from
    // sharing a number.
    qint32 novaPessoa()
    {
        exec(QStringLiteral("INSERT INTO Pessoas (Tipo) VALUES (?)"), { 0 });
        return valor(QStringLiteral("SELECT MAX(COD_PESSOA) FROM Pessoas")).toInt();
    }
    // The employee gets no department, so a search limited to one leaves him out until a test
    // assigns it. The code returned is what the visited-employee combo holds as data, which is why
    // tests look it up with findData.
    qint32 funcionario(const QString &nome)
    {
        const qint32 p = novaPessoa();
        exec(QStringLiteral("INSERT INTO Funcionarios (COD_PESSOA, Nome, NivelDeAcesso, "
                            "Bloqueado) VALUES (?, ?, ?, ?)"),
            { p, nome, 1, false });
        return p;
    }
    // Writes the visitor directly, past the window and its service. The document is made from the
    // name, so "Ana Souza" gets "RG Ana Souza" and a grid row shows which visitor it belongs to.
    // The explicit QString turns the joined text into a plain string for the parameter list. The
    // zone and profile are those of SetUp, so this cannot be called before it.
    qint32 visitante(const QString &nome, const QString &cartao = QString())
    {
        const qint32 p = novaPessoa();
        exec(QStringLiteral("INSERT INTO Visitantes (COD_PESSOA, Nome, Documento, Empresa, "
                            "COD_ZT, COD_PERFIL) VALUES (?, ?, ?, ?, ?, ?)"),
            { p, nome, QString(QStringLiteral("RG ") + nome), QStringLiteral("Acme"), zona,
                perfil });
        // No card row at all is written for an empty number; the window then treats the visitor as
        // one without a card. Otherwise the same number serves as card number and as bar code.
        if (!cartao.isEmpty()) {
            exec(QStringLiteral("INSERT INTO Cartoes (NUM_CARTAO, CodigoDeBarras, COD_PESSOA, "
                                "Offline) VALUES (?, ?, ?, ?)"),
                { cartao, cartao, p, false });
        }
        return p;
    }
    // Stores the visit without the overlap check of the window or its service, so a caller has to
    // pass periods that do not meet unless it wants them to. Both ends are written as given,
    // seconds included.
    void visita(qint32 quem, const QDateTime &inicio, const QDateTime &fim, qint32 visitado)
    {
        exec(QStringLiteral("INSERT INTO Visitas (COD_VISITANTE, VALIDADE_INICIO, VALIDADE_FIM, "
                            "COD_VISITADO, PassouCartao) VALUES (?, ?, ?, ?, ?)"),
            { quem, inicio, fim, visitado, 0 });
    }
    // Visitor defaults switched on for a visit of 1h30.
    void padroes(qint32 visitado)
    {
        // An UPDATE, so the settings row must already be in the table. The visitor window shows
        // the first three flags the other way round: IgnorarRota false appears as a ticked
        // chkIgnorarRota, and IgnorarEntradas true as an unticked box. Of TempoVisita only the
        // time of day counts, here 1:30. A visitado of 0 stands for no visited employee.
        exec(QStringLiteral("UPDATE ConfiguracoesVisitantes SET ConfiguraVisitantes = ?, "
                            "COD_ZT = ?, COD_PERFIL = ?, COD_VISITADO = ?, IgnorarRota = ?, "
                            "IgnorarAntiPassback = ?, IgnorarEntradas = ?, TempoVisita = ?, "
                            "SenhaAcesso = ?"),
            { true, zona, perfil, visitado, false, false, true,
                QDateTime(QDate(1899, 12, 30), QTime(1, 30)), QStringLiteral("4321") });
    }
    // The visitor window as the search window makes it, on the test's clock
    // and without a camera.
    std::unique_ptr<frmCadVisitantes> janela()
    {
        // The clock and the camera factory are replaced before the window is given a visitor,
        // because the visit it may propose is worked out from the clock at that point. The lambda
        // keeps a pointer to the fixture, which outlives the window since the tests hold windows
        // in local variables.
        auto j = std::make_unique<frmCadVisitantes>(*contexto);
        j->Relogio = [this] {
            return Agora;
        };
        // The first argument answers whether there is a camera and the second makes the picture
        // source. With the answer false no source is needed, hence the null. The photo test
        // replaces the whole factory with one that answers true and reads a file.
        j->FabricaCamera = [] {
            return std::make_unique<Cam>([] { return false; }, nullptr);
        };
        return j;
    }
    // A window ready for typing a visitor who has no code yet. What it starts with depends on the
    // visitor defaults stored at this moment, so padroes() has to be called before it.
    std::unique_ptr<frmCadVisitantes> novo()
    {
        auto j = janela();
        j->InserirNovoVisitante(false);
        j->show();
        return j;
    }
    std::unique_ptr<frmCadVisitantes> existente(qint32 codigo)
    {
        auto j = janela();
        // EXPECT and not ASSERT, because ASSERT returns without a value and this function has to
        // return the window.
        EXPECT_TRUE(j->ExibirVisitante(codigo, false));
        j->show();
        return j;
    }
    // A cell without an item counts as an empty text, so the empty last row of a grid reads as one
    // "" per column instead of failing on a null item. In the search grid row 0 holds the column
    // titles as ordinary cells; the visits grid keeps them in its header, so there row 0 is
    // already a visit.
    static QStringList linhaDaGrade(const QTableWidget *g, int linha)
    {
        QStringList l;
        for (int c = 0; c < g->columnCount(); ++c)
            l << (g->item(linha, c) ? g->item(linha, c)->text() : QString());
        return l;
    }
    // The names the picker lists, top to bottom.
    static QStringList linhas2(const frmSelVisitado &p)
    {
        QStringList l;
        for (int i = 0; i < p.grdProcura->count(); ++i)
            l << p.grdProcura->item(i)->text();
        return l;
    }
    // A click where the operator would give it: near the left edge, where a
    // check box has its box.
    static void clicar(QAbstractButton *b)
    {
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
    }
    // Runs what the operator does in the next modal window that comes up.
    template<typename Janela> static void quandoAbrir(std::function<void(Janela &)> operador)
    {
        // Has to be called before the click that opens the window. The click does not return while
        // a modal window is up, so the timer fires inside that window's own event loop, where it
        // is the active one. The callback is copied because this function has returned by then;
        // locals captured by reference still live, as the click is still waiting in the test.
        QTimer::singleShot(0, [operador] {
            auto *j = qobject_cast<Janela *>(QApplication::activeModalWidget());
            if (!j) {
                ADD_FAILURE() << "the expected window did not come up";
                // Some other modal window may be up instead of the expected one. Closing it ends
                // its event loop; otherwise the click that opened it would never return and the
                // test would hang after the failure.
                if (QWidget *w = QApplication::activeModalWidget())
                    w->close();
                return;
            }
            operador(*j);
        });
    }

    // The next inserts into the table fail, as a site's trigger (or a
    // full disk) would make them; recusar(tabela, false) lets them through
    // again.
    void recusar(const QString &tabela, bool recusa = true)
    {
        // The trigger's name is derived from the table's, so the call that lifts the refusal finds
        // the one an earlier call made without keeping any state.
        const QString nome = QStringLiteral("recusa_") + tabela;
        if (!recusa) {
            // PostgreSQL names a trigger together with its table and needs the ON part; SQLite
            // takes the trigger's name alone.
            exec(QStringLiteral("DROP TRIGGER %1%2")
                     .arg(nome, postgres() ? QStringLiteral(" ON ") + tabela : QString()));
            return;
        }
        if (postgres()) {
            // PostgreSQL triggers can only call a function, so one is made under the same name.
            // Dropping the trigger leaves the function behind, and OR REPLACE is what lets a later
            // call for the same table define it again.
            exec(QStringLiteral("CREATE OR REPLACE FUNCTION %1() RETURNS trigger LANGUAGE "
                                "plpgsql AS $$ BEGIN RAISE EXCEPTION 'refused'; END $$")
                     .arg(nome));
            exec(QStringLiteral("CREATE TRIGGER %1 BEFORE INSERT ON %2 FOR EACH ROW EXECUTE "
                                "FUNCTION %1()")
                     .arg(nome, tabela));
        } else {
            // SQLite keeps the trigger's body inline. ABORT undoes the failing statement but
            // leaves the transaction open, so whatever was written earlier in the save goes away
            // only if the program rolls it back.
            exec(QStringLiteral("CREATE TRIGGER %1 BEFORE INSERT ON %2 BEGIN SELECT "
                                "RAISE(ABORT, 'refused'); END")
                     .arg(nome, tabela));
        }
    }
    // A photo taken from a file, as the operator adds it on the photo tab.
    void fotoDeArquivo(frmCadVisitantes &j, const QString &arquivo)
    {
        // The photo tab is brought up for the click and the first tab restored afterwards, because
        // callers go on to click buttons there. The window must already be in editing.
        j.fraPrincipal->setCurrentIndex(1);
        quandoAbrir<QFileDialog>([arquivo](QFileDialog &d) {
            d.selectFile(arquivo);
            // QFileDialog declares accept() protected while QDialog has it public. The cast makes
            // the call compile, and as the method is virtual the file dialog's own version still
            // runs and takes the selected file.
            static_cast<QDialog &>(d).accept();
        });
        clicar(j.abaFotos->cmdIncluirFotoArq);
        j.fraPrincipal->setCurrentIndex(0);
    }
    // Adds a visit to Bruno the way the operator does. The window must be in editing, since the
    // add button is disabled otherwise. Nothing is checked here: a refused period leaves the
    // editor open and its message for the caller to see.
    void incluirVisita(frmCadVisitantes &j, const char *inicio, const char *fim)
    {
        clicar(j.visitas->cmdIncluir);
        j.visitas->cboVisitado->setCurrentIndex(j.visitas->cboVisitado->findData(bruno));
        j.visitas->mskInicio->setText(QLatin1String(inicio));
        j.visitas->mskFim->setText(QLatin1String(fim));
        clicar(j.visitas->cmdOk);
    }
    // Counts the photos in the table, as opposed to Servico().TotalDeFotos(), which counts those
    // the window holds. The tests on failed saves depend on telling the two apart.
    qint64 fotosGravadas(qint32 quem)
    {
        return valor(QStringLiteral("SELECT COUNT(*) FROM Fotos WHERE COD_PESSOA = ?"), { quem })
            .toLongLong();
    }

    // Codes of the rows SetUp makes. Zero is also what the settings use for "none", as padroes(0)
    // does for the visited employee.
    qint32 zona = 0, perfil = 0, bruno = 0, carla = 0;
};

TEST_P(JanelasVisitantes, TheSearchWindowOpensOnTheNameAndListsWhatItFinds)
{
    // The names are chosen to be told apart by part of the text: "sal" is inside Rosales and
    // Vasalo only, while "o" is in the first three names and not in Davi. They come back sorted by
    // name, so Beto Rosales is in row 2 of the second search.
    visitante(QStringLiteral("Ana Souza"));
    visitante(QStringLiteral("Beto Rosales"));
    visitante(QStringLiteral("Caio Vasalo"));
    visitante(QStringLiteral("Davi"));
    auto j = abrir<frmProcuraCadVisitantes>(QStringLiteral("frmProcuraCadVisitantes"));
    ASSERT_TRUE(j);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(j.get()));
    EXPECT_EQ(j->windowTitle(), texto(12801));
    EXPECT_EQ(j->fraRegistrosEncontrados->title(), texto(12804));
    EXPECT_EQ(j->cmdProcurar->text(), texto(12805));
    EXPECT_EQ(j->cmdSelecionar->text(), texto(12806));
    EXPECT_EQ(j->cmdNovo->text(), texto(12807));
    QStringList criterios;
    for (int i = 0; i < j->cboSelecionarPor->count(); ++i)
        criterios << j->cboSelecionarPor->itemText(i);
    // The criteria are in alphabetical order, yet the window opens on the last one, the name. The
    // choice therefore cannot rest on the position in the list.
    EXPECT_EQ(criterios, textos({ "Cartão", "Documento", "Empresa", "IDExportação", "Nome" }));
    EXPECT_EQ(j->cboSelecionarPor->currentText(), QStringLiteral("Nome"));
    EXPECT_TRUE(j->txtProcurarPor->hasFocus());
    // An empty search grid has two rows, the titles in row 0 and the empty row in row 1. Each
    // result adds one, so n results make n + 2 rows in the checks below.
    EXPECT_EQ(j->grdItensEncontrados->rowCount(), 2);
    EXPECT_EQ(linhaDaGrade(j->grdItensEncontrados, 0),
        textos({ "COD_PESSOA", "Nome", "Documento", "Empresa" }));
    EXPECT_TRUE(j->grdItensEncontrados->isVisible());
    EXPECT_GT(j->grdItensEncontrados->columnWidth(1), 50);
    // The code column is hidden, not a sliver titled "…"; the empty row is
    // current without being painted as chosen.
    EXPECT_TRUE(j->grdItensEncontrados->isColumnHidden(0));
    EXPECT_EQ(j->grdItensEncontrados->currentRow(), 1);
    EXPECT_TRUE(j->grdItensEncontrados->selectionModel()->selectedIndexes().isEmpty());

    // Quotes typed are dropped.
    digitar(j->txtProcurarPor, QStringLiteral("s'a\"l"));
    EXPECT_EQ(j->txtProcurarPor->text(), QStringLiteral("sal"));
    // Enter in the text box searches just as the button does. "sal" finds two visitors, which with
    // the titles and the empty row makes 4.
    QTest::keyClick(j->txtProcurarPor, Qt::Key_Return);
    ASSERT_EQ(j->grdItensEncontrados->rowCount(), 4);
    digitar(j->txtProcurarPor, QStringLiteral("o"));
    clicar(j->cmdProcurar);
    // Three results: header, three rows, the empty row; row 1 current.
    ASSERT_EQ(j->grdItensEncontrados->rowCount(), 5);
    EXPECT_EQ(j->grdItensEncontrados->currentRow(), 1);
    EXPECT_EQ(linhaDaGrade(j->grdItensEncontrados, 1).mid(1),
        textos({ "Ana Souza", "RG Ana Souza", "Acme" }));
    EXPECT_EQ(linhaDaGrade(j->grdItensEncontrados, 4), textos({ "", "", "", "" }));
    EXPECT_TRUE(mensagens().isEmpty());

    // The header row and the empty row open nothing.
    for (int linha : { 0, 4 }) {
        // Nothing is lined up to answer a window here. If one of these rows opened the visitor
        // window, the click would wait for it to be closed.
        j->grdItensEncontrados->setCurrentCell(linha, 1);
        clicar(j->cmdSelecionar);
    }
    EXPECT_TRUE(mensagens().isEmpty());
    // A result opens the visitor window on him.
    QString aberto;
    // The window comes up in viewing, with the name disabled. The name is copied out and compared
    // after the double click, so the test also notices if no window came up and the text stayed
    // empty.
    quandoAbrir<frmCadVisitantes>([&aberto](frmCadVisitantes &v) {
        aberto = v.txtNome->text();
        EXPECT_FALSE(v.txtNome->isEnabled());
        clicar(v.cmdSair);
    });
    duploClique(j->grdItensEncontrados, 2);
    EXPECT_EQ(aberto, QStringLiteral("Beto Rosales"));
}

TEST_P(JanelasVisitantes, TheSearchWindowRefusesWhatItCannotSearch)
{
    auto j = abrir<frmProcuraCadVisitantes>(QStringLiteral("frmProcuraCadVisitantes"));
    ASSERT_TRUE(j);
    // One refused search: the criterion picked, the text typed, the message expected and whether
    // the refusal also empties the text box.
    struct Caso
    {
        const char *criterio;
        const char *texto;
        qint32 mensagem;
        bool esvaziado;
    };
    // The two kinds of refusal differ. A card search with letters or with nothing gives 212 and
    // clears the box. A text search that finds nobody gives 2065 and leaves the text to be
    // corrected, blanks included. No visitor is stored in this test, so "Zeca" can match nobody.
    const Caso casos[] = {
        { "Cartão", "12ab", 212, true },
        { "Cartão", "", 212, true },
        { "Documento", "   ", 2065, false },
        { "Nome", "Zeca", 2065, false },
    };
    for (const Caso &c : casos) {
        // Cleared for each case so that the comparison below sees this case's message alone.
        roteiro->pedidos.clear();
        j->cboSelecionarPor->setCurrentText(QString::fromUtf8(c.criterio));
        digitar(j->txtProcurarPor, QString::fromUtf8(c.texto));
        clicar(j->cmdProcurar);
        EXPECT_EQ(mensagens(), QStringList { texto(c.mensagem) }) << c.criterio << c.texto;
        // A box that was typed empty is empty whether or not the refusal clears it, hence the
        // second condition. "12ab" must end empty, while "Zeca" and the three blanks must still be
        // there.
        EXPECT_EQ(j->txtProcurarPor->text().isEmpty(), c.esvaziado || !*c.texto) << c.texto;
        // A refused search leaves the grid as it was when opened: the titles and the empty row.
        EXPECT_EQ(j->grdItensEncontrados->rowCount(), 2);
    }
    EXPECT_EQ(roteiro->pedidos.last().titulo, texto(1));
}

// The visitor search and the visitor window as the operator reads them in
// each language, at their opening size: every text of the search in the
// chosen language (its criteria sorted in it, the window opening on the
// name), and every column of the visits in view, with its whole title and
// period, without a horizontal scroll bar, while many visits bring the
// vertical one. With PORTARIS_CAPTURAS set to a folder, a picture of both
// windows in each language is saved there (as the screen shows them, frame
// included, on a real display).
TEST_P(JanelasVisitantes, TheVisitorWindowsAreWhollyInTheChosenLanguageAtTheirOpeningSize)
{
    // One language of the run. The displacement selects the language for the windows and for
    // texto() alike, so the expected texts below follow the language in force.
    struct Idioma
    {
        qint32 deslocamento;
        const char *nome;
    };
    const Idioma idiomas[] = { { 0, "pt" }, { 35000, "en" }, { 20000, "es" }, { 50000, "fr" } };
    // The displacement is one setting for the whole process. The destructor puts it back even when
    // an ASSERT leaves the test in the middle; otherwise the tests that follow would run in the
    // language of the last turn.
    struct Restaurar
    {
        ~Restaurar() { modInternacional::DefinirDeslocamento(0); }
    } restaurar;
    const QString pasta = qEnvironmentVariable("PORTARIS_CAPTURAS");
    // An ASSERT in here leaves only the lambda, so a picture that cannot be saved marks the test
    // as failed but the checks on the windows go on.
    auto capturar = [&pasta](QWidget &janela, const QString &nome) {
        if (pasta.isEmpty())
            return;
        ASSERT_TRUE(QDir().mkpath(pasta));
        QPixmap imagem;
        // On a real display the picture is cut out of the screen at the frame's position, which
        // brings the title bar along. Elsewhere the widget draws itself, without a frame.
        if (QGuiApplication::platformName() == QLatin1String("xcb") && janela.screen())
            imagem = janela.screen()->grabWindow(0, janela.frameGeometry().x(),
                janela.frameGeometry().y(), janela.frameGeometry().width(),
                janela.frameGeometry().height());
        else
            imagem = janela.grab();
        EXPECT_TRUE(imagem.save(QDir(pasta).filePath(nome + QStringLiteral(".png")), "PNG"));
    };
    const qint32 vera = visitante(QStringLiteral("Vera"));
    // Twenty visits on twenty different days, so none meets another. They give 21 rows with the
    // empty one, more than the list has height for, which makes the vertical bar appear and take
    // its width from the columns.
    for (int d = 1; d <= 20; ++d)
        visita(vera, QDateTime(QDate(2026, 12, d), QTime(20, 58)),
            QDateTime(QDate(2026, 12, d), QTime(23, 58)), bruno);
    for (const Idioma &idioma : idiomas) {
        SCOPED_TRACE(idioma.nome);
        // Set before the windows are made, so that both are built entirely in this language.
        modInternacional::DefinirDeslocamento(idioma.deslocamento);
        auto procura = abrir<frmProcuraCadVisitantes>(QStringLiteral("frmProcuraCadVisitantes"));
        ASSERT_TRUE(procura);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(procura.get()));
        QStringList criterios;
        for (int i = 0; i < procura->cboSelecionarPor->count(); ++i)
            criterios << procura->cboSelecionarPor->itemText(i);
        QStringList esperados;
        for (qint32 id : { 12808, 12809, 12810, 12811, 12812 })
            esperados << texto(id);
        // The window must sort by the translated text, not by id. In English the five ids give
        // Name, Document and Company for the first three, then the card and export texts, and
        // sorted they become Card, Company, Document, Export ID, Name.
        std::sort(esperados.begin(), esperados.end());
        EXPECT_EQ(criterios, esperados);
        EXPECT_EQ(procura->cboSelecionarPor->currentText(), texto(12808));
        // The data behind the entry is checked as well as its text, since the name sits at a
        // different position in each language.
        EXPECT_EQ(procura->cboSelecionarPor->currentData().toInt(), CCadastroVisitantes::CampoNome);
        EXPECT_EQ(linhaDaGrade(procura->grdItensEncontrados, 0).mid(1),
            (QStringList { texto(12808), texto(12809), texto(12810) }));
        // Literal words for one language. Comparing texts with texto() alone would also pass if
        // the displacement changed nothing on either side.
        if (idioma.deslocamento == 35000) {
            EXPECT_EQ(procura->cboSelecionarPor->currentText(), QStringLiteral("Name"));
            EXPECT_EQ(criterios, textos({ "Card", "Company", "Document", "Export ID", "Name" }));
            EXPECT_EQ(linhaDaGrade(procura->grdItensEncontrados, 0).mid(1),
                textos({ "Name", "Document", "Company" }));
        }
        capturar(*procura, QStringLiteral("procura-visitantes-") + QLatin1String(idioma.nome));
        procura->close();

        auto j = existente(vera);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(j.get()));
        // Lets the pending layout and resize events run, so that the scroll bars and column widths
        // measured below are the final ones.
        QApplication::processEvents();
        QTableWidget *g = j->visitas->grdVisitas;
        ASSERT_EQ(g->rowCount(), 21);
        EXPECT_TRUE(g->isVisible());
        EXPECT_TRUE(g->verticalScrollBar()->isVisible()) << "the visits fill more than the list";
        EXPECT_FALSE(g->horizontalScrollBar()->isVisible())
            << j->width() << " px wide, the list " << g->viewport()->width();
        const QHeaderView *titulos = g->horizontalHeader();
        const QFontMetrics metricas(g->font());
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(g->horizontalHeaderItem(c)->text(), texto(2032 + c));
            // The right edge of the column, its position in the view plus its width, must not pass
            // the view's width. The view is already narrowed by the vertical scroll bar at this
            // point.
            EXPECT_LE(titulos->sectionViewportPosition(c) + titulos->sectionSize(c),
                g->viewport()->width())
                << "column " << c;
            // A section at least as wide as its size hint shows its title whole, in the language
            // of this turn.
            EXPECT_GE(titulos->sectionSize(c), titulos->sectionSizeHint(c)) << "column " << c;
        }
        // Columns 1 and 2 hold the start and the end of the visit. The column must be wider than
        // the drawn text, not merely equal, because a cell also has a margin around it.
        for (int c : { 1, 2 })
            EXPECT_GT(titulos->sectionSize(c), metricas.horizontalAdvance(g->item(0, c)->text()))
                << g->item(0, c)->text().toStdString();
        capturar(*j, QStringLiteral("visitantes-") + QLatin1String(idioma.nome));
        clicar(j->cmdSair);
    }
}

TEST_P(JanelasVisitantes, ANewVisitorTakesTheDefaultsThatAreInForce)
{
    // Without defaults: no visit, the three control boxes unticked.
    {
        // Each block has a window of its own, gone before the stored defaults change. A window
        // reads the defaults when the new visitor is started, so changing them afterwards would
        // not show in it.
        auto j = novo();
        EXPECT_EQ(j->windowTitle(), texto(2001));
        EXPECT_EQ(j->visitas->grdVisitas->rowCount(), 1);
        // The empty row: current, not painted as chosen.
        EXPECT_EQ(j->visitas->grdVisitas->currentRow(), 0);
        EXPECT_TRUE(j->visitas->grdVisitas->selectionModel()->selectedIndexes().isEmpty());
        EXPECT_FALSE(j->visitas->fraEditaVisita->isVisible());
        EXPECT_FALSE(j->chkIgnorarRota->isChecked());
        EXPECT_FALSE(j->chkIgnorarAntipassback->isChecked());
        EXPECT_FALSE(j->chkIgnorarEntradas->isChecked());
        // With the route box unticked the anti-passback box is free. In the next block the route
        // box is ticked and this one is ticked and locked with it.
        EXPECT_TRUE(j->chkIgnorarAntipassback->isEnabled());
        EXPECT_TRUE(j->cmdSalvarDados->isEnabled());
        EXPECT_FALSE(j->cmdEditarDados->isEnabled());
        // The fingerprint button stays off for a visitor without a card; another test shows it
        // enabled for one who has a card.
        EXPECT_FALSE(j->cmdCadastrarBio->isEnabled());
        EXPECT_EQ(j->cmdSalvarDados->text(), texto(2076));
        EXPECT_EQ(j->fraPrincipal->count(), 2);
        EXPECT_EQ(j->fraPrincipal->tabText(0), texto(1202));
        EXPECT_EQ(j->fraPrincipal->tabText(1), texto(1206));
        EXPECT_EQ(j->visitas->grdVisitas->horizontalHeaderItem(0)->text(), texto(2032));
        EXPECT_EQ(j->visitas->grdVisitas->horizontalHeaderItem(1)->text(), texto(2033));
        EXPECT_EQ(j->visitas->grdVisitas->horizontalHeaderItem(2)->text(), texto(2034));
        // Columns 3 to 5 carry the visit's data for the window's own use and are not for the
        // operator. Column 5 holds the number by which the service knows the visit.
        for (int c = 3; c < 6; ++c)
            EXPECT_TRUE(j->visitas->grdVisitas->isColumnHidden(c)) << c;
        // Adding a visit proposes a minute ago to now.
        clicar(j->visitas->cmdIncluir);
        EXPECT_TRUE(j->visitas->fraEditaVisita->isVisible());
        EXPECT_EQ(j->visitas->mskInicio->text(), QStringLiteral("10/03/2026 09:14"));
        EXPECT_EQ(j->visitas->mskFim->text(), QStringLiteral("10/03/2026 09:15"));
    }
    // Defaults naming a visited employee: one visit already in the grid,
    // from a minute ago for 1h30, and the editor closed.
    padroes(bruno);
    {
        auto j = novo();
        ASSERT_EQ(j->visitas->grdVisitas->rowCount(), 2);
        // The start is a minute before the clock, 09:14. The end is the clock plus the default
        // time, 09:15 + 1:30 = 10:45, so the visit shown lasts a minute longer than the setting.
        EXPECT_EQ(linhaDaGrade(j->visitas->grdVisitas, 0).mid(0, 3),
            textos({ "Bruno", "10/03/2026 09:14", "10/03/2026 10:45" }));
        EXPECT_FALSE(j->visitas->fraEditaVisita->isVisible());
        EXPECT_EQ(j->cboZona->currentData().toInt(), zona);
        EXPECT_EQ(j->cboPerfil->currentData().toInt(), perfil);
        // The stored flags appear inverted: IgnorarRota was written as false and shows as ticked,
        // IgnorarEntradas as true and shows as unticked.
        EXPECT_TRUE(j->chkIgnorarRota->isChecked());
        EXPECT_TRUE(j->chkIgnorarAntipassback->isChecked());
        EXPECT_FALSE(j->chkIgnorarAntipassback->isEnabled());
        EXPECT_FALSE(j->chkIgnorarEntradas->isChecked());
        EXPECT_EQ(j->txtSenhaAcesso->text(), QStringLiteral("4321"));
        EXPECT_TRUE(mensagens().isEmpty());
    }
    // Defaults without a visited employee: the editor waits, Save says so.
    padroes(0);
    {
        auto j = novo();
        // Without a visited employee the proposed visit cannot enter the grid, which keeps only
        // its empty row, while the proposed period waits in the open editor.
        EXPECT_EQ(j->visitas->grdVisitas->rowCount(), 1);
        EXPECT_TRUE(j->visitas->fraEditaVisita->isVisible());
        EXPECT_EQ(j->visitas->mskFim->text(), QStringLiteral("10/03/2026 10:45"));
        digitar(j->txtNome, QStringLiteral("Vera"));
        // Save takes the visit still in the editor into account. It stops at the missing employee
        // and writes nothing, not even the visitor whose name is already typed.
        clicar(j->cmdSalvarDados);
        EXPECT_EQ(mensagens(), QStringList { texto(2061) });
        EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Visitantes")), 0);
    }
    // A half-written row counts as no defaults.
    exec(QStringLiteral("UPDATE ConfiguracoesVisitantes SET TempoVisita = NULL"));
    {
        auto j = novo();
        EXPECT_FALSE(j->visitas->fraEditaVisita->isVisible());
        // The defaults are taken whole or not at all. The password 4321 and the switch are still
        // stored in the row, yet with the visit's time missing neither the password nor a visit is
        // proposed.
        EXPECT_TRUE(j->txtSenhaAcesso->text().isEmpty());
    }
}

TEST_P(JanelasVisitantes, TheWindowsOwnOverlapCheckAndTheSave)
{
    // Turned on for the audit entry compared at the end of the test.
    exec(QStringLiteral("UPDATE Auditoria SET AltCadVisit = ?"), { true });
    const qint32 vera = visitante(QStringLiteral("Vera"));
    const QDate dia(2026, 3, 20);
    // Another visitor's visits first: the stored visit's code stays apart
    // from the numbers the service gives the visits added in the window.
    const qint32 outro = visitante(QStringLiteral("Otto"));
    // Four visits at 1:00, 2:00, 3:00 and 4:00 of the same day, all Otto's. They also show that
    // Vera's periods are compared only with her own visits.
    for (int h = 1; h <= 4; ++h)
        visita(outro, QDateTime(dia, QTime(h, 0)), QDateTime(dia, QTime(h, 30)), bruno);
    visita(vera, QDateTime(dia, QTime(10, 0)), QDateTime(dia, QTime(11, 0)), bruno);
    auto j = existente(vera);
    EXPECT_EQ(j->windowTitle(), QStringLiteral("Vera - ") + texto(2001));
    ASSERT_EQ(j->visitas->grdVisitas->rowCount(), 2);
    EXPECT_FALSE(j->visitas->cmdIncluir->isEnabled());
    EXPECT_FALSE(j->txtNome->isEnabled());
    // Written after the window has loaded Vera. The password box shows it once Edit is clicked, so
    // Edit reads the visitor again instead of using what the window already had.
    exec(QStringLiteral("UPDATE Visitantes SET SenhaAcesso = ? WHERE COD_PESSOA = ?"),
        { QStringLiteral("1234"), vera });
    clicar(j->cmdEditarDados);
    EXPECT_TRUE(j->visitas->cmdIncluir->isEnabled());
    EXPECT_TRUE(j->txtNome->isEnabled());
    // The first key typed replaces the stored password; the next ones add.
    EXPECT_EQ(j->txtSenhaAcesso->text(), QStringLiteral("1234"));
    j->txtSenhaAcesso->setFocus();
    // Puts the cursor at the end with nothing selected. The first key therefore replaces 1234
    // because the window clears the box and not because a selection was typed over: 5 leaves "5",
    // and 6 then makes "56".
    j->txtSenhaAcesso->end(false);
    QTest::keyClick(j->txtSenhaAcesso, Qt::Key_5);
    QTest::keyClick(j->txtSenhaAcesso, Qt::Key_6);
    EXPECT_EQ(j->txtSenhaAcesso->text(), QStringLiteral("56"));

    // Opens the editor, fills it and confirms. When the visit is refused the editor stays open
    // with what was typed, so the calls expected to fail are followed by Cancel.
    auto adicionar = [&](qint32 quem, const char *inicio, const char *fim) {
        clicar(j->visitas->cmdIncluir);
        j->visitas->cboVisitado->setCurrentIndex(j->visitas->cboVisitado->findData(quem));
        j->visitas->mskInicio->setText(QLatin1String(inicio));
        j->visitas->mskFim->setText(QLatin1String(fim));
        clicar(j->visitas->cmdOk);
    };
    // The stored visit runs from 10:00 to 11:00 and this one starts at 11:00. Both ends belong to
    // a period, so touching at one minute counts as meeting; a start at 11:01 is accepted below.
    adicionar(bruno, "20/03/2026 11:00", "20/03/2026 12:00");
    EXPECT_EQ(mensagens(), QStringList { texto(2088) });
    EXPECT_EQ(roteiro->pedidos.last().botoes, modGlobal::vbCritical);
    EXPECT_TRUE(j->visitas->fraEditaVisita->isVisible());
    EXPECT_EQ(j->visitas->grdVisitas->rowCount(), 2);
    clicar(j->visitas->cmdCancelar);
    roteiro->pedidos.clear();
    adicionar(bruno, "20/03/2026 11:01", "20/03/2026 12:00");
    EXPECT_TRUE(mensagens().isEmpty());
    EXPECT_FALSE(j->visitas->fraEditaVisita->isVisible());
    // A visit to another employee in the time of a visit not yet saved is
    // refused too: the visitor is in one place at a time.
    adicionar(carla, "20/03/2026 11:30", "20/03/2026 11:45");
    EXPECT_EQ(mensagens(), QStringList { texto(2088) });
    EXPECT_EQ(j->visitas->grdVisitas->rowCount(), 3);
    clicar(j->visitas->cmdCancelar);
    roteiro->pedidos.clear();
    // Twelve past the other periods: the latest visit so far ends at 12:00. The grid then holds
    // Bruno 10:00, Bruno 11:01, Carla 12:10 and the empty row.
    adicionar(carla, "20/03/2026 12:10", "20/03/2026 12:20");
    EXPECT_TRUE(mensagens().isEmpty()) << mensagens().join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(j->visitas->grdVisitas->rowCount(), 4);
    EXPECT_EQ(linhaDaGrade(j->visitas->grdVisitas, 2).mid(0, 3),
        textos({ "Carla", "20/03/2026 12:10", "20/03/2026 12:20" }));
    adicionar(carla, "20/03/2026 13:00", "20/03/2026 13:30");
    ASSERT_EQ(j->visitas->grdVisitas->rowCount(), 5);
    // A changed visit is compared with every other row, whoever it is for.
    j->visitas->grdVisitas->setCurrentCell(0, 0);
    EXPECT_TRUE(j->visitas->cmdEditar->isEnabled());
    clicar(j->visitas->cmdEditar);
    EXPECT_EQ(j->visitas->cboVisitado->currentText(), QStringLiteral("Bruno"));
    EXPECT_EQ(j->visitas->mskInicio->text(), QStringLiteral("20/03/2026 10:00"));
    // From 13:10 to 13:20 lies inside Carla's visit of 13:00 to 13:30 in row 3, so Bruno's visit
    // is refused although it is for somebody else.
    j->visitas->mskInicio->setText(QStringLiteral("20/03/2026 13:10"));
    j->visitas->mskFim->setText(QStringLiteral("20/03/2026 13:20"));
    clicar(j->visitas->cmdOk);
    EXPECT_EQ(mensagens(), QStringList { texto(2088) });
    // The refusal left the editor open on the same visit, so the period is corrected in place and
    // confirmed again. From 09:00 to 09:30 meets none of the others.
    j->visitas->mskInicio->setText(QStringLiteral("20/03/2026 09:00"));
    j->visitas->mskFim->setText(QStringLiteral("20/03/2026 09:30"));
    roteiro->pedidos.clear();
    clicar(j->visitas->cmdOk);
    EXPECT_TRUE(mensagens().isEmpty()) << mensagens().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(linhaDaGrade(j->visitas->grdVisitas, 0).mid(0, 3),
        textos({ "Bruno", "20/03/2026 09:00", "20/03/2026 09:30" }));
    // The empty last row can be neither changed nor removed.
    j->visitas->grdVisitas->setCurrentCell(4, 0);
    EXPECT_FALSE(j->visitas->cmdEditar->isEnabled());
    EXPECT_FALSE(j->visitas->cmdExcluir->isEnabled());

    roteiro->pedidos.clear();
    clicar(j->cmdSalvarDados);
    EXPECT_EQ(mensagens(), QStringList { texto(2073) });
    // One stored visit that was changed plus three added make 4. A change written as a new row
    // would make 5, and the next check finds the changed visit under its new start.
    EXPECT_EQ(
        contar(QStringLiteral("SELECT COUNT(*) FROM Visitas WHERE COD_VISITANTE = ?"), { vera }),
        4);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Visitas WHERE COD_VISITANTE = ? AND "
                                    "VALIDADE_INICIO = ?"),
                  { vera, QDateTime(dia, QTime(9, 0)) }),
        1);
    EXPECT_FALSE(j->cmdSalvarDados->isEnabled());
    EXPECT_FALSE(j->txtNome->isEnabled());
    EXPECT_EQ(valor(QStringLiteral("SELECT DESCALT FROM TrilhaAuditoria WHERE TPEVENTO = ?"),
                  { QStringLiteral("VISITANTES") })
                  .toString(),
        QStringLiteral("INC/ALT VISITANTE:%1").arg(vera));
}

// Visits added and removed in any order as the operator does it: no number
// is taken twice, and the empty last row, wherever it becomes current, is
// never painted as chosen.
TEST_P(JanelasVisitantes, VisitsAddedAndRemovedInAnyOrderAreSavedAsListed)
{
    auto j = novo();
    QTableWidget *g = j->visitas->grdVisitas;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(j.get()));
    // Whether the empty last row shows as chosen, in the model or on screen.
    auto vaziaEscolhida = [g] {
        const QModelIndex vazia = g->model()->index(g->rowCount() - 1, 0);
        if (g->selectionModel()->isSelected(vazia))
            return true;
        // The row has to be inside the view before its pixel is taken; the check on the rectangle
        // below makes sure the point lies in the picture that was grabbed. The row has no text, so
        // its centre shows the plain background.
        g->scrollTo(vazia);
        const QRect r = g->visualRect(vazia);
        EXPECT_TRUE(g->viewport()->rect().contains(r.center()));
        const QColor cor = g->viewport()->grab().toImage().pixelColor(r.center());
        // The highlight colour depends on whether the window is active, inactive or disabled, and
        // offscreen the state is not fixed. A match with any of the three counts as painted.
        for (auto grupo : { QPalette::Active, QPalette::Inactive, QPalette::Disabled }) {
            if (cor == g->palette().color(grupo, QPalette::Highlight))
                return true;
        }
        return false;
    };
    // A real mouse click on the view, since the items are drawn in the viewport and not in the
    // table widget itself. Setting the current cell by code would not go through the selection a
    // click makes.
    auto clicarLinha = [g](int linha) {
        const QModelIndex celula = g->model()->index(linha, 0);
        g->scrollTo(celula);
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(celula).center());
    };
    // Adds a visit from 08:00 to 09:00 on a given day of March. The day is padded to two digits,
    // so 1 gives "01/03/2026 08:00". Different days cannot meet, which leaves any message to be
    // caused by the numbering and not by an overlap.
    auto adicionar = [&](qint32 quem, int dia) {
        clicar(j->visitas->cmdIncluir);
        EXPECT_EQ(g->currentRow(), g->rowCount() - 1);
        EXPECT_FALSE(vaziaEscolhida()) << "adding, day " << dia;
        j->visitas->cboVisitado->setCurrentIndex(j->visitas->cboVisitado->findData(quem));
        const QString d = QStringLiteral("%1/03/2026 ").arg(dia, 2, 10, QLatin1Char('0'));
        j->visitas->mskInicio->setText(d + QStringLiteral("08:00"));
        j->visitas->mskFim->setText(d + QStringLiteral("09:00"));
        clicar(j->visitas->cmdOk);
        EXPECT_TRUE(mensagens().isEmpty()) << mensagens().join(QLatin1Char('|')).toStdString();
        EXPECT_FALSE(j->visitas->fraEditaVisita->isVisible()) << "day " << dia;
        EXPECT_FALSE(vaziaEscolhida()) << "day " << dia;
    };
    auto remover = [&](int linha) {
        clicarLinha(linha);
        ASSERT_TRUE(j->visitas->cmdExcluir->isEnabled()) << linha;
        clicar(j->visitas->cmdExcluir);
        EXPECT_TRUE(mensagens().isEmpty()) << mensagens().join(QLatin1Char('|')).toStdString();
        EXPECT_FALSE(vaziaEscolhida()) << "row " << linha << " removed";
    };
    // The days listed, taken from the first two characters of the start column; the empty last row
    // is left out.
    auto dias = [&] {
        QStringList l;
        for (int linha = 0; linha < g->rowCount() - 1; ++linha)
            l << g->item(linha, 1)->text().left(2);
        return l;
    };
    EXPECT_FALSE(vaziaEscolhida());

    adicionar(bruno, 1);
    adicionar(carla, 2);
    // After this one visit is left in the list, the second one added. A number taken from the
    // count of rows would now be given out again while still in use, which is the case the next
    // two additions go through.
    remover(0);
    adicionar(bruno, 3);
    adicionar(carla, 4);
    EXPECT_EQ(dias(), textos({ "02", "03", "04" }));
    // The last visit removed: the empty row is current, not chosen.
    remover(2);
    EXPECT_EQ(g->currentRow(), 2);
    EXPECT_FALSE(j->visitas->cmdExcluir->isEnabled());
    // Clicked, it stays unchosen too, and no visit stays chosen.
    clicarLinha(0);
    // A visit is chosen first, so that the click on the empty row has a selection to clear.
    EXPECT_FALSE(g->selectionModel()->selectedIndexes().isEmpty());
    clicarLinha(2);
    EXPECT_EQ(g->currentRow(), 2);
    EXPECT_FALSE(vaziaEscolhida());
    EXPECT_TRUE(g->selectionModel()->selectedIndexes().isEmpty());
    EXPECT_FALSE(j->visitas->cmdEditar->isEnabled());
    EXPECT_EQ(dias(), textos({ "02", "03" }));

    digitar(j->txtNome, QStringLiteral("Vera"));
    j->cboZona->setCurrentIndex(j->cboZona->findData(zona));
    j->cboPerfil->setCurrentIndex(j->cboPerfil->findData(perfil));
    clicar(j->cmdSalvarDados);
    EXPECT_EQ(mensagens(), QStringList { texto(2073) });
    // All visits in the table belong to this visitor, the only one in the test. Days 01 and 04
    // were added and removed before the save and must not have been written.
    QStringList gravadas;
    auto r = conexao().consultar(
        QStringLiteral("SELECT VALIDADE_INICIO FROM Visitas ORDER BY VALIDADE_INICIO"));
    for (r.primeiro(); !r.eof(); r.proximo())
        gravadas << r.valor(0).toDateTime().toString(QStringLiteral("dd HH:mm"));
    EXPECT_EQ(gravadas, textos({ "02 08:00", "03 08:00" }));
}

// A stored visit changed and changed again, or changed and then removed,
// before one save, as the operator does it: no message, and the save keeps
// what the list shows (the list after the save too); a removal the service
// refuses leaves the row and says why.
TEST_P(JanelasVisitantes, AStoredVisitChangedTwiceOrChangedAndRemovedIsSavedAsListed)
{
    const QDate dia(2026, 3, 20);
    const qint32 vera = visitante(QStringLiteral("Vera"));
    visita(vera, QDateTime(dia, QTime(10, 0)), QDateTime(dia, QTime(11, 0)), bruno);
    visita(vera, QDateTime(dia, QTime(14, 0)), QDateTime(dia, QTime(15, 0)), bruno);
    auto j = existente(vera);
    QTableWidget *g = j->visitas->grdVisitas;
    ASSERT_EQ(g->rowCount(), 3);
    clicar(j->cmdEditarDados);
    // Changes a listed visit and expects it to be accepted. The ASSERT leaves only this lambda,
    // and the checks on the lists after it would then show the difference.
    auto alterar = [&](int linha, const char *inicio, const char *fim) {
        g->setCurrentCell(linha, 0);
        ASSERT_TRUE(j->visitas->cmdEditar->isEnabled()) << linha;
        clicar(j->visitas->cmdEditar);
        j->visitas->mskInicio->setText(QLatin1String(inicio));
        j->visitas->mskFim->setText(QLatin1String(fim));
        clicar(j->visitas->cmdOk);
        EXPECT_TRUE(mensagens().isEmpty()) << mensagens().join(QLatin1Char('|')).toStdString();
        EXPECT_FALSE(j->visitas->fraEditaVisita->isVisible()) << inicio;
    };
    // The starts stored in the table, in the format the grid uses, so that this list and
    // listadas() can be compared with the same expected texts.
    auto gravadas = [&] {
        QStringList l;
        auto r = conexao().consultar(QStringLiteral("SELECT VALIDADE_INICIO FROM Visitas WHERE "
                                                    "COD_VISITANTE = ? ORDER BY VALIDADE_INICIO"),
            { vera });
        for (r.primeiro(); !r.eof(); r.proximo())
            l << r.valor(0).toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm"));
        return l;
    };
    auto listadas = [&] {
        QStringList l;
        for (int linha = 0; linha < g->rowCount() - 1; ++linha)
            l << g->item(linha, 1)->text();
        return l;
    };

    // Changed twice: the second change is the one written, and listed after
    // the save.
    alterar(0, "20/03/2026 10:00", "20/03/2026 11:30");
    // The visit now has a change waiting for the save. The second change has to take the place of
    // the first, not stand beside it or be refused by it.
    alterar(0, "20/03/2026 09:00", "20/03/2026 09:45");
    // Changed, then removed: nothing of it is written.
    alterar(1, "20/03/2026 16:00", "20/03/2026 17:00");
    g->setCurrentCell(1, 0);
    ASSERT_TRUE(j->visitas->cmdExcluir->isEnabled());
    // Removes a stored visit that has a change waiting. The removal must win over the change: the
    // stored 14:00 row goes away and the 16:00 period is never written.
    clicar(j->visitas->cmdExcluir);
    EXPECT_TRUE(mensagens().isEmpty()) << mensagens().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(listadas(), textos({ "20/03/2026 09:00" }));
    clicar(j->cmdSalvarDados);
    EXPECT_EQ(mensagens(), QStringList { texto(2073) });
    EXPECT_EQ(gravadas(), textos({ "20/03/2026 09:00" }));
    // The list is read again after the save, to catch a window that writes the right rows and
    // keeps showing others.
    EXPECT_EQ(listadas(), textos({ "20/03/2026 09:00" }));
    EXPECT_EQ(linhaDaGrade(g, 0).at(2), QStringLiteral("20/03/2026 09:45"));

    // Saved with only a change: the list shows what was written, and the
    // next change starts from it.
    roteiro->pedidos.clear();
    clicar(j->cmdEditarDados);
    alterar(0, "20/03/2026 08:00", "20/03/2026 08:30");
    clicar(j->cmdSalvarDados);
    EXPECT_EQ(gravadas(), textos({ "20/03/2026 08:00" }));
    EXPECT_EQ(listadas(), textos({ "20/03/2026 08:00" }));
    roteiro->pedidos.clear();
    clicar(j->cmdEditarDados);
    g->setCurrentCell(0, 0);
    clicar(j->visitas->cmdEditar);
    // The editor opens on the values just saved, 08:00 to 08:30, and not on those the window had
    // read before the save.
    EXPECT_EQ(j->visitas->mskInicio->text(), QStringLiteral("20/03/2026 08:00"));
    EXPECT_EQ(j->visitas->mskFim->text(), QStringLiteral("20/03/2026 08:30"));
    clicar(j->visitas->cmdCancelar);

    // A removal the service refuses (the visit already queued for removal)
    // leaves the row listed and says why.
    const qint32 numero = g->item(0, 5)->text().toInt();
    // Queues the removal directly in the window's service, behind the list's back. The click on
    // Remove then asks for the same visit a second time, which the service refuses.
    ASSERT_TRUE(j->Servico().PrepararRemoverVisita(numero));
    g->setCurrentCell(0, 0);
    clicar(j->visitas->cmdExcluir);
    ASSERT_EQ(mensagens().size(), 1);
    // The reason is part of a longer text, so it is looked for inside the message instead of being
    // compared whole.
    EXPECT_TRUE(mensagens().first().contains(texto(2089))) << mensagens().first().toStdString();
    EXPECT_EQ(listadas(), textos({ "20/03/2026 08:00" }));
}

// New visits added in one save meet each other as they meet the stored
// ones, whoever they are for; a new visit edited again is not compared
// with what it was.
TEST_P(JanelasVisitantes, NewVisitsOfOneSaveMeetingEachOtherAreRefusedWhoeverTheyAreFor)
{
    const qint32 vera = visitante(QStringLiteral("Vera"));
    auto j = existente(vera);
    clicar(j->cmdEditarDados);
    QTableWidget *g = j->visitas->grdVisitas;
    // Fills the editor already open and confirms, so it serves both a visit being added and one
    // being changed.
    auto confirmar = [&](qint32 quem, const char *inicio, const char *fim) {
        j->visitas->cboVisitado->setCurrentIndex(j->visitas->cboVisitado->findData(quem));
        j->visitas->mskInicio->setText(QLatin1String(inicio));
        j->visitas->mskFim->setText(QLatin1String(fim));
        clicar(j->visitas->cmdOk);
    };
    clicar(j->visitas->cmdIncluir);
    confirmar(bruno, "20/03/2026 10:00", "20/03/2026 11:00");
    ASSERT_TRUE(mensagens().isEmpty()) << mensagens().join(QLatin1Char('|')).toStdString();
    struct Caso
    {
        const char *inicio;
        const char *fim;
    };
    // The visit added first runs from 10:00 to 11:00. The cases cover one period inside the other
    // in both directions and the shared last minute, 11:00, which counts as meeting.
    const Caso sobrepostas[] = {
        { "20/03/2026 10:30", "20/03/2026 10:45" }, // inside
        { "20/03/2026 09:00", "20/03/2026 12:00" }, // around
        { "20/03/2026 11:00", "20/03/2026 11:30" }, // from its very end
    };
    for (const Caso &c : sobrepostas) {
        SCOPED_TRACE(c.inicio);
        roteiro->pedidos.clear();
        clicar(j->visitas->cmdIncluir);
        confirmar(carla, c.inicio, c.fim);
        EXPECT_EQ(mensagens(), QStringList { texto(2088) });
        EXPECT_EQ(g->rowCount(), 2);
        clicar(j->visitas->cmdCancelar);
    }
    // The new visit itself, moved within its own time.
    roteiro->pedidos.clear();
    g->setCurrentCell(0, 0);
    clicar(j->visitas->cmdEditar);
    // The new period lies within the visit's own earlier 10:00 to 11:00. It would be refused if
    // the visit were compared with what it was before the change.
    confirmar(bruno, "20/03/2026 10:15", "20/03/2026 11:00");
    EXPECT_TRUE(mensagens().isEmpty()) << mensagens().join(QLatin1Char('|')).toStdString();
    clicar(j->visitas->cmdIncluir);
    // One minute after Bruno's visit ends, the nearest start that does not meet it.
    confirmar(carla, "20/03/2026 11:01", "20/03/2026 11:30");
    EXPECT_TRUE(mensagens().isEmpty()) << mensagens().join(QLatin1Char('|')).toStdString();
    clicar(j->cmdSalvarDados);
    EXPECT_EQ(mensagens(), QStringList { texto(2073) });
    // Bruno's visit in its changed form and Carla's. The three refused visits were cancelled and
    // left nothing to be written.
    EXPECT_EQ(
        contar(QStringLiteral("SELECT COUNT(*) FROM Visitas WHERE COD_VISITANTE = ?"), { vera }),
        2);
}

// Two stations with one visitor open for editing: the save that comes
// second would write over what the first stored since its window read the
// visitor. It is refused in the operator's language, nothing of it is
// written, and the window shows what is stored.
TEST_P(JanelasVisitantes, TheSecondStationsSaveOverAnotherOnesChangeIsRefusedAndShowsTheStored)
{
    struct Restaurar
    {
        ~Restaurar() { modInternacional::DefinirDeslocamento(0); }
    } restaurar;
    // English, so that the refusal can be checked against literal words further down and not only
    // against a text looked up by the same id.
    modInternacional::DefinirDeslocamento(35000);
    const QDate dia(2026, 3, 20);
    const qint32 vera = visitante(QStringLiteral("Vera"));
    auto gravadas = [&] {
        QStringList l;
        auto r = conexao().consultar(QStringLiteral("SELECT VALIDADE_INICIO FROM Visitas WHERE "
                                                    "COD_VISITANTE = ? ORDER BY VALIDADE_INICIO"),
            { vera });
        for (r.primeiro(); !r.eof(); r.proximo())
            l << r.valor(0).toDateTime().toString(QStringLiteral("HH:mm"));
        return l;
    };
    // The last five characters of the start, "08:00" out of "20/03/2026 08:00". This is the form
    // gravadas() returns, so one expected list serves the table and the window.
    auto listadas = [](frmCadVisitantes &j) {
        QStringList l;
        for (int linha = 0; linha < j.visitas->grdVisitas->rowCount() - 1; ++linha)
            l << j.visitas->grdVisitas->item(linha, 1)->text().right(5);
        return l;
    };
    auto alterar = [&](frmCadVisitantes &j, const char *inicio, const char *fim) {
        j.visitas->grdVisitas->setCurrentCell(0, 0);
        clicar(j.visitas->cmdEditar);
        j.visitas->mskInicio->setText(QLatin1String(inicio));
        j.visitas->mskFim->setText(QLatin1String(fim));
        clicar(j.visitas->cmdOk);
    };
    auto incluir = [&](frmCadVisitantes &j, const char *inicio, const char *fim) {
        clicar(j.visitas->cmdIncluir);
        j.visitas->cboVisitado->setCurrentIndex(j.visitas->cboVisitado->findData(bruno));
        j.visitas->mskInicio->setText(QLatin1String(inicio));
        j.visitas->mskFim->setText(QLatin1String(fim));
        clicar(j.visitas->cmdOk);
    };
    // What each station does after both opened the visitor for editing.
    struct Caso
    {
        const char *nome;
        std::function<void(frmCadVisitantes &)> primeira;
        std::function<void(frmCadVisitantes &)> segunda;
        QStringList gravadasDepois;
        QString nomeDepois;
    };
    // Every case starts from one stored visit, 08:00 to 09:00. In the last two the stations do not
    // touch the same thing: one renames while the other moves the visit, or each adds its own.
    // Neither window can see the 12:30 visit meet the one of 12:00, as each holds only its own
    // addition.
    const Caso casos[] = {
        { "both change the visit",
            [&](frmCadVisitantes &j) { alterar(j, "20/03/2026 10:00", "20/03/2026 10:30"); },
            [&](frmCadVisitantes &j) { alterar(j, "20/03/2026 11:00", "20/03/2026 11:30"); },
            { QStringLiteral("10:00") }, QStringLiteral("Vera") },
        { "the first removes the visit the second changes",
            [&](frmCadVisitantes &j) {
                j.visitas->grdVisitas->setCurrentCell(0, 0);
                clicar(j.visitas->cmdExcluir);
            },
            [&](frmCadVisitantes &j) { alterar(j, "20/03/2026 11:00", "20/03/2026 11:30"); }, {},
            QStringLiteral("Vera") },
        { "the first changes the visit the second removes",
            [&](frmCadVisitantes &j) { alterar(j, "20/03/2026 10:00", "20/03/2026 10:30"); },
            [&](frmCadVisitantes &j) {
                j.visitas->grdVisitas->setCurrentCell(0, 0);
                clicar(j.visitas->cmdExcluir);
            },
            { QStringLiteral("10:00") }, QStringLiteral("Vera") },
        { "the first renames, the second changes the visit",
            [&](frmCadVisitantes &j) { digitar(j.txtNome, QStringLiteral("Vera Lima")); },
            [&](frmCadVisitantes &j) { alterar(j, "20/03/2026 11:00", "20/03/2026 11:30"); },
            { QStringLiteral("08:00") }, QStringLiteral("Vera Lima") },
        { "both add a visit in one period",
            [&](frmCadVisitantes &j) { incluir(j, "20/03/2026 12:00", "20/03/2026 13:00"); },
            [&](frmCadVisitantes &j) { incluir(j, "20/03/2026 12:30", "20/03/2026 13:30"); },
            { QStringLiteral("08:00"), QStringLiteral("12:00") }, QStringLiteral("Vera") },
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // Puts the visitor back to the name Vera with a single visit, as the case before left its
        // own changes stored.
        exec(QStringLiteral("DELETE FROM Visitas"));
        exec(QStringLiteral("UPDATE Visitantes SET Nome = ? WHERE COD_PESSOA = ?"),
            { QStringLiteral("Vera"), vera });
        visita(vera, QDateTime(dia, QTime(8, 0)), QDateTime(dia, QTime(9, 0)), bruno);
        // Two windows stand for the two stations. Each has its own service and therefore its own
        // reading of the visitor, which is what the save compares.
        auto a = existente(vera);
        auto b = existente(vera);
        // Both enter editing before either changes anything, so both have read the same state.
        clicar(a->cmdEditarDados);
        clicar(b->cmdEditarDados);
        c.primeira(*a);
        c.segunda(*b);
        // Nothing is refused while editing. The conflict exists only between the two saves, and
        // the window's own checks cannot know of it.
        ASSERT_TRUE(mensagens().isEmpty()) << mensagens().join(QLatin1Char('|')).toStdString();
        clicar(a->cmdSalvarDados);
        EXPECT_EQ(mensagens(), QStringList { texto(2073) });
        roteiro->pedidos.clear();
        clicar(b->cmdSalvarDados);
        ASSERT_EQ(mensagens().size(), 1);
        EXPECT_TRUE(mensagens().first().startsWith(QStringLiteral("Another station changed")))
            << mensagens().first().toStdString();
        EXPECT_EQ(roteiro->pedidos.last().botoes, modGlobal::vbCritical);
        roteiro->pedidos.clear();
        EXPECT_EQ(gravadas(), c.gravadasDepois);
        EXPECT_EQ(
            valor(QStringLiteral("SELECT Nome FROM Visitantes WHERE COD_PESSOA = ?"), { vera })
                .toString(),
            c.nomeDepois);
        // The second window shows what is stored, out of editing.
        EXPECT_EQ(listadas(*b), c.gravadasDepois);
        EXPECT_EQ(b->txtNome->text(), c.nomeDepois);
        EXPECT_FALSE(b->cmdSalvarDados->isEnabled());
        EXPECT_TRUE(b->cmdEditarDados->isEnabled());
        // Edited again from there, its save goes through.
        clicar(b->cmdEditarDados);
        digitar(b->txtDocumento, QStringLiteral("RG 2"));
        clicar(b->cmdSalvarDados);
        EXPECT_EQ(mensagens(), QStringList { texto(2073) });
        roteiro->pedidos.clear();
        // Still the first station's visits: the change that was refused earlier must not ride
        // along with this later save.
        EXPECT_EQ(gravadas(), c.gravadasDepois);
        EXPECT_EQ(
            valor(QStringLiteral("SELECT Nome FROM Visitantes WHERE COD_PESSOA = ?"), { vera })
                .toString(),
            c.nomeDepois);
    }
}

// A save that fails after the photos were written rolls them back with
// everything else: the next save writes them again, and the photo the
// window shows is the one stored.
TEST_P(JanelasVisitantes, APhotoOfASaveThatFailedIsStoredByTheNextSave)
{
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    const QString arquivo = pasta.filePath(QStringLiteral("gil.png"));
    ASSERT_TRUE(gravarImagem(arquivo, QSize(80, 60), Qt::blue));
    const qint32 gil = visitante(QStringLiteral("Gil"));
    auto j = existente(gil);
    clicar(j->cmdEditarDados);
    fotoDeArquivo(*j, arquivo);
    // The photo is in the window only; it reaches the table with the save.
    ASSERT_EQ(j->Servico().TotalDeFotos(), 1);
    // The visit is written after the photos, and refused.
    incluirVisita(*j, "20/03/2026 10:00", "20/03/2026 11:00");
    // Only inserts into Visitas fail. The visitor and the photo get through first, so the failure
    // comes when part of the save is already written.
    recusar(QStringLiteral("Visitas"));
    roteiro->pedidos.clear();
    clicar(j->cmdSalvarDados);
    ASSERT_EQ(mensagens().size(), 1);
    EXPECT_NE(mensagens().first(), texto(2073));
    // The flags are masked because the value may carry others besides the icon.
    EXPECT_EQ(roteiro->pedidos.first().botoes & modGlobal::vbCritical, modGlobal::vbCritical);
    EXPECT_TRUE(j->cmdSalvarDados->isEnabled()) << "the window stays in editing";
    // Nothing is left in the table while the window still holds one photo. The window has to go on
    // treating it as not yet stored, or the next save would leave it out.
    EXPECT_EQ(fotosGravadas(gil), 0);
    EXPECT_EQ(j->Servico().TotalDeFotos(), 1);

    recusar(QStringLiteral("Visitas"), false);
    roteiro->pedidos.clear();
    clicar(j->cmdSalvarDados);
    EXPECT_EQ(mensagens(), QStringList { texto(2073) });
    EXPECT_EQ(fotosGravadas(gil), 1);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Visitas WHERE COD_VISITANTE = ?"), { gil })
                  .toInt(),
        1);
    // Opened again, the visitor shows his photo.
    auto outra = existente(gil);
    ASSERT_EQ(outra->Servico().TotalDeFotos(), 1);
    // Read by a second window that never saw the file, so the picture can only come from the
    // database.
    const std::optional<QImage> guardada = outra->Servico().ProcurarFoto(0);
    ASSERT_TRUE(guardada && !guardada->isNull());
    // The centre of the 80 by 60 picture. A threshold instead of an exact colour leaves room for
    // an image format that does not keep colours to the last unit.
    EXPECT_GT(guardada->pixelColor(40, 30).blue(), 200);
    // And a save with nothing changed keeps it.
    roteiro->pedidos.clear();
    clicar(j->cmdEditarDados);
    clicar(j->cmdSalvarDados);
    EXPECT_EQ(mensagens(), QStringList { texto(2073) });
    // Still one: a photo stored once is not inserted again by a later save of the same window.
    EXPECT_EQ(fotosGravadas(gil), 1);
}

// The program's session ended by the server while the operator edits (an
// administrator, a restart): the save opens it again and is stored; one the
// server refuses meanwhile says so in the run's language, the typed name and
// the photo stay in the window, and the save once the server takes the
// session again stores them. The program's connection opens its session
// again as the program's opening gives it that (CPortarisDB::Connect).
TEST_P(JanelasVisitantes, ASaveAfterTheServerEndedTheSessionIsStoredOrRefusedWithTheChangesKept)
{
    // Only a server can end a session from outside, so the test has meaning on PostgreSQL alone.
    if (!postgres())
        GTEST_SKIP() << "a SQLite file has no session a server ends";
    conexao().definirReaberturaNoDiario();
    // The server's own database: the test's may refuse new sessions then.
    platform::database::ParametrosConexao doServidor = conexao().parametros();
    doServidor.banco = QStringLiteral("postgres");
    platform::database::Conexao servidor;
    ASSERT_TRUE(servidor.abrir(doServidor).ok());
    const QString banco = conexao().parametros().banco;
    // The name goes between double quotes in ALTER DATABASE, which takes no parameters. A quote in
    // it would end the name early.
    ASSERT_FALSE(banco.contains(u'"'));
    // Ends the program's session from the second connection. The terminate call only sends a
    // signal, so the lambda waits up to 30 seconds until the process is gone from
    // pg_stat_activity; a save clicked earlier might still find the old session alive.
    const auto encerrarSessao = [&] {
        const qint64 pid
            = conexao().consultar(QStringLiteral("SELECT pg_backend_pid()")).valor(0).toLongLong();
        ASSERT_GT(pid, 0);
        ASSERT_TRUE(
            servidor.executar(QStringLiteral("SELECT pg_terminate_backend(?)"), { pid }).ok());
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return servidor
                           .consultar(QStringLiteral(
                                          "SELECT COUNT(*) FROM pg_stat_activity WHERE pid = ?"),
                               { pid })
                           .valor(0)
                           .toInt()
                    == 0;
            },
            30000));
    };
    // Refusing connections stops new sessions but does not end those that exist, so the session is
    // ended separately. The result is returned for the test to assert on, because an ASSERT is not
    // possible in a lambda that returns a value.
    const auto conexoes = [&](bool aceitar) {
        const auto r = servidor.executar(
            QStringLiteral("ALTER DATABASE \"%1\" ALLOW_CONNECTIONS %2")
                .arg(banco, aceitar ? QStringLiteral("true") : QStringLiteral("false")));
        EXPECT_TRUE(r.ok()) << r.erro.mensagem.toStdString();
        return r.ok();
    };
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    // The same loss of the session twice: first with a server that takes the new session at once,
    // then with one that refuses it for a while.
    const struct
    {
        const char *nome;
        bool servidorRecusa;
    } casos[] = { { "Hugo Lima", false }, { "Hugo Souza", true } };
    const qint32 hugo = visitante(QStringLiteral("Hugo"));
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.nome);
        const QString arquivo = pasta.filePath(QString::fromLatin1(caso.nome) + u".png");
        ASSERT_TRUE(gravarImagem(arquivo, QSize(80, 60), Qt::blue));
        // The visitor is the same in both cases and keeps his photos, so the expected counts are
        // relative: from 0 to 1 in the first case, from 1 to 2 in the second.
        const qint64 fotosAntes = fotosGravadas(hugo);
        auto j = existente(hugo);
        clicar(j->cmdEditarDados);
        digitar(j->txtNome, QString::fromLatin1(caso.nome));
        fotoDeArquivo(*j, arquivo);
        // An ASSERT inside the lambda would only leave the lambda. This wrapper makes the test
        // stop too when the session could not be ended.
        ASSERT_NO_FATAL_FAILURE(encerrarSessao());
        roteiro->pedidos.clear();
        if (caso.servidorRecusa) {
            ASSERT_TRUE(conexoes(false));
            clicar(j->cmdSalvarDados);
            // Connections are allowed again right after the click and before any check of its
            // outcome, so a failed check does not leave the database closed to new sessions.
            ASSERT_TRUE(conexoes(true));
            ASSERT_EQ(mensagens().size(), 1);
            EXPECT_TRUE(mensagens().constFirst().startsWith(texto(13867)))
                << mensagens().constFirst().toStdString();
            EXPECT_TRUE(j->cmdSalvarDados->isEnabled()) << "the window stays in editing";
            EXPECT_EQ(j->txtNome->text(), QString::fromLatin1(caso.nome));
            // The window still holds the stored photos and the new one, which the second save has
            // to write without the operator adding it again.
            EXPECT_EQ(j->Servico().TotalDeFotos(), int(fotosAntes) + 1);
            // Open again once the server takes the session.
            ASSERT_TRUE(QTest::qWaitFor([&] { return !conexao().perdida(); }, 30000));
            roteiro->pedidos.clear();
            clicar(j->cmdSalvarDados);
        } else {
            clicar(j->cmdSalvarDados);
        }
        // Reached by both cases. The second one got here through its repeated save, and from this
        // point the outcome must be the same.
        EXPECT_EQ(mensagens(), QStringList { texto(2073) });
        EXPECT_EQ(
            valor(QStringLiteral("SELECT Nome FROM Visitantes WHERE COD_PESSOA = ?"), { hugo })
                .toString(),
            QString::fromLatin1(caso.nome));
        EXPECT_EQ(fotosGravadas(hugo), fotosAntes + 1);
    }
}

// What one station changed since another opened the visitor is never lost
// by the other's save or delete, letter case included: the second is
// refused with the text of a change made elsewhere and shows what is stored.
TEST_P(JanelasVisitantes, ASaveOrDeleteOverAnotherStationsChangeIsRefused)
{
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    const QString arquivo = pasta.filePath(QStringLiteral("foto.png"));
    ASSERT_TRUE(gravarImagem(arquivo, QSize(40, 30), Qt::green));
    const QDate dia(2026, 3, 20);
    // One change made by the first station. The second either edits and saves something else or,
    // with excluir set, deletes the visitor it has only been showing.
    struct Caso
    {
        const char *nome;
        std::function<void(frmCadVisitantes &)> primeira;
        // The second station deletes instead of saving.
        bool excluir;
    };
    // Builds the step that types a text into one field. The field is passed as a pointer to member
    // and picked when the step runs, since the window does not exist yet. Everything is captured
    // by value because the parameters are gone when the returned lambda is called; the text is a
    // literal and lives on.
    auto editarCampo = [this](QLineEdit *frmCadVisitantes::*campo, const char *texto) {
        return [this, campo, texto](frmCadVisitantes &j) {
            digitar(j.*campo, QString::fromUtf8(texto));
        };
    };
    // The first three changes differ from the stored text in letter case alone: "Gil Tavares Jr",
    // "RG Gil Tavares Jr" and "Acme". A comparison that ignores case would let the second station
    // write over them.
    const Caso casos[] = {
        { "the name's letter case", editarCampo(&frmCadVisitantes::txtNome, "GIL TAVARES JR"),
            false },
        { "the document's letter case",
            editarCampo(&frmCadVisitantes::txtDocumento, "rg gil tavares jr"), false },
        { "the company's letter case", editarCampo(&frmCadVisitantes::txtEmpresa, "ACME"), false },
        { "a photo added", [&](frmCadVisitantes &j) { fotoDeArquivo(j, arquivo); }, false },
        { "the name's letter case, then a delete",
            editarCampo(&frmCadVisitantes::txtNome, "GIL TAVARES JR"), true },
        { "a photo added, then a delete", [&](frmCadVisitantes &j) { fotoDeArquivo(j, arquivo); },
            true },
        { "a visit added, then a delete",
            [&](frmCadVisitantes &j) { incluirVisita(j, "20/03/2026 12:00", "20/03/2026 13:00"); },
            true },
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // Visits and photos go before the visitors they belong to. Each turn then makes a new
        // visitor with a new code.
        exec(QStringLiteral("DELETE FROM Visitas"));
        exec(QStringLiteral("DELETE FROM Fotos"));
        exec(QStringLiteral("DELETE FROM Visitantes"));
        const qint32 gil = visitante(QStringLiteral("Gil Tavares Jr"));
        visita(gil, QDateTime(dia, QTime(8, 0)), QDateTime(dia, QTime(9, 0)), bruno);
        {
            // Stored once as the window stores him, so that only the first
            // station's change differs from what the second read.
            auto j = existente(gil);
            roteiro->pedidos.clear();
            clicar(j->cmdEditarDados);
            clicar(j->cmdSalvarDados);
            ASSERT_EQ(mensagens(), QStringList { texto(2073) });
        }
        auto a = existente(gil);
        auto b = existente(gil);
        // Both editing (which reads the visitor again), or the second only
        // showing him when it deletes.
        clicar(a->cmdEditarDados);
        // The delete works from viewing, so in those cases the second window never enters editing
        // and relies on what it read when it opened.
        if (!c.excluir)
            clicar(b->cmdEditarDados);
        c.primeira(*a);
        roteiro->pedidos.clear();
        clicar(a->cmdSalvarDados);
        ASSERT_EQ(mensagens(), QStringList { texto(2073) });
        roteiro->pedidos.clear();
        // What the first station left stored, read from the tables and not assumed, so one set of
        // checks serves every kind of change.
        const QStringList gravado = {
            valor(QStringLiteral("SELECT Nome FROM Visitantes WHERE COD_PESSOA = ?"), { gil })
                .toString(),
            valor(QStringLiteral("SELECT Documento FROM Visitantes WHERE COD_PESSOA = ?"), { gil })
                .toString(),
            valor(QStringLiteral("SELECT Empresa FROM Visitantes WHERE COD_PESSOA = ?"), { gil })
                .toString()
        };
        const qint64 fotos = fotosGravadas(gil);
        const qint64 visitas
            = valor(QStringLiteral("SELECT COUNT(*) FROM Visitas WHERE COD_VISITANTE = ?"), { gil })
                  .toLongLong();
        if (c.excluir) {
            // The answer to the delete question. Two boxes are expected, the question and then the
            // refusal, because the change is found only when the delete is carried out.
            roteiro->respostas << modGlobal::vbYes;
            clicar(b->cmdExcluirDados);
            ASSERT_EQ(mensagens().size(), 2) << mensagens().join(QLatin1Char('|')).toStdString();
            EXPECT_EQ(mensagens().first(), texto(13589));
            EXPECT_TRUE(mensagens().last().startsWith(texto(2090)))
                << mensagens().last().toStdString();
        } else {
            // The remark is a field the first station never touched. The save is refused all the
            // same, since it is the visitor as a whole that changed.
            digitar(b->txtObservacao, QStringLiteral("Outra Ltda."));
            clicar(b->cmdSalvarDados);
            ASSERT_EQ(mensagens().size(), 1);
            EXPECT_TRUE(mensagens().first().startsWith(texto(2090)))
                << mensagens().first().toStdString();
        }
        roteiro->pedidos.clear();
        // Nothing of the first station's change was lost.
        EXPECT_EQ(
            valor(QStringLiteral("SELECT COUNT(*) FROM Visitantes WHERE COD_PESSOA = ?"), { gil })
                .toInt(),
            1);
        EXPECT_EQ(valor(QStringLiteral("SELECT Nome FROM Visitantes WHERE COD_PESSOA = ?"), { gil })
                      .toString(),
            gravado.at(0));
        // The refused remark must not have reached the table.
        EXPECT_NE(
            valor(QStringLiteral("SELECT Observacao FROM Visitantes WHERE COD_PESSOA = ?"), { gil })
                .toString(),
            QStringLiteral("Outra Ltda."));
        EXPECT_EQ(fotosGravadas(gil), fotos);
        EXPECT_EQ(
            valor(QStringLiteral("SELECT COUNT(*) FROM Visitas WHERE COD_VISITANTE = ?"), { gil })
                .toLongLong(),
            visitas);
        // The second window shows what is stored, out of editing.
        EXPECT_EQ(b->txtNome->text(), gravado.at(0));
        EXPECT_EQ(b->txtDocumento->text(), gravado.at(1));
        EXPECT_EQ(b->txtEmpresa->text(), gravado.at(2));
        // The photo count is compared too, as a photo added elsewhere shows in none of the text
        // boxes.
        EXPECT_EQ(b->Servico().TotalDeFotos(), fotos);
        EXPECT_FALSE(b->cmdSalvarDados->isEnabled());
        // From there, its save goes through over what it shows.
        clicar(b->cmdEditarDados);
        digitar(b->txtObservacao, QStringLiteral("Outra Ltda."));
        // The window now holds the first station's data, so this save finds no difference and goes
        // through. The name and photos checked after it are still the first station's.
        clicar(b->cmdSalvarDados);
        EXPECT_EQ(mensagens(), QStringList { texto(2073) });
        roteiro->pedidos.clear();
        EXPECT_EQ(valor(QStringLiteral("SELECT Nome FROM Visitantes WHERE COD_PESSOA = ?"), { gil })
                      .toString(),
            gravado.at(0));
        EXPECT_EQ(fotosGravadas(gil), fotos);
    }
}

TEST_P(JanelasVisitantes, ANewVisitorIsSavedAndCancelLeavesAnEmptyWindow)
{
    auto j = novo();
    // Refused first: no name.
    clicar(j->cmdSalvarDados);
    // The missing name is reported before anything else that a new visitor lacks.
    EXPECT_EQ(mensagens(), QStringList { texto(2054) });
    EXPECT_EQ(roteiro->pedidos.last().titulo.endsWith(texto(2001)), true);
    // The card box keeps digits without leading zeros.
    digitar(j->txtCartao, QStringLiteral("007"));
    EXPECT_EQ(j->txtCartao->text(), QStringLiteral("7"));
    digitar(j->txtCartao, QString());
    EXPECT_FALSE(j->cmdImprimirCracha->isEnabled());
    EXPECT_FALSE(j->cmdDarBaixaCartao->isEnabled());
    digitar(j->txtNome, QStringLiteral("Nina"));
    j->cboZona->setCurrentIndex(j->cboZona->findData(zona));
    j->cboPerfil->setCurrentIndex(j->cboPerfil->findData(perfil));
    roteiro->pedidos.clear();
    clicar(j->cmdSalvarDados);
    EXPECT_EQ(mensagens(), QStringList { texto(2073) });
    // The code is assigned during the save. It is read from the table and then compared with the
    // one the window took over.
    const qint32 codigo = valor(QStringLiteral("SELECT COD_PESSOA FROM Visitantes WHERE Nome = ?"),
        { QStringLiteral("Nina") })
                              .toInt();
    EXPECT_EQ(j->CodigoVisitante(), codigo);
    EXPECT_TRUE(j->cmdEditarDados->isEnabled());
    // Deleted after the question: the window empties.
    roteiro->pedidos.clear();
    // No answer is queued in the script, which then answers yes. The two messages are the question
    // and the notice that the visitor is gone.
    clicar(j->cmdExcluirDados);
    EXPECT_EQ(mensagens(), QStringList({ texto(13589), texto(2085) }));
    // A delete cannot be undone: Enter alone answers no.
    EXPECT_EQ(roteiro->pedidos.first().botoes,
        modGlobal::vbYesNo | modGlobal::vbQuestion | modGlobal::vbDefaultButton2);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Visitantes")), 0);
    EXPECT_TRUE(j->txtNome->text().isEmpty());
    // The window's code of -1 means it shows no visitor, stored or new.
    EXPECT_EQ(j->CodigoVisitante(), -1);

    // Cancel of a visitor never saved.
    auto k = novo();
    digitar(k->txtNome, QStringLiteral("Rascunho"));
    clicar(k->chkBloqueado);
    clicar(k->cmdCancelarDados);
    EXPECT_TRUE(k->txtNome->text().isEmpty());
    // The window emptied by Cancel is not in the state of a new visitor. There all three boxes are
    // unticked; here anti-passback and entries are ticked and the route is not. The lock ticked
    // above is cleared along with the name.
    EXPECT_FALSE(k->chkIgnorarRota->isChecked());
    EXPECT_TRUE(k->chkIgnorarAntipassback->isChecked());
    EXPECT_TRUE(k->chkIgnorarEntradas->isChecked());
    EXPECT_FALSE(k->chkBloqueado->isChecked());
    EXPECT_EQ(k->CodigoVisitante(), -1);
    // A visitor never saved has nothing to delete.
    roteiro->pedidos.clear();
    clicar(k->cmdExcluirDados);
    // Not even the question comes up, since there is no code to delete.
    EXPECT_TRUE(mensagens().isEmpty());
}

// A save the database's disk refuses (SQLite's file at its size limit, a
// PostgreSQL session that takes no writes): one box in the run's language,
// what happened and, on SQLite, the folder with its room, without the
// engine's English words or an error code; the window stays in editing,
// and once the disk takes writes again the same save goes through.
TEST_P(JanelasVisitantes, ASaveTheDiskRefusesIsSaidInTheRunsLanguageAlone)
{
    const struct
    {
        qint32 deslocamento;
        const char *livre; // the word for the room of a folder
        const char *outra; // the other languages' word, never shown
    } idiomas[] = { { 0, "livres", "free" }, { 35000, "free", "livres" } };
    for (const auto &idioma : idiomas) {
        SCOPED_TRACE(idioma.deslocamento);
        modInternacional::DefinirDeslocamento(idioma.deslocamento);
        auto j = novo();
        // Each language saves its own visitor, Gil 0 and Gil 35000, so the second turn does not
        // meet the first one's row.
        digitar(j->txtNome, QStringLiteral("Gil %1").arg(idioma.deslocamento));
        j->cboZona->setCurrentIndex(j->cboZona->findData(zona));
        j->cboPerfil->setCurrentIndex(j->cboPerfil->findData(perfil));
        if (postgres()) {
            // Affects the transactions that start afterwards on this session, so the save fails at
            // its first write as it would on a server that takes none.
            exec(QStringLiteral("SET default_transaction_read_only = on"));
        } else {
            // The file may not grow, and its pages are filled first.
            exec(QStringLiteral("PRAGMA max_page_count = 1"));
            // SQLite does not lower the limit below the file's present size, so the limit of 1
            // freezes the file as it is. Free room inside its pages would still let a small save
            // through, which is why rows are inserted until one fails. The count of 100000 only
            // keeps the loop from running on if none does.
            platform::database::ErroBanco cheio;
            for (int i = 0; i < 100000 && cheio.ok(); ++i)
                cheio
                    = conexao()
                          .executar(QStringLiteral("INSERT INTO Pessoas (Tipo) VALUES (?)"), { 1 })
                          .erro;
            // Makes sure that the loop stopped because the disk was full and not for another
            // reason or because it ran out of turns.
            ASSERT_EQ(cheio.tipo, platform::database::TipoErro::DiscoCheio);
        }
        roteiro->pedidos.clear();
        clicar(j->cmdSalvarDados);
        ASSERT_EQ(mensagens().size(), 1) << mensagens().join(u'|').toStdString();
        const QString dito = mensagens().constFirst();
        EXPECT_TRUE(dito.startsWith(texto(postgres() ? 13862 : 13861))) << dito.toStdString();
        EXPECT_FALSE(dito.contains(QStringLiteral("0x"))) << dito.toStdString();
        // No English in another language's box.
        const bool ingles = idioma.deslocamento == 35000;
        // These words would come from the database engine's own message or from the English text,
        // so they are looked for only when the run is not in English.
        for (const char *palavra : { "database", "disk is full", "read-only", "folder" })
            EXPECT_TRUE(ingles || !dito.contains(QLatin1String(palavra))) << dito.toStdString();
        if (!postgres()) {
            // The folder is built the way the message shows it: the configured value is turned
            // into the path of the file, then its folder is taken with the separators of the
            // platform.
            const QString pasta = QDir::toNativeSeparators(QFileInfo(
                platform::database::ParametrosConexao::arquivoSQLite(conexao().parametros().local))
                                                               .absolutePath());
            EXPECT_TRUE(dito.contains(pasta)) << dito.toStdString();
            EXPECT_TRUE(dito.contains(QLatin1String(idioma.livre))) << dito.toStdString();
            EXPECT_FALSE(dito.contains(QLatin1String(idioma.outra))) << dito.toStdString();
        }
        EXPECT_TRUE(j->cmdSalvarDados->isEnabled());

        // Lifts the limit so that the repeated save has room, and so that the next language can
        // start by making its window on a database that takes writes.
        exec(postgres() ? QStringLiteral("SET default_transaction_read_only = off")
                        : QStringLiteral("PRAGMA max_page_count = 1073741823"));
        roteiro->pedidos.clear();
        // The same window and the same button, with nothing typed again: the refusal must have
        // kept all that was entered.
        clicar(j->cmdSalvarDados);
        EXPECT_EQ(mensagens(), QStringList { texto(2073) });
    }
    modInternacional::DefinirDeslocamento(0);
}

TEST_P(JanelasVisitantes, TheCardButtonsGiveTheCardBackAndPrintTheBadge)
{
    const qint32 vera = visitante(QStringLiteral("Vera"), QStringLiteral("4455"));
    visita(vera, QDateTime(QDate(2026, 3, 20), QTime(10, 0)),
        QDateTime(QDate(2026, 3, 20), QTime(11, 0)), bruno);
    // A sheet with known measures. Two columns make 2 a valid answer to the question about the
    // column.
    contexto->Config = folhaDeTeste();
    contexto->Config.EtiqColunas = 2;
    auto j = existente(vera);
    EXPECT_EQ(j->txtCartao->text(), QStringLiteral("4455"));
    EXPECT_TRUE(j->cmdImprimirCracha->isEnabled());
    EXPECT_TRUE(j->cmdDarBaixaCartao->isEnabled());
    // A visitor with a card can be enrolled.
    EXPECT_TRUE(j->cmdCadastrarBio->isEnabled());

    // The empty last row current: the visited employee is missing.
    j->visitas->grdVisitas->setCurrentCell(1, 0);
    clicar(j->cmdImprimirCracha);
    EXPECT_EQ(mensagens(), QStringList { texto(2086) });

    // Returns the prompts of the questions asked so far and checks on the way that each carries
    // the window's title and proposes 1.
    auto perguntas = [this] {
        QStringList p;
        for (const PedidoTexto &t : roteiro->perguntasTexto) {
            EXPECT_EQ(t.titulo, texto(2001));
            EXPECT_EQ(t.padrao, QStringLiteral("1"));
            p << t.prompt;
        }
        return p;
    };
    // Row 4 is outside the test sheet, so the print stops with a message and the column is never
    // asked for. The earlier attempt without an employee asked nothing, so no clearing of the
    // questions is needed before this one.
    roteiro->respostasTexto = { QStringLiteral("4") };
    j->visitas->grdVisitas->setCurrentCell(0, 0);
    roteiro->pedidos.clear();
    clicar(j->cmdImprimirCracha);
    EXPECT_EQ(perguntas(), QStringList { texto(2039) });
    EXPECT_EQ(mensagens(), QStringList { texto(2040) });

    // Row 2, column 2: the badge's preview shows it.
    roteiro->respostasTexto = { QStringLiteral("2"), QStringLiteral("2") };
    roteiro->perguntasTexto.clear();
    roteiro->pedidos.clear();
    QString titulo;
    // The preview is modal, so it has to be closed from here for the click on the print button to
    // return.
    quandoAbrir<frmRelatorios>([&titulo](frmRelatorios &r) {
        titulo = r.windowTitle();
        r.close();
    });
    clicar(j->cmdImprimirCracha);
    EXPECT_EQ(perguntas(), QStringList({ texto(2039), texto(2041) }));
    EXPECT_TRUE(mensagens().isEmpty()) << mensagens().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(titulo, texto(2043));

    // The give-back is asked first, No the default: answered no, nothing
    // changes.
    roteiro->pedidos.clear();
    roteiro->respostas = { modGlobal::vbNo };
    clicar(j->cmdDarBaixaCartao);
    ASSERT_EQ(roteiro->pedidos.size(), 1);
    EXPECT_EQ(roteiro->pedidos.first().texto, texto(208));
    EXPECT_EQ(roteiro->pedidos.first().botoes,
        modGlobal::vbYesNo | modGlobal::vbQuestion | modGlobal::vbDefaultButton2);
    EXPECT_FALSE(j->txtCartao->text().isEmpty());
    EXPECT_EQ(
        contar(QStringLiteral("SELECT COUNT(*) FROM Cartoes WHERE COD_PESSOA = ?"), { vera }), 1);
    // Answered yes: the card leaves him, the card buttons follow.
    roteiro->pedidos.clear();
    // The queued No was used up by the click before. With no answer left the script says yes, and
    // the message about the card follows the question.
    clicar(j->cmdDarBaixaCartao);
    EXPECT_EQ(mensagens(), (QStringList { texto(208), texto(2035) }));
    EXPECT_TRUE(j->txtCartao->text().isEmpty());
    EXPECT_FALSE(j->cmdImprimirCracha->isEnabled());
    EXPECT_FALSE(j->cmdDarBaixaCartao->isEnabled());
    // Counted by holder. The check is that the card is no longer his, whether or not its row still
    // exists.
    EXPECT_EQ(
        contar(QStringLiteral("SELECT COUNT(*) FROM Cartoes WHERE COD_PESSOA = ?"), { vera }), 0);
}

TEST_P(JanelasVisitantes, PhotosComeFromTheCameraAndFromFilesAndScrollInTheStrip)
{
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    const QString arquivo = pasta.filePath(QStringLiteral("retrato.png"));
    ASSERT_TRUE(gravarImagem(arquivo, QSize(80, 40), Qt::red));
    // janela() and not novo(), because the camera factory has to be replaced before the new
    // visitor is started.
    auto j = janela();
    // A camera that reports itself present and delivers the picture of a file. The path is
    // captured by value in both lambdas, since the source may be made later, each time the capture
    // window opens.
    j->FabricaCamera = [arquivo] {
        return std::make_unique<Cam>([] { return true; },
            [arquivo] { return std::make_unique<FonteArquivoImagem>(arquivo); });
    };
    j->InserirNovoVisitante(false);
    j->show();
    j->fraPrincipal->setCurrentIndex(1);
    EXPECT_TRUE(j->abaFotos->cmdCapturaFoto->isEnabled());
    EXPECT_FALSE(j->abaFotos->cmdLimpaFoto->isEnabled());
    // An empty slot opens no zoom window.
    QString aberta;
    // A plain timer instead of quandoAbrir(), which would report a failure when no window comes
    // up, and none coming up is the right outcome here. A window that does appear is noted and
    // closed so that the test can go on.
    QTimer::singleShot(0, [&aberta, &j] {
        QWidget *w = QApplication::activeModalWidget();
        if (w && w != j.get()) {
            aberta = w->objectName();
            w->close();
        }
    });
    QTest::mouseDClick(j->abaFotos->imgFotos[0], Qt::LeftButton);
    // The double click opened no event loop, so the timer has to be given its turn here, before
    // another modal window could be mistaken for the zoom.
    QApplication::processEvents();
    EXPECT_TRUE(aberta.isEmpty());
    for (int i = 0; i < 3; ++i) {
        quandoAbrir<frmCapturaFoto>([](frmCapturaFoto &c) { clicar(c.cmdOK); });
        clicar(j->abaFotos->cmdCapturaFoto);
    }
    EXPECT_EQ(j->Servico().TotalDeFotos(), 3);
    // The strip shows three photos, and the scroll range is the number beyond them: 0 for three
    // photos, 1 for four.
    EXPECT_EQ(j->abaFotos->hscFotos->maximum(), 0);
    EXPECT_FALSE(j->abaFotos->imgFotos[2]->pixmap().isNull());
    // A fourth from a file scrolls the strip to show it in the last slot.
    QImage azul(30, 20, QImage::Format_RGB32);
    // Blue against the red of the captured ones, so a pixel tells which photo a slot shows. A
    // bitmap keeps the colour exactly, which allows comparing it for equality.
    azul.fill(Qt::blue);
    const QString outro = pasta.filePath(QStringLiteral("azul.bmp"));
    ASSERT_TRUE(azul.save(outro));
    quandoAbrir<QFileDialog>([outro](QFileDialog &d) {
        d.selectFile(outro);
        static_cast<QDialog &>(d).accept();
    });
    clicar(j->abaFotos->cmdIncluirFotoArq);
    EXPECT_EQ(j->Servico().TotalDeFotos(), 4);
    EXPECT_EQ(j->abaFotos->hscFotos->maximum(), 1);
    EXPECT_EQ(j->abaFotos->hscFotos->value(), 1);
    EXPECT_EQ(j->abaFotos->imgFotos[2]->pixmap().toImage().pixelColor(1, 1), QColor(Qt::blue));
    // Drawn with its proportions: a wide photo fills the slot's width, not
    // its height.
    {
        // The photo is 30 by 20. Scaled to the slot's width it reaches the side edges, blue at 2
        // pixels from the left, and leaves a band above and below, not blue at 2 pixels from the
        // top and 3 from the bottom.
        const QImage vista = j->abaFotos->imgFotos[2]->grab().toImage();
        const int meio = vista.width() / 2;
        EXPECT_EQ(vista.pixelColor(meio, vista.height() / 2), QColor(Qt::blue));
        EXPECT_NE(vista.pixelColor(meio, 2), QColor(Qt::blue));
        EXPECT_NE(vista.pixelColor(meio, vista.height() - 3), QColor(Qt::blue));
        EXPECT_EQ(vista.pixelColor(2, vista.height() / 2), QColor(Qt::blue));
    }
    // A photo opens enlarged.
    QColor ampliada;
    // The colour proves that the enlarged photo is the one in the last slot, the fourth, and not
    // the third as the slot's index alone would give.
    quandoAbrir<frmZoomFoto>([&ampliada](frmZoomFoto &z) {
        ampliada = z.imgZoom->pixmap().toImage().pixelColor(1, 1);
        z.close();
    });
    QTest::mouseDClick(j->abaFotos->imgFotos[2], Qt::LeftButton);
    EXPECT_EQ(ampliada, QColor(Qt::blue));

    // Removing needs a selected slot and a yes.
    clicar(j->abaFotos->cmdLimpaFoto);
    // One click selects the slot. The click on the remove button just before found it disabled and
    // did nothing.
    QTest::mouseClick(j->abaFotos->imgFotos[0], Qt::LeftButton);
    EXPECT_TRUE(j->abaFotos->shpFotoSel->isVisible());
    EXPECT_TRUE(j->abaFotos->cmdLimpaFoto->isEnabled());
    roteiro->pedidos.clear();
    clicar(j->abaFotos->cmdLimpaFoto);
    // The question is answered yes by the script. With three photos left the scroll range returns
    // to 0, and the selection is dropped because the photo it marked is gone.
    EXPECT_EQ(mensagens(), QStringList { texto(2049) });
    EXPECT_EQ(j->Servico().TotalDeFotos(), 3);
    EXPECT_EQ(j->abaFotos->hscFotos->maximum(), 0);
    EXPECT_FALSE(j->abaFotos->shpFotoSel->isVisible());

    // A file that holds no picture is refused.
    const QString estragado = pasta.filePath(QStringLiteral("nada.jpg"));
    QFile f(estragado);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The name ends like a picture's while the content is plain text, so the refusal must come
    // from reading the file and not from its extension.
    f.write("not a picture");
    f.close();
    roteiro->pedidos.clear();
    quandoAbrir<QFileDialog>([estragado](QFileDialog &d) {
        d.selectFile(estragado);
        static_cast<QDialog &>(d).accept();
    });
    clicar(j->abaFotos->cmdIncluirFotoArq);
    ASSERT_EQ(roteiro->pedidos.size(), 1);
    EXPECT_TRUE(roteiro->pedidos.first().texto.startsWith(texto(2047)));
    EXPECT_EQ(j->Servico().TotalDeFotos(), 3);
}

TEST_P(JanelasVisitantes, ThePickerSearchesByDepartmentAndNameAndReturnsTheChoice)
{
    qint32 empresa = 0;
    const qint32 obras = departamentoDeTeste(empresa);
    // Only Carla is in the department. Both names contain an "r", so the same search gives Carla
    // alone with the department chosen and both employees with all departments.
    exec(QStringLiteral("UPDATE Funcionarios SET COD_DEPARTAMENTO = ? WHERE COD_PESSOA = ?"),
        { obras, carla });
    frmSelVisitado p(*contexto);
    p.show();
    EXPECT_EQ(p.windowTitle(), texto(5201));
    EXPECT_EQ(p.chkTodosDpto->text(), texto(4404));
    EXPECT_EQ(p.cboDpto->currentIndex(), -1);
    // No department and "all" unticked comes before the blank text.
    clicar(p.cmdLocalizar);
    EXPECT_EQ(mensagens(), QStringList { texto(5209) });
    EXPECT_EQ(roteiro->pedidos.last().titulo, texto(5201));
    p.cboDpto->setCurrentIndex(0);
    roteiro->pedidos.clear();
    clicar(p.cmdLocalizar);
    // The program's text has a marker, |1, that is filled with 1 before it is shown, so the
    // expected message is built the same way.
    EXPECT_EQ(mensagens(),
        QStringList { modInternacional::CarregarTextoParametros(
            5207, { QStringLiteral("|1"), QStringLiteral("1") }) });
    digitar(p.txtProcura, QStringLiteral("r"));
    clicar(p.cmdLocalizar);
    EXPECT_EQ(linhas2(p), QStringList { QStringLiteral("Carla") });
    clicar(p.chkTodosDpto);
    EXPECT_FALSE(p.cboDpto->isEnabled());
    // Ticking "all" also clears the department chosen before, so the box does not show one that
    // the search ignores.
    EXPECT_EQ(p.cboDpto->currentIndex(), -1);
    clicar(p.cmdLocalizar);
    EXPECT_EQ(linhas2(p), textos({ "Bruno", "Carla" }));
    // Nothing found keeps the list.
    roteiro->pedidos.clear();
    digitar(p.txtProcura, QStringLiteral("zz"));
    clicar(p.cmdLocalizar);
    EXPECT_EQ(mensagens(), QStringList { texto(5205) });
    // A search without results reports it and leaves the earlier names, from which the second is
    // then chosen.
    EXPECT_EQ(linhas2(p), textos({ "Bruno", "Carla" }));
    p.grdProcura->setCurrentRow(1);
    clicar(p.cmdOK);
    EXPECT_EQ(p.Resultado(), carla);

    // Modal, as the visitor window opens it: Cancel gives -1, a double
    // click the employee.
    frmSelVisitado q(*contexto);
    quandoAbrir<frmSelVisitado>([](frmSelVisitado &s) { clicar(s.cmdCancelar); });
    EXPECT_EQ(q.LocalizarFuncionario(), -1);
    auto j = novo();
    quandoAbrir<frmSelVisitado>([](frmSelVisitado &s) {
        clicar(s.chkTodosDpto);
        digitar(s.txtProcura, QStringLiteral("Bru"));
        QTest::keyClick(s.txtProcura, Qt::Key_Return);
        ASSERT_EQ(s.grdProcura->count(), 1);
        // The list draws its items in the viewport, so the clicks go there, at the centre of the
        // only item. The first click chooses it and the double click confirms it and closes the
        // picker.
        const QRect r = s.grdProcura->visualItemRect(s.grdProcura->item(0));
        QTest::mouseClick(s.grdProcura->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(s.grdProcura->viewport(), Qt::LeftButton, {}, r.center());
    });
    clicar(j->visitas->cmdIncluir);
    clicar(j->visitas->cmdProcurar);
    // The picker's result arrives as the selected entry of the visit editor's combo, looked up by
    // the employee's code.
    EXPECT_EQ(j->visitas->cboVisitado->currentData().toInt(), bruno);
}

TEST_P(JanelasVisitantes, TheSettingsDialogChecksAuditsAndStores)
{
    auto j = abrir<frmConfigVisitantes>(QStringLiteral("frmConfigVisitantes"));
    ASSERT_TRUE(j);
    EXPECT_EQ(j->windowTitle(), texto(5210));
    EXPECT_FALSE(j->chkHabilitada->isChecked());
    for (QWidget *w :
        std::initializer_list<QWidget *> { j->cboZona, j->cboPerfil, j->cboVisitado, j->chkRota,
            j->chkAntipassback, j->chkNumeroEntradas, j->mskTempoVisita, j->txtSenhaAcesso })
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    // Code 0 is the entry for "none" in the three lists, and it is what they show while no default
    // was stored.
    for (QComboBox *c : { j->cboZona, j->cboPerfil, j->cboVisitado }) {
        EXPECT_EQ(c->currentText(), texto(2764));
        EXPECT_EQ(c->currentData().toInt(), 0);
    }
    EXPECT_FALSE(j->chkRota->isChecked() || j->chkAntipassback->isChecked()
        || j->chkNumeroEntradas->isChecked());

    clicar(j->chkHabilitada);
    EXPECT_TRUE(j->cboZona->isEnabled());
    // The route box carries the anti-passback box with it: ticking it ticks and locks the other.
    // Unticking it only unlocks, so the tick stays until the operator removes it, as the click
    // further down does.
    clicar(j->chkRota);
    EXPECT_TRUE(j->chkAntipassback->isChecked());
    EXPECT_FALSE(j->chkAntipassback->isEnabled());
    clicar(j->chkRota);
    EXPECT_TRUE(j->chkAntipassback->isEnabled());
    EXPECT_TRUE(j->chkAntipassback->isChecked());
    clicar(j->chkAntipassback);
    // The shortest time accepted is one minute. The accepted entry has to be the last one, because
    // OK then closes the dialog and there would be nothing left to type into.
    const std::pair<const char *, bool> tempos[]
        = { { "", false }, { "0000", false }, { "0001", true } };
    for (const auto &[tempo, aceito] : tempos) {
        roteiro->pedidos.clear();
        digitar(j->mskTempoVisita, QLatin1String(tempo));
        clicar(j->cmdOK);
        EXPECT_EQ(mensagens().isEmpty(), aceito) << tempo;
        if (!aceito) {
            EXPECT_EQ(mensagens(), QStringList { texto(2087) });
            // The refusal puts the cursor back in the time box for the correction.
            EXPECT_EQ(j->focusWidget(), j->mskTempoVisita);
        }
    }
    EXPECT_EQ(j->result(), QDialog::Accepted);
    // Switching the defaults on and giving a time leaves no audit entry. The change of profile
    // below leaves one, which names the field.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM TrilhaAuditoria")), 0);

    // Only the profile changes: one entry.
    auto k = abrir<frmConfigVisitantes>(QStringLiteral("frmConfigVisitantes"));
    EXPECT_TRUE(k->chkHabilitada->isChecked());
    EXPECT_EQ(k->mskTempoVisita->text(), QStringLiteral("00:01"));
    k->cboPerfil->setCurrentIndex(k->cboPerfil->findData(perfil));
    clicar(k->cmdOK);
    EXPECT_EQ(valor(QStringLiteral("SELECT DESCALT FROM TrilhaAuditoria WHERE TPEVENTO = ?"),
                  { QStringLiteral("CONFIGURACOES") })
                  .toString(),
        QStringLiteral("Configuração Visitantes: Perfil de Acesso"));
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM TrilhaAuditoria")), 1);

    // Another station changes the row while the dialog is open: the dialog
    // says so and shows what is stored.
    auto m = abrir<frmConfigVisitantes>(QStringLiteral("frmConfigVisitantes"));
    // The dialog m has read the row already, so what it would write is based on a zone that is no
    // longer the stored one.
    exec(QStringLiteral("UPDATE ConfiguracoesVisitantes SET COD_ZT = ?"), { zona });
    m->cboPerfil->setCurrentIndex(0);
    roteiro->pedidos.clear();
    clicar(m->cmdOK);
    EXPECT_EQ(mensagens(), QStringList { texto(13783) });
    // Both values now come from the table: the zone set by the other station and the stored
    // profile, in place of the "none" picked in the dialog a moment ago.
    EXPECT_EQ(m->cboZona->currentData().toInt(), zona);
    EXPECT_EQ(m->cboPerfil->currentData().toInt(), perfil);
    EXPECT_EQ(
        valor(QStringLiteral("SELECT COD_PERFIL FROM ConfiguracoesVisitantes")).toInt(), perfil);

    // Switched off: only the switch, no entry.
    clicar(m->chkHabilitada);
    clicar(m->cmdOK);
    // Still the one entry from the change of profile.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM TrilhaAuditoria")), 1);
    // Switching off keeps the other defaults in the row: the profile is still there, ready for
    // when the switch is turned on again.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM ConfiguracoesVisitantes WHERE "
                                    "ConfiguraVisitantes = ? AND COD_PERFIL = ?"),
                  { false, perfil }),
        1);
}

// Tests written with TEST_P run only once they are given their parameters. This line does it, once
// for each of the two engines; without it none of the tests above would run.
PORTARIS_AMBOS_MOTORES(JanelasVisitantes);

} // namespace
} // namespace teste
