/*
 * Shows a ListaComTodos model as a checkable list and sends the operator's ticks back to it. A
 * tick reaches item_Check, which hands it to the model; Espelhar then copies the model's ticks
 * over the whole view with signals blocked, so the copy does not enter item_Check again. Items and
 * model entries correspond by position.
 */
#include "ListaComTodosQt.h"

#include <QKeyEvent>
#include <QSignalBlocker>

ListaComTodosQt::ListaComTodosQt(bool teclaEspaco, QWidget *parent)
    : QListWidget(parent)
    , m_proprio(teclaEspaco)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(this, &QListWidget::itemChanged, this, &ListaComTodosQt::item_Check);
}

ListaComTodosQt::ListaComTodosQt(ListaComTodos &modelo, QWidget *parent)
    : ListaComTodosQt(true, parent)
{
    // Replaces the default pointer to m_proprio; the view does not own this model, which must
    // outlive it.
    m_modelo = &modelo;
}

void ListaComTodosQt::Preencher(
    const QString &todos, const QList<ListaComTodos::Entrada> &registros)
{
    m_modelo->Preencher(todos, registros);
    MostrarEntradas();
    const QSignalBlocker bloqueio(this);
    setCurrentRow(-1);
}

void ListaComTodosQt::MostrarEntradas()
{
    {
        const QSignalBlocker bloqueio(this);
        clear();
        for (int i = 0; i < m_modelo->Quantidade(); ++i) {
            auto *item = new QListWidgetItem(m_modelo->Item(i).texto, this);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
        }
    }
    Espelhar();
}

void ListaComTodosQt::Espelhar()
{
    const QSignalBlocker bloqueio(this);
    for (int i = 0; i < count() && i < m_modelo->Quantidade(); ++i)
        item(i)->setCheckState(m_modelo->Marcada(i) ? Qt::Checked : Qt::Unchecked);
    // A negative Atual() leaves the view's current row alone.
    if (m_modelo->Atual() >= 0 && currentRow() != m_modelo->Atual())
        setCurrentRow(m_modelo->Atual());
}

void ListaComTodosQt::keyPressEvent(QKeyEvent *evento)
{
    // The view honours a swallowed key: no flag is needed to undo a tick.
    if (evento->key() == Qt::Key_Space && m_modelo->TeclaEspaco(false)) {
        evento->accept();
        return;
    }
    QListWidget::keyPressEvent(evento);
}

void ListaComTodosQt::item_Check(QListWidgetItem *item)
{
    m_modelo->DefinirAtual(currentRow());
    (void)m_modelo->Marcar(row(item), item->checkState() == Qt::Checked);
    // Runs whatever Marcar answers, so a tick the model did not keep disappears from the view too.
    Espelhar();
    emit contagemMudou(m_modelo->Contagem());
}
