// The access-profile step of the decision: a profile (or exception) row
// allows the event when an interval of its time zone covers the event's
// time of day on an enabled day (or holiday), and, when the row limits the
// entries, while the person has not used them up that day.
#include "decisao/CPessoa.h"

#include "terminal/CZarvo.h"
#include <modInternacional.h>

using platform::database::ErroBanco;
using platform::database::ResultadoBanco;
using platform::database::TipoErro;
using Intervalo = ConsultaPessoa::LinhaIntervalo;
using Intervalos = std::vector<ConsultaPessoa::LinhaIntervalo>;
using Perfil = ConsultaPessoa::LinhaPerfil;

namespace {

using PosicaoPessoa::Aberto;

constexpr qint32 EntradasSuperiores = 3016;
constexpr qint32 EntradasEncontradas = 3017;
constexpr qint32 EntradasPermitidas = 3018;

// The column of a date's weekday, Sunday first.
bool diaDaSemana(const Intervalo &i, const QDate &data)
{
    return i.Dias.at(std::size_t(data.dayOfWeek() % 7));
}

bool atravessaMeiaNoite(const Intervalo &i)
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

QString CPessoa::detalheEntradas(qint32 encontradas, qint32 permitidas)
{
    using modInternacional::CarregarTexto;
    return CarregarTexto(EntradasSuperiores) + QStringLiteral(" ")
        + CarregarTexto(EntradasEncontradas) + QStringLiteral("[") + QString::number(encontradas)
        + QStringLiteral("] ") + CarregarTexto(EntradasPermitidas) + QStringLiteral("[")
        + QString::number(permitidas) + QStringLiteral("]");
}

// Rows and intervals in the order the queries give them; the first that
// allows ends the search.
CPessoa::Resultado CPessoa::ValidaZonasDeTempo(
    const Feriados &f, const CZarvo &Zarvo, const Perfis &linhas, QString &M)
{
    ConsultaPessoa &c = m_contexto.consulta;
    for (const Perfil &perfil : linhas) {
        const auto intervalos = perfil.CodZT
            ? c.IntervalosDaZona(*perfil.CodZT)
            : c.IntervalosDaPessoa(m_TipoPessoa == Funcionario, m_CodPessoa);
        if (!intervalos.ok())
            return intervalos.erro();
        for (const Intervalo &intervalo : *intervalos) {
            const auto a = ValidaIntervaloZona(intervalo, *intervalos, f, Zarvo, perfil, M);
            if (!a.ok())
                return a.erro();
            if (a->permite)
                return true;
            // The count went through every interval of the zone.
            if (a->contou)
                break;
        }
    }
    return false;
}

ResultadoBanco<CPessoa::Avaliacao> CPessoa::ValidaIntervaloZona(const Intervalo &intervalo,
    const Intervalos &intervalos, const Feriados &f, const CZarvo &Zarvo, const Perfil &perfil,
    QString &M)
{
    const QDate hoje = m_DataHoraBilhete.date();
    const QTime t = horaDoDia(m_DataHoraBilhete);
    const bool D = diaDaSemana(intervalo, hoje);
    const bool Y = diaDaSemana(intervalo, hoje.addDays(-1));
    const bool hojeHabilitado = (D && !f.H0) || (f.H0 && intervalo.Fer);
    const bool ontemHabilitado = (Y && !f.H1) || (f.H1 && intervalo.Fer);
    const bool cobre = atravessaMeiaNoite(intervalo)
        ? (hojeHabilitado && t >= intervalo.Inicio) || (ontemHabilitado && t <= intervalo.Fim)
        : hojeHabilitado && intervalo.Inicio <= t && t <= intervalo.Fim;
    if (!cobre)
        return Avaliacao {};
    const Resultado entradas = DeveConsultarEntradas(Zarvo, perfil);
    if (!entradas.ok())
        return entradas.erro();
    if (!*entradas)
        return Avaliacao { true, false };
    const Resultado r = !atravessaMeiaNoite(intervalo) && contagemDaUrna(Zarvo)
        ? ValidaEntradasUrna(Zarvo, intervalos, perfil, M)
        : ValidaNumeroEntradas(intervalos, perfil, M, f.H0);
    if (!r.ok())
        return r.erro();
    return Avaliacao { *r, true };
}

// Without a function key the terminal and the person decide; with one, the
// key (never for a passage left to the turn).
CPessoa::Resultado CPessoa::DeveConsultarEntradas(const CZarvo &Zarvo, const Perfil &perfil) const
{
    const auto f = funcao(Zarvo);
    if (!f.ok())
        return f.erro();
    if (!perfil.NumEntradas)
        return false;
    if (*f == nullptr)
        return Zarvo.Configuracao().ControlarEntradas && !m_IgnorarEntradas;
    return (*f)->ConsultaNumeroEntradas && m_Destino != Aberto && funcaoAdmite(**f);
}

// The person's entries at the destination today, within the enabled
// intervals of the zone that have started, before the event.
CPessoa::Resultado CPessoa::ValidaNumeroEntradas(
    const Intervalos &intervalos, const Perfil &perfil, QString &M, bool H0)
{
    const qint32 permitidas = *perfil.NumEntradas;
    const QDate hoje = m_DataHoraBilhete.date();
    const QTime t = horaDoDia(m_DataHoraBilhete);
    qint32 total = 0;
    for (const Intervalo &i : intervalos) {
        if (!DiaHabilitadoNoIntervalo(H0, i))
            continue;
        std::vector<std::pair<QDateTime, QDateTime>> periodos;
        if (!atravessaMeiaNoite(i)) {
            if (!(i.Inicio < t))
                continue;
            periodos.push_back({ em(hoje, i.Inicio), em(hoje, i.Fim) });
        } else {
            periodos.push_back({ em(hoje.addDays(-1), i.Inicio), em(hoje, QTime(0, 0)) });
            periodos.push_back({ em(hoje, QTime(0, 0)), em(hoje, i.Fim) });
            periodos.push_back({ em(hoje, i.Inicio), em(hoje, QTime(23, 59, 59)) });
        }
        const auto n = m_contexto.consulta.ContarEntradas(
            m_CodPessoa, { m_Destino }, periodos, m_DataHoraBilhete);
        if (!n.ok())
            return n.erro();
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
bool CPessoa::contagemDaUrna(const CZarvo &Zarvo) const
{
    return Zarvo.Configuracao().CatracaUrna && Zarvo.TipoLeitor != 0
        && !Zarvo.Configuracao().CatracaUnidirecional && !Zarvo.Configuracao().BalcaoBidirecional
        && !m_IgnorarEntradas && m_IgnorarAntiPassback && m_TipoPessoa == Funcionario;
}

CPessoa::Resultado CPessoa::ValidaEntradasUrna(
    const CZarvo &Zarvo, const Intervalos &intervalos, const Perfil &perfil, QString &M)
{
    const std::vector<qint32> locais = Zarvo.Configuracao().CatracaInvertida
        ? std::vector<qint32> { Zarvo.Configuracao().Leitor1Local,
              Zarvo.Configuracao().Leitor2Local }
        : std::vector<qint32> { Zarvo.Configuracao().Leitor1AcessoA,
              Zarvo.Configuracao().Leitor2AcessoA };
    const qint32 permitidas = *perfil.NumEntradas;
    const QDate hoje = m_DataHoraBilhete.date();
    const QTime t = horaDoDia(m_DataHoraBilhete);
    qint32 total = 0;
    bool resultado = false;
    for (const Intervalo &i : intervalos) {
        if (atravessaMeiaNoite(i) || !(i.Inicio < t))
            continue;
        const auto n = m_contexto.consulta.ContarEntradas(
            m_CodPessoa, locais, { { em(hoje, i.Inicio), em(hoje, i.Fim) } }, m_DataHoraBilhete);
        if (!n.ok())
            return n.erro();
        total += *n;
        resultado = total < permitidas;
        if (!resultado)
            M = detalheEntradas(total, permitidas);
    }
    return resultado;
}

// On a holiday the intervals enabled for holidays do not count.
bool CPessoa::DiaHabilitadoNoIntervalo(bool H0, const Intervalo &intervalo) const
{
    if (intervalo.Fer && H0)
        return false;
    return diaDaSemana(intervalo, m_DataHoraBilhete.date());
}
