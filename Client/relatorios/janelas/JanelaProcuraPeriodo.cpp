#include "JanelaProcuraPeriodo.h"

#include "PeriodoRelatorio.h"
#include "SeletorDataHora.h"

#include <shared/modGlobal.h>
#include <shared/modInternacional.h>

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

JanelaProcuraPeriodo::JanelaProcuraPeriodo(PerfilPainelProcura perfil, const Textos &textos,
    PortarisData &dados, IApresentacaoRelatorio &apresentacao, const QDateTime &agora,
    QWidget *parent)
    : QDialog(parent)
    , m_dados(dados)
    , m_apresentacao(apresentacao)
{
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
        | Qt::WindowCloseButtonHint);
    setWindowTitle(modInternacional::CarregarTexto(textos.caption));
    auto *coluna = new QVBoxLayout(this);
    painel = new PainelProcuraQt(std::move(perfil), &dados.Conexao(), this);
    coluna->addWidget(painel, 1);

    auto *base = new QHBoxLayout;
    Frame4 = new QGroupBox(modInternacional::CarregarTexto(textos.periodo), this);
    Frame4->setObjectName(QStringLiteral("Frame4"));
    auto *periodo = new QHBoxLayout(Frame4);
    Label1 = new QLabel(modInternacional::CarregarTexto(textos.inicio), Frame4);
    dtpInicio = new SeletorDataHora(Frame4);
    dtpInicio->setObjectName(QStringLiteral("dtpInicio"));
    Label2 = new QLabel(modInternacional::CarregarTexto(textos.fim), Frame4);
    dtpFim = new SeletorDataHora(Frame4);
    dtpFim->setObjectName(QStringLiteral("dtpFim"));
    for (QWidget *w : std::initializer_list<QWidget *> { Label1, dtpInicio, Label2, dtpFim })
        periodo->addWidget(w);
    base->addWidget(Frame4, 1);
    auto *botoes = new QVBoxLayout;
    cmdOK = new QPushButton(modInternacional::CarregarTexto(8), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdCancelar = new QPushButton(modInternacional::CarregarTexto(9), this);
    cmdCancelar->setObjectName(QStringLiteral("cmdCancelar"));
    // Enter belongs to the search text: no button is the default.
    for (QPushButton *b : { cmdOK, cmdCancelar }) {
        b->setAutoDefault(false);
        botoes->addWidget(b);
    }
    botoes->addStretch(1);
    base->addLayout(botoes);
    coluna->addLayout(base);

    dtpInicio->DefinirValor(PeriodoRelatorio::InicioDoDia(agora));
    dtpFim->DefinirValor(PeriodoRelatorio::FimDoMinuto(agora));
    connect(cmdOK, &QPushButton::clicked, this, [this] {
        cmdOK->setFocus();
        Confirmar();
    });
    connect(cmdCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

void JanelaProcuraPeriodo::showEvent(QShowEvent *evento)
{
    QDialog::showEvent(evento);
    painel->AoAtivar();
}

void JanelaProcuraPeriodo::Recusar(qint32 texto, bool periodo, qint32 titulo)
{
    modGlobal::CaixaMensagem().Mostrar(
        { modInternacional::CarregarTexto(texto), modGlobal::vbExclamation,
            titulo ? modInternacional::CarregarTexto(titulo) : windowTitle(), {}, -1 });
    if (periodo)
        dtpInicio->setFocus();
}

void JanelaProcuraPeriodo::Executar(PedidoRelatorio pedido)
{
    const auto desfecho = ExecutarRelatorio(
        m_dados, std::move(pedido), m_apresentacao, QDateTime::currentDateTime());
    if (desfecho == DesfechoRelatorio::Mostrado)
        accept();
}
