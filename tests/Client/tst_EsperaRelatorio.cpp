// A report whose first rows the server takes long to prepare, offscreen on
// PostgreSQL: the window answers meanwhile, Escape stops the run there (its
// statement cancelled on the server), the dialog stays with the operator's
// choices, and the next run goes through at once on the same sessions.
#include "LeituraLenta.h"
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
        exec(QStringLiteral("INSERT INTO Empresas (COD_EMPRESA, Descricao) VALUES (1, 'Alfa')"));
        exec(QStringLiteral("INSERT INTO Departamentos (COD_DEPARTAMENTO, COD_EMPRESA, Descricao) "
                            "VALUES (10, 1, 'Vendas')"));
        exec(QStringLiteral("INSERT INTO LocaisDeAcesso (COD_LOCAL, Descricao, SolicitarSenha) "
                            "VALUES (1, 'Portaria', ?)"),
            { false });
        exec(QStringLiteral("INSERT INTO Pessoas (COD_PESSOA, Tipo) VALUES (1, 0)"));
        exec(QStringLiteral("INSERT INTO Funcionarios (COD_PESSOA, Nome, COD_DEPARTAMENTO) "
                            "VALUES (1, 'Ana Souza', 10)"));
        teste::inserirZarvo(conexao(), 3);
        exec(QStringLiteral("INSERT INTO Bilhetes (COD_PESSOA, COD_LOCAL, Tipo, NumZarvo, "
                            "DataHora, Ordem) VALUES (1, 1, 10, 3, ?, 1)"),
            { QDateTime(QDate::currentDate(), QTime(0, 0)) });
        for (const QString &sql : teste::comandosLeituraLenta(SegundosDeEspera))
            exec(sql);
    }

    int leiturasDormindo()
    {
        const auto r = conexao().consultar(teste::consultaLeiturasDormindo());
        EXPECT_TRUE(r.ok()) << r.erro().mensagem.toStdString();
        return r.vazio() ? -1 : int(r.linhas().constFirst().constFirst().toLongLong());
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
