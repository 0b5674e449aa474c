#include "frmSelRelTrilhaAuditoria.h"

#include "BotoesSelecao.h"
#include "PeriodoRelatorio.h"
#include "QuadroPeriodo.h"
#include "SeletorDataHora.h"

#include <shared/modGlobal.h>
#include <shared/modInternacional.h>

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

frmSelRelTrilhaAuditoria::frmSelRelTrilhaAuditoria(PortarisData &dados,
    IApresentacaoRelatorio &apresentacao, const QDateTime &agora, QWidget *parent)
    : QDialog(parent)
    , m_dados(dados)
    , m_apresentacao(apresentacao)
{
    setObjectName(QStringLiteral("frmSelRelTrilhaAuditoria"));
    // A tool window: no entry of its own in the task bar.
    setWindowFlags(Qt::Tool | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
        | Qt::WindowCloseButtonHint);
    setWindowTitle(modInternacional::CarregarTexto(1324));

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
    cboTipoRelatorio = new QComboBox(fraLista);
    cboTipoRelatorio->setObjectName(QStringLiteral("cboTipoRelatorio"));
    cboTipoRelatorio->setEditable(false);
    cboTipoRelatorio->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    for (const auto &o : RelatoriosAuditoria::Opcoes())
        cboTipoRelatorio->addItem(
            modInternacional::CarregarTexto(o.texto), static_cast<qint32>(o.tipo));
    // Nothing is chosen until the operator chooses.
    cboTipoRelatorio->setCurrentIndex(-1);
    lista->addWidget(cboTipoRelatorio);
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
    connect(cmdOk, &QPushButton::clicked, this, &frmSelRelTrilhaAuditoria::cmdOk_Click);
    connect(cmdCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

RelatoriosAuditoria::Escolha frmSelRelTrilhaAuditoria::Escolha() const
{
    RelatoriosAuditoria::Escolha e { dtpInicio->Valor(), dtpFim->Valor(), std::nullopt };
    if (cboTipoRelatorio->currentIndex() >= 0)
        e.tipo = static_cast<RelatoriosAuditoria::Tipo>(cboTipoRelatorio->currentData().toInt());
    return e;
}

void frmSelRelTrilhaAuditoria::cmdOk_Click()
{
    cmdOk->setFocus();
    const RelatoriosAuditoria::Escolha escolha = Escolha();
    switch (RelatoriosAuditoria::Conferir(escolha)) {
    case RelatoriosAuditoria::Recusa::PeriodoInvalido:
        (void)modGlobal::ExibirMensagem(modInternacional::CarregarTexto(4605),
            modGlobal::vbCritical, modInternacional::CarregarTexto(1));
        dtpInicio->setFocus();
        return;
    case RelatoriosAuditoria::Recusa::NadaEscolhido:
        modGlobal::CaixaMensagem().Mostrar({ modInternacional::CarregarTexto(4818),
            modGlobal::vbExclamation, windowTitle(), {}, -1 });
        return;
    case RelatoriosAuditoria::Recusa::Nenhuma:
        break;
    }
    const auto desfecho = RelatoriosAuditoria::Executar(
        m_dados, escolha, m_apresentacao, QDateTime::currentDateTime());
    if (desfecho == DesfechoRelatorio::Mostrado)
        accept();
}
