#pragma once

#include "SequenciaRelatorio.h"

class PainelProcura;

#include <QDateTime>
#include <QList>

#include <optional>

// The access count dialog reached from the menu: one location or all, what
// the report is about (employees, departments, companies, visitors, every
// employee, every visitor), the picked records, the period and the report
// kind. Its checks and its run, without the window.
namespace ContagemPorLocal {

// The selection kinds, as the dialog's options number them.
enum Tipo {
    Funcionario = 0,
    Departamento = 1,
    Empresa = 2,
    Visitante = 3,
    TodosFuncionarios = 4,
    TodosVisitantes = 5,
};

enum class TipoRelatorio { Sintetico, Analitico, AnaliticoComTotais };

struct Escolha
{
    bool todosLocais = false;
    // The chosen location's key; none chosen: nullopt.
    std::optional<qint32> local;
    int tipoSelecao = Funcionario;
    // The picked records in grid order (kinds 0 to 3).
    QList<qint32> chaves;
    QDateTime inicio;
    QDateTime fim;
    TipoRelatorio relatorio = TipoRelatorio::Sintetico;
};

enum class Recusa {
    Nenhuma,
    SemLocal, // no location and not all of them
    SemRegistro, // nothing picked for kinds 0 to 3
    PeriodoInvalido, // the end before the start (equal passes)
};

// The report kind chosen: the analytic kinds take no department or
// company, so such a choice moves to the employees (both grids emptied) and
// those two options are disabled; the synthetic kind enables them again.
// Returns the caption of the kinds' frame.
qint32 EscolherRelatorio(PainelProcura &painel, TipoRelatorio relatorio);

// The checks of OK, in their order.
[[nodiscard]] Recusa Conferir(const Escolha &escolha);
qint32 TextoRecusa(Recusa recusa);

// The run: command, layout, period labels and the person's words.
PedidoRelatorio Pedido(const Escolha &escolha);

} // namespace ContagemPorLocal
