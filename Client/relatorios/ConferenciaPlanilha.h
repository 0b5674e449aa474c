#pragma once

#include <QIODevice>
#include <QString>

// A workbook read back before it takes its name: the workbook library
// writes each part into a temporary file of its own, and a part that could
// not grow there (a small or full folder, a file-size limit) goes into the
// archive cut, with no error from the library. Every part must be in the
// archive whole (size and CRC), be whole XML, and the sheet must hold every
// row and cell written, the last one last.
namespace ConferenciaPlanilha {

// What was written to the sheet.
struct Escrito
{
    QString folha = QStringLiteral("xl/worksheets/sheet1.xml");
    // Rows that received a cell (a row of empty texts writes none), their
    // cells, and the number of the last such row as the sheet counts (the
    // first is 1).
    qint64 linhas = 0;
    qint64 celulas = 0;
    qint64 ultimaLinha = 0;
};

struct Veredito
{
    // Why the workbook is not whole; empty when it is.
    QString falha;
    // The archive is whole but a part in it was cut before it went in: the
    // parts' temporary files could not grow. Otherwise the archive itself
    // was cut (or damaged) where it was written.
    bool parteCortada = false;
    // The largest part as the archive holds it (for a file-size limit).
    qint64 maiorParte = 0;
};

[[nodiscard]] Veredito Conferir(QIODevice &arquivo, const Escrito &escrito);

} // namespace ConferenciaPlanilha
