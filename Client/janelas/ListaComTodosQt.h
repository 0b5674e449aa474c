#pragma once

#include "ListaComTodos.h"

#include <QListWidget>

// A check list with "Todos" first, on a list view: the operator's ticks go
// to ListaComTodos, and the ticks it sets are mirrored back without being
// reported again. contagemMudou tells the dialog after every tick, so that
// it can enable its OK from the count.
class ListaComTodosQt : public QListWidget
{
    Q_OBJECT

public:
    explicit ListaComTodosQt(bool teclaEspaco = true, QWidget *parent = nullptr);
    // A view of a list a register's logic holds and fills.
    explicit ListaComTodosQt(ListaComTodos &modelo, QWidget *parent = nullptr);

    ListaComTodos &Modelo() { return *m_modelo; }
    const ListaComTodos &Modelo() const { return *m_modelo; }

    // Fills the list and shows it (see ListaComTodos::Preencher).
    void Preencher(const QString &todos, const QList<ListaComTodos::Entrada> &registros);
    // Shows the entries the model holds now, with their ticks.
    void MostrarEntradas();
    // Shows the model's ticks, after the program changed them itself.
    void Espelhar();

signals:
    void contagemMudou(int contagem);

protected:
    void keyPressEvent(QKeyEvent *evento) override;

private:
    void item_Check(QListWidgetItem *item);

    ListaComTodos m_proprio;
    ListaComTodos *m_modelo = &m_proprio;
};
