// The events report on both engines, over Eventos rows written as the
// monitor's console writes them: which events each choice selects, in which
// order, with which type text and terminal, the period's bounds to the
// minute, the empty result and the page's orientation, through the run
// sequence into a PDF read back.

#include "AmbienteRelatorios.h"
#include "FerramentaRelatorio.h"

#include "motor/LinhaEvento.h"
#include <RelatoriosEventos.h>

using namespace platform::relatorio;
namespace Eventos = RelatoriosEventos;

namespace teste {
namespace {

QDateTime dia10(int hora, int minuto, int segundo = 0)
{
    return QDateTime(QDate(2024, 1, 10), QTime(hora, minuto, segundo));
}

// Each test starts from the same events and type table. `rodar` runs a choice, hands back the
// page's lines and keeps the paper size and, when asked, the outcome for the checks that the text
// cannot answer.
class EventosRelatorio : public TesteRelatorio
{
protected:
    void SetUp() override
    {
        TesteRelatorio::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The type table is loaded before any run, since `rodar`, the list of choices and the type
        // texts all read from it.
        modEventos::CarregarTiposEventos(tipos);
        fixture();
    }

    // Writes the event through the monitor's own function, so its row has the form the report
    // meets in use. The assertion returns only from this helper, so the events after a failed one
    // are still tried.
    void evento(qint32 tipo, const QDateTime &quando, quint8 zarvo, const QString &observacao)
    {
        const auto erro
            = modLinhaEvento::GravarEvento(conexao(), true, tipo, 1, quando, zarvo, observacao);
        ASSERT_TRUE(erro.ok()) << erro.mensagem.toStdString();
    }

    // Terminal 3 "Portaria Norte" is registered, terminal 9 is not.
    void fixture()
    {
        zarvo(3, u"Portaria Norte"_qs);
        exec(QStringLiteral("INSERT INTO LocaisDeAcesso (COD_LOCAL, Descricao, SolicitarSenha) "
                            "VALUES (1, 'Garagem', ?)"),
            { false });
        // One second before the period starts. It has the same type as the next event, so a wrong
        // lower bound would show up in the list of type 3 as well.
        evento(3, QDateTime(QDate(2024, 1, 9), QTime(23, 59, 59)), 3, u"Cartão: 1"_qs);
        evento(3, dia10(8, 0, 5), 3, u"Cartão: 123"_qs);
        evento(7, dia10(8, 1, 10), 3, u"Cartão: 9"_qs);
        evento(11, dia10(8, 2), 3, u"Ana"_qs);
        // The only event of a terminal without a register row. It must still be listed, so the
        // lookup of the terminal's name may not drop the event.
        evento(21, dia10(8, 3), 9, u"Bruno"_qs);
        evento(29, dia10(9, 0), 3, {});
        evento(34, dia10(9, 1), 3, {});
        // The monitor's own table names code 36; the program's has no text.
        evento(36, dia10(10, 0), 3, u"Operador"_qs);
        evento(37, dia10(11, 0), 3, u"Desconhecido"_qs);
        evento(12, dia10(12, 30), 3, u"Carla"_qs);
        // Within the end's minute but after its first second: outside.
        evento(12, dia10(12, 30, 30), 3, u"Davi"_qs);
    }

    // The end carries 59 seconds, yet the report stops at the full minute: Carla at 12:30:00 is
    // in, Davi at 12:30:30 is out.
    static Eventos::Escolha escolha(std::optional<qint32> opcao)
    {
        // The dialog's pickers at 12:30 of the 10th, from midnight.
        return { dia10(0, 0), dia10(12, 30, 59), opcao };
    }

    // The outcome is handed out only if the caller passes a place for it. The lines come back
    // empty when no preview opened.
    QStringList rodar(const Eventos::Escolha &e, DesfechoRelatorio *desfecho = nullptr)
    {
        PreviasGravadas tela;
        const DesfechoRelatorio d
            = RelatoriosEventos::Executar(conexao(), tipos, e, tela, dia10(12, 31));
        if (desfecho)
            *desfecho = d;
        // The hourglass has to be off after every run, whether it ended in a page, in the empty
        // message or in an error.
        EXPECT_FALSE(tela.ampulheta);
        // The paper size is taken only from a preview that opened, so after an empty run `papel`
        // still holds the value of the run before.
        if (!tela.previas.isEmpty())
            papel = tela.previas.first().papel;
        return pdf(tela);
    }

    modEventos::TabelaTiposEventos tipos;
    QSize papel;
};

TEST_P(EventosRelatorio, EachChoiceListsItsEventsOldestFirstWithSecondsTypeAndTerminal)
{
    const QStringList cabecalho = { u"Portaris - Relatório de eventos"_qs,
        u"Período: 10/01/2024 00:00 até 10/01/2024 12:30"_qs,
        u"Data/Hora Zarvo Tipo Observação"_qs };
    const QString cartao = u"10/01/2024 08:00:05 Portaria Norte Passagem de cartão Cartão: 123"_qs;
    const QString invalido
        = u"10/01/2024 08:01:10 Portaria Norte Acesso negado (Cartão Inválido) Cartão: 9"_qs;
    const QString bloqueado
        = u"10/01/2024 08:02:00 Portaria Norte Acesso negado (Usuário Bloqueado) Ana"_qs;
    // Terminal 9 is not registered: an empty terminal column.
    const QString senha = u"10/01/2024 08:03:00 Senha inválida Bruno"_qs;
    // This event was written without a note, so the line ends with the type text.
    const QString abertos
        = u"10/01/2024 09:00:00 Portaria Norte Zarvo Acesso 2 e Zarvo Complementar abertos"_qs;
    const QString complementar = u"10/01/2024 09:01:00 Portaria Norte Zarvo Complementar aberto"_qs;
    // Code 36 has no text in the program's table. Its column stays blank, and the line goes from
    // the terminal straight to the note.
    const QString operador = u"10/01/2024 10:00:00 Portaria Norte Operador"_qs;
    // Code 37 has no text either, but here the number itself stands in the type column.
    const QString desconhecido = u"10/01/2024 11:00:00 Portaria Norte 37 Desconhecido"_qs;
    const QString negado = u"10/01/2024 12:30:00 Portaria Norte Acesso negado Carla"_qs;
    const QString pagina = u"Página: 1"_qs;
    struct Caso
    {
        const char *nome;
        qint32 opcao;
        QStringList linhas;
    };
    // The group of denied accesses takes codes 7, 11, 21 and 12, and the group of doors takes 29
    // and 34. Type 3 alone gives one line, since its other event lies on the day before.
    const Caso casos[] = {
        { "every type", RelatoriosEventos::OpcaoTodos,
            cabecalho
                + QStringList { cartao, invalido, bloqueado, senha, abertos, complementar, operador,
                    desconhecido, negado, pagina } },
        { "denied accesses", RelatoriosEventos::OpcaoAcessoNegado,
            cabecalho + QStringList { invalido, bloqueado, senha, negado, pagina } },
        { "the terminal's doors", RelatoriosEventos::OpcaoZarvoAbertoFechado,
            cabecalho + QStringList { abertos, complementar, pagina } },
        { "one type", 3, cabecalho + QStringList { cartao, pagina } },
    };
    // The paper is compared after each run because `papel` belongs to the last preview opened.
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(
            rodar(escolha(c.opcao)).join(u'\n').toStdString(), c.linhas.join(u'\n').toStdString());
        // Landscape, for this report's pages alone.
        EXPECT_GT(papel.width(), papel.height());
    }
    EXPECT_TRUE(caixa->pedidos.isEmpty());
}

TEST_P(EventosRelatorio, NoEventGivesTheMessageAndABrokenQueryItsError)
{
    // Starts with a value so that the variable is never read unset; each run below overwrites it
    // with its own outcome.
    DesfechoRelatorio d {};
    // Nothing of type 4 in the period.
    EXPECT_TRUE(rodar(escolha(4), &d).isEmpty());
    EXPECT_EQ(d, DesfechoRelatorio::Vazio);
    ASSERT_EQ(caixa->pedidos.size(), 1);
    EXPECT_EQ(caixa->pedidos.last().texto, u"Nenhum registro encontrado."_qs);
    EXPECT_EQ(caixa->pedidos.last().titulo, u"Portaris"_qs);
    EXPECT_EQ(caixa->pedidos.last().botoes, modGlobal::vbInformation);

    // Without the table the query itself fails, which must be told apart from a query that finds
    // nothing: another outcome, another message and another icon.
    exec(QStringLiteral("DROP TABLE Eventos"));
    EXPECT_TRUE(rodar(escolha(RelatoriosEventos::OpcaoTodos), &d).isEmpty());
    EXPECT_EQ(d, DesfechoRelatorio::Falhou);
    ASSERT_EQ(caixa->pedidos.size(), 2);
    EXPECT_TRUE(caixa->pedidos.last().texto.startsWith(
        u"Não foi possível concluir esta tarefa. O seguinte erro ocorreu:  "_qs))
        << caixa->pedidos.last().texto.toStdString();
    // The fixed opening is 65 characters long, so a text of more than 70 shows that the error's
    // own description follows it.
    EXPECT_GT(caixa->pedidos.last().texto.size(), 70);
    EXPECT_EQ(caixa->pedidos.last().botoes, modGlobal::vbCritical);
}

TEST_P(EventosRelatorio, ChoicesAreSortedByTextAndChecksComeInOrder)
{
    QStringList textos;
    QList<qint32> codigos;
    // Text and code are collected side by side, so the same position in both lists is one choice:
    // the third is "Acesso negado" with code 12.
    for (const auto &o : RelatoriosEventos::Opcoes(tipos)) {
        textos << o.texto;
        codigos << o.codigo;
    }
    EXPECT_EQ(textos,
        (QStringList { u"(Todos)"_qs, u"Acesso liberado"_qs, u"Acesso negado"_qs,
            u"Cancela liberada pelo operador"_qs, u"Catraca liberada pelo operador"_qs,
            u"Giro na catraca"_qs, u"Passagem de cartão"_qs, u"Porta aberta"_qs,
            u"Porta aberta sem autorização"_qs, u"Porta esquecida aberta"_qs, u"Porta fechada"_qs,
            u"Porta liberada pelo operador"_qs, u"Zarvo Aberto/Fechado"_qs,
            u"Zarvo reiniciado pelo operador"_qs }));
    // The codes come out of sequence because the texts set the order. Codes 7, 11 and 21 are not
    // offered by themselves; their events are reached through the denied accesses, 12, or through
    // all, 0.
    EXPECT_EQ(codigos, (QList<qint32> { 0, 4, 12, 24, 13, 15, 3, 5, 2, 1, 6, 9, 25, 14 }));

    struct Caso
    {
        QDateTime inicio, fim;
        std::optional<qint32> opcao;
        Eventos::Recusa recusa;
    };
    // Start and end may be the same moment. The choice 0 means every type and counts as chosen;
    // only an absent value is refused.
    const Caso casos[] = {
        { dia10(8, 0), dia10(8, 0), 0, Eventos::Recusa::Nenhuma },
        { dia10(8, 1), dia10(8, 0), 0, Eventos::Recusa::PeriodoInvalido },
        // The period is checked first.
        { dia10(8, 1), dia10(8, 0), std::nullopt, Eventos::Recusa::PeriodoInvalido },
        { dia10(8, 0), dia10(8, 1), std::nullopt, Eventos::Recusa::NadaEscolhido },
    };
    for (const Caso &c : casos)
        EXPECT_EQ(RelatoriosEventos::Conferir({ c.inicio, c.fim, c.opcao }), c.recusa);

    // A code the table has no row for, or none at all.
    EXPECT_EQ(RelatoriosEventos::TextoTipo(tipos, 23), QString());
    // Code 0 comes back as its own digits, while 23 and a null give empty text. The caller cannot
    // tell those two apart from the result.
    EXPECT_EQ(RelatoriosEventos::TextoTipo(tipos, 0), u"0"_qs);
    EXPECT_EQ(RelatoriosEventos::TextoTipo(tipos, QVariant()), QString());
}

// The runner program builds the dialog's request from the same choices and
// reads the events as the dialog's run does: the same pages.
TEST_P(EventosRelatorio, TheRunnerWritesWhatTheDialogShows)
{
    // The same choice as the command line's text and as the dialog's number: all types, the two
    // groups and one single type.
    const struct
    {
        const char *evento;
        std::optional<qint32> opcao;
    } casos[] = { { "0", 0 }, { "12", 12 }, { "25", 25 }, { "3", 3 } };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.evento);
        const QStringList dialogo = rodar(escolha(c.opcao));
        // Two empty results would also be equal, so the dialog's run must have given a page first.
        EXPECT_FALSE(dialogo.isEmpty());
        EXPECT_EQ(
            relatorioDaFerramenta(m_banco->parametros(), pasta.path(),
                { u"--report"_qs, u"tolRelEventos"_qs, u"--param"_qs,
                    u"inicio=2024-01-10 00:00:00"_qs, u"--param"_qs, u"fim=2024-01-10 12:30:59"_qs,
                    u"--param"_qs, u"evento="_qs + QString::fromLatin1(c.evento) },
                dia10(12, 31))
                .join(u'\n')
                .toStdString(),
            dialogo.join(u'\n').toStdString());
    }
    // Nothing chosen is refused as the dialog refuses it.
    QString erros;
    // The event parameter is left out, which corresponds to no choice in the dialog. A missing
    // choice must not be read as 0, every type.
    EXPECT_EQ(rodarFerramentaRelatorio(m_banco->parametros(),
                  { u"--report"_qs, u"rptEventos"_qs, u"--param"_qs,
                      u"inicio=2024-01-10 00:00:00"_qs, u"--param"_qs,
                      u"fim=2024-01-10 12:30:59"_qs, u"--pdf"_qs, pasta.filePath(u"e.pdf"_qs) },
                  &erros),
        2);
    EXPECT_TRUE(erros.contains(modInternacional::CarregarTexto(4818))) << erros.toStdString();
}

// Runs the tests above once on each engine; without it their bodies would not be run.
PORTARIS_AMBOS_MOTORES(EventosRelatorio);

} // namespace
} // namespace teste
