#pragma once

#include "CCP_MValidacao.h"

#include <ErroBanco.h>

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>
#include <vector>

namespace platform::database {
class Conexao;
}

// The validity limits of a provisional card are kept to the minute.
inline QDateTime aoMinuto(const QDateTime &dt)
{
    return QDateTime(dt.date(), QTime(dt.time().hour(), dt.time().minute()));
}
// The same moment as the text it is bound in, made without the local
// date-time (whose making asks the system for the zone's offset): for the
// reads that run at every card.
QString minutoNoBanco(const QDateTime &dt);

// One provisional card: a card lent to a person for a period, during which a
// read of that card means that person. The object is bound by Create to a
// table expression and the names of its five columns; every statement it
// runs is built from those names, with every value bound as a parameter.
// Dates go to the database to the minute (seconds dropped), so a period is
// tested at minute precision and is inclusive at both ends.
//
// Two bindings, two behaviours:
// - the administration program's (Create, CreateCadastro) on
//   CartoesProvisorios: a lookup by card finds only a card whose end is later
//   than the current minute, the card number must read as a decimal number,
//   and the extra rules are consulted only for a card that has not ended
//   before today;
// - the monitor's (CreateMonitor) on the join of CartoesProvisorios with
//   Cartoes, looked up by the code a terminal read: the online identification
//   and the storing of collected offline records find a card by its period
//   alone.
// The card number is text throughout, so that a number of 16 digits stays
// exact; the administration program's statements take it in decimal without
// leading zeros, as it is stored.
//
// Every operation answers true or false; when it answers false because a
// step failed (a statement the database refused, a missing binding, a number
// that is not one), UltimoErro() says why, and it is empty when the answer is
// simply "no such row" or "a conflict".
class CCartaoProvisorio
{
public:
    using Relogio = std::function<QDateTime()>;

    // What Create binds a card to: a table, its five columns (program
    // constants), the connection and the database kind.
    struct Vinculo
    {
        QString tabela, campoCodigo, campoNumero, campoPessoa, campoInicio, campoFim;
        platform::database::Conexao *conexao = nullptr;
        qint32 sgbd = 0;
    };

    // Database kinds: 1 the file engine, 2 the server.
    static constexpr qint32 SGBDArquivo = 1;
    static constexpr qint32 SGBDServidor = 2;
    // The administration program's binding.
    static const QString TabelaCadastro;
    static const QString CampoCodigoCadastro;
    static const QString CampoNumeroCartaoCadastro;
    static const QString CampoPessoaCadastro;
    static const QString CampoInicioCadastro;
    static const QString CampoFimCadastro;
    // The monitor's binding.
    static const QString TabelaMonitor;
    static const QString CampoCodigoMonitor;
    static const QString CampoNumeroCartaoMonitor;
    static const QString CampoPessoaMonitor;
    static const QString CampoInicioMonitor;
    static const QString CampoFimMonitor;

    // States of the edit.
    static constexpr qint32 EstadoInicial = 0;
    static constexpr qint32 EstadoCarregado = 1;
    static constexpr qint32 EstadoNovo = 2;
    static constexpr qint32 EstadoAlterado = 3;
    static constexpr qint32 EstadoExcluir = 4;

    qint32 codigo() const { return m_codigo; }
    QVariant NumeroCartao;
    qint32 Pessoa = 0;
    QDateTime Inicio;
    QDateTime Fim;
    qint32 Estado = EstadoInicial;

    // The administration program's behaviour on the given names.
    void Create(const QString &prmBdNomeTabela, const QString &prmBdCampoCodigo,
        const QString &prmBdCampoNumeroCartao, const QString &prmBdCampoPessoa,
        const QString &prmBdCampoInicio, const QString &prmBdCampoFim,
        platform::database::Conexao &prmConexao, qint32 prmSGBD);
    void Create(const Vinculo &vinculo);
    const Vinculo &vinculo() const { return m_vinculo; }
    // Create on CartoesProvisorios.
    void CreateCadastro(platform::database::Conexao &conexao, qint32 sgbd = SGBDServidor);
    // The monitor's binding on that connection, kind 2.
    void CreateMonitor(platform::database::Conexao &conexao);
    bool vinculoMonitor() const { return m_monitor; }
    // The clock "now" is read from (the system's when none is given).
    void DefinirRelogio(Relogio relogio) { m_relogio = std::move(relogio); }
    const Relogio &relogio() const { return m_relogio; }
    void Destroy();
    void Limpar();

    // The writes. Incluir reads back the code the database gave the row.
    [[nodiscard]] bool Incluir();
    [[nodiscard]] bool Alterar();
    // -1 stands for this object's own codigo.
    [[nodiscard]] bool Excluir(qint32 codigo);
    [[nodiscard]] bool Carregar(qint32 codigo);
    // The provisional card of a card text valid at dataHora (any period when
    // none is given, within the binding's rule); false when there is none or
    // a step failed (UltimoErro() tells the two apart).
    [[nodiscard]] bool CarregarPorCartao(
        const QString &prmNumeroCartao, const std::optional<QDateTime> &prmDataHora);

    void AdicionarMetodoValidacao(const QString &nomeTabela, const QString &clausula);
    // True when the card may be stored: a sound period, no other person's
    // period of the same number meeting it, no rule broken.
    [[nodiscard]] bool ValidarCartaoProvisorio();
    void AlterarEstado(qint32 estado) { Estado = estado; }
    qint16 QuantidadeMetodosValidacao() const { return qint16(m_regras.size()); }

    // Why the last operation answered false; empty when it did not fail.
    const platform::database::ErroBanco &UltimoErro() const { return m_erro; }

private:
    QString colunas() const;
    QDateTime agora() const;
    // The value bound for a date: to the minute; an unknown kind has none,
    // and every statement that needs one fails.
    bool dataValida() const
    {
        return m_vinculo.sgbd == SGBDArquivo || m_vinculo.sgbd == SGBDServidor;
    }
    // The checks every statement needs: a binding, dates, a number. False
    // with UltimoErro() set when one fails.
    bool pronto(bool comDatas, bool comNumero);
    bool falha(platform::database::ErroBanco erro);
    QString numeroNoBanco(const QString &numero) const;
    bool carregarLinha(const QString &sql, const QVariantList &valores, bool pessoaPorNomeCurto);
    bool consultarRegras();

    qint32 m_codigo = 0;
    Vinculo m_vinculo;
    bool m_monitor = false;
    Relogio m_relogio;
    std::vector<CCP_MValidacao> m_regras;
    platform::database::ErroBanco m_erro;
};
