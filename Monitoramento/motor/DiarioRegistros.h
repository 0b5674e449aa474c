#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <deque>
#include <memory>

class ArquivoAnexo;

// The rows of a passage (Bilhetes) or an event (Eventos) that the database
// could not take when they happened, kept in a file of this station until it
// can: a door that opened is never left without its record because another
// station held the database, the connection dropped or the disk was full.
//
// The file holds one line per row, handed to the system before the caller
// goes on (and synced to the disk right after, off the polling's thread),
// and one line per row stored since; a row counts as pending until its
// stored line is there. A line cut short by a crash is ignored. Rows are
// handed back in the order they were kept.
//
// The file has room kept for it on its disk (ArquivoAnexo). When even that
// is used up, or the file cannot grow for another reason (a limit on its
// size, a disk that fails), rows wait in memory behind those of the file, in
// order and up to LimiteMemoria, and go to the file as soon as it takes
// lines again. The file's trouble never holds them from the database.
class DiarioRegistros
{
public:
    struct Registro
    {
        enum class Tipo { Bilhete, Evento };

        Tipo tipo = Tipo::Bilhete;
        qint64 numero = 0; // given by acrescentar, in order
        QDateTime dataHora;
        quint8 numZarvo = 0;
        // Bilhetes: the person, the location (null: outside the controlled
        // area), the kind, and whether the person's pending passages go
        // once it is stored.
        qint32 codPessoa = 0;
        QVariant local;
        qint32 tipoBilhete = 0;
        bool limparPendentes = false;
        // The passage of a release that may be in the database already, of
        // any kind (its road could not ask the database): looked for there
        // before it is stored.
        bool procurar = false;
        // The identity of the release whose passage this is (empty: none, or
        // a row an older version kept): its row is stored once, by it.
        QString liberacao;
        // Eventos: the event type, the location (0: none) and the text.
        qint32 tipoEvento = 0;
        qint32 codLocal = 0;
        QString observacao;

        bool operator==(const Registro &) const = default;
    };

    // The rows kept in memory at most while the file cannot take them.
    static constexpr qsizetype LimiteMemoria = 100000;

    explicit DiarioRegistros(QString arquivo);
    ~DiarioRegistros();

    const QString &arquivo() const { return m_arquivo; }

    // Reads what an earlier run left pending. A file that is not there is an
    // empty journal; false (erro() says why) when it cannot be read.
    [[nodiscard]] bool carregar();

    // Keeps the row in the file, else in memory behind the file's rows;
    // false (erro()) when neither can take it, and then it is not kept.
    [[nodiscard]] bool acrescentar(Registro registro);

    // The rows still to be stored, oldest first.
    const std::deque<Registro> &pendentes() const { return m_pendentes; }
    bool vazio() const { return m_pendentes.empty(); }

    // The oldest pending row is in the database now (or was refused for
    // good): it is marked so, synced, and the file is emptied once nothing
    // is pending. A file that takes no mark (its size limit reached, its
    // disk full) is written anew without the row, which always fits where
    // the row was. False (erro()) when neither can be written; the row
    // stays first.
    [[nodiscard]] bool concluirPrimeiro();
    // The oldest row that waits in memory only (nullptr: none). While the
    // file's first row can be neither marked nor written anew, the rows in
    // memory are stored past it: they are in no file, a kill loses them,
    // and their stored row needs no mark.
    const Registro *primeiroNaMemoria() const;
    // That row is in the database now (or was refused for good).
    void concluirPrimeiroNaMemoria();

    const QString &erro() const { return m_erro; }

    // The disk of the file is full: rows wait in memory for want of room,
    // or the file's room is in use.
    bool discoCheio() const;
    // The rows that wait in memory only.
    qsizetype naMemoria() const { return m_naMemoria; }
    // Why they wait there: the errno of the write the file refused (0: none
    // wait). ENOSPC or EDQUOT is a full disk; EFBIG the size limit a file of
    // this process may grow to; anything else a file or folder that fails.
    int codigoNaMemoria() const { return m_naMemoria > 0 ? m_codigoNaMemoria : 0; }
    // The file's room could not be made for a reason other than a full disk
    // (empty: it was, or the disk had no room): the file has none to fall
    // back on.
    const QString &falhaReserva() const;
    // After a full disk: the rows that wait in memory go to the file and the
    // file's room is taken again, as far as the disk has room now; nothing
    // has to be written for that.
    void retomarEspaco();
    // The disk has room to spare besides the file's own.
    bool discoComFolga() const;
    // The bytes the file's room lacks; the free bytes of its disk (-1: not
    // known).
    qint64 faltaReserva() const;
    qint64 livresNoDisco() const;
    // Waits until the file's lines are on the disk.
    void sincronizar();

private:
    [[nodiscard]] bool gravarLinha(const QByteArray &linha);
    // The rows waiting in memory go to the file, in order, while it takes
    // them.
    void descarregarMemoria();
    // The row goes to memory behind the others: the file refused it.
    void paraMemoria(Registro registro);
    // The file written anew with the rows of the file still pending but the
    // first.
    [[nodiscard]] bool reescreverSemPrimeiro();

    QString m_arquivo;
    std::unique_ptr<ArquivoAnexo> m_anexo;
    qsizetype m_naMemoria = 0; // the last rows of m_pendentes
    int m_codigoNaMemoria = 0;
    std::deque<Registro> m_pendentes;
    qint64 m_ultimoNumero = 0;
    QString m_erro;
};
