// The offline list from the access rules or the cards marked for offline
// use, and the offline configuration blocks, byte for byte.
#include "AjusteConfiguracao.h"
#include "AmbienteTerminal.h"

#include "comum/modBases.h"
#include "comum/modGlobalTabelas.h"
#include "terminal/ComandosZarvo.h"

#include <set>

namespace {

// Fills the tables, lets the terminal object build its offline list and configuration blocks, and
// compares them with the expected bytes and with what the simulated terminal received.
// ListaOffline in Configuracoes chooses the source of the list: 1 takes the cards from the access
// rights, 0 takes those marked offline. The helpers write people, cards and exceptions, and
// entradas() cuts a record back into card numbers. Function keys and the known access line sit in
// the context and not in the terminal object, so TearDown() clears both for the next test.
class ListaOffline : public TerminalNoBanco
{
protected:
    void TearDown() override
    {
        ambiente->contexto->Conhecidos().Esquecer();
        ambiente->contexto->Funcoes = {};
        TerminalNoBanco::TearDown();
    }
    // The block and its period work together: blocked without a period means never admitted,
    // blocked with one means kept out during it, and not blocked but with a period means admitted
    // only during it.
    qint64 funcionario(const QVariant &perfil, bool bloqueado = false,
        const QVariant &inicio = QVariant(), const QVariant &fim = QVariant())
    {
        exec(QStringLiteral("INSERT INTO Pessoas (Tipo) VALUES (0)"));
        const qint64 p = valor(QStringLiteral("SELECT MAX(COD_PESSOA) FROM Pessoas")).toLongLong();
        exec(QStringLiteral("INSERT INTO Funcionarios (COD_PESSOA, Nome, COD_PERFIL, Bloqueado, "
                            "InicioBloqueio, "
                            "FimBloqueio) VALUES (?, ?, ?, ?, ?, ?)"),
            { p, QStringLiteral("F%1").arg(p), perfil, bloqueado, inicio, fim });
        return p;
    }
    // Without a bar code the card number is used for both. A null person gives a card without an
    // owner, as a card to be lent out has.
    void cartao(const QString &numero, const QVariant &pessoa, bool offline = false,
        const QString &barras = QString())
    {
        exec(
            QStringLiteral(
                "INSERT INTO Cartoes (NUM_CARTAO, CodigoDeBarras, COD_PESSOA, Offline, SemDigital) "
                "VALUES (?, ?, ?, ?, 0)"),
            { numero, barras.isEmpty() ? numero : barras, pessoa, offline });
    }
    void excecao(qint64 pessoa, qint32 local, const QDateTime &inicio, const QDateTime &fim)
    {
        exec(QStringLiteral("INSERT INTO PerfisDeAcessoExcecao (COD_PESSOA, COD_LOCAL, Inicio, "
                            "Fim) VALUES (?, ?, ?, ?)"),
            { pessoa, local, inicio, fim });
    }
    // The clock of the test environment and not that of the system, so periods built around it
    // stay valid whenever the test runs.
    QDateTime agora() const { return ambiente->relogio->dataHora; }

    // The entries of a record of n-digit cards, as digit texts, until the fill.
    static std::multiset<QString> entradas(const QByteArray &registro, int tamanhoEntrada)
    {
        // A multiset keeps repeats, so a card listed twice fails the comparison.
        std::multiset<QString> r;
        // A 0xFF at the start of an entry marks the fill, since two packed decimal digits never
        // give that value.
        for (int i = 0; i + tamanhoEntrada <= registro.size() && quint8(registro[i]) != 0xFF;
             i += tamanhoEntrada) {
            // An entry is the number with two digits to a byte, closed by a byte of 101: 10 digits
            // take 5 + 1 = 6 bytes, 16 digits take 8 + 1 = 9.
            EXPECT_EQ(quint8(registro[i + tamanhoEntrada - 1]), 101);
            r.insert(QString::fromLatin1(registro.mid(i, tamanhoEntrada - 1).toHex()));
        }
        return r;
    }
};

TEST_P(ListaOffline, ByAccessRightsWithoutBlockedOrLentCards)
{
    exec(QStringLiteral("UPDATE Configuracoes SET ListaOffline = 1"));
    const qint32 fora = inserirLocal(QStringLiteral("Rua"), false);
    const qint32 dentro = inserirLocal(QStringLiteral("Hall"), false);
    const qint32 outro = inserirLocal(QStringLiteral("Sala"), false);
    // Reader 1 leads from fora to dentro. The profile admits to dentro while the exceptions below
    // are for fora, so a right on either side has to be enough.
    inserirZarvo(1,
        { { QStringLiteral("Leitor1Local"), fora }, { QStringLiteral("Leitor1AcessoA"), dentro } });
    exec(QStringLiteral("INSERT INTO PerfisDeAcesso (Descricao) VALUES ('Geral')"));
    exec(QStringLiteral("INSERT INTO PerfisDeAcesso (Descricao) VALUES ('Outro')"));
    const qint64 geral
        = valor(QStringLiteral("SELECT COD_PERFIL FROM PerfisDeAcesso WHERE Descricao = 'Geral'"))
              .toLongLong();
    const qint64 perfilOutro
        = valor(QStringLiteral("SELECT COD_PERFIL FROM PerfisDeAcesso WHERE Descricao = 'Outro'"))
              .toLongLong();
    exec(QStringLiteral("INSERT INTO PerfisDeAcessoDados (COD_PERFIL, COD_LOCAL) VALUES (?, ?)"),
        { geral, dentro });
    exec(QStringLiteral("INSERT INTO PerfisDeAcessoDados (COD_PERFIL, COD_LOCAL) VALUES (?, ?)"),
        { perfilOutro, outro });
    const QDateTime ontem = agora().addDays(-1), amanha = agora().addDays(1);

    const qint64 ana = funcionario(geral);
    cartao(QStringLiteral("1111111111"), ana);
    excecao(ana, fora, ontem, amanha); // the same card again: listed once
    cartao(QStringLiteral("2222222222"), funcionario(geral, true)); // blocked
    cartao(QStringLiteral("2222222223"),
        funcionario(geral, false, amanha, amanha.addDays(1))); // allowed later only
    cartao(QStringLiteral("2222222224"),
        funcionario(geral, true, amanha, amanha.addDays(1))); // blocked later only
    // His profile covers only the Sala, so the exception alone puts him on the list.
    const qint64 carl = funcionario(perfilOutro);
    cartao(QStringLiteral("3333333333"), carl);
    excecao(carl, fora, ontem, amanha);
    const qint64 dan = funcionario(perfilOutro, true);
    cartao(QStringLiteral("4444444444"), dan);
    excecao(dan, fora, ontem, amanha); // blocked: an exception does not let him in
    const qint64 eva = funcionario(geral);
    cartao(QStringLiteral("5555555555"), eva);
    // The bar code differs from the number on purpose: the list must carry 6666666666, the card
    // number.
    cartao(QStringLiteral("6666666666"), QVariant(), false, QStringLiteral("9666666666"));
    // The loan is valid now, so this card goes on the list under Eva's rights and her own
    // 5555555555 drops out.
    exec(QStringLiteral("INSERT INTO CartoesProvisorios (NumeroCartao, COD_PESSOA, Inicio, Fim) "
                        "VALUES (?, ?, ?, ?)"),
        { QStringLiteral("6666666666"), eva, ontem, amanha });
    cartao(QStringLiteral("7777777777"), QVariant(), true); // marked offline: not in this mode

    auto z = criar(1);
    const CZarvo::ListaOfflineMontada lista = z->MontarListaOffline();
    ASSERT_TRUE(lista.erro.ok()) << lista.erro.mensagem.toStdString();
    ASSERT_EQ(lista.registro.size(), 45000);
    EXPECT_EQ(entradas(lista.registro, 6),
        (std::multiset<QString> { QStringLiteral("1111111111"), QStringLiteral("2222222224"),
            QStringLiteral("3333333333"), QStringLiteral("6666666666") }))
        << "an employee allowed for a period passes inside it only, one blocked for a period "
           "outside it only, "
           "one blocked without a period never; a lent card replaces its borrower's own";
    // Four entries of 6 bytes take up the first 24. The record keeps its full length however few
    // cards there are.
    EXPECT_EQ(lista.registro.mid(24), QByteArray(45000 - 24, char(0xFF)));

    ASSERT_TRUE(z->EnviaLista());
    EXPECT_EQ(ambiente->bloco(1, ComandoZarvo::ListaOffline), lista.registro);
}

// Builds the list for both record sizes, 45,000 bytes and 131,072 for the access line, first
// without cards and then with more than fit.
TEST_P(ListaOffline, CardsMarkedOfflineFillAndCutTheRecord)
{
    exec(QStringLiteral("UPDATE Configuracoes SET ListaOffline = 0"));
    // 16 digits make entries of 9 bytes, which do not divide 131,072 evenly, so the end of the
    // record can be checked for a cut entry.
    inserirZarvo(1, { { QStringLiteral("NumDigitos"), 16 } });
    auto z = criar(1);
    const CZarvo::ListaOfflineMontada vazia = z->MontarListaOffline();
    EXPECT_EQ(vazia.registro, QByteArray(45000, char(0xFF))) << "no card: fill only";
    z->Modelo().ZarvoNet3 = true;
    EXPECT_EQ(z->MontarListaOffline().registro, QByteArray(131072, char(0xFF)));

    // 14,600 cards of 16 digits: the row limit keeps 14,564, which need
    // 131,076 bytes; the last one does not fit and stays out whole.
    exec(QStringLiteral(
             "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 14600) "
             "INSERT INTO Cartoes (NUM_CARTAO, CodigoDeBarras, Offline, SemDigital) "
             "SELECT CAST(1000000000000000 + i AS VARCHAR(16)), CAST(1000000000000000 + i AS "
             "VARCHAR(20)), ?, 0 FROM n"),
        { true });
    const CZarvo::ListaOfflineMontada cheia = z->MontarListaOffline();
    ASSERT_TRUE(cheia.erro.ok()) << cheia.erro.mensagem.toStdString();
    ASSERT_EQ(cheia.registro.size(), 131072);
    // 14,563 * 9 = 131,067, which leaves 5 bytes, too few for another entry.
    EXPECT_EQ(cheia.registro.mid(14563 * 9), QByteArray(5, char(0xFF)))
        << "no part of the 14,564th entry, fill behind the last whole one";
    EXPECT_EQ(entradas(cheia.registro, 9).size(), 14563u);
    // Only the card that was read and did not fit is counted: 14,564 - 14,563 = 1. The 36 cards
    // beyond the row limit are not in this number.
    EXPECT_EQ(cheia.deixadas, 1);
    EXPECT_TRUE(debug().contains("Zarvo 1: offline list full, 1 cards left out"));

    // The flag on the object shaped the record; the context is told of the access line as well
    // before sending, and the list is then expected under the extended command.
    ambiente->contexto->Conhecidos().DefinirLinhaAcesso(1, true);
    ASSERT_TRUE(z->EnviaLista());
    EXPECT_EQ(ambiente->bloco(1, ComandoZarvo::ListaOfflineEstendida), cheia.registro);

    z->Modelo().ZarvoNet3 = false;
    ambiente->contexto->Conhecidos().DefinirLinhaAcesso(1, false);
    const CZarvo::ListaOfflineMontada normal = z->MontarListaOffline();
    EXPECT_EQ(normal.registro.size(), 45000) << "5,000 entries of 9 bytes fill it exactly";
    EXPECT_EQ(entradas(normal.registro, 9).size(), 5000u);
    // 14,600 - 5,000 = 9,600: in the smaller record each card left over is counted.
    EXPECT_EQ(normal.deixadas, 9600);
}

// A reader that takes the card's bytes turned around: a number that cannot
// be turned stays off the list instead of going out as another card.
TEST_P(ListaOffline, ACardThatCannotBeTurnedAroundStaysOffTheList)
{
    exec(QStringLiteral("UPDATE Configuracoes SET ListaOffline = 0"));
    inserirZarvo(1, { { QStringLiteral("NumDigitos"), 16 }, { QStringLiteral("TipoLeitor"), 7 } });
    auto z = criar(1);
    cartao(QStringLiteral("123456"), QVariant(), true);
    // The hyphen keeps this number from being turned around, so it has to be missing from the
    // list.
    cartao(QStringLiteral("12-34"), QVariant(), true);
    const CZarvo::ListaOfflineMontada lista = z->MontarListaOffline();
    ASSERT_TRUE(lista.erro.ok()) << lista.erro.mensagem.toStdString();
    QString turned = QStringLiteral("123456");
    // Turns the text in place. The zeros that fill it up to 16 digits are put in front afterwards;
    // turned after filling, the number would come out differently.
    ASSERT_TRUE(modBases::InverterBytesCartao(turned));
    EXPECT_EQ(entradas(lista.registro, 9),
        std::multiset<QString> { turned.rightJustified(16, QLatin1Char('0')) });
}

TEST_P(ListaOffline, ADatabaseErrorSendsNoList)
{
    inserirZarvo(1);
    auto z = criar(1);
    // Renaming the table makes the query for the cards fail.
    exec(QStringLiteral("ALTER TABLE Cartoes RENAME TO CartoesFora"));
    EXPECT_FALSE(z->EnviaLista());
    EXPECT_FALSE(z->ErroListaOffline().ok());
    // A failed query must not go out as an empty list: nothing is sent at all, and the error stays
    // readable in ErroListaOffline().
    EXPECT_TRUE(ambiente->bloco(1, ComandoZarvo::ListaOffline).isEmpty());
    // The table gets its name back for whatever uses this database next. The checks above are
    // EXPECT and not ASSERT, so this line is reached even when one of them fails.
    exec(QStringLiteral("ALTER TABLE CartoesFora RENAME TO Cartoes"));
}

// Checks each configuration block by its bytes, and those that are sent by what arrived under
// their command.
TEST_P(ListaOffline, OfflineConfigurationBlocks)
{
    inserirZarvo(1,
        { { QStringLiteral("DigitosVariaveis"), QStringLiteral("300") },
            { QStringLiteral("EquipamentoBiometria"), 7 }, { QStringLiteral("ReleSirene"), 0 } });
    auto z = criar(1);
    const QByteArray b = z->BlocoRecepcaoOffLine();
    ASSERT_EQ(b.size(), 50);
    EXPECT_EQ(quint8(b[0]), 0);
    EXPECT_EQ(quint8(b[2]), 2) << "door 1 on relay 1 read one way";
    EXPECT_EQ(quint8(b[7]), 1);
    EXPECT_EQ(quint8(b[9]), 1);
    EXPECT_EQ(quint8(b[24]), 10) << "no turnstile";
    // 300 goes out in two bytes, high byte first: 1 * 256 + 44.
    EXPECT_EQ(quint8(b[42]), 1);
    EXPECT_EQ(quint8(b[43]), 44);
    z->Biometria().VersaoSuperior = 4;
    EXPECT_EQ(quint8(z->BlocoRecepcaoOffLine()[49]), 0);
    // The last byte depends on the major version: 0 at 4, 1 at 5. The block sent below is built
    // with version 5.
    z->Biometria().VersaoSuperior = 5;
    EXPECT_EQ(quint8(z->BlocoRecepcaoOffLine()[49]), 1);
    ASSERT_TRUE(z->ConfigurarRecepcaoOffLine());
    EXPECT_EQ(ambiente->bloco(1, ComandoZarvo::Configuracao), z->BlocoRecepcaoOffLine());

    // Function keys: all ten go out, enabled or not; no text for keys off.
    ambiente->contexto->Funcoes.at(2).LiberaCatraca = 3;
    ambiente->contexto->Funcoes.at(2).AcionaPorta2 = true;
    ambiente->contexto->Funcoes.at(2).ConsultaRota = true;
    ambiente->contexto->Funcoes.at(2).FazVerificacaoBiometrica = true;
    ASSERT_TRUE(z->EnviaConfiguracoesFuncoes());
    // The position is the key, and its options are added up in one byte: 3 for the turnstile plus
    // 24 for door 2 and the route make 27.
    EXPECT_EQ(ambiente->bloco(1, ComandoZarvo::Funcoes), bytes({ 0, 0, 27, 0, 0, 0, 0, 0, 0, 0 }))
        << "no biometrics at this terminal: no 32";

    ASSERT_TRUE(z->EnviaMensagensPadraoOffline());
    const QByteArray m = ambiente->bloco(1, ComandoZarvo::MensagensOffline);
    // Two released messages of 32 bytes, one default message of 32 and ten keys of 32 each: 64 +
    // 32 + 320 = 416.
    ASSERT_EQ(m.size(), 416);
    const QByteArray liberado("    LIBERADO         ENTRE      ");
    EXPECT_EQ(m.left(64), QByteArray(liberado + liberado));
    EXPECT_EQ(m.mid(64, 32), QByteArray("   BEM VINDO    PASSE O CARTAO  "));
    // Key 2 has options by now but was never enabled, so its text is blank like the others: 0xFF
    // and 31 spaces.
    for (int tecla = 0; tecla < 10; ++tecla)
        EXPECT_EQ(
            m.mid(96 + 32 * tecla, 32), QByteArray(QByteArray(1, char(0xFF)) + QByteArray(31, ' ')))
            << tecla;

    ASSERT_TRUE(z->HabilitaTeclado());
    EXPECT_EQ(ambiente->bloco(1, ComandoZarvo::ConfigEntrada), bytes({ 10, 2, 1, 15, 17 }));
    // Goes out under the same command as HabilitaTeclado() and takes its place; only the first two
    // bytes differ.
    ASSERT_TRUE(z->HabilitaTecladoFuncao());
    EXPECT_EQ(ambiente->bloco(1, ComandoZarvo::ConfigEntrada), bytes({ 1, 0, 1, 15, 17 }));

    EXPECT_TRUE(z->EnviaHorariosSirene()) << "no siren relay: success without sending";
    EXPECT_TRUE(ambiente->bloco(1, ComandoZarvo::HorariosSirene).isEmpty());
    ajustarConfiguracao(*z, [&](ConfiguracaoZarvo &conf) { conf.ReleSirene = 1; });
    ASSERT_TRUE(z->EnviaHorariosSirene());
    // With a relay but no siren times the block is sent all the same, filled with zeros.
    EXPECT_EQ(ambiente->bloco(1, ComandoZarvo::HorariosSirene), QByteArray(300, '\0'));
}

TEST_P(ListaOffline, MessageLinesAndTheDateCharacter)
{
    inserirZarvo(1,
        { { QStringLiteral("MsgPadraoL1"), QString(QChar(char16_t(254))) },
            { QStringLiteral("AlPadraoL1"), 3 },
            { QStringLiteral("MsgPadraoL2"), QStringLiteral("ABCDEFGHIJKLMNOP") },
            { QStringLiteral("AlPadraoL2"), 2 },
            { QStringLiteral("FuncoesHabilitadas"), 4 } }); // key i is bit i + 1
    // A key needs its bit in FuncoesHabilitadas and this flag too: key 1 is bit 2, and 1 << 2 = 4
    // is the value in the row above.
    ambiente->contexto->Funcoes.at(1).Habilitada = true;
    ambiente->contexto->Funcoes.at(1).Linha1 = QStringLiteral("ALMOCO          ");
    ambiente->contexto->Funcoes.at(1).Linha2 = QStringLiteral("SAIDA           ");
    auto z = criar(1);
    const QByteArray m = z->BlocoMensagensPadraoOffline();
    // Character 254 must arrive as that single byte in the first column, padded with 15 spaces to
    // the 16 characters of a line.
    EXPECT_EQ(m.mid(64, 32),
        QByteArray(
            QByteArray(1, char(254)) + QByteArray(15, ' ') + QByteArray("ABCDEFGHIJKLMNOP")));
    // The key texts begin at byte 96 with 32 bytes for each key, so key 1 starts at 128.
    EXPECT_EQ(m.mid(96 + 32, 32), QByteArray("ALMOCO          SAIDA           "))
        << "key 1 enabled on both sides";
    EXPECT_EQ(quint8(m[96]), 0xFF) << "key 0 is off";
}

// Runs the list cases on both database engines.
PORTARIS_AMBOS_MOTORES(ListaOffline);

} // namespace
