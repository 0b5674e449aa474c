// The decision for the person of a card read at a terminal: the terminal's
// configuration and the card read as the decision reads them, the facts
// it asks for gathered from the database and the security policy before it
// decides again, and its verdict carried out (debug lines, denied-access
// audit entries, the flags it changes). A fact that cannot be read fails
// the decision, after what the decision had done up to it.
#include "decisao/CPessoa.h"
#include "decisao/LeituraLimitada.h"

#include "terminal/CZarvo.h"
#include <CSecurityPolicy.h>

#include <algorithm>

using platform::database::ErroBanco;
using platform::database::ResultadoBanco;
using platform::database::TipoErro;

TerminalDecisao CPessoa::terminalDecisao(const CZarvo &z)
{
    // The terminal's settings, and the reader type the configuration sets at run time.
    const ConfiguracaoZarvo &c = z.Configuracao();
    TerminalDecisao t;
    t.Numero = c.Numero;
    t.VersaoSedmara = c.VersaoSedmara;
    t.Catraca = c.Catraca;
    t.CatracaUrna = c.CatracaUrna;
    t.CatracaUnidirecional = c.CatracaUnidirecional;
    t.CatracaInvertida = c.CatracaInvertida;
    t.BalcaoBidirecional = c.BalcaoBidirecional;
    t.ColetorUrna = c.ColetorUrna;
    t.TipoLeitor = z.Modelo().TipoLeitor;
    t.Leitor1Habilitado = c.Leitor1Habilitado;
    t.Leitor1Local = c.Leitor1Local;
    t.Leitor1AcessoA = c.Leitor1AcessoA;
    t.Leitor2Local = c.Leitor2Local;
    t.Leitor2AcessoA = c.Leitor2AcessoA;
    t.Leitor1NegaVisitante = c.Leitor1NegaVisitante;
    t.Leitor2NegaVisitante = c.Leitor2NegaVisitante;
    t.PermissaoEntrada = c.PermissaoEntrada;
    t.LiberaSaidaVisita = c.LiberaSaidaVisita;
    t.AntiPassbackHabilitado = c.AntiPassbackHabilitado;
    t.ControlarEntradas = c.ControlarEntradas;
    t.TempoAvaliarAntiPassback = c.TempoAvaliarAntiPassback;
    return t;
}

LeituraDecisao CPessoa::leituraDecisao(const CZarvo &z) const
{
    LeituraDecisao l;
    l.tipoEntrada = z.Leitura().tipoEntrada;
    l.LeitorPassouCartaoCatracaUrna = z.Leitura().LeitorPassouCartaoCatracaUrna;
    l.IsListaLiberadaZarvo = z.Modelo().IsListaLiberadaZarvo;
    l.FuncaoAtivaATM = z.Portas().FuncaoAtivaATM;
    if (z.Portas().FuncaoAtivaATM < m_contexto.funcoes.size())
        l.Funcao = m_contexto.funcoes.at(z.Portas().FuncaoAtivaATM);
    return l;
}

PessoaDecisao CPessoa::pessoaDecisao() const
{
    PessoaDecisao p;
    p.Funcionario = m_TipoPessoa == Funcionario;
    p.CodPessoa = m_CodPessoa;
    p.Bloqueado = m_Bloqueado;
    p.AcessoNegado = m_AcessoNegado;
    p.IgnorarRota = m_IgnorarRota;
    p.IgnorarAntiPassback = m_IgnorarAntiPassback;
    p.IgnorarEntradas = m_IgnorarEntradas;
    p.Origem = m_Origem;
    p.Destino = m_Destino;
    p.InicioVisita = m_InicioVisita;
    p.PassouCartaoVisita = m_PassouCartaoVisita;
    p.UltimoBilheteCodLocal = m_UltimoBilheteCodLocal;
    p.UltimoBilheteDataHora = m_UltimoBilheteDataHora;
    p.UltimoBilheteZarvo = m_UltimoBilheteZarvo;
    p.UltimoBilheteOrdem = m_UltimoBilheteOrdem;
    return p;
}

// The person the terminal holds for its current reader: this one, unless
// the caller broke the precondition.
const IPessoaOnline &CPessoa::pessoaDoLeitor(const CZarvo &Zarvo) const
{
    if (Zarvo.Leitura().Leitor <= 2)
        if (const auto *p = dynamic_cast<const IPessoaOnline *>(
                Zarvo.Leitura().Pessoa.at(Zarvo.Leitura().Leitor).get()))
            return *p;
    return *this;
}

ErroBanco CPessoa::preencher(FatosDecisao &fatos, const PedidoFato &pedido)
{
    CSecurityPolicy &politica = m_contexto.politica;
    std::optional<bool> chave;
    std::optional<bool> *destino = nullptr;
    switch (pedido.tipo) {
    case PedidoFato::Tipo::ControlaMarcacaoPorMinuto:
        chave = politica.ControlaMarcacaoPorMinuto();
        destino = &fatos.ControlaMarcacaoPorMinuto;
        break;
    case PedidoFato::Tipo::MonitoraGiroCatraca:
        chave = politica.MonitoraGiroCatraca();
        destino = &fatos.MonitoraGiroCatraca;
        break;
    case PedidoFato::Tipo::AuditaAcessoNegado:
        chave = politica.IsAuditing_AcessoNegado();
        destino = &fatos.AuditaAcessoNegado;
        break;
    default:
        return m_contexto.consulta.Preencher(fatos, pedido);
    }
    if (!chave)
        return politica.UltimoErro();
    *destino = chave;
    return {};
}

namespace {

// A value of the fact asked for that lets the rules go on as far as they
// can (the person may pass there at any hour, nothing counted, no record
// in the way), so that a forward look at the decision names the facts it
// may ask for next. Only which reads to send comes of it, never a verdict.
void supor(FatosDecisao &f, const PedidoFato &p)
{
    using Tipo = PedidoFato::Tipo;
    IntervaloZona diaTodo;
    diaTodo.Inicio = QTime(0, 0);
    diaTodo.Fim = QTime(23, 59, 59);
    diaTodo.Dias.fill(true);
    diaTodo.Fer = true;
    const FatosDecisao::Perfis livre { PerfilAcesso {} };
    switch (p.tipo) {
    case Tipo::Feriado:
        f.Feriados[p.data] = false;
        break;
    case Tipo::PerfisDoLeitor:
        f.PerfisDoLeitor = livre;
        break;
    case Tipo::PerfisDoDestino:
        f.PerfisDoDestino = livre;
        break;
    case Tipo::ExcecoesDoLeitor:
        f.ExcecoesDoLeitor = FatosDecisao::Perfis {};
        break;
    case Tipo::ExcecoesDoDestino:
        f.ExcecoesDoDestino = FatosDecisao::Perfis {};
        break;
    case Tipo::IntervalosDaZona:
        f.IntervalosDaZona[p.codigo] = { diaTodo };
        break;
    case Tipo::IntervalosDaPessoa:
        f.IntervalosDaPessoa = FatosDecisao::Intervalos { diaTodo };
        break;
    case Tipo::Entradas:
        f.Entradas[p.contagem] = 0;
        break;
    case Tipo::BilheteMaisRecente:
        f.BilheteMaisRecente.emplace();
        break;
    case Tipo::PassagemAguardandoGiro:
        f.PassagemAguardandoGiro.emplace();
        break;
    case Tipo::ZarvoDoUltimoBilhete:
        f.ZarvoDoUltimoBilhete.emplace();
        break;
    case Tipo::PassouCartaoNaVisitaAtual:
        f.PassouCartaoNaVisitaAtual.emplace();
        break;
    case Tipo::VisitaComCartaoPassado:
        f.VisitaComCartaoPassado = false;
        break;
    case Tipo::ControlaMarcacaoPorMinuto:
        f.ControlaMarcacaoPorMinuto = true;
        break;
    case Tipo::MonitoraGiroCatraca:
        f.MonitoraGiroCatraca = true;
        break;
    case Tipo::AuditaAcessoNegado:
        f.AuditaAcessoNegado = false;
        break;
    }
}

} // namespace

void CPessoa::anteciparFatos(const FatosDecisao &fatos, const PedidoFato &primeiro,
    const LeituraDecisao &leitura, const TerminalDecisao &terminal)
{
    // The facts the decision would ask for after this one, were each what
    // supor makes it; at most as many as there are kinds of fact.
    std::vector<PedidoFato> pedidos { primeiro };
    FatosDecisao f = fatos;
    for (int i = 0; i < 24; ++i) {
        supor(f, pedidos.back());
        const DecisaoAcesso::Veredito v
            = DecisaoAcesso::decidir(f, leitura, terminal, m_DataHoraBilhete);
        if (!v.falta || std::find(pedidos.begin(), pedidos.end(), *v.falta) != pedidos.end())
            break;
        pedidos.push_back(*v.falta);
    }
    // The time zones the profile rows name go with them: nothing read
    // before the rows can tell which zones those are.
    ConsultaPessoa &c = m_contexto.consulta;
    std::vector<std::pair<bool, std::vector<qint32>>> zonas;
    for (const PedidoFato &p : pedidos) {
        if (p.tipo == PedidoFato::Tipo::PerfisDoLeitor)
            zonas.push_back({ p.funcionario, { p.local1, p.local2.value_or(0) } });
        else if (p.tipo == PedidoFato::Tipo::PerfisDoDestino)
            zonas.push_back({ p.funcionario, { p.local1 } });
    }
    // Their statements go together; each is then answered as it is asked for.
    c.conexao().anteciparLeituras([&] {
        for (const PedidoFato &p : pedidos) {
            FatosDecisao descartados = fatos;
            (void)preencher(descartados, p);
        }
        for (const auto &[funcionario, locais] : zonas)
            (void)c.LerZonasDosPerfis(funcionario, m_CodPessoa, locais);
    });
    // Only as read ahead: a read of its own would cost the round trip saved.
    for (const auto &[funcionario, locais] : zonas)
        if (c.ZonasDosPerfisAntecipadas(funcionario, m_CodPessoa, locais))
            (void)c.LerZonasDosPerfis(funcionario, m_CodPessoa, locais);
}

void CPessoa::cumprir(CZarvo &Zarvo, const DecisaoAcesso::Veredito &v)
{
    for (const DecisaoAcesso::Acao &acao : v.acoes) {
        if (acao.tipo == DecisaoAcesso::Acao::Tipo::Linha) {
            if (m_contexto.gravarDebug)
                m_contexto.gravarDebug(QStringLiteral("(ValidaAcesso) (Zarvo: ")
                    + QString::number(Zarvo.Configuracao().Numero) + QStringLiteral(") ")
                    + acao.texto);
            continue;
        }
        // A row that could not be written is in the debug file; the refusal stands.
        (void)m_contexto.politica.AddAuditEntryAcessoNegado(QStringLiteral("ZARVOS"), acao.texto,
            pessoaDoLeitor(Zarvo).Nome(), qint16(Zarvo.Configuracao().Numero));
    }
    if (v.LiberaSaidaBioProxUrna)
        Zarvo.Portas().LiberaSaidaBioProxUrna = *v.LiberaSaidaBioProxUrna;
    if (v.RevogaSomenteSaidaVisitante)
        m_LiberarSomenteSaidaVisitante = false;
    if (v.NegadoPorPeriodo)
        m_isAcessoNegadoPeriodo = true;
}

ResultadoBanco<bool> CPessoa::ValidaAcesso(CZarvo &Zarvo)
{
    const TerminalDecisao terminal = terminalDecisao(Zarvo);
    const LeituraDecisao leitura = leituraDecisao(Zarvo);
    FatosDecisao fatos;
    fatos.Pessoa = pessoaDecisao();
    // Each fact the rules ask for is read where they stand, and they go on
    // from there. One whose answer is not here yet goes with those the
    // rules may ask for after it: a distant server costs a round trip per
    // guess missed, not per fact.
    struct Fonte final : DecisaoAcesso::FonteFatos
    {
        CPessoa &pessoa;
        FatosDecisao &fatos;
        const LeituraDecisao &leitura;
        const TerminalDecisao &terminal;
        const bool antecipar;
        ErroBanco erro;
        Fonte(
            CPessoa &p, FatosDecisao &f, const LeituraDecisao &l, const TerminalDecisao &t, bool a)
            : pessoa(p)
            , fatos(f)
            , leitura(l)
            , terminal(t)
            , antecipar(a)
        { }
        bool completar(const PedidoFato &pedido) override
        {
            if (antecipar)
                pessoa.anteciparFatos(fatos, pedido, leitura, terminal);
            erro = pessoa.preencher(fatos, pedido);
            return erro.ok();
        }
    };
    DecisaoAcesso::Veredito v;
    ErroBanco erro;
    {
        // The facts are read under the decision's bound; what the verdict
        // writes comes after.
        const LeituraLimitada limite(m_contexto.consulta.conexao(), Zarvo.Leitura().Prazo);
        erro = limite.erro();
        if (erro.ok()) {
            Fonte fonte(*this, fatos, leitura, terminal,
                m_contexto.consulta.conexao().motor() == platform::database::Motor::PostgreSQL);
            v = DecisaoAcesso::decidir(fatos, leitura, terminal, m_DataHoraBilhete, fonte);
            if (!fonte.erro.ok())
                erro = fonte.erro;
            else if (v.falta)
                erro = ErroBanco::outro(QStringLiteral("a fact of the decision was not gathered"),
                    TipoErro::Verificacao);
        }
        m_contexto.consulta.conexao().esquecerAntecipadas();
        m_contexto.consulta.EsquecerZonas();
    }
    cumprir(Zarvo, v);
    if (!erro.ok())
        return erro;
    if (!v.erro.isEmpty())
        return ErroBanco::outro(v.erro, TipoErro::Verificacao);
    return v.permitido;
}
