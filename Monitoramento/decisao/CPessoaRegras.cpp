// The rules that look at where the person is and at the person's latest
// records: the route (the passage must start where the last record left
// the person), anti-passback (no second passage in the same direction
// through the same door), the same minute and the turnstile's turn; and
// whether each rule applies, which a function key may decide.
#include "decisao/CPessoa.h"
#include <DadosFuncao.h>

#include "terminal/CZarvo.h"
#include <modInternacional.h>

using platform::database::ErroBanco;
using platform::database::ResultadoBanco;
using platform::database::TipoErro;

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

ResultadoBanco<const modGlobal::DadosFuncao *> CPessoa::funcao(const CZarvo &Zarvo) const
{
    const quint8 F = Zarvo.FuncaoAtivaATM;
    if (F == kSemFuncao)
        return nullptr;
    if (F >= m_contexto.funcoes.size())
        return ErroBanco::outro(QStringLiteral("function key out of range: ") + QString::number(F),
            TipoErro::Verificacao);
    return &m_contexto.funcoes.at(F);
}

// A key's rules hold for an employee, and for a visitor when the key admits
// visitors.
bool CPessoa::funcaoAdmite(const modGlobal::DadosFuncao &f) const
{
    return m_TipoPessoa == Funcionario || (m_TipoPessoa == Visitante && f.PermitirVisitantes);
}

// With a function key the key decides; without one, the person's own
// exemption.
CPessoa::Resultado CPessoa::porFuncao(
    const CZarvo &Zarvo, bool semFuncao, bool modGlobal::DadosFuncao::*consulta) const
{
    const auto f = funcao(Zarvo);
    if (!f.ok())
        return f.erro();
    if (*f == nullptr)
        return semFuncao;
    return (*f)->*consulta && funcaoAdmite(**f);
}

CPessoa::Resultado CPessoa::DeveConsultarRota(const CZarvo &Zarvo) const
{
    return porFuncao(Zarvo, !m_IgnorarRota, &modGlobal::DadosFuncao::ConsultaRota);
}

CPessoa::Resultado CPessoa::DeveConsultarAntiPassback(const CZarvo &Zarvo) const
{
    return porFuncao(Zarvo, !m_IgnorarAntiPassback, &modGlobal::DadosFuncao::ConsultaAntipassback);
}

CPessoa::Resultado CPessoa::DeveConsultarZona(const CZarvo &Zarvo) const
{
    return porFuncao(Zarvo, true, &modGlobal::DadosFuncao::ConsultaZona);
}

// The person's newest record falls in the minute of the event.
CPessoa::Resultado CPessoa::MarcacaoNoMesmoMinuto(const CZarvo &Zarvo)
{
    const auto ultimo = m_contexto.consulta.BilheteMaisRecente(m_CodPessoa);
    if (!ultimo.ok())
        return ultimo.erro();
    if (!ultimo->has_value())
        return false;
    const QDateTime evento = pessoaDoLeitor(Zarvo).DataHoraBilhete();
    const auto minuto = [](const QDateTime &d) {
        return std::pair { d.date(), QTime(d.time().hour(), d.time().minute()) };
    };
    return minuto(**ultimo) == minuto(evento);
}

// The person has a turnstile passage from the day of the event still
// waiting for its turn, at any terminal.
CPessoa::Resultado CPessoa::CartaoLiberadoSemGiro(const CZarvo &Zarvo)
{
    const auto aguardando = m_contexto.consulta.PassagemAguardandoGiro(m_CodPessoa);
    if (!aguardando.ok())
        return aguardando.erro();
    if (!aguardando->has_value())
        return false;
    return (*aguardando)->date() == pessoaDoLeitor(Zarvo).DataHoraBilhete().date();
}

QString CPessoa::dataUltimoAcesso() const
{
    return m_UltimoBilheteDataHora.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

// A person without a record may only come from outside; one with a record
// only from where it left him.
CPessoa::Resultado CPessoa::regraRota(const CZarvo &Zarvo)
{
    QString onde;
    if (m_UltimoBilheteOrdem < 0) {
        if (m_Origem == Fora)
            return true;
        onde = entreColchetes(texto(SemMarcacoes));
    } else {
        if (m_Origem == m_UltimoBilheteCodLocal)
            return true;
        onde = entreColchetes(QString::number(m_UltimoBilheteCodLocal)) + QStringLiteral(" ")
            + texto(DataDoUltimoAcesso) + entreColchetes(dataUltimoAcesso());
    }
    linha(Zarvo,
        texto(RotaInvalida) + QStringLiteral(" ") + texto(OrigemDaTentativa)
            + entreColchetes(QString::number(m_Origem)) + QStringLiteral(" ") + texto(LocalDaPessoa)
            + onde);
    if (ErroBanco erro = auditar(Zarvo, texto(RotaInvalida)); !erro.ok())
        return erro;
    return false;
}

// Refuses a second passage into where the person already is through the
// same door: the last record's terminal, or one whose readers lead between
// the same locations as this one's.
CPessoa::Resultado CPessoa::regraAntiPassback(const CZarvo &Zarvo)
{
    const QTime W = Zarvo.Configuracao().TempoAvaliarAntiPassback;
    const qint64 janela = qint64(W.hour()) * 3600 + qint64(W.minute()) * 60;
    if (janela == 0 ? m_UltimoBilheteOrdem == -1
                    : (m_UltimoBilheteOrdem < 0
                        || m_UltimoBilheteDataHora < m_DataHoraBilhete.addSecs(-janela)))
        return true;
    const auto ultimo = m_contexto.consulta.Zarvo(m_UltimoBilheteZarvo);
    if (!ultimo.ok())
        return ultimo.erro();
    if (!ultimo->has_value())
        return true;
    const ConsultaPessoa::LinhaZarvo &z = **ultimo;
    using Par = std::pair<qint32, qint32>;
    const Par r1 { z.Leitor1Local, z.Leitor1AcessoA };
    const Par r1Inverso { z.Leitor1AcessoA, z.Leitor1Local };
    // The second reader of a box or counter is the first one, one way or both.
    Par r2 { z.Leitor2Local, z.Leitor2AcessoA };
    if (z.ColetorUrna)
        r2 = r1Inverso;
    else if (z.Urna || z.BalcaoBidirecional)
        r2 = z.CatUnidirecional ? r1 : r1Inverso;
    const bool mesmaPorta = z.Numero == Zarvo.Configuracao().Numero
        || Par { Zarvo.Configuracao().Leitor1Local, Zarvo.Configuracao().Leitor1AcessoA } == r1
        || Par { Zarvo.Configuracao().Leitor2Local, Zarvo.Configuracao().Leitor2AcessoA } == r2;
    if (!mesmaPorta || m_Destino != m_UltimoBilheteCodLocal)
        return true;
    linha(Zarvo,
        texto(AntiPassback) + QStringLiteral(" ") + texto(OrigemDaTentativa)
            + entreColchetes(QString::number(m_Origem)) + QStringLiteral(" ")
            + texto(DestinoDaTentativa) + entreColchetes(QString::number(m_Destino))
            + QStringLiteral(" ") + texto(LocalDaPessoa)
            + entreColchetes(QString::number(m_UltimoBilheteCodLocal)) + QStringLiteral(" ")
            + texto(DataDoUltimoAcesso) + entreColchetes(dataUltimoAcesso()));
    if (ErroBanco erro = auditar(Zarvo, texto(AntiPassback)); !erro.ok())
        return erro;
    return false;
}
