// The template queue's plain rules: tables by technology, the split of a
// stored template text, hexadecimal templates and the board's verdicts.
#include "terminal/modTemplatesZarvo.h"
#include <LeitorVirtual.h>
#include <MontaTemplate.h>

#include <gtest/gtest.h>

namespace {

using namespace modTemplatesZarvo;

// Text of n characters where character i (from 0) has code i mod 251, so a
// part's first byte tells where it was cut from.
QByteArray texto(qsizetype n, int marca21 = -1)
{
    QByteArray t(n, '\0');
    for (qsizetype i = 0; i < n; ++i)
        t[i] = char(i % 251);
    if (marca21 >= 0 && n > 20)
        t[20] = char(marca21);
    return t;
}

struct CasoSeparacao
{
    qsizetype tamanho;
    int marca21;
    bool comTemplate2;
    qsizetype inicioA, tamanhoA;
    qsizetype inicioB, tamanhoB; // -1: Template2 itself
};

class Separacao : public ::testing::TestWithParam<CasoSeparacao>
{
};

TEST_P(Separacao, TemplatesComeFromTheirRanges)
{
    const CasoSeparacao c = GetParam();
    const QByteArray t = texto(c.tamanho, c.marca21);
    const QByteArray t2("segundo");
    const auto par = SepararTemplateArmazenado(
        t, c.comTemplate2 ? std::optional<QByteArray>(t2) : std::nullopt);
    ASSERT_TRUE(par);
    EXPECT_EQ(par->TemplateA, t.mid(c.inicioA, c.tamanhoA));
    EXPECT_EQ(par->TemplateB, c.inicioB < 0 ? t2 : t.mid(c.inicioB, c.tamanhoB));
}

INSTANTIATE_TEST_SUITE_P(Tamanhos, Separacao,
    ::testing::Values(
        CasoSeparacao { 1024, -1, false, 0, 1024, 0, 1024 }, // B = A when Template2 is NULL
        CasoSeparacao { 1024, -1, true, 0, 1024, -1, 0 },
        CasoSeparacao { 502, -1, false, 0, 502, 0, 502 },
        CasoSeparacao { 512, 3, true, 0, 512, -1, 0 },
        CasoSeparacao { 816, 3, false, 0, 404, 404, 404 },
        CasoSeparacao { 840, 3, false, 17, 404, 421, 404 },
        CasoSeparacao { 840, 2, false, 18, 400, 418, 400 },
        CasoSeparacao { 405, -1, false, 18, 400, 418, 400 }, // B cut short by the text's end
        CasoSeparacao { 404, 3, false, 0, 404, 0, 404 },
        CasoSeparacao { 400, -1, true, 0, 400, -1, 0 },
        CasoSeparacao { 1, -1, false, 0, 1, 0, 1 }));

// An 835-byte Bio Light row holds two 400-byte templates at 18 and 418; its
// byte 20, the first template's third, decides the split. The virtual
// reader's templates never have a 3 there, so a row of them splits back into
// the same two.
TEST(TemplatesZarvo, ABioLightRowOfVirtualTemplatesSplitsIntoThem)
{
    for (uint32_t dedo = 1; dedo <= 500; ++dedo) {
        const auto a = leitor_virtual::Capturar(dedo, 1, leitor_virtual::TamanhoNitgen);
        const auto b = leitor_virtual::Capturar(dedo, 2, leitor_virtual::TamanhoNitgen);
        QByteArray linha(18, '\x01');
        linha += QByteArray(reinterpret_cast<const char *>(a.data()), qsizetype(a.size()));
        linha += QByteArray(reinterpret_cast<const char *>(b.data()), qsizetype(b.size()));
        linha += QByteArray(835 - linha.size(), '\0');
        const auto par = SepararTemplateArmazenado(linha, std::nullopt);
        ASSERT_TRUE(par);
        EXPECT_EQ(par->TemplateA, linha.mid(18, 400)) << dedo;
        EXPECT_EQ(par->TemplateB, linha.mid(418, 400)) << dedo;
    }
}

// A real reader's Bio Light template may well have a 3 as its third byte,
// the row's byte 20: a row as the administration program writes it is still
// split into its two templates, whatever that byte is.
TEST(TemplatesZarvo, ABioLightRowSplitsIntoItsTemplatesWhateverItsByte20)
{
    for (const char terceiro : { '\x03', '\x00', '\x02', '\xFF' }) {
        QByteArray a(400, '\x5A'), b(400, '\x6B');
        a[0] = '\x41';
        a[2] = terceiro;
        b[0] = '\x42';
        const QByteArray linha
            = MontaTemplate(a, b, true, QDateTime(QDate(2026, 3, 9), QTime(8, 0)));
        ASSERT_EQ(linha.size(), 835);
        ASSERT_EQ(linha.at(20), terceiro);
        const auto par = SepararTemplateArmazenado(linha, std::nullopt);
        ASSERT_TRUE(par);
        EXPECT_EQ(par->TemplateA, a) << int(terceiro);
        EXPECT_EQ(par->TemplateB, b) << int(terceiro);
    }
}

TEST(TemplatesZarvo, NullTemplateCannotBeSplit)
{
    EXPECT_FALSE(SepararTemplateArmazenado(std::nullopt, QByteArray("x")));
}

TEST(TemplatesZarvo, TablesFollowTheTechnology)
{
    for (qint32 e : { 0, 1, 3, 5, 6, 7, 8, 9 }) {
        const QString sufixo = e == 7 ? QStringLiteral("Cama")
            : e == 8                  ? QStringLiteral("Sagem")
                                      : QString();
        EXPECT_EQ(NomeTabelaTemplates(e), QStringLiteral("TemplatesHamster") + sufixo);
        EXPECT_EQ(NomeTabelaUsuariosBio(e), QStringLiteral("UsuariosBio") + sufixo);
        EXPECT_EQ(
            NomeTabelaUsuariosEspecificosBio(e), QStringLiteral("UsuariosEspecificosBio") + sufixo);
        EXPECT_EQ(getTipoBiometria(e), e == 7 ? 1 : e == 8 ? 2 : 0);
    }
}

TEST(TemplatesZarvo, HexTextBecomes256Bytes)
{
    QByteArray esperado(256, '\0');
    esperado[0] = char(0x0A);
    esperado[1] = char(0xFF);
    esperado[3] = char(0x01);
    EXPECT_EQ(HexParaBytes(QStringLiteral("0AffZZ01")), esperado);
    EXPECT_EQ(HexParaBytes(QString()), QByteArray(256, '\0'));
    const QString longo = QString(600, QLatin1Char('1'));
    EXPECT_EQ(HexParaBytes(longo), QByteArray(256, char(0x11)));
}

TEST(TemplatesZarvo, BoardStatusesBecomeVerdicts)
{
    const std::pair<int, int> casos[] = { { 0, 0 }, { 1, 1 }, { 2, 2 }, { 3, 2 }, { 4, 3 },
        { 5, 2 }, { 6, 4 }, { 253, 253 }, { 255, 2 } };
    for (auto [status, veredito] : casos)
        EXPECT_EQ(TraduzirRetornoBio(status), veredito) << status;
}

} // namespace
