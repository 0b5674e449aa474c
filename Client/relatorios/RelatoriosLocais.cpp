/*
 * Builds the requests for three reports on access records: a two-level list of accesses by
 * location, a count of different persons per location description, and a list of employees without
 * a record. Nothing is queried here: each builder returns a PedidoRelatorio with SQL text, the
 * values to bind, the layout, the period labels and the numbers of the empty-result texts. Values
 * are bound by position, so every value list must follow the order of the "?" markers in its
 * statement. The builders do not call PeriodoInvalido themselves; that check is left to their
 * caller.
 */
#include "RelatoriosLocais.h"

#include "PeriodoRelatorio.h"
#include "rptLocais.h"

#include <modInternacional.h>

#include <QStringList>

using PeriodoRelatorio::Precisao;
using platform::relatorio::ComandoHierarquico;
using platform::relatorio::NivelComando;

namespace RelatoriosLocais {

namespace {

QString dataRotulo(const QDateTime &d)
{
    return d.toString(QStringLiteral("dd/MM/yyyy HH:mm"));
}

} // namespace

QList<PedidoRelatorio::Rotulo> RotulosPeriodo(
    const QString &inicio, const QString &fim, const QDateTime &de, const QDateTime &ate)
{
    return { { QStringLiteral("Section2"), inicio, dataRotulo(de) },
        { QStringLiteral("Section2"), fim, dataRotulo(ate) } };
}

// Appends to valores without clearing it, so a caller can collect the values of a whole statement
// in one list. Keys 3 and 7 give "?,?" and append 3, then 7.
QString Marcadores(const QList<qint32> &chaves, QVariantList &valores)
{
    QStringList m;
    for (qint32 c : chaves) {
        m << QStringLiteral("?");
        valores << c;
    }
    // A comparison with NULL is never true, so IN (NULL) stays valid SQL and matches no row, where
    // an empty IN () is a syntax error on many engines.
    return m.isEmpty() ? QStringLiteral("NULL") : m.join(u',');
}

// The command and its single level share one name. The layout and the labels are taken by value
// and moved into the request.
PedidoRelatorio UmNivel(const QString &nome, const QString &sql, const QVariantList &valores,
    platform::relatorio::Layout layout, QList<PedidoRelatorio::Rotulo> rotulos, qint32 textoVazio,
    qint32 tituloVazio)
{
    NivelComando n;
    n.nome = nome;
    n.sql = sql;
    n.valores = valores;
    PedidoRelatorio pedido;
    pedido.comando.nome = nome;
    pedido.comando.niveis = { n };
    pedido.layout = std::move(layout);
    pedido.rotulos = std::move(rotulos);
    pedido.textoVazio = textoVazio;
    pedido.tituloVazio = tituloVazio;
    return pedido;
}

bool PeriodoInvalido(const QDateTime &inicio, const QDateTime &fim)
{
    return fim < inicio;
}

PedidoRelatorio Acessos(const QList<qint32> &locais, const QDateTime &inicio, const QDateTime &fim)
{
    // Both levels bind these same bounds, so a location and its rows cover one period. A chosen
    // end of 18:30:45 becomes 18:30:00: a record at 18:30:00 is listed, one at 18:30:20 is not.
    const QDateTime de = PeriodoRelatorio::Limite(inicio, Precisao::Minuto);
    const QDateTime ate = PeriodoRelatorio::Limite(fim, Precisao::Minuto);
    QVariantList filtro;
    const QString lista = Marcadores(locais, filtro);

    NivelComando locaisNivel;
    locaisNivel.nome = QStringLiteral("rptAcessosLocal");
    locaisNivel.sql
        = QStringLiteral("SELECT DISTINCT L.COD_LOCAL, L.Descricao FROM LocaisDeAcesso L "
                         "INNER JOIN Bilhetes B ON L.COD_LOCAL = B.COD_LOCAL "
                         "WHERE B.DataHora BETWEEN ? AND ? AND L.COD_LOCAL IN (%1) "
                         "ORDER BY L.Descricao, L.COD_LOCAL")
              .arg(lista);
    // The statement has the period's markers before the IN list, so the bounds come before the
    // keys.
    locaisNivel.valores = QVariantList { de, ate } + filtro;

    // The union merges the rows equal in name, moment, location and kind.
    const QString ramo
        = QStringLiteral("SELECT L.Descricao, B.COD_LOCAL, P.Nome AS Nome, B.DataHora, CAST(? AS "
                         "VARCHAR(20)) AS Tipo "
                         "FROM Bilhetes B INNER JOIN %1 P ON B.COD_PESSOA = P.COD_PESSOA "
                         "INNER JOIN LocaisDeAcesso L ON L.COD_LOCAL = B.COD_LOCAL "
                         "WHERE B.COD_LOCAL IN (%2) AND B.DataHora BETWEEN ? AND ?");
    NivelComando registros;
    registros.nome = QStringLiteral("rptAcessosLocalChild");
    registros.sql = ramo.arg(QStringLiteral("Funcionarios"), lista) + QStringLiteral(" UNION ")
        + ramo.arg(QStringLiteral("Visitantes"), lista) + QStringLiteral(" ORDER BY 1, 2, 3, 4");
    // One round per branch of the union, in the branches' order: 4608 belongs to Funcionarios,
    // 4609 to Visitantes. Within a round the order is kind text, keys, bounds. Two locations give
    // 1 + 2 + 2 = 5 values per branch, 10 in all.
    for (qint32 texto : { 4608, 4609 })
        registros.valores += QVariantList { modInternacional::CarregarTexto(texto) } + filtro
            + QVariantList { de, ate };
    // Both queries sort by description and then by code, so two locations with the same
    // description come in the same order on both levels.
    registros.chavesPai = { QStringLiteral("COD_LOCAL") };
    registros.chavesFilho = { QStringLiteral("COD_LOCAL") };

    PedidoRelatorio pedido;
    pedido.comando.nome = locaisNivel.nome;
    pedido.comando.niveis = { locaisNivel, registros };
    pedido.layout = rptLocais::rptAcessosLocal();
    pedido.rotulos = RotulosPeriodo(
        QStringLiteral("lblDataInicio"), QStringLiteral("lblDataFim"), inicio, fim);
    pedido.textoVazio = 4606;
    pedido.tituloVazio = 1;
    return pedido;
}

// A person with several records at a location counts once. Unlike in Acessos, the end runs through
// its whole minute: with an end of 18:30, a record at 18:30:20 is counted here.
PedidoRelatorio Totalizado(const QDateTime &inicio, const QDateTime &fim)
{
    // Grouped by the description: locations of one description are one row.
    return UmNivel(QStringLiteral("rptAcessosLocalTotalizado"),
        QStringLiteral("SELECT L.Descricao AS Local, COUNT(DISTINCT B.COD_PESSOA) AS Quantidade "
                       "FROM Bilhetes B INNER JOIN LocaisDeAcesso L ON B.COD_LOCAL = L.COD_LOCAL "
                       "WHERE B.DataHora BETWEEN ? AND ? GROUP BY L.Descricao "
                       "ORDER BY L.Descricao"),
        { PeriodoRelatorio::Limite(inicio, Precisao::Zero),
            PeriodoRelatorio::Limite(fim, Precisao::CinquentaENove) },
        rptLocais::rptAcessosLocalTotalizado(),
        RotulosPeriodo(QStringLiteral("lblDataInicio"), QStringLiteral("lblDataFim"), inicio, fim),
        4606, 1);
}

// The LEFT JOIN keeps employees without a card, whose NUM_CARTAO is then null. This layout's
// period labels have other names than those of the two reports above.
PedidoRelatorio SemAcesso(const QDateTime &inicio, const QDateTime &fim)
{
    // A probe of each employee's records of the period (by person and
    // moment) rather than a join with all of them.
    return UmNivel(QStringLiteral("rptFuncionariosSemAcesso"),
        QStringLiteral("SELECT DISTINCT F.COD_PESSOA, C.NUM_CARTAO, F.Nome FROM Funcionarios F "
                       "LEFT JOIN Cartoes C ON F.COD_PESSOA = C.COD_PESSOA "
                       "WHERE NOT EXISTS (SELECT 1 FROM Bilhetes B WHERE B.COD_PESSOA = "
                       "F.COD_PESSOA AND B.DataHora >= ? AND B.DataHora <= ?) "
                       "ORDER BY F.Nome, F.COD_PESSOA, C.NUM_CARTAO"),
        { PeriodoRelatorio::Limite(inicio, Precisao::Segundo),
            PeriodoRelatorio::Limite(fim, Precisao::Segundo) },
        rptLocais::rptFuncionariosSemAcesso(),
        RotulosPeriodo(
            QStringLiteral("lblDataInicial"), QStringLiteral("lblDataFinal"), inicio, fim),
        4203, 4201);
}

} // namespace RelatoriosLocais
