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

PORTARIS_AMBOS_MOTORES(LeituraAdiante);

} // namespace
} // namespace teste
