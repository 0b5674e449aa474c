#pragma once

// A report dialog's window test: the previews its runs open are found among
// the top-level windows, read back as PDFs, and closed after the test.
#include "TesteJanela.h"

#include "../relatorio/AmbienteRelatorios.h"
#include "ListaComTodosQt.h"
#include "PreviaRelatorio.h"

#include <QApplication>
#include <QTemporaryDir>

namespace teste {

class TesteDialogoRelatorio : public TesteJanela
{
protected:
    void TearDown() override
    {
        for (const auto &w : previas())
            delete w;
        TesteJanela::TearDown();
    }

    static QList<PreviaRelatorio *> previas()
    {
        QList<PreviaRelatorio *> l;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *p = qobject_cast<PreviaRelatorio *>(w); p && p->isVisible())
                l << p;
        }
        return l;
    }

    // The one preview open, as a PDF read back (after its caption when
    // asked); empty when there is none, the export's error when it fails.
    QStringList previaPdf(bool comTitulo = false)
    {
        const auto l = previas();
        if (l.size() != 1)
            return {};
        const QString arquivo = pasta.filePath(QStringLiteral("previa.pdf"));
        QString erro;
        if (!l.first()->ExportarPdf(arquivo, &erro))
            return { erro };
        const QStringList linhas = linhasPdf(arquivo);
        return comTitulo ? QStringList { l.first()->windowTitle() } + linhas : linhas;
    }

    static QStringList entradas(const ListaComTodosQt *lista)
    {
        QStringList l;
        for (int i = 0; i < lista->count(); ++i)
            l << lista->item(i)->text();
        return l;
    }

    QTemporaryDir pasta;
};

} // namespace teste
