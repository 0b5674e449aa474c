#pragma once

#include "JanelaRelatorio.h"
#include "RelatoriosListaFuncionarios.h"

class BotaoExportarExcel;
class ListaComTodosQt;
class QCheckBox;
class QGroupBox;
class QProgressBar;
class QPushButton;

// The employee list's selection: the companies (every one ticked when the
// dialog opens) and the kinds of access control. OK, enabled while a
// company is ticked, asks for a kind, runs the report and closes once the
// preview is open; "Exportar Excel" writes the same rows to a workbook or a
// CSV file and leaves the dialog open.
class frmSelRelatorioListaDeFuncionario : public JanelaRelatorio
{
    Q_OBJECT

public:
    frmSelRelatorioListaDeFuncionario(PortarisData &dados, IApresentacaoRelatorio &apresentacao,
        const QDateTime &agora, QWidget *parent = nullptr);
    ~frmSelRelatorioListaDeFuncionario() override;

    RelatoriosListaFuncionarios::Escolha Escolha() const;

    QGroupBox *fraLista;
    ListaComTodosQt *lstEmpresas;
    QGroupBox *fraAcesso;
    QCheckBox *chkControlado;
    QCheckBox *chkControladoPorPeriodo;
    QCheckBox *chkBloqueado;
    QCheckBox *chkBloqueadoPorPeriodo;
    QPushButton *cmdOk;
    QPushButton *cmdCancelar;
    QPushButton *btnExportarExcel;
    QProgressBar *pgbExportarXLS;

protected:
    void Confirmar() override;

private:
    // OK's check: a kind must be ticked.
    bool ConferirTipos();

    std::unique_ptr<BotaoExportarExcel> m_exportar;
};
