/*
 * Fills in the parts of a report layout as plain values: each function starts from a default
 * object, sets the fields it is given and returns it by value, so no state is shared between
 * calls. The fixed texts of the string table go through texto, which resolves them and hands over
 * to rotulo. The page footer and the period line are put together from these same small builders,
 * with positions worked out from the width passed in.
 */
#include "ControlesLayout.h"

#include <modInternacional.h>

using platform::relatorio::Controle;
using platform::relatorio::Fonte;
using platform::relatorio::Layout;
using platform::relatorio::Secao;

namespace ControlesLayout {

Fonte fonte(double pontos, bool negrito)
{
    Fonte f;
    f.pontos = pontos;
    f.negrito = negrito;
    return f;
}

Controle rotulo(const QString &nome, const QRect &caixa, const QString &texto, Fonte f,
    Qt::Alignment alinhamento)
{
    Controle c;
    c.nome = nome;
    c.caixa = caixa;
    c.texto = texto;
    c.fonte = std::move(f);
    c.alinhamento = alinhamento;
    return c;
}

Controle texto(
    const QString &id, qint32 textoId, const QRect &caixa, Fonte f, Qt::Alignment alinhamento)
{
    // The table text is looked up here and stored as an ordinary string, so the control keeps no
    // link to textoId.
    return rotulo(id, caixa, modInternacional::CarregarTexto(textoId), std::move(f), alinhamento);
}

Controle campo(const QString &nome, const QString &nomeCampo, const QRect &caixa, Fonte f,
    const QString &formato)
{
    Controle c;
    c.nome = nome;
    c.tipo = Controle::Tipo::CaixaTexto;
    c.caixa = caixa;
    c.campo = nomeCampo;
    c.fonte = std::move(f);
    c.formato.formato = formato;
    return c;
}

Controle linha(const QString &nome, int x, int y, int largura)
{
    Controle c;
    c.nome = nome;
    c.tipo = Controle::Tipo::Linha;
    // No height: the line is horizontal, running from x to x + largura.
    c.caixa = QRect(x, y, largura, 0);
    return c;
}

Secao secao(const QString &nome, Secao::Tipo tipo, int altura, const QString &nivel)
{
    Secao s;
    s.nome = nome;
    s.tipo = tipo;
    s.altura = altura;
    s.nivel = nivel;
    return s;
}

Layout novo(const QString &nome, qint32 tag, int largura)
{
    Layout l;
    l.nome = nome;
    l.tag = tag;
    l.titulo = modInternacional::CarregarTexto(tag);
    l.largura = largura;
    return l;
}

Secao rodapePagina(const QString &rotuloPagina, qint32 textoPagina, const QString &rotuloNumero,
    int largura, double pontos)
{
    // The height of 360 leaves room for the labels, which end at 60 + 270 = 330.
    Secao s = secao(QStringLiteral("Section3"), Secao::Tipo::RodapePagina, 360);
    // Placed back from the right edge: with largura 10000 this label covers 8200 to 9200 and the
    // number 9250 to 10000. A largura under 1800 would give a negative position.
    s.controles << texto(rotuloPagina, textoPagina, QRect(largura - 1800, 60, 1000, 270),
        fonte(pontos, true), Qt::AlignRight | Qt::AlignTop);
    s.controles << rotulo(rotuloNumero, QRect(largura - 750, 60, 750, 270), QStringLiteral("%p"),
        fonte(pontos, true), Qt::AlignRight | Qt::AlignTop);
    return s;
}

QList<Controle> periodo(const QString &rotuloPeriodo, qint32 textoPeriodo, Fonte fontePeriodo,
    const QString &inicio, const QString &rotuloAte, const QString &fim, const Fonte &f,
    int largura)
{
    // The right edge of the start date, from which the rest of the line is placed. With largura
    // 2000 it is 3140, so the middle text covers 3180 to 3780 and the end date 3820 to 5820.
    const int x = 1140 + largura;
    return { texto(rotuloPeriodo, textoPeriodo, QRect(0, 450, 1100, 330), std::move(fontePeriodo)),
        rotulo(inicio, QRect(1140, 450, largura, 330), QString::fromLatin1(MarcadorData), f),
        texto(rotuloAte, 11, QRect(x + 40, 450, 600, 330), f, Qt::AlignHCenter | Qt::AlignTop),
        rotulo(fim, QRect(x + 680, 450, largura, 330), QString::fromLatin1(MarcadorData), f) };
}

} // namespace ControlesLayout
