#include "ColunasArquivos.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QPointer>
#include <QScreen>
#include <QTreeView>

void ColunasArquivos::Aplicar(QFileDialog &dialogo)
{
    auto *arvore = dialogo.findChild<QTreeView *>();
    auto *lista = arvore ? qobject_cast<QFileSystemModel *>(arvore->model()) : nullptr;
    if (!lista)
        return;
    arvore->setItemDelegateForColumn(ColunaTamanho, this);
    arvore->setItemDelegateForColumn(ColunaData, this);
    QHeaderView *cabecalho = arvore->header();
    cabecalho->setStretchLastSection(false);
    cabecalho->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int c = 1; c < cabecalho->count(); ++c)
        cabecalho->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    // Once, as the first folder is listed: later the operator's size holds.
    QPointer<QFileDialog> d = &dialogo;
    auto ligacao = std::make_shared<QMetaObject::Connection>();
    *ligacao = QObject::connect(
        lista, &QFileSystemModel::directoryLoaded, &dialogo, [d, arvore, ligacao] {
            QObject::disconnect(*ligacao);
            if (!d || !d->isVisible())
                return;
            const int falta = static_cast<const QAbstractItemView *>(arvore)->sizeHintForColumn(0)
                - arvore->header()->sectionSize(0);
            const QScreen *tela = d->screen();
            if (falta <= 0 || !tela)
                return;
            const QRect livre = tela->availableGeometry();
            const int largura = std::min(livre.width() * 9 / 10, d->width() + falta);
            if (largura <= d->width())
                return;
            QRect janela = d->geometry();
            janela.setWidth(largura);
            janela.moveLeft(std::max(livre.left(),
                std::min(janela.left() - (largura - d->width()) / 2, livre.right() - largura)));
            d->setGeometry(janela);
        });
}

QString ColunasArquivos::Texto(const QModelIndex &indice) const
{
    const auto *lista = qobject_cast<const QFileSystemModel *>(indice.model());
    if (!lista)
        return indice.data().toString();
    if (indice.column() == ColunaTamanho)
        return lista->isDir(indice) ? QString() : m_local.formattedDataSize(lista->size(indice));
    return m_local.toString(lista->lastModified(indice), QLocale::ShortFormat);
}

void ColunasArquivos::initStyleOption(QStyleOptionViewItem *opcao, const QModelIndex &indice) const
{
    QStyledItemDelegate::initStyleOption(opcao, indice);
    opcao->text = Texto(indice);
    opcao->locale = m_local;
}
