#pragma once

#include <QRect>
#include <QSizeF>
#include <QString>

class QWidget;

// What both previews (a run's pages, a badge's few pages) do alike when they
// open and when they export.
namespace AberturaPrevia {

// Most of the screen's height, and the width a page needs at that height (a
// landscape page gets more) or the preview's tools, on the screen of the
// preview's owner; an empty rectangle when there is no screen.
QRect Legivel(const QWidget *previa, QSizeF papelEmPontos, int larguraFerramentas);

// Asks where to export the document as PDF; empty when the operator gave up.
// The name always ends in ".pdf".
QString PedirArquivoPdf(const QString &titulo, const QString &nomeDocumento);

} // namespace AberturaPrevia
