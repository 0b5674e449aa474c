// Whether the identified person may now make the passage from Origem to
// Destino through the terminal's current reader: the released-cards list,
// the card-box shortcut for employees, the visitor restrictions, the block,
// the same-minute and turnstile-turn rules, route or anti-passback, and the
// access profile with its time zones, exceptions, entry limits and visits.
// Most refusals leave one debug line; route, anti-passback and time-zone
// refusals also leave a denied-access audit entry when that audit is on.
#include "decisao/CPessoa.h"

#include "terminal/CZarvo.h"
#include <CSecurityPolicy.h>
#include <modInternacional.h>

using platform::database::ErroBanco;
using platform::database::ResultadoBanco;
using platform::database::TipoErro;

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

// ---- lines, audit and the reader's pair ----

void CPessoa::linha(const CZarvo &Zarvo, const QString &texto) const
{
    if (m_contexto.gravarDebug)
        m_contexto.gravarDebug(QStringLiteral("(ValidaAcesso) (Zarvo: ")
            + QString::number(Zarvo.Configuracao().Numero) + QStringLiteral(") ") + texto);
}

bool CPessoa::negar(const CZarvo &Zarvo, qint32 motivo, const QString &detalhe) const
{
    linha(Zarvo, texto(motivo) + detalhe);
    return false;
}

QString CPessoa::detalheHora() const
{
    return QStringLiteral(" ") + texto(HoraDoBilhete) + QStringLiteral("[")
        + m_DataHoraBilhete.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) + QStringLiteral("]");
}

// The person the terminal holds for its current reader: this one, unless
// the caller broke the precondition.
const IPessoaOnline &CPessoa::pessoaDoLeitor(const CZarvo &Zarvo) const
{
    if (Zarvo.Leitor <= 2)
        if (const auto *p
            = dynamic_cast<const IPessoaOnline *>(Zarvo.Pessoa.at(Zarvo.Leitor).get()))
            return *p;
    return *this;
}

ErroBanco CPessoa::auditar(const CZarvo &Zarvo, const QString &descricao) const
{
    CSecurityPolicy &politica = m_contexto.politica;
    const std::optional<bool> auditando = politica.IsAuditing_AcessoNegado();
    if (!auditando)
        return politica.UltimoErro();
    // A row that could not be written is in the debug file; the refusal stands.
    if (*auditando)
        (void)politica.AddAuditEntryAcessoNegado(QStringLiteral("ZARVOS"),
            descricao + QStringLiteral(" (") + QString::number(m_CodPessoa) + QStringLiteral(")"),
            pessoaDoLeitor(Zarvo).Nome(), qint16(Zarvo.Configuracao().Numero));
    return {};
}

// Reader 1's locations when it is in use, else reader 2's.
std::pair<qint32, qint32> CPessoa::parDoLeitor(const CZarvo &Zarvo) const
{
    return Zarvo.Configuracao().Leitor1Habilitado
        ? std::pair { Zarvo.Configuracao().Leitor1Local, Zarvo.Configuracao().Leitor1AcessoA }
        : std::pair { Zarvo.Configuracao().Leitor2Local, Zarvo.Configuracao().Leitor2AcessoA };
}

// ---- the decision ----

ResultadoBanco<bool> CPessoa::ValidaAcesso(CZarvo &Zarvo)
{
    // 1. A card the terminal's own list releases.
    if (Zarvo.Configuracao().VersaoSedmara && Zarvo.IsListaLiberadaZarvo)
        return true;
    // 2. Employees at a card-box turnstile; 3 to 5, visitors at readers,
    // card boxes and collectors.
    for (Passo (CPessoa::*passo)(CZarvo &) :
        { &CPessoa::atalhoCatracaUrna, &CPessoa::visitanteNoLeitor, &CPessoa::visitanteNaUrna }) {
        const Passo p = (this->*passo)(Zarvo);
        if (!p.ok())
            return p.erro();
        if (*p)
            return **p;
    }
    // 6. The blocked person: the engine reports it.
    if (m_Bloqueado || (Zarvo.Configuracao().VersaoSedmara && m_AcessoNegado))
        return false;

    // 7. Same minute and turnstile turn, each when the policy has it on:
    // both lines may be written.
    bool A = true;
    CSecurityPolicy &politica = m_contexto.politica;
    const auto regraDaPolitica
        = [&](std::optional<bool> ligada, Resultado (CPessoa::*regra)(const CZarvo &),
              qint32 motivo) -> ErroBanco {
        if (!ligada)
            return politica.UltimoErro();
        if (!*ligada)
            return {};
        const Resultado r = (this->*regra)(Zarvo);
        if (!r.ok())
            return r.erro();
        if (*r)
            A = negar(Zarvo, motivo);
        return {};
    };
    if (ErroBanco e = regraDaPolitica(
            politica.ControlaMarcacaoPorMinuto(), &CPessoa::MarcacaoNoMesmoMinuto, MesmoMinuto);
        !e.ok())
        return e;
    if (ErroBanco e
        = regraDaPolitica(politica.MonitoraGiroCatraca(), &CPessoa::CartaoLiberadoSemGiro, SemGiro);
        !e.ok())
        return e;

    // 8. The route, or else anti-passback, never both.
    const Resultado rota = DeveConsultarRota(Zarvo);
    if (!rota.ok())
        return rota.erro();
    if (*rota) {
        if (A) {
            const Resultado r = regraRota(Zarvo);
            if (!r.ok())
                return r.erro();
            A = *r;
        }
    } else if (A && Zarvo.Configuracao().AntiPassbackHabilitado) {
        const Resultado consulta = DeveConsultarAntiPassback(Zarvo);
        if (!consulta.ok())
            return consulta.erro();
        if (*consulta) {
            const Resultado r = regraAntiPassback(Zarvo);
            if (!r.ok())
                return r.erro();
            A = *r;
        }
    }

    // 9. Holidays on the event's date and the day before.
    Feriados f;
    const QDate data = m_DataHoraBilhete.date();
    const Resultado h0 = m_contexto.consulta.Feriado(data);
    if (!h0.ok())
        return h0.erro();
    const Resultado h1 = m_contexto.consulta.Feriado(data.addDays(-1));
    if (!h1.ok())
        return h1.erro();
    f.H0 = *h0;
    f.H1 = *h1;

    // 10.
    if (!A)
        return false;
    const Passo destino = m_Destino != Fora ? destinoInterno(Zarvo, f) : destinoExterno(Zarvo, f);
    if (!destino.ok())
        return destino.erro();
    return destino->value_or(false);
}

CPessoa::Passo CPessoa::atalhoCatracaUrna(CZarvo &Zarvo)
{
    if (!Zarvo.Configuracao().CatracaUrna || Zarvo.TipoLeitor == 0
        || Zarvo.Configuracao().CatracaUnidirecional || Zarvo.Configuracao().BalcaoBidirecional
        || m_IgnorarEntradas || m_Bloqueado || !m_IgnorarAntiPassback
        || m_TipoPessoa != Funcionario)
        return std::optional<bool>();
    const Resultado zona = DeveConsultarZona(Zarvo);
    if (!zona.ok())
        return zona.erro();
    if (!*zona)
        return std::optional<bool>();
    const auto perfis = perfisDoLeitor(Zarvo);
    if (!perfis.ok())
        return perfis.erro();
    QString M;
    const Resultado R = ValidaZonasDeTempo(Feriados {}, Zarvo, *perfis, M);
    if (!R.ok())
        return R.erro();
    Zarvo.LiberaSaidaBioProxUrna = false;
    if (*R)
        return std::optional<bool>(true);
    // Out of the zone, an employee who is on the box's side may still leave.
    if (m_UltimoBilheteCodLocal
        == (Zarvo.Configuracao().CatracaInvertida ? Zarvo.Configuracao().Leitor1Local
                                                  : Zarvo.Configuracao().Leitor1AcessoA)) {
        Zarvo.LiberaSaidaBioProxUrna = true;
        return std::optional<bool>(true);
    }
    return std::optional<bool>(false);
}

ResultadoBanco<CPessoa::Perfis> CPessoa::perfisDoLeitor(const CZarvo &Zarvo)
{
    const auto [origem, destino] = parDoLeitor(Zarvo);
    return m_contexto.consulta.PerfisDoLeitor(
        m_TipoPessoa == Funcionario, m_CodPessoa, origem, destino);
}

// 3. A visitor at a reader that refuses visitors.
CPessoa::Passo CPessoa::visitanteNoLeitor(CZarvo &Zarvo)
{
    if (m_TipoPessoa != Visitante || Zarvo.Configuracao().CatracaUrna
        || Zarvo.Configuracao().ColetorUrna)
        return std::optional<bool>();
    const qint32 E = Zarvo.tipoEntrada;
    if ((E == 1 || E == 2) && Zarvo.Configuracao().Leitor1NegaVisitante)
        return std::optional<bool>(negar(Zarvo, VisitanteLeitor1));
    if (E == 3 && Zarvo.Configuracao().Leitor2NegaVisitante)
        return std::optional<bool>(negar(Zarvo, VisitanteLeitor2));
    return std::optional<bool>();
}

// 4 and 5. Visitors at card-box turnstiles and card collectors: an entry
// while the visit's card was already passed, or an exit without it.
CPessoa::Passo CPessoa::visitanteNaUrna(CZarvo &Zarvo)
{
    if (m_TipoPessoa != Visitante
        || (!Zarvo.Configuracao().CatracaUrna && !Zarvo.Configuracao().ColetorUrna))
        return std::optional<bool>();
    const qint32 L = Zarvo.LeitorPassouCartaoCatracaUrna;
    ConsultaPessoa &c = m_contexto.consulta;
    const auto entrada = [&]() -> Passo {
        const auto passou = c.PassouCartaoNaVisitaAtual(m_CodPessoa, m_DataHoraBilhete);
        if (!passou.ok())
            return passou.erro();
        if (*passou == std::optional<qint32>(1))
            return std::optional<bool>(
                negar(Zarvo, EntradaJaRegistrada, QStringLiteral(" (PassouCartao = 1)")));
        return std::optional<bool>();
    };
    if (Zarvo.Configuracao().CatracaUrna) {
        if (Zarvo.Configuracao().CatracaUnidirecional) {
            if (leitor1ou2(L))
                return std::optional<bool>(negar(Zarvo, VisitantePelaUrna));
        } else if (leitor1ou2(L) && !Zarvo.Configuracao().PermissaoEntrada) {
            const Passo p = entrada();
            if (!p.ok() || *p)
                return p;
        } else if (L == 3) {
            const Passo p = saidaDeVisitante(Zarvo);
            if (!p.ok() || *p)
                return p;
        }
    }
    if (Zarvo.Configuracao().ColetorUrna) {
        if (leitor1ou2(L))
            return entrada();
        if (L == 3 && m_Origem != Fora)
            return saidaDeVisitante(Zarvo);
    }
    return std::optional<bool>();
}

// A visitor leaving through the box: with no current visit he may leave
// only when the terminal lets visitors leave and an earlier visit of his
// passed a card (else a silent refusal); a current visit whose card was
// never passed is no exit.
CPessoa::Passo CPessoa::saidaDeVisitante(const CZarvo &Zarvo)
{
    ConsultaPessoa &c = m_contexto.consulta;
    const auto passou = c.PassouCartaoNaVisitaAtual(m_CodPessoa, m_DataHoraBilhete);
    if (!passou.ok())
        return passou.erro();
    if (!passou->has_value()) {
        if (Zarvo.Configuracao().LiberaSaidaVisita) {
            const auto anterior = c.VisitaComCartaoPassado(m_CodPessoa, m_DataHoraBilhete);
            if (!anterior.ok())
                return anterior.erro();
            if (!anterior->has_value()) {
                m_LiberarSomenteSaidaVisitante = false;
                return std::optional<bool>(false);
            }
        }
        return std::optional<bool>();
    }
    if (**passou == 0)
        return std::optional<bool>(
            negar(Zarvo, SaidaSemEntrada, QStringLiteral(" (PassouCartao = 0)")));
    return std::optional<bool>();
}

// 11. A destination inside the controlled area: the access profile (and an
// employee's exceptions) must allow the moment, and a visitor needs a visit.
CPessoa::Passo CPessoa::destinoInterno(const CZarvo &Zarvo, const Feriados &f)
{
    ConsultaPessoa &c = m_contexto.consulta;
    const bool funcionario = m_TipoPessoa == Funcionario;
    QString M;
    bool R = true;
    const Resultado zona = DeveConsultarZona(Zarvo);
    if (!zona.ok())
        return zona.erro();
    if (*zona) {
        const auto perfis = m_Destino == Aberto
            ? perfisDoLeitor(Zarvo)
            : c.PerfisDoDestino(funcionario, m_CodPessoa, m_Destino);
        if (!perfis.ok())
            return perfis.erro();
        const Resultado r = ValidaZonasDeTempo(f, Zarvo, *perfis, M);
        if (!r.ok())
            return r.erro();
        R = *r;
        if (!R && funcionario) {
            const auto [origem, destino] = parDoLeitor(Zarvo);
            const auto excecoes = m_Destino == Aberto
                ? c.Excecoes(m_CodPessoa, origem,
                    destino == Fora ? std::nullopt : std::optional<qint32>(destino),
                    m_DataHoraBilhete)
                : c.Excecoes(m_CodPessoa, m_Destino, std::nullopt, m_DataHoraBilhete);
            if (!excecoes.ok())
                return excecoes.erro();
            const Resultado e = ValidaZonasDeTempo(f, Zarvo, *excecoes, M);
            if (!e.ok())
                return e.erro();
            R = *e;
        }
    }
    if (R && !funcionario) {
        if (m_InicioVisita.isValid())
            return std::optional<bool>(true);
        negar(Zarvo, SemVisita, detalheHora());
        m_isAcessoNegadoPeriodo = true;
        m_LiberarSomenteSaidaVisitante = false;
        return std::optional<bool>(false);
    }
    if (R)
        return std::optional<bool>(true);
    // An entry limit that refused says so, without the mark of a denial.
    if (!M.isEmpty()) {
        linha(Zarvo, M);
        return std::optional<bool>(false);
    }
    negar(Zarvo, SemZonaDeTempo, detalheHora());
    if (ErroBanco erro = auditar(Zarvo, AuditoriaZonaDeTempo); !erro.ok())
        return erro;
    return std::optional<bool>(false);
}

// 12. A destination outside the controlled area: leaving needs a visit
// (and, through a box, the visit's card passed) of a visitor; a bar-code
// turnstile checks the time zone of its reader.
CPessoa::Passo CPessoa::destinoExterno(const CZarvo &Zarvo, const Feriados &f)
{
    const bool funcionario = m_TipoPessoa == Funcionario;
    const bool temVisita = m_InicioVisita.isValid();
    if (m_Origem == Fora)
        return std::optional<bool>(true);
    if (Zarvo.Configuracao().CatracaUrna || Zarvo.Configuracao().ColetorUrna) {
        if (funcionario)
            return std::optional<bool>(true);
        if (!temVisita)
            return std::optional<bool>(negar(Zarvo, SemVisita, detalheHora()));
        if ((Zarvo.Configuracao().CatracaUrna && Zarvo.Configuracao().CatracaUnidirecional)
            || m_PassouCartaoVisita == 1)
            return std::optional<bool>(true);
        return std::optional<bool>(negar(Zarvo, SaidaSemEntradaRegistrada));
    }
    if (Zarvo.Configuracao().Catraca && Zarvo.TipoLeitor == 0) {
        const Resultado zona = DeveConsultarZona(Zarvo);
        if (!zona.ok())
            return zona.erro();
        if (!*zona)
            return std::optional<bool>(false);
        const auto perfis = perfisDoLeitor(Zarvo);
        if (!perfis.ok())
            return perfis.erro();
        QString M;
        const Resultado R = ValidaZonasDeTempo(f, Zarvo, *perfis, M);
        if (!R.ok())
            return R.erro();
        if (!*R)
            negar(Zarvo, SemZonaDeTempo);
        return std::optional<bool>(*R);
    }
    if (funcionario || temVisita)
        return std::optional<bool>(true);
    return std::optional<bool>(negar(Zarvo, SemVisita, detalheHora()));
}
