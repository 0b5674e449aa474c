#pragma once

#include <QList>

#include <optional>

class ModeloGradeFilhos;
class QAbstractItemView;
class QPushButton;
class QTableView;
class QWidget;

// How a register window shows its child rows: whole rows selected, one at a
// time, no editing in the cells (a small editor frame does that), the key
// columns hidden.
void PrepararGrade(QTableView &grade, ModeloGradeFilhos &modelo);
// A list of children (one visible column) over the same model.
void PrepararLista(QAbstractItemView &lista, ModeloGradeFilhos &modelo, int colunaVisivel);
// The row of the grid's or list's current selection; -1 when none.
int LinhaSelecionada(const QAbstractItemView &vista);

// A child grid edited through a small frame: the Incluir, Editar and Excluir
// buttons beside it, Editar and Excluir usable off the insertion row only,
// and the editor frame (with its OK and Cancel) that takes the buttons'
// place and holds the grid still while it is open. It keeps the row the
// editor works on.
class EdicaoGrade
{
public:
    EdicaoGrade(QTableView &grade, ModeloGradeFilhos &modelo, QList<QPushButton *> botoes,
        QWidget &editor, QPushButton &ok, QPushButton &cancelar);

    // The grid's current row: the insertion row when no child is chosen.
    int Linha() const;
    // The current row when it is a child; none on the insertion row.
    std::optional<int> Filho() const;
    // Makes a row current (the insertion row past the last child).
    void Selecionar(int linha);
    // Opens the editor (the focus to the control given) or closes it.
    void Exibir(bool exibir, QWidget *foco = nullptr);
    void AtualizarBotoes();

    // Opens the editor for a new child, on the insertion row.
    void Incluir(QWidget *foco);
    // Opens the editor on a child row.
    void Editar(int linha, QWidget *foco);
    // The row the editor works on (the insertion row for a new child).
    int LinhaEditada() const { return m_linhaEditada; }
    // The editor's OK taken: closed, its row current.
    void Concluir();

private:
    QTableView &m_grade;
    ModeloGradeFilhos &m_modelo;
    QList<QPushButton *> m_botoes; // Incluir, Editar, Excluir
    QWidget &m_editor;
    QPushButton &m_ok;
    int m_linhaEditada = -1;
};
