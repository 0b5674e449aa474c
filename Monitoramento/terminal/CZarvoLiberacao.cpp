// The release of a passage the access decision allowed: from the terminal's
// mechanics (turnstile, card-box collector, tourniquet, doors), the reader,
// the card's direction, the person's origin, the function key pressed and a
// few visitor rules, which one physical release to send. Two policy rules
// live here because they only choose a direction: the access profile of a
// passage whose direction the turnstile could not tell, and the day's entry
// count at a two-way counter with biometric identification.
#include "terminal/CZarvo.h"

#include "terminal/ContextoTerminal.h"

#include "comum/modGlobalTabelas.h"
#include "terminal/ComandosZarvo.h"
#include "transport/RelogioZarvo.h"
#include <DadosFuncao.h>

#include <Conexao.h>

namespace {

// These are the values compared with a function key's LiberaCatraca. A key holding any other value
// passes none of the turnstile checks below, so it releases no direction.
constexpr quint8 CatracaEntrada = 1;
constexpr quint8 CatracaSaida = 2;
constexpr quint8 CatracaAmbos = 3;

using platform::database::Registros;

// The person's own table: employees and visitors keep profile and time zone
// each in theirs.
QString tabelaPessoa(const IPessoaAcesso &p)
{
    // Whatever is not an employee is looked up in Visitantes. The result goes into SQL text as a
    // table name, which cannot be bound as a parameter, so it has to stay one of these two fixed
    // literals.
    return p.TipoPessoa() == IPessoaAcesso::Funcionario ? QStringLiteral("Funcionarios")
                                                        : QStringLiteral("Visitantes");
}

} // namespace

// Gives the person read at a reader, or null when the index is above 2, the slot is empty or the
// object held there is not an IPessoaAcesso. Callers have to test the result before using it.
std::shared_ptr<IPessoaAcesso> CZarvo::pessoaAcesso(quint8 leitor)
{
    if (leitor > 2)
        return nullptr;
    return std::dynamic_pointer_cast<IPessoaAcesso>(m_Leitura.Pessoa.at(leitor));
}

// Needs an active function key: FuncaoAtivaATM indexes Funcoes directly, so callers deal with
// kSemFuncao first, and LiberaAcesso has already turned away numbers from kFuncoes upwards.
// Employees pass with any key, visitors only with one that permits them.
bool CZarvo::admitidoPelaFuncao(const IPessoaAcesso &p) const
{
    const modGlobal::DadosFuncao &f = m_contexto.Funcoes.at(m_Portas.FuncaoAtivaATM);
    return p.TipoPessoa() == IPessoaAcesso::Funcionario
        || (p.TipoPessoa() == IPessoaAcesso::Visitante && f.PermitirVisitantes);
}

// Both the visitor's own mark and the terminal's setting must be on. With LiberaSaidaVisita off, a
// marked visitor is treated like any other person.
bool CZarvo::visitanteSoSai(const IPessoaAcesso &p) const
{
    return p.TipoPessoa() == IPessoaAcesso::Visitante && p.LiberarSomenteSaidaVisitante()
        && m_Configuracao.LiberaSaidaVisita;
}

bool CZarvo::PodeAcionarPorta1(quint8 Leitor_) const
{
    // Without a key the door is open to whoever got this far, and the person is not even looked
    // at. The person and the key's own door flag only count once a key is active.
    if (m_Portas.FuncaoAtivaATM == kSemFuncao)
        return true;
    const auto p = std::dynamic_pointer_cast<IPessoaAcesso>(m_Leitura.Pessoa.at(Leitor_));
    const modGlobal::DadosFuncao &f = m_contexto.Funcoes.at(m_Portas.FuncaoAtivaATM);
    if (!p || !f.AcionaPorta1)
        return false;
    return p->TipoPessoa() == IPessoaAcesso::Funcionario
        || (p->TipoPessoa() == IPessoaAcesso::Visitante && f.PermitirVisitantes);
}

// Same rule as for door 1, but on the key's AcionaPorta2, so one key can open one door and be
// refused at the other.
bool CZarvo::PodeAcionarPorta2(quint8 Leitor_) const
{
    if (m_Portas.FuncaoAtivaATM == kSemFuncao)
        return true;
    const auto p = std::dynamic_pointer_cast<IPessoaAcesso>(m_Leitura.Pessoa.at(Leitor_));
    const modGlobal::DadosFuncao &f = m_contexto.Funcoes.at(m_Portas.FuncaoAtivaATM);
    if (!p || !f.AcionaPorta2)
        return false;
    return p->TipoPessoa() == IPessoaAcesso::Funcionario
        || (p->TipoPessoa() == IPessoaAcesso::Visitante && f.PermitirVisitantes);
}

bool CZarvo::PodeLiberarEntrada(quint8 Leitor_) const
{
    const auto p = std::dynamic_pointer_cast<IPessoaAcesso>(m_Leitura.Pessoa.at(Leitor_));
    if (!p)
        return false;
    // Without a key, entry is withheld from a visitor who may only leave, and also when
    // tipoEntrada is 1 and the card gave no direction. For example, tipoEntrada 1 with
    // SentidoCartao 0 is refused, while tipoEntrada 1 with SentidoCartao 2, or tipoEntrada 2 with
    // SentidoCartao 0, is accepted.
    if (m_Portas.FuncaoAtivaATM == kSemFuncao)
        return !visitanteSoSai(*p) && (m_Leitura.SentidoCartao != 0 || m_Leitura.tipoEntrada != 1);
    const quint8 libera = m_contexto.Funcoes.at(m_Portas.FuncaoAtivaATM).LiberaCatraca;
    // A key for both directions counts as an entry key only while anti-passback is on. With it
    // off, this check and the exit check both fail, and callers that go on to
    // PodeLiberarAmbosSentidos release both directions at once.
    return admitidoPelaFuncao(*p)
        && (libera == CatracaEntrada
            || (libera == CatracaAmbos && m_Configuracao.AntiPassbackHabilitado));
}

bool CZarvo::PodeLiberarSaida(quint8 Leitor_) const
{
    // Leaving without a key is allowed unconditionally, even with no person in the slot. In a
    // chain of checks, whatever stands after this one is therefore reached only with a key.
    if (m_Portas.FuncaoAtivaATM == kSemFuncao)
        return true;
    const auto p = std::dynamic_pointer_cast<IPessoaAcesso>(m_Leitura.Pessoa.at(Leitor_));
    const quint8 libera = m_contexto.Funcoes.at(m_Portas.FuncaoAtivaATM).LiberaCatraca;
    return p && admitidoPelaFuncao(*p)
        && (libera == CatracaSaida
            || (libera == CatracaAmbos && m_Configuracao.AntiPassbackHabilitado));
}

// Without a key a visitor who may only leave gets the exit released here
// (its failure reads as a refusal) and no release in both directions.
bool CZarvo::PodeLiberarAmbosSentidos(quint8 Leitor_)
{
    // This check can send a command, so call it only when its answer will be acted on, and not
    // twice for one passage.
    const auto p = pessoaAcesso(Leitor_);
    if (!p)
        return false;
    if (m_Portas.FuncaoAtivaATM == kSemFuncao) {
        if (!visitanteSoSai(*p))
            return true;
        // The outcome goes into m_ResultadoLiberacao because the return value has to be false to
        // stop the caller from releasing both directions. That is why callers answer with
        // m_ResultadoLiberacao, not plain false, after a refusal here.
        m_ResultadoLiberacao
            = enviarSemDados(m_Configuracao.CatracaInvertida ? ComandoZarvo::LiberaCatracaEntrada
                                                             : ComandoZarvo::LiberaCatracaSaida);
        return false;
    }
    return admitidoPelaFuncao(*p)
        && m_contexto.Funcoes.at(m_Portas.FuncaoAtivaATM).LiberaCatraca == CatracaAmbos;
}

// Sends one release and records its outcome in both places. The failure flag is overwritten on
// each call, so when several releases are tried in a row it describes the last one sent.
bool CZarvo::liberar(quint8 comando, bool &pFalhaComunicacao)
{
    m_ResultadoLiberacao = enviarSemDados(comando);
    pFalhaComunicacao = !m_ResultadoLiberacao;
    return m_ResultadoLiberacao;
}

bool CZarvo::liberarEntrada(bool &pFalhaComunicacao)
{
    // On an inverted turnstile the physical directions are swapped, so a logical entry goes out as
    // the exit command. Callers reason in logical directions and leave the swap to this method and
    // liberarSaida.
    return liberar(m_Configuracao.CatracaInvertida ? ComandoZarvo::LiberaCatracaSaida
                                                   : ComandoZarvo::LiberaCatracaEntrada,
        pFalhaComunicacao);
}

bool CZarvo::liberarSaida(bool &pFalhaComunicacao)
{
    return liberar(m_Configuracao.CatracaInvertida ? ComandoZarvo::LiberaCatracaEntrada
                                                   : ComandoZarvo::LiberaCatracaSaida,
        pFalhaComunicacao);
}

// E → entry; else S → exit; else A → both directions.
bool CZarvo::liberarPrimeira(quint8 leitor, bool &pFalhaComunicacao)
{
    // The order matters because more than one check can pass. Without a key, exit is always
    // allowed, so testing it first would mean entry was never released. With a key for both
    // directions, anti-passback on gives entry and anti-passback off falls through to the last
    // step.
    if (PodeLiberarEntrada(leitor))
        return liberarEntrada(pFalhaComunicacao);
    if (PodeLiberarSaida(leitor))
        return liberarSaida(pFalhaComunicacao);
    if (PodeLiberarAmbosSentidos(leitor))
        return liberar(ComandoZarvo::LiberaCatracaAmbos, pFalhaComunicacao);
    return m_ResultadoLiberacao;
}

bool CZarvo::LiberaAcesso(quint8 Leitor_, bool &pFalhaComunicacao, ResultadoZarvo *erro)
{
    // The release methods build on these resets: several return m_ResultadoLiberacao without
    // having sent anything, and a value left from the previous passage would then read as a
    // successful release.
    pFalhaComunicacao = false;
    m_ResultadoLiberacao = false;
    m_ErroLiberacao = {};
    bool resultado = false;
    // Has to come before any release method, since those index Funcoes with the key number.
    // kSemFuncao is exempt because it means that no key is active.
    if (m_Portas.FuncaoAtivaATM != kSemFuncao && m_Portas.FuncaoAtivaATM >= modGlobal::kFuncoes) {
        m_ErroLiberacao = { false, ErroEstouro,
            QStringLiteral("Function key %1 does not exist").arg(m_Portas.FuncaoAtivaATM) };
    } else if (Leitor_ == 1 || Leitor_ == 2) {
        // The first mechanism configured wins, in the order turnstile, card-box collector,
        // tourniquet, doors. A reader other than 1 or 2 gets false with no error and no
        // communication failure.
        if (m_Configuracao.Catraca) {
            // The two turnstile methods dereference the person without testing again, so this
            // check must stay ahead of them.
            if (!pessoaAcesso(Leitor_))
                m_ErroLiberacao = { false, ErroValorNulo,
                    QStringLiteral("No person at reader %1").arg(Leitor_) };
            else
                resultado = Leitor_ == 1 ? liberarCatracaLeitor1(pFalhaComunicacao)
                                         : liberarCatracaLeitor2(pFalhaComunicacao);
        } else if (m_Configuracao.ColetorUrna) {
            resultado = liberar(ComandoZarvo::AcionaRele1, pFalhaComunicacao);
        } else if (m_Configuracao.IsTorniquete) {
            resultado = AcionaReleTorniquete();
            // Without a relay nothing was sent; otherwise a failure is the
            // link's, and the terminal goes back to its configuration
            // instead of the person reading as refused.
            pFalhaComunicacao = !resultado && releTorniquete().has_value();
        } else {
            resultado = liberarPorta(Leitor_, pFalhaComunicacao);
        }
    }
    // A biometric identification counts for one call only. Left set, it could open both directions
    // for the next person, who may have used a card.
    m_Biometria.IdentificacaoBio = false;
    // An error found on the way overrides the outcome: the passage is not released, and it is not
    // reported as a communication failure either, so the caller can tell the cases apart through
    // erro.
    if (!m_ErroLiberacao.ok) {
        resultado = false;
        pFalhaComunicacao = false;
    }
    if (erro != nullptr)
        *erro = m_ErroLiberacao;
    return resultado;
}

bool CZarvo::liberarCatracaLeitor1(bool &pFalhaComunicacao)
{
    if (!m_Configuracao.Leitor1Habilitado)
        return false;
    // The temporary pointer ends with this statement. The reference stays valid because
    // m_Leitura.Pessoa still owns the person, so that slot must not be replaced while the release
    // runs.
    const IPessoaAcesso &p = *pessoaAcesso(1);
    // Reader 1 takes the single-reader path when reader 2 is off, or when a card-box turnstile is
    // not also a two-way counter. Past this test both readers are enabled.
    if (!m_Configuracao.Leitor2Habilitado
        || (m_Configuracao.CatracaUrna && !m_Configuracao.BalcaoBidirecional))
        return liberarCatracaLeitor1Simples(p, pFalhaComunicacao);
    if (m_Configuracao.BalcaoBidirecional)
        return liberarBalcaoLeitor1(p, pFalhaComunicacao);
    // With two readers and no two-way counter each reader has a fixed direction: reader 1 lets in,
    // and reader 2 lets out in liberarCatracaLeitor2.
    return PodeLiberarEntrada(1) && liberarEntrada(pFalhaComunicacao);
}

// A single reader or a card-box turnstile.
bool CZarvo::liberarCatracaLeitor1Simples(const IPessoaAcesso &p, bool &pFalhaComunicacao)
{
    // For a visitor at a card-box turnstile the direction is fixed by the mechanics alone: out
    // when it is one-way, in otherwise. Origin and card direction are not consulted.
    if (p.TipoPessoa() == IPessoaAcesso::Visitante && m_Configuracao.CatracaUrna) {
        if (m_Configuracao.CatracaUnidirecional)
            return PodeLiberarSaida(1) && liberarSaida(pFalhaComunicacao);
        return PodeLiberarEntrada(1) && liberarEntrada(pFalhaComunicacao);
    }
    if (m_Configuracao.CatracaUnidirecional && m_Configuracao.CatracaUrna)
        return PodeLiberarSaida(1) && liberarSaida(pFalhaComunicacao);
    if (m_Configuracao.BalcaoBidirecional) {
        // Both directions open only for a biometric identification without a key, and only if
        // anti-passback is off or the person is exempt from it. With anti-passback in force the
        // direction has to be settled, which the lines below do.
        if (m_Portas.FuncaoAtivaATM == kSemFuncao && m_Biometria.IdentificacaoBio
            && (!m_Configuracao.AntiPassbackHabilitado || p.IgnorarAntiPassback()))
            return PodeLiberarAmbosSentidos(1)
                ? liberar(ComandoZarvo::LiberaCatracaAmbos, pFalhaComunicacao)
                : m_ResultadoLiberacao;
        // Only tipoEntrada 1 can lead to an exit here. For example, tipoEntrada 1 with
        // SentidoCartao 1 means entry, tipoEntrada 1 with SentidoCartao 2 means exit, and
        // tipoEntrada 0 means entry whatever the card's direction.
        if (m_Leitura.tipoEntrada != 1 || m_Leitura.SentidoCartao == 1)
            return PodeLiberarEntrada(1) && liberarEntrada(pFalhaComunicacao);
        return PodeLiberarSaida(1) && liberarSaida(pFalhaComunicacao);
    }
    // Visitors at a card-box turnstile have already returned above, so this concerns the others:
    // people exempt from anti-passback but not from the entry count. LiberaSaidaBioProxUrna
    // narrows their release from both directions to exit.
    if (m_Modelo.TipoLeitor != 0 && !m_Configuracao.CatracaUnidirecional
        && m_Configuracao.CatracaUrna && p.IgnorarAntiPassback() && !p.IgnorarEntradas()) {
        if (m_Portas.LiberaSaidaBioProxUrna)
            return PodeLiberarSaida(1) && liberarSaida(pFalhaComunicacao);
        return PodeLiberarAmbosSentidos(1)
            ? liberar(ComandoZarvo::LiberaCatracaAmbos, pFalhaComunicacao)
            : m_ResultadoLiberacao;
    }
    return liberarPorOrigemLeitor1(p, pFalhaComunicacao);
}

bool CZarvo::liberarPorOrigemLeitor1(const IPessoaAcesso &p, bool &pFalhaComunicacao)
{
    // The origin says which side the person is on. From reader 1's own location entry is tried
    // first, from its destination exit is tried first, and any other known origin is refused. Only
    // OrigemSemSentido is left to the access profile.
    const qint32 origem = p.Origem();
    if (origem == m_Configuracao.Leitor1Local)
        return liberarPrimeira(1, pFalhaComunicacao);
    if (origem == m_Configuracao.Leitor1AcessoA) {
        if (PodeLiberarSaida(1))
            return liberarSaida(pFalhaComunicacao);
        if (PodeLiberarEntrada(1))
            return liberarEntrada(pFalhaComunicacao);
        if (PodeLiberarAmbosSentidos(1))
            return liberar(ComandoZarvo::LiberaCatracaAmbos, pFalhaComunicacao);
        return m_ResultadoLiberacao;
    }
    if (origem != IPessoaAcesso::OrigemSemSentido)
        return false;
    // An empty answer means the database failed. The error is already in m_ErroLiberacao, and
    // LiberaAcesso passes it on.
    const std::optional<bool> admite = perfilAdmite(p);
    if (!admite)
        return false;
    // The return value is not needed, since the next steps read m_ResultadoLiberacao. For a
    // visitor who may only leave, the check itself may already have sent the exit, and that
    // success also stops the steps below.
    if (*admite && PodeLiberarAmbosSentidos(1))
        liberar(ComandoZarvo::LiberaCatracaAmbos, pFalhaComunicacao);
    // Someone the profile does not admit can still leave: without a key this check always passes.
    // It is also the second attempt when the release in both directions failed to go out.
    if (!m_ResultadoLiberacao && PodeLiberarSaida(1))
        liberarSaida(pFalhaComunicacao);
    // Entry alone is tried only with a key. Without one, a profile that does not admit the person
    // must not end in an entry.
    if (m_Portas.FuncaoAtivaATM != kSemFuncao && !m_ResultadoLiberacao && PodeLiberarEntrada(1))
        liberarEntrada(pFalhaComunicacao);
    return m_ResultadoLiberacao;
}

bool CZarvo::liberarBalcaoLeitor1(const IPessoaAcesso &p, bool &pFalhaComunicacao)
{
    // The entry count matters only where both directions could open: a biometric identification
    // without a key, for a person exempt from the route and not held by anti-passback. Everybody
    // else gets a single direction below, or both through a key, without the count being read.
    if (m_Configuracao.UsaBiometria && m_Portas.FuncaoAtivaATM == kSemFuncao
        && m_Biometria.IdentificacaoBio && p.IgnorarRota()
        && (!m_Configuracao.AntiPassbackHabilitado || p.IgnorarAntiPassback())) {
        const std::optional<bool> atingido = limiteEntradasAtingido(p);
        if (!atingido)
            return false;
        // Once the day's entries are used up, only the exit is released, so the person can still
        // leave but not come in again.
        if (*atingido)
            return PodeLiberarSaida(1)
                && liberar(ComandoZarvo::LiberaCatracaSaida, pFalhaComunicacao);
        return PodeLiberarAmbosSentidos(1)
            ? liberar(ComandoZarvo::LiberaCatracaAmbos, pFalhaComunicacao)
            : m_ResultadoLiberacao;
    }
    if (m_Leitura.tipoEntrada == 1) {
        // With tipoEntrada 1, either of two card directions, or an origin at reader 1's own
        // location, leads to entry, and the rest to exit. A refused entry is not retried as an
        // exit.
        if (m_Leitura.SentidoCartao == 1 || m_Leitura.SentidoCartao == 35
            || p.Origem() == m_Configuracao.Leitor1Local)
            return PodeLiberarEntrada(1) && liberarEntrada(pFalhaComunicacao);
        return PodeLiberarSaida(1) && liberarSaida(pFalhaComunicacao);
    }
    return liberarPrimeira(1, pFalhaComunicacao);
}

bool CZarvo::liberarCatracaLeitor2(bool &pFalhaComunicacao)
{
    if (!m_Configuracao.Leitor2Habilitado)
        return false;
    const IPessoaAcesso &p = *pessoaAcesso(2);
    if (m_Configuracao.Leitor1Habilitado) {
        if (m_Configuracao.CatracaUrna || !m_Configuracao.BalcaoBidirecional)
            return PodeLiberarSaida(2) && liberarSaida(pFalhaComunicacao);
        // Unlike at reader 1, the day's entries are not counted here. When entries are controlled,
        // a person with code 0 is kept out of the two-way release and gets one direction below.
        const bool ambos = m_Portas.FuncaoAtivaATM == kSemFuncao && m_Biometria.IdentificacaoBio
            && p.IgnorarRota()
            && (!m_Configuracao.AntiPassbackHabilitado || p.IgnorarAntiPassback())
            && !(m_Configuracao.ControlarEntradas && p.CodPessoa() == 0);
        if (ambos)
            return PodeLiberarAmbosSentidos(2)
                ? liberar(ComandoZarvo::LiberaCatracaAmbos, pFalhaComunicacao)
                : m_ResultadoLiberacao;
        // Mirror of reader 1's order: exit comes first. Without a key it always passes, so the
        // entry and two-way steps serve function keys only.
        if (PodeLiberarSaida(2))
            return liberarSaida(pFalhaComunicacao);
        if (PodeLiberarEntrada(2))
            return liberarEntrada(pFalhaComunicacao);
        if (PodeLiberarAmbosSentidos(2))
            return liberar(ComandoZarvo::LiberaCatracaAmbos, pFalhaComunicacao);
        return m_ResultadoLiberacao;
    }
    // From here reader 2 is the only reader, so the origin decides, as it does for reader 1, but
    // the access profile is not consulted.
    const qint32 origem = p.Origem();
    if (origem == m_Configuracao.Leitor2Local)
        return PodeLiberarEntrada(2)
            && liberar(ComandoZarvo::LiberaCatracaEntrada, pFalhaComunicacao);
    if (origem == m_Configuracao.Leitor2AcessoA)
        return PodeLiberarSaida(2) && liberar(ComandoZarvo::LiberaCatracaSaida, pFalhaComunicacao);
    if (origem != IPessoaAcesso::OrigemSemSentido)
        return false;
    // Three independent steps; the last one sent decides.
    if (m_Portas.FuncaoAtivaATM != kSemFuncao && PodeLiberarSaida(2))
        liberarSaida(pFalhaComunicacao);
    if (m_Portas.FuncaoAtivaATM != kSemFuncao && PodeLiberarEntrada(2))
        liberarEntrada(pFalhaComunicacao);
    if (PodeLiberarAmbosSentidos(2))
        liberar(ComandoZarvo::LiberaCatracaAmbos, pFalhaComunicacao);
    return m_ResultadoLiberacao;
}

bool CZarvo::liberarPorta(quint8 leitor, bool &pFalhaComunicacao)
{
    const bool habilitado
        = leitor == 1 ? m_Configuracao.Leitor1Habilitado : m_Configuracao.Leitor2Habilitado;
    // Doors are assigned to readers by configuration, so reader 1 may open door 2. A value other
    // than 1 or 2 means there is no door to open, which reads as a refusal and not as a link
    // failure.
    const qint32 porta = m_Configuracao.PortaDoLeitor(leitor);
    if (!habilitado || porta == 0 || (porta != 1 && porta != 2))
        return false;
    if (porta == 1 ? !PodeAcionarPorta1(leitor) : !PodeAcionarPorta2(leitor))
        return false;
    const quint8 rele = porta == 1 ? m_Configuracao.Porta1Rele : m_Configuracao.Porta2Rele;
    if (rele == 0)
        return false;
    // The customer firmware drives door 1's relays itself.
    if (porta == 1 && leitor == 1 && m_Configuracao.VersaoSedmara)
        return true;
    if (leitor == 2 && m_Configuracao.VersaoSedmara && (rele == 1 || rele == 2))
        return false;
    // Set before the relay command, so it names the door even when the command fails. The earlier
    // returns leave the previous value in place.
    m_Portas.PortaAcionadaATM = quint8(porta);
    const bool ok = AcionaRele(rele);
    pFalhaComunicacao = !ok;
    return ok;
}

// The access profile decides, for a passage whose direction was not
// reported, whether the entry may be opened too: a profile row for the
// destination whose time zone (or, when the row defers, the person's) covers
// the event's time of day, or an exception covering the event. Nothing,
// with the error kept, on a database error.
std::optional<bool> CZarvo::perfilAdmite(const IPessoaAcesso &p)
{
    const QString t = tabelaPessoa(p);
    // The time of the event is used, not the current time, so a passage handled late is judged by
    // when it happened.
    const QDateTime quando = p.DataHoraBilhete();
    const QString hora = quando.time().toString(QStringLiteral("HH:mm:ss"));
    const QVariantList valores { p.CodPessoa(), m_Configuracao.Leitor1AcessoA, hora };
    const auto falha = [&](const Registros &r) -> std::optional<bool> {
        m_ErroLiberacao = { false, ErroBanco, r.erro().mensagem };
        return std::nullopt;
    };
    // Only the table and the time-zone column are put into the text; the values are bound. Both
    // runs use the same three values in the same order: person, destination, time of day.
    const QString base = QStringLiteral(
        "SELECT pd.COD_ZT AS ZonaPerfil FROM %1 t "
        "INNER JOIN PerfisDeAcessoDados pd ON pd.COD_PERFIL = t.COD_PERFIL "
        "INNER JOIN ZonasDeTempoDados z ON z.COD_ZT = %2 "
        "WHERE t.COD_PESSOA = ? AND pd.COD_LOCAL = ? AND ? BETWEEN z.Inicio AND z.Fim");
    // First pass: the profile row's own time zone must cover the time. A row without a zone joins
    // nothing here and is left to the second pass.
    Registros r = conexao().consultar(base.arg(t, QStringLiteral("pd.COD_ZT")), valores);
    if (!r.ok())
        return falha(r);
    if (!r.vazio())
        return true;
    r = conexao().consultar(base.arg(t, QStringLiteral("t.COD_ZT")), valores);
    if (!r.ok())
        return falha(r);
    if (!r.vazio()) {
        // The second pass joins the person's zone, so it also returns rows that have a zone of
        // their own. Those were judged in the first pass and must not count. Example: a row's zone
        // covers 08:00 to 12:00 and the person's the whole day; at 14:00 that row comes back with
        // ZonaPerfil filled and does not admit.
        for (r.primeiro(); !r.eof(); r.proximo())
            if (r.nulo(QStringLiteral("ZonaPerfil")))
                return true;
        return false;
    }
    // An exception is a period with date and time, so the full moment is compared here and not
    // just the time of day.
    r = conexao().consultar(
        QStringLiteral("SELECT COD_PESSOA FROM PerfisDeAcessoExcecao "
                       "WHERE COD_PESSOA = ? AND COD_LOCAL = ? AND Inicio <= ? AND Fim >= ?"),
        { p.CodPessoa(), m_Configuracao.Leitor1AcessoA, quando, quando });
    if (!r.ok())
        return falha(r);
    return !r.vazio();
}

// Whether the person has passed into reader 1's destination today as often
// as the profile allows. Nothing, with the error kept, on a database error
// or for a person without a row.
std::optional<bool> CZarvo::limiteEntradasAtingido(const IPessoaAcesso &p)
{
    const auto falha = [&](const QString &descricao) -> std::optional<bool> {
        m_ErroLiberacao = { false, ErroBanco, descricao };
        return std::nullopt;
    };
    Registros r = conexao().consultar(
        QStringLiteral("SELECT COD_PERFIL FROM %1 WHERE COD_PESSOA = ?").arg(tabelaPessoa(p)),
        { p.CodPessoa() });
    if (!r.ok())
        return falha(r.erro().mensagem);
    // A missing person is an error and not "no limit", because no limit would open both
    // directions.
    if (r.vazio())
        return falha(
            QStringLiteral("Person %1 has no row in %2").arg(p.CodPessoa()).arg(tabelaPessoa(p)));
    // A null profile is bound as NULL, which equals nothing in SQL. The next query then finds no
    // row, and the person has no limit.
    const QVariant perfil
        = r.nulo(QStringLiteral("COD_PERFIL")) ? QVariant() : r.valor(QStringLiteral("COD_PERFIL"));
    r = conexao().consultar(
        QStringLiteral(
            "SELECT pd.NumEntradas FROM PerfisDeAcessoDados pd "
            "INNER JOIN LocaisDeAcesso l ON l.COD_LOCAL = pd.COD_LOCAL "
            "WHERE pd.COD_PERFIL = ? AND pd.COD_LOCAL = ? AND pd.NumEntradas IS NOT NULL "
            "GROUP BY pd.NumEntradas, pd.COD_LOCAL"),
        { perfil, m_Configuracao.Leitor1AcessoA });
    if (!r.ok())
        return falha(r.erro().mensagem);
    // No row means that the profile sets no number for this destination. The exemption is tested
    // only after both queries, so a database error is reported for exempt people too.
    if (p.IgnorarEntradas() || r.vazio())
        return false;
    const qint64 limite = r.inteiro(QStringLiteral("NumEntradas"));
    // "Today" comes from the context's clock, and both counts below use the same window, from
    // 00:00:00 to 23:59:59 of that day.
    const QDate hoje = m_contexto.Relogio().agora().date();
    const QDateTime inicio(hoje, QTime(0, 0)), fim(hoje, QTime(23, 59, 59));
    r = conexao().consultar(
        QStringLiteral("SELECT COUNT(*) AS Quantos FROM Bilhetes "
                       "WHERE COD_PESSOA = ? AND COD_LOCAL = ? AND DataHora BETWEEN ? AND ?"),
        { p.CodPessoa(), m_Configuracao.Leitor1AcessoA, inicio, fim });
    if (!r.ok())
        return falha(r.erro().mensagem);
    qint64 quantos = r.inteiro(QStringLiteral("Quantos"));
    // The entries an office's lock holds in the station's journal count too.
    if (IIdentificacaoPessoa *identificacao = m_contexto.Identificacao()) {
        const auto guardadas = identificacao->EntradasGuardadas(
            p.CodPessoa(), m_Configuracao.Leitor1AcessoA, inicio, fim);
        if (!guardadas.ok())
            return falha(guardadas.erro().mensagem);
        quantos += *guardadas;
    }
    // The count covers passages already made, so equality is enough. With a limit of 2, one ticket
    // in Bilhetes and one held entry make 2, and the next passage gets exit only. A limit of 0 is
    // reached from the start.
    return quantos >= limite;
}
