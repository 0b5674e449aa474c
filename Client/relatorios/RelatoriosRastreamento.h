#pragma once

#include "SequenciaRelatorio.h"

#include <QDateTime>
#include <QList>

// The tracking reports: for each chosen person, every access record of a
// period with its location. Employees (by themselves, by department or by
// company, or all), employees under their company and department, and
// visitors.
namespace RelatoriosRastreamento {

enum class Alvo {
    Funcionario, // rptRastreamentoF
    FuncionarioEmpresa, // rptRastreamentoE
    Visitante, // rptRastreamentoV
};

// What the dialog chose. tipo: 0 employees (or visitors), 1 departments,
// 2 companies; chaves: the keys of that kind in grid order.
struct Escolha
{
    Alvo alvo = Alvo::Funcionario;
    bool todos = false;
    int tipo = 0;
    QList<qint32> chaves;
    QDateTime inicio;
    QDateTime fim;
};

enum class Recusa {
    Nenhuma,
    NadaEscolhido, // no key and not every employee
    PeriodoInvalido, // the end before the start (equal passes)
};

[[nodiscard]] Recusa Conferir(const Escolha &escolha);
// The message of a refusal in that report's dialog.
qint32 TextoRecusa(Alvo alvo, Recusa recusa);

// The two levels: the persons, and under each the records of the period in
// the order of DataHora, then Ordem. The records are read as the engine
// reads them cheapest (chosen persons': their own only, through the index on
// person and time; every employee's: the period as it lies) and put in
// order under their persons in memory (some tens of bytes a record).
platform::relatorio::ComandoHierarquico Comando(const Escolha &escolha);
// The run: the layout, its period labels ("dd/mm/yyyy Hh:Nn") and the text
// of a record without a location.
PedidoRelatorio Pedido(const Escolha &escolha);

} // namespace RelatoriosRastreamento
