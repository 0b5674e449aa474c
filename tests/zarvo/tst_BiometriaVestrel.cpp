// The biometric packet builder byte for byte, and the simulated board that
// reads its packets: users and templates kept, removed, refused.
#include <InterfaceBioVestrel.h>
#include <SimControle.h>
#include <SimLoopback.h>
#include <ZarvoStatus.h>

#include <gtest/gtest.h>

namespace {

QByteArray bytes(std::initializer_list<int> b)
{
    QByteArray r;
    // The cast lets a test write values above 127, such as 0x81, as plain integers.
    for (int v : b)
        r += char(v);
    return r;
}

// Each packet starts with the operation byte and the model number. User numbers fill 16 bytes,
// padded with zeros, and templates follow a two-byte length with the high byte first.
TEST(InterfaceBioVestrel, PacketsHaveTheDocumentedLayout)
{
    InterfaceBioVestrel bio;
    quint8 comando = 0;
    EXPECT_EQ(bio.MontarRequisicao(ModeloCama, 60, comando), bytes({ 60, 4, 0, 0 }));
    EXPECT_EQ(comando, 140);

    // Cleared so that the 140 below must come from this second builder and is not left from the
    // first.
    comando = 0;
    const QByteArray inclusao
        = bio.MontarInclusao(ModeloSagem, QStringLiteral("1234"), "AB", "XYZ", comando);
    EXPECT_EQ(comando, 140);
    EXPECT_EQ(inclusao,
        bytes({ 0x81, 6 }) + QByteArray("1234").leftJustified(16, '\0') + bytes({ 0, 2 }) + "AB"
            + bytes({ 0, 3 }) + "XYZ");
    // The length 404 is written as 1 and 0x94, since 1 * 256 + 148 = 404. The missing second
    // template is still present in the packet as a length of zero.
    EXPECT_EQ(bio.MontarInclusao1Template(
                  ModeloNitgen, QStringLiteral("9"), QByteArray(404, 'T'), comando),
        bytes({ 0x82, 3 }) + QByteArray("9").leftJustified(16, '\0') + bytes({ 1, 0x94 })
            + QByteArray(404, 'T') + bytes({ 0, 0 }));
    EXPECT_EQ(bio.MontarSolicitarListaUsuarios(ModeloEmulado, 2, comando), bytes({ 0x83, 1, 2 }));
    EXPECT_EQ(bio.MontarSolicitarTemplate(ModeloCamaDireto, QStringLiteral("77"), comando),
        bytes({ 0x84, 5 }) + QByteArray("77").leftJustified(16, '\0'));
    // Sixteen digits fill the field exactly, so there is no padding, and leading zeros are kept.
    EXPECT_EQ(
        bio.MontarExclusaoUsuario(ModeloEmuladoLight, QStringLiteral("0000001234567890"), comando),
        bytes({ 0x85, 0 }) + QByteArray("0000001234567890"));
    EXPECT_EQ(bio.MontarAjustesBiometricos(ModeloCama, bytes({ 9, 8, 7 }), comando),
        bytes({ 0x86, 4, 0, 3, 9, 8, 7 }));
}

TEST(InterfaceBioVestrel, BadValuesAreRefusedWithAnError)
{
    InterfaceBioVestrel bio;
    quint8 comando = 0;
    EXPECT_THROW(bio.MontarRequisicao(7, 1, comando), ErroBiometria);
    EXPECT_THROW(bio.MontarRequisicao(-1, 1, comando), ErroBiometria);
    EXPECT_THROW(bio.MontarRequisicao(0, 128, comando), ErroBiometria);
    // Seventeen digits, one more than the field holds; the number is refused and not cut.
    EXPECT_THROW(
        bio.MontarExclusaoUsuario(0, QStringLiteral("12345678901234567"), comando), ErroBiometria);
    EXPECT_THROW(bio.MontarExclusaoUsuario(0, QString(), comando), ErroBiometria);
    EXPECT_THROW(bio.MontarExclusaoUsuario(0, QStringLiteral("12 4"), comando), ErroBiometria);
    EXPECT_THROW(
        bio.MontarInclusao1Template(0, QStringLiteral("1"), QByteArray(), comando), ErroBiometria);
    // 0x10000 is the first size that no longer fits the two-byte length.
    EXPECT_THROW(
        bio.MontarInclusao1Template(0, QStringLiteral("1"), QByteArray(0x10000, 'a'), comando),
        ErroBiometria);
    EXPECT_EQ(comando, 0); // nothing built, nothing set
    // Each answer is one byte short for its model: 18 bytes are needed for model 3 and 17 for
    // model 0.
    EXPECT_THROW(bio.TrataNumeroUsuarios(3, QByteArray(17, '\0')), ErroBiometria);
    EXPECT_THROW(bio.TrataNumeroUsuarios(0, QByteArray(16, '\0')), ErroBiometria);

    QString usuario;
    QByteArray a, b;
    const QByteArray registro
        = InterfaceBioVestrel::RegistroUsuario(QStringLiteral("5"), "AAAA", nullptr);
    // Tries every incomplete record, from no bytes to one byte short, so a cut in the user number,
    // in a length or in a template must raise and never give a partial user.
    for (int corte = 0; corte < registro.size(); ++corte)
        EXPECT_THROW(
            bio.TratarTemplatesRecebidos(0, registro.left(corte), usuario, a, b), ErroBiometria)
            << corte;
    bio.TratarTemplatesRecebidos(0, registro, usuario, a, b);
    EXPECT_EQ(usuario, QStringLiteral("5"));
    EXPECT_EQ(a, "AAAA");
    EXPECT_TRUE(b.isEmpty());
}

// Answer 240 written out byte by byte: operation, status, data from byte 2.
QByteArray resposta240(std::initializer_list<int> inicio)
{
    // Pads with zeros to the 18 bytes of an answer, so a test spells out only the bytes it is
    // about.
    return bytes(inicio).leftJustified(18, '\0');
}

TEST(InterfaceBioVestrel, AnswersAreRead)
{
    InterfaceBioVestrel bio;
    EXPECT_EQ(InterfaceBioVestrel::Resposta(0x84, 2, bytes({ 3, 0x3C })),
        resposta240({ 0x84, 2, 3, 0x3C }));
    EXPECT_EQ(InterfaceBioVestrel::StatusResposta(resposta240({ 3, 6, 1 })), 6);
    EXPECT_EQ(bio.TratarRespostaModeloPlaca(4, resposta240({ 1, 1, '5', '3', '6', '0' })),
        QStringLiteral("5360"));
    EXPECT_EQ(bio.TratarRespostaModeloPlaca(
                  4, resposta240({ 1, 1, 'C', 'B', 'M', '-', 'V', '3', 0, 0, 0, 0, 0, 0, 0, 0 })),
        QStringLiteral("CBM-V3"));
    // The count is read from bytes 2 and 3 with the high byte first: 1 * 256 + 2 = 258.
    EXPECT_EQ(bio.TrataNumeroUsuarios(4, resposta240({ 3, 1, 1, 2 })), 258);
    quint8 numero = 0, quantidade = 0;
    quint16 tamanho = 0;
    // Returns the status, 1, and takes the rest from byte 2 on: number 2, quantity 3, then the
    // two-byte size 1, 0, which is 256.
    EXPECT_EQ(bio.TratarRespostaListaUsuarios(
                  4, resposta240({ 0x83, 1, 2, 3, 1, 0 }), numero, quantidade, tamanho),
        1);
    EXPECT_EQ(numero, 2);
    EXPECT_EQ(quantidade, 3);
    EXPECT_EQ(tamanho, 256);
    // The status 2 is returned and the size is 3 * 256 + 0x3C, which is 768 + 60 = 828.
    EXPECT_EQ(bio.TratarRespostaTemplate(4, resposta240({ 0x84, 2, 3, 0x3C }), tamanho), 2);
    EXPECT_EQ(tamanho, 828);
}

// Models 0 to 2 (firmware below 6): answer 220 of 17 bytes, the status at
// index 0 and the data from index 1.
TEST(InterfaceBioVestrel, OlderBoardsAnswersAreReadFromIndexZero)
{
    InterfaceBioVestrel bio;
    const QByteArray contagem = InterfaceBioVestrel::RespostaAntiga(1, bytes({ 1, 2 }));
    ASSERT_EQ(contagem.size(), 17);
    EXPECT_EQ(contagem.left(3), bytes({ 1, 1, 2 }));
    // The same values as in the test above must come out although they sit one byte earlier, so
    // the reader has to choose the offset from the model.
    for (int modelo : { ModeloEmuladoLight, ModeloEmulado, ModeloNaoEmulado }) {
        SCOPED_TRACE(modelo);
        EXPECT_EQ(bio.TrataNumeroUsuarios(modelo, contagem), 258);
        quint8 numero = 0, quantidade = 0;
        quint16 tamanho = 0;
        EXPECT_EQ(bio.TratarRespostaListaUsuarios(modelo,
                      InterfaceBioVestrel::RespostaAntiga(1, bytes({ 2, 3, 1, 0 })), numero,
                      quantidade, tamanho),
            1);
        EXPECT_EQ(numero, 2);
        EXPECT_EQ(quantidade, 3);
        EXPECT_EQ(tamanho, 256);
        EXPECT_EQ(bio.TratarRespostaTemplate(
                      modelo, InterfaceBioVestrel::RespostaAntiga(2, bytes({ 3, 0x3C })), tamanho),
            2);
        EXPECT_EQ(tamanho, 828);
        EXPECT_EQ(InterfaceBioVestrel::StatusResposta(modelo, contagem), 1);
    }
    EXPECT_EQ(bio.TrataNumeroUsuarios(ModeloNitgen, resposta240({ 3, 1, 1, 2 })), 258)
        << "the newer boards keep the 18-byte form";
}

TEST(InterfaceBioVestrel, BoardVersionTakesTheDigitsOfBytesTwoToFive)
{
    // Two bytes give the part before the point and two the part after it, and characters that are
    // not digits are dropped: "1A05" becomes "1" and "05". With no digits at all only the point is
    // left.
    const struct
    {
        QByteArray digitos;
        const char *versao;
    } casos[] = {
        { "0107", "01.07" },
        { " 1 7", "1.7" },
        { "1A05", "1.05" },
        { QByteArray(4, '\0'), "." },
    };
    // The answer is 2 + 4 + 12 = 18 bytes long. The trailing x characters would show up in the
    // message if the reader went past byte 5.
    for (const auto &c : casos)
        EXPECT_EQ(InterfaceBioVestrel::TratarRespostaVersaoPlaca(
                      QByteArray(1, char(2)) + char(1) + c.digitos + QByteArray(12, 'x')),
            QString::fromLatin1(c.versao))
            << c.digitos.toHex().constData();
    EXPECT_THROW(
        InterfaceBioVestrel::TratarRespostaVersaoPlaca(QByteArray(17, '1')), ErroBiometria);
}

// The simulated board through the in-process link.
class PlacaSimulada : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Stops the simulated clock at a fixed moment, so the results do not depend on when the
        // test runs.
        motor.relogio().parar(QDateTime(QDate(2024, 5, 1), QTime(10, 0)));
        // The engine owns the terminal; placa only points to it, so that tests can look at and
        // change the board's state directly.
        placa = &motor.adicionar(1, *PerfilFirmware::porNome(QStringLiteral("bio")));
        ASSERT_EQ(link.InicializaCom(1, 9600), 1);
    }

    // Sends the packet as the monitor does and reads the board's answer.
    // Reads `comando` only once the builder set it.
    QByteArray troca(QByteArray pacote)
    {
        // comando is read as a member and not passed as a second argument: C++ does not fix the
        // order in which arguments are evaluated, so it could be copied before the builder call
        // beside it sets it. These checks are EXPECT because ASSERT cannot be used in a function
        // that returns a value.
        EXPECT_EQ(comando, InterfaceBioVestrel::ComandoPacote);
        EXPECT_EQ(link.Envia_Dados(1, pacote, comando, int(pacote.size()), 0), ZARVO_ENVIADO);
        QByteArray r;
        EXPECT_EQ(link.Recebe_Dados(1, r, InterfaceBioVestrel::ComandoResposta,
                      InterfaceBioVestrel::TamanhoResposta, 0),
            ZARVO_RECEBIDO);
        return r;
    }

    SimMotor motor;
    // Declared after motor because it is built from it; members are created in declaration order
    // and destroyed in reverse.
    SimLoopback link { motor, false };
    SimTerminal *placa = nullptr;
    InterfaceBioVestrel bio;
    quint8 comando = 0;
};

// The steps build on each other: the user stored first is the duplicate, then what fills the
// board, then the record read back and finally the user removed.
TEST_F(PlacaSimulada, UsersAreKeptRefusedAndRemoved)
{
    const QByteArray a(404, 'a'), b(404, 'b');
    QByteArray r = troca(bio.MontarInclusao(ModeloCama, QStringLiteral("1234"), a, b, comando));
    EXPECT_EQ(InterfaceBioVestrel::StatusResposta(r), InterfaceBioVestrel::StatusFeito);
    ASSERT_EQ(placa->usuariosBio.count("1234"), 1u);
    EXPECT_EQ(placa->usuariosBio["1234"].templateA, a);
    EXPECT_EQ(placa->usuariosBio["1234"].templateB, b);

    // Offers the same user with only one template, so an overwrite would show as a lost templateB.
    r = troca(bio.MontarInclusao1Template(ModeloCama, QStringLiteral("1234"), a, comando));
    EXPECT_EQ(InterfaceBioVestrel::StatusResposta(r), InterfaceBioVestrel::StatusUsuarioExiste);
    EXPECT_EQ(placa->usuariosBio["1234"].templateB, b); // the stored user is untouched

    // One user is already stored, so a capacity of 1 makes the board full for the next one.
    placa->capacidadeBio = 1;
    r = troca(bio.MontarInclusao1Template(ModeloCama, QStringLiteral("55"), a, comando));
    EXPECT_EQ(InterfaceBioVestrel::StatusResposta(r), InterfaceBioVestrel::StatusBaseCheia);
    EXPECT_EQ(placa->usuariosBio.count("55"), 0u);

    r = troca(bio.MontarRequisicao(ModeloCama, 3, comando));
    EXPECT_EQ(bio.TrataNumeroUsuarios(ModeloCama, r), 1);

    // The user's templates come back as they went.
    r = troca(bio.MontarSolicitarTemplate(ModeloCama, QStringLiteral("1234"), comando));
    quint16 tamanho = 0;
    ASSERT_EQ(bio.TratarRespostaTemplate(ModeloCama, r, tamanho), InterfaceBioVestrel::StatusFeito);
    QByteArray registro;
    // The record is fetched in a second step, after the answer has given its length. 876 is the
    // size asked for, and the buffer is then cut to tamanho so that only the record reaches the
    // parser.
    ASSERT_EQ(link.Recebe_Dados(1, registro, 231, 876, 0), ZARVO_RECEBIDO);
    QString usuario;
    QByteArray a2, b2;
    bio.TratarTemplatesRecebidos(ModeloCama, registro.left(tamanho), usuario, a2, b2);
    EXPECT_EQ(usuario, QStringLiteral("1234"));
    EXPECT_EQ(a2, a);
    EXPECT_EQ(b2, b);

    r = troca(bio.MontarExclusaoUsuario(ModeloCama, QStringLiteral("1234"), comando));
    EXPECT_EQ(InterfaceBioVestrel::StatusResposta(r), InterfaceBioVestrel::StatusFeito);
    EXPECT_TRUE(placa->usuariosBio.empty());
    // The same removal again: the user is gone, so the board now refuses it.
    r = troca(bio.MontarExclusaoUsuario(ModeloCama, QStringLiteral("1234"), comando));
    EXPECT_EQ(InterfaceBioVestrel::StatusResposta(r), InterfaceBioVestrel::StatusRecusado);
}

TEST_F(PlacaSimulada, RequestsAndSettingsAreAnswered)
{
    placa->perfil.modeloPlacaBio = 83;
    QByteArray r = troca(bio.MontarRequisicao(ModeloNitgen, 1, comando));
    // The literal is split because a hex escape takes in every hex digit after it; joined, "\x01"
    // would swallow the 8 and the 3.
    EXPECT_EQ(r,
        QByteArray("\x01\x01"
                   "83")
            .leftJustified(18, '\0'))
        << "status at index 1, the model text from byte 2";
    EXPECT_EQ(bio.TratarRespostaModeloPlaca(ModeloNitgen, r), QStringLiteral("83"));

    // Each part of the version is sent as two digits, so 6 and 1 travel as "0601" and are read
    // back as "06.01".
    placa->perfil.versaoMaior = 6;
    placa->perfil.versaoMenor = 1;
    r = troca(bio.MontarRequisicao(ModeloNitgen, 2, comando));
    EXPECT_EQ(r,
        QByteArray("\x02\x01"
                   "0601")
            .leftJustified(18, '\0'));
    EXPECT_EQ(InterfaceBioVestrel::TratarRespostaVersaoPlaca(r), QStringLiteral("06.01"));

    QByteArray modos = bio.MontarRequisicao(ModeloNitgen, 60, comando);
    // The builder leaves bytes 2 and 3 at zero, so the test fills them in by hand before sending.
    modos[2] = 1;
    modos[3] = 0;
    r = troca(modos);
    EXPECT_EQ(InterfaceBioVestrel::StatusResposta(r), InterfaceBioVestrel::StatusFeito);
    // The board keeps this packet whole, header included, under command 140, whereas for the
    // settings below it keeps only the data, 5 and 6.
    EXPECT_EQ(placa->blocos[140], modos);

    r = troca(bio.MontarAjustesBiometricos(ModeloNitgen, bytes({ 5, 6 }), comando));
    EXPECT_EQ(InterfaceBioVestrel::StatusResposta(r), InterfaceBioVestrel::StatusFeito);
    EXPECT_EQ(placa->ajustesBio, bytes({ 5, 6 }));

    // The builder accepts operation 99 and the link delivers it; the refusal comes in the board's
    // answer.
    r = troca(bio.MontarRequisicao(ModeloNitgen, 99, comando));
    EXPECT_EQ(InterfaceBioVestrel::StatusResposta(r), InterfaceBioVestrel::StatusRecusado);

    // A packet the board cannot read is refused at once.
    for (QByteArray ruim : { bytes({ 0x81, 4, 1 }), bytes({ 0xEE, 4 }), bytes({ 0x85, 4, '1' }) })
        EXPECT_EQ(link.Envia_Dados(1, ruim, 140, int(ruim.size()), 0), ZARVO_RECUSADO)
            << ruim.toHex().constData();
}

} // namespace
