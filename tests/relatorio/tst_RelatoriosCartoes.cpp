// The card lists of the main window on both engines: which cards, in which
// order, under which headings, as the runner's PDF reads back and as the run
// sequence hands them to a preview; the none-found message and a failing
// query.

#include "../VariavelDeAmbiente.h"
#include "BancoDeTeste.h"
#include "FerramentaRelatorio.h"
#include "LinhasPdf.h"

#include <CartoesMain.h>
#include <FormularioSelecaoRegistro.h>
#include <PreviaRelatorio.h>
#include <RelatoriosCartoes.h>
#include <SequenciaRelatorio.h>
#include <TextosCliente.h>
#include <modDataBaseConexao.h>
#include <modGlobal.h>
#include <modInternacional.h>

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QPointer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cerrno>
#include <csignal>
#include <cstring>

using namespace platform::relatorio;
using RelatoriosCartoes::EscolhaProvisorios;
using RelatoriosCartoes::Lista;

namespace teste {
namespace {

class CaixaRelatorios : public ICaixaMensagem
{
public:
    qint32 Mostrar(const PedidoMensagem &pedido) override
    {
        pedidos.append(pedido);
        return modGlobal::vbOK;
    }
    QList<PedidoMensagem> pedidos;
};

// What the operator would see: the pointer's changes and the previews.
class ApresentacaoGravada : public IApresentacaoRelatorio
{
public:
    void Ampulheta(bool ligada) override { ampulheta << ligada; }
    void Mostrar(DocumentoRelatorio &&documento) override { previas << std::move(documento); }
    QList<bool> ampulheta;
    QList<DocumentoRelatorio> previas;
};

QDateTime dt(int ano, int mes, int dia, int hora = 0, int minuto = 0)
{
    return QDateTime(QDate(ano, mes, dia), QTime(hora, minuto));
}

class CartoesRelatorio : public TesteBanco
{
protected:
    void SetUp() override
    {
        TesteBanco::SetUp();
        ASSERT_TRUE(TextosCliente::Instalar());
        modInternacional::DefinirDeslocamento(0);
        caixa = std::make_shared<CaixaRelatorios>();
        modGlobal::DefinirCaixaMensagem(caixa);
    }
    void TearDown() override
    {
        modGlobal::DefinirCaixaMensagem(nullptr);
        TesteBanco::TearDown();
    }

    void pessoa(qint64 cod, const QString &tabela, const QString &nome)
    {
        inserir(u"Pessoas"_qs, { { u"COD_PESSOA"_qs, cod }, { u"Tipo"_qs, 0 } });
        inserir(tabela, { { u"COD_PESSOA"_qs, cod }, { u"Nome"_qs, nome } });
    }
    void cartao(const QString &numero, const QVariant &dono)
    {
        inserir(u"Cartoes"_qs,
            { { u"NUM_CARTAO"_qs, numero }, { u"CodigoDeBarras"_qs, numero },
                { u"COD_PESSOA"_qs, dono }, { u"Offline"_qs, false } });
    }
    void provisorio(
        const QString &numero, qint64 dono, const QDateTime &inicio, const QDateTime &fim)
    {
        inserir(u"CartoesProvisorios"_qs,
            { { u"NumeroCartao"_qs, numero }, { u"COD_PESSOA"_qs, dono }, { u"Inicio"_qs, inicio },
                { u"Fim"_qs, fim } });
    }
    // Employees Ana (1) and Bruno (2) with cards 10, 9 and 100; visitor Vera
    // (3) without a card; free cards 500 to 503 and provisional loans.
    void fixture()
    {
        pessoa(1, u"Funcionarios"_qs, u"Ana"_qs);
        pessoa(2, u"Funcionarios"_qs, u"Bruno"_qs);
        pessoa(3, u"Visitantes"_qs, u"Vera"_qs);
        cartao(u"10"_qs, 1);
        cartao(u"9"_qs, 2);
        cartao(u"100"_qs, 1);
        for (const QString &n : { u"500"_qs, u"501"_qs, u"502"_qs, u"503"_qs, u"504"_qs })
            cartao(n, QVariant(QMetaType::fromType<qint64>()));
        // The period: 05/01/2024 08:00 to 31/01/2024 18:00; now 10/01/2024 12:00.
        provisorio(u"500"_qs, 1, dt(2024, 1, 1), dt(2024, 1, 10, 18)); // ends inside, lent now
        provisorio(u"501"_qs, 2, dt(2024, 1, 20), dt(2024, 2, 15)); // starts inside, not begun
        provisorio(u"502"_qs, 1, dt(2023, 12, 1), dt(2024, 3, 1)); // spans it, lent now
        provisorio(u"503"_qs, 2, dt(2024, 2, 1), dt(2024, 2, 5)); // after it
        provisorio(u"504"_qs, 2, dt(2023, 11, 1), dt(2023, 11, 30)); // ended
    }
    static QDateTime agora() { return dt(2024, 1, 10, 12); }
    static EscolhaProvisorios periodo()
    {
        EscolhaProvisorios e;
        e.tipoResultado = 2;
        e.inicio = dt(2024, 1, 5, 8);
        e.fim = dt(2024, 1, 31, 18);
        return e;
    }

    // Runs the runner program; its exit code, the file in arquivo.
    int rodar(const QStringList &argumentos, QString *erros = nullptr)
    {
        return rodarFerramentaRelatorio(m_banco->parametros(),
            QStringList { u"--now"_qs, u"2024-01-10 12:00:00"_qs } + argumentos, erros);
    }

    DesfechoRelatorio executar(PedidoRelatorio pedido)
    {
        PortarisData dados(conexao());
        return ExecutarRelatorio(dados, std::move(pedido), tela, agora());
    }

    QTemporaryDir pasta;
    std::shared_ptr<CaixaRelatorios> caixa;
    ApresentacaoGravada tela;
};

// The runner's PDFs line by line: the numeric card order, the free cards
// (none lent now), the provisional cards of the period, the page label.
TEST_P(CartoesRelatorio, TheRunnersPdfsListTheRightCardsInOrder)
{
    fixture();
    const QString rodape = u"Página: 1"_qs;
    const struct
    {
        QStringList argumentos;
        QStringList linhas;
    } casos[] = {
        { { u"--report"_qs, u"rptCartoesF"_qs },
            { u"Portaris - Relatório de cartões utilizados por funcionários"_qs,
                u"Data/Hora: 10/01/2024 12:00"_qs, u"Cartão Funcionário"_qs, u"9 Bruno"_qs,
                u"10 Ana"_qs, u"100 Ana"_qs, rodape } },
        // 500 and 502 are lent now; 501 not yet, 503 and 504 no longer.
        { { u"--report"_qs, u"tolRelCartoesL"_qs },
            { u"Portaris - Relatório de cartões livres"_qs, u"Data/Hora: 10/01/2024 12:00"_qs,
                u"Cartão Observação"_qs, u"501"_qs, u"503"_qs, u"504"_qs, rodape } },
        { { u"--report"_qs, u"rptCartoesP"_qs, u"--param"_qs, u"inicio=2024-01-05 08:00"_qs,
              u"--param"_qs, u"fim=2024-01-31 18:00"_qs },
            { u"Portaris - Relatório de cartões provisórios"_qs,
                u"Período: 05/01/2024 08:00 até 31/01/2024 18:00"_qs, u"Funcionário: Ana"_qs,
                u"Cartão Início Fim"_qs, u"502 01/12/2023 01/03/2024"_qs,
                u"500 01/01/2024 10/01/2024 18:00:00"_qs, u"Funcionário: Bruno"_qs,
                u"Cartão Início Fim"_qs, u"501 20/01/2024 15/02/2024"_qs, rodape } },
    };
    for (const auto &c : casos) {
        const QString arquivo = pasta.filePath(c.argumentos.at(1) + u".pdf"_qs);
        QString erros;
        ASSERT_EQ(rodar(c.argumentos + QStringList { u"--pdf"_qs, arquivo }, &erros), 0)
            << erros.toStdString();
        EXPECT_EQ(linhasPdf(arquivo), c.linhas) << c.argumentos.at(1).toStdString();
    }
    // The family the layouts ask for is the one embedded.
    QProcess fontes;
    fontes.start(u"pdffonts"_qs, { pasta.filePath(u"rptCartoesF.pdf"_qs) });
    ASSERT_TRUE(fontes.waitForFinished(-1));
    const QString lista = QString::fromUtf8(fontes.readAllStandardOutput());
    EXPECT_TRUE(lista.contains(u"LiberationSans-Bold"_qs)) << lista.toStdString();
    EXPECT_TRUE(lista.contains(u"LiberationSans "_qs)) << lista.toStdString();
}

// Under a limit on a file's size (ulimit -f) the runner is not killed by
// the system's signal: the write fails, and the runner says so with the
// system's reason, leaves no file, and ends as on any file error.
TEST_P(CartoesRelatorio, TheRunnerUnderAFileSizeLimitSaysFileTooLarge)
{
    fixture();
    const auto &p = m_banco->parametros();
    const QString arquivo = pasta.filePath(u"limitado.pdf"_qs);
    QProcess processo;
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert(u"PORTARIS_DB_USER"_qs, p.usuario);
    ambiente.insert(u"PORTARIS_DB_PASSWORD"_qs, p.senha);
    processo.setProcessEnvironment(ambiente);
    processo.setChildProcessModifier([] {
        // As a shell's ulimit leaves it: the signal's default, which ends
        // the process.
        std::signal(SIGXFSZ, SIG_DFL);
        rlimit limite {};
        getrlimit(RLIMIT_FSIZE, &limite);
        limite.rlim_cur = 1024;
        setrlimit(RLIMIT_FSIZE, &limite);
    });
    processo.start(portaris::teste::CaminhoConstruido(PORTARIS_RELATORIO_TOOL),
        { u"--provider"_qs, p.provedor, u"--location"_qs, p.local, u"--database"_qs, p.banco,
            u"--now"_qs, u"2024-01-10 12:00:00"_qs, u"--report"_qs, u"rptCartoesF"_qs, u"--pdf"_qs,
            arquivo });
    ASSERT_TRUE(processo.waitForFinished(60000));
    const QString erros = QString::fromUtf8(processo.readAllStandardError());
    EXPECT_EQ(processo.exitStatus(), QProcess::NormalExit) << erros.toStdString();
    EXPECT_EQ(processo.exitCode(), 3) << erros.toStdString();
    EXPECT_TRUE(erros.contains(QString::fromLocal8Bit(std::strerror(EFBIG))))
        << erros.toStdString();
    EXPECT_TRUE(erros.contains(arquivo)) << erros.toStdString();
    EXPECT_EQ(QDir(pasta.path()).entryList({ u"limitado*"_qs }, QDir::Files), QStringList());
}

// At a station the runner opens, without --engine and --location, the
// database its programs open: the connection stored in its settings, the
// user and password included (none in its environment).
TEST_P(CartoesRelatorio, TheRunnerOpensTheStationsStoredConnection)
{
    fixture();
    const auto &p = m_banco->parametros();
    QTemporaryDir estacao;
    ASSERT_TRUE(estacao.isValid());
    const auto rodarNaEstacao = [&](QString *erros) {
        QProcess processo;
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        for (const char *v : { "PORTARIS_DB_USER", "PORTARIS_DB_PASSWORD", "PGUSER", "PGPASSWORD" })
            ambiente.remove(QLatin1String(v));
        ambiente.insert(u"PORTARIS_HOME"_qs, estacao.path());
        processo.setProcessEnvironment(ambiente);
        processo.start(portaris::teste::CaminhoConstruido(PORTARIS_RELATORIO_TOOL),
            { u"--database"_qs, p.banco, u"--now"_qs, u"2024-01-10 12:00:00"_qs, u"--report"_qs,
                u"rptCartoesF"_qs, u"--pdf"_qs, pasta.filePath(u"estacao.pdf"_qs) });
        EXPECT_TRUE(processo.waitForFinished(60000));
        *erros = QString::fromUtf8(processo.readAllStandardError());
        return processo.exitCode();
    };
    QString erros;
    EXPECT_EQ(rodarNaEstacao(&erros), 2) << "nothing stored yet";
    EXPECT_TRUE(erros.contains(
        u"no database connection is stored for this station ("_qs + estacao.path() + u")"_qs))
        << erros.toStdString();

    {
        VariavelDeAmbiente home("PORTARIS_HOME", QFile::encodeName(estacao.path()));
        QString falha;
        ASSERT_TRUE(modDataBase::GravarConexao(
            p.local, p.usuario, p.senha, postgres() ? u"SQLOLEDB.1"_qs : u"SQLite"_qs, &falha))
            << falha.toStdString();
    }
    ASSERT_EQ(rodarNaEstacao(&erros), 0) << erros.toStdString();
    const QStringList linhas = linhasPdf(pasta.filePath(u"estacao.pdf"_qs));
    EXPECT_TRUE(linhas.contains(u"10 Ana"_qs)) << linhas.join(u'\n').toStdString();
}

// The runner program builds the main window's request for each list: the
// same pages as the preview the tool shows.
TEST_P(CartoesRelatorio, TheRunnerWritesWhatTheMainWindowShows)
{
    fixture();
    EscolhaProvisorios porCartao = periodo();
    porCartao.tipoResultado = 3;
    porCartao.porCartao = true;
    porCartao.chaves = { u"501"_qs, u"502"_qs };
    const QStringList provisorios { u"--report"_qs, u"tolRelCartoesP"_qs, u"--param"_qs,
        u"inicio=2024-01-05 08:00"_qs, u"--param"_qs, u"fim=2024-01-31 18:00"_qs };
    const struct
    {
        QStringList argumentos;
        PedidoRelatorio pedido;
    } casos[] = {
        { { u"--report"_qs, u"tolRelCartoesF"_qs },
            RelatoriosCartoes::Pedido(Lista::Funcionarios, agora()) },
        { { u"--report"_qs, u"rptCartoesLivres"_qs },
            RelatoriosCartoes::Pedido(Lista::Livres, agora()) },
        { provisorios, RelatoriosCartoes::PedidoProvisorios(periodo()) },
        { provisorios
                + QStringList { u"--param"_qs, u"por=cartao"_qs, u"--param"_qs,
                    u"chaves=501,502"_qs },
            RelatoriosCartoes::PedidoProvisorios(porCartao) },
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.argumentos.join(u' ').toStdString());
        tela.previas.clear();
        ASSERT_EQ(executar(c.pedido), DesfechoRelatorio::Mostrado);
        const QString previa = pasta.filePath(u"previa.pdf"_qs);
        ASSERT_TRUE(platform::relatorio::Relatorio::pdf(tela.previas.last(), previa));
        EXPECT_EQ(relatorioDaFerramenta(m_banco->parametros(), pasta.path(), c.argumentos, agora())
                      .join(u'\n')
                      .toStdString(),
            linhasPdf(previa).join(u'\n').toStdString());
    }
    // An empty list: the same message, no file.
    EXPECT_EQ(relatorioDaFerramenta(m_banco->parametros(), pasta.path(),
                  { u"--report"_qs, u"rptCartoesV"_qs }, agora()),
        (QStringList { u"not shown"_qs,
            u"Não foi encontrado nenhum cartão sendo utilizado por visitantes."_qs }));
}

// No card held by a visitor: the message under its title with the
// information icon, no preview, no file, and the pointer back.
TEST_P(CartoesRelatorio, AnEmptyListShowsItsMessageAndNoPreview)
{
    fixture();
    EXPECT_EQ(
        executar(RelatoriosCartoes::Pedido(Lista::Visitantes, agora())), DesfechoRelatorio::Vazio);
    ASSERT_EQ(caixa->pedidos.size(), 1);
    EXPECT_EQ(caixa->pedidos.at(0).texto,
        u"Não foi encontrado nenhum cartão sendo utilizado por visitantes."_qs);
    EXPECT_EQ(caixa->pedidos.at(0).titulo, u"Relatório de cartões utilizados por visitantes"_qs);
    EXPECT_EQ(caixa->pedidos.at(0).botoes, 64);
    EXPECT_TRUE(tela.previas.isEmpty());
    EXPECT_EQ(tela.ampulheta, (QList<bool> { true, false }));

    const QString arquivo = pasta.filePath(u"v.pdf"_qs);
    QString erros;
    EXPECT_EQ(rodar({ u"--report"_qs, u"rptCartoesV"_qs, u"--pdf"_qs, arquivo }, &erros), 1);
    EXPECT_TRUE(
        erros.contains(u"Não foi encontrado nenhum cartão sendo utilizado por visitantes."_qs))
        << erros.toStdString();
    EXPECT_FALSE(QFile::exists(arquivo));
}

// The provisional cards by the picker's two modes, and the labels of the
// period; every preview numbers its pages from 1.
TEST_P(CartoesRelatorio, ProvisionalCardsByEmployeeAndByCardNumber)
{
    fixture();
    const struct
    {
        const char *nome;
        bool porCartao;
        QVariantList chaves;
        QStringList detalhes;
    } casos[] = {
        { "every employee", false, {},
            { u"Ana"_qs, u"502"_qs, u"500"_qs, u"Bruno"_qs, u"501"_qs } },
        { "employee 2", false, { 2 }, { u"Bruno"_qs, u"501"_qs } },
        { "cards 500 and 501", true, { u"500"_qs, u"501"_qs },
            { u"Ana"_qs, u"500"_qs, u"Bruno"_qs, u"501"_qs } },
        { "a card outside the period", true, { u"503"_qs }, {} },
    };
    for (const auto &c : casos) {
        EscolhaProvisorios e = periodo();
        if (!c.chaves.isEmpty()) {
            e.tipoResultado = 3;
            e.porCartao = c.porCartao;
            e.chaves = c.chaves;
        }
        tela.previas.clear();
        caixa->pedidos.clear();
        const DesfechoRelatorio d = executar(RelatoriosCartoes::PedidoProvisorios(e));
        if (c.detalhes.isEmpty()) {
            EXPECT_EQ(d, DesfechoRelatorio::Vazio) << c.nome;
            ASSERT_EQ(caixa->pedidos.size(), 1);
            EXPECT_EQ(
                caixa->pedidos.at(0).texto, u"Não foi encontrado nenhum cartão provisório"_qs);
            EXPECT_EQ(caixa->pedidos.at(0).titulo, u"Relatório de cartões provisórios"_qs);
            continue;
        }
        ASSERT_EQ(d, DesfechoRelatorio::Mostrado) << c.nome;
        ASSERT_EQ(tela.previas.size(), 1);
        const DocumentoRelatorio &doc = tela.previas.at(0);
        EXPECT_EQ(doc.titulo, u"Relatório de cartões provisórios"_qs);
        ASSERT_EQ(doc.paginas.size(), 1);
        const PaginaDesenho &p = doc.paginas.at(0);
        EXPECT_EQ(p.item(u"Section2.lblPeriodoInicio"_qs)->texto, u"05/01/2024 08:00"_qs);
        EXPECT_EQ(p.item(u"Section2.lblPeriodoFim"_qs)->texto, u"31/01/2024 18:00"_qs);
        EXPECT_EQ(p.item(u"Section3.lblPagina"_qs)->texto, u"Página:"_qs);
        EXPECT_EQ(p.item(u"Section3.Label9"_qs)->texto, u"1"_qs);
        QStringList vistos;
        for (const ItemDesenho &i : p.itens) {
            if (i.origem() == u"Section6.Text1"_qs || i.origem() == u"Section1.Text2"_qs)
                vistos << i.texto;
        }
        EXPECT_EQ(vistos, c.detalhes) << c.nome;
    }
}

// A query that fails shows text 3612 with the engine's description under
// the program's name, restores the pointer and opens nothing.
TEST_P(CartoesRelatorio, ADatabaseErrorIsShownAndLeavesNothingOpen)
{
    fixture();
    PedidoRelatorio pedido = RelatoriosCartoes::Pedido(Lista::Funcionarios, agora());
    pedido.comando.niveis[0].sql.replace(u"Funcionarios.Nome"_qs, u"Funcionarios.SemColuna"_qs);
    EXPECT_EQ(executar(pedido), DesfechoRelatorio::Falhou);
    ASSERT_EQ(caixa->pedidos.size(), 1);
    EXPECT_TRUE(caixa->pedidos.at(0).texto.startsWith(
        u"Não foi possível concluir esta tarefa. O seguinte erro ocorreu:  "_qs.chopped(1)));
    EXPECT_GT(caixa->pedidos.at(0).texto.size(), 70);
    EXPECT_EQ(caixa->pedidos.at(0).titulo, u"Portaris"_qs);
    EXPECT_EQ(caixa->pedidos.at(0).botoes, 16);
    EXPECT_TRUE(tela.previas.isEmpty());
    EXPECT_EQ(tela.ampulheta, (QList<bool> { true, false }));
}

// The layouts' captions and fixed labels follow the run's language.
TEST_P(CartoesRelatorio, LabelsFollowTheLanguage)
{
    fixture();
    modInternacional::DefinirDeslocamento(
        modInternacional::DeslocamentoDe(modInternacional::Idioma::Ingles));
    const Layout l = RelatoriosCartoes::Pedido(Lista::Livres, agora()).layout;
    modInternacional::DefinirDeslocamento(0);
    EXPECT_EQ(l.titulo, modInternacional::CarregarTexto(9201 + 35000));
    EXPECT_NE(l.titulo, u"Relatório de cartões livres"_qs);
}

// The picker's dialog playing the operator's steps on its model; a script
// that does not confirm is a cancel.
class SeletorRoteiro : public IJanelaSelecaoRegistro
{
public:
    using Roteiro = std::function<void(FormularioSelecaoRegistro &)>;
    explicit SeletorRoteiro(Roteiro roteiro)
        : m_roteiro(std::move(roteiro))
    { }
    void Mostrar(CFormSelecaoRegistros &dono, bool modal) override
    {
        EXPECT_TRUE(modal);
        EXPECT_EQ(dono.Captions(1), u"Relatório de cartões provisórios"_qs);
        EXPECT_EQ(dono.Mensagens(5), u"O período informado é inválido!"_qs);
        FormularioSelecaoRegistro form(dono);
        form.Iniciar(agoraTeste);
        m_roteiro(form);
    }
    static inline const QDateTime agoraTeste = QDateTime(QDate(2024, 1, 10), QTime(12, 0));

private:
    Roteiro m_roteiro;
};

// The tools as the operator meets them: real previews offscreen, owned by
// the main window, several at once, with their PDF export; the picker of
// the provisional cards in both of its outcomes.
TEST_P(CartoesRelatorio, TheToolsOpenPreviewsBesideTheMainWindow)
{
    fixture();
    auto principal = std::make_unique<QMainWindow>();
    principal->resize(800, 600);
    principal->show();
    ApresentacaoRelatorioQt apresentacao(principal.get());
    PortarisData dados(conexao());
    const auto semSeletor = [] {
        return std::unique_ptr<IJanelaSelecaoRegistro>();
    };

    for (const QString &ferramenta :
        { u"tolRelCartoesF"_qs, u"tolRelCartoesL"_qs, u"tolRelCartoesV"_qs })
        (void)CartoesMain::Executar(ferramenta, dados, apresentacao, semSeletor, agora());
    const QList<PreviaRelatorio *> previas = apresentacao.Previas();
    ASSERT_EQ(previas.size(), 2);
    EXPECT_EQ(caixa->pedidos.size(), 1); // the visitors' none-found message
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(previas.at(0)->windowTitle(), u"Relatório de cartões utilizados por funcionários"_qs);
    EXPECT_EQ(previas.at(1)->windowTitle(), u"Relatório de cartões livres"_qs);
    for (PreviaRelatorio *p : previas) {
        EXPECT_TRUE(p->isVisible());
        EXPECT_FALSE(p->isModal());
        EXPECT_GT(p->width(), 200);
        QAction *pdf = p->findChild<QAction *>(u"acaoExportarPdf"_qs);
        ASSERT_NE(pdf, nullptr);
        EXPECT_FALSE(pdf->associatedObjects().isEmpty());
        EXPECT_EQ(p->Documento().paginas.at(0).item(u"Section3.Label8"_qs)->texto, u"1"_qs);
    }
    const QString arquivo = pasta.filePath(u"previa.pdf"_qs);
    ASSERT_TRUE(previas.at(0)->ExportarPdf(arquivo));
    EXPECT_TRUE(linhasPdf(arquivo).contains(u"10 Ana"_qs));

    // A second run of one command leaves the first preview as it was.
    exec(u"DELETE FROM Cartoes WHERE NUM_CARTAO = ?"_qs, { u"10"_qs });
    (void)CartoesMain::Executar(u"tolRelCartoesF"_qs, dados, apresentacao, semSeletor, agora());
    ASSERT_EQ(apresentacao.Previas().size(), 3);
    EXPECT_TRUE(previas.at(0)->Documento().paginas.at(0).textos().contains(u"10"_qs));
    EXPECT_FALSE(
        apresentacao.Previas().at(2)->Documento().paginas.at(0).textos().contains(u"10"_qs));

    // The main window's end takes its previews with it.
    QPointer<PreviaRelatorio> vigia = previas.at(1);
    principal.reset();
    EXPECT_TRUE(vigia.isNull());
    EXPECT_TRUE(apresentacao.Previas().isEmpty());
}

TEST_P(CartoesRelatorio, TheProvisionalCardsToolAsksThePicker)
{
    fixture();
    QMainWindow principal;
    ApresentacaoRelatorioQt apresentacao(&principal);
    PortarisData dados(conexao());
    // By card: the numbers found for "50", the first two chosen (500, 501).
    const auto porCartao = [](FormularioSelecaoRegistro &f) {
        f.EscolherModo(1);
        f.DefinirTextoProcura(u"50"_qs);
        ASSERT_TRUE(f.Procurar().has_value());
        (void)f.Selecionar(0);
        (void)f.Selecionar(1);
        f.DefinirPeriodo(
            QDateTime(QDate(2024, 1, 5), QTime(8, 0)), QDateTime(QDate(2024, 1, 31), QTime(18, 0)));
        (void)f.Confirmar();
    };
    const auto d = CartoesMain::Executar(
        u"tolRelCartoesP"_qs, dados, apresentacao,
        [&] { return std::make_unique<SeletorRoteiro>(porCartao); }, agora());
    ASSERT_EQ(d, DesfechoRelatorio::Mostrado);
    ASSERT_EQ(apresentacao.Previas().size(), 1);
    const PaginaDesenho &p = apresentacao.Previas().at(0)->Documento().paginas.at(0);
    QStringList vistos;
    for (const ItemDesenho &i : p.itens) {
        if (i.origem() == u"Section6.Text1"_qs || i.origem() == u"Section1.Text2"_qs)
            vistos << i.texto;
    }
    EXPECT_EQ(vistos, (QStringList { u"Ana"_qs, u"500"_qs, u"Bruno"_qs, u"501"_qs }));
    EXPECT_EQ(p.item(u"Section2.lblPeriodoInicio"_qs)->texto, u"05/01/2024 08:00"_qs);

    // Cancelled: nothing shown, no message, the pointer as it was.
    const auto cancelado = CartoesMain::Executar(
        u"tolRelCartoesP"_qs, dados, apresentacao,
        [] { return std::make_unique<SeletorRoteiro>([](FormularioSelecaoRegistro &) {}); },
        agora());
    EXPECT_FALSE(cancelado.has_value());
    EXPECT_EQ(apresentacao.Previas().size(), 1);
    EXPECT_TRUE(caixa->pedidos.isEmpty());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    apresentacao.FecharPrevias();
    QApplication::processEvents();
    EXPECT_TRUE(apresentacao.Previas().isEmpty());
}

PORTARIS_AMBOS_MOTORES(CartoesRelatorio);

} // namespace
} // namespace teste
