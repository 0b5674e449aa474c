// The presence, location and access-right reports on both engines, through
// the run sequence into a PDF read back: which persons under which
// location or company, in which order, with which totals and labels; the
// period bounds of each; and that the presence reports write nothing.

#include "AmbienteRelatorios.h"
#include "FerramentaRelatorio.h"

#include <RelatoriosDireitosAcesso.h>
#include <RelatoriosLocais.h>
#include <RelatoriosPresenca.h>

#include <QFileInfo>

using namespace platform::relatorio;
using RelatoriosPresenca::Alvo;

namespace teste {
namespace {

QDateTime quando(int dia, int hora, int minuto, int segundo = 0)
{
    return QDateTime(QDate(2024, 3, dia), QTime(hora, minuto, segundo));
}

class PresencaRelatorio : public TesteRelatorio
{
protected:
    void SetUp() override
    {
        TesteRelatorio::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        fixture();
    }

    void pessoa(int cod, const QString &tabela, const QString &nome, const QVariant &departamento,
        const QVariant &perfil = {}, const QVariant &zona = {})
    {
        inserir(QStringLiteral("Pessoas"),
            { { QStringLiteral("COD_PESSOA"), cod }, { QStringLiteral("Tipo"), 0 } });
        if (tabela.isEmpty())
            return;
        QVariantMap c { { QStringLiteral("COD_PESSOA"), cod }, { QStringLiteral("Nome"), nome } };
        if (tabela == QStringLiteral("Funcionarios")) {
            const QVariant nulo(QMetaType::fromType<int>());
            c.insert(
                QStringLiteral("COD_DEPARTAMENTO"), departamento.isValid() ? departamento : nulo);
            c.insert(QStringLiteral("COD_PERFIL"), perfil.isValid() ? perfil : nulo);
            c.insert(QStringLiteral("COD_ZT"), zona.isValid() ? zona : nulo);
        }
        inserir(tabela, c);
    }
    void registro(int pessoa, int local, const QDateTime &momento, int tipo = 1)
    {
        inserir(QStringLiteral("Bilhetes"),
            { { QStringLiteral("COD_PESSOA"), pessoa }, { QStringLiteral("COD_LOCAL"), local },
                { QStringLiteral("Tipo"), tipo }, { QStringLiteral("NumZarvo"), 3 },
                { QStringLiteral("DataHora"), momento }, { QStringLiteral("Ordem"), ++ordem } });
    }

    // Companies Alfa (Vendas) and Beta (Obras); locations Garagem (1),
    // Portaria (2), Recepção (3), Sala (4). Ana (Vendas) last left by the
    // Garagem; Bruno (Obras) was at the Garagem, then at the Recepção;
    // Carla (no department) has two latest records of one moment, at the
    // Garagem and the Portaria; Davi (Vendas) and the visitor Vera at the
    // Portaria; person 6, neither employee nor visitor, at the Sala.
    void fixture()
    {
        zarvo(3);
        exec(QStringLiteral("INSERT INTO Empresas (COD_EMPRESA, Descricao) VALUES (1, 'Alfa'), "
                            "(2, 'Beta')"));
        exec(QStringLiteral("INSERT INTO Departamentos (COD_DEPARTAMENTO, COD_EMPRESA, Descricao) "
                            "VALUES (10, 1, 'Vendas'), (20, 2, 'Obras')"));
        exec(QStringLiteral("INSERT INTO LocaisDeAcesso (COD_LOCAL, Descricao, SolicitarSenha) "
                            "VALUES (1, 'Garagem', ?), (2, 'Portaria', ?), (3, 'Recepção', ?), "
                            "(4, 'Sala', ?)"),
            { false, false, false, false });
        const QString f = QStringLiteral("Funcionarios");
        pessoa(1, f, QStringLiteral("Ana"), 10);
        pessoa(2, f, QStringLiteral("Bruno"), 20);
        pessoa(3, f, QStringLiteral("Carla"), {});
        pessoa(4, f, QStringLiteral("Davi"), 10);
        pessoa(5, QStringLiteral("Visitantes"), QStringLiteral("Vera"), {});
        pessoa(6, {}, {}, {});
        registro(1, 2, quando(1, 8, 0));
        registro(1, 1, quando(2, 18, 0), 2); // an exit
        registro(2, 1, quando(1, 9, 0));
        registro(2, 3, quando(2, 10, 0));
        registro(3, 1, quando(2, 11, 0));
        registro(3, 2, quando(2, 11, 0));
        registro(4, 2, quando(2, 12, 0));
        registro(5, 2, quando(2, 7, 0));
        registro(6, 4, quando(2, 13, 0));
        // The old way's work table, with a row no run may touch.
        exec(QStringLiteral("INSERT INTO Presenca (COD_PESSOA, DataHora) VALUES (77, ?)"),
            { quando(1, 1, 1) });
    }

    QStringList rodar(PedidoRelatorio pedido, platform::database::Conexao *outra = nullptr)
    {
        PortarisData dados(outra ? *outra : conexao());
        PreviasGravadas tela;
        const auto desfecho = ExecutarRelatorio(dados, std::move(pedido), tela, quando(3, 9, 0));
        return mostrado(desfecho, tela);
    }

    static std::string texto(const QStringList &l) { return l.join(u'\n').toStdString(); }

    int ordem = 0;
};

TEST_P(PresencaRelatorio, ListsEachPersonAtTheLocationOfTheLatestRecord)
{
    const QString titulo = QStringLiteral("Portaris - Relatório de presença Data: 03/03/2024");
    const QString colunas = QStringLiteral("Data/Hora Nome");
    const QString pagina = QStringLiteral("Página: 1");
    struct Caso
    {
        const char *nome;
        QList<qint32> locais;
        QStringList linhas;
    };
    const Caso casos[] = {
        // Ana's exit puts her at the Garagem; Bruno, last at the unticked
        // Recepção, is nowhere; Carla is at both; employees and visitors by
        // name.
        { "two locations", { 2, 1 },
            { titulo, QStringLiteral("Local: Garagem"), colunas,
                QStringLiteral("02/03/2024 18:00 Ana"), QStringLiteral("02/03/2024 11:00 Carla"),
                QStringLiteral("Total: 2"), QStringLiteral("Local: Portaria"), colunas,
                QStringLiteral("02/03/2024 11:00 Carla"), QStringLiteral("02/03/2024 12:00 Davi"),
                QStringLiteral("02/03/2024 07:00 Vera"), QStringLiteral("Total: 3"), pagina } },
        { "one person", { 3 },
            { titulo, QStringLiteral("Local: Recepção"), colunas,
                QStringLiteral("02/03/2024 10:00 Bruno"), QStringLiteral("Total: 1"), pagina } },
        // Only a person that is neither: the location, nobody under it.
        { "nobody named", { 4 },
            { titulo, QStringLiteral("Local: Sala"), colunas, QStringLiteral("Total: 0"),
                pagina } },
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(texto(rodar(RelatoriosPresenca::Pedido(Alvo::Local, c.locais))), texto(c.linhas));
    }
    EXPECT_TRUE(caixa->pedidos.isEmpty());

    // A location without anybody present: the message, no preview.
    exec(QStringLiteral("INSERT INTO LocaisDeAcesso (COD_LOCAL, Descricao, SolicitarSenha) "
                        "VALUES (5, 'Vazio', ?)"),
        { false });
    EXPECT_EQ(rodar(RelatoriosPresenca::Pedido(Alvo::Empresa, { 5 })).value(0),
        QStringLiteral("not shown"));
    EXPECT_EQ(rodar(RelatoriosPresenca::Pedido(Alvo::Local, { 5 })).value(1),
        QStringLiteral("Não foi encontrado nenhum registro nos locais selecionados"));
    ASSERT_EQ(caixa->pedidos.size(), 2);
    EXPECT_EQ(caixa->pedidos.last().titulo, QStringLiteral("Portaris"));
}

// By company: employees of a department of a company only; "Empresa:",
// "Departamento" and "TOTAL EMPRESA:" stay Portuguese in English.
TEST_P(PresencaRelatorio, ByCompanyTotalsPerLocationAndCompany)
{
    struct Caso
    {
        int deslocamento;
        QStringList linhas;
    };
    const Caso casos[] = {
        { 0,
            { QStringLiteral("Portaris - Relatório de presenças por empresa Data: 03/03/2024"),
                QStringLiteral("Empresa: Alfa"), QStringLiteral("Local: Garagem"),
                QStringLiteral("Data/Hora Nome Departamento"),
                QStringLiteral("02/03/2024 18:00 Ana Vendas"), QStringLiteral("Total: 1"),
                QStringLiteral("Local: Portaria"), QStringLiteral("Data/Hora Nome Departamento"),
                QStringLiteral("02/03/2024 12:00 Davi Vendas"), QStringLiteral("Total: 1"),
                QStringLiteral("TOTAL EMPRESA: 2"), QStringLiteral("Empresa: Beta"),
                QStringLiteral("Local: Recepção"), QStringLiteral("Data/Hora Nome Departamento"),
                QStringLiteral("02/03/2024 10:00 Bruno Obras"), QStringLiteral("Total: 1"),
                QStringLiteral("TOTAL EMPRESA: 1"), QStringLiteral("Página: 1") } },
        { 35000, {} },
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.deslocamento);
        modInternacional::DefinirDeslocamento(c.deslocamento);
        const QStringList linhas = rodar(RelatoriosPresenca::Pedido(Alvo::Empresa, { 1, 2, 3, 4 }));
        if (c.deslocamento == 0) {
            EXPECT_EQ(texto(linhas), texto(c.linhas));
            continue;
        }
        const QString english = linhas.join(u'\n');
        for (const char *fixo : { "Empresa: Alfa", "Departamento", "TOTAL EMPRESA: 2" })
            EXPECT_TRUE(english.contains(QLatin1String(fixo))) << fixo << english.toStdString();
        // ... while the title follows the language.
        EXPECT_TRUE(english.startsWith(modInternacional::CarregarTexto(11010)));
        EXPECT_NE(modInternacional::CarregarTexto(11010),
            QStringLiteral("Portaris - Relatório de presenças por empresa"));
    }
}

// Two stations at once, each on its own connection: both right, and the
// work table is left as it was.
TEST_P(PresencaRelatorio, TwoConnectionsAtOnceBothRightAndNothingWritten)
{
    platform::database::Conexao segunda;
    ASSERT_TRUE(segunda.abrir(m_banco->parametros()).ok());
    PortarisData dadosA(conexao());
    PortarisData dadosB(segunda);
    PreviasGravadas telaA;
    PreviasGravadas telaB;
    // The second run starts while the first one's preview is open, after a
    // newer record of Bruno at the Garagem.
    ASSERT_EQ(ExecutarRelatorio(
                  dadosA, RelatoriosPresenca::Pedido(Alvo::Local, { 1 }), telaA, quando(3, 9, 0)),
        DesfechoRelatorio::Mostrado);
    registro(2, 1, quando(3, 8, 0));
    ASSERT_EQ(ExecutarRelatorio(
                  dadosB, RelatoriosPresenca::Pedido(Alvo::Local, { 1 }), telaB, quando(3, 9, 0)),
        DesfechoRelatorio::Mostrado);
    const auto linhas = [&](DocumentoRelatorio &d, const char *nome) {
        const QString arquivo = pasta.filePath(QLatin1String(nome));
        EXPECT_TRUE(Relatorio::pdf(d, arquivo, nullptr));
        return linhasPdf(arquivo).mid(3, 4);
    };
    EXPECT_EQ(texto(linhas(telaA.previas.first(), "a.pdf")),
        texto({ QStringLiteral("02/03/2024 18:00 Ana"), QStringLiteral("02/03/2024 11:00 Carla"),
            QStringLiteral("Total: 2"), QStringLiteral("Página: 1") }));
    EXPECT_EQ(texto(linhas(telaB.previas.first(), "b.pdf")),
        texto({ QStringLiteral("02/03/2024 18:00 Ana"), QStringLiteral("03/03/2024 08:00 Bruno"),
            QStringLiteral("02/03/2024 11:00 Carla"), QStringLiteral("Total: 3") }));
    auto presenca = conexao().consultar(QStringLiteral("SELECT COD_PESSOA FROM Presenca"));
    ASSERT_TRUE(presenca.ok());
    ASSERT_EQ(presenca.contagem(), 1);
    EXPECT_EQ(presenca.valor(QStringLiteral("COD_PESSOA")).toInt(), 77);
}

// Accesses by location: the bounds to the minute (the end is its first
// second), the kind letter in the run's language, the message of no row.
TEST_P(PresencaRelatorio, AccessesByLocationToTheMinuteWithTheKindLetter)
{
    registro(4, 1, quando(2, 10, 30, 15));
    const auto acessos = [&](const QDateTime &fim) {
        return rodar(RelatoriosLocais::Acessos({ 1, 2 }, quando(2, 0, 0), fim)).join(u'\n');
    };
    const QString ate1030 = acessos(quando(2, 10, 30));
    // Davi's 10:30:15 lies after an end at 10:30: the Garagem has nothing.
    EXPECT_FALSE(ate1030.contains(QStringLiteral("Garagem"))) << ate1030.toStdString();
    EXPECT_FALSE(ate1030.contains(QStringLiteral("10:30 Davi"))) << ate1030.toStdString();
    EXPECT_EQ(texto(rodar(RelatoriosLocais::Acessos({ 1, 2 }, quando(2, 0, 0), quando(2, 12, 0)))),
        texto({ QStringLiteral("Portaris - Relatório de acessos por local"),
            QStringLiteral("Período: 02/03/2024 00:00 até 02/03/2024 12:00 Legenda:"),
            QStringLiteral("F - Funcionário"), QStringLiteral("V - Visitante"),
            QStringLiteral("Local Garagem"), QStringLiteral("Nome Tipo Data/Hora"),
            QStringLiteral("Carla F 02/03/2024 11:00"), QStringLiteral("Davi F 02/03/2024 10:30"),
            QStringLiteral("Local Portaria"), QStringLiteral("Nome Tipo Data/Hora"),
            QStringLiteral("Carla F 02/03/2024 11:00"), QStringLiteral("Davi F 02/03/2024 12:00"),
            QStringLiteral("Vera V 02/03/2024 07:00"), QStringLiteral("Página: 1") }));
    modInternacional::DefinirDeslocamento(35000);
    const QString ingles = acessos(quando(2, 10, 31));
    EXPECT_TRUE(ingles.contains(QStringLiteral("Davi H 02/03/2024 10:30"))) << ingles.toStdString();
    modInternacional::DefinirDeslocamento(0);
    EXPECT_EQ(rodar(RelatoriosLocais::Acessos({ 3 }, quando(2, 11, 0), quando(2, 12, 0))).value(1),
        QStringLiteral("Não foi encontrado nenhum registro no período selecionado!"));
}

// Persons per location: one minute whole, each person once per location;
// "Período:", "a" and "Página:" stay Portuguese.
TEST_P(PresencaRelatorio, PersonsPerLocationCountTheWholeMinuteOncePerPerson)
{
    for (int s = 0; s < 10; ++s)
        registro(1, 2, quando(2, 11, 0, 5 * s + 5));
    for (int deslocamento : { 0, 35000 }) {
        SCOPED_TRACE(deslocamento);
        modInternacional::DefinirDeslocamento(deslocamento);
        const QStringList linhas
            = rodar(RelatoriosLocais::Totalizado(quando(2, 11, 0, 30), quando(2, 11, 0)));
        EXPECT_EQ(texto(linhas.mid(1)),
            texto({ QStringLiteral("Período: 02/03/2024 11:00 a 02/03/2024 11:00"),
                modInternacional::CarregarTexto(13645) + u' '
                    + modInternacional::CarregarTexto(13646),
                QStringLiteral("Garagem 1"), QStringLiteral("Portaria 2"),
                QStringLiteral("Página: 1") }));
        EXPECT_EQ(linhas.value(0), modInternacional::CarregarTexto(13644));
    }
}

// Employees without accesses: to the second, one row per card, an end
// before the start lists everyone; no row gives 4203 under 4201.
TEST_P(PresencaRelatorio, EmployeesWithoutAccessesPerCardToTheSecond)
{
    EXPECT_EQ(rodar(RelatoriosLocais::SemAcesso(quando(2, 0, 0), quando(2, 23, 59, 59))).value(1),
        QStringLiteral("Nenhum registro encontrado!"));
    ASSERT_EQ(caixa->pedidos.size(), 1);
    EXPECT_EQ(caixa->pedidos.first().titulo,
        QStringLiteral("Relatório de funcionários sem acessos registrados"));
    const QString f = QStringLiteral("Funcionarios");
    pessoa(7, f, QStringLiteral("Edu"), 10);
    pessoa(8, f, QStringLiteral("Fabio"), 10);
    for (const char *cartao : { "222", "111" })
        inserir(QStringLiteral("Cartoes"),
            { { QStringLiteral("NUM_CARTAO"), QLatin1String(cartao) },
                { QStringLiteral("CodigoDeBarras"), QLatin1String(cartao) },
                { QStringLiteral("COD_PESSOA"), 7 }, { QStringLiteral("Offline"), false } });
    registro(8, 1, quando(2, 23, 59, 30));
    const QStringList cabecalho
        = { QStringLiteral("Portaris - Relatório de funcionários sem acessos registrados"),
              QStringLiteral("Data Inicial: 02/03/2024 00:00 Data Final: 02/03/2024 23:59"),
              QStringLiteral("Cartão Funcionário") };
    EXPECT_EQ(texto(rodar(RelatoriosLocais::SemAcesso(quando(2, 0, 0), quando(2, 23, 59)))),
        texto(cabecalho
            + QStringList { QStringLiteral("111 Edu"), QStringLiteral("222 Edu"),
                QStringLiteral("Fabio"), QStringLiteral("Página: 1") }));
    EXPECT_EQ(texto(rodar(RelatoriosLocais::SemAcesso(quando(2, 23, 59), quando(2, 0, 0))).mid(3)),
        texto({ QStringLiteral("Ana"), QStringLiteral("Bruno"), QStringLiteral("Carla"),
            QStringLiteral("Davi"), QStringLiteral("111 Edu"), QStringLiteral("222 Edu"),
            QStringLiteral("Fabio"), QStringLiteral("Página: 1") }));
}

// Access rights: zone 1 weekdays 08:00-18:00, zone 2 Saturdays and
// holidays 22:00-23:59. Profile Geral holds the Garagem twice (zones 1 and
// 2) and the Portaria without a zone; profile Visita the Recepção without
// one. Ana (Geral, own zone 2), Bruno (Visita, no zone), Davi (Geral, no
// zone).
TEST_P(PresencaRelatorio, AccessRightsPerLocationAndPerEmployee)
{
    exec(QStringLiteral("INSERT INTO ZonasDeTempo (COD_ZT, Descricao) VALUES (1, 'Dia'), "
                        "(2, 'Noite')"));
    exec(QStringLiteral("INSERT INTO ZonasDeTempoDados (COD_ZT, Inicio, Fim, Seg, Ter, Qua, Qui, "
                        "Sex, Sab, Dom, Fer) VALUES (1, '08:00:00', '18:00:00', ?, ?, ?, ?, ?, ?, "
                        "?, ?), (2, '22:00:00', '23:59:00', ?, ?, ?, ?, ?, ?, ?, ?)"),
        { true, true, true, true, true, false, false, false, false, false, false, false, false,
            true, false, true });
    exec(QStringLiteral("INSERT INTO PerfisDeAcesso (COD_PERFIL, Descricao) VALUES (1, 'Geral'), "
                        "(2, 'Visita')"));
    exec(QStringLiteral("INSERT INTO PerfisDeAcessoDados (COD_PERFIL, COD_LOCAL, COD_ZT) VALUES "
                        "(1, 1, 1), (1, 1, 2), (1, 2, NULL), (2, 3, NULL)"));
    exec(QStringLiteral("UPDATE Funcionarios SET COD_PERFIL = 1, COD_ZT = 2 WHERE COD_PESSOA = 1"));
    exec(QStringLiteral("UPDATE Funcionarios SET COD_PERFIL = 2 WHERE COD_PESSOA = 2"));
    exec(QStringLiteral("UPDATE Funcionarios SET COD_PERFIL = 1 WHERE COD_PESSOA = 4"));

    // The Garagem is held on two rows of Geral: its employees twice.
    EXPECT_EQ(texto(rodar(RelatoriosDireitosAcesso::FuncionariosPorLocal({ 1, 2, 3, 4 }))),
        texto({ QStringLiteral("Portaris - Relatório de funcionários por local"),
            QStringLiteral("Local Garagem"), QStringLiteral("Nome"), QStringLiteral("Ana"),
            QStringLiteral("Ana"), QStringLiteral("Davi"), QStringLiteral("Davi"),
            QStringLiteral("Local Portaria"), QStringLiteral("Nome"), QStringLiteral("Ana"),
            QStringLiteral("Davi"), QStringLiteral("Local Recepção"), QStringLiteral("Nome"),
            QStringLiteral("Bruno"), QStringLiteral("Página: 1") }));
    EXPECT_EQ(rodar(RelatoriosDireitosAcesso::FuncionariosPorLocal({ 4 })).value(1),
        QStringLiteral("Não foi encontrado nenhum registro no período selecionado!"));
    const QString colunas = QStringLiteral("Local Início Fim Seg Ter Qua Qui Sex Sáb Dom Fer");
    const QStringList ana = { QStringLiteral("Nome: Ana"), colunas,
        QStringLiteral("Garagem 08:00 18:00 X X X X X"), QStringLiteral("Garagem 22:00 23:59 X X"),
        QStringLiteral("Portaria 22:00 23:59 X X") };
    // Davi has no zone of his own: the Portaria gives him nothing.
    const QStringList davi
        = { QStringLiteral("Nome: Davi"), colunas, QStringLiteral("Garagem 08:00 18:00 X X X X X"),
              QStringLiteral("Garagem 22:00 23:59 X X") };
    const QString titulo = QStringLiteral("Portaris - Relatório de locais por funcionário");
    // All: Bruno, whose rows give no interval, with no line under him; the
    // chosen Bruno is not read.
    EXPECT_EQ(texto(rodar(RelatoriosDireitosAcesso::LocaisPorFuncionario({ true, { 2 } }))),
        texto(QStringList { titulo } + ana + QStringList { QStringLiteral("Nome: Bruno"), colunas }
            + davi + QStringList { QStringLiteral("Página: 1") }));
    // Chosen: Bruno is absent.
    EXPECT_EQ(texto(rodar(RelatoriosDireitosAcesso::LocaisPorFuncionario({ false, { 4, 2, 1 } }))),
        texto(QStringList { titulo } + ana + davi + QStringList { QStringLiteral("Página: 1") }));
    // Nobody qualifying: the report's page without groups, no message.
    const qsizetype mensagens = caixa->pedidos.size();
    EXPECT_EQ(texto(rodar(RelatoriosDireitosAcesso::LocaisPorFuncionario({ false, { 2 } }))),
        texto({ titulo, QStringLiteral("Página: 1") }));
    EXPECT_EQ(caixa->pedidos.size(), mensagens);
    EXPECT_TRUE(RelatoriosDireitosAcesso::NadaEscolhido({ false, {} }));
    EXPECT_FALSE(RelatoriosDireitosAcesso::NadaEscolhido({ true, {} }));
}

// The runner program builds the request of the dialog from the same
// choices: its PDF reads as the dialog's run, for each layout; what the
// dialog finds nothing for, it finds nothing for, with the same message.
TEST_P(PresencaRelatorio, TheRunnerWritesWhatTheDialogShows)
{
    exec(QStringLiteral("INSERT INTO ZonasDeTempo (COD_ZT, Descricao) VALUES (1, 'Dia')"));
    exec(QStringLiteral("INSERT INTO ZonasDeTempoDados (COD_ZT, Inicio, Fim, Seg, Ter, Qua, Qui, "
                        "Sex, Sab, Dom, Fer) VALUES (1, '08:00:00', '18:00:00', ?, ?, ?, ?, ?, ?, "
                        "?, ?)"),
        { true, true, true, true, true, false, false, false });
    exec(QStringLiteral("INSERT INTO PerfisDeAcesso (COD_PERFIL, Descricao) VALUES (1, 'Geral')"));
    exec(QStringLiteral("INSERT INTO PerfisDeAcessoDados (COD_PERFIL, COD_LOCAL, COD_ZT) VALUES "
                        "(1, 1, 1), (1, 2, 1)"));
    exec(QStringLiteral("UPDATE Funcionarios SET COD_PERFIL = 1 WHERE COD_PESSOA IN (1, 4)"));
    const QString inicio = QStringLiteral("inicio=2024-03-01 00:00:00");
    const QString fim = QStringLiteral("fim=2024-03-02 23:59:00");
    const QDateTime i = quando(1, 0, 0);
    const QDateTime f = quando(2, 23, 59);
    const auto opcoes = [](const char *relatorio, const QStringList &params) {
        QStringList a { QStringLiteral("--report"), QString::fromUtf8(relatorio) };
        for (const QString &p : params)
            a << QStringLiteral("--param") << p;
        return a;
    };
    const struct
    {
        QStringList argumentos;
        PedidoRelatorio pedido;
        bool mostrado;
    } casos[] = {
        { opcoes("tolRelPresencaLocal", { u"locais=2,1"_qs }),
            RelatoriosPresenca::Pedido(Alvo::Local, { 2, 1 }), true },
        { opcoes("rptPresencaEmpresa", { u"locais=1,2,3"_qs }),
            RelatoriosPresenca::Pedido(Alvo::Empresa, { 1, 2, 3 }), true },
        { opcoes("tolRelLocal", { u"locais=1,2,4"_qs, inicio, fim }),
            RelatoriosLocais::Acessos({ 1, 2, 4 }, i, f), true },
        { opcoes("rptAcessosLocal", { u"locais=4"_qs, inicio, u"fim=2024-03-01 23:59:00"_qs }),
            RelatoriosLocais::Acessos({ 4 }, i, quando(1, 23, 59)), false },
        { opcoes("rptAcessosLocalTotalizado", { inicio, fim }), RelatoriosLocais::Totalizado(i, f),
            true },
        { opcoes("tolRelFuncSemAcesso", { u"inicio=2024-03-02 11:30:00"_qs, fim }),
            RelatoriosLocais::SemAcesso(quando(2, 11, 30), f), true },
        { opcoes("tolRelFuncionariosLocais", { u"locais=1,2,3"_qs }),
            RelatoriosDireitosAcesso::FuncionariosPorLocal({ 1, 2, 3 }), true },
        { opcoes("rptAcessosLocalPorFuncionario", { u"todos=1"_qs }),
            RelatoriosDireitosAcesso::LocaisPorFuncionario({ true, {} }), true },
        { opcoes("tolRelLocaisFuncionarios", { u"chaves=4,2"_qs }),
            RelatoriosDireitosAcesso::LocaisPorFuncionario({ false, { 4, 2 } }), true },
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.argumentos.join(u' ').toStdString());
        const QStringList dialogo = rodar(c.pedido);
        EXPECT_EQ(dialogo.value(0) != u"not shown"_qs, c.mostrado) << texto(dialogo);
        EXPECT_EQ(texto(relatorioDaFerramenta(
                      m_banco->parametros(), pasta.path(), c.argumentos, quando(3, 9, 0))),
            texto(dialogo));
    }
}

// The runner's line names the records it wrote, not the groups above them:
// four records at two locations.
TEST_P(PresencaRelatorio, TheRunnerCountsTheRecordsItWrites)
{
    const QString arquivo = pasta.filePath(u"acessos.pdf"_qs);
    QString erros, saida;
    ASSERT_EQ(rodarFerramentaRelatorio(m_banco->parametros(),
                  { u"--report"_qs, u"tolRelLocal"_qs, u"--param"_qs, u"locais=1,2"_qs,
                      u"--param"_qs, u"inicio=2024-03-02 00:00"_qs, u"--param"_qs,
                      u"fim=2024-03-02 12:00"_qs, u"--pdf"_qs, arquivo },
                  &erros, &saida),
        0)
        << erros.toStdString();
    EXPECT_EQ(saida, arquivo + u": 4 rows\n"_qs);
    EXPECT_EQ(linhasPdf(arquivo).filter(u"02/03/2024"_qs).size(), 5) << "the period and 4 records";
}

PORTARIS_AMBOS_MOTORES(PresencaRelatorio);

// The runner only reads: a SQLite file that holds no database (an empty
// one) stays as it was, and a missing one is not made; both fail.
TEST(FerramentaRelatorioSQLite, OpensTheFileForReadingAlone)
{
    QTemporaryDir pasta;
    const QString vazio = pasta.filePath(u"vazio.db"_qs);
    ASSERT_TRUE(QFile(vazio).open(QIODevice::WriteOnly));
    const QString faltando = pasta.filePath(u"faltando.db"_qs);
    for (const QString &banco : { vazio, faltando }) {
        SCOPED_TRACE(banco.toStdString());
        platform::database::ParametrosConexao p;
        p.provedor = u"SQLite"_qs;
        p.local = banco;
        QString erros;
        EXPECT_EQ(rodarFerramentaRelatorio(p,
                      { u"--report"_qs, u"rptCartoesF"_qs, u"--pdf"_qs,
                          pasta.filePath(u"cartoes.pdf"_qs) },
                      &erros),
            3)
            << erros.toStdString();
    }
    EXPECT_EQ(QFileInfo(vazio).size(), 0);
    EXPECT_FALSE(QFileInfo::exists(faltando));
    EXPECT_EQ(QDir(pasta.path()).entryList(QDir::Files), QStringList { u"vazio.db"_qs });
}

} // namespace
} // namespace teste
