/*
 * Specialises the search-and-period dialog for employees: the panel's model tells who was chosen,
 * the inherited date fields tell when. Confirmar collects both through Escolha and either refuses
 * the choice or runs the report.
 */
#include "frmSelRelVisitasPorVisitado.h"

#include "SeletorDataHora.h"

#include <QLayout>

frmSelRelVisitasPorVisitado::frmSelRelVisitasPorVisitado(PortarisData &dados,
    IApresentacaoRelatorio &apresentacao, const QDateTime &agora, QWidget *parent)
    : JanelaProcuraPeriodo(PerfilPainelProcura::Funcionarios(), { 13511, 4013, 4014, 4015 }, dados,
        apresentacao, agora, parent)
{
    setObjectName(QStringLiteral("frmSelRelVisitasPorVisitado"));
    // The base constructor must have installed the layout by now, since layout() is dereferenced;
    // SetFixedSize holds the dialog at its size hint.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

RelatoriosVisitas::EscolhaPorVisitado frmSelRelVisitasPorVisitado::Escolha() const
{
    const PainelProcura &m = painel->Modelo();
    return { m.Todos(), m.TipoSelecao(), m.Chaves(), dtpInicio->Valor(), dtpFim->Valor() };
}

void frmSelRelVisitasPorVisitado::Confirmar()
{
    const RelatoriosVisitas::EscolhaPorVisitado e = Escolha();
    switch (RelatoriosVisitas::ConferirPorVisitado(e)) {
    case RelatoriosVisitas::Recusa::NadaEscolhido:
        Recusar(4019, false);
        return;
    case RelatoriosVisitas::Recusa::PeriodoInvalido:
        Recusar(4020, true);
        return;
    case RelatoriosVisitas::Recusa::Nenhuma:
        break;
    }
    Executar(RelatoriosVisitas::PedidoPorVisitado(e));
}
