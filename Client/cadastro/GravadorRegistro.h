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
        bool ok() const { return erro.ok(); }
    };

    // A new row from the buffer; an engine-assigned key is read back.
    Resultado inserir(const QVariantMap &buffer);
    // The row of that key takes the buffer's values.
    Resultado atualizar(const QVariant &chave, const QVariantMap &buffer);
    Resultado excluir(const QVariant &chave);
    // The stored row of a key, as the row set holds rows; empty when gone.
    QVariantMap ler(const QVariant &chave, platform::database::ErroBanco *erro);

    // A value as its column's kind wants it (an unknown column keeps it).
    QVariant paraColuna(const QString &coluna, const QVariant &valor) const;

private:
    bool chaveAutomatica() const;
    // A unique column whose value another row holds already.
    [[nodiscard]] platform::database::ErroBanco verificarUnicas(
        const QVariantMap &buffer, const QVariant &chave);

    platform::database::Conexao &m_conexao;
    DescricaoCadastro m_descricao;
};
