/*
 * Builds the dialog that picks a period and a sort order for the visits report and turns them into
 * a request. The constructor lays out the period frame, the order frame and the buttons, then
 * presets the choices. Confirmar reads them back through Escolha, has RelatoriosVisitas check them
 * and passes an accepted choice to Executar.
 */
#include "frmSelRelVisitasCadastradas.h"

#include "SeletorDataHora.h"

#include <shared/modInternacional.h>

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

frmSelRelVisitasCadastradas::frmSelRelVisitasCadastradas(PortarisData &dados,
    IApresentacaoRelatorio &apresentacao, const QDateTime &agora, QWidget *parent)
    : JanelaRelatorio(QStringLiteral("frmSelRelVisitasCadastradas"),
        modInternacional::CarregarTexto(5001), Moldura::Ferramenta, dados, apresentacao, parent)
{
    auto *coluna = new QVBoxLayout(this);
    const QuadroPeriodo periodo
        = Periodo(QuadroPeriodo(this, QStringLiteral("Frame1"), 5002, 5003, 5004));
    Frame1 = periodo.quadro;
    Label1 = periodo.rotuloInicio;
    Label2 = periodo.rotuloFim;
    coluna->addWidget(Frame1);

    Frame2 = new QGroupBox(modInternacional::CarregarTexto(5005), this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    auto *opcoes = new QHBoxLayout(Frame2);
    // Creates one order button, names it and appends it to the row, so the order of the calls
    // below is the order on screen.
    const auto opcao = [&](const char *nome, const QString &texto) {
        auto *o = new QRadioButton(texto, Frame2);
        o->setObjectName(QLatin1String(nome));
        opcoes->addWidget(o);
        return o;
    };
    optOrdemDataHora = opcao("optOrdemDataHora", modInternacional::CarregarTexto(5006));
    optOrdemVisitante = opcao("optOrdemVisitante", modInternacional::CarregarTexto(5007));
    optEmpresa = opcao("optEmpresa", modInternacional::CarregarTexto(13579));
    optOrdemVisitado = opcao("optOrdemVisitado", modInternacional::CarregarTexto(5008));
    // Drawn without a text id: the same caption in every language.
    optOrdemDepartamento = opcao("optOrdemDepartamento", QStringLiteral("Departamento"));
    // The five buttons share Frame2 as parent, so Qt keeps them exclusive and one order is chosen
    // from the start.
    optOrdemDataHora->setChecked(true);
    coluna->addWidget(Frame2);

    const BotoesSelecao b = BotoesAoFim(coluna, QStringLiteral("cmdOK"));
    cmdOK = b.ok;
    cmdCancelar = b.cancelar;
    // The default period is the whole day of agora: a moment of 14:30 still gives 00:00:00 to
    // 23:59:59.
    DefinirPeriodo(
        QDateTime(agora.date(), QTime(0, 0)), QDateTime(agora.date(), QTime(23, 59, 59)));
}

RelatoriosVisitas::EscolhaCadastradas frmSelRelVisitasCadastradas::Escolha() const
{
    using RelatoriosVisitas::Ordem;
    // Date and time is the fallback when none of the other four buttons is checked, so ordem has a
    // value in every case.
    const Ordem ordem = optOrdemVisitante->isChecked() ? Ordem::Visitante
        : optEmpresa->isChecked()                      ? Ordem::Empresa
        : optOrdemVisitado->isChecked()                ? Ordem::Visitado
        : optOrdemDepartamento->isChecked()            ? Ordem::Departamento
                                                       : Ordem::DataHora;
    return { dtpInicio->Valor(), dtpFim->Valor(), ordem };
}

void frmSelRelVisitasCadastradas::Confirmar()
{
    const RelatoriosVisitas::EscolhaCadastradas escolha = Escolha();
    // Whatever the reason for the refusal, the text is 5009 and the start field goes with it.
    if (RelatoriosVisitas::ConferirCadastradas(escolha) != RelatoriosVisitas::Recusa::Nenhuma) {
        Recusar(5009, dtpInicio);
        return;
    }
    Executar(RelatoriosVisitas::PedidoCadastradas(escolha));
}
