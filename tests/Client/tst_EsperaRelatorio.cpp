// A report whose first rows the engine takes long to prepare, offscreen:
// the window answers meanwhile, Escape stops the run there (on PostgreSQL its
// statement cancelled on the server, on SQLite the engine interrupted where
// it works), the dialog stays with the operator's choices, and the next run
// goes through at once.
#include "TesteRelatorioDaAna.h"

#include "frmSelRelatorioListaDeFuncionario.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <functional>

namespace {

using platform::database::Motor;

using teste::EscaparDurante;

// Long enough that a run that waits for it fails its test's other checks
// first; a stopped run never sees its end.
constexpr int SegundosDeEspera = 20;

class EsperaRelatorio : public teste::TesteRelatorioDaAna
{
protected:
    void SetUp() override
    {
        TesteRelatorioDaAna::SetUp();
        if (!IsSkipped() && !HasFatalFailure())
            lerDevagar(SegundosDeEspera);
    }
};

TEST_P(EsperaRelatorio, EscapeWhileTheServerPreparesTheFirstRowsStopsTheRunAndKeepsTheChoices)
{
    auto j = abrirComAna();
    ASSERT_TRUE(j);

    // Escape once the run's statement sleeps on the server: the look at
    // the window system that the run makes while it waits is what finds it.
    const bool enviado = EscaparDurante(
        j.get(), 20, [&] { return leiturasDormindo() >= 1; },
        [&] { QTest::mouseClick(j->cmdOK, Qt::LeftButton); });

    ASSERT_TRUE(enviado) << "the window was not served while the server slept";
    conferirParado(*j);
    // The statement gone from the server.
    EXPECT_TRUE(QTest::qWaitFor([&] { return leiturasDormindo() == 0; }, 5000));

    // The next run on the sessions the stopped one used.
    exec(QStringLiteral("UPDATE DemoraLeitura SET Segundos = 0"));
    QTest::mouseClick(j->cmdOK, Qt::LeftButton);
    conferirSeguinte(*j, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Motores, EsperaRelatorio, ::testing::Values(Motor::PostgreSQL), ::teste::nomeDoMotor);

} // namespace

namespace {

// Rows enough that SQLite's first step of the count (every record grouped
// before the first row) takes far longer than the window's looks.
constexpr int RegistrosGrandes = 500000;

class EsperaRelatorioSQLite : public teste::TesteRelatorioDaAna
{
protected:
    void SetUp() override
    {
        TesteRelatorioDaAna::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        exec(QStringLiteral("WITH RECURSIVE n(x) AS (SELECT 2 UNION ALL SELECT x + 1 FROM n "
                            "WHERE x < %1) INSERT INTO Bilhetes (COD_PESSOA, COD_LOCAL, Tipo, "
                            "NumZarvo, DataHora, Ordem) SELECT 1, 1, 10, 3, "
                            "(SELECT DataHora FROM Bilhetes LIMIT 1), x FROM n")
                 .arg(RegistrosGrandes));
    }
};

// Escape as soon as the run has begun, while SQLite groups the records
// before the first row: the window is served meanwhile and the stop taken
// there, the run's choices kept; the next run goes through.
TEST_P(EsperaRelatorioSQLite, EscapeWhileTheEngineWorksBeforeTheFirstRowStopsTheRun)
{
    auto j = abrirComAna();
    ASSERT_TRUE(j);

    // The first look at the window once the run shows its hourglass.
    const bool enviado = EscaparDurante(
        j.get(), 10, [] { return QGuiApplication::overrideCursor() != nullptr; },
        [&] { QTest::mouseClick(j->cmdOK, Qt::LeftButton); });

    ASSERT_TRUE(enviado) << "the window was not served while the engine worked";
    conferirParado(*j);

    QTest::mouseClick(j->cmdOK, Qt::LeftButton);
    EXPECT_TRUE(mensagens().isEmpty()) << mensagens().join(u'|').toStdString();
    EXPECT_EQ(j->result(), QDialog::Accepted);
    EXPECT_EQ(previasAbertas(), 1);
}

// The employee list's export of many employees: Escape once the export has
// begun stops it with the window served, no message and no file; the next
// export writes the file.
TEST_P(EsperaRelatorioSQLite, EscapeDuringAnExportStopsItAndWritesNoFile)
{
    exec(QStringLiteral("WITH RECURSIVE n(x) AS (SELECT 2 UNION ALL SELECT x + 1 FROM n "
                        "WHERE x < %1) INSERT INTO Pessoas (COD_PESSOA, Tipo) SELECT x, 0 FROM n")
             .arg(RegistrosGrandes / 2));
    exec(QStringLiteral("INSERT INTO Funcionarios (COD_PESSOA, Nome, COD_DEPARTAMENTO, "
                        "Bloqueado) SELECT COD_PESSOA, 'Ana ' || COD_PESSOA, 10, 1 FROM Pessoas "
                        "WHERE COD_PESSOA > 1"));
    auto j = abrir<frmSelRelatorioListaDeFuncionario>(
        QStringLiteral("frmSelRelatorioListaDeFuncionario"));
    ASSERT_TRUE(j);
    ASSERT_TRUE(QTest::qWaitForWindowActive(j.get()));
    j->chkBloqueado->setChecked(true);
    const QString arquivo = pasta.filePath(QStringLiteral("lista.xlsx"));
    // The file dialog answered with the file's name.
    const auto escolher = [&] {
        QTimer::singleShot(0, j.get(), [&] {
            QFileDialog *arquivos = nullptr;
            if (!QTest::qWaitFor(
                    [&] {
                        arquivos = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
                        return arquivos != nullptr;
                    },
                    10000)) {
                ADD_FAILURE() << "no file dialog";
                return;
            }
            auto *nome = arquivos->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(nome, nullptr);
            nome->setText(arquivo);
            QTest::keyClick(nome, Qt::Key_Return);
        });
    };
    const bool enviado = EscaparDurante(
        j.get(), 10,
        [&] {
            return j->pgbExportarXLS->isVisible()
                && !qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        },
        [&] {
            escolher();
            QTest::mouseClick(j->btnExportarExcel, Qt::LeftButton);
        });
    ASSERT_TRUE(enviado) << "the window was not served while the export ran: "
                         << mensagens().join(u'|').toStdString();
    EXPECT_TRUE(mensagens().isEmpty()) << mensagens().join(u'|').toStdString();
    EXPECT_FALSE(QFileInfo::exists(arquivo));
    EXPECT_TRUE(j->isVisible());
    EXPECT_FALSE(j->pgbExportarXLS->isVisible());

    escolher();
    QTest::mouseClick(j->btnExportarExcel, Qt::LeftButton);
    EXPECT_EQ(mensagens().size(), 1);
    EXPECT_TRUE(QFileInfo::exists(arquivo));
}

INSTANTIATE_TEST_SUITE_P(
    Motores, EsperaRelatorioSQLite, ::testing::Values(Motor::SQLite), ::teste::nomeDoMotor);

} // namespace
