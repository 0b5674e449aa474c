#pragma once

#include "BancoDeTeste.h"
#include "CAtualizaBD.h"

#include <QVariantMap>

namespace teste {

// A database of one engine at a chosen schema version, built as the field
// databases came to be: the oldest schema (1.9.0), upgraded step by step to
// that version and stamped with it. The test's own connection is closed
// while the updater works on the database.
class BancoAtualizavel
{
public:
    explicit BancoAtualizavel(platform::database::Motor motor);

    // False (with the reason) when the engine cannot be reached.
    bool preparar(QString *motivo, Modelo modelo);
    // On a database prepared with the oldest schema: the steps up to versao;
    // false on failure.
    ::testing::AssertionResult montar(const QString &versao);

    platform::database::Conexao &conexao() { return m_conexao; }
    platform::database::Motor motor() const { return m_motor; }
    bool sqlite() const { return m_motor == platform::database::Motor::SQLite; }

    // Runs the updater's database item on the database (to the current
    // version unless alvo is given) and answers its result code.
    int atualizar(const std::optional<QString> &alvo = std::nullopt, CAtualizaBD *item = nullptr);

    QString versao();
    QString descrever();
    void exec(const QString &sql, const QVariantList &valores = {});
    QVariant valor(const QString &sql, const QVariantList &valores = {});
    // Inserts a row with the given values; every other required column
    // without a default gets a zero of its kind, so that a row can be seeded
    // at any schema version.
    void inserir(const QString &tabela, const QVariantMap &valores);

private:
    platform::database::Motor m_motor;
    BancoDeTeste m_banco;
    platform::database::Conexao m_conexao;
};

// The text form of a new 6.3.7 database of the engine.
QString descricaoDeBancoNovo(platform::database::Motor motor);

// Skips (or fails, where PostgreSQL is required) when the engine cannot be
// reached.
#define PREPARAR_BANCO(banco, modelo)                                                              \
    do {                                                                                           \
        QString motivo_;                                                                           \
        if (!(banco).preparar(&motivo_, modelo)) {                                                 \
            if (::teste::BancoDeTeste::postgreSQLObrigatorio())                                    \
                FAIL() << motivo_.toStdString();                                                   \
            GTEST_SKIP() << motivo_.toStdString();                                                 \
        }                                                                                          \
    } while (false)

} // namespace teste
