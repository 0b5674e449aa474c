// Cards taken back: a visitor leaving through a reader set for it has every
// card written off, freed, its fingerprint user queued for removal in each
// biometric family's own queue and unbound from the stored users; the same
// from a stored record; the Lumo write-off frame and its bounded wait.
#include "AjusteConfiguracao.h"
#include "AmbienteTerminal.h"
#include "PessoaAcessoTeste.h"
#include "SimuladorEventos.h"

#include "transport/modLumo.h"

namespace {

using platform::database::ErroBanco;

// ---- the Lumo frame: no database, no terminal ----

TEST(QuadroBaixaLumo, CardFieldByteForByte)
{
    // n is the digit count asked for and becomes the frame's first byte. An empty quadro means the
    // builder must refuse the card and return no frame at all.
    struct Caso
    {
        const char *nome;
        QString cartao;
        quint8 n;
        std::optional<QByteArray> quadro;
    };
    // The frame is nine bytes: n, then sixteen half bytes holding the digits from the left, with F
    // after them. Card 1234567 with n 10 is padded to 0001234567, giving 00 01 23 45 67 and three
    // bytes of FF. The padding goes by the digits that count, so 42 and 0042 give the same frame.
    // With twelve digits and n 10 the first byte stays 10 and no digit is cut; the refusals start
    // where sixteen half bytes cannot hold the number or n.
    const Caso casos[] = {
        { "ten digits: leading zeros, then F nibbles", QStringLiteral("1234567"), 10,
            bytes({ 10, 0x00, 0x01, 0x23, 0x45, 0x67, 0xFF, 0xFF, 0xFF }) },
        { "eight digits, card 42", QStringLiteral("42"), 8,
            bytes({ 8, 0x00, 0x00, 0x00, 0x42, 0xFF, 0xFF, 0xFF, 0xFF }) },
        { "the card's own leading zeros count once", QStringLiteral("0042"), 8,
            bytes({ 8, 0x00, 0x00, 0x00, 0x42, 0xFF, 0xFF, 0xFF, 0xFF }) },
        { "sixteen digits: no filler", QStringLiteral("1234567890123456"), 16,
            bytes({ 16, 0x12, 0x34, 0x56, 0x78, 0x90, 0x12, 0x34, 0x56 }) },
        { "an odd count ends in a half byte of F", QStringLiteral("123"), 3,
            bytes({ 3, 0x12, 0x3F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF }) },
        { "more digits than n: all of them", QStringLiteral("123456789012"), 10,
            bytes({ 10, 0x12, 0x34, 0x56, 0x78, 0x90, 0x12, 0xFF, 0xFF }) },
        { "seventeen digits do not fit", QStringLiteral("12345678901234567"), 10, std::nullopt },
        { "n of 17 does not fit", QStringLiteral("1"), 17, std::nullopt },
        { "not a number", QStringLiteral("12A4"), 10, std::nullopt },
        { "empty card", QString(), 10, std::nullopt },
    };
    // Both sides are optionals, so a refused card matches only an expected refusal, never an empty
    // frame.
    for (const Caso &c : casos)
        EXPECT_EQ(modLumo::QuadroBaixaCartao(c.cartao, c.n), c.quadro) << c.nome;
}

// ---- against the database of each engine and the simulated terminals ----

// Card 1001 is read as 55501001: the queues hold the code, the card register
// the number, so a removal queued under the wrong one shows.
const QString Numero = QStringLiteral("1001");
const QString Codigo = QStringLiteral("55501001");
const QString OutroNumero = QStringLiteral("1002");
const QString OutroCodigo = QStringLiteral("55501002");

// Fixture for the write-off tests. SetUp stores seven terminals, a visitor, an employee and a
// bystander card 3003 with a stored user in each family. A test adds card 1001 through
// cartaoComDigitais, runs one write-off path and then calls conferirBaixa or conferirNada, which
// read the card, the three queues and the three user tables back from the database. Tests that run
// several cases call limpar first in each, because the expected counts hold only from that
// starting state.
class Baixa : public TerminalNoBanco
{
protected:
    void SetUp() override
    {
        // The base has to run first: the inserts below need the database it opens.
        TerminalNoBanco::SetUp();
        // A skip or a fatal failure in the base only returns from the base's own SetUp, so it has
        // to be checked here before the database is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The terminal the visitors leave through is itself an LC terminal;
        // the others are one of each family, plus one that uses none.
        const QVariant nulo;
        // Only reader 2 has the automatic write-off stored. Tests that do not alter the loaded
        // settings rely on that: reader 2 writes off, reader 1 does not.
        inserirZarvo(1,
            { { QStringLiteral("Leitor2Habilitado"), true }, { QStringLiteral("Leitor2Porta"), 2 },
                { QStringLiteral("Leitor2BaixaAutomatica"), true },
                { QStringLiteral("Leitor2AcessoA"), nulo },
                { QStringLiteral("UsaBiometria"), true },
                { QStringLiteral("EquipamentoBiometria"), 7 } });
        // Each tuple is terminal number, equipment and whether biometrics are in use.
        // conferirBaixa expects equipment 1, 3 and 6 (terminals 2, 3, 7) in the TemplatesHamster
        // queue, 7 (terminals 1, 4) in TemplatesHamsterCama and 8 (terminal 5) in
        // TemplatesHamsterSagem. Terminal 6 has equipment but does not use it, so it must appear
        // in no queue.
        for (const auto &[numero, equipamento, usa] :
            { std::tuple { 2, 1, true }, std::tuple { 3, 3, true }, std::tuple { 4, 7, true },
                std::tuple { 5, 8, true }, std::tuple { 6, 5, false }, std::tuple { 7, 6, true } })
            inserirZarvo(quint8(numero),
                { { QStringLiteral("UsaBiometria"), usa },
                    { QStringLiteral("EquipamentoBiometria"), equipamento } });
        // A destination inside the controlled area, where a visitor keeps the card. The tests pass
        // -1 for a destination outside it.
        dentro = inserirLocal(QStringLiteral("Hall"), false);
        // Tipo 1 is the visitor and 0 the employee. The code is needed first, because the
        // Visitantes and Funcionarios rows refer to it.
        visitante = novaPessoa(1);
        exec(QStringLiteral("INSERT INTO Visitantes (COD_PESSOA, Nome) VALUES (?, ?)"),
            { visitante, QStringLiteral("Vi") });
        funcionario = novaPessoa(0);
        exec(QStringLiteral("INSERT INTO Funcionarios (COD_PESSOA, Nome) VALUES (?, ?)"),
            { funcionario, QStringLiteral("Fu") });
        // Somebody else's card and stored users, which must stay as they are.
        cartao(QStringLiteral("3003"), QStringLiteral("55503003"), funcionario, 0);
        // These three rows are the baseline of the counts: three users bound to 55503003, and
        // three of the six that usuariosArmazenados finds after a write-off of card 1001.
        for (const char *tabela : { "UsuariosBio", "UsuariosBioCama", "UsuariosBioSagem" })
            usuario(tabela, QStringLiteral("55503003"), funcionario);
    }

    // Reads the new code back as the highest one, which holds only while codes rise and nothing
    // else inserts people at the same time.
    qint64 novaPessoa(int tipo)
    {
        exec(QStringLiteral("INSERT INTO Pessoas (Tipo) VALUES (?)"), { tipo });
        return valor(QStringLiteral("SELECT MAX(COD_PESSOA) FROM Pessoas")).toLongLong();
    }
    // Holder and SemDigital are variants so that a test can store NULL, for a card nobody holds or
    // one registered without the fingerprint setting.
    void cartao(const QString &numero, const QString &codigo, const QVariant &pessoa,
        const QVariant &semDigital)
    {
        exec(QStringLiteral("INSERT INTO Cartoes (NUM_CARTAO, CodigoDeBarras, COD_PESSOA, Offline, "
                            "DarBaixa, SemDigital) "
                            "VALUES (?, ?, ?, ?, ?, ?)"),
            { numero, codigo, pessoa, false, false, semDigital });
    }
    // A table name cannot be a bound value in SQL, so it is put into the text from the test's own
    // constants; the values themselves are bound.
    void usuario(const char *tabela, const QString &codigo, qint64 pessoa)
    {
        exec(QStringLiteral("INSERT INTO %1 (Cartao, Template1, COD_PESSOA) VALUES (?, ?, ?)")
                 .arg(QLatin1String(tabela)),
            { codigo, QByteArray("t1"), pessoa });
    }
    // The holder's card 1001 with a stored user in each family.
    void cartaoComDigitais(qint64 pessoa, const QVariant &semDigital = 0)
    {
        // SemDigital is 0 unless a test says otherwise, meaning the card needs its finger and its
        // removal is to be queued.
        cartao(Numero, Codigo, pessoa, semDigital);
        for (const char *tabela : { "UsuariosBio", "UsuariosBioCama", "UsuariosBioSagem" })
            usuario(tabela, Codigo, pessoa);
    }
    // Removal rows of a queue as "terminal:user", in terminal order.
    QStringList fila(const char *tabela)
    {
        // Besides listing the rows, each read checks their action and template, so a test that
        // compares only terminals and users still covers the whole row. An empty queue gives an
        // empty list.
        QStringList r;
        auto regs = conexao().consultar(QStringLiteral(
            "SELECT NumZarvo, Usuario, Template, Acao FROM %1 ORDER BY NumZarvo, Usuario")
                                            .arg(QLatin1String(tabela)));
        // EXPECT and not ASSERT, since a fatal assertion can only be used in a function that
        // returns void.
        EXPECT_TRUE(regs.ok()) << regs.erro().mensagem.toStdString();
        for (; !regs.eof(); regs.proximo()) {
            EXPECT_EQ(regs.inteiro(QStringLiteral("Acao")), 1);
            EXPECT_EQ(regs.bytes(QStringLiteral("Template")), QByteArray("a"));
            r << QStringLiteral("%1:%2")
                     .arg(regs.inteiro(QStringLiteral("NumZarvo")))
                     .arg(regs.texto(QStringLiteral("Usuario")));
        }
        return r;
    }
    // livre means that the card has no holder: its COD_PESSOA is NULL.
    struct Estado
    {
        bool darBaixa = false;
        bool livre = false;
    };
    // The card must exist. A card that is not found is recorded as a failure here, which is why
    // the test of a visitor without a card does not use conferirNada.
    Estado estadoCartao(const QString &numero)
    {
        auto r = conexao().consultar(
            QStringLiteral("SELECT DarBaixa, COD_PESSOA FROM Cartoes WHERE NUM_CARTAO = ?"),
            { numero });
        EXPECT_TRUE(r.ok() && !r.vazio());
        return { r.booleano(QStringLiteral("DarBaixa")), r.nulo(QStringLiteral("COD_PESSOA")) };
    }
    // Stored users still bound to the code, over the three families.
    int vinculados(const QString &codigo)
    {
        // An unbound user has a NULL Cartao and so drops out of this count while its row remains.
        // A card with one user in each family goes from 3 to 0.
        int n = 0;
        for (const char *tabela : { "UsuariosBio", "UsuariosBioCama", "UsuariosBioSagem" })
            n += valor(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE Cartao = ?")
                           .arg(QLatin1String(tabela)),
                { codigo })
                     .toInt();
        return n;
    }
    // Counts rows whether bound or not, which tells unbinding from deleting: after a write-off
    // vinculados falls and this stays.
    int usuariosArmazenados()
    {
        int n = 0;
        for (const char *tabela : { "UsuariosBio", "UsuariosBioCama", "UsuariosBioSagem" })
            n += valor(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(tabela)))
                     .toInt();
        return n;
    }
    // Everything of the write-off is undone between cases.
    void limpar()
    {
        // All three queues are emptied, as a removal left from one case would make the next one's
        // conferirNada fail.
        for (const char *tabela :
            { "TemplatesHamster", "TemplatesHamsterCama", "TemplatesHamsterSagem" })
            exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(tabela)));
        // The IS NULL part is needed because NULL <> '55503003' is not true in SQL. Without it the
        // users unbound by the last case would stay, and the next count would be 9 and not 6.
        for (const char *tabela : { "UsuariosBio", "UsuariosBioCama", "UsuariosBioSagem" })
            exec(QStringLiteral("DELETE FROM %1 WHERE Cartao IS NULL OR Cartao <> ?")
                     .arg(QLatin1String(tabela)),
                { QStringLiteral("55503003") });
        // Card 1001 has to go before cartaoComDigitais inserts it again with the next case's
        // holder.
        exec(QStringLiteral("DELETE FROM Cartoes WHERE NUM_CARTAO <> ?"),
            { QStringLiteral("3003") });
    }
    // A visitor's write-off did all it must, and nothing to the other card.
    void conferirBaixa(const char *caso)
    {
        // The automatic write-off leaves DarBaixa set and the holder cleared; LumoDarBaixa, tested
        // further down, clears DarBaixa again.
        const Estado e = estadoCartao(Numero);
        EXPECT_TRUE(e.darBaixa) << caso;
        EXPECT_TRUE(e.livre) << caso;
        // Each family's removals in its own queue, under the card's code.
        EXPECT_EQ(fila("TemplatesHamster"),
            (QStringList { QStringLiteral("2:") + Codigo, QStringLiteral("3:") + Codigo,
                QStringLiteral("7:") + Codigo }))
            << caso;
        // Terminal 1 is in this queue too: the terminal the visitor leaves through also has to
        // forget the fingerprint.
        EXPECT_EQ(fila("TemplatesHamsterCama"),
            (QStringList { QStringLiteral("1:") + Codigo, QStringLiteral("4:") + Codigo }))
            << caso;
        EXPECT_EQ(fila("TemplatesHamsterSagem"), QStringList { QStringLiteral("5:") + Codigo })
            << caso;
        EXPECT_EQ(vinculados(Codigo), 0) << caso;
        // Six is the visitor's three users, now unbound, and the three of card 3003.
        EXPECT_EQ(usuariosArmazenados(), 6) << caso << ": the users and their templates stay";
        conferirOutroIntacto(caso);
    }
    // Needs card 1001 set up by cartaoComDigitais: it expects the card still held and its three
    // users still bound, so a half-done write-off fails here as well.
    void conferirNada(const char *caso)
    {
        const Estado e = estadoCartao(Numero);
        EXPECT_FALSE(e.darBaixa) << caso;
        EXPECT_FALSE(e.livre) << caso;
        for (const char *tabela :
            { "TemplatesHamster", "TemplatesHamsterCama", "TemplatesHamsterSagem" })
            EXPECT_TRUE(fila(tabela).isEmpty()) << caso << " " << tabela;
        EXPECT_EQ(vinculados(Codigo), 3) << caso;
        conferirOutroIntacto(caso);
    }
    // Catches an update or delete that reaches beyond the card being written off.
    void conferirOutroIntacto(const char *caso)
    {
        EXPECT_FALSE(estadoCartao(QStringLiteral("3003")).livre) << caso;
        EXPECT_EQ(vinculados(QStringLiteral("55503003")), 3) << caso;
    }

    qint32 dentro = 0;
    qint64 visitante = 0, funcionario = 0;
};

TEST_P(Baixa, AVisitorLeavingThroughAQualifyingReaderGivesTheCardBack)
{
    // One passage at a reader: who passes, where to, through which reader, and which settings are
    // on. baixa is the outcome expected.
    struct Caso
    {
        const char *nome;
        bool visitante;
        bool saiDaArea; // destination outside the controlled area
        quint8 leitor;
        bool leitor1, leitor2; // write-off set on reader 1, reader 2
        bool balcao, acesso2;
        bool comPessoa;
        bool baixa;
    };
    // The three cases with reader 1 set and the visitor at reader 2 belong together. Alone, reader
    // 1's setting does not count there; with balcao or with acesso2 it does. The two-way counter
    // with neither reader set shows that the counter by itself writes nothing off.
    const Caso casos[] = {
        { "visitor out through reader 2, set", true, true, 2, false, true, false, false, true,
            true },
        { "visitor out through reader 1, set", true, true, 1, true, false, false, false, true,
            true },
        { "employee out through a set reader", false, true, 2, false, true, false, false, true,
            false },
        { "visitor into the hall through a set reader", true, false, 2, false, true, false, false,
            true, false },
        { "visitor out through reader 1, only reader 2 set", true, true, 1, false, true, false,
            false, true, false },
        { "plain door: reader 1's setting is not reader 2's", true, true, 2, true, false, false,
            false, true, false },
        { "two-way counter: reader 1's setting counts for reader 2", true, true, 2, true, false,
            true, false, true, true },
        { "ZarvoAcesso2: reader 1's setting counts for reader 2", true, true, 2, true, false, false,
            true, true, true },
        { "two-way counter with neither reader set", true, true, 2, false, false, true, false, true,
            false },
        { "nobody identified at the reader", true, true, 2, false, true, false, false, false,
            false },
    };
    auto z = criar(1);
    // The list is indexed by reader number, so entry 0 belongs to no reader and the readers are 1
    // and 2. This checks the loading from the database before the cases overwrite the settings.
    EXPECT_TRUE(z->Configuracao().EfetuaBaixaAutomatica.at(2))
        << "loaded from Leitor2BaixaAutomatica";
    EXPECT_FALSE(z->Configuracao().EfetuaBaixaAutomatica.at(1));
    for (const Caso &c : casos) {
        limpar();
        const qint64 pessoa = c.visitante ? visitante : funcionario;
        cartaoComDigitais(pessoa);
        // One terminal object serves all the cases, so each setting is written every time, the
        // false ones too; otherwise a setting from an earlier case would carry over.
        ajustarConfiguracao(*z, [&](ConfiguracaoZarvo &conf) {
            conf.EfetuaBaixaAutomatica = { false, c.leitor1, c.leitor2 };
            conf.BalcaoBidirecional = c.balcao;
        });
        z->Modelo().ZarvoAcesso2 = c.acesso2;
        // The people at the readers are cleared for the same reason: the case with nobody
        // identified would otherwise meet the visitor of the case before.
        z->Leitura().Pessoa = {};
        z->Leitura().Leitor = c.leitor;
        if (c.comPessoa) {
            auto p = std::make_shared<PessoaAcessoTeste>();
            p->tipo = c.visitante ? IPessoaAcesso::Visitante : IPessoaAcesso::Funcionario;
            p->cod = qint32(pessoa);
            p->destino = qint16(c.saiDaArea ? -1 : dentro);
            z->Leitura().Pessoa.at(c.leitor) = p;
        }
        // The arguments are the same in every case, so the outcome has to come from the person and
        // the reader placed in Leitura.
        const ErroBanco erro = z->AnalisaBaixaAutomatica(-1, 0, 0);
        // Having nothing to write off is not an error, so this must hold for the cases that change
        // nothing as well.
        ASSERT_TRUE(erro.ok()) << c.nome << ": " << erro.mensagem.toStdString();
        if (c.baixa)
            conferirBaixa(c.nome);
        else
            conferirNada(c.nome);
    }
}

// Calls the write-off for a visitor holding three cards: 1001 needing the finger, 1002 with
// SemDigital NULL and 1003 exempt. All three are freed and unbound, but only the first two have
// removals queued.
TEST_P(Baixa, EveryCardOfTheVisitorAndOnlyCardsThatNeedAFinger)
{
    auto z = criar(1);
    // A second card registered without SemDigital needs its finger as any
    // other, a third is exempt from the fingerprint check.
    cartaoComDigitais(visitante);
    cartao(OutroNumero, OutroCodigo, visitante, QVariant());
    // Card 1002 has a stored user in one family only, yet its removal is expected in all three
    // queues: the queueing goes by the card and the terminals, not by the stored users.
    usuario("UsuariosBio", OutroCodigo, visitante);
    // The exempt card still gets a stored user, to show that it is unbound although nothing is
    // queued for it.
    cartao(QStringLiteral("1003"), QStringLiteral("55501003"), visitante, 1);
    usuario("UsuariosBioSagem", QStringLiteral("55501003"), visitante);

    const ErroBanco erro = z->AnalisaBaixaAutomatica(qint32(visitante), -1, 2);
    ASSERT_TRUE(erro.ok()) << erro.mensagem.toStdString();
    for (const QString &numero : { Numero, OutroNumero, QStringLiteral("1003") }) {
        EXPECT_TRUE(estadoCartao(numero).darBaixa) << numero.toStdString();
        EXPECT_TRUE(estadoCartao(numero).livre) << numero.toStdString();
    }
    // Three terminals times two cards make six rows, ordered by terminal and then by code. Any row
    // with 55501003 would mean that the exemption was ignored.
    EXPECT_EQ(fila("TemplatesHamster"),
        (QStringList { QStringLiteral("2:") + Codigo, QStringLiteral("2:") + OutroCodigo,
            QStringLiteral("3:") + Codigo, QStringLiteral("3:") + OutroCodigo,
            QStringLiteral("7:") + Codigo, QStringLiteral("7:") + OutroCodigo }));
    EXPECT_EQ(fila("TemplatesHamsterCama"),
        (QStringList { QStringLiteral("1:") + Codigo, QStringLiteral("1:") + OutroCodigo,
            QStringLiteral("4:") + Codigo, QStringLiteral("4:") + OutroCodigo }));
    EXPECT_EQ(fila("TemplatesHamsterSagem"),
        (QStringList { QStringLiteral("5:") + Codigo, QStringLiteral("5:") + OutroCodigo }));
    // Five users were bound before the call: three for 1001 and one each for 1002 and 1003.
    EXPECT_EQ(
        vinculados(Codigo) + vinculados(OutroCodigo) + vinculados(QStringLiteral("55501003")), 0)
        << "every card is unbound, exempt or not";
    conferirOutroIntacto("three cards");

    // A pending removal is not queued twice.
    exec(QStringLiteral("UPDATE Cartoes SET COD_PESSOA = ? WHERE NUM_CARTAO = ?"),
        { visitante, Numero });
    // The first write-off took the holder away, so without the update above this call would find
    // no card and prove nothing. The rows queued the first time are still there.
    ASSERT_TRUE(z->AnalisaBaixaAutomatica(qint32(visitante), -1, 2).ok());
    EXPECT_EQ(fila("TemplatesHamsterSagem"),
        (QStringList { QStringLiteral("5:") + Codigo, QStringLiteral("5:") + OutroCodigo }));
}

// With no card to write off the call succeeds and queues nothing.
TEST_P(Baixa, AVisitorWithoutACardChangesNothing)
{
    auto z = criar(1);
    ASSERT_TRUE(z->AnalisaBaixaAutomatica(qint32(visitante), -1, 2).ok());
    for (const char *tabela :
        { "TemplatesHamster", "TemplatesHamsterCama", "TemplatesHamsterSagem" })
        EXPECT_TRUE(fila(tabela).isEmpty()) << tabela;
    conferirOutroIntacto("no card");
}

TEST_P(Baixa, StoredRecordsWriteOffByTheirOwnPersonDestinationAndReader)
{
    // A stored passage given by arguments alone. A destino of 0 is turned into the hall's code in
    // the loop, since that code is known only once SetUp has run.
    struct Caso
    {
        const char *nome;
        bool visitante;
        qint32 destino; // -1 outside; 0 the hall
        quint8 leitor;
        bool baixa;
    };
    // These cases use the settings as loaded from the database: reader 2 set, reader 1 not. Reader
    // 3 does not exist and has to end as no write-off, without an error.
    const Caso casos[] = {
        { "visitor out through reader 2", true, -1, 2, true },
        { "employee out through reader 2", false, -1, 2, false },
        { "visitor into the hall through reader 2", true, 0, 2, false },
        { "visitor out through reader 1, not set", true, -1, 1, false },
        { "no such reader", true, -1, 3, false },
    };
    auto z = criar(1);
    for (const Caso &c : casos) {
        limpar();
        const qint64 pessoa = c.visitante ? visitante : funcionario;
        cartaoComDigitais(pessoa);
        // Online state must not matter: nobody at any reader.
        z->Leitura().Pessoa = {};
        // Only the person's code is passed, so whether it is a visitor has to be found in the
        // database; the employee case would otherwise be written off too.
        const ErroBanco erro
            = z->AnalisaBaixaAutomatica(qint32(pessoa), c.destino == 0 ? dentro : -1, c.leitor);
        ASSERT_TRUE(erro.ok()) << c.nome << ": " << erro.mensagem.toStdString();
        if (c.baixa)
            conferirBaixa(c.nome);
        else
            conferirNada(c.nome);
    }
}

// Takes the whole offline path: a record waiting in the simulated terminal is collected, stored as
// a ticket and then leads to the same write-off as a direct call.
TEST_P(Baixa, ACollectedExitRecordReachesTheWriteOff)
{
    cartaoComDigitais(visitante);
    auto z = criar(1);
    // The record carries only the card's code, so the holder has to be found through the card
    // while it is still bound.
    ASSERT_TRUE(ambiente->motor.armazenarOffline(
        1, RegistroOffline { 11, QDateTime(QDate(2024, 4, 30), QTime(17, 0)), Codigo }));
    ASSERT_TRUE(z->RecolheBilhetesOFF({}, false)) << z->ErroColetaOFF().descricao.toStdString();
    // A NULL COD_LOCAL marks the passage as leading outside. The ticket still names the visitor
    // although the write-off has freed the card.
    EXPECT_EQ(valor(QStringLiteral(
                        "SELECT COUNT(*) FROM Bilhetes WHERE COD_PESSOA = ? AND COD_LOCAL IS NULL"),
                  { visitante })
                  .toInt(),
        1);
    conferirBaixa("collected exit");
}

TEST_P(Baixa, AFailedWriteOffLeavesTheCardAsItWas)
{
    cartaoComDigitais(visitante);
    auto z = criar(1);
    // With one user table out of reach, the unbinding fails after other steps have been done, so
    // the test shows whether those are rolled back with it.
    exec(QStringLiteral("ALTER TABLE UsuariosBioSagem RENAME TO UsuariosBioSagemFora"));
    const ErroBanco erro = z->AnalisaBaixaAutomatica(qint32(visitante), -1, 2);
    // The table gets its name back before any check, because conferirNada counts the users in it.
    exec(QStringLiteral("ALTER TABLE UsuariosBioSagemFora RENAME TO UsuariosBioSagem"));
    EXPECT_FALSE(erro.ok()) << "the database's error comes back";
    conferirNada("the last step failed: nothing of the write-off is kept");
}

// Calls the unbinding on its own, with a second card of the same visitor to show that it goes by
// card and not by person.
TEST_P(Baixa, DesvinculaBioDBUnbindsTheCardInTheThreeFamilies)
{
    cartaoComDigitais(visitante);
    cartao(OutroNumero, OutroCodigo, visitante, 0);
    for (const char *tabela : { "UsuariosBio", "UsuariosBioCama", "UsuariosBioSagem" })
        usuario(tabela, OutroCodigo, visitante);
    auto z = criar(1);

    // A code that matches no card number is not an error; it just unbinds nothing.
    ASSERT_TRUE(z->DesvinculaBioDB(Codigo).ok());
    EXPECT_EQ(vinculados(Codigo), 3) << "the card is named by its number, not by its code";

    ASSERT_TRUE(z->DesvinculaBioDB(Numero).ok());
    for (const char *tabela : { "UsuariosBio", "UsuariosBioCama", "UsuariosBioSagem" }) {
        // Exactly one unbound row in each table: the visitor's other user there must keep its
        // card.
        EXPECT_EQ(
            valor(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE Cartao IS NULL AND COD_PESSOA = ?")
                      .arg(QLatin1String(tabela)),
                { visitante })
                .toInt(),
            1)
            << tabela;
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE Cartao = ?")
                            .arg(QLatin1String(tabela)),
                      { OutroCodigo })
                      .toInt(),
            1)
            << tabela;
    }
    // Nine rows are three for each of the cards 1001, 1002 and 3003; none was deleted.
    EXPECT_EQ(usuariosArmazenados(), 9);
    EXPECT_FALSE(estadoCartao(Numero).livre) << "the card itself is not touched";
    ASSERT_TRUE(z->DesvinculaBioDB(QStringLiteral("999")).ok())
        << "an unknown card unbinds nothing";
    EXPECT_EQ(vinculados(OutroCodigo), 3);
}

// A card written off at a fingerprint terminal that keeps a no-finger list:
// the user's removal, then the list as it stands, then the user tables.
TEST_P(Baixa, BioDarBaixaSendsTheNoFingerListAgainWhereTheTerminalKeepsOne)
{
    // The card has no holder but is exempt, so the no-finger list has exactly one entry.
    cartao(Numero, Codigo, QVariant(), 1);
    for (const bool temLista : { false, true }) {
        auto z = criar(3, QStringLiteral("bio"));
        z->Biometria().BioPossuiListaSemDigital = temLista;
        SimTerminal &t = ambiente->terminal(3);
        // Drops a list the terminal may have received earlier, so that the block checked below can
        // come only from BioDarBaixa.
        t.blocos.erase(124);
        // Commands logged while the terminal was being created are left out by counting from here.
        const std::size_t antes = t.log.size();
        EXPECT_TRUE(z->BioDarBaixa(Codigo, 3));
        std::vector<quint8> comandos;
        for (std::size_t i = antes; i < t.log.size(); ++i)
            comandos.push_back(t.log[i].comando);
        if (temLista) {
            // The order matters: first the removal of the user, then the list.
            EXPECT_EQ(comandos, (std::vector<quint8> { 120, 124 }));
            const QByteArray lista = ambiente->bloco(3, 124);
            // 1251 bytes are one leading byte and 250 entries of five. The first entry holds
            // 55501001 as ten digits, 00 55 50 10 01.
            ASSERT_EQ(lista.size(), 1251);
            EXPECT_EQ(lista.left(6), bytes({ 1, 0x00, 0x55, 0x50, 0x10, 0x01 }))
                << "the exempt card on it";
        } else {
            EXPECT_EQ(comandos, std::vector<quint8> { 120 });
            EXPECT_TRUE(ambiente->bloco(3, 124).isEmpty());
        }
    }
}

// The write-off frame at a Lumo terminal, through the simulator's loopback.
TEST_P(Baixa, LumoDarBaixaQueuesByTheCardsNumberAndSendsTheFrame)
{
    cartaoComDigitais(visitante);
    // The flag is set beforehand so that finding it cleared afterwards shows that the call did it.
    exec(QStringLiteral("UPDATE Cartoes SET DarBaixa = ? WHERE NUM_CARTAO = ?"), { true, Numero });
    auto z = criar(1, QStringLiteral("lumo"));
    const CZarvo::ResultadoBaixaLumo r = z->LumoDarBaixa(Codigo);
    ASSERT_TRUE(r.erro.ok()) << r.erro.mensagem.toStdString();
    EXPECT_EQ(r.resultadoLumo, 3) << "the simulated base did not hold the card";
    // The code 55501001 goes out with ten digits, so it gets two leading zeros before the filler.
    EXPECT_EQ(
        ambiente->bloco(1, 176), bytes({ 10, 0x00, 0x55, 0x50, 0x10, 0x01, 0xFF, 0xFF, 0xFF }));
    EXPECT_FALSE(estadoCartao(Numero).darBaixa) << "written off";
    EXPECT_EQ(fila("TemplatesHamsterCama"),
        (QStringList { QStringLiteral("1:") + Codigo, QStringLiteral("4:") + Codigo }));
    EXPECT_EQ(fila("TemplatesHamster").size(), 3);
    EXPECT_EQ(fila("TemplatesHamsterSagem"), QStringList { QStringLiteral("5:") + Codigo });

    // Refused: nothing awaited, the card is written off all the same.
    exec(QStringLiteral("UPDATE Cartoes SET DarBaixa = ? WHERE NUM_CARTAO = ?"), { true, Numero });
    // From here on the simulated terminal refuses command 176, so the write-off in the database
    // has to finish without the terminal's result.
    ambiente->terminal(1).falhas.recusarComandos.insert(176);
    const std::size_t quadros = ambiente->terminal(1).log.size();
    EXPECT_EQ(z->LumoDarBaixa(Codigo).resultadoLumo, modLumo::NaoEnviado);
    // Without at least one new frame the loop below would have nothing to check and would pass.
    ASSERT_GT(ambiente->terminal(1).log.size(), quadros);
    for (std::size_t i = quadros; i < ambiente->terminal(1).log.size(); ++i)
        EXPECT_EQ(ambiente->terminal(1).log[i].comando, 176) << "no answer is asked for";
    EXPECT_FALSE(estadoCartao(Numero).darBaixa);
}

TEST_P(Baixa, TheLumoAnswerIsAwaitedWithinABound)
{
    auto z = criar(1, QStringLiteral("lumo"));
    SimTerminal &t = ambiente->terminal(1);
    // The base holds the user under the plain number, while the frame carries it with leading
    // zeros; the removal has to match the two.
    t.usuariosLumo[QByteArray("1234567")] = QByteArray(451, '\0');
    struct Caso
    {
        const char *nome;
        int processando; // "processing" answers first; -1 always
        bool semResposta;
        qint32 resultado;
    };
    // The order counts: the first case removes the user, so the last one, asking for the same
    // card, gets 3 for not found.
    const Caso casos[] = {
        { "answers 6 twice, then done", 2, false, 0 },
        { "never gets past 6", -1, false, modLumo::SemResposta },
        { "takes the frame and never answers", 0, true, modLumo::SemResposta },
        { "answers at once: not found", 0, false, 3 },
    };
    for (const Caso &c : casos) {
        // Both faults are set in each case because the terminal is shared and would keep those of
        // the case before.
        t.falhas.lumoProcessando = c.processando;
        t.falhas.semResposta = c.semResposta;
        // Time is read from the simulated clock, so the bound is checked without the test really
        // waiting that long.
        const qint64 antes = ambiente->relogio->agoraTick;
        EXPECT_EQ(modLumo::EnviarBaixaCartao(*ambiente->contexto, 1, QStringLiteral("1234567"), 10),
            c.resultado)
            << c.nome;
        const qint64 esperado = ambiente->relogio->agoraTick - antes;
        if (c.resultado == modLumo::SemResposta) {
            EXPECT_GE(esperado, modLumo::LimiteRespostaMs) << c.nome << ": waited up to the bound";
        }
        // One pause is allowed on top of the limit, for a wait that begins just before the limit
        // is reached.
        EXPECT_LE(esperado, modLumo::LimiteRespostaMs + modLumo::PausaMs)
            << c.nome << ": and not past it";
    }
    EXPECT_EQ(
        ambiente->bloco(1, 176), bytes({ 10, 0x00, 0x01, 0x23, 0x45, 0x67, 0xFF, 0xFF, 0xFF }));
    EXPECT_TRUE(t.usuariosLumo.empty()) << "the first write-off removed the user";
}

// TEST_P bodies run only once their fixture is instantiated. This covers the tests of Baixa; the
// fixture derived below is a suite of its own and needs its own line.
PORTARIS_AMBOS_MOTORES(Baixa);

// The same frame over a real TCP connection to the simulator program.
class BaixaNoSimulador : public Baixa
{
protected:
    void SetUp() override
    {
        // Stores the same terminals and people as for the other tests; only the connection is
        // replaced below.
        Baixa::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        garantirAplicacao();
        // The free port is chosen first because both the simulator's settings and the
        // communication call need the same number.
        porta = portaLivre();
        INICIAR_SIMULADOR(sim,
            QStringLiteral("[simulator]\nserial={dir}/ttyZ1\ncontrol={dir}/controle\n"
                           "tcp=127.0.0.1:%1\n[terminal.1]\nlink=tcp\nprofile=lumo\n")
                .arg(porta));
        // The real TCP link replaces the simulated one, and the line is set to TCP, before the
        // communication is started on it.
        ambiente->contexto->DefinirTcp(zarvo::abrirZarvoTcp());
        ambiente->contexto->DefinirLinha({ .Comunicacao = ContextoMonitor::ComunicacaoTCP });
        ASSERT_EQ(modZarvo2K::InicializarComunicacao(*ambiente->contexto, porta, 9600), 1);
        // The connection comes up some time after the start, so it is polled; a frame sent earlier
        // could find no terminal.
        ASSERT_TRUE(esperar(
            [this] { return modZarvo2K::VerificarConexaoZarvo(*ambiente->contexto, 1) == 1; }));
    }
    void TearDown() override
    {
        // SetUp may have returned before the environment existed. Otherwise the communication is
        // ended here, while the context and the simulator program are both still there.
        if (ambiente)
            modZarvo2K::FinalizarComunicacao(*ambiente->contexto);
        Baixa::TearDown();
    }

    SimProcesso sim;
    quint16 porta = 0;
};

TEST_P(BaixaNoSimulador, TheWriteOffFrameReachesTheTerminal)
{
    cartaoComDigitais(visitante);
    exec(QStringLiteral("UPDATE Cartoes SET DarBaixa = ? WHERE NUM_CARTAO = ?"), { true, Numero });
    auto z = novo();
    ASSERT_TRUE(z->Create(1).ok);
    const CZarvo::ResultadoBaixaLumo r = z->LumoDarBaixa(Codigo);
    ASSERT_TRUE(r.erro.ok()) << r.erro.mensagem.toStdString();
    EXPECT_EQ(r.resultadoLumo, 3) << "not in the terminal's base";
    // The same nine bytes as in the loopback test, written in hex: 0a for ten digits, then
    // 0055501001 and the filler.
    EXPECT_EQ(sim.controle(QStringLiteral("block 1 176")), QStringLiteral("OK 0a0055501001ffffff"));
    // The simulator lists each write-off as digit count and number, without the leading zeros.
    EXPECT_EQ(sim.controle(QStringLiteral("lumodeleted 1")), QStringLiteral("OK 10:55501001"));
    EXPECT_FALSE(estadoCartao(Numero).darBaixa);
    EXPECT_EQ(fila("TemplatesHamsterCama"),
        (QStringList { QStringLiteral("1:") + Codigo, QStringLiteral("4:") + Codigo }));

    // A terminal that only ever answers "processing" does not hold the caller.
    ASSERT_EQ(sim.controle(QStringLiteral("lumobusy 1 always")), QStringLiteral("OK"));
    EXPECT_EQ(modLumo::EnviarBaixaCartao(*ambiente->contexto, 1, QStringLiteral("42"), 8),
        modLumo::SemResposta);
    // Switched off again so that the next timeout comes from the silence alone.
    ASSERT_EQ(sim.controle(QStringLiteral("lumobusy 1 off")), QStringLiteral("OK"));

    // Nor one that takes the frame and never answers, on the real clock.
    ASSERT_EQ(sim.controle(QStringLiteral("noanswer 1 on")), QStringLiteral("OK"));
    // Without the simulated clock the next call really waits for its limit.
    ambiente->contexto->DefinirRelogio(nullptr);
    EXPECT_EQ(modLumo::EnviarBaixaCartao(*ambiente->contexto, 1, QStringLiteral("77"), 10),
        modLumo::SemResposta);
    ambiente->contexto->DefinirRelogio(ambiente->relogio);
    // All three frames arrived, although two of the calls returned SemResposta: that result speaks
    // only of the answer, not of whether the frame was delivered.
    EXPECT_EQ(
        sim.controle(QStringLiteral("lumodeleted 1")), QStringLiteral("OK 10:55501001 8:42 10:77"));
}

PORTARIS_AMBOS_MOTORES(BaixaNoSimulador);

// Event library (mode 2): the frame goes out, its result comes back as the
// library's Data event instead of being waited for.
class EventosLumo final : public EventosSimulador
{
public:
    // The last payload received for each command; a later event overwrites the earlier one.
    std::map<int, QByteArray> dados;
    void Data(std::int32_t, std::uint8_t c, const ZarvoBytes &d) override
    {
        dados[c] = bytesDoEvento(d);
    }
};

TEST(BaixaLumoEventos, TheResultArrivesAsADataEvent)
{
    garantirAplicacao();
    AmbienteZarvo ambiente;
    SimProcesso sim;
    EventosLumo eventos;
    ASSERT_TRUE(ligarSimuladorEventos(*ambiente.contexto, sim,
        QStringLiteral("[terminal.4]\nlink=tcp\nprofile=lumo\n"), &eventos));
    // Sending has to wait for the terminal's connection event.
    ASSERT_TRUE(esperar([&] { return eventos.conectados > 0; }));

    // The call returns at once with a value of its own, so a caller cannot take it for the
    // terminal's result.
    EXPECT_EQ(modLumo::EnviarBaixaCartao(*ambiente.contexto, 4, QStringLiteral("1234567"), 10),
        modLumo::RespostaPorEvento);
    EXPECT_TRUE(esperar([&] { return eventos.dados.count(modLumo::RespostaResultado) > 0; }));
    // The event's payload is the single byte 3, the same not-found result that the waiting call
    // returns in the other modes.
    EXPECT_EQ(eventos.dados[modLumo::RespostaResultado], QByteArray(1, char(3)))
        << "not in the terminal's base";
    EXPECT_EQ(sim.controle(QStringLiteral("block 4 176")), QStringLiteral("OK 0a0001234567ffffff"));
    // Locals are destroyed in reverse order, eventos before ambiente, so the communication is
    // ended while the receiver of its events still exists.
    modZarvo2K::FinalizarComunicacao(*ambiente.contexto);
}

} // namespace
