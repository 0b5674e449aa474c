// The meals by location and employee list dialogs offscreen, opened as the
// menu opens them, on both engines: their texts and lists as the operator
// sees them, the ticks that enable OK and the export, the refusals, a run
// that opens the preview, and an export through the file dialog whose file
// is read back.
#include "TesteDialogoRelatorio.h"

#include "../LimitesDeDisco.h"
#include "../VariavelDeAmbiente.h"

#include "CadastroRefeicoes.h"
#include "ExportacaoRelatorio.h"
#include "GravadorRegistro.h"
#include "SeletorDataHora.h"
#include "frmSelRelAcessoRefeicao.h"
#include "frmSelRelatorioListaDeFuncionario.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <TextosOperador.h>

#include <cerrno>
#include <cstring>
#include <iostream>

namespace {

class SelRefeicoesJanela : public teste::TesteDialogoRelatorio
{
protected:
    void preencher() override
    {
        teste::inserirZarvo(conexao(), 3);
        exec(QStringLiteral("INSERT INTO LocaisDeAcesso (COD_LOCAL, Descricao, SolicitarSenha) "
                            "VALUES (1, 'Refeitório', ?), (2, 'Cantina', ?), (3, 'Portaria', ?)"),
            { false, false, false });
        exec(QStringLiteral("INSERT INTO Empresas (COD_EMPRESA, Descricao) VALUES (1, 'Alfa'), "
                            "(2, 'Beta')"));
        exec(QStringLiteral("INSERT INTO Departamentos (COD_DEPARTAMENTO, COD_EMPRESA, Descricao) "
                            "VALUES (10, 1, 'Cozinha')"));
        exec(QStringLiteral("INSERT INTO Pessoas (COD_PESSOA, Tipo) VALUES (1, 0)"));
        exec(QStringLiteral("INSERT INTO Funcionarios (COD_PESSOA, Nome, COD_DEPARTAMENTO, "
                            "Bloqueado) VALUES (1, 'Ana', 10, ?)"),
            { true });
        GravadorRegistro gravador(conexao(), CadastroRefeicoes::Descricao());
        const auto r = gravador.inserir({ { QStringLiteral("Descricao"), QStringLiteral("Almoço") },
            { QStringLiteral("HoraInicio"), QStringLiteral("11:00:00") },
            { QStringLiteral("HoraFim"), QStringLiteral("14:00:00") } });
        ASSERT_TRUE(r.ok());
        exec(QStringLiteral("INSERT INTO LocaisRefeicao (CodLocal, CodRefeicao) VALUES (1, ?), "
                            "(2, ?)"),
            { r.chave, r.chave });
        exec(QStringLiteral("INSERT INTO Bilhetes (COD_PESSOA, COD_LOCAL, Tipo, NumZarvo, "
                            "DataHora, Ordem) VALUES (1, 1, 1, 3, ?, 1)"),
            { QDateTime(QDate(2024, 3, 15), QTime(12, 5)) });
    }

    // The operator types the name in the file dialog, with that filter.
    static void escolherArquivo(const QString &arquivo, int filtro)
    {
        QTimer::singleShot(0, [arquivo, filtro] {
            auto *d = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!d) {
                ADD_FAILURE() << "no file dialog";
                return;
            }
            d->selectNameFilter(d->nameFilters().value(filtro));
            d->selectFile(arquivo);
            static_cast<QDialog *>(d)->accept();
        });
    }

    // What the file dialog asked before it took a name, and whether it
    // stayed open (the operator then cancels it).
    struct Escolha
    {
        QString pergunta;
        bool ficouAberto = false;
    };

    // The same, the question before a file is replaced answered with
    // resposta when the dialog asks it.
    static void escolherArquivo(
        const QString &arquivo, int filtro, QMessageBox::StandardButton resposta, Escolha &escolha)
    {
        QTimer::singleShot(0, [arquivo, filtro, resposta, &escolha] {
            auto *d = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!d) {
                ADD_FAILURE() << "no file dialog";
                return;
            }
            d->selectNameFilter(d->nameFilters().value(filtro));
            d->selectFile(arquivo);
            QPointer<QFileDialog> dialogo(d);
            QTimer::singleShot(0, d, [dialogo, resposta, &escolha] {
                auto *m = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
                if (!m || m->parentWidget() != dialogo)
                    return;
                escolha.pergunta = m->text();
                m->button(resposta)->click();
            });
            static_cast<QDialog *>(d)->accept();
            escolha.ficouAberto = d->isVisible();
            if (d->isVisible())
                d->reject();
        });
    }

    static QByteArray lido(const QString &arquivo)
    {
        QFile f(arquivo);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
};

TEST_P(SelRefeicoesJanela, MealsDialogTicksRefusesRunsAndExports)
{
    const QDateTime antes = QDateTime::currentDateTime();
    auto j = abrir<frmSelRelAcessoRefeicao>(QStringLiteral("frmSelRelAcessoRefeicao"));
    ASSERT_TRUE(j);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(j.get()));
    EXPECT_FALSE(j->isModal());
    EXPECT_EQ(j->windowTitle(), QStringLiteral("Refeições por local"));
    EXPECT_EQ(j->fraLista->title(), QStringLiteral("Locais:"));
    EXPECT_EQ(j->fraPeriodo->title(), QStringLiteral("Período:"));
    EXPECT_EQ(j->lblInicio->text(), QStringLiteral("Início:"));
    EXPECT_EQ(j->lblFim->text(), QStringLiteral("Fim:"));
    EXPECT_EQ(j->btnExportarExcel->text(), QStringLiteral("Exportar Excel"));
    for (QWidget *w : std::initializer_list<QWidget *> {
             j->lstLocais, j->dtpInicio, j->dtpFim, j->cmdOk, j->cmdCancelar, j->btnExportarExcel })
        EXPECT_TRUE(w->isVisible()) << w->objectName().toStdString();
    EXPECT_FALSE(j->pgbExportarXLS->isVisible());
    EXPECT_GE(j->lstLocais->height(), 150);
    EXPECT_GE(j->dtpFim->width(), 100);
    // The meal locations only, by name.
    ASSERT_EQ(j->lstLocais->count(), 3);
    EXPECT_EQ(j->lstLocais->item(0)->text(), QStringLiteral("Todos"));
    EXPECT_EQ(j->lstLocais->item(1)->text(), QStringLiteral("Cantina"));
    EXPECT_EQ(j->lstLocais->item(2)->text(), QStringLiteral("Refeitório"));
    EXPECT_EQ(j->dtpInicio->Valor(),
        QDateTime(QDate(antes.date().year(), antes.date().month(), 1), QTime(0, 0)));
    EXPECT_EQ(j->dtpFim->Valor().time().second(), 0);
    EXPECT_FALSE(j->cmdOk->isEnabled());
    EXPECT_FALSE(j->btnExportarExcel->isEnabled());

    // Each location ticked ticks "Todos"; one unticked unticks it alone.
    marcar(j->lstLocais, 1);
    EXPECT_TRUE(j->cmdOk->isEnabled());
    marcar(j->lstLocais, 2);
    EXPECT_EQ(j->lstLocais->item(0)->checkState(), Qt::Checked);
    marcar(j->lstLocais, 1, false);
    EXPECT_EQ(j->lstLocais->item(0)->checkState(), Qt::Unchecked);
    EXPECT_EQ(j->lstLocais->item(2)->checkState(), Qt::Checked);
    EXPECT_TRUE(j->cmdOk->isEnabled());
    EXPECT_TRUE(j->btnExportarExcel->isEnabled());

    // An end before the start: OK and the export refuse it alike.
    j->dtpInicio->DefinirValor(QDateTime(QDate(2024, 3, 15), QTime(0, 0)));
    j->dtpFim->DefinirValor(QDateTime(QDate(2024, 3, 14), QTime(0, 0)));
    QTest::mouseClick(j->cmdOk, Qt::LeftButton);
    QTest::mouseClick(j->btnExportarExcel, Qt::LeftButton);
    EXPECT_EQ(mensagens(), QStringList(2, QStringLiteral("Período inválido!")));
    EXPECT_TRUE(j->dtpInicio->hasFocus());

    // The export to a CSV file: the dialog stays open, at its height.
    const int altura = j->height();
    j->dtpFim->DefinirValor(QDateTime(QDate(2024, 3, 15), QTime(23, 0)));
    escolherArquivo(pasta.filePath(QStringLiteral("refeicoes")), 1);
    QTest::mouseClick(j->btnExportarExcel, Qt::LeftButton);
    EXPECT_EQ(mensagens().last(), QStringLiteral("Arquivo criado com sucesso!"));
    EXPECT_EQ(roteiro->pedidos.last().botoes, modGlobal::vbInformation);
    QFile csv(pasta.filePath(QStringLiteral("refeicoes.csv")));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    EXPECT_EQ(csv.readAll(),
        QByteArray("Empresa;Departamento;Local;Nome; Data/Hora; Tipo Refei\xe7\xe3o\r\n"
                   "Alfa;Cozinha;Refeit\xf3rio;Ana;03/15/2024 12:05;Almo\xe7o\r\n"));
    EXPECT_TRUE(j->isVisible());
    EXPECT_FALSE(j->pgbExportarXLS->isVisible());
    EXPECT_EQ(j->height(), altura);
    // Only the Cantina: nothing to write, the failure's message.
    marcar(j->lstLocais, 1);
    marcar(j->lstLocais, 2, false);
    escolherArquivo(pasta.filePath(QStringLiteral("cantina.xlsx")), 0);
    QTest::mouseClick(j->btnExportarExcel, Qt::LeftButton);
    EXPECT_EQ(mensagens().last(), QStringLiteral("Erro ao criar o arquivo!"));
    EXPECT_EQ(roteiro->pedidos.last().botoes, modGlobal::vbCritical);
    EXPECT_FALSE(QFile::exists(pasta.filePath(QStringLiteral("cantina.xlsx"))));

    // The Refeitório's meal opens the preview and closes the dialog.
    marcar(j->lstLocais, 0);
    QPointer<frmSelRelAcessoRefeicao> aberta(j.release());
    QTest::mouseClick(aberta->cmdOk, Qt::LeftButton);
    EXPECT_EQ(previasAbertas(), 1);
    EXPECT_TRUE(!aberta || !aberta->isVisible());
    delete aberta.data();
}

TEST_P(SelRefeicoesJanela, EmployeeListOpensWithEveryCompanyAndAsksForAKind)
{
    auto j = abrir<frmSelRelatorioListaDeFuncionario>(
        QStringLiteral("frmSelRelatorioListaDeFuncionario"));
    ASSERT_TRUE(j);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(j.get()));
    EXPECT_EQ(j->windowTitle(), QStringLiteral("Lista de funcionários"));
    EXPECT_EQ(j->fraLista->title(), QStringLiteral("Empresa"));
    EXPECT_EQ(j->fraAcesso->title(), QStringLiteral("Acesso"));
    const QList<QCheckBox *> tipos = { j->chkControlado, j->chkControladoPorPeriodo,
        j->chkBloqueado, j->chkBloqueadoPorPeriodo };
    const QStringList textos
        = { QStringLiteral("Controlado"), QStringLiteral("Controlado por período"),
              QStringLiteral("Bloqueado"), QStringLiteral("Bloqueado por período") };
    for (int i = 0; i < tipos.size(); ++i) {
        EXPECT_EQ(tipos.at(i)->text(), textos.at(i));
        EXPECT_TRUE(tipos.at(i)->isVisible());
        EXPECT_FALSE(tipos.at(i)->isChecked());
    }
    ASSERT_EQ(j->lstEmpresas->count(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(j->lstEmpresas->item(i)->checkState(), Qt::Checked) << i;
    EXPECT_TRUE(j->cmdOk->isEnabled());
    EXPECT_TRUE(j->btnExportarExcel->isEnabled());
    EXPECT_FALSE(j->pgbExportarXLS->isVisible());

    // No kind: OK and the export refuse alike, under the dialog's caption,
    // before any file is asked for.
    QTest::mouseClick(j->cmdOk, Qt::LeftButton);
    QTest::mouseClick(j->btnExportarExcel, Qt::LeftButton);
    EXPECT_EQ(mensagens(), QStringList(2, QStringLiteral("Necessário escolher o tipo acesso.")));
    EXPECT_EQ(roteiro->pedidos.last().titulo, j->windowTitle());
    EXPECT_EQ(roteiro->pedidos.last().botoes, modGlobal::vbExclamation);

    // "Todos" unticked: nothing to run.
    marcar(j->lstEmpresas, 0, false);
    EXPECT_FALSE(j->cmdOk->isEnabled());
    EXPECT_FALSE(j->btnExportarExcel->isEnabled());
    marcar(j->lstEmpresas, 1);
    j->chkBloqueado->setChecked(true);
    escolherArquivo(pasta.filePath(QStringLiteral("lista.xls")), 0);
    QTest::mouseClick(j->btnExportarExcel, Qt::LeftButton);
    EXPECT_EQ(mensagens().last(), QStringLiteral("Arquivo criado com sucesso!"));
    EXPECT_TRUE(QFile::exists(pasta.filePath(QStringLiteral("lista.xlsx"))));
    EXPECT_TRUE(j->isVisible());

    QTest::mouseClick(j->cmdOk, Qt::LeftButton);
    EXPECT_EQ(previasAbertas(), 1);
    EXPECT_FALSE(j->isVisible());
    EXPECT_EQ(j->result(), QDialog::Accepted);
}

// "Exportar Excel" of 20,006 employees whose workbook cannot be written
// whole (its parts stopped by a file-size limit in the temporary folder)
// says it failed and leaves no file; with room it says it was made, and the
// sheet holds every row.
TEST_P(SelRefeicoesJanela, AnExportThatCannotBeWrittenWholeSaysSoAndLeavesNoFile)
{
    exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 2 UNION ALL SELECT i + 1 FROM n WHERE "
                        "i < 20006) INSERT INTO Pessoas (COD_PESSOA, Tipo) SELECT i, 0 FROM n"));
    exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 2 UNION ALL SELECT i + 1 FROM n WHERE "
                        "i < 20006) INSERT INTO Funcionarios (COD_PESSOA, Nome, "
                        "COD_DEPARTAMENTO, Bloqueado) SELECT i, 'Funcionário ' || i, 10, ? FROM n"),
        { true });
    auto j = abrir<frmSelRelatorioListaDeFuncionario>(
        QStringLiteral("frmSelRelatorioListaDeFuncionario"));
    ASSERT_TRUE(j);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(j.get()));
    j->chkBloqueado->setChecked(true);
    QTemporaryDir saida;
    const QString arquivo = saida.filePath(QStringLiteral("lista.xlsx"));
    const auto noDestino = [&] {
        return QDir(saida.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    };
    {
        const teste::ArquivosLimitados limite(1024 * 1024);
        ASSERT_TRUE(limite.posto());
        escolherArquivo(arquivo, 0);
        QTest::mouseClick(j->btnExportarExcel, Qt::LeftButton);
    }
    // The reason and the place under the fixed text: the limit stopped the
    // workbook's parts in the temporary folder.
    EXPECT_TRUE(mensagens().last().startsWith(QStringLiteral("Erro ao criar o arquivo!\r\n\r\n")))
        << mensagens().last().toStdString();
    EXPECT_TRUE(mensagens().last().contains(arquivo + QStringLiteral(" was not written whole: ")))
        << mensagens().last().toStdString();
    EXPECT_TRUE(
        mensagens().last().contains(QStringLiteral("the file-size limit (ulimit -f) of 1 MB")))
        << mensagens().last().toStdString();
    EXPECT_EQ(noDestino(), QStringList());
    EXPECT_FALSE(j->pgbExportarXLS->isVisible());

    // A small temporary folder, and one this user may not write in: each
    // named in the box.
    QTemporaryDir temporarias;
    {
        const teste::PastaPequena pequena(temporarias.filePath(QStringLiteral("pequena")), 1024);
        if (pequena.montada()) {
            const teste::VariavelDeAmbiente tmpdir("TMPDIR", QFile::encodeName(pequena.pasta()));
            escolherArquivo(arquivo, 0);
            QTest::mouseClick(j->btnExportarExcel, Qt::LeftButton);
            EXPECT_TRUE(
                mensagens().last().startsWith(QStringLiteral("Erro ao criar o arquivo!\r\n\r\n")));
            EXPECT_TRUE(mensagens().last().contains(
                QStringLiteral("the temporary folder %1 (").arg(pequena.pasta())))
                << mensagens().last().toStdString();
            EXPECT_TRUE(
                mensagens().last().contains(QStringLiteral("could not hold the workbook's parts")))
                << mensagens().last().toStdString();
            EXPECT_EQ(noDestino(), QStringList());
        } else {
            std::cerr << "a small folder takes root to mount: its case left out\n";
        }
    }
    {
        const teste::PastaSemEscrita fechada(temporarias.filePath(QStringLiteral("fechada")));
        ASSERT_TRUE(fechada.pronta());
        const teste::VariavelDeAmbiente tmpdir("TMPDIR", QFile::encodeName(fechada.pasta()));
        escolherArquivo(arquivo, 0);
        QTest::mouseClick(j->btnExportarExcel, Qt::LeftButton);
        EXPECT_EQ(mensagens().last(),
            QStringLiteral("Erro ao criar o arquivo!\r\n\r\n")
                + platform::database::TextosOperador::Dizer(
                    platform::database::TextosOperador::Texto::PastaSemEscrita,
                    { fechada.pasta() }));
        EXPECT_TRUE(mensagens().last().contains(fechada.pasta() + QStringLiteral(" (TMPDIR)")))
            << mensagens().last().toStdString();
        EXPECT_EQ(noDestino(), QStringList());
    }

    escolherArquivo(arquivo, 0);
    QTest::mouseClick(j->btnExportarExcel, Qt::LeftButton);
    EXPECT_EQ(mensagens().last(), QStringLiteral("Arquivo criado com sucesso!"));
    EXPECT_EQ(noDestino(), QStringList { QStringLiteral("lista.xlsx") });
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"),
        { QStringLiteral("-p"), arquivo, QStringLiteral("xl/worksheets/sheet1.xml") });
    ASSERT_TRUE(unzip.waitForFinished(60000));
    EXPECT_EQ(unzip.readAllStandardOutput().count("</row>"), 20007);
}

// "Exportar Excel" asks before it replaces a file, about the file it
// writes (the name with the extension its filter gives it): No keeps the
// operator's file and the dialog open, Yes replaces it.
TEST_P(SelRefeicoesJanela, TheExportAsksBeforeReplacingTheFileItWrites)
{
    auto j = abrir<frmSelRelatorioListaDeFuncionario>(
        QStringLiteral("frmSelRelatorioListaDeFuncionario"));
    ASSERT_TRUE(j);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(j.get()));
    j->chkBloqueado->setChecked(true);
    const struct
    {
        const char *nome;
        QString escolhido;
        int filtro;
        QString escrito;
    } casos[] = {
        { "the operator's workbook chosen", QStringLiteral("planilha-do-operador.xlsx"), 0,
            QStringLiteral("planilha-do-operador.xlsx") },
        { "an .xls name, whose workbook is .xlsx", QStringLiteral("planilha.xls"), 0,
            QStringLiteral("planilha.xlsx") },
        { "a CSV name without its extension", QStringLiteral("relatorio"), 1,
            QStringLiteral("relatorio.csv") },
        { "a CSV name with another extension", QStringLiteral("relatorio.txt"), 1,
            QStringLiteral("relatorio.csv") },
    };
    const QByteArray doOperador("o trabalho do operador");
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        const QString escrito = pasta.filePath(c.escrito);
        QFile f(escrito);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(doOperador);
        f.close();
        const qsizetype antes = mensagens().size();

        Escolha nao;
        escolherArquivo(pasta.filePath(c.escolhido), c.filtro, QMessageBox::No, nao);
        QTest::mouseClick(j->btnExportarExcel, Qt::LeftButton);
        EXPECT_TRUE(nao.pergunta.contains(c.escrito)) << nao.pergunta.toStdString();
        EXPECT_TRUE(nao.ficouAberto);
        EXPECT_EQ(lido(escrito), doOperador);
        EXPECT_EQ(mensagens().size(), antes);

        Escolha sim;
        escolherArquivo(pasta.filePath(c.escolhido), c.filtro, QMessageBox::Yes, sim);
        QTest::mouseClick(j->btnExportarExcel, Qt::LeftButton);
        EXPECT_TRUE(sim.pergunta.contains(c.escrito)) << sim.pergunta.toStdString();
        EXPECT_FALSE(sim.ficouAberto);
        EXPECT_EQ(mensagens().value(antes), QStringLiteral("Arquivo criado com sucesso!"));
        EXPECT_NE(lido(escrito), doOperador);
        // The name typed, where it is not the file written, is left alone.
        if (c.escolhido != c.escrito) {
            EXPECT_FALSE(QFile::exists(pasta.filePath(c.escolhido)));
        }
    }
}

// A list longer than a sheet is refused before any file is made, with its
// number of rows, what a sheet holds and that CSV takes it; CSV then does.
TEST_P(SelRefeicoesJanela, AListLongerThanASheetIsRefusedWithItsRowsAndTheWayOut)
{
    EXPECT_EQ(ExportacaoRelatorio::MaximoLinhasPlanilha(), 1048575);
    exec(QStringLiteral("INSERT INTO Pessoas (COD_PESSOA, Tipo) VALUES (2, 0), (3, 0)"));
    exec(QStringLiteral("INSERT INTO Funcionarios (COD_PESSOA, Nome, COD_DEPARTAMENTO, "
                        "Bloqueado) VALUES (2, 'Bia', 10, ?), (3, 'Caio', 10, ?)"),
        { true, true });
    auto j = abrir<frmSelRelatorioListaDeFuncionario>(
        QStringLiteral("frmSelRelatorioListaDeFuncionario"));
    ASSERT_TRUE(j);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(j.get()));
    j->chkBloqueado->setChecked(true);
    // A sheet of two rows: the list of three is over it as a million and
    // one rows are over a real one.
    ExportacaoRelatorio::LimitarLinhasPlanilha(2);
    escolherArquivo(pasta.filePath(QStringLiteral("lista.xlsx")), 0);
    QTest::mouseClick(j->btnExportarExcel, Qt::LeftButton);
    ExportacaoRelatorio::LimitarLinhasPlanilha(0);
    EXPECT_EQ(mensagens().last(),
        QStringLiteral(
            "Erro ao criar o arquivo!\r\n\r\nA lista tem 3 linhas; uma planilha comporta "
            "2 linhas abaixo do cabeçalho. Exporte-a como arquivo CSV, que não tem esse "
            "limite."));
    EXPECT_EQ(roteiro->pedidos.last().botoes, modGlobal::vbCritical);
    EXPECT_EQ(QDir(pasta.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    EXPECT_EQ(ExportacaoRelatorio::MaximoLinhasPlanilha(), 1048575);

    escolherArquivo(pasta.filePath(QStringLiteral("lista")), 1);
    QTest::mouseClick(j->btnExportarExcel, Qt::LeftButton);
    EXPECT_EQ(mensagens().last(), QStringLiteral("Arquivo criado com sucesso!"));
    EXPECT_EQ(lido(pasta.filePath(QStringLiteral("lista.csv"))).count("\r\n"), 4);
}

// The meal window's export that cannot write its file says why and where
// under the fixed text: the file, the system's reason and the limit.
TEST_P(SelRefeicoesJanela, TheMealExportsFailureNamesTheFileAndTheReason)
{
    // Enough meals for a file past 1 KB, each at its own minute.
    for (int i = 2; i < 60; ++i)
        exec(QStringLiteral("INSERT INTO Bilhetes (COD_PESSOA, COD_LOCAL, Tipo, NumZarvo, "
                            "DataHora, Ordem) VALUES (1, 1, 1, 3, ?, ?)"),
            { QDateTime(QDate(2024, 3, 15), QTime(11, i)), i });
    auto j = abrir<frmSelRelAcessoRefeicao>(QStringLiteral("frmSelRelAcessoRefeicao"));
    ASSERT_TRUE(j);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(j.get()));
    marcar(j->lstLocais, 0);
    j->dtpInicio->DefinirValor(QDateTime(QDate(2024, 3, 15), QTime(0, 0)));
    j->dtpFim->DefinirValor(QDateTime(QDate(2024, 3, 15), QTime(23, 0)));
    {
        const teste::ArquivosLimitados limite(1024);
        ASSERT_TRUE(limite.posto());
        escolherArquivo(pasta.filePath(QStringLiteral("refeicoes")), 1);
        QTest::mouseClick(j->btnExportarExcel, Qt::LeftButton);
    }
    const QString m = mensagens().last();
    EXPECT_TRUE(m.startsWith(QStringLiteral("Erro ao criar o arquivo!\r\n\r\n")))
        << m.toStdString();
    EXPECT_TRUE(m.contains(pasta.filePath(QStringLiteral("refeicoes.csv")) + QStringLiteral(": ")))
        << m.toStdString();
    EXPECT_TRUE(m.contains(QString::fromLocal8Bit(std::strerror(EFBIG)))) << m.toStdString();
    EXPECT_TRUE(m.contains(QStringLiteral("the file-size limit (ulimit -f) of 1 KB")))
        << m.toStdString();
    EXPECT_FALSE(QFile::exists(pasta.filePath(QStringLiteral("refeicoes.csv"))));
}

PORTARIS_AMBOS_MOTORES(SelRefeicoesJanela);

} // namespace
