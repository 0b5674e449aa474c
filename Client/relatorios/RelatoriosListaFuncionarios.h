#pragma once

#include "ExportacaoRelatorio.h"
#include "SequenciaRelatorio.h"

// The employee list: the employees of the ticked companies with the company,
// the name, the kind of their access control and their block period, by
// name, restricted to the ticked kinds. Employees without a department, or
// whose department has no company, are never listed.
namespace RelatoriosListaFuncionarios {

// The four kinds: blocked or not, with a block period or without.
struct Tipos
{
    bool controlado = false;
    bool controladoPorPeriodo = false;
    bool bloqueado = false;
    bool bloqueadoPorPeriodo = false;

    bool Algum() const
    {
        return controlado || controladoPorPeriodo || bloqueado || bloqueadoPorPeriodo;
    }
    bool Todos() const
    {
        return controlado && controladoPorPeriodo && bloqueado && bloqueadoPorPeriodo;
    }
};

struct Escolha
{
    QList<qint32> empresas;
    Tipos tipos;
};

// The message of a choice OK refuses (no kind ticked), 0 when none.
qint32 Recusa(const Escolha &escolha);

// The rows: Empresa, Nome, Bloqueado (the kind's text in the run's
// language), Inicio, Fim. With every kind ticked nothing is restricted, so
// that an employee whose blocked flag is empty is listed too, as blocked.
ExportacaoRelatorio::ConsultaLinhas MontaConsulta(const Escolha &escolha);

// The report; no employee shows text 13541.
PedidoRelatorio Pedido(const Escolha &escolha);

// The export's columns (headers in the run's language) and sheet.
ExportacaoRelatorio::Definicao Exportacao(const Escolha &escolha);

} // namespace RelatoriosListaFuncionarios
