// Loading a terminal's settings from a database of each engine: defaults of
// Null columns, reader locations, doors, function keys, master card, siren
// times, the INI switches, and the failures of the load.
#include "AmbienteTerminal.h"

#include "terminal/LeiturasCarga.h"
#include <Conexao.h>

#include <modInternacional.h>

namespace {

using Carga = TerminalNoBanco;

// Sets the columns to Null one by one instead of leaving them out, because inserirZarvo() may
// store a value of its own for a column not named. Two entries are no Nulls: ReleLeitor2 holds 2
// and DigitosVariaveis a blank.
TEST_P(Carga, NullColumnsTakeTheirDefaults)
{
    const QVariant nulo;
    inserirZarvo(3,
        { { QStringLiteral("TipoLeitor"), nulo }, { QStringLiteral("NumDigitos"), nulo },
            { QStringLiteral("TipoCriptografia"), nulo }, { QStringLiteral("LocalArquivo"), nulo },
            { QStringLiteral("HabilitaVerificacao"), nulo },
            { QStringLiteral("HabilitaIdentificacao"), nulo },
            { QStringLiteral("Torniquete"), nulo }, { QStringLiteral("ReleLeitor1"), nulo },
            { QStringLiteral("ReleLeitor2"), 2 }, { QStringLiteral("TorniqueteZarvo2"), nulo },
            { QStringLiteral("BotaoExternoColetor"), nulo },
            { QStringLiteral("DigitosVariaveis"), QStringLiteral(" ") },
            { QStringLiteral("TempoAvaliarAntiPassback"), nulo },
            { QStringLiteral("LogicaSensor"), nulo },
            { QStringLiteral("FuncoesHabilitadas"), nulo },
            { QStringLiteral("HabSensorViolacao"), nulo },
            { QStringLiteral("HabSinalizacaoSonora"), nulo },
            { QStringLiteral("CartaoMaster"), nulo } });
    auto z = criar(3);
    EXPECT_EQ(z->Modelo().TipoLeitor, 10);
    EXPECT_EQ(z->Configuracao().NumDigitos, 10);
    EXPECT_EQ(z->Configuracao().TipoCriptografia, 10);
    // A text column, yet it takes the same default 10 as the numeric ones above, written as text.
    EXPECT_EQ(z->Configuracao().LocalArquivo, QStringLiteral("10"));
    EXPECT_FALSE(z->Configuracao().HabilitaVerificacao);
    EXPECT_FALSE(z->Configuracao().HabilitaIdentificacao);
    EXPECT_FALSE(z->Configuracao().IsTorniquete);
    // A Null relay gives 0, without the 1 that is added to a stored value, so it stays distinct
    // from a column that holds a relay.
    EXPECT_EQ(z->Configuracao().ReleLeitor1Torniquete, 0);
    EXPECT_EQ(z->Configuracao().ReleLeitor2Torniquete, 3) << "the column plus 1";
    EXPECT_FALSE(z->Configuracao().TorniqueteZarvo2);
    EXPECT_EQ(z->Configuracao().BotaoExternoColetor, 0);
    // The column is text, and a blank in it counts as the number 0 and does not fail the load.
    EXPECT_EQ(z->Configuracao().DigitosVariaveis, 0);
    EXPECT_EQ(z->Configuracao().TempoAvaliarAntiPassback, QTime(0, 0));
    EXPECT_EQ(z->Configuracao().LogicaSensor, 0);
    EXPECT_FALSE(z->Configuracao().PossuiFuncaoHabilitada);
    EXPECT_EQ(z->Configuracao().SensorViolacao, 0);
    EXPECT_EQ(z->Configuracao().SinalizacaoSonora, 0);
    EXPECT_EQ(z->Configuracao().CartaoMaster, QStringLiteral("0"));
    // A static member of the class, not a setting of this terminal; the load fills it from
    // Configuracoes.
    EXPECT_EQ(CZarvo::QtdeTemplatesBio, 2);
}

TEST_P(Carga, ANullWithoutADefaultEndsTheLoadNamingTheColumn)
{
    inserirZarvo(4, { { QStringLiteral("Leitor1Porta"), QVariant() } });
    // novo() gives an object that has not been loaded, so the test can call the load itself and
    // look at its failure. criar() is for tests that need a loaded terminal.
    auto z = novo();
    const ResultadoZarvo r = z->GetDadosZarvo(4);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.numero, CZarvo::ErroValorNulo);
    EXPECT_TRUE(r.descricao.contains(QStringLiteral("Leitor1Porta"))) << r.descricao.toStdString();
    EXPECT_EQ(z->Configuracao().Numero, 4) << "what was read before the failure stays";
}

// A reload replaces the settings whole; one that fails keeps what it read up
// to the failure and, past it, what the load before had read.
TEST_P(Carga, AFailedReloadKeepsTheEarlierSettingsPastTheFailure)
{
    inserirZarvo(5,
        { { QStringLiteral("Descricao"), QStringLiteral("Antes") },
            { QStringLiteral("Catraca"), true } });
    auto z = criar(5);
    ASSERT_TRUE(z->Configuracao().Catraca);
    // Three columns change at once, and the load reads them in the order Descricao, Leitor1Porta,
    // Catraca. The Null in the middle therefore splits the new values from the old ones, and
    // moving a read in the load would change which side a field falls on.
    exec(QStringLiteral(
             "UPDATE Zarvos SET Descricao = ?, Catraca = ?, Leitor1Porta = NULL WHERE Numero = ?"),
        { QStringLiteral("Depois"), false, 5 });
    EXPECT_FALSE(z->GetDadosZarvo(5).ok);
    EXPECT_EQ(z->Configuracao().Nome, QStringLiteral("Depois")) << "read before the failure";
    EXPECT_TRUE(z->Configuracao().Catraca) << "past the failure: the load before";
    // With the Null gone the same object loads fully, and Catraca takes the false that the row has
    // held since the update above.
    exec(QStringLiteral("UPDATE Zarvos SET Leitor1Porta = 1 WHERE Numero = ?"), { 5 });
    ASSERT_TRUE(z->GetDadosZarvo(5).ok);
    EXPECT_FALSE(z->Configuracao().Catraca);
}

// A terminal without its row cannot run: the load fails, with no message box
// that would stop the polling, and says so in the debug file.
TEST_P(Carga, AMissingTerminalFailsTheLoadWithoutAMessageBox)
{
    auto z = novo();
    const ResultadoZarvo r = z->GetDadosZarvo(9);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.numero, CZarvo::ErroSemZarvo);
    // Only the start is compared, because the description may go on after the text of message
    // 2608.
    EXPECT_TRUE(r.descricao.startsWith(modInternacional::CarregarTexto(2608)))
        << r.descricao.toStdString();
    EXPECT_TRUE(ambiente->caixa->pedidos.empty());
    EXPECT_EQ(z->Configuracao().Numero, 0);
    EXPECT_TRUE(debug().contains("Zarvo 9: settings not loaded"));
    // Create() passes the failure of the load on to its caller, so a start can tell that this
    // terminal is not usable.
    EXPECT_FALSE(z->Create(9).ok);
}

TEST_P(Carga, NoSettingsRowEndsTheLoadWithTheSystemSettingsError)
{
    inserirZarvo(1);
    exec(QStringLiteral("DELETE FROM Configuracoes"));
    auto z = novo();
    const ResultadoZarvo r = z->GetDadosZarvo(1);
    EXPECT_FALSE(r.ok);
    // The hex literal is too large for a signed 32-bit integer and so is unsigned; the cast turns
    // it into the negative number, -2147220464, that the result carries.
    EXPECT_EQ(r.numero, qint32(0x80040410));
    EXPECT_EQ(r.descricao, modInternacional::CarregarTexto(2609));
}

TEST_P(Carga, ANullSettingOfTheConfigurationReaderEndsTheLoad)
{
    inserirZarvo(1);
    exec(QStringLiteral("UPDATE Configuracoes SET DesabilitaWebServer = NULL"));
    auto z = novo();
    const ResultadoZarvo r = z->GetDadosZarvo(1);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.descricao.startsWith(QStringLiteral("Configuracoes")))
        << r.descricao.toStdString();
    EXPECT_EQ(z->Configuracao().ListaOffline, 0) << "loaded before the reader";
    // A load that gets as far as the siren times leaves 300 bytes here, even for a terminal
    // without any, so an empty buffer shows that the load ended earlier.
    EXPECT_EQ(z->Configuracao().BufferSirene, QByteArray()) << "not reached";
}

TEST_P(Carga, ReaderTwoLeadsByTheKindOfTerminal)
{
    // Only dentro asks for a password, so the expected password flags show which location a reader
    // was given, besides its number.
    const qint32 fora = inserirLocal(QStringLiteral("Rua"), false);
    const qint32 dentro = inserirLocal(QStringLiteral("Recepção"), true);
    const qint32 outro = inserirLocal(QStringLiteral("Sala"), false);
    struct Caso
    {
        const char *nome;
        QVariantMap colunas;
        qint32 local2, acesso2;
        bool senhaLocal2, senhaAcesso2;
    };
    // Reader 1 leads from fora to dentro, while both columns of reader 2 hold outro. A result of
    // outro can therefore only come from reader 2's own columns, and the other two only from
    // reader 1.
    const QVariantMap base { { QStringLiteral("Leitor1Local"), fora },
        { QStringLiteral("Leitor1AcessoA"), dentro }, { QStringLiteral("Leitor2Local"), outro },
        { QStringLiteral("Leitor2AcessoA"), outro } };
    // Works on a copy, so base stays as it is for the next row; a name that base already has would
    // be replaced.
    const auto com = [&](std::initializer_list<std::pair<const char *, QVariant>> extra) {
        QVariantMap m = base;
        for (const auto &[k, v] : extra)
            m[QString::fromLatin1(k)] = v;
        return m;
    };
    // The opposite way means reader 1's pair swapped: local dentro and access fora, with the
    // password flag moving along. CatUnidirecional turns the swap off for the urn, and the counter
    // row with it follows reader 1 too.
    const std::vector<Caso> casos = {
        { "urn two-way: the opposite way", com({ { "Urna", true } }), dentro, fora, true, false },
        { "urn one-way: as reader 1", com({ { "Urna", true }, { "CatUnidirecional", true } }), fora,
            dentro, false, true },
        { "counter one-way: as reader 1",
            com({ { "BalcaoBidirecional", true }, { "CatUnidirecional", true } }), fora, dentro,
            false, true },
        { "collector: the opposite way", com({ { "ColetorUrna", true } }), dentro, fora, true,
            false },
        { "door: its own columns", base, outro, outro, false, false },
    };
    quint8 numero = 10;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        inserirZarvo(numero, c.colunas);
        auto z = criar(numero++);
        EXPECT_EQ(z->Configuracao().Leitor2Local, c.local2);
        EXPECT_EQ(z->Configuracao().Leitor2AcessoA, c.acesso2);
        EXPECT_EQ(z->Configuracao().Leitor2LocalSolicitarSenha, c.senhaLocal2);
        EXPECT_EQ(z->Configuracao().Leitor2AcessoASolicitarSenha, c.senhaAcesso2);
        // Reader 1 must stay the same for each kind of terminal; the kind changes reader 2 alone.
        EXPECT_EQ(z->Configuracao().Leitor1NomeLocal, QStringLiteral("Rua"));
        EXPECT_TRUE(z->Configuracao().Leitor1AcessoASolicitarSenha);
    }
}

// The start loads every terminal from reads it makes once for all of them:
// each terminal still gets its own row, locations and siren times, as a load
// of its own gives them, and the rows come in one batch on PostgreSQL.
TEST_P(Carga, TerminalsLoadedFromSharedReadsGetWhatTheirOwnLoadGives)
{
    const qint32 rua = inserirLocal(QStringLiteral("Rua"), false);
    const qint32 sala = inserirLocal(QStringLiteral("Sala"), true);
    // Terminal 22 gets the two locations the other way round, and each terminal has its own number
    // of siren times: 1, 2 and 3, from 8, 9 and 10 o'clock. If the shared reads mixed up the rows,
    // at least one comparison below would fail.
    const QList<quint8> numeros { 21, 22, 23 };
    for (const quint8 n : numeros) {
        inserirZarvo(n,
            { { QStringLiteral("Descricao"), QStringLiteral("Porta %1").arg(n) },
                { QStringLiteral("Leitor1Local"), n == 22 ? sala : rua },
                { QStringLiteral("Leitor1AcessoA"), n == 22 ? rua : sala } });
        for (int i = 0; i < n - 20; ++i)
            exec(QStringLiteral("INSERT INTO HorariosSirene (NumZarvo, Horario, DiasHabilitados, "
                                "Desativada) VALUES (?, ?, ?, ?)"),
                { n, QDateTime(QDate(1899, 12, 30), QTime(n - 13, i)), 1 + i, false });
    }
    // Taken before the batch, so that the difference counts the reads of antecipar() and not those
    // made earlier on the same connection.
    const qint64 antes = conexao().leiturasAntecipadas();
    LeiturasCarga lidas(conexao());
    lidas.antecipar(numeros);
    if (conexao().motor() == platform::database::Motor::PostgreSQL) {
        // Two reads whatever the number of terminals and two more for each of them: 2 + 2 * 3 = 8
        // here. The check is limited to PostgreSQL, where the rows come in a batch.
        EXPECT_EQ(conexao().leiturasAntecipadas() - antes, 2 + 2 * numeros.size());
    }
    for (const quint8 n : numeros) {
        SCOPED_TRACE(int(n));
        // Loaded without the shared reads, as the reference for the one that uses them. The fields
        // are compared with literal values as well, so two loads that are wrong in the same way do
        // not pass.
        const auto sozinho = criar(n);
        auto junto = novo();
        // The load takes a pointer to lidas, which is why lidas is declared outside the loop and
        // outlives the calls.
        ASSERT_TRUE(junto->Create(n, &lidas).ok);
        const ConfiguracaoZarvo &a = sozinho->Configuracao();
        const ConfiguracaoZarvo &b = junto->Configuracao();
        EXPECT_EQ(b.Nome, QStringLiteral("Porta %1").arg(n));
        EXPECT_EQ(b.Nome, a.Nome);
        EXPECT_EQ(b.Leitor1Local, n == 22 ? sala : rua);
        EXPECT_EQ(b.Leitor1NomeLocal, n == 22 ? QStringLiteral("Sala") : QStringLiteral("Rua"));
        EXPECT_EQ(b.Leitor1NomeLocal, a.Leitor1NomeLocal);
        EXPECT_EQ(b.Leitor1LocalSolicitarSenha, n == 22);
        EXPECT_EQ(b.Leitor1AcessoASolicitarSenha, n != 22);
        EXPECT_EQ(b.Leitor1AcessoASolicitarSenha, a.Leitor1AcessoASolicitarSenha);
        EXPECT_EQ(b.ListaOffline, a.ListaOffline);
        EXPECT_EQ(b.HabilitarRelogioSegundos, a.HabilitarRelogioSegundos);
        EXPECT_EQ(b.BufferSirene, a.BufferSirene);
        // Byte 0 is the hour of the first siren time, n - 13, so terminal 22 must have 9 there.
        EXPECT_EQ(b.BufferSirene.left(3 * (n - 20)).at(0), char(n - 13));
    }
}

TEST_P(Carga, ANullLocationIsOutsideTheControlledArea)
{
    inserirZarvo(2);
    auto z = criar(2);
    // Without a location the number becomes -1, the password is not asked for, and the name is
    // message 2601 instead of an empty text.
    EXPECT_EQ(z->Configuracao().Leitor1Local, -1);
    EXPECT_EQ(z->Configuracao().Leitor2AcessoA, -1);
    EXPECT_FALSE(z->Configuracao().Leitor1LocalSolicitarSenha);
    EXPECT_EQ(z->Configuracao().Leitor1NomeLocal, modInternacional::CarregarTexto(2601));
    EXPECT_TRUE(z->AceitaLeitor(1));
    EXPECT_FALSE(z->AceitaLeitor(2));
}

TEST_P(Carga, DoorsSensorsAndTheCustomerVariant)
{
    struct Caso
    {
        const char *nome;
        bool sedmara;
        QVariantMap colunas;
        quint8 rele1, tempo1, sensor1, rele2, tempo2, sensor2;
        qint32 leitor1Porta;
    };
    // The sensor column is stored plus 7: 2 becomes 9 and 3 becomes 10, while 4 becomes 0, as if
    // there were no sensor. With the variant on, a reader 1 without a door still gets door 1, on
    // relay 1 for a time of 1.
    const std::vector<Caso> casos = {
        { "door 2 only", false,
            { { QStringLiteral("Leitor1Porta"), 0 }, { QStringLiteral("Leitor2Porta"), 2 },
                { QStringLiteral("Sensor2"), 3 } },
            0, 0, 0, 2, 6, 10, 0 },
        { "door 2 only with the variant", true,
            { { QStringLiteral("Leitor1Porta"), 0 }, { QStringLiteral("Leitor2Porta"), 2 } }, 1, 1,
            0, 2, 6, 0, 1 },
        { "door 1, unknown sensor", false, { { QStringLiteral("Sensor1"), 4 } }, 1, 5, 0, 0, 0, 0,
            1 },
        { "door 1, sensor 2", false, { { QStringLiteral("Sensor1"), 2 } }, 1, 5, 9, 0, 0, 0, 1 },
    };
    quint8 numero = 20;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        exec(QStringLiteral("UPDATE Configuracoes SET Variacao11 = ?"), { c.sedmara });
        inserirZarvo(numero, c.colunas);
        auto z = criar(numero++);
        EXPECT_EQ(z->Configuracao().Porta1Rele, c.rele1);
        EXPECT_EQ(z->Configuracao().Porta1TempoRele, c.tempo1);
        EXPECT_EQ(z->Configuracao().Porta1Sensor, c.sensor1);
        EXPECT_EQ(z->Configuracao().Porta2Rele, c.rele2);
        EXPECT_EQ(z->Configuracao().Porta2TempoRele, c.tempo2);
        EXPECT_EQ(z->Configuracao().Porta2Sensor, c.sensor2);
        EXPECT_EQ(z->Configuracao().Leitor1Porta, c.leitor1Porta);
        // The expected state comes from the loaded door and not from the column, so the door that
        // the variant gives to reader 1 counts as well: 0 for a reader with a door, 2 for one
        // without. The index is the door number, counted from 1.
        EXPECT_EQ(z->Portas().EstadoPorta.at(1), z->Configuracao().Leitor1Porta != 0 ? 0 : 2);
        EXPECT_EQ(z->Portas().EstadoPorta.at(2), z->Configuracao().Leitor2Porta != 0 ? 0 : 2);
    }
}

TEST_P(Carga, FunctionKeysAreBitsOneToTen)
{
    struct Caso
    {
        qint32 coluna;
        std::vector<int> teclas;
    };
    // Key i is bit i + 1 of the column. So 1, which is bit 0, enables nothing; 6 is 2 + 4 and
    // gives keys 0 and 1; 1024 is bit 10 and gives key 9; 2046 has the ten bits set.
    const std::vector<Caso> casos = { { 1, {} }, { 6, { 0, 1 } }, { 1024, { 9 } },
        { 2046, { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 } } };
    quint8 numero = 30;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.coluna);
        inserirZarvo(numero, { { QStringLiteral("FuncoesHabilitadas"), c.coluna } });
        auto z = criar(numero++);
        for (quint8 i = 0; i < 10; ++i)
            EXPECT_EQ(z->Configuracao().FuncoesHabilitadas.at(i),
                std::find(c.teclas.begin(), c.teclas.end(), i) != c.teclas.end())
                << int(i);
        EXPECT_EQ(z->Configuracao().PossuiFuncaoHabilitada, !c.teclas.empty());
        // Index 9 is the last one; at() throws past it, where operator[] would read outside the
        // array.
        EXPECT_THROW(z->Configuracao().FuncoesHabilitadas.at(10), std::out_of_range);
    }
}

TEST_P(Carga, TheMasterCardOnlyWhenTheTerminalMayEnrol)
{
    inserirZarvo(40, { { QStringLiteral("CartaoMaster"), QStringLiteral("123") } });
    inserirZarvo(41,
        { { QStringLiteral("CartaoMaster"), QStringLiteral("123") },
            { QStringLiteral("LumoPermiteCadastramento"), true } });
    // The stored 123 is ignored and the card becomes 0, the same value a Null column gives.
    EXPECT_EQ(criar(40)->Configuracao().CartaoMaster, QStringLiteral("0"));
    EXPECT_EQ(criar(41)->Configuracao().CartaoMaster, QStringLiteral("123"));
}

TEST_P(Carga, SirenTimesFillThreeHundredBytes)
{
    inserirZarvo(50);
    inserirZarvo(51);
    // 101 active times and one switched off: the first 100 active ones go.
    exec(QStringLiteral("INSERT INTO HorariosSirene (NumZarvo, Horario, DiasHabilitados, "
                        "Desativada) VALUES (?, ?, ?, ?)"),
        { 50, QDateTime(QDate(1899, 12, 30), QTime(7, 0)), 127, true });
    // The times run from 8:00 to 9:40, one a minute, each with its own hour, minute and day value.
    // The 100th has i = 99: hour 99 / 60 + 8 = 9, minute 39, days 1 + 99 % 64 = 36. The one at
    // 9:40 no longer fits.
    for (int i = 0; i < 101; ++i)
        exec(QStringLiteral("INSERT INTO HorariosSirene (NumZarvo, Horario, DiasHabilitados, "
                            "Desativada) VALUES (?, ?, ?, ?)"),
            { 50, QDateTime(QDate(1899, 12, 30), QTime(i / 60 + 8, i % 60)), 1 + i % 64, false });
    auto z = criar(50);
    // Three bytes a time for 100 times: hour, minute and days. The date part of the column does
    // not get into the buffer, and unused places stay zero.
    ASSERT_EQ(z->Configuracao().BufferSirene.size(), 300);
    EXPECT_EQ(z->Configuracao().BufferSirene.left(6), bytes({ 8, 0, 1, 8, 1, 2 }));
    EXPECT_EQ(z->Configuracao().BufferSirene.right(3), bytes({ 9, 39, 36 })) << "the 100th time";
    EXPECT_EQ(criar(51)->Configuracao().BufferSirene, QByteArray(300, '\0'));
}

TEST_P(Carga, TheCardPrefixMustLeaveRoomForTheDigits)
{
    struct Caso
    {
        const char *valor;
        int digitos;
        const char *prefixo;
        bool aviso;
    };
    // Prefix and digits together may take 17 places. 123 with 15 digits needs 18, so it is dropped
    // for 0 with a warning, while 12 with 15 just fits. abc is no number and becomes 0, which
    // takes one place: 16 digits leave room for it, 17 do not and give the warning.
    const std::vector<Caso> casos = {
        { "123", 15, "0", true },
        { "12", 15, "12", false },
        { "abc", 16, "0", false },
        { "abc", 17, "0", true },
        { "9", 10, "9", false },
    };
    quint8 numero = 60;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.valor);
        ambiente->ini(QStringLiteral("[Concatenar]\nZARVO%1=%2\n")
                          .arg(numero)
                          .arg(QString::fromLatin1(c.valor)));
        inserirZarvo(numero, { { QStringLiteral("NumDigitos"), c.digitos } });
        // Emptied before the load, so that the check below sees only what this load asked for.
        ambiente->caixa->pedidos.clear();
        auto z = criar(numero);
        EXPECT_EQ(z->Configuracao().PrefixoCartao.texto(), QString::fromLatin1(c.prefixo));
        // The warning goes to the alert list and the debug file, never to a
        // message box that would stop the polling.
        EXPECT_TRUE(ambiente->caixa->pedidos.empty());
        // Asserted and not just expected, because the lines below take the first warning of the
        // list.
        ASSERT_EQ(z->AvisosCarga().size(), c.aviso ? 1 : 0);
        if (c.aviso) {
            EXPECT_TRUE(z->AvisosCarga()[0].contains(QStringLiteral("Zarvo %1 ").arg(numero)));
            EXPECT_TRUE(debug().contains(z->AvisosCarga()[0].toUtf8()));
        }
        ++numero;
    }
}

TEST_P(Carga, ReaderOneInBothDirectionsFromTheIni)
{
    // The value is compared as a number, so 01 and 1.0 count as 1. Another number or a word leaves
    // the switch off and does not fail the load.
    const std::vector<std::pair<const char *, bool>> casos
        = { { "1", true }, { "01", true }, { "1.0", true }, { "2", false }, { "sim", false } };
    quint8 numero = 70;
    for (const auto &[valor, esperado] : casos) {
        SCOPED_TRACE(valor);
        ambiente->ini(QStringLiteral("[DuploSentido]\nZARVO%1=%2\n")
                          .arg(numero)
                          .arg(QString::fromLatin1(valor)));
        inserirZarvo(numero);
        EXPECT_EQ(criar(numero++)->Configuracao().Leitor1DuploSentido, esperado);
    }
}

TEST_P(Carga, TheLastLoadSetsTheProgramWideTemplateCount)
{
    inserirZarvo(80);
    inserirZarvo(81);
    // Both loads write the same static member, so the order counts: terminal 80 stores 1, then
    // terminal 81 stores 3, and that 3 holds for terminal 80 too, although it was loaded with 1.
    exec(QStringLiteral("UPDATE Configuracoes SET QtdeTemplatesBio = ?"), { QStringLiteral("1") });
    auto a = criar(80);
    exec(QStringLiteral("UPDATE Configuracoes SET QtdeTemplatesBio = ?"), { QStringLiteral("3") });
    auto b = criar(81);
    EXPECT_EQ(CZarvo::QtdeTemplatesBio, 3);
}

TEST_P(Carga, AReloadStartsTheRunTimeFieldsCleanAndKeepsTheRest)
{
    inserirZarvo(90);
    auto z = criar(90);
    z->InserirNaFila(std::make_shared<CEvento>());
    // Puts one flag in each of four groups of fields to true, so that the reload has something to
    // clear in all of them.
    z->Linha().RecebeuTicketTCP = z->Leitura().VeioDaFila = z->Portas().Bipando
        = z->Offline().JaRecolheuBilhetesOFF = true;
    z->Portas().ZarvoBloqueado.at(1) = true;
    z->Linha().NumTimeOuts = 7;
    z->setEstadoAtual(estEsperaCartao);
    // A tick chosen by the test, so that the reload can be seen to set UltimoEnvioTemplate to the
    // current time and not to zero.
    ambiente->relogio->agoraTick = 5000;
    const ResultadoZarvo r = z->ReiniciaZarvo();
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(z->ExisteElementoNaFila(), 0);
    EXPECT_FALSE(z->Linha().RecebeuTicketTCP || z->Leitura().VeioDaFila || z->Portas().Bipando
        || z->Offline().JaRecolheuBilhetesOFF);
    EXPECT_FALSE(z->Portas().ZarvoBloqueado.at(1));
    EXPECT_EQ(z->Biometria().UltimoEnvioTemplate, 5000);
    EXPECT_EQ(z->Linha().NumTimeOuts, 7) << "not a field of the load";
    // The restart only changes the state and marks ReiniciouZarvo; no block goes out within the
    // call itself.
    EXPECT_EQ(z->EstadoAtual(), estEnviaConfiguracao);
    EXPECT_TRUE(z->Linha().ReiniciouZarvo);
    EXPECT_TRUE(ambiente->terminal(90).log.empty()) << "a restart sends nothing";
}

// The reader type is a column of the terminal's row that the identification
// may change during the run: each load reads it again, while what the
// identification found of the model stays.
TEST_P(Carga, EachLoadReadsTheReaderTypeAgainAndKeepsTheModel)
{
    inserirZarvo(91, { { QStringLiteral("TipoLeitor"), 5 } });
    auto z = criar(91);
    EXPECT_EQ(z->Modelo().TipoLeitor, 5);
    // Changed in memory only: the row still holds 5, so the reload has to bring 5 back. ZarvoNet3
    // and versaoFW are not read from the row and must come through the same reload untouched.
    z->Modelo().TipoLeitor = 7;
    z->Modelo().ZarvoNet3 = true;
    z->Modelo().versaoFW = 512;
    ASSERT_TRUE(z->ReiniciaZarvo().ok);
    EXPECT_EQ(z->Modelo().TipoLeitor, 5);
    EXPECT_TRUE(z->Modelo().ZarvoNet3);
    EXPECT_EQ(z->Modelo().versaoFW, 512);
}

// Gives the suite its instantiation; the TEST_P bodies above would otherwise be compiled but not
// run.
PORTARIS_AMBOS_MOTORES(Carga);

} // namespace
