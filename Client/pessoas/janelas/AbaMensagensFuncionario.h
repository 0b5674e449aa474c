#pragma once

#include "MensagensFuncionario.h"

#include <QWidget>

#include <array>

class QCheckBox;
class QDateTimeEdit;
class QLineEdit;
class QPushButton;
class QTableView;

// The employee window's messages tab: the grid of the messages the
// terminals show him, the Incluir, Alterar and Excluir buttons under it, and
// the editor frame below, hidden while the operator browses. Its rules are
// MensagensFuncionario's.
class AbaMensagensFuncionario : public QWidget
{
    Q_OBJECT

public:
    AbaMensagensFuncionario(MensagensFuncionario &mensagens, QWidget *parent = nullptr);

    QTableView *grdMensagens = nullptr;
    QPushButton *cmdIncluirMsg = nullptr;
    QPushButton *cmdAlterarMsg = nullptr;
    QPushButton *cmdExcluirMsg = nullptr;
    QWidget *fraCadastroMsg = nullptr;
    std::array<QLineEdit *, 2> txtMensagem {};
    std::array<QPushButton *, 2> cmdAlinhamento {};
    QCheckBox *chkDataHora = nullptr;
    QLineEdit *txtTempoMsg = nullptr;
    QDateTimeEdit *dtpMsgInicio = nullptr;
    QDateTimeEdit *dtpMsgFim = nullptr;
    QPushButton *cmdMsgOK = nullptr;
    QPushButton *cmdMsgCancelar = nullptr;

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
