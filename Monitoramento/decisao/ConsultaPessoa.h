#pragma once

#include "decisao/FatosDecisao.h"

#include <Conexao.h>
#include <ResultadoBanco.h>

#include <QDateTime>
#include <QString>

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <vector>

// Every statement the person of an online card read runs to identify the
// person and fix the passage: the person's row, display message, visit and
// last access record, and the two facts the passage's direction may depend
// on. Each takes its values as bound parameters and reads only the rows it
// needs. A Null where the person needs a value is an error, never a
// default: an access must not be decided on a value the database lacks.
class ConsultaPessoa
{
public:
    template<typename T> using Resultado = platform::database::ResultadoBanco<T>;

    // A row of Funcionarios or Visitantes.
    struct LinhaPessoa
    {
        bool Funcionario = false; // a row of Funcionarios, else of Visitantes
        qint32 CodPessoa = 0;
        QString Nome;
        bool Bloqueado = false;
        bool IgnorarRota = false;
        bool IgnorarAntiPassback = false;
        bool IgnorarEntradas = false;
        std::optional<QString> SenhaAcesso;
        // Employees only; invalid when Null.
        QDateTime InicioBloqueio, FimBloqueio;
    };

    struct LinhaMensagem
    {
        bool DataHora = false; // line 1 shows the date and time
        QString Linha1, Linha2; // Linha1 empty when DataHora
        qint32 AlinhamentoL1 = 0, AlinhamentoL2 = 0;
        quint8 Tempo = 0;
    };

    struct LinhaVisita
    {
        QDateTime Inicio;
        quint8 PassouCartao = 0;
    };

    struct LinhaBilhete
    {
        qint32 CodLocal = -1; // -1 when Null
        QDateTime DataHora;
        quint8 NumZarvo = 0;
        std::optional<qint32> Ordem;
    };

    // Which of a person's records may be the last one.
    struct FiltroBilhetes
    {
        // Only entries and exits (Tipo above 9), when no function key was used.
        bool somenteEntradasESaidas = false;
        // Records from this moment on (a visitor's visit start) ...
        std::optional<QDateTime> desde;
        // ... or up to this one.
        std::optional<QDateTime> ate;
    };

    // The rows the access decision reads, as its facts hold them.
    using LinhaPerfil = PerfilAcesso;
    using LinhaIntervalo = IntervaloZona;
    using LinhaZarvo = ZarvoDoBilhete;

    explicit ConsultaPessoa(platform::database::Conexao &conexao)
        : m_conexao(conexao)
    { }

    platform::database::Conexao &conexao() { return m_conexao; }

    // The holder of the provisional card of this card valid at the minute
    // of `momento`; nothing when there is none or the lookup failed.
    std::optional<qint32> PessoaDoCartaoProvisorio(const QString &cartao, const QDateTime &momento);

    Resultado<std::optional<LinhaPessoa>> Funcionario(qint32 codPessoa);
    Resultado<std::optional<LinhaPessoa>> Visitante(qint32 codPessoa);
    // The employee whose own card this is, unless a provisional card of the
    // employee is valid at the minute of `momento`.
    Resultado<std::optional<LinhaPessoa>> FuncionarioDoCartao(
        const QString &cartao, const QDateTime &momento);
    Resultado<std::optional<LinhaPessoa>> VisitanteDoCartao(const QString &cartao);

    // An employee's display message valid at `momento`, both ends included.
    Resultado<std::optional<LinhaMensagem>> Mensagem(qint32 codPessoa, const QDateTime &momento);

    // The visit current at `momento`, the latest-starting one when several are.
    Resultado<std::optional<LinhaVisita>> VisitaAtual(
        qint32 codVisitante, const QDateTime &momento);
    // The latest visit begun by `momento` in which the visitor passed a card.
    Resultado<std::optional<LinhaVisita>> VisitaComCartaoPassado(
        qint32 codVisitante, const QDateTime &momento);

    // The record of highest Ordem among those with an Ordem.
    Resultado<std::optional<LinhaBilhete>> UltimoBilhetePorOrdem(
        qint32 codPessoa, const FiltroBilhetes &filtro);
    // Some record passes the filter without an Ordem.
    Resultado<bool> ExisteBilheteSemOrdem(qint32 codPessoa, const FiltroBilhetes &filtro);
    // The newest record by DataHora that passes the filter.
    Resultado<std::optional<LinhaBilhete>> UltimoBilhetePorData(
        qint32 codPessoa, const FiltroBilhetes &filtro);

    // A terminal of that number is registered.
    Resultado<bool> ZarvoExiste(qint32 numero);
    // The employee's access profile limits the entries at one of the two
    // locations.
    Resultado<bool> PerfilLimitaEntradas(qint32 codPessoa, qint32 local1, qint32 local2);

    // Descricao of the location; nothing when there is no such row.
    Resultado<std::optional<QString>> DescricaoLocal(qint32 codLocal);

    // --- the access decision (ConsultaPessoaDecisao.cpp) ---
    // PassouCartao of a visit current at `momento`; nothing without one.
    Resultado<std::optional<qint32>> PassouCartaoNaVisitaAtual(
        qint32 codVisitante, const QDateTime &momento);
    // The date is a holiday: that very date, or its day and month every year.
    Resultado<bool> Feriado(const QDate &data);
    // The profile rows of an employee (funcionario) or visitor for the
    // destination, or for either location of a reader, most entries first.
    Resultado<std::vector<LinhaPerfil>> PerfisDoDestino(
        bool funcionario, qint32 codPessoa, qint32 destino);
    Resultado<std::vector<LinhaPerfil>> PerfisDoLeitor(
        bool funcionario, qint32 codPessoa, qint32 origem, qint32 destino);
    // The employee's exceptions valid at `momento` for local1 (or local2).
    Resultado<std::vector<LinhaPerfil>> Excecoes(
        qint32 codPessoa, qint32 local1, std::optional<qint32> local2, const QDateTime &momento);
    Resultado<std::vector<LinhaIntervalo>> IntervalosDaZona(qint32 codZT);
    // The intervals of every time zone the person's profile rows at those
    // locations name, read in one statement with no round trip of its own
    // when sent ahead with the rows (see Conexao::anteciparLeituras):
    // IntervalosDaZona answers from them until EsquecerZonas. Whether that
    // statement's answer waits, read ahead.
    [[nodiscard]] platform::database::ErroBanco LerZonasDosPerfis(
        bool funcionario, qint32 codPessoa, const std::vector<qint32> &locais);
    bool ZonasDosPerfisAntecipadas(
        bool funcionario, qint32 codPessoa, const std::vector<qint32> &locais) const;
    void EsquecerZonas()
    {
        m_zonas.clear();
        m_zonasLidas.clear();
    }
    Resultado<std::vector<LinhaIntervalo>> IntervalosDaPessoa(bool funcionario, qint32 codPessoa);
    // The person's records at one of the locations within one of the
    // periods (both ends included), made before `antesDe`.
    Resultado<qint32> ContarEntradas(qint32 codPessoa, const std::vector<qint32> &locais,
        const std::vector<std::pair<QDateTime, QDateTime>> &periodos, const QDateTime &antesDe);
    // Of those, the passages that wait in the station's journal (see
    // PassagemGuardada) and are not stored yet.
    Resultado<qint32> ContarGuardadas(qint32 codPessoa, const std::vector<qint32> &locais,
        const std::vector<std::pair<QDateTime, QDateTime>> &periodos,
        const std::optional<QDateTime> &antesDe);
    // The moment of the person's newest record, and of the newest turnstile
    // passage still waiting for its turn.
    Resultado<std::optional<QDateTime>> BilheteMaisRecente(qint32 codPessoa);
    Resultado<std::optional<QDateTime>> PassagemAguardandoGiro(qint32 codPessoa);
    // Which pending turns are the last run's, left by a start that found the
    // database locked and not yet removed: none of them is waiting for a
    // turn of this run (person, terminal, moment).
    using GiroAnterior = std::function<bool(qint32, qint32, const QDateTime &)>;
    void DefinirGiroAnterior(GiroAnterior giroAnterior)
    {
        m_giroAnterior = std::move(giroAnterior);
    }
    Resultado<std::optional<LinhaZarvo>> Zarvo(qint32 numero);

    // A passage of this station that waits in its journals for the database
    // (an office holds it, the connection dropped): its record as it will
    // be stored, numbered after every stored one.
    struct PassagemGuardada
    {
        qint32 CodLocal = -1; // -1: outside the controlled area
        QDateTime DataHora;
        quint8 NumZarvo = 0;
        qint32 Tipo = 0;
        // The identity of its release (empty: a row an older version
        // kept): its row is stored when LiberacoesGravadas has it.
        QString Liberacao;
        // The database may have taken its row already (its write's answer
        // was lost, or an earlier run left it): only then is the table of
        // stored releases asked. Every other passage is the station's own,
        // known not stored, and a lock on that table holds no card.
        bool TalvezGravada = false;
        bool operator==(const PassagemGuardada &) const = default;
    };
    // The person's passages so waiting, oldest first. The rules read them
    // as they read stored records: a passage is not lost to the decision
    // because its row has not reached Bilhetes yet.
    using PassagensGuardadas = std::function<std::vector<PassagemGuardada>(qint32)>;
    void DefinirPassagensGuardadas(PassagensGuardadas passagens)
    {
        m_passagensGuardadas = std::move(passagens);
    }

    // Runs the statement of the fact the decision asked for and puts its
    // answer into the facts.
    [[nodiscard]] platform::database::ErroBanco Preencher(
        FatosDecisao &fatos, const PedidoFato &pedido);

private:
    static QString primeiraLinha(const QString &select);
    Resultado<std::optional<LinhaPessoa>> pessoa(
        const QString &sql, const QVariantList &valores, bool funcionario);
    Resultado<std::optional<LinhaVisita>> visita(const QString &sql, const QVariantList &valores);
    Resultado<std::optional<LinhaBilhete>> bilhete(const QString &sql, const QVariantList &valores);
    Resultado<std::vector<LinhaPerfil>> perfis(
        const QString &sql, const QVariantList &valores, QLatin1String tabela);
    Resultado<std::vector<LinhaIntervalo>> intervalos(
        const QString &sql, const QVariantList &valores);
    Resultado<std::optional<QDateTime>> maisRecente(QLatin1String tabela, qint32 codPessoa);
    // The person's journaled passages that are not in Bilhetes yet (a row
    // the database took while its journal line stayed is there already) and
    // pass the filter, oldest first.
    Resultado<std::vector<PassagemGuardada>> guardadas(
        qint32 codPessoa, const std::function<bool(const PassagemGuardada &)> &passa);

    static QString textoZonasDosPerfis(bool funcionario, qsizetype locais);
    static QString textoZonasFeito(bool funcionario, qsizetype locais);

    platform::database::Conexao &m_conexao;
    std::map<qint32, std::vector<LinhaIntervalo>> m_zonas;
    std::vector<std::pair<QString, QVariantList>> m_zonasLidas;
    GiroAnterior m_giroAnterior;
    PassagensGuardadas m_passagensGuardadas;
};
