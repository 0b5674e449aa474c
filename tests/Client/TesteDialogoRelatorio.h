#pragma once

// A report dialog's window test: the previews its runs open are found among
// the top-level windows, counted and read back as PDFs, and closed after
// the test; the check lists ticked as the operator ticks them.
#include "TesteJanela.h"

#include "../relatorio/AmbienteRelatorios.h"
#include "ListaComTodosQt.h"
#include "PreviaRelatorio.h"

#include <QApplication>
#include <QPointer>
#include <QTemporaryDir>

namespace teste {

class TesteDialogoRelatorio : public TesteJanela
{
protected:
    void TearDown() override
    {
        QList<QPointer<QWidget>> abertas;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (qobject_cast<PreviaRelatorio *>(w))
                abertas << w;
        }
        for (const auto &w : abertas)
            delete w.data();
        TesteJanela::TearDown();
    }

    // The previews open, as the operator sees them (shown).
    static QList<PreviaRelatorio *> previas()
    {
        QList<PreviaRelatorio *> l;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *p = qobject_cast<PreviaRelatorio *>(w); p && p->isVisible())
                l << p;
        }
        return l;
    }
    static int previasAbertas() { return int(previas().size()); }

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

    // Ticks (or unticks) entry k as a click does: the entry becomes current
    // first.
    static void marcar(ListaComTodosQt *lista, int k, bool marcado = true)
    {
        lista->setCurrentRow(k);
        lista->item(k)->setCheckState(marcado ? Qt::Checked : Qt::Unchecked);
    }
    static void desmarcar(ListaComTodosQt *lista, int k) { marcar(lista, k, false); }
    // A tick as the list view gives it: the entry becomes current, then
    // shows its new state.
    static void clicar(ListaComTodosQt *lista, int k)
    {
        marcar(lista, k, lista->item(k)->checkState() != Qt::Checked);
    }

    QTemporaryDir pasta;
};

} // namespace teste
