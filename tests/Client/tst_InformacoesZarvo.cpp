// The terminal information view's lines without a window: the composed
// cells from tables of cases, and the lines read on both engines from rows
// stored the way the monitor stores them.

#include "AmbienteCliente.h"
#include "AmbienteInformacoesZarvo.h"

#include "InformacoesZarvo.h"

#include <gtest/gtest.h>

namespace {

class InformacoesZarvoLinhas : public teste::TesteCliente, public teste::InformacoesNoBanco
{
protected:
    // Gives the row-storing helper the connection that Carregar reads from, so the rows a test
    // stores are the ones the view loads.
    platform::database::Conexao &banco() override { return conexao(); }
};

// Calls the composing functions directly with no rows stored, so a failure here points at the text
// rules and not at the query.
TEST_P(InformacoesZarvoLinhas, TheComposedCells)
{
    struct CasoFirmware
    {
        const char *complementar;
        const char *complementarBio;
        const char *texto;
    };
    // A complementary firmware that is empty or "0.0" drops the whole tail, the reader firmware
    // "x" included. The match is on the text and not on the number: "0.00" still prints its tail.
    const CasoFirmware firmwares[] = {
        { "0.0", "x", "Zarvo Bio-> FW: 3.10" },
        { "", "x", "Zarvo Bio-> FW: 3.10" },
        { "1.2", "5.0", "Zarvo Bio-> FW: 3.10-> FW Comp. 1.2-> 5.0" },
        // A Null reader firmware (read as an empty text) leaves the arrow.
        { "1.2", "", "Zarvo Bio-> FW: 3.10-> FW Comp. 1.2-> " },
        { "0.00", "", "Zarvo Bio-> FW: 3.10-> FW Comp. 0.00-> " },
    };
    for (const auto &c : firmwares)
        EXPECT_EQ(
            InformacoesZarvo::TextoFirmware(QStringLiteral("Zarvo Bio"), QStringLiteral("3.10"),
                QString::fromLatin1(c.complementar), QString::fromLatin1(c.complementarBio)),
            QString::fromLatin1(c.texto))
            << c.complementar;

    // Without a technology the cell stays empty, even when the module and its version are known.
    EXPECT_EQ(
        InformacoesZarvo::TextoBiometria({}, QStringLiteral("FIM5060"), QStringLiteral("2.1")),
        QString());
    EXPECT_EQ(InformacoesZarvo::TextoBiometria(
                  QStringLiteral("LM"), QStringLiteral("FIM5060"), QStringLiteral("2.1")),
        QStringLiteral("LM -> Modulo: FIM5060 -> v.: 2.1"));

    struct CasoEquipamento
    {
        const char *reportado;
        const char *tipo;
    };
    // Ampersands are dropped and letter case is ignored, and the name must match as a whole:
    // "TORNI&QUETE" becomes "Torniquete", but "COLETOR BIO" is not cut down to "Coletor". A name
    // without a match keeps its own spelling, less the ampersand, as "Bal&cao" shows.
    const CasoEquipamento equipamentos[] = {
        { "CATRACA", "Catraca" },
        { "Torniquete", "Torniquete" },
        { "TORNI&QUETE", "Torniquete" },
        { "coletor", "Coletor" },
        { "Coletor Urna", "Coletor urna" },
        { "COLETOR BIO", "COLETOR BIO" },
        { "Bal&cao", "Balcao" },
        { "", "" },
    };
    for (const auto &c : equipamentos)
        EXPECT_EQ(InformacoesZarvo::TraduzirEquipamento(QString::fromUtf8(c.reportado)),
            QString::fromUtf8(c.tipo))
            << c.reportado;
}

TEST_P(InformacoesZarvoLinhas, ReportedRegisteredTerminalsOfAKnownLineInTerminalOrder)
{
    // Registered as 7, 2, 9 while the lines are expected as 2, 7, 9, so the order has to come from
    // Carregar.
    registrarZarvo(7, QStringLiteral("Portaria"));
    registrarZarvo(2, QStringLiteral("Garagem"));
    registrarZarvo(9, QStringLiteral("Refeitorio"));
    // 7: a biometric terminal with a complementary firmware but no reader
    // firmware; 2: Null everywhere the monitor may leave a value out.
    informar({ 7, 4, QStringLiteral("4.02"), QStringLiteral("FIM5060"), QStringLiteral("1.02"),
        QStringLiteral("Torniquete"), QStringLiteral("192.168.0.7"), QStringLiteral("192.168.0.1"),
        QStringLiteral("255.255.0.0"), QStringLiteral("3570"), QStringLiteral("192.168.0.254"),
        QStringLiteral("2.5"), QVariant(QMetaType::fromType<QString>()), QStringLiteral("LM") });
    // A Null that still carries the text type, which is not the same as an empty text.
    const QVariant nulo(QMetaType::fromType<QString>());
    informar({ 2, 0, nulo, nulo, nulo, nulo, nulo, nulo, nulo, nulo, nulo, nulo, nulo, nulo });
    // A module reported without a technology shows no biometric text.
    informar({ 9, 5, QStringLiteral("1.0"), QStringLiteral("FIM10"), QStringLiteral("3.0") });
    // Not listed: a line code LinhaProduto lacks, a terminal not registered.
    informar({ 9, 13 });
    informar({ 40, 1 });

    QList<QStringList> linhas;
    const auto erro = InformacoesZarvo::Carregar(conexao(), linhas);
    // A failed load stops the test here with the database's message, as comparing the lines would
    // then say nothing.
    ASSERT_TRUE(erro.ok()) << erro.mensagem.toStdString();
    const QList<QStringList> esperadas {
        { QStringLiteral("2 - Garagem"), QString(), QStringLiteral("Zarvo Plus-> FW: "), QString(),
            QString(), QString(), QString(), QString(), QString() },
        { QStringLiteral("7 - Portaria"), QStringLiteral("Torniquete"),
            QStringLiteral("Zarvo Bio-> FW: 4.02-> FW Comp. 2.5-> "),
            QStringLiteral("LM -> Modulo: FIM5060 -> v.: 1.02"), QStringLiteral("192.168.0.7"),
            QStringLiteral("255.255.0.0"), QStringLiteral("192.168.0.1"), QStringLiteral("3570"),
            QStringLiteral("192.168.0.254") },
        { QStringLiteral("9 - Refeitorio"), QStringLiteral("Catraca"),
            QStringLiteral("Zarvo Lumo-> FW: 1.0"), QString(), QStringLiteral("10.0.0.21"),
            QStringLiteral("255.255.255.0"), QStringLiteral("10.0.0.2"), QStringLiteral("3000"),
            QStringLiteral("10.0.0.1") },
    };
    EXPECT_EQ(linhas, esperadas);
    // The titles and the column count are separate members, so a new column has to change both.
    EXPECT_EQ(InformacoesZarvo::Titulos().size(), InformacoesZarvo::kColunas);
}

// A TEST_P suite runs only once it is instantiated; this gives it its engines.
PORTARIS_AMBOS_MOTORES(InformacoesZarvoLinhas);

} // namespace
