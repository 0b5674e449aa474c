/*
 * Lets the operator pick a printer: Escolher stops with a message if RecusaSemImpressora returns
 * text, otherwise it runs the dialog Montar builds on the caller's QPrinter.
 */
#include "EscolhaImpressora.h"

#include "modGlobal.h"
#include "modInternacional.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

QString EscolhaImpressora::RecusaSemImpressora()
{
    if (!QPrinterInfo::availablePrinterNames().isEmpty())
        return {};
    return modInternacional::CarregarTextoOu(TextoSemImpressora,
        "No printer is installed on this computer. To keep the pages in a file, use the PDF"
        " button.");
}

std::unique_ptr<QPrintDialog> EscolhaImpressora::Montar(
    QPrinter &impressora, int paginas, QWidget *dono)
{
    // A file name alone sends even a native-format printer's output to a file, so either condition
    // triggers the reset.
    if (impressora.outputFormat() != QPrinter::NativeFormat
        || !impressora.outputFileName().isEmpty()) {
        impressora.setOutputFileName({});
        impressora.setOutputFormat(QPrinter::NativeFormat);
    }
    // The dialog keeps pointing at impressora, which must outlive it; dono, if given, must too,
    // since a parent deletes its children.
    auto dialogo = std::make_unique<QPrintDialog>(&impressora, dono);
    dialogo->setOption(QAbstractPrintDialog::PrintToFile, false);
    dialogo->setMinMax(1, paginas);
    return dialogo;
}

bool EscolhaImpressora::Escolher(QPrinter &impressora, int paginas, QWidget *dono)
{
    if (const QString recusa = RecusaSemImpressora(); !recusa.isEmpty()) {
        modGlobal::CaixaMensagem().Mostrar({ recusa, modGlobal::vbExclamation,
            dono ? dono->window()->windowTitle() : QString(), {}, -1 });
        return false;
    }
    // Montar's reset of impressora stays even after a cancel.
    return Montar(impressora, paginas, dono)->exec() == QDialog::Accepted;
}
