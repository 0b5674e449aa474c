#pragma once

#include "SequenciaRelatorio.h"

#include <QList>

// The access rights as registered: the employees whose access profile holds
// each ticked location; and, per employee, the locations of the profile
// with the intervals of the time zone that rules there (the profile row's,
// or else the employee's own).
namespace RelatoriosDireitosAcesso {

// Employees per location; one line per profile row, so a location held on
// two rows of one profile lists its employees twice.
PedidoRelatorio FuncionariosPorLocal(const QList<qint32> &locais);

// Locations per employee: every employee (todos), grouped by name, so that
// employees of one name form one group; or the chosen employees (keys in
// grid order), each a group of his own.
struct Escolha
{
    bool todos = false;
    QList<qint32> chaves;
};
// Nothing chosen and not every employee: text 4019.
[[nodiscard]] bool NadaEscolhido(const Escolha &escolha);
PedidoRelatorio LocaisPorFuncionario(const Escolha &escolha);

} // namespace RelatoriosDireitosAcesso
