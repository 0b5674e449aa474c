// The file dialogs and a SQLite connection that lost its log, offscreen,
// with the administration program's texts in each of its languages.
#include "../Monitoramento/AplicacaoTeste.h"
#include "../ProgramaSqlite3.h"
#include "../settings/AmbienteTeste.h"
#include "CFileDialog.h"
#include "CampoData.h"
#include "ColunasArquivos.h"
#include "Conexao.h"
#include "DatasNoIdioma.h"
#include "LocalIdioma.h"
#include "SeletorDataHora.h"
#include "TextosCliente.h"
#include "modGlobal.h"
#include "modInternacional.h"
#include "modRenomear.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLineEdit>
#include <QRegularExpression>
#include <QStyle>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

using namespace modInternacional;

namespace {

constexpr qint32 kEspanhol = 20000;
constexpr qint32 kIngles = 35000;
constexpr qint32 kFrances = 50000;

// The program's table, no renaming pairs; Portuguese again afterwards.
class DialogosNoIdioma : public AmbienteTeste
{
protected:
    static void SetUpTestSuite() { teste::Aplicacao("Portaris"); }

    void SetUp() override
    {
        AmbienteTeste::SetUp();
        QString erro;
        ASSERT_TRUE(TextosCliente::Instalar(&erro)) << erro.toStdString();
        modRenomear::CarregarRenomear({});
    }

    void TearDown() override
    {
        DefinirDeslocamento(0);
        AmbienteTeste::TearDown();
    }

    struct ListaDetalhada
    {
        QFileDialog *dialogo = nullptr;
        QTreeView *arvore = nullptr;
        QFileSystemModel *modelo = nullptr;
        QModelIndex raiz;
    };
    // The file dialog open now, in its detail view, once it lists the
    // folder's four files with their kinds and has laid its rows out (the
    // columns take their widths then).
    static void listarEmDetalhe(const QString &pasta, ListaDetalhada *lista)
    {
        auto *f = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(f, nullptr);
        auto *arvore = f->findChild<QTreeView *>();
        ASSERT_NE(arvore, nullptr);
        auto *modelo = qobject_cast<QFileSystemModel *>(arvore->model());
        ASSERT_NE(modelo, nullptr);
        f->setViewMode(QFileDialog::Detail);
        const QModelIndex raiz = modelo->index(pasta);
        const auto listados = [&] {
            if (modelo->rowCount(raiz) != 4)
                return false;
            for (int r = 0; r < 4; ++r)
                if (modelo->type(modelo->index(r, 0, raiz)).isEmpty())
                    return false;
            return true;
        };
        EXPECT_TRUE(QTest::qWaitFor(listados));
        QCoreApplication::processEvents();
        *lista = { f, arvore, modelo, raiz };
    }
};

// The words of the file dialogs and of a connection that lost its log, as
// the operator reads them in each language: the dialog's refusals in its
// message box, the kinds in its list, and the lost log's message shown
// alone, without the failed step's words or a code.
TEST_F(DialogosNoIdioma, TheFileDialogsAndALostLogSpeakTheLanguageOfTheRun)
{
    QTemporaryDir dados;
    ASSERT_TRUE(dados.isValid());
    ASSERT_TRUE(QDir(dados.path()).mkdir(QStringLiteral("Fotos")));
    const QString banco = dados.filePath(QStringLiteral("Portaris.db"));
    platform::database::ParametrosConexao p;
    p.provedor = QStringLiteral("SQLite");
    p.local = banco;
    p.criarArquivo = true;
    platform::database::Conexao conexao;
    ASSERT_TRUE(conexao.abrir(p).ok());
    for (const char *sql :
        { "CREATE TABLE Linhas (Texto TEXT)", "INSERT INTO Linhas VALUES ('antes')" })
        ASSERT_TRUE(conexao.executar(QLatin1String(sql)).ok()) << sql;
    const auto comNome = [](qint32 id, const QString &nome) {
        return CarregarTexto(id).replace(QStringLiteral("|1"), nome);
    };
    for (qint32 d : { 0, kEspanhol, kIngles, kFrances }) {
        SCOPED_TRACE(d);
        DefinirDeslocamento(d);
        caixa->pedidos.clear();
        QString tipoPasta;
        QString tipoBanco;
        QTimer::singleShot(0, qApp, [&] {
            auto *f = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            ASSERT_NE(f, nullptr);
            auto *modelo = f->findChild<QFileSystemModel *>();
            ASSERT_NE(modelo, nullptr);
            const QModelIndex pasta = modelo->index(dados.filePath(QStringLiteral("Fotos")));
            const QModelIndex arquivo = modelo->index(banco);
            while (modelo->type(pasta).isEmpty() || modelo->type(arquivo).isEmpty())
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            tipoPasta = modelo->type(pasta);
            tipoBanco = modelo->type(arquivo);
            auto *nome = f->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(nome, nullptr);
            for (const char *digitado : { "*", "Portaris.db" }) {
                nome->setText(QLatin1String(digitado));
                static_cast<QDialog *>(f)->accept();
            }
            f->reject();
        });
        CFileDialog dialogo;
        dialogo.Directory(dados.path());
        EXPECT_FALSE(dialogo.ShowSave());
        EXPECT_EQ(tipoPasta, CarregarTexto(13802));
        EXPECT_EQ(tipoBanco, comNome(13804, QStringLiteral("DB")));
        ASSERT_EQ(caixa->pedidos.size(), 2);
        EXPECT_EQ(caixa->pedidos.at(0).texto, comNome(13806, dados.filePath(QStringLiteral("*"))));
        EXPECT_EQ(caixa->pedidos.at(1).texto, comNome(13800, banco));
    }
    // Something in the process read the database's files and closed them,
    // and another program, finding no other user, took the log into the file.
    for (const char *sufixo : { "", "-shm" }) {
        QFile f(banco + QLatin1String(sufixo));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    }
    ASSERT_TRUE(teste::sqlite3(banco, QStringLiteral("INSERT INTO Linhas VALUES ('outro')")));
    for (qint32 d : { 0, kEspanhol, kIngles, kFrances }) {
        SCOPED_TRACE(d);
        DefinirDeslocamento(d);
        const platform::database::Execucao e
            = conexao.executar(QStringLiteral("INSERT INTO Linhas VALUES ('perdida')"));
        ASSERT_EQ(e.erro.tipo, platform::database::TipoErro::ConexaoPerdida);
        // The words around the two file names, in their order.
        qsizetype desde = 0;
        for (const QString &parte :
            CarregarTexto(13801).split(QRegularExpression(QStringLiteral("\\|[12]")))) {
            desde = e.erro.mensagem.indexOf(parte, desde);
            ASSERT_GE(desde, 0) << e.erro.mensagem.toStdString() << " | " << parte.toStdString();
        }
        caixa->pedidos.clear();
        modGlobal::ExibirMensagem(CarregarTexto(7801), modGlobal::vbCritical,
            modGlobal::Erro { 1, e.erro.mensagem }, QString(), -1);
        ASSERT_EQ(caixa->pedidos.size(), 1);
        EXPECT_EQ(caixa->pedidos.at(0).texto, e.erro.mensagem);
    }
    DefinirDeslocamento(0);
}

// The calendar of a date picker as the windows make them (a period's date,
// a report's date and time), opened by its arrow as the operator opens it,
// in each language on a machine set to English: the month and the days are
// named in the run's language.
TEST_F(DialogosNoIdioma, ADatePickersCalendarNamesMonthAndDaysInTheLanguageOfTheRun)
{
    const QLocale daMaquina;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    DatasNoIdioma::Instalar();
    for (qint32 d : { 0, kEspanhol, kIngles, kFrances }) {
        SCOPED_TRACE(d);
        DefinirDeslocamento(d);
        const QLocale idioma = LocalDoIdioma();
        QStringList dias;
        for (int dia = 1; dia <= 7; ++dia)
            dias << idioma.dayName(dia, QLocale::ShortFormat).toLower();
        QWidget janela;
        auto *periodo = CriarCampoData(&janela, "dtpInicio");
        auto *relatorio = new SeletorDataHora(&janela);
        relatorio->move(0, 40);
        for (QDateTimeEdit *seletor :
            { static_cast<QDateTimeEdit *>(periodo), static_cast<QDateTimeEdit *>(relatorio) })
            seletor->setDate(QDate(2026, 12, 17));
        janela.resize(400, 120);
        janela.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela));
        for (QDateTimeEdit *seletor :
            { static_cast<QDateTimeEdit *>(periodo), static_cast<QDateTimeEdit *>(relatorio) }) {
            SCOPED_TRACE(seletor->metaObject()->className());
            QTest::mouseClick(
                seletor, Qt::LeftButton, {}, QPoint(seletor->width() - 4, seletor->height() / 2));
            QWidget *janelaCalendario = QApplication::activePopupWidget();
            ASSERT_NE(janelaCalendario, nullptr);
            auto *calendario = janelaCalendario->findChild<QCalendarWidget *>();
            ASSERT_NE(calendario, nullptr);
            auto *mes
                = calendario->findChild<QToolButton *>(QStringLiteral("qt_calendar_monthbutton"));
            auto *grade
                = calendario->findChild<QTableView *>(QStringLiteral("qt_calendar_calendarview"));
            ASSERT_TRUE(mes && grade);
            EXPECT_EQ(mes->text().toLower(), idioma.standaloneMonthName(12).toLower());
            QStringList cabecalho;
            for (int c = 0; c < grade->model()->columnCount(); ++c) {
                const QString t = grade->model()->index(0, c).data().toString().toLower();
                if (!t.isEmpty())
                    cabecalho << t;
            }
            EXPECT_EQ(cabecalho.size(), 7) << cabecalho.join(u' ').toStdString();
            for (const QString &t : cabecalho)
                EXPECT_TRUE(dias.contains(t))
                    << t.toStdString() << " | " << dias.join(u' ').toStdString();
            // The week starts on the language's first day.
            EXPECT_EQ(calendario->firstDayOfWeek(), idioma.firstDayOfWeek());
            janelaCalendario->close();
        }
    }
    DefinirDeslocamento(0);
    QLocale::setDefault(daMaquina);
}

// The dialog at its opening size, in each language: the kind, the size and
// the date of every entry whole in their columns, the date in the language's
// conventions (no English month in another language), the read-only box and
// the refusal of a folder that does not exist in the program's words.
TEST_F(DialogosNoIdioma, TheDetailListIsWholeAndInTheLanguageAtOpeningSize)
{
    QTemporaryDir dados;
    ASSERT_TRUE(dados.isValid());
    ASSERT_TRUE(QDir(dados.path()).mkdir(QStringLiteral("Fotos")));
    const struct
    {
        const char *nome;
        qint64 tamanho;
    } arquivos[] = { { "Portaris.db", 524 * 1024 + 300 }, { "relatório de acessos.csv", 1536 },
        { "retrato.jpeg", 52 * 1024 * 1024 } };
    for (const auto &a : arquivos) {
        QFile f(dados.filePath(QString::fromUtf8(a.nome)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(a.tamanho));
    }
    const QString falta = dados.filePath(QStringLiteral("falta/saida.txt"));
    for (qint32 d : { 0, kEspanhol, kIngles, kFrances }) {
        SCOPED_TRACE(d);
        DefinirDeslocamento(d);
        caixa->pedidos.clear();
        QStringList cortados;
        QStringList datas;
        QString somenteLeitura;
        QTimer::singleShot(0, qApp, [&] {
            ListaDetalhada lista;
            ASSERT_NO_FATAL_FAILURE(listarEmDetalhe(dados.path(), &lista));
            const auto &[f, arvore, modelo, raiz] = lista;
            const auto *colunas = dynamic_cast<const ColunasArquivos *>(
                arvore->itemDelegateForColumn(ColunasArquivos::ColunaData));
            EXPECT_NE(colunas, nullptr);
            const QFontMetrics fm = arvore->fontMetrics();
            const int margem = 2 * (arvore->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1);
            for (int r = 0; r < 4; ++r) {
                const QModelIndex nome = modelo->index(r, 0, raiz);
                const auto mostrado = [&](int c) {
                    const QModelIndex i = modelo->index(r, c, raiz);
                    return colunas ? colunas->Texto(i) : i.data().toString();
                };
                const QString textos[] = { mostrado(1), modelo->type(nome), mostrado(3) };
                for (int c = 1; c <= 3; ++c) {
                    const QString &t = textos[c - 1];
                    if (fm.horizontalAdvance(t) + margem > arvore->header()->sectionSize(c))
                        cortados << QStringLiteral("%1: \"%2\" in %3 px")
                                        .arg(modelo->fileName(nome), t)
                                        .arg(arvore->header()->sectionSize(c));
                }
                datas << textos[2];
                const QLocale local = modInternacional::LocalDoIdioma();
                EXPECT_EQ(
                    textos[2], local.toString(modelo->lastModified(nome), QLocale::ShortFormat));
                EXPECT_EQ(textos[0],
                    modelo->isDir(nome) ? QString() : local.formattedDataSize(modelo->size(nome)));
            }
            if (auto *caixaLeitura = f->findChild<QCheckBox *>(QStringLiteral("chkSomenteLeitura")))
                somenteLeitura = caixaLeitura->text();
            auto *nome = f->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(nome, nullptr);
            nome->setText(falta);
            static_cast<QDialog *>(f)->accept();
            f->reject();
        });
        CFileDialog dialogo;
        dialogo.Directory(dados.path());
        dialogo.CheckBoxVisible(true);
        EXPECT_FALSE(dialogo.ShowSave());
        EXPECT_TRUE(cortados.isEmpty()) << cortados.join(QStringLiteral("; ")).toStdString();
        EXPECT_EQ(somenteLeitura, CarregarTexto(CFileDialog::TextoSomenteLeitura));
        ASSERT_EQ(caixa->pedidos.size(), 1);
        EXPECT_EQ(caixa->pedidos.at(0).texto,
            CarregarTexto(CFileDialog::TextoPastaInexistente)
                .replace(QStringLiteral("|1"), QFileInfo(falta).absolutePath()));
        if (d != kIngles) {
            const QLocale ingles(QLocale::English);
            for (int m = 1; m <= 12; ++m)
                for (const QString &data : datas)
                    EXPECT_FALSE(data.contains(ingles.monthName(m, QLocale::ShortFormat)))
                        << data.toStdString();
        }
    }
}

// The database's folder, where the monitor's journals are named after the
// database with a long ending that the list takes for their kind: at the
// dialog's opening size every name is whole, the kinds taking what the
// names leave them (the long ones cut), in each language.
TEST_F(DialogosNoIdioma, TheNamesAreWholeBesideLongKindsAtOpeningSize)
{
    QTemporaryDir dados;
    ASSERT_TRUE(dados.isValid());
    // Names the test screen (800 pixels wide) has room for, their kinds
    // beside them not.
    const QStringList nomes = { QStringLiteral("Portaris.db"), QStringLiteral("Portaris.db-wal"),
        QStringLiteral("Portaris.db-liberacoes-estacao-portaria1"),
        QStringLiteral("Portaris.db-diario-estacao-portaria-1") };
    for (const QString &n : nomes) {
        QFile f(dados.filePath(n));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    for (qint32 d : { 0, kEspanhol, kIngles, kFrances }) {
        SCOPED_TRACE(d);
        DefinirDeslocamento(d);
        int nome = -1;
        int precisa = -1;
        int tipo = -1;
        int cabecalhoTipo = -1;
        QTimer::singleShot(0, qApp, [&] {
            ListaDetalhada lista;
            ASSERT_NO_FATAL_FAILURE(listarEmDetalhe(dados.path(), &lista));
            const auto &[f, arvore, modelo, raiz] = lista;
            const auto &vista = static_cast<const QAbstractItemView &>(*arvore);
            QHeaderView *cabecalho = arvore->header();
            // Once the dialog has taken its width for the names.
            (void)QTest::qWaitFor(
                [&] { return cabecalho->sectionSize(0) >= vista.sizeHintForColumn(0); }, 3000);
            nome = cabecalho->sectionSize(0);
            precisa = vista.sizeHintForColumn(0);
            tipo = cabecalho->sectionSize(ColunasArquivos::ColunaTipo);
            cabecalhoTipo = cabecalho->sectionSizeHint(ColunasArquivos::ColunaTipo);
            f->reject();
        });
        CFileDialog dialogo;
        dialogo.Directory(dados.path());
        EXPECT_FALSE(dialogo.ShowSave());
        EXPECT_GE(nome, precisa) << "the kind " << tipo << " px wide";
        EXPECT_GE(tipo, cabecalhoTipo);
    }
}

} // namespace
