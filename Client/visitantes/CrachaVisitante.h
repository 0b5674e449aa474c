#pragma once

#include "modConfig.h"

#include <Relatorio.h>
#include <TelaPagina.h>

#include <QImage>
#include <QPoint>
#include <QSize>
#include <QString>

#include <memory>

// A visitor's badge: one label of a sheet of adhesive labels, drawn at its
// place on an otherwise empty page, in twips from the paper's corner (the
// page has no margins of its own). The sheet and the badge's options are the
// badge settings the start loaded (the Etiq* settings and NumDigitos).
class CrachaVisitante
{
public:
    // What the visitor window hands over, as it stands in the window.
    struct Dados
    {
        QString nome;
        // Taken and not printed: the badge has no line for it.
        QString documento;
        QString empresa;
        QString cartao;
        QString visitado;
        // The label's row and column on the sheet, from 1.
        quint8 linha = 1;
        quint8 coluna = 1;
        // The visitor's default photo; a null image when he has none.
        QImage foto;
    };

    // The sheet in twips.
    struct Geometria
    {
        qint32 largura = 0; // W, also the photo's width and the texts' room
        qint32 altura = 0; // H, the row pitch
        qint32 margemEsquerda = 0; // ML
        qint32 margemSuperior = 0; // MT
        qint32 distanciaColunas = 0; // GC
        qint32 distanciaLinhas = 0; // GL

        // The label's upper left corner.
        QPoint canto(quint8 linha, quint8 coluna) const;
    };

    // The page drawn, or why it could not be (a description for the
    // operator, in the chosen language).
    struct [[nodiscard]] Resultado
    {
        bool ok = false;
        QString erro;
        platform::relatorio::DocumentoRelatorio documento;
    };

    // The three text lines: one font on every machine, so that a value is
    // shortened the same way wherever the badge is printed.
    static platform::relatorio::Fonte FonteTextos(bool negrito);

    // Centimetres into whole twips, halves to even.
    static qint32 Twips(double cm);
    // As Twips, except a width stored as exactly 1, which has always printed
    // 1100 twips wide (not 567): sheets set up that way keep their labels.
    static qint32 LarguraEtiqueta(float cm);
    static Geometria GeometriaFolha(const modConfig::Configuracao &config);
    // The paper: A4 (0), Letter (1), the custom size (255), or, for any other
    // value, the paper the preview has (papelAtual).
    static QSize Papel(const modConfig::Configuracao &config, QSize papelAtual);

    // config is read, not copied: it outlives the object. Without a metric,
    // the fonts' own.
    CrachaVisitante(const modConfig::Configuracao &config,
        std::shared_ptr<const platform::relatorio::MetricaTexto> metrica = {});

    // The badge's page. Refused, with nothing drawn, when the bar code is to
    // be printed and the card is no number or has more digits than the bar
    // code holds (its leftmost digits would be another card's number), and
    // when a line leaves its value no room at all.
    Resultado Desenhar(const Dados &dados, const QString &titulo, QSize papelAtual) const;

private:
    // Drops the value's last characters until it is narrower than the limit;
    // false when even an empty value is not.
    bool encurtar(QString &valor, qint32 limite) const;
    bool linhaTexto(platform::relatorio::TelaPagina &tela, QPoint rotulo,
        const QString &textoRotulo, qint32 inicioValor, QString valor, qint32 limite,
        const QString &nome) const;

    const modConfig::Configuracao &m_config;
    std::shared_ptr<const platform::relatorio::MetricaTexto> m_metrica;
};
