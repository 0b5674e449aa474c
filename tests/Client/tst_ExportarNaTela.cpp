// "Exportar Excel" on a station's desktop (Xvfb and openbox), as the operator
// works it with the keys: the employee list's dialog over the main window,
// the file dialog, the name of his own workbook typed and Enter. The
// question before the workbook is replaced comes to the front, the active
// window; Escape (No) leaves the workbook and the file dialog as they were,
// Enter on Yes replaces it.
#include "TesteDialogoNaTela.h"

#include "RegistroJanelas.h"
#include "frmSelRelatorioListaDeFuncionario.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

using platform::database::Motor;

class ExportarNaTela : public teste::TesteDialogoNaTela
{
protected:
    void SetUp() override
    {
        TesteDialogoNaTela::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        inserirAna(true);
    }

    // The window the program shows modally now, once the manager has made
    // it the active one; null after 10 s.
    template<typename Janela> static Janela *emFrente()
    {
        Janela *j = nullptr;
        const bool veio = QTest::qWaitFor(
            [&] {
                j = qobject_cast<Janela *>(QApplication::activeModalWidget());
                return j && ativa(j);
            },
            10000);
        return veio ? j : nullptr;
    }
};

// The operator's workbook typed as the export's file: the question is the
// active window over the file dialog; No keeps the workbook and the file
// dialog open, Yes replaces the workbook with the list.
TEST_P(ExportarNaTela, TheQuestionBeforeReplacingAWorkbookIsInFrontAndNoKeepsIt)
{
    const QString planilha = pasta.filePath(QStringLiteral("planilha-do-operador.xlsx"));
    const QByteArray doOperador("a planilha do operador");
    {
        QFile f(planilha);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(doOperador);
    }
    const auto registro = RegistroJanelas::Programa();
    const auto *declaracao = registro.Procurar(QStringLiteral("frmSelRelatorioListaDeFuncionario"));
    ASSERT_NE(declaracao, nullptr);
    std::unique_ptr<QWidget> janela(declaracao->fabrica(*contexto, principal.get()));
    auto *dialogo = qobject_cast<frmSelRelatorioListaDeFuncionario *>(janela.get());
    ASSERT_NE(dialogo, nullptr);
    dialogo->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ativa(dialogo); }, 10000));
    dialogo->chkBloqueado->setChecked(true);

    QStringList perguntas;
    bool abertoAposNao = false;
    bool emFrenteDoDialogo = true;
    // Types the name, Enter; answers the question with key; returns the
    // file dialog when it stays open.
    const auto responder = [&](int tecla) {
        auto *arquivos = emFrente<QFileDialog>();
        if (!arquivos) {
            ADD_FAILURE() << "the file dialog did not come to the front";
            return static_cast<QFileDialog *>(nullptr);
        }
        auto *nome = arquivos->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        if (!nome) {
            ADD_FAILURE() << "no name box";
            arquivos->reject();
            return static_cast<QFileDialog *>(nullptr);
        }
        nome->clear();
        QTest::keyClicks(nome, planilha);
        QTimer::singleShot(0, arquivos, [&, tecla] {
            auto *pergunta = emFrente<QMessageBox>();
            if (!pergunta) {
                ADD_FAILURE() << "the question did not come to the front";
                return;
            }
            emFrenteDoDialogo = emFrenteDoDialogo && pergunta->parentWidget() == arquivos;
            perguntas << pergunta->text();
            if (tecla == Qt::Key_Escape) {
                QTest::keyClick(pergunta, Qt::Key_Escape);
            } else {
                pergunta->button(QMessageBox::Yes)->setFocus();
                QTest::keyClick(pergunta->button(QMessageBox::Yes), Qt::Key_Space);
            }
        });
        QTest::keyClick(nome, Qt::Key_Return);
        return arquivos->isVisible() ? arquivos : nullptr;
    };

    QTimer::singleShot(0, dialogo, [&] {
        QFileDialog *aberto = responder(Qt::Key_Escape);
        abertoAposNao = aberto != nullptr;
        if (aberto)
            aberto->reject();
    });
    QTest::mouseClick(dialogo->btnExportarExcel, Qt::LeftButton);
    EXPECT_TRUE(abertoAposNao);
    EXPECT_TRUE(mensagens().isEmpty()) << mensagens().join(u'|').toStdString();
    {
        QFile f(planilha);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), doOperador);
    }

    QTimer::singleShot(0, dialogo, [&] {
        if (QFileDialog *aberto = responder(Qt::Key_Y)) {
            ADD_FAILURE() << "the file dialog stayed open after Yes";
            aberto->reject();
        }
    });
    QTest::mouseClick(dialogo->btnExportarExcel, Qt::LeftButton);
    ASSERT_EQ(perguntas.size(), 2);
    for (const QString &p : perguntas)
        EXPECT_TRUE(p.contains(QStringLiteral("planilha-do-operador.xlsx"))) << p.toStdString();
    EXPECT_TRUE(emFrenteDoDialogo);
    EXPECT_EQ(mensagens(), QStringList { QStringLiteral("Arquivo criado com sucesso!") });
    QFile f(planilha);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // A workbook now: an archive.
    EXPECT_TRUE(f.readAll().startsWith("PK"));
}

// A name typed with ".csv" while the workbook's filter is shown: a CSV file
// under that name, not a workbook that calls itself one.
TEST_P(ExportarNaTela, ACsvNameTypedUnderTheWorkbooksFilterIsWrittenAsCsv)
{
    const QString csv = pasta.filePath(QStringLiteral("lista.csv"));
    const auto registro = RegistroJanelas::Programa();
    const auto *declaracao = registro.Procurar(QStringLiteral("frmSelRelatorioListaDeFuncionario"));
    ASSERT_NE(declaracao, nullptr);
    std::unique_ptr<QWidget> janela(declaracao->fabrica(*contexto, principal.get()));
    auto *dialogo = qobject_cast<frmSelRelatorioListaDeFuncionario *>(janela.get());
    ASSERT_NE(dialogo, nullptr);
    dialogo->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ativa(dialogo); }, 10000));
    dialogo->chkBloqueado->setChecked(true);
    QString filtro;
    QTimer::singleShot(0, dialogo, [&] {
        auto *arquivos = emFrente<QFileDialog>();
        if (!arquivos) {
            ADD_FAILURE() << "the file dialog did not come to the front";
            return;
        }
        filtro = arquivos->selectedNameFilter();
        auto *nome = arquivos->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        if (!nome) {
            ADD_FAILURE() << "no name box";
            arquivos->reject();
            return;
        }
        nome->clear();
        QTest::keyClicks(nome, csv);
        QTest::keyClick(nome, Qt::Key_Return);
    });
    QTest::mouseClick(dialogo->btnExportarExcel, Qt::LeftButton);
    EXPECT_TRUE(filtro.contains(QStringLiteral("xlsx"))) << filtro.toStdString();
    EXPECT_EQ(mensagens(), QStringList { QStringLiteral("Arquivo criado com sucesso!") });
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_FALSE(bytes.startsWith("PK"));
    EXPECT_TRUE(bytes.contains(';')) << bytes.left(200).toStdString();
    EXPECT_EQ(
        QDir(pasta.path()).entryList(QDir::Files), QStringList { QStringLiteral("lista.csv") });
}

INSTANTIATE_TEST_SUITE_P(
    Motores, ExportarNaTela, ::testing::Values(Motor::SQLite), ::teste::nomeDoMotor);

} // namespace
