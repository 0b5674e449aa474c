/*
 * Asks for a period and one kind of event, then runs the events report. The event types are loaded
 * once into m_tipos, which both fills the combo box and goes along with the request. Confirmar has
 * the choice checked first, and each refusal shows its message and leaves the dialog open.
 */
#include "frmSelEventos.h"

#include "PeriodoRelatorio.h"
#include "SeletorDataHora.h"

#include <shared/modInternacional.h>

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

frmSelEventos::frmSelEventos(PortarisData &dados, IApresentacaoRelatorio &apresentacao,
    const QDateTime &agora, QWidget *parent)
    : JanelaRelatorio(QStringLiteral("frmSelEventos"), modInternacional::CarregarTexto(3801),
        Moldura::Ferramenta, dados, apresentacao, parent)
{
    modEventos::CarregarTiposEventos(m_tipos);

    auto *coluna = new QVBoxLayout(this);
    const QuadroPeriodo periodo
        = Periodo(QuadroPeriodo(this, QStringLiteral("fraPrincipal"), 13559, 3802, 3803));
    fraPrincipal = periodo.quadro;
    lblInicio = periodo.rotuloInicio;
    lblFim = periodo.rotuloFim;
    coluna->addWidget(fraPrincipal);

    fraEvento = new QGroupBox(modInternacional::CarregarTexto(13557), this);
    fraEvento->setObjectName(QStringLiteral("fraEvento"));
    auto *evento = new QVBoxLayout(fraEvento);
    cboEventos = new QComboBox(fraEvento);
    cboEventos->setObjectName(QStringLiteral("cboEventos"));
    cboEventos->setEditable(false);
    cboEventos->setMinimumContentsLength(24);
    // Each item carries its code as data, which Escolha reads back, so the report does not depend
    // on the item's text or position.
    for (const auto &o : RelatoriosEventos::Opcoes(m_tipos))
        cboEventos->addItem(o.texto, o.codigo);
    // Nothing is chosen until the operator chooses.
    cboEventos->setCurrentIndex(-1);
    evento->addWidget(cboEventos);
    coluna->addWidget(fraEvento);

    const BotoesSelecao b = BotoesAoFim(coluna, QStringLiteral("cmdOk"));
    cmdOk = b.ok;
    cmdCancelar = b.cancelar;
    DefinirPeriodo(PeriodoRelatorio::InicioDoMes(agora), PeriodoRelatorio::FimDoMinuto(agora));
}

RelatoriosEventos::Escolha frmSelEventos::Escolha() const
{
    // opcao starts empty and stays so while the index is -1, which keeps "nothing chosen" apart
    // from an option whose code is 0.
    RelatoriosEventos::Escolha e { dtpInicio->Valor(), dtpFim->Valor(), std::nullopt };
    if (cboEventos->currentIndex() >= 0)
        e.opcao = cboEventos->currentData().toInt();
    return e;
}

void frmSelEventos::Confirmar()
{
    const RelatoriosEventos::Escolha escolha = Escolha();
    switch (RelatoriosEventos::Conferir(escolha)) {
    case RelatoriosEventos::Recusa::PeriodoInvalido:
        Recusar(3804, dtpInicio, 3805);
        return;
    case RelatoriosEventos::Recusa::NadaEscolhido:
        Recusar(4818);
        return;
    case RelatoriosEventos::Recusa::Nenhuma:
        break;
    }
    // The time passed is the moment of the run, not the agora that preset the period when the
    // dialog was built.
    Concluir(RelatoriosEventos::Executar(
        m_dados.Conexao(), m_tipos, escolha, m_apresentacao, QDateTime::currentDateTime()));
}
