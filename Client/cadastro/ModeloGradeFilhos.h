#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QVariantMap>

// The child rows of a record as a register window's grid or list shows them:
// declared columns (hidden ones carry keys), one row per child, and,
// where the register enters children in place, one trailing empty row for
// the next. Each cell keeps its value, not only its text, so that codes and
// dates are never read back from what the cell shows: Qt::DisplayRole gives
// the text, Qt::UserRole the value.
class ModeloGradeFilhos : public QAbstractTableModel
{
    Q_OBJECT

public:
    struct Coluna
    {
        QString nome; // the key of the value in a row
        QString titulo = {}; // the header text
        bool oculta = false; // a key the operator does not see
        // The column's width in twips as the window's design gives it; 0
        // leaves the view's own. A view never makes it narrower than its
        // title.
        int largura = 0;
        // Where the cells' texts stand; empty for the view's own.
        Qt::Alignment alinhamento = {};
        // The row's value that gives each cell its own alignment, as the
        // terminal's display codes do (1 left, 2 centred, 3 right); empty,
        // or another code, keeps `alinhamento`.
        QString colunaAlinhamento = {};
    };

    ModeloGradeFilhos(QList<Coluna> colunas, bool linhaInsercao, QObject *parent = nullptr);

    void Definir(QList<QVariantMap> linhas);
    void Limpar() { Definir({}); }
    // Appends a child before the insertion row; answers its row.
    int Adicionar(const QVariantMap &linha);
    void Remover(int linha);
    // Replaces a child's values; nothing on the insertion row.
    void Alterar(int linha, const QVariantMap &valores);
    // The children, the insertion row not counted.
    int Quantidade() const { return static_cast<int>(m_linhas.size()); }
    QVariantMap Linha(int linha) const { return m_linhas.value(linha); }
    const QList<QVariantMap> &Linhas() const { return m_linhas; }
    // The trailing empty row (or no row at all): Editar and Excluir of the
    // grid are usable only off it.
    bool LinhaDeInsercao(int linha) const { return linha < 0 || linha >= Quantidade(); }
    // The first row whose column holds the value; -1 when none does.
    int Procurar(const QString &coluna, const QVariant &valor) const;
    const QList<Coluna> &Colunas() const { return m_colunas; }

    int rowCount(const QModelIndex &pai = {}) const override;
    int columnCount(const QModelIndex &pai = {}) const override;
    QVariant data(const QModelIndex &indice, int papel = Qt::DisplayRole) const override;
    // A display alignment code as the grid stands a text.
    static Qt::Alignment AlinhamentoDoCodigo(const QVariant &codigo);
    QVariant headerData(
        int secao, Qt::Orientation orientacao, int papel = Qt::DisplayRole) const override;

private:
    QList<Coluna> m_colunas;
    QList<QVariantMap> m_linhas;
    bool m_linhaInsercao;
};
