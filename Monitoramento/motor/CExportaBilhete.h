#pragma once

#include <ErroBanco.h>

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

class CZarvo;
class IConsoleZarvos;
namespace platform::database {
class Conexao;
}

// The automatic export of access records: every passage the monitor records
// online is appended as one fixed line to the file of the export layout
// marked automatic (Arquivos.Automatico = 1), for a time-and-attendance
// system. The polling engine keeps one object while such a layout exists
// and calls ExportaBilhete for each recorded passage; the layout, its
// terminal list and the person's identifier are read again every time, and
// the file is opened only while its line is appended.
//
// The line is the fixed LayoutCronvel of the ANSI code page, followed by CR
// LF, coded by the record's type; a scrambled layout writes the line
// through cCriptaDecripta::CriptaXor2B, two bytes longer.
class CExportaBilhete
{
public:
    // Where the path can never be written (not absolute, one of the
    // monitor's own files), the passage is not exported and the console
    // gets a debug line and a status line saying so. A file that refuses a
    // line (full, past the limit, a failing disk, its folder missing, a
    // folder in its place, no right to write) is the caller's to tell
    // (Resultado::recusa), once for a stretch of lines: the line waits.
    CExportaBilhete(platform::database::Conexao &conexao, IConsoleZarvos &console);

    // The terminal whose current passage is exported; set before every call.
    CZarvo *objZarvo = nullptr;
    // objZarvo's passage waits in the station's journal (the database did
    // not take it yet): the trace says kept, not stored. Set with objZarvo.
    bool objGuardada = false;

    // What the line is made of: the person's, the passage's and the
    // terminal's values, as a terminal's current passage gives them or as
    // the station's journal of releases kept them for a passage stored
    // without its terminal's access (after a kill, a stop, a lost link).
    struct Passagem
    {
        qint32 codPessoa = 0;
        quint8 funcaoAtiva = 0; // the function key, kSemFuncao for none
        qint32 destino = 0;
        QDateTime dataHora;
        quint8 numZarvo = 0;
        qint32 leitor1Local = 0; // the location of the terminal's reader 1
        bool guardada = false; // kept in the station's journal, not stored yet
    };

    // What became of a passage's line.
    struct Resultado
    {
        // The database failed as the line was made: nothing was written.
        platform::database::ErroBanco erro;
        // The file did not take the line now (this program's file-size
        // limit reached, its disk or quota full, a failing disk, its folder
        // missing, a folder in its place, no right to write): why, in the
        // operator's words. Nothing of the line stays in the file.
        QString recusa;
        // The line is to be written later, whole: the file refused it, or
        // the database failed for a reason that passes.
        bool espera() const { return !recusa.isEmpty() || (!erro.ok() && erro.passageira()); }
    };

    // The passage of the terminal's current reader; nullopt without a
    // person there.
    static std::optional<Passagem> PassagemDoZarvo(const CZarvo &zarvo, bool guardada);

    // Appends the passage of objZarvo's current reader. Nothing is written
    // without a person at the reader, without an employee or visitor row for
    // the person, for an empty identifier, or when the automatic layout
    // lists no terminal. A database error is returned for the engine to act
    // on; nothing has been written then (the line is written last, in one
    // write), so the same passage may be exported again once the database
    // is back.
    [[nodiscard]] Resultado ExportaBilhete(bool isCripto);
    // Called with the file, its size and the line's bytes just before the
    // line is appended (another program may append meanwhile, so the line
    // lands at that size or after it): false holds the line back, and it
    // waits as one the file refused, with motivo as its reason.
    struct AntesDaLinha
    {
        std::function<bool(const QString &arquivo, qint64 posicao, const QByteArray &linha)> anotar;
        QString motivo;
    };
    // Appends that passage, under the same rules. A path that can never be
    // written (not absolute, one of the monitor's files) is the installer's
    // to mend: the line is lost and told every time; so is one of which
    // part may be in the file after a failed write.
    [[nodiscard]] Resultado ExportaPassagem(
        const Passagem &passagem, bool isCripto, const AntesDaLinha &antes = {});

    // Whether the file holds the line as a whole line at the size given or
    // after it; nullopt when it cannot tell (the file is gone or shorter:
    // taken away by whoever reads it).
    static std::optional<bool> LinhaNoArquivo(
        const QString &arquivo, qint64 posicao, const QByteArray &linha);

private:
    // The automatic layout's file when it is to be written: nullopt when the
    // layout lists no terminal (erro stays ok) or a query failed (erro set).
    std::optional<QString> arquivoExportacao(platform::database::ErroBanco &erro);
    void naoExportado(const QString &texto, const Passagem &passagem);

    platform::database::Conexao &m_conexao;
    IConsoleZarvos &m_console;
};
