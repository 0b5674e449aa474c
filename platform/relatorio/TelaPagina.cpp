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
        if (i.origem() == origem)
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

const EstiloItem &EstiloItem::padrao()
{
    static const EstiloItem e;
    return e;
}

TelaPagina::TelaPagina(QSize papel, std::shared_ptr<const MetricaTexto> metrica)
    : m_metrica(metrica ? std::move(metrica) : MetricaTexto::daFonte())
    , m_estilos(std::make_shared<std::deque<EstiloItem>>())
{
    novaPagina(papel);
}

void TelaPagina::novaPagina(QSize papel)
{
    m_pagina = PaginaDesenho();
    m_pagina.papel = papel;
    m_pagina.estilos = m_estilos;
}

PaginaDesenho TelaPagina::tomarPagina()
{
    PaginaDesenho p = std::move(m_pagina);
    novaPagina(p.papel);
    // The next page of a report holds about as much as this one.
    m_pagina.itens.reserve(p.itens.size());
    return p;
}

const EstiloItem *TelaPagina::estilo(
    const Fonte &fonte, Qt::Alignment alinhamento, const QString &origem)
{
    m_estilos->push_back(EstiloItem { fonte, alinhamento, origem });
    return &m_estilos->back();
}

const EstiloItem *TelaPagina::estiloDe(
    const Fonte &fonte, Qt::Alignment alinhamento, const QString &origem)
{
    // Drawn one by one (a badge), items take a style of the few kept.
    for (const EstiloItem &e : *m_estilos) {
        if (e.alinhamento == alinhamento && e.origem == origem && e.fonte == fonte)
            return &e;
    }
    return estilo(fonte, alinhamento, origem);
}

void TelaPagina::texto(const QRect &caixa, QString texto, const EstiloItem *estilo)
{
    // Every field of every row becomes one of these: its text is moved in,
    // its style referred to.
    ItemDesenho &i = m_pagina.itens.emplaceBack();
    i.caixa = caixa;
    i.texto = std::move(texto);
    i.espessura = 0;
    i.estilo = estilo;
}

void TelaPagina::texto(const QRect &caixa, QString texto, const Fonte &fonte,
    Qt::Alignment alinhamento, const QString &origem)
{
    this->texto(caixa, std::move(texto), estiloDe(fonte, alinhamento, origem));
}

void TelaPagina::linha(QPoint de, QPoint ate, int espessura, const EstiloItem *estilo)
{
    ItemDesenho &i = m_pagina.itens.emplaceBack();
    i.tipo = ItemDesenho::Tipo::Linha;
    i.caixa = QRect(de.x(), de.y(), ate.x() - de.x(), ate.y() - de.y());
    i.espessura = espessura;
    i.estilo = estilo;
}

void TelaPagina::linha(QPoint de, QPoint ate, int espessura, const QString &origem)
{
    linha(de, ate, espessura, estiloDe(Fonte(), Qt::AlignLeft | Qt::AlignTop, origem));
}

void TelaPagina::retangulo(const QRect &caixa, int espessura, const EstiloItem *estilo)
{
    ItemDesenho &i = m_pagina.itens.emplaceBack();
    i.tipo = ItemDesenho::Tipo::Retangulo;
    i.caixa = caixa;
    i.espessura = espessura;
    i.estilo = estilo;
}

void TelaPagina::retangulo(const QRect &caixa, int espessura, const QString &origem)
{
    retangulo(caixa, espessura, estiloDe(Fonte(), Qt::AlignLeft | Qt::AlignTop, origem));
}

void TelaPagina::imagem(const QRect &caixa, const QImage &imagem, const QString &origem)
{
    ItemDesenho &i = m_pagina.itens.emplaceBack();
    i.tipo = ItemDesenho::Tipo::Imagem;
    i.caixa = caixa;
    i.imagem = imagem;
    i.estilo = estiloDe(Fonte(), Qt::AlignLeft | Qt::AlignTop, origem);
}

} // namespace platform::relatorio
