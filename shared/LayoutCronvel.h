#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

// The fixed time-and-attendance line, 39 characters: record code, date
// dd/mm/yy, time hh:nn, export identifier (16 digits, "0" on the left; a
// longer one keeps its last 16) and terminal number (3 digits), separated by
// blanks. The monitor writes it for each passage as it is recorded, the
// batch export for the tickets of a period; the two differ in the few rules
// below, which each caller chooses.
class LayoutCronvel
{
public:
    // Where a ticket stands among a person's tickets of a day. The monitor's
    // lines and the all-tickets export are Todas; the first-and-last export
    // writes Primeira and Ultima.
    enum class PosicaoMarcacao { Todas, Primeira, Ultima };

    struct Regras
    {
        // The monitor codes entries and exits by the ticket's type; the
        // batch export, at position Todas, by the parity of the ticket among
        // the person's tickets of the day.
        enum class Codigo { PorTipo, PorParidade } codigo = Codigo::PorTipo;
        // The monitor falls back on the registration number when the person
        // has no identifier (and on all zeros when neither is set); the
        // batch export takes the identifier alone.
        bool matriculaNaFalta = false;
        // The monitor drops only an empty identifier; the batch export one
        // of blanks too.
        bool descartaEmBranco = false;

        static Regras Automatica() { return { Codigo::PorTipo, true, false }; }
        static Regras Lote() { return { Codigo::PorParidade, false, true }; }
    };

    // What the line is made of, as read from the database (a null value
    // counts as none).
    struct Dados
    {
        qint32 tipoMarcacao = 0;
        PosicaoMarcacao posicao = PosicaoMarcacao::Todas;
        // 0 or 1, for the code by parity at position Todas.
        int paridade = 0;
        QDateTime dataHora;
        QVariant idExportacao;
        QVariant matricula;
        QVariant numZarvo;
    };

    struct Linha
    {
        QString texto;
        // Off when the person has no identifier to export: the line is then
        // not written.
        bool gravar = true;
    };

    static Linha Montar(const Regras &regras, const Dados &dados);

    // The record code: "010" entry (10, 110), "011" exit (11, 111), "000" to
    // "009" function keys (0 to 9, 100 to 109); empty for any other type.
    // By parity at position Todas, an entry or exit gets "010" on parity 0
    // and "011" on 1; Primeira always "010" and Ultima "011".
    static QString CodigoRegistro(const Regras &regras, const Dados &dados);

    // The text without carriage returns and line feeds, which would break
    // the file's line structure.
    static QString SemQuebras(const QString &texto);
};
