/*
 * Lays out one visitor badge at its place on a label sheet and returns it as a one-page document.
 * Desenhar takes the sheet in twips from GeometriaFolha and works downwards from the label's
 * corner: photo, three text lines, bar code, each placed by the height used above it. linhaTexto
 * draws a line and has encurtar cut its value to the room left. A refusal returns a Resultado
 * whose ok is still false and whose documento is empty, since the page is handed over only at the
 * end.
 */
#include "CrachaVisitante.h"

#include "modBarcode.h"

#include <Layout.h>
#include <modInternacional.h>

#include <cmath>

using platform::relatorio::Fonte;
using platform::relatorio::Layout;
using platform::relatorio::TelaPagina;

namespace {

// Whole twips from a length, halves to even (the rounding of a conversion
// to a whole number).
qint32 inteiroPar(double valor)
{
    // nearbyint follows the current rounding mode; the default one sends 2.5 to 2 and 3.5 to 4.
    return qint32(std::nearbyint(valor));
}

constexpr qint32 kPapelA4 = 0;
constexpr qint32 kPapelCarta = 1;
constexpr qint32 kPapelPersonalizado = 255;
constexpr int kLarguraCarta = 12240;
constexpr int kAlturaCarta = 15840;

// Below the photo, the three lines and the bar code, in twips.
constexpr qint32 kEspacoAntesTexto = 120;
constexpr qint32 kEntreLinhas = 240;
constexpr qint32 kRecuoRotulo = 120;
constexpr qint32 kAlturaMinimaCodigo = 600;

// The digits a number is written with: its leading zeros are none of them.
qsizetype algarismosDoNumero(const QString &numero)
{
    const QString texto = numero.trimmed();
    qsizetype zeros = 0;
    // The last character is never skipped: "000123" counts 3, "0000" counts 1 and empty text 0.
    while (zeros < texto.size() - 1 && texto.at(zeros) == u'0')
        ++zeros;
    return texto.size() - zeros;
}

} // namespace

QPoint CrachaVisitante::Geometria::canto(quint8 linha, quint8 coluna) const
{
    // Rows and columns count from 1, so the first label sits on the margins. With a margin of 200,
    // a width of 3000 and a gap of 100, column 3 starts at 200 + 3100 * 2 = 6400.
    return QPoint(margemEsquerda + (largura + distanciaColunas) * (coluna - 1),
        margemSuperior + (altura + distanciaLinhas) * (linha - 1));
}

Fonte CrachaVisitante::FonteTextos(bool negrito)
{
    Fonte f;
    f.pontos = 8;
    f.negrito = negrito;
    return f;
}

qint32 CrachaVisitante::Twips(double cm)
{
    // An inch is 1440 twips or 2.54 cm: 5 cm gives 2834.6, so 2835.
    return inteiroPar(cm * 1440.0 / 2.54);
}

qint32 CrachaVisitante::LarguraEtiqueta(float cm)
{
    return cm == 1.0F ? 1100 : Twips(cm);
}

CrachaVisitante::Geometria CrachaVisitante::GeometriaFolha(const modConfig::Configuracao &config)
{
    Geometria g;
    // Only the width has the special case for 1; a height of 1 cm stays 567 twips.
    g.largura = LarguraEtiqueta(config.EtiqLargura);
    g.altura = Twips(config.EtiqAltura);
    g.margemEsquerda = Twips(config.EtiqMargemEsquerda);
    g.margemSuperior = Twips(config.EtiqMargemSuperior);
    g.distanciaColunas = Twips(config.EtiqDistanciaColunas);
    g.distanciaLinhas = Twips(config.EtiqDistanciaLinhas);
    return g;
}

QSize CrachaVisitante::Papel(const modConfig::Configuracao &config, QSize papelAtual)
{
    switch (config.EtiqTamanhoPapel) {
    case kPapelA4:
        return QSize(Layout::LarguraA4, Layout::AlturaA4);
    case kPapelCarta:
        return QSize(kLarguraCarta, kAlturaCarta);
    case kPapelPersonalizado:
        return QSize(Twips(config.EtiqLarguraFolha), Twips(config.EtiqAlturaFolha));
    default:
        return papelAtual;
    }
}

CrachaVisitante::CrachaVisitante(const modConfig::Configuracao &config,
    std::shared_ptr<const platform::relatorio::MetricaTexto> metrica)
    : m_config(config)
    , m_metrica(metrica ? std::move(metrica) : platform::relatorio::MetricaTexto::daFonte())
{ }

bool CrachaVisitante::encurtar(QString &valor, qint32 limite) const
{
    const Fonte fonte = FonteTextos(false);
    // The width has to end up below limite, not equal to it. A limit of 0 therefore fails even for
    // an empty value, and the isEmpty test is what ends the loop then.
    while (m_metrica->largura(valor, fonte) >= limite) {
        if (valor.isEmpty())
            return false;
        valor.chop(1);
    }
    return true;
}

bool CrachaVisitante::linhaTexto(TelaPagina &tela, QPoint rotulo, const QString &textoRotulo,
    qint32 inicioValor, QString valor, qint32 limite, const QString &nome) const
{
    const Fonte negrito = FonteTextos(true);
    const Fonte normal = FonteTextos(false);
    const int altura = m_metrica->altura(normal);
    // The label may run up to where its value starts.
    const int larguraRotulo
        = qMax(m_metrica->largura(textoRotulo, negrito), inicioValor - rotulo.x());
    tela.texto(QRect(rotulo, QSize(larguraRotulo, altura)), textoRotulo, negrito,
        Qt::AlignLeft | Qt::AlignTop, QStringLiteral("lbl") + nome);
    if (!encurtar(valor, limite))
        return false;
    tela.texto(QRect(inicioValor, rotulo.y(), qMax(limite, 0), altura), valor, normal,
        Qt::AlignLeft | Qt::AlignTop, QStringLiteral("txt") + nome);
    return true;
}

CrachaVisitante::Resultado CrachaVisitante::Desenhar(
    const Dados &dados, const QString &titulo, QSize papelAtual) const
{
    Resultado r;
    const Geometria g = GeometriaFolha(m_config);
    const qint32 w = g.largura;
    const QPoint canto = g.canto(dados.linha, dados.coluna);
    TelaPagina tela(Papel(m_config, papelAtual), m_metrica);
    tela.definirNumero(1);

    qint32 alturaFoto = 0;
    if (m_config.EtiqFoto && !dados.foto.isNull()) {
        // The height keeps the photo's proportions at the label's width: 300 by 400 pixels on 2835
        // twips gives 3780. A null image was ruled out above, so the division is not by zero.
        alturaFoto = inteiroPar(double(w) * dados.foto.height() / dados.foto.width());
        tela.imagem(QRect(canto, QSize(w, alturaFoto)), dados.foto, QStringLiteral("Foto"));
    }

    const qint32 y = canto.y() + alturaFoto + kEspacoAntesTexto;
    const qint32 xRotulo = canto.x() + kRecuoRotulo;
    // inicio is where the value starts and folga what is taken off the label's width; folga is 120
    // more in each row, which leaves 120 twips free at the right edge. A label 1100 wide gives
    // Nome 180 twips and the other two 20; at 1080 those two have no room and the badge is
    // refused.
    const struct
    {
        QString rotulo;
        const QString &valor;
        qint32 inicio;
        qint32 folga;
        QString nome;
    } linhas[] = {
        { modInternacional::CarregarTexto(3608) + u':', dados.nome, 800, 920,
            QStringLiteral("Nome") },
        { modInternacional::CarregarTexto(3611), dados.empresa, 960, 1080,
            QStringLiteral("Empresa") },
        { modInternacional::CarregarTexto(3629), dados.visitado, 960, 1080,
            QStringLiteral("Visitado") },
    };
    qint32 yLinha = y;
    for (const auto &l : linhas) {
        if (!linhaTexto(tela, QPoint(xRotulo, yLinha), l.rotulo, canto.x() + l.inicio, l.valor,
                w - l.folga, l.nome)) {
            r.erro = modInternacional::CarregarTexto(2680);
            return r;
        }
        yLinha += kEntreLinhas;
    }

    // An odd digit count makes no Interleaved 2 of 5 symbol: no bar code.
    if (m_config.EtiqCodBarras && m_config.NumDigitos % 2 == 0) {
        const bool numero
            = modBarcode::CodificarI2of5(dados.cartao, m_config.NumDigitos).has_value();
        // Leading zeros do not count: with NumDigitos 6, "00123456" is within the limit and
        // "1234567" is not. The limit is added to the message only when the card is a number that
        // is too long.
        if (!numero || algarismosDoNumero(dados.cartao) > m_config.NumDigitos) {
            r.erro = modInternacional::CarregarTexto(2038);
            if (numero)
                r.erro += QStringLiteral(" (%1 %2)")
                              .arg(m_config.NumDigitos)
                              .arg(modInternacional::CarregarTexto(13561));
            return r;
        }
        const qint32 centro = inteiroPar(canto.x() + w / 2.0);
        if (!modBarcode::ImprimirCodigoBarras(tela, dados.cartao, m_config.NumDigitos,
                kAlturaMinimaCodigo, centro, yLinha, Qt::AlignHCenter)) {
            r.erro = modInternacional::CarregarTexto(2038);
            return r;
        }
    }

    r.documento.titulo = titulo;
    r.documento.papel = tela.pagina().papel;
    r.documento.paginas << tela.tomarPagina();
    r.ok = true;
    return r;
}
