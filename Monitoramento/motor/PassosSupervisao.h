#pragma once

#include <QString>
#include <QtGlobal>

#include <set>

class COLZarvo;
class CZarvo;
class ContextoMotor;

// What the loop does about a terminal's housings, its forced-door signal and
// a card collector's external button. A two-housing terminal (ZarvoAcesso2,
// the main unit and the auxiliary unit) reports its housing status code (bit
// 0 set: main unit closed, bit 1 set: auxiliary unit closed) as an event
// while it waits for a card, and answers the sensor request of the
// configuration chain. An opening sounds the housing alarm (state 89), a
// closing silences it (state 90). TamperAberto and TamperAlterado keep which
// housing is open and which one changed last.
class PassosSupervisao
{
public:
    // Enters the steps of states 89 to 92, 94 and 95.
    explicit PassosSupervisao(COLZarvo &colecao);

    // A housing status reported while the terminal waits for a card. False
    // for a closing of both housings (status 3 or any unknown code).
    [[nodiscard]] bool RegistrarStatusTamper(CZarvo &z, qint16 status);
    // A housing status read from the sensor answer of the configuration
    // chain: the same reports for 0, 1 and 2, nothing for any other code.
    void RegistrarZarvoAberto(CZarvo &z, qint16 status);

private:
    // The reports, TamperAlterado and the next state for an opening
    // (status 0, 1 or 2); false, with nothing done, for any other code.
    bool registrarCaixaAberta(CZarvo &z, qint16 status);
    // The debug line of a housing report and its event.
    void relatar(CZarvo &z, qint32 texto);

    // The state that follows the housing alarm's signal: `proximo`, or the
    // configuration chain's door check when the alarm came from the chain's
    // housing check.
    qint32 depoisDoAlarme(CZarvo &z, qint32 proximo);

    void sinalizaViolacao(CZarvo &z); // 89
    void desligaSinalizacao(CZarvo &z); // 90
    void pedeSensorViolacao(CZarvo &z); // 91
    void leSensorViolacao(CZarvo &z); // 92
    void sinalizaArrombamento(CZarvo &z); // 94
    void botaoExterno(CZarvo &z); // 95

    COLZarvo &m_colecao;
    ContextoMotor &m_contexto;
    // Terminals whose alarm state was entered from the configuration chain.
    std::set<qint32> m_alarmeNaConfiguracao;
};
