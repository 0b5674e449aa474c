#pragma once

#include "motor/DiarioRegistros.h"
#include "motor/LinhaEvento.h"
#include "motor/modBilhetes.h"

#include <Conexao.h>
#include <ErroBanco.h>

#include <QStringList>

#include <memory>
#include <optional>

class ContextoMotor;
class CZarvo;
enum class EventosZarvo : qint32;

// The one writer of what happens at the terminals: the access records
// (Bilhetes) of the passages and the rows of Eventos. The context owns it;
// the engine stores through it before it tells the console, so that the
// console only lists what was stored and a failure reaches the engine, not a
// window.
//
// A row the database cannot take now (another station holds it, the
// connection dropped, its disk is full or read-only) is kept in the station's
// journal (DiarioRegistros), a file beside the database, and stored from
// there in order once the database takes writes again, also after a
// restart. While rows wait there, later rows join them, so that a person's
// records keep the order of the passages. The writer waits for a lock only
// briefly (EsperaBloqueioMs): the terminals are never held for the
// connection's whole lock wait by a record that has somewhere to go.
class GravadorRegistros
{
public:
    // How long the writer's statements wait for another session's lock.
    static constexpr int EsperaBloqueioMs = 200;
    // How often, in ms of the engine's clock, the journal is tried again.
    static constexpr qint64 IntervaloTentativasMs = 2000;
    // The rows stored from the journal in one go, so that a long outage's
    // backlog does not hold the polling for long.
    static constexpr int LoteEscoamento = 50;

    explicit GravadorRegistros(ContextoMotor &contexto);
    ~GravadorRegistros();

    // The access record of the passage at the terminal's current reader (a
    // refusal for good also goes to log.txt).
    [[nodiscard]] modBilhetes::ResultadoBilhete GravarBilhete(CZarvo &zarvo);
    // The record of a refused passage, of the kind given.
    [[nodiscard]] modBilhetes::ResultadoBilhete GravarBilheteTipo(CZarvo &zarvo, quint8 tipo);

    struct EventoGravado
    {
        LinhaEvento linha; // the row as the lists show it
        platform::database::ErroBanco erro; // of its Eventos row, when the type is recorded
        bool guardado = false; // the row waits in the journal (erro says why)
    };
    // The row of event type 1 to 36 for the terminal, stored in Eventos when
    // the type is recorded; nullopt for a type outside the table.
    [[nodiscard]] std::optional<EventoGravado> GravarEvento(qint32 tipo, CZarvo &zarvo);

    struct Escoamento
    {
        qint32 gravados = 0; // rows stored from the journal
        qint32 recusados = 0; // rows the database refused for good (dropped, logged)
        platform::database::ErroBanco erro; // why the journal stopped, when it did
    };
    // Stores what the journal holds, oldest first, when its next try is due
    // by the engine's clock; stops at the first row the database cannot take
    // now.
    [[nodiscard]] Escoamento Escoar();

    // A write of the passage's own road besides its records (the pending
    // turn, the visit's mark), run in a transaction of its own that waits for
    // another session's lock no longer than the records do. Its failure is
    // the caller's to report; it is not kept.
    [[nodiscard]] platform::database::Execucao ExecutarNaPassagem(
        const QString &sql, const QVariantList &valores);

    // The rows waiting in the journal.
    qint64 Pendentes();
    // The journal's file: beside an SQLite database (named after the
    // station), in the program folder for a server.
    QString ArquivoDiario() const;
    // The name every station on an SQLite file shared for its journal once;
    // a journal left there is taken over by the first station to start.
    // Empty for a server.
    QString ArquivoDiarioAnterior() const;
    // What tells this station's files from another's beside one database:
    // the machine's name and a digest of the program folder.
    static QString IdentidadeEstacao();

    // The operator's messages since the last call: that rows are kept at the
    // station and why, that they were stored.
    QStringList TomarAvisos();

    // The event type of the row an engine event adds; 0 for the events that
    // add none (tree pictures, records, mail).
    static qint32 TipoDoEvento(EventosZarvo evento);

    // The operator's message for rows kept because of this failure.
    static QString AvisoGuardando(const platform::database::ErroBanco &erro);

private:
    [[nodiscard]] modBilhetes::ResultadoBilhete gravarBilhete(
        CZarvo &zarvo, std::optional<quint8> tipoDado);
    DiarioRegistros &diario();
    void adotarDiarioAnterior(const QString &proprio);
    // Keeps the row in the journal; false when even the journal refused it.
    // recusado: the database refused the row just now (not: it joined the
    // rows already waiting).
    [[nodiscard]] bool guardar(DiarioRegistros::Registro registro,
        const platform::database::ErroBanco &causa, bool recusado);
    [[nodiscard]] platform::database::ErroBanco gravarEventoAgora(
        const DiarioRegistros::Registro &registro, int esperaMs);
    [[nodiscard]] platform::database::ErroBanco gravarDoDiario(
        const DiarioRegistros::Registro &registro);
    [[nodiscard]] bool jaGravado(const DiarioRegistros::Registro &registro);
    void anunciarCausa(const platform::database::ErroBanco &causa);

    ContextoMotor &m_contexto;
    std::unique_ptr<DiarioRegistros> m_diario;
    // The first row may be in the database already: a crash fell between
    // its commit and its mark, or the connection was lost while it was
    // written directly or from the journal.
    bool m_verificarPrimeiro = false;
    qint64 m_proximaTentativa = 0;
    platform::database::TipoErro m_causaAnunciada = platform::database::TipoErro::Nenhum;
    QStringList m_avisos;
};
