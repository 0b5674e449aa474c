#pragma once

#include "Conexao.h"

#include <QString>
#include <QVariant>

#include <gtest/gtest.h>

namespace teste {

// A company as another station would have stored it: its name and a CNPJ
// (none: Null). Its code.
inline qint32 InserirEmpresa(
    platform::database::Conexao &conexao, const QString &nome, const QVariant &cnpj = {})
{
    const auto e
        = conexao.executar(QStringLiteral("INSERT INTO Empresas (Descricao, CNPJ) VALUES (?, ?)"),
            { nome, cnpj.isValid() ? cnpj : QVariant(QMetaType::fromType<QString>()) });
    EXPECT_TRUE(e.ok()) << e.erro.mensagem.toStdString();
    auto r = conexao.consultar(
        QStringLiteral("SELECT COD_EMPRESA FROM Empresas WHERE Descricao = ?"), { nome });
    r.primeiro();
    return r.ok() && !r.eof() ? r.valor(0).toInt() : -1;
}

} // namespace teste
