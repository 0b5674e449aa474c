// The terminal register window offscreen, over a database of each engine:
// its tabs, a terminal entered through the widgets and saved with a siren
// schedule, a refused save showing its tab, the read-only level and the
// delete with its two questions.

#include "TesteJanela.h"

#include "ContextoCliente.h"
#include "EstadoRegistroZarvos.h"
#include "RegistroJanelas.h"
#include "frmCadZarvos.h"
#include "frmComDlg.h"
#include "frmConfigBio.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QTimeEdit>
#include <QTimer>

namespace {

using Z = FormularioZarvo;

// Opens the terminal register over a prepared database and works it as an operator would: keys
// typed into fields, combos chosen by their data, toolbar actions triggered. Results are read from
// the widgets, from the messages kept in roteiro and from SQL counts. The helper novo() leaves a
// record in editing that the checks accept, and the tests change it from there before saving.
class CadZarvos : public teste::TesteJanela
{
protected:
    void SetUp() override
    {
        TesteJanela::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function, so it has to
        // be tested here before the database is touched.
        if (IsSkipped() || HasFatalFailure())
            return;
        inserir(QStringLiteral("LocaisDeAcesso"),
            { { QStringLiteral("Descricao"), QStringLiteral("Sala") },
                { QStringLiteral("SolicitarSenha"), false } });
        // The code is assigned by the database, so it is read back rather than assumed.
        sala = valor(QStringLiteral("SELECT COD_LOCAL FROM LocaisDeAcesso")).toInt();
        // Switches on the audit flag for terminals; later tests count the rows that saves and
        // deletes leave in TrilhaAuditoria.
        exec(QStringLiteral("UPDATE Auditoria SET AltCadZarvos = ?"), { true });
    }

    std::unique_ptr<frmCadZarvos> abrir(qint32 nivel = SessaoOperador::NivelAdministrador)
    {
        return TesteJanela::abrir<frmCadZarvos>(QStringLiteral("frmCadZarvos"), nivel);
    }

    // Finds a control by its enum value and casts it to the widget type. A wrong type is reported
    // but does not stop the test, so the result can be null and some callers assert it.
    template<typename W> W *w(frmCadZarvos &j, Z::Controle c)
    {
        auto *widget = qobject_cast<W *>(j.Controle(c));
        EXPECT_NE(widget, nullptr) << c;
        return widget;
    }
    // Sends real key events, so the field's own filters and limits apply as they do to an
    // operator; the old text is deleted first, and an empty texto just clears the field.
    void digitar(frmCadZarvos &j, Z::Controle c, const QString &texto)
    {
        auto *campo = w<QLineEdit>(j, c);
        campo->selectAll();
        QTest::keyClick(campo, Qt::Key_Delete);
        QTest::keyClicks(campo, texto);
    }
    // Chooses by the item's data, not its position, so the order of the list does not matter. A
    // missing value ends only this helper, not the test.
    void escolher(frmCadZarvos &j, Z::Controle c, qint32 dado)
    {
        auto *cbo = w<QComboBox>(j, c);
        const int i = cbo->findData(dado);
        ASSERT_GE(i, 0) << dado;
        cbo->setCurrentIndex(i);
        // setCurrentIndex does not emit activated, which Qt keeps for a choice by the user, so the
        // signal is sent by hand to run what is connected to it.
        emit cbo->activated(i);
    }
    // Novo, and a terminal the checks accept.
    void novo(frmCadZarvos &j, int numero)
    {
        j.Acao(Ferramenta::Novo)->trigger();
        digitar(j, Z::txtNumero, QString::number(numero));
        digitar(j, Z::txtDescricao, QStringLiteral("Portaria"));
        j.Abas()->setCurrentIndex(static_cast<int>(AbaZarvo::Leitor1));
        // One click switches the reader on; a second click, as in the refused-save test, switches
        // it off again.
        w<QCheckBox>(j, Z::chkLeitorHabilitadoGeral)->click();
        // The value -1 means no location and is stored as NULL in Leitor1Local, while access A
        // takes the room created in SetUp.
        escolher(j, Z::cboLeitorLocal, -1);
        escolher(j, Z::cboLeitorAcessoA, sala);
    }
    // Returns the given ids in the order their texts were shown, repeats included, and ignores
    // other messages. Comparing the result with a list therefore checks the order of the questions
    // too.
    QList<qint32> mostradas(std::initializer_list<qint32> ids) const
    {
        QList<qint32> achados;
        for (const auto &p : roteiro->pedidos) {
            for (qint32 id : ids) {
                if (p.texto == modInternacional::CarregarTexto(id))
                    achados << id;
            }
        }
        return achados;
    }

    qint32 sala = 0;
};

TEST_P(CadZarvos, ThirteenTabsAndAnEmptyRegister)
{
    auto j = abrir();
    ASSERT_TRUE(j);
    ASSERT_EQ(j->Abas()->count(), 13);
    EXPECT_EQ(j->Abas()->tabText(0), QStringLiteral("&Geral"));
    EXPECT_EQ(j->Abas()->tabText(12), QStringLiteral("S&irene"));
    // The tab carries a key of its own beside its caption, so it can be identified whatever the
    // caption says.
    EXPECT_EQ(j->Abas()->tabBar()->tabData(3).toString(), QStringLiteral("TAB_LEITOR1"));
    EXPECT_FALSE(j->lBar().Editando());
    EXPECT_FALSE(j->Controle(Z::txtNumero)->isEnabled()) << "browsing";
    EXPECT_EQ(w<QComboBox>(*j, Z::cboLeitorLocal)->itemText(0),
        QStringLiteral("(fora da área de controle de acesso)"));

    // A second window over the same database, at the lowest level, may browse but not add.
    auto consulta = abrir(SessaoOperador::NivelMaisBaixo);
    EXPECT_FALSE(consulta->Acao(Ferramenta::Novo)->isEnabled());
}

TEST_P(CadZarvos, TheAdmittedAddressIsOnTheGeneralTabAndOpenOnlyWhileEditing)
{
    auto j = abrir();
    ASSERT_TRUE(j);
    // isVisible() is true only if every ancestor is shown, so the window must be shown and the
    // right tab made current before the checks below.
    j->show();
    j->Abas()->setCurrentIndex(static_cast<int>(AbaZarvo::Geral));
    auto *endereco = w<QLineEdit>(*j, Z::txtEnderecoIP);
    auto *verificar = w<QCheckBox>(*j, Z::chkVerificarEnderecoIP);
    ASSERT_TRUE(endereco && verificar);
    auto *rotulo = j->findChild<QLabel *>(QStringLiteral("lblEnderecoIP"));
    ASSERT_TRUE(rotulo);
    for (QWidget *widget : { static_cast<QWidget *>(endereco), static_cast<QWidget *>(verificar),
             static_cast<QWidget *>(rotulo) })
        EXPECT_TRUE(widget->isVisible()) << widget->objectName().toStdString();
    EXPECT_EQ(rotulo->text(), QStringLiteral("Endereço IP:"));
    EXPECT_EQ(verificar->text(), QStringLiteral("Verificar o endereço IP"));
    EXPECT_FALSE(endereco->isEnabled()) << "browsing";
    EXPECT_FALSE(verificar->isEnabled());

    novo(*j, 7);
    // novo() ends on the first reader's tab, so the general tab has to be brought back.
    j->Abas()->setCurrentIndex(static_cast<int>(AbaZarvo::Geral));
    EXPECT_TRUE(endereco->isEnabled());
    EXPECT_TRUE(verificar->isEnabled());
    EXPECT_TRUE(verificar->isChecked()) << "a new terminal's address is checked";
    EXPECT_EQ(endereco->maxLength(), 15);
    // The keys arrive one by one, so only the x is turned away and the digit after it still goes
    // in.
    digitar(*j, Z::txtEnderecoIP, QStringLiteral("10.1.2.x3"));
    EXPECT_EQ(endereco->text(), QStringLiteral("10.1.2.3")) << "digits and dots only";
    // Unticks the box, so the stored value differs from the default of a new terminal and the
    // query proves that the operator's choice was saved.
    verificar->click();
    j->Acao(Ferramenta::Salvar)->trigger();
    ASSERT_FALSE(j->lBar().Editando()) << roteiro->textos().join(u'\n').toStdString();
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Zarvos WHERE Numero = 7 AND "
                                    "EnderecoIP = '10.1.2.3' AND VerificarEnderecoIP = ?"),
                  { false }),
        1);
    EXPECT_FALSE(endereco->isEnabled()) << "locked after the save";
    EXPECT_FALSE(verificar->isChecked());
}

// Follows a siren entry from its widgets to the list line and then to the stored row, together
// with the terminal that owns it.
TEST_P(CadZarvos, ATerminalEnteredThroughTheTabsIsSavedWithItsSchedule)
{
    auto j = abrir();
    ASSERT_TRUE(j);
    novo(*j, 7);
    EXPECT_TRUE(j->Controle(Z::txtNumero)->isEnabled());

    j->Abas()->setCurrentIndex(static_cast<int>(AbaZarvo::Sirene));
    QTest::mouseClick(j->cmdIncluirSirene, Qt::LeftButton);
    // isVisibleTo asks whether the button would show if the window did; the window itself is not
    // shown in this test.
    ASSERT_TRUE(j->cmdConfirmarSirene->isVisibleTo(j.get()));
    j->dtpHoraSirene->setTime(QTime(18, 5));
    // Boxes 5 and 6 are Saturday and Sunday. As bits they give 32 + 64 = 96, the DiasHabilitados
    // expected in the table below.
    j->chkSireneDia[5]->click();
    j->chkSireneDia[6]->click();
    j->chkDesativarSirene->click();
    QTest::mouseClick(j->cmdConfirmarSirene, Qt::LeftButton);
    // Must stop here if the list is empty, because item(0) would then be null.
    ASSERT_EQ(j->lstHorariosSirene->count(), 1);
    EXPECT_EQ(
        j->lstHorariosSirene->item(0)->text(), QStringLiteral("18:05 - Sáb/Dom - Desativada"));

    j->Acao(Ferramenta::Salvar)->trigger();
    EXPECT_FALSE(j->lBar().Editando()) << roteiro->textos().join(u'|').toStdString();
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Zarvos WHERE Numero = 7 AND "
                                    "Leitor1Local IS NULL AND Leitor1AcessoA = ?"),
                  { sala }),
        1);
    // The schedule row points to its terminal by number, so NumZarvo must be the 7 typed into the
    // form.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM HorariosSirene WHERE NumZarvo = 7 AND "
                                    "DiasHabilitados = 96 AND Desativada = ?"),
                  { true }),
        1);
    // Exactly one audit row is expected for the whole save, schedule included.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM TrilhaAuditoria WHERE DescAlt = "
                                    "'INC/ALT ZARVO:7'")),
        1);
    EXPECT_FALSE(j->Controle(Z::txtDescricao)->isEnabled()) << "locked after the save";

    // Editing keeps the number of a stored terminal.
    j->Acao(Ferramenta::Editar)->trigger();
    // The number identifies the stored terminal, and the siren rows refer to it, so only the other
    // fields open for editing.
    EXPECT_FALSE(j->Controle(Z::txtNumero)->isEnabled());
    EXPECT_TRUE(j->Controle(Z::txtDescricao)->isEnabled());
}

TEST_P(CadZarvos, AReaderShowsOnlyTheFramesItHasAndStoresNoCipherItCannotHave)
{
    auto j = abrir();
    ASSERT_TRUE(j);
    novo(*j, 7);
    j->Abas()->setCurrentIndex(static_cast<int>(AbaZarvo::TipoLeitor));
    // Visibility is asked relative to the window, which stays hidden throughout this test.
    const auto mostrado = [&](Z::Controle c) {
        return j->Controle(c)->isVisibleTo(j.get());
    };
    struct Caso
    {
        qint32 leitor;
        bool variaveis; // the variable lengths ticked
        bool listaDeTamanhos;
        bool cifra;
    };
    // Reader 0 offers the cipher only while variable lengths are off; ticking them swaps the
    // cipher for the list of lengths. Reader 8 has the list but no cipher, and readers 1, 4 and 7
    // show neither.
    const Caso casos[] = {
        { 0, false, false, true },
        { 0, true, true, false },
        { 1, false, false, false },
        { 4, false, false, false },
        { 7, false, false, false },
        { 8, false, false, false },
        { 8, true, true, false },
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(::testing::Message() << "reader " << c.leitor << " variable " << c.variaveis);
        escolher(*j, Z::cboLeitor, c.leitor);
        auto *variaveis = w<QCheckBox>(*j, Z::chkDigitosVariaveis);
        // Clicks only when the box is on offer and its state differs, since a click toggles:
        // clicking a box that is already right would turn the case around.
        if (variaveis->isVisibleTo(j.get()) && variaveis->isChecked() != c.variaveis)
            variaveis->click();
        EXPECT_EQ(mostrado(Z::lstDigitosVariaveis), c.listaDeTamanhos);
        EXPECT_EQ(mostrado(Z::cboCripto), c.cifra);
        // The file cipher's path and company show only where the cipher does.
        if (!c.cifra) {
            for (Z::Controle arquivo : { Z::txtCaminho, Z::cmdEscolheArquivo, Z::txtNomeEmpresa })
                EXPECT_FALSE(mostrado(arquivo)) << arquivo;
        }
        // Unticks the box before the next reader is chosen, so that a tick left by one case, such
        // as reader 0 with variable lengths, does not carry over to the next.
        if (variaveis->isVisibleTo(j.get()) && variaveis->isChecked())
            variaveis->click();
    }

    // A cipher chosen for the bar code stays behind when the reader changes:
    // it is not stored for a magnetic stripe.
    escolher(*j, Z::cboLeitor, 0);
    // The cipher is chosen by position here, with the activated signal sent by hand as in
    // escolher().
    auto *cripto = w<QComboBox>(*j, Z::cboCripto);
    cripto->setCurrentIndex(2);
    emit cripto->activated(2);
    escolher(*j, Z::cboLeitor, 1);
    // Chosen once more although reader 1 does not show the combo, so the save must drop the cipher
    // by the reader type and not rely on the combo being reset.
    cripto->setCurrentIndex(2);
    emit cripto->activated(2);
    j->Acao(Ferramenta::Salvar)->trigger();
    EXPECT_FALSE(j->lBar().Editando()) << roteiro->textos().join(u'|').toStdString();
    // The terminal itself is saved; only the cipher falls back to 0.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Zarvos WHERE Numero = 7 AND "
                                    "TipoLeitor = 1 AND TipoCriptografia = 0")),
        1);
}

TEST_P(CadZarvos, TheAlignmentButtonsShowTheAlignmentTheyStepThrough)
{
    auto j = abrir();
    ASSERT_TRUE(j);
    novo(*j, 7);
    j->Abas()->setCurrentIndex(static_cast<int>(AbaZarvo::Mensagens));
    auto *botao = w<QPushButton>(*j, Z::cmdAlinhamento1);
    ASSERT_TRUE(botao->isVisibleTo(j.get()));
    // Icons cannot be compared with each other, so the picture is rendered at the button's icon
    // size and compared as an image, pixel by pixel.
    const auto figura = [botao] {
        return botao->icon().pixmap(botao->iconSize()).toImage();
    };
    QList<QImage> vistas;
    // Each pass records the picture before it clicks, so the list holds the starting alignment and
    // the next two. The third click must lead back to the start.
    for (int passo = 0; passo < 3; ++passo) {
        EXPECT_FALSE(botao->icon().isNull()) << passo;
        EXPECT_GE(botao->width(), botao->iconSize().width()) << passo;
        vistas << figura();
        botao->click();
    }
    // Three different pictures, and the cycle comes back to the first.
    EXPECT_NE(vistas.at(0), vistas.at(1));
    EXPECT_NE(vistas.at(1), vistas.at(2));
    EXPECT_NE(vistas.at(0), vistas.at(2));
    EXPECT_EQ(figura(), vistas.at(0));
}

// Looks into the modal file dialog from a timer, as the click that opens it does not return until
// the dialog closes.
TEST_P(CadZarvos, TheCipherFilePickerListsTheCipherFiles)
{
    auto j = abrir();
    ASSERT_TRUE(j);
    novo(*j, 7);
    j->Abas()->setCurrentIndex(static_cast<int>(AbaZarvo::TipoLeitor));
    escolher(*j, Z::cboLeitor, 0);
    // Cipher 1 is the choice for which the file button must show.
    escolher(*j, Z::cboCripto, 1);
    auto *escolhe = w<QPushButton>(*j, Z::cmdEscolheArquivo);
    ASSERT_TRUE(escolhe->isVisibleTo(j.get()));
    QStringList filtros;
    // Queued before the click, so it fires inside the dialog's own event loop, copies the filters
    // and rejects. If no such dialog is active, the list stays empty and the size check below
    // fails.
    QTimer::singleShot(0, qApp, [&filtros] {
        if (auto *d = qobject_cast<QFileDialog *>(QApplication::activeModalWidget())) {
            filtros = d->nameFilters();
            d->reject();
        }
    });
    escolhe->click();
    // One filter that Qt reads as the cipher files' pattern.
    ASSERT_EQ(filtros.size(), 1);
    EXPECT_TRUE(filtros.first().startsWith(texto(2480))) << filtros.first().toStdString();
    EXPECT_TRUE(filtros.first().endsWith(QStringLiteral("(*.CFG)")))
        << filtros.first().toStdString();
    // The dialog was rejected, so the path field must stay as it was.
    EXPECT_TRUE(w<QLineEdit>(*j, Z::txtCaminho)->text().isEmpty());
}

TEST_P(CadZarvos, ARefusedSaveShowsItsMessageAndTab)
{
    auto j = abrir();
    ASSERT_TRUE(j);
    novo(*j, 7);
    w<QCheckBox>(*j, Z::chkLeitorHabilitadoGeral)->click(); // both readers off now
    // Moves away from the reader's tab, so that ending up there after the save shows that the
    // refusal changed the tab.
    j->Abas()->setCurrentIndex(static_cast<int>(AbaZarvo::Geral));
    j->Acao(Ferramenta::Salvar)->trigger();
    EXPECT_TRUE(j->lBar().Editando());
    EXPECT_EQ(mostradas({ 1510 }), QList<qint32> { 1510 });
    EXPECT_EQ(j->Abas()->currentIndex(), static_cast<int>(AbaZarvo::Leitor1));
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Zarvos")), 0);

    // The card-digit box takes digits only; emptied, it shows 14 at once.
    auto *digitos = w<QLineEdit>(*j, Z::txtNumDigitos);
    digitos->selectAll();
    QTest::keyClick(digitos, Qt::Key_Delete);
    EXPECT_EQ(digitos->text(), QStringLiteral("14"));
    digitos->selectAll();
    // The text is typed over the selection, so the box does not pass through empty and 14 does not
    // come back; the a is dropped and 12 remains.
    QTest::keyClicks(digitos, QStringLiteral("1a2"));
    EXPECT_EQ(w<QLineEdit>(*j, Z::txtNumDigitos)->text(), QStringLiteral("12"));
}

TEST_P(CadZarvos, DeleteAsksTheBarsQuestionThenTheRegistersWithNoAsDefault)
{
    auto j = abrir();
    ASSERT_TRUE(j);
    novo(*j, 9);
    j->Acao(Ferramenta::Salvar)->trigger();
    ASSERT_FALSE(j->lBar().Editando());
    // The new window is built before the old one is released. It opens at level 5, which is enough
    // to delete.
    j = abrir(5);
    roteiro->pedidos.clear();
    // The answers are used in order: Yes to the toolbar's question, No to the register's own. One
    // No is enough to keep the terminal.
    roteiro->respostas = { modGlobal::vbYes, modGlobal::vbNo };
    j->Acao(Ferramenta::Excluir)->trigger();
    ASSERT_EQ(roteiro->pedidos.size(), 2);
    EXPECT_EQ(mostradas({ 7809, 1505 }), (QList<qint32> { 7809, 1505 }));
    // botoes combines several flags, so the default button is tested by its bit: the second
    // button, No, has to be the default.
    EXPECT_TRUE(roteiro->pedidos.at(1).botoes & modGlobal::vbDefaultButton2);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Zarvos")), 1);

    // The same two questions again, both answered Yes; only now do the row go and the audit entry
    // for terminal 9 appear.
    roteiro->respostas = { modGlobal::vbYes, modGlobal::vbYes };
    j->Acao(Ferramenta::Excluir)->trigger();
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Zarvos")), 0);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM TrilhaAuditoria WHERE DescAlt = "
                                    "'DEL ZARVO:9'")),
        1);
}

// The terminal register's button for the advanced biometric settings stays
// hidden, also where every other biometric setting of the chosen module is
// shown; the values it stands for are the run's, which the dialog edits.
TEST_P(CadZarvos, TheAdvancedButtonStaysHiddenAndItsDialogEditsTheRunsValues)
{
    auto j = abrir();
    ASSERT_TRUE(j);
    j->show();
    // The checks below use isVisible(), so the window has to be really on screen first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(j.get()));
    auto *avancado = w<QPushButton>(*j, Z::cmdAvancado);
    ASSERT_TRUE(avancado);
    EXPECT_FALSE(avancado->isVisible());
    EXPECT_FALSE(avancado->isEnabled());
    novo(*j, 7);
    j->Abas()->setCurrentIndex(static_cast<int>(AbaZarvo::Lumo));
    auto *biometria = w<QCheckBox>(*j, Z::chkUtilizaBiometria);
    // A click on a disabled box does nothing, so its state is asserted before the click that opens
    // up the module settings.
    ASSERT_TRUE(biometria->isVisible() && biometria->isEnabled());
    biometria->click();
    auto *modulos = w<QComboBox>(*j, Z::cboEquipamentoBiometria);
    // With at least two entries the loop really changes the module and does not just repeat one.
    ASSERT_GT(modulos->count(), 1);
    for (int i = 0; i < modulos->count(); ++i) {
        escolher(*j, Z::cboEquipamentoBiometria, modulos->itemData(i).toInt());
        SCOPED_TRACE(modulos->currentText().toStdString());
        // The module's settings are on screen, the button beside them is
        // not.
        EXPECT_TRUE(j->Controle(Z::chkVerificacao)->isVisible());
        EXPECT_TRUE(j->Controle(Z::txtCartaoMaster)->isVisible());
        EXPECT_FALSE(avancado->isVisible());
        EXPECT_FALSE(avancado->isEnabled());
    }
    // Opened all the same (as its button would): modal, over the register.
    bool aberto = false;
    // The dialog blocks its caller, so this runs from a timer inside the dialog's event loop: it
    // finds the dialog among the top-level windows, moves the brightness to 77 and presses OK. If
    // the dialog never shows, aberto stays false.
    QTimer::singleShot(0, j.get(), [&aberto] {
        for (QWidget *t : QApplication::topLevelWidgets()) {
            if (auto *d = qobject_cast<frmConfigBio *>(t); d && d->isVisible()) {
                aberto = d->isModal();
                d->Slider(ConfigBiometrica::sldBrilho)->setValue(77);
                d->cmdOk->click();
            }
        }
    });
    // The hidden button cannot be clicked, so its handler is called directly.
    j->Cadastro().Formulario().cmdAvancado_Click();
    EXPECT_TRUE(aberto);
    // The dialog and the register share this object through the context, so the accepted value can
    // be read here after the dialog has closed.
    EXPECT_EQ(contexto->Objetos().Obter<EstadoRegistroZarvos>().ConfigBio.BrilhoBio, 77);
    EXPECT_TRUE(contexto->Objetos().Obter<EstadoRegistroZarvos>().ConfigBio.Alterado);
}

INSTANTIATE_TEST_SUITE_P(Motores, CadZarvos,
    testing::Values(teste::Motor::SQLite, teste::Motor::PostgreSQL), teste::nomeDoMotor);

// The advanced biometric settings as the operator sees them.
class ConfigBioJanela : public teste::TesteJanela
{
protected:
    std::unique_ptr<frmConfigBio> abrir()
    {
        return TesteJanela::abrir<frmConfigBio>(QStringLiteral("frmConfigBio"));
    }
    // Returns a reference to the held values themselves, so a test can set them before opening the
    // dialog and read them after it closes.
    ConfigBiometrica &bio() { return contexto->Objetos().Obter<EstadoRegistroZarvos>().ConfigBio; }
};

// Checks the untouched dialog: every caption against its text id, and every slider's label, range
// and tick marks against a table.
TEST_P(ConfigBioJanela, OpensWithItsFramesLabelsAndDefaults)
{
    auto d = abrir();
    ASSERT_TRUE(d);
    EXPECT_EQ(d->windowTitle(), texto(1545));
    // The divisions come to 623 and 412. They are lower bounds, so the dialog may be larger but
    // not smaller.
    EXPECT_GE(d->width(), 9345 / 15);
    EXPECT_GE(d->height(), 6180 / 15);
    EXPECT_EQ(d->minimumSize(), d->maximumSize()) << "a fixed window";
    const std::pair<QGroupBox *, qint32> quadros[]
        = { { d->fraSensibilidade, 1553 }, { d->fraCaptura, 1560 }, { d->fraSeguranca, 1557 },
              { d->fraQualidade, 1564 }, { d->fraFiltro, 1568 } };
    for (const auto &[quadro, tag] : quadros) {
        EXPECT_TRUE(quadro->isVisible()) << tag;
        EXPECT_EQ(quadro->title(), texto(tag));
    }
    using C = ConfigBiometrica;
    // Each label joins the slider's caption with its current value, so one text checks both the
    // wording and the default; marcas tells whether the slider shows tick marks.
    const struct
    {
        C::Controle controle;
        const char *rotulo;
        bool marcas;
    } sliders[] = {
        { C::sldGanho, "Ganho: 2", true },
        { C::sldBrilho, "Brilho: 40", false },
        { C::sldContraste, "Contraste: 20", false },
        { C::sldIdentificacaoSeguranca, "Identificação: 8", true },
        { C::sldVerificacaoSeguranca, "Verificação: 5", true },
        { C::sldRegistroQualidade, "Cadastro: 40", false },
        { C::sldVerificacaoQualidade, "Reconhecimento: 30", false },
        { C::sldCaptura, "Número de capturas: 5", true },
        { C::sldTempo, "Tempo de espera da captura: 5", true },
    };
    for (const auto &s : sliders) {
        SCOPED_TRACE(s.rotulo);
        QSlider *slider = d->Slider(s.controle);
        ASSERT_TRUE(slider);
        EXPECT_TRUE(slider->isVisible());
        EXPECT_EQ(slider->orientation(), Qt::Horizontal);
        // The limits come from FaixaDe, so the widget is held to the same range as the class
        // behind it and not to a copy of the numbers.
        EXPECT_EQ(slider->minimum(), C::FaixaDe(s.controle).minimo);
        EXPECT_EQ(slider->maximum(), C::FaixaDe(s.controle).maximo);
        EXPECT_EQ(slider->tickPosition() != QSlider::NoTicks, s.marcas);
        QLabel *rotulo = d->Rotulo(s.controle);
        EXPECT_EQ(rotulo->text(), QString::fromUtf8(s.rotulo));
        EXPECT_TRUE(rotulo->isVisible());
        // The label must be at least as wide as its text needs, or the value at its end would be
        // cut off.
        EXPECT_GE(rotulo->width(), rotulo->sizeHint().width());
    }
    EXPECT_EQ(d->chkCaptura->text(), texto(1561));
    EXPECT_EQ(d->chkFiltro->text(), texto(1569));
    EXPECT_FALSE(d->chkCaptura->isChecked());
    EXPECT_FALSE(d->chkFiltro->isChecked());
    EXPECT_EQ(d->cmdValorDefault->text(), texto(1566));
    EXPECT_EQ(d->cmdOk->text(), texto(8));
    EXPECT_EQ(d->cmdCancel->text(), texto(9));
    EXPECT_FALSE(d->Slider(C::sldCaptura)->isEnabled());
}

// The quality frame is for the full module only; the capture count follows
// its box only on the Light module.
TEST_P(ConfigBioJanela, TheModuleDecidesTheQualityFrameAndTheCaptureCount)
{
    using C = ConfigBiometrica;
    // The table comes down to two rules: the quality frame shows when bioLight is false, and the
    // capture count is enabled only when bioLight and the capture box are both true.
    const struct
    {
        bool bioLight;
        bool captura;
        bool qualidade;
        bool contagem;
    } casos[] = {
        { false, false, true, false },
        { false, true, true, false },
        { true, false, false, false },
        { true, true, false, true },
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(std::to_string(c.bioLight) + " " + std::to_string(c.captura));
        // The module is set before the dialog opens, while the capture box is changed afterwards,
        // so the count has to follow the box in an open dialog.
        bio().BioLight = c.bioLight;
        auto d = abrir();
        ASSERT_TRUE(d);
        // setChecked emits toggled but not clicked, so the slider has to follow the state of the
        // box and not the mouse.
        d->chkCaptura->setChecked(c.captura);
        EXPECT_EQ(d->fraQualidade->isVisible(), c.qualidade);
        EXPECT_EQ(d->Slider(C::sldCaptura)->isEnabled(), c.contagem);
        EXPECT_EQ(d->Rotulo(C::sldCaptura)->isEnabled(), c.contagem);
        d->cmdCancel->click();
    }
    // Puts the held module back to the full one, since the last cases left it on Light.
    bio().BioLight = false;
}

// OK takes the controls into the held values (the gain as a power of two);
// Cancelar and the close box leave them and mark nothing changed.
TEST_P(ConfigBioJanela, OkKeepsTheMovedValuesCancelAndTheCloseBoxDoNot)
{
    using C = ConfigBiometrica;
    enum class Fim { Ok, Cancelar, Fechar };
    // Every pass starts from the defaults, so what one ending leaves behind cannot help the next
    // one pass.
    for (const Fim fim : { Fim::Cancelar, Fim::Fechar, Fim::Ok }) {
        SCOPED_TRACE(static_cast<int>(fim));
        bio().RestaurarValoresDefault();
        bio().GanhoBio = 8;
        bio().FiltroBio = -1;
        auto d = abrir();
        ASSERT_TRUE(d);
        // The slider shows the exponent plus one: a held gain of 8 is 2 to the power 3, so
        // position 4. Position 1 goes back as 2 to the power 0, the gain of 1 expected after OK.
        EXPECT_EQ(d->Slider(C::sldGanho)->value(), 4);
        EXPECT_EQ(d->Rotulo(C::sldGanho)->text(), QStringLiteral("Ganho: 4"));
        EXPECT_TRUE(d->chkFiltro->isChecked()) << "-1 shows ticked";
        // Moving a slider updates its label at once, while the held value waits for OK.
        d->Slider(C::sldGanho)->setValue(1);
        EXPECT_EQ(d->Rotulo(C::sldGanho)->text(), QStringLiteral("Ganho: 1"));
        d->Slider(C::sldContraste)->setValue(90);
        switch (fim) {
        case Fim::Ok:
            d->cmdOk->click();
            break;
        case Fim::Cancelar:
            d->cmdCancel->click();
            break;
        case Fim::Fechar:
            d->close();
            break;
        }
        EXPECT_FALSE(d->isVisible());
        const bool ok = fim == Fim::Ok;
        EXPECT_EQ(bio().Alterado, ok);
        EXPECT_EQ(bio().GanhoBio, ok ? 1 : 8);
        EXPECT_EQ(bio().ContrasteBio, ok ? 90 : 20);
        // OK writes the box back as 1 even though nobody touched it, so a held -1 changes its
        // form; the other two endings leave it at -1.
        EXPECT_EQ(bio().FiltroBio, ok ? 1 : -1);
    }
}

// "Restaurar valores padrão" asks first; Yes puts the defaults back into the
// held values at once, so that Cancelar afterwards keeps them.
TEST_P(ConfigBioJanela, RestoringTheDefaultsAsksAndChangesTheHeldValuesAtOnce)
{
    using C = ConfigBiometrica;
    for (const qint32 resposta : { modGlobal::vbNo, modGlobal::vbYes }) {
        SCOPED_TRACE(resposta);
        bio().RestaurarValoresDefault();
        // 90 differs from the default of 40, so the test can tell a restored value from one that
        // was kept.
        bio().BrilhoBio = 90;
        auto d = abrir();
        ASSERT_TRUE(d);
        roteiro->pedidos.clear();
        roteiro->respostas = { resposta };
        d->cmdValorDefault->click();
        ASSERT_EQ(mensagens(), QStringList { texto(1567) });
        // The message flags pack several choices into one number: the low four bits hold the
        // button set and the bits under 0x70 the icon, so each is masked out before comparing.
        EXPECT_EQ(roteiro->pedidos.first().botoes & 0xF, modGlobal::vbYesNo);
        EXPECT_EQ(roteiro->pedidos.first().botoes & 0x70, modGlobal::vbQuestion);
        const int brilho = resposta == modGlobal::vbYes ? 40 : 90;
        EXPECT_EQ(d->Slider(C::sldBrilho)->value(), brilho);
        d->cmdCancel->click();
        // After Yes the 40 survives Cancelar because the restore wrote to the held values
        // directly, yet Alterado stays false, as only OK sets it in these tests.
        EXPECT_EQ(bio().BrilhoBio, brilho);
        EXPECT_FALSE(bio().Alterado);
    }
}

// Nothing opens the database file window; by its name it comes prepared for
// an existing, writable database file of the older installations.
TEST_P(ConfigBioJanela, TheDatabaseFileWindowIsPreparedAsItLoads)
{
    // The window must be listed among those reached by name only, which is how the next line opens
    // it.
    EXPECT_TRUE(RegistroJanelas::SoPeloNome().contains(QStringLiteral("frmComDlg")));
    auto j = TesteJanela::abrir<frmComDlg>(QStringLiteral("frmComDlg"));
    ASSERT_TRUE(j);
    const CFileDialog &d = j->CommonDialog1;
    EXPECT_EQ(d.Titulo(), QStringLiteral("Selecione o arquivo de banco de dados do Portaris"));
    EXPECT_EQ(d.FiltrosDialogo(),
        QStringList { QStringLiteral("Banco de dados do Portaris (Portaris.MDB)") });
    // Each flag is tested as a bit of its own, so other flags may be set beside these four.
    EXPECT_TRUE(d.Flags() & CFileDialog::OFN_HIDEREADONLY);
    EXPECT_TRUE(d.Flags() & CFileDialog::OFN_PATHMUSTEXIST);
    EXPECT_TRUE(d.Flags() & CFileDialog::OFN_FILEMUSTEXIST);
    EXPECT_TRUE(d.Flags() & frmComDlg::OFN_NOREADONLYRETURN);
}

// These tests run no SQL of their own and look only at the dialogs and the held values, so a
// single engine is enough.
INSTANTIATE_TEST_SUITE_P(
    Motores, ConfigBioJanela, testing::Values(teste::Motor::SQLite), teste::nomeDoMotor);

} // namespace
