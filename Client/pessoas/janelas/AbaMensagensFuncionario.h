#pragma once

#include "MensagensFuncionario.h"
#include "ui_AbaMensagensFuncionario.h"

#include <QWidget>

#include <array>

// The employee window's messages tab: the grid of the messages the
// terminals show him, the Incluir, Alterar and Excluir buttons under it, and
// the editor frame below, hidden while the operator browses. Its rules are
// MensagensFuncionario's. Its controls are drawn in
// AbaMensagensFuncionario.ui.
class AbaMensagensFuncionario : public QWidget, public Ui::AbaMensagensFuncionario
{
    Q_OBJECT

public:
    AbaMensagensFuncionario(MensagensFuncionario &mensagens, QWidget *parent = nullptr);

    std::array<QLineEdit *, 2> txtMensagem {};
    std::array<QPushButton *, 2> cmdAlinhamento {};

    // After a row is shown or the window cleared: editor closed, first
    // message current.
    void Mostrar();
    void Bloquear(bool bloquear);

private:
    void Incluir();
    void Alterar();
    void Excluir();
    void Confirmar();
    void Fechar();
    void Alinhar(int linha);
    void DataHora(bool marcado);
    // The editor's controls from m_edicao.
    void Exibir();
    void AtualizarBotoes();
    int LinhaAtual() const;

    MensagensFuncionario &m_mensagens;
    MensagensFuncionario::Edicao m_edicao;
    // 1 while a message is added, 2 while the current one is changed.
    int m_modo = 0;
    bool m_bloqueado = true;
};
