#pragma once

#include <Conexao.h>

#include <QString>
#include <QVariantList>

#include <memory>
#include <vector>

// The statements one decision ran, replayed through the engine's own client
// library (the sqlite3 C API, libpq) with the same values: each one bound,
// run and read to its last row, as the decision's layers do with it, and
// those the decision sent together ahead (a libpq pipeline) sent together
// again, whether or not the decision then used their answers, and the
// transactions the decision's reads ran in begun and ended as the decision
// did (BEGIN, COMMIT: on SQLite its reads share one). What the
// decision would cost without those layers. Preparo::Mantido is a lean
// client that prepares each text once and runs it again with new values
// (sqlite3_reset and new bindings; PQprepare once, then PQexecPrepared, or
// PQsendQueryPrepared in a pipeline), as the layers keep theirs;
// Preparo::PorChamada prepares every statement on every call (PQexecParams,
// PQsendQueryParams), as a client that keeps nothing does.
class ReproducaoDireta
{
public:
    struct Comando
    {
        QString sql;
        QVariantList valores;
        // Sent ahead and its answer taken by the decision (one sent alone
        // is always used).
        bool usado = true;
    };
    // One trip to the engine: a statement alone, or reads sent together.
    struct Passo
    {
        std::vector<Comando> comandos;
        bool juntos = false;
    };

    // Collects what a connection sends while it is set as the connection's
    // observer.
    class Gravador final : public platform::database::ObservadorComandos
    {
    public:
        void comando(const QString &sql, const QVariantList &valores) override
        {
            passos.push_back({ { { sql, valores } }, false });
        }
        void juntos(const std::vector<std::pair<QString, QVariantList>> &leituras) override
        {
            Passo p { {}, true };
            for (const auto &[sql, valores] : leituras)
                p.comandos.push_back({ sql, valores, false });
            passos.push_back(std::move(p));
        }
        void respondida(const QString &sql, const QVariantList &valores) override
        {
            for (Passo &p : passos)
                for (Comando &c : p.comandos)
                    if (!c.usado && c.sql == sql && c.valores == valores) {
                        c.usado = true;
                        return;
                    }
        }
        // The statements whose answers the decision used, each alone: what
        // it ran before it sent reads ahead.
        std::vector<Passo> usados() const
        {
            std::vector<Passo> r;
            for (const Passo &p : passos)
                for (const Comando &c : p.comandos)
                    if (c.usado)
                        r.push_back({ { c }, false });
            return r;
        }
        // A transaction's statement as any other: the lean client runs the
        // decision's reads inside the same transactions.
        void transacao(platform::database::PassoTransacao passo) override
        {
            using platform::database::PassoTransacao;
            comando(passo == PassoTransacao::Iniciar     ? QStringLiteral("BEGIN")
                    : passo == PassoTransacao::Confirmar ? QStringLiteral("COMMIT")
                                                         : QStringLiteral("ROLLBACK"),
                {});
        }
        // Every statement sent, alone or together.
        std::size_t comandos() const
        {
            std::size_t n = 0;
            for (const Passo &p : passos)
                n += p.comandos.size();
            return n;
        }
        std::vector<Passo> passos;
    };

    enum class Preparo { PorChamada, Mantido };

    virtual ~ReproducaoDireta() = default;
    // False with the reason when a statement fails.
    virtual bool Executar(const std::vector<Passo> &passos, QString &erro) = 0;

    // On the SQLite file (read only), or on the PostgreSQL database of the
    // connection's parameters; nothing, with the reason, when it cannot be
    // opened.
    static std::unique_ptr<ReproducaoDireta> SQLite(
        const QString &arquivo, QString &erro, Preparo preparo = Preparo::PorChamada);
    static std::unique_ptr<ReproducaoDireta> PostgreSQL(
        const platform::database::ParametrosConexao &parametros, QString &erro,
        Preparo preparo = Preparo::PorChamada);
};
