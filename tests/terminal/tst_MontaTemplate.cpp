// The enrolment's Bio and Bio Light queue texts read back by the monitor's
// split: what one program writes the other must take apart again.
#include "terminal/modTemplatesZarvo.h"
#include <shared/MontaTemplate.h>

#include <gtest/gtest.h>

namespace {

using namespace modTemplatesZarvo;

const QDateTime MomentoCadastro(QDate(2024, 3, 5), QTime(14, 7, 9));

// n bytes starting at code inicio, so each template is told from the other.
QByteArray amostra(qsizetype n, int inicio, int terceiro = -1)
{
    QByteArray t(n, '\0');
    for (qsizetype i = 0; i < n; ++i)
        t[i] = char((inicio + i) % 256);
    if (terceiro >= 0)
        t[2] = char(terceiro);
    return t;
}

TEST(MontaDataCadastro, CodesOfTheMoment)
{
    const QByteArray esperado("\x14\x18\x03\x05\x0e\x07\x09\x00", 8);
    EXPECT_EQ(MontaDataCadastro(MomentoCadastro), esperado);
    const QByteArray virada = MontaDataCadastro(QDateTime(QDate(1999, 12, 31), QTime(23, 59, 58)));
    EXPECT_EQ(virada, QByteArray("\x13\x63\x0c\x1f\x17\x3b\x3a\x00", 8));
}

struct CasoIdaVolta
{
    const char *nome;
    bool bioLight;
    qsizetype tamanhoTemplate;
    int terceiroByte; // -1: as the sample gives it
    qsizetype tamanhoLinha;
};

class IdaVolta : public ::testing::TestWithParam<CasoIdaVolta>
{
};

TEST_P(IdaVolta, MonitorSplitsWhatEnrolmentBuilt)
{
    const CasoIdaVolta c = GetParam();
    const QByteArray t1 = amostra(c.tamanhoTemplate, 40, c.terceiroByte);
    const QByteArray t2 = amostra(c.tamanhoTemplate, 90);
    const QByteArray linha = MontaTemplate(t1, t2, c.bioLight, MomentoCadastro);
    ASSERT_EQ(linha.size(), c.tamanhoLinha);
    if (c.bioLight) {
        EXPECT_EQ(linha.left(18), QByteArray(18, '\0'));
        EXPECT_EQ(linha.right(9), QByteArray(9, char(0xFF)));
        EXPECT_EQ(linha.mid(818, 8), MontaDataCadastro(MomentoCadastro));
    } else {
        EXPECT_EQ(linha.right(8), MontaDataCadastro(MomentoCadastro));
    }

    // Template2 of a Bio or Bio Light row is the second template alone.
    const auto par = SepararTemplateArmazenado(linha, t2);
    ASSERT_TRUE(par);
    EXPECT_EQ(par->TemplateA, t1);
    EXPECT_EQ(par->TemplateB, t2);
}

INSTANTIATE_TEST_SUITE_P(Linhas, IdaVolta,
    ::testing::Values(CasoIdaVolta { "Bio", false, 404, -1, 816 },
        CasoIdaVolta { "BioLight", true, 400, -1, 835 },
        CasoIdaVolta { "BioLightTerceiroByteZero", true, 400, 0, 835 },
        // Byte 20 of the row is 3, as in the 17-byte-header layout.
        CasoIdaVolta { "BioLightTerceiroByteTres", true, 400, 3, 835 }),
    [](const auto &caso) { return std::string(caso.param.nome); });

} // namespace
