// The fingerprint enrolment window offscreen, on both engines, over the
// virtual readers: what the operator sees in card and in person mode, and an
// enrolment run through the window's own buttons.
#include "../VariavelDeAmbiente.h"
#include "../biometria/DedoVirtual.h"
#include "TesteJanela.h"

#include "AberturaCadastroBiometria.h"
#include "ListaComTodosQt.h"
#include "frmHamster.h"

#include <modNitgenSDK.h>

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace {

// The finger goes to the reader called NomeNBioBSP, the one the capture tests select. The
// enrolment test places 11 and then 12, so its two captures come from different fingers.
void dedoNoLeitor(uint32_t dedo)
{
    teste::colocarDedo(platform::biometria::NomeNBioBSP, dedo);
}

// The program opens these windows itself, so the test holds no pointer to them. The first visible
// top-level widget with the object name is returned, or null when there is none. Callers assert on
// the result before using it.
QWidget *janelaAberta(const char *nome)
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String(nome) && w->isVisible())
            return w;
    return nullptr;
}

// Each test starts with person 5, Ana, who holds card 123 and has no stored templates, and with
// four devices. The reader variable is left to the test, since it must be set before the window is
// built.
class JanelaHamster : public teste::TesteJanela
{
protected:
    void SetUp() override
    {
        teste::TesteJanela::SetUp();
        // A skip or a fatal failure in the base only returns from the base's SetUp. Without this
        // check the rows below would be written with no database ready.
        if (IsSkipped() || HasFatalFailure())
            return;
        funcionarioDeTeste(5, { { QStringLiteral("Nome"), QStringLiteral("Ana") } });
        exec(QStringLiteral(
                 "INSERT INTO Cartoes (NUM_CARTAO, CodigoDeBarras, COD_PESSOA, DarBaixa, "
                 "Offline, SemDigital, EnviadoListaSemDigital) VALUES (?, ?, ?, ?, ?, 0, 0)"),
            { QStringLiteral("123"), QStringLiteral("123"), 5, false, false });
        // The number goes in twice, so device 7 is listed as "Zarvo Bio 7 - Portaria 7". The
        // reader chosen narrows the list: LC leaves 7, LM leaves 8, and nitgen leaves two of the
        // four.
        for (int modelo : { 1, 3, 7, 8 })
            zarvoBiometrico(modelo, modelo);
    }

    // Returns the texts in row order, so one comparison catches a missing, extra or misplaced
    // entry.
    static QStringList itens(const QComboBox *c)
    {
        QStringList t;
        for (int i = 0; i < c->count(); ++i)
            t << c->itemText(i);
        return t;
    }
    static QStringList itens(const QListWidget *l)
    {
        QStringList t;
        for (int i = 0; i < l->count(); ++i)
            t << l->item(i)->text();
        return t;
    }
};

TEST_P(JanelaHamster, CardModeAsTheOperatorSeesIt)
{
    // The variable has to be in place before the window opens and to outlive it. The combo does
    // not follow the order given here: nitgen comes first in the variable and "Scanner USB" last
    // in the list.
    const teste::VariavelDeAmbiente leitores("PORTARIS_BIOMETRIA", "nitgen,lc,lm");
    auto j = abrir<frmHamster>(QStringLiteral("frmHamster"));
    ASSERT_TRUE(j);
    EXPECT_EQ(j->windowTitle(), QStringLiteral("Cadastrar um usuário no Zarvo Bio"));
    EXPECT_EQ(itens(j->cboDispositivo),
        (QStringList { QStringLiteral("Leitor LC - USB"), QStringLiteral("Leitor LM - USB"),
            QStringLiteral("Scanner USB") }));
    EXPECT_EQ(j->cboDispositivo->currentText(), QStringLiteral("Leitor LC - USB"));
    EXPECT_EQ(itens(j->lstZarvosBio),
        (QStringList { QStringLiteral("Todos"), QStringLiteral("Zarvo Bio 7 - Portaria 7") }));
    j->cboDispositivo->setCurrentIndex(1);
    // Qt emits activated only for a choice made by the user. Setting the index from code does not,
    // so the signal is sent by hand to have the device list filled again.
    emit j->cboDispositivo->activated(1);
    EXPECT_EQ(itens(j->lstZarvosBio),
        (QStringList { QStringLiteral("Todos"), QStringLiteral("Zarvo Bio 8 - Portaria 8") }));

    EXPECT_FALSE(j->lblFuncionario->isVisible());
    EXPECT_FALSE(j->txtFuncionario->isVisible());
    EXPECT_FALSE(j->cmdEnviar->isVisible());
    EXPECT_FALSE(j->cmdCapturar->isEnabled());
    EXPECT_EQ(j->cmdCapturarEnviar->text(), QStringLiteral("Capturar e enviar (*)"));
    EXPECT_EQ(j->cmdFechar->text(), QStringLiteral("Fechar"));
    EXPECT_EQ(j->fraEnvio->title(), QStringLiteral("Enviar para os seguintes Zarvos Bio:"));
    EXPECT_TRUE(j->lblInfo->text().isEmpty());
    for (QWidget *w : std::initializer_list<QWidget *> { j->cboDispositivo, j->txtCartao,
             j->picDigital, j->cmdCapturarEnviar, j->cmdCapturar, j->lstZarvosBio, j->Label1,
             j->lblEnvio, j->cmdListaSemDigital, j->cmdFechar }) {
        EXPECT_TRUE(w->isVisible()) << w->objectName().toStdString();
        // The control's rectangle is moved into the window's coordinates, because a control inside
        // a frame has a position relative to that frame. One cut off by the window's edge fails
        // below.
        const QRect r(w->mapTo(j.get(), QPoint(0, 0)), w->size());
        EXPECT_TRUE(j->rect().contains(r)) << w->objectName().toStdString();
    }

    // Typed keys: a first 0 is dropped, letters never arrive.
    QTest::keyClicks(j->txtCartao, QStringLiteral("0a0123x"));
    // Traced: 0 is dropped, a is refused, and the box is still empty, so the second 0 counts as a
    // first one and is dropped too. Then 1, 2 and 3 arrive and x is refused.
    EXPECT_EQ(j->txtCartao->text(), QStringLiteral("123"));

    ASSERT_TRUE(j->cmdListaSemDigital->isEnabled());
    QTest::mouseClick(j->cmdListaSemDigital, Qt::LeftButton);
    QWidget *lista = janelaAberta("frmCadCartoesSemDigital");
    ASSERT_NE(lista, nullptr);
    EXPECT_EQ(lista->parentWidget(), j.get()) << "owned by the enrolment window";
    lista->close();
}

TEST_P(JanelaHamster, AnEnrolmentThroughTheButtons)
{
    const teste::VariavelDeAmbiente leitores("PORTARIS_BIOMETRIA", "nitgen");
    auto j = abrir<frmHamster>(QStringLiteral("frmHamster"));
    ASSERT_TRUE(j);
    // This stops the test before rows 0 and 2 are used, as item() gives null beyond the end.
    ASSERT_EQ(itens(j->lstZarvosBio).size(), 3);
    j->lstZarvosBio->item(0)->setCheckState(Qt::Checked);
    EXPECT_EQ(j->lstZarvosBio->item(2)->checkState(), Qt::Checked);
    QTest::keyClicks(j->txtCartao, QStringLiteral("123"));
    QTest::mouseClick(j->cmdCapturarEnviar, Qt::LeftButton);
    EXPECT_TRUE(mensagens().isEmpty()) << mensagens().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(j->cmdFechar->text(), QStringLiteral("Cancelar"));
    EXPECT_TRUE(j->cmdCapturar->isEnabled());
    EXPECT_FALSE(j->cmdCapturarEnviar->isEnabled());
    EXPECT_FALSE(j->lstZarvosBio->isEnabled());
    EXPECT_EQ(
        j->lblInfo->text(), QStringLiteral("Posicione o primeiro dedo e clique em 'Capturar'"));
    EXPECT_EQ(j->lblInfo->palette().color(QPalette::WindowText), QColor(0, 0, 255));

    CadastroBiometria &logica = j->Logica();
    QTest::mouseClick(j->cmdCapturar, Qt::LeftButton);
    dedoNoLeitor(11);
    // The test calls Tick itself instead of waiting for the timer, so the capture advances at a
    // known pace. The finger is placed after the click on Capturar, and two ticks are enough for
    // the first one.
    logica.Tick();
    logica.Tick();
    EXPECT_EQ(
        j->lblInfo->text(), QStringLiteral("Posicione o segundo dedo e clique em 'Capturar'"));
    QTest::mouseClick(j->cmdCapturar, Qt::LeftButton);
    dedoNoLeitor(12);
    // The second finger also ends the enrolment, which takes more ticks. The limit of 6 keeps a
    // capture that never ends from hanging the test; the next expectation then fails instead.
    for (int i = 0; i < 6 && logica.TimerAtivo(); ++i)
        logica.Tick();
    EXPECT_FALSE(logica.TimerAtivo());
    EXPECT_EQ(j->lblInfo->text(), QStringLiteral("Digital capturada com sucesso"));
    EXPECT_EQ(j->lblInfo->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    EXPECT_EQ(j->cmdFechar->text(), QStringLiteral("Fechar"));
    EXPECT_TRUE(j->cmdCapturarEnviar->isEnabled());
    // Two templates, one for each finger, but a single user row for the card.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM TemplatesHamster")), 2);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM UsuariosBio WHERE Cartao = ?"),
                  { QStringLiteral("123") }),
        1);
}

TEST_P(JanelaHamster, PersonModeFromTheRegistersEntryUntilTheClosing)
{
    const teste::VariavelDeAmbiente leitores("PORTARIS_BIOMETRIA", "nitgen");
    ASSERT_TRUE(AberturaCadastroBiometria::Disponivel());
    ASSERT_TRUE(AberturaCadastroBiometria::Abrir(*contexto, nullptr, QStringLiteral("Ana"),
        QStringLiteral("123"), QStringLiteral("5"), false));
    // The name finds the window and the cast proves its class, so a different window under the
    // same name would give null here.
    auto *j = qobject_cast<frmHamster *>(janelaAberta("frmHamster"));
    ASSERT_NE(j, nullptr);
    EXPECT_TRUE(j->lblFuncionario->isVisible());
    EXPECT_EQ(j->lblFuncionario->text(), QStringLiteral("Usuário:"));
    EXPECT_TRUE(j->txtFuncionario->isVisible());
    EXPECT_EQ(j->txtFuncionario->text(), QStringLiteral("Ana"));
    EXPECT_FALSE(j->txtFuncionario->isEnabled());
    EXPECT_EQ(j->txtCartao->text(), QStringLiteral("123"));
    EXPECT_FALSE(j->txtCartao->isEnabled());
    EXPECT_FALSE(j->cmdListaSemDigital->isVisible());
    EXPECT_TRUE(j->cmdEnviar->isVisible());
    EXPECT_FALSE(j->cmdEnviar->isEnabled()) << "Ana has no stored templates";
    j->close();

    // The same form is opened again without a person. Nothing of the person mode may remain: the
    // name box is hidden and the card box is empty and open to typing.
    auto k = abrir<frmHamster>(QStringLiteral("frmHamster"));
    ASSERT_TRUE(k);
    EXPECT_FALSE(k->txtFuncionario->isVisible());
    EXPECT_TRUE(k->txtCartao->isEnabled());
    EXPECT_TRUE(k->txtCartao->text().isEmpty());
    EXPECT_TRUE(k->cmdListaSemDigital->isVisible());
}

} // namespace

PORTARIS_AMBOS_MOTORES(JanelaHamster);
