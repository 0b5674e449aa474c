// A report whose first rows the server takes long to prepare, offscreen on
// PostgreSQL: the window answers meanwhile, Escape stops the run there (its
// statement cancelled on the server), the dialog stays with the operator's
// choices, and the next run goes through at once on the same sessions.
#include "TesteDialogoRelatorio.h"

#include "PainelProcuraQt.h"
#include "frmSelRelAcessosPorLocal.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

namespace {

using platform::database::Motor;

// Long enough that a run that waits for it fails its test's other checks
// first; a stopped run never sees its end.
constexpr int SegundosDeEspera = 20;

class EsperaRelatorio : public teste::TesteDialogoRelatorio
{
protected:
    void SetUp() override
    {
        TesteDialogoRelatorio::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        inserirAlfaVendas();
        inserirLocais({ QStringLiteral("Portaria") });
        inserirFuncionario(1, QStringLiteral("Ana Souza"));
        inserirPassagemDeHoje();
        lerDevagar(SegundosDeEspera);
    }
};

TEST_P(EsperaRelatorio, EscapeWhileTheServerPreparesTheFirstRowsStopsTheRunAndKeepsTheChoices)
{
    auto j = abrir<frmSelRelAcessosPorLocal>(QStringLiteral("frmSelRelAcessosPorLocal"));
    ASSERT_TRUE(j);
    ASSERT_TRUE(QTest::qWaitForWindowActive(j.get()));
    QTest::mouseClick(j->chkTodosLocais, Qt::LeftButton);
    digitar(j->painel->txtProcura, QStringLiteral("souza"));
    QTest::keyClick(j->painel->txtProcura, Qt::Key_Return);
    duploClique(j->painel->grdProcura, 0);
    ASSERT_EQ(j->painel->grdSelecao->rowCount(), 1);

    // Escape once the run's statement sleeps on the server: the look at
    // the window system that the run makes while it waits is what finds it.
    bool enviado = false;
    QTimer vigia;
    QObject::connect(&vigia, &QTimer::timeout, &vigia, [&] {
        if (enviado || leiturasDormindo() < 1)
            return;
        enviado = true;
        QTest::keyClick(j.get(), Qt::Key_Escape);
    });
    vigia.start(20);
    QTest::mouseClick(j->cmdOK, Qt::LeftButton);
    vigia.stop();

    ASSERT_TRUE(enviado) << "the window was not served while the server slept";
    EXPECT_TRUE(j->isVisible());
    EXPECT_NE(j->result(), QDialog::Accepted);
    EXPECT_EQ(previasAbertas(), 0);
    EXPECT_TRUE(mensagens().isEmpty()) << mensagens().join(u'|').toStdString();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    // The choices as they were, the statement gone from the server.
    EXPECT_TRUE(j->chkTodosLocais->isChecked());
    EXPECT_EQ(linhas(j->painel->grdSelecao), QStringList { QStringLiteral("Ana Souza") });
    EXPECT_TRUE(QTest::qWaitFor([&] { return leiturasDormindo() == 0; }, 5000));

    // The next run on the sessions the stopped one used.
    exec(QStringLiteral("UPDATE DemoraLeitura SET Segundos = 0"));
    QTest::mouseClick(j->cmdOK, Qt::LeftButton);
    EXPECT_TRUE(mensagens().isEmpty()) << mensagens().join(u'|').toStdString();
    EXPECT_EQ(j->result(), QDialog::Accepted);
    EXPECT_EQ(previasAbertas(), 1);
    EXPECT_TRUE(previaPdf().join(u' ').contains(QStringLiteral("Ana Souza")))
        << previaPdf().join(u'|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Motores, EsperaRelatorio, ::testing::Values(Motor::PostgreSQL), ::teste::nomeDoMotor);

} // namespace
