#pragma once

#include "JanelaRelatorio.h"
#include "PainelProcuraQt.h"
#include "RelatoriosDireitosAcesso.h"

class QPushButton;

// The locations per employee: the employees picked with the search panel,
// or every employee; no period. OK refuses no choice with text 4019.
class frmSelRelatorioAcessosLocalFuncionario : public JanelaRelatorio
{
    Q_OBJECT

public:
    frmSelRelatorioAcessosLocalFuncionario(PortarisData &dados,
        IApresentacaoRelatorio &apresentacao, const QDateTime &agora, QWidget *parent = nullptr);

    RelatoriosDireitosAcesso::Escolha Escolha() const;

    PainelProcuraQt *painel;
    QPushButton *cmdOK;
    QPushButton *cmdCancelar;

protected:
    void showEvent(QShowEvent *evento) override;
    void Confirmar() override;
};
