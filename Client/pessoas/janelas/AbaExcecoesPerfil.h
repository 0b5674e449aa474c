#pragma once

#include "GradeFilhos.h"
#include "ui_AbaExcecoesPerfil.h"

#include <QWidget>

#include <memory>

class IContextoCadastro;
class ExcecoesPerfil;

// The employee window's profile-exceptions tab: the grid with its blank last
// row, the Incluir, Editar and Excluir buttons, and the editor frame that
// covers them while it is open. Its rules are ExcecoesPerfil's. Its controls
// are drawn in AbaExcecoesPerfil.ui.
class AbaExcecoesPerfil : public QWidget, public Ui::AbaExcecoesPerfil
{
    Q_OBJECT

public:
    AbaExcecoesPerfil(
        IContextoCadastro &contexto, ExcecoesPerfil &excecoes, QWidget *parent = nullptr);

    // After a row is shown or the window cleared: editor closed, first row
    // current.
    void Mostrar();
    // The read-only switch of the window.
    void Bloquear(bool bloquear);

private:
    void Incluir();
    void Editar();
    void Excluir();
    void Confirmar();
    void AtualizarBotoes();
    void Entradas(bool controlado);

    IContextoCadastro &m_contexto;
    ExcecoesPerfil &m_excecoes;
    std::unique_ptr<EdicaoGrade> m_edicao;
    bool m_bloqueado = true;
};
