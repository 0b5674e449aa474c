#include "frmSelRelAcessosPorLocal.h"

#include "ApoioCadastro.h"
#include "PainelProcuraQt.h"
#include "PeriodoRelatorio.h"
#include "SeletorDataHora.h"

#include <shared/modGlobal.h>
#include <shared/modInternacional.h>
#include <shared/modPortarisClientGlobal.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using ContagemPorLocal::TipoRelatorio;

frmSelRelAcessosPorLocal::frmSelRelAcessosPorLocal(PortarisData &dados,
    IApresentacaoRelatorio &apresentacao, const QDateTime &agora, QWidget *parent)
    : QDialog(parent)
    , m_dados(dados)
    , m_apresentacao(apresentacao)
{
    setObjectName(QStringLiteral("frmSelRelAcessosPorLocal"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
        | Qt::WindowCloseButtonHint);
    setWindowTitle(modInternacional::CarregarTexto(4401));
    auto *coluna = new QVBoxLayout(this);

    Frame1 = new QGroupBox(modInternacional::CarregarTexto(4402), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto *locais = new QHBoxLayout(Frame1);
    Label1 = new QLabel(modInternacional::CarregarTexto(4403), Frame1);
    cboLocais = new QComboBox(Frame1);
    cboLocais->setObjectName(QStringLiteral("cboLocais"));
    cboLocais->setMinimumWidth(260);
    chkTodosLocais = new QCheckBox(modInternacional::CarregarTexto(4404), Frame1);
    chkTodosLocais->setObjectName(QStringLiteral("chkTodosLocais"));
    locais->addWidget(Label1);
    locais->addWidget(cboLocais, 1);
    locais->addWidget(chkTodosLocais);
    coluna->addWidget(Frame1);

    painel = new PainelProcuraQt(PerfilPainelProcura::AcessosPorLocal(), &dados.Conexao(), this);
    fraAgrupamento = painel->Frame1;
    fraAgrupamento->setObjectName(QStringLiteral("fraAgrupamento"));
    coluna->addWidget(painel, 1);

    auto *base = new QHBoxLayout;
    Frame4 = new QGroupBox(modInternacional::CarregarTexto(4419), this);
    Frame4->setObjectName(QStringLiteral("Frame4"));
    auto *periodo = new QHBoxLayout(Frame4);
    Label2 = new QLabel(modInternacional::CarregarTexto(4420), Frame4);
    dtpInicio = new SeletorDataHora(Frame4);
    dtpInicio->setObjectName(QStringLiteral("dtpInicio"));
    Label3 = new QLabel(modInternacional::CarregarTexto(4421), Frame4);
    dtpFim = new SeletorDataHora(Frame4);
    dtpFim->setObjectName(QStringLiteral("dtpFim"));
    periodo->addWidget(Label2);
    periodo->addWidget(dtpInicio);
    periodo->addWidget(Label3);
    periodo->addWidget(dtpFim);
    base->addWidget(Frame4, 1);

    Frame5 = new QGroupBox(this);
    Frame5->setObjectName(QStringLiteral("Frame5"));
    auto *tipos = new QVBoxLayout(Frame5);
    optRelSintetico = new QRadioButton(modInternacional::CarregarTexto(4423), Frame5);
    optRelSintetico->setObjectName(QStringLiteral("optRelSintetico"));
    optRelAnalitico = new QRadioButton(modInternacional::CarregarTexto(4422), Frame5);
    optRelAnalitico->setObjectName(QStringLiteral("optRelAnalitico"));
    optRelAnaliticoComTotais = new QRadioButton(modInternacional::CarregarTexto(4438), Frame5);
    optRelAnaliticoComTotais->setObjectName(QStringLiteral("optRelAnaliticoComTotais"));
    tipos->addWidget(optRelSintetico);
    tipos->addWidget(optRelAnalitico);
    tipos->addWidget(optRelAnaliticoComTotais);
    optRelSintetico->setChecked(true);
    base->addWidget(Frame5);

    cmdOK = new QPushButton(modInternacional::CarregarTexto(8), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdCancelar = new QPushButton(modInternacional::CarregarTexto(9), this);
    cmdCancelar->setObjectName(QStringLiteral("cmdCancelar"));
    // Enter belongs to the search text: no button is the default.
    for (QPushButton *b : { cmdOK, cmdCancelar }) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    auto *botoes = new QVBoxLayout;
    botoes->addWidget(cmdOK);
    botoes->addWidget(cmdCancelar);
    botoes->addStretch(1);
    base->addLayout(botoes);
    coluna->addLayout(base);

    // The locations as they are now, sorted by name, none chosen.
    const auto erro = modPortarisClientGlobal::PreencherCombo(*cboLocais, dados.Conexao(),
        { "LocaisDeAcesso", "Descricao", "COD_LOCAL", nullptr, {} }, true);
    cboLocais->setCurrentIndex(-1);
    if (!erro.ok())
        MostrarErroBanco(erro);
    dtpInicio->DefinirValor(PeriodoRelatorio::InicioDoDia(agora));
    dtpFim->DefinirValor(PeriodoRelatorio::FimDoMinuto(agora));

    connect(
        chkTodosLocais, &QCheckBox::toggled, this, &frmSelRelAcessosPorLocal::chkTodosLocais_Click);
    connect(optRelSintetico, &QRadioButton::clicked, this,
        [this] { optRel_Click(TipoRelatorio::Sintetico); });
    connect(optRelAnalitico, &QRadioButton::clicked, this,
        [this] { optRel_Click(TipoRelatorio::Analitico); });
    connect(optRelAnaliticoComTotais, &QRadioButton::clicked, this,
        [this] { optRel_Click(TipoRelatorio::AnaliticoComTotais); });
    connect(cmdOK, &QPushButton::clicked, this, &frmSelRelAcessosPorLocal::cmdOK_Click);
    connect(cmdCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

ContagemPorLocal::Escolha frmSelRelAcessosPorLocal::Escolha() const
{
    ContagemPorLocal::Escolha e;
    e.todosLocais = chkTodosLocais->isChecked();
    if (cboLocais->currentIndex() >= 0)
        e.local = cboLocais->currentData().toInt();
    e.tipoSelecao = painel->Modelo().TipoSelecao();
    e.chaves = painel->Modelo().Chaves();
    e.inicio = dtpInicio->Valor();
    e.fim = dtpFim->Valor();
    e.relatorio = optRelSintetico->isChecked() ? TipoRelatorio::Sintetico
        : optRelAnalitico->isChecked()         ? TipoRelatorio::Analitico
                                               : TipoRelatorio::AnaliticoComTotais;
    return e;
}

void frmSelRelAcessosPorLocal::chkTodosLocais_Click(bool marcado)
{
    cboLocais->setCurrentIndex(-1);
    cboLocais->setEnabled(!marcado);
}

void frmSelRelAcessosPorLocal::optRel_Click(TipoRelatorio relatorio)
{
    fraAgrupamento->setTitle(modInternacional::CarregarTexto(
        ContagemPorLocal::EscolherRelatorio(painel->Modelo(), relatorio)));
    painel->Atualizar();
}

void frmSelRelAcessosPorLocal::cmdOK_Click()
{
    cmdOK->setFocus();
    const ContagemPorLocal::Escolha escolha = Escolha();
    const auto recusa = ContagemPorLocal::Conferir(escolha);
    if (recusa != ContagemPorLocal::Recusa::Nenhuma) {
        modGlobal::CaixaMensagem().Mostrar(
            { modInternacional::CarregarTexto(ContagemPorLocal::TextoRecusa(recusa)),
                modGlobal::vbExclamation, windowTitle(), {}, -1 });
        if (recusa == ContagemPorLocal::Recusa::SemLocal)
            cboLocais->setFocus();
        else if (recusa == ContagemPorLocal::Recusa::PeriodoInvalido)
            dtpInicio->setFocus();
        return;
    }
    const auto desfecho = ExecutarRelatorio(
        m_dados, ContagemPorLocal::Pedido(escolha), m_apresentacao, QDateTime::currentDateTime());
    if (desfecho == DesfechoRelatorio::Mostrado)
        accept();
}
