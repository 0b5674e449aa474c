#pragma once

#include <Conexao.h>

#include <gtest/gtest.h>

#include <QStringList>

namespace teste {

// The access records as "pessoa tipo local zarvo ordem" ("null" for no
// location), by person and Ordem; with the moment ("yyyy-MM-dd HH:mm")
// after them when comData.
inline QStringList LinhasBilhetes(platform::database::Conexao &conexao, bool comData)
{
    QStringList r;
    auto q = conexao.consultar(
        QStringLiteral("SELECT COD_PESSOA, Tipo, COD_LOCAL, NumZarvo, Ordem, DataHora FROM "
                       "Bilhetes ORDER BY COD_PESSOA, Ordem"));
    EXPECT_TRUE(q.ok()) << q.erro().mensagem.toStdString();
    for (q.primeiro(); !q.eof(); q.proximo()) {
        QString linha = QStringLiteral("%1 %2 %3 %4 %5")
                            .arg(q.inteiro(QStringLiteral("COD_PESSOA")))
                            .arg(q.inteiro(QStringLiteral("Tipo")))
                            .arg(q.nulo(QStringLiteral("COD_LOCAL"))
                                    ? QStringLiteral("null")
                                    : QString::number(q.inteiro(QStringLiteral("COD_LOCAL"))))
                            .arg(q.inteiro(QStringLiteral("NumZarvo")))
                            .arg(q.inteiro(QStringLiteral("Ordem")));
        if (comData)
            linha += u' '
                + q.dataHora(QStringLiteral("DataHora"))
                      .toString(QStringLiteral("yyyy-MM-dd HH:mm"));
        r << linha;
    }
    return r;
}

} // namespace teste
