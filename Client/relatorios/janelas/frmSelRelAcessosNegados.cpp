/*
 * Adds a tick list of denial reasons to the audit dialog and turns the ticked rows into the
 * report's choice. The rows carry no key: a row stands for the option at the same position in
 * RelatoriosAcessosNegados::Opcoes(), so that order must be the same when the constructor fills
 * the list and when Escolha() reads it.
 */
#include "frmSelRelAcessosNegados.h"

#include "SeletorDataHora.h"

#include <shared/modInternacional.h>

#include <QGroupBox>
#include <QListWidget>
#include <QVBoxLayout>

frmSelRelAcessosNegados::frmSelRelAcessosNegados(PortarisData &dados,
    IApresentacaoRelatorio &apresentacao, const QDateTime &agora, QWidget *parent)
    : JanelaAuditoria(
        QStringLiteral("frmSelRelAcessosNegados"), 1341, dados, apresentacao, agora, parent)
{
    lstTiposRel = new QListWidget(fraLista);
    lstTiposRel->setObjectName(QStringLiteral("lstTiposRel"));
    const auto opcoes = RelatoriosAcessosNegados::Opcoes();
    int largura = 0;
    for (const auto &o : opcoes) {
        auto *item = new QListWidgetItem(modInternacional::CarregarTexto(o.texto), lstTiposRel);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        // Qt draws the check box only once the item has a check state, so it is set even for an
        // unticked row.
        item->setCheckState(Qt::Unchecked);
        largura = std::max(largura, lstTiposRel->fontMetrics().horizontalAdvance(item->text()));
    }
    // Every reason shown whole, without scrolling.
    lstTiposRel->setMinimumWidth(largura + 60);
    // One row's height times the number of options, plus the frame above and below and 4 spare
    // pixels: 10 rows of 18 with a frame of 1 give 180 + 2 + 4 = 186.
    lstTiposRel->setFixedHeight(
        lstTiposRel->sizeHintForRow(0) * int(opcoes.size()) + 2 * lstTiposRel->frameWidth() + 4);
    lista->addWidget(lstTiposRel);
}

RelatoriosAcessosNegados::Escolha frmSelRelAcessosNegados::Escolha() const
{
    RelatoriosAcessosNegados::Escolha e { dtpInicio->Valor(), dtpFim->Valor(), {} };
    const auto opcoes = RelatoriosAcessosNegados::Opcoes();
    for (int i = 0; i < lstTiposRel->count() && i < opcoes.size(); ++i) {
        if (lstTiposRel->item(i)->checkState() == Qt::Checked)
            e.motivos << opcoes.at(i).motivo;
    }
    return e;
}

void frmSelRelAcessosNegados::Confirmar()
{
    const RelatoriosAcessosNegados::Escolha escolha = Escolha();
    const auto recusa = RelatoriosAcessosNegados::Conferir(escolha);
    // The inherited Conferir takes the verdict as two flags and returns false when the report must
    // not run.
    if (!Conferir(recusa == RelatoriosAcessosNegados::Recusa::PeriodoInvalido,
            recusa == RelatoriosAcessosNegados::Recusa::NadaEscolhido))
        return;
    Executar(RelatoriosAcessosNegados::Pedido(escolha));
}
