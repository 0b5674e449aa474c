// A report of a million rows into a PDF, against the floor of writing the
// same text runs at the same positions with QPdfWriter alone, on each
// engine: the records of the first 10 hours of the decision benchmark's
// fixture (1,000,010 rows), one level (person, date and time, location),
// read forward, laid out and painted page by page. Prints both times, their
// ratio, the pages, and the growth of the resident memory over the run
// (the peak against the start: rows are never held whole).
//
//   bench_relatorio                      SQLite, the fixture in the cache folder
//   bench_relatorio --hours 1            fewer records (100,001 an hour)
//   bench_relatorio --engine postgresql  one engine only (sqlite, postgresql)
//   bench_relatorio --preview            instead: the operator's path, the
//                                        accesses by location of the first
//                                        20 hours' records (1,000,010 at the
//                                        location, the others a way out)
//                                        through the dialogs' run sequence to
//                                        a shown preview and its last page,
//                                        against the streaming engine into a
//                                        PDF
//   bench_relatorio --preview --streaming-first
//                                        the streaming engine before the
//                                        operator's path (after it otherwise)
//   bench_relatorio --preview --first-pages 4
//                                        4 rounds of the first pages only:
//                                        each path, and the command's first
//                                        row alone, in turn first (without
//                                        it, 3 rounds before the whole runs)
//   PORTARIS_BENCH_PGHOST=... PORTARIS_BENCH_PGUSER=... bench_relatorio
//                                        also PostgreSQL (bench/executar.sh
//                                        starts a private server)
// The PDFs go to the cache folder and are removed afterwards.

#include "../FixturesBench.h"
#include "../decisao/FixtureDecisao.h"
#include "ConexaoDosProgramas.h"

#include <PintorPaginas.h>
#include <PortarisData.h>
#include <PreviaRelatorio.h>
#include <Relatorio.h>
#include <RelatoriosLocais.h>
#include <SequenciaRelatorio.h>
#include <TextosCliente.h>

#include <QApplication>
#include <QFile>
#include <QPdfWriter>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <vector>

using namespace platform::database;
using namespace platform::relatorio;

namespace {

using Relogio = std::chrono::steady_clock;

// The rounds of first pages the operator's path measures before its whole
// runs, unless --first-pages says how many (and no whole run).
constexpr int RodadasPrimeiras = 3;

double segundos(Relogio::duration d)
{
    return std::chrono::duration<double>(d).count();
}

Controle texto(const QString &nome, int x, int largura, const QString &campo = {},
    const QString &rotulo = {}, bool negrito = false)
{
    Controle c;
    c.nome = nome;
    c.tipo = campo.isEmpty() ? Controle::Tipo::Rotulo : Controle::Tipo::CaixaTexto;
    c.caixa = QRect(x, 0, largura, 240);
    c.campo = campo;
    c.texto = rotulo;
    c.fonte.negrito = negrito;
    return c;
}

// Person, date and time, location: a title and headings at the top of each
// page, a detail line per record, the page number at the bottom.
Layout layout()
{
    Layout l;
    l.nome = QStringLiteral("bench");
    l.titulo = QStringLiteral("Acessos");
    l.largura = 9000;
    Secao cabecalho;
    cabecalho.nome = QStringLiteral("Section2");
    cabecalho.tipo = Secao::Tipo::CabecalhoPagina;
    cabecalho.altura = 600;
    cabecalho.controles << texto(QStringLiteral("Label1"), 0, 3600, {}, QStringLiteral("Pessoa"),
        true) << texto(QStringLiteral("Label2"), 3700, 2400, {}, QStringLiteral("Data/Hora"), true)
                        << texto(QStringLiteral("Label3"), 6200, 2800, {}, QStringLiteral("Local"),
                               true);
    Secao detalhe;
    detalhe.nome = QStringLiteral("Section1");
    detalhe.tipo = Secao::Tipo::Detalhe;
    detalhe.altura = 240;
    detalhe.nivel = QStringLiteral("bench");
    detalhe.controles << texto(QStringLiteral("Text1"), 0, 3600, QStringLiteral("Nome"));
    Controle data = texto(QStringLiteral("Text2"), 3700, 2400, QStringLiteral("DataHora"));
    data.formato.formato = QStringLiteral("dd/mm/yyyy Hh:Nn");
    Controle local = texto(QStringLiteral("Text3"), 6200, 2800, QStringLiteral("Descricao"));
    local.formato.textoNulo = QStringLiteral("(fora da área de controle de acesso)");
    detalhe.controles << data << local;
    Secao rodape;
    rodape.nome = QStringLiteral("Section3");
    rodape.tipo = Secao::Tipo::RodapePagina;
    rodape.altura = 300;
    rodape.controles << texto(QStringLiteral("Label7"), 7000, 1000, {}, QStringLiteral("Página:"),
        true) << texto(QStringLiteral("Label8"), 8000, 1000, {}, QStringLiteral("%p"), true);
    l.secoes << cabecalho << detalhe << rodape;
    return l;
}

ComandoHierarquico comando(int horas)
{
    ComandoHierarquico c;
    c.nome = QStringLiteral("bench");
    NivelComando n;
    n.nome = c.nome;
    n.sql = QStringLiteral(
        "SELECT Funcionarios.Nome, Bilhetes.DataHora, LocaisDeAcesso.Descricao FROM Bilhetes "
        "INNER JOIN Funcionarios ON Bilhetes.COD_PESSOA = Funcionarios.COD_PESSOA "
        "LEFT JOIN LocaisDeAcesso ON Bilhetes.COD_LOCAL = LocaisDeAcesso.COD_LOCAL "
        "WHERE Bilhetes.DataHora BETWEEN ? AND ? ORDER BY Bilhetes.DataHora");
    const QDateTime inicio(QDate(2026, 1, 1), QTime(0, 0));
    n.valores = { inicio, inicio.addSecs(qint64(horas) * 3600) };
    c.niveis << n;
    return c;
}

// The floor: the same runs at the same places, straight into a QPdfWriter.
double piso(const QString &arquivo, qint64 linhas, int porPagina, const Layout &l)
{
    const auto t0 = Relogio::now();
    QPdfWriter w(arquivo);
    w.setResolution(600);
    PintorPaginas::prepararDispositivo(w, l.papel());
    QPainter p(&w);
    const double e = w.logicalDpiX() / 1440.0;
    QFont normal(QString::fromLatin1(Fonte::FamiliaPadrao));
    normal.setPointSizeF(9);
    QFont negrito = normal;
    negrito.setBold(true);
    const int esquerda = l.margemEsquerda();
    const auto run = [&](int x, int y, int largura, const QString &t) {
        p.drawText(QRectF((esquerda + x) * e, y * e, largura * e, 240 * e),
            Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, t);
    };
    const QString local = QStringLiteral("Dentro (pronto)");
    qint64 i = 0;
    for (int pagina = 1; i < linhas; ++pagina) {
        if (pagina > 1)
            w.newPage();
        p.setFont(negrito);
        run(0, Layout::MargemVertical, 3600, QStringLiteral("Pessoa"));
        run(3700, Layout::MargemVertical, 2400, QStringLiteral("Data/Hora"));
        run(6200, Layout::MargemVertical, 2800, QStringLiteral("Local"));
        p.setFont(normal);
        int y = Layout::MargemVertical + 600;
        for (int r = 0; r < porPagina && i < linhas; ++r, ++i, y += 240) {
            run(0, y, 3600, QStringLiteral("Funcionário %1").arg(i % 100000));
            run(3700, y, 2400,
                QStringLiteral("01/01/2026 %1:00").arg(i / 100000, 2, 10, QLatin1Char('0')));
            run(6200, y, 2800, local);
        }
        p.setFont(negrito);
        run(7000, Layout::AlturaA4 - Layout::MargemVertical - 300, 1000, QStringLiteral("Página:"));
        run(8000, Layout::AlturaA4 - Layout::MargemVertical - 300, 1000, QString::number(pagina));
    }
    p.end();
    return segundos(Relogio::now() - t0);
}

bool abrir(Conexao &conexao, const QString &nome, const ParametrosConexao &parametros)
{
    FixtureDecisao::Locais locais;
    QString erro;
    if (FixtureDecisao::Abrir(conexao, parametros, locais, erro)
        && bench::reabrirComoOsProgramas(conexao, parametros, erro))
        return true;
    std::fprintf(stderr, "%s: %s\n", qPrintable(nome), qPrintable(erro));
    return false;
}

bool medir(const QString &nome, const ParametrosConexao &parametros, int horas)
{
    Conexao conexao;
    if (!abrir(conexao, nome, parametros))
        return false;
    const Layout l = layout();
    const QString arquivo = bench::pastaCache() + QStringLiteral("/relatorio-%1.pdf").arg(nome);
    const QString arquivoPiso = bench::pastaCache() + QStringLiteral("/piso-%1.pdf").arg(nome);

    bench::zerarPico();
    const double antes = bench::memoria("VmRSS:");
    const auto t0 = Relogio::now();
    qint64 linhas = 0;
    int paginas = 0;
    ExecucaoRelatorio execucao;
    std::unique_ptr<QPdfWriter> escrita;
    QPainter pintor;
    PintorPaginas pp;
    const ErroBanco e = Relatorio::paginar(
        conexao, l, comando(horas), execucao,
        [&](PaginaDesenho &&pagina) {
            if (!escrita) {
                escrita = std::make_unique<QPdfWriter>(arquivo);
                escrita->setResolution(600);
                PintorPaginas::prepararDispositivo(*escrita, pagina.papel);
                pintor.begin(escrita.get());
            } else {
                escrita->newPage();
            }
            pp.pintar(pintor, pagina);
            if (++paginas == 1)
                std::fprintf(stderr, "%s: first page after %.2f s\n", qPrintable(nome),
                    segundos(Relogio::now() - t0));
            return true;
        },
        &linhas);
    if (pintor.isActive())
        pintor.end();
    escrita.reset();
    const double tempo = segundos(Relogio::now() - t0);
    const double pico = bench::memoria("VmHWM:");
    if (!e.ok()) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(nome), qPrintable(e.mensagem));
        return false;
    }
    const int porPagina = (Layout::AlturaA4 - 2 * Layout::MargemVertical - 600 - 300) / 240;
    const double floor = piso(arquivoPiso, linhas, porPagina, l);
    std::printf("%-10s rows %lld  pages %d  report %.2f s  floor %.2f s  ratio %.2f  "
                "resident memory growth %.1f MB (from %.1f MB)\n",
        qPrintable(nome), static_cast<long long>(linhas), paginas, tempo, floor, tempo / floor,
        pico - antes, antes);
    QFile::remove(arquivo);
    QFile::remove(arquivoPiso);
    return true;
}

// The first pages only, many times, each path in turn first: the
// operator's path to its first page shown, the streaming engine to its first
// page painted, and the command's first row read alone (the server's or the
// engine's wait before any row), each stopped there. Prints every time, to
// tell a path's own cost from the engine's wait and from the order of runs.
bool primeirasPaginas(const QString &nome, Conexao &conexao, qint32 local, const QDateTime &inicio,
    const QDateTime &fim, const QDateTime &momento, int vezes)
{
    QString detalhe;
    const auto operador = [&](double &s) {
        class Parada : public ApresentacaoRelatorioQt
        {
        public:
            using ApresentacaoRelatorioQt::ApresentacaoRelatorioQt;
            bool Andamento(const DocumentoRelatorio &documento) override
            {
                const auto antes = Relogio::now();
                ApresentacaoRelatorioQt::Andamento(documento);
                if (!primeira) {
                    primeira = Relogio::now();
                    mostrar = segundos(*primeira - antes);
                }
                return false;
            }
            std::optional<Relogio::time_point> primeira;
            double mostrar = 0;
        };
        QWidget principal;
        principal.resize(800, 600);
        principal.show();
        QApplication::processEvents();
        Parada tela(&principal);
        PortarisData dados(conexao);
        const auto t0 = Relogio::now();
        (void)ExecutarRelatorio(
            dados, RelatoriosLocais::Acessos({ local }, inicio, fim), tela, momento);
        tela.FecharPrevias();
        if (!tela.primeira)
            return false;
        s = segundos(*tela.primeira - t0);
        detalhe = QStringLiteral("of which the preview shown and painted %1 s")
                      .arg(tela.mostrar, 0, 'f', 2);
        return true;
    };
    const auto streaming = [&](double &s) {
        PedidoRelatorio pedido = RelatoriosLocais::Acessos({ local }, inicio, fim);
        PreencherLayout(pedido);
        ExecucaoRelatorio execucao;
        execucao.momento = momento;
        QImage imagem(100, 100, QImage::Format_RGB32);
        const auto t0 = Relogio::now();
        bool pintada = false;
        const ErroBanco e = Relatorio::paginar(
            conexao, pedido.layout, pedido.comando, execucao, [&](PaginaDesenho &&pagina) {
                QPainter pintor(&imagem);
                PintorPaginas().pintar(pintor, pagina);
                pintada = true;
                return false;
            });
        s = segundos(Relogio::now() - t0);
        return e.ok() && pintada;
    };
    const auto linhaSo = [&](double &s) {
        const PedidoRelatorio pedido = RelatoriosLocais::Acessos({ local }, inicio, fim);
        // Every level's reader opened to its first row, in order, as the
        // command's evaluation opens them.
        std::vector<std::unique_ptr<LeitorAdiante>> leitores;
        QStringList partes;
        const auto t0 = Relogio::now();
        for (const NivelComando &n : pedido.comando.niveis) {
            if (n.sql.isEmpty())
                continue;
            const auto t1 = Relogio::now();
            leitores.push_back(
                std::make_unique<LeitorAdiante>(conexao.abrirLeitor(n.sql, n.valores)));
            if (!leitores.back()->ok() || !leitores.back()->proximo())
                return false;
            partes << QStringLiteral("%1 %2 s").arg(n.nome).arg(
                segundos(Relogio::now() - t1), 0, 'f', 2);
        }
        s = segundos(Relogio::now() - t0);
        detalhe = partes.join(QStringLiteral(", "));
        return true;
    };
    const std::pair<const char *, std::function<bool(double &)>> medidas[]
        = { { "operator", operador }, { "streaming", streaming }, { "first row", linhaSo } };
    std::vector<double> tempos[3];
    for (int v = 0; v < vezes; ++v) {
        for (int k = 0; k < 3; ++k) {
            // Each measure takes each place in turn.
            const int m = (v + k) % 3;
            const auto &[qual, medida] = medidas[m];
            double s = 0;
            detalhe.clear();
            if (!medida(s)) {
                std::fprintf(stderr, "%s: %s failed\n", qPrintable(nome), qual);
                return false;
            }
            QFile carga(QStringLiteral("/proc/loadavg"));
            const QByteArray media
                = carga.open(QIODevice::ReadOnly) ? carga.readLine().left(14) : QByteArray();
            std::printf("%-10s round %d, place %d: %-10s %.2f s (load %s) %s\n", qPrintable(nome),
                v + 1, k + 1, qual, s, media.constData(), qPrintable(detalhe));
            std::fflush(stdout);
            tempos[m].push_back(s);
        }
    }
    const auto mediana = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty()   ? 0.0
            : v.size() % 2 ? v[v.size() / 2]
                           : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
    };
    const double operadorMediana = mediana(tempos[0]);
    const double streamingMediana = mediana(tempos[1]);
    std::printf("%-10s first page over %d rounds, each path in turn first: preview median %.2f s, "
                "streaming median %.2f s, ratio %.2f (first row alone %.2f s)\n",
        qPrintable(nome), vezes, operadorMediana, streamingMediana,
        operadorMediana / streamingMediana, mediana(tempos[2]));
    std::fflush(stdout);
    return true;
}

// The operator's path over the same records, as "accesses by location"
// (the location of every record): the run sequence a dialog calls, up to
// its preview showing its first page, then moving to the last page once the
// run has ended; against the streaming engine writing the same request
// straight into a PDF, in the same run. Prints the times, their ratios and
// the resident memory's peak over the operator's path.
bool medirOperador(const QString &nome, const ParametrosConexao &parametros, int horas,
    bool streamingPrimeiro, int vezesPrimeiras)
{
    Conexao conexao;
    FixtureDecisao::Locais locais;
    QString erroAbrir;
    if (!FixtureDecisao::Abrir(conexao, parametros, locais, erroAbrir)
        || !bench::reabrirComoOsProgramas(conexao, parametros, erroAbrir)) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(nome), qPrintable(erroAbrir));
        return false;
    }
    const QDateTime inicio(QDate(2026, 1, 1), QTime(0, 0));
    const QDateTime fim = inicio.addSecs(qint64(horas) * 3600);
    const QDateTime momento(QDate(2026, 1, 2), QTime(9, 0));
    // The report lists the records at a location: every other one of the
    // fixture's is a way out, to no location.
    const Registros contagem = conexao.consultar(
        QStringLiteral("SELECT COUNT(*) AS n FROM Bilhetes WHERE COD_LOCAL = ? AND DataHora "
                       "BETWEEN ? AND ?"),
        { locais.dentro, inicio, fim.addSecs(59) });
    const qint64 registros = contagem.contagem() == 1 ? contagem.inteiro(QStringLiteral("n")) : -1;

    // The command once to its first page, so that neither path meets the
    // engine's caches cold (the server's sort of the period's records is
    // most of a first page's time).
    {
        PedidoRelatorio aquecer = RelatoriosLocais::Acessos({ locais.dentro }, inicio, fim);
        PreencherLayout(aquecer);
        const auto aquecido = Relatorio::paginar(conexao, aquecer.layout, aquecer.comando,
            ExecucaoRelatorio(), [](PaginaDesenho &&) { return false; });
        if (!aquecido.ok()) {
            std::fprintf(stderr, "%s: the first page: %s\n", qPrintable(nome),
                qPrintable(aquecido.mensagem));
            return false;
        }
    }

    // The first pages first, each path in turn first: the whole runs below
    // give one first page each, whose ratio is mostly the order of the two
    // runs and the machine's load at that moment.
    if (!primeirasPaginas(nome, conexao, locais.dentro, inicio, fim, momento,
            vezesPrimeiras > 0 ? vezesPrimeiras : RodadasPrimeiras))
        return false;
    if (vezesPrimeiras > 0)
        return true;

    double antes = 0;
    double primeira = 0, ultima = 0, fimRun = 0, pico = 0;
    int paginas = 0, retidas = 0;
    double primeiraPdf = -1;
    int paginasPdf = 0;
    double todoPdf = 0;
    const auto operador = [&]() -> bool {
        // The operator's path: the dialog's run sequence with the program's
        // screen, its preview offscreen.
        class Cronometrada : public ApresentacaoRelatorioQt
        {
        public:
            using ApresentacaoRelatorioQt::ApresentacaoRelatorioQt;
            bool Andamento(const DocumentoRelatorio &documento) override
            {
                const bool segue = ApresentacaoRelatorioQt::Andamento(documento);
                if (!primeira)
                    primeira = Relogio::now();
                return segue;
            }
            std::optional<Relogio::time_point> primeira;
        };
        QWidget principal;
        principal.resize(800, 600);
        principal.show();
        QApplication::processEvents();
        bench::zerarPico();
        antes = bench::memoria("VmRSS:");
        {
            Cronometrada tela(&principal);
            PortarisData dados(conexao);
            const auto t0 = Relogio::now();
            const DesfechoRelatorio d = ExecutarRelatorio(
                dados, RelatoriosLocais::Acessos({ locais.dentro }, inicio, fim), tela, momento);
            fimRun = segundos(Relogio::now() - t0);
            if (d != DesfechoRelatorio::Mostrado || tela.Previas().size() != 1 || !tela.primeira) {
                std::fprintf(stderr, "%s: the preview was not shown\n", qPrintable(nome));
                return false;
            }
            PreviaRelatorio *previa = tela.Previas().first();
            previa->Ultima();
            previa->repaint();
            ultima = segundos(Relogio::now() - t0);
            primeira = segundos(*tela.primeira - t0);
            pico = bench::memoria("VmHWM:");
            paginas = previa->Visualizacao()->quantidade();
            retidas = previa->Documento().paginas.paginasNaMemoria();
            tela.FecharPrevias();
        }

        return true;
    };
    const auto streaming = [&]() -> bool {
        // The streaming engine: the request's layout and command into a PDF,
        // as the command-line tool writes it.
        PedidoRelatorio pedido = RelatoriosLocais::Acessos({ locais.dentro }, inicio, fim);
        PreencherLayout(pedido);
        const QString arquivo = bench::pastaCache() + QStringLiteral("/acessos-%1.pdf").arg(nome);
        ExecucaoRelatorio execucao;
        execucao.momento = momento;
        std::unique_ptr<QPdfWriter> escrita;
        QPainter pintor;
        PintorPaginas pp;
        const auto t0 = Relogio::now();
        ErroBanco e = Relatorio::paginar(
            conexao, pedido.layout, pedido.comando, execucao, [&](PaginaDesenho &&pagina) {
                if (!escrita) {
                    escrita = std::make_unique<QPdfWriter>(arquivo);
                    escrita->setResolution(600);
                    PintorPaginas::prepararDispositivo(*escrita, pagina.papel);
                    pintor.begin(escrita.get());
                } else {
                    escrita->newPage();
                }
                pp.pintar(pintor, pagina);
                if (++paginasPdf == 1)
                    primeiraPdf = segundos(Relogio::now() - t0);
                return true;
            });
        if (pintor.isActive())
            pintor.end();
        escrita.reset();
        todoPdf = segundos(Relogio::now() - t0);
        QFile::remove(arquivo);
        if (!e.ok()) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(nome), qPrintable(e.mensagem));
            return false;
        }
        return true;
    };
    if (streamingPrimeiro ? !(streaming() && operador()) : !(operador() && streaming()))
        return false;
    std::printf("%-10s accesses by location, %lld records, %d pages (PDF %d)\n"
                "%-10s   first page: preview %.2f s, streaming PDF %.2f s, ratio %.2f\n"
                "%-10s   last page: preview %.2f s (run ended %.2f s), whole PDF %.2f s, "
                "ratio %.2f\n"
                "%-10s   resident memory: peak %.1f MB over the operator's path "
                "(from %.1f MB, growth %.1f MB); pages held %d\n",
        qPrintable(nome), static_cast<long long>(registros), paginas, paginasPdf, "", primeira,
        primeiraPdf, primeira / primeiraPdf, "", ultima, fimRun, todoPdf, ultima / todoPdf, "",
        pico, antes, pico - antes, retidas);
    std::fflush(stdout);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (!TextosCliente::Instalar())
        return 1;
    const bool previa = app.arguments().contains(QStringLiteral("--preview"));
    const bool streamingPrimeiro = app.arguments().contains(QStringLiteral("--streaming-first"));
    int vezesPrimeiras = 0;
    if (const qsizetype i = app.arguments().indexOf(QStringLiteral("--first-pages"));
        i > 0 && i + 1 < app.arguments().size())
        vezesPrimeiras = app.arguments().at(i + 1).toInt();
    QString motor;
    if (const qsizetype i = app.arguments().indexOf(QStringLiteral("--engine"));
        i > 0 && i + 1 < app.arguments().size())
        motor = app.arguments().at(i + 1);
    // The operator's path lists the records at a location, half of them:
    // 20 hours hold a million.
    int horas = previa ? 20 : 10;
    const QStringList args = app.arguments();
    if (const qsizetype i = args.indexOf(QStringLiteral("--hours")); i > 0 && i + 1 < args.size())
        horas = args.at(i + 1).toInt();
    QDir().mkpath(bench::pastaCache());
    ParametrosConexao sqlite;
    sqlite.provedor = QStringLiteral("SQLite");
    sqlite.local = bench::pastaCache() + QStringLiteral("/decisao.db");
    const auto medida = [&](const QString &nome, const ParametrosConexao &p) {
        return previa ? medirOperador(nome, p, horas, streamingPrimeiro, vezesPrimeiras)
                      : medir(nome, p, horas);
    };
    if (motor != QLatin1String("postgresql") && !medida(QStringLiteral("sqlite"), sqlite))
        return 1;
    if (motor == QLatin1String("sqlite"))
        return 0;
    if (auto servidor = bench::servidorPostgreSQL(QStringLiteral("portaris_bench_decisao"))) {
        if (!medida(QStringLiteral("postgresql"), *servidor))
            return 1;
    }
    return 0;
}
