/*
 * Turns the rows of a hierarchical query, fed one at a time, into drawn pages handed to a
 * destination as each is finished. Rows must arrive nested, with each inicioGrupo matched by a
 * fimGrupo and terminar last, since open groups form a stack that supplies their rows and counts
 * to the controls. Sections go through colocar, which moves m_y down the page and breaks it when
 * the next one does not fit. A false from the destination travels back through these calls and
 * asks the caller to stop.
 */
#include "Paginador.h"

namespace platform::relatorio {

Paginador::Paginador(const Layout &layout, const ComandoHierarquico &comando, QDateTime momento,
    DestinoPaginas destino, std::shared_ptr<const MetricaTexto> metrica)
    : m_layout(layout)
    , m_comando(comando)
    , m_momento(std::move(momento))
    , m_destino(std::move(destino))
    , m_tela(layout.papel(), std::move(metrica))
    , m_esquerda(layout.margemEsquerda())
{
    const Secao *rodape = layout.secaoDoTipo(Secao::Tipo::RodapePagina);
    // The body's lower limit, which is also where the page footer starts. With a paper height of
    // 16838, a margin of 720 and a footer of 400 it is 15718.
    m_base = layout.papel().height() - Layout::MargemVertical - (rodape ? rodape->altura : 0);
    for (const Secao &secao : layout.secoes) {
        QList<ControlePronto> prontos;
        prontos.reserve(secao.controles.size());
        for (const Controle &c : secao.controles) {
            ControlePronto p;
            p.origem = secao.nome + u'.' + c.nome;
            p.formato = FormatoPreparado(c.formato);
            const bool desenho
                = c.tipo == Controle::Tipo::Linha || c.tipo == Controle::Tipo::Retangulo;
            // Lines and rectangles draw no text, so the default font and alignment do; the origin
            // still tells which control they came from.
            p.estilo = desenho ? m_tela.estilo(Fonte(), EstiloItem().alinhamento, p.origem)
                               : m_tela.estilo(c.fonte, c.alinhamento, p.origem);
            // Level names become indices once here, so drawing compares integers. A count that
            // names no field counts the rows of the deepest level.
            if (c.tipo == Controle::Tipo::CaixaTexto && !c.nivel.isEmpty())
                p.nivel = comando.indiceNivel(c.nivel);
            else if (c.tipo == Controle::Tipo::Contagem)
                p.nivel = c.campo.isEmpty() ? int(comando.niveis.size()) - 1
                                            : comando.indiceNivel(c.campo);
            prontos << p;
        }
        m_prontos << prontos;
    }
    for (int n = 0; n < int(comando.niveis.size()); ++n) {
        // Kept in the order header, detail, footer, which the callers index as 0, 1 and 2; null
        // where the layout has no such section.
        m_secoesNivel.append({ secaoDoNivel(Secao::Tipo::CabecalhoGrupo, n),
            secaoDoNivel(Secao::Tipo::Detalhe, n), secaoDoNivel(Secao::Tipo::RodapeGrupo, n) });
    }
}

const Secao *Paginador::secaoDoNivel(Secao::Tipo tipo, int nivel) const
{
    const QString &nome = m_comando.niveis.at(nivel).nome;
    for (const Secao &s : m_layout.secoes) {
        if (s.tipo == tipo && s.nivel.compare(nome, Qt::CaseInsensitive) == 0)
            return &s;
    }
    return nullptr;
}

// Adds the row to each open group, so an outer group's count includes the rows of the groups
// nested in it.
void Paginador::contar(int nivel)
{
    for (auto &c : m_contagens)
        ++c[nivel];
}

bool Paginador::inicioGrupo(int nivel, const LinhaNivel &linha)
{
    if (nivel == 0)
        ++m_linhasPrimeiro;
    // Counted before the group's own counters are added: the row belongs to the groups around it,
    // and its own start at zero. A group with three detail rows at level 1 ends with 3 there and 0
    // at its own level.
    contar(nivel);
    m_contagens.append(QList<qint64>(m_comando.niveis.size(), 0));
    m_grupos.append({ nivel, linha });
    const Secao *s = m_secoesNivel.at(nivel)[0];
    return !s || colocar(*s, &linha);
}

bool Paginador::detalhe(int nivel, const LinhaNivel &linha)
{
    if (nivel == 0)
        ++m_linhasPrimeiro;
    ++m_linhasDetalhe;
    contar(nivel);
    const Secao *s = m_secoesNivel.at(nivel)[1];
    return !s || colocar(*s, &linha);
}

bool Paginador::fimGrupo(int nivel, const LinhaNivel &linha)
{
    const Secao *s = m_secoesNivel.at(nivel)[2];
    // The footer is placed while the group is still on the stacks, because its counts and fields
    // come from there. The stacks are popped even when placing fails, so they stay in step.
    const bool ok = !s || colocar(*s, &linha);
    m_contagens.removeLast();
    m_grupos.removeLast();
    return ok;
}

void Paginador::abrirPagina()
{
    m_aberta = true;
    // Numbered before anything is drawn, so that %p in the headers gives this page's number.
    m_tela.definirNumero(++m_numero);
    m_y = Layout::MargemVertical;
    if (m_numero == 1) {
        if (const Secao *s = m_layout.secaoDoTipo(Secao::Tipo::CabecalhoRelatorio)) {
            desenhar(*s, m_y, nullptr);
            m_y += s->altura;
        }
    }
    if (const Secao *s = m_layout.secaoDoTipo(Secao::Tipo::CabecalhoPagina)) {
        desenhar(*s, m_y, nullptr);
        m_y += s->altura;
    }
}

bool Paginador::fecharPagina()
{
    // Drawn at the fixed m_base rather than at m_y, so it sits at the same height however full the
    // page is.
    if (const Secao *s = m_layout.secaoDoTipo(Secao::Tipo::RodapePagina))
        desenhar(*s, m_base, nullptr);
    m_aberta = false;
    return m_destino(m_tela.tomarPagina());
}

// A section that ends exactly at m_base still fits; one unit more breaks the page. The fit is not
// tested again after a break, so an oversized section cannot cause endless new pages.
bool Paginador::colocar(const Secao &secao, const LinhaNivel *linha)
{
    if (!m_aberta)
        abrirPagina();
    // A section taller than a whole page still goes on a page of its own.
    if (m_y + secao.altura > m_base && m_y > Layout::MargemVertical) {
        if (!fecharPagina())
            return false;
        abrirPagina();
    }
    desenhar(secao, m_y, linha);
    m_y += secao.altura;
    return true;
}

bool Paginador::terminar()
{
    // Without first-level rows the run either yields no page at all or, if the layout asks for it,
    // one page with its headers and footers.
    if (m_linhasPrimeiro == 0) {
        if (!m_layout.paginaSemLinhas)
            return true;
        if (!m_aberta && m_numero == 0)
            abrirPagina();
    }
    if (const Secao *s = m_layout.secaoDoTipo(Secao::Tipo::RodapeRelatorio); s && s->altura > 0) {
        if (!colocar(*s, nullptr))
            return false;
    }
    return !m_aberta || fecharPagina();
}

const LinhaNivel *Paginador::linhaDoGrupo(int indice) const
{
    for (const auto &[n, linha] : m_grupos) {
        if (n == indice)
            return &linha;
    }
    return nullptr;
}

// The date comes from the moment given at construction, so it is the same on all pages, while %p
// follows the current one: "%p" on page 3 becomes "3".
QString Paginador::textoDoRotulo(const QString &texto) const
{
    if (!texto.contains(u'%'))
        return texto;
    QString t = texto;
    t.replace(QStringLiteral("%p"), QString::number(m_numero));
    t.replace(QStringLiteral("%d"), FormatoDados::data(m_momento, QStringLiteral("dd/MM/yyyy")));
    return t;
}

void Paginador::desenhar(const Secao &secao, int topo, const LinhaNivel *linha)
{
    // The prepared controls are found by the section's position in the layout, so secao must be an
    // element of m_layout.secoes itself, never a copy.
    QList<ControlePronto> &prontos = m_prontos[&secao - m_layout.secoes.constData()];
    for (qsizetype k = 0; k < secao.controles.size(); ++k) {
        const Controle &c = secao.controles.at(k);
        ControlePronto &p = prontos[k];
        const QRect caixa = c.caixa.translated(m_esquerda, topo);
        switch (c.tipo) {
        case Controle::Tipo::Rotulo:
            m_tela.texto(caixa, textoDoRotulo(c.texto), p.estilo);
            break;
        case Controle::Tipo::CaixaTexto: {
            const LinhaNivel *origem = c.nivel.isEmpty() ? linha : linhaDoGrupo(p.nivel);
            // The field's position is looked up again only when the row's names differ from those
            // last seen by this control.
            if (origem && origem->nomes() != p.nomes) {
                p.nomes = origem->nomes();
                p.indice = origem->indice(c.campo);
            }
            // The row's own value, not a copy of it.
            static const QVariant nenhum;
            const QVariant &valor = origem && p.indice >= 0 && p.indice < origem->valores().size()
                ? origem->valores().at(p.indice)
                : nenhum;
            m_tela.texto(caixa, p.formato.aplicar(valor), p.estilo);
            break;
        }
        case Controle::Tipo::Contagem: {
            // Takes the innermost open group's count; outside any group, as in the report footer,
            // the number of first-level rows whatever level the control names.
            const qint64 n
                = m_contagens.isEmpty() ? m_linhasPrimeiro : m_contagens.last().value(p.nivel);
            m_tela.texto(caixa, p.formato.aplicar(n), p.estilo);
            break;
        }
        case Controle::Tipo::Linha:
            // The end is computed from width and height because QRect's bottomRight falls one unit
            // short: a width of 1000 from 0 would end at 999.
            m_tela.linha(caixa.topLeft(),
                caixa.topLeft() + QPoint(c.caixa.width(), c.caixa.height()), c.espessura, p.estilo);
            break;
        case Controle::Tipo::Retangulo:
            m_tela.retangulo(caixa, c.espessura, p.estilo);
            break;
        }
    }
}

} // namespace platform::relatorio
