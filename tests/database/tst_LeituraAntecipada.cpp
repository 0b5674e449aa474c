// A query read ahead while the connection goes on, and a table of number and
// text pairs read whole.

#include "BancoDeTeste.h"

#include <LeituraAntecipada.h>
#include <LeituraPares.h>
#include <Transacao.h>

#include <QDateTime>

#include <atomic>
#include <stdexcept>

using namespace platform::database;

namespace teste {
namespace {

class LeituraAntecipadaBanco : public TesteBanco
{
protected:
    // Events numbered in Observacao ("00001" up, so that text order is
    // number order); every third one with a place of its number.
    void eventos(int quantos)
    {
        Transacao t(conexao());
        ASSERT_TRUE(t.ativa());
        for (int n = 1; n <= quantos; ++n)
            exec(QStringLiteral("INSERT INTO Eventos (Tipo, DataHora, Observacao, nZarvo, "
                                "COD_LOCAL) VALUES (?, ?, ?, ?, ?)"),
                { 3, QDateTime(QDate(2024, 1, 1), QTime(0, 0)).addSecs(n),
                    QStringLiteral("%1").arg(n, 5, 10, QLatin1Char('0')), 1,
                    n % 3 == 0 ? QVariant(n) : QVariant(QMetaType::fromType<int>()) });
        ASSERT_TRUE(t.confirmar().ok());
    }
    static QString numero(int n) { return QStringLiteral("%1").arg(n, 5, 10, QLatin1Char('0')); }
};

// Every row comes, in order, while the connection reads and counts meanwhile
// (a report's entries read while the names come); more rows than one of the
// server's blocks.
TEST_P(LeituraAntecipadaBanco, ReadsEveryRowWhileTheConnectionGoesOn)
{
    constexpr int Eventos = 9000;
    eventos(Eventos);
    QStringList lidas;
    LeituraAntecipada adiante(conexao(),
        QStringLiteral("SELECT Observacao FROM Eventos WHERE Tipo = ? ORDER BY Observacao"), { 3 },
        [&lidas](const LeitorAdiante &l) {
            lidas << l.valor(0).toString();
            return true;
        });
    int nestaLinha = 0;
    const ErroBanco e = conexao().percorrer(
        QStringLiteral("SELECT Observacao FROM Eventos"), {}, [&](const LeitorAdiante &) {
            ++nestaLinha;
            return true;
        });
    ASSERT_TRUE(e.ok()) << e.mensagem.toStdString();
    EXPECT_EQ(nestaLinha, Eventos);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Eventos")).toInt(), Eventos);
    const ErroBanco fim = adiante.aguardar();
    ASSERT_TRUE(fim.ok()) << fim.mensagem.toStdString();
    EXPECT_TRUE(adiante.pronta());
    ASSERT_EQ(lidas.size(), Eventos);
    for (int n = 1; n <= Eventos; ++n)
        ASSERT_EQ(lidas.at(n - 1), numero(n));
}

// Every way a read ahead fails is aguardar's error, never an early end taken
// for the whole result: a statement refused, a row that fails after others
// came, and what the caller's own code throws. The connection serves the next
// statement, and the next read ahead, either way.
TEST_P(LeituraAntecipadaBanco, EveryFailureIsTheReadsError)
{
    eventos(3);
    const struct
    {
        const char *nome;
        const char *sql;
        QVariantList valores;
        bool lanca;
    } casos[] = {
        { "refused", "SELECT Nada FROM TabelaQueNaoExiste", {}, false },
        { "values missing", "SELECT CAST(? AS INTEGER) AS n", {}, false },
        { "a later row fails",
            "SELECT abs(i) AS n FROM (SELECT CAST(1 AS BIGINT) AS i UNION ALL "
            "SELECT CAST(2 AS BIGINT) UNION ALL SELECT CAST(-9223372036854775807 AS BIGINT) - 1) "
            "AS v",
            {}, false },
        { "the caller's code throws", "SELECT Observacao FROM Eventos ORDER BY Observacao", {},
            true },
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.nome);
        int linhas = 0;
        LeituraAntecipada adiante(
            conexao(), QString::fromUtf8(caso.sql), caso.valores, [&](const LeitorAdiante &) {
                if (caso.lanca && linhas == 1)
                    throw std::runtime_error("no room for the row");
                ++linhas;
                return true;
            });
        const ErroBanco e = adiante.aguardar();
        EXPECT_FALSE(e.ok()) << "read " << linhas << " rows";
        EXPECT_FALSE(e.mensagem.isEmpty());
        EXPECT_LE(linhas, 2);
        EXPECT_TRUE(adiante.pronta());
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Eventos")).toInt(), 3);
    }
    QStringList lidas;
    LeituraAntecipada depois(conexao(),
        QStringLiteral("SELECT Observacao FROM Eventos ORDER BY Observacao"), {},
        [&lidas](const LeitorAdiante &l) {
            lidas << l.valor(0).toString();
            return true;
        });
    ASSERT_TRUE(depois.aguardar().ok());
    EXPECT_EQ(lidas, (QStringList { numero(1), numero(2), numero(3) }));
}

// Stopped by its caller's code, or let go before its end (the report stopped
// meanwhile): no error, and the session goes back for the next reader.
TEST_P(LeituraAntecipadaBanco, StoppedOrLetGoEarlyLeavesTheConnectionServing)
{
    constexpr int Eventos = 9000;
    eventos(Eventos);
    const QString sql = QStringLiteral("SELECT Observacao FROM Eventos ORDER BY Observacao");
    int vistas = 0;
    {
        LeituraAntecipada adiante(
            conexao(), sql, {}, [&vistas](const LeitorAdiante &) { return ++vistas < 5; });
        EXPECT_TRUE(adiante.aguardar().ok());
    }
    EXPECT_EQ(vistas, 5);
    for (int vez = 0; vez < 12; ++vez) {
        std::atomic<int> lidas { 0 };
        LeituraAntecipada largada(conexao(), sql, {}, [&lidas](const LeitorAdiante &) {
            ++lidas;
            return true;
        });
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Eventos")).toInt(), Eventos);
    }
    int todas = 0;
    ASSERT_TRUE(conexao()
                    .percorrer(sql, {},
                        [&todas](const LeitorAdiante &) {
                            ++todas;
                            return true;
                        })
                    .ok());
    EXPECT_EQ(todas, Eventos);
}

// The pairs as the forward reader gives the same columns, read at once or
// ahead: a null number is 0, a null text stays null; an early stop is no
// error, and a failed statement is.
TEST_P(LeituraAntecipadaBanco, PairsAreTheReadersValues)
{
    eventos(40);
    exec(
        QStringLiteral("UPDATE Eventos SET Observacao = NULL WHERE Observacao = ?"), { numero(7) });
    exec(QStringLiteral("UPDATE Eventos SET Observacao = ? WHERE Observacao = ?"),
        { QStringLiteral("Ação é ñ"), numero(8) });
    const QString sql = QStringLiteral(
        "SELECT COD_LOCAL, Observacao FROM Eventos WHERE nZarvo = ? ORDER BY DataHora");
    QList<std::pair<qint64, QString>> esperados;
    ASSERT_TRUE(conexao()
                    .percorrer(sql, { 1 },
                        [&](const LeitorAdiante &l) {
                            esperados.append({ l.valor(0).toLongLong(), l.valor(1).toString() });
                            return true;
                        })
                    .ok());
    ASSERT_EQ(esperados.size(), 40);
    QList<std::pair<qint64, QString>> pares;
    // The statement goes through the connection as any other does.
    struct : ObservadorComandos
    {
        void comando(const QString &s, const QVariantList &v) override { vistos.append({ s, v }); }
        QList<std::pair<QString, QVariantList>> vistos;
    } observador;
    conexao().definirObservador(&observador);
    const ErroBanco e = LerPares(conexao(), sql, { 1 }, [&](qint64 n, QString t) {
        pares.append({ n, std::move(t) });
        return true;
    });
    conexao().definirObservador(nullptr);
    ASSERT_TRUE(e.ok()) << e.mensagem.toStdString();
    EXPECT_EQ(observador.vistos,
        (QList<std::pair<QString, QVariantList>> { { sql, QVariantList { 1 } } }));
    EXPECT_EQ(pares, esperados);
    EXPECT_EQ(pares.at(8), (std::pair<qint64, QString>(9, numero(9))));
    EXPECT_TRUE(pares.at(6).second.isNull());
    EXPECT_EQ(pares.at(7).second, QStringLiteral("Ação é ñ"));

    // Read ahead from the engine's own values, as the names of a report are.
    QList<std::pair<qint64, QString>> adiantados;
    int brutas = 0;
    LeituraAntecipada adiante(
        conexao(), sql, { 1 },
        [&](const LeitorAdiante &l) {
            brutas += l.linhaBruta();
            adiantados.append(ParDaLinha(l));
            return true;
        },
        LeituraAntecipada::Passo::Bruto);
    ASSERT_TRUE(adiante.aguardar().ok());
    EXPECT_EQ(adiantados, esperados);
    EXPECT_EQ(brutas, 40);
    EXPECT_TRUE(adiantados.at(6).second.isNull());

    int vistos = 0;
    EXPECT_TRUE(
        LerPares(conexao(), sql, { 1 }, [&](qint64, QString) { return ++vistos < 3; }).ok());
    EXPECT_EQ(vistos, 3);

    for (const QString &errado : { QStringLiteral("SELECT Nada FROM TabelaQueNaoExiste"), sql }) {
        const ErroBanco falha = LerPares(conexao(), errado, {}, [](qint64, QString) {
            ADD_FAILURE() << "no pair can come from a failed statement";
            return true;
        });
        EXPECT_FALSE(falha.ok()) << errado.toStdString();
        EXPECT_FALSE(falha.mensagem.isEmpty());
    }
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Eventos")).toInt(), 40);
}

PORTARIS_AMBOS_MOTORES(LeituraAntecipadaBanco);

} // namespace
} // namespace teste
