#pragma once

#include "GradeVisitas.h"

#include "ui_PaginaDadosVisitante.h"

#include <QDateTime>
#include <QObject>

#include <functional>
#include <optional>

namespace platform::database {
class Conexao;
}

class CCadastroVisitantes;

// The visits of the visitor window's data tab: the list of the visitor's
// visits with its buttons, and the editor of one visit (the visited
// employee, the period, his observation). The controls are drawn in the data
// tab's form (PaginaDadosVisitante.ui), in its grid, so that they line up
// with the visitor's fields; the panel adds the list's columns and the
// links. The visits are the current visitor's in the register
// service, pending until the visitor is saved; the list's rules are
// GradeVisitas'. The visited employee's observation is read over the
// connection; the window's picker finds him by name (-1: none chosen).
class PainelVisitas : public QObject
{
    Q_OBJECT

public:
    PainelVisitas(platform::database::Conexao &conexao, CCadastroVisitantes &servico,
        std::function<QDateTime()> agora, std::function<qint32()> localizarVisitado,
        const Ui::PaginaDadosVisitante &controles, QWidget *pagina);

    QTableWidget *const grdVisitas;
    QPushButton *const cmdIncluir;
    QPushButton *const cmdEditar;
    QPushButton *const cmdExcluir;
    QGroupBox *const fraEditaVisita;
    QComboBox *const cboVisitado;
    QPushButton *const cmdProcurar;
    QLineEdit *const mskInicio;
    QLineEdit *const mskFim;
    QPushButton *const cmdOk;
    QPushButton *const cmdCancelar;
    QLineEdit *const txtObservacaoFunc;

    // The list's columns as wide as their translated titles and the periods
    // they show, and the list as wide as its columns: every column in view
    // at the window's opening size, whatever the language. Called once the
    // window is translated, before it takes its size.
    void AjustarColunas();
    // The list with only its empty last row.
    void LimparGrade();
    // The visitor's visits, the first current.
    void Mostrar();
    // The list refilled from the visitor's visits (their stored numbers
    // after a save).
    void Preencher();
    // The window cleared: no visit, the editor closed.
    void Limpar();
    void Bloquear(bool bloquear);
    // Whether the visitor is being edited (the visits' buttons follow it).
    void Editando(bool editando);
    void AtualizarBotoes();
    // The current row painted as chosen, unless it is the empty last one.
    void SelecionarLinha();
    // The editor's OK and Cancel.
    void Confirmar();
    void Cancelar();
    // The visitor defaults' visited employee and period in the editor, open.
    void AplicarPadroes(qint32 visitado, const GradeVisitas::Periodo &periodo);
    // The visited employee of the current row; empty when the visitor has no
    // visit or the empty row is current.
    QString VisitadoAtual() const;

signals:
    // The editor opened: the data tab comes to the front.
    void EdicaoAberta();
    // A new visit began: the window applies the visitor defaults.
    void VisitaIniciada();

private:
    void prepararGrade();
    void conectar();
    void escreverLinha(int linha, const GradeVisitas::Linha &l);
    void acrescentarLinhaVazia(int linha);
    QList<GradeVisitas::Linha> linhasDaGrade() const;
    int linhaVazia() const;
    std::optional<qint32> visitadoSelecionado() const;
    void ExibirEdicao(bool exibir);
    void mostrarResultado(qint32 resultado);
    void incluir();
    void editar();
    void excluir();
    void procurarVisitado();
    void mostrarObservacao(int indice);

    platform::database::Conexao &m_conexao;
    CCadastroVisitantes &m_servico;
    std::function<QDateTime()> m_agora;
    std::function<qint32()> m_localizarVisitado;
    bool m_alterando = false;
    qint32 m_passouCartao = 0;
    bool m_bloqueado = false;
    bool m_editando = false;
};
