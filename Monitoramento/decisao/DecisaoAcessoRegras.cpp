// The rules that look at where the person is and at the person's latest
// records: the route (the passage must start where the last record left
// the person), anti-passback (no second passage in the same direction
// through the same door), the same minute and the turnstile's turn; and
// whether each rule applies, which a function key may decide.
#include "decisao/DecisaoAcesso.h"

#include <modInternacional.h>

namespace {

using PosicaoPessoa::Fora;

constexpr qint32 RotaInvalida = 3009;
constexpr qint32 OrigemDaTentativa = 3010;
constexpr qint32 LocalDaPessoa = 3011;
constexpr qint32 DataDoUltimoAcesso = 3012;
constexpr qint32 SemMarcacoes = 3013;
constexpr qint32 AntiPassback = 3014;
constexpr qint32 DestinoDaTentativa = 3015;

QString entreColchetes(const QString &valor)
{
    return QStringLiteral("[") + valor + QStringLiteral("]");
}

} // namespace

DecisaoAcesso::Etapa<const DadosFuncao *> DecisaoAcesso::funcao() const
{
    const quint8 F = m_leitura.FuncaoAtivaATM;
    if (F == kSemFuncao)
        return nullptr;
    if (!m_leitura.Funcao)
        return Interrupcao { std::nullopt,
            QStringLiteral("function key out of range: ") + QString::number(F) };
    return &*m_leitura.Funcao;
}

// A key's rules hold for an employee, and for a visitor when the key admits
// visitors.
bool DecisaoAcesso::funcaoAdmite(const DadosFuncao &f) const
{
    return funcionario() || f.PermitirVisitantes;
}

// With a function key the key decides; without one, the person's own
// exemption.
DecisaoAcesso::Resultado DecisaoAcesso::porFuncao(bool semFuncao, bool DadosFuncao::*consulta) const
{
    const auto f = funcao();
    if (!f.ok())
        return f.interrupcao();
    if (*f == nullptr)
        return semFuncao;
    return (*f)->*consulta && funcaoAdmite(**f);
}

DecisaoAcesso::Resultado DecisaoAcesso::DeveConsultarRota() const
{
    return porFuncao(!m_pessoa.IgnorarRota, &DadosFuncao::ConsultaRota);
}

DecisaoAcesso::Resultado DecisaoAcesso::DeveConsultarAntiPassback() const
{
    return porFuncao(!m_pessoa.IgnorarAntiPassback, &DadosFuncao::ConsultaAntipassback);
}

DecisaoAcesso::Resultado DecisaoAcesso::DeveConsultarZona() const
{
    return porFuncao(true, &DadosFuncao::ConsultaZona);
}

// The person's newest record falls in the minute of the event.
DecisaoAcesso::Resultado DecisaoAcesso::MarcacaoNoMesmoMinuto() const
{
    const auto ultimo = bilheteMaisRecente();
    if (!ultimo.ok())
        return ultimo.interrupcao();
    if (!ultimo->has_value())
        return false;
    const auto minuto = [](const QDateTime &d) {
        return std::pair { d.date(), QTime(d.time().hour(), d.time().minute()) };
    };
    return minuto(**ultimo) == minuto(m_momento);
}

// The person has a turnstile passage from the day of the event still
// waiting for its turn, at any terminal.
DecisaoAcesso::Resultado DecisaoAcesso::CartaoLiberadoSemGiro() const
{
    const auto aguardando = passagemAguardandoGiro();
    if (!aguardando.ok())
        return aguardando.interrupcao();
    if (!aguardando->has_value())
        return false;
    return (*aguardando)->date() == m_momento.date();
}

QString DecisaoAcesso::dataUltimoAcesso() const
{
    return m_pessoa.UltimoBilheteDataHora.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

// A person without a record may only come from outside; one with a record
// only from where it left him.
DecisaoAcesso::Resultado DecisaoAcesso::regraRota()
{
    const PessoaDecisao &p = m_pessoa;
    QString onde;
    if (p.UltimoBilheteOrdem < 0) {
        if (p.Origem == Fora)
            return true;
        onde = entreColchetes(texto(SemMarcacoes));
    } else {
        if (p.Origem == p.UltimoBilheteCodLocal)
            return true;
        onde = entreColchetes(QString::number(p.UltimoBilheteCodLocal)) + QStringLiteral(" ")
            + texto(DataDoUltimoAcesso) + entreColchetes(dataUltimoAcesso());
    }
    linha(texto(RotaInvalida) + QStringLiteral(" ") + texto(OrigemDaTentativa)
        + entreColchetes(QString::number(p.Origem)) + QStringLiteral(" ") + texto(LocalDaPessoa)
        + onde);
    if (auto i = auditar(texto(RotaInvalida)))
        return *i;
    return false;
}

// Refuses a second passage into where the person already is through the
// same door: the last record's terminal, or one whose readers lead between
// the same locations as this one's.
DecisaoAcesso::Resultado DecisaoAcesso::regraAntiPassback()
{
    const PessoaDecisao &p = m_pessoa;
    const QTime W = m_terminal.TempoAvaliarAntiPassback;
    const qint64 janela = qint64(W.hour()) * 3600 + qint64(W.minute()) * 60;
    if (janela == 0
            ? p.UltimoBilheteOrdem == -1
            : (p.UltimoBilheteOrdem < 0 || p.UltimoBilheteDataHora < m_momento.addSecs(-janela)))
        return true;
    const auto ultimo = zarvoDoUltimoBilhete();
    if (!ultimo.ok())
        return ultimo.interrupcao();
    if (!ultimo->has_value())
        return true;
    const ZarvoDoBilhete &z = **ultimo;
    using Par = std::pair<qint32, qint32>;
    const Par r1 { z.Leitor1Local, z.Leitor1AcessoA };
    const Par r1Inverso { z.Leitor1AcessoA, z.Leitor1Local };
    // The second reader of a box or counter is the first one, one way or both.
    Par r2 { z.Leitor2Local, z.Leitor2AcessoA };
    if (z.ColetorUrna)
        r2 = r1Inverso;
    else if (z.Urna || z.BalcaoBidirecional)
        r2 = z.CatUnidirecional ? r1 : r1Inverso;
    const TerminalDecisao &t = m_terminal;
    const bool mesmaPorta = z.Numero == t.Numero || Par { t.Leitor1Local, t.Leitor1AcessoA } == r1
        || Par { t.Leitor2Local, t.Leitor2AcessoA } == r2;
    if (!mesmaPorta || p.Destino != p.UltimoBilheteCodLocal)
        return true;
    linha(texto(AntiPassback) + QStringLiteral(" ") + texto(OrigemDaTentativa)
        + entreColchetes(QString::number(p.Origem)) + QStringLiteral(" ")
        + texto(DestinoDaTentativa) + entreColchetes(QString::number(p.Destino))
        + QStringLiteral(" ") + texto(LocalDaPessoa)
        + entreColchetes(QString::number(p.UltimoBilheteCodLocal)) + QStringLiteral(" ")
        + texto(DataDoUltimoAcesso) + entreColchetes(dataUltimoAcesso()));
    if (auto i = auditar(texto(AntiPassback)))
        return *i;
    return false;
}
