#include "RelatoriosPresenca.h"

#include "rptPresenca.h"

#include "RelatoriosLocais.h"

#include <QStringList>

using platform::relatorio::ComandoHierarquico;
using platform::relatorio::NivelComando;

namespace RelatoriosPresenca {

namespace {

// The records of each person's latest moment, with their location, for the
// persons of origem (aliased P, with COD_PESSOA), the joins given and the
// filter of the ticked locations (its markers). The latest moment is one
// probe per person of the index on person and moment, rather than a
// grouping of every record.
QString ultimosRegistros(const QString &origem, const QString &juncoes, const QString &filtro)
{
    return QStringLiteral("%1 INNER JOIN Bilhetes B ON B.COD_PESSOA = P.COD_PESSOA "
                          "AND B.DataHora = (SELECT MAX(X.DataHora) FROM Bilhetes X "
                          "WHERE X.COD_PESSOA = P.COD_PESSOA) "
                          "INNER JOIN LocaisDeAcesso L ON L.COD_LOCAL = B.COD_LOCAL%2 "
                          "WHERE B.COD_LOCAL IN (%3)")
        .arg(origem, juncoes, filtro);
}

ComandoHierarquico porLocal(const QList<qint32> &locais)
{
    QVariantList valores;
    const QString filtro = RelatoriosLocais::Marcadores(locais, valores);
    // The locations are those of the rows below, so that every person's
    // latest moment is looked for once per run.
    NivelComando locaisNivel;
    locaisNivel.nome = QStringLiteral("rptPresenca");
    locaisNivel.agrupamento
        = { QStringLiteral("Descricao"), QStringLiteral("LastCOD_LOCAL AS COD_LOCAL") };

    NivelComando pessoas;
    pessoas.nome = QStringLiteral("rptPresencaChild");
    // Employees and visitors are one list of names; DISTINCT merges the rows
    // equal in time, location and name, as a union of the two would. A
    // registered person that is neither is not listed (Listado 0), but his
    // location keeps its group, with nobody under it.
    pessoas.sql = QStringLiteral("SELECT DISTINCT L.Descricao, B.COD_LOCAL AS LastCOD_LOCAL, "
                                 "B.DataHora AS LastDataHora, P.Nome AS Nome, P.Listado FROM ")
        + ultimosRegistros(
            QStringLiteral("(SELECT COD_PESSOA, Nome, 1 AS Listado FROM Funcionarios "
                           "UNION ALL SELECT COD_PESSOA, Nome, 1 AS Listado FROM Visitantes "
                           "UNION ALL SELECT X.COD_PESSOA, NULL AS Nome, 0 AS Listado "
                           "FROM Pessoas X WHERE NOT EXISTS (SELECT 1 FROM Funcionarios F "
                           "WHERE F.COD_PESSOA = X.COD_PESSOA) AND NOT EXISTS (SELECT 1 FROM "
                           "Visitantes V WHERE V.COD_PESSOA = X.COD_PESSOA)) P"),
            {}, filtro)
        + QStringLiteral(" ORDER BY L.Descricao, LastCOD_LOCAL, Nome, LastDataHora");
    pessoas.valores = valores;

    ComandoHierarquico c;
    c.nome = locaisNivel.nome;
    c.niveis = { locaisNivel, pessoas };
    return c;
}

ComandoHierarquico porEmpresa(const QList<qint32> &locais)
{
    QVariantList valores;
    // Only employees of a department of a company are present here.
    const QString origem = ultimosRegistros(QStringLiteral("Funcionarios P"),
        QStringLiteral(" INNER JOIN Departamentos D ON D.COD_DEPARTAMENTO = P.COD_DEPARTAMENTO"
                       " INNER JOIN Empresas E ON E.COD_EMPRESA = D.COD_EMPRESA"),
        RelatoriosLocais::Marcadores(locais, valores));
    // The companies, and their locations, are those of the rows below: every
    // employee's latest moment is looked for once per run.
    NivelComando empresas;
    empresas.nome = QStringLiteral("rptPresencaEmpresa");
    empresas.agrupamento
        = { QStringLiteral("DescEmpresa"), QStringLiteral("ActualCOD_EMPRESA AS COD_EMPRESA") };

    NivelComando empresaLocais;
    empresaLocais.nome = QStringLiteral("rptPresencaEmpresaChild");
    empresaLocais.agrupamento
        = { QStringLiteral("DescLocal"), QStringLiteral("LastCOD_LOCAL AS COD_LOCAL") };

    NivelComando pessoas;
    pessoas.nome = QStringLiteral("rptPresencaEmpresaChild2");
    pessoas.sql = QStringLiteral("SELECT DISTINCT E.Descricao AS DescEmpresa, "
                                 "E.COD_EMPRESA AS ActualCOD_EMPRESA, L.Descricao AS DescLocal, "
                                 "L.COD_LOCAL AS LastCOD_LOCAL, P.COD_PESSOA, P.Nome AS Nome, "
                                 "D.Descricao AS DescDpto, B.DataHora AS LastDataHora FROM ")
        + origem
        + QStringLiteral(" ORDER BY DescEmpresa, ActualCOD_EMPRESA, DescLocal, LastCOD_LOCAL, "
                         "Nome, P.COD_PESSOA");
    pessoas.valores = valores;

    ComandoHierarquico c;
    c.nome = empresas.nome;
    c.niveis = { empresas, empresaLocais, pessoas };
    return c;
}

} // namespace

ComandoHierarquico Comando(Alvo alvo, const QList<qint32> &locais)
{
    return alvo == Alvo::Local ? porLocal(locais) : porEmpresa(locais);
}

PedidoRelatorio Pedido(Alvo alvo, const QList<qint32> &locais)
{
    PedidoRelatorio pedido;
    pedido.comando = Comando(alvo, locais);
    pedido.layout
        = alvo == Alvo::Local ? rptPresenca::rptPresenca() : rptPresenca::rptPresencaEmpresa();
    if (alvo == Alvo::Local) {
        pedido.listarDetalhe = [](const platform::relatorio::LinhaNivel &linha) {
            return linha.valor(QStringLiteral("Listado")).toInt() != 0;
        };
    }
    pedido.textoVazio = 13541;
    pedido.tituloVazio = 1;
    return pedido;
}

} // namespace RelatoriosPresenca
