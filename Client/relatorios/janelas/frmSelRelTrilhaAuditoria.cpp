/*
 * Adds a list of report types to the audit dialog and runs the one chosen for the period. The type
 * travels as item data from the constructor to Escolha(), and Confirmar has the choice checked
 * before the report is run.
 */
#include "frmSelRelTrilhaAuditoria.h"

#include "SeletorDataHora.h"

#include <shared/modInternacional.h>

#include <QComboBox>
#include <QGroupBox>
#include <QVBoxLayout>

frmSelRelTrilhaAuditoria::frmSelRelTrilhaAuditoria(PortarisData &dados,
    IApresentacaoRelatorio &apresentacao, const QDateTime &agora, QWidget *parent)
    : JanelaAuditoria(
        QStringLiteral("frmSelRelTrilhaAuditoria"), 1324, dados, apresentacao, agora, parent)
{
    cboTipoRelatorio = new QComboBox(fraLista);
    cboTipoRelatorio->setObjectName(QStringLiteral("cboTipoRelatorio"));
    cboTipoRelatorio->setEditable(false);
    cboTipoRelatorio->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // Each entry carries its type's number as data, which Escolha() casts back, so the order of
    // the entries has no bearing on the result.
    for (const auto &o : RelatoriosAuditoria::Opcoes())
        cboTipoRelatorio->addItem(
            modInternacional::CarregarTexto(o.texto), static_cast<qint32>(o.tipo));
    // Nothing is chosen until the operator chooses.
    cboTipoRelatorio->setCurrentIndex(-1);
    lista->addWidget(cboTipoRelatorio);
}

RelatoriosAuditoria::Escolha frmSelRelTrilhaAuditoria::Escolha() const
{
    // The type stays nullopt until an entry is selected, which keeps "nothing chosen" distinct
    // from every real type.
    RelatoriosAuditoria::Escolha e { dtpInicio->Valor(), dtpFim->Valor(), std::nullopt };
    if (cboTipoRelatorio->currentIndex() >= 0)
        e.tipo = static_cast<RelatoriosAuditoria::Tipo>(cboTipoRelatorio->currentData().toInt());
    return e;
}

void frmSelRelTrilhaAuditoria::Confirmar()
{
    const RelatoriosAuditoria::Escolha escolha = Escolha();
    const auto recusa = RelatoriosAuditoria::Conferir(escolha);
    if (!Conferir(recusa == RelatoriosAuditoria::Recusa::PeriodoInvalido,
            recusa == RelatoriosAuditoria::Recusa::NadaEscolhido))
        return;
    // RelatoriosAuditoria runs the report itself and Concluir receives its outcome. The time
    // passed is that of pressing OK, not the agora the dialog was opened with.
    Concluir(RelatoriosAuditoria::Executar(
        m_dados, escolha, m_apresentacao, QDateTime::currentDateTime()));
}
