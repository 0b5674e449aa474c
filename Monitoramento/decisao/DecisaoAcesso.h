#pragma once

#include "decisao/FatosDecisao.h"
#include "decisao/TerminalDecisao.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <utility>
#include <variant>
#include <vector>

// Where a person stands besides an area's code: left to the turnstile's turn,
// or outside the controlled area.
namespace PosicaoPessoa {
inline constexpr qint32 Aberto = -2;
inline constexpr qint32 Fora = -1;
} // namespace PosicaoPessoa

// Whether the identified person may now make the passage from Origem to
// Destino through the terminal's current reader: the released-cards list,
// the card-box shortcut for employees, the visitor restrictions, the block,
// the same-minute and turnstile-turn rules, route or anti-passback, and the
// access profile with its time zones, exceptions, entry limits and visits.
// It reads nothing and writes nothing: its caller gathers the facts it asks
// for, writes the lines and audit entries of the verdict and sets the flags
// it changes.
class DecisaoAcesso
{
public:
    // What the caller writes, in order: a debug line, or a denied-access
    // audit entry (the description; the caller adds the person's name and
    // the terminal).
    struct Acao
    {
        enum class Tipo { Linha, Auditoria };
        Tipo tipo = Tipo::Linha;
        QString texto;
        bool operator==(const Acao &) const = default;
    };

    struct Veredito
    {
        bool permitido = false;
        // Decided but not decidable: a function key outside the table.
        QString erro;
        // Not decided yet: the fact to gather before deciding again. The
        // actions and flags are those up to the point it was needed.
        std::optional<PedidoFato> falta;
        std::vector<Acao> acoes;
        // The terminal's "let out through the box's next reading" flag,
        // when the decision set it.
        std::optional<bool> LiberaSaidaBioProxUrna;
        // The visitor may no longer only leave.
        bool RevogaSomenteSaidaVisitante = false;
        // Refused for want of a visit in the period.
        bool NegadoPorPeriodo = false;
    };

    [[nodiscard]] static Veredito decidir(const FatosDecisao &fatos, const LeituraDecisao &leitura,
        const TerminalDecisao &terminal, const QDateTime &momento);

    // Gathers a fact the decision lacks into the facts it was given (the
    // same object), where the rules stand, so that they go on from there
    // instead of being run again from the start for every fact: false when
    // the fact could not be gathered (its holder keeps why).
    class FonteFatos
    {
    public:
        virtual ~FonteFatos() = default;
        [[nodiscard]] virtual bool completar(const PedidoFato &pedido) = 0;
    };
    // The same verdict as deciding again over the facts with each one the
    // decision asked for, in the order it asked for them: the rules read
    // nothing but the facts, so going on from where one was missing is what
    // a new run would do once past it. A fact the source could not gather
    // ends the decision with that request, as a decision without it would.
    [[nodiscard]] static Veredito decidir(const FatosDecisao &fatos, const LeituraDecisao &leitura,
        const TerminalDecisao &terminal, const QDateTime &momento, FonteFatos &fonte);

private:
    // Why a step cannot give its value: a fact is missing, or the decision
    // cannot be made (the message).
    struct Interrupcao
    {
        std::optional<PedidoFato> falta;
        QString erro;
    };
    // A step's value, or why there is none.
    template<typename T> class Etapa
    {
    public:
        Etapa(T valor)
            : m_v(std::move(valor))
        { }
        Etapa(Interrupcao i)
            : m_v(std::move(i))
        { }
        bool ok() const { return m_v.index() == 0; }
        const T &operator*() const { return std::get<0>(m_v); }
        const T *operator->() const { return &std::get<0>(m_v); }
        const Interrupcao &interrupcao() const { return std::get<1>(m_v); }

    private:
        std::variant<T, Interrupcao> m_v;
    };
    using Resultado = Etapa<bool>;
    // A step that decided: the answer; nothing: the next step decides.
    using Passo = Etapa<std::optional<bool>>;
    using Perfis = FatosDecisao::Perfis;
    using Intervalos = FatosDecisao::Intervalos;
    struct Feriados
    {
        bool H0 = false; // the event's date is a holiday
        bool H1 = false; // the day before is
    };

    DecisaoAcesso(const FatosDecisao &fatos, const LeituraDecisao &leitura,
        const TerminalDecisao &terminal, const QDateTime &momento)
        : m_fatos(fatos)
        , m_pessoa(fatos.Pessoa)
        , m_leitura(leitura)
        , m_terminal(terminal)
        , m_momento(momento)
    { }

    static Veredito decidir(DecisaoAcesso &d);

    // The facts, or the request for a missing one (DecisaoAcessoFatos.cpp).
    Interrupcao pedir(PedidoFato::Tipo tipo) const;
    // The request, or, when the source gathers its fact, the step's value
    // read again (without asking: a fact still missing stays the request).
    template<typename T, typename F> Etapa<T> obter(Interrupcao pedido, F denovo) const
    {
        if (!m_fonte || !m_fonte->completar(*pedido.falta))
            return pedido;
        FonteFatos *const fonte = std::exchange(m_fonte, nullptr);
        Etapa<T> valor = denovo();
        m_fonte = fonte;
        return valor;
    }
    Etapa<bool> politica(const std::optional<bool> &chave, PedidoFato::Tipo tipo) const;
    Etapa<bool> feriado(const QDate &data) const;
    Etapa<Perfis> perfisDoLeitor() const;
    Etapa<Perfis> perfisDoDestino() const;
    Etapa<Perfis> excecoes() const;
    Etapa<Intervalos> intervalos(const PerfilAcesso &perfil) const;
    Etapa<qint32> entradas(const ContagemEntradas &contagem) const;
    Etapa<std::optional<QDateTime>> bilheteMaisRecente() const;
    Etapa<std::optional<QDateTime>> passagemAguardandoGiro() const;
    Etapa<std::optional<ZarvoDoBilhete>> zarvoDoUltimoBilhete() const;
    Etapa<std::optional<qint32>> passouCartaoNaVisitaAtual() const;
    Etapa<bool> visitaComCartaoPassado() const;

    // The steps (DecisaoAcesso.cpp).
    Resultado decidir();
    std::optional<Interrupcao> regrasDaPolitica(bool &A);
    std::optional<Interrupcao> rotaOuAntiPassback(bool &A);
    Passo atalhoCatracaUrna();
    Passo visitanteNoLeitor();
    Passo visitanteNaUrna();
    Passo saidaDeVisitante();
    Passo destinoInterno(const Feriados &f);
    Passo destinoExterno(const Feriados &f);
    void linha(const QString &texto);
    bool negar(qint32 motivo, const QString &detalhe = QString());
    QString detalheHora() const;
    std::optional<Interrupcao> auditar(const QString &descricao);
    std::pair<qint32, qint32> parDoLeitor() const;
    bool funcionario() const { return m_pessoa.Funcionario; }

    // The rules of the person's whereabouts (DecisaoAcessoRegras.cpp).
    Resultado DeveConsultarRota() const;
    Resultado DeveConsultarAntiPassback() const;
    Resultado DeveConsultarZona() const;
    Resultado porFuncao(bool semFuncao, bool DadosFuncao::*consulta) const;
    // The function key of the access; none without one; an interruption
    // for a key outside the table.
    Etapa<const DadosFuncao *> funcao() const;
    bool funcaoAdmite(const DadosFuncao &f) const;
    Resultado MarcacaoNoMesmoMinuto() const;
    Resultado CartaoLiberadoSemGiro() const;
    // False: the rule refused (its line and audit entry in the verdict).
    Resultado regraRota();
    Resultado regraAntiPassback();
    QString dataUltimoAcesso() const;

    // Time zones and entry limits (DecisaoAcessoZonas.cpp). M receives the
    // detail of an entry limit that refused.
    Resultado ValidaZonasDeTempo(const Feriados &f, const Perfis &linhas, QString &M) const;
    struct Avaliacao
    {
        bool permite = false;
        bool contou = false; // the entries were counted: no later interval is tried
    };
    Etapa<Avaliacao> ValidaIntervaloZona(const IntervaloZona &intervalo,
        const Intervalos &intervalos, const Feriados &f, const PerfilAcesso &perfil,
        QString &M) const;
    Resultado DeveConsultarEntradas(const PerfilAcesso &perfil) const;
    Resultado ValidaNumeroEntradas(
        const Intervalos &intervalos, const PerfilAcesso &perfil, QString &M, bool H0) const;
    bool contagemDaUrna() const;
    Resultado ValidaEntradasUrna(
        const Intervalos &intervalos, const PerfilAcesso &perfil, QString &M) const;
    bool DiaHabilitadoNoIntervalo(bool H0, const IntervaloZona &intervalo) const;
    static QString detalheEntradas(qint32 encontradas, qint32 permitidas);

    const FatosDecisao &m_fatos;
    const PessoaDecisao &m_pessoa;
    const LeituraDecisao &m_leitura;
    const TerminalDecisao &m_terminal;
    const QDateTime m_momento;
    mutable FonteFatos *m_fonte = nullptr;
    Veredito m_veredito;
};
