// Every file dialog of the programs, offscreen, on the folder that holds the
// open SQLite database, and every way Qt's own could open: listing
// the folder must not cost the process its locks on the database's files, or
// another program would delete the log this one still writes to. And where
// the dialogs open.

#include "../Monitoramento/AplicacaoTeste.h"
#include "../MudancasNoDialogo.h"
#include "../ProgramaSqlite3.h"
#include "../VariavelDeAmbiente.h"

#include "ArquivosMonitor.h"
#include "CFileDialog.h"
#include "Conexao.h"
#include "EscolhaImpressora.h"
#include "GuardaDialogosArquivo.h"
#include "ICaixaMensagem.h"
#include "modGlobal.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>

#include <unistd.h>

using namespace platform::database;

namespace {

// How each window of the programs sets its dialog up (the texts aside).
struct Janela
{
    const char *nome;
    std::function<void(CFileDialog &)> preparar;
    bool salvar;
};

const QString Imagens
    = QStringLiteral("Imagens (*.bmp, *.gif, *.jpg)|*.bmp;*.gif;*.jpg|Todos os arquivos (*.*)|*.*");

const Janela Janelas[] = {
    { "employee photos: from a file", [](CFileDialog &d) { d.Filter(Imagens); }, false },
    { "visitor photo: from a file", [](CFileDialog &d) { d.Filter(Imagens); }, false },
    { "export layout: the output file",
        [](CFileDialog &d) {
            d.Directory(QDir::homePath());
            d.Filter(QStringLiteral("Texto (*.txt)|*.txt|Todos (*.*)|*.*"));
            d.FilterIndex(1);
            d.Extension(QStringLiteral("txt"));
            d.ExistFlags(CFileDialog::OFN_OVERWRITEPROMPT);
        },
        true },
    { "report: export to a spreadsheet",
        [](CFileDialog &d) {
            d.Filter(QStringLiteral("Arquivos excel (*.xlsx)|*.xlsx|Arquivos CSV (*.csv)|*.csv"));
            d.FilterIndex(1);
            d.ArquivoGravado([](const QString &escolhido, qint32 filtro) {
                return filtro == 1 ? escolhido : escolhido + QStringLiteral(".csv");
            });
        },
        true },
    { "report preview: export to PDF",
        [](CFileDialog &d) {
            d.FileName(QStringLiteral("Cartões.pdf"));
            d.Filter(QStringLiteral("PDF|*.pdf"));
            d.FilterIndex(1);
        },
        true },
    { "terminal register: a library file",
        [](CFileDialog &d) {
            d.Filter(QStringLiteral("Bibliotecas (*.so)|*.so|Todos (*.*)|*.*"));
            d.FilterIndex(1);
        },
        false },
    { "REP manager: its database file",
        [](CFileDialog &d) {
            d.Extension(QStringLiteral("db"));
            d.Filter(QStringLiteral("Banco (*.db)|*.db|Todos (*.*)|*.*"));
            d.FilterIndex(1);
        },
        false },
    { "updater: a file it asks for",
        [](CFileDialog &d) {
            d.AllowMultiSelect(false);
            d.Filter(QStringLiteral("Todos (*.*)|*.*"));
            d.FilterIndex(1);
            d.ExistFlags(CFileDialog::OFN_FILEMUSTEXIST);
        },
        false },
    { "several files at once",
        [](CFileDialog &d) {
            d.AllowMultiSelect(true);
            d.CheckBoxSelected(true);
        },
        false },
};

class DialogosBancoAberto : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { teste::Aplicacao("Portaris"); }

    void SetUp() override
    {
        ASSERT_TRUE(pasta.isValid());
        banco = pasta.filePath(QStringLiteral("Portaris.db"));
        ParametrosConexao p;
        p.provedor = QStringLiteral("SQLite");
        p.local = banco;
        p.criarArquivo = true;
        ASSERT_TRUE(conexao.abrir(p).ok());
        ASSERT_TRUE(conexao
                        .executar(QStringLiteral(
                            "CREATE TABLE Linhas (Cod INTEGER PRIMARY KEY, Texto TEXT NOT NULL)"))
                        .ok());
        inserir(QStringLiteral("primeira"));
        // What else a program folder holds beside the database.
        for (const char *nome : { "log.txt", "Debug.txt", "foto.jpg", "PORTARIS.INI" }) {
            QFile f(pasta.filePath(QLatin1String(nome)));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("x");
        }
        travasBanco = teste::travasDoProcesso(banco);
        travasIndice = teste::travasDoProcesso(banco + QStringLiteral("-shm"));
        ASSERT_GT(travasBanco, 0);
        ASSERT_GT(travasIndice, 0);
    }

    // What another program sees: the locks this one holds, the log the
    // README's backup leaves in place, and rows still saved.
    void conferirTravasELog(const QString &linha)
    {
        EXPECT_EQ(teste::travasDoProcesso(banco), travasBanco);
        EXPECT_EQ(teste::travasDoProcesso(banco + QStringLiteral("-shm")), travasIndice);
        const QString copia = pasta.filePath(QStringLiteral("copia.db"));
        QFile::remove(copia);
        QByteArray saida;
        EXPECT_TRUE(teste::sqlite3(banco, QStringLiteral("VACUUM INTO '%1'").arg(copia), &saida))
            << saida.toStdString();
        EXPECT_TRUE(QFileInfo::exists(banco + QStringLiteral("-wal")));
        EXPECT_TRUE(conexao.verificarArquivos().ok());
        inserir(linha);
    }

    void inserir(const QString &texto)
    {
        const Execucao e
            = conexao.executar(QStringLiteral("INSERT INTO Linhas (Texto) VALUES (?)"), { texto });
        EXPECT_TRUE(e.ok()) << e.erro.mensagem.toStdString();
    }

    // Runs the window's dialog: once open, the operator goes to the
    // database's folder, the dialog lists it (every entry with its type and
    // icon, as the view shows them), acao runs, and he cancels.
    // The dialog goes to the database's folder and lists it, every entry
    // with its type and icon, as the view shows them; false when it has no
    // list.
    bool listarPasta(QFileDialog &d)
    {
        d.setDirectory(pasta.path());
        return listarPasta(d.findChild<QFileSystemModel *>());
    }

    // The list goes to the database's folder as a typed path's completion
    // does, and shows it.
    bool listarPasta(QFileSystemModel *modelo)
    {
        if (!modelo)
            return false;
        const QStringList nomes = { QStringLiteral("Portaris.db"),
            QStringLiteral("Portaris.db-wal"), QStringLiteral("Portaris.db-shm") };
        const auto listados = [&] {
            for (const QString &nome : nomes) {
                const QModelIndex i = modelo->index(pasta.filePath(nome));
                if (!i.isValid() || modelo->fileName(i) != nome || modelo->type(i).isEmpty())
                    return false;
                (void)modelo->data(i, Qt::DecorationRole);
            }
            return true;
        };
        while (!listados())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        return true;
    }

    void abrirNaPastaECancelar(const Janela &janela, const std::function<void()> &acao = {})
    {
        bool listou = false;
        QTimer::singleShot(0, qApp, [&] {
            auto *d = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!d)
                return;
            listou = listarPasta(*d);
            if (acao)
                acao();
            d->reject();
        });
        CFileDialog dialogo;
        janela.preparar(dialogo);
        const bool escolheu = janela.salvar ? dialogo.ShowSave() : dialogo.ShowOpen();
        EXPECT_FALSE(escolheu);
        EXPECT_TRUE(listou);
    }

    // After everything the event loop had to do when Qt's chooser showed
    // (the guard closes it from there): a chooser still open is noted and
    // closed, so that the test fails rather than wait.
    static void vigiarEscolhaDoQt(QObject &contexto, bool &ficouAberto)
    {
        QTimer::singleShot(0, &contexto, [&contexto, &ficouAberto] {
            QTimer::singleShot(0, &contexto, [&ficouAberto] {
                if (auto *f = qobject_cast<QFileDialog *>(QApplication::activeModalWidget())) {
                    ficouAberto = true;
                    f->reject();
                }
            });
        });
    }

    QTemporaryDir pasta;
    QString banco;
    Conexao conexao;
    int travasBanco = 0;
    int travasIndice = 0;
};

TEST_F(DialogosBancoAberto, ListingTheDatabasesFolderKeepsEveryLockAndTheLog)
{
    for (const Janela &janela : Janelas) {
        SCOPED_TRACE(janela.nome);
        abrirNaPastaECancelar(janela);
        // The README's backup, by another program: it finds this one a user
        // of the file and leaves the log in place.
        conferirTravasELog(QString::fromLatin1(janela.nome));
    }
}

// In every dialog, on the database's file, its log, its index and the
// monitor's journals beside them: the list's menu offers no rename, delete
// or new folder, and taking them all the same (Yes to the question), Delete,
// F2 and the New Folder button change nothing in the folder; both locks
// stay and the log is the database's.
TEST_F(DialogosBancoAberto, NoDialogDeletesRenamesOrMakesAFolderBesideTheDatabase)
{
    const QStringList arquivos = { banco, banco + QStringLiteral("-wal"),
        banco + QStringLiteral("-shm"), banco + QStringLiteral("-pendentes-ESTACAO1"),
        banco + QStringLiteral("-liberacoes-ESTACAO1") };
    for (const QString &diario : arquivos.mid(3)) {
        QFile f(diario);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("diario");
    }
    const auto conteudo = [&] {
        return QDir(pasta.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    };
    for (const Janela &janela : Janelas) {
        SCOPED_TRACE(janela.nome);
        const QStringList antes = conteudo();
        QStringList oferecidas;
        int menus = 0;
        abrirNaPastaECancelar(janela, [&] {
            auto *d = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            for (const QString &arquivo : arquivos) {
                const teste::MenuDoArquivo menu = teste::tentarMudarArquivo(
                    *d, arquivo, QFileInfo(arquivo).fileName() + QStringLiteral(".velho"));
                if (!menu.oferecidas.isEmpty())
                    ++menus;
                for (const QString &m : teste::mudancasOferecidas(menu))
                    oferecidas << QFileInfo(arquivo).fileName() + QStringLiteral(" > ") + m;
            }
        });
        // The menu came up on every file: the test tried what it says.
        EXPECT_EQ(menus, arquivos.size());
        EXPECT_TRUE(oferecidas.isEmpty()) << oferecidas.join(u'\n').toStdString();
        EXPECT_EQ(conteudo(), antes);
        conferirTravasELog(QString::fromLatin1(janela.nome));
    }
}

// Two programs on one file: this one opens every dialog in turn while the
// other writes, and both write between the dialogs; no row of either is lost.
TEST_F(DialogosBancoAberto, WhileOneProgramOpensEveryDialogTheOthersRowsAndItsOwnStay)
{
    QStringList esperadas = { QStringLiteral("primeira") };
    int n = 0;
    for (const Janela &janela : Janelas) {
        SCOPED_TRACE(janela.nome);
        const QString doOutro = QStringLiteral("outro %1").arg(++n);
        abrirNaPastaECancelar(janela, [&] {
            EXPECT_TRUE(teste::sqlite3(
                banco, QStringLiteral("INSERT INTO Linhas (Texto) VALUES ('%1')").arg(doOutro)));
        });
        esperadas << doOutro;
        const QString proprio = QStringLiteral("deste %1").arg(n);
        inserir(proprio);
        esperadas << proprio;
        ASSERT_TRUE(teste::sqlite3(
            banco, QStringLiteral("INSERT INTO Linhas (Texto) VALUES ('entre %1')").arg(n)));
        esperadas << QStringLiteral("entre %1").arg(n);
    }
    conexao.fechar();
    QByteArray saida;
    ASSERT_TRUE(
        teste::sqlite3(banco, QStringLiteral("SELECT Texto FROM Linhas ORDER BY Cod"), &saida));
    QStringList lidas = QString::fromUtf8(saida).split(u'\n', Qt::SkipEmptyParts);
    EXPECT_EQ(lidas, esperadas);
    ASSERT_TRUE(teste::sqlite3(banco, QStringLiteral("PRAGMA integrity_check"), &saida));
    EXPECT_EQ(saida.trimmed(), QByteArray("ok"));
}

// Writes down what the dialog says and answers OK.
class CaixaAnotada : public ICaixaMensagem
{
public:
    qint32 Mostrar(const PedidoMensagem &pedido) override
    {
        pedidos << pedido;
        return modGlobal::vbOK;
    }
    QList<PedidoMensagem> pedidos;
};

// A file of the open database is never handed to a window to read (a photo)
// or to write over (an export): the dialog says why and stays open.
TEST_F(DialogosBancoAberto, AFileOfTheOpenDatabaseIsNotTakenAndTheDialogStaysOpen)
{
    auto caixa = std::make_shared<CaixaAnotada>();
    modGlobal::DefinirCaixaMensagem(caixa);
    // A photo chosen through a link would be read through it all the same.
    ASSERT_TRUE(QFile::link(banco, pasta.filePath(QStringLiteral("retrato.jpg"))));
    ASSERT_TRUE(
        QFile::link(QStringLiteral("retrato.jpg"), pasta.filePath(QStringLiteral("elo.jpg"))));
    ASSERT_EQ(::link(QFile::encodeName(banco + QStringLiteral("-shm")).constData(),
                  QFile::encodeName(pasta.filePath(QStringLiteral("duro.jpg"))).constData()),
        0);
    const struct
    {
        const char *nome;
        bool salvar;
    } casos[] = {
        { "Portaris.db", false },
        { "Portaris.db-wal", false },
        { "Portaris.db-shm", true },
        { "Portaris.db", true },
        { "retrato.jpg", false },
        { "elo.jpg", false },
        { "duro.jpg", false },
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.nome);
        caixa->pedidos.clear();
        bool abertoAposRecusa = false;
        QTimer::singleShot(0, qApp, [&] {
            auto *d = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!d)
                return;
            d->selectFile(pasta.filePath(QLatin1String(caso.nome)));
            static_cast<QDialog *>(d)->accept();
            abertoAposRecusa = d->isVisible() && d->result() != QDialog::Accepted;
            d->selectFile(pasta.filePath(QStringLiteral("escolhido.txt")));
            static_cast<QDialog *>(d)->accept();
            // Not taken either: the test fails rather than wait.
            if (d->isVisible())
                d->reject();
        });
        CFileDialog dialogo;
        dialogo.Directory(pasta.path());
        dialogo.ExistFlags(CFileDialog::OFN_OVERWRITEPROMPT);
        const bool escolheu = caso.salvar ? dialogo.ShowSave() : dialogo.ShowOpen();
        EXPECT_TRUE(abertoAposRecusa);
        ASSERT_FALSE(caixa->pedidos.isEmpty());
        EXPECT_TRUE(
            caixa->pedidos.at(0).texto.contains(QStringLiteral("belongs to the open database")))
            << caixa->pedidos.at(0).texto.toStdString();
        EXPECT_TRUE(escolheu);
        EXPECT_EQ(dialogo.FileName(), pasta.filePath(QStringLiteral("escolhido.txt")));
    }
    modGlobal::DefinirCaixaMensagem(nullptr);
    EXPECT_EQ(teste::travasDoProcesso(banco), travasBanco);
    // Once the database is closed, its file is a file like any other.
    conexao.fechar();
    EXPECT_FALSE(Conexao::arquivoDeBancoAberto(banco));
}

// The files the monitor keeps beside the database and in the program folder
// (named as its own code names them): its journals, their companions, its
// traces, also through a link or under another name, are refused like the
// database's own, the
// dialog staying open; a file of another name there, or of those names
// elsewhere, is taken.
TEST_F(DialogosBancoAberto, TheMonitorsJournalsAndTracesAreNotTakenAndTheDialogStaysOpen)
{
    auto caixa = std::make_shared<CaixaAnotada>();
    modGlobal::DefinirCaixaMensagem(caixa);
    QTemporaryDir programa;
    QTemporaryDir outra;
    const teste::VariavelDeAmbiente casa("PORTARIS_HOME", QFile::encodeName(programa.path()));
    const QString estacao = QStringLiteral("ESTACAO1-0a1b2c3d");
    const QString liberacoes = ArquivosMonitor::DiarioLiberacoes(banco, estacao);
    const QString diarioAParte = pasta.filePath(ArquivosMonitor::NomeDiarioRegistros(
        { QStringLiteral("servidor"), QStringLiteral("portaris") }));
    const struct
    {
        QString arquivo;
        bool recusado;
    } casos[] = {
        { liberacoes, true },
        { ArquivosMonitor::DiarioRegistros(banco, estacao), true },
        { ArquivosMonitor::DiarioRegistrosAnterior(banco), true },
        { ArquivosMonitor::Reserva(liberacoes), true },
        { ArquivosMonitor::Novo(ArquivosMonitor::DiarioRegistros(banco, estacao)), true },
        { diarioAParte, true },
        { outra.filePath(ArquivosMonitor::NomeDiarioLiberacoes(
              { QStringLiteral("servidor"), QStringLiteral("portaris"), estacao })),
            true },
        { pasta.filePath(QStringLiteral("Debug.txt")), true },
        { pasta.filePath(QStringLiteral("Debug.007.txt")), true },
        { programa.filePath(QStringLiteral("Debug.txt")), true },
        { programa.filePath(QStringLiteral("Debug.inicio")), true },
        { programa.filePath(QStringLiteral("log.txt")), true },
        { pasta.filePath(QStringLiteral("atalho.csv")), true },
        { outra.filePath(QStringLiteral("duro.csv")), true },
        { pasta.filePath(QStringLiteral("Portaris-liberacoes.csv")), false },
        { pasta.filePath(QStringLiteral("Debug-antigo.txt")), false },
        { outra.filePath(QStringLiteral("Debug.txt")), false },
        { programa.filePath(QStringLiteral("exportacao.csv")), false },
    };
    for (const auto &c : casos) {
        if (c.arquivo.endsWith(QStringLiteral("atalho.csv"))
            || c.arquivo.endsWith(QStringLiteral("duro.csv")))
            continue;
        QFile f(c.arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << c.arquivo.toStdString();
        f.write("diario");
    }
    ASSERT_TRUE(QFile::link(liberacoes, pasta.filePath(QStringLiteral("atalho.csv"))));
    // Another name of the journal, in another folder of the same disk.
    ASSERT_EQ(::link(QFile::encodeName(liberacoes).constData(),
                  QFile::encodeName(outra.filePath(QStringLiteral("duro.csv"))).constData()),
        0);
    for (const bool salvar : { true, false }) {
        for (const auto &c : casos) {
            SCOPED_TRACE(c.arquivo.toStdString() + (salvar ? " (save)" : " (open)"));
            caixa->pedidos.clear();
            bool abertoAposEscolha = false;
            const QString escolhido = pasta.filePath(QStringLiteral("escolhido.txt"));
            QTimer::singleShot(0, qApp, [&] {
                auto *d = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
                if (!d)
                    return;
                d->setOption(QFileDialog::DontConfirmOverwrite);
                d->selectFile(c.arquivo);
                static_cast<QDialog *>(d)->accept();
                abertoAposEscolha = d->isVisible() && d->result() != QDialog::Accepted;
                if (!abertoAposEscolha)
                    return;
                d->selectFile(escolhido);
                static_cast<QDialog *>(d)->accept();
                if (d->isVisible())
                    d->reject();
            });
            CFileDialog dialogo;
            dialogo.Directory(QFileInfo(c.arquivo).path());
            const bool escolheu = salvar ? dialogo.ShowSave() : dialogo.ShowOpen();
            EXPECT_TRUE(escolheu);
            EXPECT_EQ(abertoAposEscolha, c.recusado);
            if (c.recusado) {
                ASSERT_EQ(caixa->pedidos.size(), 1);
                EXPECT_EQ(caixa->pedidos.at(0).texto,
                    QStringLiteral("The file %1 is kept by the monitor beside the database (a "
                                   "journal of what it has not stored yet, or its trace). Choose "
                                   "another file.")
                        .arg(c.arquivo));
                EXPECT_EQ(dialogo.FileName(), escolhido);
            } else {
                EXPECT_TRUE(caixa->pedidos.isEmpty());
                EXPECT_EQ(dialogo.FileName(), c.arquivo);
            }
        }
    }
    modGlobal::DefinirCaixaMensagem(nullptr);
    // The journals are whole.
    QFile f(liberacoes);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("diario"));
}

// Every way Qt's own file chooser or a file list of Qt's could open in the
// programs, with each file of the database named where it opens: the print
// dialog's "…" (a print dialog shown as Qt's preview makes it, its printer
// left printing into that file), Qt's chooser as the print preview's export
// asks for it, and a file list made as a typed path's completion makes it
// and asked about the file at once. Qt's chooser looks up the file it opens
// on as it is built, before it shows; the guard takes every list where it is
// made. Nothing opens a file of the database, Qt's chooser is closed as it
// shows, and a print dialog offers no file at all.
TEST_F(DialogosBancoAberto, QtsOwnChooserAndFileListsNeverReadTheDatabase)
{
    GuardaDialogosArquivo::Instalar();
    const QString arquivos[]
        = { banco, banco + QStringLiteral("-wal"), banco + QStringLiteral("-shm") };
    for (const QString &arquivo : arquivos) {
        const QString nome = QFileInfo(arquivo).fileName();
        {
            SCOPED_TRACE("the print dialog's \"…\" with " + nome.toStdString());
            bool semArquivo = false;
            bool ficouAberto = false;
            QObject contexto;
            QTimer::singleShot(0, &contexto, [&] {
                auto *d = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget());
                ASSERT_NE(d, nullptr);
                auto *caixa = d->findChild<QLineEdit *>(QStringLiteral("filename"));
                auto *procurar = d->findChild<QToolButton *>(QStringLiteral("fileBrowser"));
                // The names only this test relies on: a Qt that renames them
                // is told here.
                EXPECT_TRUE(caixa && procurar) << "the print dialog's output file box or \"…\"";
                semArquivo = !d->testOption(QAbstractPrintDialog::PrintToFile)
                    && (!caixa || !caixa->isVisible()) && (!procurar || !procurar->isVisible());
                if (procurar) {
                    // Pressed all the same, as a Qt that kept it would let
                    // the operator: its chooser opens on the box's file.
                    if (caixa) {
                        caixa->setEnabled(true);
                        caixa->setText(arquivo);
                    }
                    procurar->setEnabled(true);
                    vigiarEscolhaDoQt(contexto, ficouAberto);
                    procurar->click();
                }
                d->reject();
            });
            QPrinter impressora;
            impressora.setOutputFormat(QPrinter::PdfFormat);
            impressora.setOutputFileName(arquivo);
            QPrintDialog dialogo(&impressora);
            EXPECT_NE(dialogo.exec(), QDialog::Accepted);
            EXPECT_TRUE(semArquivo);
            EXPECT_FALSE(ficouAberto);
            conferirTravasELog(QStringLiteral("impressão ") + nome);
        }
        {
            SCOPED_TRACE(
                "Qt's chooser as the print preview's export asks for it, on " + nome.toStdString());
            QObject contexto;
            bool ficouAberto = false;
            vigiarEscolhaDoQt(contexto, ficouAberto);
            const QString escolhido = QFileDialog::getSaveFileName(
                nullptr, QStringLiteral("Export to PDF"), arquivo, QStringLiteral("*.pdf"));
            EXPECT_TRUE(escolhido.isEmpty());
            EXPECT_FALSE(ficouAberto);
            conferirTravasELog(QStringLiteral("exportação ") + nome);
        }
        {
            SCOPED_TRACE("the previews' PDF dialog, " + nome.toStdString() + " typed key by key");
            // What replaces the print dialog's file: the programs' own
            // dialog, its name box completing each key from its list.
            int teclas = 0;
            QStringList perdidas;
            QTimer::singleShot(0, qApp, [&] {
                auto *f = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
                ASSERT_NE(f, nullptr);
                auto *caixa = f->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
                ASSERT_NE(caixa, nullptr);
                caixa->clear();
                for (const QChar c : arquivo) {
                    QTest::keyClicks(caixa, QString(c));
                    QCoreApplication::processEvents();
                    ++teclas;
                    if (teste::travasDoProcesso(banco) != travasBanco
                        || teste::travasDoProcesso(banco + QStringLiteral("-shm")) != travasIndice)
                        perdidas << caixa->text();
                }
                EXPECT_EQ(caixa->text(), arquivo);
                f->reject();
            });
            CFileDialog dialogo;
            dialogo.FileName(QStringLiteral("Cartões.pdf"));
            dialogo.Filter(QStringLiteral("PDF|*.pdf"));
            dialogo.FilterIndex(1);
            EXPECT_FALSE(dialogo.ShowSave());
            EXPECT_EQ(teclas, arquivo.size());
            EXPECT_TRUE(perdidas.isEmpty()) << perdidas.join(u' ').toStdString();
            conferirTravasELog(QStringLiteral("pdf ") + nome);
        }
        {
            SCOPED_TRACE(
                "a file list made as a completion's, asked at once, on " + nome.toStdString());
            QLineEdit caixa;
            auto *lista = new QFileSystemModel(&caixa);
            lista->setRootPath(pasta.path());
            caixa.setCompleter(new QCompleter(lista, &caixa));
            const QModelIndex i = lista->index(arquivo);
            ASSERT_TRUE(i.isValid());
            EXPECT_FALSE(lista->type(i).isEmpty());
            (void)lista->data(i, Qt::DecorationRole);
            EXPECT_TRUE(listarPasta(lista));
            conferirTravasELog(QStringLiteral("lista ") + nome);
        }
    }
}

// The programs' print dialog, made and shown on every machine, with a
// printer left printing into the database's file: printers only (no "print
// to file" choice, no file box or "…", the file forgotten). Where no printer
// is installed the programs show a word that points to the PDF button
// instead of the dialog.
TEST_F(DialogosBancoAberto, TheProgramsPrintDialogOffersPrintersOnly)
{
    GuardaDialogosArquivo::Instalar();
    QPrinter impressora;
    impressora.setOutputFormat(QPrinter::PdfFormat);
    impressora.setOutputFileName(banco);
    const bool haImpressora = !QPrinterInfo::availablePrinterNames().isEmpty();
    auto dialogo = EscolhaImpressora::Montar(impressora, 3, nullptr);
    ASSERT_NE(dialogo, nullptr);
    // Set up so before it shows (the guard's own check comes after).
    EXPECT_FALSE(dialogo->testOption(QAbstractPrintDialog::PrintToFile));
    EXPECT_TRUE(impressora.outputFileName().isEmpty());
    if (haImpressora) {
        EXPECT_EQ(impressora.outputFormat(), QPrinter::NativeFormat);
    }
    EXPECT_EQ(dialogo->minPage(), 1);
    EXPECT_EQ(dialogo->maxPage(), 3);
    bool visto = false;
    QTimer::singleShot(0, dialogo.get(), [&] {
        visto = true;
        EXPECT_FALSE(dialogo->testOption(QAbstractPrintDialog::PrintToFile));
        auto *caixa = dialogo->findChild<QLineEdit *>(QStringLiteral("filename"));
        auto *procurar = dialogo->findChild<QToolButton *>(QStringLiteral("fileBrowser"));
        EXPECT_TRUE(!caixa || !caixa->isVisible());
        EXPECT_TRUE(!procurar || !procurar->isVisible());
        // No entry of the printer list prints into a file.
        auto *lista = dialogo->findChild<QComboBox *>(QStringLiteral("printers"));
        EXPECT_NE(lista, nullptr) << "the print dialog's printer list";
        const QString paraArquivo
            = QCoreApplication::translate("QPrintDialog", "Print to File (PDF)");
        for (int i = 0; lista && i < lista->count(); ++i)
            EXPECT_NE(lista->itemText(i), paraArquivo);
        dialogo->reject();
    });
    EXPECT_NE(dialogo->exec(), QDialog::Accepted);
    EXPECT_TRUE(visto);
    EXPECT_TRUE(impressora.outputFileName().isEmpty());
    dialogo.reset();
    if (!haImpressora) {
        auto caixa = std::make_shared<CaixaAnotada>();
        modGlobal::DefinirCaixaMensagem(caixa);
        EXPECT_FALSE(EscolhaImpressora::Escolher(impressora, 3, nullptr));
        modGlobal::DefinirCaixaMensagem(nullptr);
        ASSERT_EQ(caixa->pedidos.size(), 1);
        EXPECT_TRUE(caixa->pedidos.at(0).texto.contains(QStringLiteral("PDF")));
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
    conferirTravasELog(QStringLiteral("impressoras"));
}

// Where a dialog opens: never in the program folder, which holds the
// settings, the logs and often the database.
TEST(PastaDeInicio, TheFolderAskedForOrTheLastOneOrTheDocumentsOrHome)
{
    QTemporaryDir casa;
    ASSERT_TRUE(casa.isValid());
    const QString programa = casa.filePath(QStringLiteral("programa"));
    const QString pedida = casa.filePath(QStringLiteral("pedida"));
    const QString ultima = casa.filePath(QStringLiteral("ultima"));
    const QString documentos = casa.filePath(QStringLiteral("Documents"));
    for (const QString &p : { programa, pedida, ultima })
        ASSERT_TRUE(QDir().mkpath(p));
    const teste::VariavelDeAmbiente home("HOME", QFile::encodeName(casa.path()));
    const teste::VariavelDeAmbiente xdg(
        "XDG_CONFIG_HOME", QFile::encodeName(casa.filePath(QStringLiteral("config"))));
    const teste::VariavelDeAmbiente pasta("PORTARIS_HOME", QFile::encodeName(programa));
    const QString falta = casa.filePath(QStringLiteral("falta"));
    const struct
    {
        const char *nome;
        QString pedida;
        QString ultima;
        bool comDocumentos;
        QString esperada;
    } casos[] = {
        { "the folder asked for", pedida, ultima, true, pedida },
        { "the program folder: the last one", programa, ultima, true, ultima },
        { "the program folder with a slash", programa + u'/', ultima, true, ultima },
        { "none: the last one", {}, ultima, true, ultima },
        { "none and no last: the documents", {}, {}, true, documentos },
        { "missing ones: the documents", falta, falta, true, documentos },
        { "no documents folder: home", programa, {}, false, casa.path() },
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.nome);
        if (caso.comDocumentos)
            ASSERT_TRUE(QDir().mkpath(documentos));
        else
            ASSERT_TRUE(QDir(documentos).removeRecursively());
        EXPECT_EQ(CFileDialog::PastaDeInicio(caso.pedida, caso.ultima), caso.esperada);
    }
}

} // namespace
