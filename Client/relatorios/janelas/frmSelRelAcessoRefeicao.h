#pragma once

#include "JanelaRelatorio.h"
#include "RelatoriosRefeicoes.h"

class BotaoExportarExcel;
class ListaComTodosQt;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;

// The meals by location's selection: the meal locations and the period. Not
// modal. OK, enabled while a location is ticked, runs the report and closes
// once the preview is open; "Exportar Excel" writes the same meal rows to a
// workbook or a CSV file and leaves the dialog open.
class frmSelRelAcessoRefeicao : public JanelaRelatorio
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
    QPushButton *cmdOk;
    QPushButton *cmdCancelar;
    QPushButton *btnExportarExcel;
    QProgressBar *pgbExportarXLS;

protected:
    void Confirmar() override;

private:
    // OK's check: the period's end before its start is refused.
    bool ConferirPeriodo();

    std::unique_ptr<BotaoExportarExcel> m_exportar;
};
