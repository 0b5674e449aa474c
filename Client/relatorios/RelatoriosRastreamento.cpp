#include "RelatoriosRastreamento.h"

#include "rptRastreamento.h"

#include <modInternacional.h>

#include <QStringList>

#include <algorithm>

using platform::relatorio::ComandoHierarquico;
using platform::relatorio::NivelComando;

namespace RelatoriosRastreamento {

namespace {

// One "?" per key, and the keys to bind to them.
QString marcadores(const QList<qint32> &chaves, QVariantList &valores)
{
    QStringList m;
    for (qint32 c : chaves) {
        m << QStringLiteral("?");
        valores << c;
    }
    return m.join(u',');
}

struct Partes
{
    QString nome; // the command
    QString campos; // of the person level
    QString tabela; // the persons' table, as F
    QString juncoes; // the joins the filter and the order need
    QString filtro; // WHERE condition, or empty
    QString ordem; // the persons' order, the key last
};

Partes partes(const Escolha &e, QVariantList &valores)
{
    Partes p;
    const QString lista = e.todos ? QString() : marcadores(e.chaves, valores);
    switch (e.alvo) {
    case Alvo::Funcionario:
        p.nome = QStringLiteral("rptRastreamentoF");
        p.campos = QStringLiteral("F.COD_PESSOA, F.Nome, F.Matricula");
        p.tabela = QStringLiteral("Funcionarios F");
        p.ordem = QStringLiteral("F.Nome, F.COD_PESSOA");
        if (!e.todos && e.tipo == 2) {
            p.juncoes = QStringLiteral(
                " INNER JOIN Departamentos D ON F.COD_DEPARTAMENTO = D.COD_DEPARTAMENTO");
        }
        break;
    case Alvo::FuncionarioEmpresa:
        p.nome = QStringLiteral("rptRastreamentoE");
        p.campos = QStringLiteral("E.Descricao AS DescEmp, D.Descricao AS DescDpto, "
                                  "F.COD_PESSOA, F.Nome, F.Matricula");
        // An employee without a department, or whose department has no
        // company, is in no group of this report.
        p.tabela = QStringLiteral("Funcionarios F");
        p.juncoes = QStringLiteral(
            " INNER JOIN Departamentos D ON F.COD_DEPARTAMENTO = D.COD_DEPARTAMENTO"
            " INNER JOIN Empresas E ON D.COD_EMPRESA = E.COD_EMPRESA");
        p.ordem = QStringLiteral("E.Descricao, D.Descricao, F.Nome, F.COD_PESSOA");
        break;
    case Alvo::Visitante:
        p.nome = QStringLiteral("rptRastreamentoV");
        p.campos = QStringLiteral("F.COD_PESSOA, F.Nome");
        p.tabela = QStringLiteral("Visitantes F");
        p.ordem = QStringLiteral("F.Nome, F.COD_PESSOA");
        break;
    }
    if (e.todos && e.alvo != Alvo::Visitante)
        return p;
    static const QString colunas[] = { QStringLiteral("F.COD_PESSOA"),
        QStringLiteral("F.COD_DEPARTAMENTO"), QStringLiteral("D.COD_EMPRESA") };
    const int tipo = e.alvo == Alvo::Visitante ? 0 : std::clamp(e.tipo, 0, 2);
    // No key gives no person (an empty IN list is not valid SQL).
    p.filtro = lista.isEmpty() ? QStringLiteral("1 = 0")
                               : colunas[tipo] + QStringLiteral(" IN (") + lista + u')';
    return p;
}

} // namespace

Recusa Conferir(const Escolha &escolha)
{
    const bool todos = escolha.todos && escolha.alvo != Alvo::Visitante;
    if (!todos && escolha.chaves.isEmpty())
        return Recusa::NadaEscolhido;
    if (escolha.fim < escolha.inicio)
        return Recusa::PeriodoInvalido;
    return Recusa::Nenhuma;
}

qint32 TextoRecusa(Alvo alvo, Recusa recusa)
{
    const bool visitante = alvo == Alvo::Visitante;
    switch (recusa) {
    case Recusa::NadaEscolhido:
        return visitante ? 5413 : 4019;
    case Recusa::PeriodoInvalido:
        return visitante ? 5414 : 4020;
    case Recusa::Nenhuma:
        break;
    }
    return 0;
}

ComandoHierarquico Comando(const Escolha &escolha)
{
    ComandoHierarquico c;
    NivelComando pessoas;
    QVariantList valoresPessoas;
    const Partes p = partes(escolha, valoresPessoas);
    c.nome = p.nome;
    const QString onde = p.filtro.isEmpty() ? QString() : QStringLiteral(" WHERE ") + p.filtro;
    pessoas.nome = p.nome;
    pessoas.sql = QStringLiteral("SELECT %1 FROM %2%3%4 ORDER BY %5")
                      .arg(p.campos, p.tabela, p.juncoes, onde, p.ordem);
    pessoas.valores = valoresPessoas;

    NivelComando registros;
    registros.nome = p.nome + QStringLiteral("Child");
    // The records are read as the engine finds them cheapest and put in
    // order under their persons in memory: every employee's month as it
    // lies (the records of visitors among them belong to no person of the
    // report and are left out); chosen persons' records through the index
    // on person and time, with no join to the persons and no sort by their
    // names, which cost more than the records themselves. Records of the
    // same second and Ordem keep the order of that index, which ends in the
    // location.
    registros.sql = QStringLiteral(
        "SELECT L.Descricao, B.DataHora, B.COD_PESSOA, B.Ordem, B.COD_LOCAL FROM Bilhetes B "
        "LEFT JOIN LocaisDeAcesso L ON B.COD_LOCAL = L.COD_LOCAL "
        "WHERE B.DataHora BETWEEN ? AND ?");
    if (!p.filtro.isEmpty()) {
        // A record of a key that is not a person of the report (a visitor's
        // among employees) has no row above and is left out, as the
        // persons' own filter would leave it out.
        const bool porPessoa = escolha.alvo == Alvo::Visitante || escolha.tipo == 0;
        if (porPessoa && !escolha.chaves.isEmpty()) {
            QVariantList chaves;
            registros.sql += QStringLiteral(" AND B.COD_PESSOA IN (%1)")
                                 .arg(marcadores(escolha.chaves, chaves));
            registros.valores = chaves;
        } else {
            registros.sql += QStringLiteral(" AND B.COD_PESSOA IN (SELECT F.COD_PESSOA FROM "
                                            "%1%2 WHERE %3)")
                                 .arg(p.tabela, p.juncoes, p.filtro);
            registros.valores = valoresPessoas;
        }
    }
    registros.ordemNaMemoria
        = { QStringLiteral("DataHora"), QStringLiteral("Ordem"), QStringLiteral("COD_LOCAL") };
    // The period's bounds come first in the statement.
    registros.valores.prepend(escolha.fim);
    registros.valores.prepend(escolha.inicio);
    registros.chavesPai = { QStringLiteral("COD_PESSOA") };
    registros.chavesFilho = { QStringLiteral("COD_PESSOA") };
    c.niveis = { pessoas, registros };
    return c;
}

PedidoRelatorio Pedido(const Escolha &escolha)
{
    PedidoRelatorio pedido;
    pedido.comando = Comando(escolha);
    switch (escolha.alvo) {
    case Alvo::Funcionario:
        pedido.layout = rptRastreamento::rptRastreamentoF();
        break;
    case Alvo::FuncionarioEmpresa:
        pedido.layout = rptRastreamento::rptRastreamentoE();
        break;
    case Alvo::Visitante:
        pedido.layout = rptRastreamento::rptRastreamentoV();
        break;
    }
    const auto data = [](const QDateTime &d) {
        return d.toString(QStringLiteral("dd/MM/yyyy HH:mm"));
    };
    pedido.rotulos = {
        { QStringLiteral("Section2"), QStringLiteral("lblPeriodoInicio"), data(escolha.inicio) },
        { QStringLiteral("Section2"), QStringLiteral("lblPeriodoFim"), data(escolha.fim) },
    };
    const bool visitante = escolha.alvo == Alvo::Visitante;
    pedido.textosNulos = { { QStringLiteral("Section1"), QStringLiteral("txtLocal"),
        modInternacional::CarregarTexto(visitante ? 5417 : 4021) } };
    // Shown whatever it finds: a chosen department without employees, or
    // persons gone meanwhile, give the report's page without groups.
    pedido.mostrarVazio = true;
    pedido.layout.paginaSemLinhas = true;
    return pedido;
}

} // namespace RelatoriosRastreamento
