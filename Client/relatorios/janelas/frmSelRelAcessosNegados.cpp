#include "frmSelRelAcessosNegados.h"

#include "BotoesSelecao.h"
#include "PeriodoRelatorio.h"
#include "QuadroPeriodo.h"
#include "SeletorDataHora.h"

#include <shared/modGlobal.h>
#include <shared/modInternacional.h>

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

frmSelRelAcessosNegados::frmSelRelAcessosNegados(PortarisData &dados,
    IApresentacaoRelatorio &apresentacao, const QDateTime &agora, QWidget *parent)
    : QDialog(parent)
    , m_dados(dados)
    , m_apresentacao(apresentacao)
{
    setObjectName(QStringLiteral("frmSelRelAcessosNegados"));
    // A tool window: no entry of its own in the task bar.
    setWindowFlags(Qt::Tool | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
        | Qt::WindowCloseButtonHint);
    setWindowTitle(modInternacional::CarregarTexto(1341));

    auto *coluna = new QVBoxLayout(this);
    const QuadroPeriodo periodo(this, QStringLiteral("Frame1"), 4602, 4603, 4604);
    Frame1 = periodo.quadro;
    Label2 = periodo.rotuloInicio;
    dtpInicio = periodo.inicio;
    Label3 = periodo.rotuloFim;
    dtpFim = periodo.fim;
    coluna->addWidget(Frame1);

    fraLista = new QGroupBox(modInternacional::CarregarTexto(1330), this);
    fraLista->setObjectName(QStringLiteral("fraLista"));
    auto *lista = new QVBoxLayout(fraLista);
    lstTiposRel = new QListWidget(fraLista);
    lstTiposRel->setObjectName(QStringLiteral("lstTiposRel"));
    const auto opcoes = RelatoriosAcessosNegados::Opcoes();
    int largura = 0;
    for (const auto &o : opcoes) {
        auto *item = new QListWidgetItem(modInternacional::CarregarTexto(o.texto), lstTiposRel);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        largura = std::max(largura, lstTiposRel->fontMetrics().horizontalAdvance(item->text()));
    }
    // Every reason shown whole, without scrolling.
    lstTiposRel->setMinimumWidth(largura + 60);
    lstTiposRel->setFixedHeight(
        lstTiposRel->sizeHintForRow(0) * int(opcoes.size()) + 2 * lstTiposRel->frameWidth() + 4);
    lista->addWidget(lstTiposRel);
    coluna->addWidget(fraLista);

    auto *botoes = new QHBoxLayout;
    botoes->addStretch(1);
    const BotoesSelecao b(this, botoes, QStringLiteral("cmdOk"));
    cmdOk = b.ok;
    cmdCancelar = b.cancelar;
    coluna->addLayout(botoes);
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    dtpInicio->DefinirValor(PeriodoRelatorio::InicioDoMes(agora));
    dtpFim->DefinirValor(PeriodoRelatorio::FimDoMinuto(agora));
    connect(cmdOk, &QPushButton::clicked, this, &frmSelRelAcessosNegados::cmdOk_Click);
    connect(cmdCancelar, &QPushButton::clicked, this, &QDialog::reject);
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

void frmSelRelAcessosNegados::cmdOk_Click()
{
    cmdOk->setFocus();
    const RelatoriosAcessosNegados::Escolha escolha = Escolha();
    switch (RelatoriosAcessosNegados::Conferir(escolha)) {
    case RelatoriosAcessosNegados::Recusa::PeriodoInvalido:
        (void)modGlobal::ExibirMensagem(modInternacional::CarregarTexto(4605),
            modGlobal::vbCritical, modInternacional::CarregarTexto(1));
        dtpInicio->setFocus();
        return;
    case RelatoriosAcessosNegados::Recusa::NadaEscolhido:
        modGlobal::CaixaMensagem().Mostrar({ modInternacional::CarregarTexto(4818),
            modGlobal::vbExclamation, windowTitle(), {}, -1 });
        return;
    case RelatoriosAcessosNegados::Recusa::Nenhuma:
        break;
    }
    const auto desfecho = ExecutarRelatorio(m_dados, RelatoriosAcessosNegados::Pedido(escolha),
        m_apresentacao, QDateTime::currentDateTime());
    if (desfecho == DesfechoRelatorio::Mostrado)
        accept();
}
