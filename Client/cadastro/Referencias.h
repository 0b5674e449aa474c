#pragma once

#include "Conexao.h"

#include <QString>
#include <QStringList>
#include <QVariant>

// Whether rows of other tables still name a key, found from the schema's
// foreign keys (those that would not delete along). Checked before a delete,
// inside its transaction, so that a refusal names the referencing table
// whatever words the engine would have used.
struct ReferenciaEncontrada
{
    platform::database::ErroBanco erro; // the check itself failed
    QString tabela; // empty: nothing refers to the key
    // Every table that still refers to it, in the schema's order: a register
    // that tells one user from another must not depend on which was found
    // first.
    QStringList tabelas;
};

[[nodiscard]] ReferenciaEncontrada ProcurarReferencia(platform::database::Conexao &conexao,
    const QString &tabela, const QString &chave, const QVariant &valor);
