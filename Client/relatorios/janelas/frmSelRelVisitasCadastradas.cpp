#include "frmSelRelVisitasCadastradas.h"

#include "BotoesSelecao.h"
#include "QuadroPeriodo.h"
#include "SeletorDataHora.h"

#include <shared/modGlobal.h>
#include <shared/modInternacional.h>

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

frmSelRelVisitasCadastradas::frmSelRelVisitasCadastradas(PortarisData &dados,
    IApresentacaoRelatorio &apresentacao, const QDateTime &agora, QWidget *parent)
    : QDialog(parent)
    , m_dados(dados)
    , m_apresentacao(apresentacao)
{
    setObjectName(QStringLiteral("frmSelRelVisitasCadastradas"));
    // A tool window: no entry of its own in the task bar.
    setWindowFlags(Qt::Tool | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
        | Qt::WindowCloseButtonHint);
    setWindowTitle(modInternacional::CarregarTexto(5001));

    auto *coluna = new QVBoxLayout(this);
    const QuadroPeriodo periodo(this, QStringLiteral("Frame1"), 5002, 5003, 5004);
    Frame1 = periodo.quadro;
    Label1 = periodo.rotuloInicio;
    dtpInicio = periodo.inicio;
    Label2 = periodo.rotuloFim;
    dtpFim = periodo.fim;
    coluna->addWidget(Frame1);

    Frame2 = new QGroupBox(modInternacional::CarregarTexto(5005), this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    auto *opcoes = new QHBoxLayout(Frame2);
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
    optOrdemDataHora->setChecked(true);
    coluna->addWidget(Frame2);

    auto *botoes = new QHBoxLayout;
    botoes->addStretch(1);
    const BotoesSelecao b(this, botoes, QStringLiteral("cmdOK"));
    cmdOK = b.ok;
    cmdCancelar = b.cancelar;
    coluna->addLayout(botoes);
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    dtpInicio->DefinirValor(QDateTime(agora.date(), QTime(0, 0)));
    dtpFim->DefinirValor(QDateTime(agora.date(), QTime(23, 59, 59)));
    connect(cmdOK, &QPushButton::clicked, this, &frmSelRelVisitasCadastradas::cmdOK_Click);
    connect(cmdCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

RelatoriosVisitas::EscolhaCadastradas frmSelRelVisitasCadastradas::Escolha() const
{
    using RelatoriosVisitas::Ordem;
    const Ordem ordem = optOrdemVisitante->isChecked() ? Ordem::Visitante
        : optEmpresa->isChecked()                      ? Ordem::Empresa
        : optOrdemVisitado->isChecked()                ? Ordem::Visitado
        : optOrdemDepartamento->isChecked()            ? Ordem::Departamento
                                                       : Ordem::DataHora;
    return { dtpInicio->Valor(), dtpFim->Valor(), ordem };
}

void frmSelRelVisitasCadastradas::cmdOK_Click()
{
    cmdOK->setFocus();
    const RelatoriosVisitas::EscolhaCadastradas escolha = Escolha();
    if (RelatoriosVisitas::ConferirCadastradas(escolha) != RelatoriosVisitas::Recusa::Nenhuma) {
        modGlobal::CaixaMensagem().Mostrar({ modInternacional::CarregarTexto(5009),
            modGlobal::vbExclamation, windowTitle(), {}, -1 });
        dtpInicio->setFocus();
        return;
    }
    const auto desfecho = ExecutarRelatorio(m_dados, RelatoriosVisitas::PedidoCadastradas(escolha),
        m_apresentacao, QDateTime::currentDateTime());
    if (desfecho == DesfechoRelatorio::Mostrado)
        accept();
}
