// The export lines without a database: the template's items, the
// customisable line, the fixed line under each caller's rules, the
// alternation of the all-tickets mode, and the bytes a line is written as.
#include <ArquivoExportacao.h>
#include <LayoutCronvel.h>
#include <cCriptaDecripta.h>

#include <gtest/gtest.h>

#include <QBuffer>

namespace {

// Checks how export lines are built and written, using hand-made tickets and no database. The
// helpers prepare the input: layout() parses a template into an ArquivoExportacao, bilhete()
// supplies one ticket, and montar() hands both to MontarLinhaExportacao. The tests go from parsing
// the template, to the text and the gravar flag of a line, to the bytes GravarLinhaExportacao puts
// in a buffer. The fixed line is also tested directly through LayoutCronvel::Montar. Two values
// live across calls and are changed by them, the sequence number and the alternation state, so
// tests that depend on them keep one variable for several calls.
const QString kFormulaPadrao = QStringLiteral(
    "{DD} [/] {MM} [/] {AAAA} [ ] {HH} [:] {NN} [ ] {P} [ ] {CCCCCCCCCCCCCC} [ ] {E/S}");

QDateTime dh(int a, int m, int d, int h, int mi)
{
    return QDateTime(QDate(a, m, d), QTime(h, mi));
}

// Only the sequence token is given digitos in these tests. A card token carries none, because its
// width comes from DigitosCartao in the layout.
ItemFormula item(TokenFormula t, const QString &texto = {}, quint8 digitos = 0)
{
    return { qint32(t), texto, digitos };
}

const TextosExportacao kTextos { QStringLiteral("F"), QStringLiteral("V"),
    QStringLiteral("(fora da área de controle de acesso)") };

// The template is parsed here, so a test gives only its text. The card width is passed separately
// and has to agree with the number of C's in the template, as in "{CCCC}" with 4.
ArquivoExportacao layout(qint32 tipo, const QString &formula = {}, int digitosCartao = 0)
{
    ArquivoExportacao a;
    a.TipoExportacao = tipo;
    a.Formula = formula;
    // A template that does not parse becomes an empty item list instead of an error, so a typo in
    // a test's template shows up as a wrong line, not as a parsing failure.
    a.Itens = InterpretarFormula(formula).value_or(QList<ItemFormula> {});
    a.DigitosCartao = digitosCartao;
    // Order matters: entry and exit first, then the texts of function keys 0 to 9, so key n stands
    // at index n + 2. F3, for example, is at index 5.
    a.Textos = { QStringLiteral("E"), QStringLiteral("S"), QStringLiteral("F0"),
        QStringLiteral("F1"), QStringLiteral("F2"), QStringLiteral("F3"), QStringLiteral("F4"),
        QStringLiteral("F5"), QStringLiteral("F6"), QStringLiteral("F7"), QStringLiteral("F8"),
        QStringLiteral("F9") };
    return a;
}

// The base ticket, with every field that the template items read filled in. Tests copy it and
// change only what their case is about, so a change of value here changes the expected lines of
// many cases.
LinhaBilheteExportacao bilhete()
{
    LinhaBilheteExportacao b;
    b.COD_PESSOA = 1;
    b.DataHora = dh(2024, 3, 5, 7, 58);
    b.TipoMarcacao = 10;
    b.COD_LOCAL = 3;
    b.NUM_CARTAO = QStringLiteral("123456");
    b.Nome = QStringLiteral("Ana");
    b.NumZarvo = 12;
    b.DescricaoLocal = QStringLiteral("Portaria");
    b.IDExportacao = QStringLiteral("4711");
    return b;
}

// Every call starts with a new alternation state, so this helper cannot show alternation between
// tickets. The sequence also starts at 0 unless the caller passes its own counter.
LinhaExportacao montar(const ArquivoExportacao &a, const LinhaBilheteExportacao &b,
    PosicaoMarcacao p = PosicaoMarcacao::Todas,
    TipoPessoaExportada t = TipoPessoaExportada::Funcionario, qint32 *sequencia = nullptr)
{
    EstadoAlternancia alternancia;
    qint32 seq = 0;
    // Both branches of the conditional are lvalues of the same type, so the caller's counter
    // itself is passed on and keeps the increment. A copy would leave it unchanged.
    return MontarLinhaExportacao(a, b, t, p, alternancia, sequencia ? *sequencia : seq, kTextos);
}

TEST(InterpretarFormula, ReadsTheItemsAsTheEditorWritesThem)
{
    using T = TokenFormula;
    // Marks are case-sensitive: {dd} gives no item. {AAA} reads as the two-digit year. Text
    // outside brackets, unknown marks and a lone opening brace are skipped, while braces inside
    // brackets are plain text.
    const struct
    {
        const char *formula;
        QList<ItemFormula> itens;
    } casos[] = {
        { "{DD}{MM}", { item(T::Dia), item(T::Mes) } },
        { "{AA} {AAA} {AAAA}", { item(T::Ano2), item(T::Ano2), item(T::Ano4) } },
        { "{dd}", {} },
        { "{E/S}", { item(T::EntradaSaida) } },
        { "{SSS}", { item(T::Sequencia, {}, 3) } },
        { "{S}", { item(T::Sequencia, {}, 1) } },
        { "[]", { item(T::Literal, QString()) } },
        { "x{DD}y", { item(T::Dia) } },
        { "{HH}[:]{NN}",
            { item(T::Hora), item(T::Literal, QStringLiteral(":")), item(T::Minuto) } },
        { "{P} {OOOO} {II} {TTTT} {LLLL} {CCCC}",
            { item(T::TipoPessoa), item(T::Nome), item(T::Zarvo), item(T::Identificador),
                item(T::Local), item(T::Cartao) } },
        { "{X}{", {} },
        { "[a{DD}b]", { item(T::Literal, QStringLiteral("a{DD}b")) } },
    };
    for (const auto &caso : casos) {
        const auto itens = InterpretarFormula(QString::fromUtf8(caso.formula));
        // The optional must hold a list even when that list is empty, as for "{dd}": an
        // unrecognised mark is not a parsing failure.
        ASSERT_TRUE(itens) << caso.formula;
        EXPECT_EQ(*itens, caso.itens) << caso.formula;
    }
    const auto padrao = InterpretarFormula(kFormulaPadrao);
    ASSERT_TRUE(padrao);
    // Eight fields and seven bracketed literals make 15. The blanks between the marks are not
    // items; only "[ ]" puts a space in the line.
    EXPECT_EQ(padrao->size(), 15);
    // A literal without its end stops the export.
    EXPECT_FALSE(InterpretarFormula(QStringLiteral("{DD} [/")));
}

TEST(LinhaCustomizavel, TheDefaultTemplateWritesDateTimeKindCardAndEntry)
{
    // The six-digit card 123456 gets eight zeros in front to fill the 14 places. The final E comes
    // from the ticket having a location.
    const LinhaExportacao l = montar(layout(1, kFormulaPadrao, 14), bilhete());
    EXPECT_EQ(l.texto, QStringLiteral("05/03/2024 07:58 F 00000000123456 E"));
    EXPECT_TRUE(l.gravar);
}

TEST(LinhaCustomizavel, EachItemRendersItsValue)
{
    auto semCartao = bilhete();
    semCartao.NUM_CARTAO.clear();
    auto cartaoCurto = bilhete();
    cartaoCurto.NUM_CARTAO = QStringLiteral("12");
    auto zarvo1234 = bilhete();
    zarvo1234.NumZarvo = 1234;
    auto zarvo7 = bilhete();
    zarvo7.NumZarvo = 7;
    auto semZarvo = bilhete();
    semZarvo.NumZarvo = QVariant();
    auto foraDaArea = bilhete();
    // Without a location the ticket counts as outside the controlled area. This changes two items:
    // {LLLL} writes the text from kTextos, and {E/S} writes S although the type is still 10.
    foraDaArea.COD_LOCAL = QVariant();
    foraDaArea.DescricaoLocal.clear();
    auto saidaNoLocal = bilhete();
    saidaNoLocal.TipoMarcacao = 11;
    auto funcao3 = bilhete();
    funcao3.TipoMarcacao = 103;
    auto nomeQuebrado = bilhete();
    nomeQuebrado.Nome = QStringLiteral("Ana\r\nMaria");
    auto outroTipo = bilhete();
    // Type 50 is neither 10, 11 nor a function key. The ticket still has its location, so the case
    // shows that a location alone does not make {E/S} write something.
    outroTipo.TipoMarcacao = 50;

    const struct
    {
        const char *nome;
        const char *formula;
        // Sets the card field's width: with 4, card 123456 is cut to 3456, card 12 becomes 0012,
        // and a missing card becomes 0000 so that the columns after it do not shift.
        int digitosCartao;
        LinhaBilheteExportacao bilhete;
        // The position outranks the location. The base ticket has location 3 and reads E under
        // Todas, but S under Ultima.
        PosicaoMarcacao posicao;
        TipoPessoaExportada pessoa;
        QString linha;
    } casos[] = {
        { "card cut to its last digits", "{CCCC}", 4, bilhete(), PosicaoMarcacao::Todas,
            TipoPessoaExportada::Funcionario, QStringLiteral("3456") },
        { "short card padded", "{CCCC}", 4, cartaoCurto, PosicaoMarcacao::Todas,
            TipoPessoaExportada::Funcionario, QStringLiteral("0012") },
        { "no card keeps the field's width", "[<]{CCCC}[>]", 4, semCartao, PosicaoMarcacao::Todas,
            TipoPessoaExportada::Funcionario, QStringLiteral("<0000>") },
        { "no card in a card field of 14", "{CCCCCCCCCCCCCC}{OOOO}", 14, semCartao,
            PosicaoMarcacao::Todas, TipoPessoaExportada::Visitante,
            QStringLiteral("00000000000000Ana") },
        { "two-digit year", "{AA}", 0, bilhete(), PosicaoMarcacao::Todas,
            TipoPessoaExportada::Funcionario, QStringLiteral("24") },
        { "visitor", "{P}", 0, bilhete(), PosicaoMarcacao::Todas, TipoPessoaExportada::Visitante,
            QStringLiteral("V") },
        { "terminal of one digit", "{II}", 0, zarvo7, PosicaoMarcacao::Todas,
            TipoPessoaExportada::Funcionario, QStringLiteral("07") },
        { "no terminal keeps the field's width", "[<]{II}[>]", 0, semZarvo, PosicaoMarcacao::Todas,
            TipoPessoaExportada::Funcionario, QStringLiteral("<00>") },
        { "terminal of four digits", "{II}", 0, zarvo1234, PosicaoMarcacao::Todas,
            TipoPessoaExportada::Funcionario, QStringLiteral("1234") },
        { "location", "{LLLL}", 0, bilhete(), PosicaoMarcacao::Todas,
            TipoPessoaExportada::Funcionario, QStringLiteral("Portaria") },
        { "outside the controlled area", "{LLLL}", 0, foraDaArea, PosicaoMarcacao::Todas,
            TipoPessoaExportada::Funcionario,
            QStringLiteral("(fora da área de controle de acesso)") },
        { "an exit into a location reads as an entry", "{E/S}", 0, saidaNoLocal,
            PosicaoMarcacao::Todas, TipoPessoaExportada::Funcionario, QStringLiteral("E") },
        { "an entry without a location reads as an exit", "{E/S}", 0, foraDaArea,
            PosicaoMarcacao::Todas, TipoPessoaExportada::Funcionario, QStringLiteral("S") },
        { "the first ticket is the entry", "{E/S}", 0, saidaNoLocal, PosicaoMarcacao::Primeira,
            TipoPessoaExportada::Funcionario, QStringLiteral("E") },
        { "the last ticket is the exit", "{E/S}", 0, bilhete(), PosicaoMarcacao::Ultima,
            TipoPessoaExportada::Funcionario, QStringLiteral("S") },
        { "function key of an offline ticket", "{E/S}", 0, funcao3, PosicaoMarcacao::Todas,
            TipoPessoaExportada::Funcionario, QStringLiteral("F3") },
        { "any other type writes nothing", "[<]{E/S}[>]", 0, outroTipo, PosicaoMarcacao::Todas,
            TipoPessoaExportada::Funcionario, QStringLiteral("<>") },
        { "a name keeps to its line", "{OOOO}", 0, nomeQuebrado, PosicaoMarcacao::Todas,
            TipoPessoaExportada::Funcionario, QStringLiteral("AnaMaria") },
    };
    for (const auto &caso : casos) {
        const LinhaExportacao l
            = montar(layout(1, QString::fromUtf8(caso.formula), caso.digitosCartao), caso.bilhete,
                caso.posicao, caso.pessoa);
        EXPECT_EQ(l.texto, caso.linha) << caso.nome;
        // None of these templates has an identifier item, so every line is to be written, even one
        // whose {E/S} is empty.
        EXPECT_TRUE(l.gravar) << caso.nome;
    }
}

TEST(LinhaCustomizavel, TheSequenceAdvancesOnEveryLineAndTheIdentifierDecidesTheWrite)
{
    const ArquivoExportacao a = layout(1, QStringLiteral("{SSS} {TTTT}"));
    auto semId = bilhete();
    // An identifier made only of blanks counts as no identifier.
    semId.IDExportacao = QStringLiteral("   ");
    qint32 sequencia = 0;
    LinhaExportacao l = montar(
        a, bilhete(), PosicaoMarcacao::Todas, TipoPessoaExportada::Funcionario, &sequencia);
    // The line takes the counter's value before it advances: 0 in three digits gives 000, followed
    // directly by 4711, as the blank between the two marks is not an item.
    EXPECT_EQ(l.texto, QStringLiteral("0004711"));
    EXPECT_TRUE(l.gravar);
    // Not written, but the number is spent.
    l = montar(a, semId, PosicaoMarcacao::Todas, TipoPessoaExportada::Funcionario, &sequencia);
    EXPECT_FALSE(l.gravar);
    EXPECT_EQ(sequencia, 2);
    sequencia = 1234;
    l = montar(a, bilhete(), PosicaoMarcacao::Todas, TipoPessoaExportada::Funcionario, &sequencia);
    // A counter wider than its field keeps its last digits: 1234 in three places gives 234,
    // followed by 4711.
    EXPECT_EQ(l.texto, QStringLiteral("2344711"));
    // Without an identifier item, a person without one is written.
    EXPECT_TRUE(montar(layout(1, QStringLiteral("{DD}")), semId).gravar);
}

TEST(LayoutCronvel, TheFixedLineUnderEachCallersRules)
{
    using R = LayoutCronvel::Regras;
    using P = PosicaoMarcacao;
    // Builds the input of one fixed line. The registration number is null and the terminal is 12
    // unless a case says otherwise. The date is a leap day in the last minute before midnight,
    // written as 29/02/24 23:59.
    const auto dados = [](qint32 tipo, P posicao, int paridade, QVariant id,
                           QVariant matricula = {}, QVariant zarvo = 12) {
        LayoutCronvel::Dados d;
        d.tipoMarcacao = tipo;
        d.posicao = posicao;
        d.paridade = paridade;
        d.dataHora = dh(2024, 2, 29, 23, 59);
        d.idExportacao = std::move(id);
        d.matricula = std::move(matricula);
        d.numZarvo = std::move(zarvo);
        return d;
    };
    const QString id = QStringLiteral("4711");
    const struct
    {
        const char *nome;
        // The callers differ when the identifier is missing. Lote gives no line for null or
        // blanks. Automatica replaces null with the registration number, or with zeros if that is
        // null too, and writes blanks as they are, padded on the left: two blanks give 14 zeros
        // and the two blanks.
        R regras;
        // How the code is chosen: Primeira gives 010 and Ultima 011 whatever the type. Under
        // Todas, Lote goes by parity, so type 10 with parity 1 gives 011, and Automatica goes by
        // type, so 111 gives 011. A function key outranks parity: 105 gives 005.
        LayoutCronvel::Dados dados;
        // Fields that are too long lose their leading digits. A 20-digit identifier keeps its last
        // 16, and terminal 1234 becomes 234, whereas {II} in a template writes all four digits.
        QString linha;
        bool gravar;
    } casos[] = {
        { "a person's last ticket", R::Lote(), dados(10, P::Ultima, 0, id),
            QStringLiteral("011 29/02/24 23:59 0000000000004711 012"), true },
        { "a person's first ticket", R::Lote(), dados(11, P::Primeira, 0, id),
            QStringLiteral("010 29/02/24 23:59 0000000000004711 012"), true },
        { "by parity", R::Lote(), dados(10, P::Todas, 1, id),
            QStringLiteral("011 29/02/24 23:59 0000000000004711 012"), true },
        { "by type", R::Automatica(), dados(111, P::Todas, 0, id),
            QStringLiteral("011 29/02/24 23:59 0000000000004711 012"), true },
        { "function key", R::Lote(), dados(105, P::Todas, 1, id),
            QStringLiteral("005 29/02/24 23:59 0000000000004711 012"), true },
        { "a long identifier keeps its last 16", R::Lote(),
            dados(10, P::Primeira, 0, QStringLiteral("12345678901234567890")),
            QStringLiteral("010 29/02/24 23:59 5678901234567890 012"), true },
        { "no terminal", R::Lote(), dados(10, P::Primeira, 0, id, {}, QVariant()),
            QStringLiteral("010 29/02/24 23:59 0000000000004711 000"), true },
        { "terminal of four digits", R::Lote(), dados(10, P::Primeira, 0, id, {}, 1234),
            QStringLiteral("010 29/02/24 23:59 0000000000004711 234"), true },
        { "blanks: no line in the batch", R::Lote(),
            dados(10, P::Primeira, 0, QStringLiteral("  ")), {}, false },
        { "blanks: written by the monitor", R::Automatica(),
            dados(10, P::Todas, 0, QStringLiteral("  ")),
            QStringLiteral("010 29/02/24 23:59 00000000000000   012"), true },
        { "empty: no line in the monitor", R::Automatica(),
            dados(10, P::Todas, 0, QStringLiteral("")), {}, false },
        { "null: the registration number", R::Automatica(),
            dados(10, P::Todas, 0, QVariant(), QStringLiteral("123")),
            QStringLiteral("010 29/02/24 23:59 0000000000000123 012"), true },
        { "null and no registration number: zeros", R::Automatica(),
            dados(10, P::Todas, 0, QVariant()),
            QStringLiteral("010 29/02/24 23:59 0000000000000000 012"), true },
        { "null in the batch: no line", R::Lote(), dados(10, P::Primeira, 0, QVariant()), {},
            false },
        { "line breaks dropped", R::Lote(), dados(10, P::Primeira, 0, QStringLiteral("47\r\n11")),
            QStringLiteral("010 29/02/24 23:59 0000000000004711 012"), true },
    };
    for (const auto &caso : casos) {
        const LayoutCronvel::Linha l = LayoutCronvel::Montar(caso.regras, caso.dados);
        EXPECT_EQ(l.gravar, caso.gravar) << caso.nome;
        // The text is compared only for lines that are to be written; for a refused line only the
        // flag counts.
        if (caso.gravar) {
            EXPECT_EQ(l.texto, caso.linha) << caso.nome;
            // The columns are fixed: code 3, date 8, time 5, identifier 16 and terminal 3, with
            // four single spaces, make 39.
            EXPECT_EQ(l.texto.size(), 39) << caso.nome;
        }
    }
}

TEST(LinhaCronvel, ThePassOfAllTicketsAlternatesPerPersonAndDay)
{
    const ArquivoExportacao a = layout(2);
    // The rows depend on their order. The function key ticket at 09:00 writes its own code but
    // still uses up the exit turn, so 12:00 is an entry again and 13:00 an exit. A new day or a
    // new person starts over at 010. The types 10 and 11 do not decide: the 13:00 ticket has type
    // 10 and gives 011.
    const struct
    {
        qint64 pessoa;
        QDateTime quando;
        qint32 tipo;
        const char *codigo;
    } linhas[] = {
        { 1, dh(2024, 3, 5, 7, 0), 10, "010" },
        { 1, dh(2024, 3, 5, 9, 0), 0, "000" },
        { 1, dh(2024, 3, 5, 12, 0), 11, "010" },
        { 1, dh(2024, 3, 5, 13, 0), 10, "011" },
        { 1, dh(2024, 3, 6, 7, 0), 11, "010" },
        { 2, dh(2024, 3, 6, 8, 0), 11, "010" },
        { 2, dh(2024, 3, 6, 18, 0), 11, "011" },
    };
    // Declared outside the loop because each row's code depends on the tickets before it. This is
    // why the test calls MontarLinhaExportacao itself and not montar().
    EstadoAlternancia alternancia;
    qint32 sequencia = 0;
    for (const auto &l : linhas) {
        auto b = bilhete();
        b.COD_PESSOA = l.pessoa;
        b.DataHora = l.quando;
        b.TipoMarcacao = l.tipo;
        const LinhaExportacao linha = MontarLinhaExportacao(a, b, TipoPessoaExportada::Funcionario,
            PosicaoMarcacao::Todas, alternancia, sequencia, kTextos);
        EXPECT_EQ(linha.texto.left(3), QString::fromLatin1(l.codigo))
            << l.quando.toString().toStdString();
    }
}

TEST(GravarLinhaExportacao, EachKindIsWrittenAsItsBytesAndALineEnd)
{
    cCriptaDecripta cripta;
    const QString fixa = QStringLiteral("011 29/02/24 23:59 0000000000004711 012");
    // Types 1 and 2 are written as plain text and type 3 encrypted. All of them end in CR LF,
    // which stays outside the encrypted part.
    for (qint32 tipo : { 1, 2, 3 }) {
        QBuffer arquivo;
        arquivo.open(QIODevice::WriteOnly);
        ASSERT_TRUE(GravarLinhaExportacao(arquivo, layout(tipo), fixa, cripta));
        const QByteArray bytes = arquivo.data();
        ASSERT_TRUE(bytes.endsWith("\r\n"));
        const QByteArray linha = bytes.chopped(2);
        if (tipo == 3) {
            // The encrypted line is two bytes longer than its 39 characters. Its content is
            // checked by decrypting it with the same object, not against fixed bytes.
            EXPECT_EQ(linha.size(), 41);
            EXPECT_EQ(cripta.DecriptaXor2B(linha), fixa.toLatin1());
        } else {
            EXPECT_EQ(linha, fixa.toLatin1());
        }
    }
    // The ANSI code page, not UTF-8.
    QBuffer arquivo;
    arquivo.open(QIODevice::WriteOnly);
    ASSERT_TRUE(GravarLinhaExportacao(arquivo, layout(1), QStringLiteral("Sé"), cripta));
    // The accented letter must be the single byte E9; in UTF-8 it would be the two bytes C3 A9.
    EXPECT_EQ(arquivo.data(), QByteArray("S\xE9\r\n"));
}

} // namespace
