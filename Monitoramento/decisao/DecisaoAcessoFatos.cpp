// The facts the decision reads, each as a step's value, or, when the facts
// lack it, the request for it with what its statement takes.
#include "decisao/DecisaoAcesso.h"

using Tipo = PedidoFato::Tipo;
using PosicaoPessoa::Fora;

// Builds the part common to these requests. The empty text beside the request marks a missing
// fact; funcao() does the reverse, giving a text and no request when it reports an error. Callers
// that need a date, location, code or count add it through p.falta, which is always set here.
DecisaoAcesso::Interrupcao DecisaoAcesso::pedir(Tipo tipo) const
{
    PedidoFato p;
    p.tipo = tipo;
    p.funcionario = funcionario();
    p.codPessoa = m_pessoa.CodPessoa;
    p.momento = m_momento;
    return { p, QString() };
}

DecisaoAcesso::Etapa<bool> DecisaoAcesso::politica(
    const std::optional<bool> &chave, Tipo tipo) const
{
    // Tests whether the switch is known, not whether it is on: a stored false is returned as the
    // answer and causes no request. The lambda repeats the same lookup, and since it captures tipo
    // by reference it is valid only while this call runs.
    if (!chave)
        return obter<bool>(pedir(tipo), [&] { return politica(chave, tipo); });
    return *chave;
}

DecisaoAcesso::Etapa<bool> DecisaoAcesso::feriado(const QDate &data) const
{
    // A date stored as false is a known working answer; only a date absent from the map leads to a
    // request.
    const auto i = m_fatos.Feriados.find(data);
    if (i != m_fatos.Feriados.end())
        return i->second;
    Interrupcao p = pedir(Tipo::Feriado);
    p.falta->data = data;
    return obter<bool>(std::move(p), [&] { return feriado(data); });
}

DecisaoAcesso::Etapa<DecisaoAcesso::Perfis> DecisaoAcesso::perfisDoLeitor() const
{
    if (m_fatos.PerfisDoLeitor)
        return *m_fatos.PerfisDoLeitor;
    Interrupcao p = pedir(Tipo::PerfisDoLeitor);
    // Both ends of the pair go into the request as they are, outside included, unlike in
    // excecoes().
    std::tie(p.falta->local1, p.falta->local2) = parDoLeitor();
    return obter<Perfis>(std::move(p), [&] { return perfisDoLeitor(); });
}

DecisaoAcesso::Etapa<DecisaoAcesso::Perfis> DecisaoAcesso::perfisDoDestino() const
{
    if (m_fatos.PerfisDoDestino)
        return *m_fatos.PerfisDoDestino;
    Interrupcao p = pedir(Tipo::PerfisDoDestino);
    p.falta->local1 = m_pessoa.Destino;
    return obter<Perfis>(std::move(p), [&] { return perfisDoDestino(); });
}

// A passage left to the turn takes the exceptions of the reader's pair (the
// far side only when it is inside), else those of the destination.
DecisaoAcesso::Etapa<DecisaoAcesso::Perfis> DecisaoAcesso::excecoes() const
{
    const bool doLeitor = m_pessoa.Destino == PosicaoPessoa::Aberto;
    // The same flag picks the fact read here and the type requested below. The two must agree, or
    // the repeated lookup would look in a field the answer did not fill.
    const std::optional<Perfis> &linhas
        = doLeitor ? m_fatos.ExcecoesDoLeitor : m_fatos.ExcecoesDoDestino;
    if (linhas)
        return *linhas;
    Interrupcao p = pedir(doLeitor ? Tipo::ExcecoesDoLeitor : Tipo::ExcecoesDoDestino);
    if (doLeitor) {
        const auto [origem, destino] = parDoLeitor();
        p.falta->local1 = origem;
        // With the pair 5 and 7 both locations are sent; with 5 and Fora, local1 is 5 and local2
        // stays empty.
        if (destino != Fora)
            p.falta->local2 = destino;
    } else {
        p.falta->local1 = m_pessoa.Destino;
    }
    return obter<Perfis>(std::move(p), [&] { return excecoes(); });
}

// A row's own time zone, or else the person's.
DecisaoAcesso::Etapa<DecisaoAcesso::Intervalos> DecisaoAcesso::intervalos(
    const PerfilAcesso &perfil) const
{
    // Rows without a zone share one fact, so a single answer serves them all.
    if (!perfil.CodZT) {
        if (m_fatos.IntervalosDaPessoa)
            return *m_fatos.IntervalosDaPessoa;
        return obter<Intervalos>(
            pedir(Tipo::IntervalosDaPessoa), [&] { return intervalos(perfil); });
    }
    // Keyed by zone code, so rows naming the same zone share one answer. A zone stored with no
    // intervals is known and is not requested again.
    const auto i = m_fatos.IntervalosDaZona.find(*perfil.CodZT);
    if (i != m_fatos.IntervalosDaZona.end())
        return i->second;
    Interrupcao p = pedir(Tipo::IntervalosDaZona);
    p.falta->codigo = *perfil.CodZT;
    return obter<Intervalos>(std::move(p), [&] { return intervalos(perfil); });
}

DecisaoAcesso::Etapa<qint32> DecisaoAcesso::entradas(const ContagemEntradas &contagem) const
{
    // The key is the whole count, compared in order: locations 3, 5 and 5, 3 are different keys.
    // An answer must be stored under a count equal to the requested one.
    const auto i = m_fatos.Entradas.find(contagem);
    if (i != m_fatos.Entradas.end())
        return i->second;
    Interrupcao p = pedir(Tipo::Entradas);
    p.falta->contagem = contagem;
    return obter<qint32>(std::move(p), [&] { return entradas(contagem); });
}

DecisaoAcesso::Etapa<std::optional<QDateTime>> DecisaoAcesso::bilheteMaisRecente() const
{
    // Only the outer level is tested. A known absence of records is returned as an empty value,
    // which MarcacaoNoMesmoMinuto() takes as no match.
    if (m_fatos.BilheteMaisRecente)
        return *m_fatos.BilheteMaisRecente;
    return obter<std::optional<QDateTime>>(
        pedir(Tipo::BilheteMaisRecente), [&] { return bilheteMaisRecente(); });
}

DecisaoAcesso::Etapa<std::optional<QDateTime>> DecisaoAcesso::passagemAguardandoGiro() const
{
    // The passage may be from any day; CartaoLiberadoSemGiro() compares its date with the event's.
    if (m_fatos.PassagemAguardandoGiro)
        return *m_fatos.PassagemAguardandoGiro;
    return obter<std::optional<QDateTime>>(
        pedir(Tipo::PassagemAguardandoGiro), [&] { return passagemAguardandoGiro(); });
}

DecisaoAcesso::Etapa<std::optional<ZarvoDoBilhete>> DecisaoAcesso::zarvoDoUltimoBilhete() const
{
    // A known but empty terminal is an answer too, and regraAntiPassback() then lets the passage
    // through.
    if (m_fatos.ZarvoDoUltimoBilhete)
        return *m_fatos.ZarvoDoUltimoBilhete;
    Interrupcao p = pedir(Tipo::ZarvoDoUltimoBilhete);
    p.falta->codigo = m_pessoa.UltimoBilheteZarvo;
    return obter<std::optional<ZarvoDoBilhete>>(
        std::move(p), [&] { return zarvoDoUltimoBilhete(); });
}

DecisaoAcesso::Etapa<std::optional<qint32>> DecisaoAcesso::passouCartaoNaVisitaAtual() const
{
    if (m_fatos.PassouCartaoNaVisitaAtual)
        return *m_fatos.PassouCartaoNaVisitaAtual;
    return obter<std::optional<qint32>>(
        pedir(Tipo::PassouCartaoNaVisitaAtual), [&] { return passouCartaoNaVisitaAtual(); });
}

DecisaoAcesso::Etapa<bool> DecisaoAcesso::visitaComCartaoPassado() const
{
    if (m_fatos.VisitaComCartaoPassado)
        return *m_fatos.VisitaComCartaoPassado;
    return obter<bool>(
        pedir(Tipo::VisitaComCartaoPassado), [&] { return visitaComCartaoPassado(); });
}
