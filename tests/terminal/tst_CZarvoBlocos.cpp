// Terminals configured in the database and the exact bytes of each block the
// simulated terminal received, for every kind of terminal.
#include "AmbienteTerminal.h"

#include "comum/RegistroDebug.h"

#include "comum/modGlobalTabelas.h"

namespace {

using Blocos = TerminalNoBanco;

// The copy stops at the terminating NUL and converts nothing, so an ASCII literal gives one byte
// per character. The display lines rely on that: each must come to exactly 16 bytes, spaces
// included.
QByteArray textoLatin1(const char *s)
{
    return QByteArray(s);
}

TEST_P(Blocos, ADoorTerminalGetsItsWholeBlocks)
{
    inserirZarvo(1);
    auto z = criar(1);
    ASSERT_TRUE(z->EnviaConfiguracao());
    ASSERT_TRUE(z->EnviaConfiguracaoOnOff());
    // All 50 bytes of block 100 for a row without overrides, the baseline for the table further
    // down. Positions there count from 1, so position 3 is the 2 here, position 5 the 5 and
    // position 15 the 10.
    const QByteArray b100 = bytes({ 1, 0, 2, 0, 5, 1, 1, 1, 0, 1, 0, 0, 0, 0, 10, 0, 0, 0, 0, 0, 0,
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 20, 1, 1, 1, 0, 0, 0, 10, 0, 0, 0, 0 });
    EXPECT_EQ(ambiente->bloco(1, 100).toHex(' '), b100.toHex(' '));
    // Both texts are 16 characters long with their spaces. Block 114 is then 8 leading bytes plus
    // the pair of lines twice: 8 + 4 * 16 = 72.
    const QByteArray l1 = textoLatin1("   BEM VINDO    "), l2 = textoLatin1("PASSE O CARTAO  ");
    EXPECT_EQ(
        ambiente->bloco(1, 114), bytes({ 1, 20, 130, 10, 1, 130, 5, 17 }) + l1 + l2 + l1 + l2);
}

// What to change before the load and which bytes to expect after the sends. A position left out of
// the maps is not checked, and an empty map checks nothing of that block beyond its size.
struct CasoBloco
{
    const char *nome;
    QVariantMap zarvo;
    QVariantMap configuracoes; // columns of Configuracoes to change
    // Goes to the INI file as 1 or 0, since this switch is not a column of the row.
    bool duploSentido = false;
    std::map<int, int> b100; // position (from 1) -> byte
    std::map<int, int> b114;
};

QVariantMap m(std::initializer_list<std::pair<const char *, QVariant>> l)
{
    QVariantMap r;
    for (const auto &[k, v] : l)
        r[QString::fromLatin1(k)] = v;
    return r;
}

const std::vector<CasoBloco> &casosBlocos()
{
    // Built at the first call and then shared, so the returned reference stays valid for the whole
    // run. Some bytes can be worked out from their row: variable digits 680 come as 2 and 168,
    // because 2 * 256 + 168 = 680, and master card 123 comes as 1 and 35, which is hex 01 23 with
    // two decimal digits to a byte.
    static const std::vector<CasoBloco> casos = {
        { "door, both readers on one door, keypad, reader 1 both ways",
            m({ { "Leitor2Habilitado", true }, { "Leitor2Porta", 1 }, { "AceitaTeclado", true } }),
            {}, true, { { 2, 1 }, { 3, 1 }, { 4, 0 }, { 8, 3 }, { 9, 2 } },
            { { 3, 167 }, { 6, 167 } } },
        { "biometric module 2 with keypad",
            m({ { "UsaBiometria", true }, { "EquipamentoBiometria", 2 },
                { "AceitaTeclado", true } }),
            {}, false, {}, { { 3, 15 }, { 6, 14 } } },
        { "biometric door, identification and verification, two doors",
            m({ { "UsaBiometria", true }, { "EquipamentoBiometria", 1 },
                { "HabilitaIdentificacao", true }, { "HabilitaVerificacao", true },
                { "Leitor2Habilitado", true }, { "Leitor2Porta", 2 } }),
            {}, false, { { 3, 2 }, { 4, 3 }, { 5, 5 }, { 6, 6 }, { 9, 2 } },
            { { 3, 118 }, { 6, 118 } } },
        { "turnstile one-way, reader 1", m({ { "Catraca", true }, { "CatUnidirecional", true } }),
            {}, false,
            { { 3, 2 }, { 4, 0 }, { 5, 4 }, { 6, 4 }, { 8, 1 }, { 9, 0 }, { 25, 0 }, { 46, 10 } },
            { { 3, 130 }, { 6, 130 } } },
        { "turnstile one-way inverted, reader 1",
            m({ { "Catraca", true }, { "CatUnidirecional", true }, { "CatracaInvertida", true } }),
            {}, false, { { 3, 3 }, { 8, 2 } }, { { 3, 132 } } },
        { "turnstile two-way inverted, both readers",
            m({ { "Catraca", true }, { "Leitor2Habilitado", true }, { "CatracaInvertida", true } }),
            {}, false, { { 3, 1 }, { 4, 0 }, { 8, 2 }, { 9, 1 }, { 46, 12 } },
            { { 3, 148 }, { 6, 148 } } },
        { "turnstile two-way, reader 2 only",
            m({ { "Catraca", true }, { "Leitor1Habilitado", false },
                { "Leitor2Habilitado", true } }),
            {}, false, { { 8, 0 }, { 9, 3 } }, { { 3, 176 } } },
        { "turnstile with free exit, inverted, reader 1",
            m({ { "Catraca", true }, { "CatracaSaidaLib", true }, { "CatracaInvertida", true } }),
            {}, false, { { 3, 7 }, { 8, 4 } }, { { 3, 136 } } },
        { "turnstile with card box, one-way, inverted",
            m({ { "Catraca", true }, { "Urna", true }, { "CatUnidirecional", true },
                { "CatracaInvertida", true } }),
            {}, false, { { 3, 2 }, { 4, 2 }, { 5, 4 }, { 6, 2 }, { 8, 1 }, { 9, 1 } },
            { { 3, 146 } } },
        { "turnstile with card box, two-way counter",
            m({ { "Catraca", true }, { "Urna", true }, { "BalcaoBidirecional", true } }), {}, false,
            { { 3, 1 }, { 4, 3 }, { 8, 1 }, { 9, 2 }, { 45, 2 }, { 46, 12 } }, { { 3, 162 } } },
        { "turnstile with card box, two-way, inverted",
            m({ { "Catraca", true }, { "Urna", true }, { "CatracaInvertida", true } }), {}, false,
            { { 3, 1 }, { 4, 3 }, { 8, 4 }, { 9, 2 } }, { { 3, 168 } } },
        { "card-box collector",
            m({ { "ColetorUrna", true }, { "TempoAcionamentoColetorUrna", 7 } }), {}, false,
            { { 3, 1 }, { 4, 3 }, { 5, 7 }, { 6, 2 }, { 8, 1 }, { 9, 2 } },
            { { 3, 162 }, { 6, 162 } } },
        { "tourniquet on relay 1", m({ { "Torniquete", true }, { "ReleLeitor1", 0 } }), {}, false,
            { { 3, 1 }, { 5, 4 }, { 6, 4 }, { 8, 3 }, { 9, 0 }, { 46, 10 } },
            { { 3, 32 }, { 6, 130 } } },
        { "tourniquet of the arrow-key model",
            m({ { "Torniquete", true }, { "TorniqueteZarvo2", true } }), {}, false,
            { { 8, 1 }, { 9, 1 }, { 20, 1 } }, { { 3, 32 } } },
        { "bar-code reader type 4, 8 digits, QXB, two readers",
            m({ { "TipoLeitor", 4 }, { "NumDigitos", 8 }, { "TipoCriptografia", 1 },
                { "Leitor2Habilitado", true } }),
            {}, false, { { 7, 6 }, { 15, 8 }, { 25, 10 }, { 45, 1 }, { 48, 1 } }, { { 4, 8 } } },
        { "WZF cipher and variable digits",
            m({ { "TipoCriptografia", 2 }, { "DigitosVariaveis", QStringLiteral("680") },
                { "NumDigitos", 16 } }),
            {}, false, { { 42, 0 }, { 43, 2 }, { 44, 168 }, { 48, 2 } }, {} },
        { "sensors, sound, tamper and external button",
            m({ { "Sensor1", 2 }, { "LogicaSensor", 1 }, { "HabSinalizacaoSonora", true },
                { "HabSensorViolacao", true }, { "BotaoExternoColetor", 1 } }),
            {}, false, { { 20, 1 }, { 34, 0 }, { 35, 1 }, { 36, 3 }, { 37, 3 }, { 47, 1 } }, {} },
        { "door sensor 1 as input 8", m({ { "Sensor1", 1 }, { "LogicaSensor", 0 } }), {}, false,
            { { 20, 0 }, { 35, 3 }, { 36, 0 } }, {} },
        { "siren on relay 2", m({ { "ReleSirene", 2 }, { "DuracaoSirene", 9 } }), {}, false,
            { { 3, 2 }, { 4, 4 }, { 5, 5 }, { 6, 9 } }, {} },
        { "siren on relay 1, door 2 on relay 2",
            m({ { "ReleSirene", 1 }, { "DuracaoSirene", 9 }, { "Leitor1Porta", 2 },
                { "Rele1", 0 } }),
            {}, false, { { 3, 4 }, { 4, 2 }, { 5, 9 }, { 6, 6 } }, {} },
        { "Lumo enrolment with master card",
            m({ { "LumoPermiteCadastramento", true }, { "CartaoMaster", QStringLiteral("123") } }),
            {}, false,
            { { 26, 0 }, { 27, 0 }, { 28, 0 }, { 29, 0 }, { 30, 0 }, { 31, 1 }, { 32, 35 },
                { 33, 0 }, { 41, 0 } },
            {} },
        { "controlled offline list, web server off", {},
            m({ { "ListaOffline", 1 }, { "DesabilitaWebServer", true } }), false,
            { { 14, 1 }, { 16, 1 } }, {} },
        { "turnstile with the customer variant ignores the offline list",
            m({ { "Catraca", true } }), m({ { "ListaOffline", 2 }, { "Variacao11", true } }), false,
            { { 14, 0 } }, {} },
        { "biometric turnstile one-way inverted, identification",
            m({ { "UsaBiometria", true }, { "EquipamentoBiometria", 1 },
                { "HabilitaIdentificacao", true }, { "Catraca", true },
                { "CatUnidirecional", true }, { "CatracaInvertida", true } }),
            {}, false, { { 50, 0 } }, { { 3, 102 }, { 6, 102 } } },
        { "biometric counter with inverted card box, reader 2",
            m({ { "UsaBiometria", true }, { "EquipamentoBiometria", 1 }, { "Catraca", true },
                { "Urna", true }, { "BalcaoBidirecional", true }, { "CatracaInvertida", true },
                { "AceitaTeclado", true } }),
            {}, false, {}, { { 3, 32 }, { 6, 71 } } },
    };
    return casos;
}

TEST_P(Blocos, EveryKindOfTerminalGetsItsBytes)
{
    // A number of its own for each row keeps the blocks and INI keys of the cases apart. The 25
    // rows take 10 to 34.
    quint8 numero = 10;
    for (const CasoBloco &c : casosBlocos()) {
        SCOPED_TRACE(c.nome);
        // Configuracoes is updated without a WHERE, so a change made for one case would still hold
        // for the next. The three columns that the table touches are switched off again here; a
        // row that changes another column needs it added to this reset.
        exec(QStringLiteral("UPDATE Configuracoes SET ListaOffline = 0, DesabilitaWebServer = ?, "
                            "Variacao11 = ?"),
            { false, false });
        // A placeholder can stand for a value but not for a column name, so the name goes into the
        // SQL text and the value stays bound.
        for (auto it = c.configuracoes.begin(); it != c.configuracoes.end(); ++it)
            exec(QStringLiteral("UPDATE Configuracoes SET %1 = ?").arg(it.key()), { it.value() });
        // Must come before criar(), because the load inside it reads this switch from the INI
        // file.
        ambiente->ini(
            QStringLiteral("[DuploSentido]\nZARVO%1=%2\n").arg(numero).arg(c.duploSentido ? 1 : 0));
        inserirZarvo(numero, c.zarvo);
        auto z = criar(numero);
        ASSERT_TRUE(z->EnviaConfiguracao());
        ASSERT_TRUE(z->EnviaConfiguracaoOnOff());
        const QByteArray b100 = ambiente->bloco(numero, 100), b114 = ambiente->bloco(numero, 114);
        // The sizes are asserted before the indexing below, which must not go past the end of the
        // array. A wrong size ends the whole test, remaining rows included, while a wrong byte is
        // reported and the loop goes on.
        ASSERT_EQ(b100.size(), 50);
        ASSERT_EQ(b114.size(), 72);
        // The cast to quint8 is needed where char is signed: a byte of 168 would otherwise compare
        // as -88.
        for (const auto &[posicao, valor] : c.b100)
            EXPECT_EQ(quint8(b100[posicao - 1]), valor) << "block 100 byte " << posicao;
        for (const auto &[posicao, valor] : c.b114)
            EXPECT_EQ(quint8(b114[posicao - 1]), valor) << "block 114 byte " << posicao;
        ++numero;
    }
}

// Covers inputs of block 100 that are set on the loaded object, between the load and the send,
// instead of coming from the terminal's row. Both terminals have Variacao11 and ZarvoNet3 on, so
// the differences between them come from their rows and from VersaoSuperior.
TEST_P(Blocos, FirmwareAndModelFlagsSetByTheEngineChangeBlock100)
{
    exec(QStringLiteral("UPDATE Configuracoes SET Variacao11 = ?"), { true });
    inserirZarvo(5,
        { { QStringLiteral("UsaBiometria"), true },
            { QStringLiteral("EquipamentoBiometria"), 6 } });
    inserirZarvo(6, { { QStringLiteral("NumDigitos"), 7 } });
    auto z = criar(5);
    z->Modelo().ZarvoNet3 = true;
    z->Biometria().VersaoSuperior = 5;
    ASSERT_TRUE(z->EnviaConfiguracao());
    const QByteArray b = ambiente->bloco(5, 100);
    // Indexes 42 and 43 are positions 43 and 44, and 2 * 256 + 168 gives 680 again, although this
    // row sets no DigitosVariaveis. Terminal 6, with 7 digits and no biometrics, keeps both at 0.
    EXPECT_EQ(quint8(b[42]), 2);
    EXPECT_EQ(quint8(b[43]), 168);
    EXPECT_EQ(quint8(b[49]), 1);
    auto y = criar(6);
    y->Modelo().ZarvoNet3 = true;
    ASSERT_TRUE(y->EnviaConfiguracao());
    EXPECT_EQ(ambiente->bloco(6, 100).mid(42, 2), bytes({ 0, 0 }));
}

TEST_P(Blocos, TheStandardMessageLayout)
{
    const QString dataHora(QChar(char16_t(254)));
    inserirZarvo(7,
        { { QStringLiteral("Zarvo2"), true }, { QStringLiteral("MsgPadraoL1"), dataHora },
            { QStringLiteral("AlPadraoL1"), 3 },
            { QStringLiteral("MsgPadraoL2"), QStringLiteral("SAIDA") },
            { QStringLiteral("AlPadraoL2"), 2 } });
    auto z = criar(7);
    ASSERT_TRUE(z->EnviaConfigZarvo2());
    ASSERT_TRUE(z->EnviaConfiguracaoOnOff());
    // Byte 254 stands first and 15 spaces fill the line, though AlPadraoL1 is 3. SAIDA, with
    // alignment 2, leaves 11 spaces of the 16, split as 5 before and 6 after, so the odd one goes
    // to the right.
    const QByteArray l1 = QByteArray(1, char(254)) + QByteArray(15, ' ');
    const QByteArray l2 = textoLatin1("     SAIDA      ");
    EXPECT_EQ(ambiente->bloco(7, 134),
        l1 + l2 + l1 + l2 + QByteArray(12, char(255)) + QByteArray(1, '\0'));
    // The first 8 bytes are skipped; the 64 after them must be the same four lines that open block
    // 134.
    EXPECT_EQ(ambiente->bloco(7, 114).mid(8), l1 + l2 + l1 + l2);
}

// The row does not turn Zarvo2 on, as the test above does, so the send gives up before it
// transmits. The empty log also shows that the load in criar() sends nothing.
TEST_P(Blocos, TheArrowKeyBlockOnlyForThatModel)
{
    inserirZarvo(8);
    auto z = criar(8);
    EXPECT_FALSE(z->EnviaConfigZarvo2());
    EXPECT_TRUE(ambiente->terminal(8).log.empty());
}

// Block 107: the inputs the terminal accepts now.
TEST_P(Blocos, InputsAcceptedByTypeStateAndBiometrics)
{
    inserirZarvo(20, { { QStringLiteral("AceitaTeclado"), true } });
    inserirZarvo(21,
        { { QStringLiteral("UsaBiometria"), true }, { QStringLiteral("HabilitaVerificacao"), true },
            { QStringLiteral("HabilitaIdentificacao"), true } });
    inserirZarvo(22,
        { { QStringLiteral("UsaBiometria"), true }, { QStringLiteral("HabilitaVerificacao"), true },
            { QStringLiteral("AceitaTeclado"), true } });
    inserirZarvo(23,
        { { QStringLiteral("UsaBiometria"), true },
            { QStringLiteral("HabilitaIdentificacao"), true },
            { QStringLiteral("FuncoesHabilitadas"), 2 } });
    inserirZarvo(24,
        { { QStringLiteral("FuncoesHabilitadas"), 2 }, { QStringLiteral("AceitaTeclado"), true } });
    struct Caso
    {
        quint8 zarvo;
        quint8 tipo;
        qint32 estado;
        QByteArray esperado;
    };
    // Type and state pick the bytes together. At type 1 in estAguardaSenha, terminals 20 and 21
    // get the same block, with or without biometrics. Terminal 24 at type 0 shows the state at
    // work: 1, 0, 4, 15, 17 in estAguardaFuncao, but 10, 1, 4, 5, 17 in estEsperaCartao. Type 3
    // still sends a block, all zeros.
    const std::vector<Caso> casos = {
        { 20, 1, estAguardaSenha, bytes({ 10, 2, 1, 15, 17 }) },
        { 21, 1, estAguardaSenha, bytes({ 10, 2, 1, 15, 17 }) },
        { 20, 1, estAguardaFuncao, bytes({ 1, 0, 5, 15, 17 }) },
        { 20, 1, estEsperaCartao, bytes({ 0, 0, 3, 0, 0 }) },
        { 20, 0, estEsperaCartao, bytes({ 10, 1, 4, 5, 17 }) },
        { 20, 2, estEsperaCartao, bytes({ 10, 1, 7, 5, 17 }) },
        { 21, 0, estEsperaCartao, bytes({ 0, 0, 11, 0, 0 }) },
        { 21, 2, estEsperaCartao, bytes({ 0, 0, 13, 0, 0 }) },
        { 22, 0, estEsperaCartao, bytes({ 10, 1, 85, 5, 17 }) },
        { 22, 2, estEsperaCartao, bytes({ 10, 1, 87, 5, 17 }) },
        { 23, 0, estEsperaCartao, bytes({ 1, 0, 101, 15, 17 }) },
        { 23, 2, estEsperaCartao, bytes({ 1, 0, 103, 15, 17 }) },
        { 24, 0, estAguardaFuncao, bytes({ 1, 0, 4, 15, 17 }) },
        { 24, 0, estEsperaCartao, bytes({ 10, 1, 4, 5, 17 }) },
        { 20, 3, estEsperaCartao, bytes({ 0, 0, 0, 0, 0 }) },
    };
    // Each terminal is loaded once and serves several rows, so it carries its state from one row
    // to the next; the loop sets what a row depends on before each send.
    std::map<quint8, std::unique_ptr<CZarvo>> zarvos;
    for (quint8 n : { 20, 21, 22, 23, 24 })
        zarvos[n] = criar(n);
    for (const Caso &c : casos) {
        SCOPED_TRACE(testing::Message()
            << "terminal " << int(c.zarvo) << " type " << int(c.tipo) << " state " << c.estado);
        // The numbers in the table must be among those loaded above. For another one, operator[]
        // would add an empty pointer and this line would dereference it.
        CZarvo &z = *zarvos[c.zarvo];
        z.setEstadoAtual(c.estado);
        // Set before each send so that the check after it proves something: EnviaCfgEntrada() has
        // to clear the flag itself, whatever the type.
        z.Biometria().IdentificacaoBio = true;
        ASSERT_TRUE(z.EnviaCfgEntrada(c.tipo));
        EXPECT_EQ(ambiente->bloco(c.zarvo, 107).toHex(' '), c.esperado.toHex(' '));
        EXPECT_FALSE(z.Biometria().IdentificacaoBio);
    }
}

TEST_P(Blocos, AnActiveFunctionKeyDecidesWhetherAFingerIsNeeded)
{
    inserirZarvo(30,
        { { QStringLiteral("UsaBiometria"), true },
            { QStringLiteral("HabilitaIdentificacao"), true } });
    auto z = criar(30);
    // The functions belong to the context and not to the terminal, so they are emptied before use
    // and again at the end. FuncaoAtivaATM indexes them directly: 3 finds the entry changed below,
    // 2 one left at its default. That alone moves the third byte from 2 to 100.
    ambiente->contexto->Funcoes = {};
    ambiente->contexto->Funcoes[3].FazVerificacaoBiometrica = true;
    z->Portas().FuncaoAtivaATM = 2; // a key without fingerprint check: readers only
    ASSERT_TRUE(z->EnviaCfgEntrada(0));
    EXPECT_EQ(ambiente->bloco(30, 107), bytes({ 0, 0, 2, 0, 0 }));
    z->Portas().FuncaoAtivaATM = 3;
    ASSERT_TRUE(z->EnviaCfgEntrada(0));
    EXPECT_EQ(ambiente->bloco(30, 107), bytes({ 0, 0, 100, 0, 0 }));
    ambiente->contexto->Funcoes = {};
}

TEST_P(Blocos, SensorAndBlockingInputs)
{
    inserirZarvo(
        40, { { QStringLiteral("ColetorUrna"), true }, { QStringLiteral("AceitaTeclado"), true } });
    inserirZarvo(41,
        { { QStringLiteral("UsaBiometria"), true }, { QStringLiteral("FuncoesHabilitadas"), 4 } });
    inserirZarvo(42, { { QStringLiteral("FuncoesHabilitadas"), 4 } });
    // Kept out of the map further down because the test works on it first; the same object, with
    // the direct release already set, then serves the row for terminal 40.
    auto coletor = criar(40);
    ASSERT_TRUE(coletor->EnviaConfigSensores());
    EXPECT_EQ(ambiente->bloco(40, 107), bytes({ 10, 1, 7, 5, 17 }));
    ASSERT_TRUE(coletor->setLiberarDireto(QStringLiteral("True")));
    ASSERT_TRUE(coletor->EnviaConfigSensores());
    EXPECT_EQ(ambiente->bloco(40, 107), bytes({ 0, 0, 9, 0, 0 }))
        << "a direct release: as any other terminal";

    struct Caso
    {
        quint8 zarvo, leitor;
        qint32 estado;
        QByteArray esperado;
    };
    // Terminals 41 and 42 have the same function key and differ in UsaBiometria, which changes the
    // third byte for reader 2: 12 against 4 in estEsperaCartao, 11 against 2 in
    // estEsperaCartaoFuncao. Reader 7 gets zeros and the send still succeeds.
    const std::vector<Caso> casos = {
        { 41, 1, estEsperaCartao, bytes({ 0, 0, 3, 0, 0 }) },
        { 41, 0, estAguardaSenha, bytes({ 10, 2, 1, 15, 17 }) },
        { 41, 0, estEsperaCartao, bytes({ 0, 0, 0, 0, 0 }) },
        { 41, 2, estAguardaSenha, bytes({ 10, 2, 1, 15, 17 }) },
        { 41, 2, estAguardaFuncao, bytes({ 1, 0, 1, 15, 17 }) },
        { 41, 2, estEsperaCartao, bytes({ 1, 0, 12, 15, 17 }) },
        { 41, 2, estEsperaCartaoFuncao, bytes({ 0, 0, 11, 0, 0 }) },
        { 40, 2, estEsperaCartao, bytes({ 10, 1, 4, 5, 17 }) },
        { 42, 2, estEsperaCartao, bytes({ 1, 0, 4, 15, 17 }) },
        { 42, 2, estEsperaCartaoFuncao, bytes({ 0, 0, 2, 0, 0 }) },
        { 42, 7, estEsperaCartao, bytes({ 0, 0, 0, 0, 0 }) },
    };
    std::map<quint8, std::unique_ptr<CZarvo>> zarvos;
    zarvos[41] = criar(41);
    zarvos[42] = criar(42);
    for (const Caso &c : casos) {
        SCOPED_TRACE(testing::Message()
            << int(c.zarvo) << " reader " << int(c.leitor) << " state " << c.estado);
        CZarvo &z = c.zarvo == 40 ? *coletor : *zarvos[c.zarvo];
        z.setEstadoAtual(c.estado);
        ASSERT_TRUE(z.EnviaConfigBloqueio(c.leitor));
        EXPECT_EQ(ambiente->bloco(c.zarvo, 107).toHex(' '), c.esperado.toHex(' '));
    }
}

TEST_P(Blocos, TheClockWithSecondsWhenTheSettingAllowsIt)
{
    inserirZarvo(50);
    exec(QStringLiteral("UPDATE Configuracoes SET HabilitarRelogioSegundos = ?"), { true });
    auto z = criar(50);
    ASSERT_TRUE(z->EnviaRelogio(true));
    // Day, month, two-digit year, hour, minute and second, each as a plain binary value. Block 101
    // has the same order without the seconds, and it must be absent while 117 is accepted.
    EXPECT_EQ(ambiente->bloco(50, 117), bytes({ 31, 12, 26, 23, 59, 58 }));
    EXPECT_TRUE(ambiente->bloco(50, 101).isEmpty());
    ASSERT_TRUE(z->EnviaRelogio(false));
    EXPECT_EQ(ambiente->bloco(50, 101), bytes({ 31, 12, 26, 23, 59 }));

    // The terminal refuses the clock with seconds: the one without follows,
    // and the call gives its outcome.
    ambiente->terminal(50).falhas.recusarComandos = { 117 };
    // Otherwise the block 101 of the send above would still be there to read. The new date serves
    // the same end: 2, 1, 27, 3, 4 can only come from the next call.
    ambiente->terminal(50).blocos.clear();
    ambiente->gravada->chamadas.clear();
    ambiente->relogio->dataHora = QDateTime(QDate(2027, 1, 2), QTime(3, 4, 5));
    EXPECT_TRUE(z->EnviaRelogio(true));
    EXPECT_EQ(ambiente->bloco(50, 101), bytes({ 2, 1, 27, 3, 4 }));
    // One try at block 117 is enough to fall back; the refusal is not tried again.
    EXPECT_EQ(ambiente->gravada->contar(QStringLiteral("Envia_Dados 50 117 ")), 1);
    ambiente->terminal(50).falhas.recusarComandos = { 117, 101 };
    EXPECT_FALSE(z->EnviaRelogio(true));
}

// A cipher table file as the producer writes it: bytes 2 to 109 scrambled.
QByteArray tabelaCifrada(const QByteArray &digitos, char hex1, char hex2)
{
    QByteArray claro(109, '\0');
    claro[0] = 'Q';
    const QByteArray nome("TABELA QXB");
    for (int i = 0; i < nome.size(); ++i)
        claro[1 + i] = nome[i];
    for (int i = 0; i < 10; ++i)
        claro[84 + 2 * i] = digitos[i];
    claro[104] = hex1;
    claro[106] = hex2;
    // XOR with one key byte undoes itself, so the reader can apply the same step. Starting at 1
    // leaves the Q readable.
    for (int i = 1; i < 109; ++i)
        claro[i] = char(quint8(claro[i]) ^ CZarvo::ChaveTabelaCriptografia);
    return claro;
}

TEST_P(Blocos, TheBarCodeCipherTable)
{
    struct Caso
    {
        const char *nome;
        QByteArray arquivo; // empty: no file
        bool enviado;
        QByteArray inicio; // bytes 1 to 12 of block 151
    };
    // The letters a and F become 10 and 15, so both letter cases count. An x in a hex place
    // becomes 0 and the table still goes, while an x among the ten digits stops it, and so does a
    // file one byte short.
    const std::vector<Caso> casos = {
        { "a good table", tabelaCifrada("7305182946", 'a', 'F'), true,
            bytes({ 7, 3, 0, 5, 1, 8, 2, 9, 4, 6, 10, 15 }) },
        { "a hex digit that is none", tabelaCifrada("0123456789", 'x', '3'), true,
            bytes({ 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 3 }) },
        { "108 bytes", tabelaCifrada("0123456789", '1', '2').left(108), false, {} },
        { "a position without a digit", tabelaCifrada("01234x6789", '1', '2'), false, {} },
        { "no file", {}, false, {} },
    };
    quint8 numero = 60;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        const QString caminho = ambiente->home.filePath(QStringLiteral("tabela%1.qxb").arg(numero));
        if (!c.arquivo.isEmpty()) {
            // The scope matters: the destructor closes the file, and so writes out its buffer,
            // before the terminal reads it.
            QFile f(caminho);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.arquivo);
        }
        inserirZarvo(numero,
            { { QStringLiteral("TipoCriptografia"), 1 },
                { QStringLiteral("LocalArquivo"), caminho } });
        auto z = criar(numero);
        // True for each row, even the one without a file, so this answer says nothing about the
        // file's content; the result of the send does.
        EXPECT_TRUE(z->VerificaConfiguracaoCriptografiaBarras());
        EXPECT_EQ(z->EnviaCriptografiaBarras(), c.enviado);
        const QByteArray bloco = ambiente->bloco(numero, 151);
        if (c.enviado) {
            // Twelve bytes from the file, ten digits and two hex values, then the 14 of
            // ComplementoTabelaCriptografia().
            ASSERT_EQ(bloco.size(), 26);
            EXPECT_EQ(bloco.left(12), c.inicio);
            QByteArray complemento;
            for (quint8 b : CZarvo::ComplementoTabelaCriptografia())
                complemento.append(char(b));
            EXPECT_EQ(bloco.mid(12), complemento);
        } else {
            EXPECT_TRUE(ambiente->terminal(numero).log.empty()) << "nothing sent";
        }
        ++numero;
    }
}

TEST_P(Blocos, TheCipherTableCountsAsSentEvenWhenTheTerminalRefusesIt)
{
    const QString caminho = ambiente->home.filePath(QStringLiteral("t.qxb"));
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(tabelaCifrada("0123456789", '1', '2'));
    // f lives until the end of the test, so it has to be closed by hand; its bytes could otherwise
    // still be in the buffer when the table is read.
    f.close();
    inserirZarvo(70,
        { { QStringLiteral("LocalArquivo"), caminho },
            { QStringLiteral("TipoCriptografia"), QVariant() } });
    auto z = criar(70);
    EXPECT_TRUE(z->VerificaConfiguracaoCriptografiaBarras())
        << "the default kind 10 reads the file too";
    ambiente->terminal(70).falhas.recusar = true;
    // Removed first, so that the line found below can only come from this send.
    QFile::remove(RegistroDebug::CaminhoArquivo());
    EXPECT_TRUE(z->EnviaCriptografiaBarras());
    // The refused block goes out 15 times before the call ends, and the result is still true: it
    // does not tell that the terminal has the table.
    EXPECT_EQ(ambiente->gravada->contar(QStringLiteral("Envia_Dados 70 151 ")), 15);
    QFile debug(RegistroDebug::CaminhoArquivo());
    ASSERT_TRUE(debug.open(QIODevice::ReadOnly)) << "the refusal leaves a debug line";
    EXPECT_TRUE(
        debug.readAll().contains("Zarvo 70: the terminal refused the bar-code cipher table"));
}

// TEST_P bodies run only through an instantiation of their suite, which this line provides for the
// tests above.
PORTARIS_AMBOS_MOTORES(Blocos);

} // namespace
