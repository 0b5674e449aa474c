#pragma once

// What an operator can do to a listed file from inside a file dialog that
// is up: right-click it and take every entry of the list's menu (Delete,
// Rename, New Folder, answering Yes to the question), press Delete and F2
// on it, and press the dialog's New Folder button. The tests look afterwards
// whether the file is still there, whole and under its name.

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace teste {

// The entries the list's menu offered on one file, each as "name: text",
// with "(refused)" after the ones it greyed out.
struct MenuDoArquivo
{
    QStringList oferecidas;
    QStringList recusadas;
};

// The view of the dialog's list the operator sees (list or details).
inline QAbstractItemView *vistaDoDialogo(QFileDialog &d)
{
    for (auto *v : d.findChildren<QAbstractItemView *>())
        if ((v->objectName() == QLatin1String("listView")
                || v->objectName() == QLatin1String("treeView"))
            && v->isVisible())
            return v;
    return nullptr;
}

// Answers Yes to every question a dialog asks while it lives (the delete's
// "Are you sure…?").
class RespondeSim : public QObject
{
public:
    RespondeSim()
    {
        connect(&m_vigia, &QTimer::timeout, this, [] {
            if (auto *caixa = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
                if (QAbstractButton *sim = caixa->button(QMessageBox::Yes))
                    sim->click();
        });
        m_vigia.start(5);
    }

private:
    QTimer m_vigia;
};

// A new name typed into the editor the list opened on a file, if it did.
inline void digitarNomeSeEditando(QAbstractItemView &vista, const QString &novoNome)
{
    QCoreApplication::processEvents();
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    if (!editor || !vista.isAncestorOf(editor))
        return;
    editor->selectAll();
    QTest::keyClicks(editor, novoNome);
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
}

// Everything the operator may try on the file in the dialog: its menu's
// entries, each taken, Delete, F2, and the New Folder button. The menu's
// entries are returned; novoNome is what he types where a rename lets him.
inline MenuDoArquivo tentarMudarArquivo(
    QFileDialog &d, const QString &arquivo, const QString &novoNome)
{
    MenuDoArquivo menu;
    QAbstractItemView *vista = vistaDoDialogo(d);
    if (!vista)
        return menu;
    auto *lista = qobject_cast<QFileSystemModel *>(vista->model());
    if (!lista)
        return menu;
    const auto indice = [&] {
        return lista->index(arquivo);
    };
    RespondeSim sim;
    const auto aoArquivo = [&] {
        const QModelIndex i = indice();
        vista->setFocus();
        vista->setCurrentIndex(i);
        vista->scrollTo(i);
        return i;
    };
    // The right click, as the view takes it: on the file's row.
    const QModelIndex i = aoArquivo();
    const QPoint ponto = vista->visualRect(i).center();
    QStringList nomes;
    // The menu as it comes up (Qt runs it in a loop of its own or leaves it
    // open): its entries noted, then closed as an Escape would.
    const auto anotarMenu = [&] {
        auto *aberto = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!aberto)
            return;
        for (QAction *a : aberto->actions()) {
            if (a->isSeparator() || !a->isVisible())
                continue;
            const QString entrada = a->objectName() + QStringLiteral(": ") + a->text();
            menu.oferecidas << entrada;
            if (!a->isEnabled())
                menu.recusadas << entrada;
            nomes << a->objectName();
        }
        aberto->close();
    };
    QTimer vigiaMenu;
    QObject::connect(&vigiaMenu, &QTimer::timeout, &vigiaMenu, anotarMenu);
    vigiaMenu.start(5);
    QContextMenuEvent clique(
        QContextMenuEvent::Mouse, ponto, vista->viewport()->mapToGlobal(ponto));
    QApplication::sendEvent(vista->viewport(), &clique);
    vigiaMenu.stop();
    anotarMenu();
    QCoreApplication::processEvents();
    // Each entry taken all the same (a greyed one does nothing), the file
    // current again for each.
    for (const QString &nome : nomes) {
        if (nome == QLatin1String("qt_show_hidden_action"))
            continue;
        auto *acao = d.findChild<QAction *>(nome);
        if (!acao || !indice().isValid())
            continue;
        aoArquivo();
        acao->trigger();
        digitarNomeSeEditando(*vista, novoNome);
    }
    // The keys, on the file.
    for (const auto tecla : { Qt::Key_Delete, Qt::Key_F2 }) {
        if (!indice().isValid())
            break;
        aoArquivo();
        QTest::keyClick(vista, tecla);
        digitarNomeSeEditando(*vista, novoNome);
    }
    if (auto *novaPasta = d.findChild<QToolButton *>(QStringLiteral("newFolderButton"))) {
        novaPasta->click();
        digitarNomeSeEditando(*vista, novoNome);
    }
    QCoreApplication::processEvents();
    return menu;
}

// The entries that change a file (rename, delete, new folder) the menu
// offered enabled.
inline QStringList mudancasOferecidas(const MenuDoArquivo &menu)
{
    QStringList mudancas;
    for (const QString &e : menu.oferecidas) {
        if (menu.recusadas.contains(e))
            continue;
        if (e.startsWith(QLatin1String("qt_rename_action"))
            || e.startsWith(QLatin1String("qt_delete_action"))
            || e.startsWith(QLatin1String("qt_new_folder_action")))
            mudancas << e;
    }
    return mudancas;
}

} // namespace teste
