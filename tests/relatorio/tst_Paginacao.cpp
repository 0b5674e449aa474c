// Layouts run over commands of a real database, page by page, as display
// lists; the canvas without a layout; the PDF read back.

#include "../VariavelDeAmbiente.h"
#include "BancoDeTeste.h"
#include "LinhasPdf.h"

#include <NivelNaMemoria.h>
#include <Relatorio.h>
#include <TelaPagina.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <functional>

using namespace platform::relatorio;
using platform::database::ErroBanco;

namespace teste {
namespace {

Controle rotulo(const QString &nome, const QString &texto, int x = 0)
{
    Controle c;
    c.nome = nome;
    c.texto = texto;
    c.caixa = QRect(x, 0, 3000, 240);
    return c;
}

Controle campo(
    const QString &nome, const QString &nomeCampo, int x = 0, const QString &formato = {})
{
    Controle c = rotulo(nome, {}, x);
    c.tipo = Controle::Tipo::CaixaTexto;
    c.campo = nomeCampo;
    c.formato.formato = formato;
    return c;
}

Secao secao(const QString &nome, Secao::Tipo tipo, int altura, const QString &nivel,
    QList<Controle> controles)
{
    Secao s;
    s.nome = nome;
    s.tipo = tipo;
    s.altura = altura;
    s.nivel = nivel;
    s.controles = std::move(controles);
    return s;
}

// Locations with their events: a group per location (its name), a detail
// per event (its time and remark), a footer with the count; details tall
// enough that a page holds five of them.
Layout layoutEventos()
{
    Layout l;
    l.nome = u"teste"_qs;
    l.titulo = u"Eventos"_qs;
    l.largura = 9000;
    Controle contagem = rotulo(u"txtTotal"_qs, {}, 3000);
    contagem.tipo = Controle::Tipo::Contagem;
    contagem.campo = u"filhos"_qs;
    contagem.formato.formato = u"0"_qs;
    l.secoes << secao(u"Section4"_qs, Secao::Tipo::CabecalhoRelatorio, 300, {},
        { rotulo(u"lblInicio"_qs, u"Início do relatório"_qs) });
    l.secoes << secao(u"Section2"_qs, Secao::Tipo::CabecalhoPagina, 300, {},
        { rotulo(u"lblTitulo"_qs, u"Eventos por local"_qs),
            rotulo(u"lblData"_qs, u"%d"_qs, 5000) });
    l.secoes << secao(u"Section6"_qs, Secao::Tipo::CabecalhoGrupo, 300, u"locais"_qs,
        { campo(u"txtLocal"_qs, u"Descricao"_qs) });
    l.secoes << secao(u"Section1"_qs, Secao::Tipo::Detalhe, 2400, u"filhos"_qs,
        { campo(u"txtHora"_qs, u"DataHora"_qs, 0, u"dd/MM/yyyy Hh:Nn"_qs),
            campo(u"txtObs"_qs, u"Observacao"_qs, 3000) });
    l.secoes << secao(u"Section7"_qs, Secao::Tipo::RodapeGrupo, 300, u"locais"_qs,
        { rotulo(u"lblTotal"_qs, u"Total:"_qs), contagem });
    l.secoes << secao(u"Section3"_qs, Secao::Tipo::RodapePagina, 300, {},
        { rotulo(u"lblPagina"_qs, u"Página:"_qs), rotulo(u"lblNumero"_qs, u"%p"_qs, 1000) });
    l.secoes << secao(u"Section5"_qs, Secao::Tipo::RodapeRelatorio, 300, {},
        { rotulo(u"lblFim"_qs, u"Fim do relatório"_qs) });
    return l;
}

// A grouping level by one field of the query level below.
NivelComando grupoPor(const QString &nome, const QString &campo)
{
    NivelComando n;
    n.nome = nome;
    n.agrupamento = QStringList { campo };
    return n;
}

class Paginacao : public TesteBanco
{
protected:
    qint64 local(const QString &descricao)
    {
        inserir(u"LocaisDeAcesso"_qs,
            { { u"Descricao"_qs, descricao }, { u"SolicitarSenha"_qs, false } });
        return valor(u"SELECT COD_LOCAL FROM LocaisDeAcesso WHERE Descricao = ?"_qs, { descricao })
            .toLongLong();
    }
    void evento(qint64 codLocal, int dia, const QString &obs)
    {
        exec(u"INSERT INTO Eventos (Tipo, DataHora, COD_LOCAL, Observacao, nZarvo) "
             "VALUES (?, ?, ?, ?, ?)"_qs,
            { 3, QDateTime(QDate(2024, 1, dia), QTime(9, 30)), codLocal, obs, 1 });
    }
    static ComandoHierarquico comando(const QDateTime &desde)
    {
        ComandoHierarquico c;
        c.nome = u"locais"_qs;
        NivelComando pai;
        pai.nome = u"locais"_qs;
        pai.sql = u"SELECT COD_LOCAL, Descricao FROM LocaisDeAcesso ORDER BY Descricao"_qs;
        NivelComando filho;
        filho.nome = u"filhos"_qs;
        filho.sql = u"SELECT Eventos.COD_LOCAL, DataHora, Observacao FROM Eventos INNER JOIN "
                    "LocaisDeAcesso ON Eventos.COD_LOCAL = LocaisDeAcesso.COD_LOCAL "
                    "WHERE DataHora >= ? ORDER BY LocaisDeAcesso.Descricao, Eventos.COD_LOCAL, "
                    "DataHora"_qs;
        filho.valores = { desde };
        filho.chavesPai = QStringList { u"COD_LOCAL"_qs };
        filho.chavesFilho = QStringList { u"cod_local"_qs };
        c.niveis << pai << filho;
        return c;
    }
    DocumentoRelatorio executar(const ComandoHierarquico &c)
    {
        ExecucaoRelatorio e;
        e.momento = QDateTime(QDate(2024, 3, 2), QTime(10, 0));
        e.metrica = MetricaTexto::fixa();
        DocumentoRelatorio d;
        const ErroBanco erro = Relatorio::documento(conexao(), layoutEventos(), c, e, d);
        EXPECT_TRUE(erro.ok()) << erro.mensagem.toStdString();
        return d;
    }
};

// Which rows, in which levels, in which order, on which page: each page's
// texts in drawing order.
TEST_P(Paginacao, EachPageShowsItsHeadersRowsCountsAndNumber)
{
    const qint64 norte = local(u"Norte"_qs);
    const qint64 sul = local(u"Sul"_qs);
    local(u"Leste sem eventos"_qs);
    for (int d = 1; d <= 6; ++d)
        evento(sul, d, u"s"_qs + QString::number(d));
    evento(norte, 3, u"n1"_qs);
    evento(norte, 1, u"n0"_qs);
    evento(norte, 1, u"antes"_qs);
    exec(u"UPDATE Eventos SET DataHora = ? WHERE Observacao = ?"_qs,
        { QDateTime(QDate(2023, 12, 31), QTime(9, 0)), u"antes"_qs });

    const DocumentoRelatorio d = executar(comando(QDateTime(QDate(2024, 1, 1), QTime(0, 0))));
    EXPECT_EQ(d.linhas, 3);
    ASSERT_EQ(d.paginas.size(), 2);
    const QString cab = u"Eventos por local"_qs, data = u"02/03/2024"_qs;
    EXPECT_EQ(d.paginas.at(0).textos(),
        (QStringList { u"Início do relatório"_qs, cab, data, u"Leste sem eventos"_qs, u"Total:"_qs,
            u"0"_qs, u"Norte"_qs, u"01/01/2024 09:30"_qs, u"n0"_qs, u"03/01/2024 09:30"_qs,
            u"n1"_qs, u"Total:"_qs, u"2"_qs, u"Sul"_qs, u"01/01/2024 09:30"_qs, u"s1"_qs,
            u"02/01/2024 09:30"_qs, u"s2"_qs, u"03/01/2024 09:30"_qs, u"s3"_qs, u"Página:"_qs,
            u"1"_qs }));
    EXPECT_EQ(d.paginas.at(1).textos(),
        (QStringList { cab, data, u"04/01/2024 09:30"_qs, u"s4"_qs, u"05/01/2024 09:30"_qs,
            u"s5"_qs, u"06/01/2024 09:30"_qs, u"s6"_qs, u"Total:"_qs, u"6"_qs,
            u"Fim do relatório"_qs, u"Página:"_qs, u"2"_qs }));
    // The page footer sits at the bottom of every page, the header at its top.
    for (const PaginaDesenho &p : d.paginas) {
        EXPECT_EQ(p.item(u"Section3.lblPagina"_qs)->caixa.top(),
            Layout::AlturaA4 - Layout::MargemVertical - 300);
        EXPECT_EQ(p.item(u"Section2.lblTitulo"_qs)->caixa.top(),
            Layout::MargemVertical + (p.numero == 1 ? 300 : 0));
    }
}

// A report of many pages hands its pages on in their order, each with its
// own number, every row once; a destination that stops the run gets no page
// after it stopped.
TEST_P(Paginacao, ALongReportHandsOnEveryPageInOrder)
{
    QStringList esperado;
    for (const QString &nome : { u"Leste"_qs, u"Norte"_qs, u"Sul"_qs }) {
        const qint64 l = local(nome);
        esperado << nome;
        for (int d = 1; d <= 20; ++d) {
            evento(l, d, nome + QString::number(d));
            esperado << QDate(2024, 1, d).toString(u"dd/MM/yyyy"_qs) + u" 09:30"_qs
                     << nome + QString::number(d);
        }
        esperado << u"Total:"_qs << u"20"_qs;
    }
    esperado.prepend(u"Início do relatório"_qs);
    esperado << u"Fim do relatório"_qs;

    const DocumentoRelatorio d = executar(comando(QDateTime(QDate(2024, 1, 1), QTime(0, 0))));
    ASSERT_GT(d.paginas.size(), 8);
    QStringList corpo;
    for (qsizetype i = 0; i < d.paginas.size(); ++i) {
        const PaginaDesenho &p = d.paginas.at(i);
        EXPECT_EQ(p.numero, i + 1);
        QStringList t = p.textos();
        // The page header first, the page footer with the page's number last.
        ASSERT_GE(t.size(), 4);
        const qsizetype cabecalho = i == 0 ? 1 : 0;
        EXPECT_EQ(t.mid(cabecalho, 2), (QStringList { u"Eventos por local"_qs, u"02/03/2024"_qs }));
        EXPECT_EQ(t.mid(t.size() - 2), (QStringList { u"Página:"_qs, QString::number(i + 1) }));
        if (cabecalho)
            corpo << t.first();
        corpo << t.mid(cabecalho + 2, t.size() - cabecalho - 4);
    }
    EXPECT_EQ(corpo, esperado);

    ExecucaoRelatorio e;
    e.metrica = MetricaTexto::fixa();
    QList<int> entregues;
    const ErroBanco erro = Relatorio::paginar(conexao(), layoutEventos(),
        comando(QDateTime(QDate(2024, 1, 1), QTime(0, 0))), e, [&](PaginaDesenho &&p) {
            entregues << p.numero;
            return p.numero < 7;
        });
    EXPECT_TRUE(erro.ok()) << erro.mensagem.toStdString();
    EXPECT_EQ(entregues, (QList<int> { 1, 2, 3, 4, 5, 6, 7 }));
}

TEST_P(Paginacao, AnEmptyResultGivesNoPage)
{
    local(u"Norte"_qs);
    exec(u"DELETE FROM LocaisDeAcesso"_qs);
    const DocumentoRelatorio d = executar(comando(QDateTime(QDate(2024, 1, 1), QTime(0, 0))));
    EXPECT_EQ(d.linhas, 0);
    EXPECT_TRUE(d.paginas.isEmpty());
}

// A layout shown whatever it finds prints its one page without rows: report
// and page headers, report and page footers, no group; in a PDF too.
TEST_P(Paginacao, AnEmptyResultOfALayoutShownAnywayGivesItsPage)
{
    Layout l = layoutEventos();
    l.paginaSemLinhas = true;
    ExecucaoRelatorio e;
    e.momento = QDateTime(QDate(2024, 3, 2), QTime(10, 0));
    e.metrica = MetricaTexto::fixa();
    DocumentoRelatorio d;
    const ComandoHierarquico c = comando(QDateTime(QDate(2024, 1, 1), QTime(0, 0)));
    ASSERT_TRUE(Relatorio::documento(conexao(), l, c, e, d).ok());
    EXPECT_EQ(d.linhas, 0);
    ASSERT_EQ(d.paginas.size(), 1);
    EXPECT_EQ(d.paginas.at(0).textos(),
        (QStringList { u"Início do relatório"_qs, u"Eventos por local"_qs, u"02/03/2024"_qs,
            u"Fim do relatório"_qs, u"Página:"_qs, u"1"_qs }));

    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(u"vazio.pdf"_qs);
    qint64 linhas = -1;
    ASSERT_TRUE(Relatorio::pdf(conexao(), l, c, e, arquivo, &linhas).ok());
    EXPECT_EQ(linhas, 0);
    EXPECT_EQ(teste::linhasPdf(arquivo),
        (QStringList { u"Início do relatório"_qs, u"Eventos por local 02/03/2024"_qs,
            u"Fim do relatório"_qs, u"Página: 1"_qs }));
    // Without it, no page and no file.
    const QString nenhum = pasta.filePath(u"nenhum.pdf"_qs);
    ASSERT_TRUE(Relatorio::pdf(conexao(), layoutEventos(), c, e, nenhum, &linhas).ok());
    EXPECT_FALSE(QFile::exists(nenhum));
}

// Rows of a level that belong to no row above, or come out of its order,
// fail the run instead of vanishing from the report.
TEST_P(Paginacao, ChildRowsOutOfTheParentsOrderFailTheRun)
{
    const qint64 norte = local(u"Norte"_qs);
    const qint64 sul = local(u"Sul"_qs);
    evento(norte, 1, u"n"_qs);
    evento(sul, 1, u"s"_qs);
    ComandoHierarquico c = comando(QDateTime(QDate(2024, 1, 1), QTime(0, 0)));
    c.niveis[1].sql.replace(
        u"ORDER BY LocaisDeAcesso.Descricao"_qs, u"ORDER BY LocaisDeAcesso.Descricao DESC"_qs);
    DocumentoRelatorio d;
    ExecucaoRelatorio e;
    const ErroBanco erro = Relatorio::documento(conexao(), layoutEventos(), c, e, d);
    EXPECT_FALSE(erro.ok());
    EXPECT_TRUE(erro.mensagem.contains(u"filhos"_qs)) << erro.mensagem.toStdString();

    // A failing level's query is the run's error.
    c.niveis[1].sql = u"SELECT Nada FROM TabelaQueNaoExiste"_qs;
    EXPECT_FALSE(Relatorio::documento(conexao(), layoutEventos(), c, e, d).ok());
}

// A grouping level: the rows of one query grouped by a field.
TEST_P(Paginacao, AGroupingLevelGroupsTheRowsBelowByItsFields)
{
    const qint64 norte = local(u"Norte"_qs);
    const qint64 sul = local(u"Sul"_qs);
    evento(sul, 2, u"s2"_qs);
    evento(norte, 1, u"n1"_qs);
    evento(sul, 1, u"s1"_qs);
    ComandoHierarquico c;
    c.nome = u"locais"_qs;
    const NivelComando grupo = grupoPor(u"locais"_qs, u"Descricao"_qs);
    NivelComando linhas;
    linhas.nome = u"filhos"_qs;
    linhas.sql = u"SELECT Descricao, DataHora, Observacao FROM Eventos INNER JOIN LocaisDeAcesso "
                 "ON Eventos.COD_LOCAL = LocaisDeAcesso.COD_LOCAL ORDER BY Descricao, DataHora"_qs;
    c.niveis << grupo << linhas;
    const DocumentoRelatorio d = executar(c);
    ASSERT_EQ(d.paginas.size(), 1);
    EXPECT_EQ(d.linhas, 2);
    const QStringList t = d.paginas.at(0).textos();
    EXPECT_EQ(t.mid(3, 13),
        (QStringList { u"Norte"_qs, u"01/01/2024 09:30"_qs, u"n1"_qs, u"Total:"_qs, u"1"_qs,
            u"Sul"_qs, u"01/01/2024 09:30"_qs, u"s1"_qs, u"02/01/2024 09:30"_qs, u"s2"_qs,
            u"Total:"_qs, u"2"_qs, u"Fim do relatório"_qs }));
}

// A level that stands only over rows below: its rows without any are left
// out, at the start, between and at the end, and so is a group above that
// only such rows made; without it they print with nothing under them.
TEST_P(Paginacao, ALevelOverRowsBelowLeavesOutRowsWithoutAnyAndTheirGroups)
{
    local(u"Centro"_qs);
    const qint64 norte = local(u"Norte"_qs);
    local(u"Oeste"_qs);
    const qint64 sul = local(u"Sul"_qs);
    local(u"Zona vazia"_qs);
    evento(sul, 2, u"s2"_qs);
    evento(norte, 1, u"n1"_qs);
    ComandoHierarquico c;
    c.nome = u"regioes"_qs;
    const QString regiao = u"CASE WHEN Descricao LIKE 'Zona%' THEN 'Z' ELSE 'A' END"_qs;
    NivelComando locais;
    locais.nome = u"locais"_qs;
    locais.sql = u"SELECT COD_LOCAL, Descricao, %1 AS Regiao FROM LocaisDeAcesso ORDER BY "
                 "Regiao, Descricao"_qs.arg(regiao);
    locais.somenteComFilhos = true;
    NivelComando filhos = comando(QDateTime(QDate(2024, 1, 1), QTime(0, 0))).niveis.at(1);
    c.niveis << grupoPor(u"regioes"_qs, u"Regiao"_qs) << locais << filhos;

    Layout l = layoutEventos();
    l.secoes.insert(2,
        secao(u"Section8"_qs, Secao::Tipo::CabecalhoGrupo, 300, u"regioes"_qs,
            { campo(u"txtRegiao"_qs, u"Regiao"_qs) }));
    ExecucaoRelatorio e;
    e.momento = QDateTime(QDate(2024, 3, 2), QTime(10, 0));
    e.metrica = MetricaTexto::fixa();
    const auto textos = [&](const ComandoHierarquico &comando) {
        DocumentoRelatorio d;
        const ErroBanco erro = Relatorio::documento(conexao(), l, comando, e, d);
        EXPECT_TRUE(erro.ok()) << erro.mensagem.toStdString();
        return d.paginas.isEmpty() ? QStringList() : d.paginas.at(0).textos().mid(3);
    };
    EXPECT_EQ(textos(c),
        (QStringList { u"A"_qs, u"Norte"_qs, u"01/01/2024 09:30"_qs, u"n1"_qs, u"Total:"_qs,
            u"1"_qs, u"Sul"_qs, u"02/01/2024 09:30"_qs, u"s2"_qs, u"Total:"_qs, u"1"_qs,
            u"Fim do relatório"_qs, u"Página:"_qs, u"1"_qs }));
    c.niveis[1].somenteComFilhos = false;
    EXPECT_EQ(textos(c),
        (QStringList { u"A"_qs, u"Centro"_qs, u"Total:"_qs, u"0"_qs, u"Norte"_qs,
            u"01/01/2024 09:30"_qs, u"n1"_qs, u"Total:"_qs, u"1"_qs, u"Oeste"_qs, u"Total:"_qs,
            u"0"_qs, u"Sul"_qs, u"02/01/2024 09:30"_qs, u"s2"_qs, u"Total:"_qs, u"1"_qs, u"Z"_qs,
            u"Zona vazia"_qs, u"Total:"_qs, u"0"_qs, u"Fim do relatório"_qs, u"Página:"_qs,
            u"1"_qs }));

    // Nothing below at all: no row, no page.
    c.niveis[1].somenteComFilhos = true;
    c.niveis[2].valores = { QDateTime(QDate(2030, 1, 1), QTime(0, 0)) };
    EXPECT_TRUE(textos(c).isEmpty());
}

// The rows of a command as texts: "k" for a row above, "k|o|t" for a row
// below, each value after the name of its type.
class Coletor : public ConsumidorNiveis
{
public:
    bool inicioGrupo(int, const LinhaNivel &l) override
    {
        linhas << l.valor(u"k"_qs).toString();
        return true;
    }
    bool detalhe(int, const LinhaNivel &l) override
    {
        linhas << texto(l.valores());
        return true;
    }
    bool fimGrupo(int, const LinhaNivel &) override { return true; }
    static QString texto(const QList<QVariant> &valores)
    {
        QStringList campos;
        for (const QVariant &v : valores) {
            campos << QString::fromLatin1(v.metaType().name()) + u':'
                    + (v.isNull() ? u"null"_qs : v.toString());
        }
        return campos.join(u'|');
    }
    QStringList linhas;
};

// Keeps every row it is handed, and each row's values apart from it, and
// writes them out only at the end: what a consumer holds stays as it was
// handed, whatever the level then does for the rows after it.
class Guardador : public Coletor
{
public:
    bool detalhe(int, const LinhaNivel &l) override
    {
        guardadas << std::pair { linhas.size(), l };
        soltos << QList<QVariant>(l.valores().cbegin(), l.valores().cend());
        linhas << QString();
        return true;
    }
    QStringList escritas() const
    {
        QStringList r = linhas;
        for (const auto &[i, l] : guardadas)
            r[i] = texto(l.valores());
        return r;
    }
    QStringList escritosSoltos() const
    {
        QStringList r = linhas;
        for (qsizetype k = 0; k < guardadas.size(); ++k)
            r[guardadas.at(k).first] = texto(soltos.at(k));
        return r;
    }
    QList<std::pair<qsizetype, LinhaNivel>> guardadas;
    QList<QList<QVariant>> soltos;
};

// Runs a level and the one below it, named after the level above, into a
// consumer.
void avaliarDois(platform::database::Conexao &c, const NivelComando &acima,
    const NivelComando &abaixo, ConsumidorNiveis &consumidor)
{
    ComandoHierarquico comando;
    comando.nome = acima.nome;
    comando.niveis << acima << abaixo;
    const ErroBanco erro = comando.avaliar(c, consumidor);
    EXPECT_TRUE(erro.ok()) << erro.mensagem.toStdString();
}

QStringList linhasDe(
    platform::database::Conexao &c, const NivelComando &acima, const NivelComando &abaixo)
{
    Coletor coletor;
    avaliarDois(c, acima, abaixo, coletor);
    return coletor.linhas;
}

// The same level held whole in memory, and going on in a temporary file past
// a few KB (stretches of about a thousand rows) and past every row.
QList<NivelComando> tambemNoArquivo(const NivelComando &naMemoria)
{
    QList<NivelComando> r { naMemoria };
    for (const qint64 limite : { qint64(40000), qint64(1) }) {
        r << naMemoria;
        r.last().limiteNaMemoria = limite;
    }
    return r;
}

// A level held in memory prints what the same query ordered by the engine
// prints: the parents' order, each parent's rows by the fields named (nulls
// where the engine puts them, texts past those kept once), ties in the
// query's order, rows of a key that no parent has left out, a parent
// without rows.
TEST_P(Paginacao, ALevelHeldInMemoryPrintsWhatTheEngineOrderingPrints)
{
    // 5,000 rows under keys 0 to 6 (3 has no parent), each with a text of
    // its own and a number that repeats, null on every tenth row.
    const QString numeros = u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                            "WHERE i < 5000) "_qs;
    const QString filhos = numeros
        + u"SELECT i % 7 AS k, CASE WHEN i % 10 = 0 THEN NULL ELSE i % 3 END AS o, "
          "'x' || (5000 - i) AS t, i FROM n"_qs;
    NivelComando pais;
    pais.nome = u"pais"_qs;
    pais.sql = u"WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 7) "
               "SELECT i AS k FROM n WHERE i <> 3 ORDER BY i DESC"_qs;
    struct Caso
    {
        const char *nome;
        QStringList ordem;
        QString ordemDoMotor;
    };
    const Caso casos[] = {
        { "by a number, then a text", { u"o"_qs, u"T"_qs }, u"o, t"_qs },
        { "ties in the query's order", { u"o"_qs }, u"o, i"_qs },
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        const auto linhas = [&](const NivelComando &abaixo) {
            return linhasDe(conexao(), pais, abaixo);
        };
        NivelComando ordenado;
        ordenado.nome = u"filhos"_qs;
        ordenado.sql = u"SELECT * FROM (%1) f WHERE k <> 3 ORDER BY k DESC, %2"_qs.arg(
            filhos, caso.ordemDoMotor);
        ordenado.chavesPai = ordenado.chavesFilho = QStringList { u"k"_qs };
        NivelComando naMemoria = ordenado;
        naMemoria.sql = filhos;
        naMemoria.ordemNaMemoria = caso.ordem;
        const QStringList esperadas = linhas(ordenado);
        ASSERT_EQ(esperadas.size(), 7 + 5000 - 714);
        EXPECT_EQ(esperadas.first(), u"7"_qs);
        EXPECT_EQ(esperadas.at(1), u"6"_qs);
        for (const NivelComando &n : tambemNoArquivo(naMemoria))
            EXPECT_EQ(linhas(n), esperadas) << n.limiteNaMemoria;
    }
}

// A key met first among a few far apart, and again once many keys near it
// were met, keeps its one group: all of its rows come under its parent.
TEST_P(Paginacao, ALevelHeldInMemoryKeepsAKeyMetFarFromTheOthersInOneGroup)
{
    const QString filhos = u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                           "WHERE i < 3000) "
                           "SELECT CASE WHEN i % 2 = 0 THEN 5000 ELSE i END AS k, i FROM n"_qs;
    NivelComando pais;
    pais.nome = u"pais"_qs;
    pais.sql = u"SELECT DISTINCT k FROM (%1) f ORDER BY k"_qs.arg(filhos);
    NivelComando ordenado;
    ordenado.nome = u"filhos"_qs;
    ordenado.chavesPai = ordenado.chavesFilho = QStringList { u"k"_qs };
    NivelComando naMemoria = ordenado;
    ordenado.sql = u"SELECT * FROM (%1) f ORDER BY k, i"_qs.arg(filhos);
    naMemoria.sql = filhos;
    naMemoria.ordemNaMemoria = QStringList { u"i"_qs };
    const QStringList esperadas = linhasDe(conexao(), pais, ordenado);
    ASSERT_EQ(esperadas.size(), 1501 + 3000);
    for (const NivelComando &n : tambemNoArquivo(naMemoria))
        EXPECT_EQ(linhasDe(conexao(), pais, n), esperadas) << n.limiteNaMemoria;
}

// Every kind of value a level held in memory keeps comes back as the engine's
// ordered read gives it, type included: whole and real numbers, nulls, texts
// kept once and texts past those (accented ones too), dates stored as text
// and texts that only look like them; keys outside the ones found by their
// position (negative, past a million) find their rows too.
TEST_P(Paginacao, ALevelHeldInMemoryGivesBackEachKindOfValue)
{
    const QString numeros = u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                            "WHERE i < 6000) "_qs;
    // The keys: -5, 0, 7, 2,000,000 and 3,000,000,000 in turn.
    const QString chave
        = u"CASE i % 5 WHEN 0 THEN -5 WHEN 1 THEN 0 WHEN 2 THEN 7 WHEN 3 THEN 2000000 "
          "ELSE 3000000000 END"_qs;
    struct Caso
    {
        const char *nome;
        QString valor; // of the row numbered i
        // Ordered by the value too: texts only where every collation
        // orders them as their characters' codes do.
        bool porValor;
    };
    const Caso casos[] = {
        { "whole numbers and nulls", u"CASE WHEN i % 4 = 0 THEN NULL ELSE i * 3 % 100 END"_qs,
            true },
        { "real numbers", u"i % 50 * 0.25"_qs, true },
        { "texts kept once", u"'ção ' || (i % 13)"_qs, false },
        { "texts past those kept once", u"'lugar ' || i || ' à direita'"_qs, false },
        { "dates stored as text",
            u"'2024-0' || (i % 9 + 1) || '-1' || (i % 10) || ' 0' || (i % 7) || ':3' || (i % 6) "
            "|| ':0' || (i % 10)"_qs,
            true },
        { "texts like dates",
            u"CASE WHEN i % 3 = 0 THEN '2024-01-01 00:00:0' || (i % 10) WHEN i % 3 = 1 THEN "
            "'2024-01-01T00:00:00' ELSE '2024-01-01 0:00:00' END"_qs,
            false },
    };
    NivelComando pais;
    pais.nome = u"pais"_qs;
    pais.sql = numeros + u"SELECT DISTINCT %1 AS k FROM n ORDER BY k"_qs.arg(chave);
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        const QString filhos = numeros
            + u"SELECT %1 AS k, %2 AS v, i FROM n WHERE i % 7 <> 0"_qs.arg(chave, caso.valor);
        const auto linhas = [&](const NivelComando &abaixo) {
            return linhasDe(conexao(), pais, abaixo);
        };
        NivelComando ordenado;
        ordenado.nome = u"filhos"_qs;
        ordenado.chavesPai = ordenado.chavesFilho = QStringList { u"k"_qs };
        NivelComando naMemoria = ordenado;
        naMemoria.sql = filhos;
        naMemoria.ordemNaMemoria
            = caso.porValor ? QStringList { u"v"_qs, u"i"_qs } : QStringList { u"i"_qs };
        ordenado.sql = u"SELECT * FROM (%1) f ORDER BY k, %2i"_qs.arg(
            filhos, caso.porValor ? u"v, "_qs : QString());
        const QStringList esperadas = linhas(ordenado);
        ASSERT_EQ(esperadas.size(), 5 + 6000 - 857);
        for (const NivelComando &n : tambemNoArquivo(naMemoria)) {
            SCOPED_TRACE(n.limiteNaMemoria);
            EXPECT_EQ(linhas(n), esperadas);
            Guardador guardador;
            avaliarDois(conexao(), pais, n, guardador);
            EXPECT_EQ(guardador.escritas(), esperadas) << "rows kept by the consumer";
            EXPECT_EQ(guardador.escritosSoltos(), esperadas) << "values kept apart from their rows";
        }
    }
}

// Past its limit a level held in memory writes its rows to a temporary file
// in stretches, holding no more than about the limit at once, and hands out
// what it hands out whole in memory.
TEST_P(Paginacao, ALevelPastItsLimitHoldsAboutTheLimitAndHandsOutTheSameRows)
{
    // 100,000 rows under keys 0 to 99, each key's rows ordered by v, which
    // runs against the query's order.
    const QString sql = u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE "
                        "i < 100000) SELECT i % 100 AS k, 100000 - i AS v, 'lugar ' || (i % 7) "
                        "AS t FROM n"_qs;
    constexpr qint64 Limite = 64 << 10;
    const auto ler = [&](qint64 limite, NivelNaMemoria &nivel, const QString &pasta = {}) {
        platform::database::LeitorAdiante leitor = conexao().abrirLeitor(sql);
        EXPECT_TRUE(leitor.ok()) << leitor.erro().mensagem.toStdString();
        NivelNaMemoria::Transbordo t;
        t.limite = limite;
        t.pasta = pasta;
        // The level above asks for the keys from 99 down.
        t.ordemAcima = [](QVariantList &chaves) {
            for (int k = 99; k >= 0; --k)
                chaves << k;
            return ErroBanco();
        };
        return nivel.ler(
            leitor, 0, { 1 }, conexao().motor() != platform::database::Motor::PostgreSQL, t);
    };
    const auto todas = [](NivelNaMemoria &nivel) {
        QStringList r;
        QList<QVariant> valores;
        for (int k = 99; k >= 0; --k) {
            EXPECT_TRUE(nivel.tem(k));
            EXPECT_TRUE(nivel.tomar(k, valores, [&] {
                r << Coletor::texto(valores);
                return true;
            })) << nivel.erro().mensagem.toStdString();
            EXPECT_FALSE(nivel.tem(k)) << "handed out once";
        }
        return r;
    };
    NivelNaMemoria inteiro;
    ASSERT_TRUE(ler(0, inteiro).ok());
    EXPECT_EQ(inteiro.trechos(), 0);
    EXPECT_GT(inteiro.maiorRetido(), 10 * Limite);
    NivelNaMemoria noArquivo;
    const ErroBanco erro = ler(Limite, noArquivo);
    ASSERT_TRUE(erro.ok()) << erro.mensagem.toStdString();
    EXPECT_GT(noArquivo.trechos(), 10);
    // The rows just past the limit, and their order while they are written.
    EXPECT_LE(noArquivo.maiorRetido(), 3 * Limite);
    EXPECT_EQ(noArquivo.linhas(), 100000);
    const QStringList esperadas = todas(inteiro);
    ASSERT_EQ(esperadas.size(), 100000);
    // Key 99's least v: the row numbered 99,999.
    EXPECT_TRUE(esperadas.first().endsWith(u":1|QString:lugar 4"_qs))
        << esperadas.first().toStdString();
    EXPECT_EQ(todas(noArquivo), esperadas);

    // Asked out of the order the level above gave, or for a key it did not
    // give: the rows above changed meanwhile, and the run fails saying so.
    for (const int fora : { 1000, 99 }) {
        NivelNaMemoria nivel;
        ASSERT_TRUE(ler(Limite, nivel).ok());
        QList<QVariant> valores;
        ASSERT_TRUE(nivel.tomar(50, valores, [] { return true; }));
        EXPECT_TRUE(nivel.tem(fora));
        EXPECT_FALSE(nivel.tomar(fora, valores, [] { return true; }));
        EXPECT_TRUE(nivel.erro().mensagem.contains(u"changed"_qs))
            << nivel.erro().mensagem.toStdString();
    }

    // A folder where no file can be made fails the read, naming it.
    NivelNaMemoria semPasta;
    const QString pasta = u"/sem-pasta-portaris/nivel"_qs;
    const ErroBanco semArquivo = ler(Limite, semPasta, pasta);
    EXPECT_FALSE(semArquivo.ok());
    EXPECT_TRUE(semArquivo.mensagem.contains(pasta)) << semArquivo.mensagem.toStdString();

    // A TMPDIR that names no folder is refused by its name, the file made
    // nowhere else (Qt took it for the root folder).
    {
        const VariavelDeAmbiente tmpdir("TMPDIR", "/sem-pasta-portaris/tmp");
        NivelNaMemoria semTmpdir;
        const ErroBanco recusa = ler(Limite, semTmpdir);
        EXPECT_EQ(recusa.mensagem,
            u"the temporary folder /sem-pasta-portaris/tmp (TMPDIR) does not exist"_qs);
    }
}

// A level held in memory that cannot be: the run fails and names it.
TEST_P(Paginacao, ALevelHeldInMemoryThatCannotBeFailsTheRun)
{
    local(u"Norte"_qs);
    const ComandoHierarquico base = comando(QDateTime(QDate(2024, 1, 1), QTime(0, 0)));
    struct Caso
    {
        const char *nome;
        std::function<void(ComandoHierarquico &)> mudar;
    };
    const Caso casos[] = {
        { "not the deepest level",
            [](ComandoHierarquico &c) {
                c.niveis[1].ordemNaMemoria = QStringList { u"DataHora"_qs };
                NivelComando abaixo = c.niveis.at(1);
                abaixo.nome = u"netos"_qs;
                abaixo.ordemNaMemoria.clear();
                c.niveis << abaixo;
            } },
        { "an order field it does not have",
            [](ComandoHierarquico &c) {
                c.niveis[1].ordemNaMemoria = QStringList { u"Nada"_qs };
            } },
        { "related by a text",
            [](ComandoHierarquico &c) {
                c.niveis[0].sql = u"SELECT Descricao AS COD_LOCAL FROM LocaisDeAcesso"_qs;
                c.niveis[1].sql = u"SELECT Descricao AS COD_LOCAL FROM LocaisDeAcesso"_qs;
                c.niveis[1].valores.clear();
                c.niveis[1].ordemNaMemoria = QStringList { u"COD_LOCAL"_qs };
            } },
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        ComandoHierarquico c = base;
        caso.mudar(c);
        Coletor coletor;
        const ErroBanco erro = c.avaliar(conexao(), coletor);
        EXPECT_FALSE(erro.ok());
        EXPECT_TRUE(erro.mensagem.contains(u"filhos"_qs)
            || erro.mensagem.contains(u"COD_LOCAL"_qs, Qt::CaseInsensitive))
            << erro.mensagem.toStdString();
    }
}

PORTARIS_AMBOS_MOTORES(Paginacao);

// The canvas records what is drawn where, in twips, without a layout; its
// page painted into a PDF reads back with its texts and fonts.
TEST(TelaPagina, RecordsItsDrawingAndPaintsIntoAPdf)
{
    TelaPagina tela(QSize(Layout::LarguraA4, Layout::AlturaA4), MetricaTexto::fixa());
    Fonte f;
    f.pontos = 12;
    EXPECT_EQ(tela.metrica().largura(u"ABCD"_qs, f), 4 * 120);
    EXPECT_EQ(tela.metrica().altura(f), 240);
    tela.texto(QRect(1440, 1440, 4000, 400), u"Crachá de visitante"_qs, f,
        Qt::AlignHCenter | Qt::AlignTop, u"nome"_qs);
    tela.retangulo(QRect(1000, 1000, 5000, 3000), 20, u"borda"_qs);
    tela.linha(QPoint(1000, 2000), QPoint(6000, 2000));
    const PaginaDesenho p = tela.tomarPagina();
    ASSERT_EQ(p.itens.size(), 3);
    EXPECT_EQ(p.item(u"nome"_qs)->caixa, QRect(1440, 1440, 4000, 400));
    EXPECT_EQ(p.item(u"borda"_qs)->espessura, 20);
    EXPECT_EQ(p.itens.at(2).caixa, QRect(1000, 2000, 5000, 0));
    EXPECT_TRUE(tela.pagina().itens.isEmpty());

    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(u"tela.pdf"_qs);
    DocumentoRelatorio d;
    d.titulo = u"tela"_qs;
    d.papel = p.papel;
    d.paginas << p;
    ASSERT_TRUE(Relatorio::pdf(d, arquivo));
    QProcess texto;
    texto.start(u"pdftotext"_qs, { arquivo, u"-"_qs });
    ASSERT_TRUE(texto.waitForFinished(-1));
    EXPECT_EQ(
        QString::fromUtf8(texto.readAllStandardOutput()).trimmed(), u"Crachá de visitante"_qs);
    QProcess fontes;
    fontes.start(u"pdffonts"_qs, { arquivo });
    ASSERT_TRUE(fontes.waitForFinished(-1));
    EXPECT_TRUE(QString::fromUtf8(fontes.readAllStandardOutput()).contains(u"LiberationSans"_qs));
}

} // namespace
} // namespace teste
