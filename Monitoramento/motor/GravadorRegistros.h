#pragma once

#include "LinhaEvento.h"
#include "modBilhetes.h"

#include <ErroBanco.h>

#include <optional>

class ContextoMotor;
class CZarvo;
enum class EventosZarvo : qint32;

// The one writer of what happens at the terminals: the access records
// (Bilhetes) of the passages and the rows of Eventos. The context owns it;
// the engine stores through it before it tells the console, so that the
// console only lists what was stored and a failure reaches the engine, not a
// window.
class GravadorRegistros
{
public:
    explicit GravadorRegistros(ContextoMotor &contexto);

    // The access record of the passage at the terminal's current reader (a
    // failure also goes to log.txt).
    [[nodiscard]] modBilhetes::ResultadoBilhete GravarBilhete(CZarvo &zarvo);
    // The record of a refused passage, of the kind given.
    [[nodiscard]] modBilhetes::ResultadoBilhete GravarBilheteTipo(CZarvo &zarvo, quint8 tipo);

    struct EventoGravado
    {
        LinhaEvento linha; // the row as the lists show it
        platform::database::ErroBanco erro; // of its Eventos row, when the type is recorded
    };
    // The row of event type 1 to 36 for the terminal, stored in Eventos when
    // the type is recorded; nullopt for a type outside the table.
    [[nodiscard]] std::optional<EventoGravado> GravarEvento(qint32 tipo, CZarvo &zarvo);

    // The event type of the row an engine event adds; 0 for the events that
    // add none (tree pictures, records, mail).
    static qint32 TipoDoEvento(EventosZarvo evento);

private:
    ContextoMotor &m_contexto;
};
