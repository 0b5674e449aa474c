/*
 * Asks for visitors or visited employees and a period, and runs the visit statistics on them. The
 * base dialog supplies the search panel and the date fields; Escolha() reads them, and Confirmar
 * lets ConferirEstatistica judge the result before the report runs.
 */
#include "frmSelRelEstatisticaVisitas.h"

#include "SeletorDataHora.h"

#include <QLayout>

frmSelRelEstatisticaVisitas::frmSelRelEstatisticaVisitas(PortarisData &dados,
    IApresentacaoRelatorio &apresentacao, const QDateTime &agora, QWidget *parent)
    : JanelaProcuraPeriodo(PerfilPainelProcura::EstatisticaVisitas(), { 4801, 4811, 4812, 4813 },
        dados, apresentacao, agora, parent)
{
    setObjectName(QStringLiteral("frmSelRelEstatisticaVisitas"));
    // Needs the layout to exist already, so it relies on the base constructor having installed it.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

RelatoriosVisitas::EscolhaEstatistica frmSelRelEstatisticaVisitas::Escolha() const
{
    const PainelProcura &m = painel->Modelo();
    // Selection type 1 means visited employees; every other value is taken as visitors.
    return { m.TipoSelecao() == 1 ? RelatoriosVisitas::Tipo::Visitado
                                  : RelatoriosVisitas::Tipo::Visitante,
        m.Todos(), m.Chaves(), dtpInicio->Valor(), dtpFim->Valor() };
}

void frmSelRelEstatisticaVisitas::Confirmar()
{
    const RelatoriosVisitas::EscolhaEstatistica e = Escolha();
    // Both refusals return at once and leave the dialog open; only Nenhuma reaches Executar.
    switch (RelatoriosVisitas::ConferirEstatistica(e)) {
    case RelatoriosVisitas::Recusa::PeriodoInvalido:
        Recusar(4817, true, 4801);
        return;
    case RelatoriosVisitas::Recusa::NadaEscolhido:
        Recusar(4818, false, 4801);
        return;
    case RelatoriosVisitas::Recusa::Nenhuma:
        break;
    }
    Executar(RelatoriosVisitas::PedidoEstatistica(e));
}
