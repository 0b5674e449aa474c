/*
 * Sets up the views over a child-row model and runs the switch between browsing the grid and
 * editing one row in a frame. PrepararGrade has to run before an EdicaoGrade is built on the same
 * grid. Incluir or Editar notes the row and opens the frame; the caller stores the child in the
 * model and then calls Concluir, which closes the frame and selects that row. The model's
 * insertion row, just past the last child, stands for a child yet to be made.
 */
#include "GradeFilhos.h"

#include "ModeloGradeFilhos.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QListView>
#include <QPushButton>
#include <QTableView>

#include <algorithm>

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
    constexpr int twipsPorPolegada = 1440;
    QHeaderView *cabecalho = grade.horizontalHeader();
    for (int c = 0; c < modelo.Colunas().size(); ++c) {
        const ModeloGradeFilhos::Coluna &coluna = modelo.Colunas().at(c);
        grade.setColumnHidden(c, coluna.oculta);
        if (coluna.largura > 0) {
            // Widths are held in twips, 1440 to the inch: 1500 at 96 dpi gives 100 pixels. A
            // heading that needs more room wins.
            const int largura = coluna.largura * grade.logicalDpiX() / twipsPorPolegada;
            grade.setColumnWidth(c, std::max(largura, cabecalho->sectionSizeHint(c)));
        }
    }
    cabecalho->setStretchLastSection(true);
}

void PrepararLista(QAbstractItemView &lista, ModeloGradeFilhos &modelo, int colunaVisivel)
{
    PrepararVista(lista, modelo);
    // Only a QListView has a model column to choose; another kind of view keeps its own way of
    // showing the model.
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

EdicaoGrade::EdicaoGrade(QTableView &grade, ModeloGradeFilhos &modelo, QList<QPushButton *> botoes,
    QWidget &editor, QPushButton &ok, QPushButton &cancelar)
    : m_grade(grade)
    , m_modelo(modelo)
    , m_botoes(std::move(botoes))
    , m_editor(editor)
    , m_ok(ok)
{
    m_editor.hide();
    // The selection model exists only once the grid has its model, and setting another model later
    // would leave these connections on the old one. The handlers hold this object's address, so it
    // must not be moved and must outlive the grid's and the editor's signals.
    auto *selecao = m_grade.selectionModel();
    QObject::connect(
        selecao, &QItemSelectionModel::currentRowChanged, &m_grade, [this] { AtualizarBotoes(); });
    QObject::connect(
        selecao, &QItemSelectionModel::selectionChanged, &m_grade, [this] { AtualizarBotoes(); });
    // Cancel only closes the frame: the selection and the noted row stay as they were.
    QObject::connect(&cancelar, &QPushButton::clicked, &m_editor, [this] { Exibir(false); });
}

int EdicaoGrade::Linha() const
{
    const int linha = LinhaSelecionada(m_grade);
    // What the model takes for the insertion row becomes one fixed index: with three children, in
    // rows 0 to 2, the answer is 3.
    return m_modelo.LinhaDeInsercao(linha) ? m_modelo.Quantidade() : linha;
}

std::optional<int> EdicaoGrade::Filho() const
{
    const int linha = Linha();
    if (m_modelo.LinhaDeInsercao(linha))
        return std::nullopt;
    return linha;
}

void EdicaoGrade::Selecionar(int linha)
{
    m_grade.selectionModel()->setCurrentIndex(
        m_modelo.index(linha, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // Selecting the row that is already current sends no signal, yet the child count may have
    // changed under it, so the buttons are refreshed directly.
    AtualizarBotoes();
}

void EdicaoGrade::Exibir(bool exibir, QWidget *foco)
{
    m_editor.setVisible(exibir);
    // OK answers Enter only while the frame is open.
    m_ok.setDefault(exibir);
    m_grade.setEnabled(!exibir);
    for (auto *b : m_botoes)
        b->setVisible(!exibir);
    if (exibir && foco)
        foco->setFocus();
}

void EdicaoGrade::AtualizarBotoes()
{
    const bool filho = !m_modelo.LinhaDeInsercao(LinhaSelecionada(m_grade));
    // Starts at 1 because the first button, Incluir, stays usable on the insertion row; the order
    // of the list given to the constructor matters.
    for (int i = 1; i < m_botoes.size(); ++i)
        m_botoes.at(i)->setEnabled(filho);
}

void EdicaoGrade::Incluir(QWidget *foco)
{
    // Read before the child is added: with three children it is 3, the very row an appended child
    // then takes, so Concluir lands on it.
    m_linhaEditada = m_modelo.Quantidade();
    Selecionar(m_linhaEditada);
    Exibir(true, foco);
}

void EdicaoGrade::Editar(int linha, QWidget *foco)
{
    m_linhaEditada = linha;
    Exibir(true, foco);
}

void EdicaoGrade::Concluir()
{
    Exibir(false);
    Selecionar(m_linhaEditada);
}
