#include "frmSelEventos.h"

#include "BotoesSelecao.h"
#include "PeriodoRelatorio.h"
#include "QuadroPeriodo.h"
#include "SeletorDataHora.h"

#include <shared/modGlobal.h>
#include <shared/modInternacional.h>

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

frmSelEventos::frmSelEventos(PortarisData &dados, IApresentacaoRelatorio &apresentacao,
    const QDateTime &agora, QWidget *parent)
    : QDialog(parent)
    , m_dados(dados)
    , m_apresentacao(apresentacao)
{
    setObjectName(QStringLiteral("frmSelEventos"));
    // A tool window: no entry of its own in the task bar.
    setWindowFlags(Qt::Tool | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
        | Qt::WindowCloseButtonHint);
    setWindowTitle(modInternacional::CarregarTexto(3801));
    modEventos::CarregarTiposEventos(m_tipos);

    auto *coluna = new QVBoxLayout(this);
    const QuadroPeriodo periodo(this, QStringLiteral("fraPrincipal"), 13559, 3802, 3803);
    fraPrincipal = periodo.quadro;
    lblInicio = periodo.rotuloInicio;
    dtpInicio = periodo.inicio;
    lblFim = periodo.rotuloFim;
    dtpFim = periodo.fim;
    coluna->addWidget(fraPrincipal);

    fraEvento = new QGroupBox(modInternacional::CarregarTexto(13557), this);
    fraEvento->setObjectName(QStringLiteral("fraEvento"));
    auto *evento = new QVBoxLayout(fraEvento);
    cboEventos = new QComboBox(fraEvento);
    cboEventos->setObjectName(QStringLiteral("cboEventos"));
    cboEventos->setEditable(false);
    cboEventos->setMinimumContentsLength(24);
    for (const auto &o : RelatoriosEventos::Opcoes(m_tipos))
        cboEventos->addItem(o.texto, o.codigo);
    // Nothing is chosen until the operator chooses.
    cboEventos->setCurrentIndex(-1);
    evento->addWidget(cboEventos);
    coluna->addWidget(fraEvento);

    auto *botoes = new QHBoxLayout;
    botoes->addStretch(1);
    const BotoesSelecao b(this, botoes, QStringLiteral("cmdOk"));
    cmdOk = b.ok;
    cmdCancelar = b.cancelar;
    coluna->addLayout(botoes);
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    dtpInicio->DefinirValor(PeriodoRelatorio::InicioDoMes(agora));
    dtpFim->DefinirValor(PeriodoRelatorio::FimDoMinuto(agora));
    connect(cmdOk, &QPushButton::clicked, this, &frmSelEventos::cmdOk_Click);
    connect(cmdCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

RelatoriosEventos::Escolha frmSelEventos::Escolha() const
{
    RelatoriosEventos::Escolha e { dtpInicio->Valor(), dtpFim->Valor(), std::nullopt };
    if (cboEventos->currentIndex() >= 0)
        e.opcao = cboEventos->currentData().toInt();
    return e;
}

void frmSelEventos::cmdOk_Click()
{
    cmdOk->setFocus();
    const RelatoriosEventos::Escolha escolha = Escolha();
    switch (RelatoriosEventos::Conferir(escolha)) {
    case RelatoriosEventos::Recusa::PeriodoInvalido:
        modGlobal::CaixaMensagem().Mostrar({ modInternacional::CarregarTexto(3804),
            modGlobal::vbExclamation, modInternacional::CarregarTexto(3805), {}, -1 });
        dtpInicio->setFocus();
        return;
    case RelatoriosEventos::Recusa::NadaEscolhido:
        modGlobal::CaixaMensagem().Mostrar({ modInternacional::CarregarTexto(4818),
            modGlobal::vbExclamation, windowTitle(), {}, -1 });
        return;
    case RelatoriosEventos::Recusa::Nenhuma:
        break;
    }
    const auto desfecho = RelatoriosEventos::Executar(
        m_dados.Conexao(), m_tipos, escolha, m_apresentacao, QDateTime::currentDateTime());
    if (desfecho == DesfechoRelatorio::Mostrado)
        accept();
}
