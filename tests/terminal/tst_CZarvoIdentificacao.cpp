// Identification of simulated terminals of several firmware profiles: the
// firmware-version and information answers read into the object and its
// record, and the record's one row in InformacaoZarvoOnline.
#include "AmbienteTerminal.h"

#include "terminal/ComandosZarvo.h"

namespace {

// Plays the two identification answers of a simulated terminal into a CZarvo and then compares
// three places: the object's model and information, the stored row, and the debug text. The
// version answer comes first, because the command and length of the information answer follow from
// it. GravarInformacoes() then stores what both answers left in the object, and linha() reads that
// row back column by column. The other tests feed hand-made bytes to the same reading methods, or
// silence the terminal.
class Identificacao : public TerminalNoBanco
{
protected:
    // Asks both answers as the engine does and stores the record.
    void identificar(CZarvo &z)
    {
        qint32 alta = -1, baixa = -1, variacao = -1;
        QByteArray versao;
        // The last argument hands back the raw answer, which the object still has to read. A
        // failed ASSERT leaves only this helper, so the calling test goes on to its own checks.
        ASSERT_TRUE(z.RecebeVersaoFirmware(alta, baixa, variacao, &versao));
        z.LerVersaoFirmware(versao);
        const auto [comando, tamanho] = z.ComandoInformacoes();
        QByteArray info;
        ASSERT_TRUE(z.ZarvoRecebe(info, qint16(comando), tamanho));
        z.LerInformacoesZarvo(info);
        const ResultadoZarvo r = z.GravarInformacoes();
        ASSERT_TRUE(r.ok) << r.descricao.toStdString();
    }
    // A column name cannot be bound as a parameter, so each one is put into the text and takes its
    // own query; only the terminal number is bound.
    QVariantMap linha(int numero)
    {
        QVariantMap m;
        for (const char *c : { "CodigoLinha", "VersaoFirmware", "Equipamento", "Ip_equipamento",
                 "Ip_servidor", "PadraoCartao", "MascaraRede", "Porta_Servidor", "Gateway",
                 "VFWComplementar", "FWComplementarBio", "tecnologiaBio", "VersaoModuloBio" })
            m[QString::fromLatin1(c)]
                = valor(QStringLiteral("SELECT %1 FROM InformacaoZarvoOnline WHERE NumeroZarvo = ?")
                            .arg(QString::fromLatin1(c)),
                    { numero });
        return m;
    }
    // Counts the rows of all terminals, so an expected number holds only if the table was empty
    // when the test began.
    int linhas()
    {
        return valor(QStringLiteral("SELECT COUNT(*) FROM InformacaoZarvoOnline")).toInt();
    }
};

// The numbers must differ from case to case: the row is looked up by number, the expected terminal
// address ends in it, and the final count expects one row for each case.
struct CasoPerfil
{
    const char *perfil;
    quint8 numero;
    // Expected ZarvoNet3, and also the choice between filled and empty complementary firmware
    // columns.
    bool linhaAcesso;
};

TEST_P(Identificacao, TheInformationRecordOfEachFirmwareProfile)
{
    const std::vector<CasoPerfil> casos = {
        { "classico", 1, false },
        { "plus", 2, false },
        { "bio", 3, false },
        { "zarvonet3", 4, true },
        { "acesso2", 5, true },
        { "lumo", 6, false },
    };
    for (const CasoPerfil &c : casos) {
        SCOPED_TRACE(c.perfil);
        // The expected values are taken from the profile itself, so new version numbers in a
        // profile need no change here.
        const PerfilFirmware p = *PerfilFirmware::porNome(QString::fromLatin1(c.perfil));
        inserirZarvo(c.numero);
        auto z = criar(c.numero, QString::fromLatin1(c.perfil));
        identificar(*z);
        EXPECT_EQ(z->Modelo().ZarvoNet3, c.linhaAcesso);
        EXPECT_EQ(z->Biometria().VersaoSuperior, p.versaoMaior);
        // Major times 100 plus minor, so 5.12 becomes 512. The stored text below does not pad the
        // minor: 5 and 2 would be 502 here but "5.2" in the row.
        EXPECT_EQ(z->Modelo().versaoFW, p.versaoMaior * 100 + p.versaoMenor);
        EXPECT_EQ(z->Modelo().ZarvoAcesso2, p.linhaProduto == 18);
        const QVariantMap l = linha(c.numero);
        EXPECT_EQ(l[QStringLiteral("CodigoLinha")].toInt(), p.linhaProduto);
        EXPECT_EQ(l[QStringLiteral("VersaoFirmware")].toString(),
            QStringLiteral("%1.%2").arg(p.versaoMaior).arg(p.versaoMenor));
        EXPECT_EQ(l[QStringLiteral("Equipamento")].toString(),
            cZarvoInformacao::TipoEquipamento(p.tipoEquipamento));
        EXPECT_EQ(l[QStringLiteral("Ip_servidor")].toString(), QStringLiteral("10.0.0.1"));
        EXPECT_EQ(l[QStringLiteral("Ip_equipamento")].toString(),
            QStringLiteral("10.0.0.%1").arg(c.numero));
        EXPECT_EQ(l[QStringLiteral("MascaraRede")].toString(), QStringLiteral("255.255.255.0"));
        EXPECT_EQ(l[QStringLiteral("Porta_Servidor")].toString(), QStringLiteral("3570"));
        EXPECT_EQ(l[QStringLiteral("PadraoCartao")].toString(), QString::number(p.padraoCartao));
        // Firmware from 5.00 on reports a gateway; below that the column stays empty.
        const bool longa = p.versaoFW() >= 500;
        // A null column and an empty text both compare equal to QString(), so this does not tell
        // the two apart.
        EXPECT_EQ(l[QStringLiteral("Gateway")].toString(),
            longa ? QStringLiteral("10.0.0.254") : QString());
        if (c.linhaAcesso) {
            EXPECT_EQ(l[QStringLiteral("VFWComplementar")].toString(),
                QStringLiteral("%1.%2").arg(p.complementarMaior).arg(p.complementarMenor));
            const QString textos[]
                = { QStringLiteral("Sem biometria"), QStringLiteral("Principal bio"),
                      QStringLiteral("Complementar bio"), QStringLiteral("Ambos bio") };
            // The value is capped at 3, the last text, so that a larger one cannot index past the
            // array.
            EXPECT_EQ(l[QStringLiteral("FWComplementarBio")].toString(),
                textos[qMin<int>(p.leitoresBio, 3)]);
        } else {
            EXPECT_EQ(l[QStringLiteral("VFWComplementar")].toString(), QString());
        }
    }
    EXPECT_EQ(linhas(), int(casos.size()));
}

// One object takes several answers in turn and keeps its state between them, so the order of the
// steps matters: later checks rely on bytes set earlier.
TEST_P(Identificacao, AnswerFieldsByTheirRules)
{
    inserirZarvo(1);
    auto z = criar(1);
    // Byte 1 of the information answer names the terminal, minus 1; the
    // port is high byte first, 0 meaning the default.
    QByteArray info(23, '\0');
    info[0] = 4;
    // 0x1F * 256 + 0x90 = 7936 + 144 = 8080.
    info[19] = char(0x1F);
    info[20] = char(0x90);
    z->LerInformacoesZarvo(info);
    EXPECT_EQ(z->Informacoes().numeroZarvo, 5);
    EXPECT_EQ(z->Informacoes().PortaServidor(), QStringLiteral("8080"));
    EXPECT_EQ(z->Informacoes().IPGateway, QString());
    // Only the port changes. Byte 0 still holds 4, so the object goes on believing it is terminal
    // 5, which the debug check at the end needs.
    info[19] = info[20] = 0;
    z->LerInformacoesZarvo(info);
    EXPECT_EQ(z->Informacoes().PortaServidor(), QStringLiteral("3570"));
    // The code is compared as a whole and not bit by bit: 3 is not 1 and 2 together but falls to
    // "Novo", just as 0 does.
    for (const auto &[codigo, nome] :
        std::vector<std::pair<int, const char *>> { { 1, "Catraca" }, { 2, "Coletor" },
            { 4, "Coletor urna" }, { 8, "Torniquete" }, { 3, "Novo" }, { 0, "Novo" } })
        EXPECT_EQ(cZarvoInformacao::TipoEquipamento(codigo), QString::fromLatin1(nome));

    QByteArray versao(16, '\0');
    // Byte 0 is the product line, bytes 3 and 4 the major and minor version: 5 and 12 give the 512
    // expected below.
    versao[0] = 18;
    versao[3] = 5;
    versao[4] = 12;
    versao[6] = 1;
    versao[7] = 2;
    versao[8] = 1;
    versao[9] = 3;
    versao[10] = 7;
    z->LerVersaoFirmware(versao);
    EXPECT_EQ(z->Modelo().versaoFW, 512);
    EXPECT_EQ(z->Informacoes().TecnologiaBio, QStringLiteral("LM"));
    EXPECT_EQ(z->Informacoes().FWComplementarLeitorBio, QStringLiteral("Ambos bio"));
    EXPECT_TRUE(z->Modelo().ZarvoAcesso2 && z->Modelo().ZarvoNet3UsaBio
        && z->Modelo().isAcesso2Complementar);
    EXPECT_EQ(z->ComandoInformacoes(), std::make_pair(218, 27));
    // Another line clears ZarvoNet3 only.
    versao[0] = 1;
    // Bytes 6 to 10 keep their values from the first answer; only the line and the version change.
    versao[3] = 4;
    versao[4] = 3;
    z->LerVersaoFirmware(versao);
    EXPECT_FALSE(z->Modelo().ZarvoNet3);
    EXPECT_TRUE(z->Modelo().ZarvoAcesso2);
    EXPECT_EQ(z->Informacoes().TecnologiaBio, QStringLiteral("LM"));
    EXPECT_EQ(z->ComandoInformacoes(), std::make_pair(216, 23));

    // The terminal said it is number 5; the row is terminal 1's all the same,
    // and the debug file tells the two apart.
    z->Informacoes().VersaoModuloBio = QStringLiteral("1..02");
    ASSERT_TRUE(z->GravarInformacoes().ok);
    // The second call finds the row already there and must not add another, hence the count of 1.
    ASSERT_TRUE(z->GravarInformacoes().ok);
    EXPECT_EQ(linhas(), 1);
    EXPECT_EQ(linha(1)[QStringLiteral("VersaoModuloBio")].toString(), QStringLiteral("1.02"));
    EXPECT_TRUE(debug().contains("Zarvo 1: the information answer names terminal 5"));
}

// A failed question must leave the caller's variables as they were, and the same object must work
// again once the terminal answers.
TEST_P(Identificacao, NoAnswerLeavesTheValuesAlone)
{
    inserirZarvo(1);
    auto z = criar(1);
    ambiente->terminal(1).falhas.silencio = true;
    qint32 alta = -1, baixa = -1, variacao = -1;
    EXPECT_FALSE(z->RecebeVersaoFirmware(alta, baixa, variacao));
    EXPECT_EQ(alta, -1);
    // Command and length are given by hand, since no version answer has been read that could
    // choose them.
    EXPECT_FALSE(z->RecebeInformacoesZarvo(216, 23));
    ambiente->terminal(1).falhas.silencio = false;
    // The -1 values give way to version 4.10, that of the profile criar() uses when none is named.
    EXPECT_TRUE(z->RecebeVersaoFirmware(alta, baixa, variacao));
    EXPECT_EQ(alta, 4);
    EXPECT_EQ(baixa, 10);
}

// Supplies the parameters of the TEST_P cases above; without an instantiation they would not run.
PORTARIS_AMBOS_MOTORES(Identificacao);

} // namespace
