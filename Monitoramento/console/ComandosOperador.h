#pragma once

#include "console/ContextoConsole.h"

#include <QString>
#include <QtGlobal>

#include <optional>

class CZarvo;
class IColecaoZarvos;

// What the operator's menu commands of the main window decide, without the
// window: each takes the terminal collection (null when the window has no
// engine) and answers what the status line shows. Most only set a request
// that the polling loop carries out when the terminals are idle.
namespace ComandosOperador {

// The status line after a command: a text of the string table, with the
// line's five-second timer or kept until something replaces it.
struct Status
{
    qint32 texto = 0;
    bool timer = true;
};

// Clock synchronisation: every terminal waiting for a card takes the
// computer's date and time and keeps waiting for a card. Nothing at all in
// mode 2 while the event library is held by the template maintenance.
std::optional<Status> SincronizarRelogios(ContextoTransporte &contexto, IColecaoZarvos *zarvos);

// The offline lists: sets the collection's request when any terminal is
// loaded and the system keeps offline lists. Nothing in mode 2 while the
// event library is held. A setting that cannot be read sets no request and
// goes to the failure record.
std::optional<Status> EnviarListas(ContextoConsole contexto, IColecaoZarvos *zarvos);

// The biometric template maintenance: only when every terminal waits for a
// card and every biometric terminal reported its board model. A biometric
// terminal that waits for a card without a model is sent back to its
// configuration, which asks the model again.
std::optional<Status> ManutencaoTemplates(
    ContextoTransporte &contexto, IColecaoZarvos *zarvos, bool existeTipoBioInvalido);

// A terminal may be reset while it waits for a card, for a library event
// or for its door to close.
bool PodeReiniciar(const CZarvo &zarvo);
// The reset of one terminal: its settings read again and its cycle started
// over. Not acted on (no reset, no audit) in any other state. The audit
// entry "Reset ZARVO:<n>" names the outcome when the settings could not be
// read.
struct ResultadoReset
{
    bool executado = false; // the terminal was in a state that allows it
    bool reiniciado = false; // the settings were read again
    QString erro; // why not
};
ResultadoReset ReiniciarZarvo(IContextoSeguranca &contexto, CZarvo &zarvo);

} // namespace ComandosOperador
