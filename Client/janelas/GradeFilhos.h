#pragma once

class ModeloGradeFilhos;
class QAbstractItemView;
class QTableView;

// How a register window shows its child rows: whole rows selected, one at a
// time, no editing in the cells (a small editor frame does that), the key
// columns hidden.
void PrepararGrade(QTableView &grade, ModeloGradeFilhos &modelo);
// A list of children (one visible column) over the same model.
void PrepararLista(QAbstractItemView &lista, ModeloGradeFilhos &modelo, int colunaVisivel);
// The row of the grid's or list's current selection; -1 when none.
int LinhaSelecionada(const QAbstractItemView &vista);
