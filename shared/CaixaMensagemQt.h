#pragma once

#include "ICaixaMensagem.h"

#include <QPointer>

#include <memory>

class QAbstractButton;
class QMessageBox;
class QWidget;

// The programs' message box on the window system: a modal QMessageBox with
// the buttons, icon, default button and title the flags ask for, and a Help
// button that opens the help file at its topic when one is named.
class CaixaMensagemQt : public ICaixaMensagem
{
public:
    explicit CaixaMensagemQt(QWidget *pai = nullptr);

    qint32 Mostrar(const PedidoMensagem &pedido) override;
    // A box that is not modal, shown and left: it goes when it is closed.
    // Without a parent of its own it stands above the program's visible
    // main window, or else the active window.
    void Avisar(const PedidoMensagem &pedido) override;
    // A modal QInputDialog.
    std::optional<QString> PerguntarTexto(const PedidoTexto &pedido) override;

    // The box as Mostrar shows it, not yet shown.
    static std::unique_ptr<QMessageBox> Montar(
        const PedidoMensagem &pedido, QWidget *pai = nullptr);
    // The answer of a button of a box made by Montar (null: the box was
    // closed without a button).
    static qint32 Resposta(const QMessageBox &caixa, const QAbstractButton *clicado);

private:
    // At least as wide as the box's title needs.
    static void LarguraDoTitulo(QMessageBox &caixa);

    QPointer<QWidget> m_pai;
};
