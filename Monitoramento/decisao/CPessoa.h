#pragma once

#include "decisao/ConsultaPessoa.h"
#include "decisao/DecisaoAcesso.h"

#include "comum/modGlobalTabelas.h"
#include "terminal/IPessoaOnline.h"
#include "terminal/PrazoCartao.h"
#include "transport/RelogioZarvo.h"

#include <QDateTime>
#include <QString>

#include <functional>

class CSecurityPolicy;
class CZarvo;

// What a person object needs besides the terminal: the statements it runs,
// the clock that says when it ran, the function keys of the terminals, the
// security policy (its switches and the denied-access audit) and where the
// decision's debug lines go (none: they are dropped, as while the
// operator's trace is off).
struct ContextoPessoa
{
    ConsultaPessoa &consulta;
    IRelogioZarvo &relogio;
    const std::array<modGlobal::DadosFuncao, modGlobal::kFuncoes> &funcoes;
    CSecurityPolicy &politica;
    std::function<void(const QString &)> gravarDebug;
};

// The person of one online card read: who holds the card at the terminal's
// event time, the flags, password and message of that person, the last
// access record, and the passage the event stands for (where from, where
// to, and whether an operator must consent). One object per card read;
// Create fills it once and the terminal keeps it for the reader until its
// next card.
class CPessoa final : public IPessoaOnline
{
public:
    explicit CPessoa(const ContextoPessoa &contexto)
        : m_contexto(contexto)
    { }

    // The name of a location no row of LocaisDeAcesso describes: "no
    // control" (-2), else "outside the area".
    static QString NomeSemDescricao(qint32 codLocal);

    // --- identification (CPessoa.cpp) ---
    platform::database::ResultadoBanco<bool> Create(
        const NumeroDecimal &Cartao, CZarvo &Zarvo) override;

    // Create found the card's holder (it may still have returned false, for
    // a reader out of use).
    bool Encontrada() const { return m_Encontrada; }

    // --- the decision (CPessoaValidaAcesso.cpp) ---
    // True allows the passage. Called once, after Create, with the terminal
    // holding this person for its current reader.
    platform::database::ResultadoBanco<bool> ValidaAcesso(CZarvo &Zarvo) override;

    // --- the passage through one reader (CPessoaPassagem.cpp) ---
    void AcessoViaLeitor1(const CZarvo &Zarvo);
    void AcessoViaLeitor2(const CZarvo &Zarvo);

    // --- properties ---
    bool LiberarSomenteSaidaVisitante() const override { return m_LiberarSomenteSaidaVisitante; }
    void setLiberarSomenteSaidaVisitante(bool valor) override
    {
        m_LiberarSomenteSaidaVisitante = valor;
    }
    qint32 TipoPessoa() const override { return m_TipoPessoa; }
    bool Bloqueado() const override { return m_Bloqueado; }
    bool AcessoNegado() const override { return m_AcessoNegado; }
    bool IgnorarRota() const override { return m_IgnorarRota; }
    bool IgnorarAntiPassback() const override { return m_IgnorarAntiPassback; }
    bool IgnorarEntradas() const override { return m_IgnorarEntradas; }
    qint32 CodPessoa() const override { return m_CodPessoa; }
    QString Nome() const override { return m_Nome; }
    qint32 Origem() const override { return m_Origem; }
    void setOrigem(qint32 valor) override { m_Origem = qint16(valor); }
    qint16 Destino() const override { return m_Destino; }
    void setDestino(qint16 valor) override { m_Destino = valor; }
    platform::database::ResultadoBanco<QString> OrigemNome() const override;
    platform::database::ResultadoBanco<QString> DestinoNome() const override;
    bool ExisteMsg() const override { return m_ExisteMsg; }
    void setExisteMsg(bool valor) override { m_ExisteMsg = valor; }
    QString MensagemL1() const override { return m_MensagemL1; }
    QString MensagemL2() const override { return m_MensagemL2; }
    qint32 AlnL1() const override { return m_AlnL1; }
    qint32 AlnL2() const override { return m_AlnL2; }
    bool MsgDataHora() const override { return m_MsgDataHora; }
    quint8 TempoMsg() const override { return m_TempoMsg; }
    qint64 MsgInicio() const override { return m_MsgInicio; }
    void setMsgInicio(qint64 tick) override { m_MsgInicio = tick; }
    bool TemSenhaAcesso() const override { return m_TemSenhaAcesso; }
    QString SenhaAcesso() const override { return m_SenhaAcesso; }
    quint8 FuncaoAtiva() const override { return m_FuncaoAtiva; }
    QDateTime DataHoraBilhete() const override { return m_DataHoraBilhete; }
    void setDataHoraBilhete(const QDateTime &valor) override { m_DataHoraBilhete = valor; }
    qint32 UltimoBilheteCodLocal() const override { return m_UltimoBilheteCodLocal; }
    QDateTime UltimoBilheteDataHora() const override { return m_UltimoBilheteDataHora; }
    quint8 UltimoBilheteZarvo() const override { return m_UltimoBilheteZarvo; }
    qint32 UltimoBilheteOrdem() const override { return m_UltimoBilheteOrdem; }
    bool SolicitarSenhaOperador() const override { return m_SolicitarSenhaOperador; }
    bool isAcessoNegadoPeriodo() const override { return m_isAcessoNegadoPeriodo; }
    // The visit found at the event time (invalid when none) and whether the
    // visitor already passed a card in it.
    QDateTime InicioVisita() const { return m_InicioVisita; }
    quint8 PassouCartaoVisita() const { return m_PassouCartaoVisita; }

private:
    using LinhaPessoa = ConsultaPessoa::LinhaPessoa;

    // The steps of Create (CPessoa.cpp).
    platform::database::ResultadoBanco<std::optional<LinhaPessoa>> identificar(
        const QString &cartao, const QDateTime &momento);
    void lerPessoa(const LinhaPessoa &linha, const CZarvo &Zarvo);
    // The reads of the person found that do not depend on each other, sent
    // together ahead (see Conexao::anteciparLeituras).
    void anteciparPessoa();
    // The person's message, last record and visit, and the passage.
    platform::database::ResultadoBanco<bool> lerPassagem(CZarvo &Zarvo);
    platform::database::ErroBanco lerMensagem();
    platform::database::ResultadoBanco<ConsultaPessoa::FiltroBilhetes> lerVisita(
        const CZarvo &Zarvo);
    platform::database::ErroBanco lerUltimoBilhete(ConsultaPessoa::FiltroBilhetes filtro);
    platform::database::ResultadoBanco<QString> nomeLocal(qint32 codLocal) const;

    // The decision (CPessoaValidaAcesso.cpp): its inputs from the terminal
    // and this person, the facts it asks for, and its verdict carried out.
    static TerminalDecisao terminalDecisao(const CZarvo &Zarvo);
    LeituraDecisao leituraDecisao(const CZarvo &Zarvo) const;
    PessoaDecisao pessoaDecisao() const;
    platform::database::ErroBanco preencher(FatosDecisao &fatos, const PedidoFato &pedido);
    // Sends the reads of this fact and of those the decision may ask for
    // after it together (a distant server: one round trip for them all).
    void anteciparFatos(const FatosDecisao &fatos, const PedidoFato &primeiro,
        const LeituraDecisao &leitura, const TerminalDecisao &terminal);
    void cumprir(CZarvo &Zarvo, const DecisaoAcesso::Veredito &v);
    const IPessoaOnline &pessoaDoLeitor(const CZarvo &Zarvo) const;

    // The passage (CPessoaPassagem.cpp): false when the event's reader is
    // not in use.
    platform::database::ResultadoBanco<bool> definirPassagem(const CZarvo &Zarvo);
    platform::database::ResultadoBanco<bool> passagemCatraca(const CZarvo &Zarvo);
    platform::database::ResultadoBanco<bool> passagemSemRota(const CZarvo &Zarvo);
    platform::database::ResultadoBanco<bool> ultimoBilheteValeAntiPassback(const CZarvo &Zarvo);
    void passagemCatracaDoisLeitores(const CZarvo &Zarvo);
    // Where a person found at neither side of the reader goes: outside, left
    // to the turn, or forward.
    enum class SenaoPosicao { Fora, Aberto, Adiante };
    void pelaUltimaPosicao(const CZarvo &Zarvo, SenaoPosicao senao);
    void passagem(qint32 origem, qint32 destino, bool consentimento);

    ContextoPessoa m_contexto;
    bool m_Encontrada = false;

    bool m_LiberarSomenteSaidaVisitante = false;
    qint32 m_TipoPessoa = 0;
    bool m_Bloqueado = false;
    bool m_AcessoNegado = false;
    bool m_IgnorarRota = false;
    bool m_IgnorarAntiPassback = false;
    bool m_IgnorarEntradas = false;
    qint32 m_CodPessoa = 0;
    QString m_Nome;
    qint16 m_Origem = 0;
    qint16 m_Destino = 0;
    bool m_ExisteMsg = false;
    QString m_MensagemL1, m_MensagemL2;
    qint32 m_AlnL1 = 0, m_AlnL2 = 0;
    bool m_MsgDataHora = false;
    quint8 m_TempoMsg = 0;
    qint64 m_MsgInicio = 0;
    bool m_TemSenhaAcesso = false;
    QString m_SenhaAcesso;
    quint8 m_FuncaoAtiva = 0;
    QDateTime m_DataHoraBilhete;
    qint32 m_UltimoBilheteCodLocal = 0;
    QDateTime m_UltimoBilheteDataHora;
    quint8 m_UltimoBilheteZarvo = 0;
    qint32 m_UltimoBilheteOrdem = 0;
    bool m_SolicitarSenhaOperador = false;
    bool m_isAcessoNegadoPeriodo = false;
    QDateTime m_InicioVisita;
    quint8 m_PassouCartaoVisita = 0;
};
