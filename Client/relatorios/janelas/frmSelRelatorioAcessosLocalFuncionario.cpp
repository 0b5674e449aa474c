/*
 * Lets the user pick employees in a search panel and requests the report for them. The constructor
 * stacks the panel above the buttons, showEvent activates the panel, and Confirmar turns the state
 * of the panel's model into a choice that is refused or run.
 */
#include "frmSelRelatorioAcessosLocalFuncionario.h"

#include <shared/modInternacional.h>

#include <QVBoxLayout>

frmSelRelatorioAcessosLocalFuncionario::frmSelRelatorioAcessosLocalFuncionario(
    PortarisData &dados, IApresentacaoRelatorio &apresentacao, const QDateTime &, QWidget *parent)
    : JanelaRelatorio(QStringLiteral("frmSelRelatorioAcessosLocalFuncionario"),
        modInternacional::CarregarTexto(8813), Moldura::Dialogo, dados, apresentacao, parent)
{
    auto *coluna = new QVBoxLayout(this);
    painel = new PainelProcuraQt(
        PerfilPainelProcura::AcessosLocalFuncionario(), &dados.Conexao(), this);
    // The stretch factor 1 gives the panel the spare height.
    coluna->addWidget(painel, 1);
    const BotoesSelecao b = BotoesDaProcura(coluna);
    cmdOK = b.ok;
    cmdCancelar = b.cancelar;
}

RelatoriosDireitosAcesso::Escolha frmSelRelatorioAcessosLocalFuncionario::Escolha() const
{
    return { painel->Modelo().Todos(), painel->Modelo().Chaves() };
}

void frmSelRelatorioAcessosLocalFuncionario::showEvent(QShowEvent *evento)
{
    QDialog::showEvent(evento);
    // The activation follows Qt's own handling and runs at each show event, not just the first.
    painel->AoAtivar();
}

void frmSelRelatorioAcessosLocalFuncionario::Confirmar()
{
    const RelatoriosDireitosAcesso::Escolha escolha = Escolha();
    if (RelatoriosDireitosAcesso::NadaEscolhido(escolha))
        Recusar(4019);
    else
        Executar(RelatoriosDireitosAcesso::LocaisPorFuncionario(escolha));
}
