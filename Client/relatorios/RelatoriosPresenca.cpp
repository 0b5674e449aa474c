#include "RelatoriosPresenca.h"

#include "rptPresenca.h"

#include "RelatoriosLocais.h"

#include <QStringList>

using platform::relatorio::ComandoHierarquico;
using platform::relatorio::NivelComando;

namespace RelatoriosPresenca {

namespace {

// Each person's latest moment and the records of that moment, with their
// location, the joins given and the filter of the ticked locations (its
// markers).
QString ultimosRegistros(const QString &juncoes, const QString &filtro)
{
    return QStringLiteral("(SELECT COD_PESSOA, MAX(DataHora) AS DataHora FROM Bilhetes "
                          "GROUP BY COD_PESSOA) P "
                          "INNER JOIN Bilhetes B ON B.COD_PESSOA = P.COD_PESSOA "
                          "AND B.DataHora = P.DataHora "
                          "INNER JOIN LocaisDeAcesso L ON L.COD_LOCAL = B.COD_LOCAL%1 "
                          "WHERE B.COD_LOCAL IN (%2)")
        .arg(juncoes, filtro);
}

ComandoHierarquico porLocal(const QList<qint32> &locais)
{
    QVariantList valores;
    const QString filtro = RelatoriosLocais::Marcadores(locais, valores);
    NivelComando locaisNivel;
    locaisNivel.nome = QStringLiteral("rptPresenca");
    // A location whose latest records are all of persons that are neither
    // employees nor visitors keeps its group, with nobody under it.
    locaisNivel.sql = QStringLiteral("SELECT DISTINCT L.Descricao, L.COD_LOCAL FROM ")
        + ultimosRegistros({}, filtro) + QStringLiteral(" ORDER BY L.Descricao, L.COD_LOCAL");
    locaisNivel.valores = valores;

    NivelComando pessoas;
    pessoas.nome = QStringLiteral("rptPresencaChild");
    // Employees and visitors are one list of names; DISTINCT merges the rows
    // equal in time, location and name, as a union of the two would.
    pessoas.sql = QStringLiteral("SELECT DISTINCT L.Descricao, B.COD_LOCAL AS LastCOD_LOCAL, "
                                 "P.DataHora AS LastDataHora, N.Nome AS Nome FROM ")
        + ultimosRegistros(QStringLiteral(" INNER JOIN (SELECT COD_PESSOA, Nome FROM "
                                          "Funcionarios UNION ALL SELECT COD_PESSOA, Nome "
                                          "FROM Visitantes) N ON N.COD_PESSOA = B.COD_PESSOA"),
            filtro)
        + QStringLiteral(" ORDER BY L.Descricao, LastCOD_LOCAL, Nome, LastDataHora");
    pessoas.valores = valores;
    pessoas.chavesPai = { QStringLiteral("COD_LOCAL") };
    pessoas.chavesFilho = { QStringLiteral("LastCOD_LOCAL") };

    ComandoHierarquico c;
    c.nome = locaisNivel.nome;
    c.niveis = { locaisNivel, pessoas };
    return c;
}

ComandoHierarquico porEmpresa(const QList<qint32> &locais)
{
    QVariantList valores;
    // Only employees of a department of a company are present here.
    const QString origem = ultimosRegistros(
        QStringLiteral(" INNER JOIN Funcionarios F ON F.COD_PESSOA = B.COD_PESSOA"
                       " INNER JOIN Departamentos D ON D.COD_DEPARTAMENTO = F.COD_DEPARTAMENTO"
                       " INNER JOIN Empresas E ON E.COD_EMPRESA = D.COD_EMPRESA"),
        RelatoriosLocais::Marcadores(locais, valores));
    // The companies are the distinct companies of the level below.
    NivelComando empresas;
    empresas.nome = QStringLiteral("rptPresencaEmpresa");
    empresas.agrupamento = { QStringLiteral("DescEmpresa"), QStringLiteral("COD_EMPRESA") };

    NivelComando empresaLocais;
    empresaLocais.nome = QStringLiteral("rptPresencaEmpresaChild");
    empresaLocais.sql = QStringLiteral("SELECT DISTINCT E.Descricao AS DescEmpresa, "
                                       "E.COD_EMPRESA, E.COD_EMPRESA AS LastCOD_EMPRESA, "
                                       "L.Descricao AS DescLocal, L.COD_LOCAL FROM ")
        + origem + QStringLiteral(" ORDER BY DescEmpresa, E.COD_EMPRESA, DescLocal, L.COD_LOCAL");
    empresaLocais.valores = valores;

    NivelComando pessoas;
    pessoas.nome = QStringLiteral("rptPresencaEmpresaChild2");
    pessoas.sql = QStringLiteral("SELECT DISTINCT E.Descricao AS DescEmpresa, "
                                 "E.COD_EMPRESA AS ActualCOD_EMPRESA, L.Descricao AS DescLocal, "
                                 "L.COD_LOCAL AS LastCOD_LOCAL, F.COD_PESSOA, F.Nome AS Nome, "
                                 "D.Descricao AS DescDpto, P.DataHora AS LastDataHora FROM ")
        + origem
        + QStringLiteral(" ORDER BY DescEmpresa, ActualCOD_EMPRESA, DescLocal, LastCOD_LOCAL, "
                         "Nome, F.COD_PESSOA");
    pessoas.valores = valores;
    pessoas.chavesPai = { QStringLiteral("LastCOD_EMPRESA"), QStringLiteral("COD_LOCAL") };
    pessoas.chavesFilho = { QStringLiteral("ActualCOD_EMPRESA"), QStringLiteral("LastCOD_LOCAL") };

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
    pedido.textoVazio = 13541;
    pedido.tituloVazio = 1;
    return pedido;
}

} // namespace RelatoriosPresenca
