#include "GuardaDialogosArquivo.h"

#include "CFileDialog.h"
#include "modGlobal.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QWidget>

Q_LOGGING_CATEGORY(lcGuardaDialogos, "portaris.dialogos")

namespace {

// Marks a print dialog whose OK already goes through the check.
constexpr char Conferido[] = "portarisSaidaConferida";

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
    return arquivo.isEmpty() ? QString() : CFileDialog::Recusa(arquivo);
}

bool GuardaDialogosArquivo::eventFilter(QObject *objeto, QEvent *evento)
{
    // A file list is filled and drawn in the event loop: a window just shown
    // has read no file of its lists yet, and the operator has pressed
    // nothing in it.
    if (evento->type() != QEvent::Show || !objeto->isWidgetType()
        || !static_cast<QWidget *>(objeto)->isWindow())
        return QObject::eventFilter(objeto, evento);
    auto *janela = static_cast<QWidget *>(objeto);
    // Every file list of the window: a file dialog's, and the completion of
    // a typed path (the print dialog's output file box has one).
    for (QFileSystemModel *lista : janela->findChildren<QFileSystemModel *>())
        proteger(*lista);
    if (auto *arquivos = qobject_cast<QFileDialog *>(janela))
        arquivos->setOption(QFileDialog::DontUseCustomDirectoryIcons);
    else if (auto *impressao = qobject_cast<QPrintDialog *>(janela))
        proteger(*impressao);
    return QObject::eventFilter(objeto, evento);
}

void GuardaDialogosArquivo::proteger(QFileSystemModel &lista)
{
    // CFileDialog gives its own before its list fills.
    if (!dynamic_cast<ProvedorIconesArquivo *>(lista.iconProvider()))
        lista.setIconProvider(&m_provedor);
}

void GuardaDialogosArquivo::proteger(QPrintDialog &dialogo)
{
    if (dialogo.property(Conferido).toBool())
        return;
    dialogo.setProperty(Conferido, true);
    auto *botoes = dialogo.findChild<QDialogButtonBox *>();
    // Qt's check of the output file, which OK runs before it takes the
    // dialog's choice, opens that file: the refusal comes first.
    if (!botoes
        || !QObject::disconnect(botoes, SIGNAL(accepted()), &dialogo, SLOT(_q_checkFields()))) {
        qCWarning(lcGuardaDialogos) << "the print dialog's output file cannot be checked before"
                                       " Qt's own check opens it";
        return;
    }
    QPrintDialog *d = &dialogo;
    QObject::connect(botoes, &QDialogButtonBox::accepted, d, [d] {
        // The name as Qt's check and the printer take it; a printer that
        // prints to no file leaves the box disabled.
        const auto *arquivo = d->findChild<QLineEdit *>(QStringLiteral("filename"));
        if (arquivo && arquivo->isEnabled()) {
            if (const QString recusa = CFileDialog::Recusa(arquivo->text()); !recusa.isEmpty()) {
                modGlobal::CaixaMensagem().Mostrar(
                    { recusa, modGlobal::vbExclamation, d->windowTitle(), {}, -1 });
                return;
            }
        }
        QMetaObject::invokeMethod(d, "_q_checkFields", Qt::DirectConnection);
    });
}
