#pragma once

// What the fingerprint tests share: a person holding a card, and a list of
// texts written as literals.

#include "Conexao.h"
#include "Registros.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <initializer_list>

namespace teste {

inline QStringList textos(std::initializer_list<const char *> lista)
{
    QStringList l;
    for (const char *t : lista)
        l << QString::fromUtf8(t);
    return l;
}

// A new person holding a new card whose bar code and number are both
// cartao; the person's code.
inline qint64 pessoaComCartao(platform::database::Conexao &conexao, const QString &cartao)
{
    EXPECT_TRUE(
        conexao.executar(QStringLiteral("INSERT INTO Pessoas (Tipo) VALUES (?)"), { 0 }).ok());
    const platform::database::Registros r
        = conexao.consultar(QStringLiteral("SELECT MAX(COD_PESSOA) AS Codigo FROM Pessoas"));
    EXPECT_TRUE(r.ok() && !r.eof());
    const qint64 cod = r.inteiro(QStringLiteral("Codigo"));
    const auto cartaoInserido = conexao.executar(
        QStringLiteral("INSERT INTO Cartoes (NUM_CARTAO, CodigoDeBarras, COD_PESSOA, Offline, "
                       "SemDigital) VALUES (?, ?, ?, ?, ?)"),
        { cartao, cartao, cod, false, 0 });
    EXPECT_TRUE(cartaoInserido.ok()) << cartaoInserido.erro.mensagem.toStdString();
    return cod;
}

} // namespace teste
