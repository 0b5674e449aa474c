// Which way a passage goes: from the kind of equipment, the reader that read
// the card, the direction the terminal reports, the reader technology and,
// where the equipment cannot tell the direction before the person passes,
// where the person was last recorded. Sets Origem, Destino and whether the
// passage needs an operator's consent.
#include "decisao/CPessoa.h"

#include "terminal/CZarvo.h"

#include <limits>

using platform::database::ErroBanco;
using platform::database::ResultadoBanco;
using platform::database::TipoErro;

namespace {

// Entry types of the event.
constexpr qint32 EntradaCartao = 1; // a card not tied to reader 1 or 2
constexpr qint32 EntradaLeitor1 = 2;
constexpr qint32 EntradaLeitor2 = 3;
constexpr qint32 EntradaBiometria = 12;

// Directions the terminal reports.
constexpr qint32 SentidoProprio = 1; // the reader's configured direction
constexpr qint32 SentidoOposto = 0;
constexpr qint32 SentidoCatracaPadrao = 66;

// Left to the turnstile's turn; outside the controlled area.
using PosicaoPessoa::Aberto;
using PosicaoPessoa::Fora;

bool leituraPorCartao(qint32 entrada)
{
    return entrada == EntradaCartao || entrada == EntradaLeitor1;
}

// The reader's technology tells the direction only for bar code and
// magnetic stripe (types 0 and 1).
bool leitorDizSentido(qint32 tipoLeitor)
{
    return tipoLeitor < 2 || tipoLeitor > 8;
}

bool cabe16Bits(qint32 v)
{
    return v >= std::numeric_limits<qint16>::min() && v <= std::numeric_limits<qint16>::max();
}

// What the passage is decided on: the event's entry type and direction, the
// locations of the two readers (own side, far side) and which of them ask
// for an operator's consent.
struct Leitores
{
    qint32 te, dir;
    qint32 L1, A1, L2, A2;
    bool sL1, sA1, sL2, sA2;
    bool todos() const { return sL1 || sA1 || sL2 || sA2; }
};

Leitores leitores(const CZarvo &z)
{
    return { z.Leitura().tipoEntrada, z.Leitura().SentidoCartao, z.Configuracao().Leitor1Local,
        z.Configuracao().Leitor1AcessoA, z.Configuracao().Leitor2Local,
        z.Configuracao().Leitor2AcessoA, z.Configuracao().Leitor1LocalSolicitarSenha,
        z.Configuracao().Leitor1AcessoASolicitarSenha, z.Configuracao().Leitor2LocalSolicitarSenha,
        z.Configuracao().Leitor2AcessoASolicitarSenha };
}

} // namespace

void CPessoa::passagem(qint32 origem, qint32 destino, bool consentimento)
{
    m_Origem = qint16(origem);
    m_Destino = qint16(destino);
    m_SolicitarSenhaOperador = consentimento;
}

// Through reader 1 when it is in use, else reader 2: forward when the person
// was last at the reader's own side, back when at its far side.
void CPessoa::pelaUltimaPosicao(const CZarvo &Zarvo, SenaoPosicao senao)
{
    const Leitores l = leitores(Zarvo);
    const bool r1 = Zarvo.Configuracao().Leitor1Habilitado;
    if (!r1 && !Zarvo.Configuracao().Leitor2Habilitado)
        return;
    const qint32 local = r1 ? l.L1 : l.L2;
    const qint32 acessoA = r1 ? l.A1 : l.A2;
    const bool sLocal = r1 ? l.sL1 : l.sL2;
    const bool sAcessoA = r1 ? l.sA1 : l.sA2;
    if (m_UltimoBilheteCodLocal == local)
        passagem(local, acessoA, sAcessoA);
    else if (m_UltimoBilheteCodLocal == acessoA)
        passagem(acessoA, local, sLocal);
    else if (senao == SenaoPosicao::Fora)
        passagem(Fora, Fora, false);
    else if (senao == SenaoPosicao::Aberto)
        passagem(Aberto, Aberto, sLocal || sAcessoA);
    else
        passagem(local, acessoA, sLocal || sAcessoA);
}

void CPessoa::AcessoViaLeitor1(const CZarvo &Zarvo)
{
    const Leitores l = leitores(Zarvo);
    if (Zarvo.Configuracao().Leitor1DuploSentido && l.dir != SentidoCatracaPadrao
        && l.dir != SentidoProprio)
        passagem(l.A1, l.L1, l.sA1);
    else
        passagem(l.L1, l.A1, l.sA1);
}

void CPessoa::AcessoViaLeitor2(const CZarvo &Zarvo)
{
    const Leitores l = leitores(Zarvo);
    passagem(l.L2, l.A2, l.sA2);
}

ResultadoBanco<bool> CPessoa::definirPassagem(const CZarvo &Zarvo)
{
    // Every location the tree may put into Origem or Destino must fit them.
    const Leitores l = leitores(Zarvo);
    for (const qint32 local : { l.L1, l.A1, l.L2, l.A2, m_UltimoBilheteCodLocal })
        if (!cabe16Bits(local))
            return ErroBanco::outro(
                QStringLiteral("location code out of range: ") + QString::number(local),
                TipoErro::Verificacao);

    if (!Zarvo.Configuracao().Catraca && !Zarvo.Configuracao().ColetorUrna) {
        // A door: a card not tied to a reader goes forward on the terminal's
        // own direction codes only.
        if (l.te == EntradaCartao) {
            if (l.dir == 35 || l.dir == SentidoCatracaPadrao || l.dir == 255)
                passagem(l.L1, l.A1, l.sA1);
            else
                passagem(l.A1, l.L1, l.sA1);
        } else if (l.te == EntradaLeitor1) {
            AcessoViaLeitor1(Zarvo);
        } else if (l.te == EntradaLeitor2) {
            AcessoViaLeitor2(Zarvo);
        }
        return true;
    }
    if (Zarvo.Configuracao().ColetorUrna) {
        // Reader 2 of a collector drops the card on the way back.
        if (l.te == EntradaLeitor2)
            passagem(l.A1, l.L1, l.sA1);
        else if (l.te == EntradaLeitor1)
            passagem(l.L1, l.A1, l.sA1);
        return true;
    }
    const bool doisLeitores
        = Zarvo.Configuracao().Leitor1Habilitado && Zarvo.Configuracao().Leitor2Habilitado;
    if (doisLeitores && (l.te == EntradaCartao || l.te == EntradaLeitor1 || l.te == EntradaLeitor2)
        && (!Zarvo.Configuracao().CatracaUrna || Zarvo.Configuracao().BalcaoBidirecional)) {
        passagemCatracaDoisLeitores(Zarvo);
        return true;
    }
    return passagemCatraca(Zarvo);
}

ResultadoBanco<bool> CPessoa::passagemCatraca(const CZarvo &Zarvo)
{
    const Leitores l = leitores(Zarvo);
    if (Zarvo.Configuracao().CatracaUrna && l.te == EntradaLeitor2) {
        passagem(l.A1, l.L1, l.sA1);
        return true;
    }
    if (Zarvo.Configuracao().CatracaUrna && l.te == EntradaLeitor1
        && (Zarvo.Configuracao().BalcaoBidirecional || m_TipoPessoa == Visitante)) {
        passagem(l.L1, l.A1, l.sA1);
        return true;
    }
    if (Zarvo.Configuracao().CatracaUnidirecional) {
        passagem(l.L1, l.A1, l.sA1);
        return true;
    }
    if (!Zarvo.Biometria().IdentificacaoBio && leitorDizSentido(Zarvo.Modelo().TipoLeitor)
        && l.dir != -1) {
        // The card read tells the direction; a card at a reader out of use
        // is no passage.
        if (leituraPorCartao(l.te)) {
            if (!Zarvo.Configuracao().Leitor1Habilitado)
                return false;
            if (l.dir == SentidoProprio)
                passagem(l.L1, l.A1, l.sA1);
            else if (l.dir == SentidoOposto)
                passagem(l.A1, l.L1, l.sL1);
        } else if (l.te == EntradaLeitor2) {
            if (!Zarvo.Configuracao().Leitor2Habilitado)
                return false;
            if (l.dir == SentidoProprio)
                passagem(l.L2, l.A2, l.sA2);
            else if (l.dir == SentidoOposto)
                passagem(l.A2, l.L2, l.sL2);
        }
        return true;
    }
    if (m_IgnorarRota)
        return passagemSemRota(Zarvo);
    // The direction follows from where the person is; a person who is not
    // where either side of the reader leads is outside.
    if ((l.te == EntradaCartao || l.te == EntradaBiometria)
        && Zarvo.Configuracao().BalcaoBidirecional)
        passagem(Aberto, Aberto, l.sA1 || l.sA2);
    else
        pelaUltimaPosicao(Zarvo, SenaoPosicao::Fora);
    return true;
}

// A person exempt from the route at a turnstile that cannot tell the
// direction: anti-passback, then the entry limit, may each fix it; with
// neither, the turn decides.
ResultadoBanco<bool> CPessoa::passagemSemRota(const CZarvo &Zarvo)
{
    const Leitores l = leitores(Zarvo);
    const bool antiPassback = Zarvo.Configuracao().AntiPassbackHabilitado && !m_IgnorarAntiPassback;
    const bool entradas = Zarvo.Configuracao().ControlarEntradas && !m_IgnorarEntradas;

    if (antiPassback) {
        const auto conta = ultimoBilheteValeAntiPassback(Zarvo);
        if (!conta.ok())
            return conta.erro();
        if (!*conta) {
            passagem(Aberto, Aberto, l.todos());
        } else if (l.te == EntradaCartao) {
            if (l.dir == SentidoProprio)
                passagem(l.L1, l.A1, l.sL1);
            else if (l.dir == SentidoOposto && Zarvo.Configuracao().Leitor2Habilitado)
                passagem(l.L2, l.A2, l.sL2);
            else if (l.dir == SentidoOposto)
                passagem(l.A1, l.L1, l.sL1);
            else
                passagem(Aberto, Aberto, l.sL1 || l.sA1);
        } else {
            pelaUltimaPosicao(Zarvo, SenaoPosicao::Aberto);
        }
    }

    if (entradas) {
        bool aplica = true;
        // An employee at a proximity turnstile with anti-passback: only a
        // profile that limits the entries at the reader's locations counts.
        if (m_TipoPessoa == Funcionario && Zarvo.Modelo().TipoLeitor != 0
            && Zarvo.Configuracao().AntiPassbackHabilitado) {
            const bool r1 = Zarvo.Configuracao().Leitor1Habilitado;
            const auto limita = m_contexto.consulta.PerfilLimitaEntradas(
                m_CodPessoa, r1 ? l.L1 : l.L2, r1 ? l.A1 : l.A2);
            if (!limita.ok())
                return limita.erro();
            aplica = *limita;
        }
        if (aplica) {
            if ((l.te == EntradaCartao || l.te == EntradaBiometria)
                && Zarvo.Configuracao().BalcaoBidirecional)
                passagem(Aberto, Aberto, l.sA1 || l.sA2);
            else
                pelaUltimaPosicao(Zarvo, SenaoPosicao::Adiante);
        }
    }

    if (!antiPassback && !entradas)
        passagem(Aberto, Aberto, l.todos());
    return true;
}

// The last record counts for anti-passback when there is one, it lies
// within the terminal's evaluation window (none when the window is 0), and
// its terminal is still registered.
ResultadoBanco<bool> CPessoa::ultimoBilheteValeAntiPassback(const CZarvo &Zarvo)
{
    if (m_UltimoBilheteOrdem < 0)
        return false;
    const QTime janela = Zarvo.Configuracao().TempoAvaliarAntiPassback;
    const qint64 segundos = qint64(janela.hour()) * 3600 + qint64(janela.minute()) * 60;
    if (segundos != 0 && m_UltimoBilheteDataHora < m_DataHoraBilhete.addSecs(-segundos))
        return false;
    return m_contexto.consulta.ZarvoExiste(m_UltimoBilheteZarvo);
}

// Both readers of a turnstile in use: the reader tells the direction only
// for a finger, a two-way counter or a person found where a side leads.
void CPessoa::passagemCatracaDoisLeitores(const CZarvo &Zarvo)
{
    const Leitores l = leitores(Zarvo);
    const bool antiPassback = Zarvo.Configuracao().AntiPassbackHabilitado && !m_IgnorarAntiPassback;
    if (Zarvo.Biometria().IdentificacaoBio && (!m_IgnorarRota || antiPassback)) {
        if (l.te == EntradaCartao)
            passagem(Aberto, Aberto, l.todos());
        else if (l.te == EntradaLeitor1)
            passagem(l.L1, l.A1, l.sA1);
        else
            passagem(l.L2, l.A2, l.sA2);
    } else if (m_IgnorarRota && m_IgnorarEntradas && !antiPassback) {
        passagem(Aberto, Aberto, l.todos());
    } else if (Zarvo.Biometria().IdentificacaoBio && !m_IgnorarEntradas) {
        passagem(Aberto, Aberto, l.todos());
    } else if (Zarvo.Configuracao().BalcaoBidirecional) {
        if (l.te == EntradaLeitor1)
            passagem(l.L1, l.A1, l.todos());
        else if (l.te == EntradaLeitor2)
            passagem(l.L2, l.A2, l.todos());
        else if (l.dir == SentidoOposto)
            passagem(l.A1, l.L1, l.todos());
        else
            passagem(l.L1, l.A1, l.todos());
    } else if (m_UltimoBilheteCodLocal == l.L1 || m_UltimoBilheteCodLocal == l.A1) {
        passagem(m_UltimoBilheteCodLocal, Aberto, l.todos());
    }
}
