// The visitor badge without a window: the bar-code text, the label's place on
// the sheet and its parts drawn on the report canvas with a fixed metric, the
// refusals; the page in a PDF read back with poppler (texts where they were
// put, the bars' widths against the code's elements); the settings read from
// a database of each engine.

#include "AmbienteCliente.h"
#include "AmbienteCracha.h"

#include <Relatorio.h>
#include <modInternacional.h>

#include <QFile>
#include <QFontDatabase>
#include <QImage>
#include <QPainter>

using platform::relatorio::Fonte;
using platform::relatorio::ItemDesenho;
using platform::relatorio::MetricaTexto;
using platform::relatorio::TelaPagina;

namespace teste {
namespace {

QString caracteres(std::initializer_list<int> codigos)
{
    QString s;
    for (int c : codigos)
        s += QChar(c);
    return s;
}

TEST(CodificarI2of5, NumbersBecomeStartPairsAndStop)
{
    const struct
    {
        const char *numero;
        quint8 digitos;
        QString texto;
    } casos[] = {
        { "123", 6, QStringLiteral("(01G)") },
        { "1234567890", 10, QStringLiteral("(<R\u00c6\u00dc\u00e8)") },
        // Longer than the count: its leftmost digits, never rounded.
        { "123456", 4, QStringLiteral("(<R)") },
        { "987654", 2, caracteres({ '(', 240, ')' }) },
        { "0", 10, QStringLiteral("(00000)") },
        { "123", 0, QStringLiteral("()") },
        // The last digit of an odd count stands alone.
        { "123", 3, QStringLiteral("(<3)") },
        { "7", 1, QStringLiteral("(7)") },
        // Leading zeros are no digits; blanks around the number are allowed.
        { "000123", 6, QStringLiteral("(01G)") },
        { " 123 ", 6, QStringLiteral("(01G)") },
        // Sixteen digits come out exactly, none lost to a floating point.
        { "9999999999999999", 16,
            caracteres({ '(', 241, 241, 241, 241, 241, 241, 241, 241, ')' }) },
        { "1234567890123457", 16, QStringLiteral("(<R\u00c6\u00dc\u00e8<R\u00c7)") },
        // The pairs either side of the gap in the character codes.
        { "49", 2, caracteres({ '(', 97, ')' }) },
        { "50", 2, caracteres({ '(', 192, ')' }) },
        { "99", 2, caracteres({ '(', 241, ')' }) },
    };
    for (const auto &c : casos) {
        const auto texto = modBarcode::CodificarI2of5(QString::fromLatin1(c.numero), c.digitos);
        ASSERT_TRUE(texto.has_value()) << c.numero;
        EXPECT_EQ(*texto, c.texto) << c.numero << " " << int(c.digitos);
    }
}

TEST(CodificarI2of5, ATextThatIsNoNumberHasNoBarCode)
{
    for (const QString &numero : { QStringLiteral("12a4"), QString(), QStringLiteral("  "),
             QStringLiteral("-12"), QStringLiteral("1.5"), QStringLiteral("+12"),
             QStringLiteral("1 2"), QStringLiteral("\u0661\u0662") })
        EXPECT_FALSE(modBarcode::CodificarI2of5(numero, 10).has_value()) << numero.toStdString();
}

// The font grows from 13 points until its line reaches the height asked for
// (a line of the fixed metric is 20 twips a point), and stops at 1001.
// Under its bars each pair shows its two digits; a zero drawn as six
// segments alone is a plain rectangle, read as the box of a missing glyph:
// the zero is slashed, so its centre is inked.
class FonteCodigoBarras : public AmbienteCracha
{
};

TEST_F(FonteCodigoBarras, TheZeroUnderTheBarsIsNoEmptyBox)
{
    QFile arquivo(QStringLiteral(":/Client/I2of5.ttf"));
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
    const int id = QFontDatabase::addApplicationFontFromData(arquivo.readAll());
    ASSERT_GE(id, 0);
    const QStringList familias = QFontDatabase::applicationFontFamilies(id);
    ASSERT_FALSE(familias.isEmpty());
    QFont fonte(familias.first());
    constexpr int em = 1000; // pixels: one font unit each
    fonte.setPixelSize(em);
    constexpr int base = 800;
    // The pair, and the centre of its zero's figure in font units: the
    // figures stand 180 and 540 from the pair's left, between 242 and 80
    // below the baseline.
    const struct
    {
        int par;
        int centro;
    } casos[] = { { 0, 180 }, { 10, 540 }, { 5, 180 }, { 70, 540 } };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.par);
        QImage imagem(800, 1100, QImage::Format_RGB32);
        imagem.fill(Qt::white);
        {
            QPainter pintor(&imagem);
            pintor.setFont(fonte);
            pintor.setPen(Qt::black);
            const int codigo = c.par < 50 ? c.par + 48 : c.par + 142;
            pintor.drawText(QPoint(0, base), QString(QChar(codigo)));
        }
        EXPECT_LT(qGray(imagem.pixel(c.centro, base + 161)), 128);
    }
    QFontDatabase::removeApplicationFont(id);
}

TEST(ImprimirCodigoBarras, TheSizeIsTheFirstFromThirteenWhoseLineIsHighEnough)
{
    const struct
    {
        qint32 alturaMinima;
        double pontos;
    } casos[]
        = { { 0, 13 }, { 260, 13 }, { 261, 14 }, { 600, 30 }, { 20000, 1000 }, { 20001, 1001 } };
    for (const auto &c : casos) {
        TelaPagina tela(QSize(20000, 20000), MetricaTexto::fixa());
        ASSERT_TRUE(modBarcode::ImprimirCodigoBarras(
            tela, QStringLiteral("12"), 2, c.alturaMinima, 500, 700, Qt::AlignLeft));
        ASSERT_EQ(tela.pagina().itens.size(), 1);
        const ItemDesenho &i = tela.pagina().itens.first();
        EXPECT_EQ(i.fonte().pontos, c.pontos) << c.alturaMinima;
        EXPECT_EQ(i.fonte().familia, QStringLiteral("Interleaved 2of5"));
        EXPECT_EQ(i.caixa.topLeft(), QPoint(500, 700));
        EXPECT_EQ(i.texto, QStringLiteral("(<)"));
    }
    TelaPagina tela(QSize(20000, 20000), MetricaTexto::fixa());
    EXPECT_FALSE(modBarcode::ImprimirCodigoBarras(
        tela, QStringLiteral("1x"), 2, 600, 500, 700, Qt::AlignHCenter));
    EXPECT_TRUE(tela.pagina().itens.isEmpty());
}

// Twips from the settings' centimetres.
float cm(int twips)
{
    return float(twips * 2.54 / 1440.0);
}

class Cracha : public AmbienteCracha
{
protected:
    CrachaVisitante::Dados dados(quint8 linha = 1, quint8 coluna = 1) const
    {
        CrachaVisitante::Dados d;
        d.nome = QStringLiteral("Vera Lúcia");
        d.documento = QStringLiteral("RG 12.345.678-9");
        d.empresa = QStringLiteral("Acme");
        d.cartao = QStringLiteral("1234567890");
        d.visitado = QStringLiteral("Ana");
        d.linha = linha;
        d.coluna = coluna;
        d.foto = fotoDeTeste(320, 240);
        return d;
    }
    CrachaVisitante::Resultado desenhar(const modConfig::Configuracao &c,
        const CrachaVisitante::Dados &d, QSize papelAtual = QSize(1000, 2000))
    {
        return CrachaVisitante(c, MetricaTexto::fixa())
            .Desenhar(d, QStringLiteral("Crachá"), papelAtual);
    }
    static const ItemDesenho *item(const CrachaVisitante::Resultado &r, const char *origem)
    {
        if (r.documento.paginas.size() != 1)
            return nullptr;
        return r.documento.paginas.first().item(QString::fromLatin1(origem));
    }
};

TEST_F(Cracha, CentimetresBecomeWholeTwipsWithHalvesToEven)
{
    EXPECT_EQ(CrachaVisitante::Twips(1.5), 850);
    EXPECT_EQ(CrachaVisitante::Twips(1), 567);
    EXPECT_EQ(CrachaVisitante::Twips(2.54), 1440);
    EXPECT_EQ(CrachaVisitante::Twips(0), 0);
    EXPECT_EQ(CrachaVisitante::LarguraEtiqueta(1.5F), 850);
    EXPECT_EQ(CrachaVisitante::LarguraEtiqueta(1.0F), 1100);
    EXPECT_EQ(CrachaVisitante::LarguraEtiqueta(2.54F), 1440);

    // The bar code's centre is X0 + W / 2 made whole: 720 + 550.5 and
    // 720 + 551.5 both go to the even neighbour.
    for (auto [largura, centro] : { std::pair { 1101, 1270 }, std::pair { 1103, 1272 } }) {
        modConfig::Configuracao c = folhaDeTeste();
        c.EtiqLargura = cm(largura);
        ASSERT_EQ(CrachaVisitante::LarguraEtiqueta(c.EtiqLargura), largura);
        const auto r = desenhar(c, dados());
        ASSERT_TRUE(r.ok) << r.erro.toStdString();
        const ItemDesenho *barras = item(r, "CodigoBarras");
        ASSERT_TRUE(barras);
        EXPECT_EQ(barras->caixa.left() + barras->caixa.width() / 2, centro) << largura;
        EXPECT_EQ(barras->caixa.width() % 2, 0);
    }
}

TEST_F(Cracha, EachRowAndColumnHasItsCornerOnTheSheet)
{
    const modConfig::Configuracao c = folhaDeTeste();
    const struct
    {
        quint8 linha, coluna;
        QPoint canto;
    } casos[] = {
        { 1, 1, QPoint(720, 1440) },
        { 2, 3, QPoint(720 + 2 * (2880 + 360), 1440 + 4320 + 720) },
        { 3, 2, QPoint(720 + 2880 + 360, 1440 + 2 * (4320 + 720)) },
    };
    for (const auto &k : casos) {
        EXPECT_EQ(CrachaVisitante::GeometriaFolha(c).canto(k.linha, k.coluna), k.canto);
        const auto r = desenhar(c, dados(k.linha, k.coluna));
        ASSERT_TRUE(r.ok) << r.erro.toStdString();
        ASSERT_TRUE(item(r, "Foto"));
        EXPECT_EQ(item(r, "Foto")->caixa.topLeft(), k.canto);
    }
}

// A photo 320 x 240 on a label 3000 twips wide, at row 2, column 3.
TEST_F(Cracha, PhotoLinesAndBarCodeStandWhereTheLabelPutsThem)
{
    modConfig::Configuracao c = folhaDeTeste();
    c.EtiqLargura = cm(3000);
    const auto r = desenhar(c, dados(2, 3));
    ASSERT_TRUE(r.ok) << r.erro.toStdString();
    const int x0 = 720 + 2 * (3000 + 360);
    const int y0 = 1440 + 4320 + 720;
    EXPECT_EQ(r.documento.titulo, QStringLiteral("Crachá"));
    EXPECT_EQ(r.documento.papel, QSize(11906, 16838));
    ASSERT_EQ(r.documento.paginas.size(), 1);
    EXPECT_EQ(r.documento.paginas.first().papel, QSize(11906, 16838));

    const ItemDesenho *foto = item(r, "Foto");
    ASSERT_TRUE(foto);
    EXPECT_EQ(foto->tipo, ItemDesenho::Tipo::Imagem);
    EXPECT_EQ(foto->caixa, QRect(x0, y0, 3000, 2250));
    EXPECT_EQ(foto->imagem.size(), QSize(320, 240));

    const struct
    {
        const char *rotulo;
        const char *valor;
        QString textoRotulo;
        QString textoValor;
        int y;
        int xValor;
        int limite;
    } linhas[] = {
        { "lblNome", "txtNome", QStringLiteral("Nome:"), QStringLiteral("Vera Lúcia"), y0 + 2370,
            x0 + 800, 3000 - 920 },
        { "lblEmpresa", "txtEmpresa", QStringLiteral("Empresa:"), QStringLiteral("Acme"), y0 + 2610,
            x0 + 960, 3000 - 1080 },
        { "lblVisitado", "txtVisitado", QStringLiteral("Visitado:"), QStringLiteral("Ana"),
            y0 + 2850, x0 + 960, 3000 - 1080 },
    };
    for (const auto &l : linhas) {
        const ItemDesenho *rotulo = item(r, l.rotulo);
        const ItemDesenho *valor = item(r, l.valor);
        ASSERT_TRUE(rotulo && valor) << l.rotulo;
        EXPECT_EQ(rotulo->texto, l.textoRotulo);
        EXPECT_EQ(rotulo->caixa.topLeft(), QPoint(x0 + 120, l.y)) << l.rotulo;
        EXPECT_TRUE(rotulo->fonte().negrito);
        EXPECT_EQ(valor->texto, l.textoValor);
        EXPECT_EQ(valor->caixa.topLeft(), QPoint(l.xValor, l.y)) << l.valor;
        EXPECT_EQ(valor->caixa.width(), l.limite);
        EXPECT_FALSE(valor->fonte().negrito);
        // One family on every machine, for the labels and the values.
        EXPECT_EQ(rotulo->fonte().familia, QString::fromLatin1(Fonte::FamiliaPadrao));
        EXPECT_EQ(valor->fonte().familia, QString::fromLatin1(Fonte::FamiliaPadrao));
    }
    // The document is taken and printed nowhere.
    EXPECT_FALSE(r.documento.paginas.first().textos().contains(QStringLiteral("RG 12.345.678-9")));

    const ItemDesenho *barras = item(r, "CodigoBarras");
    ASSERT_TRUE(barras);
    EXPECT_EQ(barras->caixa.top(), y0 + 3090);
    EXPECT_EQ(barras->caixa.left() + barras->caixa.width() / 2, x0 + 1500);
    EXPECT_TRUE(barras->alinhamento() & Qt::AlignHCenter);
    EXPECT_EQ(barras->texto, QStringLiteral("(<R\u00c6\u00dc\u00e8)"));
    EXPECT_EQ(barras->fonte().familia, QStringLiteral("Interleaved 2of5"));
    // The smallest size whose line is 600 twips high.
    EXPECT_EQ(barras->fonte().pontos, 30);
}

TEST_F(Cracha, WithoutAPhotoTheFirstLineStands120BelowTheLabelsTop)
{
    const struct
    {
        bool etiqFoto;
        QImage foto;
    } casos[] = { { false, fotoDeTeste(320, 240) }, { true, QImage() } };
    for (const auto &k : casos) {
        modConfig::Configuracao c = folhaDeTeste();
        c.EtiqFoto = k.etiqFoto;
        CrachaVisitante::Dados d = dados();
        d.foto = k.foto;
        const auto r = desenhar(c, d);
        ASSERT_TRUE(r.ok) << r.erro.toStdString();
        EXPECT_FALSE(item(r, "Foto"));
        ASSERT_TRUE(item(r, "lblNome"));
        EXPECT_EQ(item(r, "lblNome")->caixa.top(), 1440 + 120);
        EXPECT_EQ(item(r, "lblVisitado")->caixa.top(), 1440 + 120 + 480);
        EXPECT_EQ(item(r, "CodigoBarras")->caixa.top(), 1440 + 120 + 720);
    }
}

// A value loses characters from its end while it is not narrower than its
// room: W - 920 for the name, W - 1080 for the others; the fixed metric's
// characters are 80 twips wide at 8 points.
TEST_F(Cracha, ValuesAreShortenedFromTheEndUntilTheyFit)
{
    modConfig::Configuracao c = folhaDeTeste();
    c.EtiqLargura = cm(3000);
    const QString longo = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
    const struct
    {
        int nome, empresa, visitado;
        int nomeImpresso, empresaImpressa, visitadoImpresso;
    } casos[] = {
        { 25, 23, 23, 25, 23, 23 },
        { 26, 24, 24, 25, 23, 23 },
        { 36, 36, 1, 25, 23, 1 },
        { 0, 0, 0, 0, 0, 0 },
    };
    for (const auto &k : casos) {
        CrachaVisitante::Dados d = dados();
        d.nome = longo.left(k.nome);
        d.empresa = longo.left(k.empresa);
        d.visitado = longo.left(k.visitado);
        const auto r = desenhar(c, d);
        ASSERT_TRUE(r.ok) << r.erro.toStdString();
        EXPECT_EQ(item(r, "txtNome")->texto, longo.left(k.nomeImpresso)) << k.nome;
        EXPECT_EQ(item(r, "txtEmpresa")->texto, longo.left(k.empresaImpressa)) << k.empresa;
        EXPECT_EQ(item(r, "txtVisitado")->texto, longo.left(k.visitadoImpresso)) << k.visitado;
    }
}

TEST_F(Cracha, ALabelThatLeavesAValueNoRoomIsNotDrawn)
{
    const struct
    {
        int largura;
        bool ok;
        QString nome;
    } casos[] = {
        { 920, false, {} },
        { 1000, false, {} },
        // The company's room is 0: not even an empty value is narrower.
        { 1080, false, {} },
        // One twip of room: the values shrink to what fits, even nothing.
        { 1081, true, QStringLiteral("Ve") },
    };
    for (const auto &k : casos) {
        modConfig::Configuracao c = folhaDeTeste();
        c.EtiqLargura = cm(k.largura);
        const auto r = desenhar(c, dados());
        EXPECT_EQ(r.ok, k.ok) << k.largura;
        if (!k.ok) {
            EXPECT_EQ(r.erro, QStringLiteral("Valor inválido no campo Largura da etiqueta."));
            EXPECT_TRUE(r.documento.paginas.isEmpty());
        } else {
            EXPECT_EQ(item(r, "txtNome")->texto, k.nome);
            EXPECT_EQ(item(r, "txtEmpresa")->texto, QString());
        }
    }
}

TEST_F(Cracha, TheBarCodeIsPrintedOnlyWhenSwitchedOnWithAnEvenDigitCount)
{
    const struct
    {
        bool etiqCodBarras;
        quint8 digitos;
        bool barras;
    } casos[]
        = { { true, 10, true }, { true, 9, false }, { false, 10, false }, { true, 16, true } };
    for (const auto &k : casos) {
        modConfig::Configuracao c = folhaDeTeste();
        c.EtiqCodBarras = k.etiqCodBarras;
        c.NumDigitos = k.digitos;
        const auto r = desenhar(c, dados());
        ASSERT_TRUE(r.ok) << r.erro.toStdString();
        EXPECT_EQ(item(r, "CodigoBarras") != nullptr, k.barras) << int(k.digitos);
    }
}

// A card the bar code cannot hold is refused rather than printed as its
// leftmost digits, which are another card's number; a text that is no
// number is refused too. Without a bar code the card is not printed at all.
TEST_F(Cracha, ACardTheBarCodeCannotHoldIsRefused)
{
    const QString invalido = QStringLiteral("Número de cartão inválido");
    const struct
    {
        const char *cartao;
        bool etiqCodBarras;
        quint8 digitos;
        QString erro;
        QString barras;
    } casos[] = {
        { "12345678901", true, 10, invalido + QStringLiteral(" (10 dígitos)"), {} },
        { "99999999999999999", true, 16, invalido + QStringLiteral(" (16 dígitos)"), {} },
        { "12a", true, 10, invalido, {} },
        { "", true, 10, invalido, {} },
        { "00001234567890", true, 10, {}, QStringLiteral("(<R\u00c6\u00dc\u00e8)") },
        { "123", true, 4, {}, QStringLiteral("(1G)") },
        { "12a", false, 10, {}, {} },
        { "12345678901", true, 9, {}, {} },
    };
    for (const auto &k : casos) {
        modConfig::Configuracao c = folhaDeTeste();
        c.EtiqCodBarras = k.etiqCodBarras;
        c.NumDigitos = k.digitos;
        CrachaVisitante::Dados d = dados();
        d.cartao = QString::fromLatin1(k.cartao);
        const auto r = desenhar(c, d);
        EXPECT_EQ(r.ok, k.erro.isEmpty()) << k.cartao;
        EXPECT_EQ(r.erro, k.erro) << k.cartao;
        if (r.ok) {
            const ItemDesenho *barras = item(r, "CodigoBarras");
            EXPECT_EQ(barras ? barras->texto : QString(), k.barras) << k.cartao;
        } else {
            EXPECT_TRUE(r.documento.paginas.isEmpty());
        }
    }
}

TEST_F(Cracha, ThePaperIsTheSettingsOrLeftAsItWas)
{
    const struct
    {
        qint32 papel;
        QSize tamanho;
    } casos[] = {
        { 0, QSize(11906, 16838) },
        { 1, QSize(12240, 15840) },
        // 10 x 15 cm.
        { 255, QSize(5669, 8504) },
        { 2, QSize(1000, 2000) },
        { 7, QSize(1000, 2000) },
    };
    for (const auto &k : casos) {
        modConfig::Configuracao c = folhaDeTeste();
        c.EtiqTamanhoPapel = k.papel;
        c.EtiqLarguraFolha = 10;
        c.EtiqAlturaFolha = 15;
        EXPECT_EQ(CrachaVisitante::Papel(c, QSize(1000, 2000)), k.tamanho) << k.papel;
        const auto r = desenhar(c, dados(), QSize(1000, 2000));
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(r.documento.papel, k.tamanho) << k.papel;
    }
}

// The badge as printed: written to a PDF through the engine with the fonts'
// own metrics; poppler reads its words back where the layout put them, in
// points (20 twips each).
TEST_F(Cracha, ThePdfReadsBackItsTextsAtTheirPlaces)
{
    const auto r
        = CrachaVisitante(folhaDeTeste()).Desenhar(dados(2, 2), QStringLiteral("Crachá"), QSize());
    ASSERT_TRUE(r.ok) << r.erro.toStdString();
    const QString arquivo = pasta.filePath(QStringLiteral("cracha.pdf"));
    QString erro;
    ASSERT_TRUE(platform::relatorio::Relatorio::pdf(r.documento, arquivo, &erro))
        << erro.toStdString();

    // X0 = 720 + 2880 + 360, Y0 = 1440 + 4320 + 720; the photo 2880 x 2160.
    const double x0 = 3960 / 20.0;
    const double linha1 = (6480 + 2160 + 120) / 20.0;
    const struct
    {
        QString palavra;
        double x;
        double topo;
    } esperadas[] = {
        { QStringLiteral("Nome:"), x0 + 6, linha1 },
        { QStringLiteral("Vera"), x0 + 40, linha1 },
        { QStringLiteral("Lúcia"), -1, linha1 },
        { QStringLiteral("Empresa:"), x0 + 6, linha1 + 12 },
        { QStringLiteral("Acme"), x0 + 48, linha1 + 12 },
        { QStringLiteral("Visitado:"), x0 + 6, linha1 + 24 },
        { QStringLiteral("Ana"), x0 + 48, linha1 + 24 },
    };
    const QList<PalavraPdf> palavras = palavrasPdf(arquivo);
    for (const auto &e : esperadas) {
        const auto achada = std::find_if(palavras.cbegin(), palavras.cend(),
            [&](const PalavraPdf &p) { return p.texto == e.palavra; });
        ASSERT_NE(achada, palavras.cend()) << e.palavra.toStdString();
        if (e.x >= 0) {
            EXPECT_NEAR(achada->caixa.left(), e.x, 0.5) << e.palavra.toStdString();
        }
        // The line's top, where the font's ascent begins.
        EXPECT_NEAR(achada->caixa.top(), e.topo, 1.0) << e.palavra.toStdString();
        EXPECT_LT(achada->caixa.height(), 12.0) << e.palavra.toStdString();
    }
}

// The Interleaved 2 of 5 patterns of the digits: N narrow, W wide.
const char *const kPadroes[]
    = { "NNWWN", "WNNNW", "NWNNW", "WWNNN", "NNWNW", "WNWNN", "NWWNN", "NNNWW", "WNNWN", "NWNWN" };

// The elements of a symbol from its left edge to its last bar: start
// (bar, space, bar, space, all narrow), each pair's bars from its first digit
// interleaved with spaces from its second, stop (wide bar, narrow space,
// narrow bar).
QString elementos(const QString &algarismos)
{
    QString e = QStringLiteral("NNNN");
    for (int i = 0; i + 1 < algarismos.size(); i += 2) {
        const char *barras = kPadroes[algarismos.at(i).digitValue()];
        const char *espacos = kPadroes[algarismos.at(i + 1).digitValue()];
        for (int k = 0; k < 5; ++k)
            e += QLatin1Char(barras[k]) + QLatin1Char(espacos[k]);
    }
    return e + QStringLiteral("WNN");
}

// The bar code rendered by poppler at 720 dots an inch (10 a point): the
// line reaches 600 twips at 32 points, where a narrow element (40 units of
// the em) is 12.8 dots and a wide one (120 units) 38.4; the symbol is centred
// on the label and its bars stand from the top of its line 688 units high.
TEST_F(Cracha, TheBarsAreTheCodesNarrowAndWideElements)
{
    const auto r
        = CrachaVisitante(folhaDeTeste()).Desenhar(dados(2, 2), QStringLiteral("Crachá"), QSize());
    ASSERT_TRUE(r.ok) << r.erro.toStdString();
    ASSERT_EQ(item(r, "CodigoBarras")->fonte().pontos, 32);
    const QString arquivo = pasta.filePath(QStringLiteral("barras.pdf"));
    ASSERT_TRUE(platform::relatorio::Relatorio::pdf(r.documento, arquivo));

    // Centre 3960 + 1440 twips, top 6480 + 2160 + 120 + 720 twips.
    const double centro = 5400 / 2.0;
    const double topo = 9480 / 2.0;
    const QRect recorte(1900, 4700, 1600, 300);
    const QImage imagem = recortePdf(arquivo, 720, recorte, pasta.path());
    ASSERT_FALSE(imagem.isNull());
    const auto preto = [&](int x, int y) {
        return qGray(imagem.pixel(x, y)) < 128;
    };

    // Runs of bars and spaces along a line through the middle of the bars.
    const int y = int(topo + 110) - recorte.y();
    QList<int> corridas;
    int primeiro = -1;
    for (int x = 0; x < imagem.width(); ++x) {
        if (primeiro < 0 && !preto(x, y))
            continue;
        if (primeiro < 0)
            primeiro = x;
        if (corridas.isEmpty() || preto(x, y) != (corridas.size() % 2 == 1))
            corridas << 0;
        ++corridas.last();
    }
    ASSERT_GE(primeiro, 0) << "no bar found";
    // The space after the stop's last bar runs on into the margin.
    corridas.removeLast();

    const QString esperados = elementos(QStringLiteral("1234567890"));
    ASSERT_EQ(corridas.size(), esperados.size());
    QString lidos;
    for (qsizetype i = 0; i < corridas.size(); ++i) {
        const bool largo = esperados.at(i) == u'W';
        EXPECT_NEAR(corridas.at(i), largo ? 38.4 : 12.8, 2.5) << "element " << i;
        lidos += corridas.at(i) > 25.6 ? u'W' : u'N';
    }
    EXPECT_EQ(lidos, esperados);

    // The symbol's advance (start 4, five pairs of 18, stop 6 modules of
    // 12.8 dots) is centred on the label.
    const double largura = (4 + 5 * 18 + 6) * 12.8;
    EXPECT_NEAR(recorte.x() + primeiro, centro - largura / 2, 2.0);
    // The first bar from the line's top down 688 units of 32 points.
    int cima = -1;
    int baixo = -1;
    for (int yy = 0; yy < imagem.height(); ++yy) {
        if (preto(primeiro + 5, yy)) {
            if (cima < 0)
                cima = yy;
            baixo = yy;
        }
    }
    EXPECT_NEAR(recorte.y() + cima, topo, 2.0);
    EXPECT_NEAR(baixo - cima + 1, 0.688 * 320, 2.0);
}

// The settings as the start loads them from a database of each engine.
class CrachaNoBanco : public TesteCliente
{
protected:
    void SetUp() override
    {
        TesteCliente::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        modBarcode::InstalarFonteCodigoBarras();
    }
    void TearDown() override
    {
        modBarcode::RemoverFonteCodigoBarras();
        TesteCliente::TearDown();
    }
};

TEST_P(CrachaNoBanco, TheLabelFollowsTheStoredSheet)
{
    exec(QStringLiteral(
             "UPDATE Configuracoes SET EtiqMargemEsquerda = ?, EtiqMargemSuperior = ?, "
             "EtiqLargura = ?, EtiqAltura = ?, EtiqDistanciaColunas = ?, EtiqDistanciaLinhas = ?, "
             "EtiqLinhas = ?, EtiqColunas = ?, EtiqTamanhoPapel = ?, EtiqLarguraFolha = ?, "
             "EtiqAlturaFolha = ?, EtiqFoto = ?, EtiqCodBarras = ?, NumDigitos = ?"),
        { 1.27, 2.54, 1.0, 7.62, 0.635, 1.27, 3, 3, 255, 21.59, 27.94, false, true, 8 });
    modConfig::Configuracao c;
    const modConfig::ResultadoCarga carga = modConfig::CarregarConfiguracoes(conexao(), c);
    ASSERT_TRUE(carga.ok) << carga.erro.toStdString();

    CrachaVisitante::Dados d;
    d.nome = QStringLiteral("Vera");
    d.cartao = QStringLiteral("4321");
    d.linha = 2;
    d.coluna = 3;
    d.foto = fotoDeTeste(320, 240);
    const auto r = CrachaVisitante(c, MetricaTexto::fixa()).Desenhar(d, {}, QSize(1, 1));
    ASSERT_TRUE(r.ok) << r.erro.toStdString();
    // A width stored as 1 is 1100 twips; 21.59 x 27.94 cm is Letter.
    EXPECT_EQ(r.documento.papel, QSize(12240, 15840));
    const auto &pagina = r.documento.paginas.first();
    const int x0 = 720 + 2 * (1100 + 360);
    const int y0 = 1440 + 4320 + 720;
    // No photo on this sheet.
    EXPECT_FALSE(pagina.item(QStringLiteral("Foto")));
    ASSERT_TRUE(pagina.item(QStringLiteral("lblNome")));
    EXPECT_EQ(pagina.item(QStringLiteral("lblNome"))->caixa.topLeft(), QPoint(x0 + 120, y0 + 120));
    ASSERT_TRUE(pagina.item(QStringLiteral("CodigoBarras")));
    EXPECT_EQ(pagina.item(QStringLiteral("CodigoBarras"))->texto, QStringLiteral("(00[E)"));
}

PORTARIS_AMBOS_MOTORES(CrachaNoBanco);

} // namespace
} // namespace teste
