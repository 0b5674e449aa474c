#pragma once

#include <Conexao.h>

#include <QList>
#include <QString>
#include <QVariantList>

// A report's rows written to a file in place of the preview: a workbook
// (.xlsx, one sheet, a bold header row) or a CSV file (";" between fields,
// CR LF, Windows-1252: a character the code page lacks is written "?" and
// the export names the rows that lost one). The rows are read forward and
// written as they come,
// so that the size of an export is bounded by neither the memory nor a row
// counter. A file of the chosen name is replaced only by a finished export:
// a failed or empty one leaves it as it was. Until then the file has no name
// in its folder (a kill leaves nothing), and a workbook is read back whole
// (every part, every row written) before it takes the name: its library
// says nothing of a part it could not write in the temporary folder.
namespace ExportacaoRelatorio {

// A report's row query with its bound values.
struct ConsultaLinhas
{
    QString sql;
    QVariantList valores;
};

struct Coluna
{
    // The header cell of the workbook and the header field of the CSV file
    // (they differ where the CSV's have always had a leading blank).
    QString cabecalhoPlanilha;
    QString cabecalhoCsv;
    QString campo;
    // Written as "MM/dd/yyyy HH:mm".
    bool data = false;
};

struct Definicao
{
    ConsultaLinhas consulta;
    QList<Coluna> colunas;
    QString planilha;
};

struct Resultado
{
    bool ok = false;
    // The file written (or that would have been).
    QString arquivo;
    qint64 linhas = 0;
    // CSV: how many rows had a character the code page lacks, and the first
    // of them by the number a spreadsheet shows (the header is row 1, the
    // first data row 2; the file's line too, unless a field above holds a
    // line break).
    qint64 linhasComPerda = 0;
    QList<qint64> primeirasComPerda;
    static constexpr qsizetype MaximoListado = 20;
    // It failed because the query found no row.
    bool semLinhas = false;
    // The operator stopped it (the thread's VigiaLeitura): nothing written.
    bool parado = false;
    // A workbook refused before anything was written: the list has this
    // many rows, more than a sheet holds (0: it was not refused so).
    qint64 linhasDemais = 0;
    // Why it failed, for diagnostics: the operator sees only the message of
    // a failed export.
    QString erro;
};

// The CSV file's name from the typed one: the folder kept as typed; in the
// name, no dot gives name.csv, one or three and more give the first part
// with .csv, two keep the name when the middle part is "csv" (a.csv.bak)
// and give the first part with .csv otherwise.
QString NomeCsv(const QString &caminho);
// The workbook is an OOXML file: a typed ".xls" becomes ".xlsx", which
// spreadsheet programs open without a warning about its contents.
QString NomePlanilha(const QString &caminho);
// What a name chosen under the dialog's filter (1 the workbook, 2 CSV) is to
// be written as: the kind its extension names, whichever filter was shown,
// else the filter's.
enum class Formato { Planilha, Csv };
Formato FormatoDoNome(const QString &caminho, qint32 filtro);

// A field as the CSV file holds it: quoted, with its quotes doubled, when it
// holds ";", a quote, CR or LF. A field that begins with "=", "+", "-",
// "@", a tab or CR, which a spreadsheet program would take for a formula, is
// quoted with an apostrophe before its text, so that it shows as text.
QString CampoCsv(const QString &texto);

// The rows a workbook's sheet holds under its header row: 1,048,575 (a
// smaller number where a test has set one, so that the refusal of a longer
// list is seen without a million rows).
qint64 MaximoLinhasPlanilha();
void LimitarLinhasPlanilha(qint64 linhas);
// The operator's message of a list too long for a sheet: how many rows it
// has, how many a sheet holds, and that a CSV file takes it.
QString MensagemLinhasDemais(const Resultado &resultado);

// The operator's message of a finished CSV export that lost characters:
// which rows (their numbers, the first ones if many, and how many).
QString MensagemPerda(const Resultado &resultado);
// A value as the files hold it; empty for a null value.
QString TextoValor(const QVariant &valor, bool data);

// Writes the rows. No row is a failure that touches no file.
[[nodiscard]] Resultado ExportarCSV(
    platform::database::Conexao &conexao, const Definicao &definicao, const QString &caminho);
[[nodiscard]] Resultado ExportarXLS(
    platform::database::Conexao &conexao, const Definicao &definicao, const QString &caminho);

} // namespace ExportacaoRelatorio
