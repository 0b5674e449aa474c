#pragma once

#include "COLCartaoProvisorio.h"
#include "ModeloGradeFilhos.h"

#include <ErroBanco.h>

#include <QDateTime>
#include <QString>

namespace platform::database {
class Conexao;
}

// The cards lent to an employee for a period (CartoesProvisorios), as his
// window edits them: the collection keeps each card's edit state and writes
// them by state inside the employee's save; the grid shows them, newest
// start first as loaded, added ones at the bottom. A card added here is
// keyed "R" and a counter that is never reused while the employee is shown.
class CartoesProvisoriosFuncionario
{
public:
    // The keys of a row's values.
    static const QString Numero;
    static const QString TextoInicio;
    static const QString TextoFim;
    static const QString Chave; // "R" and the counter for a card added here
    static const QString Codigo; // the stored card's code; 0 for an added one

    explicit CartoesProvisoriosFuncionario(platform::database::Conexao &conexao);

    ModeloGradeFilhos &Grade() { return m_grade; }
    const ModeloGradeFilhos &Grade() const { return m_grade; }
    const COLCartaoProvisorio &Colecao() const { return m_colecao; }
    COLCartaoProvisorio &Colecao() { return m_colecao; }

    enum class Campo { Nenhum, Numero, Inicio };
    struct [[nodiscard]] Veredito
    {
        qint32 mensagem = 0;
        Campo foco = Campo::Nenhum;
        platform::database::ErroBanco erro = {};
        bool ok() const { return mensagem == 0 && erro.ok(); }
    };

    // The editor's OK: alterada is the row being changed, -1 for a new card.
    // The number keeps only its digits, without leading zeros; pessoa is the
    // employee shown (0 for one not yet saved), whose own card may be lent.
    Veredito Confirmar(int alterada, const QString &numero, const QDateTime &inicio,
        const QDateTime &fim, qint32 pessoa);
    // A stored card is marked for deletion at the save; an added one goes.
    void Excluir(int linha);

    // The person's cards; on a failure the grid and the collection are left
    // empty. Either way the counter starts again.
    [[nodiscard]] platform::database::ErroBanco Carregar(qint32 codPessoa);
    void Limpar();
    [[nodiscard]] platform::database::ErroBanco Gravar(qint32 codPessoa);
    // The cards as before the last Gravar, after the save's rollback.
    void DesfazerGravacao() { m_colecao.DesfazerSalvar(); }

    // A date and time as the grid shows it: the short date and the time with
    // seconds, the date alone at midnight.
    static QString FormaGeral(const QDateTime &momento);

private:
    COLCartaoProvisorio::Cartao Item(int linha) const;
    QVariantMap LinhaDoCartao(
        const CCartaoProvisorio &c, const QString &chave, qint32 codigo) const;

    platform::database::Conexao &m_conexao;
    COLCartaoProvisorio m_colecao;
    ModeloGradeFilhos m_grade;
    qint32 m_contador = 0;
};
