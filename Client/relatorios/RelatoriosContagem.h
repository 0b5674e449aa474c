#pragma once

#include "SequenciaRelatorio.h"

#include <ComandoHierarquico.h>

#include <QDateTime>
#include <QList>

#include <optional>

// The access count reports' commands: how many times the employees of each
// company, department or person, or the visitors, passed each location in
// a period, and the analytic list of every access per location and person.
// The counts are grouped by the location's description (two locations of
// one name are counted together) and the visitors' counts by the visitor's
// name. Each level is read in the order of the one above it, so that the
// report reads the levels forward once; the outer levels of the counts are
// groupings of the count query's own rows.
namespace RelatoriosContagem {

enum class Comando {
    Funcionarios, // rptNumeroAcessosFuncionarios: company, department, employee, counts
    Departamentos, // rptNumeroAcessos: company, department, counts
    Empresa, // rptNumeroAcessosEmpresa: company, counts
    Visitantes, // rptNumeroAcessosVisitantes: location, counts per visitor name
    Analitico, // rptAcessosAnalitico: location, person, every access
    AnaliticoComTotais, // rptAcessosAnaliticoComTotais: the same, counted by the layout
};

QString Nome(Comando comando);

// What the rows are taken from. A filter left out takes every record; a
// filter with no key takes none.
struct Filtro
{
    // As the pickers hold them. The company, department and employee counts
    // and the analytic list take both ends to the minute (the end's last
    // minute is left out); the visitors' counts to the second; the
    // company counts count to the second the companies that have a record
    // in the period taken to the minute.
    QDateTime inicio;
    QDateTime fim;
    std::optional<QList<qint32>> locais;
    std::optional<QList<qint32>> empresas;
    std::optional<QList<qint32>> departamentos;
    // Employees, or visitors for the visitors' counts and the analytic list
    // of visitors.
    std::optional<QList<qint32>> pessoas;
    // The analytic list: whether its persons are visitors, and the word its
    // function text begins with.
    bool visitantes = false;
    QString textoFuncao;
};

// The levels of the command, named as the layouts bind them.
platform::relatorio::ComandoHierarquico Montar(Comando comando, const Filtro &filtro);

// The period's labels of every layout of these reports: start and end as
// "dd/mm/yyyy Hh:Nn".
QList<PedidoRelatorio::Rotulo> RotulosPeriodo(const QDateTime &inicio, const QDateTime &fim);

// The function of an access record, from its type: empty for the plain
// passages (the type's last two digits 10 or 11), otherwise the word, a
// blank and those two digits ("Função: 12" for 112). Null for no type.
QVariant Funcao(const QVariant &tipo, const QString &texto);

} // namespace RelatoriosContagem
