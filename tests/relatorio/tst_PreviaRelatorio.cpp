// A report's preview at scale, with the page store's limits narrowed to a
// couple of pages: the run's pages go to the store's file as they are laid
// out and come back as the preview moves, printing and the PDF export read
// them one by one, and the pages held in memory stay within the limits
// whatever the number of pages; the page numbers stay right throughout. A
// page file that cannot grow stops the run with its error.
// The store's own round trip (every kind of item and its style) has no
// database.

#include "../LimitesDeDisco.h"
#include "../VariavelDeAmbiente.h"
#include "AmbienteRelatorios.h"

#include <ErroBanco.h>
#include <LugarFalhaDisco.h>
#include <PaginasGuardadas.h>
#include <PastaTemporaria.h>
#include <PreviaRelatorio.h>
#include <RelatoriosLocais.h>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QPainter>
#include <QPushButton>
#include <QSqlError>
#include <QTimer>
#include <QtTest/QTest>

#include <sys/resource.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <optional>

using namespace platform::relatorio;

namespace teste {
namespace {

// The store's limits for one test, the process's own restored after it.
class LimitesEstreitos
{
public:
    explicit LimitesEstreitos(PaginasGuardadas::Limites limites)
        : m_antes(PaginasGuardadas::limitesPadrao())
    {
        PaginasGuardadas::definirLimitesPadrao(limites);
    }
    ~LimitesEstreitos() { PaginasGuardadas::definirLimitesPadrao(m_antes); }

private:
    PaginasGuardadas::Limites m_antes;
};

// Every kind of item, each control with its own style, and a picture.
PaginaDesenho paginaDeTeste(TelaPagina &tela, int numero)
{
    tela.definirNumero(numero);
    Fonte negrito;
    negrito.negrito = true;
    negrito.pontos = 12.5;
    tela.texto(QRect(100, 200, 3000, 240), QStringLiteral("Página %1 — ação").arg(numero), negrito,
        Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Section3.Label8"));
    tela.texto(QRect(100, 500, 3000, 240), QString(), Fonte(), Qt::AlignLeft | Qt::AlignTop,
        QStringLiteral("Section1.Text1"));
    tela.linha(QPoint(0, 700), QPoint(9000, 700), 30, QStringLiteral("Section2.Line1"));
    tela.retangulo(QRect(50, 800, 400, 300), 15, QStringLiteral("Section2.Shape1"));
    QImage foto(4, 3, QImage::Format_RGB32);
    foto.fill(QColor(10, 20, numero % 256));
    tela.imagem(QRect(600, 800, 400, 300), foto, QStringLiteral("Section2.Image1"));
    return tela.tomarPagina();
}

void esperarIgual(const PaginaDesenho &a, const PaginaDesenho &b)
{
    EXPECT_EQ(a.numero, b.numero);
    EXPECT_EQ(a.papel, b.papel);
    ASSERT_EQ(a.itens.size(), b.itens.size());
    for (qsizetype k = 0; k < a.itens.size(); ++k) {
        const ItemDesenho &x = a.itens.at(k);
        const ItemDesenho &y = b.itens.at(k);
        EXPECT_EQ(x.tipo, y.tipo) << k;
        EXPECT_EQ(x.caixa, y.caixa) << k;
        EXPECT_EQ(x.texto, y.texto) << k;
        EXPECT_EQ(x.espessura, y.espessura) << k;
        EXPECT_EQ(x.fonte(), y.fonte()) << k;
        EXPECT_EQ(x.alinhamento(), y.alinhamento()) << k;
        EXPECT_EQ(x.origem(), y.origem()) << k;
        EXPECT_EQ(x.imagem, y.imagem) << k;
    }
}

TEST(PaginasGuardadas, PagesPastTheLimitGoToTheFileAndComeBackAsTheyWere)
{
    const LimitesEstreitos limites({ 2, 1, {} });
    TelaPagina tela(QSize(Layout::LarguraA4, Layout::AlturaA4));
    QList<PaginaDesenho> originais;
    PaginasGuardadas paginas;
    for (int n = 1; n <= 7; ++n) {
        PaginaDesenho p = paginaDeTeste(tela, n);
        originais << p;
        ASSERT_TRUE(paginas.append(std::move(p)));
    }
    // An item with no style of its own keeps the default one.
    PaginaDesenho semEstilo;
    semEstilo.numero = 8;
    semEstilo.papel = QSize(100, 200);
    semEstilo.itens << ItemDesenho();
    semEstilo.itens.last().texto = QStringLiteral("x");
    originais << semEstilo;
    ASSERT_TRUE(paginas.append(semEstilo));

    ASSERT_EQ(paginas.size(), 8);
    EXPECT_EQ(paginas.paginasNoArquivo(), 6);
    // Backwards, forwards, and one page twice: each read back as it was,
    // with at most the pages kept plus one cached in memory.
    for (int i : { 7, 6, 5, 4, 3, 2, 1, 0, 2, 2, 7 }) {
        SCOPED_TRACE(i);
        esperarIgual(paginas.at(i), originais.at(i));
        EXPECT_LE(paginas.paginasNaMemoria(), 3);
    }
    EXPECT_EQ(&paginas.at(7).itens.first().estilo->fonte, &EstiloItem::padrao().fonte);
    EXPECT_TRUE(paginas.falhaLeitura().isEmpty());
    // A copy shares the pages.
    const PaginasGuardadas copia = paginas;
    int n = 0;
    for (const PaginaDesenho &p : copia)
        EXPECT_EQ(p.numero, ++n);
    EXPECT_EQ(n, 8);
}

// Without a folder to write the file in, the pages past the limit stay in
// memory: the run loses none, and says why it could not spill them.
TEST(PaginasGuardadas, PagesTheFileCannotTakeStayInMemory)
{
    QTemporaryDir pasta;
    QFile arquivo(pasta.filePath(QStringLiteral("arquivo")));
    ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
    arquivo.close();
    // A folder under a file: no file can be made there, whoever asks.
    const LimitesEstreitos limites({ 1, 1, arquivo.fileName() + QStringLiteral("/paginas") });
    TelaPagina tela(QSize(Layout::LarguraA4, Layout::AlturaA4));
    PaginasGuardadas paginas;
    QList<bool> escritas;
    for (int n = 1; n <= 4; ++n)
        escritas << paginas.append(paginaDeTeste(tela, n));
    EXPECT_EQ(escritas, (QList<bool> { true, false, false, false }));
    EXPECT_FALSE(paginas.falhaEscrita().isEmpty());
    EXPECT_EQ(paginas.paginasNoArquivo(), 0);
    EXPECT_EQ(paginas.paginasNaMemoria(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(paginas.at(i).textos().value(0), QStringLiteral("Página %1 — ação").arg(i + 1));
    EXPECT_TRUE(paginas.falhaLeitura().isEmpty());
}

class PreviaGrande : public TesteRelatorio
{
protected:
    static constexpr int Registros = 1500;

    // One location, 1,500 records of 30 employees a minute apart.
    void fixture()
    {
        zarvo(3);
        exec(QStringLiteral("INSERT INTO LocaisDeAcesso (COD_LOCAL, Descricao, SolicitarSenha) "
                            "VALUES (1, 'Garagem', ?)"),
            { false });
        for (int p = 1; p <= 30; ++p) {
            exec(QStringLiteral("INSERT INTO Pessoas (COD_PESSOA, Tipo) VALUES (?, 0)"), { p });
            exec(QStringLiteral("INSERT INTO Funcionarios (COD_PESSOA, Nome) VALUES (?, ?)"),
                { p, QStringLiteral("Pessoa %1").arg(p, 2, 10, QLatin1Char('0')) });
        }
        const int porInsercao = 100;
        for (int i = 0; i < Registros; i += porInsercao) {
            QStringList marcas;
            QVariantList valores;
            for (int k = i; k < i + porInsercao; ++k) {
                marcas << QStringLiteral("(?, 1, 1, 3, ?, ?)");
                valores << (k % 30) + 1 << inicio().addSecs(60 * k) << k + 1;
            }
            exec(QStringLiteral("INSERT INTO Bilhetes (COD_PESSOA, COD_LOCAL, Tipo, NumZarvo, "
                                "DataHora, Ordem) VALUES ")
                    + marcas.join(u", "),
                valores);
        }
    }

    static QDateTime inicio() { return QDateTime(QDate(2024, 3, 1), QTime(0, 0)); }

    static QString numeroDaPagina(const PaginaDesenho &p)
    {
        const ItemDesenho *i = p.item(QStringLiteral("Section3.Label8"));
        return i ? i->texto : QString();
    }
};

// The screen of the run sequence, watched at each page the run lays out:
// whether the preview was up at the first, and the most pages held.
class ApresentacaoVigiada : public ApresentacaoRelatorioQt
{
public:
    using ApresentacaoRelatorioQt::ApresentacaoRelatorioQt;

    bool Andamento(const DocumentoRelatorio &documento) override
    {
        const bool segue = ApresentacaoRelatorioQt::Andamento(documento);
        ++chamadas;
        if (chamadas == 1 && Previas().size() == 1) {
            PreviaRelatorio *p = Previas().first();
            primeiraVisivel = p->isVisible() && !p->Visualizacao()->imagem().isNull();
            textoNaPrimeira = p->findChild<QLabel *>(QStringLiteral("lblPagina"))->text();
            concluidaNaPrimeira = p->Concluida();
        }
        maisRetidas = qMax(maisRetidas, documento.paginas.paginasNaMemoria());
        return segue;
    }

    int chamadas = 0;
    bool primeiraVisivel = false;
    bool concluidaNaPrimeira = true;
    QString textoNaPrimeira;
    int maisRetidas = 0;
};

TEST_P(PreviaGrande, OpensAtTheFirstPageAndMovesToTheLastWithFewPagesHeld)
{
    fixture();
    const LimitesEstreitos limites({ 2, 2, {} });
    QMainWindow principal;
    principal.resize(800, 600);
    principal.show();
    ApresentacaoVigiada apresentacao(&principal);
    PortarisData dados(conexao());
    const auto desfecho = ExecutarRelatorio(dados,
        RelatoriosLocais::Acessos({ 1 }, inicio(), inicio().addSecs(60 * Registros)), apresentacao,
        inicio());
    ASSERT_EQ(desfecho, DesfechoRelatorio::Mostrado);
    ASSERT_EQ(apresentacao.Previas().size(), 1);
    PreviaRelatorio *previa = apresentacao.Previas().first();
    const int paginas = int(previa->Documento().paginas.size());
    ASSERT_GT(paginas, 20);

    // Up at the first page, while the rest was still to come.
    EXPECT_TRUE(apresentacao.primeiraVisivel);
    EXPECT_FALSE(apresentacao.concluidaNaPrimeira);
    EXPECT_EQ(apresentacao.textoNaPrimeira, QStringLiteral("Página: 1/1…"));
    EXPECT_EQ(apresentacao.chamadas, paginas);
    EXPECT_LE(apresentacao.maisRetidas, 4);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    // The run's count once it ended; the first and the last page with
    // their own numbers, and every page between.
    auto *rotulo = previa->findChild<QLabel *>(QStringLiteral("lblPagina"));
    EXPECT_TRUE(previa->Concluida());
    EXPECT_EQ(rotulo->text(), QStringLiteral("Página: 1/%1").arg(paginas));
    EXPECT_EQ(numeroDaPagina(previa->Documento().paginas.at(0)), QStringLiteral("1"));
    previa->Ultima();
    EXPECT_EQ(previa->Visualizacao()->paginaAtual(), paginas);
    EXPECT_EQ(rotulo->text(), QStringLiteral("Página: %1/%1").arg(paginas));
    const PaginaDesenho &ultima = previa->Documento().paginas.at(paginas - 1);
    EXPECT_EQ(numeroDaPagina(ultima), QString::number(paginas));
    // The last record, 1,499 minutes after the start, by employee 30.
    EXPECT_TRUE(ultima.textos().contains(QStringLiteral("Pessoa 30")));
    EXPECT_TRUE(ultima.textos().contains(QStringLiteral("02/03/2024 00:59")));
    EXPECT_FALSE(previa->findChild<QAction *>(QStringLiteral("acaoProxima"))->isEnabled());
    for (int n = paginas; n >= 1; --n) {
        ASSERT_EQ(previa->Visualizacao()->paginaAtual(), n);
        EXPECT_EQ(numeroDaPagina(previa->Documento().paginas.at(n - 1)), QString::number(n));
        EXPECT_LE(previa->Documento().paginas.paginasNaMemoria(), 4);
        previa->Anterior();
    }
    EXPECT_EQ(rotulo->text(), QStringLiteral("Página: 1/%1").arg(paginas));

    // The PDF export and the printer take the whole run, page by page.
    const QString exportado = pasta.filePath(QStringLiteral("exportado.pdf"));
    ASSERT_TRUE(previa->ExportarPdf(exportado));
    const QString impresso = pasta.filePath(QStringLiteral("impresso.pdf"));
    previa->EscolherImpressora = [&](QPrinter &impressora) {
        impressora.setOutputFormat(QPrinter::PdfFormat);
        impressora.setOutputFileName(impresso);
        return true;
    };
    previa->Imprimir();
    EXPECT_LE(previa->Documento().paginas.paginasNaMemoria(), 4);
    for (const QString &arquivo : { exportado, impresso }) {
        SCOPED_TRACE(arquivo.toStdString());
        const QStringList linhas = linhasPdf(arquivo);
        EXPECT_EQ(linhas.count(QStringLiteral("Página: 1")), 1);
        EXPECT_EQ(linhas.count(QStringLiteral("Página: %1").arg(paginas)), 1);
        EXPECT_FALSE(linhas.contains(QStringLiteral("Página: %1").arg(paginas + 1)));
        EXPECT_EQ(linhas.filter(QStringLiteral("Pessoa ")).size(), Registros);
    }
}

// Closed by the program while the run lays out its pages (the main window
// went): the run stops there, opens nothing else, and says it stopped.
TEST_P(PreviaGrande, APreviewClosedDuringTheRunStopsIt)
{
    fixture();
    const LimitesEstreitos limites({ 2, 2, {} });
    auto principal = std::make_unique<QMainWindow>();
    class Fechando : public ApresentacaoRelatorioQt
    {
    public:
        using ApresentacaoRelatorioQt::ApresentacaoRelatorioQt;
        bool Andamento(const DocumentoRelatorio &documento) override
        {
            if (++chamadas == 3)
                FecharPrevias();
            return ApresentacaoRelatorioQt::Andamento(documento);
        }
        int chamadas = 0;
    } apresentacao(principal.get());
    PortarisData dados(conexao());
    const auto desfecho = ExecutarRelatorio(dados,
        RelatoriosLocais::Acessos({ 1 }, inicio(), inicio().addSecs(60 * Registros)), apresentacao,
        inicio());
    EXPECT_EQ(desfecho, DesfechoRelatorio::Interrompido);
    EXPECT_EQ(apresentacao.chamadas, 3);
    for (PreviaRelatorio *p : apresentacao.Previas())
        EXPECT_FALSE(p->isVisible());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(caixa->pedidos.isEmpty());
}

// A run from a modal dialog, as a report's OK runs it: the operator's
// Escape on its preview, pressed while the pages are laid out, stops the
// run and leaves the dialog; a press on the dialog meanwhile does nothing
// (it would run the report again on the busy connection).
TEST_P(PreviaGrande, EscapeOnThePreviewStopsTheRunFromItsModalDialog)
{
    fixture();
    QMainWindow principal;
    principal.resize(800, 600);
    principal.show();
    QDialog dialogo(&principal);
    auto *botao = new QPushButton(QStringLiteral("OK"), &dialogo);
    botao->resize(100, 30);
    int pressionado = 0;
    QObject::connect(botao, &QPushButton::clicked, &dialogo, [&] { ++pressionado; });
    class Escapando : public ApresentacaoRelatorioQt
    {
    public:
        Escapando(QWidget *dono, QPushButton *botao)
            : ApresentacaoRelatorioQt(dono)
            , m_botao(botao)
        { }
        bool Andamento(const DocumentoRelatorio &documento) override
        {
            // Through the window system, as the operator's keys and clicks
            // come.
            if (++chamadas == 3 && Previas().size() == 1) {
                QTest::mouseClick(m_botao->window()->windowHandle(), Qt::LeftButton, {},
                    m_botao->mapTo(m_botao->window(), m_botao->rect().center()));
                QTest::keyClick(Previas().first()->windowHandle(), Qt::Key_Escape);
            }
            return ApresentacaoRelatorioQt::Andamento(documento);
        }
        int chamadas = 0;

    private:
        QPushButton *m_botao;
    } apresentacao(&principal, botao);
    PortarisData dados(conexao());
    std::optional<DesfechoRelatorio> desfecho;
    bool dialogoAberto = false;
    QTimer::singleShot(0, &dialogo, [&] {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialogo));
        desfecho = ExecutarRelatorio(dados,
            RelatoriosLocais::Acessos({ 1 }, inicio(), inicio().addSecs(60 * Registros)),
            apresentacao, inicio());
        dialogoAberto = dialogo.isVisible();
        dialogo.reject();
    });
    dialogo.exec();
    ASSERT_TRUE(desfecho.has_value());
    EXPECT_EQ(*desfecho, DesfechoRelatorio::Interrompido);
    EXPECT_GE(apresentacao.chamadas, 3);
    for (PreviaRelatorio *p : apresentacao.Previas())
        EXPECT_FALSE(p->isVisible());
    EXPECT_TRUE(dialogoAberto);
    EXPECT_EQ(pressionado, 0);
    EXPECT_TRUE(caixa->pedidos.isEmpty());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// The page file stops growing after a few pages: the run stops there with
// the file's error under the program's words, its preview goes, and the
// pages after the failure are not piled up in memory.
TEST_P(PreviaGrande, APageFileThatCannotGrowStopsTheRunWithItsError)
{
    fixture();
    QTemporaryDir temporaria;
    const LimitesEstreitos limites({ 2, 2, temporaria.path() });
    QMainWindow principal;
    principal.resize(800, 600);
    principal.show();
    ApresentacaoVigiada apresentacao(&principal);
    PortarisData dados(conexao());
    DesfechoRelatorio desfecho;
    {
        const ArquivosLimitados limite(48 * 1024);
        desfecho = ExecutarRelatorio(dados,
            RelatoriosLocais::Acessos({ 1 }, inicio(), inicio().addSecs(60 * Registros)),
            apresentacao, inicio());
    }
    EXPECT_EQ(desfecho, DesfechoRelatorio::Falhou);
    // Some pages went to the file before it failed; far from all of them.
    EXPECT_GT(apresentacao.chamadas, 3);
    EXPECT_LT(apresentacao.chamadas, 20);
    EXPECT_LE(apresentacao.maisRetidas, 4);
    for (PreviaRelatorio *p : apresentacao.Previas())
        EXPECT_FALSE(p->isVisible());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    ASSERT_EQ(caixa->pedidos.size(), 1);
    const QString mensagem = caixa->pedidos.first().texto;
    EXPECT_TRUE(mensagem.startsWith(modInternacional::CarregarTexto(3612)))
        << mensagem.toStdString();
    EXPECT_TRUE(mensagem.contains(QDir::toNativeSeparators(temporaria.path())))
        << mensagem.toStdString();
    EXPECT_TRUE(mensagem.contains(QString::fromLocal8Bit(std::strerror(EFBIG))))
        << mensagem.toStdString();
}

// The temporary folder's faults, each named in the message with the folder
// and the room left in it.
// A page file that cannot grow keeps no name: a crash while its error is
// shown leaves nothing in the folder.
TEST(PastaTemporaria, APageFileThatCannotGrowStaysWithoutANameAndNamesItsFolder)
{
    QTemporaryDir temporaria;
    const LimitesEstreitos limites({ 1, 1, temporaria.path() });
    TelaPagina tela(QSize(Layout::LarguraA4, Layout::AlturaA4));
    PaginasGuardadas paginas;
    const auto naPasta = [&] {
        return QDir(temporaria.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    };
    ASSERT_TRUE(paginas.append(paginaDeTeste(tela, 1)));
    ASSERT_TRUE(paginas.append(paginaDeTeste(tela, 2)));
    if (!naPasta().isEmpty())
        GTEST_SKIP() << "this file system makes no file without a name";
    bool escrita = true;
    {
        const ArquivosLimitados limite(4096);
        for (int n = 3; n <= 20 && escrita; ++n)
            escrita = paginas.append(paginaDeTeste(tela, n));
    }
    ASSERT_FALSE(escrita);
    const QString falha = paginas.falhaEscrita();
    EXPECT_TRUE(falha.contains(QDir::toNativeSeparators(temporaria.path()) + QStringLiteral(" (")))
        << falha.toStdString();
    EXPECT_TRUE(falha.contains(QStringLiteral(" free)"))) << falha.toStdString();
    EXPECT_TRUE(falha.contains(QString::fromLocal8Bit(std::strerror(EFBIG))))
        << falha.toStdString();
    // The pages are still open, as while the message is up.
    EXPECT_EQ(naPasta(), QStringList());
    EXPECT_GT(paginas.paginasNoArquivo(), 0);
}

// A TMPDIR that names no folder (or a file), or one this user may not
// write in, is refused by its name; the page file and the rows past the
// memory's limit are not made elsewhere (Qt took such a TMPDIR for the root
// folder; a writer that falls back on the system's folder would name that).
TEST(PastaTemporaria, ATmpdirThatIsNoFolderIsRefusedByItsName)
{
    QTemporaryDir temporaria;
    const QString arquivo = temporaria.filePath(QStringLiteral("arquivo"));
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    const teste::PastaSemEscrita fechada(temporaria.filePath(QStringLiteral("fechada")));
    ASSERT_TRUE(fechada.pronta());
    const struct
    {
        QString tmpdir;
        const char *recusa;
    } casos[] = {
        { temporaria.filePath(QStringLiteral("sumiu")), "does not exist" },
        { arquivo, "is not a folder" },
        { fechada.pasta(), "may not be written by this user" },
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.tmpdir.toStdString());
        const VariavelDeAmbiente tmpdir("TMPDIR", QFile::encodeName(c.tmpdir));
        const QString esperada = QStringLiteral("the temporary folder %1 (TMPDIR) %2")
                                     .arg(c.tmpdir, QLatin1String(c.recusa));
        EXPECT_EQ(platform::database::PastaTemporaria::DosProgramas().recusa, esperada);
        const LimitesEstreitos limites({ 1, 1, {} });
        TelaPagina tela(QSize(Layout::LarguraA4, Layout::AlturaA4));
        PaginasGuardadas paginas;
        EXPECT_TRUE(paginas.append(paginaDeTeste(tela, 1)));
        EXPECT_FALSE(paginas.append(paginaDeTeste(tela, 2)));
        EXPECT_EQ(paginas.falhaEscrita(), esperada);
        EXPECT_EQ(paginas.paginasNoArquivo(), 0);
    }
    EXPECT_EQ(platform::database::PastaTemporaria::DosProgramas(temporaria.path()).pasta,
        temporaria.path());
    EXPECT_EQ(
        platform::database::PastaTemporaria::DosProgramas(QString()).pasta, QStringLiteral("/tmp"));
}

// SQLite's "disk is full" names the folder its sorts go to and its room
// for a step that writes nothing else (a read), the database's folder for
// one that writes the database.
TEST(PastaTemporaria, SqlitesFullDiskNamesTheFolderOfTheStep)
{
    QTemporaryDir banco;
    const QString arquivo = banco.filePath(QStringLiteral("Portaris.db"));
    const QString pasta = platform::database::PastaTemporaria::DoSQLite();
    ASSERT_FALSE(pasta.isEmpty());
    for (const bool leitura : { true, false }) {
        platform::database::PassoSQLite passo;
        passo.arquivoBanco = arquivo;
        passo.somenteLeitura = leitura;
        passo.erroSistema = ENOSPC;
        const auto erro = platform::database::ErroBanco::de(
            QSqlError(QStringLiteral("Unable to fetch row"),
                QStringLiteral("database or disk is full"), QSqlError::ConnectionError,
                QStringLiteral("13")),
            platform::database::Motor::SQLite, &passo);
        EXPECT_EQ(erro.tipo, platform::database::TipoErro::DiscoCheio);
        EXPECT_TRUE(erro.mensagem.startsWith(QStringLiteral("database or disk is full")))
            << erro.mensagem.toStdString();
        const QString lugar = leitura
            ? QString(QDir::toNativeSeparators(pasta) + QStringLiteral(" ("))
            : QString(QStringLiteral("the database's folder: ")
                + QDir::toNativeSeparators(banco.path()) + QStringLiteral(" ("));
        EXPECT_TRUE(erro.mensagem.contains(lugar)) << erro.mensagem.toStdString();
        EXPECT_EQ(erro.mensagem.contains(QStringLiteral("temporary folder")), leitura)
            << erro.mensagem.toStdString();
        EXPECT_TRUE(erro.mensagem.contains(QStringLiteral(" free)")))
            << erro.mensagem.toStdString();
    }
    // SQLite's own order of choice.
    QTemporaryDir propria;
    {
        const VariavelDeAmbiente sqlite("SQLITE_TMPDIR", QFile::encodeName(propria.path()));
        EXPECT_EQ(platform::database::PastaTemporaria::DoSQLite(), propria.path());
    }
    {
        const VariavelDeAmbiente sqlite("SQLITE_TMPDIR", "/sem/essa/pasta");
        const VariavelDeAmbiente tmpdir("TMPDIR", QFile::encodeName(propria.path()));
        EXPECT_EQ(platform::database::PastaTemporaria::DoSQLite(), propria.path());
    }
}

// A sort too large for SQLite's memory goes to its temporary folder; a
// folder without room there fails the read with that folder named.
TEST_P(PreviaGrande, ASortWithoutRoomInTheTemporaryFolderNamesIt)
{
    if (postgres())
        GTEST_SKIP() << "the server sorts in its own folders and names them";
    const QString sql = QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200000) "
        "SELECT i, printf('%0100d', i) AS t FROM n ORDER BY t DESC");
    platform::database::ErroBanco erro;
    {
        const ArquivosLimitados limite(64 * 1024);
        erro = conexao().percorrer(sql, {}, [](const auto &) { return true; });
    }
    ASSERT_FALSE(erro.ok());
    EXPECT_TRUE(erro.falhaDeDisco()) << erro.mensagem.toStdString();
    EXPECT_TRUE(erro.mensagem.contains(
        QDir::toNativeSeparators(platform::database::PastaTemporaria::DoSQLite())
        + QStringLiteral(" (")))
        << erro.mensagem.toStdString();
}

PORTARIS_AMBOS_MOTORES(PreviaGrande);

} // namespace
} // namespace teste
