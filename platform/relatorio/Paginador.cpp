#include "Paginador.h"

#include <QThread>

namespace platform::relatorio {

namespace {

// A report of this many pages is drawn as it goes: threads would cost it
// more than they give.
constexpr int PaginasSemDesenhistas = 4;

} // namespace

Paginador::Paginador(const Layout &layout, const ComandoHierarquico &comando, QDateTime momento,
    DestinoPaginas destino, std::shared_ptr<const MetricaTexto> metrica)
    : m_layout(layout)
    , m_comando(comando)
    , m_momento(std::move(momento))
    , m_destino(std::move(destino))
    , m_metrica(std::move(metrica))
    , m_tela(layout.papel(), m_metrica)
    , m_esquerda(layout.margemEsquerda())
{
    const Secao *rodape = layout.secaoDoTipo(Secao::Tipo::RodapePagina);
    m_base = layout.papel().height() - Layout::MargemVertical - (rodape ? rodape->altura : 0);
    for (const Secao &secao : layout.secoes) {
        QList<ControlePronto> prontos;
        prontos.reserve(secao.controles.size());
        std::pair<bool, bool> usos { false, false };
        for (const Controle &c : secao.controles) {
            ControlePronto p;
            p.origem = secao.nome + u'.' + c.nome;
            if (c.tipo == Controle::Tipo::CaixaTexto && !c.nivel.isEmpty()) {
                p.nivel = comando.indiceNivel(c.nivel);
                usos.first = true;
            } else if (c.tipo == Controle::Tipo::Contagem) {
                p.nivel = c.campo.isEmpty() ? int(comando.niveis.size()) - 1
                                            : comando.indiceNivel(c.campo);
                usos.second = true;
            }
            prontos << p;
        }
        m_prontos << prontos;
        m_usos << usos;
    }
    for (int n = 0; n < int(comando.niveis.size()); ++n) {
        m_secoesNivel.append({ secaoDoNivel(Secao::Tipo::CabecalhoGrupo, n),
            secaoDoNivel(Secao::Tipo::Detalhe, n), secaoDoNivel(Secao::Tipo::RodapeGrupo, n) });
    }
}

Paginador::~Paginador()
{
    // The threads may still be drawing from this paginator's layout.
    if (m_desenhistas)
        m_desenhistas->waitForDone();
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

void Paginador::contar(int nivel)
{
    for (auto &c : m_contagens)
        ++c[nivel];
}

bool Paginador::inicioGrupo(int nivel, const LinhaNivel &linha)
{
    if (nivel == 0)
        ++m_linhasPrimeiro;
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
    contar(nivel);
    const Secao *s = m_secoesNivel.at(nivel)[1];
    return !s || colocar(*s, &linha);
}

bool Paginador::fimGrupo(int nivel, const LinhaNivel &linha)
{
    const Secao *s = m_secoesNivel.at(nivel)[2];
    const bool ok = !s || colocar(*s, &linha);
    m_contagens.removeLast();
    m_grupos.removeLast();
    return ok;
}

void Paginador::abrirPagina()
{
    m_aberta = true;
    ++m_numero;
    if (m_numero > PaginasSemDesenhistas && !m_desenhistas && QThread::idealThreadCount() > 1) {
        m_desenhistas = std::make_unique<QThreadPool>();
        m_desenhistas->setMaxThreadCount(qBound(1, QThread::idealThreadCount() - 1, 3));
    }
    if (m_desenhistas)
        m_plano = Plano { m_numero, {} };
    else
        m_tela.definirNumero(m_numero);
    m_y = Layout::MargemVertical;
    if (m_numero == 1) {
        if (const Secao *s = m_layout.secaoDoTipo(Secao::Tipo::CabecalhoRelatorio)) {
            por(*s, m_y, nullptr);
            m_y += s->altura;
        }
    }
    if (const Secao *s = m_layout.secaoDoTipo(Secao::Tipo::CabecalhoPagina)) {
        por(*s, m_y, nullptr);
        m_y += s->altura;
    }
}

bool Paginador::fecharPagina()
{
    if (const Secao *s = m_layout.secaoDoTipo(Secao::Tipo::RodapePagina))
        por(*s, m_base, nullptr);
    m_aberta = false;
    if (!m_desenhistas)
        return m_destino(m_tela.tomarPagina());
    auto feita = std::make_shared<std::promise<PaginaDesenho>>();
    m_aCaminho.push_back(feita->get_future());
    auto plano = std::make_shared<Plano>(std::move(m_plano));
    m_plano = Plano();
    m_desenhistas->start([this, feita, plano] { feita->set_value(desenharPlano(*plano)); });
    return entregar(false);
}

bool Paginador::entregar(bool todas)
{
    // Enough pages on their way to keep every thread busy, and no more:
    // a report's memory stays that of a few pages.
    const std::size_t limite = std::size_t(m_desenhistas->maxThreadCount()) * 4;
    while (!m_parou && !m_aCaminho.empty()
        && (todas || m_aCaminho.size() > limite
            || m_aCaminho.front().wait_for(std::chrono::seconds(0)) == std::future_status::ready)) {
        PaginaDesenho p = m_aCaminho.front().get();
        m_aCaminho.pop_front();
        m_parou = !m_destino(std::move(p));
    }
    return !m_parou;
}

void Paginador::por(const Secao &secao, int topo, const LinhaNivel *linha)
{
    const auto &[usaGrupos, usaContagens] = m_usos.at(&secao - m_layout.secoes.constData());
    if (!m_desenhistas) {
        const EstadoSecao estado { linha, &m_grupos,
            m_contagens.isEmpty() ? nullptr : &m_contagens.last(), m_linhasPrimeiro };
        desenhar(m_tela, m_prontos, m_numero, secao, topo, estado);
        return;
    }
    Colocacao c;
    c.secao = &secao;
    c.topo = topo;
    if (linha) {
        c.temLinha = true;
        c.linha = *linha;
    }
    if (usaGrupos)
        c.grupos = m_grupos;
    if (usaContagens) {
        c.temContagens = !m_contagens.isEmpty();
        if (c.temContagens)
            c.contagens = m_contagens.last();
        c.linhasPrimeiro = m_linhasPrimeiro;
    }
    m_plano.colocacoes.append(std::move(c));
}

PaginaDesenho Paginador::desenharPlano(const Plano &plano) const
{
    TelaPagina tela(m_layout.papel(), m_metrica);
    tela.definirNumero(plano.numero);
    qsizetype itens = 0;
    for (const Colocacao &c : plano.colocacoes)
        itens += c.secao->controles.size();
    tela.reservar(itens);
    // Each page works out its controls' fields anew, on its own copy.
    Prontos prontos = m_prontos;
    for (const Colocacao &c : plano.colocacoes) {
        const EstadoSecao estado { c.temLinha ? &c.linha : nullptr, &c.grupos,
            c.temContagens ? &c.contagens : nullptr, c.linhasPrimeiro };
        desenhar(tela, prontos, plano.numero, *c.secao, c.topo, estado);
    }
    return tela.tomarPagina();
}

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
    por(secao, m_y, linha);
    m_y += secao.altura;
    return true;
}

bool Paginador::terminar()
{
    if (m_linhasPrimeiro == 0)
        return true;
    if (const Secao *s = m_layout.secaoDoTipo(Secao::Tipo::RodapeRelatorio); s && s->altura > 0) {
        if (!colocar(*s, nullptr))
            return false;
    }
    if (m_aberta && !fecharPagina())
        return false;
    return !m_desenhistas || entregar(true);
}

const LinhaNivel *Paginador::linhaDoGrupo(
    const QList<std::pair<int, LinhaNivel>> &grupos, int indice)
{
    for (const auto &[n, linha] : grupos) {
        if (n == indice)
            return &linha;
    }
    return nullptr;
}

QString Paginador::textoDoRotulo(const QString &texto, int numero) const
{
    if (!texto.contains(u'%'))
        return texto;
    QString t = texto;
    t.replace(QStringLiteral("%p"), QString::number(numero));
    t.replace(QStringLiteral("%d"), FormatoDados::data(m_momento, QStringLiteral("dd/MM/yyyy")));
    return t;
}

void Paginador::desenhar(TelaPagina &tela, Prontos &todos, int numero, const Secao &secao, int topo,
    const EstadoSecao &estado) const
{
    QList<ControlePronto> &prontos = todos[&secao - m_layout.secoes.constData()];
    for (qsizetype k = 0; k < secao.controles.size(); ++k) {
        const Controle &c = secao.controles.at(k);
        ControlePronto &p = prontos[k];
        const QRect caixa = c.caixa.translated(m_esquerda, topo);
        switch (c.tipo) {
        case Controle::Tipo::Rotulo:
            tela.texto(caixa, textoDoRotulo(c.texto, numero), c.fonte, c.alinhamento, p.origem);
            break;
        case Controle::Tipo::CaixaTexto: {
            const LinhaNivel *origem
                = c.nivel.isEmpty() ? estado.linha : linhaDoGrupo(*estado.grupos, p.nivel);
            if (origem && origem->nomes() != p.nomes) {
                p.nomes = origem->nomes();
                p.indice = origem->indice(c.campo);
            }
            tela.texto(caixa, c.formato.aplicar(origem ? origem->valor(p.indice) : QVariant()),
                c.fonte, c.alinhamento, p.origem);
            break;
        }
        case Controle::Tipo::Contagem: {
            const qint64 n
                = estado.contagens ? estado.contagens->value(p.nivel) : estado.linhasPrimeiro;
            tela.texto(caixa, c.formato.aplicar(n), c.fonte, c.alinhamento, p.origem);
            break;
        }
        case Controle::Tipo::Linha:
            tela.linha(caixa.topLeft(), caixa.topLeft() + QPoint(c.caixa.width(), c.caixa.height()),
                c.espessura, p.origem);
            break;
        case Controle::Tipo::Retangulo:
            tela.retangulo(caixa, c.espessura, p.origem);
            break;
        }
    }
}

} // namespace platform::relatorio
