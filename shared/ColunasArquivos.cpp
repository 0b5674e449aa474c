#include "ColunasArquivos.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QTreeView>

void ColunasArquivos::Aplicar(QFileDialog &dialogo)
{
    auto *arvore = dialogo.findChild<QTreeView *>();
    if (!arvore || !qobject_cast<QFileSystemModel *>(arvore->model()))
        return;
    arvore->setItemDelegateForColumn(ColunaData, this);
    QHeaderView *cabecalho = arvore->header();
    cabecalho->setStretchLastSection(false);
    cabecalho->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int c = 1; c < cabecalho->count(); ++c)
        cabecalho->setSectionResizeMode(c, QHeaderView::ResizeToContents);
}

QString ColunasArquivos::TextoData(const QModelIndex &indice) const
{
    const auto *lista = qobject_cast<const QFileSystemModel *>(indice.model());
    if (!lista)
        return indice.data().toString();
    return m_local.toString(lista->lastModified(indice), QLocale::ShortFormat);
}

void ColunasArquivos::initStyleOption(QStyleOptionViewItem *opcao, const QModelIndex &indice) const
{
    QStyledItemDelegate::initStyleOption(opcao, indice);
    opcao->text = TextoData(indice);
    opcao->locale = m_local;
}
