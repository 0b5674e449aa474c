#include "GradeFilhos.h"

#include "ModeloGradeFilhos.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QListView>
#include <QTableView>

namespace {

void PrepararVista(QAbstractItemView &vista, ModeloGradeFilhos &modelo)
{
    vista.setModel(&modelo);
    vista.setSelectionBehavior(QAbstractItemView::SelectRows);
    vista.setSelectionMode(QAbstractItemView::SingleSelection);
    vista.setEditTriggers(QAbstractItemView::NoEditTriggers);
}

} // namespace

void PrepararGrade(QTableView &grade, ModeloGradeFilhos &modelo)
{
    PrepararVista(grade, modelo);
    grade.verticalHeader()->hide();
    for (int c = 0; c < modelo.Colunas().size(); ++c)
        grade.setColumnHidden(c, modelo.Colunas().at(c).oculta);
    grade.horizontalHeader()->setStretchLastSection(true);
}

void PrepararLista(QAbstractItemView &lista, ModeloGradeFilhos &modelo, int colunaVisivel)
{
    PrepararVista(lista, modelo);
    if (auto *l = qobject_cast<QListView *>(&lista))
        l->setModelColumn(colunaVisivel);
}

int LinhaSelecionada(const QAbstractItemView &vista)
{
    const auto *selecao = vista.selectionModel();
    if (!selecao)
        return -1;
    const auto linhas = selecao->selectedRows(0);
    if (!linhas.isEmpty())
        return linhas.first().row();
    // A list shows one column other than the first.
    const auto indices = selecao->selectedIndexes();
    return indices.isEmpty() ? -1 : indices.first().row();
}
