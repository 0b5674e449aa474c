#pragma once

#include "AmbienteCliente.h"
#include "BancoGerenciadorRep.h"

#include "CCifrel.h"

#include <gtest/gtest.h>

#include <memory>

namespace teste {

// A REP manager's database of an engine for a test of the administration
// program, in the variable named; the test is skipped (no server, outside
// CI) or fails when the engine cannot be reached.
#define PORTARIS_BANCO_REP(variavel, motor)                                                        \
    auto variavel = std::make_unique<::teste::BancoGerenciadorRep>(motor);                         \
    if (QString motivo_##variavel; !variavel->preparar(&motivo_##variavel)) {                      \
        if ((motor) == ::teste::Motor::PostgreSQL                                                  \
            && !::teste::BancoDeTeste::postgreSQLObrigatorio())                                    \
            GTEST_SKIP() << motivo_##variavel.toStdString();                                       \
        FAIL() << motivo_##variavel.toStdString();                                                 \
    }

// The row as a stored link to that database: enabled, the password as
// given (plain, as older versions stored it, or enciphered).
inline QVariantList linkGuardado(const BancoGerenciadorRep &rep, const QString &senhaGuardada,
    const QString &provedor = QStringLiteral("SQLOLEDB.1"),
    const QString &cpf = QStringLiteral("52998224725"))
{
    return { true, rep.tipoBD(), rep.caminhoBD(), rep.nomeBD(), rep.usuario(), senhaGuardada,
        rep.tipoBD() == 1 ? provedor : QString(), cpf };
}

// The texts shown through the recording box, by number (of those given), in
// order; a text with the error's details after it counts.
inline QList<qint32> textosMostrados(const CaixaGravadora &caixa, std::initializer_list<qint32> ids)
{
    QList<qint32> achados;
    for (const auto &p : caixa.pedidos) {
        for (qint32 id : ids) {
            if (p.texto.startsWith(modInternacional::CarregarTexto(id)))
                achados << id;
        }
    }
    return achados;
}

inline constexpr auto kGuardarLink
    = "UPDATE ConfiguracoesIntegracao SET Habilitada = ?, TipoBD = ?, CaminhoBD = ?, "
      "NomeBD = ?, Usuario = ?, Senha = ?, Provedor = ?, Cpf = ?";

} // namespace teste
