#pragma once

#include <QString>

#include <optional>

// What a message box is asked to show: prompt, buttons and icon in the
// platform's flag layout (buttons in the low four bits, icon in bits 4 to 6,
// default button from 0x100), title, and an optional help topic.
struct PedidoMensagem
{
    QString texto;
    qint32 botoes = 0;
    QString titulo;
    QString arquivoAjuda; // empty: no help offered
    qint32 contextoAjuda = -1; // -1: no help topic
};

// What an input box asks: its prompt, title and the text it proposes.
struct PedidoTexto
{
    QString prompt;
    QString titulo;
    QString padrao;
};

// The one service that shows message boxes. The programs install the modal
// box on the window system; tests install one that records and answers at
// once, so no test ever waits on a window.
class ICaixaMensagem
{
public:
    virtual ~ICaixaMensagem() = default;
    // Answers the button pressed: 1 OK, 2 Cancel, 3 Abort, 4 Retry, 5 Ignore,
    // 6 Yes, 7 No.
    virtual qint32 Mostrar(const PedidoMensagem &pedido) = 0;
    // A notice that asks nothing: the box stays on the screen while the
    // program goes on (a window being built, a loop that serves terminals)
    // and closes at its OK. A box that answers at once shows it as Mostrar.
    virtual void Avisar(const PedidoMensagem &pedido) { (void)Mostrar(pedido); }
    // Asks for one line of text: what was typed, nullopt when the box was
    // cancelled. A box that cannot ask answers as if cancelled.
    virtual std::optional<QString> PerguntarTexto(const PedidoTexto &pedido)
    {
        (void)pedido;
        return std::nullopt;
    }
};
