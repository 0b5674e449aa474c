#pragma once

#include "ComandoHierarquico.h"
#include "Layout.h"
#include "Paginador.h"
#include "PaginasGuardadas.h"

#include <QDateTime>

#include <functional>

namespace platform::relatorio {

// A report run kept whole: its pages as display lists, so that a preview
// shows them without its rows, or its command's reader, staying open. The
// pages past the first few wait in a temporary file (PaginasGuardadas), so a
// run of any size holds about the memory of a few pages.
struct DocumentoRelatorio
{
    QString titulo;
    QSize papel;
    PaginasGuardadas paginas;
    qint64 linhas = 0;
};

// What a run needs besides its layout and command.
struct ExecucaoRelatorio
{
    // The moment "%d" shows.
    QDateTime momento = QDateTime::currentDateTime();
    // Font metrics; the fonts' own unless a test fixes them.
    std::shared_ptr<const MetricaTexto> metrica;
    // Called after each page a run keeps (documento), before the next is laid
    // out: a preview shows the first at once and follows the others. False
    // stops the run (the preview was closed), which then ends without error
    // with the pages kept so far.
    std::function<bool(const DocumentoRelatorio &documento)> aCadaPagina;
};

// Hands a run's rows on to the paginator it is given: a report whose rows
// are not its command's as they stand (texts put in for codes, rows left
// out) reads them through a consumer of its own.
using LeitorNiveis = std::function<database::ErroBanco(ConsumidorNiveis &destino)>;

// A layout run over a command: the rows read forward, laid out into pages
// and handed on page by page.
class Relatorio
{
public:
    // linhas: the rows of the command's first level (0: an empty report,
    // and no page was handed on); detalhes: the detail rows laid out.
    [[nodiscard]] static database::ErroBanco paginar(database::Conexao &conexao,
        const Layout &layout, const ComandoHierarquico &comando, const ExecucaoRelatorio &execucao,
        const DestinoPaginas &destino, qint64 *linhas = nullptr);
    // The same over the rows that ler hands on.
    [[nodiscard]] static database::ErroBanco paginar(const Layout &layout,
        const ComandoHierarquico &comando, const ExecucaoRelatorio &execucao,
        const LeitorNiveis &ler, const DestinoPaginas &destino, qint64 *linhas = nullptr,
        qint64 *detalhes = nullptr);

    // Every page, kept (a preview's snapshot). A page the temporary file
    // cannot take (a full or small temporary folder) stops the run with the
    // file's error: the pages are never left to pile up in memory.
    [[nodiscard]] static database::ErroBanco documento(database::Conexao &conexao,
        const Layout &layout, const ComandoHierarquico &comando, const ExecucaoRelatorio &execucao,
        DocumentoRelatorio &documento);
    // The same over the rows that ler hands on.
    [[nodiscard]] static database::ErroBanco documento(const Layout &layout,
        const ComandoHierarquico &comando, const ExecucaoRelatorio &execucao,
        const LeitorNiveis &ler, DocumentoRelatorio &documento);

    // Straight into a PDF file, one page at a time, never the whole report
    // in memory. The file is written beside its name and put in place when
    // complete; a failure, or an empty report of a layout that prints no
    // page without rows, leaves no file.
    [[nodiscard]] static database::ErroBanco pdf(database::Conexao &conexao, const Layout &layout,
        const ComandoHierarquico &comando, const ExecucaoRelatorio &execucao,
        const QString &arquivo, qint64 *linhas = nullptr);
    // The same over the rows that ler hands on.
    [[nodiscard]] static database::ErroBanco pdf(const Layout &layout,
        const ComandoHierarquico &comando, const ExecucaoRelatorio &execucao,
        const LeitorNiveis &ler, const QString &arquivo, qint64 *linhas = nullptr,
        qint64 *detalhes = nullptr);

    // Kept pages into a PDF file.
    [[nodiscard]] static bool pdf(
        const DocumentoRelatorio &documento, const QString &arquivo, QString *erro = nullptr);
};

} // namespace platform::relatorio
