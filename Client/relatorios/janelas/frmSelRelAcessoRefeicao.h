#pragma once

#include "RelatoriosRefeicoes.h"

#include <QDialog>

class BotaoExportarExcel;
class ListaComTodosQt;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class SeletorDataHora;

// The meals by location's selection: the meal locations and the period. Not
// modal. OK, enabled while a location is ticked, runs the report and closes
// once the preview is open; "Exportar Excel" writes the same meal rows to a
// workbook or a CSV file and leaves the dialog open.
class frmSelRelAcessoRefeicao : public QDialog
{
    Q_OBJECT

public:
    frmSelRelAcessoRefeicao(PortarisData &dados, IApresentacaoRelatorio &apresentacao,
        const QDateTime &agora, QWidget *parent = nullptr);
    ~frmSelRelAcessoRefeicao() override;

    RelatoriosRefeicoes::Escolha Escolha() const;

    QGroupBox *fraLista;
    ListaComTodosQt *lstLocais;
    QGroupBox *fraPeriodo;
    QLabel *lblInicio;
    QLabel *lblFim;
    SeletorDataHora *dtpInicio;
    SeletorDataHora *dtpFim;
    QPushButton *cmdOk;
    QPushButton *cmdCancelar;
    QPushButton *btnExportarExcel;
    QProgressBar *pgbExportarXLS;

private:
    // OK's check: the period's end before its start is refused.
    bool ConferirPeriodo();
    void cmdOk_Click();

    PortarisData &m_dados;
    IApresentacaoRelatorio &m_apresentacao;
    std::unique_ptr<BotaoExportarExcel> m_exportar;
};
