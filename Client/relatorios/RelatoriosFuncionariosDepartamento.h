#pragma once

#include "ListaComTodos.h"
#include "SequenciaRelatorio.h"

// The employees of chosen departments of chosen companies, grouped by
// company and department, each with the state of its access: active,
// blocked, or blocked for a period with the period's start and end.
namespace RelatoriosFuncionariosDepartamento {

// The "all" entry of the company list, and of the department list when the
// company list's own is ticked: text 2420 without its dots.
QString TextoTodas();
// The "all" entry of the department list when single companies are ticked,
// the same in every language.
inline constexpr auto TextoTodos = "Todos";

// Fills entradas with the companies by name (each its key). A failure
// leaves the entries read before it.
[[nodiscard]] platform::database::ErroBanco Empresas(
    platform::database::Conexao &conexao, QList<ListaComTodos::Entrada> &entradas);

// The departments of the ticked companies ("department - company", ordered
// by company and department, each its key), or of every company when the
// company list's "all" entry is ticked; no ticked company lists none. The
// text of the list's "all" entry goes into todos. A failure leaves the
// entries read before it.
[[nodiscard]] platform::database::ErroBanco Departamentos(platform::database::Conexao &conexao,
    bool todasEmpresas, const QList<qint32> &empresas, QList<ListaComTodos::Entrada> &entradas,
    QString &todos);

// The message of a list that could not be filled, with what went wrong.
QString MensagemErroListas(const platform::database::ErroBanco &erro);

enum class Acesso {
    Todos,
    Ativo, // not blocked
    Bloqueado, // blocked, with or without a period
};

struct Escolha
{
    QList<qint32> empresas;
    QList<qint32> departamentos;
    Acesso acesso = Acesso::Todos;
};

// The employees of the chosen departments (of the chosen companies) with
// the chosen state, by company, department and name, under one group per
// company and department.
platform::relatorio::ComandoHierarquico Comando(const Escolha &escolha);
// The run: the layout, and the message of an empty result.
PedidoRelatorio Pedido(const Escolha &escolha);

} // namespace RelatoriosFuncionariosDepartamento
