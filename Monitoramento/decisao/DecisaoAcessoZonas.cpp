// The access-profile step of the decision: a profile (or exception) row
// allows the event when an interval of its time zone covers the event's
// time of day on an enabled day (or holiday), and, when the row limits the
// entries, while the person has not used them up that day.
#include "decisao/DecisaoAcesso.h"

#include <modInternacional.h>

namespace {

using PosicaoPessoa::Aberto;

constexpr qint32 EntradasSuperiores = 3016;
constexpr qint32 EntradasEncontradas = 3017;
constexpr qint32 EntradasPermitidas = 3018;

// The column of a date's weekday, Sunday first.
bool diaDaSemana(const IntervaloZona &i, const QDate &data)
{
    return i.Dias.at(std::size_t(data.dayOfWeek() % 7));
}

bool atravessaMeiaNoite(const IntervaloZona &i)
{
    return i.Fim < i.Inicio;
}

QDateTime em(const QDate &data, const QTime &hora)
{
    return QDateTime(data, hora);
}

QTime horaDoDia(const QDateTime &momento)
{
    const QTime t = momento.time();
    return QTime(t.hour(), t.minute(), t.second());
}

} // namespace

QString DecisaoAcesso::detalheEntradas(qint32 encontradas, qint32 permitidas)
{
    using modInternacional::CarregarTexto;
    return CarregarTexto(EntradasSuperiores) + QStringLiteral(" ")
        + CarregarTexto(EntradasEncontradas) + QStringLiteral("[") + QString::number(encontradas)
        + QStringLiteral("] ") + CarregarTexto(EntradasPermitidas) + QStringLiteral("[")
        + QString::number(permitidas) + QStringLiteral("]");
}

// Rows and intervals in the order stored; the first that allows ends the
// search.
DecisaoAcesso::Resultado DecisaoAcesso::ValidaZonasDeTempo(
    const Feriados &f, const Perfis &linhas, QString &M) const
{
    for (const PerfilAcesso &perfil : linhas) {
        const auto zona = intervalos(perfil);
        if (!zona.ok())
            return zona.interrupcao();
        for (const IntervaloZona &intervalo : *zona) {
            const auto a = ValidaIntervaloZona(intervalo, *zona, f, perfil, M);
            if (!a.ok())
                return a.interrupcao();
            if (a->permite)
                return true;
            // The count went through every interval of the zone.
            if (a->contou)
                break;
        }
    }
    return false;
}

DecisaoAcesso::Etapa<DecisaoAcesso::Avaliacao> DecisaoAcesso::ValidaIntervaloZona(
    const IntervaloZona &intervalo, const Intervalos &intervalos, const Feriados &f,
    const PerfilAcesso &perfil, QString &M) const
{
    const QDate hoje = m_momento.date();
    const QTime t = horaDoDia(m_momento);
    const bool D = diaDaSemana(intervalo, hoje);
    const bool Y = diaDaSemana(intervalo, hoje.addDays(-1));
    const bool hojeHabilitado = (D && !f.H0) || (f.H0 && intervalo.Fer);
    const bool ontemHabilitado = (Y && !f.H1) || (f.H1 && intervalo.Fer);
    const bool cobre = atravessaMeiaNoite(intervalo)
        ? (hojeHabilitado && t >= intervalo.Inicio) || (ontemHabilitado && t <= intervalo.Fim)
        : hojeHabilitado && intervalo.Inicio <= t && t <= intervalo.Fim;
    if (!cobre)
        return Avaliacao {};
    const Resultado consultar = DeveConsultarEntradas(perfil);
    if (!consultar.ok())
        return consultar.interrupcao();
    if (!*consultar)
        return Avaliacao { true, false };
    const Resultado r = !atravessaMeiaNoite(intervalo) && contagemDaUrna()
        ? ValidaEntradasUrna(intervalos, perfil, M)
        : ValidaNumeroEntradas(intervalos, perfil, M, f.H0);
    if (!r.ok())
        return r.interrupcao();
    return Avaliacao { *r, true };
}

// Without a function key the terminal and the person decide; with one, the
// key (never for a passage left to the turn).
DecisaoAcesso::Resultado DecisaoAcesso::DeveConsultarEntradas(const PerfilAcesso &perfil) const
{
    const auto f = funcao();
    if (!f.ok())
        return f.interrupcao();
    if (!perfil.NumEntradas)
        return false;
    if (*f == nullptr)
        return m_terminal.ControlarEntradas && !m_pessoa.IgnorarEntradas;
    return (*f)->ConsultaNumeroEntradas && m_pessoa.Destino != Aberto && funcaoAdmite(**f);
}

// The person's entries at the destination today, within the enabled
// intervals of the zone that have started, before the event.
DecisaoAcesso::Resultado DecisaoAcesso::ValidaNumeroEntradas(
    const Intervalos &intervalos, const PerfilAcesso &perfil, QString &M, bool H0) const
{
    const qint32 permitidas = *perfil.NumEntradas;
    const QDate hoje = m_momento.date();
    const QTime t = horaDoDia(m_momento);
    qint32 total = 0;
    for (const IntervaloZona &i : intervalos) {
        if (!DiaHabilitadoNoIntervalo(H0, i))
            continue;
        ContagemEntradas contagem { { m_pessoa.Destino }, {} };
        if (!atravessaMeiaNoite(i)) {
            if (!(i.Inicio < t))
                continue;
            contagem.periodos.push_back({ em(hoje, i.Inicio), em(hoje, i.Fim) });
        } else {
            contagem.periodos.push_back({ em(hoje.addDays(-1), i.Inicio), em(hoje, QTime(0, 0)) });
            contagem.periodos.push_back({ em(hoje, QTime(0, 0)), em(hoje, i.Fim) });
            contagem.periodos.push_back({ em(hoje, i.Inicio), em(hoje, QTime(23, 59, 59)) });
        }
        const auto n = entradas(contagem);
        if (!n.ok())
            return n.interrupcao();
        total += *n;
    }
    if (total < permitidas)
        return true;
    M = detalheEntradas(total, permitidas);
    return false;
}

// An employee exempt from anti-passback at a two-way card-box turnstile
// that reads proximity cards: the entries are counted at both sides the
// box leads to.
bool DecisaoAcesso::contagemDaUrna() const
{
    return m_terminal.CatracaUrna && m_terminal.TipoLeitor != 0 && !m_terminal.CatracaUnidirecional
        && !m_terminal.BalcaoBidirecional && !m_pessoa.IgnorarEntradas
        && m_pessoa.IgnorarAntiPassback && funcionario();
}

DecisaoAcesso::Resultado DecisaoAcesso::ValidaEntradasUrna(
    const Intervalos &intervalos, const PerfilAcesso &perfil, QString &M) const
{
    const TerminalDecisao &z = m_terminal;
    const std::vector<qint32> locais = z.CatracaInvertida
        ? std::vector<qint32> { z.Leitor1Local, z.Leitor2Local }
        : std::vector<qint32> { z.Leitor1AcessoA, z.Leitor2AcessoA };
    const qint32 permitidas = *perfil.NumEntradas;
    const QDate hoje = m_momento.date();
    const QTime t = horaDoDia(m_momento);
    qint32 total = 0;
    bool resultado = false;
    for (const IntervaloZona &i : intervalos) {
        if (atravessaMeiaNoite(i) || !(i.Inicio < t))
            continue;
        const auto n = entradas({ locais, { { em(hoje, i.Inicio), em(hoje, i.Fim) } } });
        if (!n.ok())
            return n.interrupcao();
        total += *n;
        resultado = total < permitidas;
        if (!resultado)
            M = detalheEntradas(total, permitidas);
    }
    return resultado;
}

// On a holiday the intervals enabled for holidays do not count.
bool DecisaoAcesso::DiaHabilitadoNoIntervalo(bool H0, const IntervaloZona &intervalo) const
{
    if (intervalo.Fer && H0)
        return false;
    return diaDaSemana(intervalo, m_momento.date());
}
