// The offline-list cards' accesses on both engines, through the run
// sequence into a PDF read back: which cards get a group (those still on
// the list, the typed one without its leading zeros), their accesses in
// recording order with the text of a missing location, the period's
// bounds to the minute, and the refusals.

#include "AmbienteRelatorios.h"
#include "FerramentaRelatorio.h"

#include <RelatoriosAcessosOffline.h>

using namespace platform::relatorio;
namespace Offline = RelatoriosAcessosOffline;

namespace teste {
namespace {

// Fills a database with four cards and six accesses, prints the report for different choices and
// compares the PDF's text line by line with what is expected. SetUp inserts the rows before each
// database test; rodar then carries a choice through the request, the run and the recorded
// previews to the text read back. The tests on content, on refusals and on the runner program
// share the choices built by escolha and a fixed clock of 12:31, one minute after the period's
// last. Every time falls on 10 January 2024 except one access placed a second before that day, so
// changing a row or a bound changes the expected lines.
QDateTime em10(int hora, int minuto, int segundo = 0)
{
    return QDateTime(QDate(2024, 1, 10), QTime(hora, minuto, segundo));
}

class AcessosOfflineRelatorio : public TesteRelatorio
{
protected:
    void SetUp() override
    {
        TesteRelatorio::SetUp();
        // A skip or a fatal failure in the base SetUp returns only from that function, so without
        // this check the inserts below would still run.
        if (IsSkipped() || HasFatalFailure())
            return;
        zarvo(3);
        exec(QStringLiteral("INSERT INTO LocaisDeAcesso (COD_LOCAL, Descricao, SolicitarSenha) "
                            "VALUES (1, 'Garagem', ?), (2, 'Portaria', ?)"),
            { false, false });
        cartao(u"123"_qs, true);
        cartao(u"45"_qs, true);
        cartao(u"77"_qs, false); // taken off the list
        cartao(u"500"_qs, true); // nothing in the period
        // Recorded out of time order: the recording order holds.
        acesso(u"123"_qs, 1, em10(8, 0), 2);
        // A typed null location: this access has no row to take a description from and prints the
        // text for being outside the controlled area. With Ordem 1 it comes before the 08:00
        // access, whose Ordem is 2.
        acesso(u"123"_qs, QVariant(QMetaType::fromType<int>()), em10(8, 30), 1);
        acesso(u"123"_qs, 2, em10(12, 30, 30), 6); // after the end's first second
        acesso(u"45"_qs, 2, em10(12, 30), 3);
        acesso(u"77"_qs, 1, em10(9, 30), 4);
        acesso(u"500"_qs, 1, QDateTime(QDate(2024, 1, 9), QTime(23, 59, 59)), 5);
    }
    void cartao(const QString &numero, bool offline)
    {
        inserir(QStringLiteral("Cartoes"),
            { { QStringLiteral("NUM_CARTAO"), numero },
                { QStringLiteral("CodigoDeBarras"), QString(u"CB"_qs + numero) },
                { QStringLiteral("Offline"), offline }, { QStringLiteral("DarBaixa"), false } });
    }
    // The location is a QVariant so that a caller can pass null as well as a code. Ordem is given
    // apart from the time, which lets a row be recorded earlier than its hour suggests.
    void acesso(const QString &numero, const QVariant &local, const QDateTime &quando, int ordem)
    {
        inserir(QStringLiteral("BilhetesOffline"),
            { { QStringLiteral("NumeroCartao"), numero }, { QStringLiteral("COD_LOCAL"), local },
                { QStringLiteral("NumeroZarvo"), 3 }, { QStringLiteral("Tipo"), 1 },
                { QStringLiteral("DataHora"), quando }, { QStringLiteral("Ordem"), ordem } });
    }

    static Offline::Escolha escolha(bool todos, const QString &cartao)
    {
        // The end carries 59 seconds on purpose: the report cuts it to 12:30:00, so card 45's
        // access at 12:30:00 is listed and card 123's at 12:30:30 is not.
        return { todos, cartao, em10(0, 0), em10(12, 30, 59) };
    }

    QStringList rodar(const Offline::Escolha &e)
    {
        PortarisData dados(conexao());
        // The outcome is discarded because a run with nothing to show is seen by its empty text
        // and by the message box. Each recorded preview must be portrait, its width below its
        // height.
        PreviasGravadas tela;
        (void)ExecutarRelatorio(dados, RelatoriosAcessosOffline::Pedido(e), tela, em10(12, 31));
        for (const DocumentoRelatorio &d : tela.previas)
            EXPECT_LT(d.papel.width(), d.papel.height());
        return pdf(tela);
    }
};

TEST_P(AcessosOfflineRelatorio, ListsTheListedCardsAccessesInRecordingOrder)
{
    const QStringList cabecalho = { u"Portaris - Relatório de acessos dos cartões offline"_qs,
        u"Período: 10/01/2024 00:00 até 10/01/2024 12:30"_qs };
    // Ordem decides the lines, 1 then 2, so 08:30 stands above 08:00. The access with Ordem 6 is
    // missing because it falls past the cut end.
    const QStringList c123 = { u"Cartão: 123"_qs, u"Data/hora Local"_qs,
        u"10/01/2024 08:30 (fora da área de controle de acesso)"_qs,
        u"10/01/2024 08:00 Garagem"_qs };
    const QStringList c45
        = { u"Cartão: 45"_qs, u"Data/hora Local"_qs, u"10/01/2024 12:30 Portaria"_qs };
    const QString pagina = u"Página: 1"_qs;
    struct Caso
    {
        const char *nome;
        Offline::Escolha escolha;
        QStringList linhas;
    };
    const Caso casos[] = {
        // Card 77 has accesses but left the list; 500 has none in the period.
        { "every card", escolha(true, {}), cabecalho + c123 + c45 + QStringList { pagina } },
        // The box is not read when every card is asked for.
        { "every card, a text typed", escolha(true, u"45"_qs),
            cabecalho + c123 + c45 + QStringList { pagina } },
        { "leading zeros", escolha(false, u"000123"_qs),
            cabecalho + c123 + QStringList { pagina } },
        { "one card", escolha(false, u"45"_qs), cabecalho + c45 + QStringList { pagina } },
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(rodar(c.escolha).join(u'\n').toStdString(), c.linhas.join(u'\n').toStdString());
    }
    // Checked before the loop below, whose runs do put messages in the box.
    EXPECT_TRUE(caixa->pedidos.isEmpty());

    // Off the list, or without an access in the period: no group at all.
    for (const QString &cartao : { u"77"_qs, u"500"_qs }) {
        EXPECT_TRUE(rodar(escolha(false, cartao)).isEmpty());
        ASSERT_FALSE(caixa->pedidos.isEmpty());
        EXPECT_EQ(caixa->pedidos.last().texto, u"Nenhum registro encontrado."_qs);
        EXPECT_EQ(caixa->pedidos.last().titulo, u"Portaris"_qs);
    }
}

TEST_P(AcessosOfflineRelatorio, RefusesAnInvalidCardThenAnInvertedPeriod)
{
    struct Caso
    {
        bool todos;
        const char *cartao;
        QDateTime inicio, fim;
        Offline::Recusa recusa;
    };
    // The fourth case has both a bad card and an inverted period and must report the card, which
    // fixes the order of the checks. Equal start and end are accepted, and the text "x" passes
    // when every card is asked for.
    const Caso casos[] = {
        { false, "", em10(8, 0), em10(8, 0), Offline::Recusa::CartaoInvalido },
        { false, "12a", em10(8, 0), em10(9, 0), Offline::Recusa::CartaoInvalido },
        { false, "123' OR '1'='1", em10(8, 0), em10(9, 0), Offline::Recusa::CartaoInvalido },
        { false, "1-2", em10(9, 0), em10(8, 0), Offline::Recusa::CartaoInvalido },
        { true, "", em10(9, 0), em10(8, 0), Offline::Recusa::PeriodoInvalido },
        { false, "0042", em10(8, 0), em10(8, 0), Offline::Recusa::Nenhuma },
        { true, "x", em10(8, 0), em10(8, 0), Offline::Recusa::Nenhuma },
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.cartao);
        EXPECT_EQ(RelatoriosAcessosOffline::Conferir(
                      { c.todos, QString::fromUtf8(c.cartao), c.inicio, c.fim }),
            c.recusa);
    }
    // Leading zeros go, but a number made only of zeros keeps one. Fourteen digits are accepted
    // and fifteen give no value.
    EXPECT_EQ(RelatoriosAcessosOffline::NumeroCartao(u"000123"_qs), u"123"_qs);
    EXPECT_EQ(RelatoriosAcessosOffline::NumeroCartao(u"0000"_qs), u"0"_qs);
    EXPECT_EQ(RelatoriosAcessosOffline::NumeroCartao(u"99999999999999"_qs), u"99999999999999"_qs);
    EXPECT_FALSE(RelatoriosAcessosOffline::NumeroCartao(u"999999999999999"_qs));
}

// The runner program builds the dialog's request from the same choices:
// the same pages.
TEST_P(AcessosOfflineRelatorio, TheRunnerWritesWhatTheDialogShows)
{
    const struct
    {
        QStringList params;
        Offline::Escolha escolha;
    } casos[] = {
        { { u"todos=1"_qs }, escolha(true, {}) },
        { { u"cartao=000123"_qs }, escolha(false, u"000123"_qs) },
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.params.join(u' ').toStdString());
        // These bounds repeat those of escolha as text; change one and the other must follow, or
        // the two sides print different periods.
        QStringList argumentos { u"--report"_qs, u"tolRelCartoesOffline"_qs, u"--param"_qs,
            u"inicio=2024-01-10 00:00:00"_qs, u"--param"_qs, u"fim=2024-01-10 12:30:59"_qs };
        for (const QString &p : c.params)
            argumentos << u"--param"_qs << p;
        const QStringList dialogo = rodar(c.escolha);
        // Without this, two empty results would compare as equal and the test would pass with
        // nothing printed.
        EXPECT_FALSE(dialogo.isEmpty());
        EXPECT_EQ(
            relatorioDaFerramenta(m_banco->parametros(), pasta.path(), argumentos, em10(12, 31))
                .join(u'\n')
                .toStdString(),
            dialogo.join(u'\n').toStdString());
    }
}

PORTARIS_AMBOS_MOTORES(AcessosOfflineRelatorio);

} // namespace
} // namespace teste
