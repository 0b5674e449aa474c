#pragma once

#include "console/ContextoConsole.h"
#include "console/MetodoLiberacao.h"

#include <QString>
#include <QVariant>

#include <optional>

class CZarvo;
class IColecaoZarvos;
class IConsoleZarvos;

// The operator's releases from the terminal tree: a turnstile, a
// tourniquet, a barrier or one of a terminal's two doors. Each release runs
// only on an idle terminal (waiting for a card, no template job), sends its
// commands through the terminal object, puts the terminal's state machine
// into the state the engine carries on from, adds the event row and writes
// the release audit entry ("LIB_MONITORAMENTO", when that audit is on). The
// entry says what happened: a release whose command did not reach the
// terminal writes none.
class LiberacoesManuais
{
public:
    // A release the operator asked for: the method, the terminal's position
    // in the collection (from 1) and, for the doors, the relay.
    struct Pedido
    {
        MetodoLiberacao metodo = MetodoLiberacao::LiberarCatraca;
        qint32 posicao = 0;
        quint8 rele = 0;
    };

    // What a click on a tree node asks: a door or release node (picture
    // "Porta"), its own tag ("C", "T", "CAN" or a relay that opens door 1
    // or 2), and its terminal. Nothing for any other node.
    static std::optional<Pedido> PedidoDoNo(
        const QString &figura, const QVariant &tag, qint32 posicao, const CZarvo &zarvo);
    // The origin or the destination of either reader asks for a password: an
    // administrator must consent first.
    static bool PrecisaConsentimento(const CZarvo &zarvo);
    // Idle: waiting for a card with no template job running.
    static bool Ocioso(const CZarvo &zarvo);

    LiberacoesManuais(ContextoConsole contexto, IColecaoZarvos &zarvos, IConsoleZarvos &console);

    // Runs the release asked for. True when it reached the terminal.
    bool Executar(const Pedido &pedido);

    bool LiberarTorniquete(qint32 posicao);
    bool LiberarCatraca(qint32 posicao);
    bool LiberarCancela(qint32 posicao);
    bool LiberarPorta1(qint32 posicao, quint8 rele);
    bool LiberarPorta2(qint32 posicao, quint8 rele);

private:
    bool liberarPorta(qint32 posicao, quint8 rele, quint8 porta);
    // A turnstile or tourniquet released at an idle terminal: the beep, the
    // state the engine carries it on from, the direct-release mark, the event
    // and the audit entry.
    void liberarGiro(CZarvo &zarvo, qint32 posicao, qint32 estado, qint32 evento);
    // The short beep of terminals that do not beep on their own.
    void bip(CZarvo &zarvo);
    // The direct-release mark: the display shows the access-granted message
    // and the engine knows the passage needs no card.
    void marcar(CZarvo &zarvo);
    static void definirEstado(CZarvo &zarvo, qint32 estado);
    void auditar(const QString &tipo, qint32 posicao);

    ContextoConsole m_contexto;
    IColecaoZarvos &m_zarvos;
    IConsoleZarvos &m_console;
};
