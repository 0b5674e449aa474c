#pragma once

#include <Conexao.h>

#include <QString>
#include <QVariantList>

#include <memory>
#include <vector>

// The statements one decision ran, replayed through the engine's own client
// library (the sqlite3 C API, libpq) with the same values: each one bound,
// run and read to its last row, as the decision's layers do with it. What
// the decision would cost without those layers. Preparo::Mantido is a lean
// client that prepares each text once and runs it again with new values
// (sqlite3_reset and new bindings; PQprepare once, then PQexecPrepared), as
// the layers keep theirs; Preparo::PorChamada prepares every statement on
// every call (PQexecParams), as a client that keeps nothing does.
class ReproducaoDireta
{
public:
    struct Comando
    {
        QString sql;
        QVariantList valores;
    };

    // Collects the statements a connection runs while it is set as the
    // connection's observer.
    class Gravador final : public platform::database::ObservadorComandos
    {
    public:
        void comando(const QString &sql, const QVariantList &valores) override
        {
            comandos.push_back({ sql, valores });
        }
        std::vector<Comando> comandos;
    };

    enum class Preparo { PorChamada, Mantido };

    virtual ~ReproducaoDireta() = default;
    // False with the reason when a statement fails.
    virtual bool Executar(const std::vector<Comando> &comandos, QString &erro) = 0;

    // On the SQLite file (read only), or on the PostgreSQL database of the
    // connection's parameters; nothing, with the reason, when it cannot be
    // opened.
    static std::unique_ptr<ReproducaoDireta> SQLite(
        const QString &arquivo, QString &erro, Preparo preparo = Preparo::PorChamada);
    static std::unique_ptr<ReproducaoDireta> PostgreSQL(
        const platform::database::ParametrosConexao &parametros, QString &erro,
        Preparo preparo = Preparo::PorChamada);
};
