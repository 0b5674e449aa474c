#pragma once

#include "CCP_MValidacao.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <optional>

#include <vector>

namespace platform::database {
class Conexao;
}

// One provisional card: a card lent to a person for a period, during which a
// read of that card means that person. The object is bound by Create to a
// table expression and the names of its five columns; every statement it
// runs is built from those names, with every value bound as a parameter.
// Dates go to the database to the minute (seconds dropped), so a period is
// tested at minute precision and is inclusive at both ends.
//
// The monitor binds it to the join of CartoesProvisorios with Cartoes
// (Vinculo...) and calls CarregarPorCartao with the card a terminal read and
// the time of the read: the online identification and the storing of
// collected offline records share this lookup.
// The validity limits of a provisional card are kept to the minute.
inline QDateTime aoMinuto(const QDateTime &dt)
{
    return QDateTime(dt.date(), QTime(dt.time().hour(), dt.time().minute()));
}

class CCartaoProvisorio
{
public:
    // Database kinds: 1 the file engine, 2 the server.
    static constexpr qint32 SGBDArquivo = 1;
    static constexpr qint32 SGBDServidor = 2;
    // The monitor's binding.
    static const QString TabelaMonitor;
    static const QString CampoCodigoMonitor;
    static const QString CampoNumeroCartaoMonitor;
    static const QString CampoPessoaMonitor;
    static const QString CampoInicioMonitor;
    static const QString CampoFimMonitor;

    // States of the edit.
    static constexpr qint32 EstadoCarregado = 1;
    static constexpr qint32 EstadoNovo = 2;
    static constexpr qint32 EstadoAlterado = 3;
    static constexpr qint32 EstadoExcluir = 4;

    qint32 codigo() const { return m_codigo; }
    QVariant NumeroCartao;
    qint32 Pessoa = 0;
    QDateTime Inicio;
    QDateTime Fim;
    qint32 Estado = 0;

    void Create(const QString &prmBdNomeTabela, const QString &prmBdCampoCodigo,
        const QString &prmBdCampoNumeroCartao, const QString &prmBdCampoPessoa,
        const QString &prmBdCampoInicio, const QString &prmBdCampoFim,
        platform::database::Conexao &prmConexao, qint32 prmSGBD);
    // Create with the monitor's binding on that connection, kind 2.
    void CreateMonitor(platform::database::Conexao &conexao);
    void Destroy();
    void Limpar();

    bool Incluir();
    bool Alterar();
    // -1 stands for this object's own codigo.
    bool Excluir(qint32 codigo);
    bool Carregar(qint32 codigo);
    // The provisional card of a card text valid at dataHora (any period when
    // none is given); false when there is none or any step failed.
    bool CarregarPorCartao(
        const QString &prmNumeroCartao, const std::optional<QDateTime> &prmDataHora);

    void AdicionarMetodoValidacao(const QString &nomeTabela, const QString &clausula);
    bool ValidarCartaoProvisorio();
    void AlterarEstado(qint32 estado) { Estado = estado; }
    qint16 QuantidadeMetodosValidacao() const { return qint16(m_regras.size()); }

private:
    QString colunas() const;
    // The value bound for a date: to the minute; null for an unknown kind,
    // which makes the statement fail as it would with no literal at all.
    bool dataValida() const { return m_sgbd == SGBDArquivo || m_sgbd == SGBDServidor; }
    bool carregarLinha(const QString &sql, const QVariantList &valores, bool pessoaPorNomeCurto);

    qint32 m_codigo = 0;
    QString m_tabela, m_campoCodigo, m_campoNumero, m_campoPessoa, m_campoInicio, m_campoFim;
    platform::database::Conexao *m_conexao = nullptr;
    qint32 m_sgbd = 0;
    std::vector<CCP_MValidacao> m_regras;
};
