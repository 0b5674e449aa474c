// The no-finger list and the biometric settings block against databases of
// both engines: the list of each kind byte for byte as the simulated terminal
// took it, the cards marked once it went out, codes that do not fit an entry
// left out, the settings block of each technology.
#include "AmbienteTerminal.h"

#include "comum/RegistroDebug.h"

#include <QFile>

namespace {

// The entry a card code must have: its digits with leading zeros, packed two
// per byte (written here digit by digit, apart from the code under test).
QByteArray bcd(qint64 valor, int bytesEntrada)
{
    // Padding to twice bytesEntrada keeps the digit count even, so d[i + 1] exists in each step.
    // rightJustified does not cut a longer number, so valor has to fit: five bytes hold ten
    // digits, and 42 becomes 0000000042.
    const QString d = QString::number(valor).rightJustified(bytesEntrada * 2, QLatin1Char('0'));
    QByteArray r;
    // The first digit of each pair goes in the high half of the byte: 300 in five bytes gives 00
    // 00 00 03 00.
    for (int i = 0; i < d.size(); i += 2)
        r += char(d[i].digitValue() << 4 | d[i + 1].digitValue());
    return r;
}

class ListaSemDigital : public TerminalNoBanco
{
protected:
    // semDigital is 1 for a card on the list, 2 for one taken off it and 0 for one not on it;
    // enviado is 1 once the terminal has taken that state. NUM_CARTAO gets the first 16 characters
    // of the code, while CodigoDeBarras keeps all of it.
    void cartao(const QString &codigo, int semDigital, int enviado = 0)
    {
        exec(QStringLiteral("INSERT INTO Cartoes (NUM_CARTAO, CodigoDeBarras, Offline, SemDigital, "
                            "EnviadoListaSemDigital) "
                            "VALUES (?, ?, ?, ?, ?)"),
            { codigo.left(16), codigo, false, semDigital, enviado });
    }
    // Cards 1 to n, exempt, inserted from the highest down so that the list
    // order comes from the values, not from the insertion.
    void cartoesExemptos(int n)
    {
        // One transaction covers all the inserts, up to 9000 in the largest case. A failed ASSERT
        // here leaves this helper, not the test that called it.
        ASSERT_TRUE(conexao().iniciarTransacao().ok());
        // The codes are the multiples of 3, so n = 3 inserts 9, 6 and 3, and the list has to come
        // out as 3, 6, 9.
        for (int i = n; i >= 1; --i)
            cartao(QString::number(i * 3), 1);
        ASSERT_TRUE(conexao().confirmar().ok());
    }
    std::unique_ptr<CZarvo> terminalBio(
        quint8 numero, int equipamento, const QVariantMap &mais = {})
    {
        QVariantMap colunas = { { QStringLiteral("UsaBiometria"), true },
            { QStringLiteral("EquipamentoBiometria"), equipamento } };
        // Inserting a map replaces the values of keys already there, so a caller can override the
        // two biometric columns as well as add others.
        colunas.insert(mais);
        inserirZarvo(numero, colunas);
        return criar(numero, QStringLiteral("bio"));
    }
    // Gives SemDigital and then EnviadoListaSemDigital, both turned into int so that they compare
    // equal to the literal pairs in the tests whatever type the engine returned.
    QVariantList marcas(const QString &codigo)
    {
        return { valor(QStringLiteral("SELECT SemDigital FROM Cartoes WHERE CodigoDeBarras = ?"),
                     { codigo })
                     .toInt(),
            valor(QStringLiteral(
                      "SELECT EnviadoListaSemDigital FROM Cartoes WHERE CodigoDeBarras = ?"),
                { codigo })
                .toInt() };
    }
};

TEST_P(ListaSemDigital, EmptyListOf250IsACountAndFiller)
{
    cartao(QStringLiteral("42"), 0);
    auto z = terminalBio(1, 1);
    ASSERT_TRUE(z->EnviarListaUsuariosBioSemDigital());
    EXPECT_TRUE(z->Biometria().AtualizouListaSemDigital);
    // The block is one count byte and 250 entries of 5 bytes, 1250 bytes, which all stay at 0xFF
    // because the only card has SemDigital 0.
    EXPECT_EQ(ambiente->bloco(1, 124), bytes({ 0 }) + QByteArray(1250, char(0xFF)));
    ASSERT_TRUE(ambiente->terminal(1).listaSemDigital.has_value());
    EXPECT_TRUE(ambiente->terminal(1).listaSemDigital->cartoes.empty());
}

TEST_P(ListaSemDigital, EachKindGoesOutByteForByte)
{
    struct Caso
    {
        const char *nome;
        // The flags for the longer lists; with all three false the block has room for 250
        // five-byte entries.
        bool l8000, l1000, l500;
        quint8 versao;
        int equipamento;
        int cartoes;
        quint8 comando;
        // Whole size of the block, two header bytes included: 1000 entries of 5 bytes give 5002,
        // 500 give 2502 and 8000 give 40002.
        int tamanho;
        QByteArray cabecalho;
        // Differs from cartoes only where there are more cards than the list can hold: 9000 cards,
        // 8000 listed.
        int listados;
    };
    // The byte order of the count depends on the kind. The 1000 and 500 lists with version 0 put
    // the low byte first, so 300 is 44, 1 (44 + 256). The firmware 5 and 8000 lists put the high
    // byte first: 2, 0x58 is 512 + 88 = 600, and 31, 64 is 7936 + 64 = 8000.
    const Caso casos[] = {
        { "1000, three cards", false, true, false, 0, 1, 3, 137, 5002, bytes({ 3, 0 }), 3 },
        { "500, 300 cards", false, false, true, 0, 1, 300, 129, 2502, bytes({ 44, 1 }), 300 },
        { "1000 from firmware 5, 600 cards", false, true, false, 5, 3, 600, 129, 5002,
            bytes({ 2, 0x58 }), 600 },
        { "250 from firmware 5, LC entries", false, false, false, 5, 7, 5, 129, 1252,
            bytes({ 0, 5 }), 5 },
        { "8000, 9000 cards", true, false, false, 0, 1, 9000, 129, 40002, bytes({ 31, 64 }), 8000 },
    };
    quint8 numero = 1;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // The cards of the case before would otherwise join this list and change its count. Each
        // case also takes a new terminal number, so bloco cannot return an earlier case's block.
        exec(QStringLiteral("DELETE FROM Cartoes"));
        cartoesExemptos(c.cartoes);
        auto z = terminalBio(numero, c.equipamento);
        SimTerminal &t = ambiente->terminal(numero);
        // From equipment 5 up an entry takes 8 bytes instead of 5. The LC case still has a block
        // of 1252 bytes: 2 of header, 40 for its five cards and 1210 of filler.
        const int largura = c.equipamento >= 5 ? 8 : 5;
        // The simulated terminal needs the entry width before the block arrives, because the
        // checks on cartoes below depend on where it cuts one card from the next.
        t.bytesEntradaSemDigital = largura;
        z->Biometria().BioPossuiListaSemDigital = true;
        z->Biometria().BioPossuiListaExtendida8000SemDigital = c.l8000;
        z->Biometria().BioPossuiListaExtendida1000SemDigital = c.l1000;
        z->Biometria().BioPossuiListaExtendidaSemDigital = c.l500;
        z->Biometria().VersaoSuperior = c.versao;
        ASSERT_TRUE(z->EnviarListaUsuariosBioSemDigital());
        QByteArray esperado = c.cabecalho;
        // Ascending by value, not by text: as text, 12 would come before 3.
        for (int i = 1; i <= c.listados; ++i)
            esperado += bcd(i * 3, largura);
        // leftJustified fills up to the size but does not cut, so expected entries that outgrew
        // the block would show as a difference.
        esperado = esperado.leftJustified(c.tamanho, char(0xFF));
        const QByteArray recebido = ambiente->bloco(numero, c.comando);
        ASSERT_EQ(recebido.size(), c.tamanho);
        EXPECT_EQ(recebido, esperado);
        ASSERT_TRUE(t.listaSemDigital.has_value());
        EXPECT_EQ(int(t.listaSemDigital->cartoes.size()), c.listados);
        EXPECT_EQ(t.listaSemDigital->cartoes.front(), QStringLiteral("3"));
        // The highest cards are those left out.
        EXPECT_EQ(t.listaSemDigital->cartoes.back(), QString::number(c.listados * 3));
        ++numero;
    }
}

TEST_P(ListaSemDigital, CardsAreMarkedOnceTheListWentOut)
{
    cartao(QStringLiteral("42"), 1); // new on the list
    cartao(QStringLiteral("43"), 1, 1); // already sent
    cartao(QStringLiteral("44"), 2); // taken off the list
    cartao(QStringLiteral("45"), 0); // never on it
    auto z = terminalBio(2, 1);
    // Two cards are pending here: 42, to be listed but not sent, and 44, taken off but not yet
    // reported. 43 and 45 need nothing.
    EXPECT_TRUE(z->ListaSemDigitalFoiAtualizada());

    // A list the terminal refuses marks nothing and is tried again.
    ambiente->terminal(2).falhas.recusarComandos.insert(124);
    // Cleared by hand so that the check after the refused send shows that the send itself sets the
    // flag. It is set after a failure too, so it does not tell that the terminal has the list; the
    // marks in Cartoes do.
    z->Biometria().AtualizouListaSemDigital = false;
    EXPECT_FALSE(z->EnviarListaUsuariosBioSemDigital());
    EXPECT_TRUE(z->Biometria().AtualizouListaSemDigital);
    EXPECT_EQ(marcas(QStringLiteral("42")), QVariantList({ 1, 0 }));
    EXPECT_EQ(marcas(QStringLiteral("44")), QVariantList({ 2, 0 }));
    EXPECT_TRUE(z->ListaSemDigitalFoiAtualizada());

    ambiente->terminal(2).falhas.recusarComandos.clear();
    ASSERT_TRUE(z->EnviarListaUsuariosBioSemDigital());
    // Eleven bytes are the count and two entries. 43 is there although it was sent before: each
    // send carries the whole list, not just the changes.
    EXPECT_EQ(ambiente->bloco(2, 124).left(11), bytes({ 2 }) + bcd(42, 5) + bcd(43, 5));
    EXPECT_EQ(marcas(QStringLiteral("42")), QVariantList({ 1, 1 }));
    EXPECT_EQ(marcas(QStringLiteral("43")), QVariantList({ 1, 1 }));
    // A card taken off goes from 2 to 0 once a list without it has been accepted, which ends its
    // pending state.
    EXPECT_EQ(marcas(QStringLiteral("44")), QVariantList({ 0, 0 }));
    EXPECT_EQ(marcas(QStringLiteral("45")), QVariantList({ 0, 0 }));
    EXPECT_FALSE(z->ListaSemDigitalFoiAtualizada());
}

// A code longer than the entry would shift every entry after it; one that is
// no number cannot be packed: both stay off the list, and the log says so.
TEST_P(ListaSemDigital, CodesThatDoNotFitAnEntryAreLeftOut)
{
    cartao(QStringLiteral("42"), 1);
    // Eleven digits, one more than a 5-byte entry holds. The next code has eleven characters too,
    // but its value is 7, so it fits: the value decides, not the length of the text.
    cartao(QStringLiteral("12345678901"), 1);
    cartao(QStringLiteral("00000000007"), 1);
    cartao(QStringLiteral("AB12"), 1);
    auto z = terminalBio(3, 1);
    // Builds the list without sending it, which lets the refused codes be checked apart from the
    // block.
    const CZarvo::ListaSemDigitalMontada m = z->MontarListaSemDigital();
    ASSERT_TRUE(m.erro.ok()) << m.erro.mensagem.toStdString();
    EXPECT_EQ(m.recusados, QStringList({ QStringLiteral("AB12"), QStringLiteral("12345678901") }));
    ASSERT_TRUE(z->EnviarListaUsuariosBioSemDigital());
    // Sixteen bytes are the count and three entries. The third is filler, so a code left out is
    // not counted and leaves no gap between the others.
    EXPECT_EQ(ambiente->bloco(3, 124).left(16),
        bytes({ 2 }) + bcd(7, 5) + bcd(42, 5) + QByteArray(5, char(0xFF)));
    QFile debug(RegistroDebug::CaminhoArquivo());
    ASSERT_TRUE(debug.open(QIODevice::ReadOnly));
    const QByteArray linhas = debug.readAll();
    EXPECT_TRUE(linhas.contains("\"12345678901\" left out of the no-finger list"));
    EXPECT_TRUE(linhas.contains("\"AB12\""));
}

TEST_P(ListaSemDigital, SettingsBlockOfEachTechnology)
{
    // The order matters: it is the byte order of the block. The loop below gives each column its
    // position plus one, so the full block must read 1 to 13.
    const QStringList nitgen
        = { QStringLiteral("GanhoBio"), QStringLiteral("BrilhoBio"), QStringLiteral("ContrasteBio"),
              QStringLiteral("SegurancaIdentBio"), QStringLiteral("SegurancaVerifBio"),
              QStringLiteral("QualidadeRegistroBio"), QStringLiteral("QualidadeVerifBio"),
              QStringLiteral("FiltroBio"), QStringLiteral("CapturaBio"),
              QStringLiteral("NumCapturasBio"), QStringLiteral("TempoCaptura"),
              QStringLiteral("TimeoutIdentificacao"), QStringLiteral("NivelLFD") };
    const QStringList lc = { QStringLiteral("SegurancaIdentBioLC"),
        QStringLiteral("TimeoutIdentificacaoLC"), QStringLiteral("DedoDuplicado") };
    const QStringList lm = { QStringLiteral("SegurancaIdentBioLM"),
        QStringLiteral("SegurancaVerificacaoLM"), QStringLiteral("DigitalLatenteLM") };
    // Every column named; the ones not given are NULL.
    const auto colunas = [&](std::initializer_list<std::pair<QString, int>> valores) {
        QVariantMap m;
        for (const QStringList *l : { &nitgen, &lc, &lm })
            for (const QString &c : *l)
                m[c] = QVariant();
        // Runs after the loop that sets every column to NULL, so the given values replace the
        // NULLs.
        for (const auto &[c, v] : valores)
            m[c] = v;
        return m;
    };
    struct Caso
    {
        const char *nome;
        int equipamento;
        QVariantMap colunas;
        // Nothing here means that no block can be built; a reason is then expected in motivo.
        std::optional<QByteArray> bloco;
    };
    // Thirteen settings and three zero bytes, the fallback for technologies 1 and 6.
    const QByteArray padraoNitgen = bytes({ 2, 40, 20, 8, 5, 40, 30, 0, 0, 5, 5, 70, 0, 0, 0, 0 });
    QVariantMap todas = colunas({});
    for (int i = 0; i < nitgen.size(); ++i)
        todas[nitgen[i]] = i + 1;
    // Only GanhoBio is NULL, yet the expected block is the whole fallback: the other twelve values
    // are dropped with it.
    QVariantMap semGanho = todas;
    semGanho[QStringLiteral("GanhoBio")] = QVariant();
    // With GanhoBio present, each NULL is replaced on its own: the time-out becomes 70 and the
    // last setting 0, while the eleven values before them stay.
    QVariantMap semTempo = todas;
    semTempo[QStringLiteral("TimeoutIdentificacao")] = QVariant();
    semTempo[QStringLiteral("NivelLFD")] = QVariant();
    // For LC, GanhoBio decides whether there is a block but is not part of it: 2 never shows up in
    // the bytes. The LC fallbacks are 3, 5 and 0, taken one by one, so a first value of 4 alone
    // gives 4, 5, 0. A value of 300 does not fit a byte and refuses the block instead of being cut
    // to 44.
    const Caso casos[] = {
        { "technology 1, GanhoBio NULL", 1, semGanho, padraoNitgen },
        { "technology 1, every column", 1, todas,
            bytes({ 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 0, 0, 0 }) },
        { "technology 6, time-out and LFD NULL", 6, semTempo,
            bytes({ 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 70, 0, 0, 0, 0 }) },
        { "LM, NULLs", 8, colunas({}), bytes({ 5, 5, 0 }) + QByteArray(13, '\0') },
        { "LM, values", 8, colunas({ { lm[0], 9 }, { lm[1], 8 }, { lm[2], 1 } }),
            bytes({ 9, 8, 1 }) + QByteArray(13, '\0') },
        { "LC without GanhoBio", 7, colunas({ { lc[0], 4 } }), std::nullopt },
        { "LC, NULLs", 7, colunas({ { QStringLiteral("GanhoBio"), 2 } }),
            bytes({ 3, 5, 0 }) + QByteArray(13, '\0') },
        { "LC, values", 7,
            colunas(
                { { QStringLiteral("GanhoBio"), 2 }, { lc[0], 4 }, { lc[1], 6 }, { lc[2], 1 } }),
            bytes({ 4, 6, 1 }) + QByteArray(13, '\0') },
        { "above 8 is LC", 9, colunas({ { QStringLiteral("GanhoBio"), 2 }, { lc[0], 4 } }),
            bytes({ 4, 5, 0 }) + QByteArray(13, '\0') },
        { "LC value that is no byte", 7,
            colunas({ { QStringLiteral("GanhoBio"), 2 }, { lc[1], 300 } }), std::nullopt },
    };
    quint8 numero = 1;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        auto z = terminalBio(numero++, c.equipamento, c.colunas);
        QString motivo;
        const std::optional<QByteArray> bloco = z->BlocoAjustesBiometricos(&motivo);
        EXPECT_EQ(bloco, c.bloco);
        // A reason is given exactly when there is no block.
        EXPECT_EQ(motivo.isEmpty(), c.bloco.has_value()) << motivo.toStdString();
    }
}

// Without its Zarvos row the block takes the fallbacks, except for the LC
// reader, which gets nothing.
TEST_P(ListaSemDigital, SettingsBlockWithoutTheTerminalsRow)
{
    const std::pair<int, std::optional<QByteArray>> casos[]
        = { { 1, bytes({ 2, 40, 20, 8, 5, 40, 30, 0, 0, 5, 5, 70, 0, 0, 0, 0 }) },
              { 8, bytes({ 5, 5, 0 }) + QByteArray(13, '\0') }, { 7, std::nullopt } };
    quint8 numero = 1;
    for (const auto &[equipamento, bloco] : casos) {
        SCOPED_TRACE(equipamento);
        auto z = terminalBio(numero, equipamento);
        // The row goes after the terminal object was made, so the object exists while its settings
        // do not. The increment moves on to the next case's number.
        exec(QStringLiteral("DELETE FROM Zarvos WHERE Numero = ?"), { int(numero++) });
        EXPECT_EQ(z->BlocoAjustesBiometricos(), bloco);
    }
}

// Instantiates the suite for both engines; a TEST_P suite that is not instantiated runs none of
// its tests.
PORTARIS_AMBOS_MOTORES(ListaSemDigital);

} // namespace
