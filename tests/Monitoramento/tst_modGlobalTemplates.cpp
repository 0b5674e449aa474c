// The four template conversions between the 400-byte and the 404-byte form,
// through the fingerprint layer's own implementation: with the layer's
// objects made, on a fresh start without them, and on an installation
// without a fingerprint SDK (PORTARIS_BIOMETRIA=nenhum).
#include "comum/modGlobal.h"
#include "comum/modGlobalTemplates.h"
#include <shared/modGlobal.h>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Records the texts instead of showing them and answers OK at once, so a conversion that reports a
// failure does not wait for an operator.
class CaixaGravada final : public ICaixaMensagem
{
public:
    std::vector<QString> textos;
    qint32 Mostrar(const PedidoMensagem &pedido) override
    {
        textos.push_back(pedido.texto);
        return modGlobal::vbOK;
    }
};

// The state in which a conversion finds the fingerprint layer: objects made beforehand, none made
// yet, or no SDK to make them with.
enum class Sdk { Criado, NaoCriado, Indisponivel };
enum class Conversao { De6Para7, De6Para7Bytes, De7Para6, De7Para6Bytes };

// The step of 13 is odd, so 256 different bytes pass before the pattern repeats and a shifted or
// cut copy is noticed. The first bytes are 5, 18 and 31, not the "NB" of the 404-byte form, which
// is why padrao(404) serves as the rejected template.
QByteArray padrao(int tamanho)
{
    QByteArray b(tamanho, '\0');
    for (int i = 0; i < tamanho; ++i)
        b[i] = char((i * 13 + 5) & 0xFF);
    return b;
}

const QByteArray Modelo400 = padrao(400);
// The length 4 is given because the literal contains a NUL byte; without it the text would end
// after three bytes. Modelo400 must be declared first, as it is copied here during start-up.
const QByteArray Modelo404 = QByteArray("NB\x07\x00", 4) + Modelo400; // the layer's 404-byte form

struct Caso
{
    const char *nome;
    Conversao conversao;
    Sdk sdk;
    QByteArray entrada;
    QByteArray esperado;
    QString mensagem = {}; // what the operator is shown, if anything
    bool lanca = false; // the failure reaches the caller
    // True only where the conversion itself is expected to make the missing objects; the last
    // check of the test uses it.
    bool criaObjetos = false;
};

const QString FalhaImportacao
    = QStringLiteral("Falha na importação do template (Invalid template data)");

// In the short case, 300 bytes are filled with 100 zeros to 400, and the 4 leading bytes bring the
// result to 404. After a fresh start the four conversions differ: one makes the objects, the two
// byte forms return nothing and the last one throws.
const Caso casos[] = {
    { "400 to 404", Conversao::De6Para7, Sdk::Criado, Modelo400, Modelo404 },
    { "404 to 400", Conversao::De7Para6, Sdk::Criado, Modelo404, Modelo400 },
    { "400 to 404 as bytes", Conversao::De6Para7Bytes, Sdk::Criado, Modelo400, Modelo404 },
    { "404 to 400 as bytes", Conversao::De7Para6Bytes, Sdk::Criado, Modelo404, Modelo400 },
    { "a short input is taken at its declared size", Conversao::De6Para7, Sdk::Criado,
        Modelo400.left(300),
        QByteArray("NB\x07\x00", 4) + Modelo400.left(300) + QByteArray(100, '\0') },
    { "a template the layer rejects: shown, and what it holds returned", Conversao::De7Para6,
        Sdk::Criado, padrao(404), QByteArray(), FalhaImportacao },
    { "the same as bytes", Conversao::De7Para6Bytes, Sdk::Criado, padrao(404), QByteArray(),
        FalhaImportacao },
    { "a fresh start: 400 to 404 makes the objects", Conversao::De6Para7, Sdk::NaoCriado, Modelo400,
        Modelo404, {}, false, true },
    { "a fresh start: the byte forms give nothing", Conversao::De6Para7Bytes, Sdk::NaoCriado,
        Modelo400, QByteArray() },
    { "a fresh start: nor 404 to 400 as bytes", Conversao::De7Para6Bytes, Sdk::NaoCriado, Modelo404,
        QByteArray() },
    { "a fresh start: 404 to 400 fails to its caller", Conversao::De7Para6, Sdk::NaoCriado,
        Modelo404, QByteArray(), {}, true },
    { "no SDK: 400 to 404 gives nothing, silently", Conversao::De6Para7, Sdk::Indisponivel,
        Modelo400, QByteArray() },
    { "no SDK: nor the byte form", Conversao::De7Para6Bytes, Sdk::Indisponivel, Modelo404,
        QByteArray() },
};

class ConversaoTemplates : public ::testing::TestWithParam<Caso>
{
protected:
    void SetUp() override
    {
        caixa = std::make_shared<CaixaGravada>();
        modGlobal::DefinirCaixaMensagem(caixa);
        // The objects belong to the process, not to the fixture, so those left by an earlier test
        // are dropped before the state for this case is set up.
        modGlobal::FinalizarNBioBSP();
        const Caso &c = GetParam();
        if (c.sdk == Sdk::Criado) {
            ASSERT_TRUE(modGlobal::InicializarNBioBSP());
        }
        // Set only after the objects were dropped, so a conversion that tries to make them finds
        // no SDK.
        if (c.sdk == Sdk::Indisponivel)
            qputenv("PORTARIS_BIOMETRIA", "nenhum");
    }
    void TearDown() override
    {
        qunsetenv("PORTARIS_BIOMETRIA");
        modGlobal::FinalizarNBioBSP();
        // Detaches the recording box, so that later tests do not write into the one of this
        // fixture.
        modGlobal::DefinirCaixaMensagem(nullptr);
    }

    static QByteArray converter(Conversao c, const QByteArray &t)
    {
        switch (c) {
        case Conversao::De6Para7:
            return modGlobal::ConverterTemplate6Para7(t);
        case Conversao::De6Para7Bytes:
            return modGlobal::ConverterTemplate6Para7Bytes(t);
        case Conversao::De7Para6:
            return modGlobal::ConverterTemplate7Para6(t);
        case Conversao::De7Para6Bytes:
            return modGlobal::ConverterTemplate7Para6Bytes(t);
        }
        // Reached only by a value outside the four; the switch has no default, so compilers can
        // warn about an enumerator that is not handled.
        return {};
    }

    std::shared_ptr<CaixaGravada> caixa;
};

TEST_P(ConversaoTemplates, ConvertsThroughTheFingerprintLayer)
{
    const Caso &c = GetParam();
    if (c.lanca) {
        EXPECT_THROW(converter(c.conversao, c.entrada), std::runtime_error);
        // Ends here because a conversion that throws has no result to compare.
        return;
    }
    // Compared as hexadecimal text so that a mismatch prints readably for binary data.
    EXPECT_EQ(converter(c.conversao, c.entrada).toHex(), c.esperado.toHex());
    if (c.mensagem.isEmpty()) {
        EXPECT_TRUE(caixa->textos.empty());
    } else {
        // An ASSERT, because reading element 0 of an empty list would be undefined.
        ASSERT_EQ(caixa->textos.size(), 1u);
        EXPECT_EQ(caixa->textos[0], c.mensagem);
    }
    // Looked at after the conversion: the objects exist if SetUp made them or if this conversion
    // was expected to, and in no other case.
    EXPECT_EQ(modGlobal::ObjetoFPData() != nullptr, c.sdk == Sdk::Criado || c.criaObjetos);
}

INSTANTIATE_TEST_SUITE_P(Casos, ConversaoTemplates, ::testing::ValuesIn(casos),
    [](const ::testing::TestParamInfo<Caso> &caso) { return std::to_string(caso.index); });

} // namespace
