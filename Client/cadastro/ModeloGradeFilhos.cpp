/*
 * Serves child rows to Qt views from a list of maps, one map per child, each cell looked up by its
 * column's name. The insertion row is never stored: rowCount adds it and LinhaDeInsercao
 * recognises it by its index, which is why the methods that index m_linhas test for it first.
 * Changes to the rows are announced through the model's signals so that attached views follow.
 */
#include "ModeloGradeFilhos.h"

#include <shared/AlinhamentoMensagem.h>

ModeloGradeFilhos::ModeloGradeFilhos(QList<Coluna> colunas, bool linhaInsercao, QObject *parent)
    : QAbstractTableModel(parent)
    , m_colunas(std::move(colunas))
    , m_linhaInsercao(linhaInsercao)
{ }

void ModeloGradeFilhos::Definir(QList<QVariantMap> linhas)
{
    beginResetModel();
    m_linhas = std::move(linhas);
    endResetModel();
}

int ModeloGradeFilhos::Adicionar(const QVariantMap &linha)
{
    const int n = Quantidade();
    // The child takes the index the insertion row had: with 3 children it becomes row 3 and the
    // insertion row moves to 4.
    beginInsertRows({}, n, n);
    m_linhas << linha;
    endInsertRows();
    return n;
}

void ModeloGradeFilhos::Remover(int linha)
{
    if (LinhaDeInsercao(linha))
        return;
    beginRemoveRows({}, linha, linha);
    m_linhas.removeAt(linha);
    endRemoveRows();
}

void ModeloGradeFilhos::Alterar(int linha, const QVariantMap &valores)
{
    if (LinhaDeInsercao(linha))
        return;
    m_linhas[linha] = valores;
    emit dataChanged(index(linha, 0), index(linha, columnCount() - 1));
}

int ModeloGradeFilhos::Procurar(const QString &coluna, const QVariant &valor) const
{
    for (int i = 0; i < Quantidade(); ++i) {
        if (m_linhas.at(i).value(coluna) == valor)
            return i;
    }
    return -1;
}

int ModeloGradeFilhos::rowCount(const QModelIndex &pai) const
{
    // The table is flat, so a valid parent has no rows. With 3 children and an insertion row this
    // answers 4, and data returns nothing for row 3.
    return pai.isValid() ? 0 : Quantidade() + (m_linhaInsercao ? 1 : 0);
}

int ModeloGradeFilhos::columnCount(const QModelIndex &pai) const
{
    return pai.isValid() ? 0 : static_cast<int>(m_colunas.size());
}

QVariant ModeloGradeFilhos::data(const QModelIndex &indice, int papel) const
{
    if (!indice.isValid() || LinhaDeInsercao(indice.row()) || indice.column() >= m_colunas.size())
        return {};
    const QVariant v = m_linhas.at(indice.row()).value(m_colunas.at(indice.column()).nome);
    if (papel == Qt::DisplayRole)
        return v.isNull() ? QString() : v.toString();
    if (papel == Qt::UserRole)
        return v;
    if (papel == Qt::TextAlignmentRole) {
        const auto &coluna = m_colunas.at(indice.column());
        // The row's own code comes first, then the column's alignment; with neither, the invalid
        // variant returned below leaves the choice to the view.
        Qt::Alignment a = coluna.colunaAlinhamento.isEmpty()
            ? Qt::Alignment {}
            : AlinhamentoDoCodigo(m_linhas.at(indice.row()).value(coluna.colunaAlinhamento));
        if (!a)
            a = coluna.alinhamento;
        if (a)
            return QVariant::fromValue(a);
    }
    return {};
}

Qt::Alignment ModeloGradeFilhos::AlinhamentoDoCodigo(const QVariant &codigo)
{
    // Tested before toInt, which would turn a null into the number 0.
    if (codigo.isNull())
        return {};
    switch (codigo.toInt()) {
    case AlinhamentoMensagem::Esquerda:
        return Qt::AlignLeft | Qt::AlignVCenter;
    case AlinhamentoMensagem::Centro:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    case AlinhamentoMensagem::Direita:
        return Qt::AlignRight | Qt::AlignVCenter;
    default:
        return {};
    }
}

QVariant ModeloGradeFilhos::headerData(int secao, Qt::Orientation orientacao, int papel) const
{
    if (orientacao != Qt::Horizontal || papel != Qt::DisplayRole || secao < 0
        || secao >= m_colunas.size())
        return QAbstractTableModel::headerData(secao, orientacao, papel);
    return m_colunas.at(secao).titulo;
}
