// The maintenance side's register, messages, command object settings and
// conversions, as tables of cases.
#include "transport/CBitwiseShiftOperators.h"
#include "transport/CZarvoGerenciador.h"
#include "transport/CZarvoMensagens.h"
#include "transport/CZarvos.h"
#include "transport/ErroZarvo.h"
#include "transport/modZarvo2K.h"
#include "transport/modZarvoGerenciador.h"
#include <ContextoMonitor.h>

#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Runs f and gives back the number of the ErroZarvo it threw, so that a refusal can be compared in
// a single EXPECT_EQ. 0 stands for "nothing was thrown", which makes an expected refusal fail the
// comparison when the call succeeds. Exceptions of other types are not caught here and go on to
// the test framework.
qint32 numeroDoErro(const std::function<void()> &f)
{
    try {
        f();
    } catch (const ErroZarvo &e) {
        return e.numero();
    }
    return 0;
}

// ---- Placeholders and packed decimal ----------------------------------------

struct CasoParametros
{
    const char *nome;
    QString texto;
    QStringList valores;
    QString esperado;
};

TEST(SubstituirParametros, FillsEveryPlaceholderInOrder)
{
    // The values fill |1, |2 and so on, in that order, by plain text search. In "||11" with one
    // empty value, the |1 in the middle goes first and leaves "|1", which is found again and
    // removed, so the result is empty. A value that itself contains |1 is put in once and not
    // filled again; otherwise "<|1>" with "|1|1" would grow without end.
    const CasoParametros casos[] = {
        { "two placeholders", QStringLiteral("de |1 a |2"),
            { QStringLiteral("5"), QStringLiteral("9") }, QStringLiteral("de 5 a 9") },
        { "repeated placeholder", QStringLiteral("|1-|1-|2"),
            { QStringLiteral("a"), QStringLiteral("b") }, QStringLiteral("a-a-b") },
        { "no values leaves the text", QStringLiteral("|1"), {}, QStringLiteral("|1") },
        { "|1 also matches the start of |10", QStringLiteral("|10"), { QStringLiteral("x") },
            QStringLiteral("x0") },
        { "a replacement that completes a placeholder is filled too", QStringLiteral("||11"),
            { QString() }, QString() },
        { "a value holding its own placeholder ends", QStringLiteral("<|1>"),
            { QStringLiteral("|1|1") }, QStringLiteral("<|1|1>") },
        { "an empty value removes the placeholder", QStringLiteral("a|1b"), { QString() },
            QStringLiteral("ab") },
    };
    for (const CasoParametros &c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(modZarvoGerenciador::SubstituirParametros(c.texto, c.valores), c.esperado);
    }
}

// One row for both directions: numero packed into n bytes must give bytes. An empty bytes stands
// for a number that cannot be packed into n bytes.
struct CasoBCD
{
    qint32 numero;
    int n;
    QByteArray bytes;
};

TEST(BCDInvertido, NumbersToPackedBytesLowestPairFirstAndBack)
{
    // Each byte holds two decimal digits and the lowest pair comes first: 1234 splits into 12 and
    // 34 and is stored as 34 12, with zero bytes filling up a longer field. 12345 needs three
    // bytes, so two give an empty result rather than a cut number.
    const CasoBCD casos[] = {
        { 1234, 2, QByteArray::fromHex("3412") },
        { 1234, 3, QByteArray::fromHex("341200") },
        { 12345, 2, QByteArray() }, // does not fit: empty
        { 0, 1, QByteArray::fromHex("00") },
        { 7, 2, QByteArray::fromHex("0700") },
        { 99999999, 4, QByteArray::fromHex("99999999") },
        { -5, 2, QByteArray() }, // no packed form for a negative count
        { 5, 0, QByteArray() },
    };
    for (const CasoBCD &c : casos) {
        SCOPED_TRACE(c.numero);
        // Comparing as hex text makes a failure print readable digits instead of raw bytes.
        EXPECT_EQ(
            modZarvoGerenciador::NumeroParaBCDInvertido(c.numero, c.n).toHex(), c.bytes.toHex());
        // Rows without a packed form are left out of the way back: an empty array reads as 0, not
        // as the 12345 or -5 that was refused.
        if (!c.bytes.isEmpty()) {
            EXPECT_EQ(modZarvoGerenciador::BCDInvertidoParaNumero(c.bytes), c.numero);
        }
    }
    EXPECT_EQ(modZarvoGerenciador::BCDInvertidoParaNumero(QByteArray()), 0);
    EXPECT_EQ(
        modZarvoGerenciador::BCDInvertidoParaNumero(QByteArray::fromHex("3A12")), std::nullopt)
        << "a nibble above 9 is no packed decimal";
    // The last byte is the highest pair, so this reads 22 * 100^4 = 2,200,000,000, above the
    // 2,147,483,647 a qint32 can hold. The answer is nullopt and not a wrapped number.
    EXPECT_EQ(modZarvoGerenciador::BCDInvertidoParaNumero(QByteArray::fromHex("0000000022")),
        std::nullopt)
        << "beyond 32 bits";
}

// The unlock call takes no window, so the lock has to be remembered between calls, and the steps
// below depend on their order. At most one window is locked: locking a second one releases the
// first.
TEST(TravarAtualizacaoJanela, UnlockingGivesTheWindowItsRedrawsBack)
{
    // QApplication keeps referring to argc and argv for as long as it lives, hence the static
    // storage. It must also exist before the first QWidget is made.
    static int argc = 1;
    static char nome[] = "tst";
    static char *argv[] = { nome, nullptr };
    QApplication app(argc, argv);
    QWidget janela;
    QWidget outra;
    modZarvoGerenciador::TravarAtualizacaoJanela(&janela);
    EXPECT_FALSE(janela.updatesEnabled());
    modZarvoGerenciador::TravarAtualizacaoJanela(&outra);
    EXPECT_TRUE(janela.updatesEnabled()) << "one window at a time";
    EXPECT_FALSE(outra.updatesEnabled());
    modZarvoGerenciador::DestravarAtualizacaoJanela();
    EXPECT_TRUE(outra.updatesEnabled());
    modZarvoGerenciador::DestravarAtualizacaoJanela(); // nothing locked: nothing happens
    {
        // The inner scope destroys the window while it is still the locked one, so the unlock that
        // follows has to notice that its window no longer exists.
        QWidget curta;
        modZarvoGerenciador::TravarAtualizacaoJanela(&curta);
    }
    modZarvoGerenciador::DestravarAtualizacaoJanela(); // the window is gone: nothing happens
}

// ---- Bit texts and shifts ---------------------------------------------------

struct CasoShift
{
    quint32 valor;
    // Signed, so that the table can hold a negative count.
    qint32 bits;
    quint32 esquerda;
    quint32 direita;
};

TEST(CBitwiseShiftOperators, ShiftsWithinThirtyTwoBits)
{
    // Counts of 0 and below leave the value as it is, and 32 empties it. Both ends need handling
    // of their own, since C++ leaves a shift by a negative count or by the full width undefined.
    // Bits pushed out are lost: 0x40000000 by 2 to the left gives 0. The right shift brings in
    // zeros and does not repeat the top bit: 0x80000000 by 1 gives 0x40000000.
    const CasoShift casos[] = {
        { 1, 31, 0x80000000u, 0 },
        { 0x40000000u, 2, 0, 0x10000000u },
        { 0x80000000u, 31, 0, 1 },
        { 0x80000000u, 1, 0, 0x40000000u },
        { 0xFFFFFFFFu, 4, 0xFFFFFFF0u, 0x0FFFFFFFu },
        { 0x12345678u, 0, 0x12345678u, 0x12345678u },
        { 0x12345678u, -3, 0x12345678u, 0x12345678u },
        { 0x12345678u, 32, 0, 0 },
        { 0xC0000001u, 1, 0x80000002u, 0x60000000u },
    };
    const CBitwiseShiftOperators op;
    for (const CasoShift &c : casos) {
        SCOPED_TRACE(QStringLiteral("%1 by %2").arg(c.valor, 0, 16).arg(c.bits).toStdString());
        EXPECT_EQ(op.LShift(c.valor, c.bits), c.esquerda);
        EXPECT_EQ(op.RShift(c.valor, c.bits), c.direita);
    }
}

TEST(CBitwiseShiftOperators, BitTextsBothWays)
{
    const CBitwiseShiftOperators op;
    EXPECT_EQ(op.GetBinFromByte(5), QStringLiteral("00000101"));
    EXPECT_EQ(op.GetByte(QStringLiteral("00000101")), 5);
    EXPECT_EQ(op.GetWord(op.GetBinFromWord(0x0102)), 0x0102);
    EXPECT_EQ(op.GetBinFromWord(0x8001), QStringLiteral("1000000000000001"));
    EXPECT_EQ(op.GetDWord(op.GetBinFromDword(0x80000001u)), 0x80000001u);
    EXPECT_EQ(op.GetBinFromDword(0xA5000000u), QStringLiteral("10100101000000000000000000000000"));
    // The 2 stands in the second place from the right, whose weight is 2, so it adds 2 * 2 = 4.
    // Digits above 1 are therefore accepted as long as the sum fits.
    EXPECT_EQ(op.GetByte(QStringLiteral("00000020")), 4)
        << "each digit weighted by its power of two";

    // The text must have exactly the width of its type: 8 characters for a byte, 16 for a word, 32
    // for a double word. Shorter texts are not padded with zeros.
    EXPECT_EQ(
        numeroDoErro([&] { op.GetByte(QStringLiteral("0101")); }), ErroZarvo::ArgumentoInvalido);
    EXPECT_EQ(numeroDoErro([&] { op.GetWord(QStringLiteral("00000001")); }),
        ErroZarvo::ArgumentoInvalido);
    EXPECT_EQ(numeroDoErro([&] { op.GetDWord(QString(31, QLatin1Char('0'))); }),
        ErroZarvo::ArgumentoInvalido);
    EXPECT_EQ(numeroDoErro([&] { op.GetByte(QStringLiteral("0000000x")); }), 13);
    // The leading 9 weighs 9 * 128 = 1152, more than the 255 a byte holds, which raises an
    // overflow instead of wrapping.
    EXPECT_EQ(numeroDoErro([&] { op.GetByte(QStringLiteral("90000000")); }), ErroZarvo::Estouro);
}

// ---- Payload text to bytes --------------------------------------------------

TEST(TextoParaBytes, TakesTheStatedLengthAndRefusesShortTexts)
{
    // The length is given to QByteArray explicitly, and bytes above 127 must come out as 255 and
    // 128 even where char is signed.
    EXPECT_EQ(
        modZarvo2K::TextoParaBytes(QByteArray("\x01\xFF\x80", 3), 3), (ZarvoBytes { 1, 255, 128 }));
    EXPECT_EQ(modZarvo2K::TextoParaBytes(QByteArray("abc"), 2), (ZarvoBytes { 'a', 'b' }));
    EXPECT_TRUE(modZarvo2K::TextoParaBytes(QByteArray("abc"), 0).empty());
    EXPECT_EQ(numeroDoErro([] { modZarvo2K::TextoParaBytes(QByteArray("ab"), 3); }),
        ErroZarvo::ForaDoIntervalo);
}

// ---- Register of command objects -------------------------------------------

TEST(CZarvos, KeyedByTerminalNumberAsText)
{
    ContextoMonitor contexto;
    CZarvos zarvos(contexto);
    auto cinco = zarvos.Add(5);
    EXPECT_EQ(cinco->Numero, 5);
    // A second Add with the same number raises and leaves the register as it was, so the first
    // object stays in place.
    EXPECT_EQ(numeroDoErro([&] { zarvos.Add(5); }), ErroZarvo::ChaveDuplicada);
    EXPECT_EQ(zarvos.Count(), 1);
    EXPECT_EQ(zarvos.Item(5), zarvos.Item(QStringLiteral("5")));
    EXPECT_EQ(numeroDoErro([&] { zarvos.Item(6); }), ErroZarvo::ArgumentoInvalido);
    EXPECT_FALSE(zarvos.Exists(300));
    EXPECT_TRUE(zarvos.Exists(5));

    auto outro = std::make_shared<CZarvoGerenciador>(contexto);
    outro->Numero = 9;
    zarvos.AddZarvo(outro);
    EXPECT_EQ(zarvos.Item(9), outro);
    outro->Numero = 3; // now stored under "9" with number 3
    // Remove first looks for an object whose Numero matches and then takes out the entry stored
    // under that number's text. Changing Numero after storing does not move the entry: 9 now
    // matches no object, while 3 matches this one but there is no key "3", and that raises.
    zarvos.Remove(9);
    EXPECT_EQ(zarvos.Count(), 2) << "no object numbered 9: nothing removed";
    EXPECT_EQ(numeroDoErro([&] { zarvos.Remove(3); }), ErroZarvo::ArgumentoInvalido)
        << "the object numbered 3 is not stored under \"3\"";

    auto novo = std::make_shared<CZarvoGerenciador>(contexto);
    novo->Numero = 5;
    // Replacing an entry puts the new object at the end, not in the old one's place, which is why
    // the order checked below is "9" and then "5".
    zarvos.setItem(5, novo);
    EXPECT_EQ(zarvos.Item(5), novo);
    EXPECT_EQ(zarvos.Count(), 2);
    EXPECT_EQ(cinco->Numero, 5) << "a removed object lives on with whoever holds it";

    QStringList ordem;
    for (const auto &[chave, zarvo] : zarvos)
        ordem << chave;
    EXPECT_EQ(ordem, (QStringList { QStringLiteral("9"), QStringLiteral("5") }))
        << "insertion order";
}

TEST(CZarvos, NextFreeTerminalNumber)
{
    ContextoMonitor contexto;
    CZarvos zarvos(contexto);
    EXPECT_EQ(zarvos.GetNextFreeZarvo(), 1);
    zarvos.Add(1);
    zarvos.Add(3);
    EXPECT_EQ(zarvos.GetNextFreeZarvo(), 2);
    // Fills the gaps up to 253. The Exists check skips 1 and 3, already stored, because adding
    // them again would raise a duplicate key error.
    for (int n = 2; n <= 253; ++n)
        if (!zarvos.Exists(n))
            zarvos.Add(n);
    EXPECT_EQ(zarvos.GetNextFreeZarvo(), -1);
    // Add itself accepts 254; only the search for a free number stops at 253.
    zarvos.Add(254);
    EXPECT_EQ(zarvos.GetNextFreeZarvo(), -1) << "254 is no maintenance terminal number";
}

TEST(CZarvoMensagens, FourteenMessagesAndTheirClone)
{
    CZarvoMensagens mensagens;
    EXPECT_EQ(mensagens.Count(), 14);
    for (const CZarvoMensagem &m : mensagens) {
        EXPECT_TRUE(m.Mensagem().isEmpty());
        EXPECT_FALSE(m.MsgChk());
        EXPECT_FALSE(m.Grego());
    }
    // The text key "3" and the number 3 reach the same message, so the text set here and the marks
    // set below meet in one object.
    mensagens.Item(QStringLiteral("3")).setMensagem(QStringLiteral("RAPIDO"));
    mensagens.Item(3).setGrego(true);
    mensagens.Item(3).setMsgChk(true);
    mensagens.Item(13).setMensagem(QStringLiteral("FIM"));
    // Valid keys run from "0" to "13" and are compared as text, so "03" is refused although it
    // also reads as 3.
    for (const QString &chave :
        { QStringLiteral("14"), QStringLiteral("-1"), QStringLiteral("03"), QString() })
        EXPECT_EQ(numeroDoErro([&] { mensagens.Item(chave); }), ErroZarvo::ArgumentoInvalido)
            << chave.toStdString();

    const auto copia = mensagens.Clone();
    EXPECT_EQ(copia->Item(3).Mensagem(), QStringLiteral("RAPIDO"));
    EXPECT_TRUE(copia->Item(3).MsgChk());
    EXPECT_FALSE(copia->Item(3).Grego()) << "the Greek map is not copied";
    EXPECT_EQ(copia->Item(13).Mensagem(), QStringLiteral("FIM"));
    copia->Item(0).setMensagem(QStringLiteral("so na copia"));
    EXPECT_TRUE(mensagens.Item(0).Mensagem().isEmpty()) << "a clone has messages of its own";
}

// ---- Command object ----------------------------------------------------------

TEST(CZarvoGerenciador, NewObject)
{
    ContextoMonitor contexto;
    CZarvoGerenciador z(contexto);
    EXPECT_FALSE(z.Conectado);
    EXPECT_EQ(z.TempoColeta(), 5);
    EXPECT_FALSE(z.IsPlus());
    EXPECT_EQ(z.MaxSirene(), 50);
    EXPECT_EQ(z.MaxHorarios(), 50);
    EXPECT_EQ(z.MaxLista(), 9000);
    EXPECT_EQ(z.Mensagens().Count(), 14);
    // Slot 1 exists and starts unset. The getter refuses 0 and the setter refuses 11, so slots
    // count from 1 and end below 11.
    EXPECT_FALSE(z.HorarioColetaAuto(1).isValid());
    EXPECT_EQ(numeroDoErro([&] { z.HorarioColetaAuto(0); }), ErroZarvo::ForaDoIntervalo);
    EXPECT_EQ(
        numeroDoErro([&] { z.setHorarioColetaAuto(11, QDateTime()); }), ErroZarvo::ForaDoIntervalo);
}

TEST(CZarvoGerenciador, WrappersWithoutALinkTouchNothing)
{
    // Without a link each wrapper returns false and raises nothing, and the caller's buffers must
    // keep their contents, even for the calls that would otherwise fill them.
    ContextoMonitor contexto;
    CZarvoGerenciador z(contexto);
    z.Numero = 7;
    QByteArray texto("as it was");
    ZarvoBytes bytes { 1, 2, 3 };
    EXPECT_FALSE(z.Enviar(texto, 10, 0));
    EXPECT_FALSE(z.EnviarDados(bytes, 10, 3));
    EXPECT_FALSE(z.Receber(texto, 250, 16));
    EXPECT_FALSE(z.ReceberBuffer(bytes, 250, 16));
    EXPECT_FALSE(z.ReceberENaoResponder(texto, 204, 16, 0));
    EXPECT_FALSE(z.EnviarResposta(300)) << "no link: nothing to refuse";
    EXPECT_EQ(texto, QByteArray("as it was"));
    EXPECT_EQ(bytes, (ZarvoBytes { 1, 2, 3 }));
}

struct CasoCapacidade
{
    quint8 tipo;
    quint8 digitos;
    bool plus;
    bool bio;
    // Expected for MaxSirene and MaxHorarios alike; the two limits are the same in each row.
    qint16 sirene;
    qint16 lista;
};

TEST(CZarvoGerenciador, CapacitiesByType)
{
    ContextoMonitor contexto;
    // The list sizes follow from a total divided by digits / 2 + 1, with the half taken as a whole
    // number. The total is 9000 for the plain types and 45000 for the Plus ones. Type 3 with 12
    // digits gives 45000 / 7 = 6428.57, rounded to 6429; with 1 digit the divisor is 0 + 1, so the
    // full 45000 is cut to 32767.
    const CasoCapacidade casos[] = {
        { 0, 0, false, false, 50, 9000 },
        { 2, 10, false, false, 50, 1500 },
        { 3, 8, true, false, 100, 9000 },
        { 3, 12, true, false, 100, 6429 },
        { 7, 4, true, false, 100, 15000 },
        { 8, 6, true, true, 100, 11250 },
        { 9, 16, true, true, 100, 5000 },
        { 3, 1, true, false, 100, 32767 }, // 45000 does not fit: the largest 16-bit count
        { 1, 14, false, false, 50, 1125 },
        { 1, 2, false, false, 50, 4500 },
    };
    for (const CasoCapacidade &c : casos) {
        SCOPED_TRACE(QStringLiteral("type %1, %2 digits").arg(c.tipo).arg(c.digitos).toStdString());
        CZarvoGerenciador z(contexto);
        z.Tipo = c.tipo;
        z.NumDigitos = c.digitos;
        EXPECT_EQ(z.IsPlus(), c.plus);
        EXPECT_EQ(z.IsBio(), c.bio);
        EXPECT_EQ(z.MaxSirene(), c.sirene);
        EXPECT_EQ(z.MaxHorarios(), c.sirene);
        EXPECT_EQ(z.MaxLista(), c.lista);
    }
    CZarvoGerenciador meio(contexto);
    meio.Tipo = 3;
    meio.NumDigitos = 14; // 45000 / 8 = 5625 exactly
    EXPECT_EQ(meio.MaxLista(), 5625);
}

TEST(CZarvoGerenciador, HalvesRoundToEven)
{
    ContextoMonitor contexto;
    // 9000 / 16 and 45000 / 16 land on .5: the even neighbour wins.
    CZarvoGerenciador z(contexto);
    // 30 digits make the divisor 30 / 2 + 1 = 16. Rounding halves up would give 563 here and 2813
    // for type 3 below; the 643 in between shows that other fractions go to the nearest number and
    // are not cut off.
    z.Tipo = 1;
    z.NumDigitos = 30; // 9000 / 16 = 562.5
    EXPECT_EQ(z.MaxLista(), 562);
    z.NumDigitos = 26; // 9000 / 14 = 642.857...
    EXPECT_EQ(z.MaxLista(), 643);
    z.Tipo = 3;
    z.NumDigitos = 30; // 45000 / 16 = 2812.5
    EXPECT_EQ(z.MaxLista(), 2812);
}

struct CasoNome
{
    quint8 tipo;
    quint8 cartao;
    qint32 meio;
    bool disk;
    bool lumo;
    QString esperado;
};

TEST(CZarvoGerenciador, DisplayNameInFivePieces)
{
    ContextoMonitor contexto;
    // After "Zarvo " come the model, a dash, the card reader and the link. Disk wins over Lumo
    // when both are set, and either one replaces the model name that Tipo gives. Type 0 has
    // neither model nor dash; an unknown type such as 12 loses only the model, which leaves two
    // spaces. Card or link values outside the known ones add nothing, so type 3 with 9 and 9 ends
    // after the dash.
    const CasoNome casos[] = {
        { 0, 5, 3, false, false, QStringLiteral("Zarvo ") },
        { 7, 0, 2, false, false, QStringLiteral("Zarvo Lumo - Código de barras (TCP/IP)") },
        { 3, 1, 0, true, true, QStringLiteral("Zarvo Disk - Magnético (serial)") },
        { 3, 2, 1, false, true, QStringLiteral("Zarvo Lumo - Proximidade (modem)") },
        { 3, 9, 9, false, false, QStringLiteral("Zarvo Plus - ") },
        { 4, 0, 0, false, false,
            QStringLiteral("Zarvo Standard Plus - Código de barras (serial)") },
        { 5, 0, 0, false, false, QStringLiteral("Zarvo Net Plus - Código de barras (serial)") },
        { 9, 1, 2, false, false, QStringLiteral("Zarvo Bio Light - Magnético (TCP/IP)") },
        { 12, 1, 2, false, false, QStringLiteral("Zarvo  - Magnético (TCP/IP)") },
        { 0, 0, 0, false, false, QStringLiteral("Zarvo Código de barras (serial)") },
    };
    for (const CasoNome &c : casos) {
        CZarvoGerenciador z(contexto);
        z.Tipo = c.tipo;
        z.Cartao = c.cartao;
        z.MeioComunicacao = c.meio;
        z.Disk = c.disk;
        z.Lumo = c.lumo;
        EXPECT_EQ(z.GetStringTipo(), c.esperado);
    }
}

TEST(CZarvoGerenciador, CopyOfTheConfigurationBetweenCompatibleTerminals)
{
    ContextoMonitor contexto;
    // Types 1 and 2 with the same card count as compatible, so the types need not be equal. The
    // source gets values that differ from a new object's, so that a field left out of the copy
    // shows up.
    CZarvoGerenciador origem(contexto);
    origem.Tipo = 1;
    origem.Cartao = 1;
    origem.Master = 12345678901234.0;
    origem.NumDigitos = 10;
    origem.CodigoEmpresa = -1;
    origem.EcoaAsteriscos = true;
    origem.VeraoInicio = QDateTime(QDate(2024, 10, 20), QTime(0, 0));
    origem.ExibirMensagensLeitor2 = true;
    origem.RegistraFalhaDigital = true;
    origem.Fone = QStringLiteral("555");
    origem.BioDesabilitarVerificacao = true;

    CZarvoGerenciador destino(contexto);
    destino.Tipo = 2;
    destino.Cartao = 1;
    destino.Numero = 4;
    destino.CopiarConfiguracao(origem);
    EXPECT_EQ(destino.Master, 12345678901234.0);
    EXPECT_EQ(destino.NumDigitos, 10);
    EXPECT_EQ(destino.CodigoEmpresa, -1);
    EXPECT_TRUE(destino.EcoaAsteriscos);
    EXPECT_EQ(destino.VeraoInicio, origem.VeraoInicio);
    EXPECT_TRUE(destino.BioDesabilitarVerificacao);
    EXPECT_FALSE(destino.ExibirMensagensLeitor2) << "not part of the configuration";
    EXPECT_FALSE(destino.RegistraFalhaDigital);
    EXPECT_TRUE(destino.Fone.isEmpty());
    // Numero and Tipo say which terminal this is and must survive the copy.
    EXPECT_EQ(destino.Numero, 4);
    EXPECT_EQ(destino.Tipo, 2);
}

TEST(CZarvoGerenciador, CopyBetweenIncompatibleTerminalsRaisesAndCopiesNothing)
{
    ContextoMonitor contexto;
    struct Par
    {
        quint8 tipoOrigem, cartaoOrigem, tipoDestino, cartaoDestino;
    };
    // The pairs differ in one respect each: the same type with another card, a Plus source for a
    // plain target, and a plain source for a Plus target with the same card.
    for (const Par p : { Par { 1, 1, 1, 2 }, Par { 3, 0, 2, 0 }, Par { 2, 0, 8, 0 } }) {
        CZarvoGerenciador origem(contexto);
        origem.Tipo = p.tipoOrigem;
        origem.Cartao = p.cartaoOrigem;
        origem.Master = 99;
        CZarvoGerenciador destino(contexto);
        destino.Tipo = p.tipoDestino;
        destino.Cartao = p.cartaoDestino;
        // Caught by hand and not through numeroDoErro, because the error's origin and description
        // are checked as well as its number.
        try {
            destino.CopiarConfiguracao(origem);
            ADD_FAILURE() << "copied between incompatible terminals";
        } catch (const ErroZarvo &e) {
            // numero() is signed and this value has its top bit set, so it is cast to unsigned to
            // compare with the hex literal.
            EXPECT_EQ(quint32(e.numero()), 0x80040000u);
            EXPECT_EQ(e.origem(), QStringLiteral("CZarvoGerenciador::CopiarConfiguracao"));
            EXPECT_TRUE(e.descricao().isEmpty());
        }
        // The source's 99 must not have arrived, which shows that compatibility is checked before
        // Master is written.
        EXPECT_EQ(destino.Master, 0);
    }
}

} // namespace
