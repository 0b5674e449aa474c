// Queries read forward, one row at a time.

#include "BancoDeTeste.h"

#include <QDateTime>

using namespace platform::database;

namespace teste {
namespace {

class LeituraAdiante : public TesteBanco
{
protected:
    // Events at the given moments, numbered in Observacao from 1.
    void eventos(const QList<QDateTime> &momentos)
    {
        int n = 0;
        for (const QDateTime &m : momentos)
            exec(QStringLiteral("INSERT INTO Eventos (Tipo, DataHora, Observacao, nZarvo) "
                                "VALUES (?, ?, ?, ?)"),
                { 3, m, QString::number(++n), 1 });
    }
    static QDateTime dt(int dia, int hora, int minuto = 0, int segundo = 0)
    {
        return QDateTime(QDate(2024, 1, dia), QTime(hora, minuto, segundo));
    }
    // One value of each kind the tables hold: an offline card "12" with a
    // template of these bytes and a null one, and an event on the 9th.
    void cartaoComDigital(const QByteArray &bytes)
    {
        exec(QStringLiteral(
                 "INSERT INTO Cartoes (NUM_CARTAO, CodigoDeBarras, Offline) VALUES (?, ?, ?)"),
            { QStringLiteral("12"), QStringLiteral("0012"), true });
        exec(QStringLiteral(
                 "INSERT INTO UsuariosBio (Cartao, Template1, Template2) VALUES (?, ?, ?)"),
            { QStringLiteral("0012"), bytes, QVariant(QMetaType(QMetaType::QByteArray)) });
        eventos({ dt(9, 7, 30, 15) });
    }
};

// Every row and value as consultar gives them: dates typed on both engines,
// NULLs kept, fields found whatever their case.
TEST_P(LeituraAdiante, GivesTheRowsAndValuesThatConsultarGives)
{
    eventos({ dt(3, 8), dt(1, 23, 59, 59), dt(2, 0, 0, 1) });
    exec(QStringLiteral("UPDATE Eventos SET COD_LOCAL = ? WHERE Observacao = ?"), { 7, u"2"_qs });
    const QString sql = QStringLiteral(
        "SELECT Observacao, DataHora, COD_LOCAL FROM Eventos WHERE Tipo = ? ORDER BY DataHora");
    Registros todos = conexao().consultar(sql, { 3 });
    ASSERT_TRUE(todos.ok());
    int linhas = 0;
    const ErroBanco e = conexao().percorrer(sql, { 3 }, [&](const LeitorAdiante &l) {
        EXPECT_FALSE(todos.eof());
        EXPECT_EQ(l.valor(u"observacao"_qs), todos.valor(u"Observacao"_qs));
        EXPECT_EQ(l.valor(u"DATAHORA"_qs), todos.valor(u"DataHora"_qs));
        EXPECT_TRUE(l.dataHora(u"DataHora"_qs).isValid());
        EXPECT_EQ(l.dataHora(u"DataHora"_qs), todos.dataHora(u"DataHora"_qs));
        EXPECT_EQ(l.valor(2).isNull(), todos.nulo(u"COD_LOCAL"_qs));
        EXPECT_FALSE(l.valor(u"naoExiste"_qs).isValid());
        todos.proximo();
        ++linhas;
        return true;
    });
    EXPECT_TRUE(e.ok()) << e.mensagem.toStdString();
    EXPECT_EQ(linhas, 3);
    EXPECT_TRUE(todos.eof());
}

// A month's bounds bound as date-times keep the month's last day: bound as
// they come, SQLite would compare "2024-01-31T23:59:59" with the stored
// "2024-01-31 12:00:00" and lose every row of that day.
TEST_P(LeituraAdiante, DateBoundsKeepTheLastDayOfAPeriod)
{
    eventos({ dt(1, 0), dt(15, 12), dt(31, 12), dt(31, 23, 59, 59),
        QDateTime(QDate(2024, 2, 1), QTime(0, 0)) });
    QStringList vistos;
    const ErroBanco e = conexao().percorrer(
        QStringLiteral("SELECT Observacao FROM Eventos WHERE DataHora BETWEEN ? AND ? "
                       "ORDER BY DataHora"),
        { dt(1, 0), dt(31, 23, 59, 59) }, [&](const LeitorAdiante &l) {
            vistos << l.valor(0).toString();
            return true;
        });
    ASSERT_TRUE(e.ok()) << e.mensagem.toStdString();
    EXPECT_EQ(vistos, (QStringList { u"1"_qs, u"2"_qs, u"3"_qs, u"4"_qs }));
}

// Two readers open at once on one connection, read in turns (a report's
// levels are merged so), and a connection that still runs other statements
// meanwhile.
TEST_P(LeituraAdiante, SeveralReadersAdvanceInTurnsOnOneConnection)
{
    QList<QDateTime> momentos;
    for (int i = 1; i <= 30; ++i)
        momentos << dt(1 + i % 28, i % 24);
    eventos(momentos);
    const QString sql = QStringLiteral("SELECT Observacao FROM Eventos ORDER BY Observacao");
    LeitorAdiante a = conexao().abrirLeitor(sql);
    LeitorAdiante b = conexao().abrirLeitor(sql);
    ASSERT_TRUE(a.ok());
    ASSERT_TRUE(b.ok());
    int pares = 0;
    while (a.proximo()) {
        ASSERT_TRUE(b.proximo());
        EXPECT_EQ(a.valor(0), b.valor(0));
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Eventos WHERE Observacao = ?"),
                      { a.valor(0) })
                      .toInt(),
            1);
        ++pares;
    }
    EXPECT_FALSE(b.proximo());
    EXPECT_TRUE(a.ok());
    EXPECT_TRUE(b.ok());
    EXPECT_EQ(pares, 30);
    EXPECT_EQ(a.lidas(), 30);
}

TEST_P(LeituraAdiante, StopsEarlyAndReportsAFailedQuery)
{
    eventos({ dt(1, 1), dt(1, 2), dt(1, 3) });
    int vistas = 0;
    EXPECT_TRUE(conexao()
                    .percorrer(QStringLiteral("SELECT Observacao FROM Eventos"), {},
                        [&](const LeitorAdiante &) { return ++vistas < 2; })
                    .ok());
    EXPECT_EQ(vistas, 2);
    // The connection is free for the next statement after an early stop.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Eventos")).toInt(), 3);

    const ErroBanco erro = conexao().percorrer(
        QStringLiteral("SELECT Nada FROM TabelaQueNaoExiste"), {}, [&](const LeitorAdiante &) {
            ADD_FAILURE() << "no row can come from a failed query";
            return true;
        });
    EXPECT_FALSE(erro.ok());
    EXPECT_FALSE(erro.mensagem.isEmpty());
    EXPECT_FALSE(conexao().ultimoErro().ok());
}

// A statement the engine refuses, and one that fails after rows have come,
// end the read with the engine's error: never as an early end taken for the
// whole result. The connection serves the next statement either way.
TEST_P(LeituraAdiante, AFailureAtAnyRowEndsTheReadWithItsError)
{
    const struct
    {
        const char *sql;
        QVariantList valores;
    } casos[] = {
        { "SELECT 1 AS n; SELECT 2 AS n", {} },
        { "SELECT ? AS n", {} },
        { "SELECT CAST(? AS INTEGER) AS n", { 1, 2 } },
        { "SELECT FROM WHERE", {} },
        // The third row overflows: the rows before it may come first.
        { "SELECT abs(i) AS n FROM (SELECT CAST(1 AS BIGINT) AS i UNION ALL "
          "SELECT CAST(2 AS BIGINT) UNION ALL SELECT CAST(-9223372036854775807 AS BIGINT) - 1) "
          "AS v",
            {} },
    };
    for (const auto &caso : casos) {
        int linhas = 0;
        const ErroBanco e = conexao().percorrer(
            QString::fromUtf8(caso.sql), caso.valores, [&](const LeitorAdiante &) {
                ++linhas;
                return true;
            });
        EXPECT_FALSE(e.ok()) << caso.sql << " read " << linhas << " rows";
        EXPECT_FALSE(e.mensagem.isEmpty()) << caso.sql;
        EXPECT_LE(linhas, 2) << caso.sql;
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Eventos")).toInt(), 0) << caso.sql;
    }
}

// Each kind of value, bound and read back, as consultar binds and reads it:
// the same type, the same value, NULL kept typed; a "?" inside quotes is
// text, not a marker.
TEST_P(LeituraAdiante, EveryKindOfValueReadsAsConsultarReadsIt)
{
    QByteArray bytes(300, '\0');
    for (int i = 0; i < bytes.size(); i += 7)
        bytes[i] = static_cast<char>(255 - i % 256);
    cartaoComDigital(bytes);
    const struct
    {
        const char *sql;
        QVariantList valores;
    } casos[] = {
        { "SELECT CAST(? AS INTEGER) AS n", { 42 } },
        { "SELECT CAST(? AS INTEGER) AS n", { -7 } },
        { "SELECT CAST(? AS BIGINT) AS n", { Q_INT64_C(5000000000) } },
        { "SELECT CAST(? AS DOUBLE PRECISION) AS n", { 2.5 } },
        { "SELECT CAST(? AS INTEGER) AS n", { QVariant(QMetaType(QMetaType::Int)) } },
        { "SELECT ? || 'a?b' AS t, '?' AS q", { QStringLiteral("D'Ávila \"?\"") } },
        { "SELECT Offline, NUM_CARTAO FROM Cartoes WHERE Offline = ?", { true } },
        { "SELECT COUNT(*) AS n FROM Cartoes WHERE Offline = ?", { false } },
        { "SELECT Template1, Template2 FROM UsuariosBio WHERE Template1 = ?", { bytes } },
        { "SELECT DataHora, Observacao FROM Eventos WHERE DataHora = ?", { dt(9, 7, 30, 15) } },
    };
    for (const auto &caso : casos) {
        const QString sql = QString::fromUtf8(caso.sql);
        Registros todos = conexao().consultar(sql, caso.valores);
        ASSERT_TRUE(todos.ok()) << caso.sql << ": " << todos.erro().mensagem.toStdString();
        ASSERT_FALSE(todos.eof()) << caso.sql;
        int linhas = 0;
        const ErroBanco e = conexao().percorrer(sql, caso.valores, [&](const LeitorAdiante &l) {
            ++linhas;
            EXPECT_EQ(l.campos(), todos.campos()) << caso.sql;
            for (int c = 0; c < l.campos(); ++c) {
                const QVariant lido = l.valor(c);
                const QVariant esperado = todos.valor(c);
                EXPECT_EQ(lido.typeId(), esperado.typeId()) << caso.sql << " field " << c;
                EXPECT_EQ(lido.isNull(), esperado.isNull()) << caso.sql << " field " << c;
                EXPECT_EQ(lido, esperado) << caso.sql << " field " << c;
            }
            return true;
        });
        EXPECT_TRUE(e.ok()) << caso.sql << ": " << e.mensagem.toStdString();
        EXPECT_EQ(linhas, 1) << caso.sql;
    }
}

// The values left where the engine keeps them are the converted values:
// whole numbers as numbers, texts as their UTF-8 bytes, nulls as nulls, any
// other kind through valorDoMotor, as linha() would give it; over more rows
// than one of the server's blocks. The raw read is offered on either engine's
// own reader, and daBrutos() still only on SQLite's, for its callers.
TEST_P(LeituraAdiante, RawValuesAreTheValuesTheRowWouldHave)
{
    QByteArray bytes(40, '\0');
    bytes[3] = char(200);
    cartaoComDigital(bytes);
    exec(QStringLiteral("UPDATE Eventos SET Observacao = ?"), { QStringLiteral("Ação ñ ‘x’") });
    const QString serie = QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1300) "
        "SELECT i, CAST(i AS BIGINT) * -3000000000 AS g, 'nome ' || CAST(i AS VARCHAR(10)) AS t, "
        "CASE WHEN i % 3 = 0 THEN NULL ELSE i END AS talvez FROM n ORDER BY i");
    const struct
    {
        QString sql;
        QVariantList valores;
    } casos[] = {
        { u"SELECT CAST(? AS INTEGER) AS n, CAST(? AS BIGINT) AS g, CAST(? AS BIGINT) AS m"_qs,
            { -7, Q_INT64_C(5000000000), Q_INT64_C(-9223372036854775807) } },
        { u"SELECT CAST(? AS INTEGER) AS n, CAST(? AS VARCHAR(20)) AS t"_qs,
            { QVariant(QMetaType(QMetaType::Int)), QVariant(QMetaType(QMetaType::QString)) } },
        { u"SELECT CAST(? AS VARCHAR(40)) AS t, CAST(? AS VARCHAR(5)) AS v"_qs,
            { QStringLiteral("D'Ávila \"?\" 日本"), QString(u""_qs) } },
        { u"SELECT CAST(? AS DOUBLE PRECISION) AS r"_qs, { 2.5 } },
        { u"SELECT Template1, Template2 FROM UsuariosBio"_qs, {} },
        { u"SELECT DataHora, Observacao, nZarvo FROM Eventos"_qs, {} },
        { serie, {} },
    };
    for (const auto &caso : casos) {
        const QString &sql = caso.sql;
        SCOPED_TRACE(sql.toStdString());
        QList<QList<QVariant>> esperadas;
        ASSERT_TRUE(conexao()
                        .percorrer(sql, caso.valores,
                            [&](const LeitorAdiante &l) {
                                esperadas << l.linha();
                                return true;
                            })
                        .ok());
        ASSERT_FALSE(esperadas.isEmpty());
        LeitorAdiante l = conexao().abrirLeitor(sql, caso.valores);
        ASSERT_TRUE(l.ok()) << l.erro().mensagem.toStdString();
        ASSERT_TRUE(l.daBrutosEmTodoMotor());
        EXPECT_EQ(l.daBrutos(), !postgres());
        qsizetype linha = 0;
        while (l.proximoBruto()) {
            ASSERT_LT(linha, esperadas.size());
            EXPECT_TRUE(l.linhaBruta());
            EXPECT_TRUE(l.linha().isEmpty());
            const QList<QVariant> &esperada = esperadas.at(linha++);
            for (int c = 0; c < l.campos(); ++c) {
                SCOPED_TRACE(c);
                const QVariant &e = esperada.at(c);
                const QVariant doMotor = l.valorDoMotor(c);
                EXPECT_EQ(doMotor.typeId(), e.typeId());
                EXPECT_EQ(doMotor.isNull(), e.isNull());
                EXPECT_EQ(doMotor, e);
                const ValorBruto v = l.bruto(c);
                const bool inteiro = e.typeId() == QMetaType::Int
                    || e.typeId() == QMetaType::LongLong || e.typeId() == QMetaType::ULongLong;
                if (e.isNull()) {
                    EXPECT_EQ(v.tipo, ValorBruto::Tipo::Nulo);
                } else if (inteiro) {
                    ASSERT_EQ(v.tipo, ValorBruto::Tipo::Inteiro);
                    EXPECT_EQ(v.inteiro, e.toLongLong());
                } else if (e.typeId() == QMetaType::QString) {
                    ASSERT_EQ(v.tipo, ValorBruto::Tipo::Texto);
                    EXPECT_EQ(QString::fromUtf8(v.texto), e.toString());
                } else if (v.tipo == ValorBruto::Tipo::Real) {
                    EXPECT_EQ(v.real, e.toDouble());
                } else {
                    EXPECT_EQ(v.tipo, ValorBruto::Tipo::Outro);
                }
            }
        }
        EXPECT_TRUE(l.ok()) << l.erro().mensagem.toStdString();
        EXPECT_FALSE(l.linhaBruta());
        EXPECT_EQ(linha, esperadas.size());
        EXPECT_EQ(l.lidas(), esperadas.size());
    }
    // A row that fails after others came ends the raw read with its error.
    LeitorAdiante falha = conexao().abrirLeitor(
        QStringLiteral("SELECT abs(i) AS n FROM (SELECT CAST(1 AS BIGINT) AS i UNION ALL "
                       "SELECT CAST(-9223372036854775807 AS BIGINT) - 1) AS v"),
        {});
    int linhas = 0;
    if (falha.ok()) {
        while (falha.proximoBruto())
            ++linhas;
    }
    EXPECT_FALSE(falha.ok());
    EXPECT_FALSE(falha.erro().mensagem.isEmpty());
    EXPECT_LE(linhas, 1);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Eventos")).toInt(), 1);
}

// Results of many rows come in whole, in order, however the engine hands
// them over; a reader let go halfway leaves the connection's next readers
// and statements working; readers one after another share one server
// session of their own, and a new one when the server has ended it.
TEST_P(LeituraAdiante, LongResultsReadWholeAndReadersLetGoEarlyLeaveNothingBehind)
{
    const QString serie = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 "
                                         "FROM n WHERE i < ?) SELECT i FROM n ORDER BY i");
    for (const int total : { 0, 1, 511, 512, 513, 20000 }) {
        qint64 esperado = 0;
        qint64 linhas = 0;
        const ErroBanco e = conexao().percorrer(serie, { total }, [&](const LeitorAdiante &l) {
            EXPECT_EQ(l.valor(0).toLongLong(), ++esperado);
            ++linhas;
            return true;
        });
        EXPECT_TRUE(e.ok()) << total << ": " << e.mensagem.toStdString();
        // The series starts at 1 even when the bound stops it there.
        EXPECT_EQ(linhas, std::max(total, 1)) << total;
    }
    for (const int parada : { 1, 600, 9000 }) {
        LeitorAdiante l = conexao().abrirLeitor(serie, { 20000 });
        for (int i = 0; i < parada; ++i)
            ASSERT_TRUE(l.proximo()) << parada;
        EXPECT_EQ(l.valor(0).toInt(), parada);
    }
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Eventos")).toInt(), 0);
    qint64 linhas = 0;
    EXPECT_TRUE(conexao()
                    .percorrer(serie, { 700 },
                        [&](const LeitorAdiante &) {
                            ++linhas;
                            return true;
                        })
                    .ok());
    EXPECT_EQ(linhas, 700);
    if (!postgres())
        return;
    // On the server, readers run apart from the connection's own session,
    // one after another on the same one.
    const auto sessaoDoLeitor = [&] {
        qint64 pid = 0;
        EXPECT_TRUE(conexao()
                        .percorrer(QStringLiteral("SELECT pg_backend_pid()"), {},
                            [&](const LeitorAdiante &l) {
                                pid = l.valor(0).toLongLong();
                                return true;
                            })
                        .ok());
        return pid;
    };
    const qint64 primeira = sessaoDoLeitor();
    EXPECT_NE(primeira, valor(QStringLiteral("SELECT pg_backend_pid()")).toLongLong());
    EXPECT_EQ(sessaoDoLeitor(), primeira);
    // A kept session the server ends is replaced by the next reader.
    ASSERT_TRUE(valor(
        QStringLiteral("SELECT pg_terminate_backend(CAST(? AS INTEGER), 10000)"), { primeira })
                    .toBool());
    const qint64 nova = sessaoDoLeitor();
    EXPECT_NE(nova, 0);
    EXPECT_NE(nova, primeira);
}

PORTARIS_AMBOS_MOTORES(LeituraAdiante);

} // namespace
} // namespace teste
