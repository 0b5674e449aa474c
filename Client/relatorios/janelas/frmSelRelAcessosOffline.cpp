#include "frmSelRelAcessosOffline.h"

#include "BotoesSelecao.h"
#include "PeriodoRelatorio.h"
#include "QuadroPeriodo.h"
#include "SeletorDataHora.h"

#include <shared/modGlobal.h>
#include <shared/modInternacional.h>

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

frmSelRelAcessosOffline::frmSelRelAcessosOffline(PortarisData &dados,
    IApresentacaoRelatorio &apresentacao, const QDateTime &agora, QWidget *parent)
    : QDialog(parent)
    , m_dados(dados)
    , m_apresentacao(apresentacao)
{
    setObjectName(QStringLiteral("frmSelRelAcessosOffline"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
        | Qt::WindowCloseButtonHint);
    setWindowTitle(modInternacional::CarregarTexto(13201));

    auto *coluna = new QVBoxLayout(this);
    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto *grade = new QGridLayout(Frame1);
    Label1 = new QLabel(modInternacional::CarregarTexto(13202), Frame1);
    txtNumeroCartao = new QLineEdit(Frame1);
    txtNumeroCartao->setObjectName(QStringLiteral("txtNumeroCartao"));
    txtNumeroCartao->setMaxLength(RelatoriosAcessosOffline::DigitosCartao);
    txtNumeroCartao->installEventFilter(this);
    chkTodos = new QCheckBox(modInternacional::CarregarTexto(13203), Frame1);
    chkTodos->setObjectName(QStringLiteral("chkTodos"));
    grade->addWidget(Label1, 0, 0);
    grade->addWidget(txtNumeroCartao, 0, 1);
    grade->addWidget(chkTodos, 1, 1);

    const QuadroPeriodo periodo(Frame1, QStringLiteral("Frame2"), 4602, 4603, 4604);
    Frame2 = periodo.quadro;
    Label2 = periodo.rotuloInicio;
    dtpInicio = periodo.inicio;
    Label3 = periodo.rotuloFim;
    dtpFim = periodo.fim;
    grade->addWidget(Frame2, 2, 0, 1, 2);
    coluna->addWidget(Frame1);

    auto *botoes = new QHBoxLayout;
    botoes->addStretch(1);
    const BotoesSelecao b(this, botoes, QStringLiteral("cmdOk"));
    cmdOk = b.ok;
    cmdCancelar = b.cancelar;
    coluna->addLayout(botoes);
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    dtpInicio->DefinirValor(PeriodoRelatorio::InicioDoDia(agora));
    dtpFim->DefinirValor(PeriodoRelatorio::FimDoMinuto(agora));
    connect(chkTodos, &QCheckBox::toggled, txtNumeroCartao,
        [this](bool todos) { txtNumeroCartao->setEnabled(!todos); });
    connect(cmdOk, &QPushButton::clicked, this, &frmSelRelAcessosOffline::cmdOk_Click);
    connect(cmdCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

RelatoriosAcessosOffline::Escolha frmSelRelAcessosOffline::Escolha() const
{
    return { chkTodos->isChecked(), txtNumeroCartao->text(), dtpInicio->Valor(), dtpFim->Valor() };
}

bool frmSelRelAcessosOffline::eventFilter(QObject *objeto, QEvent *evento)
{
    if (objeto == txtNumeroCartao && evento->type() == QEvent::KeyPress) {
        auto *tecla = static_cast<QKeyEvent *>(evento);
        const bool area = tecla->matches(QKeySequence::Copy) || tecla->matches(QKeySequence::Paste)
            || tecla->matches(QKeySequence::Cut);
        // Keys without a character (arrows, Delete, Tab) move and edit as
        // in any box.
        if (!area && !tecla->text().isEmpty()
            && !RelatoriosAcessosOffline::CaractereAceito(tecla->text().front())) {
            return true;
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

void frmSelRelAcessosOffline::cmdOk_Click()
{
    cmdOk->setFocus();
    const RelatoriosAcessosOffline::Escolha escolha = Escolha();
    const RelatoriosAcessosOffline::Recusa recusa = RelatoriosAcessosOffline::Conferir(escolha);
    if (recusa != RelatoriosAcessosOffline::Recusa::Nenhuma) {
        modGlobal::CaixaMensagem().Mostrar(
            { modInternacional::CarregarTexto(RelatoriosAcessosOffline::TextoRecusa(recusa)),
                modGlobal::vbExclamation, modInternacional::CarregarTexto(13201), {}, -1 });
        if (recusa == RelatoriosAcessosOffline::Recusa::CartaoInvalido)
            txtNumeroCartao->setFocus();
        else
            dtpInicio->setFocus();
        return;
    }
    const auto desfecho = ExecutarRelatorio(m_dados, RelatoriosAcessosOffline::Pedido(escolha),
        m_apresentacao, QDateTime::currentDateTime());
    if (desfecho == DesfechoRelatorio::Mostrado)
        accept();
}
