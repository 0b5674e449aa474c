#include "TelaPagina.h"

#include <QFont>
#include <QFontMetricsF>

#include <cmath>

namespace platform::relatorio {

QStringList PaginaDesenho::textos() const
{
    QStringList t;
    for (const ItemDesenho &i : itens) {
        if (i.tipo == ItemDesenho::Tipo::Texto)
            t << i.texto;
    }
    return t;
}

const ItemDesenho *PaginaDesenho::item(const QString &origem) const
{
    for (const ItemDesenho &i : itens) {
        if (i.origem == origem)
            return &i;
    }
    return nullptr;
}

namespace {

class MetricaDaFonte : public MetricaTexto
{
public:
    int largura(const QString &texto, const Fonte &fonte) const override
    {
        return int(std::ceil(metricas(fonte).horizontalAdvance(texto)));
    }
    int altura(const Fonte &fonte) const override
    {
        return int(std::ceil(metricas(fonte).height()));
    }

private:
    static QFontMetricsF metricas(const Fonte &fonte)
    {
        // A point is 20 twips: a font of 20 pixels a point measures in twips.
        QFont f(fonte.familia);
        f.setPixelSize(qRound(fonte.pontos * 20.0));
        f.setBold(fonte.negrito);
        return QFontMetricsF(f);
    }
};

class MetricaFixa : public MetricaTexto
{
public:
    int largura(const QString &texto, const Fonte &fonte) const override
    {
        return int(texto.size()) * int(fonte.pontos * 10.0);
    }
    int altura(const Fonte &fonte) const override { return int(fonte.pontos * 20.0); }
};

} // namespace

std::shared_ptr<const MetricaTexto> MetricaTexto::daFonte()
{
    static const auto m = std::make_shared<const MetricaDaFonte>();
    return m;
}

std::shared_ptr<const MetricaTexto> MetricaTexto::fixa()
{
    static const auto m = std::make_shared<const MetricaFixa>();
    return m;
}

TelaPagina::TelaPagina(QSize papel, std::shared_ptr<const MetricaTexto> metrica)
    : m_metrica(metrica ? std::move(metrica) : MetricaTexto::daFonte())
{
    m_pagina.papel = papel;
}

PaginaDesenho TelaPagina::tomarPagina()
{
    PaginaDesenho p = std::move(m_pagina);
    m_pagina = PaginaDesenho();
    m_pagina.papel = p.papel;
    // The next page of a report holds about as much as this one.
    m_pagina.itens.reserve(p.itens.size());
    return p;
}

void TelaPagina::texto(const QRect &caixa, QString texto, const Fonte &fonte,
    Qt::Alignment alinhamento, const QString &origem)
{
    // Every field of every row becomes one of these: its text is moved in.
    m_pagina.itens.emplaceBack(ItemDesenho {
        ItemDesenho::Tipo::Texto, caixa, std::move(texto), fonte, alinhamento, 0, origem, {} });
}

void TelaPagina::linha(QPoint de, QPoint ate, int espessura, const QString &origem)
{
    ItemDesenho i;
    i.tipo = ItemDesenho::Tipo::Linha;
    i.caixa = QRect(de.x(), de.y(), ate.x() - de.x(), ate.y() - de.y());
    i.espessura = espessura;
    i.origem = origem;
    m_pagina.itens.append(std::move(i));
}

void TelaPagina::retangulo(const QRect &caixa, int espessura, const QString &origem)
{
    ItemDesenho i;
    i.tipo = ItemDesenho::Tipo::Retangulo;
    i.caixa = caixa;
    i.espessura = espessura;
    i.origem = origem;
    m_pagina.itens.append(std::move(i));
}

void TelaPagina::imagem(const QRect &caixa, const QImage &imagem, const QString &origem)
{
    ItemDesenho i;
    i.tipo = ItemDesenho::Tipo::Imagem;
    i.caixa = caixa;
    i.origem = origem;
    i.imagem = imagem;
    m_pagina.itens.append(std::move(i));
}

} // namespace platform::relatorio
