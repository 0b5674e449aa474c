#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <algorithm>

#include <condition_variable>
#include <mutex>
#include <thread>

// A file that only grows by whole lines, for the station's journals. A line
// is handed to the kernel before the caller goes on, so that it survives the
// program being killed at the next instruction; a thread of its own syncs
// the file to the disk soon after, off the polling's thread.
//
// Beside the file (hidden, same folder) a room file is kept of Reserva
// bytes: when the disk is full, the room is given back a piece at a time for
// the journal's lines, and taken again once the disk has space.
class ArquivoAnexo
{
public:
    // The room kept for the journal: well over 10,000 rows.
    static constexpr qint64 Reserva = 4 * 1024 * 1024;
    // The piece of room given back at a time.
    static constexpr qint64 PedacoReserva = 256 * 1024;

    explicit ArquivoAnexo(QString arquivo);
    ~ArquivoAnexo();
    ArquivoAnexo(const ArquivoAnexo &) = delete;
    ArquivoAnexo &operator=(const ArquivoAnexo &) = delete;

    const QString &arquivo() const { return m_arquivo; }
    QString arquivoReserva() const;

    // Appends the line (its end added); false (erro()) when it could not be
    // written whole, even with the room given back: a part that reached the
    // file is ended, so that it reads as a damaged line.
    [[nodiscard]] bool escrever(const QByteArray &linha);
    // The file goes (nothing in it is needed any more); the room is taken
    // again, as far as the disk has space. Only then: taken while the file
    // still grows, it would take back what it has just given. False
    // (erro(), codigoErro()) when the file is still there: its lines still
    // count, and the caller writes what it would have made them say.
    [[nodiscard]] bool remover();
    // The file written anew with this content (whole lines), put in place
    // by a rename; false (erro()) when it could not be, and the file stays.
    [[nodiscard]] bool substituir(const QByteArray &conteudo);

    // The disk was found full: the last write failed on it, or the room
    // has given bytes that it has not taken back yet (or could not be made
    // whole when the file was opened).
    bool discoCheio() const { return m_discoCheio || m_reservaCedida; }
    // The disk has room to spare besides the journal's own: a full disk that
    // only gave back a piece of a room must not count as cleared.
    bool discoComFolga() const;
    // The room is whole.
    bool reservaInteira() const { return m_tamanhoReserva >= Reserva; }
    // The bytes the room lacks (given back, or never had from the disk).
    qint64 faltaReserva() const
    {
        return m_tamanhoReserva < 0 ? Reserva : std::max<qint64>(0, Reserva - m_tamanhoReserva);
    }
    // The free bytes of the file's disk; -1 when they cannot be told.
    qint64 livresNoDisco() const;
    const QString &erro() const { return m_erro; }
    // The errno of the last write that failed (0 since one went in): a full
    // disk (ENOSPC, EDQUOT) is not a file-size limit (EFBIG) nor a disk
    // that fails (EIO, EROFS), and the operator is told which.
    int codigoErro() const { return m_codigoErro; }
    // Why the room could not be made for a reason other than a full disk
    // (a file-size limit below it, a folder that refuses it); empty when it
    // was made or the disk had no room for it.
    const QString &falhaReserva() const { return m_falhaReserva; }

    // After a full disk (a line refused, or the room given), the room is
    // taken again once the disk has it free, with as much again to spare,
    // and the disk is no longer full; nothing otherwise.
    void retomarReserva();

    // Waits until what was written is on the disk (tests, the end of a run).
    void sincronizar();

    // A test's stand-in for a full disk: while set, every write into the
    // journal's file (not into its room) fails as on a full disk.
    static void SimularDiscoCheio(bool cheio);

private:
    bool abrir();
    // The bytes that reached the file (errno says why not all).
    qint64 escreverTudo(const QByteArray &dados);
    bool cederReserva();
    // False when the disk refused the room (whole or in part).
    bool refazerReserva();
    void sincronizador();

    QString m_arquivo;
    int m_fd = -1;
    qint64 m_tamanhoReserva = -1; // -1: not looked at yet
    bool m_discoCheio = false;
    bool m_reservaCedida = false; // room was given and not taken back yet
    bool m_linhaAberta = false; // a line was cut short by a failure
    QString m_erro;
    int m_codigoErro = 0;
    QString m_falhaReserva;

    std::mutex m_mutex;
    std::condition_variable m_sinal;
    bool m_sujo = false;
    bool m_fim = false;
    std::thread m_thread;
};
