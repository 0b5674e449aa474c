#include "JanelaAuditoria.h"

#include "BotoesSelecao.h"
#include "PeriodoRelatorio.h"
#include "QuadroPeriodo.h"
#include "SeletorDataHora.h"

#include <shared/modGlobal.h>
#include <shared/modInternacional.h>

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

JanelaAuditoria::JanelaAuditoria(const QString &nome, qint32 titulo, PortarisData &dados,
    IApresentacaoRelatorio &apresentacao, const QDateTime &agora, QWidget *parent)
    : QDialog(parent)
    , m_dados(dados)
    , m_apresentacao(apresentacao)
{
    setObjectName(nome);
    // A tool window: no entry of its own in the task bar.
    setWindowFlags(Qt::Tool | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
        | Qt::WindowCloseButtonHint);
    setWindowTitle(modInternacional::CarregarTexto(titulo));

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
    lista = new QVBoxLayout(fraLista);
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
    connect(cmdCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

bool JanelaAuditoria::Conferir(bool periodoInvalido, bool nadaEscolhido)
{
    if (periodoInvalido) {
        (void)modGlobal::ExibirMensagem(modInternacional::CarregarTexto(4605),
            modGlobal::vbCritical, modInternacional::CarregarTexto(1));
        dtpInicio->setFocus();
        return false;
    }
    if (nadaEscolhido) {
        modGlobal::CaixaMensagem().Mostrar({ modInternacional::CarregarTexto(4818),
            modGlobal::vbExclamation, windowTitle(), {}, -1 });
        return false;
    }
    return true;
}

void JanelaAuditoria::Concluir(DesfechoRelatorio desfecho)
{
    if (desfecho == DesfechoRelatorio::Mostrado)
        accept();
}
