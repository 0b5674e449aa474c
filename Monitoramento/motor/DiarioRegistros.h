#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <deque>

// The rows of a passage (Bilhetes) or an event (Eventos) that the database
// could not take when they happened, kept in a file of this station until it
// can: a door that opened is never left without its record because another
// station held the database, the connection dropped or the disk was full.
//
// The file holds one line per row, appended and synced to the disk before
// the caller goes on, and one line per row stored since; a row counts as
// pending until its stored line is there. A line cut short by a crash is
// ignored. Rows are handed back in the order they were kept.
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
        // Eventos: the event type, the location (0: none) and the text.
        qint32 tipoEvento = 0;
        qint32 codLocal = 0;
        QString observacao;

        bool operator==(const Registro &) const = default;
    };

    explicit DiarioRegistros(QString arquivo);

    const QString &arquivo() const { return m_arquivo; }

    // Reads what an earlier run left pending. A file that is not there is an
    // empty journal; false (erro() says why) when it cannot be read.
    [[nodiscard]] bool carregar();

    // Keeps the row, synced to the disk; false (erro()) when the file cannot
    // take it, and then the row is not kept.
    [[nodiscard]] bool acrescentar(Registro registro);

    // The rows still to be stored, oldest first.
    const std::deque<Registro> &pendentes() const { return m_pendentes; }
    bool vazio() const { return m_pendentes.empty(); }

    // The oldest pending row is in the database now (or was refused for
    // good): it is marked so, synced, and the file is emptied once nothing
    // is pending. False (erro()) when the mark cannot be written; the row
    // stays first.
    [[nodiscard]] bool concluirPrimeiro();

    const QString &erro() const { return m_erro; }

private:
    [[nodiscard]] bool gravarLinha(const QByteArray &linha);

    QString m_arquivo;
    std::deque<Registro> m_pendentes;
    qint64 m_ultimoNumero = 0;
    QString m_erro;
};
