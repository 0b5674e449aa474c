#pragma once

#include <QHeaderView>
#include <QList>
#include <QSignalBlocker>
#include <QTableWidget>

// The one-column lists of found and chosen records that the pick dialogs
// show: one row per record, no headers, a row picked whole, nothing edited.
inline QTableWidget *CriarGradeTextos(QWidget *pai, const char *nome)
{
    auto *g = new QTableWidget(0, 1, pai);
    g->setObjectName(QLatin1String(nome));
    g->horizontalHeader()->hide();
    g->verticalHeader()->hide();
    // One column as wide as the grid.
    g->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The highlight never spans more than one row.
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return g;
}

// Shows each line's `texto`, left aligned, without telling the grid's
// listeners: the program's own refill is not an operator's choice.
template<class Linha> void PreencherGradeTextos(QTableWidget *g, const QList<Linha> &linhas)
{
    const QSignalBlocker bloqueio(g);
    g->clearContents();
    g->setRowCount(static_cast<int>(linhas.size()));
    for (int i = 0; i < linhas.size(); ++i) {
        auto *item = new QTableWidgetItem(linhas.at(i).texto);
        item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        g->setItem(i, 0, item);
    }
}
