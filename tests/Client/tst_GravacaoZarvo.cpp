// The columns a terminal's save writes, from the settings model, without a
// database.

#include "ProgramaZarvo.h"

#include <gtest/gtest.h>

namespace {

using namespace teste_zarvo;
using Z = FormularioZarvo;

// A new terminal 7, reader 1 from "Portaria" (7) to "Sala" (9).
class GravacaoZarvo : public ZarvoNovo
{
protected:
    // The base SetUp goes first and the fields are filled after it. gtest runs this before each
    // test body, and one test also calls it by hand at the start of each of its cases.
    void SetUp() override
    {
        ZarvoNovo::SetUp();
        f.definirTexto(Z::txtNumero, QStringLiteral("7"));
        f.definirTexto(Z::txtDescricao, QStringLiteral("Portaria"));
        f.definir(Z::chkLeitorHabilitadoGeral, 1);
        selecionar(Z::cboLeitorLocal, 7);
        selecionar(Z::cboLeitorAcessoA, 9);
    }

    // Chooses an entry by its item data, since definir takes the position in the list: for area 9
    // the loop finds the entry whose dado is 9 and passes its index. The first match wins. Without
    // a match the failure is recorded but the test goes on, with this control left as it was.
    void selecionar(Z::Controle c, qint32 dado)
    {
        const auto &itens = f.itens(c);
        for (int i = 0; i < itens.size(); ++i) {
            if (itens.at(i).dado == dado)
                return f.definir(c, i);
        }
        ADD_FAILURE() << "no entry with item data " << dado;
    }
    // Saves and hands back only the columns. The default empty map means no stored row; a test
    // that also needs the former master card calls Update itself.
    QVariantMap gravar(const QVariantMap &armazenada = {}) { return f.Update(armazenada).colunas; }
};

TEST_F(GravacaoZarvo, ReadersAndTheWayBackThroughOneDoor)
{
    f.definir(Z::optPorta1, 1);
    f.definir(Z::chkLeitorHabilitadoGeral1, 1);
    // Reader 2 goes from 9 to 7, the reverse of reader 1. That makes it the way back, so the door
    // 2 chosen for it below gives way to reader 1's door 1.
    selecionar(Z::cboLeitorLocal1, 9);
    selecionar(Z::cboLeitorAcessoA1, 7);
    f.definir(Z::optPorta2_1, 1);
    auto c = gravar();
    EXPECT_EQ(c.value(QStringLiteral("Leitor1Local")), 7);
    EXPECT_EQ(c.value(QStringLiteral("Leitor1Porta")), 1);
    EXPECT_EQ(c.value(QStringLiteral("Leitor2Porta")), 1) << "the way back shares reader 1's door";

    // A save leaves the fields locked, so they are unlocked before the next edits.
    f.BloquearCampos(false);
    // Reader 2 now leads to -1 instead of 7 and no longer mirrors reader 1, so its own door 2 is
    // written and the -1 becomes a Null column.
    selecionar(Z::cboLeitorAcessoA1, -1);
    c = gravar();
    EXPECT_EQ(c.value(QStringLiteral("Leitor2Porta")), 2);
    EXPECT_TRUE(c.value(QStringLiteral("Leitor2AcessoA")).isNull());

    f.BloquearCampos(false);
    // Disabling reader 2 turns its location Null and its door 0. Reader 1 stays enabled: only its
    // location turns Null, and its destination 9 is kept.
    f.definir(Z::chkLeitorHabilitadoGeral1, 0);
    selecionar(Z::cboLeitorLocal, -1);
    c = gravar();
    EXPECT_TRUE(c.value(QStringLiteral("Leitor1Local")).isNull()) << "outside the area";
    EXPECT_TRUE(c.value(QStringLiteral("Leitor2Local")).isNull()) << "reader 2 disabled";
    EXPECT_EQ(c.value(QStringLiteral("Leitor2Porta")), 0);
    EXPECT_EQ(c.value(QStringLiteral("Leitor1AcessoA")), 9);
}

TEST_F(GravacaoZarvo, ATurnstileOrACollectorZeroesTheDoors)
{
    for (Z::Controle marcar : { Z::chkCatraca, Z::chkColetorUrna }) {
        SCOPED_TRACE(marcar);
        SetUp();
        // A sensor, a relay, a time and a door are entered before the box is ticked, so the zeros
        // below show that these values do not reach the columns.
        f.definir(Z::cboSensor, 2);
        f.definir(Z::cboRele, 1);
        f.definirTexto(Z::txtTempoAcPorta, QStringLiteral("3"));
        f.definir(Z::optPorta1, 1);
        f.definir(marcar, 1);
        const auto c = gravar();
        for (const char *coluna :
            { "Sensor1", "Rele1", "TempoPorta1Aberta", "Leitor1Porta", "TempoPorta1", "Sensor2",
                "Rele2", "TempoPorta2Aberta", "Leitor2Porta", "TempoPorta2" })
            EXPECT_EQ(c.value(QLatin1String(coluna)).toInt(), 0) << coluna;
        EXPECT_FALSE(c.value(QStringLiteral("AcionaBipPorta1")).toBool());
    }
}

TEST_F(GravacaoZarvo, BiometricTuningByTechnologyAndLevel)
{
    // With biometrics off the level is still written as 2 and the timeout as 0, while a
    // technology's own column such as DedoDuplicado is left out of the map rather than zeroed.
    auto c = gravar();
    EXPECT_EQ(c.value(QStringLiteral("NivelSegBio")), 2) << "biometrics off";
    EXPECT_EQ(c.value(QStringLiteral("TimeoutIdentificacao")), 0);
    EXPECT_FALSE(c.contains(QStringLiteral("DedoDuplicado")));

    // modulo is the item data of the technology, nivel a position in the level list. Only the
    // columns in esperado are compared.
    const struct
    {
        qint32 modulo;
        int nivel;
        QVariantMap esperado;
    } casos[] = {
        { 7, 1,
            { { QStringLiteral("DedoDuplicado"), 1 },
                { QStringLiteral("TimeOutIdentificacaoLC"), 5 },
                { QStringLiteral("SegurancaIdentBioLC"), 4 },
                { QStringLiteral("SegurancaVerifBio"), 4 }, { QStringLiteral("NivelLFD"), 0 },
                { QStringLiteral("BrilhoBio"), 45 } } },
        { 1, 2,
            { { QStringLiteral("FiltroBio"), 0 }, { QStringLiteral("CapturaBio"), 0 },
                { QStringLiteral("SegurancaIdentBio"), 7 },
                { QStringLiteral("SegurancaVerifBio"), 4 } } },
        { 8, 0,
            { { QStringLiteral("SegurancaIdentBioLM"), 7 },
                { QStringLiteral("SegurancaVerificacaoLM"), 7 },
                { QStringLiteral("DigitalLatenteLM"), 1 } } },
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.modulo);
        // The cases share one form, so each pass first unlocks what the previous save locked.
        f.BloquearCampos(false);
        f.definir(Z::chkUtilizaBiometria, 1);
        selecionar(Z::cboEquipamentoBiometria, caso.modulo);
        f.definir(Z::cboNivelSeguranca, caso.nivel);
        c = gravar();
        for (auto it = caso.esperado.cbegin(); it != caso.esperado.cend(); ++it)
            EXPECT_EQ(c.value(it.key()).toInt(), it.value().toInt()) << it.key().toStdString();
    }
}

TEST_F(GravacaoZarvo, TheMasterCardAndItsFormerValue)
{
    f.definir(Z::chkUtilizaBiometria, 1);
    f.definir(Z::chkLumoPermiteCadastramento, 1);
    // A card made of blanks counts as no card and is saved as Null.
    f.definirTexto(Z::txtCartaoMaster, QStringLiteral("   "));
    // The stored row has lower-case keys, unlike the columns to write, and QVariantMap tells the
    // two apart.
    const auto g = f.Update({ { QStringLiteral("cartaomaster"), QStringLiteral("1234") } });
    EXPECT_EQ(g.cartaoMasterAnterior, QStringLiteral("1234"));
    EXPECT_TRUE(g.colunas.value(QStringLiteral("CartaoMaster")).isNull());

    f.BloquearCampos(false);
    // Without enrolment CartaoMaster is absent from the map. The Null above erases the stored
    // card; an absent column leaves it alone.
    f.definir(Z::chkLumoPermiteCadastramento, 0);
    const auto semCadastro = f.Update({});
    EXPECT_FALSE(semCadastro.cartaoMasterAnterior);
    EXPECT_FALSE(semCadastro.colunas.contains(QStringLiteral("CartaoMaster"))) << "left as stored";
}

TEST_F(GravacaoZarvo, CardReadingTourniquetAndMessages)
{
    f.definir(Z::chkDigitosVariaveis, 1);
    for (int i = 0; i < f.itens(Z::lstDigitosVariaveis).size(); ++i) {
        const qint32 n = f.itens(Z::lstDigitosVariaveis).at(i).dado;
        // The item data is a number of digits, and length n sets bit n - 1 of DigitosVariaveis: 4
        // gives 8, 8 gives 128 and 14 gives 8192, together 8328. The longest ticked length, 14,
        // becomes NumDigitos and is put in its field too.
        f.marcarItem(Z::lstDigitosVariaveis, i, n == 4 || n == 8 || n == 14);
    }
    f.definirTexto(Z::txtCaminho, QStringLiteral("/tmp/x"));
    f.definir(Z::chkTorniquete, 1);
    // A time of 3 is raised to 5, in the column and in the field as well.
    f.definirTexto(Z::txtTempoAcionamentoTorniquete, QStringLiteral("3"));
    f.definir(Z::cboMensagem, 1);
    // With this tick the first message line is saved as the date and time marker.
    f.definir(Z::chkDataHora, 1);
    const auto c = gravar();
    EXPECT_EQ(c.value(QStringLiteral("DigitosVariaveis")).toInt(), 8328);
    EXPECT_EQ(c.value(QStringLiteral("NumDigitos")).toInt(), 14);
    EXPECT_EQ(f.texto(Z::txtNumDigitos), QStringLiteral("14"));
    EXPECT_EQ(c.value(QStringLiteral("TipoCriptografia")).toInt(), 0);
    EXPECT_EQ(c.value(QStringLiteral("LocalArquivo")).toString(), QString());
    EXPECT_EQ(c.value(QStringLiteral("TempoAcionamentoCatraca")).toInt(), 5);
    EXPECT_EQ(f.texto(Z::txtTempoAcionamentoTorniquete), QStringLiteral("5"));
    EXPECT_EQ(c.value(QStringLiteral("MsgLiberadoL1")).toString(), Z::MarcadorDataHora());
    EXPECT_EQ(c.value(QStringLiteral("AlLiberadoL1")).toInt(), 1);
    EXPECT_FALSE(f.habilitado(Z::txtDescricao)) << "the fields end locked";
}

} // namespace
