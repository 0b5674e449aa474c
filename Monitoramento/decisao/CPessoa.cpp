// Who holds a card at the moment of a terminal's event, and what the rest of
// the access cycle needs of that person: flags, password, blocking at that
// moment, the display message due, the visit, the last access record, and
// the passage (CPessoaPassagem.cpp).
#include "decisao/CPessoa.h"
#include "decisao/LeituraLimitada.h"
#include <DadosFuncao.h>

#include "terminal/CZarvo.h"
#include <modInternacional.h>

using platform::database::ErroBanco;
using platform::database::ResultadoBanco;
using FiltroBilhetes = ConsultaPessoa::FiltroBilhetes;

namespace {

constexpr QChar MarcaDataHora = QChar(char16_t(254));
constexpr qint32 TextoSemControle = 3001;
constexpr qint32 TextoForaDaArea = 3002;

} // namespace

ResultadoBanco<std::optional<ConsultaPessoa::LinhaPessoa>> CPessoa::identificar(
    const QString &cartao, const QDateTime &momento)
{
    ConsultaPessoa &c = m_contexto.consulta;
    // A card lent to someone at this minute is that person's, whoever owns it.
    const std::optional<qint32> provisorio = c.PessoaDoCartaoProvisorio(cartao, momento);
    // A look-up the decision's bound cut short says nothing of a loan: the
    // card's owner is not taken for its holder.
    if (!provisorio && c.conexao().ultimoErro().tipo == platform::database::TipoErro::TempoEsgotado)
        return c.conexao().ultimoErro();
    if (provisorio) {
        auto funcionario = c.Funcionario(*provisorio);
        if (!funcionario.ok() || funcionario->has_value())
            return funcionario;
        return c.Visitante(*provisorio);
    }
    // An employee's own card means nobody while one of his provisional
    // cards is valid; a visitor's own card always means the visitor.
    auto funcionario = c.FuncionarioDoCartao(cartao, momento);
    if (!funcionario.ok() || funcionario->has_value())
        return funcionario;
    return c.VisitanteDoCartao(cartao);
}

ResultadoBanco<bool> CPessoa::Create(const NumeroDecimal &Cartao, CZarvo &Zarvo)
{
    // The person's rows are read under the decision's bound.
    const LeituraLimitada limite(m_contexto.consulta.conexao(), Zarvo.Leitura().Prazo);
    if (!limite.erro().ok())
        return limite.erro();
    const QDateTime T = Zarvo.Leitura().DataHoraEvento;
    ConsultaPessoa &c = m_contexto.consulta;
    // A distant server answers the reads that take the card alone in one
    // round trip, then those that take the person in another.
    const QString cartao = Cartao.texto();
    c.conexao().anteciparLeituras([&] {
        (void)c.PessoaDoCartaoProvisorio(cartao, T);
        (void)c.FuncionarioDoCartao(cartao, T);
        (void)c.VisitanteDoCartao(cartao);
    });
    const auto linha = identificar(cartao, T);
    c.conexao().esquecerAntecipadas();
    if (!linha.ok())
        return linha.erro();
    // Nobody: the object keeps its initial values.
    if (!linha->has_value())
        return false;
    m_Encontrada = true;
    lerPessoa(**linha, Zarvo);
    anteciparPessoa();
    const ResultadoBanco<bool> r = lerPassagem(Zarvo);
    c.conexao().esquecerAntecipadas();
    return r;
}

void CPessoa::anteciparPessoa()
{
    if (m_TipoPessoa != Funcionario)
        return;
    ConsultaPessoa &c = m_contexto.consulta;
    FiltroBilhetes filtro;
    filtro.somenteEntradasESaidas = m_FuncaoAtiva == kSemFuncao;
    FiltroBilhetes porData;
    porData.somenteEntradasESaidas = filtro.somenteEntradasESaidas;
    porData.ate = m_DataHoraBilhete;
    c.conexao().anteciparLeituras([&] {
        (void)c.Mensagem(m_CodPessoa, m_DataHoraBilhete);
        (void)c.UltimoBilhetePorOrdem(m_CodPessoa, filtro);
        (void)c.ExisteBilheteSemOrdem(m_CodPessoa, filtro);
        (void)c.UltimoBilhetePorData(m_CodPessoa, porData);
    });
}

ResultadoBanco<bool> CPessoa::lerPassagem(CZarvo &Zarvo)
{
    if (m_TipoPessoa == Funcionario) {
        if (ErroBanco erro = lerMensagem(); !erro.ok())
            return erro;
        if (ErroBanco erro = lerUltimoBilhete({}); !erro.ok())
            return erro;
    } else {
        const auto filtro = lerVisita(Zarvo);
        if (!filtro.ok())
            return filtro.erro();
        if (ErroBanco erro = lerUltimoBilhete(*filtro); !erro.ok())
            return erro;
    }
    return definirPassagem(Zarvo);
}

void CPessoa::lerPessoa(const LinhaPessoa &linha, const CZarvo &Zarvo)
{
    const QDateTime &T = Zarvo.Leitura().DataHoraEvento;
    m_TipoPessoa = linha.Funcionario ? Funcionario : Visitante;
    m_CodPessoa = linha.CodPessoa;
    m_Nome = linha.Nome;
    m_Bloqueado = linha.Bloqueado;
    m_IgnorarRota = linha.IgnorarRota;
    m_IgnorarAntiPassback = linha.IgnorarAntiPassback;
    m_IgnorarEntradas = linha.IgnorarEntradas;
    m_TemSenhaAcesso = linha.SenhaAcesso.has_value();
    m_SenhaAcesso = linha.SenhaAcesso.value_or(QString());
    m_DataHoraBilhete = T;
    if (m_TipoPessoa == Visitante) {
        // A visitor's function key counts at reader 1 only.
        m_FuncaoAtiva = Zarvo.Leitura().Leitor == 1 ? Zarvo.Portas().FuncaoAtivaATM : kSemFuncao;
        m_ExisteMsg = false;
        return;
    }
    m_FuncaoAtiva = Zarvo.Leitura().Leitor == 1 || Zarvo.Leitura().Leitor == 2
        ? Zarvo.Portas().FuncaoAtivaATM
        : kSemFuncao;
    // A period turns the block around outside it: a blocked employee is
    // blocked only inside the period, one who is not blocked may pass only
    // inside it. Both ends belong to the period.
    if (linha.InicioBloqueio.isValid() && linha.FimBloqueio.isValid()
        && (T < linha.InicioBloqueio || T > linha.FimBloqueio)) {
        if (m_Bloqueado) {
            m_Bloqueado = false;
        } else {
            m_Bloqueado = true;
            m_isAcessoNegadoPeriodo = true;
            if (!Zarvo.Configuracao().VersaoSedmara)
                m_AcessoNegado = true;
        }
    }
}

ErroBanco CPessoa::lerMensagem()
{
    const auto mensagem = m_contexto.consulta.Mensagem(m_CodPessoa, m_DataHoraBilhete);
    if (!mensagem.ok())
        return mensagem.erro();
    m_ExisteMsg = mensagem->has_value();
    if (!m_ExisteMsg)
        return {};
    const ConsultaPessoa::LinhaMensagem &m = **mensagem;
    m_MsgDataHora = m.DataHora;
    m_MensagemL1 = m.DataHora ? QString(MarcaDataHora) : m.Linha1;
    m_MensagemL2 = m.Linha2;
    m_AlnL1 = m.AlinhamentoL1;
    m_AlnL2 = m.AlinhamentoL2;
    m_TempoMsg = m.Tempo;
    return {};
}

// The visit of a visitor at the event time, and from it which records may
// be the visitor's last one: those of the visit, or else all up to the event.
ResultadoBanco<FiltroBilhetes> CPessoa::lerVisita(const CZarvo &Zarvo)
{
    ConsultaPessoa &c = m_contexto.consulta;
    m_LiberarSomenteSaidaVisitante = false;
    auto visita = c.VisitaAtual(m_CodPessoa, m_DataHoraBilhete);
    if (!visita.ok())
        return visita.erro();
    if (Zarvo.Configuracao().LiberaSaidaVisita) {
        const bool sentidoInverso
            = Zarvo.Leitura().SentidoCartao != 66 && Zarvo.Leitura().SentidoCartao != 1;
        const bool saindo = Zarvo.Configuracao().Catraca || Zarvo.Leitura().tipoEntrada == 3
            ? sentidoInverso
            : Zarvo.Configuracao().Leitor1AcessoA == -1;
        // A visitor leaving with no current visit is let out, and the last
        // record is sought from the latest visit in which he passed a card.
        if (saindo) {
            m_LiberarSomenteSaidaVisitante = true;
            if (!visita->has_value()) {
                visita = c.VisitaComCartaoPassado(m_CodPessoa, m_DataHoraBilhete);
                if (!visita.ok())
                    return visita.erro();
            } else {
                m_LiberarSomenteSaidaVisitante = false;
            }
        }
    }
    FiltroBilhetes filtro;
    if (visita->has_value()) {
        m_InicioVisita = (*visita)->Inicio;
        m_PassouCartaoVisita = (*visita)->PassouCartao;
        filtro.desde = m_InicioVisita;
    } else {
        m_InicioVisita = QDateTime();
        filtro.ate = m_DataHoraBilhete;
    }
    return filtro;
}

// Without a function key only entries and exits count. The record with the
// highest order is the last one; when the person's records have no order,
// the newest one up to the event is, and its order counts as 0.
ErroBanco CPessoa::lerUltimoBilhete(FiltroBilhetes filtro)
{
    ConsultaPessoa &c = m_contexto.consulta;
    filtro.somenteEntradasESaidas = m_FuncaoAtiva == kSemFuncao;
    auto ultimo = c.UltimoBilhetePorOrdem(m_CodPessoa, filtro);
    if (!ultimo.ok())
        return ultimo.erro();
    if (!ultimo->has_value()) {
        const auto semOrdem = c.ExisteBilheteSemOrdem(m_CodPessoa, filtro);
        if (!semOrdem.ok())
            return semOrdem.erro();
        if (*semOrdem) {
            FiltroBilhetes porData;
            porData.somenteEntradasESaidas = filtro.somenteEntradasESaidas;
            porData.ate = m_DataHoraBilhete;
            ultimo = c.UltimoBilhetePorData(m_CodPessoa, porData);
            if (!ultimo.ok())
                return ultimo.erro();
            if (ultimo->has_value())
                ultimo.valor()->Ordem = 0;
        }
    }
    if (!ultimo->has_value()) {
        m_UltimoBilheteCodLocal = -1;
        m_UltimoBilheteDataHora = m_contexto.relogio.agora();
        m_UltimoBilheteZarvo = 0;
        m_UltimoBilheteOrdem = -1;
        return {};
    }
    const ConsultaPessoa::LinhaBilhete &b = **ultimo;
    m_UltimoBilheteCodLocal = b.CodLocal;
    m_UltimoBilheteDataHora = b.DataHora;
    m_UltimoBilheteZarvo = b.NumZarvo;
    m_UltimoBilheteOrdem = b.Ordem.value_or(0);
    return {};
}

ResultadoBanco<QString> CPessoa::nomeLocal(qint32 codLocal) const
{
    const auto descricao = m_contexto.consulta.DescricaoLocal(codLocal);
    if (!descricao.ok())
        return descricao.erro();
    if (descricao->has_value())
        return **descricao;
    return NomeSemDescricao(codLocal);
}

QString CPessoa::NomeSemDescricao(qint32 codLocal)
{
    return modInternacional::CarregarTexto(codLocal == -2 ? TextoSemControle : TextoForaDaArea);
}

ResultadoBanco<QString> CPessoa::OrigemNome() const
{
    return nomeLocal(m_Origem);
}

ResultadoBanco<QString> CPessoa::DestinoNome() const
{
    return nomeLocal(m_Destino);
}
