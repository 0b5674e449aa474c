#include "GuardaDialogosArquivo.h"

#include "RecusaArquivo.h"

#include <QChildEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLoggingCategory>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QWidget>

Q_LOGGING_CATEGORY(lcGuardaDialogos, "portaris.dialogos")

namespace {

// Marks the programs' own file dialogs (CFileDialog's).
constexpr char Proprio[] = "portarisDialogoProprio";

} // namespace

GuardaDialogosArquivo::GuardaDialogosArquivo(QObject *pai)
    : QObject(pai)
{ }

void GuardaDialogosArquivo::Instalar()
{
    static QPointer<GuardaDialogosArquivo> instalada;
    auto *aplicacao = QCoreApplication::instance();
    if (!aplicacao || instalada)
        return;
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    instalada = new GuardaDialogosArquivo(aplicacao);
    aplicacao->installEventFilter(instalada);
}

QString GuardaDialogosArquivo::RecusaSaida(const QPrinter &impressora)
{
    const QString arquivo = impressora.outputFileName();
    return arquivo.isEmpty() ? QString() : RecusaArquivo::Motivo(arquivo);
}

void GuardaDialogosArquivo::MarcarProprio(QFileDialog &dialogo)
{
    dialogo.setProperty(Proprio, true);
}

bool GuardaDialogosArquivo::eventFilter(QObject *objeto, QEvent *evento)
{
    if (evento->type() == QEvent::ChildAdded)
        aoCriarFilho(*objeto, static_cast<QChildEvent *>(evento)->child());
    else if (evento->type() == QEvent::Show && objeto->isWidgetType()
        && static_cast<QWidget *>(objeto)->isWindow())
        aoMostrar(*static_cast<QWidget *>(objeto));
    return QObject::eventFilter(objeto, evento);
}

void GuardaDialogosArquivo::aoCriarFilho(QObject &pai, const QObject *filho)
{
    // A child is announced while it is being built, before it is known for
    // what it is; the one made before it is whole by then. Qt makes a list
    // and then, before it asks the list about any file, more children of
    // the same owner: the file dialog its widgets, the print dialog's path
    // box the completion that reads the list.
    const QObjectList &filhos = pai.children();
    if (filhos.size() < 2 || filhos.constLast() != filho)
        return;
    if (auto *lista = qobject_cast<QFileSystemModel *>(filhos.at(filhos.size() - 2)))
        proteger(*lista);
}

void GuardaDialogosArquivo::aoMostrar(QWidget &janela)
{
    // A list made last among its owner's children had no later sibling to
    // announce it: it is taken here, before the event loop fills it.
    for (QFileSystemModel *lista : janela.findChildren<QFileSystemModel *>())
        proteger(*lista);
    if (auto *arquivos = qobject_cast<QFileDialog *>(&janela)) {
        arquivos->setOption(QFileDialog::DontUseCustomDirectoryIcons);
        // Whoever made it: no file dialog renames, deletes or makes a folder.
        arquivos->setOption(QFileDialog::ReadOnly);
        if (!arquivos->property(Proprio).toBool()) {
            const QWidget *dono = arquivos->parentWidget();
            qCCritical(lcGuardaDialogos).noquote()
                << "Qt's own file dialog" << arquivos->windowTitle() << "was asked for by"
                << (dono ? dono->window()->metaObject()->className() : "no window")
                << "and is closed: the programs choose files through their own dialog";
            // Closed from the event loop the dialog is about to enter: its
            // show is not over yet.
            QMetaObject::invokeMethod(arquivos, &QDialog::reject, Qt::QueuedConnection);
        }
    } else if (auto *impressao = qobject_cast<QPrintDialog *>(&janela)) {
        semArquivo(*impressao);
    }
}

void GuardaDialogosArquivo::proteger(QFileSystemModel &lista)
{
    if (!dynamic_cast<ProvedorIconesArquivo *>(lista.iconProvider()))
        lista.setIconProvider(&m_provedor);
}

void GuardaDialogosArquivo::semArquivo(QPrintDialog &dialogo)
{
    if (!dialogo.testOption(QAbstractPrintDialog::PrintToFile))
        return;
    dialogo.setOption(QAbstractPrintDialog::PrintToFile, false);
    // The dialog lays its choices out as it is made visible, before this
    // show: again, without the file (its visibility stays as it is).
    dialogo.setVisible(true);
    qCWarning(lcGuardaDialogos) << "a print dialog offered printing into a file; it offers"
                                   " printers only";
}
