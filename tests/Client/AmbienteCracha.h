#pragma once

#include "../Monitoramento/AmbientePrograma.h"
#include "../Monitoramento/AplicacaoTeste.h"

#include "CrachaVisitante.h"
#include "TextosCliente.h"
#include "modBarcode.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace teste {

// The program's texts in Portuguese, a recording message box and the
// bar-code font installed as the main window installs it.
class AmbienteCracha : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { Aplicacao("Portaris"); }

    void SetUp() override
    {
        m_ambiente.Preparar(&TextosCliente::Instalar);
        modBarcode::InstalarFonteCodigoBarras();
    }

    void TearDown() override
    {
        modBarcode::RemoverFonteCodigoBarras();
        m_ambiente.Restaurar();
    }

    AmbientePrograma m_ambiente;
    std::shared_ptr<CaixaGravadora> caixa = m_ambiente.caixa;
    QTemporaryDir pasta;
};

// A sheet whose lengths are whole twips: ML 720, MT 1440, W 2880, H 4320,
// GC 360, GL 720; A4, photo and bar code of ten digits.
inline modConfig::Configuracao folhaDeTeste()
{
    modConfig::Configuracao c;
    c.EtiqMargemEsquerda = 1.27F;
    c.EtiqMargemSuperior = 2.54F;
    c.EtiqLargura = 5.08F;
    c.EtiqAltura = 7.62F;
    c.EtiqDistanciaColunas = 0.635F;
    c.EtiqDistanciaLinhas = 1.27F;
    c.EtiqLinhas = 3;
    c.EtiqColunas = 3;
    c.EtiqTamanhoPapel = 0;
    c.EtiqFoto = true;
    c.EtiqCodBarras = true;
    c.NumDigitos = 10;
    return c;
}

// A photo of one grey.
inline QImage fotoDeTeste(int largura, int altura)
{
    QImage foto(largura, altura, QImage::Format_RGB32);
    foto.fill(QColor(64, 64, 64));
    return foto;
}

// The words of a PDF's first page with their boxes in points, as poppler
// reads them.
struct PalavraPdf
{
    QString texto;
    QRectF caixa;
};

inline QList<PalavraPdf> palavrasPdf(const QString &arquivo)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), { QStringLiteral("-bbox"), arquivo, QStringLiteral("-") });
    if (!p.waitForFinished(-1))
        return {};
    static const QRegularExpression palavra(QStringLiteral(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    QList<PalavraPdf> palavras;
    const QString saida = QString::fromUtf8(p.readAllStandardOutput());
    for (auto it = palavra.globalMatch(saida); it.hasNext();) {
        const auto m = it.next();
        palavras << PalavraPdf { m.captured(5),
            QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                QPointF(m.captured(3).toDouble(), m.captured(4).toDouble())) };
    }
    return palavras;
}

// A part of a PDF's first page in grey, at `dpi`, from poppler's renderer;
// the rectangle in pixels of that resolution.
inline QImage recortePdf(
    const QString &arquivo, int dpi, const QRect &recorte, const QString &pasta)
{
    const QString base = pasta + QStringLiteral("/recorte");
    QProcess p;
    p.start(QStringLiteral("pdftoppm"),
        { QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-gray"),
            QStringLiteral("-singlefile"), QStringLiteral("-x"), QString::number(recorte.x()),
            QStringLiteral("-y"), QString::number(recorte.y()), QStringLiteral("-W"),
            QString::number(recorte.width()), QStringLiteral("-H"),
            QString::number(recorte.height()), arquivo, base });
    if (!p.waitForFinished(-1) || p.exitCode() != 0)
        return {};
    return QImage(base + QStringLiteral(".pgm"));
}

} // namespace teste
