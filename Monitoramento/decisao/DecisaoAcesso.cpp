// The order of the decision's steps. Most refusals leave one debug line;
// route, anti-passback and time-zone refusals also leave a denied-access
// audit entry when that audit is on.
#include "decisao/DecisaoAcesso.h"

#include <modInternacional.h>

namespace {

using PosicaoPessoa::Aberto;
using PosicaoPessoa::Fora;

// Reasons of a refusal (their texts come from the string table).
constexpr qint32 VisitanteLeitor1 = 3003;
constexpr qint32 VisitanteLeitor2 = 3004;
constexpr qint32 VisitantePelaUrna = 3005;
constexpr qint32 EntradaJaRegistrada = 3007;
constexpr qint32 SaidaSemEntrada = 3008;
constexpr qint32 SemVisita = 3019;
constexpr qint32 HoraDoBilhete = 3020;
constexpr qint32 SemZonaDeTempo = 3021;
constexpr qint32 SaidaSemEntradaRegistrada = 3022;
constexpr qint32 MesmoMinuto = 3023;
constexpr qint32 SemGiro = 3024;

// Fixed, not from the string table: the audit trail is read in Portuguese.
const QString AuditoriaZonaDeTempo
    = QStringLiteral("ACESSO_NEG: Fora da faixa de Horário ou Local sem permissão ");

bool leitor1ou2(qint32 leitor)
{
    return leitor == 1 || leitor == 2;
}

} // namespace

DecisaoAcesso::Veredito DecisaoAcesso::decidir(const FatosDecisao &fatos,
    const LeituraDecisao &leitura, const TerminalDecisao &terminal, const QDateTime &momento)
{
    DecisaoAcesso d(fatos, leitura, terminal, momento);
    return decidir(d);
}

DecisaoAcesso::Veredito DecisaoAcesso::decidir(const FatosDecisao &fatos,
    const LeituraDecisao &leitura, const TerminalDecisao &terminal, const QDateTime &momento,
    FonteFatos &fonte)
{
    DecisaoAcesso d(fatos, leitura, terminal, momento);
    d.m_fonte = &fonte;
    return decidir(d);
}

DecisaoAcesso::Veredito DecisaoAcesso::decidir(DecisaoAcesso &d)
{
    const Resultado r = d.decidir();
    if (r.ok()) {
        d.m_veredito.permitido = *r;
    } else {
        d.m_veredito.falta = r.interrupcao().falta;
        d.m_veredito.erro = r.interrupcao().erro;
    }
    return std::move(d.m_veredito);
}

// ---- lines, audit and the reader's pair ----

void DecisaoAcesso::linha(const QString &texto)
{
    m_veredito.acoes.push_back({ Acao::Tipo::Linha, texto });
}

bool DecisaoAcesso::negar(qint32 motivo, const QString &detalhe)
{
    linha(texto(motivo) + detalhe);
    return false;
}

QString DecisaoAcesso::detalheHora() const
{
    return QStringLiteral(" ") + texto(HoraDoBilhete) + QStringLiteral("[")
        + m_momento.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) + QStringLiteral("]");
}

std::optional<DecisaoAcesso::Interrupcao> DecisaoAcesso::auditar(const QString &descricao)
{
    const Resultado auditando
        = politica(m_fatos.AuditaAcessoNegado, PedidoFato::Tipo::AuditaAcessoNegado);
    if (!auditando.ok())
        return auditando.interrupcao();
    if (*auditando)
        m_veredito.acoes.push_back({ Acao::Tipo::Auditoria,
            descricao + QStringLiteral(" (") + QString::number(m_pessoa.CodPessoa)
                + QStringLiteral(")") });
    return std::nullopt;
}

// Reader 1's locations when it is in use, else reader 2's.
std::pair<qint32, qint32> DecisaoAcesso::parDoLeitor() const
{
    return m_terminal.Leitor1Habilitado
        ? std::pair { m_terminal.Leitor1Local, m_terminal.Leitor1AcessoA }
        : std::pair { m_terminal.Leitor2Local, m_terminal.Leitor2AcessoA };
}

// ---- the decision ----

DecisaoAcesso::Resultado DecisaoAcesso::decidir()
{
    // 1. A card the terminal's own list releases.
    if (m_terminal.VersaoSedmara && m_leitura.IsListaLiberadaZarvo)
        return true;
    // 2. Employees at a card-box turnstile; 3 to 5, visitors at readers,
    // card boxes and collectors.
    for (Passo (DecisaoAcesso::*passo)() : { &DecisaoAcesso::atalhoCatracaUrna,
             &DecisaoAcesso::visitanteNoLeitor, &DecisaoAcesso::visitanteNaUrna }) {
        const Passo p = (this->*passo)();
        if (!p.ok())
            return p.interrupcao();
        if (*p)
            return **p;
    }
    // 6. The blocked person: the engine reports it.
    if (m_pessoa.Bloqueado || (m_terminal.VersaoSedmara && m_pessoa.AcessoNegado))
        return false;

    // 7 and 8.
    bool A = true;
    if (auto i = regrasDaPolitica(A))
        return *i;
    if (auto i = rotaOuAntiPassback(A))
        return *i;

    // 9. Holidays on the event's date and the day before.
    const QDate data = m_momento.date();
    const Resultado h0 = feriado(data);
    if (!h0.ok())
        return h0.interrupcao();
    const Resultado h1 = feriado(data.addDays(-1));
    if (!h1.ok())
        return h1.interrupcao();
    const Feriados f { *h0, *h1 };

    // 10.
    if (!A)
        return false;
    const Passo destino = m_pessoa.Destino != Fora ? destinoInterno(f) : destinoExterno(f);
    if (!destino.ok())
        return destino.interrupcao();
    return destino->value_or(false);
}

// 7. Same minute and turnstile turn, each when the policy has it on: both
// lines may be written.
std::optional<DecisaoAcesso::Interrupcao> DecisaoAcesso::regrasDaPolitica(bool &A)
{
    const auto regra = [&](const std::optional<bool> &chave, PedidoFato::Tipo tipo,
                           Resultado (DecisaoAcesso::*aplica)() const,
                           qint32 motivo) -> std::optional<Interrupcao> {
        const Resultado ligada = politica(chave, tipo);
        if (!ligada.ok())
            return ligada.interrupcao();
        if (!*ligada)
            return std::nullopt;
        const Resultado r = (this->*aplica)();
        if (!r.ok())
            return r.interrupcao();
        if (*r)
            A = negar(motivo);
        return std::nullopt;
    };
    if (auto i
        = regra(m_fatos.ControlaMarcacaoPorMinuto, PedidoFato::Tipo::ControlaMarcacaoPorMinuto,
            &DecisaoAcesso::MarcacaoNoMesmoMinuto, MesmoMinuto))
        return i;
    return regra(m_fatos.MonitoraGiroCatraca, PedidoFato::Tipo::MonitoraGiroCatraca,
        &DecisaoAcesso::CartaoLiberadoSemGiro, SemGiro);
}

// 8. The route, or else anti-passback, never both.
std::optional<DecisaoAcesso::Interrupcao> DecisaoAcesso::rotaOuAntiPassback(bool &A)
{
    const Resultado rota = DeveConsultarRota();
    if (!rota.ok())
        return rota.interrupcao();
    Resultado r = A;
    if (*rota) {
        if (A)
            r = regraRota();
    } else if (A && m_terminal.AntiPassbackHabilitado) {
        const Resultado consulta = DeveConsultarAntiPassback();
        if (!consulta.ok())
            return consulta.interrupcao();
        if (*consulta)
            r = regraAntiPassback();
    }
    if (!r.ok())
        return r.interrupcao();
    A = *r;
    return std::nullopt;
}

DecisaoAcesso::Passo DecisaoAcesso::atalhoCatracaUrna()
{
    if (!m_terminal.CatracaUrna || m_terminal.TipoLeitor == 0 || m_terminal.CatracaUnidirecional
        || m_terminal.BalcaoBidirecional || m_pessoa.IgnorarEntradas || m_pessoa.Bloqueado
        || !m_pessoa.IgnorarAntiPassback || !funcionario())
        return std::optional<bool>();
    const Resultado zona = DeveConsultarZona();
    if (!zona.ok())
        return zona.interrupcao();
    if (!*zona)
        return std::optional<bool>();
    const auto perfis = perfisDoLeitor();
    if (!perfis.ok())
        return perfis.interrupcao();
    QString M;
    const Resultado R = ValidaZonasDeTempo(Feriados {}, *perfis, M);
    if (!R.ok())
        return R.interrupcao();
    m_veredito.LiberaSaidaBioProxUrna = false;
    if (*R)
        return std::optional<bool>(true);
    // Out of the zone, an employee who is on the box's side may still leave.
    if (m_pessoa.UltimoBilheteCodLocal
        == (m_terminal.CatracaInvertida ? m_terminal.Leitor1Local : m_terminal.Leitor1AcessoA)) {
        m_veredito.LiberaSaidaBioProxUrna = true;
        return std::optional<bool>(true);
    }
    return std::optional<bool>(false);
}

// 3. A visitor at a reader that refuses visitors.
DecisaoAcesso::Passo DecisaoAcesso::visitanteNoLeitor()
{
    if (funcionario() || m_terminal.CatracaUrna || m_terminal.ColetorUrna)
        return std::optional<bool>();
    const qint32 E = m_leitura.tipoEntrada;
    if ((E == 1 || E == 2) && m_terminal.Leitor1NegaVisitante)
        return std::optional<bool>(negar(VisitanteLeitor1));
    if (E == 3 && m_terminal.Leitor2NegaVisitante)
        return std::optional<bool>(negar(VisitanteLeitor2));
    return std::optional<bool>();
}

// 4 and 5. Visitors at card-box turnstiles and card collectors: an entry
// while the visit's card was already passed, or an exit without it.
DecisaoAcesso::Passo DecisaoAcesso::visitanteNaUrna()
{
    if (funcionario() || (!m_terminal.CatracaUrna && !m_terminal.ColetorUrna))
        return std::optional<bool>();
    const qint32 L = m_leitura.LeitorPassouCartaoCatracaUrna;
    const auto entrada = [&]() -> Passo {
        const auto passou = passouCartaoNaVisitaAtual();
        if (!passou.ok())
            return passou.interrupcao();
        if (*passou == std::optional<qint32>(1))
            return std::optional<bool>(
                negar(EntradaJaRegistrada, QStringLiteral(" (PassouCartao = 1)")));
        return std::optional<bool>();
    };
    if (m_terminal.CatracaUrna) {
        if (m_terminal.CatracaUnidirecional) {
            if (leitor1ou2(L))
                return std::optional<bool>(negar(VisitantePelaUrna));
        } else if (leitor1ou2(L) && !m_terminal.PermissaoEntrada) {
            const Passo p = entrada();
            if (!p.ok() || *p)
                return p;
        } else if (L == 3) {
            const Passo p = saidaDeVisitante();
            if (!p.ok() || *p)
                return p;
        }
    }
    if (m_terminal.ColetorUrna) {
        if (leitor1ou2(L))
            return entrada();
        if (L == 3 && m_pessoa.Origem != Fora)
            return saidaDeVisitante();
    }
    return std::optional<bool>();
}

// A visitor leaving through the box: with no current visit he may leave
// only when the terminal lets visitors leave and an earlier visit of his
// passed a card (else a silent refusal); a current visit whose card was
// never passed is no exit.
DecisaoAcesso::Passo DecisaoAcesso::saidaDeVisitante()
{
    const auto passou = passouCartaoNaVisitaAtual();
    if (!passou.ok())
        return passou.interrupcao();
    if (!passou->has_value()) {
        if (m_terminal.LiberaSaidaVisita) {
            const auto anterior = visitaComCartaoPassado();
            if (!anterior.ok())
                return anterior.interrupcao();
            if (!*anterior) {
                m_veredito.RevogaSomenteSaidaVisitante = true;
                return std::optional<bool>(false);
            }
        }
        return std::optional<bool>();
    }
    if (**passou == 0)
        return std::optional<bool>(negar(SaidaSemEntrada, QStringLiteral(" (PassouCartao = 0)")));
    return std::optional<bool>();
}

// 11. A destination inside the controlled area: the access profile (and an
// employee's exceptions) must allow the moment, and a visitor needs a visit.
DecisaoAcesso::Passo DecisaoAcesso::destinoInterno(const Feriados &f)
{
    QString M;
    bool R = true;
    const Resultado zona = DeveConsultarZona();
    if (!zona.ok())
        return zona.interrupcao();
    if (*zona) {
        const auto perfis = m_pessoa.Destino == Aberto ? perfisDoLeitor() : perfisDoDestino();
        if (!perfis.ok())
            return perfis.interrupcao();
        const Resultado r = ValidaZonasDeTempo(f, *perfis, M);
        if (!r.ok())
            return r.interrupcao();
        R = *r;
        if (!R && funcionario()) {
            const auto linhas = excecoes();
            if (!linhas.ok())
                return linhas.interrupcao();
            const Resultado e = ValidaZonasDeTempo(f, *linhas, M);
            if (!e.ok())
                return e.interrupcao();
            R = *e;
        }
    }
    if (R && !funcionario()) {
        if (m_pessoa.InicioVisita.isValid())
            return std::optional<bool>(true);
        negar(SemVisita, detalheHora());
        m_veredito.NegadoPorPeriodo = true;
        m_veredito.RevogaSomenteSaidaVisitante = true;
        return std::optional<bool>(false);
    }
    if (R)
        return std::optional<bool>(true);
    // An entry limit that refused says so, without the mark of a denial.
    if (!M.isEmpty()) {
        linha(M);
        return std::optional<bool>(false);
    }
    negar(SemZonaDeTempo, detalheHora());
    if (auto i = auditar(AuditoriaZonaDeTempo))
        return *i;
    return std::optional<bool>(false);
}

// 12. A destination outside the controlled area: leaving needs a visit
// (and, through a box, the visit's card passed) of a visitor; a bar-code
// turnstile checks the time zone of its reader.
DecisaoAcesso::Passo DecisaoAcesso::destinoExterno(const Feriados &f)
{
    const bool temVisita = m_pessoa.InicioVisita.isValid();
    if (m_pessoa.Origem == Fora)
        return std::optional<bool>(true);
    if (m_terminal.CatracaUrna || m_terminal.ColetorUrna) {
        if (funcionario())
            return std::optional<bool>(true);
        if (!temVisita)
            return std::optional<bool>(negar(SemVisita, detalheHora()));
        if ((m_terminal.CatracaUrna && m_terminal.CatracaUnidirecional)
            || m_pessoa.PassouCartaoVisita == 1)
            return std::optional<bool>(true);
        return std::optional<bool>(negar(SaidaSemEntradaRegistrada));
    }
    if (m_terminal.Catraca && m_terminal.TipoLeitor == 0) {
        const Resultado zona = DeveConsultarZona();
        if (!zona.ok())
            return zona.interrupcao();
        if (!*zona)
            return std::optional<bool>(false);
        const auto perfis = perfisDoLeitor();
        if (!perfis.ok())
            return perfis.interrupcao();
        QString M;
        const Resultado R = ValidaZonasDeTempo(f, *perfis, M);
        if (!R.ok())
            return R.interrupcao();
        if (!*R)
            negar(SemZonaDeTempo);
        return std::optional<bool>(*R);
    }
    if (funcionario() || temVisita)
        return std::optional<bool>(true);
    return std::optional<bool>(negar(SemVisita, detalheHora()));
}
