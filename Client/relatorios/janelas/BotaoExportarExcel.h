#pragma once

#include <ExportacaoRelatorio.h>

#include <functional>

class QBoxLayout;
class QDialog;
class QProgressBar;
class QPushButton;

// A report dialog's "Exportar Excel" and the progress bar the dialog shows
// below its controls only while an export runs. The export asks for the
// file (a workbook or a CSV file, by the filter chosen), writes the report's
// rows to it and says whether the file was made; the dialog stays open with
// its choices.
class BotaoExportarExcel
{
public:
    BotaoExportarExcel(QDialog *dialogo, QBoxLayout *botoes, QBoxLayout *base);

    // The dialog's checks come first (pode returns false when it refused the
    // choice with its own message); then the file dialog, and on a choice
    // the export of the rows definicao gives.
    void Exportar(platform::database::Conexao &conexao, const std::function<bool()> &pode,
        const std::function<ExportacaoRelatorio::Definicao()> &definicao);

    // What the failure's box says under its fixed text: why, and where.
    static QString Motivo(const ExportacaoRelatorio::Resultado &resultado);

    QPushButton *btnExportarExcel;
    QProgressBar *pgbExportarXLS;

private:
    QDialog *m_dialogo;
};
