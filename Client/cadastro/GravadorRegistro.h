#pragma once

#include "DescricaoCadastro.h"

#include "Conexao.h"

#include <QVariantMap>

// Writes one row of a register: INSERT, UPDATE and DELETE built from the
// description's names, every value bound, each value first made the kind its
// column has in the schema. It opens no transaction: the caller holds one.
class GravadorRegistro
{
public:
    GravadorRegistro(platform::database::Conexao &conexao, const DescricaoCadastro &descricao);

    struct [[nodiscard]] Resultado
    {
        platform::database::ErroBanco erro;
        QVariant chave; // the stored row's key
        // Another station changed a column this save writes since the row
        // was read: nothing was written.
        bool conflito = false;
        // A column of the register's `unicas` whose value another row holds
        // already: nothing was written.
        QString colunaUnica = {};
        bool ok() const { return erro.ok(); }
    };

    // A new row from the buffer; an engine-assigned key is read back.
    Resultado inserir(const QVariantMap &buffer);
    // The row of that key takes the buffer's values where they differ from
    // `lida`, the copy read when the edit began; the other columns keep what
    // is stored, so that a change another station made to them stands. A
    // column the save writes that is no longer what `lida` holds refuses
    // the whole save (conflito). The caller's transaction keeps the row
    // from changing between the check and the write.
    Resultado atualizar(const QVariant &chave, const QVariantMap &lida, const QVariantMap &buffer);
    Resultado excluir(const QVariant &chave);
    // The stored row of a key, as the row set holds rows; empty when gone.
    // bloquear holds the row against other writers until the transaction
    // ends, where the engine locks rows.
    QVariantMap ler(
        const QVariant &chave, platform::database::ErroBanco *erro, bool bloquear = false);

    // A value as its column's kind wants it (an unknown column keeps it).
    QVariant paraColuna(const QString &coluna, const QVariant &valor) const;

    // Both values the same once made their column's kind (null equals null).
    bool mesmoValor(const QString &coluna, const QVariant &a, const QVariant &b) const;

private:
    bool chaveAutomatica() const;
    // A unique column whose value another row holds already.
    [[nodiscard]] Resultado verificarUnicas(const QVariantMap &buffer, const QVariant &chave);

    platform::database::Conexao &m_conexao;
    DescricaoCadastro m_descricao;
};
