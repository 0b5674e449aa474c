// The administration program's windows, offscreen, over a database of each
// engine: the main window's menu, caption, dispatch and closing, the logon,
// password change, terms and about windows.
#include "AmbienteCliente.h"

#include "PreviaRelatorio.h"
#include "RegistroJanelas.h"
#include "frmLogon.h"
#include "frmMain.h"
#include "frmSobre.h"
#include "frmTermoUso.h"
#include "frmTrocarSenha.h"
#include "modBarcode.h"
#include "modGlobalMain.h"
#include "modOperador.h"
#include "modPortarisClientGlobal.h"
#include "modRegistry.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QFrame>
#include <QImage>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <algorithm>

namespace {

// Tests of the main window set the session, the settings and the registry first and build the
// window after, since it takes its menu from them. Message boxes do not stop a test: they are
// recorded in caixa, where mensagens and caixa->pedidos look them up.
class JanelasCliente : public teste::TesteCliente
{
protected:
    void SetUp() override
    {
        TesteCliente::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // One test stores language 2, so the language is written again before each test instead of
        // being taken from what the last one left.
        ASSERT_TRUE(modRegistry::Gravar(modRegistry::Configuracoes::Idioma, QStringLiteral("1")));
    }

    // Puts an operator in the session without a logon, and writes no row. Tests that need the
    // stored operator as well call operador with the same code, 10 by default. Level 0 is the
    // administrator and 4 is Consulta.
    void sessao(qint32 nivel, qint32 cod = 10, const QString &nome = QStringLiteral("Maria"))
    {
        contexto->OperadorSessao.NivelDeAcesso = nivel;
        contexto->OperadorSessao.CodPessoa = cod;
        contexto->OperadorSessao.Nome = nome;
    }

    // Builds a new window over the session and registry as they are at the call. The caller owns
    // it, and may build a second one after changing the level or the language.
    std::unique_ptr<frmMain> principal() { return std::make_unique<frmMain>(*contexto, janelas); }

    // A window of the test's stands in for one the program has or will have,
    // opened by that window's tool in that window's way.
    void substituir(const char *janela, RegistroJanelas::Fabrica fabrica)
    {
        const QString nome = QString::fromLatin1(janela);
        RegistroJanelas::Declaracao d;
        // The present declaration is copied whole, so the tool and the place in the program stay
        // as they are and only the factory changes.
        if (const auto *atual = janelas.Procurar(nome))
            d = *atual;
        for (const auto &porVir : RegistroJanelas::PorVir()) {
            if (porVir.janela == nome)
                d = porVir;
        }
        // An unknown name leaves the declaration empty and fails here. The assertion returns from
        // this helper only, so the calling test goes on with the registry unchanged.
        ASSERT_EQ(d.janela, nome);
        d.fabrica = std::move(fabrica);
        janelas.Declarar(std::move(d));
    }

    // GoogleTest builds a new fixture for each test, so a window substituted in one test does not
    // reach the next.
    RegistroJanelas janelas = RegistroJanelas::Programa();
};

TEST_P(JanelasCliente, TheMenuOfConsultaAndTheCaptionWithTheOperator)
{
    sessao(4);
    auto w = principal();
    EXPECT_EQ(w->windowTitle(), modGlobal::TituloVersao());
    // The operator enters the caption only with this call; until then the caption is the title and
    // version alone.
    w->MostrarOperadorNoTitulo();
    EXPECT_EQ(w->windowTitle(), modGlobal::TituloVersao() + QStringLiteral("  Operador: Maria"));
    EXPECT_FALSE(w->Ferramenta(65)->isVisible());
    // The id is sent to the failure message, as the loop would not otherwise tell which tool was
    // wrong.
    for (qint32 id : { 85, 86, 88, 10 })
        EXPECT_FALSE(w->Ferramenta(id)->isVisible()) << id;
    for (qint32 id : { 31, 38, 43, 17, 42, 19, 75 })
        EXPECT_TRUE(w->Ferramenta(id)->isVisible()) << id;
    // One action per tool id, in the toolbar and in the menu.
    EXPECT_TRUE(w->BarraFerramentas()->actions().contains(w->Ferramenta(31)));
    EXPECT_TRUE(w->Banda(QStringLiteral("popCadastros"))->actions().contains(w->Ferramenta(31)));
    EXPECT_EQ(w->Ferramenta(31)->text(), QStringLiteral("&Cartões"));
    EXPECT_EQ(w->Ferramenta(31)->toolTip(), QStringLiteral("Cadastro de Cartões"));
}

// In every language each menu, and the menu bar, gives each of its entries
// a letter of its own: Alt and a letter reaches one entry, not several in
// turn.
TEST_P(JanelasCliente, EachMenuGivesEachEntryALetterOfItsOwnInEveryLanguage)
{
    // Finds the letter marked by a single ampersand, in lower case because Alt takes no notice of
    // case. A doubled ampersand is a literal one: in "A && &B" the pair at 2 and 3 is passed over
    // and the one at 5 gives b. A text without a mark, or with a lone ampersand at its end, gives
    // a null character.
    const auto letra = [](const QString &texto) -> QChar {
        for (qsizetype i = 0; i + 1 < texto.size(); ++i) {
            if (texto.at(i) != u'&')
                continue;
            if (texto.at(i + 1) != u'&')
                return texto.at(i + 1).toLower();
            // Steps over the second half of the pair. Otherwise "&&B" would be read again from its
            // second ampersand and wrongly give b.
            ++i;
        }
        return {};
    };
    sessao(0);
    for (const qint32 deslocamento : { 0, 20000, 35000, 50000 }) {
        SCOPED_TRACE(deslocamento);
        // The offset is set before the window is built, and each language gets a new window, so
        // that the texts compared all belong to one language.
        modInternacional::DefinirDeslocamento(deslocamento);
        auto w = principal();
        QList<QPair<QString, QList<QAction *>>> listas { { QStringLiteral("menu bar"),
            w->menuBar()->actions() } };
        // The search goes down through all levels, so submenus are checked as well as the menus of
        // the bar.
        for (const QMenu *menu : w->findChildren<QMenu *>())
            listas.append({ menu->objectName(), menu->actions() });
        for (const auto &[nome, acoes] : listas) {
            // A new table for each list: two menus may use the same letter, but two entries of one
            // menu may not.
            QHash<QChar, QString> usadas;
            for (const QAction *a : acoes) {
                // An entry the operator cannot see does not compete for a letter, so it is passed
                // over along with the separators.
                if (a->isSeparator() || !a->isVisible())
                    continue;
                const QChar c = letra(a->text());
                if (c.isNull())
                    continue;
                EXPECT_FALSE(usadas.contains(c))
                    << nome.toStdString() << ": " << a->text().toStdString() << " and "
                    << usadas.value(c).toStdString();
                usadas.insert(c, a->text());
            }
        }
    }
    // The offset belongs to the process and not to the fixture, so it is put back for the tests
    // that follow. The checks above are not fatal, so this line is reached even when one of them
    // fails.
    modInternacional::DefinirDeslocamento(0);
}

TEST_P(JanelasCliente, TheAdministratorSeesTheAuditReportsWhenTheSwitchIsOn)
{
    exec(QStringLiteral("UPDATE Configuracoes SET ExibeRelTrilhaAuditoria = ?"), { true });
    sessao(0);
    auto w = principal();
    EXPECT_TRUE(w->Ferramenta(85)->isVisible());
    EXPECT_EQ(w->Ferramenta(85)->text(), QStringLiteral("Trilhas de Auditoria"));
    EXPECT_EQ(w->Ferramenta(86)->text(), QStringLiteral("Acessos Negados"));
    ASSERT_TRUE(modRegistry::Gravar(modRegistry::Configuracoes::Idioma, QStringLiteral("2")));
    // The switch is still on, but with language 2 stored the audit tool is hidden: both conditions
    // are needed. The window built earlier is of no use here, so a temporary one is built after
    // the change.
    EXPECT_FALSE(principal()->Ferramenta(85)->isVisible());
}

TEST_P(JanelasCliente, NoMarkingsForOperatorsDisablesBothMarkingTools)
{
    // With this setting on, an operator of level 2 finds tool 60 greyed but still in the menu.
    // Hiding is tested apart from disabling for that reason.
    contexto->Config.GerarMarcacao = true;
    // The window is given a factory so that the disabled tool cannot be put down to a missing
    // window.
    substituir("frmGerarMarcacao", [](ContextoCliente &, QWidget *) { return new QWidget; });
    sessao(2);
    auto w = principal();
    EXPECT_FALSE(w->Ferramenta(60)->isEnabled());
    EXPECT_TRUE(w->Ferramenta(60)->isVisible());
    // Enabled by hand first, so that the expectation below can pass only if opening the menu works
    // the state out again.
    w->Ferramenta(57)->setEnabled(true);
    // The signal alone is enough to run the menu's update, without a popup on the screen.
    emit w->Banda(QStringLiteral("popCadastros"))->aboutToShow();
    EXPECT_FALSE(w->Ferramenta(57)->isEnabled());
}

TEST_P(JanelasCliente, ToolsWithoutTheirWindowAreDisabledAndTheOthersOpenOnce)
{
    // Every tool has its window: a registry without the enrolment's stands
    // for a program whose window is still to come.
    RegistroJanelas semDigitais;
    // The registry is rebuilt from the declarations with one left out; the assignment below then
    // puts it in the place of the program's own.
    for (const auto &d : janelas.Declaracoes()) {
        if (d.ferramenta != QLatin1String("tolCadTemplates"))
            semDigitais.Declarar(d);
    }
    janelas = semDigitais;
    int feitas = 0;
    // The factory counts its runs, which tells a window built again from one merely brought back
    // to the front.
    substituir("frmCadFeriados", [&feitas](ContextoCliente &, QWidget *) {
        ++feitas;
        auto *janela = new QWidget;
        janela->setWindowTitle(QStringLiteral("Feriados"));
        return janela;
    });
    sessao(0);
    auto w = principal();
    EXPECT_FALSE(w->Ferramenta(65)->isEnabled());
    EXPECT_TRUE(w->Ferramenta(60)->isEnabled());
    EXPECT_TRUE(w->Ferramenta(2)->isEnabled());
    EXPECT_TRUE(w->Ferramenta(51)->isEnabled());
    EXPECT_TRUE(w->Ferramenta(8)->isEnabled());
    w->Ferramenta(51)->trigger();
    // The second request comes by name instead of through the action. Both lead to the same
    // window: one run of the factory and one frame in the area.
    w->Despachar(QStringLiteral("tolCadFeriados"));
    EXPECT_EQ(feitas, 1);
    ASSERT_NE(w->JanelaAberta(QStringLiteral("frmCadFeriados")), nullptr);
    EXPECT_EQ(w->Area()->subWindowList().size(), 1);
}

TEST_P(JanelasCliente, EveryRegisterLeavesNoFrameBehindWhicheverWayItIsClosed)
{
    enum class Como { Sair, Escape, Moldura };
    const QList<QPair<Como, const char *>> modos {
        { Como::Sair, "the Sair tool" },
        { Como::Escape, "Escape" },
        { Como::Moldura, "the frame's close box" },
    };
    sessao(0);
    auto w = principal();
    w->show();
    int registros = 0;
    for (const auto &d : janelas.Declaracoes()) {
        // Only windows that live inside the main window's area have a frame to leave behind, and
        // only those with a tool can be opened by Despachar.
        if (d.lugar != RegistroJanelas::Lugar::Filha || d.ferramenta.isEmpty())
            continue;
        for (const auto &[como, nome] : modos) {
            SCOPED_TRACE(d.janela.toStdString() + " closed by " + nome);
            w->Despachar(d.ferramenta);
            QWidget *janela = w->JanelaAberta(d.janela);
            ASSERT_NE(janela, nullptr);
            // The count is exact, so it relies on the round before having left the area empty.
            ASSERT_EQ(w->Area()->subWindowList().size(), 1);
            auto *sair = janela->findChild<QAction *>(QStringLiteral("btnSair"));
            // A window without btnSair is not a register. Its frame is deleted here and the break
            // leaves the loop of the three ways, going on to the next declaration.
            if (!sair) { // not a register
                qDeleteAll(w->Area()->subWindowList());
                break;
            }
            switch (como) {
            case Como::Sair:
                sair->trigger();
                break;
            case Como::Escape:
                QTest::keyClick(janela, Qt::Key_Escape);
                break;
            case Como::Moldura:
                w->Area()->subWindowList().first()->close();
                break;
            }
            // Qt puts off a deleteLater until the event loop runs, and none runs here. Without
            // delivering those events the frame would still be listed after a proper close.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_TRUE(w->Area()->subWindowList().isEmpty());
            EXPECT_EQ(w->JanelaAberta(d.janela), nullptr);
            // Normally there is nothing left to delete. After a failed expectation this removes
            // the leftover frame, so that the next round is judged by itself.
            qDeleteAll(w->Area()->subWindowList());
            // Each register is closed in three ways but counted in one of them, so the total is of
            // registers and not of closings.
            if (como == Como::Sair)
                ++registros;
        }
    }
    // Guards against a test that passes without checking: if the search for btnSair found nothing,
    // the loops above would go through without a single failure.
    EXPECT_GE(registros, 7);
}

TEST_P(JanelasCliente, EachToolbarButtonShowsAPictureOfItsOwnAndItsTooltip)
{
    sessao(0);
    auto w = principal();
    QList<QImage> figuras;
    for (QAction *botao : w->BarraFerramentas()->actions()) {
        if (botao->isSeparator())
            continue;
        SCOPED_TRACE(botao->objectName().toStdString());
        // Icons are compared as images of their pixels, so two actions with separate icon objects
        // but the same drawing are still caught.
        const QImage figura = botao->icon().pixmap(24).toImage();
        ASSERT_FALSE(figura.isNull());
        EXPECT_FALSE(figuras.contains(figura));
        figuras << figura;
        EXPECT_FALSE(botao->toolTip().isEmpty());
    }
    // Separators are not counted. A button added to or taken from the bar has to change this
    // number.
    EXPECT_EQ(figuras.size(), 8);
    EXPECT_EQ(w->Ferramenta(4)->toolTip(), modInternacional::CarregarTexto(3050));
}

TEST_P(JanelasCliente, ConsultaIsRefusedTheCardRangeAndTheMaintenance)
{
    // The window can be built, so it is the level that refuses it and not a missing factory.
    substituir("frmCadFaixaCartoes", [](ContextoCliente &, QWidget *) { return new QWidget; });
    sessao(4);
    auto w = principal();
    w->Despachar(QStringLiteral("tolCadFaixaCartoes"));
    w->Despachar(QStringLiteral("tolManutencaoBD"));
    // Both refusals are expected in the order of the two dispatches.
    EXPECT_EQ(mensagens({ 3051, 3060 }), (QList<qint32> { 3051, 3060 }));
    EXPECT_EQ(caixa->pedidos[0].titulo, QStringLiteral("Portaris"));
    // The mask keeps only the icon part of the Visual Basic message box flags. The exclamation is
    // 48, so with a button value of 4 added, 52 & 0x70 still gives 48.
    EXPECT_EQ(caixa->pedidos[0].botoes & 0x70, modGlobal::vbExclamation);
    EXPECT_EQ(w->JanelaAberta(QStringLiteral("frmCadFaixaCartoes")), nullptr);
    // A tool the level does not see opens nothing, whatever asks for it.
    sessao(1);
    substituir("frmCadCartoes", [](ContextoCliente &, QWidget *) { return new QWidget; });
    auto outra = principal();
    // Dispatching by name goes round the hidden action, so the level has to be checked in the
    // dispatch too and not only in the menu.
    outra->Despachar(QStringLiteral("tolCadCartoes"));
    EXPECT_EQ(outra->JanelaAberta(QStringLiteral("frmCadCartoes")), nullptr);
}

TEST_P(JanelasCliente, ClosingDeletesThisRunsStationRowAndAuditsTheLogoffWhenOn)
{
    for (bool auditar : { false, true }) {
        SCOPED_TRACE(auditar);
        // Closing the main window ends the context, and an ended one cannot serve the second
        // round, so each round has its own.
        contexto = std::make_unique<ContextoCliente>(conexao());
        exec(QStringLiteral("UPDATE Auditoria SET Logoff = ?"), { auditar });
        sessao(0);
        ASSERT_TRUE(modOperador::RegistrarEstacao(*contexto).ok());
        // A second row for the same machine but another user. The close must delete by more than
        // the machine's name, or the count of 1 below would be 0.
        exec(QStringLiteral("INSERT INTO MaquinasConectadas (Maquina, Usuario) VALUES (?, ?)"),
            { modOperador::NomeComputador(), QStringLiteral("outra") });
        auto w = principal();
        w->show();
        w->close();
        EXPECT_TRUE(contexto->Encerrado());
        // The program has ended by now, so the connection is opened again with the same parameters
        // before anything is counted.
        ASSERT_TRUE(conexao().abrir(m_banco->parametros()).ok());
        EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM MaquinasConectadas")), 1);
        // The round without auditing comes first and must write nothing, so the 1 expected in the
        // second round is that round's own row.
        EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM TrilhaAuditoria WHERE TPEVENTO = "
                                        "'LOGOFF' AND DESCALT = 'Efetou Logoff CLI'")),
            auditar ? 1 : 0);
        // Takes out the other user's row, which would otherwise be counted in the next round.
        exec(QStringLiteral("DELETE FROM MaquinasConectadas"));
    }
}

TEST_P(JanelasCliente, ALogoffThatCannotBeAuditedIsShownAsTheProgramEnds)
{
    exec(QStringLiteral("UPDATE Auditoria SET Logoff = ?"), { true });
    sessao(0);
    ASSERT_TRUE(modOperador::RegistrarEstacao(*contexto).ok());
    // With the table under another name the audit's insert fails while the rest of the database
    // still answers.
    exec(QStringLiteral("ALTER TABLE TrilhaAuditoria RENAME TO TrilhaFora"));
    auto w = principal();
    w->show();
    // Cleared just before the close, so that the single box expected below is the one raised by
    // closing.
    caixa->pedidos.clear();
    w->close();
    EXPECT_TRUE(contexto->Encerrado());
    ASSERT_EQ(caixa->pedidos.size(), 1);
    // Only the beginning is compared, as the fixed text may be followed by details of the error.
    EXPECT_TRUE(caixa->pedidos.first().texto.startsWith(modInternacional::CarregarTexto(7801)));
    EXPECT_EQ(caixa->pedidos.first().botoes & 0x70, modGlobal::vbCritical);
}

TEST_P(JanelasCliente, TheTermsAreConfirmedOnlyWhileTicked)
{
    frmTermoUso termo(conexao());
    // Set before show, because it decides whether the confirmation frame appears. The second
    // window below leaves it unset and is read-only.
    termo.ChamadaAbertura = true;
    termo.show();
    EXPECT_TRUE(termo.frmConfirmacao->isVisible());
    EXPECT_FALSE(termo.btnConfirma->isEnabled());
    termo.chkTermoUso->click();
    EXPECT_TRUE(termo.btnConfirma->isEnabled());
    // The clicks go on, off and on again, so the button is seen to follow the box both ways and
    // not just to be released by the first tick.
    termo.chkTermoUso->click();
    EXPECT_FALSE(termo.btnConfirma->isEnabled());
    termo.chkTermoUso->click();
    termo.btnConfirma->click();
    EXPECT_TRUE(termo.TerminouTela);
    // TerminouTela becomes true however the window ends, as the read-only view shows below.
    // TermoAceito is true only after the confirmation, so the two have to be read together.
    EXPECT_TRUE(termo.TermoAceito);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Configuracoes WHERE TermoAceito = ?"),
                  { true }),
        1);

    // From the menu: a read-only view.
    frmTermoUso leitura(conexao());
    leitura.show();
    EXPECT_FALSE(leitura.frmConfirmacao->isVisible());
    leitura.close();
    EXPECT_TRUE(leitura.TerminouTela);
    EXPECT_FALSE(leitura.TermoAceito);
}

TEST_P(JanelasCliente, ThePasswordWindowKeepsOrEmptiesTheBoxesAndEndsTheProgramWhenStillDue)
{
    // The final true marks the password change as due. The code 10 has to match the session's,
    // which is how the window finds its operator.
    operador(
        10, QStringLiteral("Maria"), QStringLiteral("maria"), QStringLiteral("Inicial1"), 1, true);
    sessao(1);
    frmTrocarSenha janela(*contexto);
    janela.show();
    janela.txbNovaSenha->setText(QStringLiteral("abc123"));
    janela.txbConfirmarSenha->setText(QStringLiteral("abc124"));
    janela.btnOk->click();
    EXPECT_EQ(mensagens({ 2756 }), (QList<qint32> { 2756 }));
    // A mismatch keeps both texts so that they can be corrected. A quote in the password, tried
    // next, empties both boxes instead.
    EXPECT_EQ(janela.txbNovaSenha->text(), QStringLiteral("abc123"));
    EXPECT_EQ(janela.txbConfirmarSenha->text(), QStringLiteral("abc124"));
    janela.txbNovaSenha->setText(QStringLiteral("ab'c"));
    janela.txbConfirmarSenha->setText(QStringLiteral("ab'c"));
    janela.btnOk->click();
    EXPECT_EQ(mensagens({ 1276 }), (QList<qint32> { 1276 }));
    EXPECT_TRUE(janela.txbNovaSenha->text().isEmpty());
    EXPECT_TRUE(janela.txbConfirmarSenha->text().isEmpty());
    // Esc does nothing; Cancelar leaves, and the change is still due.
    QTest::keyClick(&janela, Qt::Key_Escape);
    EXPECT_TRUE(janela.isVisible());
    EXPECT_FALSE(contexto->Encerrado());
    // Leaving without a new password ends the program, because the operator may not go on while
    // the change is due.
    janela.btnCancelar->click();
    EXPECT_TRUE(contexto->Encerrado());
}

TEST_P(JanelasCliente, ASavedChangeClosesThePasswordWindowAndTheProgramGoesOn)
{
    operador(
        10, QStringLiteral("Maria"), QStringLiteral("maria"), QStringLiteral("Inicial1"), 1, true);
    sessao(1);
    frmTrocarSenha janela(*contexto);
    janela.show();
    janela.txbNovaSenha->setText(QStringLiteral("Nova12"));
    janela.txbConfirmarSenha->setText(QStringLiteral("Nova12"));
    janela.btnOk->click();
    EXPECT_FALSE(janela.isVisible());
    // The same closing of the window ended the program in the test before. Here the change was
    // saved, nothing is due any more, and the session goes on.
    EXPECT_FALSE(contexto->Encerrado());
    EXPECT_EQ(
        valor(QStringLiteral("SELECT Senha FROM Funcionarios WHERE COD_PESSOA = 10")).toString(),
        QStringLiteral("Nova12"));
}

TEST_P(JanelasCliente, TheLogonWindowRefusesAWrongPasswordAndAcceptsTheRightOne)
{
    operador(10, QStringLiteral("Maria"), QStringLiteral("maria"), QStringLiteral("Segredo1"));
    frmLogon logon(*contexto);
    logon.show();
    logon.txtNomeUsuario->setText(QStringLiteral("maria"));
    // Only the case of the first letter differs from the stored password, so the comparison has to
    // be exact on both engines.
    logon.txtSenha->setText(QStringLiteral("segredo1"));
    logon.cmdOk->click();
    EXPECT_TRUE(logon.isVisible());
    EXPECT_EQ(mensagens({ 2804 }), (QList<qint32> { 2804 }));
    // The refused password stays in the box, and the window stays open for another attempt.
    EXPECT_EQ(logon.txtSenha->text(), QStringLiteral("segredo1"));
    logon.txtSenha->setText(QStringLiteral("Segredo1"));
    logon.cmdOk->click();
    EXPECT_TRUE(logon.Aceito());
    // No session was set by this test, so the name can only come from the accepted logon.
    EXPECT_EQ(contexto->OperadorSessao.Nome, QStringLiteral("Maria"));
}

TEST_P(JanelasCliente, TheAboutTextNamesTheVersionAndTheStoredLanguage)
{
    EXPECT_EQ(frmSobre::TextoRegistro(1),
        QStringLiteral("Portaris\nVersão: ") + modGlobal::VersaoTexto()
            + QStringLiteral("\n\nPortuguês"));
    modInternacional::DefinirDeslocamento(35000);
    // Only the end is compared, since the wording before the language's name changes with the
    // language.
    EXPECT_TRUE(frmSobre::TextoRegistro(3).endsWith(QStringLiteral("English")))
        << frmSobre::TextoRegistro(3).toStdString();
}

TEST_P(JanelasCliente, TheMainWindowCarriesTheBarCodeFontWhileItIsOpen)
{
    const QString familia = QStringLiteral("Interleaved 2of5");
    sessao(0);
    // Lists the program's folder by name, so that the lists from before and after the window's
    // opening can be compared directly.
    const auto arquivosDaPasta = [] {
        return QDir(modGlobal::CaminhoAplicacao()).entryList(QDir::Files, QDir::Name);
    };
    const QStringList antes = arquivosDaPasta();
    auto w = principal();
    EXPECT_TRUE(QFontDatabase::families().contains(familia));
    // Taken from the program itself: nothing is written to its folder.
    EXPECT_EQ(arquivosDaPasta(), antes);
    EXPECT_FALSE(QFile::exists(modGlobal::CaminhoAplicacao() + QStringLiteral("I2of5.ttf")));
    w->close();
    // The window object still exists at this point, so the font goes with the closing and not with
    // the destructor.
    EXPECT_FALSE(QFontDatabase::families().contains(familia));
    // Removing what is not there is no error.
    modBarcode::RemoverFonteCodigoBarras();
}

TEST_P(JanelasCliente, ListsAreFilledFromProgramConstantsWithBoundValues)
{
    operador(10, QStringLiteral("Maria"), QStringLiteral("maria"), QStringLiteral("a"), 1);
    operador(11, QStringLiteral("Ana"), QStringLiteral("ana"), QStringLiteral("b"), 4);
    operador(12, QStringLiteral("Zeca"), QStringLiteral("zeca"), QStringLiteral("c"), 4);
    QComboBox combo;
    combo.addItem(QStringLiteral("(antes)"), -1);
    using modPortarisClientGlobal::FonteCombo;
    // False at the end adds to what the combo holds, true empties it first. The filter on level 4
    // leaves out Maria, so the earlier entry plus Ana and Zeca makes 3.
    ASSERT_TRUE(modPortarisClientGlobal::PreencherCombo(combo, conexao(),
        FonteCombo { "Funcionarios", "Nome", "COD_PESSOA", "NivelDeAcesso = ?", { 4 } }, false)
                    .ok());
    ASSERT_EQ(combo.count(), 3);
    EXPECT_EQ(combo.itemText(1), QStringLiteral("Ana"));
    EXPECT_EQ(combo.itemData(1).toInt(), 11);
    EXPECT_EQ(combo.itemText(2), QStringLiteral("Zeca"));
    // A text that would end the statement is only a value.
    ASSERT_TRUE(modPortarisClientGlobal::PreencherCombo(combo, conexao(),
        FonteCombo {
            "Funcionarios", "Nome", nullptr, "Login = ?", { QStringLiteral("x' OR '1'='1") } },
        true)
                    .ok());
    // The bound text matches no login. Had it become part of the statement, its always-true
    // condition would have listed all three operators.
    EXPECT_EQ(combo.count(), 0);
    // A Null shown value stops the filling with an error.
    exec(QStringLiteral("UPDATE Funcionarios SET Login = NULL WHERE COD_PESSOA = 12"));
    // Without a condition the query takes every row, so it is sure to meet operator 12, whose
    // login is now Null.
    EXPECT_FALSE(modPortarisClientGlobal::PreencherCombo(
        combo, conexao(), FonteCombo { "Funcionarios", "Login", "COD_PESSOA", nullptr, {} }, true)
                     .ok());

    // Starts with a text, so that the empty result shows the call cleared it and not merely left
    // it alone.
    QString observacao = QStringLiteral("x");
    ASSERT_TRUE(modPortarisClientGlobal::ObterObservacao(conexao(), 10, observacao).ok());
    EXPECT_TRUE(observacao.isEmpty());
    exec(QStringLiteral(
        "UPDATE Funcionarios SET Observacao = 'Turno da noite' WHERE COD_PESSOA = 10"));
    ASSERT_TRUE(modPortarisClientGlobal::ObterObservacao(conexao(), 10, observacao).ok());
    EXPECT_EQ(observacao, QStringLiteral("Turno da noite"));
    // No person 99 exists. That is a success with an empty note, and the text read for person 10
    // must not remain.
    ASSERT_TRUE(modPortarisClientGlobal::ObterObservacao(conexao(), 99, observacao).ok());
    EXPECT_TRUE(observacao.isEmpty());
}

// Works the start's windows as an operator would, once each is up: types
// into the logon window and the password change window and presses OK.
class OperadorDaTela : public QObject
{
public:
    // Installed on the application, the filter sees the events of every widget, including windows
    // that do not exist yet. The destructor takes it off again, so it must not outlive the test's
    // own scope.
    OperadorDaTela() { qApp->installEventFilter(this); }
    ~OperadorDaTela() override { qApp->removeEventFilter(this); }

    // The names in the order the windows appeared, which lets the test check the order of the
    // start and not only its outcome.
    QStringList vistas;

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override
    {
        if (evento->type() != QEvent::Show)
            return false;
        if (auto *logon = qobject_cast<frmLogon *>(objeto)) {
            vistas << QStringLiteral("frmLogon");
            // The work is put off until the event loop runs, as the window is still being shown
            // when the filter is called. With the window as the timer's context, the function is
            // dropped if the window is destroyed first.
            QTimer::singleShot(0, logon, [logon] {
                logon->txtNomeUsuario->setText(QStringLiteral("maria"));
                logon->txtSenha->setText(QStringLiteral("Inicial1"));
                logon->cmdOk->click();
            });
        } else if (auto *troca = qobject_cast<frmTrocarSenha *>(objeto)) {
            vistas << QStringLiteral("frmTrocarSenha");
            QTimer::singleShot(0, troca, [troca] {
                troca->txbNovaSenha->setText(QStringLiteral("Nova12"));
                troca->txbConfirmarSenha->setText(QStringLiteral("Nova12"));
                troca->btnOk->click();
            });
        }
        // The event is only watched, never consumed, so the window still receives it.
        return false;
    }
};

TEST_P(JanelasCliente, TheStartLogsInThroughTheForcedChangeAndOpensTheMainWindow)
{
    // With the terms already accepted the start does not stop at their window, which the on-screen
    // operator would not answer.
    exec(QStringLiteral("UPDATE Configuracoes SET TermoAceito = ?"), { true });
    operador(
        10, QStringLiteral("Maria"), QStringLiteral("maria"), QStringLiteral("Inicial1"), 4, true);
    // It has to exist before Main is called: the logon and the password change run inside that
    // call, where no line of the test can reach them.
    OperadorDaTela tela;
    ASSERT_EQ(modGlobal::Main(*contexto, janelas, true), FimInicioCliente::JanelaAberta);
    EXPECT_EQ(tela.vistas,
        (QStringList { QStringLiteral("frmLogon"), QStringLiteral("frmTrocarSenha") }));
    EXPECT_EQ(mensagens({ 2755 }), (QList<qint32> { 2755 }));
    frmMain *w = nullptr;
    // Main returns only how the start ended, so the window is looked for among the visible
    // top-level ones.
    for (QWidget *janela : QApplication::topLevelWidgets()) {
        if (auto *m = qobject_cast<frmMain *>(janela); m && m->isVisible())
            w = m;
    }
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), modGlobal::TituloVersao() + QStringLiteral("  Operador: Maria"));
    EXPECT_FALSE(w->Ferramenta(65)->isVisible());
    // The main window on the screen, in its centre; the splash gone.
    const QRect livre = w->screen()->availableGeometry();
    EXPECT_TRUE(livre.contains(w->geometry()));
    // The centre may be off by up to 16 pixels across and 24 down, which leaves room for the frame
    // and for rounding.
    EXPECT_LE(std::abs(w->geometry().center().x() - livre.center().x()), 16);
    EXPECT_LE(std::abs(w->geometry().center().y() - livre.center().y()), 24);
    // On a screen 800 wide the smaller value is 800 - 16 = 784; on one 1920 wide it is 832. A
    // small screen therefore does not fail the check.
    EXPECT_GE(w->width(), std::min(832, livre.width() - 16));
    // Carries out any deletion put off by deleteLater before the splash is looked for.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (QWidget *janela : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<frmSobre *>(janela) && janela->isVisible()) << "the splash";
    EXPECT_EQ(
        valor(QStringLiteral("SELECT Senha FROM Funcionarios WHERE COD_PESSOA = 10")).toString(),
        QStringLiteral("Nova12"));
    w->close();
    EXPECT_TRUE(contexto->Encerrado());
}

// The card lists from the main window's menu: enabled, a preview beside the
// main window for each run (not inside its window area), a message for an
// empty list, and every preview gone with the main window.
TEST_P(JanelasCliente, TheCardListsOpenTheirPreviewsBesideTheMainWindow)
{
    // The three rows share code 7 and go in from person to employee to card, each one there before
    // the next refers to it.
    exec(QStringLiteral("INSERT INTO Pessoas (COD_PESSOA, Tipo) VALUES (?, 0)"), { 7 });
    exec(QStringLiteral("INSERT INTO Funcionarios (COD_PESSOA, Nome) VALUES (?, ?)"),
        { 7, QStringLiteral("Ana") });
    exec(QStringLiteral("INSERT INTO Cartoes (NUM_CARTAO, CodigoDeBarras, COD_PESSOA, Offline) "
                        "VALUES (?, ?, ?, ?)"),
        { QStringLiteral("77"), QStringLiteral("77"), 7, false });
    sessao(0);
    auto w = principal();
    w->show();
    for (const qint32 id : { 46, 47, 48, 56 })
        EXPECT_TRUE(w->Ferramenta(id)->isEnabled()) << id;
    w->Ferramenta(46)->trigger();
    // The second trigger is on purpose: unlike the windows in the area, a list opens a new preview
    // each time, hence the 2 below.
    w->Ferramenta(46)->trigger();
    w->Ferramenta(47)->trigger(); // no visitor holds a card
    // The previews are found as children of the main window, which also owns them; the end of the
    // test depends on that.
    const QList<PreviaRelatorio *> previas = w->findChildren<PreviaRelatorio *>();
    ASSERT_EQ(previas.size(), 2);
    for (PreviaRelatorio *p : previas) {
        EXPECT_TRUE(p->isVisible());
        // Having a parent does not make them part of the main window: each is still a top-level
        // window of its own.
        EXPECT_TRUE(p->isWindow());
        EXPECT_EQ(
            p->windowTitle(), QStringLiteral("Relatório de cartões utilizados por funcionários"));
        EXPECT_TRUE(p->Documento().paginas.at(0).textos().contains(QStringLiteral("Ana")));
        // A page that can be read: most of the screen's height, the page
        // filling the preview's width.
        QApplication::processEvents();
        const QRect livre = p->screen()->availableGeometry();
        // At least four fifths of the free height: on a screen with 600 pixels free, 480.
        EXPECT_GE(p->height(), livre.height() * 8 / 10);
        EXPECT_TRUE(livre.contains(p->geometry())) << "on the screen";
        VistaPaginas *vista = p->Visualizacao();
        ASSERT_TRUE(vista);
        EXPECT_GT(vista->zoom(), 0.6);
    }
    EXPECT_TRUE(w->findChild<QMdiArea *>()->subWindowList().isEmpty());
    // The one box comes from the visitors' list, which opened no preview. The two runs with data
    // raised none.
    ASSERT_EQ(caixa->pedidos.size(), 1);
    EXPECT_EQ(caixa->pedidos.at(0).texto,
        QStringLiteral("Não foi encontrado nenhum cartão sendo utilizado por visitantes."));
    // QPointer turns null when its object is destroyed, so it can be read after the deletion,
    // which a plain pointer could not.
    QPointer<PreviaRelatorio> vigia = previas.at(0);
    w.reset();
    EXPECT_TRUE(vigia.isNull());
}

// Supplies the parameter values of the suite. GoogleTest runs no TEST_P that has not been
// instantiated.
PORTARIS_AMBOS_MOTORES(JanelasCliente);

// Every tool of the menu that acts opens a declared window, or is listed as
// still to come (never both); every declared window is opened by a tool of
// the menu or by another declared window (or one still to come); no name
// and no tool is declared twice.
TEST(RegistroJanelasPrograma, EveryMenuToolHasAWindowAndEveryWindowATool)
{
    using namespace FerramentasMain;
    const RegistroJanelas registro = RegistroJanelas::Programa();
    const QList<RegistroJanelas::Declaracao> porVir = RegistroJanelas::PorVir();
    // Tells whether a tool belongs to a window still to come, looking it up by the tool's name in
    // that list.
    const auto vem = [&porVir](const QString &ferramenta) {
        return std::any_of(porVir.cbegin(), porVir.cend(),
            [&ferramenta](const auto &d) { return d.ferramenta == ferramenta; });
    };
    for (const Ferramenta &f : Ferramentas()) {
        const QString nome = QString::fromLatin1(f.nome);
        // Entries without an action, and those the main window handles itself, need no window and
        // are left out.
        if (!TemAcao(nome) || Interna(nome))
            continue;
        SCOPED_TRACE(f.nome);
        const bool declarada = registro.DaFerramenta(nome) != nullptr;
        EXPECT_TRUE(declarada || vem(nome)) << "a menu tool without a window";
        EXPECT_FALSE(declarada && vem(nome)) << "declared, and still listed as to come";
    }
    // Both lists are filled by the two passes at the end, so a name or tool repeated between the
    // registry and the windows to come is caught as well.
    QStringList nomes, ferramentas;
    const auto checar = [&](const RegistroJanelas::Declaracao &d, bool aVir) {
        SCOPED_TRACE(d.janela.toStdString());
        EXPECT_FALSE(nomes.contains(d.janela)) << "declared twice";
        nomes << d.janela;
        // A window without a tool needs another way in: an opener that is known, or, if none is
        // named, a place in SoPeloNome. One that names an unknown opener fails even if it is in
        // that list.
        if (d.ferramenta.isEmpty()) {
            // Its opener declared, or still to come (the enrolment window
            // opens the exempt-card list).
            const bool abridora = registro.Existe(d.abertaPor)
                || std::any_of(porVir.cbegin(), porVir.cend(),
                    [&d](const auto &v) { return v.janela == d.abertaPor; })
                || (d.abertaPor.isEmpty() && RegistroJanelas::SoPeloNome().contains(d.janela));
            EXPECT_TRUE(abridora) << "a window without a tool";
        } else {
            EXPECT_TRUE(TemAcao(d.ferramenta) && !Interna(d.ferramenta))
                << d.ferramenta.toStdString() << " is no tool of the menu";
            EXPECT_FALSE(ferramentas.contains(d.ferramenta)) << "a tool with two windows";
            ferramentas << d.ferramenta;
        }
        // The factory is what separates the two lists: a declared window must have one, and a
        // window still to come must not.
        EXPECT_EQ(static_cast<bool>(d.fabrica), !aVir);
    };
    for (const auto &d : registro.Declaracoes())
        checar(d, false);
    for (const auto &d : porVir)
        checar(d, true);
}

} // namespace
