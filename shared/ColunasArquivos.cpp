#include "ColunasArquivos.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <optional>

namespace {

// A folder of more entries has its kinds measured on its first ones.
constexpr int LinhasMedidas = 2000;
// How often the dialog widens for its first folder's names at most.
constexpr int Alargamentos = 4;

// The name's column whole and the kind's within what the name leaves it,
// whenever the list changes its width or its entries: a kind as long as a
// name (a journal beside the database, whose "suffix" is most of its name)
// would otherwise take the name's room. The dialog widens once, as its
// first folder is listed, as far as the screen allows, for the longest name
// with the size, the date and the kind's header beside it; later the
// operator's size holds. The kind keeps what is left, at least its
// header's width (cut with "…" past that; the operator can widen it).
class TipoContido : public QObject
{
public:
    TipoContido(QFileDialog &dialogo, QTreeView &arvore)
        : QObject(&arvore)
        , m_dialogo(&dialogo)
        , m_arvore(arvore)
    {
        arvore.viewport()->installEventFilter(this);
    }

    // The list's entries changed: laid out now, from what the model holds,
    // so that nothing the list shows waits for a later turn of the loop.
    void agora() { ajustar(); }

    // After the events already waiting (the list lays its new size out
    // first), once however many resizes came.
    void pedir()
    {
        if (m_pedido)
            return;
        m_pedido = true;
        QTimer::singleShot(0, this, [this] {
            m_pedido = false;
            ajustar();
        });
    }

protected:
    bool eventFilter(QObject *, QEvent *evento) override
    {
        if (evento->type() == QEvent::Resize)
            pedir();
        return false;
    }

private:
    int largura(int coluna) const
    {
        const auto &vista = static_cast<const QAbstractItemView &>(m_arvore);
        return std::max(
            vista.sizeHintForColumn(coluna), m_arvore.header()->sectionSizeHint(coluna));
    }

    // The kinds of the folder's entries whole, as the model has them (the
    // view measures only the rows it has laid out so far); nullopt while
    // the folder is not listed with every kind yet.
    std::optional<int> larguraTipos() const
    {
        int maior = largura(ColunasArquivos::ColunaTipo);
        const QAbstractItemModel *modelo = m_arvore.model();
        const QModelIndex raiz = m_arvore.rootIndex();
        const QFontMetrics fm = m_arvore.fontMetrics();
        const int margem = 2
            * (m_arvore.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &m_arvore) + 1);
        const int linhas = std::min(modelo->rowCount(raiz), LinhasMedidas);
        bool todos = linhas > 0;
        for (int r = 0; r < linhas; ++r) {
            const QString tipo
                = modelo->index(r, ColunasArquivos::ColunaTipo, raiz).data().toString();
            todos = todos && !tipo.isEmpty();
            maior = std::max(maior, fm.horizontalAdvance(tipo) + margem);
        }
        if (!todos)
            return std::nullopt;
        return maior;
    }

    void ajustar()
    {
        QHeaderView *cabecalho = m_arvore.header();
        const int lista = m_arvore.viewport()->width();
        int outras = 0;
        for (int c = 1; c < cabecalho->count(); ++c)
            if (c != ColunasArquivos::ColunaTipo && !cabecalho->isSectionHidden(c))
                outras += largura(c);
        const int minimo = cabecalho->sectionSizeHint(ColunasArquivos::ColunaTipo);
        const std::optional<int> tipos = larguraTipos();
        // The dialog's layout gives part of the width gained to the places
        // beside the list: it widens again, a few times at most.
        if (m_alargamentos < Alargamentos && tipos && m_dialogo && m_dialogo->isVisible()) {
            ++m_alargamentos;
            // Room for the scroll bar a longer list shows.
            const int barra = m_arvore.verticalScrollBar()->isVisible()
                ? 0
                : m_arvore.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &m_arvore);
            alargar(largura(0) + outras + *tipos + barra - lista);
        }
        const int nome = std::min(largura(0), std::max(0, lista - outras - minimo));
        const int sobra = std::max(minimo, lista - outras - nome);
        // Until every kind is known the list sizes the column by what it has
        // laid out. Then the column is the model's kinds, whole where they
        // fit: the list measures only its laid-out rows, and on a busy
        // machine the kinds come after the rows, which it does not measure
        // again.
        if (!tipos) {
            cabecalho->setSectionResizeMode(
                ColunasArquivos::ColunaTipo, QHeaderView::ResizeToContents);
            return;
        }
        cabecalho->setSectionResizeMode(ColunasArquivos::ColunaTipo, QHeaderView::Interactive);
        const int tipo = std::min(*tipos, sobra);
        if (cabecalho->sectionSize(ColunasArquivos::ColunaTipo) != tipo)
            cabecalho->resizeSection(ColunasArquivos::ColunaTipo, tipo);
    }

    // The list's resize that follows lays the columns out again.
    void alargar(int falta)
    {
        const QScreen *tela = m_dialogo->screen();
        if (falta <= 0 || !tela)
            return;
        const QRect livre = tela->availableGeometry();
        const int antes = m_dialogo->width();
        const int largura = std::min(livre.width() * 9 / 10, antes + falta);
        if (largura <= antes)
            return;
        QRect janela = m_dialogo->geometry();
        janela.setWidth(largura);
        janela.moveLeft(std::max(livre.left(),
            std::min(janela.left() - (largura - antes) / 2, livre.right() - largura)));
        m_dialogo->setGeometry(janela);
    }

    QPointer<QFileDialog> m_dialogo;
    QTreeView &m_arvore;
    bool m_pedido = false;
    int m_alargamentos = 0;
};

} // namespace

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
    // The kinds come after the names, as the folder's entries are looked at.
    auto *colunas = new TipoContido(dialogo, *arvore);
    const auto agora = [colunas] {
        colunas->agora();
    };
    QObject::connect(lista, &QFileSystemModel::directoryLoaded, colunas, agora);
    QObject::connect(lista, &QAbstractItemModel::dataChanged, colunas, agora);
    QObject::connect(lista, &QAbstractItemModel::rowsInserted, colunas, agora);
    QObject::connect(lista, &QAbstractItemModel::layoutChanged, colunas, agora);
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
