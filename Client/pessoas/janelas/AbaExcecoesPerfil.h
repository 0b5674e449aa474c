#pragma once

#include "GradeFilhos.h"

#include <QWidget>

#include <memory>

class IContextoCadastro;
class ExcecoesPerfil;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;

// The employee window's profile-exceptions tab: the grid with its blank last
// row, the Incluir, Editar and Excluir buttons, and the editor frame that
// covers them while it is open. Its rules are ExcecoesPerfil's.
class AbaExcecoesPerfil : public QWidget
{
    Q_OBJECT

public:
    AbaExcecoesPerfil(
        IContextoCadastro &contexto, ExcecoesPerfil &excecoes, QWidget *parent = nullptr);

    QTableView *grdPerfil = nullptr;
    QPushButton *cmdIncluir = nullptr;
    QPushButton *cmdEditar = nullptr;
    QPushButton *cmdExcluir = nullptr;
    QWidget *fraEditaPerfil = nullptr;
    QComboBox *cboLocalExcecao = nullptr;
    QComboBox *cboZonaExcecao = nullptr;
    QRadioButton *optEntradaNaoControlada = nullptr;
    QRadioButton *optEntradaControlada = nullptr;
    QLineEdit *txtNEntradas = nullptr;
    QLineEdit *mskInicio = nullptr;
    QLineEdit *mskFim = nullptr;
    QPushButton *cmdOk = nullptr;
    QPushButton *cmdCancelar = nullptr;

    // After a row is shown or the window cleared: editor closed, first row
    // current.
    void Mostrar();
    // The read-only switch of the window.
    void Bloquear(bool bloquear);

private:
    void criarEditor();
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
