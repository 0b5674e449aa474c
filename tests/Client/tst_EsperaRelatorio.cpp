// A report whose first rows the engine takes long to prepare, offscreen:
// the window answers meanwhile, Escape stops the run there (on PostgreSQL its
// statement cancelled on the server, on SQLite the engine interrupted where
// it works), the dialog stays with the operator's choices, and the next run
// goes through at once.
#include "TesteDialogoRelatorio.h"

#include "PainelProcuraQt.h"
#include "frmSelRelAcessosPorLocal.h"
#include "frmSelRelatorioListaDeFuncionario.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include <functional>

namespace {

using platform::database::Motor;

// Escape sent to the window at the first look of the watcher on which the
// run is ready for it, while a click on the window's button runs; whether
// it was sent.
bool escaparDurante(QWidget *janela, int intervalo, const std::function<bool()> &pronto,
    const std::function<void()> &executar)
{
    bool enviado = false;
    QTimer vigia;
    QObject::connect(&vigia, &QTimer::timeout, &vigia, [&] {
        if (enviado || !pronto())
            return;
        enviado = true;
        QTest::keyClick(janela, Qt::Key_Escape);
    });
    vigia.start(intervalo);
    executar();
    vigia.stop();
    return enviado;
}

// One employee's passage today at the only place, chosen in the window.
class EsperaComAna : public teste::TesteDialogoRelatorio
{
protected:
    void inserirAna()
    {
        inserirAlfaVendas();
        inserirLocais({ QStringLiteral("Portaria") });
        inserirFuncionario(1, QStringLiteral("Ana Souza"));
        inserirPassagemDeHoje();
    }

    void escolherAna(frmSelRelAcessosPorLocal &j)
    {
        QTest::mouseClick(j.chkTodosLocais, Qt::LeftButton);
        digitar(j.painel->txtProcura, QStringLiteral("souza"));
        QTest::keyClick(j.painel->txtProcura, Qt::Key_Return);
        duploClique(j.painel->grdProcura, 0);
        ASSERT_EQ(j.painel->grdSelecao->rowCount(), 1);
    }

    // The stopped run: no preview, no message, the choices as they were.
    void conferirParado(frmSelRelAcessosPorLocal &j)
    {
        EXPECT_TRUE(j.isVisible());
        EXPECT_NE(j.result(), QDialog::Accepted);
        EXPECT_EQ(previasAbertas(), 0);
        EXPECT_TRUE(mensagens().isEmpty()) << mensagens().join(u'|').toStdString();
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_TRUE(j.chkTodosLocais->isChecked());
        EXPECT_EQ(linhas(j.painel->grdSelecao), QStringList { QStringLiteral("Ana Souza") });
    }
};

// Long enough that a run that waits for it fails its test's other checks
// first; a stopped run never sees its end.
constexpr int SegundosDeEspera = 20;

class EsperaRelatorio : public EsperaComAna
{
protected:
    void SetUp() override
    {
        EsperaComAna::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        inserirAna();
        lerDevagar(SegundosDeEspera);
    }
};

TEST_P(EsperaRelatorio, EscapeWhileTheServerPreparesTheFirstRowsStopsTheRunAndKeepsTheChoices)
{
    auto j = abrir<frmSelRelAcessosPorLocal>(QStringLiteral("frmSelRelAcessosPorLocal"));
    ASSERT_TRUE(j);
    ASSERT_TRUE(QTest::qWaitForWindowActive(j.get()));
    ASSERT_NO_FATAL_FAILURE(escolherAna(*j));

    // Escape once the run's statement sleeps on the server: the look at
    // the window system that the run makes while it waits is what finds it.
    const bool enviado = escaparDurante(
        j.get(), 20, [&] { return leiturasDormindo() >= 1; },
        [&] { QTest::mouseClick(j->cmdOK, Qt::LeftButton); });

    ASSERT_TRUE(enviado) << "the window was not served while the server slept";
    conferirParado(*j);
    // The statement gone from the server.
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

namespace {

// Rows enough that SQLite's first step of the count (every record grouped
// before the first row) takes far longer than the window's looks.
constexpr int RegistrosGrandes = 500000;

class EsperaRelatorioSQLite : public EsperaComAna
{
protected:
    void SetUp() override
    {
        EsperaComAna::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        inserirAna();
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
    auto j = abrir<frmSelRelAcessosPorLocal>(QStringLiteral("frmSelRelAcessosPorLocal"));
    ASSERT_TRUE(j);
    ASSERT_TRUE(QTest::qWaitForWindowActive(j.get()));
    ASSERT_NO_FATAL_FAILURE(escolherAna(*j));

    // The first look at the window once the run shows its hourglass.
    const bool enviado = escaparDurante(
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
    const bool enviado = escaparDurante(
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
