#pragma once

#include <QString>

#include <memory>

class QPrintDialog;
class QPrinter;
class QWidget;

// The programs' print dialog: Qt's, with printers only. Its "print to file"
// choice would show an output file box whose "…" opens Qt's own file
// chooser, and Qt's own checks open the file named there; a PDF goes through
// the previews' PDF button and CFileDialog instead. A printer left printing
// into a file (a PDF printer where none was installed) is set back to the
// printers before the dialog shows.
class EscolhaImpressora
{
public:
    static constexpr qint32 TextoSemImpressora = 13812;

    // Asks the operator for the printer and the pages (1 to paginas); false
    // when he cancels, or when no printer is installed (he is told so and
    // pointed to the PDF button).
    [[nodiscard]] static bool Escolher(QPrinter &impressora, int paginas, QWidget *dono);

    // The dialog Escolher shows, set up, not shown; made on a machine
    // without a printer too (Escolher shows none there).
    static std::unique_ptr<QPrintDialog> Montar(QPrinter &impressora, int paginas, QWidget *dono);

    // Why nothing can be printed ("" when a printer is installed).
    static QString RecusaSemImpressora();
};
