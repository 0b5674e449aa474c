// The denials the monitor's own decision writes through the shared security
// policy, in Portuguese and in English, found by the administration
// program's denied-access report on both engines; and the shared markers
// kept in step with the monitor's texts in its four languages.
#include "../terminal/AjusteConfiguracao.h"
#include "AmbientePessoa.h"

#include "../relatorio/ApresentacaoGravada.h"
#include "../relatorio/FerramentaRelatorio.h"
#include "../relatorio/LinhasPdf.h"

#include <MarcasAcessoNegado.h>
#include <PortarisData.h>
#include <RelatoriosAcessosNegados.h>
#include <TextosCliente.h>
#include <TextosMonitor.h>
#include <shared/modGlobal.h>
#include <shared/modInternacional.h>

#include <QTemporaryDir>

namespace {

using MarcasAcessoNegado::Motivo;

// Keeps the markers the report searches for in step with the texts the monitor writes. If a text
// is reworded without its marker, refusals would no longer be found, and this test fails first.
TEST(MarcasAcessoNegado, EachMarkerStandsInTheMonitorsTextOfItsLanguage)
{
    QString erro;
    const auto tabela = TextosMonitor::Tabela(&erro);
    ASSERT_TRUE(tabela) << erro.toStdString();
    // The monitor's offsets: Portuguese, Spanish, English, French.
    const qint32 deslocamentos[] = { 0, 20000, 10000, 50000 };
    // Each reason is paired with its Portuguese text number; adding an offset gives the same text
    // in another language, so 3014 is also looked up as 23014, 13014 and 53014.
    const std::pair<Motivo, qint32> textos[]
        = { { Motivo::AntiPassback, 3014 }, { Motivo::RotaInvalida, 3009 } };
    for (const auto &[motivo, id] : textos) {
        const auto &linha = *std::find_if(MarcasAcessoNegado::Tabela().cbegin(),
            MarcasAcessoNegado::Tabela().cend(),
            [m = motivo](const MarcasAcessoNegado::Marcas &x) { return x.motivo == m; });
        // The offsets and linha.idiomas are walked with one index, so both must keep the same
        // language order.
        for (int i = 0; i < 4; ++i) {
            const auto t = tabela->Texto(id + deslocamentos[i]);
            ASSERT_TRUE(t) << id + deslocamentos[i];
            EXPECT_TRUE(t->contains(QString::fromUtf8(linha.idiomas[size_t(i)])))
                << t->toStdString();
        }
    }
    EXPECT_EQ(MarcasAcessoNegado::Padroes(Motivo::AntiPassback),
        (QStringList { u"Sistema anti-passback"_qs, u"Anti-passback system"_qs,
            u"Système anti-passback"_qs }));
    EXPECT_EQ(MarcasAcessoNegado::Padroes(Motivo::UsuarioBloqueado),
        QStringList { u"Usuário Bloqueado"_qs });
}

// 16 March 2026 is a Monday, a day the fixture's time zone allows. A refusal at 20:00 therefore
// comes from the hour, not from the weekday.
const QDateTime Segunda(QDate(2026, 3, 16), QTime(10, 0, 0));

// Gives a test one employee whose profile opens A1 on weekdays from 08:00:00 to 17:59:59. negar()
// then produces audited refusals and relatorio() reads them back as lines of text.
class NegadosDoMonitor : public PessoaNoBanco
{
protected:
    static constexpr qint32 Ana = 1520;

    void SetUp() override
    {
        PessoaNoBanco::SetUp();
        // gtest does not leave this method when the base SetUp skips or fails, so without the
        // return the inserts would run on a fixture that is not ready.
        if (IsSkipped() || HasFatalFailure())
            return;
        inserirZarvo(4);
        exec(QStringLiteral("INSERT INTO ZonasDeTempo (Descricao) VALUES (?)"),
            { QStringLiteral("Comercial") });
        const qint32 zona = valor(QStringLiteral("SELECT COD_ZT FROM ZonasDeTempo")).toInt();
        exec(QStringLiteral("INSERT INTO ZonasDeTempoDados (COD_ZT, Inicio, Fim, Dom, Seg, Ter, "
                            "Qua, Qui, Sex, Sab, Fer) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            { zona, u"08:00:00"_qs, u"17:59:59"_qs, false, true, true, true, true, true, false,
                false });
        exec(QStringLiteral("INSERT INTO PerfisDeAcesso (Descricao) VALUES (?)"),
            { QStringLiteral("Geral") });
        const qint32 perfil
            = valor(QStringLiteral("SELECT COD_PERFIL FROM PerfisDeAcesso")).toInt();
        exec(QStringLiteral("INSERT INTO PerfisDeAcessoDados (COD_PERFIL, COD_LOCAL, COD_ZT) "
                            "VALUES (?, ?, ?)"),
            { perfil, A1, zona });
        exec(QStringLiteral("INSERT INTO Pessoas (COD_PESSOA, Tipo) VALUES (?, 0)"), { Ana });
        exec(QStringLiteral("INSERT INTO Funcionarios (COD_PESSOA, Nome, COD_PERFIL, COD_ZT) "
                            "VALUES (?, ?, ?, ?)"),
            { Ana, QStringLiteral("Ana Souza"), perfil, zona });
        cartao(QStringLiteral("1001"), Ana);
        exec(QStringLiteral("UPDATE Auditoria SET AcessoNegado = ?"), { true });
    }
    void TearDown() override
    {
        // The language offset is global. A test that ended in English would otherwise hand 10000
        // on to the next one.
        modInternacional::DefinirDeslocamento(0);
        PessoaNoBanco::TearDown();
    }

    // Card 1001 read at terminal 4's reader 1 at the moment given, in the
    // monitor's language at that offset; the refusal is audited.
    void negar(qint32 deslocamento, const QDateTime &momento)
    {
        modInternacional::DefinirDeslocamento(deslocamento);
        ambiente->relogio->dataHora = momento;
        ajustarConfiguracao(*z, [&](ConfiguracaoZarvo &conf) { conf.Numero = 4; });
        z->Leitura().DataHoraEvento = momento;
        auto [p, identificada] = identificar(QStringLiteral("1001"));
        ASSERT_TRUE(identificada.ok() && *identificada);
        // ValidaAcesso receives the terminal, so the person is first put in the slot of the reader
        // in use.
        z->Leitura().Pessoa.at(z->Leitura().Leitor) = p;
        const auto r = p->ValidaAcesso(*z);
        ASSERT_TRUE(r.ok());
        EXPECT_FALSE(*r);
    }

    // The report of the reasons ticked, in the administration program's
    // Portuguese, as a PDF read back.
    QStringList relatorio(const QList<Motivo> &motivos)
    {
        // Client texts and offset 0 hold just for this report; TextosMonitor::Instalar() further
        // down puts the monitor's texts back, so that a later negar() writes with them.
        EXPECT_TRUE(TextosCliente::Instalar());
        modInternacional::DefinirDeslocamento(0);
        auto caixa = std::make_shared<teste::CaixaGravada>();
        modGlobal::DefinirCaixaMensagem(caixa);
        PortarisData dados(conexao());
        teste::PreviasGravadas tela;
        // One day to each side gives 15 March 10:00 to 17 March 10:00, which covers the refusals
        // of both 10:01 and 20:00.
        const auto d = ExecutarRelatorio(dados,
            RelatoriosAcessosNegados::Pedido({ Segunda.addDays(-1), Segunda.addDays(1), motivos }),
            tela, Segunda);
        modGlobal::DefinirCaixaMensagem(nullptr);
        TextosMonitor::Instalar();
        // Anything but exactly one report shown comes back as an empty list; that is how a test
        // sees that no refusal matched.
        if (d != DesfechoRelatorio::Mostrado || tela.previas.size() != 1)
            return {};
        QTemporaryDir pasta;
        const QString arquivo = pasta.filePath(QStringLiteral("negados.pdf"));
        QString erro;
        // A failed PDF returns its error as the one line, so the comparison in the test prints the
        // cause.
        if (!platform::relatorio::Relatorio::pdf(tela.previas.first(), arquivo, &erro))
            return { erro };
        // The first three lines are dropped, which leaves the rows followed by the page line.
        return teste::linhasPdf(arquivo).mid(3);
    }
};

TEST_P(NegadosDoMonitor, RouteAndTimeZoneDenialsInPortugueseAndEnglishAreReported)
{
    // Route: no record puts Ana where the reader leads from.
    negar(0, Segunda.addSecs(60));
    negar(10000, Segunda.addSecs(120));
    // Outside the time zone: from where she is, at 20:00.
    bilhete(Ana, L1, 10, Segunda.addSecs(-3600), 1, 4);
    negar(10000, Segunda.addSecs(10 * 3600));
    // The leading number belongs to the record and is not counted by the report: the time-zone row
    // is still 3 when it stands alone.
    const QString rota = u"1 16/03/2026 10:01:00 4 Ana Souza ACESSO_NEG: Rota inválida. (1520)"_qs;
    const QString route
        = u"2 16/03/2026 10:02:00 4 Ana Souza ACCESS_DENIED: Invalid route. (1520)"_qs;
    // Written at offset 10000 and still expected in Portuguese: this text does not follow the
    // language offset.
    const QString faixa = u"3 16/03/2026 20:00:00 4 Ana Souza ACESSO_NEG: Fora da faixa de "
                          u"Horário ou Local sem permissão (1520)"_qs;
    const QString pagina = u"Página: 1"_qs;
    EXPECT_EQ(relatorio({ Motivo::RotaInvalida }), (QStringList { rota, route, pagina }));
    EXPECT_EQ(relatorio({ Motivo::ForaDaFaixa }), (QStringList { faixa, pagina }));
    // Several reasons are one "or": each row once, in the order written.
    EXPECT_EQ(relatorio({ Motivo::AntiPassback, Motivo::RotaInvalida, Motivo::ForaDaFaixa,
                  Motivo::UsuarioBloqueado }),
        (QStringList { rota, route, faixa, pagina }));
    EXPECT_TRUE(relatorio({ Motivo::AntiPassback, Motivo::UsuarioBloqueado }).isEmpty());
}

// The runner program builds the dialog's request from the same choices:
// the same rows.
TEST_P(NegadosDoMonitor, TheRunnerWritesWhatTheDialogShows)
{
    negar(0, Segunda.addSecs(60));
    bilhete(Ana, L1, 10, Segunda.addSecs(-3600), 1, 4);
    negar(10000, Segunda.addSecs(10 * 3600));
    const QStringList dialogo = relatorio({ Motivo::AntiPassback, Motivo::RotaInvalida,
        Motivo::ForaDaFaixa, Motivo::UsuarioBloqueado });
    // Two rows and the page line. Without this check two empty lists would compare as equal.
    ASSERT_EQ(dialogo.size(), 3);
    QTemporaryDir pasta;
    // The period is typed out to equal Segunda less and plus one day, and motivos lists the four
    // reasons by number, so both ways ask for the same records.
    EXPECT_EQ(teste::relatorioDaFerramenta(m_banco->parametros(), pasta.path(),
                  { u"--report"_qs, u"tolRelAcessosNegados"_qs, u"--param"_qs,
                      u"inicio=2026-03-15 10:00:00"_qs, u"--param"_qs,
                      u"fim=2026-03-17 10:00:00"_qs, u"--param"_qs, u"motivos=1,2,3,4"_qs },
                  Segunda)
                  .mid(3),
        dialogo);
}

PORTARIS_AMBOS_MOTORES(NegadosDoMonitor);

} // namespace
