#include "RelatoriosContagem.h"

#include "PeriodoRelatorio.h"

#include <QStringList>

using PeriodoRelatorio::Precisao;
using platform::relatorio::ComandoHierarquico;
using platform::relatorio::NivelComando;

namespace RelatoriosContagem {

namespace {

// The tables of one reading, each under its alias with the suffix s, so
// that a subquery reads them apart from the query around it.
QString deFuncionarios(const QString &s)
{
    return QStringLiteral(" FROM Bilhetes B%1 INNER JOIN Funcionarios F%1 ON B%1.COD_PESSOA = "
                          "F%1.COD_PESSOA INNER JOIN LocaisDeAcesso L%1 ON B%1.COD_LOCAL = "
                          "L%1.COD_LOCAL INNER JOIN Departamentos D%1 ON F%1.COD_DEPARTAMENTO = "
                          "D%1.COD_DEPARTAMENTO INNER JOIN Empresas E%1 ON D%1.COD_EMPRESA = "
                          "E%1.COD_EMPRESA")
        .arg(s);
}

QString dePessoas(const QString &tabela)
{
    return QStringLiteral(" FROM Bilhetes B INNER JOIN %1 P ON B.COD_PESSOA = P.COD_PESSOA "
                          "INNER JOIN LocaisDeAcesso L ON B.COD_LOCAL = L.COD_LOCAL")
        .arg(tabela);
}

// " AND coluna IN (?,?)" with its keys bound; nothing without the filter,
// and no row for a filter without keys (an empty IN list is not SQL).
QString em(const QString &coluna, const std::optional<QList<qint32>> &chaves, QVariantList &valores)
{
    if (!chaves)
        return {};
    if (chaves->isEmpty())
        return QStringLiteral(" AND 1 = 0");
    QStringList marcas;
    for (qint32 c : *chaves) {
        marcas << QStringLiteral("?");
        valores << c;
    }
    return QStringLiteral(" AND %1 IN (%2)").arg(coluna, marcas.join(u','));
}

// The period and the filters of one reading. Only the employees' readings
// have companies and departments.
QString onde(
    const Filtro &f, Precisao precisao, const QString &s, bool funcionarios, QVariantList &valores)
{
    valores << PeriodoRelatorio::Limite(f.inicio, precisao)
            << PeriodoRelatorio::Limite(f.fim, precisao);
    QString w = QStringLiteral(" WHERE B%1.DataHora BETWEEN ? AND ?").arg(s);
    w += em(QStringLiteral("B%1.COD_LOCAL").arg(s), f.locais, valores);
    if (funcionarios) {
        w += em(QStringLiteral("E%1.COD_EMPRESA").arg(s), f.empresas, valores);
        w += em(QStringLiteral("D%1.COD_DEPARTAMENTO").arg(s), f.departamentos, valores);
    }
    w += em(QStringLiteral("B%1.COD_PESSOA").arg(s), f.pessoas, valores);
    return w;
}

NivelComando grupo(const QString &nome, const QStringList &campos)
{
    NivelComando n;
    n.nome = nome;
    n.agrupamento = campos;
    return n;
}

NivelComando consulta(const QString &nome, const QString &sql, const QVariantList &valores)
{
    NivelComando n;
    n.nome = nome;
    n.sql = sql;
    n.valores = valores;
    return n;
}

const QString empresa = QStringLiteral("E.COD_EMPRESA, E.Descricao AS DescEmpresa");
const QString departamento = QStringLiteral("D.COD_DEPARTAMENTO, D.Descricao AS DescDepartamento");
const QString ordemEmpresa = QStringLiteral("E.Descricao, E.COD_EMPRESA");
const QString ordemDepartamento = QStringLiteral("D.Descricao, D.COD_DEPARTAMENTO");

QStringList grupoEmpresa()
{
    return { QStringLiteral("COD_EMPRESA"), QStringLiteral("DescEmpresa AS Descricao") };
}
QStringList grupoDepartamento()
{
    return { QStringLiteral("COD_EMPRESA"), QStringLiteral("COD_DEPARTAMENTO"),
        QStringLiteral("DescDepartamento AS Descricao") };
}

// The groups' rows (colunas, from deGrupos) numbered once in their order
// (ordem), as P.
QString numerados(const QString &colunas, const QString &ordem, const QString &deGrupos)
{
    return QStringLiteral("(SELECT %1, ROW_NUMBER() OVER (ORDER BY %2) AS Posicao FROM %3) P")
        .arg(colunas, ordem, deGrupos);
}

// The counts per location under the groups. The records are counted by
// the key of the deepest group (chave) and the location's description;
// the groups' rows are numbered (numerados) and the counts follow that
// number: the month's records are never sorted by the groups' names, only
// the groups themselves. lidas: the group's columns each count row gives.
QString contagemAgrupada(const QString &colunas, const QString &ordem, const QString &chave,
    const QString &deGrupos, const QString &deOnde, const QString &extra = {},
    const QString &lidas = QStringLiteral("P.*"))
{
    const QString campoChave = chave.mid(chave.indexOf(u'.') + 1);
    return QStringLiteral("SELECT %1, C.Descricao, C.nAcessos FROM (SELECT %2 AS Chave, "
                          "L.Descricao, COUNT(B.DataHora) AS nAcessos%3%4 GROUP BY %2, "
                          "L.Descricao) C INNER JOIN %5 ON C.Chave = P.%6 ORDER BY P.Posicao, "
                          "C.Descricao")
        .arg(lidas, chave, deOnde, extra, numerados(colunas, ordem, deGrupos), campoChave);
}

const QString gruposFuncionarios = QStringLiteral(
    "Funcionarios F INNER JOIN Departamentos D ON F.COD_DEPARTAMENTO = D.COD_DEPARTAMENTO INNER "
    "JOIN Empresas E ON D.COD_EMPRESA = E.COD_EMPRESA");
const QString gruposDepartamentos
    = QStringLiteral("Departamentos D INNER JOIN Empresas E ON D.COD_EMPRESA = E.COD_EMPRESA");

ComandoHierarquico analitico(Comando comando, const Filtro &f)
{
    const bool totais = comando == Comando::AnaliticoComTotais;
    const QString raiz = Nome(comando);
    const QString filho = raiz + QStringLiteral("Child");
    const QString neto = totais ? QStringLiteral("rptAcessosAnaliticoGComTotaisChild")
                                : QStringLiteral("rptAcessosAnaliticoGChild");
    ComandoHierarquico c;
    c.nome = raiz;
    // Every location with a record in the period: a location whose
    // records are all another kind of person's stands with nobody under it.
    QVariantList v1;
    const QString w1 = onde(f, Precisao::Minuto, {}, false, v1);
    c.niveis << consulta(raiz,
        QStringLiteral("SELECT DISTINCT L.COD_LOCAL, L.Descricao FROM Bilhetes B INNER JOIN "
                       "LocaisDeAcesso L ON B.COD_LOCAL = L.COD_LOCAL")
            + w1 + QStringLiteral(" ORDER BY L.Descricao, L.COD_LOCAL"),
        v1);

    const QString de
        = dePessoas(f.visitantes ? QStringLiteral("Visitantes") : QStringLiteral("Funcionarios"));
    QVariantList v2;
    const QString w2 = onde(f, Precisao::Minuto, {}, false, v2);
    NivelComando pessoas = consulta(filho,
        QStringLiteral("SELECT DISTINCT L.Descricao AS DescLocal, B.COD_LOCAL, P.Nome, "
                       "P.COD_PESSOA")
            + de + w2 + QStringLiteral(" ORDER BY DescLocal, B.COD_LOCAL, P.Nome, P.COD_PESSOA"),
        v2);
    pessoas.chavesPai = pessoas.chavesFilho = QStringList { QStringLiteral("COD_LOCAL") };
    c.niveis << pessoas;

    QVariantList v3;
    const QString w3 = onde(f, Precisao::Minuto, {}, false, v3);
    NivelComando acessos = consulta(neto,
        QStringLiteral("SELECT B.COD_PESSOA, B.DataHora, B.COD_LOCAL, B.Tipo") + de + w3
            + QStringLiteral(" ORDER BY L.Descricao, B.COD_LOCAL, P.Nome, P.COD_PESSOA, "
                             "B.DataHora, B.Ordem"),
        v3);
    acessos.chavesPai = acessos.chavesFilho
        = QStringList { QStringLiteral("COD_LOCAL"), QStringLiteral("COD_PESSOA") };
    const QString texto = f.textoFuncao;
    acessos.calculados << NivelComando::CampoCalculado { QStringLiteral("Funcao"),
        [texto](const platform::relatorio::LinhaNivel &linha) {
            return Funcao(linha.valor(QStringLiteral("Tipo")), texto);
        } };
    c.niveis << acessos;
    return c;
}

// The employees' levels: the employees are read on their own, numbered in
// their order, and the counts give only that number: a count row is three
// fields however long the names above it. An employee without a count is
// left out, as the counts' join leaves it out.
QList<NivelComando> funcionarios(const QString &raiz, const Filtro &f)
{
    const QString ordemPessoa = ordemEmpresa + QStringLiteral(", ") + ordemDepartamento
        + QStringLiteral(", F.Nome, F.COD_PESSOA");
    NivelComando pessoas = consulta(raiz + QStringLiteral("GChild"),
        QStringLiteral("SELECT %1, F.COD_PESSOA, F.Nome, ROW_NUMBER() OVER (ORDER BY %2) AS "
                       "Posicao FROM %3 ORDER BY %2")
            .arg(empresa + QStringLiteral(", ") + departamento, ordemPessoa, gruposFuncionarios),
        {});
    pessoas.somenteComFilhos = true;
    QVariantList v;
    const QString w = onde(f, Precisao::Minuto, {}, true, v);
    NivelComando contas = consulta(raiz + QStringLiteral("GGChild"),
        contagemAgrupada(QStringLiteral("F.COD_PESSOA"), ordemPessoa,
            QStringLiteral("F.COD_PESSOA"), gruposFuncionarios, deFuncionarios({}) + w, {},
            QStringLiteral("P.Posicao")),
        v);
    contas.chavesPai = contas.chavesFilho = QStringList { QStringLiteral("Posicao") };
    return { grupo(raiz, grupoEmpresa()),
        grupo(raiz + QStringLiteral("Child"), grupoDepartamento()), pessoas, contas };
}

} // namespace

QString Nome(Comando comando)
{
    switch (comando) {
    case Comando::Funcionarios:
        return QStringLiteral("rptNumeroAcessosFuncionarios");
    case Comando::Departamentos:
        return QStringLiteral("rptNumeroAcessos");
    case Comando::Empresa:
        return QStringLiteral("rptNumeroAcessosEmpresa");
    case Comando::Visitantes:
        return QStringLiteral("rptNumeroAcessosVisitantes");
    case Comando::Analitico:
        return QStringLiteral("rptAcessosAnalitico");
    case Comando::AnaliticoComTotais:
        break;
    }
    return QStringLiteral("rptAcessosAnaliticoComTotais");
}

ComandoHierarquico Montar(Comando comando, const Filtro &f)
{
    if (comando == Comando::Analitico || comando == Comando::AnaliticoComTotais)
        return analitico(comando, f);
    ComandoHierarquico c;
    c.nome = Nome(comando);
    const QString &raiz = c.nome;
    QVariantList v;
    switch (comando) {
    case Comando::Funcionarios:
        c.niveis = funcionarios(raiz, f);
        break;
    case Comando::Departamentos: {
        const QString w = onde(f, Precisao::Minuto, {}, true, v);
        c.niveis << grupo(raiz, grupoEmpresa())
                 << grupo(raiz + QStringLiteral("Child"), grupoDepartamento())
                 << consulta(raiz + QStringLiteral("GChild"),
                        contagemAgrupada(empresa + QStringLiteral(", ") + departamento,
                            ordemEmpresa + QStringLiteral(", ") + ordemDepartamento,
                            QStringLiteral("D.COD_DEPARTAMENTO"), gruposDepartamentos,
                            deFuncionarios({}) + w),
                        v);
        break;
    }
    case Comando::Empresa: {
        // The companies are those with a record in the period taken to the
        // minute; their counts take it to the second.
        const QString w = onde(f, Precisao::Segundo, {}, true, v);
        const QString s = QStringLiteral("2");
        const QString wMinuto = onde(f, Precisao::Minuto, s, true, v);
        const QString comRegistro = QStringLiteral(" AND E.COD_EMPRESA IN (SELECT E2.COD_EMPRESA")
            + deFuncionarios(s) + wMinuto + u')';
        c.niveis << grupo(raiz, grupoEmpresa())
                 << consulta(raiz + QStringLiteral("Child"),
                        contagemAgrupada(empresa, ordemEmpresa, QStringLiteral("E.COD_EMPRESA"),
                            QStringLiteral("Empresas E"), deFuncionarios({}) + w, comRegistro),
                        v);
        break;
    }
    case Comando::Visitantes: {
        const QString w = onde(f, Precisao::Segundo, {}, false, v);
        c.niveis << grupo(
            raiz, { QStringLiteral("COD_LOCAL"), QStringLiteral("DescLocal AS Descricao") });
        // The visitors' counts: grouped by name under each location.
        c.niveis << consulta(raiz + QStringLiteral("Child"),
            QStringLiteral("SELECT L.COD_LOCAL, L.Descricao AS DescLocal, P.Nome, "
                           "COUNT(B.DataHora) AS nAcessos")
                + dePessoas(QStringLiteral("Visitantes")) + w
                + QStringLiteral(" GROUP BY L.COD_LOCAL, L.Descricao, P.Nome ORDER BY "
                                 "L.Descricao, L.COD_LOCAL, P.Nome"),
            v);
        break;
    }
    case Comando::Analitico:
    case Comando::AnaliticoComTotais:
        break;
    }
    return c;
}

QList<PedidoRelatorio::Rotulo> RotulosPeriodo(const QDateTime &inicio, const QDateTime &fim)
{
    const QString formato = QStringLiteral("dd/MM/yyyy HH:mm");
    return {
        { QStringLiteral("Section2"), QStringLiteral("lblPeriodoInicio"),
            inicio.toString(formato) },
        { QStringLiteral("Section2"), QStringLiteral("lblPeriodoFim"), fim.toString(formato) },
    };
}

QVariant Funcao(const QVariant &tipo, const QString &texto)
{
    if (tipo.isNull() || !tipo.isValid())
        return {};
    const qint64 resto = tipo.toLongLong() % 100;
    if (resto == 10 || resto == 11)
        return QString();
    return QString(texto + u' ' + QString::number(resto));
}

} // namespace RelatoriosContagem
